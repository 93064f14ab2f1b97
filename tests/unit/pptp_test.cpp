// PPTP control messages (RFC 2637): one of each kind that identifies a
// call, several in one segment, bad cookies and lengths, truncation.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/other/tunnels.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

std::string run(const bytes& b, int verbosity = 0, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(b, pptp_print, caplen);
}

// A control message: the 12-byte header, then the body.
bytes pptp(uint16_t type, const bytes& body, uint32_t cookie = 0x1a2b3c4d) {
    return builder()
        .be16(uint16_t(12 + body.size()))
        .be16(1)
        .be32(cookie)
        .be16(type)
        .be16(0)
        .raw(body);
}
bytes text64(const char* s) {
    bytes b(64, 0);
    for (size_t i = 0; s[i] && i < 64; i++) b[i] = uint8_t(s[i]);
    return b;
}

bytes sccrq() {
    return pptp(1, builder()
                       .be16(0x0100)
                       .be16(0)
                       .be32(1)
                       .be32(2)
                       .be16(10)
                       .be16(0x0601)
                       .raw(text64("lns"))
                       .raw(text64("netsift")));
}

TEST(Pptp, ControlMessages) {
    const bytes ocrp =
        pptp(8, builder().be16(5).be16(6).u8(1).u8(0).be16(0).be32(64000).be16(16).be16(0).be32(3));
    const bytes cdn =
        pptp(13, builder().be16(5).u8(3).u8(0).be16(0).be16(0).raw(text64("ok")).raw(text64("")));
    const bytes sli = pptp(15, builder().be16(6).be16(0).be32(0xffffffff).be32(0));
    const bytes echo_reply = pptp(6, builder().be32(99).u8(2).u8(6).be16(0));
    const bytes stop = pptp(3, builder().u8(2).u8(0).be16(0));
    const struct {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    } cases[] = {
        {"SCCRQ", sccrq(), 0, ": PPTP SCCRQ, version 1.0, hostname \"lns\""},
        {"SCCRQ at -v: every field", sccrq(), 1,
         ": PPTP SCCRQ, length 156, version 1.0, framing [A], bearer [D], max channels 10, "
         "firmware 1537, hostname \"lns\", vendor \"netsift\""},
        {"OCRP names its result", ocrp, 0,
         ": PPTP OCRP, call id 5, peer call id 6, result Connected (1), error None (0)"},
        {"OCRP at -v", ocrp, 1,
         ": PPTP OCRP, length 32, call id 5, peer call id 6, result Connected (1), error None "
         "(0), cause 0, connect speed 64000, recv window 16, processing delay 0, physical "
         "channel 3"},
        {"CDN, call statistics at -v", cdn, 1,
         ": PPTP CDN, length 148, call id 5, result Admin Shutdown (3), error None (0), cause 0, "
         "call statistics \"ok\""},
        {"SLI ACCMs", sli, 1,
         ": PPTP SLI, length 24, peer call id 6, send accm 0xffffffff, recv accm 0x00000000"},
        {"ECHORP with an error", echo_reply, 0,
         ": PPTP ECHORP, id 99, result General error (2), error PAC-Error (6)"},
        {"two messages in one segment", builder().raw(stop).raw(echo_reply), 0,
         ": PPTP StopCCRQ, reason Stop-Protocol (2); ECHORP, id 99, result General error (2), "
         "error PAC-Error (6)"},
        {"bad magic cookie", pptp(5, builder().be32(1), 0x11223344), 0,
         ": PPTP ECHORQ [bad magic cookie 0x11223344]"},
        {"length below the header", builder().be16(8).be16(1).be32(0x1a2b3c4d).be16(5).be16(0), 0,
         ": PPTP ECHORQ [bad length 8]"},
        {"length past the segment", builder().be16(40).be16(1).be32(0x1a2b3c4d).be16(5).be16(0), 0,
         ": PPTP ECHORQ [bad length 40]"},
        {"a short message of a known type", pptp(12, {}), 0,
         ": PPTP CCRQ [bad length 12, expected 16]"},
        {"an unknown type, body shown at -v", pptp(40, {0xab}), 1,
         ": PPTP CTRL-40, length 13\n\t  0x0000:  ab"},
        {"bytes left over after the last message",
         builder().raw(pptp(12, {0, 5, 0, 0})).raw({1, 2}), 0,
         ": PPTP CCRQ, call id 5 [2 bytes left over]"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.packet, c.verbosity), c.expected) << c.what;
}

TEST(Pptp, EveryTruncationEndsInTheMarker) {
    const bytes packet = sccrq();
    for (size_t cut = 0; cut < packet.size(); cut++) {
        const std::string got = run(packet, 1, cut);
        EXPECT_EQ(got.substr(got.size() - 7), "[|pptp]") << "cut " << cut << ": " << got;
    }
}

}  // namespace
}  // namespace netsift
