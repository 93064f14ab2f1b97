// PGM, reached from the IP protocol table (113) and the -T pgm and
// pgm_zmtp1 forced types under UDP.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// One PGM packet (RFC 3208) of `length` bytes; ip_header is the enclosing
// IPv4 or IPv6 header. With -T pgm_zmtp1 the data of ODATA and RDATA packets
// goes on to the ZMTP/1.0 decoder.
void pgm_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header);

}  // namespace netsift
