// Link management traffic recorded from real daemons and the kernel: lldpd
// speaking LLDP and CDP (with its other vendors' discovery frames), the Linux
// bridge's spanning tree, Open vSwitch bonds negotiating LACP, and syslog on
// the "any" device in Linux cooked capture v2. Each row lists, per frame, the
// values an independent decoder reads from the same bytes, as netsift shows
// them at -v (with -e for the cooked header).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

using support::decode_session;

std::string data_path(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/unit/")) + "/data/" + name;
}

struct expected_frame {
    unsigned number;  // 1-based frame number in the capture
    std::vector<std::string> values;
};

// Every frame decoded at -v (and -e when asked), numbered from 1.
std::vector<std::string> decode_all(const char* file, bool link_header) {
    const support::read_back capture = support::read_savefile(data_path(file));
    std::vector<std::string> out;
    for (const support::read_record& rec : capture.records) {
        decode_session s;
        s.opts.verbosity = 1;
        s.opts.link_header = link_header;
        out.push_back(s.packet(capture.link_type, rec.data));
    }
    return out;
}

void expect_values(const std::vector<std::string>& decoded,
                   const std::vector<expected_frame>& rows) {
    for (const expected_frame& row : rows) {
        ASSERT_LE(row.number, decoded.size());
        const std::string& text = decoded[row.number - 1];
        for (const std::string& value : row.values)
            EXPECT_NE(text.find(value), std::string::npos)
                << "frame " << row.number << " lacks \"" << value << "\" in\n"
                << text;
    }
}

// No frame is cut short or carries a remark on its framing. (Loopback
// traffic keeps checksums the kernel never filled in; those remarks are
// the transport decoders' and are true.)
void expect_clean(const std::vector<std::string>& decoded) {
    for (size_t i = 0; i < decoded.size(); ++i) {
        EXPECT_EQ(decoded[i].find("[|"), std::string::npos) << "frame " << i + 1 << decoded[i];
        for (const char* remark : {"[bad length", "[bad TLV", "trailing bytes]", "[length "})
            EXPECT_EQ(decoded[i].find(remark), std::string::npos)
                << "frame " << i + 1 << decoded[i];
    }
}

