#include <gtest/gtest.h>

#include <string>

#include "core/packet_entry.h"
#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/link/link.h"
#include "decoders/network/network.h"
#include "packet_builder.h"
#include "traffic.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::echo_ip;
using support::echo_text;
using support::recording_payload_printer;



struct flags {
    int e = 0, q = 0, suppress = 0;
};

struct link_run {
    std::string text;
    unsigned consumed;
};

// Runs a link decoder on the first `caplen` bytes of `packet` (in a buffer of
// exactly that size); the wire length is `wire`, or the packet's size.
link_run run_link(link_decoder_func decoder, const bytes& packet, size_t caplen, flags f,
                  size_t wire = size_t(-1)) {
    support::decode_session s;
    s.opts.link_header = f.e;
    s.opts.quiet = f.q;
    s.opts.suppress_default_payload = f.suppress;
    s.opts.default_payload_printer = recording_payload_printer;
    if (caplen > packet.size()) caplen = packet.size();
    unsigned consumed = 0;
    std::string text = s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            pcap_pkthdr h{};
            h.caplen = uint32_t(caplen);
            h.len = wire == size_t(-1) ? length : uint32_t(wire);
            consumed = decoder(o, &h, p);
        },
        caplen);
    return {text, consumed};
}

bytes null_frame(std::initializer_list<uint8_t> header, const bytes& payload) {
    return builder().raw(header).raw(payload);
}

TEST(Null, AddressFamilies) {
    const bytes junk(20, 0xab);
    struct row {
        const char* what;
        bytes frame;
        flags f;
        std::string expected;
    };
    const row rows[] = {
        {"IPv4, host order of a little-endian writer",
         null_frame({2, 0, 0, 0}, echo_ip()),
         {},
         "IP " + echo_text},
        {"IPv4, network order (DLT_LOOP)",
         null_frame({0, 0, 0, 2}, echo_ip()),
         {},
         "IP " + echo_text},
        {"IPv4 with -e",
         null_frame({2, 0, 0, 0}, echo_ip()),
         {.e = 1},
         "AF IPv4 (2), length 88: " + echo_text},
        {"IPv4 with -e -q",
         null_frame({0, 0, 0, 2}, echo_ip()),
         {.e = 1, .q = 1},
         "IPv4, length 88: " + echo_text},
        {"unknown family is identified without -e",
         null_frame({99, 0, 0, 0}, junk),
         {},
         "AF Unknown (99), length 24: [payload 20 from ab]"},
        {"unknown family in network order",
         null_frame({0, 0, 0, 99}, junk),
         {},
         "AF Unknown (99), length 24: [payload 20 from ab]"},
        {"unknown family with -q",
         null_frame({99, 0, 0, 0}, junk),
         {.q = 1},
         "Unknown AF 99, length 24: [payload 20 from ab]"},
        {"unknown family with -e prints the header once",
         null_frame({99, 0, 0, 0}, junk),
         {.e = 1},
         "AF Unknown (99), length 24: [payload 20 from ab]"},
        {"unknown family, payload suppressed",
         null_frame({99, 0, 0, 0}, junk),
         {.suppress = 1},
         "AF Unknown (99), length 24: "},
        // Only byte 2 set: the upper half is non-zero, so all four bytes are
        // reversed (not the two halves swapped).
        {"all four bytes reversed",
         null_frame({0, 0, 2, 0}, junk),
         {},
         "AF Unknown (512), length 24: [payload 20 from ab]"},
        {"family with only payload of zero bytes",
         null_frame({99, 0, 0, 0}, {}),
         {},
         "AF Unknown (99), length 4: [payload 0 from 00]"},
    };
    for (const row& r : rows) {
        link_run got = run_link(null_link_print, r.frame, r.frame.size(), r.f);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, 4u) << r.what;
    }
}

