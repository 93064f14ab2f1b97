#include "decoders/application/bgp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bgp_builders.h"
#include "decode.h"
#include "decoders/transport/transport.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;
namespace bgp = support::bgp;
using bgp::attribute;
using bgp::capability;
using bgp::cat;

std::string bgp_text(decode_session& s, const bytes& stream, size_t caplen = size_t(-1)) {
    return s.run(stream, bgp_print, caplen);
}

std::string attribute_text(decode_session& s, unsigned type, const bytes& value, bool& ok,
                           size_t caplen = size_t(-1)) {
    return s.run(
        value,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            ok = bgp_attribute_print(o, type, p, length);
        },
        caplen);
}

bytes v4(const char* dotted) {
    return support::addr(support::ip4(dotted));
}
bytes v6(const char* text) {
    return support::addr(support::ip6(text));
}
// Route distinguishers of the three types (RFC 4364 4.2).
bytes rd0(uint16_t as, uint32_t number) {
    return builder().be16(0).be16(as).be32(number);
}
bytes rd1(const char* dotted, uint16_t number) {
    return builder().be16(1).raw(v4(dotted)).be16(number);
}
bytes rd2(uint32_t as, uint16_t number) {
    return builder().be16(2).be32(as).be16(number);
}
// A 3-byte MPLS label field; bottom sets the bottom-of-stack bit.
bytes label(uint32_t value, bool bottom = true) {
    return builder().be24(value << 4 | (bottom ? 1 : 0));
}
bytes mp_reach(uint16_t afi, uint8_t safi, const bytes& next_hop, const bytes& nlri,
               const bytes& snpa = {0}) {
    return builder()
        .be16(afi)
        .u8(safi)
        .u8(uint8_t(next_hop.size()))
        .raw(next_hop)
        .raw(snpa)
        .raw(nlri);
}

constexpr uint8_t T = 0x40, O = 0x80, E = 0x10;

