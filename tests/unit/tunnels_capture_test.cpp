// Tunnels recorded from real daemons: VXLAN and Geneve from the Linux kernel
// and Open vSwitch (inner Ethernet frames carrying ARP, ICMP, TCP and UDP),
// and an L2TPv2 control connection and session set-up from xl2tpd. Every
// frame is decoded whole; the values checked (VNIs, flags, tunnel and
// session ids, Ns/Nr, AVP types and values, the inner endpoints and ports)
// agree with an independent decode of the same bytes.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>
#include <vector>

#include "decode.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

std::string data_path(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/unit/")) + "/data/" + name;
}

// Every frame of the capture, decoded at the given verbosity without time
// stamps.
std::vector<std::string> decode_capture(const char* name, int verbosity) {
    const support::read_back file = support::read_savefile(data_path(name));
    std::vector<std::string> lines;
    for (const support::read_record& rec : file.records) {
        EXPECT_EQ(rec.caplen, rec.wire_length);
        support::decode_session s;
        s.opts.timestamp_style = 1;
        s.opts.verbosity = verbosity;
        lines.push_back(s.packet(DLT_EN10MB, rec.data));
    }
    return lines;
}

// Checks that `line` holds each part, in order.
void expect_in_order(const std::string& line, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const std::string& part : parts) {
        const size_t found = line.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing '" << part << "' in\n" << line;
        at = found + part.size();
    }
}

struct tunnel_frame {
    std::string outer;  // outer endpoints with the tunnel's UDP ports
    std::string tunnel;
    std::string inner;  // the inner packet's endpoints (with ports for TCP/UDP)
    std::string what;   // what the inner packet is
};

TEST(TunnelRealTraffic, VxlanOverIpv4AndIpv6) {
    const std::string v42 = "VXLAN, flags [I] (0x08), vni 42: ";
    const std::string v4242 = "VXLAN, flags [I] (0x08), vni 4242: ";
    const std::string a = "203.0.113.1", b = "203.0.113.2";
    const std::string a6 = "2001:db8:ff::1", b6 = "2001:db8:ff::2";
    const std::vector<tunnel_frame> expected = {
        {"IP " + a + ".57477 > " + b + ".4789: ", v42, "ARP, ", "who-has 192.0.2.2 tell 192.0.2.1"},
        {"IP " + b + ".57477 > " + a + ".4789: ", v42, "ARP, ",
         "192.0.2.2 is-at 12:0e:d9:fe:f4:65"},
        {"IP " + a + ".43658 > " + b + ".4789: ", v42,
         "IP 192.0.2.1 > 192.0.2.2: ", "echo request, id 4332, seq 1"},
        {"IP " + b + ".43658 > " + a + ".4789: ", v42,
         "IP 192.0.2.2 > 192.0.2.1: ", "echo reply, id 4332, seq 1"},
        {"IP " + a + ".43658 > " + b + ".4789: ", v42,
         "IP 192.0.2.1 > 192.0.2.2: ", "echo request, id 4332, seq 2"},
        {"IP " + b + ".43658 > " + a + ".4789: ", v42,
         "IP 192.0.2.2 > 192.0.2.1: ", "echo reply, id 4332, seq 2"},
        {"IP " + a + ".55470 > " + b + ".4789: ", v42,
         "IP 192.0.2.1.48988 > 192.0.2.2.80: ", "Flags [S]"},
        {"IP " + b + ".55495 > " + a + ".4789: ", v42,
         "IP 192.0.2.2.80 > 192.0.2.1.48988: ", "Flags [R.]"},
        {"IP " + a + ".54707 > " + b + ".4789: ", v42,
         "IP 192.0.2.1.56739 > 192.0.2.2.9999: ", "UDP, length 13"},
        {"IP " + b + ".43658 > " + a + ".4789: ", v42,
         "IP 192.0.2.2 > 192.0.2.1: ", "udp port 9999 unreachable"},
        {"IP6 " + a6 + ".57477 > " + b6 + ".4789: ", v4242, "ARP, ",
         "who-has 198.51.100.2 tell 198.51.100.1"},
        {"IP6 " + b6 + ".57477 > " + a6 + ".4789: ", v4242, "ARP, ",
         "198.51.100.2 is-at 66:9b:51:a7:1b:dc"},
        {"IP6 " + a6 + ".37512 > " + b6 + ".4789: ", v4242,
         "IP 198.51.100.1 > 198.51.100.2: ", "echo request, id 4337, seq 1"},
        {"IP6 " + b6 + ".37512 > " + a6 + ".4789: ", v4242,
         "IP 198.51.100.2 > 198.51.100.1: ", "echo reply, id 4337, seq 1"},
        {"IP6 " + a6 + ".37512 > " + b6 + ".4789: ", v4242,
         "IP 198.51.100.1 > 198.51.100.2: ", "echo request, id 4337, seq 2"},
        {"IP6 " + b6 + ".37512 > " + a6 + ".4789: ", v4242,
         "IP 198.51.100.2 > 198.51.100.1: ", "echo reply, id 4337, seq 2"},
    };
    const std::vector<std::string> lines = decode_capture("vxlan.pcap", 0);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); i++) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(lines[i].find(expected[i].outer + expected[i].tunnel + expected[i].inner), 0u)
            << lines[i];
        expect_in_order(lines[i], {expected[i].what});
        EXPECT_EQ(lines[i].find("[|"), std::string::npos) << lines[i];
    }
    // At -v the inner frame starts on a line of its own.
    const std::vector<std::string> verbose = decode_capture("vxlan.pcap", 1);
    expect_in_order(verbose[6], {"VXLAN, flags [I] (0x08), vni 42, reserved 0x000000/0x00\n\tIP (",
                                 "proto TCP (6)", "192.0.2.1.48988 > 192.0.2.2.80: Flags [S]"});
}

