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

}  // namespace

// Collects a dump's lines and writes them in blocks, so a dump costs one
// write per few kilobytes rather than a formatted print per line.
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
    static constexpr size_t max_line = 2 + 8 + 2 + 40 + 2 + 16;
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
    char line[dump_writer::max_line];
    char* end = fill(line);
    ns_print(o, "%s%.*s", prefix, int(end - line), line);
}

void dump_hex_ascii_from(dissector_options* o, const char* prefix, const uint8_t* p,
                         unsigned length, unsigned offset) {
    length = captured_length(o, p, length);
    const byte_view bytes(p, length);
    dump_writer w(o, prefix);
    for (unsigned at = 0; at < length; at += 16) {
        const unsigned n = length - at < 16 ? length - at : 16;
        dump_line(o, w, prefix, [&](char* out) {
            out = put_offset(out, offset + at);
            char* hex_start = out;
            out = put_hex_groups(out, bytes.sub(at, n));
            // Pad the hex column to 40 so a short last line keeps the ASCII
            // column under the full lines above it.
            const size_t pad = size_t(40 - (out - hex_start)) + 2;
            std::memset(out, ' ', pad);
            out += pad;
            // SAFETY: the line's n bytes lie inside the checked run.
            if (!bytes.has(at, n)) return out;
            const uint8_t* line = bytes.data() + at;
            if (n == 16) {
                for (unsigned i = 0; i < 16; ++i) out[i] = ascii_column.c[line[i]];
                return out + 16;
            }
            for (unsigned i = 0; i < n; ++i) out[i] = ascii_column.c[line[i]];
            return out + n;
        });
    }
}

void dump_hex_ascii(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length) {
    dump_hex_ascii_from(o, prefix, p, length, 0);
}

void dump_hex_from(dissector_options* o, const char* prefix, const uint8_t* p, unsigned length,
                   unsigned offset) {
    length = captured_length(o, p, length);
    const byte_view bytes(p, length);
    dump_writer w(o, prefix);
    for (unsigned at = 0; at < length; at += 16) {
        const unsigned n = length - at < 16 ? length - at : 16;
        dump_line(o, w, prefix, [&](char* out) {
            out = put_offset(out, offset + at);
            return put_hex_groups(out, bytes.sub(at, n));
        });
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
