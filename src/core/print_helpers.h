// Lookup tables, escaped printers, unknown-data dumps and the text-protocol
// printer shared by every decoder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// One entry of a constant lookup table; a table ends with a null name.
struct code_name {
    uint32_t code;
    const char* name;
};

// Name of the first entry equal to code, else fmt applied to code (null fmt:
// "#%d") in the next of four rotating 128-byte buffers.
const char* code_to_name(const code_name* table, const char* fmt, uint32_t code);
// As code_to_name, with the fallback text written into buf.
const char* code_to_name_r(const code_name* table, const char* fmt, uint32_t code, char* buf,
                           size_t size);
// A text with its length.
struct sized_text {
    const char* text;
    uint32_t length;
};
// What code_to_name(table, fallback, code) gives for every 8-bit code, with
// its length, looked up once: for the names a hot decoder appends to its
// line. The fallback is a plain text (no conversion).
class byte_code_names {
  public:
    byte_code_names(const code_name* table, const char* fallback);
    sized_text operator[](uint8_t code) const { return names_[code]; }

  private:
    sized_text names_[256];
};
const char* code_array_to_name(const char* const* names, size_t count, const char* fmt, int index);
// Names of the single bits set in value, joined by ", " (or nothing), in one
// shared 256-byte buffer; fmt (null: "#%08x") when no entry matches.
const char* bits_to_names(const code_name* table, const char* fmt, uint32_t value);
const char* bits_to_names_nosep(const code_name* table, const char* fmt, uint32_t value);
int mask_to_prefix_len(uint32_t mask);
int mask6_to_prefix_len(const uint8_t* mask);

extern const code_name signature_status_names[];
enum signature_status {
    SIGNATURE_VALID = 0,
    SIGNATURE_INVALID = 1,
    CANT_ALLOCATE_COPY = 2,
    CANT_CHECK_SIGNATURE = 3
};
int verify_signature(dissector_options* o, const uint8_t* message, unsigned length,
                     const uint8_t* signature, void (*clear)(void*), void* clear_arg);

void print_escaped_char(dissector_options* o, uint8_t c);
// Each returns 1 when `end` stopped it early (the caller prints its marker).
int print_escaped(dissector_options* o, const uint8_t* s, const uint8_t* end);
int print_escaped_n(dissector_options* o, const uint8_t* s, unsigned n, const uint8_t* end);
int print_escaped_zp(dissector_options* o, const uint8_t* s, unsigned n, const uint8_t* end);
void print_safe_char(dissector_options* o, uint8_t c);
void print_safe_string(dissector_options* o, const char* s, unsigned max_length);

int print_unknown_data(dissector_options* o, const uint8_t* p, const char* prefix, int length);

enum text_protocol_flags { response_code_second_token = 1 };
// Reads one token (at most 128 printable characters up to white space) from
// offset `start` into token129 and skips the blanks after it; returns the
// offset reached, or 0 when there is no token there.
unsigned fetch_text_token(dissector_options* o, const uint8_t* p, unsigned start, unsigned length,
                          char* token129);
// Prints the line starting at `start` after `prefix`; returns the offset of
// the next line, or 0 when the text stops (non-text data, a line cut short).
unsigned print_text_line(dissector_options* o, const char* protocol, const char* prefix,
                         const uint8_t* p, unsigned start, unsigned length);
void print_text_protocol(dissector_options* o, const uint8_t* p, unsigned length,
                         const char* protocol, const char* const* commands, unsigned flags);

}  // namespace netsift
