// Entry points of two small EtherType decoders: CALM FAST (0x1111) and the
// Microsoft Network Load Balancing heartbeat (0x886f).
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

void calm_fast_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
void msnlb_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);

}  // namespace netsift
