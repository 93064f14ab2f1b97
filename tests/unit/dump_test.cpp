#include "core/dump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "decode.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::bytes;
using support::decode_session;

// The hex-and-ASCII dump written straight from its printf formats, one call
// per pair, to hold the line-at-a-time formatter to the same bytes.
std::string reference_hex_ascii(const char* prefix, const bytes& data, unsigned offset) {
    std::string out, hex, ascii;
    char piece[128];
    auto flush = [&] {
        std::snprintf(piece, sizeof piece, "%s0x%04x: %-*s  ", prefix, offset, 40, hex.c_str());
        out += piece + ascii;
        hex.clear();
        ascii.clear();
        offset += 16;
    };
    auto ascii_of = [](uint8_t b) { return char(b > 0x20 && b < 0x7f ? b : '.'); };
    size_t i = 0;
    for (; i + 1 < data.size(); i += 2) {
        std::snprintf(piece, sizeof piece, " %02x%02x", data[i], data[i + 1]);
        hex += piece;
        ascii += ascii_of(data[i]);
        ascii += ascii_of(data[i + 1]);
        if (hex.size() == 40) flush();
    }
    if (i < data.size()) {
        std::snprintf(piece, sizeof piece, " %02x", data[i]);
        hex += piece;
        ascii += ascii_of(data[i]);
    }
    if (!hex.empty()) flush();
    return out;
}

std::string reference_hex(const char* prefix, const bytes& data, unsigned offset) {
    std::string out;
    char piece[128];
    size_t pairs = data.size() / 2, i = 0;
    for (; i < pairs; ++i) {
        if (i % 8 == 0) {
            std::snprintf(piece, sizeof piece, "%s0x%04x: ", prefix, offset);
            out += piece;
            offset += 16;
        }
        std::snprintf(piece, sizeof piece, " %02x%02x", data[2 * i], data[2 * i + 1]);
        out += piece;
    }
    if (data.size() % 2) {
        if (pairs % 8 == 0) {
            std::snprintf(piece, sizeof piece, "%s0x%04x: ", prefix, offset);
            out += piece;
        }
        std::snprintf(piece, sizeof piece, " %02x", data.back());
        out += piece;
    }
    return out;
}

std::string hex_ascii(const bytes& data, unsigned offset = 0, size_t caplen = size_t(-1),
                      const char* prefix = "\n\t") {
    decode_session s;
    return s.run(
        data,
        [&](dissector_options* o, const uint8_t* p, unsigned n) {
            dump_hex_ascii_from(o, prefix, p, n, offset);
        },
        caplen);
}

std::string hex(const bytes& data, unsigned offset = 0, size_t caplen = size_t(-1)) {
    decode_session s;
    return s.run(
        data,
        [&](dissector_options* o, const uint8_t* p, unsigned n) {
            dump_hex_from(o, "\n\t", p, n, offset);
        },
        caplen);
}

std::string ascii(const bytes& data, size_t caplen = size_t(-1)) {
    decode_session s;
    return s.run(
        data, [](dissector_options* o, const uint8_t* p, unsigned n) { dump_ascii(o, p, n); },
        caplen);
}

bytes counting(size_t n) {
    bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(0x40 + i);
    return b;
}

TEST(HexAsciiDump, LineShapes) {
    struct row {
        const char* what;
        bytes data;
        unsigned offset;
        std::string expected;
    };
    const std::string pad37(37, ' ');
    const row rows[] = {
        {"one byte: group padded to the ASCII column",
         {0x45},
         0,
         "\n\t0x0000:  45" + pad37 + "  E"},
        {"three bytes, the blank shows as a dot",
         {0x45, 0x00, 0x20},
         0,
         "\n\t0x0000:  4500 20" + std::string(32, ' ') + "  E.."},
        {"sixteen bytes: one full line, no empty second line", counting(16), 0,
         "\n\t0x0000:  4041 4243 4445 4647 4849 4a4b 4c4d 4e4f  @ABCDEFGHIJKLMNO"},
        {"seventeen bytes: a second line with one group", counting(17), 0,
         "\n\t0x0000:  4041 4243 4445 4647 4849 4a4b 4c4d 4e4f  @ABCDEFGHIJKLMNO"
         "\n\t0x0010:  50" +
             pad37 + "  P"},
        {"offsets past 0xffff widen the field", counting(17), 0xfff0,
         "\n\t0xfff0:  4041 4243 4445 4647 4849 4a4b 4c4d 4e4f  @ABCDEFGHIJKLMNO"
         "\n\t0x10000:  50" +
             pad37 + "  P"},
        {"non-printing bytes and 0x7f are dots",
         {0x7e, 0x7f, 0x80, 0xff, 0x21, 0x1f},
         0,
         "\n\t0x0000:  7e7f 80ff 211f" + std::string(25, ' ') + "  ~...!."},
        {"no bytes print nothing", {}, 0, ""},
    };
    for (const row& r : rows) EXPECT_EQ(hex_ascii(r.data, r.offset), r.expected) << r.what;
}

