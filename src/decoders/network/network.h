// Entry points of the network-layer decoders.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

void ip_print(dissector_options* o, const uint8_t* p, unsigned length);
// Either IP version, chosen by the version nibble (link types without a type field).
void ip_any_print(dissector_options* o, const uint8_t* p, unsigned length);
void ip_demux_payload(dissector_options* o, const uint8_t* payload, unsigned length,
                      unsigned protocol, const uint8_t* ip_header);
// What the IP layers hand on by protocol number (IPv4's ip_demux and the
// IPv6 next-header walk share one table, ip_protocol_table): the header at
// `position` of type `protocol`, and the datagram it belongs to.
struct ip_payload {
    const uint8_t* ip_header;  // the enclosing IPv4 or IPv6 header; may be null
    const uint8_t* position;   // first byte of the header being dispatched
    unsigned length;           // bytes from position to the end of the datagram
    // Non-zero inside a fragment: IPv4's flags-and-offset bits 0x3fff, or 1
    // once IPv6 passed a fragment header.
    unsigned fragmented;
    unsigned protocol;  // protocol number / next header of the header at position
    int version;        // 4 or 6: the IP layer that walks
};
// A row's decoder returns the length of the header it printed, after which
// the walk goes on with the protocol it stored in s.protocol (extension
// headers, IPComp), or -1 when the walk ends.
using ip_protocol_decoder = int (*)(dissector_options* o, ip_payload& s);
void ip_demux(dissector_options* o, ip_payload& s);
// ICMP time stamps (RFC 792): milliseconds since midnight UT as
// "hh:mm:ss.mmm", in a static buffer the next call overwrites.
const char* icmp_time_string(uint32_t milliseconds);
void icmp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
                unsigned fragmented);

// One IPv6 packet: the fixed header and the walk over its next headers.
// Lowers snap_end to the end the payload length declares and leaves it so.
void ip6_print(dissector_options* o, const uint8_t* p, unsigned length);
// IPv6 extension headers, each given its first byte. Each returns the number
// of bytes the header occupies, or -1 when the walk must end (after printing
// its own truncation marker where bytes ran out).
int hop_by_hop_print(dissector_options* o, const uint8_t* p);
int dest_options_print(dissector_options* o, const uint8_t* p);
int routing_header_print(dissector_options* o, const uint8_t* p, const uint8_t* ip6_header);
int fragment_header_print(dissector_options* o, const uint8_t* p, const uint8_t* ip6_header);
// IPComp (RFC 3173), also reached from IPv4 protocol 108. Payloads are not
// decompressed: it always returns -1 and never sets *next_header.
int ipcomp_print(dissector_options* o, const uint8_t* p, int* next_header);
// The option list of a hop-by-hop or destination options header: the
// `length` bytes from p, which follow the header's first two bytes.
void ip6_options_print(dissector_options* o, const uint8_t* p, unsigned length);

// One ICMPv6 message (RFC 4443) of `length` bytes, after the IPv6 layer has
// printed its endpoints; ip6_header is the enclosing IPv6 header, for the
// pseudo-header checksum, and fragmented is non-zero behind a fragment header.
void icmp6_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip6_header,
                 unsigned fragmented);
// A neighbour-discovery option list (RFC 4861 section 4.6) of `length` bytes
// from p; a length of 0 or below holds no option.
void nd_options_print(dissector_options* o, const uint8_t* p, int length);
// The MLDv1 body (RFC 2710) of the message at p; nothing when fewer than its
// 24 bytes are captured.
void mld_print(dissector_options* o, const uint8_t* p);
// "infinity" for 0xffffffff, else "%us", in a static buffer the next call
// overwrites.
const char* nd_lifetime_string(uint32_t seconds);
// The captured part of `length` bytes at p as colon-separated hex.
void link_address_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift

namespace netsift {

// IGMP (RFC 1112, 2236, 3376) message of `length` bytes, IPv4 protocol 2.
void igmp_print(dissector_options* o, const uint8_t* p, unsigned length);

// GRE (RFC 2784, 2890, 1701) and the enhanced GRE of PPTP (RFC 2637):
// the header at p of a packet of `length` bytes, then its payload by
// protocol type.
void gre_print(dissector_options* o, const uint8_t* p, unsigned length);

// An MPLS label stack (RFC 3032) and the packet it labels, chosen by the
// bottom label or the first payload byte; length runs from the first entry.
void mpls_print(dissector_options* o, const uint8_t* p, unsigned length);

// VRRP versions 2 and 3 (RFC 3768, 5798), IP protocol 112. ip_header is the
// enclosing IPv4 or IPv6 header (told apart by its version nibble; null when
// there is none), for the version 3 pseudo-header and the address size; ttl
// is the IP time to live or hop limit.
void vrrp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
                unsigned ttl);

// ICMPv6 router renumbering (RFC 2894), type 138; end is the end of the
// captured bytes.
void router_renum_print(dissector_options* o, const uint8_t* p, const uint8_t* end);
// ICMPv6 node information query and reply (RFC 4620), types 139 and 140.
void node_info_print(dissector_options* o, const uint8_t* p, unsigned length);
// A node-information DNS name over [start, end), with the older single-label
// forms it may take.
void ni_name_print(dissector_options* o, const uint8_t* start, const uint8_t* end);
// RPL control message (RFC 6550), ICMPv6 type 155, and its option list.
void rpl_print(dissector_options* o, const uint8_t* p, unsigned length);
void rpl_options_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
