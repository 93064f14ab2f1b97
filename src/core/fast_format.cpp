#include "core/fast_format.h"

#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/short_copy.h"

namespace netsift {

namespace {

// Widths and precisions up to this are formatted here; larger ones are rare
// enough to leave to the C library, which also owns their overflow rules.
constexpr int max_field = 4096;

constexpr char lower_hex[] = "0123456789abcdef";
constexpr char upper_hex[] = "0123456789ABCDEF";

constexpr char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the digits of v in the given base so that they end at `end`;
// returns their first byte. 0 gives one digit.
char* put_digits(char* end, uint64_t v, unsigned base, bool upper) {
    char* p = end;
    if (base == 10) {
        while (v >= 100) {
            const unsigned pair = unsigned(v % 100) * 2;
            v /= 100;
            *--p = digit_pairs[pair + 1];
            *--p = digit_pairs[pair];
        }
        if (v >= 10) {
            *--p = digit_pairs[v * 2 + 1];
            *--p = digit_pairs[v * 2];
        } else {
            *--p = char('0' + v);
        }
    } else if (base == 16) {
        const char* digits = upper ? upper_hex : lower_hex;
        do {
            *--p = digits[v & 0xf];
            v >>= 4;
        } while (v != 0);
    } else {
        do {
            *--p = char('0' + (v & 7));
            v >>= 3;
        } while (v != 0);
    }
    return p;
}


// Both sinks keep a window [cur, lim) that text is copied into; only when a
// piece does not fit does the out-of-line spill run.

// Collects text into the caller's buffer as snprintf does: what does not fit
// is counted but dropped.
struct buffer_sink {
    char* cur;
    char* lim;           // room for the text, the terminating NUL excluded
    size_t dropped = 0;  // bytes counted beyond lim

    void put(const char* p, size_t n) {
        const size_t k = n < size_t(lim - cur) ? n : size_t(lim - cur);
        std::memcpy(cur, p, k);
        cur += k;
        dropped += n - k;
    }
    void pad(char c, size_t n) {
        const size_t k = n < size_t(lim - cur) ? n : size_t(lim - cur);
        std::memset(cur, c, k);
        cur += k;
        dropped += n - k;
    }
};

// Writes into the stream's own buffer where the C library leaves room for
// putc_unlocked (a fully buffered stream between flushes), else into a small
// stack buffer handed over with fwrite_unlocked. Either way the text lands
// in the stream in order with every other write to it (putchar, fwrite).
// Nothing is committed to the stream before commit() or a spill, so a call
// abandoned before either leaves the stream untouched. After a failed write
// nothing more is written; the caller reports it.
struct stream_sink {
    FILE* f;
    char* cur;
    char* lim;
    char* start;         // first byte of the window
    bool direct;         // window inside the stream's buffer
    size_t flushed = 0;  // bytes committed to the stream
    bool failed = false;
    char buf[256];

    explicit stream_sink(FILE* stream) : f(stream) { open_window(); }

    size_t pending() const { return size_t(cur - start); }

