// The IP protocol table shared by IPv4 (ip_demux) and the IPv6 next-header
// walk: one row per protocol number with a decoder. Numbers without a row
// take each layer's generic path ("ip-proto-N").
#include "decoders/network/ip_protocols.h"

#include "core/reader.h"
#include "decoders/network/ipsec.h"
#include "decoders/network/minimal_encapsulation.h"
#include "decoders/network/network.h"
#include "decoders/other/other.h"
#include "decoders/routing/egp.h"
#include "decoders/routing/eigrp.h"
#include "decoders/routing/ospf.h"
#include "names/names.h"
#include "decoders/routing/routing.h"
#include "decoders/transport/pgm.h"
#include "decoders/transport/transport.h"

namespace netsift {

namespace {

int icmp_row(dissector_options* o, ip_payload& s) {
    icmp_print(o, s.position, s.length, s.ip_header, s.fragmented);
    return -1;
}

// IPv4 in IP (RFC 2003); IPv4's own line names the encapsulation.
int ipip_row(dissector_options* o, ip_payload& s) {
    ip_print(o, s.position, s.length);
    if (s.version == 4 && o->verbosity == 0) ns_print(o, " (ipip-proto-4)");
    return -1;
}

int tcp_row(dissector_options* o, ip_payload& s) {
    tcp_print(o, s.position, s.length, s.ip_header, s.fragmented);
    return -1;
}

int udp_row(dissector_options* o, ip_payload& s) {
    udp_print(o, s.position, s.length, s.ip_header, s.fragmented);
    return -1;
}

int ip6_row(dissector_options* o, ip_payload& s) {
    ip6_print(o, s.position, s.length);
    return -1;
}

int icmp6_row(dissector_options* o, ip_payload& s) {
    icmp6_print(o, s.position, s.length, s.ip_header, s.fragmented);
    return -1;
}

int igmp_row(dissector_options* o, ip_payload& s) {
    igmp_print(o, s.position, s.length);
    return -1;
}

int gre_row(dissector_options* o, ip_payload& s) {
    gre_print(o, s.position, s.length);
    return -1;
}

// VRRP and CARP share protocol 112; -T carp selects CARP under IPv4, where
// -v repeats the addresses after the protocol's name. Under IPv6 it is
// VRRP version 3 (RFC 5798), with the hop limit as its TTL.
int vrrp_row(dissector_options* o, ip_payload& s) {
    if (s.version == 6) {
        uint8_t hop_limit = 0;
        reader r(o, s.ip_header);
        (void)(r.skip(7) && r.u8(hop_limit));
        vrrp_print(o, s.position, s.length, s.ip_header, hop_limit);
        return -1;
    }
    fixed_view<20> h(nullptr);
    const bool have_header = s.ip_header != nullptr && reader(o, s.ip_header).view(h);
    const bool carp = o->packet_type == PT_CARP;
    if (o->verbosity >= 1 && have_header) {
        ns_print(o, "%s %s > ", carp ? "carp" : "vrrp", getname(o, h.at<12, 4>()));
        ns_print(o, "%s: ", getname(o, h.at<16, 4>()));
    }
    const unsigned ttl = have_header ? h.u8<8>() : 0;
    if (carp)
        carp_print(o, s.position, s.length, ttl);
    else
        vrrp_print(o, s.position, s.length, s.ip_header, ttl);
    return -1;
}

int sctp_row(dissector_options* o, ip_payload& s) {
    sctp_print(o, s.position, s.ip_header, s.length);
    return -1;
}

int dccp_row(dissector_options* o, ip_payload& s) {
    dccp_print(o, s.position, s.ip_header, s.length);
    return -1;
}

// ESP does not decrypt: its decoder always ends the walk.
int esp_row(dissector_options* o, ip_payload& s) {
    int next_header = -1, padding_length = 0;
    return esp_print(o, s.position, s.length, s.ip_header, &next_header, &padding_length);
}

// AH authenticates, it does not hide: the walk goes on with its next header.
int ah_row(dissector_options* o, ip_payload& s) {
    uint8_t next_header;
    if (!reader(o, s.position).peek_u8(next_header)) {
        trunc(o, "AH");
        return -1;
    }
    const int step = ah_print(o, s.position, s.length);
    if (step > 0) s.protocol = next_header;
    return step;
}

int pgm_row(dissector_options* o, ip_payload& s) {
    pgm_print(o, s.position, s.length, s.ip_header);
    return -1;
}

// Protocol 77 is the Sun ND (network disk) protocol of SunOS.
int sun_nd_row(dissector_options* o, ip_payload& s) {
    ns_print(o, " nd %d", int(s.length));
    return -1;
}

int egp_row(dissector_options* o, ip_payload& s) {
    egp_print(o, s.position, s.length);
    return -1;
}

int igrp_row(dissector_options* o, ip_payload& s) {
    igrp_print(o, s.position, s.length);
    return -1;
}

int eigrp_row(dissector_options* o, ip_payload& s) {
    eigrp_print(o, s.position, s.length);
    return -1;
}

int ospf_row(dissector_options* o, ip_payload& s) {
    ospf_print(o, s.position, s.length, s.ip_header);
    return -1;
}

int ospf6_row(dissector_options* o, ip_payload& s) {
    ospf6_print(o, s.position, s.length, s.ip_header);
    return -1;
}

int no_next_header_row(dissector_options* o, ip_payload&) {
    ns_print(o, "no next header");
    return -1;
}

int rsvp_row(dissector_options* o, ip_payload& s) {
    rsvp_print(o, s.position, s.length);
    return -1;
}

int pim_row(dissector_options* o, ip_payload& s) {
    pim_print(o, s.position, s.length, s.ip_header);
    return -1;
}

// clang-format off
constexpr dispatch_row<ip_protocol_decoder> ip_protocol_table[] = {
    {0, ip6_hop_by_hop_step, row_ipv6_only},
    {1, icmp_row, row_ipv4_only},
    {2, igmp_row, row_ipv4_only},
    {4, ipip_row},
    {6, tcp_row, row_prints_endpoints},
    {8, egp_row, row_ipv4_only},
    {9, igrp_row, row_ipv4_only},
    {17, udp_row, row_prints_endpoints},
    {33, dccp_row, row_prints_endpoints},
    {41, ip6_row},
    {46, rsvp_row},
    {43, ip6_routing_step, row_ipv6_only},
    {44, ip6_fragment_step, row_ipv6_only},
    {47, gre_row},
    {50, esp_row},
    {51, ah_row},
    {55, minimal_encapsulation_print, row_ipv4_only},
    {58, icmp6_row, row_ipv6_only},
    {59, no_next_header_row, row_ipv6_only},
    {60, ip6_dest_options_step, row_ipv6_only},
    {77, sun_nd_row, row_ipv4_only},
    {88, eigrp_row, row_ipv4_only},
    {89, ospf_row, row_ipv4_only},
    {89, ospf6_row, row_ipv6_only},
    {103, pim_row},
    {108, ipcomp_step},
    {112, vrrp_row},
    {113, pgm_row},
    {132, sctp_row, row_prints_endpoints},
};
// clang-format on

}  // namespace

namespace {

const dispatch_row<ip_protocol_decoder>* scan_ip_protocols(unsigned protocol, bool ipv6) {
    const uint32_t excluded = ipv6 ? row_ipv4_only : row_ipv6_only;
    return dispatch_find_if(ip_protocol_table, [&](const auto& r) {
        return r.holds(protocol) && !(r.flags & excluded);
    });
}

// The row of every protocol number, for IPv4 and for IPv6: one load per
// datagram instead of a walk along the table.
struct ip_protocol_index {
    const dispatch_row<ip_protocol_decoder>* row[2][256];
    ip_protocol_index() {
        for (int ipv6 = 0; ipv6 < 2; ++ipv6)
            for (unsigned p = 0; p < 256; ++p) row[ipv6][p] = scan_ip_protocols(p, ipv6 != 0);
    }
};
const ip_protocol_index ip_protocol_rows;

}  // namespace

const dispatch_row<ip_protocol_decoder>* find_ip_protocol(unsigned protocol, int version) {
    if (protocol > 255) return scan_ip_protocols(protocol, version == 6);
    return ip_protocol_rows.row[version == 6][protocol];
}

}  // namespace netsift
