#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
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

constexpr uint32_t rfc1048_cookie = 0x63825363;
constexpr uint32_t cmu_cookie = 0x434d5500;

// The fixed BOOTP header (RFC 951); defaults are those of a DHCP Discover
// from an Ethernet client.
struct header {
    uint8_t op = 1;
    uint8_t htype = 1;
    uint8_t hlen = 6;
    uint8_t hops = 0;
    uint32_t xid = 0x3903f326;
    uint16_t secs = 0;
    uint16_t flags = 0;
    uint32_t ciaddr = 0, yiaddr = 0, siaddr = 0, giaddr = 0;
    bytes chaddr = {0x00, 0x0b, 0x82, 0x01, 0xfc, 0x42};
    std::string sname;
    std::string file;
    uint32_t magic = rfc1048_cookie;
};

bytes fixed_header(const header& h) {
    builder b;
    b.u8(h.op).u8(h.htype).u8(h.hlen).u8(h.hops).be32(h.xid).be16(h.secs).be16(h.flags);
    b.be32(h.ciaddr).be32(h.yiaddr).be32(h.siaddr).be32(h.giaddr);
    bytes chaddr = h.chaddr;
    chaddr.resize(16);
    b.raw(chaddr);
    bytes sname(h.sname.begin(), h.sname.end()), file(h.file.begin(), h.file.end());
    sname.resize(64);
    file.resize(128);
    return b.raw(sname).raw(file).be32(h.magic);
}

// One option: tag, length, data.
bytes opt(uint8_t tag, const bytes& data) {
    return builder().u8(tag).u8(uint8_t(data.size())).raw(data);
}
constexpr uint8_t END = 255;

// A message of the header, the options in order, and zero padding up to
// `size` bytes (the 300 bytes of a classic BOOTP message by default).
// option_starts receives the offset of each option and of the END byte.
bytes message(const header& h, const std::vector<bytes>& options, size_t size = 300,
              std::vector<size_t>* option_starts = nullptr) {
    builder b(fixed_header(h));
    for (const bytes& o : options) {
        if (option_starts) option_starts->push_back(b.size());
        b.raw(o);
    }
    if (option_starts) option_starts->push_back(b.size());
    b.u8(END);
    if (b.size() < size) b.zeros(size - b.size());
    return b;
}

std::string bootp_text(decode_session& s, const bytes& m, size_t caplen = size_t(-1)) {
    return s.run(
        m,
        [](dissector_options* o, const uint8_t* p, unsigned length) { bootp_print(o, p, length); },
        caplen);
}

std::string bootp_text(const bytes& m, int verbosity, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return bootp_text(s, m, caplen);
}

const std::string discover_header_v =
    "BOOTP/DHCP, Request from 00:0b:82:01:fc:42, length 300, xid 0x3903f326, Flags [none]"
    "\n\t  Client-Ethernet-Address 00:0b:82:01:fc:42"
    "\n\t  Vendor-rfc1048 Extensions"
    "\n\t    Magic Cookie 0x63825363";

TEST(BootpSummary, OneLineAtDefaultVerbosity) {
    header reply;
    reply.op = 2;
    header token_ring;
    token_ring.htype = 6;
    header long_hw;
    long_hw.hlen = 8;
    header strange_op;
    strange_op.op = 7;
    const bytes discover = message({}, {opt(53, {1}), opt(55, {1, 3, 6})});
    struct row {
        const char* what;
        bytes m;
        std::string expected;
    };
    const row rows[] = {
        {"Discover of 300 bytes", discover,
         "BOOTP/DHCP, Request from 00:0b:82:01:fc:42, length 300"},
        {"reply names no client", message(reply, {}), "BOOTP/DHCP, Reply, length 300"},
        {"request from other hardware", message(token_ring, {}), "BOOTP/DHCP, Request, length 300"},
        {"hardware address not of 6 bytes", message(long_hw, {}),
         "BOOTP/DHCP, Request, length 300"},
        {"unknown op", message(strange_op, {}), "BOOTP/DHCP, unknown (0x07), length 300"},
        {"length is the one given, not the captured size", message({}, {}, 548),
         "BOOTP/DHCP, Request from 00:0b:82:01:fc:42, length 548"},
    };
    for (const row& r : rows) EXPECT_EQ(bootp_text(r.m, 0), r.expected) << r.what;
}