TEST(BgpMessage, OneOfEachType) {
    struct row {
        const char* what;
        int verbosity;
        bytes stream;
        std::string expected;
    };
    const row rows[] = {
        {"keepalive", 1, bgp::keepalive(), ": BGP\n\tKeepalive Message (4), length: 19"},
        {"any message below -v", 0, bgp::keepalive(), ": BGP"},
        {"route refresh", 1, bgp::route_refresh(2, 128),
         ": BGP\n\tRoute Refresh Message (5), length: 23\n\t  AFI IPv6 (2), SAFI labeled VPN "
         "Unicast (128)"},
        {"route refresh at -vv dumps the message", 2, bgp::route_refresh(1, 1),
         ": BGP\n\tRoute Refresh Message (5), length: 23\n\t  AFI IPv4 (1), SAFI Unicast (1)"
         "\n\t  0x0000:  ffff ffff ffff ffff ffff ffff ffff ffff\n\t  0x0010:  0017 0500 0100 01"},
        {"route refresh too short for its fields", 1, bgp::message(5, {0, 1}),
         ": BGP\n\tRoute Refresh Message (5), length: 21[|BGP]"},
        {"notification", 1, bgp::notification(6, 2),
         ": BGP\n\tNotification Message (3), length: 21, Cease (6), subcode Administratively "
         "Shutdown (2)"},
        {"open without parameters", 1, bgp::open(65001, 180, "192.0.2.1", {}),
         ": BGP\n\tOpen Message (1), length: 29\n\t  Version 4, my AS 65001, Holdtime 180s, ID "
         "192.0.2.1\n\t  Optional parameters, length: 0"},
        {"open too short", 1, bgp::message(1, {4, 0xfd, 0xe9}),
         ": BGP\n\tOpen Message (1), length: 22[|BGP]"},
        {"update: end of RIB", 1, bgp::update({}, {}, {}),
         ": BGP\n\tUpdate Message (2), length: 23\n\t  End-of-Rib Marker (empty NLRI)"},
        {"unknown type", 1, bgp::message(9, {1, 2}),
         ": BGP\n\tUnknown Message (9), length: 21\n\t  no Message 9 decoder"
         "\n\t  0x0000:  ffff ffff ffff ffff ffff ffff ffff ffff\n\t  0x0010:  0015 0901 02"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        EXPECT_EQ(bgp_text(s, r.stream), r.expected) << r.what;
    }
}

TEST(BgpOpen, Capabilities) {
    const bytes caps = bgp::capabilities({
        capability(1, {0, 1, 0, 1}),
        capability(1, {0, 2, 0, 1}),
        capability(2, {}),
        capability(65, builder().be32(3 << 16 | 5)),
        capability(64, builder().be16(0x8000 | 120).raw({0, 1, 1, 0x80, 0, 2, 1, 0})),
        capability(69, {0, 1, 1, 3, 0, 2, 1, 1, 0, 1, 1, 7}),
    });
    const std::string head =
        ": BGP\n\tOpen Message (1), length: 77\n\t  Version 4, my AS 65001, Holdtime 90s, ID "
        "192.0.2.1\n\t  Optional parameters, length: 48\n\t    Option Capabilities Advertisement "
        "(2), length: 46";
    const std::string body =
        "\n\t      Multiprotocol Extensions (1), length: 4\n\t\tAFI IPv4 (1), SAFI Unicast (1)"
        "\n\t      Multiprotocol Extensions (1), length: 4\n\t\tAFI IPv6 (2), SAFI Unicast (1)"
        "\n\t      Route Refresh (2), length: 0"
        "\n\t      32-Bit AS Number (65), length: 4\n\t\t 4 Byte AS %AS%"
        "\n\t      Graceful Restart (64), length: 10\n\t\tRestart Flags: [R], Restart Time 120s"
        "\n\t\t  AFI IPv4 (1), SAFI Unicast (1), Forwarding state preserved: yes"
        "\n\t\t  AFI IPv6 (2), SAFI Unicast (1), Forwarding state preserved: no"
        "\n\t      Multiple Paths (69), length: 12"
        "\n\t\tAFI IPv4 (1), SAFI Unicast (1), Send/Receive: Both"
        "\n\t\tAFI IPv6 (2), SAFI Unicast (1), Send/Receive: Receive"
        "\n\t\tAFI IPv4 (1), SAFI Unicast (1), Send/Receive: Bogus (0x07)";
    for (int dot : {0, 1}) {
        decode_session s;
        s.opts.verbosity = 1;
        s.opts.as_dot_notation = dot;
        std::string expected = head + body;
        expected.replace(expected.find("%AS%"), 4, dot ? "3.5" : "196613");
        EXPECT_EQ(bgp_text(s, bgp::open(65001, 90, "192.0.2.1", caps)), expected) << dot;
    }
}

TEST(BgpOpen, ParameterAndCapabilityEdges) {
    struct row {
        const char* what;
        int verbosity;
        bytes parameters;
        std::string expected;  // after the "Optional parameters" line
    };
    const row rows[] = {
        {"unknown capability at -v is dumped", 1, bgp::capabilities({capability(70, {1, 2, 3})}),
         "\n\t    Option Capabilities Advertisement (2), length: 5\n\t      Unknown (70), length: 3"
         "\n\t\tno decoder for Capability 70\n\t\t0x0000:  0102 03"},
        {"every non-empty capability is dumped at -vv", 2,
         bgp::capabilities({capability(1, {0, 1, 0, 2}), capability(2, {})}),
         "\n\t    Option Capabilities Advertisement (2), length: 8"
         "\n\t      Multiprotocol Extensions (1), length: 4\n\t\tAFI IPv4 (1), SAFI Multicast (2)"
         "\n\t\t0x0000:  0001 0002\n\t      Route Refresh (2), length: 0"},
        {"add-path without entries, and one cut short", 1,
         bgp::capabilities({capability(69, {}), capability(69, {0, 1, 1, 2, 0})}),
         "\n\t    Option Capabilities Advertisement (2), length: 9\n\t      Multiple Paths (69), "
         "length: 0 (bogus)\n\t      Multiple Paths (69), length: 5\n\t\tAFI IPv4 (1), SAFI "
         "Unicast (1), Send/Receive: Send\n\t\t(invalid)"},
        {"4-byte AS capability of the wrong length shows no AS", 1,
         bgp::capabilities({capability(65, {0, 1})}),
         "\n\t    Option Capabilities Advertisement (2), length: 4\n\t      32-Bit AS Number (65), "
         "length: 2"},
        {"graceful restart without flags or families", 1,
         bgp::capabilities({capability(64, builder().be16(300))}),
         "\n\t    Option Capabilities Advertisement (2), length: 4\n\t      Graceful Restart (64), "
         "length: 2\n\t\tRestart Flags: [none], Restart Time 300s"},
        {"authentication parameter",
         1,
         {1, 2, 0, 0},
         "\n\t    Option Authentication Information (1), length: 2\n\t      no decoder for option "
         "1"},
        {"a parameter longer than the parameters", 1, {2, 9, 1, 0}, "\n\t     Option 2, length: 9"},
        {"a capability longer than its parameter",
         1,
         {2, 3, 1, 4, 0, 9},
         "\n\t    Option Capabilities Advertisement (2), length: 3[|BGP]"},
        {"multiprotocol capability too short for its SAFI", 1,
         bgp::capabilities({capability(1, {0, 1})}),
         "\n\t    Option Capabilities Advertisement (2), length: 4\n\t      Multiprotocol "
         "Extensions "
         "(1), length: 2[|BGP]"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        const std::string out = bgp_text(s, bgp::open(1, 3, "192.0.2.2", r.parameters));
        const std::string line =
            "Optional parameters, length: " + std::to_string(r.parameters.size());
        const size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << r.what << ": " << out;
        EXPECT_EQ(out.substr(at + line.size()), r.expected) << r.what;
    }

    // A parameters length that reaches the end of the message is not walked.
    decode_session s;
    s.opts.verbosity = 1;
    bytes open = bgp::open(1, 3, "192.0.2.2", {2, 0});
    open[28] = 4;
    EXPECT_EQ(bgp_text(s, open),
              ": BGP\n\tOpen Message (1), length: 31\n\t  Version 4, my AS 1, Holdtime 3s, ID "
              "192.0.2.2\n\t  Optional parameters, length: 4");

    // A parameter head that runs past a 1-byte parameters field is read from
    // the message and reported as too long.
    open = bgp::open(1, 3, "192.0.2.2", {2, 5, 0});
    open[28] = 1;
    EXPECT_EQ(bgp_text(s, open),
              ": BGP\n\tOpen Message (1), length: 32\n\t  Version 4, my AS 1, Holdtime 3s, ID "
              "192.0.2.2\n\t  Optional parameters, length: 1\n\t     Option 2, length: 5");
}

TEST(BgpUpdate, Ipv4Unicast) {
    const bytes attributes = cat({
        attribute(T, 1, {0}),
        attribute(T, 2, {2, 2, 0xfd, 0xe9, 0xfd, 0xea}),
        attribute(T, 3, v4("192.0.2.1")),
        attribute(O, 4, builder().be32(100)),
        attribute(T, 5, builder().be32(200)),
        attribute(T, 6, {}),
        attribute(O | T, 7, builder().be16(65002).raw(v4("192.0.2.2"))),
        attribute(O | T, 8,
                  builder()
                      .be32(65001u << 16 | 100)
                      .be32(0xffffff01)
                      .be32(0xffffff02)
                      .be32(0xffffff03)
                      .be32(1u << 16 | 2)),
        attribute(O, 9, v4("192.0.2.3")),
        attribute(O, 10, cat({v4("192.0.2.4"), v4("192.0.2.5")})),
    });
    const bytes message =
        bgp::update(bgp::prefix4("198.51.100.0", 24), attributes,
                    cat({bgp::prefix4("10.0.0.0", 8), bgp::prefix4("192.168.1.0", 24),
                         bgp::prefix4("0.0.0.0", 0), bgp::prefix4("172.16.0.0", 12)}));
    decode_session s;
    s.opts.verbosity = 1;
    EXPECT_EQ(bgp_text(s, message),
              ": BGP\n\tUpdate Message (2), length: 124\n\t  Withdrawn routes: 4 bytes"
              "\n\t  Origin (1), length: 1, Flags [T]: IGP"
              "\n\t  AS Path (2), length: 6, Flags [T]: 65001 65002 "
              "\n\t  Next Hop (3), length: 4, Flags [T]: 192.0.2.1"
              "\n\t  Multi Exit Discriminator (4), length: 4, Flags [O]: 100"
              "\n\t  Local Preference (5), length: 4, Flags [T]: 200"
              "\n\t  Atomic Aggregate (6), length: 0, Flags [T]: "
              "\n\t  Aggregator (7), length: 6, Flags [OT]:  AS #65002, origin 192.0.2.2"
              "\n\t  Community (8), length: 20, Flags [OT]: 65001:100,  NO_EXPORT NO_ADVERTISE "
              "NO_EXPORT_SUBCONFED1:2"
              "\n\t  Originator ID (9), length: 4, Flags [O]: 192.0.2.3"
              "\n\t  Cluster List (10), length: 8, Flags [O]: 192.0.2.4, 192.0.2.5"
              "\n\t  Updated routes:\n\t    10.0.0.0/8\n\t    192.168.1.0/24\n\t    0.0.0.0/0"
              "\n\t    172.16.0.0/12");
}

TEST(BgpUpdate, Ipv6UnicastOverMultiprotocolAttributes) {
    const bytes reach =
        mp_reach(2, 1, cat({v6("2001:db8::1"), v6("fe80::1")}),
                 cat({bgp::prefix6("2001:db8:1::", 48), bgp::prefix6("2001:db8:2:3::", 64)}));
    const bytes unreach = builder().be16(2).u8(1).raw(bgp::prefix6("2001:db8:ff::", 56));
    const bytes message = bgp::update({},
                                      cat({attribute(T, 1, {2}), attribute(O | E, 14, reach),
                                           attribute(O, 15, unreach), attribute(O, 15, {0, 2, 1})}),
                                      {});
    decode_session s;
    s.opts.verbosity = 1;
    EXPECT_EQ(bgp_text(s, message),
              ": BGP\n\tUpdate Message (2), length: 104"
              "\n\t  Origin (1), length: 1, Flags [T]: Incomplete"
              "\n\t  Multi-Protocol Reach NLRI (14), length: 53, Flags [OE]: "
              "\n\t    AFI: IPv6 (2), SAFI: Unicast (1)"
              "\n\t    nexthop: 2001:db8::1, fe80::1, nh-length: 32, no SNPA"
              "\n\t      2001:db8:1::/48\n\t      2001:db8:2:3::/64"
              "\n\t  Multi-Protocol Unreach NLRI (15), length: 11, Flags [O]: "
              "\n\t    AFI: IPv6 (2), SAFI: Unicast (1)\n\t      2001:db8:ff::/56"
              "\n\t  Multi-Protocol Unreach NLRI (15), length: 3, Flags [O]: "
              "\n\t    AFI: IPv6 (2), SAFI: Unicast (1)\n\t      End-of-Rib Marker (empty NLRI)");
}

TEST(BgpUpdate, WalkErrorsAndLyingLengths) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;  // after the message line
    };
    const row rows[] = {
        {"withdrawn routes longer than the message", bgp::message(2, {0, 9, 0, 0}), "[|BGP]"},
        {"attributes length beyond the message",
         bgp::message(2, builder().be16(0).be16(20).raw(attribute(T, 1, {0}))),
         "\n\t  Origin (1), length: 1, Flags [T]: IGP[|BGP]"},
        {"attribute value beyond the attributes length",
         bgp::message(2, builder().be16(0).be16(4).raw(attribute(T, 3, v4("192.0.2.1")))),
         "\n\t  Next Hop (3), length: 4, Flags [T]: [|BGP]"},
        {"extended length and unused flag bits",
         bgp::update({}, attribute(T | E | 0x03, 1, {1}), {}),
         "\n\t  Origin (1), length: 1, Flags [TE+3]: EGP"},
        {"flags of zero print no flags text",
         bgp::update({}, attribute(0, 5, builder().be32(7)), {}),
         "\n\t  Local Preference (5), length: 4"
         "7"},
        {"prefix longer than 32 bits", bgp::update({}, {}, {33, 1, 2, 3, 4, 5}),
         "\n\t  Updated routes:\n\t    (illegal prefix length)"},
        {"prefix longer than the message", bgp::update({}, {}, {24, 10, 1}),
         "\n\t  Updated routes:[|BGP]"},
        {"host bits past the prefix length are cleared", bgp::update({}, {}, {23, 10, 1, 3}),
         "\n\t  Updated routes:\n\t    10.1.2.0/23"},
        {"invalid lengths and unknown values",
         bgp::update(
             {},
             cat({attribute(T, 1, {0, 0}), attribute(T, 1, {7}), attribute(T, 3, {1, 2, 3}),
                  attribute(O, 8, {1, 2}), attribute(T, 6, {1}), attribute(O, 7, {1, 2, 3, 4, 5}),
                  attribute(O, 10, {1}), attribute(T, 2, {2, 1, 0})}),
             {}),
         "\n\t  Origin (1), length: 2, Flags [T]: invalid len"
         "\n\t  Origin (1), length: 1, Flags [T]: Unknown Origin Typecode"
         "\n\t  Next Hop (3), length: 3, Flags [T]: invalid len"
         "\n\t  Community (8), length: 2, Flags [O]: invalid len"
         "\n\t  Atomic Aggregate (6), length: 1, Flags [T]: invalid len"
         "\n\t  Aggregator (7), length: 5, Flags [O]: invalid len"
         "\n\t  Cluster List (10), length: 1, Flags [O]: invalid len"
         "\n\t  AS Path (2), length: 3, Flags [T]: invalid len"},
        {"unknown attribute", bgp::update({}, attribute(O | T, 99, {0xab, 0xcd}), {}),
         "\n\t  Unknown Attribute (99), length: 2, Flags [OT]: \n\t    no Attribute 99 decoder"
         "\n\t    0x0000:  abcd"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = 1;
        const std::string out = bgp_text(s, r.message);
        const std::string line = "Update Message (2), length: " + std::to_string(r.message.size());
        const size_t at = out.find(line);
        ASSERT_NE(at, std::string::npos) << r.what << ": " << out;
        EXPECT_EQ(out.substr(at + line.size()), r.expected) << r.what;
    }
}

// Path identifiers (RFC 7911) are recognised only where the plain reading
// fails and the one with identifiers fits exactly.
TEST(BgpUpdate, AddPathIdentifiers) {
    struct row {
        const char* what;
        bytes nlri;
        std::string expected;  // after "Updated routes:"
    };
    const row rows[] = {
        {"identifiers before each prefix",
         cat({builder().be32(1), bgp::prefix4("10.0.0.0", 8), builder().be32(7),
              bgp::prefix4("192.0.2.0", 24)}),
         "\n\t    10.0.0.0/8, path-id 1\n\t    192.0.2.0/24, path-id 7"},
        {"bytes that read both ways stay plain",
         {0, 0, 0, 0, 0},
         "\n\t    0.0.0.0/0\n\t    0.0.0.0/0\n\t    0.0.0.0/0\n\t    0.0.0.0/0\n\t    0.0.0.0/0"},
        {"an illegal length is not taken for an identifier",
         {33, 1, 2, 3, 4, 5},
         "\n\t    (illegal prefix length)"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = 1;
        const std::string out = bgp_text(s, bgp::update({}, {}, r.nlri));
        const size_t at = out.find("Updated routes:");
        ASSERT_NE(at, std::string::npos) << r.what << ": " << out;
        EXPECT_EQ(out.substr(at + 15), r.expected) << r.what;
    }

    const bytes reach = mp_reach(2, 1, v6("2001:db8::1"),
                                 cat({builder().be32(3), bgp::prefix6("2001:db8:5::", 48)}));
    decode_session s;
    s.opts.verbosity = 1;
    bool ok = false;
    EXPECT_EQ(
        attribute_text(s, 14, reach, ok),
        "\n\t    AFI: IPv6 (2), SAFI: Unicast (1)\n\t    nexthop: 2001:db8::1, nh-length: 16, no "
        "SNPA\n\t      2001:db8:5::/48, path-id 3");
    EXPECT_TRUE(ok);
}

TEST(BgpAttribute, AsPaths) {
    struct row {
        const char* what;
        unsigned type;
        bytes value;
        int dot;
        std::string expected;
        bool ok;
    };
    const row rows[] = {
        {"two 2-byte ASes", 2, {2, 2, 0, 1, 0, 2}, 0, "1 2 ", true},
        {"the same bytes in an AS4 path are one AS, and its count lies",
         17,
         {2, 2, 0, 1, 0, 2},
         0,
         "65538 ",
         false},
        {"4-byte path in AS_PATH", 2, {2, 1, 0, 1, 0, 0}, 0, "65536 ", true},
        {"4-byte path in AS_PATH with -b", 2, {2, 1, 0, 1, 0, 0}, 1, "1.0 ", true},
        {"-b leaves small ASes plain", 17, {2, 1, 0, 0, 0xff, 0xff}, 1, "65535 ", true},
        {"set, confederation sequence and set",
         2,
         {1, 2, 0, 1, 0, 2, 3, 1, 0, 3, 4, 2, 0, 4, 0, 5},
         0,
         "{ 1 2 }( 3 )({ 4 5 })",
         true},
        {"unknown segment type", 17, {9, 1, 0, 0, 0, 7}, 0, "?7 ?", true},
        {"empty", 2, {}, 0, "empty", true},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = 1;
        s.opts.as_dot_notation = r.dot;
        bool ok = false;
        EXPECT_EQ(attribute_text(s, r.type, r.value, ok), r.expected) << r.what;
        EXPECT_EQ(ok, r.ok) << r.what;
    }
}

TEST(BgpAttribute, AggregatorsAndVeryVerboseDump) {
    struct row {
        const char* what;
        unsigned type;
        bytes value;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"4-byte aggregator", 7, builder().be32(4200000000u).raw(v4("192.0.2.9")), 1,
         " AS #4200000000, origin 192.0.2.9"},
        {"aggregator4", 18, builder().be32(65536 * 2 + 1).raw(v4("192.0.2.9")), 1,
         " AS #131073, origin 192.0.2.9"},
        {"aggregator4 of 6 bytes", 18, builder().be16(1).raw(v4("192.0.2.9")), 1, "invalid len"},
        {"value dumped at -vv", 5, builder().be32(300), 2, "300\n\t    0x0000:  0000 012c"},
        {"invalid lengths are dumped at -vv too", 1, {0, 1}, 2, "invalid len\n\t    0x0000:  0001"},
        {"unknown attributes are dumped once at -vv",
         40,
         {9},
         2,
         "\n\t    no Attribute 40 decoder\n\t    0x0000:  09"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        bool ok = false;
        EXPECT_EQ(attribute_text(s, r.type, r.value, ok), r.expected) << r.what;
        EXPECT_TRUE(ok) << r.what;
    }
}

TEST(BgpAttribute, MultiprotocolFamilies) {
    const bytes vpn4_nlri = cat(
        {builder().u8(88 + 24).raw(label(100)).raw(rd0(65000, 1)).raw({10, 1, 2}),
         builder().u8(88 + 32).raw(label(200, false)).raw(rd1("192.0.2.5", 7)).raw(v4("10.9.9.9")),
         builder().u8(88 + 16).raw(label(300)).raw(rd2(4200000000u, 3)).raw({172, 16})});
    struct row {
        const char* what;
        unsigned type;
        bytes value;
        int verbosity;
        std::string expected;
        bool ok;
    };
    const row rows[] = {
        {"labeled VPN IPv4", 14, mp_reach(1, 128, cat({rd0(0, 0), v4("192.0.2.9")}), vpn4_nlri), 1,
         "\n\t    AFI: IPv4 (1), SAFI: labeled VPN Unicast (128)"
         "\n\t    nexthop: RD: 0:0 (= 0.0.0.0), 192.0.2.9, nh-length: 12, no SNPA"
         "\n\t      RD: 65000:1 (= 0.0.0.1), 10.1.2.0/24, label:100 (bottom)"
         "\n\t      RD: 192.0.2.5:7, 10.9.9.9/32, label:200 (BOGUS: Bottom of Stack NOT set!)"
         "\n\t      RD: 4200000000:3 (250.86.234.0:3), 172.16.0.0/16, label:300 (bottom)",
         true},
        {"labeled VPN IPv6", 14,
         mp_reach(
             2, 128, cat({rd0(0, 0), v6("::ffff:192.0.2.9")}),
             builder().u8(88 + 32).raw(label(16)).raw(rd0(65000, 2)).raw({0x20, 1, 0xd, 0xb8})),
         1,
         "\n\t    AFI: IPv6 (2), SAFI: labeled VPN Unicast (128)"
         "\n\t    nexthop: RD: 0:0 (= 0.0.0.0), ::ffff:192.0.2.9, nh-length: 24, no SNPA"
         "\n\t      RD: 65000:2 (= 0.0.0.2), 2001:db8::/32, label:16 (bottom)",
         true},
        {"labeled unicast IPv4 and IPv6", 14,
         mp_reach(1, 4, v4("192.0.2.1"), builder().u8(24 + 24).raw(label(3)).raw({10, 2, 3})), 1,
         "\n\t    AFI: IPv4 (1), SAFI: labeled Unicast (4)\n\t    nexthop: 192.0.2.1, nh-length: "
         "4, "
         "no SNPA\n\t      10.2.3.0/24, label:3 (bottom)",
         true},
        {"two IPv4 next hops, SNPAs, multicast", 14,
         mp_reach(1, 2, cat({v4("192.0.2.1"), v4("192.0.2.2")}), bgp::prefix4("232.0.0.0", 8),
                  {2, 1, 0xaa, 2, 0xbb, 0xcc}),
         1,
         "\n\t    AFI: IPv4 (1), SAFI: Multicast (2)\n\t    nexthop: 192.0.2.1, 192.0.2.2, "
         "nh-length: 8\n\t    2 SNPA\n\t      1 bytes\n\t      2 bytes\n\t      232.0.0.0/8",
         true},
        {"next-hop length that is not a whole number of hops", 14,
         mp_reach(1, 1, {192, 0, 2, 1, 9, 9}, {}), 1,
         "\n\t    AFI: IPv4 (1), SAFI: Unicast (1)\n\t    nexthop: 192.0.2.1, invalid len, "
         "nh-length: 6, no SNPA",
         true},
        {"next-hop length beyond the attribute",
         14,
         {0, 1, 1, 40, 1, 2, 3, 4},
         1,
         "\n\t    AFI: IPv4 (1), SAFI: Unicast (1)\n\t    nexthop: ",
         false},
        {"illegal prefix ends the list", 14, mp_reach(1, 1, v4("192.0.2.1"), {40, 1, 2, 3, 4, 5}),
         1,
         "\n\t    AFI: IPv4 (1), SAFI: Unicast (1)\n\t    nexthop: 192.0.2.1, nh-length: 4, no "
         "SNPA\n\t    (illegal prefix length)",
         true},
        {"prefix past the attribute's end ends the list", 14,
         mp_reach(1, 1, v4("192.0.2.1"), {8, 10, 24, 10}), 1,
         "\n\t    AFI: IPv4 (1), SAFI: Unicast (1)\n\t    nexthop: 192.0.2.1, nh-length: 4, no "
         "SNPA\n\t      10.0.0.0/8",
         true},
        {"unsupported family, vendor-specific SAFI",
         14,
         {0, 1, 200, 0, 0},
         1,
         "\n\t    AFI: IPv4 (1), vendor specific SAFI: Unknown SAFI (200)"
         "\n\t    no AFI 1 / SAFI 200 decoder\n\t    0x0000:  0001 c800 00",
         true},
        {"unknown AFI withdrawn",
         15,
         {0, 77, 1},
         1,
         "\n\t    AFI: Unknown AFI (77), SAFI: Unicast (1)\n\t      End-of-Rib Marker (empty "
         "NLRI)\n\t    no AFI 77 / SAFI 1 decoder\n\t    0x0000:  004d 01",
         true},
        {"withdrawn VPN route", 15,
         builder().be16(1).u8(128).u8(88 + 8).raw(label(0x80000, false)).raw(rd0(1, 1)).u8(10), 1,
         "\n\t    AFI: IPv4 (1), SAFI: labeled VPN Unicast (128)"
         "\n\t      RD: 1:1 (= 0.0.0.1), 10.0.0.0/8, label:524288 (BOGUS: Bottom of Stack NOT "
         "set!)",
         true},
        {"NSAP next hop and CLNP prefix", 14,
         mp_reach(3, 1, {0x49, 0, 1, 0x11, 0x22}, {24, 0x49, 0, 1}), 1,
         "\n\t    AFI: NSAP (3), SAFI: Unicast (1)\n\t    nexthop: 49.0001.1122, nh-length: 5, no "
         "SNPA\n\t      49.0001/24",
         true},
        {"VPN NSAP next hop holding an IPv4 address", 14,
         mp_reach(3, 128, cat({rd0(0, 0), {0x47, 0, 6, 1, 192, 0, 2, 77, 0}}), {}), 1,
         "\n\t    AFI: NSAP (3), SAFI: labeled VPN Unicast (128)\n\t    nexthop: RD: 0:0 (= "
         "0.0.0.0), "
         "47.0006.01c0.0002.4d00 = 192.0.2.77, nh-length: 17, no SNPA",
         true},
        {"route target membership", 14,
         mp_reach(1, 132, v4("192.0.2.1"),
                  cat({{0},
                       builder().u8(96).be32(65000).raw(rd0(65000, 100)),
                       builder().u8(32 + 16).be32(65000).be16(2),
                       {20}})),
         1,
         "\n\t    AFI: IPv4 (1), vendor specific SAFI: Route Target Routing Information (132)\n\t  "
         "  nexthop: "
         "192.0.2.1, nh-length: 4, no SNPA\n\t      default route target"
         "\n\t      origin AS: 65000, route target 65000:100 (= 0.0.0.100)"
         "\n\t      origin AS: 65000, route target 0:0 (0.0.0.0:0)"
         "\n\t    (illegal prefix length)",
         true},
        {"MDT", 14,
         mp_reach(1, 66, v4("192.0.2.1"),
                  builder().u8(128).raw(rd0(65000, 1)).raw(v4("192.0.2.1")).raw(v4("232.1.1.1"))),
         1,
         "\n\t    AFI: IPv4 (1), SAFI: MDT (66)\n\t    nexthop: 192.0.2.1, nh-length: 4, no SNPA"
         "\n\t      RD: 65000:1 (= 0.0.0.1), VPN IP Address: 192.0.2.1, MC Group Address: "
         "232.1.1.1",
         true},
        {"VPLS auto-discovery and a label block", 14,
         mp_reach(
             25, 65, v4("192.0.2.1"),
             cat({builder().be16(12).raw(rd0(65000, 5)).raw(v4("192.0.2.1")),
                  builder()
                      .be16(20)
                      .raw(rd1("192.0.2.1", 9))
                      .be16(3)
                      .be16(1)
                      .be24(800 << 4)
                      .u8(1)
                      .be16(12)
                      .raw({0xab, 0xc0}),
                  builder().be16(13).zeros(13)})),
         1,
         "\n\t    AFI: VPLS (25), SAFI: VPLS (65)\n\t    nexthop: 192.0.2.1, nh-length: 4, no SNPA"
         "\n\t      RD: 65000:5 (= 0.0.0.5), BGPNH: 192.0.2.1"
         "\n\t      RD: 192.0.2.1:9, CE-ID: 3, Label-Block Offset: 1, Label Base 800"
         "\n\t\tcircuit status vector (1) length: 12: 0xabc0"
         "\n\t    (illegal length)",
         true},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        bool ok = !r.ok;
        EXPECT_EQ(attribute_text(s, r.type, r.value, ok), r.expected) << r.what;
        EXPECT_EQ(ok, r.ok) << r.what;
    }
}

TEST(BgpAttribute, MulticastVpnRoutes) {
    struct row {
        const char* what;
        bytes route;
        std::string expected;
        int consumed;
    };
    const row rows[] = {
        {"intra-AS I-PMSI", builder().u8(1).u8(12).raw(rd0(1, 2)).raw(v4("192.0.2.1")),
         "Route-Type: Intra-AS I-PMSI (1), length: 12, RD: 1:2 (= 0.0.0.2), Originator 192.0.2.1",
         14},
        {"inter-AS I-PMSI", builder().u8(2).u8(12).raw(rd0(1, 2)).be32(65550),
         "Route-Type: Inter-AS I-PMSI (2), length: 12, RD: 1:2 (= 0.0.0.2), Source-AS 65550", 14},
        {"S-PMSI",
         builder()
             .u8(3)
             .u8(22)
             .raw(rd0(1, 2))
             .u8(32)
             .raw(v4("198.51.100.1"))
             .u8(32)
             .raw(v4("232.1.1.1"))
             .raw(v4("192.0.2.1")),
         "Route-Type: S-PMSI (3), length: 22, RD: 1:2 (= 0.0.0.2), Source 198.51.100.1, Group "
         "232.1.1.1, Originator 192.0.2.1",
         24},
        {"source active, wildcard source",
         builder().u8(5).u8(14).raw(rd0(1, 2)).u8(0).u8(32).raw(v4("232.1.1.1")),
         "Route-Type: Source-Active (5), length: 14, RD: 1:2 (= 0.0.0.2), Group 232.1.1.1", 16},
        {"source tree join",
         builder()
             .u8(7)
             .u8(22)
             .raw(rd0(1, 2))
             .be32(3)
             .u8(32)
             .raw(v4("198.51.100.1"))
             .u8(32)
             .raw(v4("232.1.1.1")),
         "Route-Type: Source Tree Join (7), length: 22, RD: 1:2 (= 0.0.0.2), Source-AS 3, Source "
         "198.51.100.1, Group 232.1.1.1",
         24},
        {"segment leaf prints only its head", builder().u8(4).u8(3).raw({1, 2, 3}),
         "Route-Type: Intra-AS Segment-Leaf (4), length: 3", 5},
        {"unknown route type", builder().u8(9).u8(2).raw({1, 2}),
         "Route-Type: Unknown (9), length: 2", 4},
        {"originator of an odd length", builder().u8(1).u8(10).raw(rd0(1, 2)).raw({1, 2}),
         "Route-Type: Intra-AS I-PMSI (1), length: 10, RD: 1:2 (= 0.0.0.2), Originator bogus "
         "address length 16",
         12},
        {"route too short for its RD", builder().u8(2).u8(4).raw({0, 0, 0, 1}), "", -1},
        {"route longer than the bytes left", builder().u8(1).u8(40).raw(rd0(1, 2)), "", -3},
    };
    for (const row& r : rows) {
        decode_session s;
        char buf[bgp_prefix_buffer] = "";
        int n = 0;
        s.run(r.route, [&](dissector_options* o, const uint8_t* p, unsigned length) {
            n = bgp_mvpn_string(o, p, length, buf, sizeof buf);
        });
        EXPECT_EQ(n, r.consumed) << r.what;
        if (n > 0) {
            EXPECT_EQ(std::string(buf), r.expected) << r.what;
        }
    }
}

TEST(BgpAttribute, PrefixFormatterResults) {
    using formatter = int (*)(dissector_options*, const uint8_t*, unsigned, char*, size_t);
    struct row {
        const char* what;
        formatter f;
        bytes entry;
        unsigned limit;  // 0: the entry's size
        size_t caplen;   // the entry is cut to this
        int result;
        std::string text;
    };
    const row rows[] = {
        {"IPv4 /0", bgp_prefix4_string, {0}, 0, 99, 1, "0.0.0.0/0"},
        {"IPv4 beyond 32 bits", bgp_prefix4_string, {33, 1, 2, 3, 4, 5}, 0, 99, -1, ""},
        {"IPv4 not captured", bgp_prefix4_string, {24, 10, 1, 2}, 0, 3, -2, ""},
        {"IPv4 past the limit", bgp_prefix4_string, {24, 10, 1, 2}, 3, 99, -3, ""},
        {"IPv6 /128", bgp_prefix6_string, cat({{128}, v6("2001:db8::1")}), 0, 99, 17,
         "2001:db8::1/128"},
        {"IPv6 beyond 128 bits", bgp_prefix6_string, {129}, 0, 99, -1, ""},
        {"labeled IPv4 shorter than its label",
         bgp_labeled_prefix4_string,
         {23, 0, 0, 1},
         0,
         99,
         -1,
         ""},
        {"labeled IPv4 with a limit below 4",
         bgp_labeled_prefix4_string,
         {24, 0, 0, 1},
         3,
         99,
         -3,
         ""},
        {"labeled IPv6", bgp_labeled_prefix6_string, cat({{24 + 16}, label(7), {0x20, 0x01}}), 0,
         99, 6, "2001::/16, label:7 (bottom)"},
        {"VPN IPv4 without its RD", bgp_vpn_prefix4_string, cat({{87}, label(1), rd0(0, 0)}), 0, 99,
         -1, ""},
        {"VPN IPv4 beyond its limit", bgp_vpn_prefix4_string,
         cat({{88 + 8}, label(1), rd0(0, 0), {10}}), 12, 99, -3, ""},
        {"VPN IPv4 cut in its RD", bgp_vpn_prefix4_string,
         cat({{88 + 8}, label(1), rd0(0, 0), {10}}), 0, 8, -2, ""},
        {"unknown RD type", bgp_vpn_prefix4_string,
         cat({{88}, label(1), builder().be16(7).zeros(6)}), 0, 99, 12,
         "RD: unknown RD format, 0.0.0.0/0, label:1 (bottom)"},
        {"CLNP beyond 152 bits", bgp_clnp_prefix_string, {153}, 0, 99, -1, ""},
        {"VPN CLNP", bgp_vpn_clnp_prefix_string, cat({{88 + 8}, label(2), rd0(3, 4), {0x49}}), 0,
         99, 13, "RD: 3:4 (= 0.0.0.4), 49/8, label:2 (bottom)"},
        {"route target of 31 bits", bgp_rt_membership_string, builder().u8(31).be32(1), 0, 99, -1,
         ""},
        {"route target not captured", bgp_rt_membership_string, builder().u8(64).be32(1).be32(2), 0,
         6, -2, ""},
        {"MDT with another length", bgp_mdt_vpn_string, {96}, 0, 99, -1, ""},
        {"layer-2 VPN with a TLV cut inside", bgp_l2vpn_string,
         builder().be16(17).raw(rd0(1, 1)).be16(1).be16(1).be24(16).u8(1).be16(16), 0, 99, -1, ""},
        {"layer-2 VPN with an unknown TLV", bgp_l2vpn_string,
         builder().be16(19).raw(rd0(1, 1)).be16(1).be16(1).be24(16).u8(5).be16(8).u8(0xff), 0, 99,
         21,
         "RD: 1:1 (= 0.0.0.1), CE-ID: 1, Label-Block Offset: 1, Label Base 1\n\t\tunknown TLV #5, "
         "length: 8"},
    };
    for (const row& r : rows) {
        decode_session s;
        char buf[bgp_prefix_buffer] = "";
        int n = 0;
        s.run(
            r.entry,
            [&](dissector_options* o, const uint8_t* p, unsigned length) {
                n = r.f(o, p, r.limit ? r.limit : length, buf, sizeof buf);
            },
            r.caplen);
        EXPECT_EQ(n, r.result) << r.what;
        if (n > 0) {
            EXPECT_EQ(std::string(buf), r.text) << r.what;
        }
    }
}

TEST(BgpAttribute, DistinguisherAndAddressTexts) {
    struct row {
        const char* what;
        bytes data;
        size_t caplen;
        int dot;
        std::string rd, address32, address128;
    };
    const row rows[] = {
        {"type 0", rd0(65000, 0x01020304), 99, 0, "65000:16909060 (= 1.2.3.4)", "0.0.253.232",
         "0:fde8:102:304::"},
        {"type 1", rd1("192.0.2.1", 9), 99, 0, "192.0.2.1:9", "0.1.192.0", "1:c000:201:9::"},
        {"type 2 with -b", rd2(65536 + 5, 7), 99, 1, "1.5:7 (0.1.0.5:7)", "0.2.0.1", ""},
        {"unknown type", builder().be16(3).zeros(6), 99, 0, "unknown RD format", "0.3.0.0", ""},
        {"not captured", rd0(1, 1), 7, 0, "", "0.0.0.1", ""},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.as_dot_notation = r.dot;
        bytes data = r.data;
        data.resize(16, 0);
        if (r.address128.empty()) data.resize(r.data.size());
        std::string rd, a32, a128, bogus;
        s.run(
            data,
            [&](dissector_options* o, const uint8_t* p, unsigned) {
                rd = bgp_rd_string(o, p);
                a32 = bgp_address_string(o, p, 32);
                a128 = bgp_address_string(o, p, 128);
                bogus = bgp_address_string(o, p, 24);
            },
            r.caplen);
        EXPECT_EQ(rd, r.rd) << r.what;
        EXPECT_EQ(a32, r.address32) << r.what;
        EXPECT_EQ(a128, r.address128) << r.what;
        EXPECT_EQ(bogus, "bogus address length 24") << r.what;
    }
}

TEST(BgpAttribute, ExtendedCommunities) {
    const float gigabit_bytes = 125000000.0f;
    uint32_t gigabit_bits;
    std::memcpy(&gigabit_bits, &gigabit_bytes, sizeof gigabit_bits);
    const bytes value = cat({
        builder().be16(0x0002).be16(65000).be32(100),
        builder().be16(0x0102).raw(v4("192.0.2.1")).be16(5),
        builder().be16(0x0202).be32(4200000000u).be16(7),
        builder().be16(0x0003).be16(65000).be32(0xc0000201),
        builder().be16(0x4004).be16(65000).be32(gigabit_bits),
        builder().be16(0x0306).raw(v4("0.0.0.1")).u8(5).u8(1),
        builder().be16(0x0306).raw(v4("0.0.0.2")).u8(7).u8(0),
        builder().be16(0x8000).raw(v4("0.0.0.3")).u8(2).u8(0),
        builder().be16(0x0005).raw(v4("192.0.2.7")).be16(0),
        builder().be16(0x0009).be16(64512).be32(0),
        builder().be16(0x800a).u8(5).u8(0x40).be16(1500).be16(0),
        builder().be16(0xc006).be16(1).be32(2),
    });
    decode_session s;
    s.opts.verbosity = 1;
    bool ok = false;
    EXPECT_EQ(attribute_text(s, 16, value, ok),
              "\n\t    target (0x0002), Flags [none]: 65000:100 (= 0.0.0.100)"
              "\n\t    target (0x0102), Flags [none]: 192.0.2.1:5"
              "\n\t    target (0x0202), Flags [none]: 4200000000:7"
              "\n\t    origin (0x0003), Flags [none]: 65000:3221225985 (= 192.0.2.1)"
              "\n\t    link-BW (0x4004), Flags [non-transitive]: bandwidth: 1000.000 Mbps"
              "\n\t    ospf-route-type (0x0306), Flags [none]: area:0.0.0.1, router-type:External, "
              "metric-type:E2"
              "\n\t    ospf-route-type (0x0306), Flags [none]: area:0.0.0.2, router-type:NSSA "
              "External, metric-type:E1"
              "\n\t    ospf-route-type (0x8000), Flags [vendor-specific]: area:0.0.0.3, "
              "router-type:Network, metric-type:"
              "\n\t    ospf-domain (0x0005), Flags [none]192.0.2.7"
              "\n\t    source-AS (0x0009), Flags [none]: AS 64512"
              "\n\t    layer2-info (0x800a), Flags [vendor-specific]: Ethernet Control Flags "
              "[0x40]:MTU 1500"
              "\n\t    unknown extd community typecode (0xc006), Flags [vendor-specific, "
              "non-transitive]\n\t      0x0000:  c006 0001 0000 0002");
    EXPECT_TRUE(ok);

    EXPECT_EQ(attribute_text(s, 16, bytes(7, 0), ok), "invalid len");
    EXPECT_TRUE(ok);
}

TEST(BgpAttribute, LargeCommunitiesAreShownUndecoded) {
    // Type 32 (RFC 8092) has no decoder of its own: it prints by number and
    // its value is dumped.
    const bytes value = builder().be32(65000).be32(1).be32(2);
    decode_session s;
    s.opts.verbosity = 1;
    const bytes message = bgp::update({}, attribute(O | T, 32, value), {});
    EXPECT_EQ(
        bgp_text(s, message),
        ": BGP\n\tUpdate Message (2), length: 38\n\t  Unknown Attribute (32), length: 12, Flags "
        "[OT]: \n\t    no Attribute 32 decoder\n\t    0x0000:  0000 fde8 0000 0001 0000 0002");
}

TEST(BgpAttribute, PmsiAigpAndAttributeSets) {
    struct row {
        const char* what;
        unsigned type;
        bytes value;
        std::string expected;
        bool ok;
    };
    const bytes nested = cat({attribute(T, 1, {0}), attribute(T, 5, builder().be32(100))});
    bytes deep = cat({attribute(T, 1, {1})});
    for (int i = 0; i < 6; i++) deep = attribute(O | T, 128, cat({builder().be32(7), deep}));
    const row rows[] = {
        {"ingress replication", 22, builder().u8(0).u8(6).raw(label(100)).raw(v4("192.0.2.3")),
         "\n\t    Tunnel-type Ingress Replication (6), Flags [none], MPLS Label 100"
         "\n\t      Tunnel-Endpoint 192.0.2.3",
         true},
        {"PIM-SSM tree, leaf information required", 22,
         builder().u8(1).u8(3).raw(label(0)).raw(v4("192.0.2.3")).raw(v4("232.0.0.1")),
         "\n\t    Tunnel-type PIM-SSM Tree (3), Flags [Leaf Information required], MPLS Label 0"
         "\n\t      Root-Node 192.0.2.3, P-Group 232.0.0.1",
         true},
        {"RSVP-TE P2MP", 22, builder().u8(0).u8(1).raw(label(5)).raw(v4("192.0.2.3")).be32(0x10),
         "\n\t    Tunnel-type RSVP-TE P2MP LSP (1), Flags [none], MPLS Label 5"
         "\n\t      Extended-Tunnel-ID 192.0.2.3, P2MP-ID 0x00000010",
         true},
        {"unknown tunnel type at -v", 22, builder().u8(0).u8(9).raw(label(5)).u8(0xee),
         "\n\t    Tunnel-type Unknown (9), Flags [none], MPLS Label 5\n\t      0x0000:  ee", true},
        {"tunnel identifier cut short", 22, builder().u8(0).u8(6).raw(label(5)).u8(1),
         "\n\t    Tunnel-type Ingress Replication (6), Flags [none], MPLS Label 5", false},
        {"AIGP metric", 26, builder().u8(1).be16(11).be64(12345),
         "\n\t    AIGP TLV (1), length 11, metric 12345", true},
        {"AIGP TLV of an unknown type", 26, builder().u8(2).be16(4).u8(9),
         "\n\t    Unknown TLV (2), length 4\n\t      0x0000:  09", true},
        {"AIGP TLV length below its head", 26, builder().u8(1).be16(2), "", false},
        {"attribute set", 128, cat({builder().be32(65000), nested}),
         "\n\t    Origin AS: 65000\n\t      Origin (1), length: 1, Flags [T]: IGP"
         "\n\t      Local Preference (5), length: 4, Flags [T]: 100",
         true},
        {"attribute set too short", 128, {0, 0, 1}, "invalid len", true},
        {"attribute set whose nested attribute overruns it", 128,
         cat({builder().be32(1), {0x40, 1, 5, 0}}),
         "\n\t    Origin AS: 1\n\t      Origin (1), length: 5, Flags [T]: ", false},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = 1;
        bool ok = !r.ok;
        EXPECT_EQ(attribute_text(s, r.type, r.value, ok), r.expected) << r.what;
        EXPECT_EQ(ok, r.ok) << r.what;
    }

    // Sets nested past a few levels are dumped, not decoded further.
    decode_session s;
    s.opts.verbosity = 1;
    bool ok = false;
    const std::string out = attribute_text(s, 128, bytes(deep.begin() + 3, deep.end()), ok);
    EXPECT_TRUE(ok);
    EXPECT_NE(out.find("no Attribute 128 decoder"), std::string::npos) << out;
    EXPECT_EQ(out.find("EGP"), std::string::npos) << out;
}

TEST(BgpNotification, EveryCode) {
    struct row {
        uint8_t code, subcode;
        bytes data;
        std::string expected;
    };
    const row rows[] = {
        {1, 1, {}, ", Message Header Error (1), subcode Connection Not Synchronized (1)"},
        {1, 2, {0, 5}, ", Message Header Error (1), subcode Bad Message Length (2)"},
        {2, 2, {}, ", OPEN Message Error (2), subcode Bad Peer AS (2)"},
        {2, 6, {}, ", OPEN Message Error (2), subcode Unacceptable Hold Time (6)"},
        {3, 11, {}, ", UPDATE Message Error (3), subcode Malformed AS_PATH (11)"},
        {3, 99, {}, ", UPDATE Message Error (3), subcode Unknown (99)"},
        {4, 0, {}, ", Hold Timer Expired (4)"},
        {5, 1, {}, ", Finite State Machine Error (5)"},
        {6, 1, builder().be16(1).u8(1).be32(1000),
         ", Cease (6), subcode Maximum Number of Prefixes Reached (1), AFI IPv4 (1), SAFI Unicast "
         "(1), Max Prefixes: 1000"},
        {6, 1, {0, 1}, ", Cease (6), subcode Maximum Number of Prefixes Reached (1)"},
        {6, 4, {}, ", Cease (6), subcode Administratively Reset (4)"},
        {6, 7, {}, ", Cease (6), subcode Connection Collision Resolution (7)"},
        {7, 3, {}, ", Capability Message Error (7) subcode Malformed Capability Value (3)"},
        {8, 1, {}, ", Unknown Error (8)"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = 1;
        const bytes message = bgp::notification(r.code, r.subcode, r.data);
        EXPECT_EQ(bgp_text(s, message), ": BGP\n\tNotification Message (3), length: " +
                                            std::to_string(message.size()) + r.expected)
            << int(r.code) << "/" << int(r.subcode);
    }
    decode_session s;
    s.opts.verbosity = 1;
    EXPECT_EQ(bgp_text(s, bgp::message(3, {6})), ": BGP\n\tNotification Message (3), length: 20");
}

TEST(BgpStream, MessagesFoundByMarkerAndLength) {
    const std::string keepalive = "\n\tKeepalive Message (4), length: 19";
    const std::string eor =
        "\n\tUpdate Message (2), length: 23\n\t  End-of-Rib Marker (empty NLRI)";
    struct row {
        const char* what;
        bytes stream;
        size_t caplen;
        std::string expected;
    };
    const row rows[] = {
        {"three messages in one segment",
         cat({bgp::keepalive(), bgp::update({}, {}, {}), bgp::keepalive()}), 99,
         ": BGP" + keepalive + eor + keepalive},
        {"a segment starting inside a message",
         cat({{0, 0x17, 0xff, 0x02, 0, 0}, bgp::keepalive()}), 99, ": BGP [|BGP]" + keepalive},
        {"bytes between two messages", cat({bgp::keepalive(), {0xff, 0xff, 1}, bgp::keepalive()}),
         99, ": BGP" + keepalive + " [|BGP]" + keepalive},
        {"header length below the header", bgp::message(4, {}, 18), 99,
         ": BGP\n[|BGP Bogus header length 18 < 19]"},
        {"length beyond the segment", cat({bgp::keepalive(), bgp::message(2, {0, 0}, 40)}), 99,
         ": BGP" + keepalive + "\n[|BGP Update]"},
        {"unknown type cut by the capture", bgp::message(77, bytes(10, 0)), 25,
         ": BGP\n[|BGP Unknown Message Type]"},
        {"a lying length inside one message leaves the next intact",
         cat({bgp::message(2, builder().be16(0).be16(30).raw(attribute(T, 1, {0}))),
              bgp::keepalive()}),
         99,
         ": BGP\n\tUpdate Message (2), length: 27\n\t  Origin (1), length: 1, Flags [T]: "
         "IGP[|BGP]" +
             keepalive},
        {"a message shorter than its contents",
         cat({bgp::message(1, bgp::open(1, 3, "192.0.2.2", {}), 29), bgp::keepalive()}), 99,
         ": BGP\n\tOpen Message (1), length: 29\n\t  Version 255, my AS 65535, Holdtime 65535s, ID "
         "255.255.255.255\n\t  Optional parameters, length: 255 [|BGP]" +
             keepalive},
        {"a marker cut by the capture", bgp::keepalive(), 10, ": BGP"},
        {"a header cut by the capture", bgp::keepalive(), 17, ": BGP [|BGP]"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = 1;
        EXPECT_EQ(bgp_text(s, r.stream, r.caplen), r.expected) << r.what;
    }
}

// Every prefix of a segment of several messages: the complete messages
// print as they do alone, and the cut one prints the marker its place asks.
TEST(BgpStream, EveryTruncation) {
    const bytes vpn = mp_reach(1, 128, cat({rd0(0, 0), v4("192.0.2.9")}),
                               cat({{88 + 24}, label(100), rd0(65000, 1), {10, 1, 2}}));
    const std::vector<bytes> messages = {
        bgp::open(65001, 90, "192.0.2.1",
                  bgp::capabilities({capability(1, {0, 1, 0, 1}), capability(65, {0, 1, 0, 0}),
                                     capability(69, {0, 1, 1, 3})})),
        bgp::update(bgp::prefix4("10.9.0.0", 16),
                    cat({attribute(T, 1, {0}), attribute(T, 2, {2, 1, 0, 1, 0, 0}),
                         attribute(O | T, 8, builder().be32(0xffffff01)), attribute(O | E, 14, vpn),
                         attribute(O | T, 16, builder().be16(2).be16(1).be32(1))}),
                    bgp::prefix4("192.0.2.0", 24)),
        bgp::notification(6, 1, builder().be16(1).u8(1).be32(5)),
    };
    const char* names[] = {"Open", "Update", "Notification"};
    const bytes stream = cat({messages[0], messages[1], messages[2]});
    for (int verbosity : {1, 2}) {
        decode_session s;
        s.opts.verbosity = verbosity;
        std::vector<std::string> complete = {": BGP"};
        bytes prefix;
        for (const bytes& m : messages) {
            prefix.insert(prefix.end(), m.begin(), m.end());
            complete.push_back(bgp_text(s, prefix));
        }
        EXPECT_EQ(complete[3].find("[|"), std::string::npos) << complete[3];
        for (size_t caplen = 0; caplen <= stream.size(); caplen++) {
            size_t whole = 0, at = 0;
            while (whole < messages.size() && at + messages[whole].size() <= caplen)
                at += messages[whole++].size();
            const size_t rest = caplen - at;
            std::string expected = complete[whole];
            if (rest >= 19)
                expected += std::string("\n[|BGP ") + names[whole] + "]";
            else if (rest >= 16)
                expected += " [|BGP]";
            EXPECT_EQ(bgp_text(s, stream, caplen), expected)
                << "caplen " << caplen << " -v" << verbosity;
        }
    }
}

// Attribute decoders given less than their value: they stop where the
// capture does, print only what the whole value would also print, and say so.
TEST(BgpAttribute, EveryTruncationOfAValue) {
    struct row {
        unsigned type;
        bytes value;
    };
    const row rows[] = {
        {2, {2, 2, 0, 1, 0, 2}},
        {8, builder().be32(1).be32(0xffffff02)},
        {14, mp_reach(1, 128, cat({rd0(0, 0), v4("192.0.2.9")}),
                      cat({{88 + 24}, label(100), rd0(65000, 1), {10, 1, 2}}))},
        {14, mp_reach(2, 1, v6("2001:db8::1"), bgp::prefix6("2001:db8::", 32), {1, 2, 0, 0})},
        {14, mp_reach(1, 5, v4("192.0.2.1"),
                      builder().u8(1).u8(12).raw(rd0(1, 2)).raw(v4("192.0.2.1")))},
        {15, builder().be16(1).u8(1).raw(bgp::prefix4("10.0.0.0", 8))},
        {16, builder().be16(2).be16(1).be32(1)},
        {22, builder().u8(0).u8(6).raw(label(100)).raw(v4("192.0.2.3"))},
        {26, builder().u8(1).be16(11).be64(12345)},
        {128, cat({builder().be32(1), attribute(T, 1, {0})})},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = 1;
        bool ok = false;
        const std::string full = attribute_text(s, r.type, r.value, ok);
        EXPECT_TRUE(ok) << r.type;
        for (size_t caplen = 0; caplen < r.value.size(); caplen++) {
            const std::string out = attribute_text(s, r.type, r.value, ok, caplen);
            EXPECT_FALSE(ok) << "type " << r.type << " caplen " << caplen << ": " << out;
            EXPECT_EQ(full.compare(0, out.size(), out), 0)
                << "type " << r.type << " caplen " << caplen << ": " << out;
        }
    }
}

TEST(BgpThroughTcp, Port179) {
    const bytes stream = cat({bgp::keepalive(), bgp::notification(4, 0)});
    for (int verbosity : {0, 1}) {
        decode_session s;
        s.opts.verbosity = verbosity;
        const bytes packet = support::ip_tcp("192.0.2.30", "192.0.2.31", 40000, 179, stream);
        const std::string out = support::transport_text(s, tcp_print, packet, size_t(-1), 0);
        const size_t at = out.find(", length 40");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at), verbosity == 0
                                      ? ", length 40: BGP"
                                      : ", length 40: BGP\n\tKeepalive Message (4), length: 19"
                                        "\n\tNotification Message (3), length: 21, Hold Timer "
                                        "Expired (4)")
            << verbosity;
    }
}

}  // namespace
}  // namespace netsift
