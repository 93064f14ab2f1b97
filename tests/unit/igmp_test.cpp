#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

bytes a4(const char* dotted) {
    return support::addr(support::ip4(dotted));
}

// An IGMP message with its checksum over the whole message.
bytes igmp(uint8_t type, uint8_t code, const bytes& rest) {
    bytes m = builder().u8(type).u8(code).be16(0).raw(rest);
    return builder(m).put_be16(2, support::inet_sum({&m}));
}

bytes v3_query(uint8_t code, const char* group, std::initializer_list<const char*> sources) {
    builder b;
    b.raw(a4(group)).u8(2).u8(125).be16(uint16_t(sources.size()));
    for (const char* s : sources) b.raw(a4(s));
    return igmp(0x11, code, b);
}

bytes v3_record(uint8_t type, const char* group, std::initializer_list<const char*> sources) {
    builder b;
    b.u8(type).u8(0).be16(uint16_t(sources.size())).raw(a4(group));
    for (const char* s : sources) b.raw(a4(s));
    return b;
}

bytes v3_report(std::initializer_list<bytes> records, int count = -1) {
    builder b;
    b.be16(0).be16(uint16_t(count < 0 ? records.size() : size_t(count)));
    for (const bytes& r : records) b.raw(r);
    return igmp(0x22, 0, b);
}

bytes mtrace(uint8_t type, const char* response) {
    return igmp(type, 0,
                builder()
                    .raw(a4("224.1.2.3"))
                    .raw(a4("192.0.2.1"))
                    .raw(a4("192.0.2.2"))
                    .raw(a4(response))
                    .u8(32)
                    .be24(0x010203));
}

std::string run_igmp(const bytes& m, int verbosity = 0, int quiet = 0, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    s.opts.quiet = quiet;
    return s.run(m, igmp_print, caplen);
}

struct igmp_case {
    const char* what;
    bytes message;
    int verbosity;
    std::string expected;
};

