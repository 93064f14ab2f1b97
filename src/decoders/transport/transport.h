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

}  // namespace netsift
