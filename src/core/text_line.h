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
        return bytes(s, N - 1);
    }
    text_line& ch(char c) {
        if (used_ == sizeof buf_) flush();
        buf_[used_++] = c;
        return *this;
    }
    // "%u": two digits a step, from the back of a small buffer.
    text_line& u(uint64_t v) {
        char text[20];
        char* end = text + sizeof text;
        char* p = end;
        while (v >= 100) {
            p -= 2;
            std::memcpy(p, digit_pairs + 2 * (v % 100), 2);
            v /= 100;
        }
        if (v >= 10) {
            p -= 2;
            std::memcpy(p, digit_pairs + 2 * v, 2);
        } else {
            *--p = char('0' + v);
        }
        return bytes(p, size_t(end - p));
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
        static constexpr char digits[] = "0123456789abcdef";
        char text[16];
        int n = 0;
        do {
            text[n++] = digits[v & 0xf];
            v >>= 4;
        } while (v != 0 && n < 16);
        while (n < width && n < 16) text[n++] = '0';
        reserve(size_t(n));
        while (n > 0) buf_[used_++] = text[--n];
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
        std::memcpy(buf_ + used_, s, n);
        used_ += n;
        return *this;
    }
    // Writes out what was built; call before anything else prints.
    void flush() {
        if (used_ != 0) ns_write(o_, buf_, used_);
        used_ = 0;
    }

private:
    static constexpr char digit_pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    void reserve(size_t n) {
        if (n > sizeof buf_ - used_) flush();
    }
    dissector_options* o_;
    char buf_[480];
    size_t used_ = 0;
};

}  // namespace netsift
