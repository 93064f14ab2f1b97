#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/packet_entry.h"
#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/link/link.h"
#include "packet_builder.h"
#include "traffic.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::echo_ip;
using support::echo_text;
using support::recording_payload_printer;

const support::mac src_mac = support::mac_addr("00:11:22:33:44:55");
const support::mac dst_mac = support::mac_addr("66:77:88:99:aa:bb");
const std::string macs = "00:11:22:33:44:55 > 66:77:88:99:aa:bb";

// A frame with the given (TPID, TCI) tags in front of the final type field.
bytes tagged(std::vector<std::pair<uint16_t, uint16_t>> tags, uint16_t type, const bytes& payload) {
    builder b;
    b.raw(bytes(dst_mac.begin(), dst_mac.end())).raw(bytes(src_mac.begin(), src_mac.end()));
    for (auto [tpid, tci] : tags) b.be16(tpid).be16(tci);
    return b.be16(type).raw(payload);
}



struct ether_run {
    std::string text;
    unsigned consumed;
};

ether_run run_ether(const bytes& frame, size_t caplen, int e, int q, int suppress = 0) {
    support::decode_session s;
    s.opts.link_header = e;
    s.opts.quiet = q;
    s.opts.suppress_default_payload = suppress;
    s.opts.default_payload_printer = recording_payload_printer;
    if (caplen > frame.size()) caplen = frame.size();
    unsigned consumed = 0;
    std::string text = s.run(
        frame,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            consumed = ether_print(o, p, length, unsigned(caplen), nullptr, nullptr);
        },
        caplen);
    return {text, consumed};
}

TEST(Ether, FramesAndTagStacks) {
    const bytes junk(46, 0xab);
    struct row {
        const char* what;
        bytes frame;
        int e, q, suppress;
        std::string expected;
        unsigned consumed;
    };
    const row rows[] = {
        {"untagged IPv4", support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip()), 0, 0, 0,
         "IP " + echo_text, 14},
        {"untagged IPv4 with -e", support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip()), 1, 0,
         0, macs + ", ethertype IPv4 (0x0800), length 98: " + echo_text, 14},
        {"-e -q", support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip()), 1, 1, 0,
         macs + ", IPv4, length 98: " + echo_text, 14},
        {"one tag, tags print nothing without -e", tagged({{0x8100, 10}}, 0x0800, echo_ip()), 0, 0,
         0, "IP " + echo_text, 18},
        {"one tag with -e", tagged({{0x8100, 10}}, 0x0800, echo_ip()), 1, 0, 0,
         macs + ", ethertype 802.1Q (0x8100), length 102: vlan 10, p 0, ethertype IPv4, " +
             echo_text,
         18},
        {"802.1ad over 802.1Q", tagged({{0x88a8, 100}, {0x8100, 10}}, 0x0800, echo_ip()), 1, 0, 0,
         macs +
             ", ethertype 802.1Q-QinQ (0x88a8), length 106: vlan 100, p 0, ethertype 802.1Q, vlan "
             "10, p 0, "
             "ethertype IPv4, " +
             echo_text,
         22},
        {"three tags with priorities and DEI",
         tagged({{0x88a8, 0x6000 | 100}, {0x8100, 0x1000 | 20}, {0x8100, 0xE000 | 30}}, 0x0800,
                echo_ip()),
         1, 0, 0,
         macs +
             ", ethertype 802.1Q-QinQ (0x88a8), length 110: vlan 100, p 3, ethertype 802.1Q, vlan "
             "20, p 0, DEI, "
             "ethertype 802.1Q, vlan 30, p 7, ethertype IPv4, " +
             echo_text,
         26},
        {"pre-standard 0x9100 and 0x9200 tags",
         tagged({{0x9100, 1}, {0x9200, 2}}, 0x0800, echo_ip()), 1, 0, 0,
         macs +
             ", ethertype 802.1Q-9100 (0x9100), length 106: vlan 1, p 0, ethertype 802.1Q-9200, "
             "vlan 2, p 0, "
             "ethertype IPv4, " +
             echo_text,
         22},
        {"unknown EtherType is identified without -e",
         support::ether_frame(dst_mac, src_mac, 0x1234, junk), 0, 0, 0,
         macs + ", ethertype Unknown (0x1234), length 60: [payload 46 from ab]", 14},
        {"unknown EtherType with -q", support::ether_frame(dst_mac, src_mac, 0x1234, junk), 0, 1, 0,
         macs + ", Unknown Ethertype (0x1234), length 60: [payload 46 from ab]", 14},
        {"unknown EtherType with -e prints the header once",
         support::ether_frame(dst_mac, src_mac, 0x1234, junk), 1, 0, 0,
         macs + ", ethertype Unknown (0x1234), length 60: [payload 46 from ab]", 14},
        {"unknown EtherType, payload suppressed",
         support::ether_frame(dst_mac, src_mac, 0x1234, junk), 0, 0, 1,
         macs + ", ethertype Unknown (0x1234), length 60: ", 14},
        {"unknown behind a tag names the outer type", tagged({{0x8100, 7}}, 0x1234, junk), 0, 0, 0,
         macs + ", ethertype 802.1Q (0x8100), length 64: [payload 46 from ab]", 18},
        {"named EtherType without a decoder (LAT)",
         support::ether_frame(dst_mac, src_mac, 0x6004, junk), 0, 0, 0,
         macs + ", ethertype LAT (0x6004), length 60: [payload 46 from ab]", 14},
        {"type 1501 is an EtherType", support::ether_frame(dst_mac, src_mac, 1501, junk), 0, 0, 0,
         macs + ", ethertype Unknown (0x05dd), length 60: [payload 46 from ab]", 14},
        {"type 1500 is an 802.3 length", support::ether_frame(dst_mac, src_mac, 1500, junk), 1, 0,
         0,
         macs + ", 802.3, length 1500: LLC, dsap SNAP (0xaa) Group, ssap SNAP (0xaa) Response, "
                "ctrl 0xab: Unnumbered, ab, Flags [Response], length 46[payload 46 from ab]",
         17},
        {"802.3 without -e goes to LLC", support::ether_frame(dst_mac, src_mac, 46, junk), 0, 0, 0,
         macs + " SNAP Unnumbered, ab, Flags [Response], length 46[payload 46 from ab]", 17},
        {"jumbo frame is LLC", support::ether_frame(dst_mac, src_mac, 0x8870, junk), 1, 0, 0,
         macs + ", ethertype Jumbo (0x8870), length 60: LLC, dsap SNAP (0xaa) Group, ssap SNAP "
                "(0xaa) Response, ctrl 0xab: Unnumbered, ab, Flags [Response], length 46"
                "[payload 46 from ab]",
         17},
        {"802.3 length behind a tag prints no ethertype part", tagged({{0x8100, 5}}, 46, junk), 1,
         0, 0,
         macs + ", ethertype 802.1Q (0x8100), length 64: vlan 5, p 0, LLC, dsap SNAP (0xaa) Group, "
                "ssap SNAP (0xaa) Response, ctrl 0xab: Unnumbered, ab, Flags [Response], length 46"
                "[payload 46 from ab]",
         21},
    };
    for (const row& r : rows) {
        ether_run got = run_ether(r.frame, r.frame.size(), r.e, r.q, r.suppress);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, r.consumed) << r.what;
    }
}

