// EGP (RFC 904) messages in IPv4, each message kind, the update's gateway
// blocks and every cut.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decode.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

const mac a = mac_addr("02:00:00:00:00:01"), b = mac_addr("02:00:00:00:00:02");

// An EGPv2 message of AS 65001, sequence 7, with its checksum.
bytes egp(uint8_t type, uint8_t code, uint8_t status, const bytes& body, bool bad_sum = false) {
    const bytes m = builder().u8(2).u8(type).u8(code).u8(status).be16(0).be16(65001).be16(7).raw(body);
    return builder(m).put_be16(4, uint16_t(inet_sum({&m}) ^ (bad_sum ? 0x1111 : 0)));
}

// The checksum field of a message, as -v shows it.
std::string checksum_text(const bytes& m) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04x", unsigned(m[4] << 8 | m[5]));
    return buf;
}

bytes frame(const bytes& message) {
    return ether_frame(b, a, 0x0800, ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), 8, message));
}

std::string decode(const bytes& frame, int verbosity = 0, size_t caplen = size_t(-1)) {
    return decode_ethernet(frame, verbosity, caplen);
}

// The text after the IPv4 layer's.
std::string egp_text(const bytes& message, int verbosity = 0, size_t cut = size_t(-1)) {
    const std::string out = decode(frame(message), verbosity, cut == size_t(-1) ? cut : 34 + cut);
    const std::string prefix = "192.0.2.1 > 192.0.2.2: ";
    const size_t at = out.find(prefix);
    return at == std::string::npos ? "no prefix in: " + out : out.substr(at + prefix.size());
}

// An update from source network 10.0.0.0 (class A: gateways by their
// three host bytes) with one interior and one exterior gateway.
bytes update_body() {
    return builder()
        .u8(1).u8(1).raw({10, 0, 0, 0})
        .raw({0, 0, 5}).u8(2)             // gateway 10.0.0.5, two distances
        .u8(1).u8(2).raw({11}).raw({172, 16})  // distance 1: 11.0.0.0, 172.16.0.0
        .u8(3).u8(1).raw({192, 168, 7})   // distance 3: 192.168.7.0
        .raw({0, 1, 2}).u8(1)             // gateway 10.0.1.2, one distance
        .u8(0).u8(0);
}

TEST(Egp, MessageKinds) {
    struct row {
        const char* what;
        bytes message;
        int verbosity;
        std::string expected;
    };
    const std::string head = "EGPv2, AS 65001, seq 7, length ";
    const row rows[] = {
        {"acquisition request", egp(3, 0, 1, builder().be16(30).be16(120)), 0,
         head + "14: Neighbor Acquisition Request, status Active-Mode, hello interval 30s, "
                "poll interval 120s"},
        {"acquisition refuse has no intervals", egp(3, 2, 4, builder().be16(0).be16(0)), 0,
         head + "14: Neighbor Acquisition Refuse, status Administratively-Prohibited"},
        {"its unused intervals at -v", egp(3, 2, 4, builder().be16(0).be16(0)), 1,
         head.substr(0, head.size() - 9) + ", length 14, cksum 0x" + checksum_text(egp(3, 2, 4, builder().be16(0).be16(0))) + ": Neighbor Acquisition Refuse, status Administratively-Prohibited, hello interval 0s, poll interval 0s"},
        {"cease-ack", egp(3, 4, 5, {}), 0, head + "10: Neighbor Acquisition Cease-ack, status Going-Down"},
        {"hello", egp(5, 0, 1, {}), 0, head + "10: Neighbor Reachability Hello, status Up"},
        {"I-H-U with checksum at -v", egp(5, 1, 2, {}), 1,
         head.substr(0, head.size() - 9) + ", length 10, cksum 0x" + checksum_text(egp(5, 1, 2, {})) + ": Neighbor Reachability I-H-U, status Down"},
        {"poll", egp(2, 0, 0, builder().be16(0).raw({10, 0, 0, 0})), 0,
         head + "16: Poll, status Indeterminate, source net 10.0.0.0"},
        {"update summary", egp(1, 0, 0x81, update_body()), 0,
         head + "36: Update, status Up, unsolicited, source net 10.0.0.0, 1 interior, 1 exterior gateways"},
        {"error", egp(8, 0, 1, builder().be16(4).raw(egp(2, 0, 0, {}))), 0,
         head + "22: Error, status Up, reason Excessive polling rate"},
        {"unknown type", egp(9, 3, 4, {}), 0, head + "10: type 9, code 3, status 4"},
        {"unknown names fall back to numbers", egp(3, 7, 9, builder().be16(1).be16(2)), 0,
         head + "14: Neighbor Acquisition code 7, status 9"},
        {"other version", builder().u8(3).zeros(9), 0, "EGPv3 (not decoded), length 10"},
    };
    for (const row& r : rows) EXPECT_EQ(egp_text(r.message, r.verbosity), r.expected) << r.what;
}

TEST(Egp, UpdateGatewayBlocksAndChecksum) {
    EXPECT_EQ(egp_text(egp(1, 0, 1, update_body()), 1).substr(47),
              ": Update, status Up, source net 10.0.0.0, 1 interior, 1 exterior gateways"
              "\n\t  gateway 10.0.0.5 (interior), 2 distances"
              "\n\t    distance 1, 2 nets: 11.0.0.0 172.16.0.0"
              "\n\t    distance 3, 1 net: 192.168.7.0"
              "\n\t  gateway 10.0.1.2 (exterior), 1 distance"
              "\n\t    distance 0, 0 nets:");
    // A class D network number has no network part to read.
    const bytes class_d = builder().u8(1).u8(0).raw({10, 0, 0, 0}).raw({0, 0, 1}).u8(1).u8(1).u8(1).u8(224);
    const std::string bad = egp_text(egp(1, 0, 1, class_d), 1);
    EXPECT_NE(bad.find("distance 1, 1 net: [bad net class]"), std::string::npos) << bad;
    const std::string sum = egp_text(egp(5, 0, 1, {}, true), 1);
    EXPECT_NE(sum.find(" (bad): Neighbor"), std::string::npos) << sum;
}

// Every cut of each message prints the text so far and the marker, never
// reading past the capture.
TEST(Egp, EveryCut) {
    const bytes messages[] = {egp(3, 0, 1, builder().be16(30).be16(120)), egp(1, 0, 1, update_body()),
                              egp(8, 0, 1, builder().be16(4).raw(egp(2, 0, 0, {}))),
                              egp(2, 0, 0, builder().be16(0).raw({10, 0, 0, 0}))};
    for (const bytes& m : messages) {
        for (int verbosity = 0; verbosity <= 1; ++verbosity) {
            const std::string full = egp_text(m, verbosity);
            for (size_t cut = 0; cut < m.size(); ++cut) {
                const std::string out = egp_text(m, verbosity, cut);
                SCOPED_TRACE(std::to_string(cut) + ": " + out);
                size_t marker = out.find("[|egp]");
                // At -v0 an update's gateway blocks and the header an error
                // quotes are not read.
                if (marker == std::string::npos && verbosity == 0 && cut >= 12) {
                    EXPECT_EQ(out, full);
                    continue;
                }
                ASSERT_NE(marker, std::string::npos);
                if (marker > 0 && (out[marker - 1] == ' ' || out[marker - 1] == '\t')) --marker;
                EXPECT_EQ(full.compare(0, marker, out, 0, marker), 0) << full;
            }
        }
    }
}

}  // namespace
}  // namespace netsift::support
