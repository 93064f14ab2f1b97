#include "core/checksum.h"

#include <gtest/gtest.h>

#include <random>

#include "decode.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::inet_sum;

uint16_t sum_of(std::initializer_list<bytes> parts) {
    std::vector<checksum_range> ranges;
    for (const bytes& b : parts) ranges.push_back({b.data(), int32_t(b.size())});
    return internet_checksum(ranges.data(), int(ranges.size()));
}

TEST(InternetChecksum, SmallStreams) {
    struct row {
        const char* what;
        std::vector<bytes> parts;
        uint16_t expected;
    };
    const row rows[] = {
        {"empty list", {}, 0xFFFF},
        {"zero bytes only", {bytes(7, 0)}, 0xFFFF},
        {"a pair", {{0x01, 0x02}}, uint16_t(~0x0102)},
        {"a pair split over two ranges", {{0x01}, {0x02}}, uint16_t(~0x0102)},
        {"an odd byte is a high-order byte", {{0x01}}, uint16_t(~0x0100)},
        {"empty ranges contribute nothing", {{}, {0x01}, {}, {0x02}}, uint16_t(~0x0102)},
        {"end-around carry", {{0xFF, 0xFF, 0x00, 0x01}}, uint16_t(~0x0001)},
        {"all ones sums to zero", {{0xFF, 0xFF}}, 0x0000},
    };
    for (const row& r : rows) {
        std::vector<checksum_range> ranges;
        for (const bytes& b : r.parts) ranges.push_back({b.data(), int32_t(b.size())});
        EXPECT_EQ(internet_checksum(ranges.data(), int(ranges.size())), r.expected) << r.what;
    }
}

// The word-summing fast path (blocks, odd start addresses, odd range ends
// carried into the next range) against the plain byte-pair sum of the test
// support library.
TEST(InternetChecksum, MatchesPlainSumForAnySplitAndAlignment) {
    std::mt19937 rng(7);
    bytes storage(2100);
    for (auto& b : storage) b = uint8_t(rng());
    for (int trial = 0; trial < 3000; trial++) {
        size_t start = rng() % 8;
        size_t total = rng() % 2000;
        bytes all(storage.begin() + long(start), storage.begin() + long(start + total));
        std::vector<checksum_range> ranges;
        size_t at = 0;
        while (at < total) {
            size_t n = std::min<size_t>(total - at, rng() % 3 == 0 ? rng() % 4 : rng() % 300);
            ranges.push_back({storage.data() + start + at, int32_t(n)});
            at += n;
        }
        ASSERT_EQ(internet_checksum(ranges.data(), int(ranges.size())), inet_sum({&all}))
            << "start " << start << " length " << total << " ranges " << ranges.size();
    }
}

