#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode.h"
#include "decoders/application/application.h"
#include "decoders/transport/transport.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

uint32_t a4(const char* dotted) {
    const support::ipv4 a = support::ip4(dotted);
    return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
}

// A RIP or RIPng message: command, version, two reserved bytes, entries.
bytes message(uint8_t command, uint8_t version, std::initializer_list<bytes> entries) {
    builder b;
    b.u8(command).u8(version).be16(0);
    for (const bytes& e : entries) b.raw(e);
    return b;
}
bytes route(uint16_t family, uint16_t tag, const char* address, const char* mask,
            const char* next_hop, uint32_t metric) {
    return builder()
        .be16(family)
        .be16(tag)
        .be32(a4(address))
        .be32(a4(mask))
        .be32(a4(next_hop))
        .be32(metric);
}
bytes v1_route(const char* address, uint32_t metric, uint16_t family = 2) {
    return route(family, 0, address, "0.0.0.0", "0.0.0.0", metric);
}
bytes auth(uint16_t type, const bytes& data) {
    bytes d = data;
    d.resize(16);
    return builder().be16(0xffff).be16(type).raw(d);
}
bytes ripng_entry(const char* prefix, uint16_t tag, uint8_t length, uint8_t metric) {
    const support::ipv6 p = support::ip6(prefix);
    return builder().raw(bytes(p.begin(), p.end())).be16(tag).u8(length).u8(metric);
}

template <class F>
std::string text(F decoder, const bytes& m, int verbosity, size_t caplen = size_t(-1),
                 unsigned length = 0) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        m,
        [&](dissector_options* o, const uint8_t* p, unsigned size) {
            decoder(o, p, length ? length : size);
        },
        caplen);
}
std::string rip_text(const bytes& m, int verbosity, size_t caplen = size_t(-1),
                     unsigned length = 0) {
    return text(rip_print, m, verbosity, caplen, length);
}
std::string ripng_text(const bytes& m, int verbosity, size_t caplen = size_t(-1),
                       unsigned length = 0) {
    return text(ripng_print, m, verbosity, caplen, length);
}

const bytes v2_response =
    message(2, 2,
            {route(2, 0, "10.0.0.0", "255.255.0.0", "0.0.0.0", 1),
             route(2, 0x1234, "192.0.2.0", "255.255.255.0", "192.0.2.254", 3)});
const std::string v2_response_v =
    "\n\tRIPv2, Response, length: 44, routes: 2 or less"
    "\n\t  AFI IPv4,        10.0.0.0/16, tag 0x0000, metric: 1, next-hop: self"
    "\n\t  AFI IPv4,       192.0.2.0/24, tag 0x1234, metric: 3, next-hop: 192.0.2.254";

TEST(RipMessage, RequestsAndResponsesByVerbosity) {
    const bytes v1 = message(2, 1, {v1_route("10.0.0.0", 1), v1_route("0.0.0.0", 16, 0)});
    // RFC 2453 3.9.1: a request for the whole table is one entry of family 0
    // and metric 16.
    const bytes whole_table = message(1, 2, {route(0, 0, "0.0.0.0", "0.0.0.0", "0.0.0.0", 16)});
    struct row {
        const char* what;
        bytes m;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"v2 response", v2_response, 0, "RIPv2, Response, length: 44"},
        {"v2 response at -v", v2_response, 1, v2_response_v},
        {"v2 response at -vv ends with a dump", v2_response, 2,
         v2_response_v + "\n\t0x0000:  0202 0000 0002 0000 0a00 0000 ffff 0000"
                         "\n\t0x0010:  0000 0000 0000 0001 0002 1234 c000 0200"
                         "\n\t0x0020:  ffff ff00 c000 02fe 0000 0003"},
        {"v1 response", v1, 0, "RIPv1, Response, length: 44"},
        {"v1 response at -v", v1, 1,
         "\n\tRIPv1, Response, length: 44, routes: 2"
         "\n\t  10.0.0.0, metric: 1\n\t  AFI 0, 0.0.0.0, metric: 16"},
        {"whole-table request", whole_table, 1,
         "\n\tRIPv2, Request, length: 24, routes: 1 or less"
         "\n\t  AFI 0,         0.0.0.0/0 , tag 0x0000, metric: 16, next-hop: self"},
        {"poll", message(5, 2, {}), 1, "\n\tRIPv2, Poll, length: 4"},
        {"trace off", message(4, 1, {}), 2,
         "\n\tRIPv1, Trace off, length: 4\n\t0x0000:  0401 0000"},
        {"poll entry", message(6, 2, {}), 0, "RIPv2, Poll Entry, length: 4"},
        {"trace on: dumped", message(3, 1, {}), 1,
         "\n\tRIPv1, Trace on, length: 4\n\t0x0000:  0301 0000"},
        {"unknown command", message(9, 2, {bytes{0xab, 0xcd}}), 1,
         "\n\tRIPv2, unknown command (9), length: 6\n\t0x0000:  0902 0000 abcd"},
        {"unknown command at -vv: one dump", message(9, 2, {}), 2,
         "\n\tRIPv2, unknown command (9), length: 4\n\t0x0000:  0902 0000"},
        {"version 0 is dumped at once", message(2, 0, {v1_route("10.0.0.0", 1)}), 0,
         "RIPv0\n\t0x0000:  0200 0000 0002 0000 0a00 0000 0000 0000\n\t0x0010:  0000 0000 0000 "
         "0001"},
        {"version 3: entries not decoded", message(2, 3, {v1_route("10.0.0.0", 1)}), 1,
         "\n\tRIPv3, Response, length: 24, routes: 1[|rip]"},
        {"version 3 without entries", message(1, 3, {}), 1,
         "\n\tRIPv3, Request, length: 4, routes: 0"},
    };
    for (const row& r : rows) EXPECT_EQ(rip_text(r.m, r.verbosity), r.expected) << r.what;
}