// AF_INET6 has a different number on each BSD; all three, in either byte
// order, hand the packet to the IPv6 decoder with the 4 bytes taken off.
TEST(Null, Ipv6Families) {
    const bytes ip6 =
        support::ipv6_packet(support::ip6("2001:db8::1"), support::ip6("2001:db8::2"), 59, {});
    support::decode_session direct;
    direct.opts.link_header = 1;
    const std::string ip6_text = direct.run(ip6, ip6_print);
    ASSERT_NE(ip6_text, "");
    for (uint8_t family : {24, 28, 30}) {
        for (bool network_order : {false, true}) {
            bytes frame = network_order ? null_frame({0, 0, 0, family}, ip6)
                                        : null_frame({family, 0, 0, 0}, ip6);
            link_run got = run_link(null_link_print, frame, frame.size(), {.e = 1});
            EXPECT_EQ(got.text, "AF IPv6 (" + std::to_string(family) + "), length 44: " + ip6_text)
                << int(family) << (network_order ? " network order" : " host order");
            EXPECT_EQ(got.consumed, 4u);
        }
    }
}

TEST(Null, ShortCaptures) {
    const bytes frame = null_frame({2, 0, 0, 0}, echo_ip());
    for (size_t caplen : {0, 1, 3}) {
        link_run got = run_link(null_link_print, frame, caplen, {.e = 1});
        EXPECT_EQ(got.text, "[|null]") << caplen;
        EXPECT_EQ(got.consumed, 4u) << caplen;
    }
    // A malformed record whose wire length is below the header's: the
    // payload gets no wrapped-around length.
    link_run got = run_link(null_link_print, null_frame({2, 0, 0, 0}, echo_ip()), 88, {}, 2);
    EXPECT_EQ(got.text, "IP truncated-ip 0");
}

TEST(Null, TruncationSweep) {
    const bytes frame = null_frame({2, 0, 0, 0}, echo_ip());
    const std::string header = "AF IPv4 (2), length 88: ";
    for (size_t k = 0; k <= frame.size(); k++) {
        std::string expected;
        if (k < 4)
            expected = "[|null]";
        else if (k < 4 + 20)
            expected = header + "[|ip]";
        else if (k < 4 + 28)
            expected = header + "10.0.0.1 > 10.0.0.2: [|icmp]";
        else
            expected = header + echo_text;
        EXPECT_EQ(run_link(null_link_print, frame, k, {.e = 1}).text, expected) << "caplen " << k;
    }
}

TEST(Raw, VersionNibbleChoosesTheNetworkLayer) {
    link_run got = run_link(raw_link_print, echo_ip(), size_t(-1), {});
    EXPECT_EQ(got.text, "IP " + echo_text);
    EXPECT_EQ(got.consumed, 0u);
    got = run_link(raw_link_print, echo_ip(), size_t(-1), {.e = 1});
    EXPECT_EQ(got.text, "ip: " + echo_text);
    EXPECT_EQ(got.consumed, 0u);

    // IPv6 gets exactly what the either-version IP entry prints for it.
    const bytes ip6 =
        support::ipv6_packet(support::ip6("2001:db8::1"), support::ip6("2001:db8::2"), 59, {});
    support::decode_session direct;
    direct.opts.link_header = 1;
    const std::string ip6_text = direct.run(ip6, ip_any_print);
    got = run_link(raw_link_print, ip6, size_t(-1), {.e = 1});
    EXPECT_EQ(got.text, "ip: " + ip6_text);
    EXPECT_EQ(got.consumed, 0u);
}

const support::mac host_mac = support::mac_addr("00:11:22:33:44:55");

bytes sll_header(uint16_t packet_type, uint16_t address_length, uint16_t protocol) {
    return builder()
        .be16(packet_type)
        .be16(1)  // ARPHRD_ETHER
        .be16(address_length)
        .raw(bytes(host_mac.begin(), host_mac.end()))
        .zeros(2)
        .be16(protocol);
}

