#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/checksum.h"
#include "decode.h"
#include "decoders/network/network.h"
#include "names/names.h"
#include "names/resolver_seams.h"
#include "packet_builder.h"
#include "traffic.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::traffic::icmp_echo;
using support::traffic::icmp_message;

const support::ipv4 router = support::ip4("10.0.0.254");
const support::ipv4 host = support::ip4("10.0.0.2");
const support::ipv4 target = support::ip4("10.0.0.3");

// The datagram an error message quotes: from host to target.
bytes inner(uint8_t protocol, const bytes& transport) {
    return support::ipv4_packet(host, target, protocol, transport);
}
bytes inner_udp() {
    return inner(17, support::udp_datagram(support::addr(host), support::addr(target), 5353, 53,
                                           {1, 2, 3, 4}));
}
bytes inner_tcp() {
    return inner(6,
                 support::tcp_segment(support::addr(host), support::addr(target), 40000, 80, {}));
}
bytes inner_echo() {
    return inner(1, icmp_echo(false, 1, 2, {}));
}
const std::string inner_echo_text = "10.0.0.2 > 10.0.0.3: ICMP echo request, id 1, seq 2, length 8";

bytes router_advert(uint8_t count, uint8_t size, uint16_t lifetime, int entries) {
    builder body;
    for (int i = 0; i < entries; i++)
        body.raw({10, 0, 0, uint8_t(1 + i)}).be32(i == 1 ? 0xFFFFFFFF : uint32_t(i));
    return icmp_message(9, 0, uint32_t(count) << 24 | uint32_t(size) << 16 | lifetime, body);
}

struct icmp_options {
    int verbosity = 0, no_checksum = 0;
    unsigned fragmented = 0;
    size_t caplen = size_t(-1);
};

std::string run_icmp(const bytes& message, const icmp_options& io = {}) {
    support::decode_session s;
    s.opts.verbosity = io.verbosity;
    s.opts.no_checksum_verify = io.no_checksum;
    return s.run(
        message,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            icmp_print(o, p, length, nullptr, io.fragmented);
        },
        io.caplen);
}

std::string port_name(bool tcp, uint16_t port) {
    support::decode_session s;
    return tcp ? tcpport_string(&s.opts, port) : udpport_string(&s.opts, port);
}

