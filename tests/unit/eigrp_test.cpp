// EIGRP and IGRP messages built field by field, and the IP protocol rows
// that lead to them and to OSPF.
#include "decoders/routing/eigrp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decode.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

bytes tlv(uint16_t type, const bytes& value) {
    return builder().be16(type).be16(uint16_t(4 + value.size())).raw(value);
}

// An EIGRP packet of AS 100 with a correct checksum.
bytes eigrp(uint8_t opcode, uint32_t flags, const bytes& tlvs, uint32_t seq = 7, uint32_t ack = 3) {
    bytes p =
        builder().u8(2).u8(opcode).be16(0).be32(flags).be32(seq).be32(ack).be16(0).be16(100).raw(
            tlvs);
    const uint16_t sum = support::inet_sum({&p});
    p[2] = uint8_t(sum >> 8);
    p[3] = uint8_t(sum);
    return p;
}

std::string decode(decode_session& s, void (*f)(dissector_options*, const uint8_t*, unsigned),
                   const bytes& p, int verbosity = 1, size_t caplen = size_t(-1)) {
    s.opts.verbosity = verbosity;
    return s.run(
        p, [&](dissector_options* o, const uint8_t* q, unsigned length) { f(o, q, length); },
        caplen);
}

// Delay 10 (100 us) and 100 Mbit/s, scaled by 256; MTU 1500, one hop.
const bytes metric = builder().be32(2560).be32(25600).be24(1500).u8(1).u8(255).u8(1).u8(0).u8(0x02);

