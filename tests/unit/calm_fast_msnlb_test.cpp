// CALM FAST (0x1111) and the MS NLB heartbeat (0x886f) on Ethernet.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

const mac a = mac_addr("02:00:00:00:00:01"), b = mac_addr("ff:ff:ff:ff:ff:ff");

std::string decode(const bytes& frame, int verbosity = 0, size_t caplen = size_t(-1),
                   int link_header = 0) {
    decode_session s;
    s.opts.numeric = 1;
    s.opts.verbosity = verbosity;
    s.opts.timestamp_style = 1;
    s.opts.link_header = link_header;
    return s.packet(1, frame, caplen);
}

bytes heartbeat(uint32_t signature, const bytes& state) {
    return builder().le32(signature).le32(0x00000210).le32(3)
        .raw({192, 0, 2, 100}).raw({192, 0, 2, 3}).raw(state);
}

TEST(MsNlb, Heartbeat) {
    const bytes state = builder().le16(3).le16(1).zeros(4);
    const bytes f = ether_frame(b, a, 0x886f, heartbeat(0xc0de01bf, state));
    struct row {
        const char* what;
        bytes frame;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"summary", f, 0,
         "MS NLB heartbeat, host id 3, cluster IP 192.0.2.100, dedicated IP 192.0.2.3, state 8 bytes"},
        {"signature and version at -v", f, 1,
         "MS NLB heartbeat, signature 0xc0de01bf, version 0x00000210, host id 3, cluster IP "
         "192.0.2.100, dedicated IP 192.0.2.3, state 8 bytes"},
        {"the state dumped at -vv", f, 2,
         "MS NLB heartbeat, signature 0xc0de01bf, version 0x00000210, host id 3, cluster IP "
         "192.0.2.100, dedicated IP 192.0.2.3, state 8 bytes\n\t0x0000:  0300 0100 0000 0000"},
        {"another signature is shown", ether_frame(b, a, 0x886f, heartbeat(0x12345678, {})), 0,
         "MS NLB heartbeat, signature 0x12345678 (unknown), host id 3, cluster IP 192.0.2.100, "
         "dedicated IP 192.0.2.3"},
    };
    for (const row& r : rows) EXPECT_EQ(decode(r.frame, r.verbosity), r.expected) << r.what;
    for (size_t cut = 14; cut < 14 + 20; ++cut)
        EXPECT_EQ(decode(f, 0, cut), "MS NLB heartbeat [|msnlb]") << cut;
    // Cut in the state: what is captured is dumped, nothing past it.
    EXPECT_EQ(decode(f, 2, 14 + 22),
              "MS NLB heartbeat, signature 0xc0de01bf, version 0x00000210, host id 3, cluster IP "
              "192.0.2.100, dedicated IP 192.0.2.3, state 8 bytes\n\t0x0000:  0300");
}

TEST(CalmFast, LengthAndPayload) {
    const bytes payload = {0x01, 0x02, 0x03, 0x04, 0x05};
    const bytes f = ether_frame(b, a, 0x1111, payload);
    // The payload goes to the default payload printer, as far as captured.
    EXPECT_EQ(decode(f), "CALM FAST, length 5\n\t0x0000:  0102 0304 05                             .....");
    EXPECT_EQ(decode(f, 0, 16), "CALM FAST, length 5\n\t0x0000:  0102                                     ..");
    EXPECT_EQ(decode(f, 0, 14), "CALM FAST, length 5");
    // The sender is in the Ethernet header that -e shows.
    EXPECT_EQ(decode(f, 0, 14, 1),
              "02:00:00:00:00:01 > ff:ff:ff:ff:ff:ff, ethertype CALM FAST (0x1111), length 19: "
              "CALM FAST, length 5");
}

}  // namespace
}  // namespace netsift::support