TEST(HexDump, LineShapes) {
    struct row {
        const char* what;
        bytes data;
        unsigned offset;
        std::string expected;
    };
    const row rows[] = {
        {"one byte", {0x45}, 0, "\n\t0x0000:  45"},
        {"sixteen bytes", counting(16), 0, "\n\t0x0000:  4041 4243 4445 4647 4849 4a4b 4c4d 4e4f"},
        {"seventeen bytes: the odd byte opens a new line", counting(17), 0,
         "\n\t0x0000:  4041 4243 4445 4647 4849 4a4b 4c4d 4e4f\n\t0x0010:  50"},
        {"eighteen bytes", counting(18), 0,
         "\n\t0x0000:  4041 4243 4445 4647 4849 4a4b 4c4d 4e4f\n\t0x0010:  5051"},
        {"five-digit offsets", {0xab, 0xcd, 0xef}, 0x12340, "\n\t0x12340:  abcd ef"},
        {"no bytes print nothing", {}, 0, ""},
    };
    for (const row& r : rows) EXPECT_EQ(hex(r.data, r.offset), r.expected) << r.what;
}

TEST(Dumps, LimitedToCapturedBytes) {
    const bytes frame = counting(40);
    // The length passed is the full 40; only 5 bytes are in the buffer.
    EXPECT_EQ(hex(frame, 0, 5), "\n\t0x0000:  4041 4243 44");
    EXPECT_EQ(hex_ascii(frame, 0, 5),
              "\n\t0x0000:  4041 4243 44" + std::string(27, ' ') + "  @ABCD");
    EXPECT_EQ(ascii(frame, 3), "\n@AB");
    EXPECT_EQ(hex(frame, 0, 0), "");

    // A start beyond snap_end has nothing to show, whatever length is given.
    decode_session s;
    const bytes b = {1, 2, 3, 4};
    std::string out = s.run(b, [](dissector_options* o, const uint8_t* p, unsigned) {
        o->snap_end = p + 2;
        dump_hex(o, "\n\t", p + 3, 100);
        dump_hex_ascii(o, "\n\t", p + 3, 100);
        dump_ascii(o, p + 3, 100);
        dump_payload(o, p + 2, 100);
    });
    EXPECT_EQ(out, "\n");
}

TEST(Dumps, MatchTheirPrintfFormats) {
    std::mt19937 rng(7);
    const unsigned offsets[] = {0, 0x10, 0xffe0, 0xfffffff0u};
    for (int round = 0; round < 300; ++round) {
        bytes data(rng() % 70);
        for (uint8_t& b : data) b = uint8_t(rng());
        const unsigned offset = offsets[round % 4];
        ASSERT_EQ(hex_ascii(data, offset, size_t(-1), "\n\t  "),
                  reference_hex_ascii("\n\t  ", data, offset))
            << "length " << data.size() << " offset " << offset;
        ASSERT_EQ(hex(data, offset), reference_hex("\n\t", data, offset))
            << "length " << data.size() << " offset " << offset;
    }
}

TEST(Dumps, PayloadPrinterIsHexAsciiWithTabPrefix) {
    decode_session s;
    EXPECT_EQ(s.opts.default_payload_printer, &dump_payload);
    const bytes data = counting(20);
    EXPECT_EQ(s.run(data, dump_payload), hex_ascii(data));
}

TEST(AsciiDump, LineEndsAndNonText) {
    struct row {
        const char* what;
        bytes data;
        std::string expected;
    };
    const row rows[] = {
        {"CR among the last two bytes vanishes", {'a', '\r', 'b'}, "\nab"},
        {"lone CR inside the text is a dot", {'a', '\r', 'b', 'c'}, "\na.bc"},
        {"CR LF is a plain line end", {'a', '\r', '\n', 'b'}, "\na\nb"},
        {"CR as the last byte vanishes", {'a', '\r'}, "\na"},
        {"blank, tab and LF print as themselves", {' ', '\t', 'x', '\n'}, "\n \tx\n"},
        {"other bytes are dots", {0x00, 0x7f, 0x80, 0xff, 0x0b}, "\n....."},
        {"nothing but the newline for no bytes", {}, "\n"},
    };
    for (const row& r : rows) EXPECT_EQ(ascii(r.data), r.expected) << r.what;
}

