// Entry points of the tunnel decoders reached from the UDP and TCP port
// tables, and the hand-off of a whole inner packet that they share.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// Each takes the protocol's first byte and its length (the UDP or TCP
// payload length).
void vxlan_print(dissector_options* o, const uint8_t* p, unsigned length);      // RFC 7348
void vxlan_gpe_print(dissector_options* o, const uint8_t* p, unsigned length);  // VXLAN-GPE
void geneve_print(dissector_options* o, const uint8_t* p, unsigned length);     // RFC 8926
void nsh_print(dissector_options* o, const uint8_t* p, unsigned length);        // RFC 8300
void otv_print(dissector_options* o, const uint8_t* p, unsigned length);
void lisp_print(dissector_options* o, const uint8_t* p, unsigned length);      // RFC 9301 control
void l2tp_print(dissector_options* o, const uint8_t* p, unsigned length);      // RFC 2661, 3931
void pptp_print(dissector_options* o, const uint8_t* p, unsigned length);      // RFC 2637
void lsp_ping_print(dissector_options* o, const uint8_t* p, unsigned length);  // RFC 8029

// The inner packet of a tunnel, one nesting level deeper: a whole Ethernet
// frame, an IPv4 or IPv6 datagram (told apart by the version nibble), or an
// MPLS label stack. Past the nesting cap a remark is printed and the payload
// is shown raw.
enum class tunnel_inner : uint8_t { ethernet, ip_any, ipv4, ipv6, mpls, nsh };
void tunnel_inner_print(dissector_options* o, tunnel_inner kind, const uint8_t* p, unsigned length);
// The payload named by a next-protocol byte of VXLAN-GPE and NSH (one IANA
// registry: 1 IPv4, 2 IPv6, 3 Ethernet, 4 NSH, 5 MPLS); others shown raw.
void next_protocol_inner_print(dissector_options* o, unsigned next, const uint8_t* p,
                               unsigned length);

}  // namespace netsift
