#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/print_helpers.h"
#include "decode.h"
#include "decoders/network/network.h"
#include "names/registries.h"
#include "names/resolver_seams.h"
#include "packet_builder.h"
#include "traffic.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

bytes ip(uint8_t protocol, const bytes& payload, const support::ipv4_fields& f = {}) {
    return support::ipv4_packet(support::ip4("10.0.0.1"), support::ip4("10.0.0.2"), protocol,
                                payload, f);
}
bytes echo() {
    return support::traffic::icmp_echo(false, 1, 2, {});
}
bytes echo_ip(const support::ipv4_fields& f = {}) {
    return ip(1, echo(), f);
}
bytes with_byte(bytes b, size_t at, uint8_t v) {
    b.at(at) = v;
    return b;
}
bytes with_be16(bytes b, size_t at, uint16_t v) {
    return builder(b).put_be16(at, v);
}

const std::string addrs = "10.0.0.1 > 10.0.0.2: ";
const std::string echo_text = "ICMP echo request, id 1, seq 2, length 8";

struct ip_options {
    int verbosity = 0, no_checksum = 0, numeric = 1, quiet = 0, link_header = 0;
    unsigned length = 0;  // 0: the packet's size
    size_t caplen = size_t(-1);
};

std::string run_ip(const bytes& packet, const ip_options& io = {}) {
    support::decode_session s;
    s.opts.verbosity = io.verbosity;
    s.opts.no_checksum_verify = io.no_checksum;
    s.opts.numeric = io.numeric;
    s.opts.quiet = io.quiet;
    s.opts.link_header = io.link_header;
    return s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            ip_print(o, p, io.length ? io.length : length);
        },
        io.caplen);
}

std::string header_block(const std::string& inside) {
    return "IP (" + inside + ")\n    ";
}

