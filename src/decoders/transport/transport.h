// Entry points of the transport-layer decoders.
#pragma once

#include <cstdint>

#include "core/dispatch.h"
#include "core/dissector_options.h"

namespace netsift {

// What the TCP and UDP port tables and the -T forced types hand on: the
// segment's or datagram's payload and what the layers below knew of it.
struct transport_payload {
    const uint8_t* payload;
    unsigned paylen;   // payload bytes by the transport's own lengths
    unsigned length;   // as the IP layer gave it, transport header included
    uint16_t ulen;     // the UDP length field; 0 under TCP
    uint16_t sport;
    uint16_t dport;
    const uint8_t* ip_header;         // enclosing IPv4 or IPv6 header
    const uint8_t* transport_header;  // the TCP or UDP header
    int32_t arg;                      // the argument of the row that matched
};
using transport_payload_decoder = void (*)(dissector_options* o, const transport_payload& s);
using transport_row = dispatch_row<transport_payload_decoder>;

// A row for a decoder that takes only the payload and its length.
template <void (*decode)(dissector_options*, const uint8_t*, unsigned)>
void payload_only(dissector_options* o, const transport_payload& s) {
    decode(o, s.payload, s.paylen);
}

// The port tables (tcp_ports.cpp, udp_ports.cpp): the first row the ports
// select, or null. A TCP row holds only above its minimum payload length.
const transport_row* find_tcp_port(uint16_t sport, uint16_t dport, unsigned paylen);
const transport_row* find_udp_port(uint16_t sport, uint16_t dport);
// The -T type's row, or null for a type that is not a UDP payload. A row
// that prints its own endpoints is flagged row_prints_endpoints.
const transport_row* find_udp_forced_type(int packet_type);
// "UDP, length N" (or "UDP, bad length"), the line of a datagram no decoder
// took; a row whose decoder declines the payload prints it too.
void print_length_line(dissector_options* o, const transport_payload& d);

// ip_header points at the enclosing IPv4 or IPv6 header (told apart by its
// version nibble); fragmented is non-zero for a fragment.
void tcp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented);
void udp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented);

// SCTP (RFC 9260) and DCCP (RFC 4340), with their own endpoints: the
// packet at p, the enclosing IPv4 or IPv6 header, the length the IP layer
// gave.
void sctp_print(dissector_options* o, const uint8_t* p, const uint8_t* ip_header,
                unsigned length);
void dccp_print(dissector_options* o, const uint8_t* p, const uint8_t* ip_header,
                unsigned length);

// The "addr.port > addr.port: " prefix of a UDP datagram; a source port of -1
// means the ports are not available.
void udp_endpoint_print(dissector_options* o, const uint8_t* ip_header, int sport, int dport);

// Multipath TCP option (RFC 8684), given from its kind byte with its whole
// length captured; false when the option is malformed.
bool mptcp_print(dissector_options* o, const uint8_t* option, unsigned length, uint8_t tcp_flags);


}  // namespace netsift
