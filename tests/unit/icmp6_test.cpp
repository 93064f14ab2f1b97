#include <gtest/gtest.h>
#include <pcap/dlt.h>

#include <cstdio>
#include <string>

#include "decode.h"
#include "decoders/network/network.h"
#include "packet_builder.h"
#include "traffic.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

const support::ipv6 src = support::ip6("2001:db8::1");
const support::ipv6 dst = support::ip6("2001:db8::2");
const bytes host_a = support::addr(support::ip6("2001:db8::a"));
const bytes host_b = support::addr(support::ip6("2001:db8::b"));
const bytes group = support::addr(support::ip6("ff02::fb"));
const bytes target = support::addr(support::ip6("2001:db8::2"));
const bytes mac = {0x00, 0x00, 0x5e, 0x00, 0x53, 0x01};
const std::string addrs = "2001:db8::1 > 2001:db8::2: ";

// An ICMPv6 message from src to dst with its real checksum.
bytes msg(uint8_t type, uint8_t code, uint32_t word, const bytes& body = {}) {
    return support::traffic::icmp6_message(src, dst, type, code, word, body);
}
bytes with_byte(bytes b, size_t at, uint8_t v) {
    b.at(at) = v;
    return b;
}
bytes cat(std::initializer_list<bytes> parts) {
    builder b;
    for (const bytes& p : parts) b.raw(p);
    return b;
}

// The packet an error message quotes: 2001:db8::2 to 2001:db8::99.
const support::ipv6 quoted_src = support::ip6("2001:db8::2");
const support::ipv6 quoted_dst = support::ip6("2001:db8::99");
bytes quoted(uint8_t next_header, const bytes& payload) {
    return support::ipv6_packet(quoted_src, quoted_dst, next_header, payload);
}
bytes quoted_udp() {
    return support::udp_datagram(support::addr(quoted_src), support::addr(quoted_dst), 40000, 53,
                                 {1, 2, 3, 4});
}
bytes quoted_tcp() {
    return support::tcp_segment(support::addr(quoted_src), support::addr(quoted_dst), 40000, 80,
                                {});
}
// An extension header: next header, then the rest of its bytes.
bytes ext(uint8_t next_header, const bytes& rest) {
    return builder().u8(next_header).raw(rest);
}
const bytes padn6 = {0, 1, 4, 0, 0, 0, 0};  // length 0, PadN filling 8 bytes

// Hex dump lines as the unknown-data printer writes them.
std::string dump(const char* prefix, const bytes& b) {
    std::string out;
    char buf[24];
    for (size_t i = 0; i < b.size(); i++) {
        if (i % 16 == 0) {
            std::snprintf(buf, sizeof buf, "0x%04zx: ", i);
            out += prefix;
            out += buf;
        }
        if (i % 2 == 0) out += ' ';
        std::snprintf(buf, sizeof buf, "%02x", b[i]);
        out += buf;
    }
    return out;
}

struct run_options {
    int verbosity = 0;
    size_t caplen = size_t(-1);  // of the message
    unsigned fragmented = 0;
};

// icmp6_print on the message inside an IPv6 packet from src to dst, so the
// checksum is taken over the real pseudo-header.
std::string run_icmp6(const bytes& message, const run_options& ro = {}) {
    support::decode_session s;
    s.opts.verbosity = ro.verbosity;
    const bytes packet = support::ipv6_packet(src, dst, 58, message);
    return s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            icmp6_print(o, p + 40, length - 40, p, ro.fragmented);
        },
        ro.caplen == size_t(-1) ? size_t(-1) : 40 + ro.caplen);
}

std::string run_ip6(const bytes& packet, int verbosity = 0, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(packet, ip6_print, caplen);
}

// Neighbour-discovery options.
const bytes sll = cat({{1, 1}, mac});
const bytes tll = cat({{2, 1}, mac});
const std::string sll_text =
    "\n\t  source link-address option (1), length 8 (1): 00:00:5e:00:53:01";
const bytes prefix_info = builder()
                              .raw({3, 4, 64, 0xc0})
                              .be32(0xffffffff)
                              .be32(3600)
                              .be32(0)
                              .raw(support::addr(support::ip6("2001:db8:1::")));