TEST(Ipv4, HeaderChecksAndSummaries) {
    const uint16_t good_sum = uint16_t(echo_ip()[10] << 8 | echo_ip()[11]);
    char bad_cksum[64];
    std::snprintf(bad_cksum, sizeof bad_cksum, ", bad cksum %x (->%x)!",
                  unsigned(good_sum ^ 0x5a5a), unsigned(good_sum));
    const std::string block =
        "tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length 28";
    struct row {
        const char* what;
        bytes packet;
        ip_options io;
        std::string expected;
    };
    const row rows[] = {
        {"echo request", echo_ip(), {}, "IP " + addrs + echo_text},
        {"-e leaves out the version text", echo_ip(), {.link_header = 1}, addrs + echo_text},
        {"header block", echo_ip(), {.verbosity = 1}, header_block(block) + addrs + echo_text},
        {"ECN CE",
         echo_ip({.tos = 0x03}),
         {.verbosity = 1},
         header_block("tos 0x3,CE, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length 28") +
             addrs + echo_text},
        {"ECN ECT(1)",
         echo_ip({.tos = 0xb9}),
         {.verbosity = 1},
         header_block(
             "tos 0xb9,ECT(1), ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length 28") +
             addrs + echo_text},
        {"ECN ECT(0)",
         echo_ip({.tos = 0x02}),
         {.verbosity = 1},
         header_block(
             "tos 0x2,ECT(0), ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length 28") +
             addrs + echo_text},
        {"TTL 0 is not shown",
         echo_ip({.ttl = 0}),
         {.verbosity = 1},
         header_block("tos 0x0, id 1, offset 0, flags [DF], proto ICMP (1), length 28") + addrs +
             echo_text},
        {"first fragment with the reserved flag",
         echo_ip({.id = 300, .frag = 0xA000}),
         {.verbosity = 1},
         header_block(
             "tos 0x0, ttl 64, id 300, offset 0, flags [+, rsvd], proto ICMP (1), length 28") +
             addrs + echo_text},
        {"flags none",
         echo_ip({.frag = 0}),
         {.verbosity = 1},
         header_block("tos 0x0, ttl 64, id 1, offset 0, flags [none], proto ICMP (1), length 28") +
             addrs + echo_text},
        {"bad header checksum",
         echo_ip({.bad_checksum = true}),
         {.verbosity = 1},
         header_block(block + bad_cksum) + addrs + echo_text},
        {"-K skips the header checksum",
         echo_ip({.bad_checksum = true}),
         {.verbosity = 1, .no_checksum = 1},
         header_block(block) + addrs + echo_text},
        {"bad checksum unseen without -v",
         echo_ip({.bad_checksum = true}),
         {},
         "IP " + addrs + echo_text},
        {"version 6",
         with_byte(echo_ip(), 0, 0x65),
         {},
         "IP6, wrong link-layer encapsulation " + addrs + echo_text},
        {"version 5", with_byte(echo_ip(), 0, 0x55), {}, "IP5 " + addrs + echo_text},
        {"nothing captured", echo_ip(), {.caplen = 0}, "[|ip]"},
        {"19 bytes captured", echo_ip(), {.caplen = 19}, "IP [|ip]"},
        {"wire length below 20", echo_ip(), {.length = 19}, "IP truncated-ip 19"},
        {"header length below 20", with_byte(echo_ip(), 0, 0x44), {}, "IP bad-hlen 16"},
        {"total length beyond the wire length",
         echo_ip(),
         {.length = 20},
         "IP truncated-ip - 8 bytes missing! " + addrs + echo_text},
        {"total length below the header length", with_be16(echo_ip(), 2, 10), {}, "IP bad-len 10"},
        {"unknown protocol, -n", ip(200, {1, 2, 3, 4}), {}, "IP " + addrs + " ip-proto-200 4"},
        {"Sun ND", ip(77, {1, 2, 3, 4}), {}, "IP " + addrs + " nd 4"},
        // Only a decoder that prints its own endpoints (with ports) may take
        // them over from the IP layer; without one the addresses must stay.
        {"SCTP prints its own endpoints; a cut header keeps the addresses",
         ip(132, {1, 2, 3, 4}),
         {},
         "IP 10.0.0.1 > 10.0.0.2: [|sctp]"},
        {"DCCP prints its own endpoints; a cut header keeps the addresses",
         ip(33, {1, 2, 3, 4}),
         {},
         "IP 10.0.0.1 > 10.0.0.2: [|dccp]"},
        {"later fragment, -n",
         ip(17, bytes(16, 0), {.frag = 185}),
         {},
         "IP 10.0.0.1 > 10.0.0.2: ip-proto-17"},
        {"later fragment, -qq", ip(17, bytes(16, 0), {.frag = 185}), {.quiet = 2}, "IP "},
        {"later fragment, -v",
         ip(17, bytes(16, 0), {.frag = 0x2000 | 185}),
         {.verbosity = 1},
         header_block("tos 0x0, ttl 64, id 1, offset 1480, flags [+], proto UDP (17), length 36") +
             "10.0.0.1 > 10.0.0.2: ip-proto-17"},
        {"IP in IP",
         support::ipv4_packet(support::ip4("10.9.9.9"), support::ip4("10.8.8.8"), 4, echo_ip()),
         {},
         "IP 10.9.9.9 > 10.8.8.8: IP " + addrs + echo_text + " (ipip-proto-4)"},
        {"IP in IP, -v",
         support::ipv4_packet(support::ip4("10.9.9.9"), support::ip4("10.8.8.8"), 4, echo_ip()),
         {.verbosity = 1},
         header_block("tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto IPIP (4), length 48") +
             "10.9.9.9 > 10.8.8.8: " + header_block(block) + addrs + echo_text},
    };
    for (const row& r : rows) EXPECT_EQ(run_ip(r.packet, r.io), r.expected) << r.what;
}

