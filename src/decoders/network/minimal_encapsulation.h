// Minimal encapsulation within IP (RFC 2004), IP protocol 55.
#pragma once

#include "decoders/network/network.h"

namespace netsift {

// The minimal forwarding header at s.position, then the datagram it carries,
// decoded as IP protocol `protocol` between its original addresses. Always
// ends the walk (returns -1).
int minimal_encapsulation_print(dissector_options* o, ip_payload& s);

}  // namespace netsift