TEST(LinkManagementRealTraffic, LldpAndCdpFromLldpd) {
    const std::vector<std::string> decoded = decode_all("lldp_cdp.pcap", false);
    ASSERT_EQ(decoded.size(), 29u);
    expect_clean(decoded);
    const std::vector<expected_frame> rows = {
        {1,
         {"Subtype MAC address (4): 32:b3:6a:62:c8:b1",
          "Subtype MAC address (3): 32:b3:6a:62:c8:b1", "TTL 120s",
          "System Name TLV (5), length 2: 'vm'", "'real-capture host B'",
          "IPv4 192.0.2.2, interface ifIndex 2", "Port Description TLV (4), length 2: 'vB'",
          "(0x009c), Enabled", "Enabled [Station Only] (0x0080)"}},
        {2,
         {"CDPv2, ttl 120s", "checksum 0x9360 (correct)",
          "Device-ID (0x01) TLV (1), length 6: 'vm'", "1 address: IPv4 192.0.2.1",
          "Port-ID (0x03) TLV (3), length 6: 'vA'", "(0x00000010)", "'real-capture switch A'",
          "Platform (0x06) TLV (6), length 9: 'Linux'"}},
        {7,
         {"Subtype MAC address (4): 92:91:11:8e:be:86",
          "Subtype MAC address (3): 92:91:11:8e:be:86", "TTL 8s",
          "System Name TLV (5), length 2: 'vm'", "'real-capture switch A'",
          "IPv4 192.0.2.1, interface ifIndex 2", "Port Description TLV (4), length 2: 'vA'",
          "(0x009c), Enabled", "Enabled [Station Only] (0x0080)"}},
        {8,
         {"CDPv2, ttl 8s", "checksum 0x93d0 (correct)", "Device-ID (0x01) TLV (1), length 6: 'vm'",
          "1 address: IPv4 192.0.2.1", "Port-ID (0x03) TLV (3), length 6: 'vA'", "(0x00000010)",
          "'real-capture switch A'", "Platform (0x06) TLV (6), length 9: 'Linux'"}},
        {13,
         {"Subtype MAC address (4): 32:b3:6a:62:c8:b1",
          "Subtype MAC address (3): 32:b3:6a:62:c8:b1", "TTL 8s",
          "System Name TLV (5), length 2: 'vm'", "'real-capture host B'",
          "IPv4 192.0.2.2, interface ifIndex 2", "Port Description TLV (4), length 2: 'vB'",
          "(0x009c), Enabled", "Enabled [Station Only] (0x0080)"}},
        {14,
         {"Subtype MAC address (4): 92:91:11:8e:be:86",
          "Subtype MAC address (3): 92:91:11:8e:be:86", "TTL 8s",
          "System Name TLV (5), length 2: 'vm'", "'real-capture switch A'",
          "IPv4 192.0.2.1, interface ifIndex 2", "Port Description TLV (4), length 2: 'vA'",
          "(0x009c), Enabled", "Enabled [Station Only] (0x0080)"}},
        {15,
         {"CDPv2, ttl 8s", "checksum 0x93d0 (correct)", "Device-ID (0x01) TLV (1), length 6: 'vm'",
          "1 address: IPv4 192.0.2.1", "Port-ID (0x03) TLV (3), length 6: 'vA'", "(0x00000010)",
          "'real-capture switch A'", "Platform (0x06) TLV (6), length 9: 'Linux'"}},
        {20,
         {"Subtype MAC address (4): 32:b3:6a:62:c8:b1",
          "Subtype MAC address (3): 32:b3:6a:62:c8:b1", "TTL 8s",
          "System Name TLV (5), length 18: 'hostb.example.test'", "'real-capture host B'",
          "IPv4 192.0.2.2, interface ifIndex 2", "Port Description TLV (4), length 2: 'vB'",
          "(0x009c), Enabled", "Enabled [Station Only] (0x0080)"}},
        {21,
         {"Subtype MAC address (4): 92:91:11:8e:be:86",
          "Subtype MAC address (3): 92:91:11:8e:be:86", "TTL 8s",
          "System Name TLV (5), length 2: 'vm'", "'real-capture switch A'",
          "IPv4 192.0.2.1, interface ifIndex 2", "Port Description TLV (4), length 2: 'vA'",
          "(0x009c), Enabled", "Enabled [Station Only] (0x0080)"}},
        {22,
         {"CDPv2, ttl 8s", "checksum 0x93d0 (correct)", "Device-ID (0x01) TLV (1), length 6: 'vm'",
          "1 address: IPv4 192.0.2.1", "Port-ID (0x03) TLV (3), length 6: 'vA'", "(0x00000010)",
          "'real-capture switch A'", "Platform (0x06) TLV (6), length 9: 'Linux'"}},
        {27,
         {"Subtype MAC address (4): 32:b3:6a:62:c8:b1",
          "Subtype MAC address (3): 32:b3:6a:62:c8:b1", "TTL 8s",
          "System Name TLV (5), length 18: 'hostb.example.test'", "'real-capture host B'",
          "IPv4 192.0.2.2, interface ifIndex 2", "Port Description TLV (4), length 2: 'vB'",
          "(0x009c), Enabled", "Enabled [Station Only] (0x0080)"}},
        {28,
         {"Subtype MAC address (4): 32:b3:6a:62:c8:b1",
          "Subtype MAC address (3): 32:b3:6a:62:c8:b1", "TTL 0s"}},
        {29,
         {"Subtype MAC address (4): 92:91:11:8e:be:86",
          "Subtype MAC address (3): 92:91:11:8e:be:86", "TTL 0s"}},
    };
    expect_values(decoded, rows);
    // The shutdown LLDPDUs carry only the mandatory TLVs and end there.
    EXPECT_NE(decoded[27].find("Time to Live TLV (3), length 2: TTL 0s\n\tEnd TLV (0), length 0"),
              std::string::npos)
        << decoded[27];
    // 802.3 organisational TLVs of lldpd.
    EXPECT_NE(decoded[0].find("OUI IEEE 802.3 (0x00120f), Link aggregation Subtype (3): status "
                              "[supported], port id 0"),
              std::string::npos)
        << decoded[0];
    EXPECT_NE(decoded[0].find("MAC/PHY configuration/status Subtype (1): autonegotiation [none], "
                              "PMD capability 0x8000 [Other], MAU type unknown (0x0036)"),
              std::string::npos)
        << decoded[0];
}

