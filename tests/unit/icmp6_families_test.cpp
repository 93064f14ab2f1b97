// Router renumbering, node information and RPL, as icmp6_print shows them.
#include <gtest/gtest.h>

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

bytes a6(const char* text) {
    return support::addr(support::ip6(text));
}
bytes a4(const char* dotted) {
    return support::addr(support::ip4(dotted));
}

bytes msg(uint8_t type, uint8_t code, uint32_t word, const bytes& body = {}) {
    return support::traffic::icmp6_message(src, dst, type, code, word, body);
}

struct run_options {
    int verbosity = 0;
    size_t caplen = size_t(-1);  // of the message
};

std::string run_icmp6(const bytes& message, const run_options& ro = {}) {
    support::decode_session s;
    s.opts.verbosity = ro.verbosity;
    const bytes packet = support::ipv6_packet(src, dst, 58, message);
    const std::string out = s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            icmp6_print(o, p + 40, length - 40, p, 0);
        },
        ro.caplen == size_t(-1) ? size_t(-1) : 40 + ro.caplen);
    // The checksum verdict at -v is the ICMPv6 layer's, not these printers'.
    const std::string ok = "[icmp6 sum ok] ";
    return out.compare(0, ok.size(), ok) == 0 ? out.substr(ok.size()) : out;
}

struct text_case {
    const char* what;
    bytes message;
    run_options options;
    std::string expected;
};

void check(const text_case* begin, const text_case* end) {
    for (const text_case* c = begin; c != end; ++c)
        EXPECT_EQ(run_icmp6(c->message, c->options), c->expected) << c->what;
}

// --- Router renumbering (RFC 2894) ---

// The header after the type word: segment, flags, maximum delay, reserved.
bytes rr_header(uint8_t segment, uint8_t flags, uint16_t max_delay, uint32_t reserved = 0) {
    return builder().u8(segment).u8(flags).be16(max_delay).be32(reserved);
}
bytes match_part(uint8_t op, uint8_t operand_units, const char* prefix, uint8_t match_length) {
    return builder()
        .u8(op)
        .u8(operand_units)
        .u8(1)  // ordinal
        .u8(match_length)
        .u8(48)  // minimum length
        .u8(64)  // maximum length
        .be16(0)
        .raw(a6(prefix));
}
bytes use_part(uint32_t valid, uint32_t preferred, uint8_t flags, const char* prefix) {
    return builder()
        .u8(48)    // use length
        .u8(32)    // keep length
        .u8(0xc0)  // flag mask
        .u8(0x80)  // RA flags
        .be32(valid)
        .be32(preferred)
        .u8(flags)
        .zeros(3)
        .raw(a6(prefix));
}

TEST(RouterRenumbering, CommandsResultsAndMalformedParts) {
    const bytes command = msg(138, 0, 5,
                              builder()
                                  .raw(rr_header(2, 0xC0, 100))
                                  .raw(match_part(1, 7, "2001:db8::", 32))
                                  .raw(use_part(0xFFFFFFFF, 3600, 0x80, "2001:db8:1::")));
    const std::string len = ", length " + std::to_string(command.size());
    const text_case cases[] = {
        {"command with one use part",
         command,
         {},
         "ICMP6, router renumberingrouter renum: command, seq=5 match(add,2001:db8::/32) "
         "use(V,2001:db8:1::/48/32)" +
             len},
        {"command at -v",
         command,
         {.verbosity = 1},
         "ICMP6, router renumberingrouter renum: command, seq=5[TR,seg=2,maxdelay=100] "
         "match(add,ord=1,min=48,max=64,2001:db8::/32) "
         "use(V,mask=0xc0,raflags=0x80,vltime=infty,pltime=3600,2001:db8:1::/48/32)"},
        {"command at -vv: parts on lines of their own",
         command,
         {.verbosity = 2},
         "ICMP6, router renumberingrouter renum: command, seq=5[TR,seg=2,maxdelay=100]"
         "\n\tmatch(add,ord=1,min=48,max=64,2001:db8::/32)"
         "\n\tuse(V,mask=0xc0,raflags=0x80,vltime=infty,pltime=3600,2001:db8:1::/48/32)"},
        {"operand length 6 is no whole use part",
         msg(138, 0, 5, builder().raw(rr_header(0, 0, 0)).raw(match_part(3, 6, "::", 0))),
         {},
         "ICMP6, router renumberingrouter renum: command, seq=5 match(setglobal,::/0)[|icmp6], "
         "length 40"},
        {"use part promised, not there",
         msg(138, 0, 5, builder().raw(rr_header(0, 0, 0)).raw(match_part(9, 7, "::", 0))),
         {},
         "ICMP6, router renumberingrouter renum: command, seq=5 match(#9,::/0)[|icmp6], length "
         "40"},
        {"result: the header only",
         msg(138, 1, 6, builder().raw(rr_header(0, 0x28, 7, 1)).raw(match_part(1, 3, "::", 0))),
         {.verbosity = 1},
         "ICMP6, router renumberingrouter renum: result, seq=6[AP,seg=0,maxdelay=7rsvd=0x1]"},
        {"sequence number reset",
         msg(138, 255, 1, rr_header(0, 0, 0)),
         {},
         "ICMP6, router renumberingrouter renum: sequence number reset, seq=1, length 16"},
        {"other code",
         msg(138, 9, 1, rr_header(0, 0, 0)),
         {},
         "ICMP6, router renumberingrouter renum: code-#9, seq=1, length 16"},
        {"header cut",
         msg(138, 0, 1, rr_header(0, 0, 0)),
         {.caplen = 12},
         "ICMP6, router renumbering[|icmp6], length 16"},
        {"match part cut",
         command,
         {.caplen = 30},
         "ICMP6, router renumberingrouter renum: command, seq=5[|icmp6]" + len},
    };
    check(std::begin(cases), std::end(cases));
}

