// Virtual eXtensible Local Area Network (RFC 7348): an 8-byte header with the
// I flag and a 24-bit VXLAN Network Identifier in front of a whole Ethernet
// frame, on UDP port 4789 (and -T vxlan).
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/tunnels.h"

namespace netsift {

namespace {

// The I flag says the VNI is valid; the other seven bits are reserved.
constexpr code_name vxlan_flag_names[] = {
    {0x08, "I"},
    {0, nullptr},
};

}  // namespace

void vxlan_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    ns_print(o, "VXLAN");
    fixed_view<8> h(nullptr);
    if (length < 8) return (void)ns_print(o, ", bad length %u", length);
    if (!r.view(h)) return trunc(o, "vxlan");
    const unsigned flags = h.u8<0>();
    ns_print(o, ", flags [%s] (0x%02x), vni %u", bits_to_names(vxlan_flag_names, "none", flags),
             flags, unsigned(h.be_u24<4>()));
    if (o->verbosity >= 1) {
        const uint32_t reserved1 = h.be_u24<1>(), reserved2 = h.u8<7>();
        if (reserved1 || reserved2)
            ns_print(o, ", reserved 0x%06x/0x%02x", unsigned(reserved1), unsigned(reserved2));
    }
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    tunnel_inner_print(o, tunnel_inner::ethernet, r.pos(), length - 8);
}

}  // namespace netsift
