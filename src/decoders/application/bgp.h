// BGP-4 (RFC 4271): the message stream of TCP port 179, and the path
// attributes and address-family prefixes that its UPDATE messages carry.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dissector_options.h"
#include "core/print_helpers.h"

namespace netsift {

// The BGP byte stream of one TCP segment, length bytes long: every message
// found by its marker, one block of lines each (": BGP" alone below -v).
void bgp_print(dissector_options* o, const uint8_t* p, unsigned length);

// Decodes one path attribute value of the given type, length bytes long.
// Returns false when the bytes it needed ran out (the caller then prints its
// truncation marker), true when the value was decoded to its end or found
// malformed and reported as such.
bool bgp_attribute_print(dissector_options* o, unsigned type, const uint8_t* value,
                         unsigned length);
// Walks the attributes of an UPDATE (or of an Attribute Set), `declared`
// bytes by their length field, of which only those before r's end may be
// read; each attribute line starts with `indent`. False when the walk ran
// past what may be read or an attribute decoder returned false.
bool bgp_attribute_walk(dissector_options* o, const uint8_t* p, unsigned declared,
                        unsigned readable, const char* indent);

// AS number text: "%u.%u" (high and low 16 bits) with -b for an AS above
// 65535, else "%u". Static buffer, overwritten by the next call.
const char* bgp_as_string(dissector_options* o, uint32_t as);
// Route distinguisher text (RFC 4364 4.2) of 8 captured bytes.
const char* bgp_rd_string(dissector_options* o, const uint8_t* rd);
// IPv4 or IPv6 address text for a bit length of 32 or 128; "" when the
// bytes are not captured.
const char* bgp_address_string(dissector_options* o, const uint8_t* addr, unsigned bits);

// Prefix formatters: each reads one NLRI entry at p, writes its text into
// buf, and returns the bytes consumed, or one of these results. `limit` is
// the number of bytes the entry may take. With a size of 0 the plain,
// labeled, VPN, route-target and MDT forms only measure the entry.
enum bgp_prefix_result {
    bgp_prefix_illegal = -1,
    bgp_prefix_truncated = -2,
    bgp_prefix_overrun = -3
};
constexpr size_t bgp_prefix_buffer = 512;
int bgp_prefix4_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                       size_t size);
int bgp_prefix6_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                       size_t size);
int bgp_labeled_prefix4_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                               size_t size);
int bgp_labeled_prefix6_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                               size_t size);
int bgp_vpn_prefix4_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                           size_t size);
int bgp_vpn_prefix6_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                           size_t size);
int bgp_clnp_prefix_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                           size_t size);
int bgp_vpn_clnp_prefix_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                               size_t size);
int bgp_rt_membership_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                             size_t size);
int bgp_mdt_vpn_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                       size_t size);
int bgp_mvpn_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf, size_t size);
int bgp_l2vpn_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                     size_t size);

using bgp_prefix_fn = int (*)(dissector_options*, const uint8_t*, unsigned, char*, size_t);
// True when the NLRI entries of [p, p + length) carry the 4-byte path
// identifiers of RFC 7911 (add-path): nothing in an UPDATE says so, so they
// are assumed only when the entries do not parse as plain ones to their exact
// end but do with an identifier (below 2^24, as speakers number paths from
// 1) before each. Plain entries keep their plain reading.
bool bgp_nlri_has_path_ids(dissector_options* o, bgp_prefix_fn f, const uint8_t* p,
                           unsigned length);
// Prints the NLRI entries of [p, p + length), each as indent + text (and its
// path identifier, see above). An illegal entry prints `illegal` and ends the
// list; an entry past `length` ends it too, or counts as truncated when
// overrun_is_truncation is set. False when an entry is not captured.
bool bgp_nlri_print(dissector_options* o, bgp_prefix_fn f, const uint8_t* p, unsigned length,
                    const char* indent, const char* illegal, bool overrun_is_truncation);

extern const code_name bgp_afi_names[];
extern const code_name bgp_safi_names[];
extern const code_name bgp_attribute_names[];
extern const code_name bgp_message_type_names[];
extern const code_name bgp_capability_names[];
extern const code_name bgp_notification_names[];

}  // namespace netsift
