// AFS RX, Zephyr, lwres and PGM: one message per type, the counts and
// lengths that lie, the rows that reach them, and cuts at every length.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/application/stacks.h"
#include "decoders/network/network.h"
#include "decoders/transport/pgm.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

const ipv4 a4 = ip4("192.0.2.1"), b4 = ip4("192.0.2.2");

std::string decode_ip(const bytes& packet, int verbosity = 0, int packet_type = 0,
                      size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.numeric = 1;
    s.opts.verbosity = verbosity;
    s.opts.packet_type = packet_type;
    return s.run(
        packet, [](dissector_options* o, const uint8_t* p, unsigned n) { ip_any_print(o, p, n); },
        caplen);
}
std::string udp(uint16_t sport, uint16_t dport, const bytes& payload, int verbosity = 0,
                int packet_type = 0, size_t caplen = size_t(-1)) {
    return decode_ip(
        ipv4_packet(a4, b4, 17, udp_datagram(addr(a4), addr(b4), sport, dport, payload)), verbosity,
        packet_type, caplen);
}
// The text after the UDP endpoints "IP a.p > b.q: ".
std::string after_colon(const std::string& s) {
    const size_t at = s.find(": ");
    return at == std::string::npos ? s : s.substr(at + 2);
}

bytes rx_header(uint32_t call, uint32_t seq, uint8_t type, uint8_t flags) {
    return builder()
        .be32(0x5a000001)
        .be32(0x8c3a1000)
        .be32(call)
        .be32(seq)
        .be32(7)
        .u8(type)
        .u8(flags)
        .u8(0)
        .u8(2)
        .be16(0)
        .be16(1);
}

