#include <gtest/gtest.h>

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

// Header flag words (RFC 1035 4.1.1).
constexpr uint16_t QR = 0x8000, AA = 0x0400, TC = 0x0200, RD = 0x0100, RA = 0x0080, AD = 0x0020,
                   CD = 0x0010;
constexpr uint16_t opcode(unsigned v) {
    return uint16_t(v << 11);
}

// "a.b.c" as labels and the root byte; "" is the root alone.
bytes name(const std::string& dotted) {
    builder b;
    size_t start = 0;
    while (start < dotted.size()) {
        size_t dot = dotted.find('.', start);
        if (dot == std::string::npos) dot = dotted.size();
        b.u8(uint8_t(dot - start)).text(dotted.substr(start, dot - start));
        start = dot + 1;
    }
    return b.u8(0);
}
// Labels ending in a compression pointer to `offset`.
bytes name_to(const std::string& dotted, uint16_t offset) {
    bytes b = dotted.empty() ? bytes{} : name(dotted);
    if (!b.empty()) b.pop_back();
    return builder(b).be16(uint16_t(0xc000 | offset));
}

builder header(uint16_t id, uint16_t flags, uint16_t qd, uint16_t an, uint16_t ns, uint16_t ar) {
    return std::move(builder().be16(id).be16(flags).be16(qd).be16(an).be16(ns).be16(ar));
}
bytes question(const bytes& owner, uint16_t type = 1, uint16_t qclass = 1) {
    return builder(owner).be16(type).be16(qclass);
}
bytes record(const bytes& owner, uint16_t type, const bytes& rdata, uint16_t rclass = 1,
             uint32_t ttl = 3600) {
    return builder(owner).be16(type).be16(rclass).be32(ttl).be16(uint16_t(rdata.size())).raw(rdata);
}

// The name "a.b.c." stands at offset 12 in every message built here.
const bytes abc = name("a.b.c");
const bytes at_abc = name_to("", 12);

std::string dns_text(decode_session& s, const bytes& message, size_t caplen = size_t(-1),
                     int multicast = 0) {
    return s.run(
        message,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            dns_print(o, p, length, multicast);
        },
        caplen);
}

bytes response_with(const bytes& answer, uint16_t flags = QR | RD | RA) {
    return builder(header(1234, flags, 1, 1, 0, 0)).raw(question(abc)).raw(answer);
}

TEST(DnsMessage, HeaderSummaryOfQueriesAndResponses) {
    const bytes a_answer = record(at_abc, 1, {192, 0, 2, 1});
    const bytes soa =
        record(at_abc, 6, builder(name_to("ns", 12)).raw(name_to("host", 12)).zeros(20));
    struct row {
        const char* what;
        int verbosity;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"standard query", 0, builder(header(1234, RD, 1, 0, 0, 0)).raw(question(abc)),
         "1234+ A? a.b.c. (23)"},
        {"query with checking disabled, class CHAOS", 0,
         builder(header(7, CD, 1, 0, 0, 0)).raw(question(abc, 16, 3)), "7% TXT CHAOS? a.b.c. (23)"},
        {"query with AA and rcode set", 0,
         builder(header(1, RD | AA | 3, 1, 0, 0, 0)).raw(question(abc)),
         "1+ [b2&3=0x503] A? a.b.c. (23)"},
        {"query counts that differ from a plain query", 0,
         builder(header(2, opcode(5), 2, 1, 3, 1)).raw(question(abc)).raw(question(at_abc)),
         "2 update [1a] [2q] [3n] [1au] A? a.b.c. A? a.b.c. (29)"},
        {"inverse query: one answer, no question is plain", 0,
         builder(header(3, opcode(1), 0, 1, 0, 0)).raw(record(abc, 1, {192, 0, 2, 9})),
         "3 inv_q (33)"},
        {"inverse query with a question and no answer", 0,
         builder(header(3, opcode(1), 1, 0, 0, 0)).raw(question(abc)),
         "3 inv_q [1q] [0a] A? a.b.c. (23)"},
        {"response, compressed answer", 0, response_with(a_answer), "1234 1/0/0 A 192.0.2.1 (39)"},
        {"response at -v shows the owner", 1, response_with(a_answer),
         "1234 1/0/0 a.b.c. A 192.0.2.1 (39)"},
        {"NXDomain, authoritative, no recursion, one authority record", 0,
         builder(header(1234, QR | AA | 3, 1, 0, 1, 0)).raw(question(abc)).raw(soa),
         "1234 NXDomain*- 0/1/0 (67)"},
        {"truncated, authenticated, notify, NoChange", 0,
         builder(header(9, QR | opcode(4) | TC | RA | AD | 15, 1, 0, 0, 0)).raw(question(abc)),
         "9 notify NoChange|$ 0/0/0 (23)"},
        {"two questions in a response", 0,
         builder(header(1234, QR | RA, 2, 0, 0, 0)).raw(question(abc)).raw(question(at_abc)),
         "1234 [2q], 0/0/0 (29)"},
        {"no questions", 0, builder(header(5, QR | RA, 0, 0, 0, 0)), "5 [0q] 0/0/0 (12)"},
        {"header cut short", 0, bytes(11, 0), "[|domain]"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        EXPECT_EQ(dns_text(s, r.message), r.expected) << r.what;
    }
}

