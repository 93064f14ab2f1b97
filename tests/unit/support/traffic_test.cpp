// The benchmark's mixed traffic must look like a real link: valid checksums
// everywhere (or the decoders would measure their bad-checksum paths), TCP
// sequence numbers that follow each other per connection, the promised mix,
// and the same bytes on every run so figures compare across machines.
#include "traffic.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

namespace netsift::support::traffic {
namespace {

uint16_t be16_at(const bytes& b, size_t i) {
    return uint16_t(b.at(i) << 8 | b.at(i + 1));
}
uint32_t be32_at(const bytes& b, size_t i) {
    return uint32_t(be16_at(b, i)) << 16 | be16_at(b, i + 2);
}
bytes slice(const bytes& b, size_t from, size_t n) {
    return bytes(b.begin() + long(from), b.begin() + long(from + n));
}

// Sum of a transport segment with its pseudo-header; 0 when the checksum holds.
uint16_t transport_check(const bytes& src, const bytes& dst, uint8_t proto, const bytes& segment) {
    builder ph;
    if (src.size() == 4)
        ph.raw(src).raw(dst).u8(0).u8(proto).be16(uint16_t(segment.size()));
    else
        ph.raw(src).raw(dst).be32(uint32_t(segment.size())).zeros(3).u8(proto);
    bytes p = ph;
    return inet_sum({&p, &segment});
}

struct tally {
    std::map<kind, unsigned> kinds;
    unsigned tcp = 0, tcp_with_options = 0, syns = 0;
    std::set<size_t> payload_sizes;
};

// Checks one frame; returns false (with a gtest failure) when it is malformed.
void check_frame(const bytes& f, kind k, tally& t,
                 std::map<std::tuple<bytes, bytes, uint16_t, uint16_t>, uint32_t>& next_seq) {
    SCOPED_TRACE(::testing::Message() << "kind " << int(k) << ", " << f.size() << " bytes");
    ASSERT_GE(f.size(), 14u);
    const uint16_t type = be16_at(f, 12);
    if (k == kind::arp) {
        ASSERT_EQ(type, 0x0806);
        EXPECT_EQ(be16_at(f, 14), 1);       // Ethernet
        EXPECT_EQ(be16_at(f, 16), 0x0800);  // IPv4
        return;
    }
    bytes src, dst, segment;
    uint8_t proto;
    if (k == kind::tcp4 || k == kind::dns4 || k == kind::icmp4) {
        ASSERT_EQ(type, 0x0800);
        const size_t hlen = (f.at(14) & 0x0f) * 4u;
        const uint16_t total = be16_at(f, 16);
        ASSERT_EQ(14u + total, f.size());
        bytes header = slice(f, 14, hlen);
        EXPECT_EQ(inet_sum({&header}), 0) << "IPv4 header checksum";
        proto = f.at(23);
        src = slice(f, 26, 4), dst = slice(f, 30, 4);
        segment = slice(f, 14 + hlen, total - hlen);
    } else {
        ASSERT_EQ(type, 0x86dd);
        ASSERT_EQ(54u + be16_at(f, 18), f.size());
        proto = f.at(20);
        src = slice(f, 22, 16), dst = slice(f, 38, 16);
        segment = slice(f, 54, f.size() - 54);
    }
    if (proto == 1) {
        EXPECT_EQ(inet_sum({&segment}), 0) << "ICMP checksum";
    } else {
        EXPECT_EQ(transport_check(src, dst, proto, segment), 0)
            << "checksum of protocol " << int(proto);
    }
    if (proto != 6) return;
    t.tcp++;
    const uint16_t sport = be16_at(segment, 0), dport = be16_at(segment, 2);
    const size_t offset = (segment.at(12) >> 4) * 4u;
    const uint8_t flags = segment.at(13);
    const size_t payload = segment.size() - offset;
    if (offset > 20) t.tcp_with_options++;
    t.payload_sizes.insert(payload);
    const uint32_t seq = be32_at(segment, 4);
    auto key = std::make_tuple(src, dst, sport, dport);
    if (flags & 0x02) {
        t.syns++;
        next_seq.erase(key);  // a new connection on this 4-tuple
    } else if (auto it = next_seq.find(key); it != next_seq.end()) {
        EXPECT_EQ(seq, it->second) << "sequence gap on port " << sport << " -> " << dport;
    }
    next_seq[key] = seq + uint32_t(payload) + ((flags & 0x03) ? 1 : 0);
}

TEST(MixedTraffic, FramesAreValidAndTheMixIsAsPromised) {
    mixed_traffic gen;
    tally t;
    std::map<std::tuple<bytes, bytes, uint16_t, uint16_t>, uint32_t> next_seq;
    const unsigned n = 40000;
    uint64_t last_time = 0;
    for (unsigned i = 0; i < n && !::testing::Test::HasFailure(); i++) {
        kind k;
        record r = gen.next(&k);
        t.kinds[k]++;
        const uint64_t time = uint64_t(r.seconds) * 1000000 + r.fraction;
        EXPECT_LT(r.fraction, 1000000u);
        EXPECT_GT(time, last_time);
        last_time = time;
        check_frame(r.data, k, t, next_seq);
    }
    const unsigned ipv6 = t.kinds[kind::tcp6] + t.kinds[kind::udp6] + t.kinds[kind::icmp6];
    EXPECT_GT(t.tcp, n * 8 / 10);
    EXPECT_GT(t.kinds[kind::dns4], n / 50);
    EXPECT_GT(t.kinds[kind::icmp4], n / 100);
    EXPECT_GT(t.kinds[kind::arp], n / 100);
    EXPECT_GT(ipv6, n / 50);
    EXPECT_LT(ipv6, n / 10);
    EXPECT_GT(t.tcp_with_options, t.tcp * 9 / 10);
    EXPECT_GT(t.payload_sizes.size(), 500u);
    EXPECT_GE(next_seq.size() / 2, 2000u) << "distinct connections";
    EXPECT_GE(t.syns, 500u);
}

TEST(MixedTraffic, SameSeedSameBytes) {
    mixed_traffic a(5), b(5), c(6);
    bool differs = false;
    for (int i = 0; i < 2000; i++) {
        record ra = a.next(), rb = b.next(), rc = c.next();
        ASSERT_EQ(ra.data, rb.data) << "record " << i;
        ASSERT_EQ(ra.fraction, rb.fraction) << "record " << i;
        differs |= ra.data != rc.data;
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace netsift::support::traffic