TEST(Rx, PacketTypesAndServices) {
    struct row {
        const char* what;
        uint16_t sport, dport;
        bytes payload;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"fetch-status call", 7001, 7000,
         builder().raw(rx_header(3, 1, 1, 0x05)).be32(132).be32(536870913).be32(1).be32(1), 0,
         " rx data fs cid 8c3a1000 call# 3 seq 1 ser 7 <client-init, last-pckt> fetch-status "
         "fid 536870913/1/1, length 16"},
        {"fetch-data call", 7001, 7000,
         builder()
             .raw(rx_header(3, 1, 1, 0x05))
             .be32(130)
             .be32(7)
             .be32(8)
             .be32(9)
             .be32(0)
             .be32(4096),
         0,
         " rx data fs cid 8c3a1000 call# 3 seq 1 ser 7 <client-init, last-pckt> fetch-data "
         "fid 7/8/9 offset 0 length 4096, length 24"},
        {"makedir call", 7001, 7000,
         builder()
             .raw(rx_header(4, 1, 1, 0x05))
             .be32(141)
             .be32(7)
             .be32(1)
             .be32(1)
             .be32(3)
             .text("src")
             .u8(0)
             .raw(bytes(24, 0)),
         0,
         " rx data fs cid 8c3a1000 call# 4 seq 1 ser 7 <client-init, last-pckt> makedir "
         "fid 7/1/1 \"src\", length 48"},
        {"vldb call by name", 7001, 7003,
         builder().raw(rx_header(1, 1, 1, 0x01)).be32(504).be32(8).text("root.afs"), 0,
         " rx data vldb cid 8c3a1000 call# 1 seq 1 ser 7 <client-init> get-entry-by-name "
         "\"root.afs\", length 16"},
        {"name length past the packet", 7001, 7003,
         builder().raw(rx_header(1, 1, 1, 0x01)).be32(504).be32(80).text("root.afs"), 0,
         " rx data vldb cid 8c3a1000 call# 1 seq 1 ser 7 <client-init> get-entry-by-name "
         "[bad arguments], length 16"},
        {"reply data, no operation", 7000, 7001, builder().raw(rx_header(3, 1, 1, 0x04)).be32(0), 0,
         " rx data fs cid 8c3a1000 call# 3 seq 1 ser 7 <last-pckt>, length 4"},
        {"ack with runs", 7000, 7001,
         builder()
             .raw(rx_header(3, 0, 2, 0))
             .be16(32)
             .be16(0)
             .be32(5)
             .be32(4)
             .be32(9)
             .u8(1)
             .u8(4)
             .raw({1, 1, 0, 1}),
         0,
         " rx ack fs cid 8c3a1000 call# 3 seq 0 ser 7 first 5 serial 9 reason ack requested "
         "+5-6 -7 +8"},
        {"ack with the size trailer at -v", 7000, 7001,
         builder()
             .raw(rx_header(3, 0, 2, 0))
             .be16(32)
             .be16(0)
             .be32(5)
             .be32(4)
             .be32(9)
             .u8(6)
             .u8(1)
             .u8(1)
             .raw({0, 0, 0})
             .be32(1444)
             .be32(1412)
             .be32(32)
             .be32(4),
         1,
         " rx ack fs cid 8c3a1000 call# 3 seq 0 ser 7 epoch 1509949441 ustat 0 secindex 2 "
         "spare 0 serviceid 1 first 5 serial 9 reason ping bufspace 32 maxskew 0 prev 4 +5 "
         "maxmtu 1444 ifmtu 1412 rwind 32 maxpackets 4"},
        {"abort", 7000, 7001, builder().raw(rx_header(3, 0, 4, 0)).be32(uint32_t(-1)), 0,
         " rx abort fs cid 8c3a1000 call# 3 seq 0 ser 7 error -1"},
        {"challenge with -v", 7000, 7001,
         builder().raw(rx_header(0, 0, 6, 0)).be32(2).be32(77).be32(1), 1,
         " rx challenge fs cid 8c3a1000 call# 0 seq 0 ser 7 epoch 1509949441 ustat 0 secindex 2 "
         "spare 0 serviceid 1 version 2 nonce 77 level 1"},
        {"unknown type", 7005, 7001, rx_header(0, 0, 99, 0), 0,
         " rx type 99 vol cid 8c3a1000 call# 0 seq 0 ser 7"},
    };
    for (const row& r : rows)
        EXPECT_EQ(after_colon(udp(r.sport, r.dport, r.payload, r.verbosity)), r.expected) << r.what;
    const bytes fetch = builder()
                            .raw(rx_header(3, 1, 1, 0x05))
                            .be32(130)
                            .be32(7)
                            .be32(8)
                            .be32(9)
                            .be32(0)
                            .be32(4096);
    for (size_t cut = 28 + 1; cut < 28 + fetch.size(); ++cut) {
        const std::string out = udp(7001, 7000, fetch, 0, 0, cut);
        EXPECT_EQ(out.substr(out.size() - 5), "[|rx]") << cut << " " << out;
    }
}

bytes zephyr_notice(bool with_body) {
    std::string s;
    const char* fields[] = {"ZEPH0.2",
                            with_body ? "0x00000013" : "0x00000011",
                            "0x00000002",
                            "0xC0000201 0x5F5E1000 0x00001234",
                            "0x00000E0C",
                            "0x00000000",
                            "0x00000000",
                            "",
                            "MESSAGE",
                            "personal",
                            "PING",
                            "alice@ATHENA.MIT.EDU",
                            "bob@ATHENA.MIT.EDU",
                            "",
                            "0x1234ABCD",
                            "0",
                            "0xC0000201 0x5F5E1000 0x00001234"};
    for (const char* f : fields) s += std::string(f) + '\0';
    if (with_body) s += std::string("alice") + '\0' + "hello";
    return bytes(s.begin(), s.end());
}

TEST(Zephyr, NoticesAndTheirBounds) {
    EXPECT_EQ(after_colon(udp(2104, 2103, zephyr_notice(false))),
              " zephyr acked MESSAGE/personal/PING alice@ATHENA.MIT.EDU to bob@ATHENA.MIT.EDU");
    EXPECT_EQ(after_colon(udp(2104, 2103, zephyr_notice(true), 1)),
              " zephyr acked MESSAGE/personal/PING alice@ATHENA.MIT.EDU to bob@ATHENA.MIT.EDU uid "
              "0xC0000201 0x5F5E1000 0x00001234 port 0x00000E0C auth 0x00000000 authlen 0x00000000 "
              "checksum 0x1234ABCD multinotice 0 \"alice\" \"hello\"");
    const bytes bad_version = builder().text("HTTP/1.1").u8(0);
    EXPECT_EQ(after_colon(udp(2103, 40000, bad_version)), " zephyr [bad version \"HTTP/1.1\"]");
    bytes short_notice = zephyr_notice(false);
    short_notice.resize(60);
    EXPECT_EQ(after_colon(udp(2103, 40000, short_notice)), " zephyr acked [short notice]");
    const bytes full = zephyr_notice(false);
    for (size_t cut = 28 + 1; cut < 28 + full.size(); ++cut) {
        const std::string out = udp(2104, 2103, full, 0, 0, cut);
        EXPECT_EQ(out.substr(out.size() - 9), "[|zephyr]") << cut;
    }
}

