// Generic Routing Encapsulation: version 0 (RFC 1701, 2784, 2890) with its
// optional checksum, offset, key, sequence number and source route entries,
// and version 1, the enhanced GRE of PPTP (RFC 2637) with call identifier,
// sequence and acknowledgement numbers. The payload goes to the decoder of
// its protocol type (an EtherType).
#include "core/dispatch.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/ppp.h"
#include "decoders/network/network.h"
#include "decoders/network/tunnel_nesting.h"
#include "decoders/routing/osi.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr uint16_t gre_checksum_present = 0x8000;
constexpr uint16_t gre_routing_present = 0x4000;
constexpr uint16_t gre_key_present = 0x2000;
constexpr uint16_t gre_sequence_present = 0x1000;
constexpr uint16_t gre_ack_present = 0x0080;
constexpr uint16_t gre_version_mask = 0x0007;

// bits_to_names names single bits only, so the recursion control entry
// (0x0700) never shows.
constexpr code_name gre_flag_names[] = {
    {0x8000, "checksum present"},
    {0x4000, "routing present"},
    {0x2000, "key present"},
    {0x1000, "sequence# present"},
    {0x0800, "source routing present"},
    {0x0700, "recursion count"},
    {0x0080, "ack present"},
    {0, nullptr},
};

// Source route entry address families (RFC 1701 section 2.2).
constexpr uint16_t sre_family_ip = 0x0800;
constexpr uint16_t sre_family_asn = 0xFFFE;

void gre_truncated(dissector_options* o) {
    trunc(o, "gre");
}

// Transparent Ethernet bridging (0x6558): a whole Ethernet frame.
void gre_ether_payload(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    (void)ether_print(o, p, length, caplen, nullptr, nullptr);
}

// Version 0 payloads by protocol type. IPX (0x8137) and AppleTalk (0x809b)
// have no decoder yet and take the unknown-protocol path.
// clang-format off
constexpr dispatch_row<link_payload_decoder> gre_v0_payload_table[] = {
    {0x0800, without_caplen<ip_print>},
    {0x86dd, without_caplen<ip6_print>},
    {0x6558, gre_ether_payload},
    {0x8847, without_caplen<mpls_print>},
    {0x00fe, isoclns_print},
};

// Version 1 (PPTP) carries PPP only.
constexpr dispatch_row<link_payload_decoder> gre_v1_payload_table[] = {
    {0x880b, without_caplen<ppp_print>},
};
// clang-format on

template <class Table>
void gre_payload(dissector_options* o, const Table& table, uint16_t protocol, const uint8_t* p,
                 unsigned length) {
    const auto* row = dispatch_find(table, protocol);
    if (!row || !row->decode) {
        ns_print(o, "gre-proto-0x%x", unsigned(protocol));
        return;
    }
    tunnel_nesting level;
    if (level.too_deep()) {
        tunnel_payload_not_decoded(o, p, length);
        return;
    }
    // Only the captured part of the payload is given as captured.
    const size_t available = reader(o, p).remaining();
    row->decode(o, p, length, available < length ? unsigned(available) : length);
}

void print_flags(dissector_options* o, uint16_t flags) {
    if (o->verbosity >= 1)
        ns_print(o, ", Flags [%s]", bits_to_names(gre_flag_names, "none", flags));
}

void print_proto_and_length(dissector_options* o, uint16_t protocol, unsigned length) {
    if (o->link_header)
        ns_print(o, ", proto %s (0x%04x)", code_to_name(ethertype_names, "unknown", protocol),
                 unsigned(protocol));
    ns_print(o, ", length %u", length);
}

// One source route entry's route data (RFC 1701 section 2.2.1): IPv4
// addresses (4 bytes each) or AS numbers (2 bytes each); the element at the
// SRE offset is the next hop and is marked "*". `data` covers the captured
// part of the route data; false when an element lies past it.
bool print_route_data(dissector_options* o, const char* family, reader data, unsigned offset,
                      unsigned sre_length, unsigned element) {
    ns_print(o, ", (rtaf=%s", family);
    if (offset % element) {
        ns_print(o, ", badoffset=%u", offset);
    } else if (sre_length % element) {
        ns_print(o, ", badlength=%u", sre_length);
    } else if (offset >= sre_length) {
        ns_print(o, ", badoff/len=%u/%u", offset, sre_length);
    } else {
        for (unsigned at = 0; at < sre_length; at += element) {
            const uint8_t* e;
            if (!data.bytes(element, e)) return false;
            const char* mark = at == offset ? "*" : "";
            if (element == 4) {
                char text[16];
                ns_print(o, " %s%s", mark, ipv4_to_text(e, text, sizeof text));
            } else {
                ns_print(o, " %s%x", mark, unsigned(byte_view(e, element).be_u16(0)));
            }
        }
    }
    ns_print(o, ")");
    return true;
}

