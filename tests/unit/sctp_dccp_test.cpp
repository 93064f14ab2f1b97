// SCTP and DCCP behind IPv4 and IPv6: their endpoints, chunks and options,
// the bounds of each chunk and option, and cuts at every captured length.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

const ipv4 a4 = ip4("192.0.2.1"), b4 = ip4("192.0.2.2");

bytes sctp(uint16_t sport, uint16_t dport, uint32_t vtag, const bytes& chunks) {
    return builder().be16(sport).be16(dport).be32(vtag).be32(0).raw(chunks);
}
// A chunk with its length and padding to 4 bytes.
bytes chunk(uint8_t type, uint8_t flags, const bytes& value) {
    builder b;
    b.u8(type).u8(flags).be16(uint16_t(4 + value.size())).raw(value);
    while (bytes(b).size() % 4) b.u8(0);
    return b;
}
bytes cat(std::initializer_list<bytes> parts) {
    builder b;
    for (const bytes& p : parts) b.raw(p);
    return b;
}

std::string decode_ip(const bytes& packet, int verbosity = 0, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.numeric = 1;
    s.opts.verbosity = verbosity;
    return s.run(
        packet, [](dissector_options* o, const uint8_t* p, unsigned n) { ip_any_print(o, p, n); },
        caplen);
}

const bytes init_value = builder()
                             .be32(0x11223344)  // initiate tag
                             .be32(65536)       // a_rwnd
                             .be16(10)
                             .be16(65535)
                             .be32(1000)  // initial TSN
                             .be16(5).be16(8).raw({192, 0, 2, 1})  // IPv4 address
                             .be16(12).be16(6).be16(5).be16(0)    // supported: IPv4 (padded)
                             .be16(0x8000).be16(4);               // ECN capable
const bytes data_value = builder().be32(1001).be16(1).be16(7).be32(46).text("hello");
const bytes sack_value = builder().be32(1000).be32(32768).be16(1).be16(1).be16(2).be16(3).be32(999);

TEST(Sctp, ChunksAtEachVerbosity) {
    struct row {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    };
    const bytes init = ipv4_packet(a4, b4, 132, sctp(5000, 38412, 0, chunk(1, 0, init_value)));
    const bytes bundle = ipv4_packet(
        b4, a4, 132, sctp(38412, 5000, 0x11223344, cat({chunk(0, 3, data_value), chunk(3, 0, sack_value)})));
    const row rows[] = {
        {"INIT", init, 0,
         "IP 192.0.2.1.5000 > 192.0.2.2.38412: SCTP, length 40: [INIT] [init tag: 0x11223344] "
         "[rwnd: 65536] [OS: 10] [MIS: 65535] [init TSN: 1000]"},
        {"INIT with its parameters", init, 1,
         "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto SCTP (132), length 72)\n"
         "    192.0.2.1.5000 > 192.0.2.2.38412: SCTP, vtag 0x00000000, length 40\n"
         "\t1) [INIT] [init tag: 0x11223344] [rwnd: 65536] [OS: 10] [MIS: 65535] [init TSN: 1000]\n"
         "\t    IPv4 address (5), length 8: 192.0.2.1\n"
         "\t    supported address types (12), length 6: IPv4\n"
         "\t    ECN capable (32768), length 4"},
        {"DATA and SACK bundled", bundle, 0,
         "IP 192.0.2.2.38412 > 192.0.2.1.5000: SCTP, length 48: [DATA] [BE] [TSN: 1001] [SID: 1] "
         "[SSEQ 7] [PPID Diameter (46)] [5 bytes], [SACK] [cum ack 1000] [a_rwnd 32768] [#gap "
         "acks 1] [#dup tsns 1]"},
        {"a chunk length below its header", ipv4_packet(a4, b4, 132, sctp(1, 2, 0, {6, 0, 0, 2})), 0,
         "IP 192.0.2.1.1 > 192.0.2.2.2: SCTP, length 4: [ABORT] [bad chunk length 2]"},
        {"a chunk longer than the packet",
         ipv4_packet(a4, b4, 132, sctp(1, 2, 0, {7, 0, 0, 40, 0, 0, 0, 1})), 0,
         "IP 192.0.2.1.1 > 192.0.2.2.2: SCTP, length 8: [SHUTDOWN] [chunk length 40 > remaining 8]"},
    };
    for (const row& r : rows) EXPECT_EQ(decode_ip(r.packet, r.verbosity), r.expected) << r.what;
}

