// OSPFv2 and OSPFv3 messages built field by field: one of each packet and
// LSA type, the authentication kinds, the lengths that lie, and every cut of
// the capture.
#include "decoders/routing/ospf.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "decode.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

// The LSA checksum of RFC 2328 12.1.7 (ISO 8473 annex C), over the LSA from
// its options field on, written into bytes 16 and 17.
bytes with_fletcher(bytes lsa) {
    lsa[16] = lsa[17] = 0;
    int c0 = 0, c1 = 0;
    for (size_t i = 2; i < lsa.size(); i++) {
        c0 = (c0 + lsa[i]) % 255;
        c1 = (c1 + c0) % 255;
    }
    const int length = int(lsa.size()) - 2, position = 14;
    int x = ((length - position - 1) * c0 - c1) % 255;
    if (x <= 0) x += 255;
    int y = 510 - c0 - x;
    if (y > 255) y -= 255;
    lsa[16] = uint8_t(x);
    lsa[17] = uint8_t(y);
    return lsa;
}

// An OSPFv2 LSA: header (age 7, options E) and body, length filled in.
bytes lsa2(uint8_t type, uint32_t id, const bytes& body, uint32_t router = 0xc0000201) {
    bytes b = builder()
                  .be16(7)
                  .u8(0x02)
                  .u8(type)
                  .be32(id)
                  .be32(router)
                  .be32(0x80000003)
                  .be16(0)
                  .be16(uint16_t(20 + body.size()))
                  .raw(body);
    return with_fletcher(b);
}

// An OSPFv2 packet with null authentication and a correct checksum.
bytes ospf2(uint8_t type, const bytes& body, uint16_t auth_type = 0,
            const bytes& auth = bytes(8, 0)) {
    builder b;
    b.u8(2)
        .u8(type)
        .be16(uint16_t(24 + body.size()))
        .be32(0xc0000201)
        .be32(1)
        .be16(0)
        .be16(auth_type)
        .raw(auth)
        .raw(body);
    bytes p = b;
    bytes summed = p;
    for (int i = 16; i < 24; i++) summed[size_t(i)] = 0;
    const uint16_t sum = support::inet_sum({&summed});
    p[12] = uint8_t(sum >> 8);
    p[13] = uint8_t(sum);
    return p;
}

std::string v2(decode_session& s, const bytes& p, int verbosity = 1, size_t caplen = size_t(-1),
               unsigned ip_length = 0) {
    s.opts.verbosity = verbosity;
    return s.run(
        p,
        [&](dissector_options* o, const uint8_t* q, unsigned length) {
            ospf_print(o, q, ip_length ? ip_length : length, nullptr);
        },
        caplen);
}

const bytes hello_body = builder()
                             .be32(0xffffff00)
                             .be16(10)
                             .u8(0x12)
                             .u8(1)
                             .be32(40)
                             .be32(0xc0000201)
                             .be32(0xc0000202)
                             .be32(0xc0000202)
                             .be32(0xc0000203);

