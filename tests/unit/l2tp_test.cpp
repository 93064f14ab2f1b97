// L2TP versions 2 and 3: headers, every kind of AVP value, data messages
// handing PPP on, lying lengths and truncation at every length.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/other/tunnels.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

std::string run(const bytes& b, int verbosity = 1, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    s.opts.default_payload_printer = support::recording_payload_printer;
    return s.run(b, l2tp_print, caplen);
}

// An AVP of vendor 0 (M set unless told otherwise).
bytes avp(uint16_t type, const bytes& value, uint16_t flags = 0x8000, uint16_t vendor = 0) {
    return builder().be16(uint16_t(flags | (6 + value.size()))).be16(vendor).be16(type).raw(value);
}
bytes u16v(uint16_t v) {
    return builder().be16(v);
}
bytes u32v(uint32_t v) {
    return builder().be32(v);
}

// An L2TPv2 control message (T, L, S set) with the AVPs given.
bytes control(uint16_t tunnel, uint16_t session, uint16_t ns, uint16_t nr, const bytes& avps) {
    return builder()
        .be16(0xc802)
        .be16(uint16_t(12 + avps.size()))
        .be16(tunnel)
        .be16(session)
        .be16(ns)
        .be16(nr)
        .raw(avps);
}

struct l2tp_case {
    const char* what;
    bytes packet;
    std::string expected;  // at -v
};

TEST(L2tp, ControlMessageAvps) {
    const std::string head = "L2TPv2 control [T, L, S], tunnel 7, session 9, Ns 1, Nr 2, length ";
    auto msg = [](uint16_t type) { return avp(0, u16v(type)); };
    const bytes cdn_result = builder().be16(3).be16(6).text("admin");
    const bytes stop_result = builder().be16(5);
    const bytes q931 = builder().be16(16).u8(0x5a).text("bye");
    const bytes call_errors = builder().be16(0).be32(1).be32(2).be32(3).be32(4).be32(5).be32(6);
    const bytes accm = builder().be16(0).be32(0xffffffff).be32(0x000a0000);
    const l2tp_case cases[] = {
        {"CDN result code with error and message",
         control(7, 9, 1, 2, builder().raw(msg(14)).raw(avp(1, cdn_result)).raw(avp(12, q931))),
         head + "47:\n\t  Message Type (0) [M]: CDN (14)"
                "\n\t  Result Code (1) [M]: result 3 (Administrative reasons), error 6 (Generic "
                "vendor-specific error), message \"admin\""
                "\n\t  Q.931 Cause Code (12) [M]: cause 16, message 90, advisory \"bye\""},
        {"StopCCN result code alone, tie breaker and challenge as hex",
         control(7, 9, 1, 2,
                 builder()
                     .raw(msg(4))
                     .raw(avp(1, stop_result))
                     .raw(avp(5, builder().be64(0x0102030405060708)))
                     .raw(avp(11, {0xab, 0xcd}))),
         head + "50:\n\t  Message Type (0) [M]: StopCCN (4)"
                "\n\t  Result Code (1) [M]: result 5 (Protocol version not supported)"
                "\n\t  Tie Breaker (5) [M]: 0x0102030405060708\n\t  Challenge (11) [M]: 0xabcd"},
        {"WEN call errors, SLI ACCM, sequencing required, proxy authen type",
         control(7, 9, 1, 2,
                 builder()
                     .raw(msg(15))
                     .raw(avp(34, call_errors))
                     .raw(avp(35, accm))
                     .raw(avp(39, {}))
                     .raw(avp(29, u16v(2)))),
         head + "82:\n\t  Message Type (0) [M]: WEN (15)"
                "\n\t  Call Errors (34) [M]: CRC 1, framing 2, hardware overruns 3, buffer "
                "overruns 4, timeouts 5, alignment 6"
                "\n\t  ACCM (35) [M]: send 0xffffffff, receive 0x000a0000"
                "\n\t  Sequencing Required (39) [M]:"
                "\n\t  Proxy Authen Type (29) [M]: PPP CHAP (2)"},
        {"hidden, vendor and unknown AVPs; a value of the wrong size",
         control(7, 9, 1, 2,
                 builder()
                     .raw(msg(1))
                     .raw(avp(9, {0x12, 0x34, 0x56, 0x78}, 0xc000))
                     .raw(avp(1, {0x01}, 0, 311))
                     .raw(avp(99, {0x01}))
                     .raw(avp(9, {0x01}))),
         head + "51:\n\t  Message Type (0) [M]: SCCRQ (1)"
                "\n\t  Assigned Tunnel ID (9) [M,H]: 0x12345678"
                "\n\t  vendor 311 AVP 1: 0x01"
                "\n\t  AVP-99 (99) [M]: 0x01"
                "\n\t  Assigned Tunnel ID (9) [M]: [bad length 1] 0x01"},
        {"L2TPv3 AVPs: pseudowire capabilities, circuit status, router ID, 64-bit speed",
         control(7, 9, 1, 2,
                 builder()
                     .raw(msg(10))
                     .raw(avp(50, builder().be16(5).be16(7)))
                     .raw(avp(59, u16v(3)))
                     .raw(avp(48, u32v(0xc0000201)))
                     .raw(avp(62, builder().be64(10000000000ull)))),
         head + "62:\n\t  Message Type (0) [M]: ICRQ (10)"
                "\n\t  Pseudowire Capabilities List (50) [M]: 5 7"
                "\n\t  Circuit Status (59) [M]: [Active, New] (0x0003)"
                "\n\t  Router ID (48) [M]: 192.0.2.1"
                "\n\t  Tx Connect Speed (64-bit) (62) [M]: 10000000000"},
        {"an AVP shorter than its header stops the walk",
         control(7, 9, 1, 2, builder().raw(msg(6)).be16(0x8003).be16(0).be16(0)),
         head + "26:\n\t  Message Type (0) [M]: HELLO (6) [bad AVP length 3]"},
        {"an AVP longer than the message stops the walk",
         control(7, 9, 1, 2, builder().raw(msg(6)).be16(0x8020).be16(0).be16(7)),
         head + "26:\n\t  Message Type (0) [M]: HELLO (6) [bad AVP length 32]"},
        {"a length field past the datagram",
         builder().be16(0xc802).be16(200).be16(7).be16(9).be16(1).be16(2).raw(msg(6)),
         "L2TPv2 control [T, L, S], tunnel 7, session 9, Ns 1, Nr 2, length 200 [bad length]"},
        {"a control message without L and S is flagged",
         builder().be16(0x8002).be16(7).be16(9).raw(msg(6)),
         "L2TPv2 control [T] [bad control flags], tunnel 7, session 9, length 14:"
         "\n\t  Message Type (0) [M]: HELLO (6)"},
        {"L2TPv3 control message",
         builder().be16(0xc803).be16(20).be32(0xdeadbeef).be16(3).be16(4).raw(msg(20)),
         "L2TPv3 control [T, L, S], connection 3735928559, Ns 3, Nr 4, length 20:"
         "\n\t  Message Type (0) [M]: ACK (20)"},
        {"L2TPv3 data message: session ID, payload raw",
         builder().be16(0x0003).be16(0).be32(77).raw({0xaa, 0xbb}),
         "L2TPv3 data, session 77, length 10: [payload 2 from aa]"},
        {"another version", builder().be16(0x0001).be16(0), "L2TP version 1, length 4"},
    };
    for (const l2tp_case& c : cases) EXPECT_EQ(run(c.packet), c.expected) << c.what;
}

