// The PPP family (RFC 1661): the PPP link types, PPP over Ethernet (RFC 2516),
// HDLC-framed PPP, the control protocols and their options, CHAP, PAP and the
// multilink header. Other carriers (GRE, L2TP, ...) enter through ppp_print.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

struct code_name;

// PPP protocol numbers (the 16-bit protocol field) and their names.
extern const code_name ppp_protocol_names[];

// DLT_PPP: the frame as ppp_print sees it. Returns 0 (the captured length
// when fewer than 4 bytes are captured).
unsigned ppp_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
// DLT_PPP_SERIAL (RFC 1662 framing): PPP in HDLC-like framing, or Cisco HDLC
// when the address byte is 0x0f or 0x8f. Returns the header bytes consumed.
unsigned ppp_serial_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
// DLT_PPP_ETHER: a PPPoE header without the Ethernet header.
unsigned pppoe_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);

// One PPP frame of `length` bytes on the wire: an optional address/control
// or direction prefix, the protocol field (1 or 2 bytes) and the payload.
// Returns the bytes of prefix and protocol field, 0 after a truncation.
unsigned ppp_print(dissector_options* o, const uint8_t* p, unsigned length);
// The payload of a PPP frame of protocol `protocol`, dispatched by protocol.
// The two bytes before `p` must be packet bytes (the protocol field, which
// the control-protocol dump at -vv shows; an escaped frame starts one byte
// before `p`).
void ppp_payload_print(dissector_options* o, unsigned protocol, const uint8_t* p, unsigned length);
// A PPPoE header and its payload. Returns 6 plus the bytes ppp_print consumed
// for session data, 6 after a truncated header or tag, 0 for discovery, and
// `length` when that is below the header's size.
unsigned pppoe_print(dissector_options* o, const uint8_t* p, unsigned length);

// Cisco HDLC: address, control and a 16-bit EtherType, then the payload.
// Returns the header bytes consumed.
unsigned chdlc_print(dissector_options* o, const uint8_t* p, unsigned length);

// Option printers of the control protocols' configuration packets (Conf-
// Request, -Ack, -Nak, -Reject). Each gets one option and the encoded length
// of the whole control packet and returns the bytes to advance: the option's
// length when it was accepted, 0 to end the option walk.
using ppp_option_printer = unsigned (*)(dissector_options* o, const uint8_t* p,
                                        unsigned packet_length);
unsigned lcp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length);
unsigned ipcp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length);
unsigned ip6cp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length);
unsigned ccp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length);
unsigned bacp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length);

}  // namespace netsift
