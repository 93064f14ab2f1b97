#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "decode.h"
#include "decoders/application/application.h"
#include "decoders/transport/transport.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

// Calendar texts are local time; the tests run in UTC.
class utc_zone {
  public:
    utc_zone() {
        if (const char* z = std::getenv("TZ")) saved_ = z, had_ = true;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~utc_zone() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::string saved_;
    bool had_ = false;
};

// 2022-01-01 00:00:00 UTC in NTP seconds.
constexpr uint32_t new_year_2022 = 3849984000u;

struct time_message {
    uint8_t flags = 0x24;  // no leap warning, version 4, server
    uint8_t stratum = 2;
    uint8_t poll = 6;
    uint8_t precision = 0xe8;  // -24
    uint32_t root_delay = 0x00018000;
    uint32_t root_dispersion = 0x00000010;
    uint32_t reference_id = 0xc0000201;  // 192.0.2.1
    uint64_t reference = uint64_t(new_year_2022) << 32;
    uint64_t originator = uint64_t(new_year_2022 + 10) << 32;
    uint64_t receive = uint64_t(new_year_2022 + 10) << 32 | 0x40000000;
    uint64_t transmit = uint64_t(new_year_2022 + 11) << 32 | 0x80000000;
};

bytes message(const time_message& m, size_t extra = 0) {
    builder b;
    b.u8(m.flags).u8(m.stratum).u8(m.poll).u8(m.precision);
    b.be32(m.root_delay).be32(m.root_dispersion).be32(m.reference_id);
    b.be64(m.reference).be64(m.originator).be64(m.receive).be64(m.transmit);
    if (extra >= 4) b.be32(0x0000002a);
    for (size_t i = 4; i < extra; i++) b.u8(uint8_t(0xa0 + i));
    return b;
}

std::string ntp_text(const bytes& m, int verbosity, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        m, [](dissector_options* o, const uint8_t* p, unsigned length) { ntp_print(o, p, length); },
        caplen);
}

const std::string server_v =
    "NTPv4, length 48\n\tServer, Leap indicator:  (0), Stratum 2 (secondary reference), "
    "poll 6 (64s), precision -24"
    "\n\tRoot Delay: 1.500000, Root dispersion: 0.000244, Reference-ID: 192.0.2.1"
    "\n\t  Reference Timestamp:  3849984000.000000000 (2022/01/01 00:00:00)"
    "\n\t  Originator Timestamp: 3849984010.000000000 (2022/01/01 00:00:10)"
    "\n\t  Receive Timestamp:    3849984010.250000000 (2022/01/01 00:00:10)"
    "\n\t  Transmit Timestamp:   3849984011.500000000 (2022/01/01 00:00:11)"
    "\n\t    Originator - Receive Timestamp:  +0.250000000"
    "\n\t    Originator - Transmit Timestamp: +1.500000000";

TEST(NtpMessage, SummaryAndEveryFieldByVerbosity) {
    utc_zone utc;
    time_message client;
    client.flags = 0x23;
    time_message v3_broadcast;
    v3_broadcast.flags = 0x1d;
    struct row {
        const char* what;
        bytes m;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"client at -v 0", message(client), 0, "NTPv4, Client, length 48"},
        {"version 3 broadcast", message(v3_broadcast), 0, "NTPv3, Broadcast, length 48"},
        {"server at -v", message({}), 1, server_v},
        {"-vv adds nothing", message({}), 2, server_v},
        {"key id only", message({}, 4), 1,
         std::string(server_v).replace(14, 2, "52") + "\n\tKey id: 42"},
        {"key id and digest", message({}, 20), 1,
         std::string(server_v).replace(14, 2, "68") +
             "\n\tKey id: 42\n\tAuthentication: a4a5a6a7a8a9aaabacadaeafb0b1b2b3"},
        // Only 52 and 68 bytes carry a key id; other lengths stop at the stamps.
        {"other length", message({}, 8), 1, std::string(server_v).replace(14, 2, "56")},
    };
    for (const row& r : rows) EXPECT_EQ(ntp_text(r.m, r.verbosity), r.expected) << r.what;
}

