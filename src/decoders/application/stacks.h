// Entry points of the application decoders reached from the port tables and
// the -T types whose text netsift designs itself: DHCPv6, telnet, NetFlow
// and IPFIX, sFlow, OpenFlow, RESP, ZMTP, AFS RX, Zephyr, lwres, M3UA and
// ForCES.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// A DHCPv6 message (RFC 8415), client/server or relay, length bytes long.
void dhcp6_print(dissector_options* o, const uint8_t* p, unsigned length);

// The telnet bytes of a TCP segment (RFC 854): commands and option
// negotiation (RFC 855) by name, data bytes counted.
void telnet_print(dissector_options* o, const uint8_t* p, unsigned length);

// A NetFlow v1, v5, v6, v7 or v9 export packet, or an IPFIX message
// (RFC 7011), told apart by the version word. exporter is the enclosing IP
// header (v9 and IPFIX templates are kept per exporter address and source
// port), sport the UDP source port.
void cnfp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* exporter,
                uint16_t sport);

// An sFlow version 5 datagram (sflow.org sFlow Version 5), with its flow and
// counter samples.
void sflow_print(dissector_options* o, const uint8_t* p, unsigned length);

// The OpenFlow messages (versions 1.0 to 1.5) of a TCP segment.
void openflow_print(dissector_options* o, const uint8_t* p, unsigned length);

// RESP (Redis serialization protocol, RESP2 and RESP3): every value of one
// TCP payload of `length` bytes. Prints its own ": RESP".
void resp_print(dissector_options* o, const uint8_t* p, unsigned length);

// ZMTP over a TCP stream (-T zmtp1): ZMTP/1.0 frames, or a ZMTP 3.x greeting
// and the frames after it when the payload starts with the 3.x signature.
void zmtp1_print(dissector_options* o, const uint8_t* p, unsigned length);
// ZMTP/1.0 frames inside one PGM data packet (-T pgm_zmtp1): a 16-bit offset
// of the first frame that starts in the packet, then the frames.
void zmtp1_datagram_print(dissector_options* o, const uint8_t* p, unsigned length);

// AFS RX over UDP ports 7000-7009; the ports name the AFS service.
void rx_print(dissector_options* o, const uint8_t* p, unsigned length, uint16_t sport,
              uint16_t dport, const uint8_t* ip_header);

// Zephyr notices (UDP 2103, 2104).
void zephyr_print(dissector_options* o, const uint8_t* p, unsigned length);

// BIND's lightweight resolver protocol (UDP 921).
void lwres_print(dissector_options* o, const uint8_t* p, unsigned length);

// M3UA (RFC 4666), an SCTP DATA message with PPID 3.
void m3ua_print(dissector_options* o, const uint8_t* p, unsigned length);

// ForCES (RFC 5810), an SCTP DATA message with PPID 21, 22 or 23.
void forces_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
