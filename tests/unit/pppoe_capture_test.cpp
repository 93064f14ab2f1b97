// A PPPoE discovery exchange recorded from Debian's rp-pppoe client and
// server in two network namespaces (scripts/record-pppoe-discovery), read
// from its savefile and decoded frame by frame.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>
#include <vector>

#include "decode.h"

namespace netsift {
namespace {

// The savefile beside this test's folder.
std::string capture_path() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/unit/")) + "/data/pppoe_discovery.pcap";
}

TEST(PppoeRealCapture, DiscoveryExchangeDecodesEveryTag) {
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* file = pcap_open_offline(capture_path().c_str(), error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_EQ(pcap_datalink(file), DLT_EN10MB);
    std::vector<std::string> lines;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    while (pcap_next_ex(file, &header, &data) == 1) {
        ASSERT_EQ(header->caplen, header->len);
        support::decode_session s;
        s.opts.verbosity = 1;
        lines.push_back(s.packet(DLT_EN10MB, support::bytes(data, data + header->caplen)));
    }
    pcap_close(file);

    const std::string cookie = "0x22AE9AC9C8FC4E19B9F4ECD78E7C4D4A5B060000";
    const std::vector<std::string> expected = {
        "PPPoE PADI [Service-Name \"internet\"] [Host-Uniq \"699\"]",
        "PPPoE PADO [AC-Name \"netsift-ac\"] [Service-Name \"internet\"] [AC-Cookie " + cookie +
            "] [Host-Uniq \"699\"]",
        "PPPoE PADR [Service-Name \"internet\"] [Host-Uniq \"699\"] [AC-Cookie " + cookie + "]",
        "PPPoE PADS [ses 0x1] [Service-Name \"internet\"] [Host-Uniq \"699\"]",
        // PADM (RFC 4937) and its MOTM tag have no names here.
        "PPPoE PAD-d3 [ses 0x1] [TAG-0x112 \"welcome to the test concentrator\"]",
        "PPPoE PADT [ses 0x1] [Generic-Error \"RP-PPPoE: Child pppd process terminated\"]",
        "PPPoE PADT [ses 0x1] [Generic-Error \"RP-PPPoE: Session killed manually\"]",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace netsift
