// The fast formatter must give exactly the C library's bytes and return
// values: every case here runs through vsnprintf and through the formatter
// (as an snprintf into buffers of several sizes and as a stream writer in
// each buffering mode) and compares byte for byte.
#include "core/fast_format.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

// The formats come from tables and a generator, and some are deliberately odd
// ("%5%", "%hhs"), so they cannot be checked at compile time.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"

namespace netsift {
namespace {

int libc_snprintf(char* out, size_t size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = std::vsnprintf(out, size, fmt, ap);
    va_end(ap);
    return n;
}

int fast_snprintf(char* out, size_t size, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = fast_vsnprintf(out, size, fmt, ap);
    va_end(ap);
    return n;
}

// As stdout's printf hook calls it: the arguments started twice.
int fast_fprintf(FILE* f, const char* fmt, ...) {
    va_list ap, again;
    va_start(ap, fmt);
    va_start(again, fmt);
    const int n = fast_vfprintf_unlocked(f, fmt, ap, again);
    va_end(again);
    va_end(ap);
    return n;
}

int fast_fprintf_one_list(FILE* f, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int n = fast_vfprintf_unlocked(f, fmt, ap);
    va_end(ap);
    return n;
}

std::string quoted(const char* p, int n) {
    std::string s = "\"";
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            s += char(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02x", c);
            s += esc;
        }
    }
    return s + "\"";
}

// A stream over a temporary file in one buffering mode, read back whole.
class stream_capture {
  public:
    stream_capture(int mode, size_t buffer_size) : f_(std::tmpfile()) {
        if (f_ != nullptr && mode != _IONBF) buffer_.resize(buffer_size);
        if (f_ != nullptr)
            setvbuf(f_, mode == _IONBF ? nullptr : buffer_.data(), mode, buffer_.size());
    }
    ~stream_capture() {
        if (f_ != nullptr) std::fclose(f_);
    }
    stream_capture(const stream_capture&) = delete;
    stream_capture& operator=(const stream_capture&) = delete;

    FILE* file() const { return f_; }
    std::string contents() {
        std::fflush(f_);
        std::string text;
        std::rewind(f_);
        char chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f_)) > 0) text.append(chunk, n);
        return text;
    }

  private:
    FILE* f_;
    std::vector<char> buffer_;
};

// The three ways of formatting one call, with its arguments bound.
struct bound_call {
    const char* fmt;
    std::function<int(char*, size_t)> libc;
    std::function<int(char*, size_t)> fast;
    std::function<int(FILE*, bool one_list)> fast_stream;
};