TEST(L2tp, VerbosityZeroNamesTheMessage) {
    EXPECT_EQ(run(control(1, 2, 3, 4, avp(0, u16v(12))), 0),
              "L2TPv2 control, tunnel 1, session 2, Ns 3, Nr 4, length 20: ICCN");
    EXPECT_EQ(run(control(1, 2, 3, 4, avp(7, builder().text("x"))), 0),
              "L2TPv2 control, tunnel 1, session 2, Ns 3, Nr 4, length 19: [first AVP is not a "
              "Message Type]");
    EXPECT_EQ(run(control(1, 2, 3, 4, {}), 0),
              "L2TPv2 control, tunnel 1, session 2, Ns 3, Nr 4, length 12: ZLB");
}

// Data messages carry a PPP frame (RFC 2661 section 3.1), which goes to the
// PPP decoder; the offset pad is skipped.
TEST(L2tp, AvpLengthsAtVeryVerbose) {
    EXPECT_EQ(run(control(1, 2, 3, 4,
                          builder().raw(avp(0, u16v(6))).raw(avp(7, builder().text("lns"), 0))),
                  2),
              "L2TPv2 control [T, L, S], tunnel 1, session 2, Ns 3, Nr 4, length 29:"
              "\n\t  Message Type (0) [M] len 8: HELLO (6)\n\t  Host Name (7) len 9: \"lns\"");
}

TEST(L2tp, DataMessagesHandPppOn) {
    const bytes ppp = builder().raw({0xff, 0x03, 0x00, 0x21}).raw(support::echo_ip());
    const std::string inner = "IP " + support::echo_text;
    EXPECT_EQ(run(builder().be16(0x0002).be16(5).be16(6).raw(ppp), 0),
              "L2TPv2 data, tunnel 5, session 6, length " + std::to_string(6 + ppp.size()) + ": " +
                  inner);
    // Length, sequence and a 2-byte offset pad.
    const bytes with_offset = builder()
                                  .be16(0x4a02)
                                  .be16(uint16_t(16 + ppp.size()))
                                  .be16(5)
                                  .be16(6)
                                  .be16(1)
                                  .be16(2)
                                  .be16(2)
                                  .be16(0)
                                  .raw(ppp);
    const std::string got = run(with_offset, 1);
    const std::string start =
        "L2TPv2 data [L, S, O], tunnel 5, session 6, Ns 1, Nr 2, offset 2, length " +
        std::to_string(16 + ppp.size()) + "\n\tIP (";
    EXPECT_EQ(got.substr(0, start.size()), start);
    // An empty data message has nothing to hand on.
    EXPECT_EQ(run(builder().be16(0x0002).be16(5).be16(6), 0),
              "L2TPv2 data, tunnel 5, session 6, length 6");
}

TEST(L2tp, EveryTruncationEndsInTheMarker) {
    const bytes message = control(
        7, 9, 1, 2,
        builder().raw(avp(0, u16v(1))).raw(avp(7, builder().text("host"))).raw(avp(9, u16v(3))));
    const bytes v3 = builder().be16(0xc803).be16(20).be32(1).be16(3).be16(4).raw(avp(0, u16v(20)));
    for (const bytes& packet : {message, v3}) {
        for (int verbosity : {0, 1}) {
            // At verbosity 0 only the first AVP is read.
            const size_t read = verbosity ? packet.size() : 20;
            for (size_t cut = 0; cut < read; cut++) {
                const std::string got = run(packet, verbosity, cut);
                EXPECT_EQ(got.substr(got.size() - 7), "[|l2tp]")
                    << "cut " << cut << " -v" << verbosity << ": " << got;
            }
            EXPECT_EQ(run(packet, verbosity).find("[|"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace netsift
