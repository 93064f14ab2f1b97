#include <gtest/gtest.h>
#include <pcap/dlt.h>

#include <string>

#include "decode.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

const support::ipv6 src = support::ip6("2001:db8::1");
const support::ipv6 dst = support::ip6("2001:db8::2");
const std::string addrs = "2001:db8::1 > 2001:db8::2: ";
const std::string udp_text = "40000 > 40001: UDP, length 4";
const std::string udp_direct = "2001:db8::1.40000 > 2001:db8::2.40001: UDP, length 4";

bytes v6(uint8_t next_header, const bytes& payload) {
    return support::ipv6_packet(src, dst, next_header, payload);
}
bytes udp() {
    return support::udp_datagram(support::addr(src), support::addr(dst), 40000, 40001,
                                 {1, 2, 3, 4});
}
// An extension header: next header, then the rest of its bytes as given.
bytes ext(uint8_t next_header, const bytes& rest, const bytes& then = {}) {
    return builder().u8(next_header).raw(rest).raw(then);
}
bytes with_byte(bytes b, size_t at, uint8_t v) {
    b.at(at) = v;
    return b;
}

struct ip6_options {
    int verbosity = 0, link_header = 0;
    unsigned length = 0;  // 0: the packet's size
    size_t caplen = size_t(-1);
};

std::string run_ip6(const bytes& packet, const ip6_options& io = {}) {
    support::decode_session s;
    s.opts.verbosity = io.verbosity;
    s.opts.link_header = io.link_header;
    return s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            ip6_print(o, p, io.length ? io.length : length);
        },
        io.caplen);
}

