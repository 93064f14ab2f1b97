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

// A full 16-byte line after its prefix, for an offset of at most 0xffff,
// built with no call: "0x%04x: ", the 8 groups " %02x%02x" and, for -X, two
// blanks and the ASCII column. It writes up to 3 bytes past the end of a
// -x line (the spare bytes of its last 8-byte store), which the caller's
// block has room for and the next piece overwrites.
template <bool with_ascii>
inline char* put_full_line(char* out, const uint8_t* line, unsigned offset) {
    out[0] = '0';
    out[1] = 'x';
    std::memcpy(out + 2, hex_pairs.pair[offset >> 8], 2);
    std::memcpy(out + 4, hex_pairs.pair[offset & 0xff], 2);
    out[6] = ':';
    out[7] = ' ';
    out += 8;
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
    const __m128i nibble = _mm_set1_epi8(0x0f);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
    const __m128i low = _mm_and_si128(v, nibble);
    // A nibble's digit: '0' + d, and 'a' - '0' - 10 more above 9.
    auto digits = [](__m128i d) {
        const __m128i letter =
            _mm_and_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
        return _mm_add_epi8(_mm_add_epi8(d, _mm_set1_epi8('0')), letter);
    };
    // Bytes 0-7 and 8-15 as 16 digits each, high nibble first.
    const __m128i first = digits(_mm_unpacklo_epi8(high, low));
    const __m128i second = digits(_mm_unpackhi_epi8(high, low));
    // Each 64-bit quarter holds two groups of four digits; a group goes out
    // as " dddd" in one little-endian 8-byte store whose 3 zero bytes the
    // next store overwrites.
    auto put_two_groups = [](char* at, uint64_t q) {
        const uint64_t group1 = ' ' | (q & 0xffffffffu) << 8;
        const uint64_t group2 = ' ' | (q >> 32) << 8;
        std::memcpy(at, &group1, 8);
        std::memcpy(at + 5, &group2, 8);
    };
    put_two_groups(out, uint64_t(_mm_cvtsi128_si64(first)));
    put_two_groups(out + 10, uint64_t(_mm_cvtsi128_si64(_mm_srli_si128(first, 8))));
    put_two_groups(out + 20, uint64_t(_mm_cvtsi128_si64(second)));
    put_two_groups(out + 30, uint64_t(_mm_cvtsi128_si64(_mm_srli_si128(second, 8))));
    out += 40;
    if constexpr (with_ascii) {
        out[0] = ' ';
        out[1] = ' ';
        // Printable but not blank: above 0x20 and below 0x7f as signed bytes,
        // which also puts 0x80-0xff out.
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20)),
                                                _mm_cmplt_epi8(v, _mm_set1_epi8(0x7f)));
        const __m128i column = _mm_or_si128(_mm_and_si128(printable, v),
                                            _mm_andnot_si128(printable, _mm_set1_epi8('.')));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2), column);
        out += 18;
    }
#else
    for (unsigned k = 0; k < 16; k += 2) {
        out[0] = ' ';
        std::memcpy(out + 1, hex_pairs.pair[line[k]], 2);
        std::memcpy(out + 3, hex_pairs.pair[line[k + 1]], 2);
        out += 5;
    }
    if constexpr (with_ascii) {
        out[0] = ' ';
        out[1] = ' ';
        for (unsigned i = 0; i < 16; ++i) out[2 + i] = ascii_column.c[line[i]];
        out += 18;
    }
#endif
    return out;
}

// The longest prefix the block writer stores in one piece.
constexpr size_t max_block_prefix = 16;
// Room past a block's last line for the spare bytes of its stores.
constexpr size_t block_slack = 16;
// At most this much of the stream's buffer at a time: the size of a default
// stdio buffer, so a stream with one of those lends it too.
constexpr size_t max_block = 4096;

// Writes the dump's lines straight into the stream's buffer, a block of
// whole lines at a time. Returns how many of the bytes it dumped: all of
// them, unless the prefix is too long for it or the stream lends no room
// (then the caller writes the rest through dump_writer).
template <bool with_ascii>
unsigned dump_lines_in_blocks(dissector_options* o, const char* prefix, const byte_view& bytes,
                              unsigned offset) {
    const size_t prefix_length = std::strlen(prefix);
    if (prefix_length > max_block_prefix) return 0;
    char prefix_piece[max_block_prefix] = {};
    std::memcpy(prefix_piece, prefix, prefix_length);
    const size_t line_room = prefix_length + max_line;
    const unsigned max_lines = unsigned((max_block - block_slack) / line_room);
    const unsigned length = unsigned(bytes.size());
    unsigned done = 0;
    while (done < length) {
        const unsigned lines_left = (length - done + 15) / 16;
        const unsigned lines = lines_left < max_lines ? lines_left : max_lines;
        char* out = ns_reserve(o, lines * line_room + block_slack);
        if (out == nullptr) break;
        const unsigned block_end = length - done <= lines * 16 ? length : done + lines * 16;
        // SAFETY: one check for the block's bytes; the full lines read only
        // inside it.
        if (!bytes.has(done, block_end - done)) break;
        const uint8_t* p = bytes.data();
        for (; block_end - done >= 16; done += 16) {
            std::memcpy(out, prefix_piece, max_block_prefix);
            out += prefix_length;
            const unsigned line_offset = offset + done;
            if (line_offset <= 0xffff)
                out = put_full_line<with_ascii>(out, p + done, line_offset);
            else if constexpr (with_ascii)
                out = put_hex_ascii_line(out, bytes, done, 16, line_offset);
            else
                out = put_hex_line(out, bytes, done, 16, line_offset);
        }
        if (done < block_end) {
            // A short last line.
            std::memcpy(out, prefix_piece, max_block_prefix);
            out += prefix_length;
            const unsigned n = block_end - done;
            if constexpr (with_ascii)
                out = put_hex_ascii_line(out, bytes, done, n, offset + done);
            else
                out = put_hex_line(out, bytes, done, n, offset + done);
            done = block_end;
        }
        ns_commit(o, out);
    }
    return done;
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

void dump_ascii(dissector_options* o, const uint8_t* p, unsigned length) {
    length = captured_length(o, p, length);
    const byte_view bytes(p, length);
    ns_print(o, "\n");
    char buf[512];
    size_t used = 0;
    for (unsigned i = 0; i < length; ++i) {
        const uint8_t b = bytes.u8(i);
        const unsigned remaining = length - i - 1;
        char c;
        if (b == '\r') {
            // A CR that ends a CR LF pair, or that sits among the last two
            // bytes, vanishes; a lone CR inside the text shows as a dot.
            if (remaining < 2 || bytes.u8(i + 1) == '\n') continue;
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
