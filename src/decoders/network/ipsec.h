// IPsec: the authentication header and the encapsulating security payload,
// reached from the IP protocol table (51 and 50, under IPv4 and IPv6) and,
// for ESP in UDP (RFC 3948), from the ISAKMP NAT-traversal port 4500.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// The AH header at p (RFC 4302). Prints its SPI and sequence number (and the
// ICV at -v) and returns the header's length, after which the packet goes on
// with the header's next-header byte; -1 when the header is cut short or its
// length field is impossible.
int ah_print(dissector_options* o, const uint8_t* p, unsigned length);

// The ESP packet at p (RFC 4303), `length` bytes to the end of the datagram.
// netsift does not decrypt: it prints the SPI, the sequence number and the
// length of the protected data, and always returns -1 (next_header and
// padding_length are left as they are), so decoding ends with it.
int esp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
              int* next_header, int* padding_length);

}  // namespace netsift
