#include <gtest/gtest.h>
#include <pcap/dlt.h>

#include <string>

#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

// One label stack entry (RFC 3032 section 2.1).
bytes entry(uint32_t label, unsigned exp, bool bottom, uint8_t ttl) {
    return builder().be32(label << 12 | exp << 9 | (bottom ? 0x100u : 0) | ttl);
}
bytes cat(std::initializer_list<bytes> parts) {
    builder b;
    for (const bytes& p : parts) b.raw(p);
    return b;
}

const bytes echo = support::echo_ip();
const bytes echo6 =
    support::ipv6_packet(support::ip6("2001:db8::1"), support::ip6("2001:db8::2"), 59, {});
const std::string echo6_text = "IP6 2001:db8::1 > 2001:db8::2: no next header";

struct run_options {
    int verbosity = 0;
    int suppress = 0;
    size_t caplen = size_t(-1);
};

std::string run_mpls(const bytes& m, const run_options& ro = {}) {
    support::decode_session s;
    s.opts.verbosity = ro.verbosity;
    s.opts.suppress_default_payload = ro.suppress;
    s.opts.default_payload_printer = support::recording_payload_printer;
    return s.run(m, mpls_print, ro.caplen);
}

std::string inner(const bytes& packet, int verbosity) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(packet, ip_print);
}

std::string inner6(const bytes& packet, int verbosity) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(packet, ip6_print);
}

struct mpls_case {
    const char* what;
    bytes stack;
    run_options options;
    std::string expected;
};

TEST(Mpls, LabelStacksAndPayloads) {
    const std::string echo_line = "IP " + support::echo_text;
    const mpls_case cases[] = {
        {"explicit NULL, IPv4",
         cat({entry(0, 0, true, 64), echo}),
         {},
         "MPLS (label 0, exp 0, [S], ttl 64) " + echo_line},
        {"explicit NULL at -v",
         cat({entry(0, 0, true, 64), echo}),
         {.verbosity = 1},
         "MPLS (label 0 (IPv4 explicit NULL), exp 0, [S], ttl 64)\n\t" + inner(echo, 1)},
        {"two entries on one line",
         cat({entry(100, 0, false, 255), entry(200, 0, true, 254), echo}),
         {},
         "MPLS (label 100, exp 0, ttl 255) (label 200, exp 0, [S], ttl 254) " + echo_line},
        {"two entries at -v, one a line",
         cat({entry(100, 5, false, 255), entry(3, 0, true, 254), echo}),
         {.verbosity = 1},
         "MPLS (label 100, exp 5, ttl 255)\n\t(label 3 (implicit NULL), exp 0, [S], ttl "
         "254)\n\t" +
             inner(echo, 1)},
        {"IPv6 explicit NULL",
         cat({entry(2, 0, true, 1), echo6}),
         {},
         "MPLS (label 2, exp 0, [S], ttl 1) " + echo6_text},
        {"label 16 guessed IPv4 by its first byte",
         cat({entry(16, 0, true, 9), echo}),
         {},
         "MPLS (label 16, exp 0, [S], ttl 9) " + echo_line},
        {"router alert guessed IPv6",
         cat({entry(1, 0, true, 9), echo6}),
         {.verbosity = 1},
         "MPLS (label 1 (router alert), exp 0, [S], ttl 9)\n\t" + inner6(echo6, 1)},
        {"reserved label 7",
         cat({entry(7, 0, true, 9), {0, 1}}),
         {.verbosity = 1},
         "MPLS (label 7 (rsvd), exp 0, [S], ttl 9)[payload 2 from 00]"},
        {"unknown payload to the payload printer",
         cat({entry(16, 0, true, 9), {0, 1, 2}}),
         {},
         "MPLS (label 16, exp 0, [S], ttl 9)[payload 3 from 00]"},
        {"unknown payload with -q, -x or -X: nothing",
         cat({entry(16, 0, true, 9), {0, 1, 2}}),
         {.suppress = 1},
         "MPLS (label 16, exp 0, [S], ttl 9)"},
        {"an OSI payload goes to the OSI decoder",
         cat({entry(16, 0, true, 9), {0x83, 1, 2}}),
         {},
         "MPLS (label 16, exp 0, [S], ttl 9) IS-IS, [length 3 < 8]"},
        {"no payload byte: unknown",
         entry(16, 0, true, 9),
         {},
         "MPLS (label 16, exp 0, [S], ttl 9)[payload 0 from 00]"},
        {"no bottom of stack",
         cat({entry(100, 0, false, 1), entry(200, 0, false, 1)}),
         {},
         "MPLS (label 100, exp 0, ttl 1) (label 200, exp 0, ttl 1)[|MPLS]"},
        {"an entry cut after two bytes",
         cat({entry(100, 0, false, 1), {0, 1}}),
         {},
         "MPLS (label 100, exp 0, ttl 1)[|MPLS]"},
        {"largest label and exp",
         cat({entry(0xFFFFF, 7, true, 255), {0}}),
         {.suppress = 1},
         "MPLS (label 1048575, exp 7, [S], ttl 255)"},
    };
    for (const mpls_case& c : cases) EXPECT_EQ(run_mpls(c.stack, c.options), c.expected) << c.what;
}

TEST(Mpls, EtherTypesUnicastAndMulticast) {
    const bytes stack = cat({entry(0, 0, true, 64), echo});
    for (uint16_t type : {uint16_t(0x8847), uint16_t(0x8848)}) {
        support::decode_session s;
        const std::string out = s.packet(
            DLT_EN10MB, support::ether_frame(support::mac_addr("00:00:5e:00:53:02"),
                                             support::mac_addr("00:00:5e:00:53:01"), type, stack));
        EXPECT_EQ(out, "MPLS (label 0, exp 0, [S], ttl 64) IP " + support::echo_text) << type;
    }
}

// MPLS in GRE in IPv4 in MPLS ...: the nesting ends at the tunnel depth limit
// with the payload handed over raw, not with an exhausted stack.
TEST(Mpls, NestedTunnelsStopAtTheDepthLimit) {
    bytes packet = echo;
    for (int i = 0; i < 40; i++) {
        const bytes g = cat({{0, 0, 0x88, 0x47}, entry(16, 0, true, 64), packet});
        packet = support::ipv4_packet(support::ip4("192.0.2.1"), support::ip4("192.0.2.2"), 47, g);
    }
    support::decode_session s;
    s.opts.default_payload_printer = support::recording_payload_printer;
    const std::string out = s.run(packet, ip_print);
    EXPECT_NE(out.find("[payload "), std::string::npos);
    EXPECT_EQ(out.find("ICMP"), std::string::npos);
}

}  // namespace
}  // namespace netsift
