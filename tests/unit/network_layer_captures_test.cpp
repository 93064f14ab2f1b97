// Real traffic recorded by scripts/record-network-layer (a Linux host joining
// and leaving groups under a querying bridge, keepalived's VRRP
// advertisements) and scripts/record-tunnels (Open vSwitch GRE and MPLS).
#include <gtest/gtest.h>
#include <pcap/dlt.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "decode.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

std::string data_file(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../data/" + name;
}

// The -v text of every packet of a capture, one string per packet.
std::vector<std::string> decode_all(const char* name, int verbosity = 1) {
    const support::read_back file = support::read_savefile(data_file(name));
    EXPECT_EQ(file.link_type, DLT_EN10MB);
    std::vector<std::string> out;
    for (const support::read_record& r : file.records) {
        support::decode_session s;
        s.opts.verbosity = verbosity;
        out.push_back(s.packet(DLT_EN10MB, r.data, r.caplen));
    }
    return out;
}

bool any_contains(const std::vector<std::string>& texts, const std::string& what) {
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(what) != std::string::npos; });
}

TEST(NetworkLayerCaptures, IgmpJoinsLeavesAndQueries) {
    const std::vector<std::string> packets = decode_all("igmp.pcap");
    ASSERT_GE(packets.size(), 10u);
    for (const std::string& p : packets) {
        EXPECT_NE(p.find(": igmp "), std::string::npos) << p;
        EXPECT_EQ(p.find("[|"), std::string::npos) << p;
        EXPECT_EQ(p.find("bad"), std::string::npos) << p;  // IP and IGMP checksums
    }
    for (const char* line : {
             "192.0.2.1 > 224.0.0.22: igmp v3 report, 2 group record(s) [gaddr 239.2.2.2 to_ex, 0 "
             "source(s)] [gaddr 239.1.1.1 to_ex, 0 source(s)]",
             "igmp v3 report, 1 group record(s) [gaddr 232.1.1.1 allow, 1 source(s)]",
             "[gaddr 239.1.1.1 to_in, 0 source(s)] [gaddr 232.1.1.1 block, 1 source(s)]",
             "0.0.0.0 > 239.1.1.1: igmp query v3 [max resp time 1.0s] [gaddr 239.1.1.1]",
             "0.0.0.0 > 232.1.1.1: igmp query v3 [max resp time 1.0s] [gaddr 232.1.1.1, 1 "
             "source(s)]",
             "192.0.2.1 > 239.3.3.3: igmp v2 report 239.3.3.3",
             "192.0.2.1 > 224.0.0.2: igmp leave 239.3.3.3",
             "0.0.0.0 > 224.0.0.1: igmp query v2 [max resp time 10] [gaddr 239.3.3.3]",
         })
        EXPECT_TRUE(any_contains(packets, line)) << line;
}

TEST(NetworkLayerCaptures, KeepalivedAdvertisements) {
    const std::vector<std::string> packets = decode_all("vrrp.pcap");
    ASSERT_GE(packets.size(), 6u);
    const std::string v2 =
        "192.0.2.1 > 224.0.0.18: vrrp 192.0.2.1 > 224.0.0.18: VRRPv2, Advertisement, vrid 51, prio "
        "150, authtype simple, intvl 1s, length 24, addrs(2): 192.0.2.100,192.0.2.101 auth "
        "\"secret^@^@\"";
    const std::string v3 =
        "192.0.2.1 > 224.0.0.18: vrrp 192.0.2.1 > 224.0.0.18: VRRPv3, Advertisement, vrid 52, prio "
        "200, intvl 50cs, length 12, addrs: 192.0.2.102";
    const std::string v3_ipv6 =
        " > ff02::12: VRRPv3, Advertisement, vrid 53, prio 100, intvl 100cs, length 24, addrs: "
        "2001:db8::100";
    // The checksums are right (no "bad vrrp cksum" anywhere); the last
    // advertisement of each router has priority 0, as keepalived gives up
    // mastership when it stops (RFC 5798 section 6.4.3).
    auto released = [](std::string p, const char* vrid, const char* prio) {
        const std::string zero = std::string("vrid ") + vrid + ", prio 0,";
        const size_t at = p.find(zero);
        if (at != std::string::npos)
            p.replace(at, zero.size(), std::string("vrid ") + vrid + ", prio " + prio + ",");
        return p;
    };
    unsigned seen[3] = {};
    for (const std::string& p : packets) {
        const std::string q =
            released(released(released(p, "51", "150"), "52", "200"), "53", "100");
        if (q.find(v2) != std::string::npos)
            seen[0]++;
        else if (q.find(v3) != std::string::npos)
            seen[1]++;
        else if (q.size() >= v3_ipv6.size() &&
                 q.compare(q.size() - v3_ipv6.size(), std::string::npos, v3_ipv6) == 0)
            seen[2]++;
        else
            ADD_FAILURE() << "unexpected: " << p;
    }
    for (unsigned n : seen) EXPECT_GE(n, 2u);
}

// GRE with checksum and key carrying Ethernet, GRE carrying IPv4, GRE over
// IPv6, MPLS in GRE, and a two-label MPLS stack on Ethernet: each down to the
// inner UDP ports (the source ports are the sender's ephemeral ones).
TEST(NetworkLayerCaptures, OpenVswitchGreAndMpls) {
    const std::vector<std::string> packets = decode_all("tunnels.pcap", 0);
    for (const std::string& p : packets) EXPECT_EQ(p.find("[|"), std::string::npos) << p;
    const char* const forms[] = {
        R"(IP 192\.0\.2\.1 > 192\.0\.2\.2: GREv0, off 0x0, key=0x2a, length 68: IP 10\.9\.0\.1\.\d+ > 10\.9\.0\.2\.4000: UDP, length 14)",
        R"(IP 192\.0\.2\.1 > 192\.0\.2\.2: GREv0, length 42: IP 10\.9\.0\.1\.\d+ > 10\.9\.0\.2\.4000: UDP, length 10)",
        R"(IP6 2001:db8::1 > 2001:db8::2: GREv0, length 63: IP 10\.9\.0\.1\.\d+ > 10\.9\.0\.2\.4000: UDP, length 17)",
        R"(IP 192\.0\.2\.1 > 192\.0\.2\.2: GREv0, off 0x0, key=0x2a, length 71: MPLS \(label 100, exp 5, \[S\], ttl 64\) IP 10\.9\.0\.1\.\d+ > 10\.9\.0\.2\.4000: UDP, length 13)",
        R"(MPLS \(label 200, exp 0, ttl 64\) \(label 16, exp 0, \[S\], ttl 64\) IP 192\.0\.2\.1\.\d+ > 192\.0\.2\.9\.4000: UDP, length 13)",
    };
    for (const char* form : forms) {
        const std::regex re(form);
        EXPECT_TRUE(std::any_of(packets.begin(), packets.end(), [&](const std::string& p) {
            return std::regex_match(p, re);
        })) << form;
    }
}

}  // namespace
}  // namespace netsift