// One entry after a v1 or v2 response header, at -v; the text after the
// header line.
TEST(RipMessage, EntryKinds) {
    const std::string v1_masked_dump =
        "\n\t  0x0000:  0002 0000 0a00 0000 ffff 0000 0000 0000\n\t  0x0010:  0000 0001";
    struct row {
        const char* what;
        uint8_t version;
        bytes entry;
        std::string expected;
    };
    const row rows[] = {
        {"v1: a mask is dumped", 1, route(2, 0, "10.0.0.0", "255.255.0.0", "0.0.0.0", 1),
         v1_masked_dump},
        {"v1: a tag is dumped", 1, route(2, 1, "10.0.0.0", "0.0.0.0", "0.0.0.0", 1),
         "\n\t  0x0000:  0002 0001 0a00 0000 0000 0000 0000 0000\n\t  0x0010:  0000 0001"},
        {"v1: a next hop is dumped", 1, route(0, 0, "10.0.0.0", "0.0.0.0", "10.0.0.1", 1),
         "\n\t  0x0000:  0000 0000 0a00 0000 0000 0000 0a00 0001\n\t  0x0010:  0000 0001"},
        {"v1: other family", 1, route(7, 0, "1.2.3.4", "0.0.0.0", "0.0.0.0", 5),
         "\n\t AFI ISO, \n\t  0x0000:  0007 0000 0102 0304 0000 0000 0000 0000\n\t  0x0010:  0000 "
         "0005"},
        {"v1: unlisted family", 1, route(99, 0, "0.0.0.0", "0.0.0.0", "0.0.0.0", 0),
         "\n\t AFI Unknown (99), \n\t  0x0000:  0063 0000 0000 0000 0000 0000 0000 0000"
         "\n\t  0x0010:  0000 0000"},
        {"v2: /8 left-aligned", 2, route(2, 0, "10.0.0.0", "255.0.0.0", "0.0.0.0", 2),
         "\n\t  AFI IPv4,        10.0.0.0/8 , tag 0x0000, metric: 2, next-hop: self"},
        {"v2: host route", 2, route(2, 0xffff, "198.51.100.200", "255.255.255.255", "10.9.8.7", 15),
         "\n\t  AFI IPv4,  198.51.100.200/32, tag 0xffff, metric: 15, next-hop: 10.9.8.7"},
        {"v2: non-contiguous mask", 2, route(2, 0, "10.0.0.0", "255.0.255.0", "0.0.0.0", 1),
         "\n\t  AFI IPv4,        10.0.0.0/-1, tag 0x0000, metric: 1, next-hop: self"},
        {"v2: other family", 2, route(24, 0x0102, "1.2.3.4", "5.6.7.8", "9.10.11.12", 0x0d0e0f10),
         "\n\t  AFI IPv6\n\t  0x0000:  0102 0102 0304 0506 0708 090a 0b0c 0d0e\n\t  0x0010:  0f10"},
        {"v2: unlisted family", 2, route(77, 0, "0.0.0.0", "0.0.0.0", "0.0.0.0", 0),
         "\n\t  AFI Unknown (77)\n\t  0x0000:  0000 0000 0000 0000 0000 0000 0000 0000\n\t  "
         "0x0010:  0000"},
        {"v2: simple password", 2, auth(2, {'p', 'a', 's', 's', 0x01, 'w', 'o', 'r', 'd', 0x7f}),
         "\n\t  Simple Text Authentication data: pass.word......."},
        {"v2: keyed MD5 header", 2,
         builder().be16(0xffff).be16(3).be16(44).u8(1).u8(20).be32(7).be32(0).be32(0x10000),
         "\n\t  Auth header: Packet Len 44, Key-ID 1, Auth Data Len 20, SeqNo 7, MBZ 0, MBZ 65536"},
        {"v2: unknown authentication", 2, auth(9, {0xde, 0xad}),
         "\n\t  Unknown (9) Authentication data:\n\t  0x0000:  dead 0000 0000 0000 0000 0000 0000 "
         "0000"},
    };
    for (const row& r : rows) {
        const std::string out = rip_text(message(2, r.version, {r.entry}), 1);
        const std::string header = r.version == 1
                                       ? "\n\tRIPv1, Response, length: 24, routes: 1"
                                       : "\n\tRIPv2, Response, length: 24, routes: 1 or less";
        ASSERT_EQ(out.substr(0, header.size()), header) << r.what << ": " << out;
        EXPECT_EQ(out.substr(header.size()), r.expected) << r.what;
    }
}