TEST(AsciiDump, LongTextComesOutWhole) {
    // Longer than any internal piece, with a CR LF straddling a piece boundary.
    bytes data;
    for (int i = 0; i < 1500; ++i) data.push_back(uint8_t('a' + i % 26));
    data[510] = '\r';
    data[511] = '\n';
    std::string expected = "\n";
    for (size_t i = 0; i < data.size(); ++i)
        if (i != 510) expected += char(data[i]);
    EXPECT_EQ(ascii(data), expected);
}

}  // namespace
}  // namespace netsift

namespace netsift {
namespace {

// A dump written through a real stream: straight into a fully buffered
// stream's buffer (several blocks of it, with text before and after), and
// through the stream's own calls when it is line-buffered; the bytes are the
// same either way.
TEST(Dumps, StraightIntoTheStreamsBufferOrThroughIt) {
    std::mt19937 gen(7);
    bytes data(5000);
    for (auto& b : data) b = uint8_t(gen());
    const std::string expected = "before" + reference_hex_ascii("\n\t", data, 0) +
                                 reference_hex("\n\t", data, 0) + "after";
    for (int mode : {_IOFBF, _IOLBF}) {
        FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        static char buffer[8192];  // written out several times over
        std::setvbuf(f, buffer, mode, sizeof buffer);
        dissector_options o;
        init_dissector_options(&o);
        o.out = f;
        o.snap_end = data.data() + data.size();
        ns_print(&o, "before");
        dump_hex_ascii(&o, "\n\t", data.data(), unsigned(data.size()));
        dump_hex(&o, "\n\t", data.data(), unsigned(data.size()));
        ns_print(&o, "after");
        std::fflush(f);
        std::rewind(f);
        std::string got;
        for (int c; (c = std::fgetc(f)) != EOF;) got += char(c);
        std::fclose(f);
        EXPECT_TRUE(got == expected) << "mode " << mode;
    }
}

}  // namespace
}  // namespace netsift

