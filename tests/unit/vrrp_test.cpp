#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "decode.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

const support::ipv4 src = support::ip4("192.0.2.1");
const support::ipv4 dst = support::ip4("224.0.0.18");
const support::ipv6 src6 = support::ip6("fe80::1");
const support::ipv6 dst6 = support::ip6("ff02::12");

bytes a4(const char* dotted) {
    return support::addr(support::ip4(dotted));
}

// VRRPv2 (RFC 3768 section 5.1): the checksum covers the message only.
bytes vrrp2(uint8_t vrid, uint8_t prio, std::initializer_list<const char*> addrs, uint8_t auth_type,
            uint8_t interval, const bytes& auth = bytes(8, 0)) {
    builder b;
    b.u8(0x21).u8(vrid).u8(prio).u8(uint8_t(addrs.size())).u8(auth_type).u8(interval).be16(0);
    for (const char* a : addrs) b.raw(a4(a));
    b.raw(auth);
    const bytes m = b;
    return builder(m).put_be16(6, support::inet_sum({&m}));
}

// VRRPv3 (RFC 5798 section 5.2): the checksum covers a pseudo-header.
bytes vrrp3(const bytes& src_addr, const bytes& dst_addr, uint16_t interval,
            const std::vector<bytes>& addrs) {
    builder b;
    b.u8(0x31).u8(7).u8(200).u8(uint8_t(addrs.size())).be16(interval).be16(0);
    for (const bytes& a : addrs) b.raw(a);
    const bytes m = b;
    const bytes pseudo =
        src_addr.size() == 4
            ? builder().raw(src_addr).raw(dst_addr).u8(0).u8(112).be16(uint16_t(m.size()))
            : builder().raw(src_addr).raw(dst_addr).be32(uint32_t(m.size())).zeros(3).u8(112);
    return builder(m).put_be16(6, support::inet_sum({&pseudo, &m}));
}

bytes in_ipv4(const bytes& m, uint8_t ttl = 255) {
    support::ipv4_fields f;
    f.ttl = ttl;
    return support::ipv4_packet(src, dst, 112, m, f);
}

struct run_options {
    int verbosity = 0;
    int packet_type = 0;
    size_t caplen = size_t(-1);
};

std::string run_ip(const bytes& packet, const run_options& ro = {}) {
    support::decode_session s;
    s.opts.verbosity = ro.verbosity;
    s.opts.packet_type = ro.packet_type;
    return s.run(packet, ip_print, ro.caplen);
}

// The text after the IPv4 layer's own part.
std::string vrrp_text(const bytes& packet, const run_options& ro = {}) {
    const std::string out = run_ip(packet, ro);
    const std::string prefix = ro.verbosity >= 1
                                   ? "192.0.2.1 > 224.0.0.18: vrrp 192.0.2.1 > 224.0.0.18: "
                                   : "IP 192.0.2.1 > 224.0.0.18: ";
    const size_t at = out.find(prefix);
    return at == std::string::npos ? "no prefix in: " + out : out.substr(at + prefix.size());
}

struct vrrp_case {
    const char* what;
    bytes packet;
    run_options options;
    std::string expected;
};