TEST(LinkManagementRealTraffic, SpanningTreeFromTheLinuxBridge) {
    const std::vector<std::string> decoded = decode_all("stp.pcap", false);
    ASSERT_EQ(decoded.size(), 30u);
    expect_clean(decoded);
    const std::vector<expected_frame> rows = {
        {1,
         {"STP 802.1d, Config, Flags [none]",
          "root 8000.d2:00:fe:45:b0:57, cost 0, bridge 8000.d2:00:fe:45:b0:57, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {2,
         {"STP 802.1d, Config, Flags [none]",
          "root 8000.d2:00:fe:45:b0:57, cost 0, bridge 8000.d2:00:fe:45:b0:57, port 0x8002",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {3,
         {"STP 802.1d, Config, Flags [none]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {4, {"STP 802.1d, Topology Change, length 4"}},
        {5,
         {"STP 802.1d, Config, Flags [Topology change, Topology change ACK]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {6,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {7,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {8,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {9,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {10,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {11,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {12,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {13,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {14,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {15,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {16,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {17,
         {"STP 802.1d, Config, Flags [none]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {18,
         {"STP 802.1d, Config, Flags [none]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {19,
         {"STP 802.1d, Config, Flags [none]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {20,
         {"STP 802.1d, Config, Flags [none]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {21,
         {"STP 802.1d, Config, Flags [none]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {22,
         {"STP 802.1d, Config, Flags [none]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {23, {"STP 802.1d, Topology Change, length 4"}},
        {24,
         {"STP 802.1d, Config, Flags [Topology change, Topology change ACK]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {25,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {26,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {27,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {28,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {29,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
        {30,
         {"STP 802.1d, Config, Flags [Topology change]",
          "root 1000.52:ae:54:85:de:86, cost 0, bridge 1000.52:ae:54:85:de:86, port 0x8001",
          "message-age 0.00s, max-age 8.00s, hello-time 1.00s, forwarding-delay 4.00s"}},
    };
    expect_values(decoded, rows);
}

TEST(LinkManagementRealTraffic, LacpFromOpenVSwitchBonds) {
    const std::vector<std::string> decoded = decode_all("lacp_ovs.pcap", false);
    ASSERT_EQ(decoded.size(), 38u);
    expect_clean(decoded);
    const std::vector<expected_frame> rows = {
        {1,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0xbf [",
          "Partner system 0/00:00:00:00:00:00, key 0, port priority 0, port 0, state 0x02 [",
          "max delay 0"}},
        {2,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0xbf [",
          "Partner system 0/00:00:00:00:00:00, key 0, port priority 0, port 0, state 0x02 [",
          "max delay 0"}},
        {3,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0xbf "
          "[",
          "max delay 0"}},
        {4,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {5,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {6,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {7,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {8,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {9,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {10,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {11,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {13,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {14,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {15,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {16,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {17,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {18,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {20,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {21,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {22,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {23,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {25,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {26,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {27,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {28,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {29,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {30,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {31,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {32,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {33,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {34,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {35,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {36,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {37,
         {"LACPv1, length 110",
          "Actor system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
        {38,
         {"LACPv1, length 110",
          "Actor system 65534/f2:24:de:03:22:4b, key 2, port priority 65535, port 3, state 0x3f [",
          "Partner system 65534/42:20:84:a0:65:4f, key 2, port priority 65535, port 3, state 0x3f "
          "[",
          "max delay 0"}},
    };
    expect_values(decoded, rows);
    // State 0xbf: everything but Defaulted.
    EXPECT_NE(decoded[0].find("state 0xbf [Activity, Timeout, Aggregation, Synchronization, "
                              "Collecting, Distributing, Expired]"),
              std::string::npos)
        << decoded[0];
}

TEST(LinkManagementRealTraffic, SyslogInCookedCaptureV2) {
    const std::vector<std::string> decoded = decode_all("syslog_sll2.pcap", true);
    ASSERT_EQ(decoded.size(), 23u);
    expect_clean(decoded);
    const std::vector<expected_frame> rows = {
        {1, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {2, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {3, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {4, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {5, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {6, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {7, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv6 (0x86dd), length "}},
        {8, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {9, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {10, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {11, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {12, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {13, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {14, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {15, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {16, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {17, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {18, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {19, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {20, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {21, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {22, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
        {23, {" In ifindex 1 00:00:00:00:00:00 ethertype IPv4 (0x0800), length "}},
    };
    expect_values(decoded, rows);
    // The payload behind the 20-byte header reaches IP and syslog.
    for (const std::string& text : decode_all("syslog_sll2.pcap", false))
        EXPECT_TRUE(text.find("127.0.0.1") != std::string::npos ||
                    text.find("::1") != std::string::npos)
            << text;
}

}  // namespace
}  // namespace netsift
