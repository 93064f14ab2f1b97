// Overlay Transport Virtualization (draft-hasmit-otv-04): an 8-byte header,
// the I flag, a 24-bit overlay ID and a 24-bit instance ID, in front of a
// whole Ethernet frame, on UDP port 8472.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/tunnels.h"

namespace netsift {

namespace {

constexpr code_name otv_flag_names[] = {
    {0x08, "I"},
    {0, nullptr},
};

}  // namespace

void otv_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    ns_print(o, "OTV");
    if (length < 8) return (void)ns_print(o, ", bad length %u", length);
    fixed_view<8> h(nullptr);
    if (!r.view(h)) return trunc(o, "otv");
    const unsigned flags = h.u8<0>();
    ns_print(o, ", flags [%s] (0x%02x), overlay %u, instance %u",
             bits_to_names(otv_flag_names, "none", flags), flags, unsigned(h.be_u24<1>()),
             unsigned(h.be_u24<4>()));
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    tunnel_inner_print(o, tunnel_inner::ethernet, r.pos(), length - 8);
}

}  // namespace netsift