TEST(EigrpPackets, OneOfEachOpcodeAndTlv) {
    const bytes hello_tlvs =
        builder()
            .raw(tlv(1, {1, 0, 1, 0, 0, 0, 0, 15}))
            .raw(tlv(4, {12, 0, 2, 0}))
            .raw(tlv(2, builder().be16(2).be16(16).be32(1).be32(9).zeros(8).zeros(16)))
            .raw(tlv(3, builder().u8(4).raw({192, 0, 2, 2}).u8(4).raw({192, 0, 2, 3})))
            .raw(tlv(5, builder().be32(42)))
            .raw(tlv(6, builder().be16(0x0009)))
            .raw(tlv(7, {}));
    const bytes internal = tlv(0x0102, builder()
                                           .raw({192, 0, 2, 1})
                                           .raw(metric)
                                           .u8(24)
                                           .raw({198, 51, 100})
                                           .u8(32)
                                           .raw({203, 0, 113, 7}));
    const bytes external = tlv(0x0103, builder()
                                           .be32(0)
                                           .raw({192, 0, 2, 9})
                                           .be32(65001)
                                           .be32(5)
                                           .be32(20)
                                           .be16(0)
                                           .u8(9)
                                           .u8(0x01)
                                           .raw(metric)
                                           .u8(16)
                                           .raw({10, 1}));
    const bytes internal6 =
        tlv(0x0402, builder().zeros(16).raw(metric).u8(48).raw({0x20, 0x01, 0x0d, 0xb8, 0, 5}));
    struct row {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    } rows[] = {
        {"hello at verbosity 0", eigrp(5, 0, hello_tlvs, 0, 0), 0,
         "EIGRP v2, Hello, AS 100, seq 0, ack 0, length 112"},
        {"hello with the general TLVs", eigrp(5, 0, hello_tlvs, 0, 0), 1,
         "EIGRP v2, Hello, AS 100, seq 0, ack 0, length 112\n\tchecksum 0x%s (correct), flags "
         "[none]"
         "\n\t  Parameters TLV (0x0001), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, Hold Time "
         "15s"
         "\n\t  Software Version TLV (0x0004), length 8: EIGRP release 12.0, TLV version 2.0"
         "\n\t  Authentication TLV (0x0002), length 40: type MD5 (2), length 16, Key-ID 1, Key "
         "Sequence 9"
         "\n\t  Sequence TLV (0x0003), length 14: 192.0.2.2 192.0.2.3"
         "\n\t  Next Multicast Sequence TLV (0x0005), length 8: 42"
         "\n\t  Peer Stub Information TLV (0x0006), length 6: [Connected, Receive-Only]"
         "\n\t  Peer Termination TLV (0x0007), length 4"},
        {"update with internal, external and IPv6 routes",
         eigrp(1, 0x09, builder().raw(internal).raw(external).raw(internal6)), 1,
         "EIGRP v2, Update, AS 100, seq 7, ack 3, length 143\n\tchecksum 0x%s (correct), flags "
         "[Init, End-of-Table]"
         "\n\t  IPv4 Internal Route TLV (0x0102), length 33: next hop 192.0.2.1"
         "\n\t    delay 2560 (100 us), bandwidth 25600 (100000 Kbps), MTU 1500, hop count 1, "
         "reliability 255/255, load 1/255"
         "\n\t    internal tag 0, flags [Candidate Default]"
         "\n\t    prefix 198.51.100.0/24\n\t    prefix 203.0.113.7/32"
         "\n\t  IPv4 External Route TLV (0x0103), length 47: next hop 0.0.0.0"
         "\n\t    originating router 192.0.2.9, AS 65001, tag 5, external metric 20"
         "\n\t    external protocol BGP (9), flags [External]"
         "\n\t    delay 2560 (100 us), bandwidth 25600 (100000 Kbps), MTU 1500, hop count 1, "
         "reliability 255/255, load 1/255"
         "\n\t    internal tag 0, flags [Candidate Default]"
         "\n\t    prefix 10.1.0.0/16"
         "\n\t  IPv6 Internal Route TLV (0x0402), length 43: next hop ::"
         "\n\t    delay 2560 (100 us), bandwidth 25600 (100000 Kbps), MTU 1500, hop count 1, "
         "reliability 255/255, load 1/255"
         "\n\t    internal tag 0, flags [Candidate Default]"
         "\n\t    prefix 2001:db8:5::/48"},
        {"query, reply and SIA opcodes name themselves", eigrp(11, 0, {}), 0,
         "EIGRP v2, SIA-Reply, AS 100, seq 7, ack 3, length 20"},
        {"a TLV too short for its kind as data", eigrp(3, 0, tlv(0x0602, {0xab, 0xcd})), 1,
         "EIGRP v2, Query, AS 100, seq 7, ack 3, length 26\n\tchecksum 0x%s (correct), flags [none]"
         "\n\t  Multiprotocol Internal Route TLV (0x0602), length 6\n\t    0x0000:  abcd"},
        {"unknown TLV as data", eigrp(4, 0, tlv(0x0999, {0xab})), 1,
         "EIGRP v2, Reply, AS 100, seq 7, ack 3, length 25\n\tchecksum 0x%s (correct), flags [none]"
         "\n\t  Unknown TLV (0x0999), length 5\n\t    0x0000:  ab"},
        {"multiprotocol internal route with wide metric",
         eigrp(1, 0,
               tlv(0x0602, builder()
                               .be16(0)
                               .be16(1)
                               .raw({192, 0, 2, 1})
                               .u8(1)
                               .u8(0)
                               .u8(255)
                               .u8(1)
                               .be24(1500)
                               .u8(2)
                               .be16(0)
                               .be32(1000000)
                               .be16(0)
                               .be32(100000)
                               .be16(0)
                               .be16(0)
                               .be16(0x1234)
                               .raw({192, 0, 2, 9})
                               .u8(24)
                               .raw({198, 51, 100}))),
         1,
         "EIGRP v2, Update, AS 100, seq 7, ack 3, length 66\n\tchecksum 0x%s (correct), flags "
         "[none]"
         "\n\t  Multiprotocol Internal Route TLV (0x0602), length 46: topology 0, address family 1,"
         " router ID 192.0.2.1"
         "\n\t    priority 0, reliability 255/255, load 1/255, MTU 1500, hop count 2"
         "\n\t    delay 1000000 ps, bandwidth 100000 Kbps, flags [none]"
         "\n\t    extended metrics\n\t      0x0000:  1234"
         "\n\t    next hop 192.0.2.9\n\t    prefix 198.51.100.0/24"},
        {"a hello without TLVs that acknowledges is an ack", eigrp(5, 0, {}, 0, 12), 0,
         "EIGRP v2, Ack, AS 100, seq 0, ack 12, length 20"},
        {"another version", builder().u8(1).u8(5).zeros(18), 0, "EIGRP version 1, length 20"},
    };
    for (const auto& r : rows) {
        decode_session s;
        std::string expected = r.expected;
        const size_t at = expected.find("%s");
        if (at != std::string::npos) {
            char sum[8];
            std::snprintf(sum, sizeof sum, "%02x%02x", r.packet[2], r.packet[3]);
            expected.replace(at, 2, sum);
        }
        EXPECT_EQ(decode(s, eigrp_print, r.packet, r.verbosity), expected) << r.what;
    }
}

