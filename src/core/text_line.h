// A line of decoder text built in place and written at once: the hot
// decoders (TCP, IP) append fixed strings and numbers here instead of making
// one formatted print per field. The bytes are those the printf formats they
// replace would give ("%u", "%d", "%s", "%04x"); the buffer has a fixed size
// and is written out before it would overflow, and before any other print,
// so text keeps its order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/dissector_options.h"
#include "core/short_copy.h"

namespace netsift {

class text_line {
public:
    explicit text_line(dissector_options* o) : o_(o) {}
    ~text_line() { flush(); }
    text_line(const text_line&) = delete;
    text_line& operator=(const text_line&) = delete;

    // "%s"
    text_line& str(const char* s) { return bytes(s, std::strlen(s)); }
    // A string literal, its length known when compiled.
    template <size_t N>
    text_line& lit(const char (&s)[N]) {
        static_assert(N - 1 <= sizeof buf_, "a literal fits in the line");
        reserve(N - 1);
        std::memcpy(buf_ + used_, s, N - 1);
        used_ += N - 1;
        return *this;
    }
    // The first n bytes of a text kept in a fixed block of N (n <= N): the
    // whole block is copied at its compiled size and only n bytes count.
    template <size_t N>
    text_line& padded(const char (&block)[N], size_t n) {
        static_assert(N <= sizeof buf_, "a block fits in the line");
        reserve(N);
        std::memcpy(buf_ + used_, block, N);
        used_ += n;
        return *this;
    }
    text_line& ch(char c) {
        if (used_ == sizeof buf_) flush();
        buf_[used_++] = c;
        return *this;
    }
    // "%u": the digits counted first, then written in place from the back:
    // four a step in 32-bit arithmetic (the common case), else two a step.
    text_line& u(uint64_t v) {
        const unsigned n = decimal_digits(v);
        reserve(n);
        char* p = buf_ + used_ + n;
        used_ += n;
        if (v <= 0xFFFFFFFFu) {
            uint32_t w = uint32_t(v);
            while (w >= 10000) {
                const uint32_t four = w % 10000;
                w /= 10000;
                const uint32_t high = four / 100;
                p -= 4;
                std::memcpy(p, digit_pairs + 2 * high, 2);
                std::memcpy(p + 2, digit_pairs + 2 * (four - 100 * high), 2);
            }
            v = w;
        }
        while (v >= 100) {
            p -= 2;
            std::memcpy(p, digit_pairs + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10)
            std::memcpy(p - 2, digit_pairs + 2 * v, 2);
        else
            p[-1] = char('0' + v);
        return *this;
    }
    // "%d"
    text_line& d(int64_t v) {
        if (v < 0) {
            ch('-');
            return u(0 - uint64_t(v));
        }
        return u(uint64_t(v));
    }
    // "%0*x" with at least `width` digits (at most 16).
    text_line& hex(uint64_t v, int width) {
        const unsigned significant = (67 - unsigned(__builtin_clzll(v | 1))) / 4;
        unsigned n = significant;
        if (width > int(n)) n = width < 16 ? unsigned(width) : 16;
        reserve(n);
        char* p = buf_ + used_ + n;
        used_ += n;
        for (unsigned i = 0; i < significant; i++, v >>= 4) *--p = hex_digits[v & 0xf];
        while (p != buf_ + used_ - n) *--p = '0';
        return *this;
    }
    // "%04x" of a 16-bit value (a checksum field), without a loop.
    text_line& hex4(uint16_t v) {
        reserve(4);
        char* p = buf_ + used_;
        used_ += 4;
        p[0] = hex_digits[v >> 12];
        p[1] = hex_digits[(v >> 8) & 0xf];
        p[2] = hex_digits[(v >> 4) & 0xf];
        p[3] = hex_digits[v & 0xf];
        return *this;
    }
    // "%x" of a byte.
    text_line& hex_byte(uint8_t v) {
        reserve(2);
        if (v >= 0x10) buf_[used_++] = hex_digits[v >> 4];
        buf_[used_++] = hex_digits[v & 0xf];
        return *this;
    }
    // Up to n bytes of untrusted text as print_escaped_n shows them (M- for
    // the high bit, ^ for control characters), stopping where `end` (null:
    // no limit) cuts them short. Returns 1 when it did, like print_escaped_n.
    int escaped_n(const uint8_t* s, unsigned n, const uint8_t* end) {
        if (n == 0) return 0;
        if (s == nullptr || (end != nullptr && s > end)) return 1;
        for (unsigned i = 0; i < n; ++i) {
            if (end != nullptr && s + i >= end) return 1;
            reserve(4);
            uint8_t b = s[i];
            if (b >= 0x80) {
                buf_[used_++] = 'M';
                buf_[used_++] = '-';
                b = uint8_t(b - 0x80);
            }
            if (b < 0x20 || b == 0x7f) {
                buf_[used_++] = '^';
                b ^= 0x40;
            }
            buf_[used_++] = char(b);
        }
        return 0;
    }
    text_line& bytes(const char* s, size_t n) {
        if (n > sizeof buf_ - used_) {
            flush();
            if (n > sizeof buf_) {
                ns_write(o_, s, n);
                return *this;
            }
        }
        copy_short(buf_ + used_, s, n);
        used_ += n;
        return *this;
    }
    // Writes out what was built; call before anything else prints.
    void flush() {
        if (used_ != 0) ns_write(o_, buf_, used_);
        used_ = 0;
    }

private:
    static constexpr char hex_digits[] = "0123456789abcdef";
    static constexpr char digit_pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // Room for n bytes, n at most the line's size: compared as used_
    // against a constant when n is one.
    void reserve(size_t n) {
        if (used_ > sizeof buf_ - n) flush();
    }
    // Decimal digits of v: from its bit length (1233 / 4096 is just above
    // log10(2)), less one when v is below that power of ten. v | 1 gives 0
    // its one digit and moves no other value across a power of ten.
    static unsigned decimal_digits(uint64_t v) {
        static constexpr uint64_t powers[20] = {1ull,
                                                10ull,
                                                100ull,
                                                1000ull,
                                                10000ull,
                                                100000ull,
                                                1000000ull,
                                                10000000ull,
                                                100000000ull,
                                                1000000000ull,
                                                10000000000ull,
                                                100000000000ull,
                                                1000000000000ull,
                                                10000000000000ull,
                                                100000000000000ull,
                                                1000000000000000ull,
                                                10000000000000000ull,
                                                100000000000000000ull,
                                                1000000000000000000ull,
                                                10000000000000000000ull};
        const uint64_t w = v | 1;
        const unsigned t = ((64 - unsigned(__builtin_clzll(w))) * 1233) >> 12;
        return t + 1 - (w < powers[t]);
    }
    dissector_options* o_;
    char buf_[480];
    size_t used_ = 0;
};

}  // namespace netsift