// --- Node information (RFC 4620) ---

bytes ni(uint8_t type, uint8_t code, uint16_t qtype, uint16_t flags, const bytes& data) {
    return msg(type, code, uint32_t(qtype) << 16 | flags,
               builder().be64(0x0102030405060708).raw(data));
}
const bytes www_example = {3,   'w', 'w', 'w', 7,   'e', 'x', 'a', 'm',
                           'p', 'l', 'e', 3,   'c', 'o', 'm', 0};

TEST(NodeInformation, Queries) {
    const std::string q = "ICMP6, who-are-you request node information query (";
    const text_case cases[] = {
        {"a 12-byte who-are-you request",
         msg(139, 0, 0, {1, 2, 3, 4}),
         {},
         "ICMP6, who-are-you request who-are-you request, length 12"},
        {"supported qtypes, no subject",
         ni(139, 0, 1, 0, {}),
         {},
         q + "supported qtypes), length 16"},
        {"supported qtypes with compression",
         ni(139, 0, 1, 1, {}),
         {},
         q + "supported qtypes [C]), length 16"},
        {"noop carrying a subject at -v",
         ni(139, 0, 0, 0, a6("2001:db8::9")),
         {.verbosity = 1},
         q + "noop, invalid len)"},
        {"node addresses of an IPv6 subject",
         ni(139, 0, 3, 0x3e, a6("2001:db8::9")),
         {},
         q + "node addresses [GSLCA], subject=2001:db8::9), length 32"},
        {"DNS name of an IPv4 subject",
         ni(139, 2, 2, 0, a4("192.0.2.9")),
         {},
         q + "DNS name, subject=192.0.2.9), length 20"},
        {"an IPv6 subject that is not there: nothing",
         ni(139, 0, 2, 0, a4("192.0.2.9")),
         {.verbosity = 1},
         q + "DNS name)"},
        {"an IPv6 subject of the wrong size at -v",
         ni(139, 0, 2, 0, builder().raw(a6("2001:db8::9")).raw(a4("192.0.2.9"))),
         {.verbosity = 1},
         q + "DNS name, invalid subject len)"},
        {"an IPv4 subject of the wrong size at -v",
         ni(139, 2, 2, 0, a6("2001:db8::9")),
         {.verbosity = 1},
         q + "DNS name, invalid subject len)"},
        {"a DNS-name subject",
         ni(139, 1, 3, 0, www_example),
         {},
         q + "node addresses, subject=DNS name, \"www.example.com.\"), length 33"},
        {"a DNS-name subject padded with a zero byte",
         ni(139, 1, 3, 0, builder().raw(www_example).u8(0)),
         {},
         q + "node addresses, subject=DNS name, \"www.example.com\"), length 34"},
        {"name of a label and its root: the label, then \".\"",
         ni(139, 1, 2, 0, {3, 'w', 'w', 'w', 0}),
         {},
         q + "DNS name, subject=DNS name, \"www.\"), length 21"},
        {"the draft single-label form",
         ni(139, 1, 2, 0, {4, 'h', 'o', 's', 't'}),
         {.verbosity = 1},
         q + "DNS name, subject=DNS name, 03 draft, \"host\")"},
        {"a label longer than the name",
         ni(139, 1, 2, 0, {9, 'a', 'b', 0}),
         {},
         q + "DNS name, subject=DNS name, \"???\"), length 20"},
        {"a root label with more after it",
         ni(139, 1, 2, 0, {1, 'a', 0, 1, 'b'}),
         {},
         q + "DNS name, subject=DNS name, \"a???\"), length 21"},
        {"a query with no subject at all",
         ni(139, 1, 2, 0, {}),
         {},
         q + "DNS name, 03 draft), length 16"},
        {"unknown subject code",
         ni(139, 7, 2, 0, {1}),
         {},
         q + "DNS name, unknown subject), length 17"},
        {"unknown query type", ni(139, 0, 9, 0, {}), {}, q + "unknown, 03 draft), length 16"},
        {"cut in the nonce",
         ni(139, 0, 1, 0, {}),
         {.caplen = 14},
         "ICMP6, who-are-you request node information query[|icmp6], length 16"},
    };
    check(std::begin(cases), std::end(cases));
}