// Keyed MD5 (RFC 4822): the header entry first, the routes, then the trailer
// whose digest runs to the end of the message.
TEST(RipMessage, KeyedMd5HeaderAndTrailer) {
    const bytes digest = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                          0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    const bytes m =
        message(2, 2,
                {builder().be16(0xffff).be16(3).be16(44).u8(1).u8(20).be32(7).be32(0).be32(0),
                 route(2, 0, "10.0.0.0", "255.255.0.0", "0.0.0.0", 1), auth(1, digest)});
    const std::string expected =
        "\n\tRIPv2, Response, length: 64, routes: 3 or less"
        "\n\t  Auth header: Packet Len 44, Key-ID 1, Auth Data Len 20, SeqNo 7, MBZ 0, MBZ 0"
        "\n\t  AFI IPv4,        10.0.0.0/16, tag 0x0000, metric: 1, next-hop: self"
        "\n\t  Auth trailer:\n\t  0x0000:  0011 2233 4455 6677 8899 aabb ccdd eeff";
    EXPECT_EQ(rip_text(m, 1), expected);
    // A trailer longer than one entry (a 20-byte SHA-1 digest, RFC 4822) is
    // dumped whole and is not read again as entries.
    bytes sha1 = m;
    for (uint8_t b : {0x01, 0x02, 0x03, 0x04}) sha1.push_back(b);
    EXPECT_EQ(rip_text(sha1, 1), std::string(expected).replace(expected.find("64"), 2, "68") +
                                     "\n\t  0x0010:  0102 0304");
    // Lengths in the header entry that lie are shown, never followed.
    bytes lying = m;
    lying.at(8) = 0xff;   // Packet Len
    lying.at(11) = 0xff;  // Auth Data Len
    std::string shown = expected;
    shown.replace(shown.find("Packet Len 44"), 13, "Packet Len 65324");
    shown.replace(shown.find("Data Len 20"), 11, "Data Len 255");
    EXPECT_EQ(rip_text(lying, 1), shown);
}

TEST(RipMessage, ShortAndUnevenMessages) {
    struct row {
        const char* what;
        bytes m;
        size_t caplen;
        unsigned length;
        std::string expected;
    };
    const row rows[] = {
        {"three bytes", bytes{2, 2, 0}, size_t(-1), 0, " [|rip]"},
        {"header cut by the capture", message(2, 2, {}), 3, 0, " [|rip]"},
        {"length shorter than the header", message(2, 2, {}), size_t(-1), 2, " [|rip]"},
        {"uneven payload", builder(v2_response).raw({1, 2, 3, 4, 5, 6}), size_t(-1), 0,
         std::string(v2_response_v).replace(27, 2, "50") + "[|rip]"},
        {"capture ends inside an entry", v2_response, 40, 0,
         "\n\tRIPv2, Response, length: 44, routes: 2 or less"
         "\n\t  AFI IPv4,        10.0.0.0/16, tag 0x0000, metric: 1, next-hop: self[|rip]"},
        // Bytes after the message's own length are not entries.
        {"length shorter than the capture", v2_response, size_t(-1), 30,
         "\n\tRIPv2, Response, length: 30, routes: 1 or less"
         "\n\t  AFI IPv4,        10.0.0.0/16, tag 0x0000, metric: 1, next-hop: self[|rip]"},
    };
    for (const row& r : rows) EXPECT_EQ(rip_text(r.m, 1, r.caplen, r.length), r.expected) << r.what;
}

