// AH and ESP under IPv4 and IPv6: the AH header hands the packet on to its
// next header, ESP ends the decode with its SPI and sequence number.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

// An AH header of `icv` bytes of ICV: payload length (in 32-bit words,
// minus 2) from the header's true size unless one is given.
bytes ah(uint8_t next, uint32_t spi, uint32_t seq, const bytes& icv, int length_field = -1) {
    const uint8_t words = uint8_t(length_field >= 0 ? length_field : (12 + icv.size()) / 4 - 2);
    return builder().u8(next).u8(words).be16(0).be32(spi).be32(seq).raw(icv);
}

bytes esp(uint32_t spi, uint32_t seq, size_t protected_bytes) {
    return builder().be32(spi).be32(seq).raw(bytes(protected_bytes, 0x5a));
}

bytes udp_over(const bytes& src, const bytes& dst) {
    return support::udp_datagram(src, dst, 1000, 2000, {1, 2, 3, 4});
}

std::string run(const bytes& packet, int verbosity = 0, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    const uint8_t version = packet.at(0) >> 4;
    return s.run(packet, version == 6 ? ip6_print : ip_print, caplen);
}

const auto a = support::ip4("192.0.2.1"), b = support::ip4("192.0.2.2");
const auto a6 = support::ip6("2001:db8::1"), b6 = support::ip6("2001:db8::2");
const bytes icv = {0xa1, 0xa2, 0xa3, 0xa4, 0xa5, 0xa6, 0xa7, 0xa8, 0xa9, 0xaa, 0xab, 0xac};

TEST(Ipsec, HeadersUnderBothIpVersions) {
    struct row {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    };
    const bytes ah_udp =
        builder().raw(ah(17, 0x1000, 5, icv)).raw(udp_over(support::addr(a), support::addr(b)));
    const row rows[] = {
        {"AH hands on to UDP", support::ipv4_packet(a, b, 51, ah_udp), 0,
         "IP 192.0.2.1 > 192.0.2.2: AH(spi=0x00001000,seq=0x5): 1000 > 2000: UDP, length 4"},
        {"AH at -v shows its length and ICV", support::ipv4_packet(a, b, 51, ah_udp), 1,
         "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto AH (51), length 56)\n"
         "    192.0.2.1 > 192.0.2.2: AH(spi=0x00001000,seq=0x5,length=24,"
         "icv=0xa1a2a3a4a5a6a7a8a9aaabac): 1000 > 2000: UDP, length 4"},
        {"ESP ends the decode", support::ipv4_packet(a, b, 50, esp(0xdeadbeef, 0x102, 48)), 0,
         "IP 192.0.2.1 > 192.0.2.2: ESP(spi=0xdeadbeef,seq=0x102), length 56"},
        {"AH then ESP in the IPv6 walk",
         support::ipv6_packet(a6, b6, 51, builder().raw(ah(50, 7, 9, icv)).raw(esp(0x42, 1, 16))), 0,
         "IP6 2001:db8::1 > 2001:db8::2: AH(spi=0x00000007,seq=0x9): "
         "ESP(spi=0x00000042,seq=0x1), length 24"},
        {"AH whose length leaves no room for its fixed part",
         support::ipv4_packet(a, b, 51, builder().raw(ah(17, 1, 1, {}, 0)).raw(bytes(8, 0))), 0,
         "IP 192.0.2.1 > 192.0.2.2: AH(spi=0x00000001,seq=0x1) [bad AH length 8]"},
        {"AH longer than the datagram",
         support::ipv4_packet(a, b, 51, ah(17, 1, 1, icv, 20)), 0,
         "IP 192.0.2.1 > 192.0.2.2: AH(spi=0x00000001,seq=0x1) [bad AH length 88]"},
    };
    for (const row& r : rows) EXPECT_EQ(run(r.packet, r.verbosity), r.expected) << r.what;
}

// Cut inside the AH header the marker is AH's; cut inside ESP's SPI and
// sequence number it is ESP's.
TEST(Ipsec, Truncation) {
    const bytes packet = support::ipv4_packet(
        a, b, 51, builder().raw(ah(50, 0x1000, 5, icv)).raw(esp(0x77, 3, 16)));
    for (size_t caplen = 20; caplen < 20 + 24 + 8; ++caplen) {
        const std::string out = run(packet, 1, caplen);
        SCOPED_TRACE("caplen " + std::to_string(caplen) + ": " + out);
        const std::string marker = caplen < 44 ? "[|AH]" : "[|ESP]";
        ASSERT_GE(out.size(), marker.size());
        EXPECT_EQ(out.substr(out.size() - marker.size()), marker);
    }
}

}  // namespace
}  // namespace netsift
