// Hex and ASCII dumps of raw packet bytes. Each printer first cuts its length
// to what was captured. The -x and -X lines then go straight into the output
// stream's buffer, a block of lines at a time, a full line built in one piece
// with no call; a stream that lends no room (line-buffered, unbuffered, or a
// capturing printf_hook) gets whole lines through the writer below.
#include "core/dump.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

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

// The two hex digits of every byte value.
struct hex_pair_table {
    char pair[256][2];
    constexpr hex_pair_table() : pair{} {
        for (unsigned b = 0; b < 256; ++b) {
            pair[b][0] = hex_digits[b >> 4];
            pair[b][1] = hex_digits[b & 0xf];
        }
    }
};
constexpr hex_pair_table hex_pairs;

// The ASCII column's character for every byte value: printable characters
// other than blank as they are, every other byte as '.'.
struct ascii_column_table {
    char c[256];
    constexpr ascii_column_table() : c{} {
        for (unsigned b = 0; b < 256; ++b) c[b] = (b > 0x20 && b < 0x7f) ? char(b) : '.';
    }
};
constexpr ascii_column_table ascii_column;

// Appends "0x%04x: " for the offset: at least four hex digits, more when the
// offset needs them.
char* put_offset(char* out, unsigned offset) {
    *out++ = '0';
    *out++ = 'x';
    if (offset <= 0xffff) {
        std::memcpy(out, hex_pairs.pair[offset >> 8], 2);
        std::memcpy(out + 2, hex_pairs.pair[offset & 0xff], 2);
        out += 4;
    } else {
        int digits = 4;
        while (digits < 8 && (offset >> (4 * digits)) != 0) ++digits;
        for (int i = digits - 1; i >= 0; --i) *out++ = hex_digits[(offset >> (4 * i)) & 0xf];
    }
    *out++ = ':';
    *out++ = ' ';
    return out;
}

// Appends the hex groups of up to 16 bytes: " %02x%02x" per pair and
// " %02x" for an odd last byte.
char* put_hex_groups(char* out, const byte_view& bytes) {
    const size_t n = bytes.size();
    // SAFETY: one check for the whole run; the loop reads only inside it.
    if (!bytes.has(0, n)) return out;
    const uint8_t* p = bytes.data();
    if (n == 16) {
        // A full line, the common case: a fixed count the compiler unrolls.
        for (size_t k = 0; k < 16; k += 2) {
            out[0] = ' ';
            std::memcpy(out + 1, hex_pairs.pair[p[k]], 2);
            std::memcpy(out + 3, hex_pairs.pair[p[k + 1]], 2);
            out += 5;
        }
        return out;
    }
    size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        *out = ' ';
        std::memcpy(out + 1, hex_pairs.pair[p[i]], 2);
        std::memcpy(out + 3, hex_pairs.pair[p[i + 1]], 2);
        out += 5;
    }
    if (i < n) {
        *out = ' ';
        std::memcpy(out + 1, hex_pairs.pair[p[i]], 2);
        out += 3;
    }
    return out;
}

// One -X line after its prefix: the offset, the hex groups of its n bytes
// (1 to 16, all inside `bytes` from `at` on), the hex column padded to 40 so a
// short last line keeps the ASCII column under the full lines above it, and
// the ASCII column.
char* put_hex_ascii_line(char* out, const byte_view& bytes, unsigned at, unsigned n,
                         unsigned offset) {
    out = put_offset(out, offset);
    char* hex_start = out;
    out = put_hex_groups(out, bytes.sub(at, n));
    const size_t pad = size_t(40 - (out - hex_start)) + 2;
    std::memset(out, ' ', pad);
    out += pad;
    // SAFETY: the line's n bytes lie inside the checked run.
    if (!bytes.has(at, n)) return out;
    const uint8_t* line = bytes.data() + at;
    for (unsigned i = 0; i < n; ++i) out[i] = ascii_column.c[line[i]];
    return out + n;
}

// One -x line after its prefix: the offset and the hex groups.
char* put_hex_line(char* out, const byte_view& bytes, unsigned at, unsigned n, unsigned offset) {
    out = put_offset(out, offset);
    return put_hex_groups(out, bytes.sub(at, n));
}

// The longest line after its prefix: "0x" and 8 offset digits, ": ", the
// 40-character hex column, two blanks and the 16-character ASCII column.
constexpr size_t max_line = 2 + 8 + 2 + 40 + 2 + 16;

// The block writer once per line builder; dump_lines_in_blocks below picks
// one.
namespace plain_lines {
#define NETSIFT_DUMP_LINES_BUILDER 0
#include "core/dump_lines.h"
#undef NETSIFT_DUMP_LINES_BUILDER
}  // namespace plain_lines