TEST(BootpHeader, FieldsThatDifferFromTheUsual) {
    const std::string tail = "\n\t  Vendor-rfc1048 Extensions\n\t    Magic Cookie 0x63825363";
    header relayed;
    relayed.op = 2;
    relayed.hops = 1;
    relayed.xid = 0;
    relayed.secs = 3;
    relayed.flags = 0x8000;
    relayed.ciaddr = 0xc0000201;
    relayed.yiaddr = 0xc0000202;
    relayed.siaddr = 0xc0000203;
    relayed.giaddr = 0xc0000204;
    header other_hw;
    other_hw.htype = 6;
    other_hw.hlen = 6;
    header odd_flags;
    odd_flags.flags = 0x0001;
    odd_flags.hlen = 16;
    header named;
    named.sname = "boot\x01srv";
    named.file = "pxelinux.0";
    header full_sname;
    full_sname.sname = std::string(64, 's');
    header cmu;
    cmu.magic = cmu_cookie;
    header vendor;
    vendor.magic = 0x01020304;
    header no_magic;
    no_magic.magic = 0;
    struct row {
        const char* what;
        int verbosity;
        bytes m;
        std::string expected;
    };
    const row rows[] = {
        {"Discover with message type", 1, message({}, {opt(53, {1})}),
         discover_header_v + "\n\t    DHCP-Message Option 53, length 1: Discover"},
        {"relayed reply: hops, secs, broadcast, every address", 1, message(relayed, {}),
         "BOOTP/DHCP, Reply, length 300, hops 1, secs 3, Flags [Broadcast]"
         "\n\t  Client-IP 192.0.2.1\n\t  Your-IP 192.0.2.2\n\t  Server-IP 192.0.2.3"
         "\n\t  Gateway-IP 192.0.2.4\n\t  Client-Ethernet-Address 00:0b:82:01:fc:42" +
             tail},
        {"-vv adds the flags word", 2, message(relayed, {}),
         "BOOTP/DHCP, Reply, length 300, hops 1, secs 3, Flags [Broadcast] (0x8000)"
         "\n\t  Client-IP 192.0.2.1\n\t  Your-IP 192.0.2.2\n\t  Server-IP 192.0.2.3"
         "\n\t  Gateway-IP 192.0.2.4\n\t  Client-Ethernet-Address 00:0b:82:01:fc:42" +
             tail},
        {"other hardware type: htype and hlen, no Ethernet address", 1, message(other_hw, {}),
         "BOOTP/DHCP, Request, length 300, htype 6, hlen 6, xid 0x3903f326, Flags [none]" + tail},
        {"unnamed flag bit, long hardware address", 2, message(odd_flags, {}),
         "BOOTP/DHCP, Request, length 300, hlen 16, xid 0x3903f326, Flags [none] (0x0001)" + tail},
        {"sname escaped, file", 1, message(named, {}),
         discover_header_v.substr(0, discover_header_v.find("\n\t  Vendor")) +
             "\n\t  sname \"boot^Asrv\"\n\t  file \"pxelinux.0\"" + tail},
        // A server name that fills its field has no NUL: it must not run on
        // into the file field.
        {"sname filling its field", 1, message(full_sname, {}),
         discover_header_v.substr(0, discover_header_v.find("\n\t  Vendor")) + "\n\t  sname \"" +
             std::string(64, 's') + "\"" + tail},
        {"other vendor magic", 1, message(vendor, {}),
         discover_header_v.substr(0, discover_header_v.find("\n\t  Vendor")) +
             "\n\t  Vendor-#0x1020304"},
        {"zero magic prints nothing", 1, message(no_magic, {}),
         discover_header_v.substr(0, discover_header_v.find("\n\t  Vendor"))},
        {"CMU area of zeros", 1, builder(fixed_header(cmu)).zeros(60),
         discover_header_v.substr(0, discover_header_v.find("\n\t  Vendor")) + " vend-cmu"},
    };
    for (const row& r : rows) EXPECT_EQ(bootp_text(r.m, r.verbosity), r.expected) << r.what;
}