// A later fragment names its protocol from the system database unless -n.
// The -v block's flag, ECN and protocol texts come from tables made once;
// they must read as the general helpers spell them, for every flag
// combination, ECN value and protocol number (later fragments, so that no
// payload decoder runs).
TEST(Ipv4, HeaderBlockTextsMatchTheNameHelpers) {
    // The IPv4 flag bits (RFC 791 section 3.1) as the block names them.
    static const code_name fragment_flag_names[] = {
        {0x2000, "+"}, {0x4000, "DF"}, {0x8000, "rsvd"}, {0, nullptr}};
    static const char* const ecn[] = {"", ",ECT(1)", ",ECT(0)", ",CE"};
    for (unsigned flags = 0; flags < 8; flags++) {
        for (unsigned protocol = 0; protocol < 256; protocol++) {
            const unsigned tos = (protocol & 3) | 0x10;
            const uint16_t frag = uint16_t(flags << 13 | 1);
            const bytes packet =
                ip(uint8_t(protocol), bytes(8, 0), {.tos = uint8_t(tos), .frag = frag});
            char expected[256];
            std::snprintf(
                expected, sizeof expected,
                "tos 0x%x%s, ttl 64, id 1, offset 8, flags [%s], proto %s (%u), length 28", tos,
                ecn[tos & 3], bits_to_names(fragment_flag_names, "none", frag & 0xE000u),
                code_to_name(ipproto_names, "unknown", protocol), protocol);
            const std::string text = run_ip(packet, {.verbosity = 1});
            ASSERT_EQ(text.substr(0, text.find(")\n    ") + 6), header_block(expected))
                << "flags " << flags << " protocol " << protocol;
        }
    }
}

TEST(Ipv4, LaterFragmentNamesProtocolFromDatabase) {
    resolver_seams saved = name_resolver_seams;
    name_resolver_seams.host_by_address = [](const void*, socklen_t, int) -> hostent* {
        return nullptr;
    };
    const std::string out = run_ip(ip(17, bytes(16, 0), {.frag = 185}), {.numeric = 0});
    name_resolver_seams = saved;
    const protoent* pe = getprotobynumber(17);
    ASSERT_NE(pe, nullptr) << "the system has no protocol database";
    EXPECT_EQ(out, std::string("IP 10.0.0.1 > 10.0.0.2: ") + pe->p_name);
}

TEST(Ipv4, DatagramEndLowersCaptureEnd) {
    const bytes padded = builder(echo_ip()).zeros(18);
    support::decode_session s;
    ptrdiff_t seen = -1;
    s.run(padded, [&](dissector_options* o, const uint8_t* p, unsigned length) {
        ip_print(o, p, length);
        seen = o->snap_end - p;
    });
    EXPECT_EQ(seen, 28);
}

// Options at -v; the option bytes are padded to a multiple of four.
TEST(Ipv4, Options) {
    struct row {
        const char* what;
        bytes options;
        std::string expected;  // from ", options (" up to its closing ")"
    };
    const bytes a1 = {1, 1, 1, 1}, a2 = {2, 2, 2, 2};
    const row rows[] = {
        {"NOPs then a timestamp, EOL ends the list",
         builder().u8(1).u8(1).raw({68, 12, 5, 0}).be32(100).be32(200).zeros(2),
         "NOP,NOP,timestamp TS{TSONLY ^ 100@ 200@},EOL)"},
        {"EOL ends the list whatever follows", {0, 1, 1, 1}, "EOL)"},
        {"record route, pointer 8", builder().raw({7, 11, 8}).raw(a1).raw(a2).u8(0),
         "RR 1.1.1.1, 2.2.2.2,EOL)"},
        {"record route, nothing recorded", builder().raw({7, 11, 4}).raw(a1).raw(a2).u8(0),
         "RR 1.1.1.1 2.2.2.2,EOL)"},
        {"record route, pointer not a multiple of 4",
         builder().raw({7, 11, 5}).raw(a1).raw(a2).u8(0), "RR [bad ptr 5] 1.1.1.1, 2.2.2.2,EOL)"},
        {"record route, pointer beyond the option",
         builder().raw({7, 11, 16}).raw(a1).raw(a2).u8(0),
         "RR [bad ptr 16] 1.1.1.1, 2.2.2.2,,EOL)"},
        {"loose source route, length not 3 mod 4",
         builder().raw({131, 10, 4}).raw(a1).raw({9, 9, 9, 0, 0}),
         "LSRR [bad length 10] 1.1.1.1 9.9.9.0,EOL)"},
        {"strict source route too short", {137, 2, 0, 0}, "SSRR [bad length 2],EOL)"},
        {"option length 0", {130, 0, 0, 0}, "security [bad length 0])"},
        {"option length 1", {130, 1, 0, 0}, "security [bad length 1])"},
        {"option longer than the options", {130, 9, 0, 0}, "security [bad length 9])"},
        {"unknown type", {99, 4, 0, 0}, "unknown 99)"},
        {"traceroute", builder().raw({82, 12}).zeros(10), "traceroute)"},
        {"router alert", {148, 4, 0, 0}, "RA)"},
        {"router alert with a value", {148, 4, 0, 5}, "RA value 5)"},
        {"router alert too short", {148, 2, 0, 0}, "RA [bad length 2],EOL)"},
        {"timestamp with addresses and overflow",
         builder().raw({68, 20, 21, 0x31}).raw(a1).be32(100).raw(a2).be32(200),
         "timestamp TS{TS+ADDR 100@1.1.1.1 200@2.2.2.2 ^  [3 hops not recorded]} )"},
        {"timestamp, negative stamp (high bit set)", builder().raw({68, 8, 9, 0}).be32(0x80000000),
         "timestamp TS{TSONLY -2147483648@ ^ })"},
        {"timestamp, prespecified", builder().raw({68, 12, 5, 3}).raw(a1).be32(7),
         "timestamp TS{PRESPEC ^ 7@1.1.1.1})"},
        {"timestamp, unknown flag", builder().raw({68, 8, 5, 5}).zeros(4),
         "timestamp TS{[bad length 8][bad ts type 5]})"},
        {"timestamp too short", {68, 3, 0, 0}, "timestamp[bad length 3],EOL)"},
        {"timestamp, pointer too small", builder().raw({68, 8, 4, 0}).be32(7),
         "timestamp TS{[bad ptr 4]TSONLY 7@})"},
    };
    for (const row& r : rows) {
        const bytes packet = echo_ip({.options = r.options});
        const std::string expected =
            header_block("tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length " +
                         std::to_string(28 + r.options.size()) + ", options (" + r.expected) +
            addrs + echo_text;
        EXPECT_EQ(run_ip(packet, {.verbosity = 1}), expected) << r.what;
    }
}

