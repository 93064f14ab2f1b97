// RESP and ZMTP: one message per type, nesting and framing limits, lengths
// that lie, the dispatch from TCP 6379 and -T, and cuts at every length.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/application/stacks.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

bytes text(const std::string& t) {
    return bytes(t.begin(), t.end());
}

template <void (*print)(dissector_options*, const uint8_t*, unsigned)>
std::string decode(const bytes& payload, int verbosity = 0, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        payload, [](dissector_options* o, const uint8_t* p, unsigned n) { print(o, p, n); },
        caplen);
}

TEST(Resp, OneValueOfEachType) {
    struct row {
        const char* what;
        std::string payload;
        std::string expected;
    };
    const row rows[] = {
        {"command array", "*3\r\n$3\r\nSET\r\n$3\r\nkey\r\n$5\r\nvalue\r\n",
         ": RESP [\"SET\", \"key\", \"value\"]"},
        {"simple string", "+OK\r\n", ": RESP \"OK\""},
        {"error", "-ERR unknown command 'FOO'\r\n", ": RESP error \"ERR unknown command 'FOO'\""},
        {"integer", ":-42\r\n", ": RESP -42"},
        {"null bulk and null array", "$-1\r\n*-1\r\n", ": RESP null null"},
        {"empty bulk and empty array", "$0\r\n\r\n*0\r\n", ": RESP \"\" []"},
        {"nested arrays", "*2\r\n*1\r\n:1\r\n*2\r\n+a\r\n$1\r\nb\r\n",
         ": RESP [[1], [\"a\", \"b\"]]"},
        {"RESP3 map, set, boolean, null, double, big number",
         "%2\r\n+a\r\n#t\r\n+b\r\n_\r\n~2\r\n,3.14\r\n(12345678901234567890\r\n",
         ": RESP {\"a\": true, \"b\": null} (3.14, 12345678901234567890)"},
        {"RESP3 push, bulk error, verbatim string",
         ">2\r\n$7\r\nmessage\r\n!5\r\nERR x\r\n=8\r\ntxt:abcd\r\n",
         ": RESP push [\"message\", error \"ERR x\"] txt:\"abcd\""},
        {"attribute", "|1\r\n+ttl\r\n:3\r\n+v\r\n", ": RESP attributes {\"ttl\": 3} \"v\""},
        {"inline command", "PING\r\n", ": RESP inline \"PING\""},
        {"binary bytes in a bulk string", std::string("$3\r\na\x01\xff\r\n", 9),
         ": RESP \"a\\0x01\\0xff\""},
        {"bulk string past the segment", "$10\r\nabc", ": RESP abc [continues in a later segment]"},
        {"bad bulk length", "$-2\r\nxx\r\n", ": RESP [bad length -2]"},
        {"length that is no number", "*x1\r\n", ": RESP [bad count x1]"},
        {"bulk without its CR LF", "$2\r\nabcd\r\n", ": RESP \"ab\" [missing CR LF]"},
        {"bad integer", ":12a\r\n", ": RESP [bad integer 12a]"},
        {"unknown type in an array", "*1\r\n?x\r\n", ": RESP [[unknown type 0x3f]"},
    };
    for (const row& r : rows) EXPECT_EQ(decode<resp_print>(text(r.payload)), r.expected) << r.what;
}

TEST(Resp, NestingDeeperThanTheLimitStops) {
    std::string deep;
    for (int i = 0; i < 9; ++i) deep += "*1\r\n";
    deep += ":1\r\n";
    EXPECT_EQ(decode<resp_print>(text(deep)), ": RESP [[[[[[[[ [nesting deeper than 8]");
    std::string eight;
    for (int i = 0; i < 8; ++i) eight += "*1\r\n";
    EXPECT_EQ(decode<resp_print>(text(eight + ":1\r\n")), ": RESP [[[[[[[[1]]]]]]]]");
}

TEST(Resp, LongStringsAreShortenedOnlyWithoutVerbose) {
    const std::string value(70, 'x');
    const bytes payload = text("$70\r\n" + value + "\r\n");
    EXPECT_EQ(decode<resp_print>(payload), ": RESP \"" + value.substr(0, 64) + "\"...");
    EXPECT_EQ(decode<resp_print>(payload, 1), ": RESP \"" + value + "\"");
}

TEST(Resp, EveryCutEndsInTheMarker) {
    const bytes payload = text("*2\r\n$3\r\nGET\r\n$3\r\nkey\r\n");
    for (size_t cut = 0; cut < payload.size(); ++cut) {
        const std::string out = decode<resp_print>(payload, 0, cut);
        EXPECT_EQ(out.substr(out.size() - 7), "[|resp]") << cut;
    }
}

TEST(Resp, ReachedFromPort6379AndTheForcedType) {
    const ipv4 a = ip4("192.0.2.1"), b = ip4("192.0.2.2");
    const bytes reply = text("+PONG\r\n");
    auto run = [&](uint16_t sport, int packet_type) {
        decode_session s;
        s.opts.numeric = 1;
        s.opts.packet_type = packet_type;
        const bytes packet =
            ipv4_packet(a, b, 6, tcp_segment(addr(a), addr(b), sport, 40000, reply));
        return s.run(packet, [](dissector_options* o, const uint8_t* p, unsigned n) {
            ip_any_print(o, p, n);
        });
    };
    EXPECT_NE(run(6379, 0).find("length 7: RESP \"PONG\""), std::string::npos) << run(6379, 0);
    EXPECT_NE(run(5000, 17).find("length 7: RESP \"PONG\""), std::string::npos) << run(5000, 17);
    EXPECT_EQ(run(5000, 0).find("RESP"), std::string::npos);
}

