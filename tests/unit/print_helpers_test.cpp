#include "core/print_helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "decode.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::bytes;
using support::decode_session;

constexpr code_name colours[] = {{1, "red"}, {2, "green"}, {1, "shadowed"}, {0, nullptr}};
constexpr code_name abc_bits[] = {{1, "A"}, {2, "B"}, {4, "C"}, {0, nullptr}};

TEST(CodeToName, FoundAndFallbacks) {
    EXPECT_STREQ(code_to_name(colours, "unknown (%u)", 1), "red");  // first match wins
    EXPECT_STREQ(code_to_name(colours, "unknown (%u)", 99), "unknown (99)");
    EXPECT_STREQ(code_to_name(colours, nullptr, 7), "#7");
    EXPECT_STREQ(code_to_name(nullptr, "0x%04x", 0x800), "0x0800");
    EXPECT_STREQ(code_to_name(colours, "%%s-%u", 5), "%s-5");

    char small[5];
    EXPECT_STREQ(code_to_name_r(colours, "unknown (%u)", 2, small, sizeof small), "green");
    EXPECT_STREQ(code_to_name_r(colours, "unknown (%u)", 99, small, sizeof small), "unkn");
    EXPECT_STREQ(code_to_name_r(nullptr, nullptr, 3, small, sizeof small), "#3");
}

TEST(CodeToName, FourResultsLiveTogether) {
    // Each call takes the next of four buffers, so four fallbacks can be
    // arguments of one print call and the fifth reuses the first buffer.
    const char* a = code_to_name(colours, "x%u", 10);
    const char* b = code_to_name(colours, "x%u", 11);
    const char* c = code_to_name(colours, "x%u", 1);  // a name still uses up a buffer
    const char* d = code_to_name(colours, "x%u", 13);
    EXPECT_STREQ(a, "x10");
    EXPECT_STREQ(b, "x11");
    EXPECT_STREQ(c, "red");
    EXPECT_STREQ(d, "x13");
    const char* e = code_to_name(colours, "x%u", 14);
    EXPECT_EQ(a, e);
    EXPECT_STREQ(a, "x14");
    EXPECT_STREQ(b, "x11");
}

TEST(CodeArrayToName, IndexChecks) {
    const char* const names[] = {"zero", nullptr, "two"};
    EXPECT_STREQ(code_array_to_name(names, 3, "bad %d", 0), "zero");
    EXPECT_STREQ(code_array_to_name(names, 3, "bad %d", 2), "two");
    EXPECT_STREQ(code_array_to_name(names, 3, "bad %d", 1), "bad 1");
    EXPECT_STREQ(code_array_to_name(names, 3, "bad %d", 3), "bad 3");
    EXPECT_STREQ(code_array_to_name(names, 3, nullptr, -1), "#-1");
    EXPECT_STREQ(code_array_to_name(names, 2, nullptr, 2), "#2");  // beyond the stated count
}

TEST(BitsToNames, MatchingRule) {
    constexpr code_name with_zero[] = {{0, "some-clear"}, {8, "D"}, {0, nullptr}};
    constexpr code_name multi_bit[] = {{3, "AB"}, {0x80000000u, "top"}, {0, nullptr}};
    struct row {
        const char* what;
        const code_name* table;
        const char* fmt;
        uint32_t value;
        const char* joined;
        const char* nosep;
    };
    const row rows[] = {
        {"bits in table order", abc_bits, nullptr, 0x5, "A, C", "AC"},
        {"all named bits", abc_bits, nullptr, 0x7, "A, B, C", "ABC"},
        {"unnamed bits are not shown", abc_bits, nullptr, 0x12, "B", "B"},
        {"no match: null format", abc_bits, nullptr, 0, "#00000000", "#00000000"},
        {"no match: caller's format", abc_bits, "none", 0x10, "none", "none"},
        {"a zero code matches when a bit is clear", with_zero, nullptr, 0x8, "some-clear, D",
         "some-clearD"},
        {"a zero code does not match all ones", with_zero, nullptr, 0xffffffffu, "D", "D"},
        {"a code of several bits never matches", multi_bit, "[%x]", 0x3, "[3]", "[3]"},
        {"bit 31", multi_bit, nullptr, 0x80000003u, "top", "top"},
        {"null table", nullptr, "0x%x", 0x5, "0x5", "0x5"},
    };
    for (const row& r : rows) {
        EXPECT_STREQ(bits_to_names(r.table, r.fmt, r.value), r.joined) << r.what;
        EXPECT_STREQ(bits_to_names_nosep(r.table, r.fmt, r.value), r.nosep) << r.what;
    }
}