TEST(EigrpPackets, BadLengthsAndChecksum) {
    bytes bad_sum = eigrp(5, 0, tlv(5, builder().be32(1)));
    bad_sum[25] ^= 0xff;
    struct row {
        const char* what;
        bytes packet;
        std::string expected;
    } rows[] = {
        {"a TLV length of 0 would loop", eigrp(5, 0, builder().be16(1).be16(0).zeros(8)),
         "Parameters TLV (0x0001), length 0 [bad TLV length 0]"},
        {"a TLV longer than the packet", eigrp(5, 0, builder().be16(1).be16(40).zeros(8)),
         "Parameters TLV (0x0001), length 40 [bad TLV length 40]"},
        {"bytes too few for a TLV header", eigrp(5, 0, {1, 2}), "\n\t  [2 trailing bytes]"},
        {"a destination longer than the address",
         eigrp(1, 0, tlv(0x0102, builder().zeros(4).raw(metric).u8(40).zeros(5))),
         "\n\t    [bad prefix length 40]"},
        {"a destination cut by its TLV",
         eigrp(1, 0, tlv(0x0102, builder().zeros(4).raw(metric).u8(24).zeros(1))),
         "\n\t    [prefix beyond the TLV]"},
        {"a packet shorter than the header", builder().u8(2).u8(5).zeros(18), ""},
        {"a changed byte", bad_sum, "(incorrect, should be 0x"},
    };
    for (const auto& r : rows) {
        decode_session s;
        const std::string text = decode(s, eigrp_print, r.packet);
        EXPECT_NE(text.find(r.expected), std::string::npos) << r.what << "\n" << text;
        EXPECT_EQ(text.find("[|eigrp]"), std::string::npos) << r.what << "\n" << text;
    }
    decode_session s;
    // A header claimed longer than the IP payload has room for.
    EXPECT_EQ(s.run(builder().u8(2).u8(5).zeros(18), [](dissector_options* o, const uint8_t* q,
                                                        unsigned) { eigrp_print(o, q, 12); }),
              "EIGRP v2, Hello, AS 0, seq 0, ack 0, length 12 [bad length 12]");
}

// The marker ends every cut that loses a byte the text needs.
void expect_marker_on_every_cut(void (*f)(dissector_options*, const uint8_t*, unsigned),
                                const bytes& p, const std::string& marker) {
    for (int verbosity : {0, 1}) {
        decode_session whole;
        const std::string full = decode(whole, f, p, verbosity);
        for (size_t cut = 0; cut < p.size(); cut++) {
            decode_session s;
            std::string text = decode(s, f, p, verbosity, cut);
            // Checksums are verified only over a whole packet.
            const size_t verdict = full.find(" (correct)");
            std::string expected_full = full;
            if (verdict != std::string::npos) expected_full.erase(verdict, 10);
            if (text == expected_full) continue;
            ASSERT_GE(text.size(), marker.size()) << cut;
            EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut " << cut << "\n"
                                                                        << text;
        }
    }
}

TEST(EigrpPackets, EveryCutEndsInTheMarker) {
    expect_marker_on_every_cut(
        eigrp_print,
        eigrp(1, 0,
              builder()
                  .raw(tlv(1, {1, 0, 1, 0, 0, 0, 0, 15}))
                  .raw(tlv(0x0102,
                           builder().raw({192, 0, 2, 1}).raw(metric).u8(24).raw({198, 51, 100})))),
        "[|eigrp]");
}

// IGRP: header, then interior, system and exterior routes of 14 bytes.
bytes igrp_route(std::initializer_list<uint8_t> number, uint32_t delay, uint32_t bandwidth) {
    return builder().raw(number).be24(delay).be24(bandwidth).be16(1500).u8(255).u8(1).u8(2);
}