TEST(Icmp, Descriptions) {
    struct row {
        const char* what;
        bytes message;
        std::string description;
    };
    const row rows[] = {
        {"echo request", icmp_echo(false, 1, 2, {}), "echo request, id 1, seq 2"},
        {"echo reply", icmp_echo(true, 65535, 0, bytes(56, 1)), "echo reply, id 65535, seq 0"},
        {"udp port unreachable", icmp_message(3, 3, 0, inner_udp()),
         "10.0.0.3 udp port " + port_name(false, 53) + " unreachable"},
        {"tcp port unreachable", icmp_message(3, 3, 0, inner_tcp()),
         "10.0.0.3 tcp port " + port_name(true, 80) + " unreachable"},
        {"port unreachable, other protocol",
         icmp_message(3, 3, 0, inner(132, {0x13, 0x88, 0x00, 0x35})),
         "10.0.0.3 protocol 132 port 53 unreachable"},
        {"protocol unreachable", icmp_message(3, 2, 0, inner_udp()),
         "10.0.0.3 protocol 17 unreachable"},
        {"need to frag with MTU", icmp_message(3, 4, 1400, inner_udp()),
         "10.0.0.3 unreachable - need to frag (mtu 1400)"},
        {"need to frag, MTU 0", icmp_message(3, 4, 0, inner_udp()),
         "10.0.0.3 unreachable - need to frag"},
        {"host unreachable", icmp_message(3, 1, 0, inner_udp()), "host 10.0.0.3 unreachable"},
        {"source route failed", icmp_message(3, 5, 0, inner_udp()),
         "10.0.0.3 unreachable - source route failed"},
        {"admin prohibited filter", icmp_message(3, 13, 0, inner_udp()),
         "host 10.0.0.3 unreachable - admin prohibited filter"},
        {"unknown unreachable code", icmp_message(3, 20, 0, inner_udp()),
         "#20 10.0.0.3 unreachable"},
        {"redirect to host", icmp_message(5, 1, 0x0A0000FE, inner_udp()),
         "redirect 10.0.0.3 to host 10.0.0.254"},
        {"redirect-tos to net", icmp_message(5, 2, 0x0A0000FE, inner_udp()),
         "redirect-tos 10.0.0.3 to net 10.0.0.254"},
        {"unknown redirect code", icmp_message(5, 9, 0x0A0000FE, inner_udp()),
         "redirect-#9 10.0.0.3 to net 10.0.0.254"},
        {"router advertisement", router_advert(2, 2, 1800, 2),
         "router advertisement lifetime 30:00 2: {10.0.0.1 0} {10.0.0.2 4294967295}"},
        {"router lifetime an hour", router_advert(0, 2, 3600, 0),
         "router advertisement lifetime 1:00:00 0:"},
        {"router lifetime in seconds", router_advert(0, 2, 59, 0),
         "router advertisement lifetime 59 0:"},
        {"router lifetime h:mm:ss", router_advert(0, 2, 3661, 0),
         "router advertisement lifetime 1:01:01 0:"},
        {"router entry size not 2", router_advert(1, 3, 60, 1),
         "router advertisement lifetime 1:00 1: [size 3]"},
        {"time exceeded in transit", icmp_message(11, 0, 0, inner_udp()),
         "time exceeded in-transit"},
        {"reassembly time exceeded", icmp_message(11, 1, 0, inner_udp()),
         "ip reassembly time exceeded"},
        {"time exceeded, other code", icmp_message(11, 7, 0, inner_udp()), "time exceeded-#7"},
        {"parameter problem octet", icmp_message(12, 0, 12u << 24, inner_udp()),
         "parameter problem - octet 12"},
        {"parameter problem code", icmp_message(12, 2, 0, {}), "parameter problem - code 2"},
        {"time stamp request", icmp_message(13, 0, 1u << 16 | 2, bytes(12, 0)),
         "time stamp query id 1 seq 2"},
        {"time stamp reply",
         icmp_message(14, 0, 1u << 16 | 2, builder().be32(3723004).be32(0).be32(90061001)),
         "time stamp reply id 1 seq 2: org 01:02:03.004, recv 00:00:00.000, xmit 25:01:01.001"},
        {"address mask reply", icmp_message(18, 0, 0, builder().be32(0xFFFFFF00)),
         "address mask is 0xffffff00"},
        {"address mask request", icmp_message(17, 0, 0, bytes(4, 0)), "address mask request"},
        {"source quench", icmp_message(4, 0, 0, inner_udp()), "source quench"},
        {"router solicitation", icmp_message(10, 0, 0, {}), "router solicitation"},
        {"unknown type", icmp_message(19, 0, 0, {}), "type-#19"},
    };
    for (const row& r : rows)
        EXPECT_EQ(run_icmp(r.message),
                  "ICMP " + r.description + ", length " + std::to_string(r.message.size()))
            << r.what;
}

