// Name lookups, bit-set names, prefix lengths and the printers for untrusted
// bytes: escaped text, safe characters and hex dumps of undecoded data.
#include "core/print_helpers.h"

#include <cstdio>
#include <cstring>

#include "core/dump.h"
#include "core/reader.h"

namespace netsift {

namespace {

// The fallback formats come from the decoders' own constant tables (a single
// integer conversion each); the compiler cannot check a format chosen at run
// time, so the warning is silenced only around these calls.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void format_code(char* buf, size_t size, const char* fmt, uint32_t code) {
    std::snprintf(buf, size, fmt, code);
}
#pragma GCC diagnostic pop

const char* find_name(const code_name* table, uint32_t code) {
    if (table == nullptr) return nullptr;
    for (const code_name* e = table; e->name != nullptr; ++e)
        if (e->code == code) return e->name;
    return nullptr;
}

// An entry names one bit: it matches when its code equals value & (1 << i)
// for some i. A single-bit code matches when that bit is set; a zero code
// whenever some bit of value is clear; a code of several bits never.
bool bit_entry_matches(uint32_t code, uint32_t value) {
    if (code == 0) return value != 0xffffffffu;
    if ((code & (code - 1)) != 0) return false;
    return (value & code) != 0;
}

thread_local char bits_buffer[256];

const char* bits_to_names_sep(const code_name* table, const char* fmt, uint32_t value,
                              const char* sep) {
    const size_t sep_length = std::strlen(sep);
    size_t used = 0;
    bool matched = false;
    bits_buffer[0] = '\0';
    if (table != nullptr) {
        for (const code_name* e = table; e->name != nullptr; ++e) {
            if (!bit_entry_matches(e->code, value)) continue;
            // Append the separator (after the first name) and the name, as
            // far as they fit in 255 characters.
            auto append = [&](const char* text, size_t length) {
                const size_t room = sizeof bits_buffer - 1 - used;
                if (length > room) length = room;
                std::memcpy(bits_buffer + used, text, length);
                used += length;
            };
            if (matched) append(sep, sep_length);
            append(e->name, std::strlen(e->name));
            matched = true;
        }
    }
    bits_buffer[used] = '\0';
    if (!matched) format_code(bits_buffer, sizeof bits_buffer, fmt ? fmt : "#%08x", value);
    return bits_buffer;
}

// Appends the escaped form of b (at most four characters: "M-^?").
char* put_escaped(char* out, uint8_t b) {
    if (b >= 0x80) {
        *out++ = 'M';
        *out++ = '-';
        b = uint8_t(b - 0x80);
    }
    if (b < 0x20 || b == 0x7f) {
        *out++ = '^';
        b ^= 0x40;
    }
    *out++ = char(b);
    return out;
}

// Collects escaped text and prints it in a few large pieces.
class escaped_output {
  public:
    explicit escaped_output(dissector_options* o) : o_(o) {}
    ~escaped_output() { flush(); }
    void add(uint8_t b) {
        if (used_ + 4 > sizeof buf_) flush();
        used_ = size_t(put_escaped(buf_ + used_, b) - buf_);
    }
    escaped_output(const escaped_output&) = delete;
    escaped_output& operator=(const escaped_output&) = delete;

  private:
    void flush() {
        if (used_) ns_print(o_, "%.*s", int(used_), buf_);
        used_ = 0;
    }
    dissector_options* o_;
    char buf_[256];
    size_t used_ = 0;
};

// True when the byte at p may be read: a null end means no limit.
inline bool before_end(const uint8_t* p, const uint8_t* end) {
    return end == nullptr || p < end;
}

}  // namespace

const code_name signature_status_names[] = {
    {SIGNATURE_VALID, "valid"},
    {SIGNATURE_INVALID, "invalid"},
    {CANT_ALLOCATE_COPY, "can't allocate memory"},
    {CANT_CHECK_SIGNATURE, "unchecked"},
    {0, nullptr},
};

const char* code_to_name(const code_name* table, const char* fmt, uint32_t code) {
    thread_local static char buffers[4][128];
    thread_local static unsigned next = 0;
    // The index moves on every call, so each of four results in one print
    // statement has a buffer of its own.
    char* buf = buffers[next];
    next = (next + 1) & 3;
    if (const char* name = find_name(table, code)) return name;
    format_code(buf, sizeof buffers[0], fmt ? fmt : "#%d", code);
    return buf;
}

const char* code_to_name_r(const code_name* table, const char* fmt, uint32_t code, char* buf,
                           size_t size) {
    if (const char* name = find_name(table, code)) return name;
    if (size == 0) return "";
    format_code(buf, size, fmt ? fmt : "#%d", code);
    return buf;
}

