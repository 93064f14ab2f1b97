// Key management, authentication and accounting: ISAKMP/IKE, Kerberos 5 and
// RADIUS, reached from the UDP port table (and RADIUS from -T radius).
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// One ISAKMP message (RFC 2408) or IKEv2 message (RFC 7296) of `length`
// bytes; ip_header is the enclosing IP header (may be null).
void isakmp_print(dissector_options* o, const uint8_t* p, unsigned length,
                  const uint8_t* ip_header);
// A UDP datagram of port 4500 (RFC 3948): a NAT keepalive (one 0xff byte),
// IKE behind the four-byte non-ESP marker of zeros, or else ESP in UDP.
void isakmp_nat_traversal_print(dissector_options* o, const uint8_t* p, unsigned length,
                                const uint8_t* ip_header);

// One Kerberos 5 message (RFC 4120) of `length` bytes, as carried over UDP.
void krb5_print(dissector_options* o, const uint8_t* p, unsigned length);
// Kerberos over TCP (RFC 4120 section 7.2.2): a 4-byte record length, then
// the message.
void krb5_tcp_print(dissector_options* o, const uint8_t* p, unsigned length);

// One RADIUS packet (RFC 2865, 2866, 5176) of `length` bytes.
void radius_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
