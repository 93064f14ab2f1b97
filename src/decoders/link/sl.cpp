// SLIP captures (DLT_SLIP, DLT_SLIP_BSDOS): a pseudo-header with the
// direction and the link-level header as it was sent, which for compressed
// SLIP (RFC 1144) is the Van Jacobson header, followed by the IPv4 datagram
// as the kernel restored it.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"
#include "decoders/network/network.h"

namespace netsift {

namespace {

constexpr unsigned slip_header_length = 16;
constexpr unsigned slip_bsdos_header_length = 24;

// RFC 1144 change mask bits of a compressed TCP header.
constexpr code_name vj_change_names[] = {
    {0x40, "C"}, {0x20, "I"}, {0x10, "P"}, {0x08, "S"}, {0x04, "A"}, {0x02, "W"}, {0x01, "U"},
    {0, nullptr},
};

// The saved link header: its first byte tells an IP datagram (0x4x), an
// uncompressed TCP header that sets up a connection slot (0x7x, the slot
// number in place of the protocol byte) or a compressed header (0x8x and up).
void vj_header_print(dissector_options* o, byte_view chdr) {
    const uint8_t first = chdr.u8(0);
    if ((first & 0xf0) == 0x40) {
        ns_print(o, "ip");
    } else if ((first & 0xf0) == 0x70) {
        ns_print(o, "utcp, slot %u", chdr.u8(9));
    } else if (first & 0x80) {
        ns_print(o, "ctcp, changes [%s]", bits_to_names(vj_change_names, "none", first & 0x7fu));
        size_t at = 1;
        if (first & 0x40) ns_print(o, ", slot %u", chdr.u8(at++));
        ns_print(o, ", tcp sum 0x%04x", chdr.be_u16(at));
    } else {
        ns_print(o, "type 0x%02x", first);
    }
}

unsigned slip_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p,
                    unsigned header_length, unsigned chdr_offset) {
    reader r(o, p);
    byte_view header;
    if (h->caplen < header_length || h->len < header_length ||
        !r.view_bytes(header_length, header)) {
        trunc(o, "slip");
        return h->caplen;
    }
    const unsigned length = h->len - header_length;
    if (o->link_header) {
        ns_print(o, "%s ", header.u8(0) == 0 ? "I" : header.u8(0) == 1 ? "O" : "?");
        vj_header_print(o, header.sub(chdr_offset));
        ns_print(o, ", length %u: ", length);
    }
    ip_print(o, r.pos(), length);
    return header_length;
}

}  // namespace

unsigned sl_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return slip_print(o, h, p, slip_header_length, 1);
}

// BSD/OS keeps the direction in the first byte and the link header from
// byte 8 on.
unsigned sl_bsdos_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return slip_print(o, h, p, slip_bsdos_header_length, 8);
}

}  // namespace netsift