TEST(Ospf2Packets, OneOfEachPacketType) {
    const bytes lsa_header = builder()
                                 .be16(0x8005)
                                 .u8(0x42)
                                 .u8(10)
                                 .u8(1)
                                 .be24(17)
                                 .be32(0xc0000209)
                                 .be32(0x80000010)
                                 .be16(0x1234)
                                 .be16(28);
    struct row {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    } rows[] = {
        {"hello at verbosity 0", ospf2(1, hello_body), 0,
         "OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.1, length 52"},
        {"hello with its neighbours and the checksum verified", ospf2(1, hello_body), 1,
         "OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.1, length 52"
         "\n\tchecksum 0x%s (correct), Authentication Type none (0)"
         "\n\tOptions [External, LLS], Priority 1, Hello Interval 10s, Dead Interval 40s"
         "\n\tMask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2"
         "\n\t  Neighbor 192.0.2.2\n\t  Neighbor 192.0.2.3"},
        {"database description with an opaque LSA header",
         ospf2(2, builder().be16(1500).u8(0x42).u8(0x07).be32(99).raw(lsa_header)), 1,
         "OSPFv2, Database Description, Router-ID 192.0.2.1, Area 0.0.0.1, length 52"
         "\n\tchecksum 0x%s (correct), Authentication Type none (0)"
         "\n\tOptions [External, Opaque], MTU 1500, Flags [Master, More, Init], DD Sequence Number "
         "99"
         "\n\t  Area Local Opaque LSA (10), Opaque-Type Traffic Engineering (1), Opaque-ID 17, "
         "Advertising"
         " Router 192.0.2.9, seq 0x80000010, age 5s DoNotAge, length 28"
         "\n\t    Options [External, Opaque], checksum 0x1234"},
        {"LS request for a router LSA and a grace LSA",
         ospf2(3, builder()
                      .be32(1)
                      .be32(0xc0000202)
                      .be32(0xc0000202)
                      .be32(9)
                      .u8(3)
                      .be24(0)
                      .be32(0xc0000202)),
         1,
         "OSPFv2, LS-Request, Router-ID 192.0.2.1, Area 0.0.0.1, length 48"
         "\n\tchecksum 0x%s (correct), Authentication Type none (0)"
         "\n\t  Router LSA (1), LSA-ID 192.0.2.2, Advertising Router 192.0.2.2"
         "\n\t  Link Local Opaque LSA (9), Opaque-Type Graceful restart (3), Opaque-ID 0, "
         "Advertising Router"
         " 192.0.2.2"},
        {"LS ack", ospf2(5, lsa_header), 1,
         "OSPFv2, LS-Ack, Router-ID 192.0.2.1, Area 0.0.0.1, length 44"
         "\n\tchecksum 0x%s (correct), Authentication Type none (0)"
         "\n\t  Area Local Opaque LSA (10), Opaque-Type Traffic Engineering (1), Opaque-ID 17, "
         "Advertising"
         " Router 192.0.2.9, seq 0x80000010, age 5s DoNotAge, length 28"
         "\n\t    Options [External, Opaque], checksum 0x1234"},
        {"unknown packet type shows its body as data", ospf2(9, {0xde, 0xad}), 1,
         "OSPFv2, unknown packet type (9), Router-ID 192.0.2.1, Area 0.0.0.1, length 26"
         "\n\tchecksum 0x%s (correct), Authentication Type none (0)\n\t0x0000:  dead"},
    };
    for (const auto& r : rows) {
        decode_session s;
        std::string expected = r.expected;
        const size_t at = expected.find("%s");
        if (at != std::string::npos) {
            char sum[8];
            std::snprintf(sum, sizeof sum, "%02x%02x", r.packet[12], r.packet[13]);
            expected.replace(at, 2, sum);
        }
        EXPECT_EQ(v2(s, r.packet, r.verbosity), expected) << r.what;
    }
}

