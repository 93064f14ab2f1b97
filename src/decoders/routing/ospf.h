// OSPF for IPv4 (version 2) and for IPv6 (version 3).
#pragma once

#include <cstdint>

#include "core/dissector_options.h"
#include "core/print_helpers.h"
#include "core/reader.h"

namespace netsift {

// One OSPFv2 packet, IP protocol 89 under IPv4; `length` is the IP payload
// length, which also bounds the LLS block and authentication trailer that may
// follow the OSPF packet itself.
void ospf_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header);
// One OSPFv3 packet, next header 89 under IPv6.
// With the enclosing IPv6 header the packet checksum (over the IPv6
// pseudo-header, RFC 5340 A.3.1) is verified at -v.
void ospf6_print(dissector_options* o, const uint8_t* p, unsigned length,
                 const uint8_t* ip6_header = nullptr);

// Parts that OSPFv3 shares with OSPFv2, each over `left` bytes of r; each
// returns false when the capture ran out. The link-local signalling block
// (RFC 5613), and the TLVs of the grace LSA (RFC 3623, RFC 5187) and of the
// router-information LSA (RFC 7770).
bool ospf_print_lls(dissector_options* o, reader& r, unsigned left);
bool ospf_print_grace_tlvs(dissector_options* o, reader& r, unsigned left);
bool ospf_print_router_info_tlvs(dissector_options* o, reader& r, unsigned left);

// Packet type names shared by both versions (RFC 2328 A.3.1, RFC 5340 A.3.1).
extern const code_name ospf_packet_type_names[];

}  // namespace netsift