TEST(NodeInformation, Replies) {
    const std::string r = "ICMP6, who-are-you reply node information reply (";
    const bytes addresses =
        builder().raw(a6("2001:db8::5")).be32(300).raw(a6("2001:db8::6")).be32(0xFFFFFFFF);
    const text_case cases[] = {
        {"node addresses with flags G and T",
         ni(140, 0, 3, 0x0021, addresses),
         {},
         r + "node addresses 2001:db8::5(300) 2001:db8::6(-1) [GT]), length 56"},
        {"node addresses at -v",
         ni(140, 0, 3, 0, addresses),
         {.verbosity = 1},
         r + "success, node addresses 2001:db8::5(300) 2001:db8::6(-1))"},
        {"a DNS name with its TTL",
         ni(140, 0, 2, 1, builder().be32(60).raw(www_example)),
         {.verbosity = 1},
         r + "success, DNS name, \"www.example.com.\" [TTL=60])"},
        {"a DNS name in the draft form",
         ni(140, 0, 2, 0, builder().be32(60).raw({3, 'a', 'b', 'c'})),
         {.verbosity = 1},
         r + "success, DNS name, 03 draft, \"abc\")"},
        {"supported qtypes", ni(140, 0, 1, 1, {}), {}, r + "supported qtypes [C]), length 16"},
        {"noop with data at -v",
         ni(140, 0, 0, 0, {1, 2, 3, 4}),
         {.verbosity = 1},
         r + "success, noop, invalid length)"},
        {"refused", ni(140, 1, 2, 0, {}), {}, r + "refused), length 16"},
        {"unknown query type at -v with data",
         ni(140, 2, 2, 0, {1, 2, 3, 4}),
         {.verbosity = 1},
         r + "unknown, invalid length)"},
        {"other code", ni(140, 9, 2, 0, {}), {}, r + "), length 16"},
        {"a reply not wholly captured",
         ni(140, 0, 3, 0, addresses),
         {.caplen = 30},
         "ICMP6, who-are-you reply[|icmp6: node information reply], length 56"},
    };
    check(std::begin(cases), std::end(cases));
}

// --- RPL (RFC 6550) ---

bytes dio(const bytes& options) {
    // instance 1, version 2, rank 256, grounded, storing, preference 2, DTSN 3
    return msg(155, 1, 0x01020100,
               builder().u8(0x80 | 1 << 3 | 2).u8(3).be16(0).raw(a6("2001:db8::100")).raw(options));
}
bytes dao(uint8_t flags, bool with_id, const bytes& options = {}) {
    builder b;
    if (with_id) b.raw(a6("2001:db8::100"));
    return msg(155, 2, uint32_t(1) << 24 | uint32_t(flags) << 16 | 9, b.raw(options));
}