TEST(Ipv6, FixedHeaderAndWalk) {
    // Router alert 0 and a PadN filling the header to 8 bytes.
    const bytes rtalert = {0, 5, 2, 0, 0, 1, 0};
    const bytes hbh_udp = v6(0, ext(17, rtalert, udp()));
    const bytes first_fragment = ext(17, {0, 0x00, 0x01, 0, 0, 0, 7}, udp());
    const bytes later_fragment = ext(17, {0, 0x05, 0xc9, 0, 0, 0, 7}, bytes(12, 0));
    const bytes home = builder().raw(support::addr(support::ip6("2001:db8::99")));
    struct row {
        const char* what;
        bytes packet;
        ip6_options io;
        std::string expected;
    };
    const row rows[] = {
        {"UDP prints its own endpoints", v6(17, udp()), {}, "IP6 " + udp_direct},
        {"-e leaves out IP6", v6(17, udp()), {.link_header = 1}, udp_direct},
        {"-v, class and flow label 0",
         v6(59, {}),
         {.verbosity = 1},
         "IP6 (hlim 64, next-header unknown (59) payload length: 0) " + addrs + "no next header"},
        {"-v, class and flow label set",
         with_byte(with_byte(with_byte(v6(59, {}), 0, 0x6a), 1, 0xb1), 3, 0x05),
         {.verbosity = 1},
         "IP6 (class 0xab, flowlabel 0x10005, hlim 64, next-header unknown (59) payload length: "
         "0) " +
             addrs + "no next header"},
        {"-v, flow label only",
         with_byte(v6(17, udp()), 2, 0x01),
         {.verbosity = 1},
         "IP6 (flowlabel 0x00100, hlim 64, next-header UDP (17) payload length: 12) "
         "2001:db8::1.40000 > 2001:db8::2.40001: [udp sum ok] UDP, length 4"},
        {"nothing captured", v6(17, udp()), {.caplen = 0}, "[|ip6]"},
        {"39 bytes captured", v6(17, udp()), {.caplen = 39}, "[|ip6]"},
        {"wire length below 40", v6(17, udp()), {.length = 39}, "truncated-ip6 39"},
        {"version 4", with_byte(v6(17, udp()), 0, 0x45), {}, "IP6 version error: 4 != 6"},
        {"wire length below the payload length",
         v6(59, bytes(8, 0)),
         {.length = 44},
         "IP6 truncated-ip6 - 4 bytes missing!" + addrs + "no next header"},
        {"no next header", v6(59, {}), {}, "IP6 " + addrs + "no next header"},
        {"unknown next header", v6(253, {1, 2, 3}), {}, "IP6 " + addrs + "ip-proto-253 3"},
        {"ICMPv6",
         v6(58, {128, 0, 0, 0, 0, 0, 0, 7}),
         {},
         "IP6 " + addrs + "ICMP6, echo request, seq 7, length 8"},
        // SCTP prints its endpoints with its ports.
        {"SCTP", v6(132, bytes(12, 0)), {}, "IP6 2001:db8::1.0 > 2001:db8::2.0: SCTP, length 0"},
        {"hop-by-hop then UDP", hbh_udp, {}, "IP6 " + addrs + "HBH " + udp_text},
        {"hop-by-hop at -v",
         hbh_udp,
         {.verbosity = 1},
         "IP6 (hlim 64, next-header Options (0) payload length: 20) " + addrs +
             "HBH (rtalert: 0x0000) (padn) 40000 > 40001: [udp sum ok] UDP, length 4"},
        {"hop-by-hop then an unknown header",
         v6(0, ext(200, {0, 1, 4, 0, 0, 0, 0}, {9, 9})),
         {},
         "IP6 " + addrs + "HBH ip-proto-200 2"},
        {"destination options then UDP",
         v6(60, ext(17, {0, 1, 4, 0, 0, 0, 0}, udp())),
         {},
         "IP6 " + addrs + "DSTOPT " + udp_text},
        {"jumbogram: the first extension header is not captured",
         with_byte(with_byte(hbh_udp, 4, 0), 5, 0),
         {},
         "IP6 " + addrs + "[|HBH]"},
        {"hop-by-hop longer than the packet",
         v6(0, ext(17, {1, 1, 4, 0, 0, 0, 0})),
         {},
         "IP6 " + addrs + "[|HBH]"},
        {"routing type 2, one address",
         v6(43, ext(59, {2, 2, 1, 0, 0, 0, 0}, home)),
         {},
         "IP6 " + addrs + "srcrt (len=2, type=2, segleft=1, [0]2001:db8::99) no next header"},
        {"routing type 0, two addresses, -v shows the reserved field",
         v6(43, ext(59, {4, 0, 1, 0, 0, 0, 0}, builder().raw(home).raw(home))),
         {.verbosity = 1},
         "IP6 (hlim 64, next-header Routing (43) payload length: 40) " + addrs +
             "srcrt (len=4, type=0, segleft=1, rsv=0x0, [0]2001:db8::99, [1]2001:db8::99) no "
             "next header"},
        {"routing, reserved field with its first byte set",
         v6(43, ext(59, {2, 2, 0, 0x12, 0, 0, 0x34}, home)),
         {},
         "IP6 " + addrs +
             "srcrt (len=2, type=2, segleft=0, rsv=0x12000034, [0]2001:db8::99) no next header"},
        {"routing, reserved field's first byte 0 is not shown without -v",
         v6(43, ext(59, {2, 2, 0, 0, 0, 0, 0x34}, home)),
         {},
         "IP6 " + addrs + "srcrt (len=2, type=2, segleft=0, [0]2001:db8::99) no next header"},
        {"routing type 4",
         v6(43, ext(59, {2, 4, 3, 0, 0, 0, 0}, home)),
         {},
         "IP6 " + addrs + "srcrt (len=2, type=4, segleft=3[|srcrt]"},
        {"routing, odd length",
         v6(43, ext(59, {1, 0, 0, 0, 0, 0, 0}, bytes(8, 0))),
         {},
         "IP6 " + addrs + "srcrt (len=1, type=0, segleft=0[|srcrt]"},
        {"routing, address past the packet",
         v6(43, ext(59, {4, 0, 0, 0, 0, 0, 0}, home)),
         {},
         "IP6 " + addrs + "srcrt (len=4, type=0, segleft=0, [0]2001:db8::99[|srcrt]"},
        {"first fragment goes on to UDP",
         v6(44, first_fragment),
         {},
         "IP6 " + addrs + "frag (0|12) " + udp_text},
        {"first fragment at -v",
         v6(44, first_fragment),
         {.verbosity = 1},
         "IP6 (hlim 64, next-header Fragment (44) payload length: 20) " + addrs +
             "frag (0x00000007:0|12) 40000 > 40001: UDP, length 4"},
        {"later fragment", v6(44, later_fragment), {}, "IP6 " + addrs + "frag (1480|12)"},
        {"fragment ends the capture",
         v6(44, first_fragment),
         {.caplen = 48},
         "IP6 " + addrs + "frag (0|12) "},
        {"fragment header cut", v6(44, first_fragment), {.caplen = 43}, "IP6 " + addrs + "[|frag]"},
        {"-v needs the identification",
         v6(44, first_fragment),
         {.verbosity = 1, .caplen = 47},
         "IP6 (hlim 64, next-header Fragment (44) payload length: 20) " + addrs + "[|frag]"},
        {"IPComp",
         v6(108, ext(17, {0, 0x12, 0x34}, bytes(8, 0xee))),
         {},
         "IP6 " + addrs + "IPComp(cpi=0x1234)"},
        // The 4-byte header alone does not show the CPI.
        {"IPComp with nothing after the header",
         v6(108, ext(17, {0, 0x12, 0x34}, {0xee, 0xee})),
         {},
         "IP6 " + addrs + "[|IPCOMP]"},
        {"IPv6 in IPv6", v6(41, v6(17, udp())), {}, "IP6 " + addrs + "IP6 " + udp_direct},
        {"IPv4 in IPv6",
         v6(4,
            support::ipv4_packet(support::ip4("10.0.0.1"), support::ip4("10.0.0.2"), 253, {1, 2})),
         {},
         "IP6 " + addrs + "IP 10.0.0.1 > 10.0.0.2:  ip-proto-253 2"},
    };
    for (const row& r : rows) EXPECT_EQ(run_ip6(r.packet, r.io), r.expected) << r.what;
}

