// RADIUS packets: every kind of attribute value, the tunnel tags, vendor
// attributes and EAP inside, passwords by length only, attribute lengths
// that stop the walk, truncation, and -T radius.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/application/security.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

bytes attribute(uint8_t type, const bytes& value) {
    return builder().u8(type).u8(uint8_t(2 + value.size())).raw(value);
}
bytes text_attribute(uint8_t type, const std::string& value) {
    return attribute(type, bytes(value.begin(), value.end()));
}
bytes u32(uint32_t v) { return builder().be32(v); }

bytes packet(uint8_t code, uint8_t id, const bytes& attributes) {
    return builder()
        .u8(code)
        .u8(id)
        .be16(uint16_t(20 + attributes.size()))
        .raw(bytes(16, 0x11))
        .raw(attributes);
}

std::string radius_text(const bytes& p, int verbosity, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(p, radius_print, caplen);
}

const std::string authenticator = "\n\t  Authenticator 0x11111111111111111111111111111111";

// An Access-Request for 802.1X: identity, password, an EAP identity
// response, a tunnel VLAN assignment with tags, a vendor attribute.
bytes access_request() {
    return packet(1, 0x2a,
                  builder()
                      .raw(text_attribute(1, "alice"))
                      .raw(attribute(2, bytes(16, 0x99)))
                      .raw(attribute(4, {192, 0, 2, 7}))
                      .raw(attribute(61, u32(15)))
                      .raw(attribute(79, builder().u8(2).u8(7).be16(10).u8(1).text("alice").get()))
                      .raw(attribute(64, {0x01, 0, 0, 13}))
                      .raw(attribute(81, builder().u8(0x01).text("100").get()))
                      .raw(attribute(69, bytes(19, 0x42)))
                      .raw(attribute(26, builder().be32(311).u8(7).u8(6).be32(1).get()))
                      .raw(attribute(55, u32(1798000000)))
                      .raw(attribute(97, {0, 64, 0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 0}))
                      .raw(attribute(200, {0xde, 0xad})));
}

TEST(Radius, Packets) {
    struct row {
        const char* what;
        bytes message;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"brief", access_request(), 0, "RADIUS, Access-Request (1), id 0x2a, length 136"},
        {"every attribute", access_request(), 1,
         "RADIUS, Access-Request (1), id 0x2a, length 136" + authenticator +
             "\n\t  User-Name (1), length 7: alice"
             "\n\t  User-Password (2), length 18: [16 bytes]"
             "\n\t  NAS-IP-Address (4), length 6: 192.0.2.7"
             "\n\t  NAS-Port-Type (61), length 6: Ethernet (15)"
             "\n\t  EAP-Message (79), length 12: EAP Response (2), id 7, length 10, Identity (1): alice"
             "\n\t  Tunnel-Type (64), length 6: Tag[1] VLAN (13)"
             "\n\t  Tunnel-Private-Group-ID (81), length 6: Tag[1] 100"
             "\n\t  Tunnel-Password (69), length 21: [19 bytes]"
             "\n\t  Vendor-Specific (26), length 12: Vendor 311"
             "\n\t    vendor attribute 7, length 6: 0x00000001"
             "\n\t  Event-Timestamp (55), length 6: 2026-12-23 04:26:40 UTC"
             "\n\t  Framed-IPv6-Prefix (97), length 12: 2001:db8:1::/64"
             "\n\t  Unknown Attribute (200), length 4: 0xdead"},
        {"dynamic authorization: a NAK with its error cause",
         packet(42, 3, attribute(101, u32(503))), 1,
         "RADIUS, Disconnect-NAK (42), id 0x03, length 26" + authenticator +
             "\n\t  Error-Cause (101), length 6: Session Context Not Found (503)"},
        {"an integer of the wrong size", packet(4, 1, attribute(5, {1, 2})), 1,
         "RADIUS, Accounting-Request (4), id 0x01, length 24" + authenticator +
             "\n\t  NAS-Port (5), length 4: [bad value length 2] 0x0102"},
        {"attribute length 0 stops the walk",
         packet(1, 1, builder().u8(1).u8(0).raw(text_attribute(1, "x")).get()), 1,
         "RADIUS, Access-Request (1), id 0x01, length 25" + authenticator +
             "\n\t  User-Name (1), length 0 [bad attribute length 0]"},
        {"attribute length 1 stops the walk", packet(1, 1, {18, 1, 0, 0}), 1,
         "RADIUS, Access-Request (1), id 0x01, length 24" + authenticator +
             "\n\t  Reply-Message (18), length 1 [bad attribute length 1]"},
        {"attribute past the packet's length", packet(1, 1, {1, 9, 'a', 'b'}), 1,
         "RADIUS, Access-Request (1), id 0x01, length 24" + authenticator +
             "\n\t  User-Name (1), length 9 [attribute past the packet end]"},
        {"a packet length below the header", builder(packet(2, 1, {})).put_be16(2, 19), 1,
         "RADIUS, Access-Accept (2), id 0x01, length 19 [bad length 19]"},
        {"a packet length past the datagram", builder(packet(2, 1, {})).put_be16(2, 40), 0,
         "RADIUS, Access-Accept (2), id 0x01, length 40 [length 40 > 20]"},
    };
    for (const row& r : rows) EXPECT_EQ(radius_text(r.message, r.verbosity), r.expected) << r.what;
}

TEST(Radius, EveryTruncationEndsWithTheMarker) {
    const bytes p = access_request();
    for (size_t caplen = 0; caplen < p.size(); ++caplen) {
        const std::string out = radius_text(p, 1, caplen);
        SCOPED_TRACE("caplen " + std::to_string(caplen) + ": " + out);
        // An attribute is shown only once its whole value is captured, so
        // the EAP message inside never sees a cut.
        const std::string marker = "[|radius]";
        ASSERT_GE(out.size(), marker.size());
        EXPECT_EQ(out.substr(out.size() - marker.size()), marker);
    }
}

// -T radius decodes any UDP port as RADIUS.
TEST(Radius, ForcedType) {
    const auto a = support::ip4("192.0.2.1"), b = support::ip4("192.0.2.2");
    const bytes ip = support::ipv4_packet(
        a, b, 17, support::udp_datagram(support::addr(a), support::addr(b), 40000, 40001,
                                        packet(12, 9, {})));
    support::decode_session s;
    s.opts.packet_type = PT_RADIUS;
    EXPECT_EQ(s.run(ip, ip_print),
              "IP 192.0.2.1.40000 > 192.0.2.2.40001: RADIUS, Status-Server (12), id 0x09, length 20");
}

}  // namespace
}  // namespace netsift
