// Ethernet loopback, ATA over Ethernet and the Marvell EDSA tag on their
// EtherTypes, with their cuts.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

const mac a = mac_addr("02:00:00:00:00:01"), b = mac_addr("02:00:00:00:00:02");

std::string decode(const bytes& frame, int verbosity = 0, size_t caplen = size_t(-1)) {
    return decode_ethernet(frame, verbosity, caplen);
}

TEST(EtherSmallProtocols, Table) {
    struct row {
        const char* what;
        bytes frame;
        int verbosity;
        std::string expected;
    };
    const bytes loop_reply = builder().le16(0).le16(1).le16(7);
    const bytes loop_forward = builder().le16(0).le16(2).raw({2, 0, 0, 0, 0, 9});
    const bytes aoe_query = builder()
                                .u8(0x18).u8(0).be16(0x0001).u8(2).u8(1).be32(0x11223344)
                                .be16(16).be16(0x4000).u8(2).u8(0x10).be16(3).text("abc");
    const bytes aoe_ata = builder()
                              .u8(0x10).u8(0).be16(0x0002).u8(3).u8(0).be32(7)
                              .u8(0x40).u8(0).u8(1).u8(0x24).raw({1, 2, 3, 0, 0, 0}).zeros(2);
    const bytes ip = ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), 200, {1, 2, 3, 4});
    // EDSA: reserved, a Forward tag from device 3 port 5, tagged, prio 2, VID 100.
    const bytes edsa = builder().be16(0).be32(0xC0000000u | 1u << 29 | 3u << 24 | 5u << 19 |
                                              2u << 13 | 100).be16(0x0800).raw(ip);
    const row rows[] = {
        {"loopback reply", ether_frame(b, a, 0x9000, loop_reply), 0,
         "Loopback, skipCount 0, Reply, receiptNumber 7"},
        {"loopback forward", ether_frame(b, a, 0x9000, loop_forward), 0,
         "Loopback, skipCount 0, Forward Data, forwardAddress 02:00:00:00:00:09"},
        {"AoE query config", ether_frame(b, a, 0x88a2, aoe_query), 1,
         "AoE length 21, Ver 1, Flags: [Response], Query Config Information\n"
         "\tMajor: 0x0001, Minor: 0x02, Tag: 0x11223344\n"
         "\tBuffer Count: 16, Firmware Version: 16384, Sector Count: 2, AoE: 1, CCmd: read "
         "config string, Config String length: 3\n"
         "\tConfig String (length 3): abc"},
        {"AoE ATA command", ether_frame(b, a, 0x88a2, aoe_ata), 1,
         "AoE length 22, Ver 1, Flags: [none], Issue ATA Command\n"
         "\tMajor: 0x0002, Minor: 0x03, Tag: 0x00000007\n"
         "\tAFlags: [E], Err/Feature: 0, Sector Count: 1, Cmd/Status: 36\n"
         "\tlba: 197121"},
        {"EDSA tag, then IPv4", ether_frame(b, a, 0xdada, edsa), 1,
         "MEDSA 3.5:Forward: tagged, prio 2, VID 100, ethertype IPv4 (0x0800), IP (tos 0x0, ttl "
         "64, id 1, offset 0, flags [DF], proto unknown (200), length 24)\n"
         "    192.0.2.1 > 192.0.2.2:  ip-proto-200 4"},
    };
    for (const row& r : rows) EXPECT_EQ(decode(r.frame, r.verbosity), r.expected) << r.what;
}

// GeoNetworking: a single-hop broadcast carrying BTP-B, and a
// GeoBroadcast to a circle.
bytes geonet(uint8_t type, const bytes& extended, const bytes& payload) {
    builder b;
    b.u8(0x11).u8(0).u8(0x1a).u8(1);                         // basic: v1, NH common; LT 6 x 10 s
    b.u8(0x20).u8(type).u8(0x02).u8(0).be16(uint16_t(payload.size())).u8(1).u8(0);  // common
    b.raw(extended).raw(payload);
    return b;
}
const bytes long_pv = builder()
                          .raw({0xbc, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x01})  // GN address
                          .be32(1000).be32(uint32_t(487654321)).be32(uint32_t(-12345678))
                          .be16(0x8064).be16(900);

TEST(EtherSmallProtocols, GeoNetworking) {
    const bytes shb = geonet(0x50, builder().raw(long_pv).zeros(4), builder().be16(2001).be16(0));
    EXPECT_EQ(decode(ether_frame(b, a, 0x8947, shb)),
              "GeoNet ver:1 NH:2-BTP-B HT:5-0-TopoScopeBcast-SH PL:4 src "
              "bc:00:02:00:00:00:00:01 lat:487654321 lon:-12345678; BTP-B dst:2001 info:0");
    const bytes gbc = geonet(0x40,
                             builder().be16(7).be16(0).raw(long_pv).be32(uint32_t(487000000))
                                 .be32(uint32_t(-12000000)).be16(500).be16(0).be16(0).be16(0),
                             builder().be16(2002).be16(0));
    EXPECT_EQ(decode(ether_frame(b, a, 0x8947, gbc), 1),
              "GeoNet ver:1 NH:2-BTP-B HT:4-0-GeoBroadcastCircle lifetime:60000ms RHL:1 TC:0x02 "
              "flags:0x00 MHL:1 PL:4 SN:7 src bc:00:02:00:00:00:00:01 lat:487654321 "
              "lon:-12345678 tst:1000 pai:1 speed:100 heading:900 area lat:487000000 "
              "lon:-12000000 a:500 b:0 angle:0; BTP-B dst:2002 info:0");
    for (size_t cut = 14; cut < 14 + shb.size() - 4; cut++)
        EXPECT_NE(decode(ether_frame(b, a, 0x8947, shb), 0, cut).find("[|geonet]"),
                  std::string::npos)
            << cut;
}

TEST(EtherSmallProtocols, CutsEndInTheirMarkers) {
    const bytes aoe = ether_frame(b, a, 0x88a2,
                                  builder().u8(0x10).u8(0).be16(2).u8(3).u8(0).be32(7).zeros(12));
    for (size_t cut = 14; cut < aoe.size(); cut++)
        EXPECT_NE(decode(aoe, 1, cut).find("[|aoe]"), std::string::npos) << cut;
    const bytes edsa = ether_frame(b, a, 0xdada, builder().be16(0).be32(0).be16(0x0800));
    for (size_t cut = 14; cut < edsa.size(); cut++)
        EXPECT_NE(decode(edsa, 0, cut).find("[|medsa]"), std::string::npos) << cut;
    const bytes loop = ether_frame(b, a, 0x9000, builder().le16(0).le16(1).le16(7));
    for (size_t cut = 14; cut < 20; cut++)
        EXPECT_NE(decode(loop, 0, cut).find("[|loopback]"), std::string::npos) << cut;
}

}  // namespace
}  // namespace netsift::support
