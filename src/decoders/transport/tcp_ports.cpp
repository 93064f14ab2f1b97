// The TCP port table: which decoder a segment's payload goes to.
#include "decoders/application/application.h"
#include "decoders/application/minor_protocols.h"
#include "decoders/application/bgp.h"
#include "decoders/application/stacks.h"
#include "decoders/application/sunrpc.h"
#include "decoders/routing/routing.h"
#include "decoders/other/tunnels.h"
#include "decoders/transport/transport.h"

namespace netsift {

namespace {

template <void (*print)(dissector_options*, const uint8_t*, unsigned)>
void colon_then(dissector_options* o, const transport_payload& s) {
    ns_print(o, ": ");
    print(o, s.payload, s.paylen);
}

// DNS over TCP (RFC 1035 4.2.2): the message follows its 2-byte length
// prefix. The DNS text follows the digits of ", length %u" with nothing
// between them, a long-standing quirk of this line that scripts reading it
// expect.
void dns_row(dissector_options* o, const transport_payload& s) {
    dns_print(o, s.payload + 2, s.paylen - 2, 0);
}

// Sun RPC over TCP to and from NFS, framed by record marking.
void nfs_row(dissector_options* o, const transport_payload& s) {
    nfs_over_tcp(o, s.payload, s.paylen, s.sport, s.dport, s.ip_header);
}

// A row matches the source or the destination port; the first matching row
// wins, and a row holds only for a payload longer than its minimum length. A
// row without a decoder (its protocol's decoder does not exist yet) prints
// nothing for the payload, as a port without a row, and no later row is
// tried.
// clang-format off
constexpr transport_row tcp_port_table[] = {
    {23, payload_only<telnet_print>},  // telnet prints its own ": telnet"
    {25, colon_then<smtp_print>},
    {179, payload_only<bgp_print>},  // BGP prints its own ": BGP"
    {1723, payload_only<pptp_print>},  // PPTP
    {6379, payload_only<resp_print>},  // RESP prints its own ": RESP"
    {10288, colon_then<beep_print>},  // BEEP
    {6633, payload_only<openflow_print>},  // OpenFlow prints its own ": OpenFlow"
    {6653, payload_only<openflow_print>},
    {21, colon_then<ftp_print>},
    {80, colon_then<http_print>},
    {8080, colon_then<http_print>},
    {554, colon_then<rtsp_print>},
    {8554, colon_then<rtsp_print>},
    {53, dns_row, 0, 0, 2},  // only with more than the length prefix
    {639, payload_only<msdp_print>},
    {323, payload_only<rpki_rtr_print>},
    {646, payload_only<ldp_tcp_print>},
    {2049, nfs_row},
};
// clang-format on

}  // namespace

const transport_row* find_tcp_port(uint16_t sport, uint16_t dport, unsigned paylen) {
    static const port_index index(tcp_port_table);
    return index.find(sport, dport,
                      [paylen](const transport_row& r) { return paylen > r.min_length; });
}

}  // namespace netsift
