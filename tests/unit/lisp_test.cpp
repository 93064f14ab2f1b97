// LISP control messages (RFC 9301): one of each type with records and
// locators, the encapsulated Map-Request handed on, lying counts and
// lengths, truncation.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/other/tunnels.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

std::string run(const bytes& b, int verbosity = 1, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(b, lisp_print, caplen);
}

bytes v4(const char* a) {
    return support::addr(support::ip4(a));
}

// An EID-record with one IPv4 locator.
bytes record(const char* eid, uint8_t mask, const char* rloc) {
    return builder()
        .be32(1440)  // TTL
        .u8(1)       // locator count
        .u8(mask)
        .be16(0x1000)  // action 0, authoritative
        .be16(0x0005)  // map version 5
        .be16(1)
        .raw(v4(eid))
        .u8(1)
        .u8(100)
        .u8(255)
        .u8(0)
        .be16(0x0005)  // L and R
        .be16(1)
        .raw(v4(rloc));
}

bytes map_request() {
    return builder()
        .be32(0x18000001)  // type 1, A (authoritative); one record
        .be64(0x0102030405060708)
        .be16(1)
        .raw(v4("192.0.2.1"))  // source EID
        .be16(1)
        .raw(v4("198.51.100.1"))  // ITR-RLOC
        .u8(0)
        .u8(24)
        .be16(1)
        .raw(v4("192.0.2.0"));
}

TEST(Lisp, ControlMessages) {
    const bytes reply =
        builder().be32(0x20000001).be64(7).raw(record("192.0.2.0", 24, "203.0.113.9"));
    const bytes reg = builder()
                          .be32(0x38000101)  // type 3, P; M; one record
                          .be64(9)
                          .u8(1)
                          .u8(2)
                          .be16(4)
                          .be32(0xcafef00d)
                          .raw(record("192.0.2.0", 24, "203.0.113.9"));
    const bytes notify = builder().be32(0x40000000).be64(9).u8(1).u8(2).be16(0);
    const struct {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    } cases[] = {
        {"Map-Request", map_request(), 1,
         "LISP Map-Request, flags [A], records 1, nonce 0x0102030405060708, source EID "
         "192.0.2.1, ITR-RLOC 198.51.100.1\n\t  EID 192.0.2.0/24"},
        {"Map-Reply with a record and a locator", reply, 1,
         "LISP Map-Reply, flags [none], records 1, nonce 0x0000000000000007"
         "\n\t  EID 192.0.2.0/24, ttl 1440, action No-Action (0), authoritative, map version 5, "
         "locators 1\n\t    RLOC 203.0.113.9, priority 1, weight 100, m-priority 255, m-weight 0, "
         "flags [L, R]"},
        {"Map-Register at verbosity 0", reg, 0,
         "LISP Map-Register, flags [P, M], records 1, nonce 0x0000000000000009, key id 1, "
         "algorithm 2, auth length 4"},
        {"Map-Register at -v: authentication data and record", reg, 1,
         "LISP Map-Register, flags [P, M], records 1, nonce 0x0000000000000009, key id 1, "
         "algorithm 2, auth length 4\n\t  auth 0x0000:  cafe f00d"
         "\n\t  EID 192.0.2.0/24, ttl 1440, action No-Action (0), authoritative, map version 5, "
         "locators 1\n\t    RLOC 203.0.113.9, priority 1, weight 100, m-priority 255, m-weight 0, "
         "flags [L, R]"},
        {"Map-Notify without records", notify, 1,
         "LISP Map-Notify, flags [none], records 0, nonce 0x0000000000000009, key id 1, "
         "algorithm 2, auth length 0"},
        {"Map-Referral with a referral record",
         builder()
             .be32(0x60000001)
             .be64(7)
             .be32(60)
             .u8(1)
             .u8(16)
             .be16(0x2000)
             .be16(0)
             .be16(1)
             .raw(v4("192.0.0.0"))
             .u8(1)
             .u8(1)
             .u8(0)
             .u8(0)
             .be16(0)
             .be16(1)
             .raw(v4("203.0.113.7")),
         1,
         "LISP Map-Referral, flags [none], records 1, nonce 0x0000000000000007"
         "\n\t  EID 192.0.0.0/16, ttl 60, action MS-Referral (1), map version 0, locators 1"
         "\n\t    RLOC 203.0.113.7, priority 1, weight 1, m-priority 0, m-weight 0, flags [none]"},
        {"a record count past the message",
         builder().be32(0x20000002).be64(7).raw(record("192.0.2.0", 24, "203.0.113.9")), 1,
         "LISP Map-Reply, flags [none], records 2, nonce 0x0000000000000007"
         "\n\t  EID 192.0.2.0/24, ttl 1440, action No-Action (0), authoritative, map version 5, "
         "locators 1\n\t    RLOC 203.0.113.9, priority 1, weight 100, m-priority 255, m-weight 0, "
         "flags [L, R] [records past the message]"},
        {"an authentication length past the message",
         builder().be32(0x30000000).be64(9).u8(1).u8(2).be16(40), 1,
         "LISP Map-Register, flags [none], records 0, nonce 0x0000000000000009, key id 1, "
         "algorithm 2, auth length 40 [bad auth length]"},
        {"an AFI of unknown address length",
         builder().be32(0x20000001).be64(7).be32(60).u8(0).u8(8).be16(0).be16(0).be16(99).be32(0),
         1,
         "LISP Map-Reply, flags [none], records 1, nonce 0x0000000000000007\n\t  EID AFI 99 "
         "[unknown address length]"},
        {"an LCAF EID is skipped by its length",
         builder()
             .be32(0x20000001)
             .be64(7)
             .be32(60)
             .u8(0)
             .u8(8)
             .be16(0)
             .be16(0)
             .be16(16387)
             .u8(0)
             .u8(0)
             .u8(2)
             .u8(0)
             .be16(4)
             .be32(0),
         1,
         "LISP Map-Reply, flags [none], records 1, nonce 0x0000000000000007\n\t  EID LCAF type 2, "
         "length 4/8, ttl 60, action No-Action (0), map version 0, locators 0"},
        {"an unknown type", builder().be32(0xa0000000), 0, "LISP type 10, length 4"},
        {"shorter than a header", {0x10, 0}, 0, "LISP, bad length 2"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.packet, c.verbosity), c.expected) << c.what;
}

