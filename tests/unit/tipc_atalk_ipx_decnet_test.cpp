// TIPC, AppleTalk, IPX and DECnet behind Ethernet: one message per kind,
// the lengths that lie, the row texts ("et1 ", "(NOV-ETHII) "), and cuts at
// every length.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/link/link.h"
#include "decoders/network/network.h"
#include "decoders/other/stacks.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

const mac m1 = mac_addr("00:11:22:33:44:55"), m2 = mac_addr("66:77:88:99:aa:bb");

std::string ether(uint16_t type, const bytes& payload, int verbosity = 0,
                  size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        ether_frame(m2, m1, type, payload),
        [](dissector_options* o, const uint8_t* p, unsigned n) {
            (void)ether_print(o, p, n, unsigned(o->snap_end - p), nullptr, nullptr);
        },
        caplen);
}

// Cuts the frame at every length past the Ethernet header and expects the
// marker at the end of each text.
void expect_marker_at_every_cut(uint16_t type, const bytes& payload, const std::string& marker,
                                size_t from = 1, size_t upto = 0) {
    const size_t end = 14 + (upto ? upto : payload.size());
    for (size_t cut = 14 + from; cut < end; ++cut) {
        const std::string out = ether(type, payload, 1, cut);
        ASSERT_GE(out.size(), marker.size()) << cut;
        EXPECT_EQ(out.substr(out.size() - marker.size()), marker) << cut << " " << out;
    }
}

uint32_t tipc_addr(unsigned z, unsigned c, unsigned n) {
    return z << 24 | c << 12 | n;
}

TEST(Tipc, MessagesByUser) {
    // A named data message: 10-word header (40 bytes) and 8 data bytes.
    const bytes named = builder()
                            .be32(2u << 29 | 0u << 25 | 10u << 21 | 48)
                            .be32(2u << 29 | 7)
                            .be32(3u << 16 | 4)
                            .be32(tipc_addr(1, 1, 1))
                            .be32(1234)
                            .be32(0)
                            .be32(tipc_addr(1, 1, 1))
                            .be32(tipc_addr(1, 1, 2))
                            .be32(1000)
                            .be32(5)
                            .raw(bytes(8, 0xaa));
    EXPECT_EQ(ether(0x88ca, named),
              "TIPC v2 low importance data named, <1.1.1>:1234 > <1.1.2>:0, name 1000/5, size 48");
    EXPECT_EQ(
        ether(0x88ca, named, 1),
        "TIPC v2 low importance data named, <1.1.1>:1234 > <1.1.2>:0, name 1000/5, size 48"
        "\n\theader 40 bytes, error ok, reroute 0, scope 0, bcast ack 7, link ack 3, link seq 4");
    const bytes link_state = builder()
                                 .be32(2u << 29 | 7u << 25 | 10u << 21 | 40)
                                 .be32(0u << 29)
                                 .be32(0)
                                 .be32(tipc_addr(1, 1, 9))
                                 .raw(bytes(24, 0));
    EXPECT_EQ(ether(0x88ca, link_state), "TIPC v2 link protocol state, prev <1.1.9>, size 40");
    bytes lying = named;
    lying[3] = 80;  // message size 80 in a 48-byte frame
    EXPECT_EQ(ether(0x88ca, lying),
              "TIPC v2 low importance data named, <1.1.1>:1234 > <1.1.2>:0, name 1000/5, size 80 "
              "[size 80, frame 48]");
    bytes bad_header = named;
    const uint32_t short_header = 2u << 29 | 2u << 21 | 48;  // a header of 2 words
    for (int i = 0; i < 4; ++i) bad_header[i] = uint8_t(short_header >> (24 - 8 * i));
    EXPECT_EQ(ether(0x88ca, bad_header),
              "TIPC v2 low importance data named, port 1234 > 0, size 48 [bad header size 8]");
    expect_marker_at_every_cut(0x88ca, named, "[|tipc]", 1, 40);
}

