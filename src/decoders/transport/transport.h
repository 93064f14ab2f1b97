// Entry points of the transport-layer decoders.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// ip_header points at the enclosing IPv4 or IPv6 header (told apart by its
// version nibble); fragmented is non-zero for a fragment.
void tcp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented);
void udp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented);

// The "addr.port > addr.port: " prefix of a UDP datagram; a source port of -1
// means the ports are not available.
void udp_endpoint_print(dissector_options* o, const uint8_t* ip_header, int sport, int dport);

// Multipath TCP option (RFC 8684), given from its kind byte with its whole
// length captured; false when the option is malformed.
bool mptcp_print(dissector_options* o, const uint8_t* option, unsigned length, uint8_t tcp_flags);

// The small decoders UDP carries itself. payload is the first byte after the
// UDP header, udp_header the first byte of that header.
void vat_print(dissector_options* o, const uint8_t* payload, const uint8_t* udp_header);
void rtp_print(dissector_options* o, const uint8_t* payload, unsigned paylen,
               const uint8_t* udp_header);
// length is the datagram length (UDP header included) the IP layer gave.
void rtcp_print(dissector_options* o, const uint8_t* payload, unsigned length,
                const uint8_t* udp_header);

// Sun RPC message printers (the NFS call and reply decoders): message start,
// message length, enclosing IP header.
using rpc_message_printer = void (*)(dissector_options* o, const uint8_t* message, unsigned length,
                                     const uint8_t* ip_header);

// Sun RPC over TCP with record marking (RFC 5531 section 11) to or from the
// NFS port: prints ": NFS request xid %u " or ": NFS reply xid %u " and hands
// the message to the matching printer. Prints nothing when the record is too
// short or the direction does not fit the ports.
void nfs_over_tcp(dissector_options* o, const uint8_t* payload, unsigned paylen, uint16_t sport,
                  uint16_t dport, const uint8_t* ip_header, rpc_message_printer request,
                  rpc_message_printer reply);
// Sun RPC over UDP to or from the NFS port; true when it printed the message
// (the datagram is then done), false when it is not an NFS call or reply or
// no printer is given.
bool nfs_over_udp(dissector_options* o, const uint8_t* payload, unsigned paylen, uint16_t sport,
                  uint16_t dport, const uint8_t* ip_header, rpc_message_printer request,
                  rpc_message_printer reply);

}  // namespace netsift