TEST(BootpCmu, FlagsAndAddressFields) {
    header cmu;
    cmu.magic = cmu_cookie;
    cmu.op = 2;
    const std::string prefix =
        "BOOTP/DHCP, Reply, length 276, xid 0x3903f326, Flags [none]"
        "\n\t  Client-Ethernet-Address 00:0b:82:01:fc:42 vend-cmu";
    auto area = [&](uint32_t flags, std::initializer_list<uint32_t> addresses) {
        builder b(fixed_header(cmu));
        b.be32(flags);
        for (uint32_t a : addresses) b.be32(a);
        return bytes(b);
    };
    // Fields at 244..272: mask, gateway, NS1, NS2, IEN1, IEN2, TS1, TS2.
    const bytes all = area(1, {0xffffff00, 0xc0000201, 0xc0000202, 0xc0000203, 0xc0000204,
                               0xc0000205, 0xc0000206, 0xc0000207});
    struct row {
        const char* what;
        bytes m;
        std::string expected;
    };
    const row rows[] = {
        {"every field, gateway before mask", all,
         prefix + " DG:192.0.2.1 SM:255.255.255.0 NS1:192.0.2.2 NS2:192.0.2.3 IEN1:192.0.2.4"
                  " IEN2:192.0.2.5 TS1:192.0.2.6 TS2:192.0.2.7"},
        {"mask not marked valid, other flag bits",
         area(6, {0xffff0000, 0, 0, 0, 0, 0, 0, 0xc0000207}),
         prefix + " F:0x6 SM*:255.255.0.0 TS2:192.0.2.7"},
    };
    for (const row& r : rows) EXPECT_EQ(bootp_text(r.m, 1), r.expected) << r.what;
    // A field cut by the capture ends the line; the gateway is read first.
    EXPECT_EQ(bootp_text(all, 1, 250), prefix + " [|bootp]");
    EXPECT_EQ(bootp_text(all, 1, 252), prefix + " DG:192.0.2.1 SM:255.255.255.0 [|bootp]");
    EXPECT_EQ(bootp_text(all, 1, 242), prefix + " [|bootp]");
}

