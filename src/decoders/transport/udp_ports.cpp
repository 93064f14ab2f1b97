// The UDP port table and the -T forced types: which decoder a datagram's
// payload goes to.
#include "core/reader.h"
#include "decoders/application/application.h"
#include "decoders/application/minor_protocols.h"
#include "decoders/application/security.h"
#include "decoders/application/stacks.h"
#include "decoders/application/sunrpc.h"
#include "decoders/routing/auto_rp.h"
#include "decoders/routing/routing.h"
#include "decoders/other/tunnels.h"
#include "decoders/link/link_management.h"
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
// NetFlow v9 and IPFIX keep their templates per exporter: the IP header
// and the source port tell the exporter.
void cnfp_row(dissector_options* o, const transport_payload& d) {
    cnfp_print(o, d.payload, d.paylen, d.ip_header, d.sport);
}
// Sun RPC: the direction word chooses the call or reply printer, which
// print their own address line.
// OLSR and AODV carry addresses of the enclosing IP version.
int over_ipv6(const transport_payload& d, const uint8_t* end) {
    uint8_t first;
    return reader(d.ip_header, end).peek_u8(first) && (first >> 4) == 6;
}
void olsr_row(dissector_options* o, const transport_payload& d) {
    olsr_print(o, d.payload, d.paylen, over_ipv6(d, o->snap_end));
}
void aodv_row(dissector_options* o, const transport_payload& d) {
    aodv_print(o, d.payload, d.paylen, over_ipv6(d, o->snap_end));
}
// BFD tells control from echo packets by the destination port.
void bfd_row(dissector_options* o, const transport_payload& d) {
    bfd_print(o, d.payload, d.paylen, d.dport);
}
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
// LWAPP control: a datagram sent to the control port carries the access
// point's identity first.
void lwapp_control_row(dissector_options* o, const transport_payload& d) {
    lwapp_control_print(o, d.payload, d.paylen, d.dport == 12223);
}
void rpc_row(dissector_options* o, const transport_payload& d) {
    sunrpc_print(o, d.payload, d.paylen, d.ip_header);
}

void isakmp_row(dissector_options* o, const transport_payload& d) {
    isakmp_print(o, d.payload, d.paylen, d.ip_header);
}
void isakmp_nat_traversal_row(dissector_options* o, const transport_payload& d) {
    isakmp_nat_traversal_print(o, d.payload, d.paylen, d.ip_header);
}

// A row matches the source or the destination port, or only the
// destination with row_destination_only; the first matching row wins. A row
// without a decoder (its protocol's decoder does not exist yet) makes the
// datagram print "UDP, length %u", as on a port without a row.
// clang-format off
constexpr transport_row udp_port_table[] = {
    {53, dns_row},
    {5353, dns_row, 0, 1},  // multicast DNS (RFC 6762)
    {525, payload_only<timed_print>},  // timed
    {69, payload_only<tftp_print>},
    {67, payload_only<bootp_print>},  // BOOTP/DHCP
    {68, payload_only<bootp_print>},
    {520, payload_only<rip_print>},
    {654, aodv_row},
    {500, isakmp_row},
    {4500, isakmp_nat_traversal_row},  // ISAKMP NAT traversal (RFC 3948)
    {7500, isakmp_row},
    {8500, isakmp_row},
    {161, payload_only<snmp_print>},  // SNMP
    {162, payload_only<snmp_print>},
    {123, payload_only<ntp_print>},
    {88, payload_only<krb5_print>},  // Kerberos
    {750, payload_only<krb5_print>},
    {1701, payload_only<l2tp_print>},  // L2TP
    {3456, vat_row, row_destination_only},
    {2103, payload_only<zephyr_print>},  // Zephyr
    {2104, payload_only<zephyr_print>},
    {key_range{7000, 7009}, rx_row},  // AFS RX, with ports and IP header
    {521, payload_only<ripng_print>},
    {546, payload_only<dhcp6_print>},  // DHCPv6
    {547, payload_only<dhcp6_print>},
    {5359, payload_only<ahcp_print>},
    {6696, payload_only<babel_print>},
    {6697, payload_only<babel_print>},
    {8231, payload_only<hncp_print>},
    {4567, payload_only<wb_print>, row_destination_only},  // whiteboard
    {496, payload_only<auto_rp_print>},  // PIM Auto-RP
    {1645, payload_only<radius_print>},  // RADIUS
    {1646, payload_only<radius_print>},
    {1812, payload_only<radius_print>},
    {1813, payload_only<radius_print>},
    {1700, payload_only<radius_print>},
    {3799, payload_only<radius_print>},
    {1985, payload_only<hsrp_print>, row_destination_only},
    {921, payload_only<lwres_print>},  // LWRES
    {646, payload_only<ldp_print>},
    {698, olsr_row},
    {3503, payload_only<lsp_ping_print>},  // LSP ping
    {3784, bfd_row, row_destination_only},
    {3785, bfd_row, row_destination_only},
    {701, payload_only<lmp_print>},
    {1589, payload_only<vqp_print>},
    {6343, payload_only<sflow_print>},  // sFlow
    // LWAPP control, with a flag that is 1 when the destination port is 12223.
    {12223, lwapp_control_row},
    {12222, payload_only<lwapp_data_print>},  // LWAPP data
    {5060, payload_only<sip_print>},
    {514, payload_only<syslog_print>},
    {8472, payload_only<otv_print>},  // OTV
    {4789, payload_only<vxlan_print>},  // VXLAN
    {6081, payload_only<geneve_print>},  // Geneve
    {4342, payload_only<lisp_print>},  // LISP
    {4790, payload_only<vxlan_gpe_print>},  // VXLAN-GPE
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
    {PT_WB, payload_only<wb_print>},
    {PT_RPC, rpc_row, row_prints_endpoints},
    {PT_RTP, rtp_row},
    {PT_RTCP, rtcp_row},
    {PT_SNMP, payload_only<snmp_print>},
    {PT_CNFP, cnfp_row},  // NetFlow and IPFIX
    {PT_TFTP, payload_only<tftp_print>},
    {PT_AODV, aodv_row},
    {PT_RADIUS, payload_only<radius_print>},
    {PT_VXLAN, payload_only<vxlan_print>},
    {PT_PGM, pgm_row},  // PGM, with the IP header
    {PT_PGM_ZMTP1, pgm_row},  // as PGM; ZMTP/1.0 in its data
    {PT_LMP, payload_only<lmp_print>},
};
// clang-format on

}  // namespace

const transport_row* find_udp_port(uint16_t sport, uint16_t dport) {
    static const port_index index(udp_port_table);
    return index.find(sport, dport);
}

const transport_row* find_udp_forced_type(int packet_type) {
    return dispatch_find(forced_type_table, uint32_t(packet_type));
}

}  // namespace netsift