TEST(Igmp, MessagesByType) {
    const bytes two_sources = v3_query(0x8F, "239.1.1.1", {"192.0.2.10", "192.0.2.11"});
    const igmp_case cases[] = {
        {"v1 query", igmp(0x11, 0, a4("0.0.0.0")), 0, "igmp query v1"},
        {"v2 general query, code 100", igmp(0x11, 100, a4("0.0.0.0")), 0, "igmp query v2"},
        {"v2 group query", igmp(0x11, 20, a4("239.1.1.1")), 0,
         "igmp query v2 [max resp time 20] [gaddr 239.1.1.1]"},
        {"v2 query of 10 bytes", igmp(0x11, 100, builder().raw(a4("0.0.0.0")).be16(0)), 0,
         "igmp query v2 [len 10]"},
        {"v3 general query: code 100 has no time, group 0 no sources",
         v3_query(100, "0.0.0.0", {"192.0.2.1"}), 0, "igmp query v3"},
        {"v3 code 0x8F is 24.8s", v3_query(0x8F, "239.1.1.1", {}), 0,
         "igmp query v3 [max resp time 24.8s] [gaddr 239.1.1.1]"},
        {"v3 code 0xFF in whole seconds", v3_query(0xFF, "239.1.1.1", {}), 0,
         "igmp query v3 [max resp time 52m54s] [gaddr 239.1.1.1]"},
        {"v3 sources counted", two_sources, 1,
         "igmp query v3 [max resp time 24.8s] [gaddr 239.1.1.1, 2 source(s)]"},
        {"v3 sources listed at -vv", two_sources, 2,
         "igmp query v3 [max resp time 24.8s] [gaddr 239.1.1.1 { 192.0.2.10 192.0.2.11 }]"},
        {"v3 source count past the message",
         igmp(0x11, 10, builder().raw(a4("239.1.1.1")).u8(0).u8(0).be16(2).raw(a4("192.0.2.1"))), 0,
         "igmp query v3 [max resp time 1.0s] [gaddr 239.1.1.1 [invalid number of sources]]"},
        {"v3 query not a multiple of 4", igmp(0x11, 10, builder().raw(a4("239.1.1.1")).zeros(5)), 0,
         "igmp query v3 [invalid len 13]"},
        {"v1 report", igmp(0x12, 0, a4("239.2.2.2")), 0, "igmp v1 report 239.2.2.2"},
        {"v1 report with trailing bytes", igmp(0x12, 0, builder().raw(a4("239.2.2.2")).be16(0)), 0,
         "igmp v1 report 239.2.2.2 [len 10]"},
        {"v2 report", igmp(0x16, 0, a4("239.2.2.2")), 0, "igmp v2 report 239.2.2.2"},
        {"leave", igmp(0x17, 0, a4("239.2.2.2")), 0, "igmp leave 239.2.2.2"},
        {"dvmrp too short", igmp(0x13, 0, {}), 0, "igmp dvmrp [len 4]"},
        {"unknown type 0x15", igmp(0x15, 0, a4("0.0.0.0")), 0, "igmp-21"},
        {"mtrace query to a multicast responder", mtrace(0x1F, "224.0.0.2"), 0,
         "mtrace 66051: 192.0.2.1 to 192.0.2.2 reply-to 224.0.0.2 with-ttl 32"},
        {"mtrace response to a unicast responder", mtrace(0x1E, "192.0.2.9"), 0,
         "mresp 66051: 192.0.2.1 to 192.0.2.2 reply-to 192.0.2.9"},
        {"v3 report at -v0 counts records",
         v3_report({v3_record(4, "239.3.3.3", {}), v3_record(1, "239.4.4.4", {"192.0.2.5"})}), 0,
         "igmp v3 report, 2 group record(s)"},
        {"v3 report records at -v",
         v3_report({v3_record(4, "239.3.3.3", {}), v3_record(1, "239.4.4.4", {"192.0.2.5"})}), 1,
         "igmp v3 report, 2 group record(s) [gaddr 239.3.3.3 to_ex, 0 source(s)] [gaddr "
         "239.4.4.4 is_in, 1 source(s)]"},
        {"v3 report sources at -vv", v3_report({v3_record(6, "239.4.4.4", {"192.0.2.5"})}), 2,
         "igmp v3 report, 1 group record(s) [gaddr 239.4.4.4 block { 192.0.2.5 }]"},
        {"v3 report unknown record type", v3_report({v3_record(9, "239.4.4.4", {})}), 1,
         "igmp v3 report, 1 group record(s) [gaddr 239.4.4.4  [v3-report-#9], 0 source(s)]"},
        {"v3 report of 12 bytes", igmp(0x22, 0, builder().be16(0).be16(1).raw(a4("239.1.1.1"))), 0,
         "igmp v3 report [invalid len 12]"},
        {"v3 record count larger than the payload", v3_report({v3_record(2, "239.4.4.4", {})}, 3),
         1,
         "igmp v3 report, 3 group record(s) [gaddr 239.4.4.4 is_ex, 0 source(s)] [invalid "
         "number of groups]"},
        {"v3 record source count past the message",
         v3_report({builder().u8(1).u8(0).be16(5).raw(a4("239.4.4.4")).raw(a4("192.0.2.1"))}), 1,
         "igmp v3 report, 1 group record(s) [gaddr 239.4.4.4 is_in [invalid number of sources "
         "5]"},
    };
    for (const igmp_case& c : cases)
        EXPECT_EQ(run_igmp(c.message, c.verbosity), c.expected) << c.what;
}

// DVMRP messages ride in IGMP type 0x13; bytes 4..7 are reserved, minor
// and major version.
bytes dvmrp(uint8_t code, const bytes& body) {
    return igmp(0x13, code, builder().be16(0).u8(0xff).u8(3).raw(body));
}