// Options at -v, one per row: the text after the magic cookie line.
TEST(BootpOptions, ValuesByFormatAndOwnPrinters) {
    const std::string agent_long =
        "\n\t    Agent-Information Option 82, length 4: "
        "\n\t      Remote-ID SubOption 2, length 9: length goes past end of option";
    struct row {
        const char* what;
        bytes option;
        std::string expected;
    };
    const row rows[] = {
        {"addresses", opt(6, {192, 0, 2, 53, 192, 0, 2, 54}),
         "\n\t    Domain-Name-Server Option 6, length 8: 192.0.2.53,192.0.2.54"},
        {"address with trailing data", opt(3, {192, 0, 2, 1, 9, 9}),
         "\n\t    Default-Gateway Option 3, length 6: 192.0.2.1\n\t  trailing data length 2"},
        {"signed 32-bit", opt(2, {0xff, 0xff, 0xf1, 0xf0}),
         "\n\t    Time-Zone Option 2, length 4: -3600"},
        {"unsigned 32-bit", opt(51, {0x80, 0, 0, 0}),
         "\n\t    Lease-Time Option 51, length 4: 2147483648"},
        {"unsigned 16-bit list with a left-over byte", opt(25, {0x05, 0xdc, 0x02, 0x40, 7}),
         "\n\t    MTU-Table Option 25, length 5: 1500,576\n\t  trailing data length 1"},
        {"booleans", opt(19, {0, 1, 2}), "\n\t    IPF Option 19, length 3: N,Y,2?"},
        {"address pairs", opt(33, {10, 0, 0, 0, 192, 0, 2, 1, 10, 1, 0, 0, 192, 0, 2, 2}),
         "\n\t    Static-Route Option 33, length 16: (10.0.0.0:192.0.2.1),(10.1.0.0:192.0.2.2)"},
        {"bytes", opt(43, {1, 2, 255}), "\n\t    Vendor-Option Option 43, length 3: 1.2.255"},
        {"text, escaped", opt(12, {'p', 'c', 0x7f, '1'}),
         "\n\t    Hostname Option 12, length 4: \"pc^?1\""},
        {"empty text: quotes alone", opt(15, {}), "\n\t    Domain-Name Option 15, length 0\"\""},
        {"message types", opt(53, {5}), "\n\t    DHCP-Message Option 53, length 1: ACK"},
        {"unknown message type", opt(53, {9}),
         "\n\t    DHCP-Message Option 53, length 1: Unknown (9)"},
        {"message type of a wrong length: bytes", opt(53, {1, 2}),
         "\n\t    DHCP-Message Option 53, length 2: 1.2"},
        {"parameter list of six", opt(55, {1, 3, 6, 15, 119, 252}),
         "\n\t    Parameter-Request Option 55, length 6: "
         "\n\t      Subnet-Mask, Default-Gateway, Domain-Name-Server, Domain-Name"
         "\n\t      Option 119, Option 252"},
        {"unknown option of 4 bytes: one 32-bit value", opt(200, {0, 0, 1, 0}),
         "\n\t    T200 Option 200, length 4: 256"},
        {"unknown option of odd length: bytes", opt(200, {1, 2, 3}),
         "\n\t    T200 Option 200, length 3: 1.2.3"},
        {"unknown option of even length: 16-bit values", opt(200, {0, 1, 0, 2, 0, 3}),
         "\n\t    T200 Option 200, length 6: 1,2,3"},
        {"extended option: code from the data", opt(127, {0x01, 0x02, 0, 7}),
         "\n\t    xT258 Option 258, length 4: 16908295"},
        {"extended request: pairs joined by +", opt(126, {0, 1, 0x12, 0x34}),
         "\n\t    T126 Option 126, length 4: xT1+xT4660"},
        {"Netbios node", opt(46, {8}), "\n\t    Netbios-Node Option 46, length 1: h-node"},
        {"Netbios node: unknown, with trailing data", opt(46, {3, 0}),
         "\n\t    Netbios-Node Option 46, length 2: #3\n\t  trailing data length 1"},
        {"Netbios node: empty", opt(46, {}),
         "\n\t    Netbios-Node Option 46, length 0ERROR: length < 1 bytes"},
        {"overload", opt(52, {3}), "\n\t    OO Option 52, length 1: file+sname"},
        {"client id: Ethernet", opt(61, {1, 0, 0x0b, 0x82, 0x01, 0xfc, 0x42}),
         "\n\t    Client-ID Option 61, length 7: ether 00:0b:82:01:fc:42"},
        {"client id: unnamed hardware type", opt(61, {99, 0xab}),
         "\n\t    Client-ID Option 61, length 2: hardware-type 99, ab"},
        {"client id: type 0 is text", opt(61, {0, 'i', 'd'}),
         "\n\t    Client-ID Option 61, length 3: \"id\""},
        {"client id: empty", opt(61, {}),
         "\n\t    Client-ID Option 61, length 0ERROR: length < 1 bytes"},
        {"user class: two instances", opt(77, builder().u8(3).text("abc").u8(1).text("z")),
         "\n\t    User-Class Option 77, length 6: "
         "\n\t      instance#1: \"abc\", length 3\n\t      instance#2: \"z\", length 1"},
        {"user class: zero-length instance", opt(77, {2, 'a', 'b', 0}),
         "\n\t    User-Class Option 77, length 4: \n\t      instance#1: \"ab\", length 2"
         "\n\t      instance#2: ERROR: suboption length must be non-zero"},
        {"user class: instance past the option", opt(77, {5, 'a'}),
         "\n\t    User-Class Option 77, length 2: \n\t      instance#1: ERROR: invalid option"},
        {"user class: too short", opt(77, {1}),
         "\n\t    User-Class Option 77, length 1: ERROR: length < 2 bytes"},
        {"FQDN: flags and rcodes", opt(81, builder().u8(0x0f).u8(0).u8(255).text("pc.example")),
         "\n\t    FQDN Option 81, length 13: [SOEN] 0/255 \"pc.example\""},
        {"FQDN: flags S and E only", opt(81, builder().u8(0x05).u8(0).u8(0).text("h")),
         "\n\t    FQDN Option 81, length 4: [SE] \"h\""},
        {"FQDN: no flags, no rcodes", opt(81, builder().u8(0).u8(0).u8(0).text("h")),
         "\n\t    FQDN Option 81, length 4: \"h\""},
        {"FQDN: too short", opt(81, {0, 0}),
         "\n\t    FQDN Option 81, length 2: ERROR: length < 3 bytes"},
        {"agent information: text, unknown and a trailing byte",
         opt(82, builder().u8(1).u8(4).text("eth0").u8(9).u8(2).u8(0xde).u8(0xad).u8(7)),
         "\n\t    Agent-Information Option 82, length 11: "
         "\n\t      Circuit-ID SubOption 1, length 4: eth0"
         "\n\t      Unknown SubOption 9, length 2: \n\t\t0x0000:  dead"
         "\n\t  trailing data length 1"},
        {"agent information: sub-option past the option", opt(82, {2, 9, 'a', 'b'}), agent_long},
        {"classless route", opt(121, {24, 10, 1, 2, 192, 0, 2, 1}),
         "\n\t    Classless-Static-Route Option 121, length 8: (10.1.2.0/24:192.0.2.1)"},
        {"classless routes: default, /9 and /32",
         opt(249, {0, 192, 0, 2, 1, 9, 10, 128, 192, 0, 2, 2, 32, 10, 0, 0, 9, 192, 0, 2, 3}),
         "\n\t    Classless-Static-Route-Microsoft Option 249, length 21: "
         "(default:192.0.2.1),(10.128.0.0/9:192.0.2.2),(10.0.0.9/32:192.0.2.3)"},
        {"classless route: mask too wide", opt(121, {33, 10, 1, 2, 3, 4, 5, 6, 7}),
         "\n\t    Classless-Static-Route Option 121, length 9: [ERROR: Mask width (33) > 32]"},
        {"classless route: second route short", opt(121, {8, 10, 192, 0, 2, 1, 16, 10, 1, 192, 0}),
         "\n\t    Classless-Static-Route Option 121, length 11: (10.0.0.0/8:192.0.2.1),"
         "[ERROR: Remaining length (4) < 6 bytes]"},
        {"classless route: too short", opt(121, {0, 1, 2, 3}),
         "\n\t    Classless-Static-Route Option 121, length 4: ERROR: length < 5 bytes"},
    };
    for (const row& r : rows) {
        // A Hostname after each option shows that the walk goes on after
        // both good values and the printers' error texts.
        const std::string after = "\n\t    Hostname Option 12, length 1: \"x\"";
        EXPECT_EQ(bootp_text(message({}, {r.option, opt(12, {'x'})}), 1),
                  discover_header_v + r.expected + after)
            << r.what;
    }
}