TEST(Vrrp, Advertisements) {
    const bytes one = vrrp2(1, 100, {"192.0.2.1"}, 0, 1);
    bytes bad_sum = one;
    bad_sum[6] = 0x12, bad_sum[7] = 0x34;
    const bytes simple = vrrp2(1, 100, {"192.0.2.1"}, 1, 1, {'s', 'e', 'c', 'r', 'e', 't', 0, 0});
    // Summed over a pseudo-header with another source address.
    const bytes wrong_source = vrrp3(a4("192.0.2.99"), support::addr(dst), 100, {a4("192.0.2.1")});
    char field[8];
    std::snprintf(field, sizeof field, "%x", unsigned(wrong_source[6] << 8 | wrong_source[7]));
    const std::string wrong_field = field;
    const vrrp_case cases[] = {
        {"v2, TTL 255",
         in_ipv4(one),
         {},
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype none, intvl 1s, length 20"},
        {"v2, TTL 64",
         in_ipv4(one, 64),
         {},
         "VRRPv2, Advertisement, (ttl 64), vrid 1, prio 100, authtype none, intvl 1s, length 20"},
        {"v2 at -v with two addresses",
         in_ipv4(vrrp2(1, 100, {"192.0.2.1", "192.0.2.2"}, 2, 3)),
         {.verbosity = 1},
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype ah, intvl 3s, length 24, "
         "addrs(2): 192.0.2.1,192.0.2.2"},
        {"unknown auth type",
         in_ipv4(vrrp2(1, 100, {}, 9, 1)),
         {},
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype #9, intvl 1s, length 16"},
        {"damaged checksum",
         in_ipv4(bad_sum),
         {.verbosity = 1},
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype none, intvl 1s, length 20, (bad "
         "vrrp cksum 1234), addrs: 192.0.2.1"},
        {"simple authentication text",
         in_ipv4(simple),
         {.verbosity = 1},
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype simple, intvl 1s, length 20, addrs: "
         "192.0.2.1 auth \"secret^@^@\""},
        {"v3 interval in centiseconds",
         in_ipv4(vrrp3(support::addr(src), support::addr(dst), 100, {a4("192.0.2.1")})),
         {.verbosity = 1},
         "VRRPv3, Advertisement, vrid 7, prio 200, intvl 100cs, length 12, addrs: 192.0.2.1"},
        {"v3 12-bit interval",
         in_ipv4(vrrp3(support::addr(src), support::addr(dst), 0xF123, {})),
         {},
         "VRRPv3, Advertisement, vrid 7, prio 200, intvl 291cs, length 8"},
        {"v3 pseudo-header sum is checked",
         in_ipv4(wrong_source),
         {.verbosity = 1},
         "VRRPv3, Advertisement, vrid 7, prio 200, intvl 100cs, length 12, (bad vrrp cksum " +
             wrong_field + "), addrs: 192.0.2.1"},
        {"other type", in_ipv4({0x22, 1, 2, 3}), {}, "VRRPv2, unknown type (2)"},
        {"other version", in_ipv4({0x41, 1, 2, 3}), {}, "VRRPv4, Advertisement"},
        {"cut before the priority",
         in_ipv4(one),
         {.caplen = 20 + 2},
         "VRRPv2, Advertisement[|vrrp]"},
        {"cut before the interval",
         in_ipv4(one),
         {.caplen = 20 + 5},
         "VRRPv2, Advertisement, vrid 1, prio 100[|vrrp]"},
        {"cut in the addresses",
         in_ipv4(vrrp2(1, 100, {"192.0.2.1", "192.0.2.2"}, 0, 1)),
         {.verbosity = 1, .caplen = 20 + 14},
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype none, intvl 1s, length 24, "
         "addrs(2): 192.0.2.1[|vrrp]"},
        {"cut in the authentication text",
         in_ipv4(simple),
         {.verbosity = 1, .caplen = 20 + 16},
         "VRRPv2, Advertisement, vrid 1, prio 100, authtype simple, intvl 1s, length 20, addrs: "
         "192.0.2.1[|vrrp]"},
    };
    for (const vrrp_case& c : cases)
        EXPECT_EQ(vrrp_text(c.packet, c.options), c.expected) << c.what;
}

// CARP (OpenBSD carp(4)) shares protocol 112; -T carp selects it.
TEST(Vrrp, CarpSelectedByPacketType) {
    bytes carp = builder()
                     .u8(0x21)
                     .u8(5)     // vhid
                     .u8(100)   // advskew
                     .u8(7)     // authlen
                     .u8(1)     // demote
                     .u8(1)     // advbase
                     .be16(0)   // checksum
                     .be64(42)  // counter
                     .raw(bytes(20, 0xab));
    carp = builder(carp).put_be16(6, support::inet_sum({&carp}));
    bytes bad = carp;
    bad[6] ^= 0x10;
    char bad_field[8];
    std::snprintf(bad_field, sizeof bad_field, "%x", unsigned(bad[6] << 8 | bad[7]));
    const std::string fields =
        "CARPv2-advertise 36: vhid=5 advbase=1 advskew=100 authlen=7 demote=1 counter=42";
    std::string hmac = ", hmac ";
    for (int i = 0; i < 20; i++) hmac += "ab";
    const std::string verbose_prefix = "192.0.2.1 > 224.0.0.18: carp 192.0.2.1 > 224.0.0.18: ";
    auto after_prefix = [&](const std::string& out) {
        const size_t at = out.find(verbose_prefix);
        return at == std::string::npos ? out : out.substr(at + verbose_prefix.size());
    };
    const run_options carp_v = {.verbosity = 1, .packet_type = PT_CARP};
    EXPECT_EQ(run_ip(in_ipv4(carp), {.packet_type = PT_CARP}),
              "IP 192.0.2.1 > 224.0.0.18: " + fields);
    EXPECT_EQ(after_prefix(run_ip(in_ipv4(carp), carp_v)), fields + hmac);
    EXPECT_EQ(after_prefix(run_ip(in_ipv4(bad), carp_v)),
              fields + " (bad carp cksum " + bad_field + "!)" + hmac);
    EXPECT_EQ(run_ip(in_ipv4(carp, 64), {.packet_type = PT_CARP}),
              "IP 192.0.2.1 > 224.0.0.18: CARPv2-advertise 36: [ttl=64!] vhid=5 advbase=1 "
              "advskew=100 authlen=7 demote=1 counter=42");
    EXPECT_EQ(run_ip(in_ipv4(carp), {.packet_type = PT_CARP, .caplen = 20 + 30}),
              "IP 192.0.2.1 > 224.0.0.18: CARPv2-advertise 36: [|carp]");
}

TEST(Vrrp, Version3OverIpv6) {
    const bytes m = vrrp3(support::addr(src6), support::addr(dst6), 100,
                          {support::addr(support::ip6("2001:db8::1"))});
    support::decode_session s;
    s.opts.verbosity = 1;
    const std::string out = s.run(support::ipv6_packet(src6, dst6, 112, m, 255), ip6_print);
    const std::string expected =
        "fe80::1 > ff02::12: VRRPv3, Advertisement, vrid 7, prio 200, intvl 100cs, length 24, "
        "addrs: 2001:db8::1";
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected) << out;
}

}  // namespace
}  // namespace netsift
