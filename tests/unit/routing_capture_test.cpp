// The real OSPFv2, OSPFv3 and EIGRP exchanges of tests/data (two routing
// daemons bringing up an adjacency), decoded packet by packet. The values
// each packet must show (types, router IDs, areas, lengths, sequence
// numbers, LSA identities and bodies, TLV values) were read from an
// independent decode of the same bytes.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>
#include <vector>

#include "decode.h"

namespace netsift {
namespace {

std::string capture_path(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/unit/")) + "/data/" + name;
}

// Every frame of the capture decoded at the given verbosity.
std::vector<std::string> decode_capture(const char* name, int verbosity) {
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* file = pcap_open_offline(capture_path(name).c_str(), error);
    EXPECT_NE(file, nullptr) << error;
    if (!file) return {};
    std::vector<std::string> lines;
    pcap_pkthdr* header = nullptr;
    const u_char* data = nullptr;
    while (pcap_next_ex(file, &header, &data) == 1) {
        support::decode_session s;
        s.opts.verbosity = verbosity;
        lines.push_back(s.packet(pcap_datalink(file), support::bytes(data, data + header->caplen)));
    }
    pcap_close(file);
    return lines;
}

// Each expected text must appear in the frame's decode, in this order.
void expect_in_order(const std::vector<std::string>& decoded,
                     const std::vector<std::vector<std::string>>& expected) {
    ASSERT_EQ(decoded.size(), expected.size());
    for (size_t i = 0; i < decoded.size(); i++) {
        size_t at = 0;
        for (const auto& want : expected[i]) {
            const size_t found = decoded[i].find(want, at);
            EXPECT_NE(found, std::string::npos)
                << "frame " << i + 1 << " lacks \"" << want << "\" in\n"
                << decoded[i];
            if (found != std::string::npos) at = found + want.size();
        }
        EXPECT_EQ(decoded[i].find("[|"), std::string::npos)
            << "frame " << i + 1 << ": " << decoded[i];
        EXPECT_EQ(decoded[i].find("[bad"), std::string::npos)
            << "frame " << i + 1 << ": " << decoded[i];
        EXPECT_EQ(decoded[i].find("incorrect"), std::string::npos)
            << "frame " << i + 1 << ": " << decoded[i];
    }
}

const std::vector<std::vector<std::string>> ospf_expected = {
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 44",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943273",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 44",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943273",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943274",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943274",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, Database Description, Router-ID 192.0.2.1, Area 0.0.0.0, length 32",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275", "MTU 1500",
     "Flags [Master, More, Init]", "DD Sequence Number 827699413"},
    {"OSPFv2, Database Description, Router-ID 192.0.2.2, Area 0.0.0.0, length 32",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275", "MTU 1500",
     "Flags [Master, More, Init]", "DD Sequence Number 4021596151"},
    {"OSPFv2, Database Description, Router-ID 192.0.2.1, Area 0.0.0.0, length 92",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275", "MTU 1500", "Flags [none]",
     "DD Sequence Number 4021596151",
     "External LSA (5), LSA-ID 203.0.113.128, Advertising Router 192.0.2.1, seq 0x80000001, age "
     "3s, length 36",
     "checksum 0xcdcb",
     "External LSA (5), LSA-ID 203.0.113.127, Advertising Router 192.0.2.1, seq 0x80000001, age "
     "3s, length 36",
     "checksum 0xd7c2",
     "Router LSA (1), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1, seq 0x80000001, age 3s, "
     "length 36",
     "checksum 0x5468"},
    {"OSPFv2, Database Description, Router-ID 192.0.2.2, Area 0.0.0.0, length 72",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275", "MTU 1500",
     "Flags [Master]", "DD Sequence Number 4021596152",
     "External LSA (5), LSA-ID 198.51.100.255, Advertising Router 192.0.2.2, seq 0x80000001, age "
     "3s, length 36",
     "checksum 0x3444",
     "Router LSA (1), LSA-ID 192.0.2.2, Advertising Router 192.0.2.2, seq 0x80000001, age 3s, "
     "length 36",
     "checksum 0x4476"},
    {"OSPFv2, LS-Request, Router-ID 192.0.2.2, Area 0.0.0.0, length 60",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275",
     "External LSA (5), LSA-ID 203.0.113.128, Advertising Router 192.0.2.1",
     "External LSA (5), LSA-ID 203.0.113.127, Advertising Router 192.0.2.1",
     "Router LSA (1), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1"},
    {"OSPFv2, Database Description, Router-ID 192.0.2.1, Area 0.0.0.0, length 32",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275", "MTU 1500", "Flags [none]",
     "DD Sequence Number 4021596152"},
    {"OSPFv2, LS-Request, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275",
     "External LSA (5), LSA-ID 198.51.100.255, Advertising Router 192.0.2.2",
     "Router LSA (1), LSA-ID 192.0.2.2, Advertising Router 192.0.2.2"},
    {"OSPFv2, LS-Update, Router-ID 192.0.2.2, Area 0.0.0.0, length 100",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275",
     "External LSA (5), LSA-ID 198.51.100.255, Advertising Router 192.0.2.2, seq 0x80000001, age "
     "4s, length 36",
     "checksum 0x3444", "Mask 255.255.255.0",
     "TOS 0, type 2 external metric 10000, Forwarding Address 0.0.0.0, Route Tag 0",
     "Router LSA (1), LSA-ID 192.0.2.2, Advertising Router 192.0.2.2, seq 0x80000001, age 4s, "
     "length 36",
     "checksum 0x4476", "1 link", "Stub Network 192.0.2.0, Mask 255.255.255.0, metric 10"},
    {"OSPFv2, LS-Update, Router-ID 192.0.2.1, Area 0.0.0.0, length 136",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943275",
     "External LSA (5), LSA-ID 203.0.113.128, Advertising Router 192.0.2.1, seq 0x80000001, age "
     "4s, length 36",
     "checksum 0xcdcb", "Mask 255.255.255.128",
     "TOS 0, type 2 external metric 10000, Forwarding Address 0.0.0.0, Route Tag 0",
     "External LSA (5), LSA-ID 203.0.113.127, Advertising Router 192.0.2.1, seq 0x80000001, age "
     "4s, length 36",
     "checksum 0xd7c2", "Mask 255.255.255.128",
     "TOS 0, type 2 external metric 10000, Forwarding Address 0.0.0.0, Route Tag 0",
     "Router LSA (1), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1, seq 0x80000001, age 4s, "
     "length 36",
     "checksum 0x5468", "1 link", "Stub Network 192.0.2.0, Mask 255.255.255.0, metric 10"},
    {"OSPFv2, LS-Ack, Router-ID 192.0.2.2, Area 0.0.0.0, length 84",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "External LSA (5), LSA-ID 203.0.113.128, Advertising Router 192.0.2.1, seq 0x80000001, age "
     "4s, length 36",
     "checksum 0xcdcb",
     "External LSA (5), LSA-ID 203.0.113.127, Advertising Router 192.0.2.1, seq 0x80000001, age "
     "4s, length 36",
     "checksum 0xd7c2",
     "Router LSA (1), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1, seq 0x80000001, age 4s, "
     "length 36",
     "checksum 0x5468"},
    {"OSPFv2, LS-Update, Router-ID 192.0.2.1, Area 0.0.0.0, length 60",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "Network LSA (2), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1, seq 0x80000001, age 1s, "
     "length 32",
     "checksum 0xd831", "Mask 255.255.255.0", "Attached Router 192.0.2.1",
     "Attached Router 192.0.2.2"},
    {"OSPFv2, LS-Ack, Router-ID 192.0.2.1, Area 0.0.0.0, length 64",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "External LSA (5), LSA-ID 198.51.100.255, Advertising Router 192.0.2.2, seq 0x80000001, age "
     "4s, length 36",
     "checksum 0x3444",
     "Router LSA (1), LSA-ID 192.0.2.2, Advertising Router 192.0.2.2, seq 0x80000001, age 4s, "
     "length 36",
     "checksum 0x4476"},
    {"OSPFv2, LS-Update, Router-ID 192.0.2.2, Area 0.0.0.0, length 64",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "Router LSA (1), LSA-ID 192.0.2.2, Advertising Router 192.0.2.2, seq 0x80000002, age 1s, "
     "length 36",
     "checksum 0xbb39", "1 link",
     "Transit Network, Designated Router 192.0.2.1, Interface Address 192.0.2.2, metric 10"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.1",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, LS-Update, Router-ID 192.0.2.1, Area 0.0.0.0, length 64",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "Router LSA (1), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1, seq 0x80000002, age 1s, "
     "length 36",
     "checksum 0xbd3a", "1 link",
     "Transit Network, Designated Router 192.0.2.1, Interface Address 192.0.2.1, metric 10"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, LS-Ack, Router-ID 192.0.2.1, Area 0.0.0.0, length 44",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "Router LSA (1), LSA-ID 192.0.2.2, Advertising Router 192.0.2.2, seq 0x80000002, age 1s, "
     "length 36",
     "checksum 0xbb39"},
    {"OSPFv2, LS-Ack, Router-ID 192.0.2.2, Area 0.0.0.0, length 64",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943276",
     "Network LSA (2), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1, seq 0x80000001, age 1s, "
     "length 32",
     "checksum 0xd831",
     "Router LSA (1), LSA-ID 192.0.2.1, Advertising Router 192.0.2.1, seq 0x80000002, age 1s, "
     "length 36",
     "checksum 0xbd3a"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943277",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943277",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943278",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943278",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943279",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943279",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943280",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943280",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, LS-Update, Router-ID 192.0.2.2, Area 0.0.0.0, length 64",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943280",
     "External LSA (5), LSA-ID 198.51.100.255, Advertising Router 192.0.2.2, seq 0x80000001, age "
     "3600s, length 36",
     "checksum 0x3444", "Mask 255.255.255.0",
     "TOS 0, type 2 external metric 10000, Forwarding Address 0.0.0.0, Route Tag 0"},
    {"OSPFv2, LS-Ack, Router-ID 192.0.2.1, Area 0.0.0.0, length 44",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943281",
     "External LSA (5), LSA-ID 198.51.100.255, Advertising Router 192.0.2.2, seq 0x80000001, age "
     "3600s, length 36",
     "checksum 0x3444"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943281",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943281",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943282",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943282",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2",
     "Neighbor 192.0.2.1"},
    {"OSPFv2, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 44",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943282",
     "Priority 1, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 48",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943283",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 0.0.0.0",
     "Neighbor 192.0.2.2"},
    {"OSPFv2, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 44",
     "Key-ID 1, Auth-Data length 16, Crypto Sequence Number 1797943284",
     "Priority 10, Hello Interval 2s, Dead Interval 8s",
     "Mask 255.255.255.0, Designated Router 192.0.2.1, Backup Designated Router 0.0.0.0"},
};

const std::vector<std::vector<std::string>> ospf6_expected = {
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 36", "checksum 0xf006",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 36", "checksum 0xa1ef",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0x2dfc",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0", "Neighbor 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0xdfe5",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0", "Neighbor 192.0.2.1"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0x2dfc",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0", "Neighbor 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0xdfe5",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 0.0.0.0, Backup Designated Router 0.0.0.0", "Neighbor 192.0.2.1"},
    {"OSPFv3, Database Description, Router-ID 192.0.2.1, Area 0.0.0.0, length 28",
     "checksum 0xba03", "MTU 1500", "DD Sequence Number 2731278130"},
    {"OSPFv3, Database Description, Router-ID 192.0.2.2, Area 0.0.0.0, length 28",
     "checksum 0xad2b", "MTU 1500", "DD Sequence Number 3176788347"},
    {"OSPFv3, Database Description, Router-ID 192.0.2.1, Area 0.0.0.0, length 128",
     "checksum 0x6f25", "MTU 1500", "DD Sequence Number 3176788347",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 3s, checksum 0xa655, length 36",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 3s, checksum 0x8c6f, length 36",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 3s, checksum 0x5e0d, length 24",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.1",
     "seq 0x80000001, age 3s, checksum 0xaca0, length 44",
     "Link LSA (0x0008, Link Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 3s, checksum 0xf4cd, length 56"},
    {"OSPFv3, Database Description, Router-ID 192.0.2.2, Area 0.0.0.0, length 108",
     "checksum 0xa42a", "MTU 1500", "DD Sequence Number 3176788348",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 3s, checksum 0x9f5b, length 36",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 3s, checksum 0x5812, length 24",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.2",
     "seq 0x80000001, age 3s, checksum 0xb496, length 44",
     "Link LSA (0x0008, Link Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 3s, checksum 0xd389, length 56"},
    {"OSPFv3, Database Description, Router-ID 192.0.2.1, Area 0.0.0.0, length 28",
     "checksum 0xad32", "MTU 1500", "DD Sequence Number 3176788348"},
    {"OSPFv3, LS-Request, Router-ID 192.0.2.1, Area 0.0.0.0, length 64", "checksum 0xda89",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.2",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.2",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.2",
     "Link LSA (0x0008, Link Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.2"},
    {"OSPFv3, LS-Request, Router-ID 192.0.2.2, Area 0.0.0.0, length 76", "checksum 0xd86b",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.1",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.1",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.1",
     "Link LSA (0x0008, Link Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1"},
    {"OSPFv3, LS-Update, Router-ID 192.0.2.2, Area 0.0.0.0, length 180", "checksum 0x749e",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 4s, checksum 0x9f5b, length 36", "metric 10000", "2001:db8:200::/48",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 4s, checksum 0x5812, length 24",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.2",
     "seq 0x80000001, age 4s, checksum 0xb496, length 44", "1 prefix",
     "Referenced Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.2",
     "2001:db8:1::/64, Options [none], metric 10",
     "Link LSA (0x0008, Link Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 4s, checksum 0xd389, length 56", "Priority 1",
     "Link-local address fe80::6cd5:47ff:fe8c:e561, 1 prefix", "2001:db8:1::/64"},
    {"OSPFv3, LS-Update, Router-ID 192.0.2.1, Area 0.0.0.0, length 216",
     "checksum 0x04c2",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0xa655, length 36",
     "metric 10000",
     "2001:db8:101::/48",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0x8c6f, length 36",
     "metric 10000",
     "2001:db8:100::/48",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0x5e0d, length 24",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0xaca0, length 44",
     "1 prefix",
     "Referenced Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.1",
     "2001:db8:1::/64, Options [none], metric 10",
     "Link LSA (0x0008, Link Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0xf4cd, length 56",
     "Priority 10",
     "Link-local address fe80::d80a:f4ff:fe46:765b, 1 prefix",
     "2001:db8:1::/64"},
    {"OSPFv3, LS-Ack, Router-ID 192.0.2.2, Area 0.0.0.0, length 116", "checksum 0x661e",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0xa655, length 36",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0x8c6f, length 36",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0x5e0d, length 24",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0xaca0, length 44",
     "Link LSA (0x0008, Link Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 4s, checksum 0xf4cd, length 56"},
    {"OSPFv3, LS-Update, Router-ID 192.0.2.1, Area 0.0.0.0, length 96", "checksum 0x3d64",
     "Network LSA (0x2002, Area Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 1s, checksum 0x26b3, length 32", "Attached Router 192.0.2.1",
     "Attached Router 192.0.2.2",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.2, Advertising Router "
     "192.0.2.1",
     "seq 0x80000001, age 1s, checksum 0xfd54, length 44", "1 prefix",
     "Referenced Network LSA (0x2002, Area Local scope), Link State ID 0.0.0.2, Advertising Router "
     "192.0.2.1",
     "2001:db8:1::/64, Options [none], metric 0"},
    {"OSPFv3, LS-Ack, Router-ID 192.0.2.1, Area 0.0.0.0, length 96", "checksum 0xf23f",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 4s, checksum 0x9f5b, length 36",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 4s, checksum 0x5812, length 24",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.2",
     "seq 0x80000001, age 4s, checksum 0xb496, length 44",
     "Link LSA (0x0008, Link Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 4s, checksum 0xd389, length 56"},
    {"OSPFv3, LS-Update, Router-ID 192.0.2.2, Area 0.0.0.0, length 92", "checksum 0xe059",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.2",
     "seq 0x80000002, age 1s, checksum 0xb7cd, length 40",
     "Transit Network, Designated Router Neighbor Router-ID 192.0.2.1, Neighbor Interface-ID 2, "
     "Interface-ID 2, metric 10",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.2",
     "seq 0x80000002, age 1s, checksum 0x9deb, length 32", "0 prefix",
     "Referenced Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0x5be2",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.1", "Neighbor 192.0.2.1"},
    {"OSPFv3, LS-Update, Router-ID 192.0.2.1, Area 0.0.0.0, length 92", "checksum 0x3970",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.1",
     "seq 0x80000002, age 1s, checksum 0xbdc8, length 40",
     "Transit Network, Designated Router Neighbor Router-ID 192.0.2.1, Neighbor Interface-ID 2, "
     "Interface-ID 2, metric 10",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.1",
     "seq 0x80000002, age 1s, checksum 0x95f5, length 32", "0 prefix",
     "Referenced Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.1"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0xa9f7",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.2"},
    {"OSPFv3, LS-Ack, Router-ID 192.0.2.1, Area 0.0.0.0, length 56", "checksum 0xe0e1",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.2",
     "seq 0x80000002, age 1s, checksum 0xb7cd, length 40",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.2",
     "seq 0x80000002, age 1s, checksum 0x9deb, length 32"},
    {"OSPFv3, LS-Ack, Router-ID 192.0.2.2, Area 0.0.0.0, length 96", "checksum 0xa30b",
     "Network LSA (0x2002, Area Local scope), Link State ID 0.0.0.2, Advertising Router 192.0.2.1",
     "seq 0x80000001, age 1s, checksum 0x26b3, length 32",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.2, Advertising Router "
     "192.0.2.1",
     "seq 0x80000001, age 1s, checksum 0xfd54, length 44",
     "Router LSA (0x2001, Area Local scope), Link State ID 0.0.0.0, Advertising Router 192.0.2.1",
     "seq 0x80000002, age 1s, checksum 0xbdc8, length 40",
     "Intra-Area Prefix LSA (0x2009, Area Local scope), Link State ID 0.0.0.0, Advertising Router "
     "192.0.2.1",
     "seq 0x80000002, age 1s, checksum 0x95f5, length 32"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0x5be1",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.1"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0xa9f7",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0xa9f7",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0x5be1",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.1"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0xa9f7",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0x5be1",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.1"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0x5be1",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.1"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0xa9f7",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.2"},
    {"OSPFv3, LS-Update, Router-ID 192.0.2.2, Area 0.0.0.0, length 56", "checksum 0xe97e",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 3600s, checksum 0x9f5b, length 36", "metric 10000", "2001:db8:200::/48"},
    {"OSPFv3, LS-Ack, Router-ID 192.0.2.1, Area 0.0.0.0, length 36", "checksum 0xcb87",
     "AS-External LSA (0x4005, AS Wide scope), Link State ID 0.0.0.1, Advertising Router 192.0.2.2",
     "seq 0x80000001, age 3600s, checksum 0x9f5b, length 36"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0x5be1",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.1"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0xa9f7",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0xa9f7",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 40", "checksum 0x5be1",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2", "Neighbor 192.0.2.1"},
    {"OSPFv3, Hello, Router-ID 192.0.2.2, Area 0.0.0.0, length 36", "checksum 0x1deb",
     "Interface-ID 2, Priority 1", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 40", "checksum 0x6bfa",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 0.0.0.0", "Neighbor 192.0.2.2"},
    {"OSPFv3, Hello, Router-ID 192.0.2.1, Area 0.0.0.0, length 36", "checksum 0x2e05",
     "Interface-ID 2, Priority 10", "Hello Interval 2s, Dead Interval 8s",
     "Designated Router 192.0.2.1, Backup Designated Router 0.0.0.0"},
};

const std::vector<std::vector<std::string>> eigrp_expected = {
    {"EIGRP v2, Hello, AS 100, seq 0, ack 0, length 40", "checksum 0xf268 (correct)",
     "flags [none]",
     "Parameters TLV (0x0001), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, Hold Time 15s",
     "Software Version TLV (0x0004), length 8: EIGRP release 8.4, TLV version 1.2"},
    {"EIGRP v2, Hello, AS 100, seq 0, ack 0, length 40", "checksum 0xf268 (correct)",
     "flags [none]",
     "Parameters TLV (0x0001), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, Hold Time 15s",
     "Software Version TLV (0x0004), length 8: EIGRP release 8.4, TLV version 1.2"},
    {"EIGRP v2, Hello, AS 100, seq 0, ack 0, length 40", "checksum 0xf268 (correct)",
     "flags [none]",
     "Parameters TLV (0x0001), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, Hold Time 15s",
     "Software Version TLV (0x0004), length 8: EIGRP release 8.4, TLV version 1.2"},
    {"EIGRP v2, Update, AS 100, seq 1, ack 0, length 20", "checksum 0xfd98 (correct)",
     "flags [Init]"},
    {"EIGRP v2, Hello, AS 100, seq 0, ack 0, length 40", "checksum 0xf268 (correct)",
     "flags [none]",
     "Parameters TLV (0x0001), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, Hold Time 15s",
     "Software Version TLV (0x0004), length 8: EIGRP release 8.4, TLV version 1.2"},
    {"EIGRP v2, Update, AS 100, seq 1, ack 1, length 20", "checksum 0xfd97 (correct)",
     "flags [Init]"},
    {"EIGRP v2, Update, AS 100, seq 2, ack 1, length 49", "checksum 0x6c32 (correct)",
     "flags [End-of-Table]", "IPv4 Internal Route TLV (0x0102), length 29: next hop 0.0.0.0",
     "delay 2560", "bandwidth 25600", "MTU 1, hop count 0, reliability 255/255, load 1/255",
     "internal tag 0", "prefix 203.0.113.1/32"},
    {"EIGRP v2, Update, AS 100, seq 2, ack 2, length 49", "checksum 0x3943 (correct)",
     "flags [End-of-Table]", "IPv4 Internal Route TLV (0x0102), length 29: next hop 0.0.0.0",
     "delay 2560", "bandwidth 25600", "MTU 1, hop count 0, reliability 255/255, load 1/255",
     "internal tag 0", "prefix 198.51.100.1/32"},
    {"EIGRP v2, Hello, AS 100, seq 0, ack 2, length 40", "checksum 0xf266 (correct)",
     "flags [none]",
     "Parameters TLV (0x0001), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, Hold Time 15s",
     "Software Version TLV (0x0004), length 8: EIGRP release 8.4, TLV version 1.2"},
    {"EIGRP v2, Hello, AS 100, seq 0, ack 2, length 40", "checksum 0xf266 (correct)",
     "flags [none]",
     "Parameters TLV (0x0001), length 12: K1 1, K2 0, K3 1, K4 0, K5 0, K6 0, Hold Time 15s",
     "Software Version TLV (0x0004), length 8: EIGRP release 8.4, TLV version 1.2"},
};

TEST(RoutingRealCapture, OspfV2AdjacencyWithCryptographicAuthentication) {
    for (int verbosity : {1, 2})
        expect_in_order(decode_capture("ospf.pcap", verbosity), ospf_expected);
    // Every LSA of an update carries a Fletcher checksum that is verified.
    size_t verified = 0;
    for (const auto& text : decode_capture("ospf.pcap", 1))
        for (size_t at = 0; (at = text.find(" (correct)", at)) != std::string::npos; at++)
            verified++;
    EXPECT_EQ(verified, 9u);
}

TEST(RoutingRealCapture, OspfV2SummaryLineAtVerbosityZero) {
    const auto lines = decode_capture("ospf.pcap", 0);
    ASSERT_EQ(lines.size(), ospf_expected.size());
    for (size_t i = 0; i < lines.size(); i++) {
        const std::string tail = ": " + ospf_expected[i][0];
        EXPECT_TRUE(lines[i].size() >= tail.size() &&
                    lines[i].compare(lines[i].size() - tail.size(), tail.size(), tail) == 0)
            << lines[i];
        EXPECT_EQ(lines[i].find("\n\t"), std::string::npos) << lines[i];
    }
}

TEST(RoutingRealCapture, Ospfv3Adjacency) {
    for (int verbosity : {1, 2})
        expect_in_order(decode_capture("ospfv3.pcap", verbosity), ospf6_expected);
}

// The packet checksum over the IPv6 pseudo-header verifies on every packet
// the routers sent.
TEST(RoutingRealCapture, Ospfv3PacketChecksumsVerify) {
    const auto packets = decode_capture("ospfv3.pcap", 1);
    ASSERT_EQ(packets.size(), 41u);
    for (const auto& text : packets)
        EXPECT_NE(text.find(" (correct)"), std::string::npos) << text;
}

TEST(RoutingRealCapture, EigrpHelloAndUpdateExchange) {
    for (int verbosity : {1, 2})
        expect_in_order(decode_capture("eigrp.pcap", verbosity), eigrp_expected);
}

}  // namespace
}  // namespace netsift
