// Entry points of the network-layer decoders.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

void ip_print(dissector_options* o, const uint8_t* p, unsigned length);
// Either IP version, chosen by the version nibble (link types without a type field).
void ip_any_print(dissector_options* o, const uint8_t* p, unsigned length);
void ip_demux_payload(dissector_options* o, const uint8_t* payload, unsigned length,
                      unsigned protocol, const uint8_t* ip_header);
void icmp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
                unsigned fragmented);

}  // namespace netsift
