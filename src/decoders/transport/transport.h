// Entry points of the transport-layer decoders.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// ip_header points at the enclosing IPv4 or IPv6 header (told apart by its
// version nibble); fragmented is non-zero for a fragment.
void tcp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented);
void udp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented);

}  // namespace netsift
