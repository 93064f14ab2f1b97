// Real BFD, Babel and LDP traffic between routing daemons (tests/data/bfd,
// babel and ldp.pcap). The expected values were read from an independent
// decode of the same bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "decode.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

std::vector<std::string> decode_capture(const char* name, int verbosity) {
    const std::string path =
        (std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / name).string();
    const support::read_back file = support::read_savefile(path);
    std::vector<std::string> texts;
    for (const support::read_record& r : file.records) {
        support::decode_session s;
        s.opts.verbosity = verbosity;
        s.opts.numeric = 1;
        // The veth links left UDP checksums to offload, so the captured sums are partial.
        s.opts.no_checksum_verify = 1;
        texts.push_back(s.packet(file.link_type, r.data, r.caplen));
    }
    return texts;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Every packet decodes to its end at every verbosity, with no remark.
void expect_clean(const char* name, size_t packets, const char* protocol) {
    for (int verbosity = 0; verbosity <= 2; verbosity++) {
        const std::vector<std::string> texts = decode_capture(name, verbosity);
        ASSERT_EQ(texts.size(), packets);
        for (size_t i = 0; i < texts.size(); i++) {
            EXPECT_FALSE(has(texts[i], "[|")) << name << " packet " << i + 1 << ": " << texts[i];
            EXPECT_FALSE(has(texts[i], "[bad")) << name << " packet " << i + 1 << ": " << texts[i];
            EXPECT_FALSE(has(texts[i], "Unknown"))
                << name << " packet " << i + 1 << ": " << texts[i];
            EXPECT_TRUE(has(texts[i], protocol)) << name << " packet " << i + 1 << ": " << texts[i];
        }
    }
}

struct bfd_expect {
    const char* state;
    const char* flags;
    int diagnostic;
    const char* mine;
    const char* yours;
    unsigned multiplier, tx, rx;
};

const bfd_expect bfd_packets[] = {
    {"Down", "none", 0, "0x3eff8b3b", "0x00000000", 3, 1000000, 300000},
    {"Down", "none", 0, "0x4afc84df", "0x00000000", 3, 1000000, 300000},
    {"Down", "none", 0, "0xcb1d3453", "0x00000000", 3, 1000000, 300000},
    {"Down", "none", 0, "0x5b44bea4", "0x00000000", 3, 1000000, 300000},
    {"Init", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 1000000, 300000},
    {"Init", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 1000000, 300000},
    {"Up", "Poll", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "Final", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "Poll", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "Poll", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "Final", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "Poll", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "Final", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "Final", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0xcb1d3453", "0x3eff8b3b", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x5b44bea4", "0x4afc84df", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Up", "none", 0, "0x3eff8b3b", "0xcb1d3453", 3, 300000, 300000},
    {"Down", "none", 1, "0x3eff8b3b", "0x00000000", 3, 1000000, 300000},
    {"Up", "none", 0, "0x4afc84df", "0x5b44bea4", 3, 300000, 300000},
    {"Down", "none", 1, "0x4afc84df", "0x00000000", 3, 1000000, 300000},
    {"Down", "none", 1, "0x3eff8b3b", "0x00000000", 3, 1000000, 300000},
    {"Down", "none", 1, "0x4afc84df", "0x00000000", 3, 1000000, 300000},
};

TEST(RoutingCapture, BfdEveryPacket) {
    expect_clean("bfd.pcap", 77, "BFDv1, Control");
    const std::vector<std::string> v = decode_capture("bfd.pcap", 1);
    ASSERT_EQ(v.size(), std::size(bfd_packets));
    const char* const diagnostics[] = {"No Diagnostic (0)", "Control Detection Time Expired (1)"};
    for (size_t i = 0; i < v.size(); i++) {
        const bfd_expect& e = bfd_packets[i];
        const std::string line = std::string("State ") + e.state + ", Flags [" + e.flags +
                                 "], my discriminator " + e.mine + ", your discriminator " +
                                 e.yours + ", length 24";
        EXPECT_TRUE(has(v[i], line)) << i + 1 << ": " << v[i];
        EXPECT_TRUE(has(v[i], std::string("Diagnostic: ") + diagnostics[e.diagnostic] +
                                  ", Detect Multiplier " + std::to_string(e.multiplier)))
            << i + 1 << ": " << v[i];
        EXPECT_TRUE(has(v[i], "Desired min Tx Interval: " + std::to_string(e.tx) + " us")) << i + 1;
        EXPECT_TRUE(has(v[i], "Required min Rx Interval: " + std::to_string(e.rx) + " us"))
            << i + 1;
        EXPECT_TRUE(has(v[i], "Required min Echo Interval: 0 us")) << i + 1;
    }
    // Without -v a non-zero diagnostic is still named.
    const std::vector<std::string> quiet = decode_capture("bfd.pcap", 0);
    for (size_t i = 0; i < quiet.size(); i++)
        EXPECT_EQ(has(quiet[i], "Diagnostic Control Detection Time Expired"),
                  bfd_packets[i].diagnostic == 1)
            << i + 1;
}

TEST(RoutingCapture, BabelEveryPacket) {
    expect_clean("babel.pcap", 30, "babel 2 (");
    const std::vector<std::string> v = decode_capture("babel.pcap", 1);
    // The first packet: a hello, a wildcard retraction, a wildcard request,
    // the router-id, an IPv4 next hop and two updates.
    EXPECT_TRUE(has(v[0],
                    "babel 2 (78)\n"
                    "\t  Hello Multicast seqno 1 interval 2.00s\n"
                    "\t  Update any metric 65535 (retraction) seqno 1 interval 6.00s\n"
                    "\t  Route Request any\n"
                    "\t  Router-Id 00000000c0000201\n"
                    "\t  Next Hop 192.0.2.1\n"
                    "\t  Update 203.0.113.0/25 metric 0 seqno 1 interval 6.00s\n"
                    "\t  Update 2001:db8:100::/48 [Prefix] metric 0 seqno 1 interval 6.00s"))
        << v[0];
    // A 3-byte IPv4 prefix (update length 13).
    EXPECT_TRUE(has(v[1], "Update 198.51.100.0/24 metric 0 seqno 1 interval 6.00s")) << v[1];
    EXPECT_TRUE(has(v[1], "Router-Id 00000000c0000202")) << v[1];
    // IHU with a link-local address sent as its last 8 bytes (AE 3).
    EXPECT_TRUE(
        has(v[2], "babel 2 (16)\n\t  IHU fe80::dc6c:18ff:fe24:cbfb rxcost 96 interval 6.00s"))
        << v[2];
    EXPECT_TRUE(has(v[3], "IHU fe80::b47c:7fff:fe13:742b rxcost 96 interval 6.00s")) << v[3];
    EXPECT_TRUE(has(v[4], "babel 2 (8)\n\t  Hello Multicast seqno 2 interval 2.00s")) << v[4];
    int seqno_requests = 0, hellos = 0, ihus = 0, updates = 0, router_ids = 0, next_hops = 0,
        requests = 0;
    for (const std::string& t : v) {
        for (size_t at = 0; (at = t.find("\n\t  ", at)) != std::string::npos; at += 4) {
            const std::string tlv = t.substr(at + 4, t.find('\n', at + 4) - at - 4);
            seqno_requests += tlv.rfind("Seqno Request ", 0) == 0 &&
                              has(tlv, " seqno 2 hop-count 255 router-id ");
            hellos += tlv.rfind("Hello ", 0) == 0;
            ihus += tlv.rfind("IHU ", 0) == 0;
            updates += tlv.rfind("Update ", 0) == 0;
            router_ids += tlv.rfind("Router-Id ", 0) == 0;
            next_hops += tlv.rfind("Next Hop ", 0) == 0;
            requests += tlv.rfind("Route Request ", 0) == 0;
        }
    }
    bool v4_request = false, v6_request = false;
    for (const std::string& t : v) {
        v4_request |=
            has(t, "Seqno Request 203.0.113.0/25 seqno 2 hop-count 255 router-id 00000000c0000201");
        v6_request |= has(
            t, "Seqno Request 2001:db8:100::/48 seqno 2 hop-count 255 router-id 00000000c0000201");
    }
    EXPECT_TRUE(v4_request);
    EXPECT_TRUE(v6_request);
    // The counts of each message type in the reference decode.
    EXPECT_EQ(hellos, 17);
    EXPECT_EQ(ihus, 6);
    EXPECT_EQ(next_hops, 8);
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(router_ids, 19);
    EXPECT_EQ(updates, 34);
    EXPECT_EQ(seqno_requests, 4);
}

TEST(RoutingCapture, LdpEveryPacket) {
    const std::vector<std::string> v = decode_capture("ldp.pcap", 1);
    ASSERT_EQ(v.size(), 28u);
    for (int verbosity = 0; verbosity <= 2; verbosity++)
        for (const std::string& t : decode_capture("ldp.pcap", verbosity)) {
            EXPECT_FALSE(has(t, "[|")) << t;
            EXPECT_FALSE(has(t, "[bad")) << t;
        }
    // UDP link hellos from both LSRs.
    EXPECT_TRUE(
        has(v[0],
            "192.0.2.1.646 > 224.0.0.2.646: LDP, Label-Space-ID: 203.0.113.1:0, pdu-length: 38\n"
            "\t  Hello Message (0x0100), length: 28, Message ID: 0x00000001, Flags: [notify if "
            "unknown]\n"
            "\t    Common Hello Parameters TLV (0x0400), length: 4, Flags: [ignore if unknown: no, "
            "forward: no]\n"
            "\t      Hold Time: 6s, Flags: [Link Hello, GTSM]\n"
            "\t    IPv4 Transport Address TLV (0x0401), length: 4, Flags: [ignore if unknown: no, "
            "forward: no]\n"
            "\t      IPv4 Transport Address: 203.0.113.1\n"
            "\t    Configuration Sequence Number TLV (0x0402), length: 4, Flags: [ignore if "
            "unknown: no, forward: no]\n"
            "\t      Sequence Number: 2"))
        << v[0];
    EXPECT_TRUE(has(v[6], "LDP, Label-Space-ID: 198.51.100.1:0, pdu-length: 38")) << v[6];
    // Session set-up over TCP: initialization with its capabilities.
    EXPECT_TRUE(has(v[11],
                    "length 51: LDP, Label-Space-ID: 203.0.113.1:0, pdu-length: 47\n"
                    "\t  Initialization Message (0x0200), length: 37, Message ID: 0x00000008"))
        << v[11];
    EXPECT_TRUE(has(
        v[11],
        "Version: 1, Keepalive: 15s, Flags: [Downstream Unsolicited, Loop Detection disabled]\n"
        "\t      Path Vector Limit 0, Max PDU length 0, Receiver Label-Space-ID 198.51.100.1:0"))
        << v[11];
    EXPECT_TRUE(has(v[11],
                    "Dynamic Capability Announcement TLV (0x0506), length: 1, Flags: [ignore if "
                    "unknown: yes, forward: no]\n\t      Capability announced"))
        << v[11];
    EXPECT_TRUE(has(v[11], "Typed Wildcard FEC Capability TLV (0x050b)")) << v[11];
    EXPECT_TRUE(has(v[11], "Unrecognized Notification Capability TLV (0x0603)")) << v[11];
    // Two PDUs in one segment: initialization and keep-alive.
    EXPECT_TRUE(has(v[13], "Initialization Message (0x0200), length: 37, Message ID: 0x00000002"))
        << v[13];
    EXPECT_TRUE(has(v[13], "Receiver Label-Space-ID 203.0.113.1:0")) << v[13];
    EXPECT_TRUE(has(v[13],
                    "\n\tLDP, Label-Space-ID: 198.51.100.1:0, pdu-length: 14\n"
                    "\t  Keep-Alive Message (0x0201), length: 4, Message ID: 0x00000003"))
        << v[13];
    EXPECT_TRUE(has(v[15], "Keep-Alive Message (0x0201), length: 4, Message ID: 0x00000009"))
        << v[15];
    EXPECT_TRUE(has(v[15], "Address Message (0x0300), length: 18, Message ID: 0x0000000a"))
        << v[15];
    EXPECT_TRUE(has(v[15], "Address Family: IPv4, addresses: 203.0.113.1 192.0.2.1")) << v[15];
    EXPECT_TRUE(has(v[16], "Address Family: IPv4, addresses: 198.51.100.1 192.0.2.2")) << v[16];
    // Label mappings: FEC prefixes and their labels.
    EXPECT_TRUE(has(
        v[17],
        "Label Mapping Message (0x0400), length: 23, Message ID: 0x0000000b, Flags: [notify if "
        "unknown]\n"
        "\t    FEC TLV (0x0100), length: 7, Flags: [ignore if unknown: no, forward: no]\n"
        "\t      Prefix FEC (0x02), IPv4 192.0.2.0/24\n"
        "\t    Generic Label TLV (0x0200), length: 4, Flags: [ignore if unknown: no, forward: no]\n"
        "\t      Label: 3"))
        << v[17];
    EXPECT_TRUE(has(
        v[17],
        "Message ID: 0x0000000c, Flags: [notify if unknown]\n\t    FEC TLV (0x0100), length: 8, "
        "Flags: [ignore if unknown: no, forward: no]\n"
        "\t      Prefix FEC (0x02), IPv4 198.51.100.1/32\n"
        "\t    Generic Label TLV (0x0200), length: 4, Flags: [ignore if unknown: no, forward: no]\n"
        "\t      Label: 16"))
        << v[17];
    // The notification that ends the session: fatal Shutdown.
    EXPECT_TRUE(has(v[22], "Notification Message (0x0001), length: 18, Message ID: 0x00000009"))
        << v[22];
    EXPECT_TRUE(has(v[22],
                    "Status Code: Shutdown (0x0000000a), fatal, do not forward\n"
                    "\t      Message ID: 0x00000000, Message Type: Unknown (0x0000)"))
        << v[22];
    const std::vector<std::string> quiet = decode_capture("ldp.pcap", 0);
    EXPECT_TRUE(has(quiet[15],
                    ": LDP, Label-Space-ID: 203.0.113.1:0, pdu-length: 14: Keep-Alive (id 9); "
                    "LDP, Label-Space-ID: 203.0.113.1:0, pdu-length: 28: Address (id 10)"))
        << quiet[15];
}

}  // namespace
}  // namespace netsift