bytes lwres(uint16_t flags, uint32_t serial, uint32_t opcode, uint32_t result, const bytes& body) {
    return builder()
        .be32(uint32_t(28 + body.size()))
        .be16(0)
        .be16(flags)
        .be32(serial)
        .be32(opcode)
        .be32(result)
        .be32(4096)
        .be16(0)
        .be16(0)
        .raw(body);
}
bytes counted(const char* name) {
    const std::string n(name);
    return builder().be16(uint16_t(n.size())).text(n).u8(0);
}

TEST(Lwres, RequestsAndResponses) {
    struct row {
        const char* what;
        bytes payload;
        int verbosity;
        std::string expected;
    };
    const bytes addrs_request =
        lwres(0, 7, 0x00010001, 0, builder().be32(0).be32(3).raw(counted("www.example.com")));
    const ipv6 v6 = ip6("2001:db8::50");
    const bytes addrs_response = lwres(1, 7, 0x00010001, 0,
                                       builder()
                                           .be32(0)
                                           .be16(1)
                                           .be16(2)
                                           .raw(counted("www.example.com"))
                                           .raw(counted("web.example.com"))
                                           .be32(1)
                                           .be16(4)
                                           .raw({192, 0, 2, 80})
                                           .be32(2)
                                           .be16(16)
                                           .raw(bytes(v6.begin(), v6.end())));
    const row rows[] = {
        {"getaddrsbyname request", addrs_request, 0,
         " lwres v0 getaddrsbyname serial 7 addrtypes IPv4, IPv6 www.example.com"},
        {"getaddrsbyname response", addrs_response, 0,
         " lwres v0 getaddrsbyname response serial 7 result ok www.example.com addrs 2 "
         "192.0.2.80 2001:db8::50"},
        {"getaddrsbyname response at -v", addrs_response, 1,
         " lwres v0 getaddrsbyname response serial 7 result ok pktflags 0x1 recvlen 4096 authtype "
         "0 authlen 0 flags 0x0 www.example.com aliases web.example.com addrs 2 192.0.2.80 "
         "2001:db8::50"},
        {"getnamebyaddr request",
         lwres(0, 8, 0x00010002, 0, builder().be32(0).be32(1).be16(4).raw({192, 0, 2, 80})), 0,
         " lwres v0 getnamebyaddr serial 8 192.0.2.80"},
        {"getrdatabyname request",
         lwres(0, 9, 0x00010003, 0, builder().be32(0).be16(1).be16(15).raw(counted("example.com"))),
         0, " lwres v0 getrdatabyname serial 9 class 1 type MX example.com"},
        {"failed response", lwres(1, 9, 0x00010003, 3, {}), 0,
         " lwres v0 getrdatabyname response serial 9 result notfound"},
        {"name count past the datagram",
         lwres(0, 7, 0x00010001, 0, builder().be32(0).be32(1).be16(200).text("ab")), 0,
         " lwres v0 getaddrsbyname serial 7 addrtypes IPv4 [bad length]"},
        {"length field that lies", builder().be32(99).raw(bytes(24, 0)), 0,
         " lwres v0 noop serial 0 [length 99, datagram 28] [bad length]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(after_colon(udp(40000, 921, r.payload, r.verbosity)), r.expected) << r.what;
    for (size_t cut = 29; cut < 28 + addrs_response.size(); ++cut) {
        const std::string out = udp(921, 40000, addrs_response, 0, 0, cut);
        EXPECT_EQ(out.substr(out.size() - 8), "[|lwres]") << cut;
    }
}

bytes pgm(uint8_t type, uint8_t options, uint16_t tsdu, const bytes& body) {
    return builder()
        .be16(1000)
        .be16(7500)
        .u8(type)
        .u8(options)
        .be16(0)
        .raw({0x01, 0x02, 0x03, 0x04, 0x05, 0x06})
        .be16(tsdu)
        .raw(body);
}

TEST(Pgm, PacketTypesOptionsAndZmtp) {
    struct row {
        const char* what;
        bytes payload;
        int verbosity;
        int packet_type;
        std::string expected;
    };
    const bytes nla = builder().be16(1).be16(0).raw({192, 0, 2, 9});
    const bytes odata_with_fragment = pgm(4, 1, 3,
                                          builder()
                                              .be32(20)
                                              .be32(10)
                                              .u8(0)
                                              .u8(4)
                                              .be16(20)  // OPT_LENGTH
                                              .u8(0x81)
                                              .u8(16)
                                              .be16(0)
                                              .be32(18)
                                              .be32(100)
                                              .be32(400)
                                              .text("abc"));
    const row rows[] = {
        {"SPM", pgm(0, 0, 0, builder().be32(5).be32(1).be32(9).raw(nla)), 0, 0,
         "PGM 1000 > 7500 SPM seq 5 trail 1 lead 9 nla 192.0.2.9, length 0"},
        {"ODATA", pgm(4, 0, 3, builder().be32(20).be32(10).text("abc")), 0, 0,
         "PGM 1000 > 7500 ODATA trail 10 seq 20, length 3"},
        {"ODATA with a fragment option at -v", odata_with_fragment, 1, 0,
         "PGM 1000 > 7500 ODATA gsi 010203040506 flags [options] cksum 0x0000 trail 10 seq 20 OPTS "
         "LEN 20 FRAGMENT first 18 offset 100 length 400, length 3"},
        {"ODATA with options, no -v", odata_with_fragment, 0, 0,
         "PGM 1000 > 7500 ODATA trail 10 seq 20, length 3"},
        {"NAK", pgm(8, 0, 0, builder().be32(42).raw(nla).be16(1).be16(0).raw({239, 1, 1, 1})), 0, 0,
         "PGM 1000 > 7500 NAK seq 42 src 192.0.2.9 grp 239.1.1.1, length 0"},
        {"NAK with an unknown AFI", pgm(8, 0, 0, builder().be32(42).be16(9).be16(0)), 0, 0,
         "PGM 1000 > 7500 NAK seq 42 src [afi 9]"},
        {"option of length 2",
         pgm(4, 1, 0, builder().be32(1).be32(1).u8(0).u8(4).be16(8).u8(0x83).u8(2).be16(0)), 1, 0,
         "PGM 1000 > 7500 ODATA gsi 010203040506 flags [options] cksum 0x0000 trail 1 seq 1 "
         "OPTS LEN 8 JOIN [bad length 2]"},
        {"ZMTP/1.0 in ODATA",
         pgm(4, 0, 6, builder().be32(2).be32(1).be16(0).u8(3).u8(0).text("hi")), 0, PT_PGM_ZMTP1,
         "PGM 1000 > 7500 ODATA trail 1 seq 2, length 6 ZMTP/1.0 frame flags 0x00, length 2"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(
            after_colon(decode_ip(ipv4_packet(a4, b4, 113, r.payload), r.verbosity, r.packet_type)),
            r.expected)
            << r.what;
    }
    // -T pgm under UDP: the endpoints, then the same decoder.
    EXPECT_EQ(after_colon(udp(40000, 40001, pgm(0x0c, 0, 0, {}), 0, PT_PGM)),
              "PGM 1000 > 7500 SPMR, length 0");
    for (size_t cut = 21; cut < 20 + odata_with_fragment.size() - 3; ++cut) {
        const std::string out = decode_ip(ipv4_packet(a4, b4, 113, odata_with_fragment), 1, 0, cut);
        EXPECT_EQ(out.substr(out.size() - 6), "[|pgm]") << cut << " " << out;
    }
}

}  // namespace
}  // namespace netsift::support
