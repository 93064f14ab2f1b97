// VXLAN, VXLAN-GPE, Geneve, NSH and OTV: built headers, the inner packet
// handed on, truncation at every length, lying lengths and the nesting cap.
#include "decoders/other/tunnels.h"

#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>
#include <vector>

#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/network/tunnel_nesting.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

using decoder = void (*)(dissector_options*, const uint8_t*, unsigned);

std::string run(decoder d, const bytes& b, int verbosity = 0, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    s.opts.default_payload_printer = support::recording_payload_printer;
    return s.run(b, d, caplen);
}

const bytes echo = support::echo_ip();
std::string echo_line() {
    return "IP " + support::echo_text;
}
bytes inner_frame() {
    return support::ether_frame(support::mac_addr("02:00:00:00:00:02"),
                                support::mac_addr("02:00:00:00:00:01"), 0x0800, echo);
}

bytes vxlan(uint8_t flags, uint32_t vni, const bytes& payload) {
    return builder().u8(flags).be24(0).be24(vni).u8(0).raw(payload);
}
bytes gpe(uint8_t flags, uint8_t next, uint32_t vni, const bytes& payload) {
    return builder().u8(flags).be16(0).u8(next).be24(vni).u8(0).raw(payload);
}
bytes geneve(uint8_t flags, uint16_t protocol, uint32_t vni, const bytes& options,
             const bytes& payload, uint8_t version = 0) {
    return builder()
        .u8(uint8_t(version << 6 | options.size() / 4))
        .u8(flags)
        .be16(protocol)
        .be24(vni)
        .u8(0)
        .raw(options)
        .raw(payload);
}
// NSH base and service path headers; `words` is the whole header length.
bytes nsh(uint8_t ttl, uint8_t words, uint8_t md_type, uint8_t next, uint32_t path, uint8_t index,
          const bytes& context, const bytes& payload, bool oam = false) {
    const uint16_t first = uint16_t((oam ? 0x2000 : 0) | ttl << 6 | words);
    return builder().be16(first).u8(md_type).u8(next).be24(path).u8(index).raw(context).raw(
        payload);
}

struct tunnel_case {
    const char* what;
    decoder d;
    bytes packet;
    int verbosity;
    std::string expected;
};