byte_code_names::byte_code_names(const code_name* table, const char* fallback) {
    for (unsigned code = 0; code < 256; code++) {
        const char* name = find_name(table, code);
        if (name == nullptr) name = fallback;
        names_[code] = {name, uint32_t(std::strlen(name))};
    }
}

const char* code_array_to_name(const char* const* names, size_t count, const char* fmt, int index) {
    thread_local static char buf[128];
    if (names != nullptr && index >= 0 && size_t(index) < count && names[index] != nullptr)
        return names[index];
    format_code(buf, sizeof buf, fmt ? fmt : "#%d", uint32_t(index));
    return buf;
}

const char* bits_to_names(const code_name* table, const char* fmt, uint32_t value) {
    return bits_to_names_sep(table, fmt, value, ", ");
}

const char* bits_to_names_nosep(const code_name* table, const char* fmt, uint32_t value) {
    return bits_to_names_sep(table, fmt, value, "");
}

int mask_to_prefix_len(uint32_t mask) {
    // A contiguous mask is leading ones only: its complement plus one is a
    // power of two (or zero for an all-ones mask).
    const uint32_t host_bits = ~mask;
    if ((host_bits & (host_bits + 1)) != 0) return -1;
    int length = 32;
    for (uint32_t h = host_bits; h != 0; h >>= 1) --length;
    return length;
}

int mask6_to_prefix_len(const uint8_t* mask) {
    int length = 0;
    for (int i = 0; i < 16; ++i) {
        switch (mask[i]) {
            case 0xff:
                length += 8;
                break;
            case 0xfe:
                length += 7;
                break;
            case 0xfc:
                length += 6;
                break;
            case 0xf8:
                length += 5;
                break;
            case 0xf0:
                length += 4;
                break;
            case 0xe0:
                length += 3;
                break;
            case 0xc0:
                length += 2;
                break;
            case 0x80:
                length += 1;
                break;
            default:
                break;  // 0x00 and non-contiguous bytes add nothing
        }
        if (mask[i] != 0xff) break;
    }
    return length;
}

int verify_signature(dissector_options*, const uint8_t*, unsigned, const uint8_t*, void (*)(void*),
                     void*) {
    // Built without a cryptographic library: signatures are never checked.
    return CANT_CHECK_SIGNATURE;
}

void print_escaped_char(dissector_options* o, uint8_t c) {
    char text[4];
    char* end = put_escaped(text, c);
    ns_print(o, "%.*s", int(end - text), text);
}

int print_escaped(dissector_options* o, const uint8_t* s, const uint8_t* end) {
    if (s == nullptr) return 1;
    if (end != nullptr && s > end) return 1;
    escaped_output out(o);
    for (; before_end(s, end); ++s) {
        if (*s == '\0') return 0;
        out.add(*s);
    }
    return 1;
}

namespace {

// Prints up to n escaped bytes, stopping early at a NUL when stop_at_nul is
// set; 1 when end cut the text short.
int print_escaped_up_to(dissector_options* o, const uint8_t* s, unsigned n, const uint8_t* end,
                        bool stop_at_nul) {
    if (n == 0) return 0;
    if (s == nullptr || (end != nullptr && s > end)) return 1;
    escaped_output out(o);
    for (unsigned i = 0; i < n; ++i) {
        if (!before_end(s + i, end)) return 1;
        if (stop_at_nul && s[i] == '\0') return 0;
        out.add(s[i]);
    }
    return 0;
}

}  // namespace

int print_escaped_n(dissector_options* o, const uint8_t* s, unsigned n, const uint8_t* end) {
    return print_escaped_up_to(o, s, n, end, false);
}

int print_escaped_zp(dissector_options* o, const uint8_t* s, unsigned n, const uint8_t* end) {
    return print_escaped_up_to(o, s, n, end, true);
}

void print_safe_char(dissector_options* o, uint8_t c) {
    if (c >= 0x20 && c < 0x7f)
        ns_print(o, "%c", c);
    else
        ns_print(o, "\\0x%02x", c);
}

void print_safe_string(dissector_options* o, const char* s, unsigned max_length) {
    if (s == nullptr) return;
    for (unsigned i = 0; i < max_length && s[i] != '\0'; ++i) print_safe_char(o, uint8_t(s[i]));
}

int print_unknown_data(dissector_options* o, const uint8_t* p, const char* prefix, int length) {
    if (length < 0) {
        ns_print(o, "%sDissector error: print_unknown_data called with negative length", prefix);
        return 0;
    }
    if (p == nullptr || o->snap_end == nullptr || p > o->snap_end) {
        ns_print(o, "%sDissector error: print_unknown_data called with pointer past end of packet",
                 prefix);
        return 0;
    }
    const size_t available = size_t(o->snap_end - p);
    const unsigned n = size_t(length) < available ? unsigned(length) : unsigned(available);
    dump_hex(o, prefix, p, n);
    return 1;
}

}  // namespace netsift
