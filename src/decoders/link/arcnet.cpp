// ARCNET (ATA 878.1) with IP over ARCNET by RFC 1201 (a split flag and
// sequence number after the protocol id, with the exception-packet form of
// the flag 0xff) and the older RFC 1051 encoding (protocol id only).
// DLT_ARCNET starts with source and destination station ids; Linux's form
// (DLT_ARCNET_LINUX) adds a 2-byte offset field before the protocol id.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "decoders/network/network.h"

namespace netsift {

namespace {

constexpr uint8_t arc_ip_rfc1051 = 240, arc_arp_rfc1051 = 241;
constexpr uint8_t arc_ip = 212, arc_arp = 213, arc_rarp = 214, arc_ipv6 = 196;

constexpr code_name arcnet_type_names[] = {
    {arc_ip_rfc1051, "IP (RFC 1051)"}, {arc_arp_rfc1051, "ARP (RFC 1051)"},
    {arc_ip, "IP"}, {arc_arp, "ARP"}, {arc_rarp, "RARP"}, {arc_ipv6, "IPv6"},
    {221, "AppleTalk"}, {247, "Banyan"}, {250, "IPX"}, {0, nullptr},
};

// RFC 1051 protocol ids carry no split flag or sequence number.
bool has_split_flag(uint8_t type) { return type != arc_ip_rfc1051 && type != arc_arp_rfc1051; }

unsigned arcnet_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p, bool linux_form) {
    reader r(o, p);
    uint8_t src = 0, dst = 0, type = 0, flag = 0;
    uint16_t offset = 0, seq = 0;
    if (!r.u8(src) || !r.u8(dst) || (linux_form && !r.be_u16(offset)) || !r.u8(type)) {
        trunc(o, "arcnet");
        return h->caplen;
    }
    const bool split = has_split_flag(type);
    if (split) {
        if (!r.u8(flag)) {
            trunc(o, "arcnet");
            return h->caplen;
        }
        if (flag == 0xff) {
            // Exception packet: 0xff 0xff padding, then the real id and flag.
            if (!r.skip(2) || !r.u8(type) || !r.u8(flag)) {
                trunc(o, "arcnet");
                return h->caplen;
            }
        }
        if (!r.be_u16(seq)) {
            trunc(o, "arcnet");
            return h->caplen;
        }
    }
    const unsigned header_length = unsigned(r.pos() - p);
    const unsigned length = h->len > header_length ? h->len - header_length : 0;
    auto header_print = [&] {
        ns_print(o, "arcnet %02x > %02x, %s (%u)", src, dst,
                 code_to_name(arcnet_type_names, "Unknown", type), type);
        if (split) ns_print(o, ", flag 0x%02x, seq 0x%04x", flag, seq);
        ns_print(o, ", length %u: ", h->len);
    };
    if (o->link_header) header_print();
    // A fragment after the first of a split packet (an even, non-zero flag)
    // carries no protocol header.
    if (split && flag != 0 && flag % 2 == 0) {
        if (!o->link_header) header_print();
        ns_print(o, "fragment");
        return header_length;
    }
    switch (type) {
        case arc_ip_rfc1051: case arc_ip:
            ip_print(o, r.pos(), length);
            return header_length;
        case arc_ipv6:
            ip6_print(o, r.pos(), length);
            return header_length;
        case arc_arp_rfc1051: case arc_arp: case arc_rarp:
            arp_print(o, r.pos(), length, unsigned(r.remaining()));
            return header_length;
        default:
            break;
    }
    if (!o->link_header) header_print();
    if (!o->suppress_default_payload)
        o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    return header_length;
}

}  // namespace

unsigned arcnet_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return arcnet_print(o, h, p, false);
}

unsigned arcnet_linux_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return arcnet_print(o, h, p, true);
}

}  // namespace netsift
