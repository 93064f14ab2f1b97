// Entry points of the application decoders reached from the port tables and
// the -T types whose text netsift designs itself: DHCPv6, telnet, NetFlow
// and IPFIX, sFlow and OpenFlow.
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

}  // namespace netsift