// The routing field: source route entries up to the null entry. Returns
// false when an entry runs past the packet or the capture.
bool print_source_routes(dissector_options* o, reader& r) {
    for (;;) {
        fixed_view<4> sre(nullptr);
        if (!r.view(sre)) return false;
        const uint16_t family = sre.be_u16<0>();
        const unsigned offset = sre.u8<2>();
        const unsigned sre_length = sre.u8<3>();
        if (family == 0 && sre_length == 0) return true;
        // The route data as far as it is captured (and inside the packet).
        const reader data = r.sub(sre_length);
        if (family == sre_family_ip) {
            if (!print_route_data(o, "ip", data, offset, sre_length, 4)) return false;
        } else if (family == sre_family_asn) {
            if (!print_route_data(o, "asn", data, offset, sre_length, 2)) return false;
        } else {
            ns_print(o, ", (rtaf=0x%x)", unsigned(family));
        }
        if (data.remaining() < sre_length) return false;
    }
}

// The header is read through `r`, limited to the GRE length and the
// capture; what follows it (length minus the header) is the payload.
void gre_v0(dissector_options* o, const uint8_t* p, reader& r, uint16_t flags, unsigned length) {
    print_flags(o, flags);
    uint16_t protocol;
    if (!r.be_u16(protocol)) return gre_truncated(o);
    if (flags & (gre_checksum_present | gre_routing_present)) {
        uint16_t sum, offset;
        if (!r.be_u16(sum)) return gre_truncated(o);
        if (o->verbosity >= 1) ns_print(o, ", sum 0x%x", unsigned(sum));
        if (!r.be_u16(offset)) return gre_truncated(o);
        ns_print(o, ", off 0x%x", unsigned(offset));
    }
    if (flags & gre_key_present) {
        uint32_t key;
        if (!r.be_u32(key)) return gre_truncated(o);
        ns_print(o, ", key=0x%x", key);
    }
    if (flags & gre_sequence_present) {
        uint32_t seq;
        if (!r.be_u32(seq)) return gre_truncated(o);
        ns_print(o, ", seq %u", seq);
    }
    if ((flags & gre_routing_present) && !print_source_routes(o, r)) return gre_truncated(o);
    print_proto_and_length(o, protocol, length);
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    const unsigned header_length = unsigned(r.pos() - p);
    gre_payload(o, gre_v0_payload_table, protocol, r.pos(), length - header_length);
}

// Enhanced GRE (RFC 2637 section 4.1): the key field holds the payload
// length and the call ID; a packet without a sequence number carries only an
// acknowledgement and no payload.
void gre_v1(dissector_options* o, const uint8_t* p, reader& r, uint16_t flags, unsigned length) {
    print_flags(o, flags);
    uint16_t protocol;
    if (!r.be_u16(protocol)) return gre_truncated(o);
    if (flags & gre_key_present) {
        uint16_t payload_length, call;
        if (!r.be_u16(payload_length) || !r.be_u16(call)) return gre_truncated(o);
        ns_print(o, ", call %d", int(call));
    }
    if (flags & gre_sequence_present) {
        uint32_t seq;
        if (!r.be_u32(seq)) return gre_truncated(o);
        ns_print(o, ", seq %u", seq);
    }
    if (flags & gre_ack_present) {
        uint32_t ack;
        if (!r.be_u32(ack)) return gre_truncated(o);
        ns_print(o, ", ack %u", ack);
    }
    if (!(flags & gre_sequence_present)) ns_print(o, ", no-payload");
    print_proto_and_length(o, protocol, length);
    if (!(flags & gre_sequence_present)) return;
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    const unsigned header_length = unsigned(r.pos() - p);
    gre_payload(o, gre_v1_payload_table, protocol, r.pos(), length - header_length);
}

}  // namespace

void gre_print(dissector_options* o, const uint8_t* p, unsigned length) {
    // Limited to the GRE length and to the capture, so each field read
    // checks both ends at once.
    reader r = reader(o, p).sub(length);
    uint16_t flags;
    if (length < 2 || !r.be_u16(flags)) return gre_truncated(o);
    const unsigned version = flags & gre_version_mask;
    ns_print(o, "GREv%u", version);
    switch (version) {
        case 0:
            return gre_v0(o, p, r, flags, length);
        case 1:
            return gre_v1(o, p, r, flags, length);
        default:
            ns_print(o, " ERROR: unknown-version");
            return;
    }
}

}  // namespace netsift