TEST(Ospf2Packets, AuthenticationKinds) {
    decode_session s;
    bytes p = ospf2(1, hello_body, 1, builder().text("secret").zeros(2));
    EXPECT_NE(
        v2(s, p).find("(correct), Authentication Type simple password (1), password \"secret\""),
        std::string::npos);
    p[30] ^= 1;  // a changed body byte
    EXPECT_NE(v2(s, p).find("(incorrect, should be 0x"), std::string::npos);

    // Cryptographic: the checksum is not computed, the digest follows the
    // packet inside the IP payload and shows at -vv.
    bytes crypto = ospf2(1, hello_body, 2, builder().be16(0).u8(5).u8(4).be32(1234567));
    crypto[12] = crypto[13] = 0;
    crypto.insert(crypto.end(), {0xca, 0xfe, 0xba, 0xbe});
    const std::string text = v2(s, crypto, 2);
    EXPECT_NE(
        text.find(
            "checksum 0x0000, Authentication Type cryptographic (2), Key-ID 5, Auth-Data length 4,"
            " Crypto Sequence Number 1234567"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("\n\tAuth-Data cafebabe"), std::string::npos) << text;
}

TEST(Ospf2Packets, LinkLocalSignallingAfterTheHello) {
    // RFC 5613: checksum, length in words, then the extended-options TLV.
    const bytes lls = builder().be16(0).be16(3).be16(1).be16(4).be32(3);
    bytes p = ospf2(1, hello_body);
    p.insert(p.end(), lls.begin(), lls.end());
    decode_session s;
    const std::string text = v2(s, p, 1);
    EXPECT_NE(text.find("\n\tLLS: checksum 0x0000, length 12"
                        "\n\t  Extended Options and Flags TLV (1), length 4: [LSDB "
                        "Resynchronization, Restart Signal]"),
              std::string::npos)
        << text;
}

TEST(Ospf2Lsas, EveryLsaBodyInAnUpdate) {
    const bytes router = lsa2(1, 0xc0000201,
                              builder()
                                  .u8(0x03)
                                  .u8(0)
                                  .be16(3)
                                  .be32(0xc0000202)
                                  .be32(0xc0000101)
                                  .u8(1)
                                  .u8(1)
                                  .be16(10)
                                  .u8(8)
                                  .u8(0)
                                  .be16(30)
                                  .be32(0xc0000203)
                                  .be32(0xc0000102)
                                  .u8(4)
                                  .u8(0)
                                  .be16(5)
                                  .be32(0x0a000000)
                                  .be32(0xff000000)
                                  .u8(9)
                                  .u8(0)
                                  .be16(1));
    const bytes network =
        lsa2(2, 0xc0000201, builder().be32(0xffffff00).be32(0xc0000201).be32(0xc0000202));
    const bytes summary = lsa2(3, 0xc6336400, builder().be32(0xffffff00).be32(0x00000014));
    const bytes asbr = lsa2(4, 0xc0000209, builder().be32(0).be32(0x00000020));
    const bytes nssa = lsa2(
        7, 0xcb007100, builder().be32(0xffffff80).u8(0x80).be24(100).be32(0xc0000209).be32(77));
    const bytes unknown = lsa2(42, 1, {0x01, 0x02});
    builder lsu;
    lsu.be32(6).raw(router).raw(network).raw(summary).raw(asbr).raw(nssa).raw(unknown);
    decode_session s;
    const std::string text = v2(s, ospf2(4, lsu), 1);
    const std::string expected =
        "\n\t6 LSAs"
        "\n\t  Router LSA (1), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1, seq 0x80000003, age "
        "7s, length 64"
        "\n\t    Options [External], checksum 0x%s (correct)"
        "\n\t    Router Flags [ABR, ASBR], 3 links"
        "\n\t      Neighbor Router-ID 192.0.2.2, Interface Address 192.0.1.1, metric 10, 1 TOS "
        "metric"
        "\n\t\tTOS 8, metric 30"
        "\n\t      Virtual Link to Router-ID 192.0.2.3, Interface Address 192.0.1.2, metric 5"
        "\n\t      Unknown Link Type 9, Link ID 10.0.0.0, Link Data 255.0.0.0, metric 1"
        "\n\t  Network LSA (2), LSA-ID 192.0.2.1";
    const std::string head = expected.substr(0, expected.find("%s"));
    ASSERT_NE(text.find(head), std::string::npos) << text;
    const std::string tail = expected.substr(expected.find("%s") + 2);
    EXPECT_NE(text.find(tail), std::string::npos) << text;
    for (const char* want : {
             "Mask 255.255.255.0\n\t      Attached Router 192.0.2.1\n\t      Attached Router "
             "192.0.2.2",
             "Summary LSA (3), LSA-ID 198.51.100.0",
             "Mask 255.255.255.0\n\t      TOS 0, metric 20",
             "ASBR Summary LSA (4), LSA-ID 192.0.2.9",
             "Mask 0.0.0.0\n\t      TOS 0, metric 32",
             "NSSA LSA (7), LSA-ID 203.0.113.0",
             "Mask 255.255.255.128\n\t      TOS 0, type 2 external metric 100, Forwarding Address "
             "192.0.2.9,"
             " Route Tag 77",
             "Unknown LSA (42), LSA-ID 0.0.0.1",
             "\n\t    0x0000:  0102",
         })
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    EXPECT_EQ(text.find("incorrect"), std::string::npos) << text;
}

TEST(Ospf2Lsas, OpaqueTrafficEngineeringGraceAndRouterInformation) {
    // RFC 3630: a router address TLV, then a link TLV with its sub-TLVs; the
    // 1-byte link type is padded to 4.
    const float mbps100 = 12500000.0f;  // bytes per second
    uint32_t bw;
    std::memcpy(&bw, &mbps100, 4);
    builder unreserved;
    for (int i = 0; i < 8; i++) unreserved.be32(bw);
    const bytes link = builder()
                           .be16(1)
                           .be16(1)
                           .u8(1)
                           .zeros(3)
                           .be16(2)
                           .be16(4)
                           .be32(0xc0000202)
                           .be16(3)
                           .be16(8)
                           .be32(0xc0000101)
                           .be32(0xc0000102)
                           .be16(5)
                           .be16(4)
                           .be32(40)
                           .be16(6)
                           .be16(4)
                           .be32(bw)
                           .be16(8)
                           .be16(32)
                           .raw(bytes(unreserved))
                           .be16(9)
                           .be16(4)
                           .be32(0x0000000f)
                           .be16(77)
                           .be16(2)
                           .be16(0xabcd)
                           .zeros(2);
    const bytes te =
        builder().be16(1).be16(4).be32(0xc0000201).be16(2).be16(uint16_t(link.size())).raw(link);
    const bytes grace =
        builder().be16(1).be16(4).be32(120).be16(2).be16(1).u8(1).zeros(3).be16(3).be16(4).be32(
            0xc0000101);
    const bytes info = builder().be16(1).be16(4).be32(0xc0000000).be16(7).be16(3).text("rt1").u8(0);
    // RFC 7684: a /24 with a prefix-SID sub-TLV, and a point-to-point link.
    const bytes ext_prefix = builder()
                                 .be16(1)
                                 .be16(16)
                                 .u8(1)
                                 .u8(24)
                                 .u8(0)
                                 .u8(0x40)
                                 .raw({198, 51, 100, 0})
                                 .be16(2)
                                 .be16(4)
                                 .be32(0x00000010);
    const bytes ext_link =
        builder().be16(1).be16(12).u8(1).zeros(3).be32(0xc0000202).be32(0xc0000101);
    builder lsu;
    lsu.be32(5)
        .raw(lsa2(10, 0x01000005, te))
        .raw(lsa2(9, 0x03000000, grace))
        .raw(lsa2(10, 0x04000000, info))
        .raw(lsa2(10, 0x07000001, ext_prefix))
        .raw(lsa2(10, 0x08000002, ext_link));
    decode_session s;
    const std::string text = v2(s, ospf2(4, lsu), 1);
    for (const char* want : {
             "Area Local Opaque LSA (10), Opaque-Type Traffic Engineering (1), Opaque-ID 5",
             "\n\t    Router Address TLV (1), length 4: 192.0.2.1"
             "\n\t    Link TLV (2), length 96"
             "\n\t      Link Type TLV (1), length 1: Point-to-point (1)"
             "\n\t      Link ID TLV (2), length 4: 192.0.2.2"
             "\n\t      Local Interface IP address TLV (3), length 8: 192.0.1.1, 192.0.1.2"
             "\n\t      Traffic Engineering Metric TLV (5), length 4: 40"
             "\n\t      Maximum Bandwidth TLV (6), length 4: 100.000 Mbps"
             "\n\t      Unreserved Bandwidth TLV (8), length 32"
             "\n\t\t  priority 0: 100.000 Mbps",
             "\n\t\t  priority 7: 100.000 Mbps"
             "\n\t      Administrative Group TLV (9), length 4: 0x0000000f"
             "\n\t      Unknown TLV (77), length 2\n\t\t  0x0000:  abcd",
             "Link Local Opaque LSA (9), Opaque-Type Graceful restart (3), Opaque-ID 0",
             "\n\t    Grace Period TLV (1), length 4: 120s"
             "\n\t    Graceful restart Reason TLV (2), length 1: Software Restart (1)"
             "\n\t    IPv4 interface address TLV (3), length 4: 192.0.1.1",
             "Opaque-Type Router Information (4), Opaque-ID 0",
             "\n\t    Router Informational Capabilities TLV (1), length 4: [Graceful Restart, "
             "Graceful Restart Helper]"
             "\n\t    Dynamic Hostname TLV (7), length 3: rt1",
             "Opaque-Type Extended Prefix (7), Opaque-ID 1",
             "\n\t    Extended Prefix TLV (1), length 16: 198.51.100.0/24, route type intra-area "
             "(1), AF 0,"
             " flags [Node]\n\t      Prefix SID / Adj-SID TLV (2), length 4\n\t\t  0x0000:  0000 "
             "0010",
             "Opaque-Type Extended Link (8), Opaque-ID 2",
             "\n\t    Extended Link TLV (1), length 12: point-to-point link (1), Link ID "
             "192.0.2.2, Link Data"
             " 192.0.1.1",
         })
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    EXPECT_EQ(text.find("[bad"), std::string::npos) << text;
}

TEST(Ospf2Lsas, LengthsThatLie) {
    const bytes good = lsa2(2, 1, builder().be32(0xffffff00).be32(1));
    bytes short_lsa = good;
    short_lsa[19] = 12;  // shorter than the LSA header
    bytes long_lsa = good;
    long_lsa[19] = 200;  // beyond the packet
    const bytes lying_links =
        lsa2(1, 1, builder().u8(0).u8(0).be16(2).be32(1).be32(2).u8(3).u8(0).be16(1));
    const bytes lying_tlv = lsa2(10, 0x01000000, builder().be16(1).be16(40).be32(1));
    const bytes zero_tlv = lsa2(10, 0x01000000, builder().be16(9).be16(0).be16(1).be16(4).be32(1));
    struct row {
        const char* what;
        bytes packet;
        unsigned ip_length;
        std::string expected;  // found in the text
    } rows[] = {
        {"packet length below the header", builder().u8(2).u8(1).be16(20).zeros(20), 0,
         " [bad packet length 20]"},
        {"packet length beyond the IP payload", ospf2(1, hello_body), 40,
         "length 52 [packet length 52 > IP payload length 40]\n\tchecksum"},
        {"LSA length below its header", ospf2(4, builder().be32(1).raw(short_lsa)), 0,
         " [bad LSA length 12]"},
        {"LSA length beyond the packet", ospf2(4, builder().be32(1).raw(long_lsa)), 0,
         " [bad LSA length 200]"},
        {"LSA count beyond the packet", ospf2(4, builder().be32(3).raw(good)), 0,
         "\n\t  [LSA 2 beyond the packet]"},
        {"router LSA links beyond the LSA", ospf2(4, builder().be32(1).raw(lying_links)), 0,
         "Stub Network 0.0.0.1, Mask 0.0.0.2, metric 1\n\t      [link 2 beyond the LSA]"},
        {"TLV length beyond the LSA", ospf2(4, builder().be32(1).raw(lying_tlv)), 0,
         "Router Address TLV (1), length 40 [bad TLV length 40 > 4]"},
        {"TLV of length 0 does not stop the walk", ospf2(4, builder().be32(1).raw(zero_tlv)), 0,
         "Unknown TLV (9), length 0\n\t    Router Address TLV (1), length 4: 0.0.0.1"},
        {"hello shorter than its fixed part", ospf2(1, bytes(8, 0)), 0, " [short hello]"},
        {"database description LSA headers with trailing bytes",
         ospf2(2, builder().be16(1500).u8(0).u8(0).be32(1).zeros(5)), 0,
         "\n\t  [5 trailing bytes]"},
    };
    for (const auto& r : rows) {
        decode_session s;
        const std::string text = v2(s, r.packet, 1, size_t(-1), r.ip_length);
        EXPECT_NE(text.find(r.expected), std::string::npos) << r.what << "\n" << text;
        EXPECT_EQ(text.find("[|ospf]"), std::string::npos) << r.what << "\n" << text;
    }
}

// Cuts a packet at every length: each cut prints what was captured and ends
// in the marker (unless it kept every byte the text needs), and the text before it is the start of
// the full decode (checksum verdicts need the whole packet, so they are left out).
template <class F>
void sweep_cuts(const bytes& p, const char* marker, F&& decode) {
    auto without_verdicts = [](std::string t) {
        for (const char* verdict : {" (correct)", " (unverified)"})
            for (size_t at; (at = t.find(verdict)) != std::string::npos;)
                t.erase(at, std::string(verdict).size());
        return t;
    };
    const std::string full = without_verdicts(decode(p.size()));
    ASSERT_EQ(full.find(marker), std::string::npos) << full;
    for (size_t cut = 0; cut < p.size(); cut++) {
        const std::string text = without_verdicts(decode(cut));
        // At verbosity 0 the summary needs only the fixed header.
        if (text == full) continue;
        ASSERT_GE(text.size(), std::string(marker).size()) << cut;
        EXPECT_EQ(text.substr(text.size() - std::string(marker).size()), marker)
            << "cut " << cut << "\n"
            << text;
        std::string stable = text.substr(0, text.rfind(marker));
        // A hex dump cut short ends mid-line: compare up to the line before.
        const size_t line = stable.rfind('\n');
        if (line != std::string::npos && stable.find("0x", line) != std::string::npos &&
            stable.find(":  ", line) != std::string::npos)
            stable.erase(line);
        while (!stable.empty() &&
               (stable.back() == '\t' || stable.back() == '\n' || stable.back() == ' '))
            stable.pop_back();
        EXPECT_EQ(full.compare(0, stable.size(), stable), 0) << "cut " << cut << "\n"
                                                             << text << "\n---\n"
                                                             << full;
    }
}

TEST(Ospf2Packets, EveryCutEndsInTheMarker) {
    builder lsu;
    lsu.be32(2)
        .raw(lsa2(
            1, 1,
            builder().u8(2).u8(0).be16(1).be32(1).be32(2).u8(2).u8(1).be16(3).u8(0).u8(0).be16(4)))
        .raw(lsa2(10, 0x01000000, builder().be16(2).be16(8).be16(5).be16(4).be32(9)));
    for (const bytes& p : {ospf2(1, hello_body), ospf2(4, lsu)}) {
        for (int verbosity : {0, 1}) {
            sweep_cuts(p, "[|ospf]", [&](size_t cut) {
                decode_session s;
                return v2(s, p, verbosity, cut);
            });
        }
    }
}

// OSPFv3.

bytes lsa3(uint16_t type, uint32_t id, const bytes& body) {
    return with_fletcher(builder()
                             .be16(3)
                             .be16(type)
                             .be32(id)
                             .be32(0xc0000201)
                             .be32(0x80000001)
                             .be16(0)
                             .be16(uint16_t(20 + body.size()))
                             .raw(body));
}

bytes ospf3(uint8_t type, const bytes& body, uint8_t instance = 0) {
    return builder()
        .u8(3)
        .u8(type)
        .be16(uint16_t(16 + body.size()))
        .be32(0xc0000201)
        .be32(0)
        .be16(0xbeef)
        .u8(instance)
        .u8(0)
        .raw(body);
}

std::string v3(decode_session& s, const bytes& p, int verbosity = 1, size_t caplen = size_t(-1)) {
    s.opts.verbosity = verbosity;
    return s.run(
        p,
        [&](dissector_options* o, const uint8_t* q, unsigned length) { ospf6_print(o, q, length); },
        caplen);
}

const bytes hello3 = builder()
                         .be32(5)
                         .u8(1)
                         .be24(0x000113)
                         .be16(10)
                         .be16(40)
                         .be32(0xc0000201)
                         .be32(0)
                         .be32(0xc0000202);

TEST(Ospf3Packets, OneOfEachPacketType) {
    const bytes header = builder()
                             .be16(1)
                             .be16(0x2001)
                             .be32(0)
                             .be32(0xc0000202)
                             .be32(0x80000002)
                             .be16(0x1111)
                             .be16(24);
    struct row {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    } rows[] = {
        {"hello at verbosity 0 with an address-family instance", ospf3(1, hello3, 64), 0,
         "OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, Instance 64, length 40"},
        {"hello", ospf3(1, hello3), 1,
         "OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40\n\tchecksum 0xbeef"
         "\n\tInterface-ID 5, Priority 1, Options [V6, External, Router, AF], Hello Interval 10s, "
         "Dead Interval 40s"
         "\n\tDesignated Router 192.0.2.1, Backup Designated Router 0.0.0.0\n\t  Neighbor "
         "192.0.2.2"},
        {"database description",
         ospf3(2, builder().u8(0).be24(0x13).be16(1500).u8(0).u8(0x03).be32(7).raw(header)), 1,
         "OSPFv3, Database Description, Router-ID 192.0.2.1, Area 0.0.0.0, length 48\n\tchecksum "
         "0xbeef"
         "\n\tOptions [V6, External, Router], MTU 1500, Flags [Master, More], DD Sequence Number 7"
         "\n\t  Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
         "192.0.2.2"
         "\n\t    seq 0x80000002, age 1s, checksum 0x1111, length 24"},
        {"LS request with an unknown type that must be flooded",
         ospf3(3, builder().be16(0).be16(0xa00c).be32(1).be32(0xc0000202)), 1,
         "OSPFv3, LS-Request, Router-ID 192.0.2.1, Area 0.0.0.0, length 28\n\tchecksum 0xbeef"
         "\n\t  Router Information LSA (0xa00c, Area Local scope, U), Link State ID 0.0.0.1, "
         "Advertising Router"
         " 192.0.2.2"},
        {"LS ack", ospf3(5, header), 1,
         "OSPFv3, LS-Ack, Router-ID 192.0.2.1, Area 0.0.0.0, length 36\n\tchecksum 0xbeef"
         "\n\t  Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
         "192.0.2.2"
         "\n\t    seq 0x80000002, age 1s, checksum 0x1111, length 24"},
        {"a version 2 packet under IPv6", builder().u8(2).u8(1).be16(24).zeros(20), 0,
         "OSPF version 2, length 24"},
    };
    for (const auto& r : rows) {
        decode_session s;
        EXPECT_EQ(v3(s, r.packet, r.verbosity), r.expected) << r.what;
    }
}

TEST(Ospf3Lsas, EveryLsaBodyInAnUpdate) {
    const bytes router = lsa3(0x2001, 0,
                              builder()
                                  .u8(0x01)
                                  .be24(0x13)
                                  .u8(1)
                                  .u8(0)
                                  .be16(10)
                                  .be32(4)
                                  .be32(6)
                                  .be32(0xc0000202)
                                  .u8(7)
                                  .u8(0)
                                  .be16(1)
                                  .be32(1)
                                  .be32(2)
                                  .be32(3));
    const bytes inter_prefix =
        lsa3(0x2003, 1,
             builder().u8(0).be24(30).u8(56).u8(0x02).be16(0).be32(0x20010db8).be32(0x00aa0000));
    const bytes inter_router =
        lsa3(0x2004, 2, builder().u8(0).be24(0x13).u8(0).be24(15).be32(0xc0000209));
    const bytes nssa = lsa3(0x2007, 3,
                            builder()
                                .u8(0x07)
                                .be24(20)
                                .u8(64)
                                .u8(0x08)
                                .be16(0x2001)
                                .be32(0x20010db8)
                                .be32(0x00050000)
                                .be32(0x20010db8)
                                .zeros(8)
                                .be32(1)
                                .be32(99)
                                .be32(0xc0000203));
    const bytes unknown = lsa3(0x2020, 4, {0xaa, 0xbb});
    builder lsu;
    lsu.be32(5).raw(router).raw(inter_prefix).raw(inter_router).raw(nssa).raw(unknown);
    decode_session s;
    const std::string text = v3(s, ospf3(4, lsu), 1);
    for (const char* want : {
             "\n\t5 LSAs\n\t  Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0",
             "length 56 (correct)\n\t    Router Flags [ABR], Options [V6, External, Router]"
             "\n\t      Point-to-point to Neighbor Router-ID 192.0.2.2, Neighbor Interface-ID 6, "
             "Interface-ID 4, metric 10"
             "\n\t      Unknown link type Neighbor Router-ID 0.0.0.3, Neighbor Interface-ID 2, "
             "Interface-ID 1, metric 1"
             " (type 7)",
             "Inter-Area Prefix LSA (0x2003, Area Local scope), Link State ID 0.0.0.1",
             "\n\t    metric 30\n\t      2001:db8:aa::/56, Options [LocalAddress]",
             "Inter-Area Router LSA (0x2004, Area Local scope), Link State ID 0.0.0.2",
             "\n\t    Options [V6, External, Router], metric 15, Destination Router-ID 192.0.2.9",
             "NSSA LSA (0x2007, Area Local scope), Link State ID 0.0.0.3",
             "\n\t    Flags [Tag, Forwarding Address, External Type 2], metric 20"
             "\n\t      2001:db8:5::/64, Options [Propagate], Referenced Router LSA (0x2001, Area "
             "Local scope)"
             "\n\t      Forwarding Address 2001:db8::1\n\t      Route Tag 99"
             "\n\t      Referenced Link State ID 192.0.2.3",
             "Unknown LSA (0x2020, Area Local scope), Link State ID 0.0.0.4",
             "\n\t    0x0000:  aabb",
         })
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
    EXPECT_EQ(text.find("incorrect"), std::string::npos) << text;
}

TEST(Ospf3Lsas, GraceAndRouterInformation) {
    builder lsu;
    lsu.be32(2)
        .raw(lsa3(0x000b, 0, builder().be16(1).be16(4).be32(90).be16(2).be16(1).u8(2).zeros(3)))
        .raw(lsa3(0xa00c, 0, builder().be16(1).be16(4).be32(0x20000000)));
    decode_session s;
    const std::string text = v3(s, ospf3(4, lsu));
    for (const char* want : {
             "Grace LSA (0x000b, Link Local scope), Link State ID 0.0.0.0",
             "\n\t    Grace Period TLV (1), length 4: 90s"
             "\n\t    Graceful restart Reason TLV (2), length 1: Software Reload/Upgrade (2)",
             "Router Information LSA (0xa00c, Area Local scope, U)",
             "\n\t    Router Informational Capabilities TLV (1), length 4: [Stub Router]",
         })
        EXPECT_NE(text.find(want), std::string::npos) << want << "\n" << text;
}

TEST(Ospf3Packets, SignallingBlockAndAuthenticationTrailer) {
    // A hello whose options carry L and AT: the LLS block, then the trailer
    // of RFC 7166 with a 4-byte digest.
    bytes hello = hello3;
    hello[7] = 0x13;
    hello[6] = 0x07;
    bytes p = ospf3(1, hello);
    const bytes after = builder()
                            .be16(0)
                            .be16(3)
                            .be16(1)
                            .be16(4)
                            .be32(1)
                            .be16(1)
                            .be16(20)
                            .be16(0)
                            .be16(7)
                            .be64(0x0102030405060708)
                            .raw({0xde, 0xad, 0xbe, 0xef});
    p.insert(p.end(), after.begin(), after.end());
    decode_session s;
    const std::string text = v3(s, p, 2);
    EXPECT_NE(text.find("Options [V6, External, Router, AF, LLS, Authentication Trailer]"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            "\n\tLLS: checksum 0x0000, length 12"
            "\n\t  Extended Options and Flags TLV (1), length 4: [LSDB Resynchronization]"
            "\n\tAuthentication Trailer: type 1, length 20, SA ID 7, sequence 0x0102030405060708"
            "\n\t  0x0000:  dead beef"),
        std::string::npos)
        << text;
    // Bytes after a hello that announces neither are only counted.
    bytes plain = ospf3(1, hello3);
    plain.insert(plain.end(), {1, 2, 3});
    EXPECT_NE(v3(s, plain).find("\n\t[3 bytes after the packet]"), std::string::npos);
}

TEST(Ospf3Lsas, LengthsThatLie) {
    bytes long_lsa = lsa3(0x2002, 1, builder().be32(0x13).be32(1));
    long_lsa[19] = 90;
    struct row {
        const char* what;
        bytes packet;
        std::string expected;
    } rows[] = {
        {"packet length below the header", builder().u8(3).u8(1).be16(12).zeros(12),
         " [bad packet length 12]"},
        {"LSA length beyond the packet", ospf3(4, builder().be32(1).raw(long_lsa)),
         " [bad LSA length 90]"},
        {"prefix longer than 128 bits",
         ospf3(4, builder().be32(1).raw(
                      lsa3(0x2003, 1, builder().be32(1).u8(200).u8(0).be16(0).zeros(8)))),
         "\n\t      [bad prefix length 200]"},
        {"prefix words beyond the LSA",
         ospf3(4, builder().be32(1).raw(
                      lsa3(0x2003, 1, builder().be32(1).u8(128).u8(0).be16(0).zeros(8)))),
         "\n\t      [prefix beyond the LSA]"},
        {"link LSA with more prefixes than bytes",
         ospf3(4, builder().be32(1).raw(
                      lsa3(0x0008, 1, builder().u8(1).be24(0).zeros(16).be32(1000)))),
         "1000 prefixes [prefix beyond the LSA]"},
    };
    for (const auto& r : rows) {
        decode_session s;
        const std::string text = v3(s, r.packet);
        EXPECT_NE(text.find(r.expected), std::string::npos) << r.what << "\n" << text;
        EXPECT_EQ(text.find("[|ospf6]"), std::string::npos) << r.what << "\n" << text;
    }
}

TEST(Ospf3Packets, EveryCutEndsInTheMarker) {
    builder lsu;
    lsu.be32(2)
        .raw(lsa3(0x0008, 2,
                  builder()
                      .u8(1)
                      .be24(0x13)
                      .be32(0xfe800000)
                      .zeros(8)
                      .be32(1)
                      .be32(1)
                      .u8(64)
                      .u8(0)
                      .be16(0)
                      .be32(0x20010db8)
                      .be32(1)))
        .raw(lsa3(0x2009, 0,
                  builder()
                      .be16(1)
                      .be16(0x2001)
                      .be32(0)
                      .be32(0xc0000201)
                      .u8(32)
                      .u8(0)
                      .be16(10)
                      .be32(0x20010db8)));
    for (const bytes& p : {ospf3(1, hello3), ospf3(4, lsu)}) {
        for (int verbosity : {0, 1}) {
            sweep_cuts(p, "[|ospf6]", [&](size_t cut) {
                decode_session s;
                return v3(s, p, verbosity, cut);
            });
        }
    }
}

}  // namespace
}  // namespace netsift