TEST(Sctp, SackBlocksAndIpv6) {
    const ipv6 a6 = ip6("2001:db8::1"), b6 = ip6("2001:db8::2");
    const bytes packet = ipv6_packet(a6, b6, 132, sctp(9, 10, 7, chunk(3, 0, sack_value)));
    EXPECT_EQ(decode_ip(packet, 1),
              "IP6 (hlim 64, next-header SCTP (132) payload length: 36) 2001:db8::1.9 > "
              "2001:db8::2.10: SCTP, vtag 0x00000007, length 24\n"
              "\t1) [SACK] [cum ack 1000] [a_rwnd 32768] [#gap acks 1] [#dup tsns 1]\n"
              "\t    [gap ack block #1: start = 1002, end = 1003]\n"
              "\t    [dup TSN #1: 999]");
}

// Every cut of a bundle ends in the marker and never reads past the capture
// (the buffer is exactly the captured size). A cut in the last chunk's
// padding loses nothing and prints none.
TEST(Sctp, EveryCutEndsInTheMarker) {
    const bytes packet = ipv4_packet(
        a4, b4, 132, sctp(1, 2, 3, cat({chunk(1, 0, init_value), chunk(0, 3, data_value)})));
    const size_t last_padding = 3;  // 17 bytes of DATA value padded to 20
    for (size_t cut = 20; cut < packet.size() - last_padding; cut++) {
        const std::string text = decode_ip(packet, 1, cut);
        EXPECT_NE(text.find("[|sctp]"), std::string::npos) << "cut at " << cut << ": " << text;
    }
}

bytes dccp(uint8_t type, bool extended, const bytes& rest, uint8_t offset_words) {
    builder b;
    b.be16(3000).be16(4000).u8(offset_words).u8(0x10).be16(0);
    b.u8(uint8_t(type << 1 | (extended ? 1 : 0)));
    if (extended)
        b.u8(0).be16(0x0001).be32(0x00000002);  // sequence 0x100000002
    else
        b.be24(77);
    b.raw(rest);
    return b;
}

TEST(Dccp, TypesAndOptions) {
    struct row {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    };
    // Request: extended, service code, then options (change_l CCID 2, nop)
    // padded to the data offset.
    const bytes request =
        dccp(0, true, builder().be32(0x00000042).raw({32, 4, 1, 2, 0, 0, 0, 0}), 7);
    const bytes data = dccp(2, false, builder().text("payload"), 3);
    const bytes reset =
        dccp(7, false, builder().u8(0).be24(5).raw({3, 9, 8, 7}), 5);
    const row rows[] = {
        {"Request", ipv4_packet(a4, b4, 33, request), 0,
         "IP 192.0.2.1.3000 > 192.0.2.2.4000: DCCP (Request) seq 4294967298 service 0x00000042, "
         "length 0"},
        {"Request with its options", ipv4_packet(a4, b4, 33, request), 1,
         "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto DCCP (33), length 48)\n"
         "    192.0.2.1.3000 > 192.0.2.2.4000: DCCP (Request) (CCVal 1, CsCov 0, cksum 0x0000 "
         "(incorrect -> XXXX)) seq 4294967298 service 0x00000042 <change_l CCID 2, nop, nop, nop, "
         "nop>, length 0"},
        {"Data with short sequence numbers", ipv4_packet(a4, b4, 33, data), 0,
         "IP 192.0.2.1.3000 > 192.0.2.2.4000: DCCP (Data) seq 77, length 7"},
        {"Reset", ipv4_packet(b4, a4, 33, reset), 0,
         "IP 192.0.2.2.3000 > 192.0.2.1.4000: DCCP (Reset) seq 77 ack 5 code no connection (3), "
         "data 9 8 7, length 0"},
        {"a data offset below the fixed part", ipv4_packet(a4, b4, 33, dccp(2, false, {}, 2)), 0,
         "IP 192.0.2.1.3000 > 192.0.2.2.4000: DCCP (Data) [bad hdr length 8, fixed part 12, "
         "length 12]"},
    };
    for (const row& r : rows) {
        std::string got = decode_ip(r.packet, r.verbosity);
        std::string want = r.expected;
        // The checksum of the built packet is not set; the expected text
        // takes the value the decoder computed for it.
        if (size_t at = want.find("XXXX"); at != std::string::npos) {
            const size_t g = got.find("-> 0x");
            ASSERT_NE(g, std::string::npos) << got;
            want.replace(at, 4, got.substr(g + 3, 6));
        }
        EXPECT_EQ(got, want) << r.what;
    }
}

TEST(Dccp, EveryCutEndsInTheMarker) {
    const bytes packet = ipv4_packet(
        a4, b4, 33, dccp(0, true, builder().be32(0x42).raw({32, 4, 1, 2, 0, 0, 0, 0}), 7));
    for (size_t cut = 20; cut < packet.size(); cut++) {
        const std::string text = decode_ip(packet, 1, cut);
        EXPECT_NE(text.find("[|dccp]"), std::string::npos) << "cut at " << cut << ": " << text;
    }
}

}  // namespace
}  // namespace netsift::support