TEST(Rpl, ControlMessages) {
    const std::string dio_base =
        "ICMP6, RPL, (CLR)DODAG Information Object [dagid:2001:db8::100,seq:3,instance:1,rank:256,"
        "grounded,mop:storing,prf:2]";
    const bytes options = {0, 1, 1, 0, 4, 2, 0xaa, 0xbb};  // pad0, padN, config
    const text_case cases[] = {
        {"secured", msg(155, 0x81, 0, {}), {.verbosity = 2}, "ICMP6, RPL, (SEC) [worktodo]"},
        {"DIS",
         msg(155, 0, 0, {0, 0}),
         {},
         "ICMP6, RPL, (CLR)DODAG Information Solicitation, length 10"},
        {"DIO without -v: no blank after (CLR)",
         dio({}),
         {},
         "ICMP6, RPL, (CLR)DODAG Information Object, length 28"},
        {"DIO at -v", dio(options), {.verbosity = 1}, dio_base},
        {"DIO options at -vv",
         dio(options),
         {.verbosity = 2},
         dio_base + " opt:pad0 opt:padN len:3  opt:config len:4 "},
        {"DIO option data at -vvv",
         dio({4, 2, 0xaa, 0xbb}),
         {.verbosity = 3},
         dio_base + " opt:config len:4  0x0000:  aabb"},
        {"DIO with no options at -vv", dio({}), {.verbosity = 2}, dio_base},
        {"an option length past the message ends the walk",
         dio({0, 5, 200, 1, 2}),
         {.verbosity = 2},
         dio_base + " opt:pad0"},
        {"an unnamed option", dio({7, 0}), {.verbosity = 2}, dio_base + " opt:subopt:7 len:2 "},
        {"DIO cut at -v",
         dio({}),
         {.verbosity = 1, .caplen = 20},
         "ICMP6, RPL, (CLR)DODAG Information Object [|truncated]"},
        {"DAO without D: the DODAG ID is elided",
         dao(0x80, false, {1, 0}),
         {.verbosity = 2},
         "ICMP6, RPL, (CLR)Destination Advertisement Object "
         "[dagid:<elided>,seq:9,instance:1,acK,80] "
         "opt:padN len:2 "},
        {"DAO with D",
         dao(0x40, true),
         {.verbosity = 1},
         "ICMP6, RPL, (CLR)Destination Advertisement Object "
         "[dagid:2001:db8::100,seq:9,instance:1,Dagid,40]"},
        {"DAO with D, ID cut",
         dao(0x40, true),
         {.verbosity = 1, .caplen = 16},
         "ICMP6, RPL, (CLR)Destination Advertisement Object [|truncated]"},
        {"DAO-ACK with D",
         msg(155, 3, uint32_t(1) << 24 | 0x80 << 16 | 4 << 8 | 2, a6("2001:db8::100")),
         {.verbosity = 1},
         "ICMP6, RPL, (CLR)Destination Advertisement Object Ack "
         "[dagid:2001:db8::100,seq:4,instance:1,status:2]"},
        {"DAO-ACK with D, ID cut",
         msg(155, 3, uint32_t(1) << 24 | 0x80 << 16, a6("2001:db8::100")),
         {.verbosity = 1, .caplen = 12},
         "ICMP6, RPL, (CLR)Destination Advertisement Object Ack [|dao-truncated]"},
        {"unknown code",
         msg(155, 9, 0, {}),
         {},
         "ICMP6, RPL, (CLR)RPL message, unknown code 9, length 8"},
    };
    check(std::begin(cases), std::end(cases));
}

// A message whose declared length is shorter than its DODAG ID.
TEST(Rpl, LengthTooShortForTheDodagId) {
    const bytes m = dao(0x40, true);
    support::decode_session s;
    s.opts.verbosity = 1;
    EXPECT_EQ(
        s.run(m, [](dissector_options* o, const uint8_t* p, unsigned) { rpl_print(o, p, 20); }),
        ", (CLR)Destination Advertisement Object [|length too short]");
    EXPECT_EQ(
        s.run(m, [](dissector_options* o, const uint8_t* p, unsigned) { rpl_print(o, p, 6); }),
        ", (CLR)Destination Advertisement Object [|length too short]");
    const bytes ack = msg(155, 3, uint32_t(1) << 24 | 0x80 << 16, a6("2001:db8::100"));
    EXPECT_EQ(
        s.run(ack, [](dissector_options* o, const uint8_t* p, unsigned) { rpl_print(o, p, 20); }),
        ", (CLR)Destination Advertisement Object Ack [|dao-length too short]");
}

}  // namespace
}  // namespace netsift