TEST(Igmp, DvmrpMessages) {
    const bytes report = builder()
                             .raw({0xff, 0xff, 0x00})  // 255.255.255.0
                             .raw({10, 1, 1, 2})       // 10.1.1.0/24 metric 2
                             .raw({10, 1, 2, 0x83})    // 10.1.2.0/24 metric 3, last
                             .raw({0x00, 0x00, 0x00})  // 255.0.0.0
                             .raw({11, 0x81});         // 11.0.0.0/8 metric 1, last
    const bytes neighbors2 = builder()
                                 .raw(a4("192.0.2.1"))
                                 .u8(1)     // metric
                                 .u8(16)    // threshold
                                 .u8(0x11)  // tunnel, querier
                                 .u8(2)
                                 .raw(a4("192.0.2.7"))
                                 .raw(a4("192.0.2.8"));
    const igmp_case cases[] = {
        {"probe", dvmrp(1, builder().be32(77).raw(a4("192.0.2.5"))), 0, "igmp dvmrp Probe"},
        {"probe at -v", dvmrp(1, builder().be32(77).raw(a4("192.0.2.5")).raw(a4("192.0.2.6"))),
         1, "igmp dvmrp Probe [v3.255] genid 77, neighbors 192.0.2.5 192.0.2.6"},
        {"route report at -v", dvmrp(2, report), 1,
         "igmp dvmrp Report\n\t  mask 255.255.255.0 10.1.1.0/24 metric 2 10.1.2.0/24 metric "
         "3\n\t  mask 255.0.0.0 11.0.0.0/8 metric 1"},
        {"route report whose last block does not end", dvmrp(2, {0xff, 0, 0, 10, 1, 1}), 1,
         "igmp dvmrp Report\n\t  mask 255.255.0.0 10.1.0.0/16 metric 1 [|dvmrp]"},
        {"neighbors2", dvmrp(6, neighbors2), 0,
         "igmp dvmrp Neighbors2 [v3.255]\n\t  192.0.2.1 -> 192.0.2.7 (1/16/tunnel, "
         "querier)\n\t  192.0.2.1 -> 192.0.2.8 (1/16/tunnel, querier)"},
        {"prune", dvmrp(7, builder().raw(a4("192.0.2.9")).raw(a4("239.1.1.1")).be32(7200)), 0,
         "igmp dvmrp Prune src 192.0.2.9 grp 239.1.1.1 timer 2h"},
        {"graft", dvmrp(8, builder().raw(a4("192.0.2.9")).raw(a4("239.1.1.1"))), 0,
         "igmp dvmrp Graft src 192.0.2.9 grp 239.1.1.1"},
        {"graft ack cut in the group", dvmrp(9, builder().raw(a4("192.0.2.9")).u8(239)), 0,
         "igmp dvmrp Graft-ACK [|dvmrp]"},
        {"unknown code", dvmrp(42, {}), 0, "igmp dvmrp [type 42]"},
    };
    for (const igmp_case& c : cases)
        EXPECT_EQ(run_igmp(c.message, c.verbosity), c.expected) << c.what;
}

TEST(Igmp, QuietPrintsOnlyTheName) {
    EXPECT_EQ(run_igmp(v3_query(0x8F, "239.1.1.1", {}), 2, 1), "igmp");
    EXPECT_EQ(run_igmp({}, 0, 1), "igmp");
}

TEST(Igmp, ChecksumAtVerbose) {
    const bytes good = igmp(0x16, 0, a4("239.2.2.2"));
    bytes bad = good;
    bad[2] ^= 0x12;
    EXPECT_EQ(run_igmp(good, 1), "igmp v2 report 239.2.2.2");
    EXPECT_EQ(run_igmp(bad, 0), "igmp v2 report 239.2.2.2");
    char expected[80];
    std::snprintf(expected, sizeof expected, "igmp v2 report 239.2.2.2 bad igmp cksum %x!",
                  unsigned(bad[2] << 8 | bad[3]));
    EXPECT_EQ(run_igmp(bad, 1), expected);
    // A message cut short is not summed; the marker ends it.
    EXPECT_EQ(run_igmp(bad, 1, 0, 6), "[|igmp]");
}

// Cut at every length, each message either prints what the full one prints
// or a prefix of it followed by the marker, and never reads past the cut.
TEST(Igmp, EveryTruncationPointIsMarked) {
    const bytes messages[] = {
        v3_query(0x8F, "239.1.1.1", {"192.0.2.10", "192.0.2.11"}),
        v3_report({v3_record(4, "239.3.3.3", {"192.0.2.1"}), v3_record(1, "239.4.4.4", {})}),
        mtrace(0x1F, "224.0.0.2"),
        igmp(0x11, 20, a4("239.1.1.1")),
    };
    for (const bytes& m : messages) {
        const std::string full = run_igmp(m, 2);
        for (size_t cut = 0; cut < m.size(); cut++) {
            const std::string out = run_igmp(m, 2, 0, cut);
            ASSERT_GE(out.size(), 7u) << cut;
            ASSERT_EQ(out.substr(out.size() - 7), "[|igmp]") << "cut " << cut << ": " << out;
            const std::string before = out.substr(0, out.size() - 7);
            EXPECT_EQ(full.compare(0, before.size(), before), 0) << out << "\nvs\n" << full;
        }
    }
}

TEST(Igmp, ReachedFromIpProtocol2) {
    support::decode_session s;
    const bytes packet = support::ipv4_packet(support::ip4("192.0.2.1"), support::ip4("224.0.0.22"),
                                              2, v3_report({v3_record(4, "239.3.3.3", {})}));
    EXPECT_EQ(s.run(packet, ip_print),
              "IP 192.0.2.1 > 224.0.0.22: igmp v3 report, 1 group record(s)");
}

}  // namespace
}  // namespace netsift