TEST(Sll, HeaderLine) {
    struct row {
        uint16_t packet_type, address_length, protocol;
        int q;
        std::string expected;
    };
    const std::string mac = "00:11:22:33:44:55 ";
    const row rows[] = {
        {0, 6, 0x0800, 0, " In " + mac + "ethertype IPv4 (0x0800), length 84: "},
        {1, 6, 0x0806, 0, "  B " + mac + "ethertype ARP (0x0806), length 84: "},
        {2, 6, 0x0800, 0, "  M " + mac + "ethertype IPv4 (0x0800), length 84: "},
        {3, 6, 0x0800, 0, "  P " + mac + "ethertype IPv4 (0x0800), length 84: "},
        {4, 6, 0x0800, 0, "Out " + mac + "ethertype IPv4 (0x0800), length 84: "},
        {5, 6, 0x0800, 0, "  ? " + mac + "ethertype IPv4 (0x0800), length 84: "},
        {4, 6, 0x0800, 1, "Out " + mac},
        {0, 8, 0x0800, 0, " In ethertype IPv4 (0x0800), length 84: "},
        {0, 0, 0x0800, 0, " In ethertype IPv4 (0x0800), length 84: "},
        {0, 8, 0x0800, 1, " In "},
        {0, 6, 0x1234, 0, " In " + mac + "ethertype Unknown (0x1234), length 84: "},
        {0, 6, 1501, 0, " In " + mac + "ethertype Unknown (0x05dd), length 84: "},
        {0, 6, 1, 0, " In " + mac + "802.3, length 84: "},
        {0, 6, 4, 0, " In " + mac + "802.2, length 84: "},
        {0, 6, 3, 0, " In " + mac + "ethertype Unknown (0x0003), length 84: "},
        {0, 6, 1500, 0, " In " + mac + "ethertype Unknown (0x05dc), length 84: "},
    };
    for (const row& r : rows) {
        support::decode_session s;
        s.opts.quiet = r.q;
        EXPECT_EQ(s.run(sll_header(r.packet_type, r.address_length, r.protocol),
                        [](dissector_options* o, const uint8_t* p, unsigned) {
                            sll_header_print(o, p, 84);
                        }),
                  r.expected)
            << r.packet_type << " " << r.address_length << " " << r.protocol;
    }
}

bytes sll_frame(uint16_t packet_type, uint16_t protocol, const bytes& payload) {
    return builder(sll_header(packet_type, 6, protocol)).raw(payload);
}
// A cooked frame whose protocol is 802.1Q, with one tag (TCI, inner type).
bytes sll_tagged(uint16_t tci, uint16_t inner, const bytes& payload) {
    return builder(sll_header(0, 6, 0x8100)).be16(tci).be16(inner).raw(payload);
}

TEST(Sll, Frames) {
    const bytes junk(30, 0xab);
    // An LLC header (SNAP SAPs, UI) in front of bytes nobody decodes.
    const bytes llc = builder().raw({0xaa, 0xaa, 0x03}).zeros(27);
    const std::string in = " In 00:11:22:33:44:55 ";
    struct row {
        const char* what;
        bytes frame;
        flags f;
        std::string expected;
        unsigned consumed;
    };
    const row rows[] = {
        {"IPv4", sll_frame(0, 0x0800, echo_ip()), {}, "IP " + echo_text, 16},
        {"IPv4 with -e",
         sll_frame(0, 0x0800, echo_ip()),
         {.e = 1},
         in + "ethertype IPv4 (0x0800), length 100: " + echo_text,
         16},
        {"outgoing, -e -q",
         sll_frame(4, 0x0800, echo_ip()),
         {.e = 1, .q = 1},
         "Out 00:11:22:33:44:55 " + echo_text,
         16},
        {"tag without -e names the inner type",
         sll_tagged(10, 0x0800, echo_ip()),
         {},
         "ethertype IPv4, IP " + echo_text,
         20},
        {"tag with -q names nothing",
         sll_tagged(10, 0x0800, echo_ip()),
         {.q = 1},
         "IP " + echo_text,
         20},
        {"tag with -e",
         sll_tagged(0x2000 | 10, 0x0800, echo_ip()),
         {.e = 1},
         in + "ethertype 802.1Q (0x8100), length 104: vlan 10, p 1, ethertype IPv4, " + echo_text,
         20},
        {"two tags",
         builder(sll_header(0, 6, 0x8100)).raw({0, 5, 0x81, 0, 0, 6, 8, 0}).raw(echo_ip()),
         {.e = 1},
         in +
             "ethertype 802.1Q (0x8100), length 108: vlan 5, p 0, ethertype 802.1Q, vlan 6, p 0, "
             "ethertype IPv4, " +
             echo_text,
         24},
        {"802.3 length inside a tag is LLC",
         sll_tagged(10, 30, llc),
         {},
         "ethertype Unknown, SNAP, ethertype Unknown (0x0000), length 22: [payload 30 from aa]",
         20},
        {"802.2 is dumped from the LLC header on",
         sll_frame(0, 4, llc),
         {},
         "SNAP, ethertype Unknown (0x0000), length 22: [payload 30 from aa]",
         16},
        {"802.2 with -e",
         sll_frame(0, 4, llc),
         {.e = 1},
         in + "802.2, length 46: LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl "
              "0x03: oui Ethernet (0x000000), ethertype Unknown (0x0000), length 22: "
              "[payload 30 from aa]",
         16},
        {"Novell raw 802.3", sll_frame(0, 1, junk), {}, "[payload 30 from ab]", 16},
        {"other small protocol value",
         sll_frame(0, 3, junk),
         {.e = 1},
         in + "ethertype Unknown (0x0003), length 46: [payload 30 from ab]",
         16},
        {"unknown EtherType is identified without -e",
         sll_frame(0, 0x1234, junk),
         {},
         in + "ethertype Unknown (0x1234), length 46: [payload 30 from ab]",
         16},
        {"unknown EtherType with -e prints the header once",
         sll_frame(0, 0x1234, junk),
         {.e = 1},
         in + "ethertype Unknown (0x1234), length 46: [payload 30 from ab]",
         16},
        {"unknown EtherType, payload suppressed",
         sll_frame(0, 0x1234, junk),
         {.suppress = 1},
         in + "ethertype Unknown (0x1234), length 46: ",
         16},
        // The header shown for an undecoded type behind tags counts the
        // tags out of its length.
        {"unknown EtherType behind a tag",
         sll_tagged(10, 0x1234, junk),
         {},
         "ethertype Unknown, " + in + "ethertype 802.1Q (0x8100), length 46: [payload 30 from ab]",
         20},
        {"802.1ad is not a tag here",
         sll_frame(0, 0x88a8, builder().be16(10).be16(0x0800).raw(junk)),
         {},
         in + "ethertype 802.1Q-QinQ (0x88a8), length 50: [payload 34 from 00]",
         16},
    };
    for (const row& r : rows) {
        link_run got = run_link(sll_link_print, r.frame, r.frame.size(), r.f);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, r.consumed) << r.what;
    }
}

