// OSPF for IPv4 (version 2) and for IPv6 (version 3).
#pragma once

#include <cstdint>

#include "core/dissector_options.h"
#include "core/print_helpers.h"

namespace netsift {

// One OSPFv2 packet, IP protocol 89 under IPv4; `length` is the IP payload
// length, which also bounds the LLS block and authentication trailer that may
// follow the OSPF packet itself.
void ospf_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header);
// One OSPFv3 packet, next header 89 under IPv6.
void ospf6_print(dissector_options* o, const uint8_t* p, unsigned length);

// Packet type names shared by both versions (RFC 2328 A.3.1, RFC 5340 A.3.1).
extern const code_name ospf_packet_type_names[];

}  // namespace netsift