    void open_window() {
#ifdef __GLIBC__
        // The test putc_unlocked makes: room before _IO_write_end. A line
        // buffered or unbuffered stream never has any, so they keep their
        // flushing rules through fwrite_unlocked.
        // Two separate loads: one 16-byte load of both would have to wait
        // for the last call's store to _IO_write_ptr to retire, as a store
        // cannot be forwarded to a wider load.
        char* const ptr = __atomic_load_n(&f->_IO_write_ptr, __ATOMIC_RELAXED);
        char* const end = __atomic_load_n(&f->_IO_write_end, __ATOMIC_RELAXED);
        if (end - ptr >= 128) {
            direct = true;
            start = cur = ptr;
            lim = end;
            return;
        }
#endif
        direct = false;
        start = cur = buf;
        lim = buf + sizeof buf;
    }
    void write_out(const char* p, size_t n) {
        if (failed || n == 0) return;
        if (fwrite_unlocked(p, 1, n, f) != n) failed = true;
        flushed += n;
    }
    void commit() {
        if (direct) {
#ifdef __GLIBC__
            f->_IO_write_ptr = cur;
#endif
            flushed += pending();
        } else {
            write_out(buf, pending());
        }
        start = cur;
    }
    // Out of line: the rare piece that does not fit the window.
    __attribute__((noinline)) void spill(const char* p, size_t n) {
        commit();
        write_out(p, n);
        open_window();
    }
    __attribute__((noinline)) void spill_pad(char c, size_t n) {
        while (n > 0) {
            if (cur == lim) {
                commit();
                open_window();
            }
            const size_t k = n < size_t(lim - cur) ? n : size_t(lim - cur);
            std::memset(cur, c, k);
            cur += k;
            n -= k;
        }
    }
    void put(const char* p, size_t n) {
        const size_t room = size_t(lim - cur);
        if (n <= 16 && room >= 16) {
            copy_short(cur, p, n);
            cur += n;
        } else if (n <= room) {
            std::memcpy(cur, p, n);
            cur += n;
        } else {
            spill(p, n);
        }
    }
    void pad(char c, size_t n) {
        if (n <= size_t(lim - cur)) {
            std::memset(cur, c, n);
            cur += n;
        } else {
            spill_pad(c, n);
        }
    }
};

constexpr unsigned flag_left = 1;   // '-'
constexpr unsigned flag_zero = 2;   // '0'
constexpr unsigned flag_plus = 4;   // '+'
constexpr unsigned flag_space = 8;  // ' '
constexpr unsigned flag_alt = 16;   // '#'

constexpr unsigned flag_of(unsigned char ch) {
    return ch == '-'   ? flag_left
           : ch == '0' ? flag_zero
           : ch == '+' ? flag_plus
           : ch == ' ' ? flag_space
           : ch == '#' ? flag_alt
                       : 0;
}

struct flag_table {
    unsigned char bits[256];
    constexpr flag_table() : bits() {
        for (unsigned i = 0; i < 256; ++i)
            bits[i] = static_cast<unsigned char>(flag_of(static_cast<unsigned char>(i)));
    }
};
constexpr flag_table flags_by_char;

struct conversion {
    unsigned flags = 0;
    int width = 0;
    int precision = -1;  // -1: none given
};

// Emits prefix, leading zeros and digits inside the field width the way the C
// library lays out an integer conversion.
template <typename Sink>
void put_number(Sink& s, const conversion& c, const char* prefix, size_t prefix_len,
                const char* digits, size_t digit_count, size_t zeros) {
    const size_t len = prefix_len + zeros + digit_count;
    size_t fill = size_t(c.width) > len ? size_t(c.width) - len : 0;
    if (fill > 0 && (c.flags & (flag_left | flag_zero)) == flag_zero && c.precision < 0) {
        zeros += fill;
        fill = 0;
    }
    if (fill > 0 && !(c.flags & flag_left)) s.pad(' ', fill);
    if (prefix_len) s.put(prefix, prefix_len);
    if (zeros) s.pad('0', zeros);
    s.put(digits, digit_count);
    if (fill > 0 && (c.flags & flag_left)) s.pad(' ', fill);
}

template <typename Sink>
void put_text(Sink& s, const conversion& c, const char* text, size_t len) {
    if (size_t(c.width) <= len) {
        s.put(text, len);
        return;
    }
    const size_t fill = size_t(c.width) - len;
    if (!(c.flags & flag_left)) s.pad(' ', fill);
    s.put(text, len);
    if (c.flags & flag_left) s.pad(' ', fill);
}

enum class length_mod { none, hh, h, l, ll, z, j, t };

// Reads the rest of a decimal field whose first digit is `first`; false
// when it exceeds max_field.
bool read_field(const char*& f, int first, int& value) {
    int v = first;
    while (*f >= '0' && *f <= '9') {
        v = v * 10 + (*f++ - '0');
        if (v > max_field) return false;
    }
    value = v;
    return true;
}

// Formats fmt into the sink. Returns false, having consumed an unknown part of
// ap, as soon as the format holds a form this formatter leaves to the C
// library; the caller then formats the whole call there.
template <typename Sink>
bool format_into(Sink& s, const char* f, va_list ap) {
    for (;;) {
        // Copied while scanned: one pass, and no branch on the length,
        // which differs at every call site and so is rarely predicted.
        {
            char* out = s.cur;
            char* const lim = s.lim;
            while (out != lim && *f != '\0' && *f != '%') *out++ = *f++;
            s.cur = out;
            if (out == lim) {
                const char* lit = f;
                while (*f != '\0' && *f != '%') ++f;
                s.put(lit, size_t(f - lit));
            }
        }
        if (*f == '\0') return true;
        ++f;  // '%'

        conversion c;
        unsigned char ch = static_cast<unsigned char>(*f++);
        bool star = false;
        if (ch < 'A') {  // every flag, '*', a digit or '.'; not a conversion letter
            while (unsigned bit = flags_by_char.bits[ch]) {
                c.flags |= bit;
                ch = static_cast<unsigned char>(*f++);
            }
            if (ch == '*') {
                star = true;
                // "*m$" takes the width from a positional argument.
                if (*f >= '0' && *f <= '9') return false;
                const long long w = va_arg(ap, int);
                if (w < 0) {
                    c.flags |= flag_left;
                    if (-w > max_field) return false;
                    c.width = int(-w);
                } else {
                    if (w > max_field) return false;
                    c.width = int(w);
                }
                ch = static_cast<unsigned char>(*f++);
            } else if (ch >= '1' && ch <= '9') {
                if (!read_field(f, ch - '0', c.width)) return false;
                if (*f == '$') return false;
                ch = static_cast<unsigned char>(*f++);
            }
            if (ch == '.') {
                ch = static_cast<unsigned char>(*f++);
                if (ch == '*') {
                    star = true;
                    if (*f >= '0' && *f <= '9') return false;
                    const int p = va_arg(ap, int);
                    if (p > max_field) return false;
                    c.precision = p < 0 ? -1 : p;
                    ch = static_cast<unsigned char>(*f++);
                } else if (ch >= '0' && ch <= '9') {
                    if (!read_field(f, ch - '0', c.precision)) return false;
                    ch = static_cast<unsigned char>(*f++);
                } else {
                    c.precision = 0;
                }
            }
        }

        length_mod len = length_mod::none;
        switch (ch) {
            case 'h':
                if (*f == 'h') {
                    ++f;
                    len = length_mod::hh;
                } else {
                    len = length_mod::h;
                }
                ch = static_cast<unsigned char>(*f++);
                break;
            case 'l':
                if (*f == 'l') {
                    ++f;
                    len = length_mod::ll;
                } else {
                    len = length_mod::l;
                }
                ch = static_cast<unsigned char>(*f++);
                break;
            case 'z':
                len = length_mod::z;
                ch = static_cast<unsigned char>(*f++);
                break;
            case 'j':
                len = length_mod::j;
                ch = static_cast<unsigned char>(*f++);
                break;
            case 't':
                len = length_mod::t;
                ch = static_cast<unsigned char>(*f++);
                break;
            default:
                break;
        }

        char digits[24];
        char* const digits_end = digits + sizeof digits;
        switch (ch) {
            case 's': {
                if (len != length_mod::none) return false;
                const char* text = va_arg(ap, const char*);
                size_t n;
                if (text == nullptr) {
                    // All of "(null)" or nothing: never a cut-off part of it.
                    text = "(null)";
                    n = (c.precision < 0 || c.precision >= 6) ? 6 : 0;
                } else if (c.precision < 0 && c.width == 0) {
                    // The common plain "%s": copied while its end is sought,
                    // as literal text is.
                    char* out = s.cur;
                    char* const lim = s.lim;
                    while (out != lim && *text != '\0') *out++ = *text++;
                    s.cur = out;
                    if (out == lim) s.put(text, std::strlen(text));
                    break;
                } else {
                    // strnlen, since "%.*s" bounds text that need not end in NUL.
                    n = c.precision < 0 ? std::strlen(text) : strnlen(text, size_t(c.precision));
                }
                put_text(s, c, text, n);
                break;
            }
            case 'd':
            case 'i': {
                int64_t v;
                switch (len) {
                    case length_mod::none:
                        v = va_arg(ap, int);
                        break;
                    case length_mod::hh:
                        v = static_cast<signed char>(va_arg(ap, int));
                        break;
                    case length_mod::h:
                        v = static_cast<short>(va_arg(ap, int));
                        break;
                    case length_mod::l:
                        v = va_arg(ap, long);
                        break;
                    case length_mod::ll:
                        v = va_arg(ap, long long);
                        break;
                    case length_mod::z:
                        v = va_arg(ap, ssize_t);
                        break;
                    case length_mod::j:
                        v = va_arg(ap, intmax_t);
                        break;
                    case length_mod::t:
                        v = va_arg(ap, ptrdiff_t);
                        break;
                    default:
                        return false;
                }
                // Negated in unsigned arithmetic, so LLONG_MIN keeps its magnitude.
                const uint64_t magnitude = v < 0 ? 0 - uint64_t(v) : uint64_t(v);
                const char sign = v < 0                    ? '-'
                                  : (c.flags & flag_plus)  ? '+'
                                  : (c.flags & flag_space) ? ' '
                                                           : '\0';
                const char* first = (magnitude == 0 && c.precision == 0)
                                        ? digits_end
                                        : put_digits(digits_end, magnitude, 10, false);
                const size_t n = size_t(digits_end - first);
                const size_t zeros =
                    c.precision >= 0 && size_t(c.precision) > n ? size_t(c.precision) - n : 0;
                put_number(s, c, &sign, sign ? 1 : 0, first, n, zeros);
                break;
            }
            case 'u':
            case 'x':
            case 'X':
            case 'o': {
                uint64_t v;
                switch (len) {
                    case length_mod::none:
                        v = va_arg(ap, unsigned);
                        break;
                    case length_mod::hh:
                        v = static_cast<unsigned char>(va_arg(ap, unsigned));
                        break;
                    case length_mod::h:
                        v = static_cast<unsigned short>(va_arg(ap, unsigned));
                        break;
                    case length_mod::l:
                        v = va_arg(ap, unsigned long);
                        break;
                    case length_mod::ll:
                        v = va_arg(ap, unsigned long long);
                        break;
                    case length_mod::z:
                        v = va_arg(ap, size_t);
                        break;
                    case length_mod::j:
                        v = va_arg(ap, uintmax_t);
                        break;
                    case length_mod::t:
                        v = uint64_t(va_arg(ap, ptrdiff_t));
                        break;
                    default:
                        return false;
                }
                const unsigned base = ch == 'u' ? 10 : ch == 'o' ? 8 : 16;
                const char* first = (v == 0 && c.precision == 0)
                                        ? digits_end
                                        : put_digits(digits_end, v, base, ch == 'X');
                const size_t n = size_t(digits_end - first);
                size_t zeros =
                    c.precision >= 0 && size_t(c.precision) > n ? size_t(c.precision) - n : 0;
                const char* prefix = "";
                size_t prefix_len = 0;
                if (c.flags & flag_alt) {
                    if (ch == 'o') {
                        // '#' makes the first digit a 0.
                        if (zeros == 0 && (n == 0 || *first != '0')) zeros = 1;
                    } else if (ch != 'u' && v != 0) {
                        prefix = ch == 'x' ? "0x" : "0X";
                        prefix_len = 2;
                    }
                }
                put_number(s, c, prefix, prefix_len, first, n, zeros);
                break;
            }
            case 'c': {
                if (len != length_mod::none) return false;
                const char one = char(static_cast<unsigned char>(va_arg(ap, int)));
                put_text(s, c, &one, 1);
                break;
            }
            case 'p': {
                if (len != length_mod::none) return false;
                const void* ptr = va_arg(ap, void*);
                if (ptr == nullptr) {
                    // The whole "(nil)" whatever the precision; only the width counts.
                    put_text(s, c, "(nil)", 5);
                    break;
                }
                // As "%#lx", keeping a '+' or ' ' sign flag.
                char prefix[3];
                size_t prefix_len = 0;
                if (c.flags & flag_plus)
                    prefix[prefix_len++] = '+';
                else if (c.flags & flag_space)
                    prefix[prefix_len++] = ' ';
                prefix[prefix_len++] = '0';
                prefix[prefix_len++] = 'x';
                const char* first = put_digits(digits_end, uintptr_t(ptr), 16, false);
                const size_t n = size_t(digits_end - first);
                const size_t zeros =
                    c.precision >= 0 && size_t(c.precision) > n ? size_t(c.precision) - n : 0;
                put_number(s, c, prefix, prefix_len, first, n, zeros);
                break;
            }
            case '%':
                // Flags, width and precision do not apply to "%%".
                if (star || len != length_mod::none) return false;
                s.put("%", 1);
                break;
            default:
                return false;
        }
    }
}

}  // namespace

int fast_vsnprintf(char* out, size_t size, const char* fmt, va_list ap) {
    va_list work;
    va_copy(work, ap);
    buffer_sink s{out, size > 0 ? out + size - 1 : out};
    const bool done = format_into(s, fmt, work);
    va_end(work);
    if (!done) return std::vsnprintf(out, size, fmt, ap);
    if (size > 0) *s.cur = '\0';
    const size_t total = size_t(s.cur - out) + s.dropped;
    if (total > size_t(INT_MAX)) {
        errno = EOVERFLOW;
        return -1;
    }
    return int(total);
}

int fast_vfprintf_unlocked(FILE* f, const char* fmt, va_list ap, va_list again) {
    stream_sink s(f);
    if (!format_into(s, fmt, ap)) {
        // Whatever is pending was never committed, so dropping it is enough.
        if (s.flushed == 0) return std::vfprintf(f, fmt, again);
        // Text already went out (a long piece came before the form we leave
        // to the C library): have the library format the whole call and
        // write only what has not been written yet. Its prefix is the same
        // bytes, since everything up to there was formatted identically.
        va_list measure;
        va_copy(measure, again);
        const int n = std::vsnprintf(nullptr, 0, fmt, measure);
        va_end(measure);
        if (n < 0) return -1;
        std::unique_ptr<char[]> text(new char[size_t(n) + 1]);
        std::vsnprintf(text.get(), size_t(n) + 1, fmt, again);
        if (size_t(n) > s.flushed) s.write_out(text.get() + s.flushed, size_t(n) - s.flushed);
        return s.failed ? -1 : n;
    }
    s.commit();
    if (s.failed) return -1;
    if (s.flushed > size_t(INT_MAX)) {
        errno = EOVERFLOW;
        return -1;
    }
    return int(s.flushed);
}

int fast_vfprintf_unlocked(FILE* f, const char* fmt, va_list ap) {
    va_list work;
    va_copy(work, ap);
    const int n = fast_vfprintf_unlocked(f, fmt, work, ap);
    va_end(work);
    return n;
}

}  // namespace netsift