TEST(Sll, ShortCapturesAndWireLengths) {
    const bytes tagged = sll_tagged(10, 0x0800, echo_ip());
    struct row {
        const char* what;
        size_t caplen, wire;
        std::string expected;
        unsigned consumed;
    };
    const row rows[] = {
        {"empty capture", 0, size_t(-1), "[|sll]", 0},
        {"15 bytes captured", 15, size_t(-1), "[|sll]", 15},
        {"tag with 3 bytes captured", 19, size_t(-1), "[|vlan]", 19},
        {"tag cut by the wire length", tagged.size(), 18, "[|vlan]", 18},
        {"wire length below the header", tagged.size(), 10, "[|sll]", unsigned(tagged.size())},
    };
    for (const row& r : rows) {
        link_run got = run_link(sll_link_print, tagged, r.caplen, {}, r.wire);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, r.consumed) << r.what;
    }
}

TEST(Sll, TruncationSweep) {
    const bytes frame = sll_tagged(10, 0x0800, echo_ip());
    const std::string header = " In 00:11:22:33:44:55 ethertype 802.1Q (0x8100), length 104: ";
    const std::string tag = "vlan 10, p 0, ethertype IPv4, ";
    for (size_t k = 0; k <= frame.size(); k++) {
        std::string expected;
        if (k < 16)
            expected = "[|sll]";
        else if (k < 20)
            expected = header + "[|vlan]";
        else if (k < 20 + 20)
            expected = header + tag + "[|ip]";
        else if (k < 20 + 28)
            expected = header + tag + "10.0.0.1 > 10.0.0.2: [|icmp]";
        else
            expected = header + tag + echo_text;
        EXPECT_EQ(run_link(sll_link_print, frame, k, {.e = 1}).text, expected) << "caplen " << k;
    }
}

TEST(LinkTypes, LinkTableRows) {
    EXPECT_EQ(find_link_decoder(0), &null_link_print);    // DLT_NULL
    EXPECT_EQ(find_link_decoder(108), &null_link_print);  // DLT_LOOP
    EXPECT_EQ(find_link_decoder(12), &raw_link_print);    // DLT_RAW
    EXPECT_EQ(find_link_decoder(228), &raw_link_print);   // DLT_IPV4
    EXPECT_EQ(find_link_decoder(229), &raw_link_print);   // DLT_IPV6
    EXPECT_EQ(find_link_decoder(113), &sll_link_print);   // DLT_LINUX_SLL
}

}  // namespace
}  // namespace netsift
