// Entry points of the link-layer decoders.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// DLT_PPP_BSDOS: prints nothing, consumes nothing.
unsigned ppp_bsdos_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);

unsigned ether_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned netanalyzer_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned netanalyzer_transparent_link_print(dissector_options* o, const pcap_pkthdr* h,
                                            const uint8_t* p);
using encapsulation_header_printer = void (*)(dissector_options* o, const void* arg);
unsigned ether_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
                     encapsulation_header_printer encap_print, const void* encap_arg);
void ether_header_print(dissector_options* o, const uint8_t* p, unsigned length);
const char* vlan_tci_string(uint16_t tci);
// 1 when a decoder for the EtherType exists and was called, 0 otherwise.
int ethertype_dispatch(dissector_options* o, uint16_t ether_type, const uint8_t* p, unsigned length,
                       unsigned caplen);

// ARP, Reverse ARP and Inverse ARP (RFC 826, 903, 2390); ATM ARP (RFC 2225,
// hardware type 19) goes on to atmarp_print. length is the message's length on
// the wire, caplen what the caller captured of it.
void arp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void atmarp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
// An ATM number with its subaddress (none when its length is 0), or
// "<No address>" when the number is empty. The caller checked the bytes.
void atmarp_addr_print(dissector_options* o, const uint8_t* number, unsigned number_length,
                       const uint8_t* subaddress, unsigned subaddress_length);
// AppleTalk ARP.
void aarp_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
