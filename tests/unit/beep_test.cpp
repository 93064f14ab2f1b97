// BEEP (RFC 3080/3081) on TCP 10288: the frame headers of a segment, frames
// that continue past it, malformed headers and cuts.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

std::string decode(const bytes& frame, int verbosity = 0, size_t caplen = size_t(-1)) {
    return decode_ethernet(frame, verbosity, caplen);
}

// The text after the TCP layer's ": ".
std::string beep_text(const std::string& payload, size_t cut = size_t(-1)) {
    const bytes data(payload.begin(), payload.end());
    const bytes f = eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 40000, 10288, data);
    const std::string out = decode(f, 0, cut == size_t(-1) ? cut : 54 + cut);
    const size_t at = out.find(": BEEP");
    return at == std::string::npos ? "no BEEP in: " + out : out.substr(at + 2);
}

std::string frame(const std::string& header, const std::string& payload) {
    return header + "\r\n" + payload + "END\r\n";
}

TEST(Beep, FrameHeaders) {
    const std::string greeting = "Content-Type: application/beep+xml\r\n\r\n<greeting/>\r\n";
    struct row {
        const char* what;
        std::string payload;
        std::string expected;
    };
    const row rows[] = {
        {"one message", frame("MSG 0 1 . 52 " + std::to_string(greeting.size()), greeting),
         "BEEP MSG 0 1 . 52 51"},
        {"several frames, SEQ among them",
         frame("RPY 1 7 * 100 3", "abc") + "SEQ 1 103 4096\r\n" + frame("ANS 1 7 . 103 0 2", "") +
             frame("NUL 1 7 . 103 0", ""),
         "BEEP RPY 1 7 * 100 3, SEQ 1 103 4096, ANS 1 7 . 103 0 2, NUL 1 7 . 103 0"},
        {"a frame continued in the next segment", "ERR 2 9 . 0 500\r\n<error code='550'>",
         "BEEP ERR 2 9 . 0 500"},
        {"payload of an earlier frame", "</greeting>\r\nEND\r\n", "BEEP (continuation), length 18"},
        {"size that is not a number", "MSG 0 1 . 52 x\r\nEND\r\n", "BEEP MSG 0 1 . 52 x [bad frame header]"},
        {"no trailer after the payload", frame("MSG 0 1 . 0 2", "ab").replace(17, 3, "XYZ"),
         "BEEP MSG 0 1 . 0 2 [no END trailer]"},
        {"text after the last frame", frame("MSG 0 1 . 0 0", "") + "junk",
         "BEEP MSG 0 1 . 0 0, 4 octets not a frame header"},
        {"control characters escaped", frame("MSG 0 1 \x01 0 0", ""), "BEEP MSG 0 1 ^A 0 0"},
    };
    for (const row& r : rows) EXPECT_EQ(beep_text(r.payload), r.expected) << r.what;
}

TEST(Beep, EveryCut) {
    const std::string payload =
        frame("RPY 1 7 * 100 3", "abc") + "SEQ 1 103 4096\r\n" + frame("ANS 1 7 . 103 0 2", "");
    const std::string full = beep_text(payload);
    for (size_t cut = 0; cut < payload.size(); ++cut) {
        const std::string out = beep_text(payload, cut);
        SCOPED_TRACE(std::to_string(cut) + ": " + out);
        size_t at = out.find("[|beep]");
        ASSERT_NE(at, std::string::npos);
        while (at > 0 && out[at - 1] == ' ') --at;
        EXPECT_EQ(full.compare(0, at, out, 0, at), 0) << full;
    }
}

}  // namespace
}  // namespace netsift::support