TEST(Ether, PaddingAfterTheDatagramIsNotDecoded) {
    // A 42-byte frame padded to the 60-byte minimum: the IPv4 layer lowers
    // the capture end to the end of its datagram, so the padding is never
    // decoded as part of it.
    bytes ip = support::ipv4_packet(support::ip4("10.0.0.1"), support::ip4("10.0.0.2"), 1,
                                    support::traffic::icmp_echo(false, 1, 2, {}));
    bytes frame =
        builder(support::ether_frame(dst_mac, src_mac, 0x0800, ip)).text("PADDINGPADDINGPADDIN");
    support::decode_session s;
    s.opts.verbosity = 1;
    ptrdiff_t end_after = -1;
    std::string out = s.run(frame, [&](dissector_options* o, const uint8_t* p, unsigned length) {
        (void)ether_print(o, p, length, length, nullptr, nullptr);
        end_after = o->snap_end - p;
    });
    EXPECT_EQ(end_after, 14 + 28);
    EXPECT_EQ(out,
              "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length 28)\n    "
              "10.0.0.1 > 10.0.0.2: ICMP echo request, id 1, seq 2, length 8");
}

TEST(Ether, TruncatedHeadersAndTags) {
    const bytes one_tag = tagged({{0x8100, 10}}, 0x0800, echo_ip());
    struct row {
        const char* what;
        bytes frame;
        size_t caplen;
        int e;
        std::string expected;
        unsigned consumed;
    };
    const row rows[] = {
        {"13-byte capture", one_tag, 13, 0, "[|ether]", 13},
        {"empty capture", one_tag, 0, 0, "[|ether]", 0},
        {"tag with 2 bytes captured", one_tag, 16, 0, "[|vlan]", 16},
        {"tag with 2 bytes captured, -e", one_tag, 16, 1,
         macs + ", ethertype 802.1Q (0x8100), length 102: [|vlan]", 16},
    };
    for (const row& r : rows) {
        ether_run got = run_ether(r.frame, r.caplen, r.e, 0);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, r.consumed) << r.what;
    }
}

TEST(Ether, WireLengthShorterThanTheHeaders) {
    const bytes one_tag = tagged({{0x8100, 10}}, 0x0800, echo_ip());
    support::decode_session s;
    unsigned consumed = 0;
    std::string out = s.run(one_tag, [&](dissector_options* o, const uint8_t* p, unsigned length) {
        consumed = ether_print(o, p, 12, length, nullptr, nullptr);
    });
    EXPECT_EQ(out, "[|ether]");
    EXPECT_EQ(consumed, 12u);
    out = s.run(one_tag, [&](dissector_options* o, const uint8_t* p, unsigned length) {
        consumed = ether_print(o, p, 16, length, nullptr, nullptr);
    });
    EXPECT_EQ(out, "[|vlan]");
    EXPECT_EQ(consumed, 16u);
}

