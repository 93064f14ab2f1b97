#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

bytes a4(const char* dotted) {
    return support::addr(support::ip4(dotted));
}

// A GRE header: flags and version, protocol type, then the optional fields
// as given, then the payload.
bytes gre(uint16_t flags, uint16_t protocol, const bytes& optional, const bytes& payload) {
    return builder().be16(flags).be16(protocol).raw(optional).raw(payload);
}

bytes in_ipv4(const bytes& gre_packet) {
    return support::ipv4_packet(support::ip4("192.0.2.1"), support::ip4("192.0.2.2"), 47,
                                gre_packet);
}

struct run_options {
    int verbosity = 0;
    int link_header = 0;
    size_t caplen = size_t(-1);
    bool record_payload = false;
};

std::string run_gre(const bytes& g, const run_options& ro = {}) {
    support::decode_session s;
    s.opts.verbosity = ro.verbosity;
    s.opts.link_header = ro.link_header;
    if (ro.record_payload) s.opts.default_payload_printer = support::recording_payload_printer;
    return s.run(g, gre_print, ro.caplen);
}

// What the inner decoders print for the payload at the same verbosity.
std::string inner_ip(const bytes& packet, int verbosity) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(packet, ip_print);
}

const bytes echo = support::echo_ip();
// A function: support::echo_text is a global of another file.
std::string echo_line() {
    return "IP " + support::echo_text;
}

// Source route entries (RFC 1701 section 2.2.1).
bytes sre(uint16_t family, uint8_t offset, const bytes& data) {
    return builder().be16(family).u8(offset).u8(uint8_t(data.size())).raw(data);
}
const bytes sre_end = {0, 0, 0, 0};

struct gre_case {
    const char* what;
    bytes packet;
    run_options options;
    std::string expected;
};