#if defined(__SSE2__)
namespace sse2_lines {
#define NETSIFT_DUMP_LINES_BUILDER 1
#include "core/dump_lines.h"
#undef NETSIFT_DUMP_LINES_BUILDER
}  // namespace sse2_lines
#endif

#if defined(__SSE2__) && defined(__GNUC__) && !defined(__clang__)
#define NETSIFT_DUMP_HAVE_SSSE3 1
#pragma GCC push_options
#pragma GCC target("ssse3")
namespace ssse3_lines {
#define NETSIFT_DUMP_LINES_BUILDER 2
#include "core/dump_lines.h"
#undef NETSIFT_DUMP_LINES_BUILDER
}  // namespace ssse3_lines
#pragma GCC pop_options
#endif

dump_line_builder best_line_builder() {
#if defined(NETSIFT_DUMP_HAVE_SSSE3)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("ssse3")) return dump_line_builder::ssse3;
#endif
#if defined(__SSE2__)
    return dump_line_builder::sse2;
#else
    return dump_line_builder::plain;
#endif
}

dump_line_builder line_builder = best_line_builder();

template <bool with_ascii>
unsigned dump_lines_in_blocks(dissector_options* o, const char* prefix, const byte_view& bytes,
                              unsigned offset) {
    switch (line_builder) {
#if defined(NETSIFT_DUMP_HAVE_SSSE3)
        case dump_line_builder::ssse3:
            return ssse3_lines::dump_lines_in_blocks<with_ascii>(o, prefix, bytes, offset);
#endif
#if defined(__SSE2__)
        case dump_line_builder::sse2:
            return sse2_lines::dump_lines_in_blocks<with_ascii>(o, prefix, bytes, offset);
#endif
        default:
            return plain_lines::dump_lines_in_blocks<with_ascii>(o, prefix, bytes, offset);
    }
}

}  // namespace

// Collects a dump's lines and writes them in blocks, so a dump costs one
// write per few kilobytes rather than a formatted print per line: the path
// for the lines that the block writer above leaves.
class dump_writer {
public:
    explicit dump_writer(dissector_options* o, const char* prefix)
        : o_(o), prefix_(prefix), prefix_length_(std::strlen(prefix)) {}
    ~dump_writer() { flush(); }
    // Room for one line after the prefix; the caller fills at most
    // max_line bytes from the returned position and passes the end to
    // end_line(). The line goes straight into the output stream's buffer
    // while that stream has room for it; once it has not, the rest of the
    // dump collects here (so the lines keep their order).
    char* begin_line() {
        const size_t need = prefix_length_ + max_line;
        if (direct_) {
            // A block of the stream's buffer at a time, handed back when
            // it is short of a line.
            if (size_t(direct_end_ - direct_pos_) < need) {
                if (direct_pos_) ns_commit(o_, direct_pos_);
                direct_pos_ = need <= sizeof buf_ ? ns_reserve(o_, sizeof buf_) : nullptr;
                direct_end_ = direct_pos_ ? direct_pos_ + sizeof buf_ : nullptr;
            }
            if (direct_pos_) {
                std::memcpy(direct_pos_, prefix_, prefix_length_);
                return direct_pos_ + prefix_length_;
            }
            direct_ = false;
        }
        if (sizeof buf_ - used_ < need) flush();
        if (prefix_length_ + max_line > sizeof buf_) return nullptr;  // a very long prefix
        std::memcpy(buf_ + used_, prefix_, prefix_length_);
        return buf_ + used_ + prefix_length_;
    }
    void end_line(char* end) {
        if (direct_)
            direct_pos_ = end;
        else
            used_ = size_t(end - buf_);
    }
    dump_writer(const dump_writer&) = delete;
    dump_writer& operator=(const dump_writer&) = delete;

private:
    void flush() {
        if (direct_pos_) {
            ns_commit(o_, direct_pos_);
            direct_pos_ = direct_end_ = nullptr;
        }
        if (used_ != 0) ns_write(o_, buf_, used_);
        used_ = 0;
    }
    dissector_options* o_;
    const char* prefix_;
    size_t prefix_length_;
    char buf_[4096];
    size_t used_ = 0;
    bool direct_ = true;
    char* direct_pos_ = nullptr;  // the next line's place in the stream's buffer
    char* direct_end_ = nullptr;
};

// One line into the writer; prints it on its own when the prefix is too long
// for the writer's buffer.
template <class Fill>
void dump_line(dissector_options* o, dump_writer& w, const char* prefix, Fill&& fill) {
    if (char* out = w.begin_line()) {
        w.end_line(fill(out));
        return;
    }
    char line[max_line];
    char* end = fill(line);
    ns_print(o, "%s%.*s", prefix, int(end - line), line);
}