bytes ddp(uint8_t type, uint16_t src_net, uint8_t src_node, uint8_t src_socket, uint16_t dst_net,
          uint8_t dst_node, uint8_t dst_socket, const bytes& data) {
    return builder()
        .be16(uint16_t(13 + data.size()))
        .be16(0)
        .be16(dst_net)
        .be16(src_net)
        .u8(dst_node)
        .u8(src_node)
        .u8(dst_socket)
        .u8(src_socket)
        .u8(type)
        .raw(data);
}
bytes pstring(const std::string& s) {
    return builder().u8(uint8_t(s.size())).text(s);
}

TEST(AppleTalk, DdpAndItsProtocols) {
    struct row {
        const char* what;
        bytes payload;
        int verbosity;
        std::string expected;
    };
    const bytes lookup_tuple = builder()
                                   .be16(100)
                                   .u8(7)
                                   .u8(253)
                                   .u8(0)
                                   .raw(pstring("="))
                                   .raw(pstring("LaserWriter"))
                                   .raw(pstring("*"));
    const bytes reply_tuple = builder()
                                  .be16(200)
                                  .u8(9)
                                  .u8(128)
                                  .u8(1)
                                  .raw(pstring("Printer"))
                                  .raw(pstring("LaserWriter"))
                                  .raw(pstring("Sales"));
    const row rows[] = {
        {"NBP lookup", ddp(2, 100, 7, 2, 0, 255, 2, builder().u8(0x21).u8(9).raw(lookup_tuple)), 0,
         "100.7.nis > 0.255.nis: nbp-lkup 9: \"=:LaserWriter@*\""},
        {"NBP reply at -v",
         ddp(2, 200, 9, 2, 100, 7, 253, builder().u8(0x31).u8(9).raw(reply_tuple)), 1,
         "et1 200.9.nis > 100.7.253: ddp length 46 hops 0 cksum 0x0000 nbp-reply 9: "
         "\"Printer:LaserWriter@Sales\" 200.9.128 enum 1"},
        {"ATP request",
         ddp(3, 100, 7, 200, 200, 9, 128, builder().u8(0x60).u8(0xff).be16(77).be32(0x00000001)), 0,
         "100.7.200 > 200.9.128: atp-req XO 77 <0xff> timer 0 user 0x00000001"},
        {"ATP response",
         ddp(3, 200, 9, 128, 100, 7, 200, builder().u8(0x90).u8(0).be16(77).be32(0).text("data")),
         0, "200.9.128 > 100.7.200: atp-resp 77:0 (4) EOM"},
        {"ATP release",
         ddp(3, 100, 7, 200, 200, 9, 128, builder().u8(0xc0).u8(0xff).be16(77).be32(0)), 0,
         "100.7.200 > 200.9.128: atp-rel 77 <0xff>"},
        {"ZIP GetZoneList over ATP",
         ddp(3, 100, 7, 200, 100, 1, 6, builder().u8(0x40).u8(1).be16(78).u8(8).u8(0).be16(1)), 0,
         "100.7.200 > 100.1.zis: atp-req 78 <0x01> zip GetZoneList start 1"},
        {"ZIP zone list reply over ATP",
         ddp(3, 100, 1, 6, 100, 7, 200,
             builder()
                 .u8(0x90)
                 .u8(0)
                 .be16(78)
                 .u8(1)
                 .u8(0)
                 .be16(2)
                 .raw(pstring("Sales"))
                 .raw(pstring("Lab"))),
         0,
         "100.1.zis > 100.7.200: atp-resp 78:0 (10) EOM zip-reply last zones 2: \"Sales\", "
         "\"Lab\""},
        {"RTMP data",
         ddp(1, 100, 1, 1, 0, 255, 1,
             builder().be16(100).u8(8).u8(1).be16(100).u8(0x80).be16(110).u8(0x82).be16(300).u8(2)),
         1,
         "et1 100.1.rtmp > 0.255.rtmp: ddp length 26 hops 0 cksum 0x0000 rtmp net 100 node 1 "
         "100-110:0 300:2"},
        {"RTMP request", ddp(5, 100, 7, 253, 0, 255, 1, builder().u8(1)), 0,
         "100.7.253 > 0.255.rtmp: rtmp-req"},
        {"ZIP query", ddp(6, 100, 7, 6, 100, 1, 6, builder().u8(1).u8(2).be16(100).be16(300)), 0,
         "100.7.zis > 100.1.zis: zip-query 100 300"},
        {"ZIP reply",
         ddp(6, 100, 1, 6, 100, 7, 6, builder().u8(2).u8(1).be16(100).raw(pstring("Sales"))), 0,
         "100.1.zis > 100.7.zis: zip-reply 1: 100 \"Sales\""},
        {"AEP echo request", ddp(4, 100, 7, 4, 100, 1, 4, builder().u8(1).text("ping")), 0,
         "100.7.echo > 100.1.echo: echo request, length 5"},
        {"DDP length longer than the frame", builder().be16(500).raw(bytes(11, 0)), 0,
         "0.0.0 > 0.0.0: [bad ddp length 500]"},
        {"NBP tuple count past the data",
         ddp(2, 100, 7, 2, 0, 255, 2, builder().u8(0x22).u8(9).raw(lookup_tuple)), 0,
         "100.7.nis > 0.255.nis: nbp-lkup 9: \"=:LaserWriter@*\" [bad length]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(ether(0x809b, r.payload, r.verbosity), r.expected) << r.what;
    expect_marker_at_every_cut(
        0x809b, ddp(2, 100, 7, 2, 0, 255, 2, builder().u8(0x21).u8(9).raw(lookup_tuple)), "]");
}

TEST(AppleTalk, InUdpByItsLapType) {
    const ipv4 a = ip4("192.0.2.1"), b = ip4("192.0.2.2");
    auto run = [&](uint16_t sport, uint16_t dport, const bytes& payload, int verbosity) {
        decode_session s;
        s.opts.numeric = 1;
        s.opts.verbosity = verbosity;
        const bytes packet =
            ipv4_packet(a, b, 17, udp_datagram(addr(a), addr(b), sport, dport, payload));
        const std::string out = s.run(packet, [](dissector_options* o, const uint8_t* p,
                                                 unsigned n) { ip_any_print(o, p, n); });
        return out.substr(out.find(": ") + 2);
    };
    const bytes echo = ddp(4, 100, 7, 4, 100, 1, 4, builder().u8(1).text("ping"));
    const bytes long_ddp = builder().u8(1).u8(7).u8(2).raw(echo);
    EXPECT_EQ(run(40000, 16512, long_ddp, 0), "100.7.echo > 100.1.echo: echo request, length 5");
    EXPECT_EQ(run(768, 40000, long_ddp, 1).substr(0, 4), "kip ");
    // Only LAP type 2 (long DDP) is KIP; a short DDP header or another LAP
    // type on the same ports is plain UDP.
    const bytes short_ddp =
        builder().u8(1).u8(7).u8(1).be16(5 + 5).u8(4).u8(4).u8(4).u8(2).text("ping");
    EXPECT_EQ(run(40000, 200, short_ddp, 0), "UDP, length 13");
    EXPECT_EQ(run(40000, 200, builder().u8(1).u8(7).u8(9).u8(0), 0), "UDP, length 4");
    // The LAP decoder itself reads a short DDP header with the LAP's nodes.
    decode_session s;
    EXPECT_EQ(s.run(short_ddp, [](dissector_options* o, const uint8_t* p,
                                  unsigned n) { llap_print(o, p, n); }),
              "7.echo > 1.echo: echo reply, length 5");
}

bytes ipx(uint8_t type, uint16_t dst_socket, uint16_t src_socket, const bytes& data) {
    return builder()
        .be16(0xffff)
        .be16(uint16_t(30 + data.size()))
        .u8(0)
        .u8(type)
        .be32(0)
        .raw(bytes(6, 0xff))
        .be16(dst_socket)
        .be32(0x0a000001)
        .raw({0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
        .be16(src_socket)
        .raw(data);
}

TEST(Ipx, SapRipAndSpx) {
    struct row {
        const char* what;
        bytes payload;
        int verbosity;
        std::string expected;
    };
    bytes server_name(48, 0);
    const std::string name = "NW-SALES";
    std::copy(name.begin(), name.end(), server_name.begin());
    const bytes sap_entry = builder()
                                .be16(4)
                                .raw(server_name)
                                .be32(0x0a000001)
                                .raw({0, 0, 0, 0, 0, 1})
                                .be16(0x0451)
                                .be16(1);
    // The test session resolves no names: service types print as four hex digits.
    const std::string from = "(NOV-ETHII) 0a000001.001122334455.";
    const row rows[] = {
        {"SAP general query", ipx(4, 0x0452, 0x4001, builder().be16(1).be16(4)), 0,
         from + "4001 > 00000000.ffffffffffff.sap: ipx-sap-req 0004"},
        {"SAP response", ipx(4, 0x0452, 0x0452, builder().be16(2).raw(sap_entry)), 0,
         from + "sap > 00000000.ffffffffffff.sap: ipx-sap-resp 0004 'NW-SALES' addr "
                "0a000001.000000000001.ncp hops 1"},
        {"SAP unknown service type", ipx(4, 0x0452, 0x4001, builder().be16(3).be16(0x1234)), 0,
         from + "4001 > 00000000.ffffffffffff.sap: ipx-sap-nearest-req 1234"},
        {"RIP response", ipx(1, 0x0453, 0x0453, builder().be16(2).be32(0x0a000002).be16(1).be16(2)),
         1,
         from + "rip > 00000000.ffffffffffff.rip: ipx type rip hops 0 length 40 cksum 0xffff "
                "ipx-rip-resp 0a000002/1.2"},
        {"SPX",
         ipx(5, 0x4005, 0x4006,
             builder().u8(0x40).u8(0).be16(1).be16(2).be16(3).be16(4).be16(5).text("hi")),
         0,
         from + "4006 > 00000000.ffffffffffff.4005: spx conn 0001 > 0002 seq 3 ack 4 alloc 5 "
                "[send-ack], length 2"},
        {"NCP", ipx(17, 0x0451, 0x4003, builder().raw(bytes(6, 0))), 0,
         from + "4003 > 00000000.ffffffffffff.ncp: ipx-ncp 6"},
        {"SAP entry cut by the IPX length",
         ipx(4, 0x0452, 0x0452,
             builder().be16(2).raw(bytes(sap_entry.begin(), sap_entry.begin() + 20))),
         0, from + "sap > 00000000.ffffffffffff.sap: ipx-sap-resp [bad length]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(ether(0x8137, r.payload, r.verbosity), r.expected) << r.what;
    bytes lying = ipx(4, 0x0452, 0x0452, builder().be16(2).raw(sap_entry));
    lying[3] = 200;
    EXPECT_EQ(ether(0x8137, lying), from + "sap > 00000000.ffffffffffff.sap: [bad ipx length 200]");
    expect_marker_at_every_cut(0x8137, ipx(4, 0x0452, 0x0452, builder().be16(2).raw(sap_entry)),
                               "[|ipx]");
}

// A DECnet frame: the little-endian length, then the message.
bytes decnet(const bytes& message) {
    return builder().u8(uint8_t(message.size())).u8(uint8_t(message.size() >> 8)).raw(message);
}
bytes dn_id(uint16_t address) {
    return builder().raw({0xaa, 0x00, 0x04, 0x00}).u8(uint8_t(address)).u8(uint8_t(address >> 8));
}
constexpr uint16_t dn(unsigned area, unsigned node) {
    return uint16_t(area << 10 | node);
}

TEST(Decnet, RoutingAndNsp) {
    struct row {
        const char* what;
        bytes payload;
        int verbosity;
        std::string expected;
    };
    const bytes long_header = builder()
                                  .u8(0x26)
                                  .u8(0)
                                  .u8(0)
                                  .raw(dn_id(dn(1, 2)))
                                  .u8(0)
                                  .u8(0)
                                  .raw(dn_id(dn(1, 3)))
                                  .u8(0)
                                  .u8(1)
                                  .u8(0)
                                  .u8(0);
    const row rows[] = {
        {"router hello",
         decnet(builder()
                    .u8(0x0b)
                    .u8(2)
                    .u8(0)
                    .u8(0)
                    .raw(dn_id(dn(1, 1)))
                    .u8(2)
                    .le16(1498)
                    .u8(64)
                    .u8(0)
                    .le16(15)
                    .u8(0)
                    .u8(15)
                    .raw(bytes(7, 0))
                    .u8(7)
                    .raw(dn_id(dn(1, 5)))
                    .u8(0x80 | 32)),
         0,
         "DECnet router-hello src 1.1 L1 router vers 2.0.0 blksize 1498 prio 64 area 0 hello 15 "
         "neighbours 1"},
        {"endnode hello",
         decnet(builder()
                    .u8(0x0d)
                    .u8(2)
                    .u8(0)
                    .u8(0)
                    .raw(dn_id(dn(1, 9)))
                    .u8(3)
                    .le16(1498)
                    .u8(0)
                    .raw(bytes(8, 0))
                    .raw(dn_id(dn(1, 1)))
                    .le16(15)
                    .u8(0)
                    .u8(0)),
         0, "DECnet endnode-hello src 1.9 endnode vers 2.0.0 blksize 1498 neighbour 1.1 hello 15"},
        {"connect initiate, padded, long data",
         decnet(builder()
                    .u8(0x81)
                    .raw(long_header)
                    .u8(0x18)
                    .le16(0)
                    .le16(0x4001)
                    .u8(1)
                    .u8(2)
                    .le16(1459)),
         0, "DECnet 1.3 > 1.2 [IE] conn-initiate 16385>0 segsize 1459"},
        {"data segment with an ack, short data",
         decnet(builder()
                    .u8(0x02)
                    .le16(dn(1, 2))
                    .le16(dn(1, 3))
                    .u8(0)
                    .u8(0x60)
                    .le16(0x4001)
                    .le16(0x2001)
                    .le16(0x8004)
                    .le16(5)
                    .text("hello")),
         0, "DECnet 1.3 > 1.2 data-bom-eom 8193>16385 ack 4 seg 5, length 5"},
        {"disconnect initiate",
         decnet(
             builder().u8(0x02).le16(dn(1, 2)).le16(dn(1, 3)).u8(0).u8(0x38).le16(1).le16(2).le16(
                 9)),
         0, "DECnet 1.3 > 1.2 disconn-initiate 2>1 reason user disconnect"},
        {"hello and test", decnet(builder().u8(0x05).le16(dn(2, 7)).u8(0)), 0,
         "DECnet hello src 2.7"},
        {"length past the frame", builder().le16(500).u8(0x05), 0, "DECnet [length 500, frame 46]"},
        {"bad routing flags", decnet(builder().u8(0x04).le16(0)), 0,
         "DECnet [bad routing flags 0x04]"},
    };
    for (const row& r : rows) {
        bytes payload = r.payload;
        while (payload.size() < 46) payload.push_back(0);  // Ethernet padding
        EXPECT_EQ(ether(0x6003, payload, r.verbosity), r.expected) << r.what;
    }
    expect_marker_at_every_cut(0x6003,
                               decnet(builder()
                                          .u8(0x81)
                                          .raw(long_header)
                                          .u8(0x18)
                                          .le16(0)
                                          .le16(0x4001)
                                          .u8(1)
                                          .u8(2)
                                          .le16(1459)),
                               "]");
}

}  // namespace
}  // namespace netsift::support