TEST(TunnelRealTraffic, GeneveFromOpenVswitch) {
    const std::string g = "Geneve, ver 0, flags [none] (0x00), vni 42, proto TEB (0x6558): ";
    const std::string a = "203.0.113.1", b = "203.0.113.2";
    const std::vector<tunnel_frame> expected = {
        {"", "", "ARP, ", "who-has 203.0.113.2 tell 203.0.113.1"},
        {"", "", "ARP, ", "203.0.113.2 is-at 9a:b6:a5:16:99:3c"},
        {"", "", "ARP, ", "203.0.113.2 is-at 6e:90:f5:c4:68:40"},
        {"IP " + a + ".59051 > " + b + ".6081: ", g, "ARP, ", "who-has 192.0.2.2 tell 192.0.2.1"},
        {"IP " + b + ".40816 > " + a + ".6081: ", g, "ARP, ", "192.0.2.2 is-at 4e:04:ef:c0:f1:ce"},
        {"IP " + a + ".39283 > " + b + ".6081: ", g,
         "IP 192.0.2.1 > 192.0.2.2: ", "echo request, id 10325, seq 1"},
        {"IP " + a + ".39283 > " + b + ".6081: ", g,
         "IP 192.0.2.1 > 192.0.2.2: ", "echo request, id 10325, seq 2"},
        {"IP " + b + ".44105 > " + a + ".6081: ", g,
         "IP 192.0.2.2 > 192.0.2.1: ", "echo reply, id 10325, seq 1"},
        {"IP " + b + ".44105 > " + a + ".6081: ", g,
         "IP 192.0.2.2 > 192.0.2.1: ", "echo reply, id 10325, seq 2"},
        {"IP " + a + ".39283 > " + b + ".6081: ", g,
         "IP 192.0.2.1 > 192.0.2.2: ", "echo request, id 10325, seq 3"},
        {"IP " + b + ".44105 > " + a + ".6081: ", g,
         "IP 192.0.2.2 > 192.0.2.1: ", "echo reply, id 10325, seq 3"},
        {"IP " + a + ".39283 > " + b + ".6081: ", g,
         "IP 192.0.2.1 > 192.0.2.2: ", "echo request, id 10341, seq 1, length 1308"},
        {"IP " + b + ".44105 > " + a + ".6081: ", g,
         "IP 192.0.2.2 > 192.0.2.1: ", "echo reply, id 10341, seq 1, length 1308"},
        {"IP " + a + ".55123 > " + b + ".6081: ", g,
         "IP 192.0.2.1.53642 > 192.0.2.2.9999: ", "UDP, length 16"},
    };
    const std::vector<std::string> lines = decode_capture("geneve_ovs.pcap", 0);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); i++) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_EQ(lines[i].find(expected[i].outer + expected[i].tunnel + expected[i].inner), 0u)
            << lines[i];
        expect_in_order(lines[i], {expected[i].what});
        EXPECT_EQ(lines[i].find("[|"), std::string::npos) << lines[i];
    }
}

