// BSD loopback encapsulation (DLT_NULL, DLT_LOOP): a 4-byte address family
// in front of the network-layer packet.
#include <bit>

#include "core/dispatch.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/network/network.h"
#include "decoders/routing/osi.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned null_header_length = 4;

// One row per address family with a decoder. AF_INET6 differs between the
// BSDs (24 NetBSD/OpenBSD, 28 FreeBSD, 30 macOS). OSI (7), AppleTalk (16) and
// IPX (23) have no decoder yet and take the unknown path, which names the
// family and dumps the payload.
constexpr dispatch_row<link_payload_decoder> family_table[] = {
    {2, without_caplen<ip_print>},
    {24, without_caplen<ip6_print>},
    {28, without_caplen<ip6_print>},
    {30, without_caplen<ip6_print>},
    {7, isoclns_print},
};

// DLT_NULL stores the family in the writer's byte order, DLT_LOOP in network
// order. Families are small numbers, so a value with any of its upper 16 bits
// set was written in the other byte order than ours.
uint32_t family_from_header(const fixed_view<4>& field) {
    uint32_t family =
        std::endian::native == std::endian::little ? field.le_u32<0>() : field.be_u32<0>();
    if (family & 0xFFFF0000u) family = __builtin_bswap32(family);
    return family;
}

}  // namespace

void null_header_print(dissector_options* o, uint32_t family, unsigned length) {
    if (o->quiet)
        ns_print(o, "%s", code_to_name(bsd_af_names, "Unknown AF %u", family));
    else
        ns_print(o, "AF %s (%u)", code_to_name(bsd_af_names, "Unknown", family), family);
    ns_print(o, ", length %u: ", length);
}

unsigned null_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<null_header_length> header(p);
    if (h->caplen < null_header_length || !r.view(header)) {
        trunc(o, "null");
        return null_header_length;
    }
    const uint32_t family = family_from_header(header);
    if (o->link_header) null_header_print(o, family, h->len);

    const uint8_t* payload = r.pos();
    // A record whose wire length is below its captured length is malformed;
    // do not let the payload length wrap around.
    const unsigned wire_left = h->len > null_header_length ? h->len - null_header_length : 0;
    const unsigned captured_left = h->caplen - null_header_length;
    const auto* row = dispatch_find(family_table, family);
    if (row && row->decode) {
        row->decode(o, payload, wire_left, captured_left);
        return null_header_length;
    }
    if (!o->link_header) null_header_print(o, family, h->len);
    if (!o->suppress_default_payload)
        o->default_payload_printer(o, payload, captured_left);
    return null_header_length;
}

}  // namespace netsift