TEST(BitsToNames, LongResultIsCutAt255) {
    static const std::string long_name(100, 'n');
    code_name table[33];
    for (int i = 0; i < 32; ++i) table[i] = {1u << i, long_name.c_str()};
    table[32] = {0, nullptr};
    const std::string joined = bits_to_names(table, nullptr, 0xffffffffu);
    EXPECT_EQ(joined.size(), 255u);
    EXPECT_EQ(joined, (long_name + ", " + long_name + ", " + long_name).substr(0, 255));
}

TEST(PrefixLength, Ipv4Masks) {
    const struct {
        uint32_t mask;
        int expected;
    } rows[] = {
        {0x00000000, 0},  {0xffffffff, 32}, {0xffffff00, 24}, {0x80000000, 1},  {0xfffffffe, 31},
        {0xfffff800, 21}, {0x00ffffff, -1}, {0xffff00ff, -1}, {0x00000001, -1}, {0x7fffffff, -1},
    };
    for (const auto& r : rows)
        EXPECT_EQ(mask_to_prefix_len(r.mask), r.expected) << std::hex << r.mask;
}

TEST(PrefixLength, Ipv6Masks) {
    auto mask = [](std::initializer_list<uint8_t> head) {
        std::array<uint8_t, 16> m{};
        std::copy(head.begin(), head.end(), m.begin());
        return m;
    };
    std::array<uint8_t, 16> all;
    all.fill(0xff);
    const struct {
        const char* what;
        std::array<uint8_t, 16> m;
        int expected;
    } rows[] = {
        {"all ones", all, 128},
        {"all zeros", mask({}), 0},
        {"/64", mask({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}), 64},
        {"/68", mask({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xf0}), 68},
        {"stops after the first byte that is not 0xff", mask({0xff, 0xc0, 0xff, 0xff}), 10},
        {"a non-contiguous byte adds nothing", mask({0xff, 0x81, 0xff}), 8},
        {"/127",
         mask({0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff,
               0xff, 0xfe}),
         127},
    };
    for (const auto& r : rows) EXPECT_EQ(mask6_to_prefix_len(r.m.data()), r.expected) << r.what;
}

TEST(VerifySignature, AlwaysUnchecked) {
    decode_session s;
    const uint8_t msg[4] = {1, 2, 3, 4};
    const int status = verify_signature(&s.opts, msg, 4, msg + 2, nullptr, nullptr);
    EXPECT_EQ(status, CANT_CHECK_SIGNATURE);
    EXPECT_STREQ(code_to_name(signature_status_names, "Unknown", uint32_t(status)), "unchecked");
    EXPECT_STREQ(code_to_name(signature_status_names, "Unknown", 2), "can't allocate memory");
    EXPECT_EQ(s.take(), "");
}

TEST(Escaping, EachByte) {
    const struct {
        uint8_t b;
        const char* expected;
    } rows[] = {
        {'a', "a"},     {' ', " "},    {'~', "~"},    {0x00, "^@"},  {0x09, "^I"},
        {0x0a, "^J"},   {0x1b, "^["},  {0x1f, "^_"},  {0x7f, "^?"},  {0x80, "M-^@"},
        {0x8a, "M-^J"}, {0xa0, "M- "}, {0xc1, "M-A"}, {0xe9, "M-i"}, {0xff, "M-^?"},
    };
    for (const auto& r : rows) {
        decode_session s;
        print_escaped_char(&s.opts, r.b);
        EXPECT_EQ(s.take(), r.expected) << int(r.b);
    }
}

struct escaped_result {
    std::string text;
    int result;
};

// Runs one of the escaped string printers on a heap copy of data whose end is
// snap_end, with `n` as the count or field size.
template <class F>
escaped_result escaped(const bytes& data, F&& printer) {
    decode_session s;
    int result = -1;
    std::string text = s.run(data, [&](dissector_options* o, const uint8_t* p, unsigned) {
        result = printer(o, p, o->snap_end);
    });
    return {text, result};
}