// An Encapsulated Control Message carries an IP packet whose UDP payload is
// the Map-Request; it decodes as a whole packet.
TEST(Lisp, EncapsulatedMapRequest) {
    const bytes udp =
        support::udp_datagram(v4("192.0.2.1"), v4("203.0.113.5"), 4342, 4342, map_request());
    const bytes ecm = builder()
                          .be32(0x80000000)
                          .raw(support::ipv4_packet(support::ip4("192.0.2.1"),
                                                    support::ip4("203.0.113.5"), 17, udp));
    EXPECT_EQ(run(ecm, 0),
              "LISP Encapsulated Control Message, flags [none], length " +
                  std::to_string(ecm.size()) +
                  ": IP 192.0.2.1.4342 > 203.0.113.5.4342: LISP Map-Request, flags [A], records 1, "
                  "nonce 0x0102030405060708, source EID 192.0.2.1, ITR-RLOC 198.51.100.1");
}

TEST(Lisp, EveryTruncationEndsInTheMarker) {
    const bytes reply =
        builder().be32(0x20000001).be64(7).raw(record("192.0.2.0", 24, "203.0.113.9"));
    for (const bytes& packet : {map_request(), reply}) {
        for (size_t cut = 0; cut < packet.size(); cut++) {
            const std::string got = run(packet, 1, cut);
            EXPECT_EQ(got.substr(got.size() - 7), "[|lisp]") << "cut " << cut << ": " << got;
        }
    }
}

}  // namespace
}  // namespace netsift
