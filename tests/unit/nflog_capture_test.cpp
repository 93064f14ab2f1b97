// NFLOG messages recorded from the Linux kernel (nftables "log group 5" rules
// on a namespace's loopback link, scripts/record-nflog), read from the
// savefile and decoded packet by packet.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>
#include <vector>

#include "decode.h"

namespace netsift {
namespace {

std::string capture_path() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/unit/")) + "/data/nflog.pcap";
}

std::vector<std::string> decode_all(int link_header, int verbosity) {
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* file = pcap_open_offline(capture_path().c_str(), error);
    EXPECT_NE(file, nullptr) << error;
    if (!file) return {};
    EXPECT_EQ(pcap_datalink(file), DLT_NFLOG);
    std::vector<std::string> lines;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    while (pcap_next_ex(file, &header, &data) == 1) {
        support::decode_session s;
        s.opts.timestamp_style = 1;
        s.opts.link_header = link_header;
        s.opts.verbosity = verbosity;
        s.opts.no_checksum_verify = 1;  // loopback leaves UDP checksums to offload
        lines.push_back(s.packet(DLT_NFLOG, support::bytes(data, data + header->caplen)));
    }
    pcap_close(file);
    return lines;
}

TEST(NflogRealCapture, PrefixesAndPayloads) {
    const std::vector<std::string> expected = {
        "NFLOG IPv4 (2), version 0, group 5, prefix \"ping in: \", length 196: 192.0.2.1 > "
        "192.0.2.1: ICMP echo request, id 22195, seq 1, length 64",
        "NFLOG IPv4 (2), version 0, group 5, prefix \"ping in: \", length 196: 192.0.2.1 > "
        "192.0.2.1: ICMP echo request, id 22195, seq 2, length 64",
        "NFLOG IPv6 (10), version 0, group 5, prefix \"ping6 in: \", length 216: 2001:db8::1 > "
        "2001:db8::1: ICMP6, echo request, seq 1, length 64",
        "NFLOG IPv6 (10), version 0, group 5, prefix \"ping6 in: \", length 216: 2001:db8::1 > "
        "2001:db8::1: ICMP6, echo request, seq 2, length 64",
        "NFLOG IPv4 (2), version 0, group 5, prefix \"udp: \", length 152: 192.0.2.1.44846 > "
        "192.0.2.1.5514: UDP, length 14",
        "NFLOG IPv4 (2), version 0, group 5, prefix \"udp: \", length 152: 192.0.2.1.52407 > "
        "192.0.2.1.5514: UDP, length 14",
    };
    EXPECT_EQ(decode_all(1, 0), expected);
}

// The attributes of the first message: the input hook, loopback's ifindex 1,
// hardware type 772 (ARPHRD_LOOPBACK) with its 14-byte fake Ethernet header,
// and the kernel's time stamp.
TEST(NflogRealCapture, Attributes) {
    const std::vector<std::string> lines = decode_all(1, 1);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find(", payload length")),
              "NFLOG IPv4 (2), version 0, group 5, packet header ethertype 0x0800 hook INPUT, "
              "prefix \"ping in: \", indev 1, hwaddr 00:00:00:00:00:00, hwtype 772, hwlen 14, "
              "hwheader 0000000000000000000000000800, timestamp 1798188392.923212");
    EXPECT_NE(lines[2].find("packet header ethertype 0x86dd hook INPUT"), std::string::npos);
    EXPECT_NE(lines[2].find("payload length 104, length 216"), std::string::npos);
}

}  // namespace
}  // namespace netsift