// Runs one call through vsnprintf and through the fast formatter into
// buffers of several sizes (the truncation rules) and into streams (fully,
// line and not buffered).
::testing::AssertionResult compare(const bound_call& call) {
    // One spare byte after the largest size shows a write past the end.
    static char want[16384], got[sizeof want + 1];
    const char* fmt = call.fmt;
    const int n_want = call.libc(want, sizeof want);
    if (n_want < 0) {
        const int n_got = call.fast(got, sizeof want);
        if (n_got < 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "format " << fmt << ": libc fails, fast gives " << n_got;
    }
    if (size_t(n_want) >= sizeof want)
        return ::testing::AssertionFailure() << "case too large for the comparison: " << fmt;
    const std::string expected(want, size_t(n_want));

    const size_t sizes[] = {
        sizeof want, size_t(n_want) + 1, size_t(n_want), size_t(n_want) / 2, 1, 0};
    for (size_t size : sizes) {
        std::memset(got, '#', sizeof got);
        const int n_got = call.fast(got, size);
        const size_t stored = size == 0 ? 0 : std::min(size - 1, size_t(n_want));
        if (n_got != n_want || std::memcmp(got, want, stored) != 0 ||
            (size > 0 && got[stored] != '\0') || got[size] != '#')
            return ::testing::AssertionFailure()
                   << "format " << quoted(fmt, int(std::strlen(fmt))) << " into " << size
                   << " bytes: libc " << n_want << " " << quoted(want, n_want) << ", fast " << n_got
                   << " " << quoted(got, std::max(0, std::min(n_got, int(sizeof got) - 1)));
    }

    const int modes[] = {_IOFBF, _IOLBF, _IONBF};
    for (int i = 0; i < 6; ++i) {
        const int mode = modes[i % 3];
        const bool one_list = i >= 3;
        // A small buffer makes the writes cross its end at many offsets.
        stream_capture out(mode, 200);
        if (out.file() == nullptr) return ::testing::AssertionFailure() << "no temporary file";
        // Text before and after shows the order against the stream's other writers.
        std::fputs("<", out.file());
        const int n_got = call.fast_stream(out.file(), one_list);
        std::fputc('>', out.file());
        const std::string text = out.contents();
        if (n_got != n_want || text != "<" + expected + ">")
            return ::testing::AssertionFailure()
                   << "format " << quoted(fmt, int(std::strlen(fmt))) << " on a stream (mode "
                   << mode << "): libc " << n_want << " " << quoted(expected.data(), n_want)
                   << ", fast " << n_got << " " << quoted(text.data(), int(text.size()));
    }
    return ::testing::AssertionSuccess();
}

template <typename... A>
::testing::AssertionResult same_as_libc(const char* fmt, A... args) {
    return compare({fmt,
                    [&](char* out, size_t size) { return libc_snprintf(out, size, fmt, args...); },
                    [&](char* out, size_t size) { return fast_snprintf(out, size, fmt, args...); },
                    [&](FILE* f, bool one_list) {
                        return one_list ? fast_fprintf_one_list(f, fmt, args...)
                                        : fast_fprintf(f, fmt, args...);
                    }});
}

TEST(FastFormat, IntegerConversionsMatchLibc) {
    EXPECT_TRUE(same_as_libc("plain text, no conversion"));
    EXPECT_TRUE(same_as_libc(""));
    EXPECT_TRUE(same_as_libc("%d %i %u %x %X %o", 42, -42, 42u, 0xbeefu, 0xbeefu, 8u));
    EXPECT_TRUE(same_as_libc("%d|%d|%d", INT_MIN, INT_MAX, 0));
    EXPECT_TRUE(same_as_libc("%lld|%lld|%llu", LLONG_MIN, LLONG_MAX, ULLONG_MAX));
    EXPECT_TRUE(same_as_libc("%ld|%lu|%lx|%lo", LONG_MIN, ULONG_MAX, ULONG_MAX, ULONG_MAX));
    // hh and h cut the promoted int back to its type.
    EXPECT_TRUE(same_as_libc("%hhd|%hhu|%hhx|%hd|%hu|%hx", 200, 300, -1, 70000, -1, 0x12345));
    EXPECT_TRUE(same_as_libc("%zd|%zu|%zx|%jd|%ju|%td|%tx", ssize_t(-5), SIZE_MAX, size_t(255),
                             INTMAX_MIN, UINTMAX_MAX, ptrdiff_t(-6), ptrdiff_t(-1)));
    // Precision 0 prints no digit for 0, except that '#' keeps octal's 0.
    EXPECT_TRUE(
        same_as_libc("[%.0d][%.0u][%.0x][%#.0x][%#.0o][%5.0d][%-5.0d]", 0, 0u, 0u, 0u, 0u, 0, 0));
    EXPECT_TRUE(same_as_libc("[%.0d][%.d][%.0x]", 7, 7, 7u));
    // '#' adds 0x only to a non-zero value, and a 0 to octal only when missing.
    EXPECT_TRUE(same_as_libc("[%#x][%#X][%#x][%#o][%#o][%#.5o][%#3.2o][%#5o]", 255u, 255u, 0u, 8u,
                             0u, 8u, 8u, 0u));
    EXPECT_TRUE(same_as_libc("[%#08x][%#-8x][%#8.4x][%#08o][%#.3X]", 255u, 255u, 255u, 8u, 1u));
    // '0' pads after the sign and prefix, yields to '-' and to a precision.
    EXPECT_TRUE(same_as_libc("[%05d][%05d][%-05d][%05.3d][%0-5d][%08.0d][%+05d][% 05d]", -42, 42, 7,
                             7, 3, 0, 5, 5));
    EXPECT_TRUE(same_as_libc("[%+d][%+d][% d][% d][%+ d][% +d][%+u][% x][%+o]", 5, -5, 5, -5, 5, 5,
                             5u, 5u, 5u));
    EXPECT_TRUE(same_as_libc("[%.10d][%-12.10d][%12.10x][%.20llu]", -123, 123, 0xabcu, ULLONG_MAX));
    EXPECT_TRUE(same_as_libc("[%02x%02x][%04x][%4u][%-4u|]", 0u, 10u, 0x86ddu, 7u, 7u));
    // Flags repeated and in any order.
    EXPECT_TRUE(same_as_libc("[%--5d][%00005d][%#-#08x][%0+-6d]", 1, 2, 3u, 4));
}

TEST(FastFormat, StarWidthAndPrecision) {
    // A negative '*' width is '-' and its magnitude; a negative '*' precision
    // counts as none.
    EXPECT_TRUE(same_as_libc("[%*d][%*d][%-*d][%-*d]", 6, 42, -6, 42, 6, 42, -6, 42));
    EXPECT_TRUE(same_as_libc("[%.*d][%.*d][%.*d][%.*x]", 5, 42, -1, 0, 0, 0, -3, 0xfu));
    EXPECT_TRUE(same_as_libc("[%*.*d][%0*d][%0*d][%0*.*d]", 8, 4, -42, 6, -42, -6, -42, 7, -2, 9));
    EXPECT_TRUE(same_as_libc("[%*s][%-*s][%*c][%-*c]", 5, "ab", 5, "ab", 3, 'x', -3, 'y'));
    EXPECT_TRUE(same_as_libc("[%*d]", -5000, 1));  // a width too large to format here
    EXPECT_TRUE(same_as_libc("[%.*s]", INT_MIN, "negative precision is none"));
}

TEST(FastFormat, TextCharacterPointerAndPercent) {
    // "%.*s" must stop at its bound: this text has no terminating NUL.
    const char unterminated[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    // (Not with precision 0: the sanitizers' own printf check reads on there.)
    EXPECT_TRUE(same_as_libc("[%.*s][%.3s][%.6s]", 4, unterminated, unterminated, unterminated));
    EXPECT_TRUE(same_as_libc("[%.0s][%.*s]", "nothing", 0, "of this"));
    EXPECT_TRUE(same_as_libc("[%s][%10s][%-10s|][%.2s][%5.1s][%-5.1s|][%05s]", "text", "right",
                             "left", "cut", "ab", "ab", "z"));
    EXPECT_TRUE(same_as_libc("[%s][%s]", "", "contains\ttab\nand newline"));
    // A null string is all of "(null)" or nothing, never a cut part of it.
    EXPECT_TRUE(same_as_libc("[%s][%.3s][%.6s][%10.2s][%-8s]", static_cast<const char*>(nullptr),
                             static_cast<const char*>(nullptr), static_cast<const char*>(nullptr),
                             static_cast<const char*>(nullptr), static_cast<const char*>(nullptr)));
    // %c of 0 writes a NUL byte and counts it.
    EXPECT_TRUE(same_as_libc("[%c][%5c][%-5c][%05c][%c]", 0, 0, 'a', 'b', 0x141));
    EXPECT_TRUE(same_as_libc("[%p][%20p][%-20p|][%020p][%.12p][%+p][% p][%#p]", (void*)0x1234,
                             (void*)0x1234, (void*)0x1234, (void*)0x1234, (void*)0x12, (void*)0x12,
                             (void*)0x12, (void*)0xabc));
    EXPECT_TRUE(same_as_libc("[%p][%10p][%-10p|][%.2p][%+p][%010p]", nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr));
    // Flags, width and precision have no effect on "%%".
    EXPECT_TRUE(same_as_libc("[%%][%5%][%-5%][%05%][%.3%][%5%d]", 3));
    EXPECT_TRUE(same_as_libc("100%% of %d%%", 5));
    // Whether '*' there takes an argument is the library's business.
    EXPECT_TRUE(same_as_libc("[%*%][%d][%l%]", 5, 7));
}

TEST(FastFormat, FormsLeftToLibcStillMatch) {
    // Each of these takes the whole call to the C library; the arguments
    // consumed before the odd form must not be lost.
    EXPECT_TRUE(same_as_libc("%d %s %.3f %u", -1, "pi", 3.14159, 7u));
    EXPECT_TRUE(same_as_libc("%e|%g|%a|%10.4f", 1e10, 0.0001, 1.0, -2.5));
    EXPECT_TRUE(same_as_libc("%ls|%lc|%d", L"wide", wint_t(L'w'), 5));
    EXPECT_TRUE(same_as_libc("%2$s %1$s", "world", "hello"));
    EXPECT_TRUE(same_as_libc("%*1$d|%1$d", 4));
    EXPECT_TRUE(same_as_libc("%'d|%Lf|%qd", 1234567, 1.5L, 5LL));
    EXPECT_TRUE(same_as_libc("[%5000d][%.5000u]", 1, 2u));
    EXPECT_TRUE(same_as_libc("[%hhs][%zc][%lp]", "a", 'b', (void*)0));
    EXPECT_TRUE(same_as_libc("trailing %"));
    EXPECT_TRUE(same_as_libc("%y unknown %d", 1));
}

TEST(FastFormat, LongTextAndPaddingCrossTheStreamBuffer) {
    const std::string long_text(3000, 'q');
    EXPECT_TRUE(same_as_libc("[%s]", long_text.c_str()));
    EXPECT_TRUE(same_as_libc("[%4000d][%-4000s|][%.4000d]", -5, "x", 9));
    EXPECT_TRUE(same_as_libc("%s%s%s", long_text.c_str(), "-", long_text.c_str()));
    // Text already handed to the stream when the form for the C library
    // comes: only the rest may be written after it.
    EXPECT_TRUE(same_as_libc("%s then %.2f and %d", long_text.c_str(), 2.5, 42));
    EXPECT_TRUE(same_as_libc("%4000d then %e", 1, 1.0));
}

// A failed write gives -1 and errno as vfprintf does, so the caller can report
// "Unable to write output".
TEST(FastFormat, FailedWriteIsReported) {
    FILE* f = std::fopen("/dev/full", "w");
    if (f == nullptr) GTEST_SKIP() << "no /dev/full";
    char buffer[4096];
    setvbuf(f, buffer, _IOFBF, sizeof buffer);
    const std::string text(10000, 'x');
    errno = 0;
    EXPECT_EQ(fast_fprintf(f, "%s", text.c_str()), -1);
    EXPECT_EQ(errno, ENOSPC);
    std::fclose(f);

    // Text that fits the buffer fails only when flushed, as with the library.
    f = std::fopen("/dev/full", "w");
    ASSERT_NE(f, nullptr);
    setvbuf(f, buffer, _IOFBF, sizeof buffer);
    EXPECT_EQ(fast_fprintf(f, "%d", 12), 2);
    EXPECT_NE(std::fflush(f), 0);
    std::fclose(f);
}

// Seeded random formats over every supported form, with literal text
// between the conversions, compared byte for byte.
struct generated_arg {
    enum kind_t { int_arg, long_arg, long_long_arg, pointer_arg } kind;
    long long value;
    const void* pointer;
};

class format_generator {
  public:
    explicit format_generator(uint32_t seed) : rng_(seed) {}

    // A format of up to three conversions and the arguments it takes (at most three).
    void next(std::string& fmt, std::vector<generated_arg>& args) {
        fmt.clear();
        args.clear();
        literal(fmt);
        const int conversions = pick(0, 3);
        for (int i = 0; i < conversions && args.size() < 3; ++i) {
            conversion(fmt, args, 3 - args.size());
            literal(fmt);
        }
    }

  private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    void literal(std::string& fmt) {
        static const char chars[] = "abcXYZ019 .:,[]()<>-+#*\t";
        for (int n = pick(0, 8); n > 0; --n) fmt += chars[pick(0, int(sizeof chars) - 2)];
        if (chance(5)) fmt += "%%";
    }

    long long integer() {
        static const long long special[] = {
            0,       1,       -1,       7,         10,        99,      100,     255,    256,  65535,
            INT_MAX, INT_MIN, UINT_MAX, LLONG_MAX, LLONG_MIN, -100000, 1000000, 0x7fff, -129, 128};
        if (chance(50)) return special[pick(0, int(std::size(special)) - 1)];
        long long v = static_cast<long long>(rng_() | (uint64_t(rng_()) << 32));
        return v >> pick(0, 63);
    }

    const void* pointer(char conv) {
        static const char* const texts[] = {
            "",           "a",
            "tcp",        "192.168.0.1",
            "Flags [S.]", "a longer piece of text that runs over thirty-two bytes"};
        if (conv == 'p') {
            if (chance(15)) return nullptr;
            return reinterpret_cast<const void*>(uintptr_t(integer()));
        }
        if (chance(5)) return nullptr;
        return texts[pick(0, int(std::size(texts)) - 1)];
    }

    void conversion(std::string& fmt, std::vector<generated_arg>& args, size_t room) {
        static const char convs[] = "diuxXocsp";
        const char conv = convs[pick(0, int(sizeof convs) - 2)];
        fmt += '%';
        for (int n = pick(0, 3); n > 0; --n) fmt += "-0+ #"[pick(0, 4)];
        const bool numeric = conv != 'c' && conv != 's' && conv != 'p';
        size_t stars = 0;
        if (chance(25) && room > 1) {
            fmt += '*';
            args.push_back({generated_arg::int_arg, pick(-30, 30), nullptr});
            ++stars;
        } else if (chance(50)) {
            fmt += std::to_string(chance(90) ? pick(1, 25) : pick(100, 400));
        }
        if (chance(40)) {
            fmt += '.';
            if (chance(30) && room > stars + 1) {
                fmt += '*';
                args.push_back({generated_arg::int_arg, pick(-5, 30), nullptr});
            } else if (chance(85)) {
                fmt += std::to_string(pick(0, 25));
            }
        }
        generated_arg::kind_t kind = generated_arg::int_arg;
        if (numeric) {
            static const char* const lengths[] = {"", "", "", "hh", "h", "l", "ll", "z", "j", "t"};
            const char* len = lengths[pick(0, int(std::size(lengths)) - 1)];
            fmt += len;
            if (len[0] == 'l' && len[1] == 'l')
                kind = generated_arg::long_long_arg;
            else if (len[0] == 'l' || len[0] == 'z' || len[0] == 'j' || len[0] == 't')
                kind = generated_arg::long_arg;
        } else if (conv != 'c') {
            kind = generated_arg::pointer_arg;
        }
        fmt += conv;
        if (kind == generated_arg::pointer_arg)
            args.push_back({kind, 0, pointer(conv)});
        else if (kind == generated_arg::int_arg)
            args.push_back({kind, static_cast<int>(integer()), nullptr});
        else
            args.push_back({kind, integer(), nullptr});
    }

    std::mt19937 rng_;
};

// Passes each generated argument with its own type, as a call site would.
template <typename... A>
::testing::AssertionResult check_generated(const std::string& fmt, const generated_arg* it,
                                           const generated_arg* end, A... passed) {
    if constexpr (sizeof...(A) == 3) {
        return same_as_libc(fmt.c_str(), passed...);
    } else {
        if (it == end) return same_as_libc(fmt.c_str(), passed...);
        switch (it->kind) {
            case generated_arg::int_arg:
                return check_generated(fmt, it + 1, end, passed..., int(it->value));
            case generated_arg::long_arg:
                return check_generated(fmt, it + 1, end, passed..., long(it->value));
            case generated_arg::long_long_arg:
                return check_generated(fmt, it + 1, end, passed..., it->value);
            case generated_arg::pointer_arg:
                return check_generated(fmt, it + 1, end, passed..., it->pointer);
        }
        return ::testing::AssertionFailure() << "unknown argument kind";
    }
}

TEST(FastFormat, RandomFormatsMatchLibc) {
    format_generator gen(20240611);
    std::string fmt;
    std::vector<generated_arg> args;
    int failures = 0;
    for (int i = 0; i < 20000 && failures < 10; ++i) {
        gen.next(fmt, args);
        const ::testing::AssertionResult same =
            check_generated(fmt, args.data(), args.data() + args.size());
        EXPECT_TRUE(same) << "case " << i;
        if (!same) ++failures;
    }
}

}  // namespace
}  // namespace netsift