// RFC 1071 done the plain way, with a 64-bit total so it stays exact on any
// length this test gives.
uint16_t reference_sum(const uint8_t* p, size_t n) {
    uint64_t sum = 0;
    for (size_t i = 0; i + 1 < n; i += 2) sum += uint64_t(p[i] << 8 | p[i + 1]);
    if (n % 2) sum += uint64_t(p[n - 1]) << 8;
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

// The wide loop sums 16-byte blocks in 32-bit lanes and adds the lanes into
// the total once per run of blocks: lengths around the block and run sizes,
// past 64 KiB, at every start offset within a block, on bytes that push the
// lanes to either end of their range (all zero words are the most negative
// once their top bit is flipped, all 0xFFFF words the most positive), split
// into a pseudo-header-sized range and the rest, and with a range ending
// inside a word.
TEST(InternetChecksum, WideSumMatchesReferenceAtRunBoundsAndExtremeBytes) {
    std::mt19937 rng(12);
    const size_t lengths[] = {0,     1,     15,    16,    17,    63,     64,     65,
                              127,   128,   129,   1499,  1500,  65519,  65534,  65535,
                              65536, 65537, 65551, 65552, 131072, 200001, 262144, 1048577};
    const uint8_t fills[] = {0x00, 0xFF, 0x80, 0x7F};
    bytes storage(1048577 + 32);
    for (int pattern = 0; pattern < 5; pattern++) {
        for (auto& b : storage) b = pattern < 4 ? fills[pattern] : uint8_t(rng());
        for (size_t length : lengths) {
            for (size_t start = 0; start < 16; start += (length > 70000 ? 5 : 1)) {
                const uint8_t* p = storage.data() + start;
                const uint16_t expected = reference_sum(p, length);
                checksum_range whole{p, int32_t(length)};
                ASSERT_EQ(internet_checksum(&whole, 1), expected)
                    << "pattern " << pattern << " length " << length << " start " << start;
                ASSERT_EQ(internet_checksum(p, length), expected)
                    << "one range, pattern " << pattern << " length " << length;
                if (length < 13) continue;
                checksum_range split[2] = {{p, 12}, {p + 12, int32_t(length - 12)}};
                ASSERT_EQ(internet_checksum(split, 2), expected)
                    << "12 + rest, pattern " << pattern << " length " << length;
                checksum_range odd[3] = {{p, 7}, {p + 7, int32_t(length - 8)},
                                         {p + length - 1, 1}};
                ASSERT_EQ(internet_checksum(odd, 3), expected)
                    << "7 + rest + 1, pattern " << pattern << " length " << length;
            }
        }
    }
}

TEST(InternetChecksum, HeaderVerifiesAndShouldBeRestoresField) {
    bytes h = support::ipv4_packet(support::ip4("10.0.0.1"), support::ip4("10.0.0.2"), 17, {});
    EXPECT_EQ(sum_of({h}), 0);
    const uint16_t good = uint16_t(h[10] << 8 | h[11]);
    builder broken(h);
    broken.put_be16(10, 0x1234);
    const uint16_t computed = sum_of({broken.get()});
    ASSERT_NE(computed, 0);
    EXPECT_EQ(checksum_should_be(0x1234, computed), good);
    EXPECT_EQ(checksum_should_be(0xFFFF, 0xFFFF), 0xFFFF);
}

// An IPv4 header with a source route option; the pseudo-header must carry the
// final destination of the route (RFC 791, RFC 768).
struct v4_fixture {
    bytes packet;
    bytes udp;
};

v4_fixture udp_over_ipv4(const bytes& options) {
    bytes udp = builder().be16(1000).be16(53).be16(12).be16(0).text("abcd");
    bytes ip = support::ipv4_packet(support::ip4("10.0.0.1"), support::ip4("10.0.0.2"), 17, udp,
                                    {.options = options});
    return {ip, udp};
}

uint16_t expected_v4(const char* destination, const bytes& udp, unsigned length) {
    bytes ph = builder()
                   .raw(support::addr(support::ip4("10.0.0.1")))
                   .raw(support::addr(support::ip4(destination)))
                   .u8(0)
                   .u8(17)
                   .be16(uint16_t(length));
    return inet_sum({&ph, &udp});
}

TEST(PseudoHeaderV4, SourceRouteSelectsFinalDestination) {
    struct row {
        const char* what;
        bytes options;
        const char* destination;
    };
    const row rows[] = {
        {"no options", {}, "10.0.0.2"},
        {"loose source route with two addresses",
         {131, 11, 4, 1, 2, 3, 4, 9, 9, 9, 9, 0},
         "9.9.9.9"},
        {"strict source route after a NOP", {1, 137, 7, 4, 7, 7, 7, 7, 0, 0, 0, 0}, "7.7.7.7"},
        {"route of length 6 or less is ignored", {131, 6, 4, 5, 5, 5, 0, 0}, "10.0.0.2"},
        {"record route is not a source route", {7, 7, 4, 8, 8, 8, 8, 0}, "10.0.0.2"},
        {"end of list stops the walk", {0, 131, 7, 4, 6, 6, 6, 6}, "10.0.0.2"},
        {"option length below 2 stops the walk",
         {68, 1, 131, 7, 4, 6, 6, 6, 6, 0, 0, 0},
         "10.0.0.2"},
    };
    support::decode_session s;
    for (const row& r : rows) {
        v4_fixture f = udp_over_ipv4(r.options);
        s.run(f.packet, [&](dissector_options* o, const uint8_t* p, unsigned) {
            const uint8_t* data = p + (p[0] & 0x0F) * 4;
            EXPECT_EQ(pseudo_header_checksum_v4(o, p, data, unsigned(f.udp.size()),
                                                unsigned(f.udp.size()), 17),
                      expected_v4(r.destination, f.udp, unsigned(f.udp.size())))
                << r.what;
        });
    }
}

TEST(PseudoHeaderV4, RouteOptionCutByCaptureIsNotFollowed) {
    v4_fixture f = udp_over_ipv4({131, 11, 4, 1, 2, 3, 4, 9, 9, 9, 9, 0});
    support::decode_session s;
    // 30 bytes: the option's last address is not captured, so the header's
    // destination is used and no byte past the capture is read.
    s.run(
        f.packet,
        [&](dissector_options* o, const uint8_t* p, unsigned) {
            const uint8_t* data = p + 32;
            bytes none;
            bytes ph = builder()
                           .raw(support::addr(support::ip4("10.0.0.1")))
                           .raw(support::addr(support::ip4("10.0.0.2")))
                           .u8(0)
                           .u8(17)
                           .be16(12);
            EXPECT_EQ(pseudo_header_checksum_v4(o, p, data, 12, 0, 17), inet_sum({&ph, &none}));
        },
        30);
}

TEST(PseudoHeaderV4, PartialCoverageSumsOnlyCoveredBytes) {
    // DCCP (RFC 4340 section 9.2): the pseudo-header carries the full length
    // while only the covered bytes are summed.
    bytes dccp = builder().be16(1).be16(2).u8(4).u8(0x10).zeros(10).text("payload!");
    bytes ip = support::ipv4_packet(support::ip4("10.0.0.1"), support::ip4("10.0.0.2"), 33, dccp);
    bytes covered(dccp.begin(), dccp.begin() + 16);
    bytes ph = builder()
                   .raw(support::addr(support::ip4("10.0.0.1")))
                   .raw(support::addr(support::ip4("10.0.0.2")))
                   .u8(0)
                   .u8(33)
                   .be16(uint16_t(dccp.size()));
    support::decode_session s;
    s.run(ip, [&](dissector_options* o, const uint8_t* p, unsigned) {
        EXPECT_EQ(pseudo_header_checksum_v4(o, p, p + 20, unsigned(dccp.size()), 16, 33),
                  inet_sum({&ph, &covered}));
        // An odd coverage ends inside a word: its last byte is a high-order one.
        const bytes odd(dccp.begin(), dccp.begin() + 15);
        EXPECT_EQ(pseudo_header_checksum_v4(o, p, p + 20, unsigned(dccp.size()), 15, 33),
                  inet_sum({&ph, &odd}));
    });
}

// IPv6 with extension headers before the upper layer; a type 0 or 2 routing
// header moves the pseudo-header's destination to its last address.
bytes ipv6_with(uint8_t first_next_header, const bytes& extensions) {
    return support::ipv6_packet(support::ip6("2001:db8::1"), support::ip6("2001:db8::2"),
                                first_next_header, extensions);
}

bytes routing_header(uint8_t next, uint8_t header_length, uint8_t type, int addresses) {
    builder b;
    b.u8(next).u8(header_length).u8(type).u8(uint8_t(addresses)).be32(0);
    for (int i = 1; i <= addresses; i++)
        b.raw(support::addr(support::ip6(("2001:db8::a" + std::to_string(i)).c_str())));
    return b;
}

TEST(PseudoHeaderV6, RoutingHeaderSelectsFinalDestination) {
    const bytes upper = builder().be16(1).be16(2).be16(12).be16(0).text("abcd");
    struct row {
        const char* what;
        uint8_t first;
        bytes extensions;
        size_t caplen;  // 0: all
        const char* destination;
    };
    bytes hop_by_hop = builder().u8(43).u8(0).zeros(6);
    const row rows[] = {
        {"no extension headers", 17, {}, 0, "2001:db8::2"},
        {"type 0 with three addresses", 43, routing_header(17, 6, 0, 3), 0, "2001:db8::a3"},
        {"type 2 behind hop-by-hop options", 0,
         builder(hop_by_hop).raw(routing_header(17, 2, 2, 1)), 0, "2001:db8::a1"},
        {"behind a fragment header", 44, builder().u8(43).zeros(7).raw(routing_header(17, 2, 0, 1)),
         0, "2001:db8::a1"},
        {"routing type 3 keeps the destination", 43, routing_header(17, 6, 3, 3), 0, "2001:db8::2"},
        {"odd header length keeps the destination", 43, routing_header(17, 5, 0, 3), 0,
         "2001:db8::2"},
        {"only the first address captured", 43, routing_header(17, 6, 0, 3), 40 + 8 + 16 + 8,
         "2001:db8::a1"},
        {"unknown next header stops the walk", 59, routing_header(17, 6, 0, 3), 0, "2001:db8::2"},
    };
    support::decode_session s;
    for (const row& r : rows) {
        bytes packet = builder(ipv6_with(r.first, r.extensions)).raw(upper);
        const size_t caplen = r.caplen ? r.caplen : packet.size();
        bytes ph = builder()
                       .raw(support::addr(support::ip6("2001:db8::1")))
                       .raw(support::addr(support::ip6(r.destination)))
                       .be32(uint32_t(upper.size()))
                       .zeros(3)
                       .u8(17);
        bytes none;
        const bool upper_captured = caplen == packet.size();
        s.run(
            packet,
            [&](dissector_options* o, const uint8_t* p, unsigned) {
                const uint8_t* data = p + 40 + r.extensions.size();
                EXPECT_EQ(
                    pseudo_header_checksum_v6(o, p, data, unsigned(upper.size()),
                                              upper_captured ? unsigned(upper.size()) : 0, 17),
                    inet_sum({&ph, upper_captured ? &upper : &none}))
                    << r.what;
            },
            caplen);
    }
}

TEST(Crc10, OamPayloadWithItsCrcChecksToZero) {
    init_crc10_table();  // the self-check passes: the process is still here
    std::mt19937 rng(3);
    for (int trial = 0; trial < 50; trial++) {
        uint8_t cell[48];
        for (auto& b : cell) b = uint8_t(rng());
        cell[46] &= 0xFC;  // the 10 CRC bits are zero while it is computed
        cell[47] = 0;
        const uint16_t crc = crc10_update(0, cell, 48);
        ASSERT_LE(crc, 0x3FF);
        cell[46] |= uint8_t(crc >> 8);
        cell[47] = uint8_t(crc);
        EXPECT_EQ(crc10_update(0, cell, 48), 0);
        cell[10] ^= 0x40;
        EXPECT_NE(crc10_update(0, cell, 48), 0);
    }
}

// ISO 8473 annex C: with the check octets in place, both running sums over
// the whole PDU are 0 modulo 255.
TEST(OsiChecksum, CheckOctetsMakeBothSumsZero) {
    std::mt19937 rng(5);
    for (int trial = 0; trial < 200; trial++) {
        bytes pdu(4 + rng() % 300);
        for (auto& b : pdu) b = uint8_t(rng());
        const unsigned offset = unsigned(rng() % (pdu.size() - 1));
        const uint16_t ck = osi_checksum(pdu.data(), offset, unsigned(pdu.size()));
        EXPECT_NE(ck >> 8, 0);
        EXPECT_NE(ck & 0xFF, 0);
        pdu[offset] = uint8_t(ck >> 8);
        pdu[offset + 1] = uint8_t(ck);
        uint32_t c0 = 0, c1 = 0;
        for (uint8_t b : pdu) {
            c0 = (c0 + b) % 255;
            c1 = (c1 + c0) % 255;
        }
        EXPECT_EQ(c0, 0u) << trial;
        EXPECT_EQ(c1, 0u) << trial;
    }
    // All zero: both residues are 0, and a zero check octet is never sent.
    bytes zeros(10, 0);
    EXPECT_EQ(osi_checksum(zeros.data(), 4, 10), 0xFFFF);
}

TEST(OsiChecksum, Verdicts) {
    bytes pdu = builder().text("ISO 8473 test PDU").zeros(2).text("tail");
    const unsigned offset = 17;
    const uint16_t good = osi_checksum(pdu.data(), offset, unsigned(pdu.size()));
    struct row {
        const char* what;
        uint16_t stored;
        int offset, length;
        int snaplen;
        size_t caplen;
        const char* text;
        int result;
    };
    char incorrect[64];
    std::snprintf(incorrect, sizeof incorrect, " (incorrect should be 0x%04x)", good);
    const int n = int(pdu.size());
    const row rows[] = {
        {"correct", good, 17, n, 262144, pdu.size(), " (correct)", 1},
        {"incorrect", uint16_t(good ^ 0x0101), 17, n, 262144, pdu.size(), incorrect, 1},
        {"stored zero", 0, 17, n, 262144, pdu.size(), " (unverified)", 1},
        {"negative length", good, 17, -1, 262144, pdu.size(), " (unverified)", 1},
        {"negative offset", good, -1, n, 262144, pdu.size(), " (unverified)", 1},
        {"offset beyond length", good, n + 1, n, 262144, pdu.size(), " (unverified)", 1},
        {"length beyond snaplen", good, 17, n, n - 1, pdu.size(), " (unverified)", 1},
        {"not all captured", good, 17, n, 262144, pdu.size() - 1, "", 0},
    };
    support::decode_session s;
    for (const row& r : rows) {
        s.opts.snaplen = r.snaplen;
        int result = -1;
        std::string out = s.run(
            pdu,
            [&](dissector_options* o, const uint8_t* p, unsigned) {
                result = print_osi_checksum(o, p, r.stored, r.offset, r.length);
            },
            r.caplen);
        EXPECT_EQ(out, r.text) << r.what;
        EXPECT_EQ(result, r.result) << r.what;
    }
}

}  // namespace
}  // namespace netsift