TEST(Escaping, StringPrinters) {
    struct row {
        const char* what;
        bytes data;
        int (*print)(dissector_options*, const uint8_t*, const uint8_t*);
        std::string text;
        int result;
    };
    const row rows[] = {
        {"escaped: NUL ends it",
         {'a', 'b', 0, 'c'},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped(o, p, e);
         },
         "ab",
         0},
        {"escaped: end before any NUL",
         {'a', 0x0a},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped(o, p, e);
         },
         "a^J",
         1},
        {"escaped: empty capture",
         {},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped(o, p, e);
         },
         "",
         1},
        {"escaped_n: NULs are printed",
         {'a', 0x00, 0xc1, 'z'},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped_n(o, p, 3, e);
         },
         "a^@M-A",
         0},
        {"escaped_n: end before n bytes",
         {'a', 'b'},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped_n(o, p, 3, e);
         },
         "ab",
         1},
        {"escaped_zp: padding is not printed",
         {'a', 'b', 0, 0},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped_zp(o, p, 4, e);
         },
         "ab",
         0},
        {"escaped_zp: a full field without NUL",
         {'a', 'b', 'c', 'd', 'e'},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped_zp(o, p, 4, e);
         },
         "abcd",
         0},
        {"escaped_zp: NUL before the end of a short capture",
         {'a', 0},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped_zp(o, p, 8, e);
         },
         "a",
         0},
        {"escaped_zp: end before n bytes and before a NUL",
         {'a', 'b'},
         [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
             return print_escaped_zp(o, p, 8, e);
         },
         "ab",
         1},
    };
    for (const row& r : rows) {
        const escaped_result got = escaped(r.data, r.print);
        EXPECT_EQ(got.text, r.text) << r.what;
        EXPECT_EQ(got.result, r.result) << r.what;
    }
}

TEST(Escaping, NullEndMeansNoLimitAndLongTextIsWhole) {
    decode_session s;
    const char text[] = "plain\x01text";
    EXPECT_EQ(print_escaped(&s.opts, reinterpret_cast<const uint8_t*>(text), nullptr), 0);
    EXPECT_EQ(s.take(), "plain^Atext");

    // Longer than any internal piece of output.
    const bytes many(300, 0xff);
    const escaped_result got =
        escaped(many, [](dissector_options* o, const uint8_t* p, const uint8_t* e) {
            return print_escaped_n(o, p, 300, e);
        });
    std::string expected;
    for (int i = 0; i < 300; ++i) expected += "M-^?";
    EXPECT_EQ(got.text, expected);
    EXPECT_EQ(got.result, 0);
}

TEST(SafePrinting, CharsAndStrings) {
    decode_session s;
    print_safe_char(&s.opts, 'A');
    print_safe_char(&s.opts, 0x0a);
    print_safe_char(&s.opts, 0x7f);
    print_safe_char(&s.opts, 0xff);
    print_safe_char(&s.opts, ' ');
    EXPECT_EQ(s.take(), "A\\0x0a\\0x7f\\0xff ");
    print_safe_string(&s.opts, "ab\tcdef", 4);
    EXPECT_EQ(s.take(), "ab\\0x09c");
    print_safe_string(&s.opts, "xy", 10);
    EXPECT_EQ(s.take(), "xy");
}

TEST(UnknownData, DumpsOrReportsCallerErrors) {
    const bytes data = {0x01, 0x02, 0x03, 0x04, 0x05};
    struct row {
        const char* what;
        long start;  // from the first byte; the capture holds 5
        int length;
        std::string text;
        int result;
    };
    const row rows[] = {
        {"whole data", 0, 5, "\n\t  0x0000:  0102 0304 05", 1},
        {"length cut to the capture", 3, 100, "\n\t  0x0000:  0405", 1},
        {"start at snap_end prints nothing", 5, 10, "", 1},
        {"zero length prints nothing", 0, 0, "", 1},
        {"negative length", 0, -1,
         "\n\t  Dissector error: print_unknown_data called with negative length", 0},
        {"start past snap_end", 6, 1,
         "\n\t  Dissector error: print_unknown_data called with pointer past end of packet", 0},
    };
    for (const row& r : rows) {
        decode_session s;
        int result = -1;
        // The heap buffer has one spare byte past the capture, so a start
        // one beyond snap_end is a valid pointer that must not be read.
        bytes padded = data;
        padded.push_back(0xee);
        const std::string text =
            s.run(padded, [&](dissector_options* o, const uint8_t* p, unsigned) {
                o->snap_end = p + 5;
                result = print_unknown_data(o, p + r.start, "\n\t  ", r.length);
            });
        EXPECT_EQ(text, r.text) << r.what;
        EXPECT_EQ(result, r.result) << r.what;
    }
}

}  // namespace
}  // namespace netsift
