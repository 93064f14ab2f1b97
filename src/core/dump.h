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
// The ways the -x and -X lines can be built: plain C++, SSE2 (the x86-64
// baseline) and SSSE3 (where the processor has it); all give the same bytes.
// The fastest the machine has is used; tests switch between them to hold
// each to the same text.
enum class dump_line_builder { plain, sse2, ssse3 };
dump_line_builder best_dump_line_builder();
// False, and no change, when this build or processor lacks the builder.
bool use_dump_line_builder(dump_line_builder builder);
// The default payload printer: dump_hex_ascii with prefix "\n\t".
void dump_payload(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