// Every prefix of a datagram with options, in a buffer of exactly that size.
TEST(Ipv4, TruncationSweep) {
    const bytes options = builder().u8(1).raw({7, 11, 8, 1, 1, 1, 1, 2, 2, 2, 2});
    const bytes packet = echo_ip({.options = options});
    const std::string block =
        "IP (tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), length 40, options (";
    for (size_t k = 0; k <= packet.size(); k++) {
        std::string expected;
        if (k == 0)
            expected = "[|ip]";
        else if (k < 20)
            expected = "IP [|ip]";
        else if (k == 20)
            expected = block + "[|ip]))\n    " + addrs + "[|icmp]";
        else if (k == 21)
            expected = block + "NOP,[|ip]))\n    " + addrs + "[|icmp]";
        else if (k < 32)
            expected = block + "NOP,RR[|ip]))\n    " + addrs + "[|icmp]";
        else
            expected = block + "NOP,RR 1.1.1.1, 2.2.2.2))\n    " + addrs +
                       (k < 40 ? "[|icmp]" : echo_text);
        EXPECT_EQ(run_ip(packet, {.verbosity = 1, .caplen = k}), expected) << "caplen " << k;
    }
}

TEST(Ipv4, AnyVersionAndDemuxEntry) {
    struct row {
        const char* what;
        bytes packet;
        unsigned length;
        std::string expected;
    };
    const row rows[] = {
        {"IPv4", echo_ip(), 28, "IP " + addrs + echo_text},
        {"wire length below 4", echo_ip(), 3, "truncated-ip 3"},
        {"version 6 goes to the IPv6 decoder", with_byte(echo_ip(), 0, 0x60), 28, "[|ip6]"},
        {"other version", with_byte(echo_ip(), 0, 0x75), 28, "unknown ip 7"},
    };
    support::decode_session s;
    for (const row& r : rows)
        EXPECT_EQ(s.run(r.packet, [&](dissector_options* o, const uint8_t* p,
                                      unsigned) { ip_any_print(o, p, r.length); }),
                  r.expected)
            << r.what;
    const bytes payload = echo();
    EXPECT_EQ(s.run(payload, [&](dissector_options* o, const uint8_t* p,
                                 unsigned length) { ip_demux_payload(o, p, length, 1, nullptr); }),
              echo_text);
    EXPECT_EQ(
        s.run(payload, [&](dissector_options* o, const uint8_t* p,
                           unsigned length) { ip_demux_payload(o, p, length, 253, nullptr); }),
        " ip-proto-253 8");
}

}  // namespace
}  // namespace netsift