TEST(Tunnels, HeadersAndInnerPackets) {
    const bytes frame = inner_frame();
    const bytes md1_context = builder().be32(1).be32(2).be32(3).be32(0xdeadbeef);
    const bytes md2_tlvs = builder().be16(0x0101).u8(0x05).u8(3).raw({0xaa, 0xbb, 0xcc, 0});
    const bytes option = builder().be16(0x0101).u8(0x80).u8(1).be32(0x01020304);
    const tunnel_case cases[] = {
        {"VXLAN with an inner Ethernet frame", vxlan_print, vxlan(0x08, 42, frame), 0,
         "VXLAN, flags [I] (0x08), vni 42: " + echo_line()},
        {"VXLAN at -v: inner frame on its own line, reserved bits shown", vxlan_print,
         builder().u8(0x08).be24(0x000001).be24(7).u8(0x80).raw(frame), 1,
         "VXLAN, flags [I] (0x08), vni 7, reserved 0x000001/0x80\n\t"},
        {"VXLAN with the group policy extension", vxlan_print,
         builder().u8(0x88).u8(0x48).be16(100).be24(42).u8(0).raw(frame), 0,
         "VXLAN, flags [G, I] (0x88), group policy 100 [D, A], vni 42: " + echo_line()},
        {"VXLAN without the I flag", vxlan_print, vxlan(0x00, 16777215, frame), 0,
         "VXLAN, flags [none] (0x00), vni 16777215: " + echo_line()},
        {"VXLAN shorter than its header", vxlan_print, {0x08, 0, 0, 0}, 0, "VXLAN, bad length 4"},
        {"VXLAN-GPE carrying IPv4", vxlan_gpe_print, gpe(0x0c, 1, 5, echo), 0,
         "VXLAN-GPE, flags [I, P] (0x0c), vni 5, proto IPv4 (1): " + echo_line()},
        {"VXLAN-GPE carrying Ethernet, OAM, BUM", vxlan_gpe_print, gpe(0x0f, 3, 6, frame), 0,
         "VXLAN-GPE, flags [I, P, B, O] (0x0f), vni 6, proto Ethernet (3): " + echo_line()},
        {"VXLAN-GPE carrying NSH carrying IPv4", vxlan_gpe_print,
         gpe(0x0c, 4, 9, nsh(63, 6, 1, 1, 0x123456, 255, md1_context, echo)), 0,
         "VXLAN-GPE, flags [I, P] (0x0c), vni 9, proto NSH (4): NSH, ver 0, flags [none], ttl 63, "
         "length 24, md type 1, next proto IPv4 (1), service path 0x123456, service index 255: " +
             echo_line()},
        {"VXLAN-GPE of another version is not decoded", vxlan_gpe_print, gpe(0x1c, 1, 5, echo), 0,
         "VXLAN-GPE, flags [I, P] (0x1c), vni 5, proto IPv4 (1) [version 1][payload 84 from 45]"},
        {"VXLAN-GPE with an unknown next protocol", vxlan_gpe_print, gpe(0x0c, 0x7f, 5, {}), 0,
         "VXLAN-GPE, flags [I, P] (0x0c), vni 5, proto unknown (127): [payload 0 from 00]"},
        {"Geneve TEB without options", geneve_print, geneve(0, 0x6558, 42, {}, frame), 0,
         "Geneve, ver 0, flags [none] (0x00), vni 42, proto TEB (0x6558): " + echo_line()},
        {"Geneve carrying IPv4 by EtherType, O and C flags, options at -v", geneve_print,
         geneve(0xc0, 0x0800, 1, option, echo), 1,
         "Geneve, ver 0, flags [O, C] (0xc0), vni 1, proto IPv4 (0x0800), options 8 bytes, "
         "reserved 0x00"
         "\n\t  class Open vSwitch (0x0101) type 0x80 (C) len 8"
         "\n\t    0x0000:  0102 0304\n\tIP (tos 0x0, ttl 64"},
        {"Geneve option class ranges", geneve_print,
         geneve(
             0, 0x0800, 1,
             builder().be16(0x0001).u8(1).u8(0).be16(0xfff5).u8(2).u8(0).be16(0x0a00).u8(3).u8(0),
             {}),
         1,
         "Geneve, ver 0, flags [none] (0x00), vni 1, proto IPv4 (0x0800), options 12 bytes, "
         "reserved 0x00"
         "\n\t  class Standard (0x0001) type 0x01 len 4"
         "\n\t  class Experimental (0xfff5) type 0x02 len 4"
         "\n\t  class Unknown (0x0a00) type 0x03 len 4\n\t[|ip]"},
        {"Geneve option longer than the options", geneve_print,
         geneve(0, 0x0800, 1, builder().be16(0x0101).u8(1).u8(2).be32(0), echo), 1,
         "Geneve, ver 0, flags [none] (0x00), vni 1, proto IPv4 (0x0800), options 8 bytes, "
         "reserved 0x00\n\t  class Open vSwitch (0x0101) type 0x01 len 12 [option length 12 > "
         "8]\n\tIP (tos"},
        {"Geneve options longer than the datagram", geneve_print,
         builder().u8(0x05).u8(0).be16(0x6558).be24(1).u8(0).zeros(8), 0,
         "Geneve, ver 0, flags [none] (0x00), vni 1, proto TEB (0x6558), options 20 bytes "
         "[options length 20 > 8]"},
        {"Geneve version 1 stops after the header", geneve_print,
         geneve(0, 0x6558, 1, {}, frame, 1), 0,
         "Geneve, ver 1, flags [none] (0x00), vni 1, proto TEB (0x6558)"},
        {"NSH MD type 1 context at -v, carrying Ethernet", nsh_print,
         nsh(2, 6, 1, 3, 7, 4, md1_context, frame, true), 1,
         "NSH, ver 0, flags [O], ttl 2, length 24, md type 1, next proto Ethernet (3), service "
         "path "
         "0x000007, service index 4\n\t  context 0x00000001 0x00000002 0x00000003 0xdeadbeef\n\tIP "
         "("},
        {"NSH MD type 2 with a padded TLV", nsh_print, nsh(2, 4, 2, 0xfe, 7, 4, md2_tlvs, {0x11}),
         1,
         "NSH, ver 0, flags [none], ttl 2, length 16, md type 2, next proto Experiment 1 (254), "
         "service path 0x000007, service index 4\n\t  class 0x0101 type 0x05 len 3"
         "\n\t    0x0000:  aabb cc\n\t[payload 1 from 11]"},
        {"NSH MD type 2 TLV past the header", nsh_print,
         nsh(2, 3, 2, 1, 7, 4, builder().be16(1).u8(1).u8(8), {}), 1,
         "NSH, ver 0, flags [none], ttl 2, length 12, md type 2, next proto IPv4 (1), service path "
         "0x000007, service index 4\n\t  class 0x0001 type 0x01 len 8 [context length 8 > "
         "0]\n\t[|ip]"},
        {"NSH MD type 1 of the wrong length", nsh_print, nsh(2, 2, 1, 1, 7, 4, {}, echo), 0,
         "NSH, ver 0, flags [none], ttl 2, length 8, md type 1, next proto IPv4 (1), service path "
         "0x000007, service index 4 [bad length 8 for md type 1]"},
        {"NSH length past the packet", nsh_print, nsh(2, 40, 2, 1, 7, 4, {}, {}), 0,
         "NSH, ver 0, flags [none], ttl 2, length 160, md type 2, next proto IPv4 (1), service "
         "path "
         "0x000007, service index 4 [bad length 160]"},
        {"OTV with an inner Ethernet frame", otv_print,
         builder().u8(0x08).be24(3).be24(1000).u8(0).raw(frame), 0,
         "OTV, flags [I] (0x08), overlay 3, instance 1000: " + echo_line()},
    };
    for (const tunnel_case& c : cases) {
        const std::string got = run(c.d, c.packet, c.verbosity);
        // At -v the inner IPv4 text is long; the start of it is enough.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.what << "\n" << got;
        if (c.verbosity == 0) {
            EXPECT_EQ(got, c.expected) << c.what;
        }
    }
}

