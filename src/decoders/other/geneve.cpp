// Generic Network Virtualization Encapsulation (RFC 8926), UDP port 6081: a
// version, the options length in 4-byte words, the O (control packet) and C
// (critical options present) flags, the protocol type of the payload (an
// EtherType), a 24-bit VNI and a list of variable-length options.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/network/tunnel_nesting.h"
#include "decoders/other/tunnels.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr code_name geneve_flag_names[] = {
    {0x80, "O"},
    {0x40, "C"},
    {0, nullptr},
};

// Option classes assigned by IANA (Geneve Option Class registry).
constexpr code_name geneve_class_names[] = {
    {0x0100, "Linux"},
    {0x0101, "Open vSwitch"},
    {0x0102, "Open Virtual Networking"},
    {0x0103, "In-band Network Telemetry"},
    {0x0104, "VMware"},
    {0x0105, "Amazon"},
    {0x0106, "Cisco"},
    {0x0107, "Oracle"},
    {0, nullptr},
};

const char* geneve_class_name(uint16_t option_class) {
    if (option_class <= 0x00ff) return "Standard";
    if (option_class >= 0xfff0) return "Experimental";
    return code_to_name(geneve_class_names, "Unknown", option_class);
}

constexpr uint8_t geneve_critical_type = 0x80;

// The options, `room` bytes of them by the header's options length. Each is
// a class, a type whose top bit marks it critical, and a length in 4-byte
// words of data after its own 4-byte header. False when the capture ends
// inside them; an option that claims more than the room left ends the walk
// with a remark, and the payload still follows the header's options length.
bool geneve_options_print(dissector_options* o, reader& r, unsigned room) {
    reader options = r.sub(room);
    while (room > 0) {
        fixed_view<4> h(nullptr);
        if (room < 4) {
            ns_print(o, "\n\t  [bad option length %u]", room);
            return true;
        }
        if (!options.view(h)) return false;
        const uint16_t option_class = h.be_u16<0>();
        const unsigned type = h.u8<2>();
        const unsigned data_length = unsigned(h.u8<3>() & 0x1f) * 4;
        ns_print(o, "\n\t  class %s (0x%04x) type 0x%02x%s len %u", geneve_class_name(option_class),
                 unsigned(option_class), type, type & geneve_critical_type ? " (C)" : "",
                 data_length + 4);
        room -= 4;
        if (data_length > room) {
            ns_print(o, " [option length %u > %u]", data_length + 4, room + 4);
            return true;
        }
        byte_view data;
        if (!options.view_bytes(data_length, data)) {
            (void)print_unknown_data(o, options.pos(), "\n\t    ", int(data_length));
            return false;
        }
        if (data_length) (void)print_unknown_data(o, data.data(), "\n\t    ", int(data_length));
        room -= data_length;
    }
    return true;
}

}  // namespace

void geneve_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    ns_print(o, "Geneve");
    if (length < 8) return (void)ns_print(o, ", bad length %u", length);
    fixed_view<8> h(nullptr);
    if (!r.view(h)) return trunc(o, "geneve");
    const unsigned version = h.u8<0>() >> 6;
    const unsigned options_length = unsigned(h.u8<0>() & 0x3f) * 4;
    const unsigned flags = h.u8<1>();
    const uint16_t protocol = h.be_u16<2>();
    ns_print(o, ", ver %u, flags [%s] (0x%02x), vni %u, proto %s (0x%04x)", version,
             bits_to_names(geneve_flag_names, "none", flags), flags, unsigned(h.be_u24<4>()),
             code_to_name(ethertype_names, "unknown", protocol), unsigned(protocol));
    if (options_length || o->verbosity >= 1) ns_print(o, ", options %u bytes", options_length);
    if (o->verbosity >= 1) ns_print(o, ", reserved 0x%02x", unsigned(h.u8<7>()));
    // Only version 0 exists; the layout of another is unknown.
    if (version != 0) return;
    if (options_length > length - 8)
        return (void)ns_print(o, " [options length %u > %u]", options_length, length - 8);
    if (o->verbosity >= 1 && options_length) {
        if (!geneve_options_print(o, r, options_length)) return trunc(o, "geneve");
    } else if (!r.skip(options_length)) {
        return trunc(o, "geneve");
    }
    const unsigned rest = length - 8 - options_length;
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    if (protocol == 0x6558) return tunnel_inner_print(o, tunnel_inner::ethernet, r.pos(), rest);
    tunnel_nesting level;
    if (level.too_deep()) {
        ns_print(o, "[tunnels nested too deeply]");
        return tunnel_payload_not_decoded(o, r.pos(), rest);
    }
    const size_t available = r.remaining();
    if (!ethertype_dispatch(o, protocol, r.pos(), rest,
                            available < rest ? unsigned(available) : rest))
        tunnel_payload_not_decoded(o, r.pos(), rest);
}

}  // namespace netsift