// Link-layer padding after the packet is cut off: the packet ends at its
// declared payload length.
TEST(Ipv6, PacketEndLowersCaptureEnd) {
    support::decode_session s;
    ptrdiff_t seen = -1;
    std::string out = s.run(builder(v6(253, {1, 2, 3})).zeros(20),
                            [&](dissector_options* o, const uint8_t* p, unsigned length) {
                                ip6_print(o, p, length);
                                seen = o->snap_end - p;
                            });
    EXPECT_EQ(seen, 43);
    EXPECT_EQ(out, "IP6 " + addrs + "ip-proto-253 3");
}

// The option list of a hop-by-hop or destination options header, given
// directly as the bytes after the header's first two.
TEST(Ipv6, Options) {
    const bytes home = support::addr(support::ip6("2001:db8::99"));
    struct row {
        const char* what;
        bytes options;
        std::string expected;
    };
    const row rows[] = {
        {"empty", {}, " "},
        {"pad1 and padn", {0, 1, 2, 0, 0}, "(pad1)(padn) "},
        {"router alert", {5, 2, 0x12, 0x34}, "(rtalert: 0x1234)  "},
        {"router alert with a wrong length", {5, 1, 0, 1, 0}, "(rtalert: invalid len 1)[trunc] "},
        {"router alert too short for its value", {5, 0}, "(rtalert: trunc)[trunc] "},
        {"jumbo payload", {194, 4, 0, 1, 0, 0}, "(jumbo: 65536)  "},
        {"jumbo with a wrong length", {194, 5, 0, 1, 0, 0, 0}, "(jumbo: invalid len 5)[trunc] "},
        {"jumbo too short", {194, 2, 0, 0}, "(jumbo: trunc)[trunc] "},
        {"home address", builder().raw({201, 16}).raw(home), "(homeaddr: 2001:db8::99) "},
        {"home address with sub-options",
         builder().raw({201, 22}).raw(home).raw({0, 1, 0, 7, 1, 9}),
         "(homeaddr: 2001:db8::99, pad1, padn, sopt_type 0x07: len=1) "},
        {"home address sub-option past the option",
         builder().raw({201, 19}).raw(home).raw({7, 3, 0}), "(homeaddr: 2001:db8::99[trunc] ) "},
        {"home address with a short length", builder().raw({201, 15}).raw(home).u8(0),
         "(homeaddr: invalid len 15)[trunc] "},
        {"home address too short", builder().raw({201, 14}).zeros(14), "(homeaddr: trunc)[trunc] "},
        {"unknown type", {0x3e, 2, 0, 0, 0}, "(opt_type 0x3e: len=2)(pad1) "},
        {"length byte missing", {0, 1}, "(pad1)[trunc] "},
        {"option longer than the list", {1, 4, 0}, "[trunc] "},
    };
    support::decode_session s;
    for (const row& r : rows) {
        const bytes data = builder(r.options).u8(0xAA);  // a byte past the list, never read
        EXPECT_EQ(
            s.run(data, [&](dissector_options* o, const uint8_t* p,
                            unsigned) { ip6_options_print(o, p, unsigned(r.options.size())); }),
            r.expected)
            << r.what;
    }
    // A list that runs past the capture is walked only as far as captured.
    EXPECT_EQ(
        s.run(
            bytes{0, 5, 2, 0, 0, 0},
            [](dissector_options* o, const uint8_t* p, unsigned) { ip6_options_print(o, p, 6); },
            3),
        "(pad1)[trunc] ");
}