TEST(BootpOptions, PadAndEndOnlyFromVerbosityThree) {
    // 53, two PADs, 51, END, then the zero padding to 300 bytes.
    const bytes m = message({}, {opt(53, {3}), bytes{0, 0}, opt(51, {0, 0, 0x0e, 0x10})});
    const std::string options =
        "\n\t    DHCP-Message Option 53, length 1: Request"
        "\n\t    Lease-Time Option 51, length 4: 3600";
    const std::string header_vv =
        "BOOTP/DHCP, Request from 00:0b:82:01:fc:42, length 300, xid 0x3903f326, Flags [none] "
        "(0x0000)\n\t  Client-Ethernet-Address 00:0b:82:01:fc:42"
        "\n\t  Vendor-rfc1048 Extensions\n\t    Magic Cookie 0x63825363";
    EXPECT_EQ(bootp_text(m, 1), discover_header_v + options);
    EXPECT_EQ(bootp_text(m, 2), header_vv + options);
    // 240 + 3 + 2 + 6 = 251 is the END; 48 zero bytes follow it.
    EXPECT_EQ(bootp_text(m, 3), header_vv +
                                    "\n\t    DHCP-Message Option 53, length 1: Request"
                                    "\n\t    PAD Option 0, length 0, occurs 2"
                                    "\n\t    Lease-Time Option 51, length 4: 3600"
                                    "\n\t    END Option 255, length 0"
                                    "\n\t    PAD Option 0, length 0, occurs 48");
    // A lone PAD has no count.
    const std::string header_242 = "BOOTP/DHCP, Request from 00:0b:82:01:fc:42, length 242" +
                                   header_vv.substr(header_vv.find(", xid"));
    EXPECT_EQ(bootp_text(message({}, {bytes{0}}, 0), 3),
              header_242 + "\n\t    PAD Option 0, length 0\n\t    END Option 255, length 0");
}