TEST(RipTruncation, EveryPrefixLength) {
    const bytes m = message(
        2, 2,
        {builder().be16(0xffff).be16(3).be16(64).u8(1).u8(16).be32(9).be32(0).be32(0),
         auth(2, {'s', 'e', 'c', 'r', 'e', 't'}),
         route(2, 7, "192.0.2.0", "255.255.255.0", "192.0.2.1", 2), auth(1, bytes(16, 0x5a))});
    const std::string full = rip_text(m, 1);
    for (size_t caplen = 0; caplen < m.size(); caplen++) {
        const std::string out = rip_text(m, 1, caplen);
        SCOPED_TRACE("caplen " + std::to_string(caplen) + ": " + out);
        if (caplen < 4) {
            EXPECT_EQ(out, " [|rip]");
            continue;
        }
        const size_t entry_cut = (caplen - 4) % 20;
        std::string so_far = out;
        if (entry_cut != 0) {
            ASSERT_GE(out.size(), 6u);
            ASSERT_EQ(out.substr(out.size() - 6), "[|rip]");
            so_far = out.substr(0, out.size() - 6);
        }
        EXPECT_EQ(full.compare(0, so_far.size(), so_far), 0);
    }
}

TEST(RipngMessage, RequestsAndResponses) {
    const bytes two =
        message(2, 1, {ripng_entry("2001:db8::", 0, 32, 1), ripng_entry("2001:db8:1::", 7, 48, 2)});
    struct row {
        const char* what;
        bytes m;
        int verbosity;
        size_t caplen;
        unsigned length;
        std::string expected;
    };
    const size_t all = size_t(-1);
    const row rows[] = {
        {"whole-table request", message(1, 1, {ripng_entry("::", 0, 0, 16)}), 0, all, 0,
         " ripng-req dump"},
        {"request for one prefix", message(1, 1, {ripng_entry("::", 0, 0, 1)}), 1, all, 0,
         " ripng-req 1: ::/0"},
        {"request for two prefixes",
         message(1, 1,
                 {ripng_entry("2001:db8::", 0, 32, 16), ripng_entry("2001:db8:1::", 7, 48, 16)}),
         0, all, 0, " ripng-req 2: 2001:db8::/32 2001:db8:1::/48 [7]"},
        {"response", two, 0, all, 0, " ripng-resp 2: 2001:db8::/32 (1) 2001:db8:1::/48 [7] (2)"},
        {"response at -v", two, 1, all, 0,
         " ripng-resp 2: 2001:db8::/32 (1) 2001:db8:1::/48 [7] (2)"},
        {"response at -vv: one entry a line", two, 2, all, 0,
         " ripng-resp 2:\n\t2001:db8::/32 (1)\n\t2001:db8:1::/48 [7] (2)"},
        {"uneven response", builder(two).raw({1, 2, 3, 4, 5, 6}), 0, all, 0,
         " ripng-resp 2[50]: 2001:db8::/32 (1) 2001:db8:1::/48 [7] (2)[|ripng]"},
        {"response cut inside an entry", two, 0, 30, 0, " ripng-resp 2: 2001:db8::/32 (1)[|ripng]"},
        {"uneven request: no marker",
         builder(message(1, 1, {ripng_entry("::1", 0, 128, 16)})).u8(0), 0, all, 0,
         " ripng-req 1[25]: ::1/128"},
        {"unknown command", message(3, 1, {}), 0, all, 0, " ripng-3 ?? 4"},
        {"other version", message(2, 2, {ripng_entry("::", 0, 0, 16)}), 0, all, 0,
         " ripng-resp 1: ::/0 (16) [vers 2]"},
        {"three bytes", bytes{2, 1, 0}, 2, all, 0, ""},
        {"length shorter than the capture", two, 0, all, 24, " ripng-resp 1: 2001:db8::/32 (1)"},
    };
    for (const row& r : rows)
        EXPECT_EQ(ripng_text(r.m, r.verbosity, r.caplen, r.length), r.expected) << r.what;
}

TEST(RipOverUdp, PortRows) {
    const bytes ripng = message(2, 1, {ripng_entry("2001:db8::", 0, 32, 1)});
    struct row {
        const char* what;
        const char* src;
        const char* dst;
        uint16_t port;
        bytes payload;
        std::string expected;
    };
    const row rows[] = {
        {"RIP", "192.0.2.1", "224.0.0.9", 520, v2_response,
         "192.0.2.1.520 > 224.0.0.9.520: RIPv2, Response, length: 44"},
        {"RIPng", "fe80::1", "ff02::9", 521, ripng,
         "fe80::1.521 > ff02::9.521:  ripng-resp 1: 2001:db8::/32 (1)"},
    };
    for (const row& r : rows) {
        decode_session s;
        const bytes packet = support::ip_udp(r.src, r.dst, r.port, r.port, r.payload);
        EXPECT_EQ(support::transport_text(s, udp_print, packet), r.expected) << r.what;
    }
}

}  // namespace
}  // namespace netsift