TEST(DnsMessage, SectionsAtVeryVerbose) {
    const bytes ns_name = name_to("ns", 12);
    const bytes response = builder(header(1234, QR | RD | RA, 1, 1, 1, 1))
                               .raw(question(abc))
                               .raw(record(at_abc, 1, {192, 0, 2, 1}))
                               .raw(record(at_abc, 2, ns_name))
                               .raw(record(name_to("", 39 + 12), 1, {192, 0, 2, 2}));
    const bytes query = builder(header(77, RD, 1, 1, 0, 1))
                            .raw(question(abc))
                            .raw(record(at_abc, 1, {192, 0, 2, 1}))
                            .raw(record(name(""), 41, {}, 1232, 0x8000));
    struct row {
        const char* what;
        int verbosity;
        const bytes& message;
        std::string expected;
    };
    const row rows[] = {
        {"response at -v: no questions, no ns, no ar", 1, response,
         "1234 1/1/1 a.b.c. A 192.0.2.1 (72)"},
        {"response at -vv", 2, response,
         "1234 q: A? a.b.c. 1/1/1 a.b.c. A 192.0.2.1 ns: a.b.c. NS ns.a.b.c. ar: ns.a.b.c. A "
         "192.0.2.2 (72)"},
        {"query at -v", 1, query, "77+ [1a] [1au] A? a.b.c. (50)"},
        {"query at -vv: answers unlabelled", 2, query,
         "77+ [1a] [1au] A? a.b.c. a.b.c. A 192.0.2.1 ar: . OPT UDPsize=1232 DO (50)"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        EXPECT_EQ(dns_text(s, r.message), r.expected) << r.what;
    }
}

std::string repeat(const std::string& s, int n) {
    std::string out;
    while (n-- > 0) out += s;
    return out;
}

// Prints the name at offset `at` of the message and reports where it ended
// ("-" for null).
std::string name_text(const bytes& message, size_t at, size_t caplen = size_t(-1)) {
    decode_session s;
    std::string end;
    std::string out = s.run(
        message,
        [&](dissector_options* o, const uint8_t* p, unsigned) {
            const uint8_t* after = dns_name_print(o, p + at, p);
            end = after ? std::to_string(after - p) : "-";
        },
        caplen);
    return out + " @" + end;
}

TEST(DnsNames, LabelsPointersAndExtendedTypes) {
    const bytes twelve(12, 0);
    auto at12 = [&](const bytes& n) { return builder(twelve).raw(n).get(); };
    const bytes bits256 = builder().u8(0x41).u8(0).raw(bytes(32, 0x5a)).u8(0);
    const bytes long_label = builder().u8(0x80).raw(bytes(128, 'x')).u8(0);
    struct row {
        const char* what;
        bytes message;
        size_t at;
        size_t caplen;
        std::string expected;  // the text, " @", where the name ended ("-": null)
    };
    const size_t all = size_t(-1);
    const row rows[] = {
        {"root", at12(name("")), 12, all, ". @13"},
        {"labels", at12(name("a.b.c")), 12, all, "a.b.c. @19"},
        {"escaped bytes", at12(builder().u8(3).raw({'a', 0x07, 0xe1}).u8(0)), 12, all,
         "a^GM-a. @17"},
        {"label lengths 128-191 are ordinary", at12(long_label), 12, all,
         std::string(128, 'x') + ". @142"},
        {"compression: the name ends after the first pointer",
         builder(at12(name("a.b.c"))).raw(name_to("x", 12)).raw({9, 9}), 19, all, "x.a.b.c. @23"},
        {"pointer to a pointer", builder(at12(name("a.b.c"))).be16(0xc00c).raw(name_to("y", 19)),
         21, all, "y.a.b.c. @25"},
        {"pointer to the root prints nothing", at12(builder().u8(0).be16(0xc00c)), 13, all, " @15"},
        {"pointer past the capture", at12(builder().be16(0xc0ff)), 12, all, " @-"},
        {"pointer to itself", at12(builder().u8(1).text("a").be16(0xc00e)), 12, all, "a.<LOOP> @-"},
        {"bit string of 12 bits", at12(builder().raw({0x41, 12, 0xab, 0xcf}).u8(0)), 12, all,
         "\\[xabc/12]. @17"},
        {"bit string of 8 bits", at12(builder().raw({0x41, 8, 0xff}).u8(0)), 12, all,
         "\\[xff/8]. @16"},
        {"bit string of 7 bits", at12(builder().raw({0x41, 7, 0xff}).u8(0)), 12, all,
         "\\[xfe/7]. @16"},
        {"bit string of 3 bits", at12(builder().raw({0x41, 3, 0xff}).u8(0)), 12, all,
         "\\[xe/3]. @16"},
        {"bit string of 256 bits (count 0)", at12(bits256), 12, all,
         "\\[x" + repeat("5a", 32) + "/256]. @47"},
        {"bit string then a label", at12(builder().raw({0x41, 4, 0x90, 1, 'q', 0})), 12, all,
         "\\[x9/4].q. @18"},
        {"bit string cut by the capture", at12(builder().raw({0x41, 16, 0xab, 0xcd, 0})), 12, 15,
         "\\[xab.../16] @-"},
        {"extended label type 2", at12(builder().raw({0x42, 0})), 12, all, "<ELT 2> @-"},
        {"extended type after a label", at12(builder().raw({1, 'a', 0x7f, 0})), 12, all,
         "a.<ELT 63> @-"},
        {"label cut by the capture", at12(name("abc.de")), 12, 14, "a @-"},
        {"next label byte beyond the capture", at12(name("abc.de")), 12, 16, "abc. @-"},
    };
    for (const row& r : rows) EXPECT_EQ(name_text(r.message, r.at, r.caplen), r.expected) << r.what;
}

// A pointer back to the start of its own name repeats the labels until the
// walk has covered more bytes than the message holds.
TEST(DnsNames, PointerChainThatRepeatsLabels) {
    const bytes message = builder(bytes(12, 0)).u8(1).text("a").be16(0xc00c);
    const std::string out = name_text(message, 12);
    // Each round walks 3 bytes (the label and the jump): the sixth jump
    // reaches the 16 bytes captured.
    EXPECT_EQ(out, repeat("a.", 6) + "<LOOP> @-");
}

TEST(DnsNames, SkipAndLabelLength) {
    struct row {
        const char* what;
        bytes name;
        size_t caplen;
        long skip_end;  // -1: null
        int first_length;
    };
    const row rows[] = {
        {"root", {0}, size_t(-1), 1, 0},
        {"labels", name("ab.c"), size_t(-1), 6, 2},
        {"pointer", {1, 'a', 0xc0, 0x0c, 0xee}, size_t(-1), 4, 1},
        {"pointer cut after its first byte", {1, 'a', 0xc0}, size_t(-1), -1, 1},
        {"bit string", {0x41, 12, 0xab, 0xc0, 0}, size_t(-1), 5, 3},
        {"bit string of 256 bits", builder().raw({0x41, 0}).zeros(32).u8(0), size_t(-1), 35, 33},
        {"bit string count not captured", {0x41}, size_t(-1), -1, -1},
        {"extended type 3", {0x43, 0}, size_t(-1), -1, -1},
        {"label running past the capture", {5, 'a', 'b'}, size_t(-1), -1, 5},
        {"nothing captured", {1}, 0, -1, -1},
    };
    for (const row& r : rows) {
        decode_session s;
        long skip_end = -2;
        int length = -2;
        const std::string out = s.run(
            r.name,
            [&](dissector_options* o, const uint8_t* p, unsigned) {
                const uint8_t* after = dns_name_skip(o->snap_end, p);
                skip_end = after ? long(after - p) : -1;
                length = dns_label_length(o, p);
            },
            r.caplen);
        EXPECT_EQ(skip_end, r.skip_end) << r.what;
        EXPECT_EQ(length, r.first_length) << r.what;
        EXPECT_EQ(out, r.what == std::string("extended type 3") ? "<ELT 3>" : "") << r.what;
    }
}

TEST(DnsRecords, DataByType) {
    const bytes soa_data = builder(name_to("ns", 12))
                               .raw(name_to("host", 12))
                               .be32(2024010101)
                               .be32(7200)
                               .be32(900)
                               .be32(1209600)
                               .be32(300);
    const bytes tsig_data = builder(name_to("hmac", 12))
                                .zeros(6)  // time signed
                                .be16(300)
                                .be16(2)
                                .raw({0xaa, 0xbb})
                                .be16(4321)
                                .be16(18)
                                .be16(0);
    const bytes a6_suffix = builder().be16(1).be16(2).be16(3).be16(4);
    struct row {
        const char* what;
        int verbosity;
        bytes answer;
        std::string expected;  // between "1234 1/0/0" and " (length)"
    };
    const row rows[] = {
        {"NS", 0, record(at_abc, 2, name_to("ns", 12)), " NS ns.a.b.c."},
        {"CNAME", 0, record(at_abc, 5, name("x.example")), " CNAME x.example."},
        {"PTR", 0, record(at_abc, 12, name_to("", 12)), " PTR a.b.c."},
        {"DNAME", 0, record(at_abc, 39, name("d")), " DNAME d."},
        {"SOA at -v 0: type only", 0, record(at_abc, 6, soa_data), " SOA"},
        {"SOA at -v", 1, record(at_abc, 6, soa_data),
         " a.b.c. SOA ns.a.b.c. host.a.b.c. 2024010101 7200 900 1209600 300"},
        {"MX", 0, record(at_abc, 15, builder().be16(10).raw(name_to("mail", 12))),
         " MX mail.a.b.c. 10"},
        {"TXT strings", 0, record(at_abc, 16, builder().u8(2).text("hi").u8(0).u8(3).text("a\"b")),
         " TXT \"hi\" \"\" \"a\"b\""},
        {"AAAA", 0, record(at_abc, 28, builder().be32(0x20010db8).zeros(10).be16(1)),
         " AAAA 2001:db8::1"},
        {"SRV", 0, record(at_abc, 33, builder().be16(1).be16(2).be16(5060).raw(name_to("sip", 12))),
         " SRV sip.a.b.c.:5060 1 2"},
        {"A6 with prefix 0", 0,
         record(at_abc, 38, builder().u8(0).be32(0x20010db8).zeros(10).be16(1)),
         " A6 0 2001:db8::1"},
        {"A6 with prefix 64", 0, record(at_abc, 38, builder().u8(64).raw(a6_suffix).raw(name("p"))),
         " A6 64 ::1:2:3:4 p."},
        {"A6 with prefix 128", 0, record(at_abc, 38, builder().u8(128).raw(name("p"))), " A6 p."},
        {"A6 with a bad prefix length", 0, record(at_abc, 38, {129, 1, 2, 3}), " A6 129(bad plen)"},
        {"OPT: no owner, no class", 0, record(name(""), 41, {}, 4096, 0x8000),
         " OPT UDPsize=4096 DO"},
        {"OPT without DO", 1, record(name(""), 41, {}, 512, 0x7fff), " . OPT UDPsize=512"},
        {"UNSPECA: data with no blank", 0, record(at_abc, 104, builder().text("hi\x01")),
         " UNSPECAhi^A"},
        {"TSIG at -v 0", 0, record(at_abc, 250, tsig_data), " TSIG"},
        {"TSIG at -v", 1, record(at_abc, 250, tsig_data),
         " a.b.c. TSIG hmac.a.b.c. fudge=300 maclen=2 origid=4321 error=18 otherlen=0"},
        {"unnamed type", 0, record(at_abc, 200, {1, 2}), " Type200"},
        {"HINFO: named, data not decoded", 0, record(at_abc, 13, {1, 'x', 1, 'y'}), " HINFO"},
        {"class CHAOS", 0, record(at_abc, 16, builder().u8(1).text("v"), 3), " CHAOS TXT \"v\""},
        {"unnamed class", 0, record(at_abc, 1, {192, 0, 2, 1}, 7), " (Class 7) A 192.0.2.1"},
        {"top class bit outside mDNS", 0, record(at_abc, 1, {192, 0, 2, 1}, 0x8001),
         " (Class 32769) A 192.0.2.1"},
        {"TTL of an hour at -vvv", 3, record(at_abc, 1, {192, 0, 2, 1}, 1, 3600),
         " a.b.c. [1h] A 192.0.2.1"},
        {"TTL of 0 at -vvv", 3, record(at_abc, 1, {192, 0, 2, 1}, 1, 0),
         " a.b.c. [0s] A 192.0.2.1"},
        {"TTL of 2^32-1 is signed", 3, record(at_abc, 1, {192, 0, 2, 1}, 1, 0xffffffff),
         " a.b.c. [-1s] A 192.0.2.1"},
        {"no TTL on OPT", 3, record(name(""), 41, {}, 1232, 0), " . OPT UDPsize=1232"},
        {"no TTL at -vv", 2, record(at_abc, 1, {192, 0, 2, 1}, 1, 60), " a.b.c. A 192.0.2.1"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        const bytes m = response_with(r.answer);
        const std::string q = r.verbosity > 1 ? " q: A? a.b.c." : "";
        EXPECT_EQ(dns_text(s, m),
                  "1234" + q + " 1/0/0" + r.expected + " (" + std::to_string(m.size()) + ")")
            << r.what;
    }
}

TEST(DnsRecords, Multicast) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const bytes local = name("host.local");
    const row rows[] = {
        {"question asking for a unicast reply",
         builder(header(0, 0, 1, 0, 0, 0)).raw(question(local, 1, 0x8001)),
         "0 A (QU)? host.local. (28)"},
        {"question asking for a multicast reply",
         builder(header(0, 0, 1, 0, 0, 0)).raw(question(local, 28, 1)),
         "0 AAAA (QM)? host.local. (28)"},
        {"question of another class, unicast bit cleared first",
         builder(header(0, 0, 1, 0, 0, 0)).raw(question(local, 255, 0x80ff)),
         "0 ANY ANY (QU)? host.local. (28)"},
        {"record with the cache-flush bit: class IN not shown",
         builder(header(0, QR | AA, 0, 1, 0, 0)).raw(record(local, 1, {192, 0, 2, 7}, 0x8001, 120)),
         "0*- [0q] 1/0/0 (Cache flush) A 192.0.2.7 (38)"},
        {"record without the bit",
         builder(header(0, QR | AA, 0, 1, 0, 0)).raw(record(local, 1, {192, 0, 2, 7}, 1, 120)),
         "0*- [0q] 1/0/0 A 192.0.2.7 (38)"},
    };
    for (const row& r : rows) {
        decode_session s;
        EXPECT_EQ(dns_text(s, r.message, size_t(-1), 1), r.expected) << r.what;
    }
}

TEST(DnsTruncation, MarkersAndSilentEnds) {
    const bytes a_answer = record(at_abc, 1, {192, 0, 2, 1});
    const bytes two_answers =
        builder(header(1234, QR | RA, 1, 2, 0, 0)).raw(question(abc)).raw(a_answer).raw(a_answer);
    struct row {
        const char* what;
        int verbosity;
        bytes message;
        size_t caplen;
        std::string expected;
    };
    const row rows[] = {
        {"more answers counted than present", 0,
         builder(header(1234, QR | RA, 1, 3, 0, 0)).raw(question(abc)).raw(a_answer), size_t(-1),
         "1234 3/0/0 A 192.0.2.1[|domain]"},
        {"last record's fixed part cut: no marker", 0, two_answers, two_answers.size() - 12,
         "1234 2/0/0 A 192.0.2.1, (55)"},
        {"last record's data cut", 0, two_answers, two_answers.size() - 1,
         "1234 2/0/0 A 192.0.2.1, A[|domain]"},
        {"question's type cut in a response", 0, response_with(a_answer), 21, "1234[|domain]"},
        {"authority counted but capture ends", 2,
         builder(header(1234, QR | RA, 1, 0, 2, 0)).raw(question(abc)), size_t(-1),
         "1234 q: A? a.b.c. 0/2/0[|domain]"},
        {"pointer loop in a question", 0,
         builder(header(1, 0, 1, 0, 0, 0)).u8(1).text("a").be16(0xc00e).be16(1).be16(1), size_t(-1),
         "1 A? a.<LOOP>[|domain]"},
        {"record data longer than the capture", 0,
         response_with(builder(at_abc).be16(1).be16(1).be32(0).be16(40).raw({192, 0, 2, 1})),
         size_t(-1), "1234 1/0/0 A[|domain]"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        EXPECT_EQ(dns_text(s, r.message, r.caplen), r.expected) << r.what;
    }
}

// Every prefix of a message, copied into a buffer of exactly that size: the
// text up to the point reached and "[|domain]", or, when only the last
// record was cut in its owner or fixed part, the text so far and the length.
TEST(DnsTruncation, EveryPrefixLength) {
    const bytes soa_data =
        builder(name_to("ns", 12)).raw(name_to("host", 12)).be32(1).be32(2).be32(3).be32(4).be32(5);
    builder response(header(4321, QR | RD | RA | AD, 2, 3, 1, 2));
    response.raw(question(abc))
        .raw(question(name_to("www", 12), 28))
        .raw(record(at_abc, 1, {192, 0, 2, 1}))
        .raw(record(name_to("www", 12), 5, name_to("cdn", 12)));
    const size_t last_answer = response.size();
    response.raw(record(at_abc, 16, builder().u8(5).text("hello").u8(1).text("x")))
        .raw(record(at_abc, 6, soa_data))
        .raw(record(at_abc, 33, builder().be16(1).be16(2).be16(53).raw(name("t"))));
    const size_t last_additional = response.size();
    response.raw(record(name(""), 41, {}, 1232, 0x8000));
    const bytes query = builder(header(99, RD, 2, 0, 0, 0))
                            .raw(question(abc, 15))
                            .raw(question(name("z.example"), 16));
    const size_t never = size_t(-1);
    struct row {
        const char* what;
        bytes message;
        // Start of the last record walked below -vv and from -vv on: cut
        // there, the record ends the message without a marker.
        size_t last_record[2];
    };
    const row rows[] = {{"response", response, {last_answer, last_additional}},
                        {"query", query, {never, never}}};
    for (const row& r : rows) {
        for (int verbosity = 0; verbosity <= 3; verbosity++) {
            decode_session s;
            s.opts.verbosity = verbosity;
            const std::string full = dns_text(s, r.message);
            const std::string length_text = " (" + std::to_string(r.message.size()) + ")";
            ASSERT_EQ(full.substr(full.size() - length_text.size()), length_text) << r.what;
            const std::string body = full.substr(0, full.size() - length_text.size());
            size_t reached = 0;
            for (size_t caplen = 0; caplen < r.message.size(); caplen++) {
                const std::string out = dns_text(s, r.message, caplen);
                SCOPED_TRACE(std::string(r.what) + " -v" + std::to_string(verbosity) + " caplen " +
                             std::to_string(caplen) + ": " + out);
                if (caplen < 12) {
                    EXPECT_EQ(out, "[|domain]");
                    continue;
                }
                std::string so_far;
                if (out.size() >= 9 && out.compare(out.size() - 9, 9, "[|domain]") == 0) {
                    so_far = out.substr(0, out.size() - 9);
                } else {
                    ASSERT_GE(out.size(), length_text.size());
                    ASSERT_EQ(out.substr(out.size() - length_text.size()), length_text);
                    EXPECT_GE(caplen, r.last_record[verbosity > 1]);
                    so_far = out.substr(0, out.size() - length_text.size());
                }
                EXPECT_EQ(body.compare(0, so_far.size(), so_far), 0);
                EXPECT_GE(so_far.size(), reached);
                reached = so_far.size();
            }
        }
    }
}

TEST(DnsOverTransport, PortsOfUdpAndTcp) {
    const bytes query = builder(header(1234, RD, 1, 0, 0, 0)).raw(question(abc));
    const bytes mdns_query = builder(header(0, 0, 1, 0, 0, 0)).raw(question(abc, 1, 0x8001));
    const std::string query_text = "1234+ A? a.b.c. (23)";
    struct row {
        const char* what;
        bool tcp;
        uint16_t sport;
        uint16_t dport;
        bytes payload;
        int quiet;
        std::string expected;  // UDP: after the endpoints; TCP: from ", length"
    };
    const row rows[] = {
        {"UDP to port 53", false, 40000, 53, query, 0, query_text},
        {"UDP from port 53", false, 53, 40000, query, 0, query_text},
        {"DNS's row comes before mDNS's", false, 53, 5353, mdns_query, 0,
         "0 A (Class 32769)? a.b.c. (23)"},
        {"mDNS", false, 5353, 5353, mdns_query, 0, "0 A (QU)? a.b.c. (23)"},
        {"-q", false, 40000, 53, query, 1, "UDP, length 23"},
        {"TCP after the length prefix", true, 40000, 53, builder().be16(23).raw(query), 0,
         ", length 25" + query_text},
        {"TCP with only the length prefix", true, 53, 40000, {0, 23}, 0, ", length 2"},
        {"TCP prefix and a cut header",
         true,
         53,
         40000,
         {0, 23, 4, 210},
         0,
         ", length 4[|domain]"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.quiet = r.quiet;
        support::tcp_fields f;
        f.seq = 1;
        f.ack = 1;
        const bytes packet =
            r.tcp ? support::ip_tcp("192.0.2.7", "192.0.2.8", r.sport, r.dport, r.payload, f)
                  : support::ip_udp("192.0.2.7", "192.0.2.8", r.sport, r.dport, r.payload);
        const std::string out =
            s.run(packet, [&](dissector_options* o, const uint8_t* p, unsigned len) {
                if (r.tcp)
                    tcp_print(o, p + 20, len - 20, p, 0);
                else
                    udp_print(o, p + 20, len - 20, p, 0);
            });
        size_t at = out.find(r.tcp ? ", length" : ": ");
        ASSERT_NE(at, std::string::npos) << out;
        if (!r.tcp) at += 2;
        EXPECT_EQ(out.substr(at), r.expected) << r.what;
    }
}

}  // namespace
}  // namespace netsift