// Every prefix of a packet with a hop-by-hop, a routing and a fragment
// header, in a buffer of exactly that size.
TEST(Ipv6, TruncationSweep) {
    const bytes home = support::addr(support::ip6("2001:db8::99"));
    const bytes packet = v6(0, builder()
                                   .raw(ext(43, {0, 5, 2, 0, 0, 1, 0}))
                                   .raw(ext(44, {2, 2, 1, 0, 0, 0, 0}, home))
                                   .raw(ext(59, {0, 0, 0, 0, 0, 0, 9}))
                                   .raw({0xde, 0xad}));
    ASSERT_EQ(packet.size(), 82u);
    const std::string head = "IP6 (hlim 64, next-header Options (0) payload length: 42) " + addrs;
    const std::string hbh = "HBH (rtalert: 0x0000) (padn) ";
    const std::string srcrt = "srcrt (len=2, type=2, segleft=1";
    for (size_t k = 0; k <= packet.size(); k++) {
        std::string expected;
        if (k < 40)
            expected = "[|ip6]";
        else if (k < 48)
            expected = head + "[|HBH]";
        else if (k < 52)
            expected = head + hbh + "[|srcrt]";
        else if (k < 56)
            expected = head + hbh + srcrt + "[|srcrt]";
        else if (k < 72)
            expected = head + hbh + srcrt + ", rsv=0x0[|srcrt]";
        else {
            expected = head + hbh + srcrt + ", rsv=0x0, [0]2001:db8::99) ";
            if (k < 80)
                expected += "[|frag]";
            else
                expected += "frag (0x00000009:0|2) " + std::string(k > 80 ? "no next header" : "");
        }
        EXPECT_EQ(run_ip6(packet, {.verbosity = 1, .caplen = k}), expected) << "caplen " << k;
    }
}

// IPv6 is reached from the EtherType dispatch, from raw IP of either version
// and from IPv4 (protocol 41); IPv4 protocol 108 reaches IPComp.
TEST(Ipv6, Entries) {
    support::decode_session s;
    const bytes frame =
        support::ether_frame(support::mac_addr("00:00:5e:00:53:01"),
                             support::mac_addr("00:00:5e:00:53:02"), 0x86dd, v6(17, udp()));
    EXPECT_EQ(s.packet(DLT_EN10MB, frame), "IP6 " + udp_direct);

    EXPECT_EQ(s.run(v6(17, udp()), ip_any_print), "IP6 " + udp_direct);

    const auto v4 = [](uint8_t protocol, const bytes& payload) {
        return support::ipv4_packet(support::ip4("10.0.0.1"), support::ip4("10.0.0.2"), protocol,
                                    payload);
    };
    EXPECT_EQ(s.run(v4(41, v6(17, udp())), ip_print), "IP 10.0.0.1 > 10.0.0.2: IP6 " + udp_direct);
    EXPECT_EQ(s.run(v4(108, ext(4, {0, 0xab, 0xcd}, bytes(8, 0))), ip_print),
              "IP 10.0.0.1 > 10.0.0.2: IPComp(cpi=0xabcd)");
    EXPECT_EQ(s.run(v4(108, ext(4, {0, 0xab, 0xcd}, bytes(4, 0))), ip_print),
              "IP 10.0.0.1 > 10.0.0.2: [|IPCOMP]");
}

}  // namespace
}  // namespace netsift
