// Entry points of the routing-protocol decoders.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// BFD (RFC 5880/5881) on UDP: dport 3785 carries echo packets, any other
// port control packets.
void bfd_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned dport);
// Babel (RFC 8966) on UDP 6696/6697.
void babel_print(dissector_options* o, const uint8_t* p, unsigned length);
// LDP (RFC 5036): one PDU in a UDP datagram (hellos), or the PDUs of a TCP
// segment's payload.
void ldp_print(dissector_options* o, const uint8_t* p, unsigned length);
void ldp_tcp_print(dissector_options* o, const uint8_t* p, unsigned length);
// PIM version 2 (RFC 7761) in IP protocol 103, and version 1 carried in IGMP
// (type 0x14), given from the IGMP header.
void pim_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header);
void pimv1_print(dissector_options* o, const uint8_t* p, unsigned length);
// HSRP versions 1 (RFC 2281) and 2 on UDP 1985.
void hsrp_print(dissector_options* o, const uint8_t* p, unsigned length);
// MSDP (RFC 3618) and RPKI-RTR (RFC 8210) over TCP.
void msdp_print(dissector_options* o, const uint8_t* p, unsigned length);
void rpki_rtr_print(dissector_options* o, const uint8_t* p, unsigned length);
// RSVP (RFC 2205, RFC 3209) in IP protocol 46.
void rsvp_print(dissector_options* o, const uint8_t* p, unsigned length);
// LMP (RFC 4204) on UDP 701 and -T lmp.
void lmp_print(dissector_options* o, const uint8_t* p, unsigned length);
// OLSR (RFC 3626) and AODV (RFC 3561) on UDP, with 16-byte addresses when
// is_ipv6 is non-zero.
void olsr_print(dissector_options* o, const uint8_t* p, unsigned length, int is_ipv6);
void aodv_print(dissector_options* o, const uint8_t* p, unsigned length, int is_ipv6);
// AHCP on UDP 5359 and HNCP (RFC 7788) on UDP 8231.
void ahcp_print(dissector_options* o, const uint8_t* p, unsigned length);
void hncp_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