TEST(Gre, HeadersAndPayloads) {
    const std::string len = std::to_string(4 + echo.size());
    const bytes ip_route = sre(0x0800, 4, builder().raw(a4("192.0.2.7")).raw(a4("192.0.2.8")));
    const bytes asn_route = sre(0xFFFE, 2, {0xfb, 0xf0, 0xfb, 0xf1});
    const bytes mpls_entry = {0x00, 0x01, 0x01, 0x40};  // label 16, S, TTL 64
    const gre_case cases[] = {
        {"plain IPv4", gre(0, 0x0800, {}, echo), {}, "GREv0, length " + len + ": " + echo_line()},
        {"-v flags none, inner on its own line",
         gre(0, 0x0800, {}, echo),
         {.verbosity = 1},
         "GREv0, Flags [none], length " + len + "\n\t" + inner_ip(echo, 1)},
        {"checksum: offset always, sum only at -v",
         gre(0x8000, 0x1234, {0xab, 0xcd, 0, 0}, {}),
         {},
         "GREv0, off 0x0, length 8: gre-proto-0x1234"},
        {"checksum at -v",
         gre(0x8000, 0x1234, {0xab, 0xcd, 0, 0}, {}),
         {.verbosity = 1},
         "GREv0, Flags [checksum present], sum 0xabcd, off 0x0, length 8\n\tgre-proto-0x1234"},
        {"key and sequence",
         gre(0x3000, 0x1234, builder().be32(42).be32(7), {}),
         {.verbosity = 1},
         "GREv0, Flags [key present, sequence# present], key=0x2a, seq 7, length 12\n\t"
         "gre-proto-0x1234"},
        {"-e names the protocol type",
         gre(0, 0x0800, {}, echo),
         {.link_header = 1},
         "GREv0, proto IPv4 (0x0800), length " + len + ": " + support::echo_text},
        {"IPv4 source route, second hop next",
         gre(0x4000, 0x1234, builder().be32(0).raw(ip_route).raw(sre_end), {}),
         {},
         "GREv0, off 0x0, (rtaf=ip 192.0.2.7 *192.0.2.8), length 24: gre-proto-0x1234"},
        {"AS source route",
         gre(0x4000, 0x1234, builder().be32(0).raw(asn_route).raw(sre_end), {}),
         {},
         "GREv0, off 0x0, (rtaf=asn fbf0 *fbf1), length 20: gre-proto-0x1234"},
        {"malformed entries are named and the list goes on",
         gre(0x4000, 0x1234,
             builder()
                 .be32(0)
                 .raw(sre(0x0800, 2, a4("192.0.2.7")))
                 .raw(sre(0x0800, 0, {1, 2, 3}))
                 .raw(sre(0x0800, 4, a4("192.0.2.7")))
                 .raw(sre(0x0101, 0, {9}))
                 .raw(sre_end),
             {}),
         {},
         "GREv0, off 0x0, (rtaf=ip, badoffset=2), (rtaf=ip, badlength=3), (rtaf=ip, "
         "badoff/len=4/4), (rtaf=0x101), length 40: gre-proto-0x1234"},
        {"routing field with no end",
         gre(0x4000, 0x1234, builder().be32(0).raw(ip_route), {}),
         {},
         "GREv0, off 0x0, (rtaf=ip 192.0.2.7 *192.0.2.8)[|gre]"},
        {"route data cut by the capture",
         gre(0x4000, 0x1234, builder().be32(0).raw(ip_route).raw(sre_end), {}),
         {.caplen = 8 + 4 + 6},
         "GREv0, off 0x0, (rtaf=ip 192.0.2.7[|gre]"},
        {"route data past the GRE length",
         gre(0x4000, 0x1234, builder().be32(0).raw({8, 0, 0, 8, 1, 2}), {}),
         {},
         "GREv0, off 0x0, (rtaf=ip[|gre]"},
        {"key promised, not there", gre(0x2000, 0x0800, {}, {}), {}, "GREv0[|gre]"},
        {"MPLS payload",
         gre(0, 0x8847, mpls_entry, echo),
         {},
         "GREv0, length " + std::to_string(8 + echo.size()) +
             ": MPLS (label 16, exp 0, [S], ttl 64) " + echo_line()},
        {"unknown protocol type",
         gre(0, 0x8137, {}, {1, 2}),
         {},
         "GREv0, length 6: gre-proto-0x8137"},
        {"PPTP data: the PPP frame goes to the PPP decoder",
         gre(0x3001, 0x880b, builder().be16(12).be16(5).be32(1),
             {0xff, 0x03, 0xc0, 0x21, 0x09, 0x01, 0x00, 0x08, 0x12, 0x34, 0x56, 0x78}),
         {},
         "GREv1, call 5, seq 1, length 24: LCP, Echo-Request (0x09), id 1, length 10"},
        {"PPTP acknowledgement only",
         gre(0x2081, 0x880b, builder().be16(0).be16(5).be32(3), {}),
         {.verbosity = 1},
         "GREv1, Flags [key present, ack present], call 5, ack 3, no-payload, length 12"},
        {"PPTP with another protocol type",
         gre(0x3001, 0x0800, builder().be16(0).be16(5).be32(9), {}),
         {},
         "GREv1, call 5, seq 9, length 12: gre-proto-0x800"},
        {"version 2", gre(0x0002, 0x0800, {}, {}), {}, "GREv2 ERROR: unknown-version"},
        {"length 1", {0x00}, {}, "[|gre]"},
    };
    for (const gre_case& c : cases) EXPECT_EQ(run_gre(c.packet, c.options), c.expected) << c.what;
}

TEST(Gre, TransparentEthernetBridging) {
    const bytes frame = support::ether_frame(support::mac_addr("00:00:5e:00:53:02"),
                                             support::mac_addr("00:00:5e:00:53:01"), 0x0800, echo);
    const bytes g = gre(0, 0x6558, {}, frame);
    EXPECT_EQ(run_gre(g), "GREv0, length " + std::to_string(g.size()) + ": " + echo_line());
    // With the inner frame cut, the Ethernet decoder sees only what was
    // captured of it.
    EXPECT_EQ(run_gre(g, {.caplen = 4 + 10}),
              "GREv0, length " + std::to_string(g.size()) + ": [|ether]");
}

