// Hex and ASCII dumps, all limited to the captured bytes.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

void dump_hex_ascii_from(dissector_options* o, const char* prefix, const uint8_t* p,
                         unsigned length, unsigned offset);
void dump_hex_ascii(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length);
void dump_hex_from(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length,
                   unsigned offset);
void dump_hex(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length);
void dump_ascii(dissector_options* o, const uint8_t* p, unsigned length);
// The default payload printer: dump_hex_ascii with prefix "\n\t".
void dump_payload(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
