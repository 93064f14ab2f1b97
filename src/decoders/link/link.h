// Entry points of the link-layer decoders.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// What a link-level table (EtherType, LLC SAP, address family) hands on: the
// payload, its length on the wire and how much of it was captured.
using link_payload_decoder = void (*)(dissector_options* o, const uint8_t* p, unsigned length,
                                      unsigned caplen);
// A link-level row for a decoder that bounds itself by its own length fields
// and the capture end, and so takes no captured length: {0x0800,
// without_caplen<ip_print>}.
// (A decoder's own result, such as a header length, is not needed here.)
template <auto decode>
void without_caplen(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    (void)decode(o, p, length);
}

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

// IEEE 802.2 LLC at p, with the frame's remaining wire and captured lengths
// and its MAC addresses (either may be null). R >= 0: the payload was decoded
// (or the frame was cut short) and R header bytes were consumed. R < 0: the
// payload was not decoded, -R header bytes were consumed, and the caller
// shows the payload raw from p.
int llc_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
              const uint8_t* src_mac, const uint8_t* dst_mac);
// The 5-byte SNAP header and its payload; bridge_pad is the padding in front
// of a bridged MAC frame. 1 when decoded or truncated, 0 when not decoded.
int snap_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
               const uint8_t* src_mac, const uint8_t* dst_mac, unsigned bridge_pad);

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

// BSD loopback (DLT_NULL, DLT_LOOP): a 4-byte address family in either byte
// order. Always returns 4.
unsigned null_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
void null_header_print(dissector_options* o, uint32_t family, unsigned length);
// Raw IPv4 or IPv6 with no link header (DLT_RAW, DLT_IPV4, DLT_IPV6). Returns 0.
unsigned raw_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
// Linux cooked capture (DLT_LINUX_SLL), 16-byte header and any 802.1Q tags.
struct code_name;
extern const code_name sll_packet_type_names[];
unsigned sll_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
// The cooked header at `header` as "Out 00:11:22:33:44:55 ethertype IPv4
// (0x0800), length L: ".
void sll_header_print(dissector_options* o, const uint8_t* header, unsigned length);

}  // namespace netsift
