// Cisco's distance-vector protocols: EIGRP (IP protocol 88) and its
// predecessor IGRP (IP protocol 9).
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

void eigrp_print(dissector_options* o, const uint8_t* p, unsigned length);
void igrp_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
