#include "core/packet_entry.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/timestamp.h"
#include "decode.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::bytes;
using support::decode_session;

TEST(LinkTable, Pktap149FallsBackTo258) {
    EXPECT_EQ(find_link_decoder(149), find_link_decoder(258));
    EXPECT_EQ(find_link_decoder(147), nullptr);  // DLT_USER0 has no decoder
}

TEST(LinkTable, EachLinkTypeOnce) {
    for (const link_decoder_entry* a = link_decoder_table; a->decode; ++a)
        for (const link_decoder_entry* b = a + 1; b->decode; ++b)
            EXPECT_NE(a->first, b->first);
}

TEST(LinkTable, SelectionRefusesATypeWithoutDecoder) {
    decode_session s;
    EXPECT_EQ(select_link_decoder(&s.opts, 1), find_link_decoder(1));
    const struct {
        int link_type;
        const char* message;
    } rows[] = {
        {143, "packet printing is not supported for link type DOCSIS: use -w"},
        {4000, "packet printing is not supported for link type 4000: use -w"},
    };
    for (const auto& r : rows) {
        try {
            (void)select_link_decoder(&s.opts, r.link_type);
            ADD_FAILURE() << r.link_type << " was accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), r.message);
        }
    }
}

// A link decoder that prints "L", lowers snap_end to its second byte as a
// decoder of an inner part would, and claims `link_header_length` bytes.
unsigned link_header_length = 0;
unsigned marking_link_print(dissector_options* o, const pcap_pkthdr*, const uint8_t* p) {
    ns_print(o, "L");
    o->snap_end = p + 1;
    return link_header_length;
}

// Runs print_packet_entry over a copy of `frame` cut to caplen; the closing
// newline goes to stdout directly and is not part of the text returned.
std::string entry(decode_session& s, const bytes& frame, unsigned header_length,
                  size_t caplen = size_t(-1), uint32_t number = 1) {
    if (caplen > frame.size()) caplen = frame.size();
    link_header_length = header_length;
    s.opts.link_decoder = marking_link_print;
    bytes copy(frame.begin(), frame.begin() + long(caplen));
    pcap_pkthdr h{};
    h.ts.tv_sec = 1;
    h.ts.tv_usec = 2;
    h.caplen = uint32_t(caplen);
    h.len = uint32_t(frame.size());
    print_packet_entry(&s.opts, &h, copy.data(), number);
    return s.take();
}

TEST(PacketEntry, DumpKindAndStart) {
    const bytes frame = {'a', 'b', 'c', 'd', 'e', 'f'};
    struct row {
        const char* what;
        int hex_ascii, hex, ascii;
        unsigned header_length;
        size_t caplen;
        std::string expected;
    };
    const row rows[] = {
        {"-x: after the link header", 0, 1, 0, 2, 6, "L\n\t0x0000:  6364 6566"},
        {"-xx: the whole frame", 0, 2, 0, 2, 6, "L\n\t0x0000:  6162 6364 6566"},
        {"-X: after the link header", 1, 0, 0, 2, 6,
         "L\n\t0x0000:  6364 6566" + std::string(30, ' ') + "  cdef"},
        {"-XX: the whole frame", 2, 0, 0, 2, 6,
         "L\n\t0x0000:  6162 6364 6566" + std::string(25, ' ') + "  abcdef"},
        {"-A: after the link header", 0, 0, 1, 2, 6, "L\ncdef"},
        {"-AA: the whole frame", 0, 0, 2, 2, 6, "L\nabcdef"},
        {"-X wins over -x", 1, 1, 0, 2, 6,
         "L\n\t0x0000:  6364 6566" + std::string(30, ' ') + "  cdef"},
        {"-x wins over -A", 0, 1, 1, 2, 6, "L\n\t0x0000:  6364 6566"},
        {"header as long as the capture: no -A dump, not even its newline", 0, 0, 1, 6, 6, "L"},
        {"header longer than the capture: no -A dump, not even its newline", 0, 0, 1, 100, 6, "L"},
        {"header longer than the capture: -xx still dumps the frame", 0, 2, 0, 100, 6,
         "L\n\t0x0000:  6162 6364 6566"},
        // The decoder lowered snap_end; the dump sees the whole capture again,
        // and no more than the capture.
        {"-xx of a cut frame: the captured bytes only", 0, 2, 0, 2, 3, "L\n\t0x0000:  6162 63"},
        {"no dump asked for", 0, 0, 0, 2, 6, "L"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.hex_ascii_level = r.hex_ascii;
        s.opts.hex_level = r.hex;
        s.opts.ascii_level = r.ascii;
        EXPECT_EQ(entry(s, frame, r.header_length, r.caplen), r.expected) << r.what;
    }
}

TEST(PacketEntry, NumberAndTimeStampComeFirst) {
    decode_session s;
    s.opts.print_numbers = 1;
    s.opts.timestamp_style = 2;
    EXPECT_EQ(entry(s, {0}, 0, size_t(-1), 12), "   12  1.000002 L");
    s.opts.timestamp_style = 1;  // -t: no time stamp and no blank
    EXPECT_EQ(entry(s, {0}, 0, size_t(-1), 123456), "123456  L");
    s.opts.print_numbers = 0;
    EXPECT_EQ(entry(s, {0}, 0), "L");
}

TEST(PacketEntry, PppBsdosShowsOnlyTheTimeStampAndDumpsTheWholeFrame) {
    decode_session s;
    s.opts.timestamp_style = 2;
    EXPECT_EQ(s.packet(16, {0x01, 0x02, 0x03}, size_t(-1), 5, 6), "5.000006 ");
    s.opts.hex_level = 1;
    EXPECT_EQ(s.packet(16, {0x01, 0x02, 0x03}, size_t(-1), 5, 6), "5.000006 \n\t0x0000:  0102 03");
}

}  // namespace
}  // namespace netsift
