// Entry points of the decoders of protocols that the dispatch tables lead to
// without a family of their own.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// The Common Address Redundancy Protocol of OpenBSD, IP protocol 112 when
// -T carp selects it over VRRP; ttl is the IP time to live.
void carp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned ttl);

// DVMRP (RFC 1075, draft-ietf-idmr-dvmrp-v3) message carried in IGMP: p is
// the IGMP type byte, length the IGMP message length. Prints after "igmp
// dvmrp".
void dvmrp_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