// Every prefix of a tagged frame, in a buffer of exactly that size: the text
// so far plus the marker of the layer that ran out.
TEST(Ether, TruncationSweep) {
    const bytes frame = tagged({{0x8100, 10}}, 0x0800, echo_ip());
    const std::string header = macs + ", ethertype 802.1Q (0x8100), length 102: ";
    for (size_t k = 0; k <= frame.size(); k++) {
        std::string expected;
        if (k < 14)
            expected = "[|ether]";
        else if (k < 18)
            expected = header + "[|vlan]";
        else if (k < 18 + 20)
            expected = header + "vlan 10, p 0, ethertype IPv4, [|ip]";
        else if (k < 18 + 28)
            expected = header + "vlan 10, p 0, ethertype IPv4, 10.0.0.1 > 10.0.0.2: [|icmp]";
        else
            expected = header + "vlan 10, p 0, ethertype IPv4, " + echo_text;
        EXPECT_EQ(run_ether(frame, k, 1, 0).text, expected) << "caplen " << k;
    }
}

// A wrapping decoder's own header is printed right before the Ethernet
// header, whenever that is printed: with -e, or for an EtherType nobody decodes.
TEST(Ether, EncapsulationHeaderPrecedesEthernetHeader) {
    auto outer = [](dissector_options* o, const void* arg) {
        ns_print(o, "[%s] ", static_cast<const char*>(arg));
    };
    struct row {
        const char* what;
        bytes frame;
        int e;
        std::string expected;
    };
    const row rows[] = {
        {"decoded, no -e", support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip()), 0,
         "IP " + echo_text},
        {"decoded, -e", support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip()), 1,
         "[vxlan] " + macs + ", ethertype IPv4 (0x0800), length 98: " + echo_text},
        {"unknown, no -e", support::ether_frame(dst_mac, src_mac, 0x1234, bytes(46, 1)), 0,
         "[vxlan] " + macs + ", ethertype Unknown (0x1234), length 60: [payload 46 from 01]"},
    };
    for (const row& r : rows) {
        support::decode_session s;
        s.opts.link_header = r.e;
        s.opts.default_payload_printer = recording_payload_printer;
        EXPECT_EQ(s.run(r.frame,
                        [&](dissector_options* o, const uint8_t* p, unsigned length) {
                            (void)ether_print(o, p, length, length, outer, "vxlan");
                        }),
                  r.expected)
            << r.what;
    }
}

TEST(Ether, VlanTciString) {
    EXPECT_STREQ(vlan_tci_string(0x6064), "vlan 100, p 3");
    EXPECT_STREQ(vlan_tci_string(0x7064), "vlan 100, p 3, DEI");
    EXPECT_STREQ(vlan_tci_string(0xFFFF), "vlan 4095, p 7, DEI");
    EXPECT_STREQ(vlan_tci_string(0), "vlan 0, p 0");
}

TEST(Ether, NetanalyzerPseudoHeaders) {
    const bytes frame = support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip());
    struct row {
        const char* what;
        link_decoder_func decoder;
        unsigned header;
        size_t caplen;
        std::string expected;
        unsigned consumed;
    };
    const row rows[] = {
        {"netANALYZER", netanalyzer_link_print, 4, 0, "IP " + echo_text, 4 + 14},
        {"netANALYZER cut in its header", netanalyzer_link_print, 4, 3, "[|netanalyzer]", 3},
        {"netANALYZER cut in the frame", netanalyzer_link_print, 4, 4 + 13, "[|ether]", 4 + 13},
        {"transparent", netanalyzer_transparent_link_print, 12, 0, "IP " + echo_text, 12 + 14},
        {"transparent cut in its header", netanalyzer_transparent_link_print, 12, 11,
         "[|netanalyzer-transparent]", 11},
    };
    for (const row& r : rows) {
        bytes packet = builder().zeros(r.header).raw(frame);
        const size_t caplen = r.caplen ? r.caplen : packet.size();
        support::decode_session s;
        unsigned consumed = 0;
        std::string out = s.run(
            packet,
            [&](dissector_options* o, const uint8_t* p, unsigned length) {
                pcap_pkthdr h{};
                h.caplen = uint32_t(caplen);
                h.len = length;
                consumed = r.decoder(o, &h, p);
            },
            caplen);
        EXPECT_EQ(out, r.expected) << r.what;
        EXPECT_EQ(consumed, r.consumed) << r.what;
    }
}

TEST(Ether, LinkTableRows) {
    EXPECT_EQ(find_link_decoder(1), &ether_link_print);
    EXPECT_EQ(find_link_decoder(240), &netanalyzer_link_print);
    EXPECT_EQ(find_link_decoder(241), &netanalyzer_transparent_link_print);
}

}  // namespace
}  // namespace netsift