TEST(BootpTruncation, Markers) {
    header named;
    named.sname = "srv";
    named.file = "boot";
    const bytes with_names = message(named, {});
    const std::string base = discover_header_v.substr(0, discover_header_v.find("\n\t  Vendor"));
    header reply;
    reply.op = 2;
    const bytes reply_message = message(reply, {});
    const bytes lease = message({}, {opt(51, {0, 0, 0x0e, 0x10})});
    const bytes agent = message({}, {opt(82, builder().u8(1).u8(4).text("eth0"))});
    const bytes extended = message({}, {opt(127, {0, 1})});
    struct row {
        const char* what;
        int verbosity;
        bytes m;
        size_t caplen;
        std::string expected;
    };
    const row rows[] = {
        {"nothing captured", 0, lease, 0, " [|bootp]"},
        {"op only", 0, lease, 1, "BOOTP/DHCP, Request [|bootp]"},
        {"client address cut", 0, lease, 33, "BOOTP/DHCP, Request [|bootp]"},
        {"client address captured is enough at -v 0", 0, lease, 34,
         "BOOTP/DHCP, Request from 00:0b:82:01:fc:42, length 300"},
        {"client address cut before it is needed at -v", 1, lease, 20,
         "BOOTP/DHCP, Request [|bootp]"},
        {"xid cut", 1, reply_message, 7, "BOOTP/DHCP, Reply, length 300 [|bootp]"},
        {"flags cut", 1, reply_message, 11,
         "BOOTP/DHCP, Reply, length 300, xid 0x3903f326 [|bootp]"},
        {"gateway address cut", 1, reply_message, 27,
         "BOOTP/DHCP, Reply, length 300, xid 0x3903f326, Flags [none] [|bootp]"},
        {"sname cut inside the text", 1, with_names, 46, base + "\n\t  sname \"sr\"[|bootp]"},
        {"file's first byte not captured", 1, with_names, 108,
         base + "\n\t  sname \"srv\" [|bootp]"},
        {"file cut inside the text", 1, with_names, 110,
         base + "\n\t  sname \"srv\"\n\t  file \"bo\"[|bootp]"},
        {"magic cut", 1, lease, 239, base + " [|bootp]"},
        {"option's length byte cut", 1, lease, 241, discover_header_v + "|[rfc1048]"},
        {"option's data cut", 1, lease, 244,
         discover_header_v + "\n\t    Lease-Time Option 51, length 4: [|rfc1048 4]"},
        {"extended code cut", 1, extended, 242, discover_header_v + "|[rfc1048]"},
        {"cut at an option boundary ends silently", 1, lease, 246,
         discover_header_v + "\n\t    Lease-Time Option 51, length 4: 3600"},
        {"agent sub-option's data cut", 1, agent, 246,
         discover_header_v + "\n\t    Agent-Information Option 82, length 6: [|rfc1048 6]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(bootp_text(r.m, r.verbosity, r.caplen), r.expected) << r.what;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Every prefix of a message rich in options, copied into a buffer of exactly
// that size: the text so far of the whole message plus one marker, or no
// marker only where the cut falls between two options.
TEST(BootpTruncation, EveryPrefixLength) {
    header h;
    h.op = 2;
    h.flags = 0x8000;
    h.yiaddr = 0xc0000264;
    h.giaddr = 0xc0000201;
    h.sname = "server";
    h.file = "pxe/boot.img";
    std::vector<size_t> starts;
    const bytes m = message(h,
                            {opt(53, {2}),
                             opt(54, {192, 0, 2, 1}),
                             opt(51, {0, 1, 0x51, 0x80}),
                             bytes{0},
                             opt(1, {255, 255, 255, 0}),
                             opt(2, {0, 0, 0, 0}),
                             opt(15, {'e', 'x'}),
                             opt(19, {1}),
                             opt(25, {0x05, 0xdc}),
                             opt(33, {10, 0, 0, 0, 192, 0, 2, 1}),
                             opt(43, {1, 2}),
                             opt(46, {2}),
                             opt(55, {1, 3, 6, 15, 28}),
                             opt(61, {1, 0, 1, 2, 3, 4, 5}),
                             opt(77, {2, 'a', 'b'}),
                             opt(81, {1, 0, 0, 'h'}),
                             opt(82, {1, 1, 'c', 5, 1, 0}),
                             opt(121, {24, 10, 1, 2, 192, 0, 2, 1}),
                             opt(126, {0, 1}),
                             opt(127, {0, 2, 0, 0}),
                             opt(200, {7})},
                            0, &starts);
    // The END byte closes the walk below -vvv; a PAD follows it for -vvv.
    const bytes padded = builder(m).u8(0);
    for (int verbosity = 0; verbosity <= 3; verbosity++) {
        const std::string full = bootp_text(padded, verbosity);
        size_t reached = 0;
        for (size_t caplen = 0; caplen < padded.size(); caplen++) {
            const std::string out = bootp_text(padded, verbosity, caplen);
            SCOPED_TRACE("-v" + std::to_string(verbosity) + " caplen " + std::to_string(caplen) +
                         ": " + out);
            std::string so_far = out;
            bool marked = false;
            for (const char* marker : {" [|bootp]", "\"[|bootp]", "|[rfc1048]"}) {
                if (ends_with(out, marker)) {
                    // A text cut by the capture has its closing quote
                    // before the marker; the full text has more before it.
                    so_far = out.substr(0, out.size() - std::strlen(marker));
                    marked = true;
                    break;
                }
            }
            const size_t data_cut = out.rfind("[|rfc1048 ");
            if (!marked && data_cut != std::string::npos && ends_with(out, "]")) {
                so_far = out.substr(0, data_cut);
                marked = true;
            }
            if (verbosity == 0) {
                // Only the op, htype and hlen are read for a reply.
                if (caplen < 3)
                    EXPECT_TRUE(ends_with(out, " [|bootp]"));
                else
                    EXPECT_EQ(out, full);
                continue;
            }
            if (caplen < 240) {
                EXPECT_TRUE(marked) << "every cut in the fixed header is marked";
            } else if (!marked) {
                const bool boundary =
                    std::find(starts.begin(), starts.end(), caplen) != starts.end() ||
                    caplen > starts.back();
                EXPECT_TRUE(boundary) << "an unmarked end must fall between options";
            }
            EXPECT_EQ(full.compare(0, so_far.size(), so_far), 0) << "not a prefix of:\n" << full;
            EXPECT_GE(so_far.size(), reached);
            reached = so_far.size();
        }
    }
}

TEST(BootpOverUdp, BothPortsReachTheDecoder) {
    const bytes discover = message({}, {opt(53, {1})});
    const std::string summary = "BOOTP/DHCP, Request from 00:0b:82:01:fc:42, length 300";
    struct row {
        const char* what;
        uint16_t sport;
        uint16_t dport;
        int quiet;
        std::string expected;
    };
    const row rows[] = {
        {"client to server", 68, 67, 0, summary},
        {"server port as the source", 67, 40000, 0, summary},
        {"client port as the destination", 40000, 68, 0, summary},
        {"-q", 68, 67, 1, "UDP, length 300"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.quiet = r.quiet;
        const bytes packet =
            support::ip_udp("0.0.0.0", "255.255.255.255", r.sport, r.dport, discover);
        const std::string out =
            s.run(packet, [](dissector_options* o, const uint8_t* p, unsigned len) {
                udp_print(o, p + 20, len - 20, p, 0);
            });
        const size_t at = out.find(": ");
        ASSERT_NE(at, std::string::npos) << out;
        EXPECT_EQ(out.substr(at + 2), r.expected) << r.what;
    }
}

}  // namespace
}  // namespace netsift