bytes zmtp3_greeting(const char* mechanism) {
    builder b;
    b.u8(0xff).raw(bytes(8, 0)).u8(0x7f).u8(3).u8(1);
    bytes m(20, 0);
    for (size_t i = 0; mechanism[i]; ++i) m[i] = uint8_t(mechanism[i]);
    b.raw(m).u8(0).raw(bytes(31, 0));
    return b;
}

TEST(Zmtp, FramesOfVersion1And3) {
    struct row {
        const char* what;
        bytes payload;
        int verbosity;
        std::string expected;
    };
    const bytes ready_body = builder()
                                 .u8(5)
                                 .text("READY")
                                 .u8(11)
                                 .text("Socket-Type")
                                 .be32(6)
                                 .text("DEALER")
                                 .u8(8)
                                 .text("Identity")
                                 .be32(0);
    const row rows[] = {
        {"1.0 two frames", builder().u8(6).u8(1).text("hello").u8(1).u8(0), 0,
         ": ZMTP/1.0 frame flags 0x01 (MORE), length 5 frame flags 0x00, length 0"},
        {"1.0 long frame", builder().u8(0xff).be64(3).u8(0).text("ab"), 0,
         ": ZMTP/1.0 frame flags 0x00, length 2"},
        {"1.0 body at -v", builder().u8(3).u8(0).text("ab"), 1,
         ": ZMTP/1.0 frame flags 0x00, length 2\n\t0x0000:  6162"},
        {"1.0 frame length 0", builder().u8(0), 0, ": ZMTP/1.0 [frame length 0]"},
        {"1.0 frame past the segment", builder().u8(9).u8(0).text("ab"), 0,
         ": ZMTP/1.0 frame flags 0x00, length 8 [continues past this payload]"},
        {"3.x frames after the greeting, in a segment of their own",
         builder()
             .u8(4)
             .u8(7)
             .u8(4)
             .text("PING")
             .be16(10)
             .u8(1)
             .u8(2)
             .text("ab")
             .u8(2)
             .be64(1)
             .text("c"),
         0, ": ZMTP/3 command PING ttl 10 frame [MORE], length 2 frame [LONG], length 1"},
        {"a segment that fits both framings reads as 1.0", builder().u8(1).u8(0), 0,
         ": ZMTP/1.0 frame flags 0x00, length 0"},
        {"3.1 greeting alone", zmtp3_greeting("NULL"), 0,
         ": ZMTP/3.1 greeting mechanism NULL, as-server 0"},
        {"3.x first part of the greeting", builder().u8(0xff).raw(bytes(8, 0)).u8(0x7f).u8(3), 0,
         ": ZMTP/3 greeting"},
        {"3.1 greeting, READY, a message",
         builder()
             .raw(zmtp3_greeting("NULL"))
             .u8(4)
             .u8(uint8_t(ready_body.size()))
             .raw(ready_body)
             .u8(1)
             .u8(0)
             .u8(0)
             .u8(2)
             .text("hi"),
         0,
         ": ZMTP/3.1 greeting mechanism NULL, as-server 0 command READY Socket-Type=\"DEALER\" "
         "Identity=\"\" frame [MORE], length 0 frame [none], length 2"},
        {"3.x PLAIN HELLO",
         builder()
             .raw(zmtp3_greeting("PLAIN"))
             .u8(4)
             .u8(16)
             .u8(5)
             .text("HELLO")
             .u8(5)
             .text("alice")
             .u8(3)
             .text("pwd"),
         0,
         ": ZMTP/3.1 greeting mechanism PLAIN, as-server 0 command HELLO username \"alice\", "
         "password 3 bytes"},
        {"3.x PLAIN HELLO at -v",
         builder()
             .raw(zmtp3_greeting("PLAIN"))
             .u8(4)
             .u8(16)
             .u8(5)
             .text("HELLO")
             .u8(5)
             .text("alice")
             .u8(3)
             .text("pwd"),
         1,
         ": ZMTP/3.1 greeting mechanism PLAIN, as-server 0 command HELLO username \"alice\", "
         "password \"pwd\""},
        {"3.x PING, ERROR and a bad property",
         builder()
             .raw(zmtp3_greeting("PLAIN"))
             .u8(4)
             .u8(7)
             .u8(4)
             .text("PING")
             .be16(30)
             .u8(4)
             .u8(10)
             .u8(5)
             .text("ERROR")
             .u8(3)
             .text("bad")
             .u8(4)
             .u8(8)
             .u8(5)
             .text("READY")
             .u8(9)
             .text("x"),
         0,
         ": ZMTP/3.1 greeting mechanism PLAIN, as-server 0 command PING ttl 30 command ERROR "
         "\"bad\" command READY [bad property length]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(decode<zmtp1_print>(r.payload, r.verbosity), r.expected) << r.what;
}

TEST(Zmtp, EveryCutEndsInTheMarker) {
    const bytes payload = builder().raw(zmtp3_greeting("NULL")).u8(0).u8(3).text("abc");
    // Below 10 bytes the 3.x signature is not seen and the bytes read as 1.0.
    for (size_t cut = 10; cut < payload.size(); ++cut) {
        const std::string out = decode<zmtp1_print>(payload, 0, cut);
        EXPECT_EQ(out.substr(out.size() - 7), "[|zmtp]") << cut << " " << out;
    }
}

}  // namespace
}  // namespace netsift::support