void dump_hex_ascii_from(dissector_options* o, const char* prefix, const uint8_t* p,
                         unsigned length, unsigned offset) {
    length = captured_length(o, p, length);
    const byte_view bytes(p, length);
    unsigned at = dump_lines_in_blocks<true>(o, prefix, bytes, offset);
    if (at == length) return;
    dump_writer w(o, prefix);
    for (; at < length; at += 16) {
        const unsigned n = length - at < 16 ? length - at : 16;
        dump_line(o, w, prefix,
                  [&](char* out) { return put_hex_ascii_line(out, bytes, at, n, offset + at); });
    }
}

void dump_hex_ascii(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length) {
    dump_hex_ascii_from(o, prefix, p, length, 0);
}

void dump_hex_from(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length,
                   unsigned offset) {
    length = captured_length(o, p, length);
    const byte_view bytes(p, length);
    unsigned at = dump_lines_in_blocks<false>(o, prefix, bytes, offset);
    if (at == length) return;
    dump_writer w(o, prefix);
    for (; at < length; at += 16) {
        const unsigned n = length - at < 16 ? length - at : 16;
        dump_line(o, w, prefix,
                  [&](char* out) { return put_hex_line(out, bytes, at, n, offset + at); });
    }
}

void dump_hex(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length) {
    dump_hex_from(o, prefix, p, length, 0);
}

// The -A character of every byte but CR: printable characters, blank, tab
// and LF as they are, every other byte as '.'; 0 for CR, whose character
// depends on the bytes after it.
struct ascii_text_table {
    char c[256];
    constexpr ascii_text_table() : c{} {
        for (unsigned b = 0; b < 256; ++b)
            c[b] = (b >= 0x20 && b < 0x7f) || b == '\t' || b == '\n' ? char(b) : '.';
        c[unsigned('\r')] = 0;
    }
};
constexpr ascii_text_table ascii_text;

void dump_ascii(dissector_options* o, const uint8_t* p, unsigned length) {
    length = captured_length(o, p, length);
    const byte_view bytes(p, length);
    // SAFETY: one check for the whole run; the loops read only inside it.
    if (!bytes.has(0, length)) return;
    p = bytes.data();
    // The text goes straight into the stream's buffer, a block at a time,
    // or through a buffer of its own when the stream lends no room; it is
    // never longer than the bytes it comes from (CR only ever vanishes).
    constexpr unsigned block = 4096;
    char own[1 + block];
    bool first = true;
    unsigned i = 0;
    do {
        const unsigned block_end = length - i < block ? length : i + block;
        const size_t need = (first ? 1 : 0) + (block_end - i);
        char* const start = ns_reserve(o, need);
        char* out = start ? start : own;
        if (first) *out++ = '\n';
        first = false;
        while (i < block_end) {
#if defined(__SSE2__)
            // 16 bytes at a time while they hold no CR.
            for (; block_end - i >= 16; i += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r'))) != 0) break;
                // 0x20-0x7e as signed bytes (0x80-0xff are negative), tab, LF.
                const __m128i keep = _mm_or_si128(
                    _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x1f)),
                                  _mm_cmplt_epi8(v, _mm_set1_epi8(0x7f))),
                    _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\t')),
                                 _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
                const __m128i text = _mm_or_si128(_mm_and_si128(keep, v),
                                                  _mm_andnot_si128(keep, _mm_set1_epi8('.')));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
                out += 16;
            }
#endif
            // A byte at a time through 16 bytes that hold a CR, or the
            // block's last few.
            const unsigned stop = block_end - i >= 16 ? i + 16 : block_end;
            for (; i < stop; ++i) {
                const char c = ascii_text.c[p[i]];
                if (c != 0) {
                    *out++ = c;
                    continue;
                }
                // A CR that ends a CR LF pair, or that sits among the last
                // two bytes, vanishes; a lone CR inside the text shows as a
                // dot.
                if (length - i - 1 < 2 || p[i + 1] == '\n') continue;
                *out++ = '.';
            }
        }
        if (start)
            ns_commit(o, out);
        else
            ns_write(o, own, size_t(out - own));
    } while (i < length);
}

bool use_dump_line_builder(dump_line_builder builder) {
    switch (builder) {
        case dump_line_builder::plain:
            break;
        case dump_line_builder::sse2:
#if defined(__SSE2__)
            break;
#else
            return false;
#endif
        case dump_line_builder::ssse3:
            if (best_line_builder() != dump_line_builder::ssse3) return false;
            break;
    }
    line_builder = builder;
    return true;
}

dump_line_builder best_dump_line_builder() {
    return best_line_builder();
}

void dump_payload(dissector_options* o, const uint8_t* p, unsigned length) {
    dump_hex_ascii(o, "\n\t", p, length);
}

}  // namespace netsift