// The header line's fields, one varied at a time; the text between
// ", length 48\n\t" and "\n\tRoot Delay".
TEST(NtpMessage, HeaderFields) {
    struct row {
        const char* what;
        uint8_t flags, stratum, poll, precision;
        std::string expected;
    };
    const row rows[] = {
        {"leap +1s, symmetric active", 0x61, 2, 6, 0xe8,
         "symmetric active, Leap indicator: +1s (64), Stratum 2 (secondary reference), "
         "poll 6 (64s), precision -24"},
        {"leap -1s, symmetric passive", 0xa2, 15, 10, 0x01,
         "symmetric passive, Leap indicator: -1s (128), Stratum 15 (secondary reference), "
         "poll 10 (1024s), precision 1"},
        {"unsynchronized, unspecified mode", 0xe0, 16, 40, 0x80,
         "unspecified, Leap indicator: clock unsynchronized (192), Stratum 16 (reserved), "
         "poll 40 (0s), precision -128"},
        {"reserved mode 6", 0x26, 255, 31, 0xff,
         "Reserved, Leap indicator:  (0), Stratum 255 (reserved), poll 31 (2147483648s), "
         "precision -1"},
        {"reserved mode 7", 0x27, 0, 32, 0,
         "Reserved, Leap indicator:  (0), Stratum 0 (unspecified), poll 32 (0s), precision 0"},
        {"primary", 0x24, 1, 4, 0xec,
         "Server, Leap indicator:  (0), Stratum 1 (primary reference), poll 4 (16s), "
         "precision -20"},
    };
    for (const row& r : rows) {
        time_message m;
        m.flags = r.flags;
        m.stratum = r.stratum;
        m.poll = r.poll;
        m.precision = r.precision;
        const std::string out = ntp_text(message(m), 1);
        const size_t from = out.find("\n\t") + 2, to = out.find("\n\tRoot");
        ASSERT_NE(to, std::string::npos) << out;
        EXPECT_EQ(out.substr(from, to - from), r.expected) << r.what;
    }
}

TEST(NtpMessage, RootValuesAndReferenceIdByStratum) {
    utc_zone utc;
    struct row {
        const char* what;
        uint8_t stratum;
        uint32_t root_delay, root_dispersion, reference_id;
        std::string expected;  // from "Root Delay: " to the first time stamp or the end
    };
    const row rows[] = {
        {"unspecified stratum", 0, 0, 0xffffffff, 0x494e4954,  // "INIT"
         "0.000000, Root dispersion: 65535.999984, Reference-ID: (unspec)"},
        {"reference clock name", 1, 0x00000001, 0x00008000, 0x47505300,  // "GPS\0"
         "0.000015, Root dispersion: 0.500000, Reference-ID: GPS^@"},
        {"unprintable clock name", 1, 0, 0, 0x50e90a41,
         "0.000000, Root dispersion: 0.000000, Reference-ID: PM-i^JA"},
        {"secondary: an address", 3, 0, 0, 0xc6336401,
         "0.000000, Root dispersion: 0.000000, Reference-ID: 198.51.100.1"},
        {"information query ends the packet", 62, 0, 0, 0xc0000202,
         "0.000000, Root dispersion: 0.000000, Reference-ID: 192.0.2.2 INFO_QUERY"},
        {"information reply ends the packet", 63, 0, 0, 0xc0000203,
         "0.000000, Root dispersion: 0.000000, Reference-ID: 192.0.2.3 INFO_REPLY"},
    };
    for (const row& r : rows) {
        time_message m;
        m.stratum = r.stratum;
        m.root_delay = r.root_delay;
        m.root_dispersion = r.root_dispersion;
        m.reference_id = r.reference_id;
        const std::string out = ntp_text(message(m), 1);
        const size_t from = out.find("Root Delay: ") + 12;
        const size_t to = out.find("\n\t  Reference Timestamp");
        EXPECT_EQ(out.substr(from, to == std::string::npos ? to : to - from), r.expected) << r.what;
    }
}

bytes stamp(uint32_t seconds, uint32_t fraction) {
    return builder().be32(seconds).be32(fraction);
}

