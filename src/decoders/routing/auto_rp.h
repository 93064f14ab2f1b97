// Cisco's PIM Auto-RP on UDP 496: RP-announce and RP-discovery messages.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

void auto_rp_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
