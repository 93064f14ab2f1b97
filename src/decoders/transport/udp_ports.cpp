// The UDP port table and the -T forced types: which decoder a datagram's
// payload goes to.
#include "core/reader.h"
#include "decoders/application/application.h"
#include "decoders/application/stacks.h"
#include "decoders/application/sunrpc.h"
#include "decoders/other/stacks.h"
#include "decoders/transport/pgm.h"
#include "decoders/transport/transport.h"

namespace netsift {

namespace {

// DNS and, with the row's argument set, multicast DNS (RFC 6762).
void dns_row(dissector_options* o, const transport_payload& d) {
    dns_print(o, d.payload, d.paylen, d.arg);
}
void vat_row(dissector_options* o, const transport_payload& d) {
    vat_print(o, d.payload, d.transport_header);
}
void rtp_row(dissector_options* o, const transport_payload& d) {
    rtp_print(o, d.payload, d.paylen, d.transport_header);
}
void rtcp_row(dissector_options* o, const transport_payload& d) {
    rtcp_print(o, d.payload, d.length, d.transport_header);
}
// Sun RPC: the direction word chooses the call or reply printer, which
// print their own address line.
void rx_row(dissector_options* o, const transport_payload& d) {
    rx_print(o, d.payload, d.paylen, d.sport, d.dport, d.ip_header);
}
void pgm_row(dissector_options* o, const transport_payload& d) {
    pgm_print(o, d.payload, d.paylen, d.ip_header);
}
// AppleTalk in UDP (KIP) only when the LAP type byte says DDP; other
// datagrams on these ports print the plain length line.
void kip_row(dissector_options* o, const transport_payload& d) {
    uint8_t lap_type = 0;
    reader r(o, d.payload);
    if (d.paylen < 3 || !r.skip(2) || !r.u8(lap_type) || lap_type != 2)
        return print_length_line(o, d);
    if (o->verbosity >= 1) ns_print(o, "kip ");
    llap_print(o, d.payload, d.paylen);
}
void rpc_row(dissector_options* o, const transport_payload& d) {
    sunrpc_print(o, d.payload, d.paylen, d.ip_header);
}

// A row matches the source or the destination port, or only the
// destination with row_destination_only; the first matching row wins. A row
// without a decoder (its protocol's decoder does not exist yet) makes the
// datagram print "UDP, length %u", as on a port without a row.
// clang-format off
constexpr transport_row udp_port_table[] = {
    {53, dns_row},
    {5353, dns_row, 0, 1},  // multicast DNS (RFC 6762)
    {525, nullptr},  // timed
    {69, payload_only<tftp_print>},
    {67, payload_only<bootp_print>},  // BOOTP/DHCP
    {68, payload_only<bootp_print>},
    {520, payload_only<rip_print>},
    {654, nullptr},  // AODV, with the IPv6 flag
    {500, nullptr},  // ISAKMP, with the IP header
    {4500, nullptr},  // ISAKMP NAT traversal, with the IP header
    {7500, nullptr},  // ISAKMP, with the IP header
    {8500, nullptr},
    {161, payload_only<snmp_print>},  // SNMP
    {162, payload_only<snmp_print>},
    {123, payload_only<ntp_print>},
    {88, nullptr},  // Kerberos
    {750, nullptr},
    {1701, nullptr},  // L2TP
    {3456, vat_row, row_destination_only},
    {2103, payload_only<zephyr_print>},  // Zephyr
    {2104, payload_only<zephyr_print>},
    {key_range{7000, 7009}, rx_row},  // AFS RX, with ports and IP header
    {521, payload_only<ripng_print>},
    {546, nullptr},  // DHCPv6
    {547, nullptr},
    {5359, nullptr},  // AHCP
    {6696, nullptr},  // Babel
    {6697, nullptr},
    {8231, nullptr},  // HNCP
    {4567, nullptr, row_destination_only},  // whiteboard
    {496, nullptr},  // PIM Auto-RP
    {1645, nullptr},  // RADIUS
    {1646, nullptr},
    {1812, nullptr},
    {1813, nullptr},
    {1700, nullptr},
    {3799, nullptr},
    {1985, nullptr, row_destination_only},  // HSRP
    {921, payload_only<lwres_print>},  // LWRES
    {646, nullptr},  // LDP
    {698, nullptr},  // OLSR, with the IPv6 flag
    {3503, nullptr},  // LSP ping
    {3784, nullptr, row_destination_only},  // BFD, with the destination port
    {3785, nullptr, row_destination_only},
    {701, nullptr},  // LMP
    {1589, nullptr},  // VQP
    {6343, nullptr},  // sFlow
    // LWAPP control, with a flag that is 1 when the destination port is 12223.
    {12223, nullptr},
    {12222, nullptr},  // LWAPP data
    {5060, payload_only<sip_print>},
    {514, payload_only<syslog_print>},
    {8472, nullptr},  // OTV
    {4789, nullptr},  // VXLAN
    {6081, nullptr},  // Geneve
    {4342, nullptr},  // LISP
    {4790, nullptr},  // VXLAN-GPE
    // AppleTalk in UDP (KIP): a LAP header of type 2 (DDP) on these ports.
    {key_range{200, 327}, kip_row},
    {key_range{768, 895}, kip_row},
    {key_range{16512, 16639}, kip_row},
};

// -T types; carp (10), zmtp1 (12) and resp (17) are not UDP payloads and
// print nothing at all. Every other type prints the endpoints first, but
// Sun RPC, whose decoder prints its own address line.
constexpr transport_row forced_type_table[] = {
    {PT_VAT, vat_row},
    {PT_WB, nullptr},
    {PT_RPC, rpc_row, row_prints_endpoints},
    {PT_RTP, rtp_row},
    {PT_RTCP, rtcp_row},
    {PT_SNMP, payload_only<snmp_print>},
    {PT_CNFP, nullptr},  // NetFlow
    {PT_TFTP, payload_only<tftp_print>},
    {PT_AODV, nullptr},  // AODV, with the IPv6 flag
    {PT_RADIUS, nullptr},
    {PT_VXLAN, nullptr},
    {PT_PGM, pgm_row},  // PGM, with the IP header
    {PT_PGM_ZMTP1, pgm_row},  // as PGM; ZMTP/1.0 in its data
    {PT_LMP, nullptr},
};
// clang-format on

}  // namespace

const transport_row* find_udp_port(uint16_t sport, uint16_t dport) {
    return dispatch_find_port(udp_port_table, sport, dport);
}

const transport_row* find_udp_forced_type(int packet_type) {
    return dispatch_find(forced_type_table, uint32_t(packet_type));
}

}  // namespace netsift
