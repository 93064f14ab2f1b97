// Generic Protocol Extension for VXLAN (draft-ietf-nvo3-vxlan-gpe-12): the
// VXLAN header with a version, the P (next protocol present), B (BUM
// traffic) and O (OAM) flags and a next-protocol byte, on UDP port 4790.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/tunnel_nesting.h"
#include "decoders/other/tunnels.h"

namespace netsift {

namespace {

constexpr code_name vxlan_gpe_flag_names[] = {
    {0x08, "I"}, {0x04, "P"}, {0x02, "B"}, {0x01, "O"}, {0, nullptr},
};

constexpr code_name vxlan_gpe_protocol_names[] = {
    {1, "IPv4"}, {2, "IPv6"}, {3, "Ethernet"}, {4, "NSH"}, {5, "MPLS"}, {0, nullptr},
};

}  // namespace

void vxlan_gpe_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    ns_print(o, "VXLAN-GPE");
    if (length < 8) return (void)ns_print(o, ", bad length %u", length);
    fixed_view<8> h(nullptr);
    if (!r.view(h)) return trunc(o, "vxlan-gpe");
    const unsigned flags = h.u8<0>();
    const unsigned version = flags >> 4 & 0x3;
    const unsigned next = h.u8<3>();
    ns_print(o, ", flags [%s] (0x%02x), vni %u, proto %s (%u)",
             bits_to_names(vxlan_gpe_flag_names, "none", flags & 0x0f), flags,
             unsigned(h.be_u24<4>()), code_to_name(vxlan_gpe_protocol_names, "unknown", next),
             next);
    if (o->verbosity >= 1) ns_print(o, ", ver %u", version);
    const unsigned rest = length - 8;
    const uint8_t* payload = r.pos();
    // Version 0 is the only one defined; another version's payload is not
    // understood.
    if (version != 0) {
        ns_print(o, " [version %u]", version);
        return tunnel_payload_not_decoded(o, payload, rest);
    }
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    next_protocol_inner_print(o, next, payload, rest);
}

}  // namespace netsift
