// Hex and ASCII dumps of raw packet bytes. Each printer first cuts its length
// to what was captured, then formats a whole line into a stack buffer and
// hands it to printf_hook once, so a dump costs one call per 16 bytes rather
// than one per byte.
#include "core/dump.h"

#include <cstddef>
#include <cstring>

#include "core/reader.h"

namespace netsift {

namespace {

constexpr char hex_digits[] = "0123456789abcdef";

// The given length cut down to the bytes between p and snap_end; a start
// beyond snap_end (or no start at all) has nothing available.
unsigned captured_length(const dissector_options* o, const uint8_t* p, unsigned length) {
    if (p == nullptr || o->snap_end == nullptr || p > o->snap_end) return 0;
    const size_t available = size_t(o->snap_end - p);
    return length < available ? length : unsigned(available);
}

// Appends "0x%04x: " for the offset: at least four hex digits, more when the
// offset needs them.
char* put_offset(char* out, unsigned offset) {
    *out++ = '0';
    *out++ = 'x';
    int digits = 4;
    while (digits < 8 && (offset >> (4 * digits)) != 0) ++digits;
    for (int i = digits - 1; i >= 0; --i) *out++ = hex_digits[(offset >> (4 * i)) & 0xf];
    *out++ = ':';
    *out++ = ' ';
    return out;
}

char* put_hex_byte(char* out, uint8_t b) {
    *out++ = hex_digits[b >> 4];
    *out++ = hex_digits[b & 0xf];
    return out;
}

// Appends the hex groups of up to 16 bytes: " %02x%02x" per pair and
// " %02x" for an odd last byte. Covered by the caller's captured_length().
char* put_hex_groups(char* out, const uint8_t* p, unsigned n) {
    for (unsigned i = 0; i < n; ++i) {
        if ((i & 1) == 0) *out++ = ' ';
        out = put_hex_byte(out, p[i]);
    }
    return out;
}

}  // namespace

void dump_hex_ascii_from(dissector_options* o, const char* prefix, const uint8_t* p,
                         unsigned length, unsigned offset) {
    length = captured_length(o, p, length);
    // "0x" + 8 digits + ": " + 40 hex columns + 2 blanks + 16 characters.
    char line[2 + 8 + 2 + 40 + 2 + 16 + 1];
    while (length > 0) {
        const unsigned n = length < 16 ? length : 16;
        char* out = put_offset(line, offset);
        char* hex_start = out;
        out = put_hex_groups(out, p, n);
        // Pad the hex column to 40 so a short last line keeps the ASCII
        // column under the full lines above it.
        while (out - hex_start < 40) *out++ = ' ';
        *out++ = ' ';
        *out++ = ' ';
        for (unsigned i = 0; i < n; ++i) {
            const uint8_t b = p[i];
            *out++ = (b > 0x20 && b < 0x7f) ? char(b) : '.';
        }
        ns_print(o, "%s%.*s", prefix, int(out - line), line);
        p += n;
        length -= n;
        offset += 16;
    }
}

void dump_hex_ascii(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length) {
    dump_hex_ascii_from(o, prefix, p, length, 0);
}

void dump_hex_from(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length,
                   unsigned offset) {
    length = captured_length(o, p, length);
    char line[2 + 8 + 2 + 40 + 1];
    while (length > 0) {
        const unsigned n = length < 16 ? length : 16;
        char* out = put_offset(line, offset);
        out = put_hex_groups(out, p, n);
        ns_print(o, "%s%.*s", prefix, int(out - line), line);
        p += n;
        length -= n;
        offset += 16;
    }
}

void dump_hex(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length) {
    dump_hex_from(o, prefix, p, length, 0);
}

void dump_ascii(dissector_options* o, const uint8_t* p, unsigned length) {
    length = captured_length(o, p, length);
    ns_print(o, "\n");
    char buf[512];
    size_t used = 0;
    for (unsigned i = 0; i < length; ++i) {
        const uint8_t b = p[i];
        const unsigned remaining = length - i - 1;
        char c;
        if (b == '\r') {
            // A CR that ends a CR LF pair, or that sits among the last two
            // bytes, vanishes; a lone CR inside the text shows as a dot.
            // p[i + 1] is covered: remaining >= 2 there, within captured_length().
            if (remaining < 2 || p[i + 1] == '\n') continue;
            c = '.';
        } else if ((b >= 0x20 && b < 0x7f) || b == '\t' || b == '\n') {
            c = char(b);
        } else {
            c = '.';
        }
        buf[used++] = c;
        if (used == sizeof buf) {
            ns_print(o, "%.*s", int(used), buf);
            used = 0;
        }
    }
    if (used) ns_print(o, "%.*s", int(used), buf);
}

void dump_payload(dissector_options* o, const uint8_t* p, unsigned length) {
    dump_hex_ascii(o, "\n\t", p, length);
}

}  // namespace netsift