TEST(Gre, ReachedFromIpv4AndIpv6) {
    const bytes g = gre(0, 0x0800, {}, echo);
    support::decode_session s;
    EXPECT_EQ(s.run(in_ipv4(g), ip_print), "IP 192.0.2.1 > 192.0.2.2: GREv0, length " +
                                               std::to_string(g.size()) + ": " + echo_line());
    const bytes v6 =
        support::ipv6_packet(support::ip6("2001:db8::1"), support::ip6("2001:db8::2"), 47, g);
    EXPECT_EQ(s.run(v6, ip6_print), "IP6 2001:db8::1 > 2001:db8::2: GREv0, length " +
                                        std::to_string(g.size()) + ": " + echo_line());
}

TEST(Gre, MplsInGreInIpv6DownToTheInnerPorts) {
    const bytes udp = support::udp_datagram(a4("10.9.0.1"), a4("10.9.0.2"), 40000, 4000, {1, 2, 3});
    const bytes inner =
        support::ipv4_packet(support::ip4("10.9.0.1"), support::ip4("10.9.0.2"), 17, udp);
    const bytes g = gre(0, 0x8847, {0x00, 0x06, 0x41, 0x3f}, inner);  // label 100, S, TTL 63
    const bytes v6 =
        support::ipv6_packet(support::ip6("2001:db8::1"), support::ip6("2001:db8::2"), 47, g);
    support::decode_session s;
    EXPECT_EQ(s.run(v6, ip6_print),
              "IP6 2001:db8::1 > 2001:db8::2: GREv0, length " + std::to_string(g.size()) +
                  ": MPLS (label 100, exp 0, [S], ttl 63) IP 10.9.0.1.40000 > 10.9.0.2.4000: "
                  "UDP, length 3");
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

// GRE in IPv4 in GRE ... : every level decodes up to the nesting limit, the
// payload below it is handed over raw instead of recursing further.
TEST(Gre, NestedTunnelsStopAtTheDepthLimit) {
    bytes packet = echo;
    const unsigned levels = 40;
    for (unsigned i = 0; i < levels; i++) packet = in_ipv4(gre(0, 0x0800, {}, packet));
    support::decode_session s;
    s.opts.default_payload_printer = support::recording_payload_printer;
    const std::string out = s.run(packet, ip_print);
    EXPECT_EQ(count(out, "GREv0"), 33u) << out;
    EXPECT_EQ(count(out, "[payload "), 1u);
    EXPECT_EQ(count(out, "ICMP"), 0u);
    // A shallow nesting decodes all the way down.
    bytes two = in_ipv4(gre(0, 0x0800, {}, in_ipv4(gre(0, 0x0800, {}, echo))));
    const std::string shallow = s.run(two, ip_print);
    EXPECT_EQ(count(shallow, "GREv0"), 2u);
    EXPECT_NE(shallow.find(support::echo_text), std::string::npos) << shallow;
}

TEST(Gre, EveryTruncationPointIsMarked) {
    const bytes packets[] = {
        gre(0xB000, 0x0800, builder().be32(0x1234).be32(9).be32(7), {}),
        gre(0x4000, 0x1234,
            builder()
                .be32(0)
                .raw(sre(0x0800, 4, builder().raw(a4("192.0.2.7")).raw(a4("192.0.2.8"))))
                .raw(sre_end),
            {}),
        gre(0x3081, 0x880b, builder().be16(0).be16(5).be32(1).be32(2), {}),
    };
    for (const bytes& g : packets) {
        const std::string full = run_gre(g, {.verbosity = 1});
        for (size_t cut = 0; cut < g.size(); cut++) {
            const std::string out = run_gre(g, {.verbosity = 1, .caplen = cut});
            ASSERT_GE(out.size(), 6u);
            EXPECT_EQ(out.substr(out.size() - 6), "[|gre]") << "cut " << cut << ": " << out;
            const std::string before = out.substr(0, out.size() - 6);
            EXPECT_EQ(full.compare(0, before.size(), before), 0) << out << "\nvs\n" << full;
        }
    }
}

}  // namespace
}  // namespace netsift
