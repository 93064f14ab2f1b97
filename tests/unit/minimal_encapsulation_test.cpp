// Minimal encapsulation within IP (RFC 2004): the forwarding header, the
// inner datagram decoded between its original addresses (with its
// transport checksum over them), nesting and cuts.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

const mac a = mac_addr("02:00:00:00:00:01"), b = mac_addr("02:00:00:00:00:02");
const ipv4 home_agent = ip4("192.0.2.1"), care_of = ip4("198.51.100.7");
const ipv4 correspondent = ip4("203.0.113.5"), mobile = ip4("10.1.2.3");

// The forwarding header for an inner datagram of `protocol`, with its
// checksum over the header alone.
bytes forwarding_header(uint8_t protocol, const ipv4& destination, const ipv4* source) {
    builder h;
    h.u8(protocol).u8(source ? 0x80 : 0).be16(0).raw(addr(destination));
    if (source) h.raw(addr(*source));
    const bytes m = h;
    return builder(m).put_be16(2, inet_sum({&m}));
}

bytes frame(const bytes& payload) {
    return ether_frame(b, a, 0x0800, ipv4_packet(home_agent, care_of, 55, payload));
}

std::string decode(const bytes& frame, int verbosity = 0, size_t caplen = size_t(-1)) {
    return decode_ethernet(frame, verbosity, caplen);
}

TEST(MinimalEncapsulation, InnerDatagramBetweenOriginalAddresses) {
    // The UDP checksum is over the original addresses, so it verifies only
    // when the inner datagram is decoded between them.
    const bytes udp = udp_datagram(addr(correspondent), addr(mobile), 4000, 5000, {1, 2, 3, 4});
    const bytes with_source = builder(forwarding_header(17, mobile, &correspondent)).raw(udp);
    // Without the S bit the original source is the outer one.
    const bytes udp_from_agent = udp_datagram(addr(home_agent), addr(mobile), 4000, 5000, {1, 2});
    const bytes without_source = builder(forwarding_header(17, mobile, nullptr)).raw(udp_from_agent);
    const bytes unknown_inner = builder(forwarding_header(200, mobile, nullptr)).raw({9, 9});
    bytes bad_sum = with_source;
    bad_sum[2] ^= 0x55;
    struct row {
        const char* what;
        bytes payload;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"S bit set", with_source, 0,
         "IP 192.0.2.1 > 198.51.100.7: min-encap: 203.0.113.5.4000 > 10.1.2.3.5000: UDP, length 4"},
        {"S bit clear", without_source, 0,
         "IP 192.0.2.1 > 198.51.100.7: min-encap: 192.0.2.1.4000 > 10.1.2.3.5000: UDP, length 2"},
        {"a protocol without a decoder shows the original addresses", unknown_inner, 0,
         "IP 192.0.2.1 > 198.51.100.7: min-encap: 192.0.2.1 > 10.1.2.3:  ip-proto-200 2"},
        {"header fields and the inner checksum at -vv", with_source, 2,
         "min-encap (proto UDP (17), S 1, cksum 0x" +
             [&] {
                 char buf[8];
                 std::snprintf(buf, sizeof buf, "%04x", unsigned(with_source[2] << 8 | with_source[3]));
                 return std::string(buf);
             }() +
             ", orig dst 10.1.2.3, orig src 203.0.113.5): 203.0.113.5.4000 > 10.1.2.3.5000: "
             "[udp sum ok] UDP, length 4"},
        {"short datagram", bytes{17, 0, 0, 0, 10, 1}, 0,
         "IP 192.0.2.1 > 198.51.100.7: min-encap [|min-encap]"},
    };
    for (const row& r : rows) {
        const std::string out = decode(frame(r.payload), r.verbosity);
        if (r.verbosity == 0)
            EXPECT_EQ(out, r.expected) << r.what;
        else
            EXPECT_NE(out.find(r.expected), std::string::npos) << r.what << ": " << out;
    }
    const std::string bad = decode(frame(bad_sum), 1);
    EXPECT_NE(bad.find(" (bad), orig dst"), std::string::npos) << bad;
}

TEST(MinimalEncapsulation, NestedLevelsAndTheirCap) {
    // Each level carries the next; the innermost is UDP.
    bytes inner = udp_datagram(addr(correspondent), addr(mobile), 4000, 5000, {7});
    inner = builder(forwarding_header(17, mobile, &correspondent)).raw(inner);
    const bytes twice = builder(forwarding_header(55, mobile, nullptr)).raw(inner);
    EXPECT_EQ(decode(frame(twice)),
              "IP 192.0.2.1 > 198.51.100.7: min-encap: 192.0.2.1 > 10.1.2.3: min-encap: 203.0.113.5.4000 > "
              "10.1.2.3.5000: UDP, length 1");
    // Far deeper than the tunnel cap: decoding stops there, without a crash.
    bytes deep = inner;
    for (int i = 0; i < 200; ++i) deep = builder(forwarding_header(55, mobile, nullptr)).raw(deep);
    decode_session s;
    s.opts.numeric = 1;
    s.opts.timestamp_style = 1;
    s.opts.suppress_default_payload = 1;
    const std::string out = s.packet(1, frame(deep));
    size_t levels = 0;
    for (size_t at = out.find("min-encap"); at != std::string::npos; at = out.find("min-encap", at + 1))
        ++levels;
    EXPECT_EQ(levels, 33u) << out;
    EXPECT_EQ(out.find("UDP"), std::string::npos);
}

TEST(MinimalEncapsulation, EveryCut) {
    const bytes udp = udp_datagram(addr(correspondent), addr(mobile), 4000, 5000, {1, 2, 3, 4});
    const bytes payload = builder(forwarding_header(17, mobile, &correspondent)).raw(udp);
    const bytes f = frame(payload);
    for (int verbosity = 0; verbosity <= 1; ++verbosity) {
        for (size_t cut = 34; cut < f.size(); ++cut) {
            const std::string out = decode(f, verbosity, cut);
            SCOPED_TRACE(std::to_string(cut) + ": " + out);
            if (cut < 34 + 12)
                EXPECT_NE(out.find("[|min-encap]"), std::string::npos);
            else if (cut < 34 + 12 + 4)
                EXPECT_NE(out.find("[|udp]"), std::string::npos);
            else
                EXPECT_NE(out.find("203.0.113.5.4000 > 10.1.2.3.5000: "), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace netsift::support
