// Network Service Header (RFC 8300): a base header (version, O flag, TTL,
// length in 4-byte words, MD type, next protocol), the service path header
// (24-bit service path identifier, 8-bit service index) and the context
// headers: four fixed words for MD type 1, variable-length context TLVs for
// MD type 2. Reached from VXLAN-GPE and from NSH itself.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/tunnel_nesting.h"
#include "decoders/other/tunnels.h"

namespace netsift {

namespace {

constexpr code_name nsh_flag_names[] = {
    {0x20, "O"},
    {0, nullptr},
};

constexpr code_name nsh_protocol_names[] = {
    {1, "IPv4"},
    {2, "IPv6"},
    {3, "Ethernet"},
    {4, "NSH"},
    {5, "MPLS"},
    {0xfe, "Experiment 1"},
    {0xff, "Experiment 2"},
    {0, nullptr},
};

constexpr unsigned nsh_md_type_1 = 1, nsh_md_type_2 = 2;

// MD type 2 context TLVs: class, type (top bit: unassigned), a 7-bit length
// of data in bytes, the data padded to 4 bytes. False when the capture ends
// inside them.
bool nsh_tlvs_print(dissector_options* o, reader& r, unsigned room) {
    while (room > 0) {
        fixed_view<4> h(nullptr);
        if (room < 4) {
            ns_print(o, "\n\t  [bad context length %u]", room);
            return true;
        }
        if (!r.view(h)) return false;
        room -= 4;
        const unsigned data_length = h.u8<3>() & 0x7f;
        const unsigned padded = (data_length + 3) & ~3u;
        ns_print(o, "\n\t  class 0x%04x type 0x%02x len %u", unsigned(h.be_u16<0>()),
                 unsigned(h.u8<2>()), data_length);
        if (padded > room) {
            ns_print(o, " [context length %u > %u]", padded, room);
            return true;
        }
        if (!r.has(data_length)) {
            (void)print_unknown_data(o, r.pos(), "\n\t    ", int(data_length));
            return false;
        }
        if (data_length) (void)print_unknown_data(o, r.pos(), "\n\t    ", int(data_length));
        if (!r.skip(padded)) return false;
        room -= padded;
    }
    return true;
}

}  // namespace

void nsh_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    ns_print(o, "NSH");
    if (length < 8) return (void)ns_print(o, ", bad length %u", length);
    fixed_view<8> h(nullptr);
    if (!r.view(h)) return trunc(o, "nsh");
    const unsigned version = h.u8<0>() >> 6;
    const unsigned flags = h.u8<0>() & 0x30;
    const unsigned ttl = unsigned(h.be_u16<0>() >> 6) & 0x3f;
    const unsigned words = h.u8<1>() & 0x3f;
    const unsigned md_type = h.u8<2>() & 0x0f;
    const unsigned next = h.u8<3>();
    const uint32_t path = h.be_u24<4>();
    const unsigned index = h.u8<7>();
    ns_print(o, ", ver %u, flags [%s], ttl %u, length %u, md type %u, next proto %s (%u)", version,
             bits_to_names(nsh_flag_names, "none", flags), ttl, words * 4, md_type,
             code_to_name(nsh_protocol_names, "unknown", next), next);
    ns_print(o, ", service path 0x%06x, service index %u", unsigned(path), index);
    if (version != 0) return;
    const unsigned header_length = words * 4;
    if (header_length < 8 || header_length > length)
        return (void)ns_print(o, " [bad length %u]", header_length);
    if (md_type == nsh_md_type_1 && header_length != 24)
        return (void)ns_print(o, " [bad length %u for md type 1]", header_length);
    reader context = r.sub(header_length - 8);
    if (o->verbosity >= 1) {
        if (md_type == nsh_md_type_1) {
            uint32_t word[4];
            for (uint32_t& w : word)
                if (!context.be_u32(w)) return trunc(o, "nsh");
            ns_print(o, "\n\t  context 0x%08x 0x%08x 0x%08x 0x%08x", word[0], word[1], word[2],
                     word[3]);
        } else if (md_type == nsh_md_type_2) {
            if (!nsh_tlvs_print(o, context, header_length - 8)) return trunc(o, "nsh");
        } else if (header_length > 8) {
            (void)print_unknown_data(o, context.pos(), "\n\t  ", int(header_length - 8));
        }
    }
    // The context headers were cut by the capture.
    if (size_t(r.pos() - p) < header_length) return trunc(o, "nsh");
    const unsigned rest = length - header_length;
    const uint8_t* payload = r.pos();
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    next_protocol_inner_print(o, next, payload, rest);
}

}  // namespace netsift