const std::string prefix_text =
    "\n\t  prefix info option (3), length 32 (4): 2001:db8:1::/64, Flags [onlink, auto], valid "
    "time infinity, pref. time 3600s";
const bytes mtu_option = builder().raw({5, 1, 0, 0}).be32(1500);
const std::string mtu_text = "\n\t  mtu option (5), length 8 (1):  1500";
const bytes unknown_option = {99, 1, 0, 1, 2, 3, 4, 5};
const std::string unknown_text = "\n\t  unknown option (99), length 8 (1): ";

TEST(Icmp6, Messages) {
    const bytes echo = msg(128, 0, 0x12340007, {'a', 'b', 'c', 'd'});
    bytes bad_sum = echo;
    char good_sum[8];
    std::snprintf(good_sum, sizeof good_sum, "0x%02x%02x", echo[2], echo[3]);
    bad_sum[2] = 0x12;
    bad_sum[3] = 0x34;

    const bytes udp_unreach = msg(1, 4, 0, quoted(17, quoted_udp()));
    const bytes mobile_adv = msg(147, 0, 0x1234c000, prefix_info);
    struct row {
        const char* what;
        bytes message;
        run_options ro;
        std::string expected;
    };
    const row rows[] = {
        {"echo request: the sequence only", echo, {}, "ICMP6, echo request, seq 7, length 12"},
        {"echo reply at -v",
         msg(129, 0, 0x12340007),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, echo reply, seq 7"},
        {"bad checksum shows the value it should have",
         bad_sum,
         {.verbosity = 1},
         "[bad icmp6 cksum 0x1234 -> " + std::string(good_sum) + "!] ICMP6, echo request, seq 7"},
        {"no checksum behind a fragment header",
         bad_sum,
         {.verbosity = 1, .fragmented = 1},
         "ICMP6, echo request, seq 7"},
        {"no checksum over a message cut short",
         bad_sum,
         {.verbosity = 1, .caplen = 11},
         "ICMP6, echo request, seq 7"},
        {"fixed header cut", echo, {.caplen = 3}, "[|icmp6]"},
        {"echo without its sequence", echo, {.caplen = 7}, "ICMP6, echo request[|icmp6]"},

        // Destination unreachable, by code.
        {"no route",
         msg(1, 0, 0, quoted(17, quoted_udp())),
         {},
         "ICMP6, destination unreachable, unreachable route 2001:db8::99, length 60"},
        {"prohibited: two blanks after the comma",
         msg(1, 1, 0, quoted(17, quoted_udp())),
         {},
         "ICMP6, destination unreachable,  unreachable prohibited 2001:db8::99, length 60"},
        {"beyond scope names the source too",
         msg(1, 2, 0, quoted(17, quoted_udp())),
         {},
         "ICMP6, destination unreachable, beyond scope 2001:db8::99, source address 2001:db8::2, "
         "length 60"},
        {"address unreachable",
         msg(1, 3, 0, quoted(17, quoted_udp())),
         {},
         "ICMP6, destination unreachable, unreachable address 2001:db8::99, length 60"},
        {"port unreachable, UDP",
         udp_unreach,
         {},
         "ICMP6, destination unreachable, unreachable port, 2001:db8::99 udp port 53, length 60"},
        {"port unreachable at -v",
         udp_unreach,
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, destination unreachable, unreachable port, 2001:db8::99 udp port "
         "53"},
        {"port unreachable, TCP",
         msg(1, 4, 0, quoted(6, quoted_tcp())),
         {},
         "ICMP6, destination unreachable, unreachable port, 2001:db8::99 tcp port 80, length 68"},
        {"port unreachable, UDP behind a hop-by-hop header",
         msg(1, 4, 0, quoted(0, cat({ext(17, padn6), quoted_udp()}))),
         {},
         "ICMP6, destination unreachable, unreachable port, 2001:db8::99 udp port 53, length 68"},
        // AH counts its length in 4-octet units, less 2: 4 means 24 bytes.
        {"port unreachable, UDP behind AH",
         msg(1, 4, 0, quoted(51, cat({ext(17, {4}), bytes(22, 0), quoted_udp()}))),
         {},
         "ICMP6, destination unreachable, unreachable port, 2001:db8::99 udp port 53, length 84"},
        {"port unreachable, UDP behind a first fragment",
         msg(1, 4, 0, quoted(44, cat({ext(17, {0, 0, 1, 0, 0, 0, 9}), quoted_udp()}))),
         {},
         "ICMP6, destination unreachable, unreachable port, 2001:db8::99 udp port 53, length 68"},
        {"port unreachable quoting a later fragment",
         msg(1, 4, 0, quoted(44, cat({ext(17, {0, 0x05, 0xc8, 0, 0, 0, 9}), quoted_udp()}))),
         {},
         "ICMP6, destination unreachable, unreachable port[|icmp6]"},
        {"port unreachable quoting neither TCP nor UDP",
         msg(1, 4, 0, quoted(58, bytes(8, 0))),
         {},
         "ICMP6, destination unreachable, unreachable port[|icmp6]"},
        {"unreachable without the quoted destination",
         udp_unreach,
         {.caplen = 47},
         "ICMP6, destination unreachable[|icmp6]"},
        {"unknown unreachable code at -vv: no dump",
         msg(1, 7, 0, quoted(59, {})),
         {.verbosity = 2},
         "[icmp6 sum ok] ICMP6, destination unreachable, unknown unreach code (7)"},

        // Other errors.
        {"packet too big",
         msg(2, 0, 1280, quoted(17, quoted_udp())),
         {},
         "ICMP6, packet too big, mtu 1280, length 60"},
        {"packet too big needs only its MTU",
         msg(2, 0, 1280, quoted(17, quoted_udp())),
         {.caplen = 8},
         "ICMP6, packet too big, mtu 1280, length 60"},
        {"hop limit exceeded",
         msg(3, 0, 0, quoted(17, quoted_udp())),
         {},
         "ICMP6, time exceeded in-transit for 2001:db8::99, length 60"},
        {"reassembly time exceeded",
         msg(3, 1, 0, quoted(17, quoted_udp())),
         {},
         "ICMP6, time exceeded in-transit (reassembly), length 60"},
        {"time exceeded, other code",
         msg(3, 3, 0, quoted(17, quoted_udp())),
         {},
         "ICMP6, time exceeded in-transit, unknown code (3), length 60"},
        {"parameter problem, erroneous field",
         msg(4, 0, 6, quoted(17, quoted_udp())),
         {},
         "ICMP6, parameter problem, erroneous - octet 6, length 60"},
        {"parameter problem, next header",
         msg(4, 1, 40, quoted(17, quoted_udp())),
         {},
         "ICMP6, parameter problem, next header - octet 40, length 60"},
        {"parameter problem, option",
         msg(4, 2, 42, quoted(17, quoted_udp())),
         {},
         "ICMP6, parameter problem, option - octet 42, length 60"},
        {"parameter problem, other code",
         msg(4, 9, 0, quoted(17, quoted_udp())),
         {},
         "ICMP6, parameter problem, code-#9, length 60"},

        // Neighbour discovery.
        {"router solicitation", msg(133, 0, 0, sll), {}, "ICMP6, router solicitation, length 16"},
        {"router solicitation at -v",
         msg(133, 0, 0, sll),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, router solicitation, length 16" + sll_text},
        {"neighbour solicitation: the length comes last",
         msg(135, 0, 0, cat({target, sll})),
         {},
         "ICMP6, neighbor solicitation, who has 2001:db8::2, length 32"},
        {"neighbour solicitation at -v: the length comes first",
         msg(135, 0, 0, cat({target, sll})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, neighbor solicitation, length 32, who has 2001:db8::2" + sll_text},
        {"neighbour solicitation without its target",
         msg(135, 0, 0, cat({target, sll})),
         {.caplen = 23},
         "ICMP6, neighbor solicitation[|icmp6]"},
        {"neighbour advertisement",
         msg(136, 0, 0x60000000, cat({target, tll})),
         {},
         "ICMP6, neighbor advertisement, tgt is 2001:db8::2, length 32"},
        {"neighbour advertisement at -v",
         msg(136, 0, 0x60000000, cat({target, tll})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, neighbor advertisement, length 32, tgt is 2001:db8::2, Flags "
         "[solicited, override]\n\t  destination link-address option (2), length 8 (1): "
         "00:00:5e:00:53:01"},
        {"neighbour advertisement without flags",
         msg(136, 0, 0, target),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, neighbor advertisement, length 24, tgt is 2001:db8::2, Flags "
         "[none]"},
        {"redirect",
         msg(137, 0, 0,
             cat({support::addr(support::ip6("2001:db8::fe")), support::addr(quoted_dst)})),
         {},
         "ICMP6, redirect, 2001:db8::99 to 2001:db8::fe, length 40"},
        {"redirect at -v with a redirected header",
         msg(137, 0, 0,
             cat({support::addr(support::ip6("2001:db8::fe")),
                  support::addr(quoted_dst),
                  {4, 1, 0, 0, 0, 0, 0, 0}})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, redirect, length 48, 2001:db8::99 to 2001:db8::fe\n\t  "
         "redirected header option (4), length 8 (1): \n\t    0x0000:  0401 0000 0000 0000"},
        {"redirect without its destination",
         msg(137, 0, 0, bytes(32, 0)),
         {.caplen = 39},
         "ICMP6, redirect[|icmp6]"},

        // Multicast listener discovery.
        {"MLDv1 report: no blank after the name",
         msg(131, 0, 0, group),
         {},
         "ICMP6, multicast listener reportmax resp delay: 0 addr: ff02::fb, length 24"},
        {"MLDv1 query",
         msg(130, 0, 1000u << 16, bytes(16, 0)),
         {},
         "ICMP6, multicast listener querymax resp delay: 1000 addr: ::, length 24"},
        {"MLDv1 done",
         msg(132, 0, 0, group),
         {},
         "ICMP6, multicast listener donemax resp delay: 0 addr: ff02::fb, length 24"},
        {"MLDv1 body cut: nothing of it",
         msg(131, 0, 0, group),
         {.caplen = 23},
         "ICMP6, multicast listener report, length 24"},
        {"query of neither version",
         msg(130, 0, 0, bytes(18, 0)),
         {},
         "ICMP6, multicast listener query unknown-version (len 26) , length 26"},
        {"MLDv2 query, exponential delay",
         msg(130, 0, 0x81230000, cat({bytes(16, 0), {0x0a, 125, 0, 0}})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, multicast listener query v2 [max resp delay=35096] [gaddr :: "
         "sflag robustness=2 qqi=125]"},
        {"MLDv2 query, linear delay, exponential interval",
         msg(130, 0, 0x04000000, cat({group, {0, 0x8a, 0, 0}})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, multicast listener query v2 [max resp delay=1024] [gaddr "
         "ff02::fb qqi=208]"},
        {"MLDv2 query with sources",
         msg(130, 0, 0, cat({group, {0, 0, 0, 2}, host_a, host_b})),
         {},
         "ICMP6, multicast listener query v2 [gaddr ff02::fb, 2 source(s)], length 60"},
        {"MLDv2 query with sources at -vv",
         msg(130, 0, 0, cat({group, {0, 0, 0, 2}, host_a, host_b})),
         {.verbosity = 2},
         "[icmp6 sum ok] ICMP6, multicast listener query v2 [max resp delay=0] [gaddr ff02::fb "
         "qqi=0 { 2001:db8::a 2001:db8::b }]"},
        {"MLDv2 query with fewer sources than counted",
         msg(130, 0, 0, cat({group, {0, 0, 0, 2}, host_a})),
         {},
         "ICMP6, multicast listener query v2 [gaddr ff02::fb [invalid number of sources]], "
         "length 44"},
        {"MLDv2 report",
         msg(143, 0, 1, cat({{4, 0, 0, 1}, group, host_a})),
         {},
         "ICMP6, multicast listener report v2, 1 group record(s), length 44"},
        {"MLDv2 report at -v",
         msg(143, 0, 1, cat({{4, 0, 0, 1}, group, host_a})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, multicast listener report v2, 1 group record(s) [gaddr ff02::fb "
         "to_ex, 1 source(s)]"},
        {"MLDv2 report at -vv",
         msg(143, 0, 2, cat({{4, 0, 0, 1}, group, host_a, {9, 0, 0, 0}, group})),
         {.verbosity = 2},
         "[icmp6 sum ok] ICMP6, multicast listener report v2, 2 group record(s) [gaddr ff02::fb "
         "to_ex { 2001:db8::a }] [gaddr ff02::fb  [v2-report-#9] { }]"},
        {"MLDv2 report with more records than it holds",
         msg(143, 0, 2, cat({{1, 0, 0, 0}, group})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, multicast listener report v2, 2 group record(s) [gaddr ff02::fb "
         "is_in, 0 source(s)] [invalid number of groups]"},
        {"MLDv2 report with more sources than it holds",
         msg(143, 0, 1, cat({{2, 0, 0, 2}, group, host_a})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, multicast listener report v2, 1 group record(s) [gaddr ff02::fb "
         "is_ex [invalid number of sources 2]"},
        {"MLDv2 report too short for its count",
         {143, 0, 0, 0},
         {},
         "ICMP6, multicast listener report v2 [invalid len 4], length 4"},

        // Mobile IPv6.
        {"home agent discovery request",
         msg(144, 0, 0x12340000),
         {},
         "ICMP6, ha discovery request, id 0x1234, length 8"},
        {"mobile prefix solicitation",
         msg(146, 0, 0xabcd0000),
         {},
         "ICMP6, mobile router solicitation, id 0xabcd, length 8"},
        {"home agent discovery reply",
         msg(145, 0, 0x12340000, cat({host_a, host_b})),
         {},
         "ICMP6, ha discovery reply, length 40"},
        {"home agent discovery reply at -v",
         msg(145, 0, 0x12340000, cat({host_a, host_b})),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, ha discovery reply, length 40, id 0x1234, 2001:db8::a, "
         "2001:db8::b"},
        {"home agent address cut",
         msg(145, 0, 0x12340000, cat({host_a, host_b})),
         {.verbosity = 1, .caplen = 39},
         "ICMP6, ha discovery reply, length 40, id 0x1234, 2001:db8::a[|icmp6]"},
        {"mobile prefix advertisement at -v",
         mobile_adv,
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, mobile router advertisement, length 40, id 0x1234 MO" +
             prefix_text},
        {"mobile prefix advertisement without flags",
         msg(147, 0, 0x12340000),
         {.verbosity = 1},
         "[icmp6 sum ok] ICMP6, mobile router advertisement, length 8, id 0x1234"},
        // The flags byte lies past the identifier and is checked on its own.
        {"mobile prefix advertisement without its flags byte",
         mobile_adv,
         {.verbosity = 1, .caplen = 6},
         "ICMP6, mobile router advertisement, length 40, id 0x1234[|icmp6]"},

        // Types without a tail, and types not decoded.
        {"inverse neighbour solicitation",
         msg(141, 0, 0),
         {},
         "ICMP6, inverse neighbor solicitation, length 8"},
        {"mtrace response: the length, then the message in hex",
         {200, 0, 0, 0, 1, 2, 3, 4},
         {},
         "ICMP6, mtrace response, length 8\n\t0x0000:  c800 0000 0102 0304"},
        {"mtrace response at -vv: no dump",
         msg(200, 0, 0x01020304),
         {.verbosity = 2},
         "[icmp6 sum ok] ICMP6, mtrace response, length 8"},
        {"type 139 prints with its first name",
         msg(139, 0, 0),
         {.verbosity = 2},
         "[icmp6 sum ok] ICMP6, who-are-you request node information query[|icmp6]"},
        {"router renumbering shorter than its header",
         {138, 0, 0, 0, 0, 0, 0, 1},
         {},
         "ICMP6, router renumbering[|icmp6], length 8"},
        {"unknown type",
         {5, 1, 0, 0},
         {},
         "ICMP6, unknown icmp6 type (5), length 4\n\t0x0000:  0501 0000"},
    };
    for (const row& r : rows) EXPECT_EQ(run_icmp6(r.message, r.ro), r.expected) << r.what;

    // An unknown unreachable code dumps the whole message at -v and below.
    const bytes odd_code = msg(1, 7, 0, quoted(59, {}));
    EXPECT_EQ(run_icmp6(odd_code),
              "ICMP6, destination unreachable, unknown unreach code (7)" + dump("\n\t", odd_code));
}

TEST(Icmp6, RouterAdvertisement) {
    // Managed and other-stateful, preference high (0x08), lifetime 1800.
    const bytes options = cat({sll, mtu_option, prefix_info});
    const bytes ra = msg(134, 0, 0x40c80708, builder().be32(30000).be32(1000).raw(options));
    const std::string head =
        "[icmp6 sum ok] ICMP6, router advertisement, length 64\n\thop limit 64, Flags [managed, "
        "other stateful], pref high, router lifetime 1800s, reachable time 30000s, retrans time "
        "1000s";
    EXPECT_EQ(run_icmp6(ra), "ICMP6, router advertisement, length 64");
    EXPECT_EQ(run_icmp6(ra, {.verbosity = 1}), head + sll_text + mtu_text + prefix_text);
    // At -vv every option is followed by its data in hex.
    EXPECT_EQ(run_icmp6(ra, {.verbosity = 2}),
              head + sll_text + dump("\n\t    ", bytes(sll.begin() + 2, sll.end())) + mtu_text +
                  dump("\n\t    ", bytes(mtu_option.begin() + 2, mtu_option.end())) + prefix_text +
                  dump("\n\t    ", bytes(prefix_info.begin() + 2, prefix_info.end())));

    // An unknown option ends the list at -v; at -vv the list goes on.
    const bytes with_unknown =
        msg(134, 0, 0x40000000, builder().be32(0).be32(0).raw(unknown_option).raw(mtu_option));
    const std::string plain_head =
        "[icmp6 sum ok] ICMP6, router advertisement, length 32\n\thop limit 64, Flags [none], "
        "pref medium, router lifetime 0s, reachable time 0s, retrans time 0s";
    EXPECT_EQ(run_icmp6(with_unknown, {.verbosity = 1}),
              plain_head + unknown_text + "\n\t  0x0000:  0001 0203 0405");
    EXPECT_EQ(run_icmp6(with_unknown, {.verbosity = 2}),
              plain_head + unknown_text + "\n\t    0x0000:  0001 0203 0405" + mtu_text +
                  "\n\t    0x0000:  0000 0000 05dc");
}

// Option lists given directly, with the bytes after the list never read.
TEST(Icmp6, NeighbourDiscoveryOptions) {
    const bytes dns_server = support::addr(support::ip6("2001:db8::53"));
    // "example." then "www." with a pointer to it, relative to the list start.
    const bytes dnssl = cat({{31, 3, 0, 0, 0, 0, 0x02, 0x58},
                             {7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0},
                             {3, 'w', 'w', 'w', 0xc0, 8},
                             {0}});
    struct row {
        const char* what;
        bytes list;
        std::string expected;
    };
    const row rows[] = {
        {"empty", {}, ""},
        {"length byte 0", {1, 0, 0, 0, 0, 0, 0, 0}, "[ndp opt]"},
        {"option past the list's bytes", {1, 2, 0, 0, 0, 0, 0, 0}, "[ndp opt]"},
        {"type and length cut", {1}, ""},
        {"mtu with a wrong length", cat({{5, 2, 0, 0, 0, 0, 0x05, 0xdc}, bytes(8, 0)}),
         "\n\t  mtu option (5), length 16 (2):  1500bad option length"},
        {"prefix with a wrong length",
         cat({{3, 5, 48, 0},
              {0, 0, 0, 60},
              {0, 0, 0, 0},
              bytes(4, 0),
              support::addr(support::ip6("2001:db8::")),
              bytes(8, 0)}),
         "\n\t  prefix info option (3), length 40 (5): 2001:db8::/48badlen, Flags [none], valid "
         "time 60s, pref. time 0s"},
        {"prefix option too short for its prefix", cat({{3, 1}, bytes(6, 0)}),
         "\n\t  prefix info option (3), length 8 (1): [ndp opt]"},
        {"route information, 8 prefix bytes",
         cat({{24, 2, 48, 0x08, 0, 0, 0x07, 0x08}, {0x20, 0x01, 0x0d, 0xb8, 0, 2, 0, 0}}),
         "\n\t  route info option (24), length 16 (2):  2001:db8:2::/48, pref=high, "
         "lifetime=1800s"},
        {"route information, no prefix bytes",
         {24, 1, 0, 0x18, 0xff, 0xff, 0xff, 0xff},
         "\n\t  route info option (24), length 8 (1):  ::/0, pref=low, lifetime=infinity"},
        {"route information, length 4", cat({{24, 4}, bytes(30, 0)}),
         "\n\t  route info option (24), length 32 (4): [ndp opt]"},
        {"advertisement interval",
         {7, 1, 0, 0, 0, 0, 0x03, 0xe8},
         "\n\t  advertisement interval option (7), length 8 (1):  1000ms"},
        {"home agent information",
         {8, 1, 0, 0, 0, 10, 0x07, 0x08},
         "\n\t  homeagent information option (8), length 8 (1):  preference 10, lifetime 1800"},
        {"DNS servers", cat({{25, 3, 0, 0, 0, 0, 0x02, 0x58}, dns_server}),
         "\n\t  rdnss option (25), length 24 (3):  lifetime 600s, addr: 2001:db8::53"},
        {"DNS servers, length 2 holds none", cat({{25, 2, 0, 0, 0, 0, 0x02, 0x58}, bytes(8, 0x11)}),
         "\n\t  rdnss option (25), length 16 (2):  lifetime 600s,"},
        {"DNS search list, compressed", dnssl,
         "\n\t  dnssl option (31), length 24 (3):  lifetime 600s, domain(s): example. "
         "www.example."},
        {"DNS search list, pointer outside the list",
         cat({{31, 2, 0, 0, 0, 0, 0, 0}, {0xc0, 0x40}, bytes(6, 0)}),
         "\n\t  dnssl option (31), length 16 (2):  lifetime 0s, domain(s): [ndp opt]"},
        {"two options, the list's length covers one", cat({mtu_option, mtu_option}), mtu_text},
    };
    support::decode_session s;
    for (const row& r : rows) {
        bytes data = builder(r.list).u8(0xaa);  // past the list, never read
        const int length = r.what == std::string("two options, the list's length covers one")
                               ? 8
                               : int(r.list.size());
        EXPECT_EQ(s.run(
                      data,
                      [&](dissector_options* o, const uint8_t* p, unsigned) {
                          nd_options_print(o, p, length);
                      },
                      r.list.size()),
                  r.expected)
            << r.what;
    }
    // A negative length, as from a message shorter than its fixed part, holds nothing.
    EXPECT_EQ(s.run(mtu_option, [](dissector_options* o, const uint8_t* p,
                                   unsigned) { nd_options_print(o, p, -8); }),
              "");
}

// The IPv6 layer hands next header 58 over after the endpoints, behind
// extension headers too.
TEST(Icmp6, ReachedFromIpv6) {
    const support::ipv6 all_mdns = support::ip6("ff02::fb");
    const bytes report = support::traffic::icmp6_message(src, all_mdns, 131, 0, 0, group);
    const bytes hbh = ext(58, {0, 5, 2, 0, 0, 1, 0});  // router alert 0, PadN
    const bytes packet = support::ipv6_packet(src, all_mdns, 0, cat({hbh, report}), 1);
    EXPECT_EQ(run_ip6(packet, 1),
              "IP6 (hlim 1, next-header Options (0) payload length: 32) 2001:db8::1 > ff02::fb: "
              "HBH (rtalert: 0x0000) (padn) [icmp6 sum ok] ICMP6, multicast listener reportmax "
              "resp delay: 0 addr: ff02::fb");

    const bytes frame = support::ether_frame(
        support::mac_addr("33:33:00:00:00:fb"), support::mac_addr("00:00:5e:00:53:01"), 0x86dd,
        support::ipv6_packet(src, dst, 58, msg(128, 0, 0x00010002)));
    support::decode_session s;
    EXPECT_EQ(s.packet(DLT_EN10MB, frame), "IP6 " + addrs + "ICMP6, echo request, seq 2, length 8");

    // Behind a fragment header the checksum is not verified.
    const bytes fragmented = support::ipv6_packet(
        src, dst, 44, cat({ext(58, {0, 0, 1, 0, 0, 0, 5}), with_byte(msg(128, 0, 2), 2, 0)}));
    EXPECT_EQ(run_ip6(fragmented, 1),
              "IP6 (hlim 64, next-header Fragment (44) payload length: 16) " + addrs +
                  "frag (0x00000005:0|8) ICMP6, echo request, seq 2");
}

// Every prefix of a router advertisement at -v with two options.
TEST(Icmp6, TruncationSweepRouterAdvertisement) {
    const bytes ra = msg(134, 0, 0x40000000, builder().be32(0).be32(0).raw(sll).raw(prefix_info));
    ASSERT_EQ(ra.size(), 56u);
    const std::string name = "ICMP6, router advertisement, length 56";
    const std::string fixed =
        "\n\thop limit 64, Flags [none], pref medium, router lifetime 0s, reachable time 0s, "
        "retrans time 0s";
    for (size_t k = 0; k <= ra.size(); k++) {
        std::string expected;
        if (k < 4) {
            expected = "[|icmp6]";
        } else if (k < 16) {
            expected = name + "[|icmp6]";
        } else {
            expected = (k == ra.size() ? "[icmp6 sum ok] " : "") + name + fixed;
            // An option whose type and length are captured but not its body.
            if (k >= 18) expected += k < 24 ? "[ndp opt]" : sll_text;
            if (k >= 26) expected += k < 56 ? "[ndp opt]" : prefix_text;
        }
        EXPECT_EQ(run_icmp6(ra, {.verbosity = 1, .caplen = k}), expected) << "caplen " << k;
    }
}

// Every prefix of a port unreachable whose quoted UDP header lies behind a
// hop-by-hop header, through the IPv6 layer.
TEST(Icmp6, TruncationSweepQuotedPacket) {
    const bytes message = msg(1, 4, 0, quoted(0, cat({ext(17, padn6), quoted_udp()})));
    const bytes packet = support::ipv6_packet(src, dst, 58, message);
    ASSERT_EQ(packet.size(), 40u + 68u);
    for (size_t k = 0; k <= packet.size(); k++) {
        std::string expected;
        if (k < 40)
            expected = "[|ip6]";
        else if (k < 44)
            expected = "IP6 " + addrs + "[|icmp6]";
        else if (k < 40 + 48)
            expected = "IP6 " + addrs + "ICMP6, destination unreachable[|icmp6]";
        else if (k < 40 + 60)  // the HBH header, then the UDP destination port
            expected = "IP6 " + addrs + "ICMP6, destination unreachable, unreachable port[|icmp6]";
        else
            expected = "IP6 " + addrs +
                       "ICMP6, destination unreachable, unreachable port, 2001:db8::99 udp port "
                       "53, length 68";
        EXPECT_EQ(run_ip6(packet, 0, k), expected) << "caplen " << k;
    }
}

// Every prefix of MLDv2 messages: a missing field prints the marker and the
// length still ends the line.
TEST(Icmp6, TruncationSweepMldv2) {
    const bytes query = msg(130, 0, 0, cat({group, {0, 0, 0, 2}, host_a, host_b}));
    for (size_t k = 0; k <= query.size(); k++) {
        std::string expected;
        const std::string name = "ICMP6, multicast listener query v2";
        if (k < 4)
            expected = "[|icmp6]";
        else if (k < 24)
            expected = name + "[|icmp6], length 60";
        else if (k < 28)
            expected = name + " [gaddr ff02::fb[|icmp6], length 60";
        else
            expected = name + " [gaddr ff02::fb, 2 source(s)], length 60";
        EXPECT_EQ(run_icmp6(query, {.caplen = k}), expected) << "query, caplen " << k;
    }

    const bytes report = msg(143, 0, 1, cat({{4, 0, 0, 2}, group, host_a, host_b}));
    ASSERT_EQ(report.size(), 60u);
    const std::string name = "ICMP6, multicast listener report v2";
    for (size_t k = 0; k <= report.size(); k++) {
        std::string expected;
        if (k < 4)
            expected = "[|icmp6]";
        else if (k < 8)
            expected = name + "[|icmp6]";
        else if (k < 28)
            expected = name + ", 1 group record(s)[|icmp6]";
        else {
            expected = std::string(k == report.size() ? "[icmp6 sum ok] " : "") + name +
                       ", 1 group record(s) [gaddr ff02::fb to_ex {";
            if (k < 44)
                expected += "[|icmp6]";
            else if (k < 60)
                expected += " 2001:db8::a[|icmp6]";
            else
                expected += " 2001:db8::a 2001:db8::b }]";
        }
        EXPECT_EQ(run_icmp6(report, {.verbosity = 2, .caplen = k}), expected)
            << "report, caplen " << k;
    }
}

}  // namespace
}  // namespace netsift