TEST(IgrpPackets, UpdateRequestAndBadCounts) {
    bytes update = builder()
                       .u8(0x11)
                       .u8(5)
                       .be16(100)
                       .be16(1)
                       .be16(1)
                       .be16(1)
                       .be16(0)
                       .raw(igrp_route({1, 2, 0}, 100, 1000))
                       .raw(igrp_route({10, 20, 30}, 0xffffff, 0))
                       .raw(igrp_route({198, 51, 100}, 2000, 10000));
    const uint16_t sum = support::inet_sum({&update});
    update[10] = uint8_t(sum >> 8);
    update[11] = uint8_t(sum);
    char checksum[48];
    std::snprintf(checksum, sizeof checksum, "\n\tchecksum 0x%04x (correct)", sum);
    decode_session s;
    EXPECT_EQ(decode(s, igrp_print, update, 0),
              "IGRP v1 Update, edition 5, AS 100, [1 interior, 1 system, 1 exterior], length 54");
    EXPECT_EQ(decode(s, igrp_print, update, 1),
              "IGRP v1 Update, edition 5, AS 100, [1 interior, 1 system, 1 exterior], length 54" +
                  std::string(checksum) +
                  "\n\t  interior *.1.2.0, delay 1000us, bandwidth 1000 (10000 Kbps), MTU 1500, "
                  "reliability 255/255,"
                  " load 1/255, hops 2"
                  "\n\t  system 10.20.30.0, delay unreachable, bandwidth 0, MTU 1500, reliability "
                  "255/255, load 1/255, hops 2"
                  "\n\t  exterior 198.51.100.0, delay 20000us, bandwidth 10000 (1000 Kbps), MTU "
                  "1500, reliability 255/255,"
                  " load 1/255, hops 2");
    EXPECT_EQ(decode(s, igrp_print, builder().u8(0x12).u8(0).be16(7).zeros(8), 1),
              "IGRP v1 Request, edition 0, AS 7, [0 interior, 0 system, 0 exterior], length "
              "12\n\tchecksum 0x0000"
              " (incorrect, should be 0xedf8)");
    // Counts that promise more routes than the packet holds.
    const std::string lying =
        decode(s, igrp_print,
               builder().u8(0x11).u8(1).be16(1).be16(5).be16(0).be16(0).be16(0).raw(
                   igrp_route({1, 2, 3}, 1, 1)),
               1);
    EXPECT_NE(lying.find(" [5 routes do not fit in 14 bytes]\n\t  interior *.1.2.3"),
              std::string::npos)
        << lying;
    EXPECT_EQ(lying.find("[|igrp]"), std::string::npos) << lying;
    expect_marker_on_every_cut(igrp_print, update, "[|igrp]");
}

TEST(RoutingDispatch, IpProtocolRowsLeadToTheDecoders) {
    using support::ip4;
    using support::ip6;
    const auto frame4 = [](uint8_t protocol, const bytes& payload) {
        return support::ether_frame(
            support::mac_addr("01:00:5e:00:00:05"), support::mac_addr("02:00:00:00:00:01"), 0x0800,
            support::ipv4_packet(ip4("192.0.2.1"), ip4("224.0.0.5"), protocol, payload));
    };
    const auto frame6 = [](uint8_t next, const bytes& payload) {
        return support::ether_frame(
            support::mac_addr("33:33:00:00:00:05"), support::mac_addr("02:00:00:00:00:01"), 0x86dd,
            support::ipv6_packet(ip6("fe80::1"), ip6("ff02::5"), next, payload));
    };
    const bytes ospf2 = builder().u8(2).u8(1).be16(24).be32(0xc0000201).zeros(16);
    const bytes ospf3 = builder().u8(3).u8(1).be16(16).be32(0xc0000201).zeros(8);
    struct row {
        const char* what;
        bytes frame;
        std::string expected_tail;
    } rows[] = {
        {"OSPFv2 under IPv4", frame4(89, ospf2),
         "192.0.2.1 > 224.0.0.5: OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 24"},
        {"OSPFv3 under IPv6", frame6(89, ospf3),
         "fe80::1 > ff02::5: OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 16"},
        {"EIGRP under IPv4", frame4(88, eigrp(5, 0, {}, 0, 0)),
         "192.0.2.1 > 224.0.0.5: EIGRP v2, Hello, AS 100, seq 0, ack 0, length 20"},
        {"IGRP under IPv4", frame4(9, builder().u8(0x12).u8(0).be16(7).zeros(8)),
         "192.0.2.1 > 224.0.0.5: IGRP v1 Request, edition 0, AS 7, [0 interior, 0 system, 0 "
         "exterior], length 12"},
    };
    for (const auto& r : rows) {
        decode_session s;
        s.opts.numeric = 1;
        const std::string text = s.packet(DLT_EN10MB, r.frame);
        ASSERT_GE(text.size(), r.expected_tail.size()) << r.what << "\n" << text;
        EXPECT_EQ(text.substr(text.size() - r.expected_tail.size()), r.expected_tail)
            << r.what << "\n"
            << text;
    }
}

}  // namespace
}  // namespace netsift
