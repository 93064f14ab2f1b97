// Virtual eXtensible Local Area Network (RFC 7348): an 8-byte header with the
// I flag and a 24-bit VXLAN Network Identifier in front of a whole Ethernet
// frame, on UDP port 4789 (and -T vxlan). The Group Based Policy extension
// (draft-smith-vxlan-group-policy-05) puts the G flag, the D (don't learn)
// and A (policy applied) flags and a 16-bit group policy ID in the first
// reserved bytes.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/tunnels.h"

namespace netsift {

namespace {

// The I flag says the VNI is valid; G marks the group policy extension.
constexpr code_name vxlan_flag_names[] = {
    {0x80, "G"},
    {0x08, "I"},
    {0, nullptr},
};
constexpr code_name vxlan_gbp_flag_names[] = {
    {0x40, "D"},
    {0x08, "A"},
    {0, nullptr},
};
constexpr uint8_t vxlan_group_policy = 0x80;

}  // namespace

void vxlan_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    ns_print(o, "VXLAN");
    fixed_view<8> h(nullptr);
    if (length < 8) return (void)ns_print(o, ", bad length %u", length);
    if (!r.view(h)) return trunc(o, "vxlan");
    const unsigned flags = h.u8<0>();
    ns_print(o, ", flags [%s] (0x%02x)", bits_to_names(vxlan_flag_names, "none", flags), flags);
    if (flags & vxlan_group_policy) {
        const unsigned policy_flags = h.u8<1>();
        ns_print(o, ", group policy %u", unsigned(h.be_u16<2>()));
        if (policy_flags & 0x48)
            ns_print(o, " [%s]", bits_to_names(vxlan_gbp_flag_names, "none", policy_flags));
    }
    ns_print(o, ", vni %u", unsigned(h.be_u24<4>()));
    if (o->verbosity >= 1) {
        if (flags & vxlan_group_policy)
            ns_print(o, ", reserved 0x%02x", unsigned(h.u8<7>()));
        else
            ns_print(o, ", reserved 0x%06x/0x%02x", unsigned(h.be_u24<1>()), unsigned(h.u8<7>()));
    }
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    tunnel_inner_print(o, tunnel_inner::ethernet, r.pos(), length - 8);
}

}  // namespace netsift
