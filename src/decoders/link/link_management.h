// Entry points of the link management decoders: discovery (LLDP, CDP),
// bridging (STP and its variants), Cisco's UDLD, VTP, DTP and VQP, CFM, the
// IEEE 802.3 slow protocols, EPON MPCP and Realtek's RRCP, and the Linux
// cooked capture v2 link type.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// Each takes the PDU start, its length on the wire and how much of it the
// caller captured (the reader stops at snap_end in any case).
void lldp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void cdp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void stp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
// Cisco PVST+: a BPDU followed by its VLAN TLV.
void pvst_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void udld_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void vtp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void dtp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void cfm_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void slow_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void mpcp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
// RRCP: p is the Ethernet header in front of the RRCP PDU, length counts it.
void rrcp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
// VQP over UDP.
void vqp_print(dissector_options* o, const uint8_t* p, unsigned length);

// Linux cooked capture v2 (DLT_LINUX_SLL2, 276): 20-byte header.
unsigned sll2_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);

// Ethernet loopback (EtherType 0x9000), ATA over Ethernet (0x88a2) and the
// Marvell extended DSA tag (0xdada), as link_payload_decoder rows.
void loopback_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void aoe_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void medsa_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
// ETSI GeoNetworking (EtherTypes 0x8947 and 0x0707).
void geonet_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);

}  // namespace netsift
