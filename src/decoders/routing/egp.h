// The Exterior Gateway Protocol (RFC 904), IP protocol 8.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// One EGP message of `length` bytes (the IP payload).
void egp_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