TEST(NtpTimes, TimeStampsAndTheirDifferences) {
    utc_zone utc;
    struct row {
        const char* what;
        bytes first, second;
        std::string time, delta;  // ntp_time_print(second), ntp_delta_print(first, second)
    };
    const row rows[] = {
        {"zero stamp: no calendar", stamp(1, 0), stamp(0, 0), "0.000000000", "-1.000000000"},
        {"zero originator: the absolute time", stamp(0, 0), stamp(new_year_2022, 0x80000000),
         "3849984000.500000000 (2022/01/01 00:00:00)",
         "3849984000.500000000 (2022/01/01 00:00:00)"},
        {"equal stamps", stamp(5, 7), stamp(5, 7), "5.000000001 (2036/02/07 06:28:21)",
         "-0.000000000"},
        {"later, fraction larger", stamp(10, 0x40000000), stamp(12, 0x80000000),
         "12.500000000 (2036/02/07 06:28:28)", "+2.250000000"},
        {"later, fraction borrowed", stamp(10, 0xc0000000), stamp(12, 0x40000000),
         "12.250000000 (2036/02/07 06:28:28)", "+1.500000000"},
        {"same second, later", stamp(10, 0x40000000), stamp(10, 0x80000000),
         "10.500000000 (2036/02/07 06:28:26)", "+0.250000000"},
        {"same second, earlier", stamp(10, 0x80000000), stamp(10, 0x40000000),
         "10.250000000 (2036/02/07 06:28:26)", "-0.250000000"},
        {"earlier, fraction borrowed", stamp(10, 0), stamp(9, 0x80000000),
         "9.500000000 (2036/02/07 06:28:25)", "-0.500000000"},
        {"earlier by seconds", stamp(20, 0x80000000), stamp(10, 0x40000000),
         "10.250000000 (2036/02/07 06:28:26)", "-10.250000000"},
        // Era 0 ends in 2036; a stamp after the wrap counts from 2036 on.
        {"last second of era 0", stamp(0xfffffffe, 0), stamp(0xffffffff, 0xffffffff),
         "4294967295.999999999 (2036/02/07 06:28:15)", "+1.999999999"},
    };
    for (const row& r : rows) {
        decode_session s;
        bytes both = r.first;
        both.insert(both.end(), r.second.begin(), r.second.end());
        const std::string time = s.run(r.second, [](dissector_options* o, const uint8_t* p,
                                                    unsigned) { ntp_time_print(o, p); });
        const std::string delta = s.run(both, [](dissector_options* o, const uint8_t* p, unsigned) {
            ntp_delta_print(o, p, p + 8);
        });
        EXPECT_EQ(time, r.time) << r.what;
        EXPECT_EQ(delta, r.delta) << r.what;
    }
}

// Every prefix of a 68-byte authenticated message, in a buffer of exactly
// that size: the text so far plus " [|ntp]", the whole text once complete.
TEST(NtpTruncation, EveryPrefixLength) {
    utc_zone utc;
    const bytes m = message({}, 20);
    for (int verbosity = 0; verbosity <= 1; verbosity++) {
        const std::string full = ntp_text(m, verbosity);
        size_t reached = 0;
        for (size_t caplen = 0; caplen < m.size(); caplen++) {
            const std::string out = ntp_text(m, verbosity, caplen);
            SCOPED_TRACE("-v" + std::to_string(verbosity) + " caplen " + std::to_string(caplen));
            if (verbosity == 0 && caplen > 0) {
                EXPECT_EQ(out, full);
                continue;
            }
            const std::string marker = " [|ntp]";
            ASSERT_GE(out.size(), marker.size()) << out;
            ASSERT_EQ(out.substr(out.size() - marker.size()), marker) << out;
            const std::string so_far = out.substr(0, out.size() - marker.size());
            EXPECT_EQ(full.compare(0, so_far.size(), so_far), 0) << out;
            EXPECT_GE(so_far.size(), reached);
            reached = so_far.size();
        }
    }
    // A cut inside the receive time stamp keeps the two stamps before it.
    const std::string cut = ntp_text(m, 1, 36);
    EXPECT_EQ(cut.substr(cut.find("\n\t  Originator")),
              "\n\t  Originator Timestamp: 3849984010.000000000 (2022/01/01 00:00:10) [|ntp]");
    // A reference clock name cut short shows what was captured.
    time_message primary;
    primary.stratum = 1;
    primary.reference_id = 0x47505300;
    const std::string name = ntp_text(message(primary), 1, 14);
    EXPECT_EQ(name.substr(name.find("Reference-ID")), "Reference-ID: GP [|ntp]");
}

TEST(NtpOverUdp, PortRowAndQuiet) {
    time_message client;
    client.flags = 0x23;
    struct row {
        const char* what;
        uint16_t sport, dport;
        int quiet;
        std::string expected;
    };
    const row rows[] = {
        {"client to server", 40000, 123, 0, "NTPv4, Client, length 48"},
        {"server to client", 123, 40000, 0, "NTPv4, Client, length 48"},
        {"-q", 123, 123, 1, "UDP, length 48"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.quiet = r.quiet;
        const bytes packet =
            support::ip_udp("192.0.2.1", "192.0.2.2", r.sport, r.dport, message(client));
        const std::string out = support::transport_text(s, udp_print, packet);
        EXPECT_EQ(out.substr(out.find(": ") + 2), r.expected) << r.what;
    }
}

}  // namespace
}  // namespace netsift