TEST(TunnelRealTraffic, L2tpControlConnectionAndSession) {
    const std::string to_lns = "IP 192.0.2.10.1701 > 192.0.2.17.1701: ";
    const std::string to_lac = "IP 192.0.2.17.1701 > 192.0.2.10.1701: ";
    const std::string sccrx_common =
        "\n\t  Protocol Version (2) [M]: version 1 revision 0"
        "\n\t  Framing Capabilities (3) [M]: [Async, Sync] (0x00000003)"
        "\n\t  Bearer Capabilities (4) [M]: [none] (0x00000000)"
        "\n\t  Firmware Revision (6): 1680 (0x0690)"
        "\n\t  Host Name (7) [M]: \"vm\""
        "\n\t  Vendor Name (8): \"xelerance.com\"";
    const std::string ctl = "L2TPv2 control [T, L, S], ";
    const std::vector<std::string> expected = {
        to_lns + ctl +
            "tunnel 0, session 0, Ns 0, Nr 0, length 99:"
            "\n\t  Message Type (0) [M]: SCCRQ (1)" +
            sccrx_common +
            "\n\t  Assigned Tunnel ID (9) [M]: 15288\n\t  Receive Window Size (10) [M]: 4",
        to_lac + ctl +
            "tunnel 15288, session 0, Ns 0, Nr 1, length 99:"
            "\n\t  Message Type (0) [M]: SCCRP (2)" +
            sccrx_common +
            "\n\t  Assigned Tunnel ID (9) [M]: 3134\n\t  Receive Window Size (10) [M]: 4",
        to_lns + ctl +
            "tunnel 3134, session 0, Ns 1, Nr 1, length 20:"
            "\n\t  Message Type (0) [M]: SCCCN (3)",
        to_lac + ctl + "tunnel 15288, session 0, Ns 1, Nr 2, length 12: ZLB",
        to_lns + ctl +
            "tunnel 3134, session 0, Ns 2, Nr 1, length 48:"
            "\n\t  Message Type (0) [M]: ICRQ (10)"
            "\n\t  Assigned Session ID (14) [M]: 56387"
            "\n\t  Call Serial Number (15) [M]: 1"
            "\n\t  Bearer Type (18) [M]: [none] (0x00000000)",
        to_lac + ctl +
            "tunnel 15288, session 56387, Ns 1, Nr 3, length 28:"
            "\n\t  Message Type (0) [M]: ICRP (11)"
            "\n\t  Assigned Session ID (14) [M]: 24759",
        to_lac + ctl + "tunnel 15288, session 0, Ns 2, Nr 3, length 12: ZLB",
        to_lns + ctl +
            "tunnel 3134, session 24759, Ns 3, Nr 2, length 50:"
            "\n\t  Message Type (0) [M]: ICCN (12)"
            "\n\t  Tx Connect Speed (24) [M]: 0"
            "\n\t  Framing Type (19) [M]: [Sync] (0x00000001)"
            "\n\t  Rx Connect Speed (38): 0",
        to_lac + ctl + "tunnel 15288, session 56387, Ns 2, Nr 4, length 12: ZLB",
        to_lns + ctl +
            "tunnel 3134, session 24759, Ns 4, Nr 2, length 38:"
            "\n\t  Message Type (0) [M]: CDN (14)"
            "\n\t  Result Code (1) [M]: result 1 (Lost carrier), error 0 (No general error)"
            "\n\t  Assigned Session ID (14) [M]: 56387",
        to_lac + ctl + "tunnel 15288, session 56387, Ns 2, Nr 5, length 12: ZLB",
    };
    // -v prints the IP header line first; the UDP line starts after it.
    const std::vector<std::string> lines = decode_capture("l2tp.pcap", 1);
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); i++) {
        const size_t udp = lines[i].find("\n    ");
        ASSERT_NE(udp, std::string::npos) << lines[i];
        const std::string rest = lines[i].substr(udp + 5);
        EXPECT_EQ("IP " + rest, expected[i]) << "frame " << i + 1;
    }
    // Verbosity 0 names the message on the line.
    const std::vector<std::string> brief = decode_capture("l2tp.pcap", 0);
    const char* names[] = {"SCCRQ", "SCCRP", "SCCCN", "ZLB", "ICRQ", "ICRP",
                           "ZLB",   "ICCN",  "ZLB",   "CDN", "ZLB"};
    for (size_t i = 0; i < brief.size(); i++) {
        const std::string tail = std::string(": ") + names[i];
        EXPECT_EQ(brief[i].substr(brief[i].size() - tail.size()), tail) << brief[i];
    }
}

}  // namespace
}  // namespace netsift
