// A real BGP session between two BIRD daemons, recorded with netsift's own
// -w by scripts/record-bgp-session: every message decodes whole at -v.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

std::string data_file(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../data/" + name;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

TEST(BgpCapture, BirdSessionDecodesMessageByMessage) {
    const support::read_back capture = support::read_savefile(data_file("bgp_bird.pcap"));
    ASSERT_EQ(capture.link_type, 1);
    support::decode_session s;
    s.opts.verbosity = 1;
    std::string all;
    for (const support::read_record& r : capture.records) {
        std::string text = s.packet(1, r.data);
        EXPECT_EQ(text.find("[|"), std::string::npos) << text;
        all += text;
    }
    // Two sessions (IPv4 and IPv6 transport), each opened by both sides and
    // shut down by AS 65001.
    EXPECT_EQ(count(all, "Open Message (1)"), 4u);
    EXPECT_EQ(count(all, "Version 4, my AS 65001, Holdtime 9s, ID 192.0.2.1"), 2u);
    EXPECT_EQ(count(all, "Version 4, my AS 65002, Holdtime 9s, ID 192.0.2.2"), 2u);
    EXPECT_EQ(count(all, "\n\t\t 4 Byte AS 65001"), 2u);
    EXPECT_EQ(count(all, "\n\t\tAFI IPv4 (1), SAFI Unicast (1), Send/Receive: Both"), 2u);
    EXPECT_EQ(count(all, "\n\t\tRestart Flags: [none], Restart Time 120s"), 4u);
    EXPECT_EQ(count(all,
                    "Notification Message (3), length: 21, Cease (6), subcode "
                    "Administratively Shutdown (2)"),
              2u);
    EXPECT_GE(count(all, "Keepalive Message (4), length: 19"), 8u);
    EXPECT_EQ(count(all, "End-of-Rib Marker (empty NLRI)"), 4u);

    // IPv4 unicast with add-path identifiers, IPv6 unicast over MP_REACH with
    // a global and a link-local next hop, and the communities of both sides.
    EXPECT_EQ(count(all, "\n\t  Next Hop (3), length: 4, Flags [T]: 192.0.2.1"), 1u);
    EXPECT_EQ(count(all, "\n\t  Multi Exit Discriminator (4), length: 4, Flags [O]: 50"), 2u);
    EXPECT_EQ(count(all, "\n\t    198.51.100.0/24, path-id "), 1u);
    EXPECT_EQ(count(all, "\n\t    203.0.113.0/25, path-id "), 1u);
    EXPECT_EQ(count(all, "\n\t    198.51.100.128/25, path-id "), 1u);
    EXPECT_EQ(count(all, "\n\t    nexthop: 2001:db8::1, fe80::"), 1u);
    EXPECT_EQ(count(all, "\n\t      2001:db8:100::/48\n\t      2001:db8:200::/56"), 1u);
    EXPECT_EQ(count(all, "\n\t      2001:db8:300::/48"), 1u);
    EXPECT_EQ(count(all, "AS Path (2), length: 6, Flags [T]: 65001 \n"), 2u);
    EXPECT_EQ(count(all, "Community (8), length: 8, Flags [OT]: 65001:100,  NO_EXPORT"), 2u);
    EXPECT_EQ(count(all, "target (0x0002), Flags [none]: 65002:9 (= 0.0.0.9)"), 2u);
    EXPECT_EQ(count(all, "\n\t    0x0000:  0000 fde9 0000 0007 0000 0001"), 2u);
    EXPECT_EQ(count(all, "illegal"), 0u);
}

}  // namespace
}  // namespace netsift
