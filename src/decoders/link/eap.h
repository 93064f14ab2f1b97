// EAP (RFC 3748) and its IEEE 802.1X LAN encapsulation EAPOL, EtherType
// 0x888e; EAP also travels inside RADIUS and IKEv2.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// One EAPOL frame (IEEE 802.1X-2010 section 11.3) of `length` bytes.
void eapol_print(dissector_options* o, const uint8_t* p, unsigned length);
// One EAP packet of `length` bytes.
void eap_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