namespace netsift {
namespace {

// A fully buffered stream whose output collects in a string, so a dump takes
// the path that builds its lines straight in the stream's buffer.
class string_stream {
public:
    explicit string_stream(size_t buffer_size) : buffer_(buffer_size) {
        cookie_io_functions_t io{};
        io.write = [](void* cookie, const char* data, size_t n) -> ssize_t {
            static_cast<std::string*>(cookie)->append(data, n);
            return ssize_t(n);
        };
        file_ = fopencookie(&text_, "w", io);
        std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
        init_dissector_options(&opts);
        opts.out = file_;
    }
    ~string_stream() { std::fclose(file_); }
    // What `dump` writes after some text already in the stream.
    template <class Dump>
    std::string run(Dump&& dump) {
        ns_print(&opts, "-");
        dump(&opts);
        std::fflush(file_);
        std::string out = text_.substr(1);
        text_.clear();
        return out;
    }
    dissector_options opts;
    string_stream(const string_stream&) = delete;
    string_stream& operator=(const string_stream&) = delete;

private:
    std::vector<char> buffer_;
    std::string text_;
    FILE* file_;
};

// Every length from 0 to 80 at even and odd starts, offsets either side of
// 0xffff and at the top of the range (where the offset field widens and
// wraps), every byte value on full lines, prefixes up to and past the 16
// bytes stored in one piece, and a buffer too small to lend a block; each
// slice in a heap buffer of exactly its size so a read past it is caught;
// with each line builder the machine has.
TEST(Dumps, BlockPathMatchesTheLineFormat) {
    std::mt19937 rng(12);
    bytes source(256 + 96);
    for (size_t i = 0; i < 256; ++i) source[i] = uint8_t(i);
    std::shuffle(source.begin(), source.begin() + 256, rng);
    for (size_t i = 256; i < source.size(); ++i) source[i] = uint8_t(rng());
    const unsigned offsets[] = {0, 0x10, 0x7, 0xffc0, 0xffe1, 0xfffff, 0xfffffff0u};
    const char* prefixes[] = {"\n\t", "", "\n\t  ", "\n\t12345678901234", "\n\t123456789012345"};
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 80; ++n) lengths.push_back(n);
    lengths.push_back(256);
    lengths.push_back(source.size() - 1);
    struct back_to_the_best {
        ~back_to_the_best() { use_dump_line_builder(best_dump_line_builder()); }
    } restore;
    for (dump_line_builder builder :
         {dump_line_builder::plain, dump_line_builder::sse2, dump_line_builder::ssse3}) {
        if (!use_dump_line_builder(builder)) {
            std::printf("line builder %d: not on this machine\n", int(builder));
            continue;
        }
        for (size_t buffer_size : {size_t(1) << 16, size_t(200)}) {
            string_stream stream(buffer_size);
            for (size_t length : lengths)
                for (size_t start : {size_t(0), size_t(1), size_t(3)}) {
                    if (start + length > source.size()) continue;
                    const bytes data(source.begin() + long(start),
                                     source.begin() + long(start + length));
                    auto exact = std::make_unique<uint8_t[]>(length);
                    std::copy(data.begin(), data.end(), exact.get());
                    for (unsigned offset : offsets)
                        for (const char* prefix : prefixes) {
                            // Asked for more than was captured: the dump stops at snap_end.
                            auto dump = [&](auto printer) {
                                return stream.run([&](dissector_options* o) {
                                    o->snap_end = exact.get() + length;
                                    printer(o, prefix, exact.get(), unsigned(length) + 7, offset);
                                });
                            };
                            const std::string where =
                                "length " + std::to_string(length) + " start " +
                                std::to_string(start) + " offset " + std::to_string(offset) +
                                " prefix length " + std::to_string(std::strlen(prefix)) +
                                " buffer " + std::to_string(buffer_size) + " builder " +
                                std::to_string(int(builder));
                            ASSERT_EQ(dump(dump_hex_ascii_from),
                                      reference_hex_ascii(prefix, data, offset))
                                << where;
                            ASSERT_EQ(dump(dump_hex_from), reference_hex(prefix, data, offset))
                                << where;
                        }
                }
        }
    }
}

// The -A text from its rule, a byte at a time: printable characters, blank,
// tab and LF as they are; a CR that ends a CR LF pair or sits among the last
// two bytes left out, any other CR and every other byte as '.'.
std::string reference_ascii(const bytes& data) {
    std::string out = "\n";
    for (size_t i = 0; i < data.size(); ++i) {
        const uint8_t b = data[i];
        if (b == '\r' && (data.size() - i <= 2 || data[i + 1] == '\n')) continue;
        const bool text = (b >= 0x20 && b < 0x7f) || b == '\t' || b == '\n';
        out += text ? char(b) : '.';
    }
    return out;
}

// -A through a real stream (straight into its buffer, or through a buffer of
// its own when the stream's is small), on text with CRs, CR LF pairs and
// other bytes at every place in and across the 16-byte pieces, at every
// length to 80 and past the 4 KiB block, each in an exactly sized buffer.
TEST(AsciiDump, ThroughAStreamMatchesItsRule) {
    std::mt19937 rng(3);
    const uint8_t alphabet[] = {'a', 'Z', ' ', '~', '\t', '\n', '\r', '\r', 0x00,
                                0x1f, 0x7f, 0x80, 0xff, 0x0b, '\n', '\r'};
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 80; ++n) lengths.push_back(n);
    for (size_t n : {4095, 4096, 4097, 9000}) lengths.push_back(n);
    for (size_t buffer_size : {size_t(1) << 16, size_t(200)}) {
        string_stream stream(buffer_size);
        for (int round = 0; round < 6; ++round)
            for (size_t length : lengths) {
                bytes data(length);
                // Mostly plain text in some rounds, so whole pieces without a
                // CR take the wide path; every byte value in the others.
                for (uint8_t& b : data)
                    b = round % 2 ? uint8_t(rng()) : rng() % 8 ? uint8_t('a' + rng() % 26)
                                                               : alphabet[rng() % 16];
                auto exact = std::make_unique<uint8_t[]>(length);
                std::copy(data.begin(), data.end(), exact.get());
                const std::string got = stream.run([&](dissector_options* o) {
                    o->snap_end = exact.get() + length;
                    dump_ascii(o, exact.get(), unsigned(length) + 5);
                });
                ASSERT_EQ(got, reference_ascii(data))
                    << "length " << length << " round " << round << " buffer " << buffer_size;
            }
    }
}

}  // namespace
}  // namespace netsift