TEST(Icmp, LongDescriptionIsCutAt163Characters) {
    const bytes message = router_advert(20, 2, 1800, 20);
    const std::string out = run_icmp(message);
    const std::string tail = ", length " + std::to_string(message.size());
    ASSERT_EQ(out.size(), 5 + 163 + tail.size()) << out;
    EXPECT_EQ(out.substr(0, 40), "ICMP router advertisement lifetime 30:00");
    EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

// Names come from the address cache, which keeps each one for the run, so a
// long quoted destination name is cut only by the 163-character description.
TEST(Icmp, RedirectWithLongHostNames) {
    static std::string long_name(150, 'h');
    static hostent entry{};
    resolver_seams saved = name_resolver_seams;
    name_resolver_seams.host_by_address = [](const void* a, socklen_t, int) -> hostent* {
        static const uint8_t named[4] = {192, 0, 2, 77};
        if (std::memcmp(a, named, 4) != 0) return nullptr;
        entry.h_name = long_name.data();
        return &entry;
    };
    const bytes quote =
        support::ipv4_packet(host, support::ip4("192.0.2.77"), 1, icmp_echo(false, 1, 2, {}));
    const bytes message = icmp_message(5, 1, 0xC0000263, quote);
    support::decode_session s;
    s.opts.numeric = 0;
    const std::string out =
        s.run(message, [](dissector_options* o, const uint8_t* p, unsigned length) {
            icmp_print(o, p, length, nullptr, 0);
        });
    name_resolver_seams = saved;
    EXPECT_EQ(out, "ICMP " + ("redirect " + long_name + " to host 192.0.2.99").substr(0, 163) +
                       ", length 36");
}

TEST(Icmp, FixedPartCutShort) {
    struct row {
        const char* what;
        bytes message;
        size_t caplen;
    };
    const row rows[] = {
        {"type only", icmp_echo(false, 1, 2, {}), 1},
        {"echo, 7 bytes", icmp_echo(false, 1, 2, {}), 7},
        {"unreachable, 27 bytes", icmp_message(3, 1, 0, inner_udp()), 27},
        {"port unreachable, port not captured", icmp_message(3, 3, 0, inner_udp()), 8 + 20 + 3},
        {"redirect, gateway but no quoted destination", icmp_message(5, 1, 0, inner_udp()), 20},
        {"router advertisement, entry missing", router_advert(3, 2, 1800, 2), 0},
        {"parameter problem, pointer missing", icmp_message(12, 0, 0, inner_udp()), 4},
        {"time stamp reply, transmit time missing", icmp_message(14, 0, 0, bytes(12, 0)), 19},
        {"mask reply, mask missing", icmp_message(18, 0, 0, bytes(4, 0)), 11},
    };
    for (const row& r : rows)
        EXPECT_EQ(run_icmp(r.message, {.caplen = r.caplen ? r.caplen : r.message.size()}),
                  "[|icmp]")
            << r.what;
}

TEST(Icmp, ChecksumVerdicts) {
    const bytes good = icmp_echo(false, 1, 2, bytes(20, 7));
    const bytes bad = builder(good).put_be16(2, uint16_t((good[2] << 8 | good[3]) ^ 0x5a5a));
    char wrong[80];
    std::snprintf(wrong, sizeof wrong, " (wrong icmp cksum %x (->%x)!)",
                  unsigned((good[2] << 8 | good[3]) ^ 0x5a5a), unsigned(good[2] << 8 | good[3]));
    const std::string line = "ICMP echo request, id 1, seq 2, length 28";
    struct row {
        const char* what;
        bytes message;
        icmp_options io;
        std::string expected;
    };
    const row rows[] = {
        {"good", good, {.verbosity = 1}, line},
        {"bad", bad, {.verbosity = 1}, line + wrong},
        {"-K does not stop the ICMP checksum",
         bad,
         {.verbosity = 1, .no_checksum = 1},
         line + wrong},
        {"not checked without -v", bad, {}, line},
        {"fragments are never checked", bad, {.verbosity = 1, .fragmented = 0x2000}, line},
        {"not all captured", bad, {.verbosity = 1, .caplen = 27}, line},
    };
    for (const row& r : rows) EXPECT_EQ(run_icmp(r.message, r.io), r.expected) << r.what;
}

// The whole IPv4 datagram carrying an ICMP message, from the router to host.
std::string run_datagram(const bytes& message, int verbosity, size_t caplen = size_t(-1),
                         int* snaplen_after = nullptr) {
    const bytes packet = support::ipv4_packet(router, host, 1, message);
    support::decode_session s;
    s.opts.verbosity = verbosity;
    std::string out = s.run(
        packet,
        [](dissector_options* o, const uint8_t* p, unsigned length) { ip_print(o, p, length); },
        caplen);
    if (snaplen_after) *snaplen_after = s.opts.snaplen;
    return out;
}

std::string outer_block(size_t message_length) {
    return "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length " +
           std::to_string(20 + message_length) + ")\n    10.0.0.254 > 10.0.0.2: ";
}

TEST(Icmp, QuotedDatagram) {
    const std::string quoted_block =
        "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length ";
    // A quote holding the whole echo request.
    const bytes whole = icmp_message(3, 1, 0, inner_echo());
    EXPECT_EQ(run_datagram(whole, 0),
              "IP 10.0.0.254 > 10.0.0.2: ICMP host 10.0.0.3 unreachable, length 36");
    EXPECT_EQ(run_datagram(whole, 1), outer_block(whole.size()) +
                                          "ICMP host 10.0.0.3 unreachable, length 36\n\t" +
                                          quoted_block + "28)\n    " + inner_echo_text);

    // The usual quote: the header and the first 8 bytes of a longer datagram.
    // The inner decoder sees the quoted total length, verifies nothing it has
    // not got, and prints the echo from what is there.
    const bytes long_echo = inner(1, icmp_echo(false, 1, 2, bytes(100, 9)));
    const bytes cut = icmp_message(11, 0, 0, bytes(long_echo.begin(), long_echo.begin() + 28));
    EXPECT_EQ(run_datagram(cut, 1),
              outer_block(cut.size()) + "ICMP time exceeded in-transit, length 36\n\t" +
                  quoted_block +
                  "128)\n    10.0.0.2 > 10.0.0.3: ICMP echo request, id 1, seq 2, length 108");

    // A quote shorter than an IPv4 header.
    const bytes echo_datagram = inner_echo();
    const bytes short_quote =
        icmp_message(4, 0, 0, bytes(echo_datagram.begin(), echo_datagram.begin() + 12));
    EXPECT_EQ(run_datagram(short_quote, 1),
              outer_block(short_quote.size()) + "ICMP source quench, length 20\n\tIP [|ip]");

    // A quoted header with a wrong checksum is reported inside the quote.
    const bytes bad_inner =
        support::ipv4_packet(host, target, 1, icmp_echo(false, 1, 2, {}), {.bad_checksum = true});
    const uint16_t good_sum = uint16_t(inner_echo()[10] << 8 | inner_echo()[11]);
    char bad_cksum[64];
    std::snprintf(bad_cksum, sizeof bad_cksum, ", bad cksum %x (->%x)!",
                  unsigned(good_sum ^ 0x5a5a), unsigned(good_sum));
    const bytes with_bad = icmp_message(12, 0, 8u << 24, bad_inner);
    EXPECT_EQ(run_datagram(with_bad, 1),
              outer_block(with_bad.size()) + "ICMP parameter problem - octet 8, length 36\n\t" +
                  quoted_block + "28" + bad_cksum + ")\n    " + inner_echo_text);
}

TEST(Icmp, QuoteLeavesSnaplenAsItWas) {
    int snaplen_after = 0;
    (void)run_datagram(icmp_message(3, 1, 0, inner_echo()), 1, size_t(-1), &snaplen_after);
    EXPECT_EQ(snaplen_after, 262144);
}

// A time-exceeded message with 128 bytes of quote and an RFC 4950 extension.
bytes with_extension(uint8_t version, uint8_t rfc4884_length, bool bad_checksum,
                     const bytes& objects) {
    bytes quote = builder(inner_echo()).zeros(128 - inner_echo().size());
    bytes ext = builder().u8(uint8_t(version << 4)).u8(0).be16(0).raw(objects);
    uint16_t sum = support::inet_sum({&ext});
    if (bad_checksum) sum ^= 0x1111;
    ext = builder(ext).put_be16(2, sum);
    return icmp_message(11, 0, uint32_t(rfc4884_length) << 16, builder(quote).raw(ext));
}

TEST(Icmp, MplsExtension) {
    const uint32_t entry = 16000u << 12 | 5u << 9 | 0x100 | 1;
    const bytes label_object = builder().be16(8).u8(1).u8(1).be32(entry);
    const std::string quoted =
        "\n\tIP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length 28)\n    " +
        inner_echo_text;
    auto ext_checksum = [](const bytes& message) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "0x%04x",
                      unsigned(message[136 + 2] << 8 | message[136 + 3]));
        return std::string(buf);
    };
    struct row {
        const char* what;
        bytes message;
        std::string after_quote;
    };
    const bytes good = with_extension(2, 32, false, label_object);
    const bytes bad = with_extension(2, 32, true, label_object);
    const bytes unflagged_good = with_extension(2, 0, false, label_object);
    const bytes unflagged_bad = with_extension(2, 0, true, label_object);
    const bytes v1 = with_extension(1, 32, false, label_object);
    const bytes short_object =
        with_extension(2, 32, false, builder().be16(2).u8(1).u8(1).be32(entry));
    const bytes class_zero =
        with_extension(2, 32, false, builder().be16(8).u8(0).u8(1).be32(entry));
    const std::string object_line = "\n\t  MPLS Stack Entry Object (1), Class-Type: 1, length 8";
    const std::string label_line = "\n\t    label 16000, exp 5, [S], ttl 1";
    const row rows[] = {
        {"label stack entry", good,
         "\n\tMPLS extension v2, checksum " + ext_checksum(good) + " (correct), length 12" +
             object_line + label_line},
        {"wrong extension checksum", bad,
         "\n\tMPLS extension v2, checksum " + ext_checksum(bad) + " (incorrect), length 12" +
             object_line + label_line},
        {"no RFC 4884 length, checksum right", unflagged_good,
         "\n\tMPLS extension v2, checksum " + ext_checksum(unflagged_good) +
             " (correct), length 12" + object_line + label_line},
        {"no RFC 4884 length, checksum wrong: not an extension", unflagged_bad, ""},
        {"version 1", v1, "\n\tMPLS extension v1 packet not supported"},
        {"object length below 4", short_object,
         "\n\tMPLS extension v2, checksum " + ext_checksum(short_object) +
             " (correct), length 12\n\t  MPLS Stack Entry Object (1), Class-Type: 1, length 2"},
        {"class 0 ends the objects", class_zero,
         "\n\tMPLS extension v2, checksum " + ext_checksum(class_zero) +
             " (correct), length 12\n\t  unknown Object (0), Class-Type: 1, length 8"},
    };
    for (const row& r : rows)
        EXPECT_EQ(run_datagram(r.message, 1),
                  outer_block(r.message.size()) + "ICMP time exceeded in-transit, length " +
                      std::to_string(r.message.size()) + quoted + r.after_quote)
            << r.what;
    // Without -v there is neither quote nor extension.
    EXPECT_EQ(run_datagram(good, 0),
              "IP 10.0.0.254 > 10.0.0.2: ICMP time exceeded in-transit, length 148");
    // Fewer than 141 bytes of the message captured.
    EXPECT_EQ(run_datagram(good, 1, 20 + 140), outer_block(good.size()) +
                                                   "ICMP time exceeded in-transit, length 148" +
                                                   quoted + "[|icmp]");
    // A message of 137 to 140 bytes, all captured, is too short for an
    // extension: no marker.
    for (size_t extra : {1, 4}) {
        const bytes message = icmp_message(
            11, 0, 0, builder(inner_echo()).zeros(128 - inner_echo().size() + extra));
        EXPECT_EQ(run_datagram(message, 1),
                  outer_block(message.size()) + "ICMP time exceeded in-transit, length " +
                      std::to_string(message.size()) + quoted)
            << extra;
    }
    // The label entry itself cut off.
    EXPECT_EQ(run_datagram(good, 1, 20 + 146), outer_block(good.size()) +
                                                   "ICMP time exceeded in-transit, length 148" +
                                                   quoted + "\n\tMPLS extension v2[|icmp]");
}

// Every prefix of an unreachable message quoting an echo request, at -v.
TEST(Icmp, TruncationSweep) {
    const bytes message = icmp_message(3, 1, 0, inner_echo());
    const std::string line = "ICMP host 10.0.0.3 unreachable, length 36";
    const std::string quoted_block =
        "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length 28)\n    ";
    for (size_t k = 0; k <= message.size(); k++) {
        std::string expected;
        if (k < 28)
            expected = "[|icmp]";
        else if (k < 8 + 28)
            expected = line + "\n\t" + quoted_block + "10.0.0.2 > 10.0.0.3: [|icmp]";
        else
            expected = line + "\n\t" + quoted_block + inner_echo_text;
        EXPECT_EQ(run_icmp(message, {.verbosity = 1, .caplen = k}), expected) << "caplen " << k;
    }
}

}  // namespace
}  // namespace netsift