// Cut at every length: a cut inside the tunnel headers ends in the marker of
// the header it cut (the inner decoders mark their own cuts, and each cut
// runs in a buffer of exactly its size, so no read past it goes unseen).
TEST(Tunnels, EveryTruncationEndsInAMarker) {
    const bytes frame = inner_frame();
    struct header_end {
        size_t end;          // a cut below this offset...
        const char* marker;  // ...prints this marker
    };
    const struct {
        decoder d;
        bytes packet;
        std::vector<header_end> headers;
    } cases[] = {
        {vxlan_print, vxlan(0x08, 42, frame), {{8, "[|vxlan]"}}},
        {otv_print, builder().u8(0x08).be24(3).be24(1000).u8(0).raw(frame), {{8, "[|otv]"}}},
        {vxlan_gpe_print,
         gpe(0x0c, 4, 9,
             nsh(63, 4, 2, 1, 1, 1, builder().be16(1).u8(1).u8(2).be16(7).be16(0), echo)),
         {{8, "[|vxlan-gpe]"}, {24, "[|nsh]"}}},
        {geneve_print,
         geneve(0xc0, 0x6558, 1, builder().be16(0x0101).u8(0x80).u8(1).be32(1), frame),
         {{16, "[|geneve]"}}},
        {nsh_print, nsh(63, 6, 1, 3, 1, 1, builder().zeros(16), frame), {{24, "[|nsh]"}}},
    };
    for (const auto& c : cases) {
        for (int verbosity : {0, 1}) {
            for (size_t cut = 0; cut <= c.packet.size(); cut++) {
                const std::string got = run(c.d, c.packet, verbosity, cut);
                const char* marker = nullptr;
                for (const header_end& h : c.headers)
                    if (!marker && cut < h.end) marker = h.marker;
                if (marker) {
                    EXPECT_EQ(got.substr(got.size() - std::string(marker).size()), marker)
                        << "cut " << cut << " -v" << verbosity << ": " << got;
                } else if (cut == c.packet.size()) {
                    EXPECT_NE(got.find("ICMP echo request"), std::string::npos) << got;
                    EXPECT_EQ(got.find("[|"), std::string::npos) << got;
                }
            }
        }
    }
}

// A VXLAN packet whose inner frame holds another VXLAN packet, and so on
// 40 levels deep: each level is decoded up to the nesting cap, then a remark
// and the raw payload; the counter is back at 0 afterwards.
TEST(Tunnels, NestingIsCapped) {
    bytes packet = inner_frame();
    for (int level = 0; level < 40; level++) {
        const bytes udp = support::udp_datagram(support::addr(support::ip4("192.0.2.1")),
                                                support::addr(support::ip4("192.0.2.2")), 1000,
                                                4789, vxlan(0x08, unsigned(level), packet));
        packet = support::ether_frame(
            support::mac_addr("02:00:00:00:00:02"), support::mac_addr("02:00:00:00:00:01"), 0x0800,
            support::ipv4_packet(support::ip4("192.0.2.1"), support::ip4("192.0.2.2"), 17, udp));
    }
    auto count = [](const std::string& s, const std::string& what) {
        size_t n = 0;
        for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) n++;
        return n;
    };
    for (int pass = 0; pass < 2; pass++) {
        support::decode_session s;
        s.opts.timestamp_style = 1;
        s.opts.suppress_default_payload = 1;
        const std::string got = s.packet(DLT_EN10MB, packet);
        EXPECT_EQ(count(got, "VXLAN, flags [I]"), tunnel_nesting::max_depth + 1) << pass;
        EXPECT_EQ(count(got, "[tunnels nested too deeply]"), 1u);
        EXPECT_EQ(count(got, "ICMP echo request"), 0u);
    }
}

}  // namespace
}  // namespace netsift

namespace netsift {
namespace {

// The rows that lead to the tunnels: -T vxlan on any port, and the TCP port
// of PPTP, each after the transport's own text.
TEST(Tunnels, ForcedTypeAndTcpPortRows) {
    const bytes vx = vxlan(0x08, 42, inner_frame());
    support::decode_session s;
    s.opts.timestamp_style = 1;
    s.opts.packet_type = PT_VXLAN;
    EXPECT_EQ(
        s.packet(DLT_EN10MB, support::eth_ipv4_udp("192.0.2.1", "192.0.2.2", 5000, 5001, vx)),
        "IP 192.0.2.1.5000 > 192.0.2.2.5001: VXLAN, flags [I] (0x08), vni 42: " + echo_line());

    support::decode_session t;
    t.opts.timestamp_style = 1;
    const bytes ccrq = builder().be16(16).be16(1).be32(0x1a2b3c4d).be16(12).be16(0).be16(5).be16(0);
    const std::string got =
        t.packet(DLT_EN10MB, support::eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 40000, 1723, ccrq));
    EXPECT_EQ(got.substr(got.size() - 33), ", length 16: PPTP CCRQ, call id 5");
}

}  // namespace
}  // namespace netsift
