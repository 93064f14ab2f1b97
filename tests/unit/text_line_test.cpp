// text_line must give the bytes of the printf conversions and the escaped
// printer it stands in for: each case runs both ways and compares.
#include "core/text_line.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "core/print_helpers.h"
#include "decode.h"

// The reference formats are passed through a helper.
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

namespace netsift {
namespace {

using support::decode_session;

template <class... A>
std::string printf_text(const char* fmt, A... args) {
    char buf[128];
    std::snprintf(buf, sizeof buf, fmt, args...);
    return buf;
}

TEST(TextLine, NumbersMatchPrintf) {
    const uint64_t unsigned_values[] = {0,          1,          9,          10,
                                        99,         100,        101,        999,
                                        1000,       9999,       10000,      10001,
                                        65535,      65536,      99999999,   100000000,
                                        1000000000, 4294967295, 4294967296, 1234567890123,
                                        UINT64_MAX, UINT64_MAX - 1};
    const int64_t signed_values[] = {0, -1, 1, -9, -10, 42, -65535, INT32_MIN, INT32_MAX,
                                     INT64_MIN, INT64_MAX};
    const int widths[] = {1, 2, 4, 5, 8, 16};
    decode_session s;
    for (uint64_t v : unsigned_values) {
        { text_line(&s.opts).u(v); }
        EXPECT_EQ(s.take(), printf_text("%" PRIu64, v)) << v;
        for (int w : widths) {
            { text_line(&s.opts).hex(v, w); }
            EXPECT_EQ(s.take(), printf_text("%0*" PRIx64, w, v)) << v << " width " << w;
        }
    }
    for (unsigned v : {0u, 0x9u, 0x10u, 0xabu, 0xffu, 0x1234u, 0xbeefu, 0xffffu}) {
        { text_line(&s.opts).hex4(uint16_t(v)); }
        EXPECT_EQ(s.take(), printf_text("%04x", v)) << v;
        if (v > 0xff) continue;
        { text_line(&s.opts).hex_byte(uint8_t(v)); }
        EXPECT_EQ(s.take(), printf_text("%x", v)) << v;
    }
    for (int64_t v : signed_values) {
        { text_line(&s.opts).d(v); }
        EXPECT_EQ(s.take(), printf_text("%" PRId64, v)) << v;
    }
}

// Texts of every short length (each from a heap block of exactly its size,
// so a copy that reads past it is caught under AddressSanitizer), padded
// blocks and numbers of every digit count, appended when the line is nearly
// full: whatever the
// line holds then, the bytes come out whole and in order.
TEST(TextLine, AppendsAtEveryFillLevelNearTheEnd) {
    decode_session s;
    const uint64_t numbers[] = {0, 7, 42, 999, 65535, 4294967295u, 10000000000000000000ull,
                                UINT64_MAX};
    for (size_t fill = 440; fill <= 480; fill++) {
        const std::string prefix(fill, 'a');
        for (size_t n = 0; n <= 40; n++) {
            std::string text;
            for (size_t i = 0; i < n; i++) text += char('A' + i % 26);
            std::vector<char> exact(text.begin(), text.end());
            {
                text_line out(&s.opts);
                out.bytes(prefix.data(), prefix.size()).bytes(exact.data(), exact.size()).ch('|');
            }
            ASSERT_EQ(s.take(), prefix + text + "|") << "fill " << fill << " length " << n;
        }
        for (size_t n : {0, 3, 8}) {
            const char block[8] = {'p', 'a', 'd', 'd', 'e', 'd', '!', '?'};
            {
                text_line out(&s.opts);
                out.bytes(prefix.data(), prefix.size()).padded(block, n).ch('|');
            }
            ASSERT_EQ(s.take(), prefix + std::string(block, n) + "|")
                << "fill " << fill << " padded " << n;
        }
        for (uint64_t v : numbers) {
            {
                text_line out(&s.opts);
                out.bytes(prefix.data(), prefix.size()).u(v).hex(v, 4).hex4(uint16_t(v)).ch('|');
            }
            ASSERT_EQ(s.take(), prefix + printf_text("%" PRIu64 "%04" PRIx64 "%04x|", v, v,
                                                     unsigned(uint16_t(v))))
                << "fill " << fill << " value " << v;
        }
    }
}

// Every byte value, alone and in a run, and the ways `end` can cut the text.
TEST(TextLine, EscapedMatchesPrintEscaped) {
    std::vector<uint8_t> all(256);
    for (unsigned i = 0; i < 256; i++) all[i] = uint8_t(i);
    decode_session s;
    auto compare = [&](const uint8_t* p, unsigned n, const uint8_t* end, const char* what) {
        int fast;
        {
            text_line out(&s.opts);
            fast = out.escaped_n(p, n, end);
        }
        const std::string fast_text = s.take();
        const int slow = print_escaped_n(&s.opts, p, n, end);
        EXPECT_EQ(fast_text, s.take()) << what;
        EXPECT_EQ(fast, slow) << what;
    };
    for (unsigned i = 0; i < 256; i++) compare(&all[i], 1, all.data() + 256, "one byte");
    compare(all.data(), 256, all.data() + 256, "every byte");
    compare(all.data(), 256, nullptr, "no end");
    compare(all.data(), 256, all.data() + 100, "cut by end");
    compare(all.data(), 0, all.data(), "nothing");
    compare(all.data() + 10, 5, all.data() + 5, "start past end");
    compare(nullptr, 3, nullptr, "null text");
}

// More text than the line holds, between prints of its own, keeps its order.
TEST(TextLine, LongLineKeepsOrder) {
    decode_session s;
    std::string expected;
    {
        text_line out(&s.opts);
        for (int i = 0; i < 300; i++) {
            out.u(unsigned(i)).ch(',');
            expected += std::to_string(i) + ",";
        }
        // A length known only at run time, as a decoder's would be (given
        // as a constant, the compiler cannot follow flush() emptying the line
        // and warns of the copy).
        volatile size_t block_length = 700;
        const std::string block(block_length, 'x');
        out.bytes(block.data(), block.size());
        expected += block;
        out.flush();
        ns_print(&s.opts, "[%s]", "between");
        expected += "[between]";
        out.lit("end");
        expected += "end";
    }
    EXPECT_EQ(s.take(), expected);
}

}  // namespace
}  // namespace netsift
