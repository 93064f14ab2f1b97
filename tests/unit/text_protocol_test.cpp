#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/print_helpers.h"
#include "decoders/application/application.h"
#include "decode.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::bytes;
using support::decode_session;

using entry = void (*)(dissector_options*, const uint8_t*, unsigned);

bytes text(const std::string& s) {
    return bytes(s.begin(), s.end());
}

// Decodes a payload whose declared length is its full size, of which only
// `caplen` bytes are captured.
std::string decode(entry print, const std::string& payload, int verbosity,
                   size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(text(payload), print, caplen);
}

const std::string get_request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";

TEST(TextProtocol, HttpRequestAtBothVerbosities) {
    ASSERT_EQ(get_request.size(), 27u);
    EXPECT_EQ(decode(http_print, get_request, 0), "HTTP: GET / HTTP/1.1");
    EXPECT_EQ(decode(http_print, get_request, 1),
              "HTTP, length: 27\n\tGET / HTTP/1.1\n\tHost: x\n\t");
}

TEST(TextProtocol, RecognisingRequestsAndResponses) {
    struct row {
        const char* what;
        entry print;
        std::string payload;
        std::string expected;  // at verbosity 0
    };
    const std::string token128(128, 'T'), token129(129, 'T');
    const row rows[] = {
        {"status line: code as second token", http_print, "HTTP/1.1 200 OK\r\n",
         "HTTP: HTTP/1.1 200 OK"},
        {"methods ignore ASCII case", http_print, "gEt /x HTTP/1.0\r\n", "HTTP: gEt /x HTTP/1.0"},
        {"a two-digit code is no code", http_print, "HTTP/1.1 20 OK\r\n", "HTTP"},
        {"a four-digit code is no code", http_print, "HTTP/1.1 2000 OK\r\n", "HTTP"},
        {"a code must be digits", http_print, "HTTP/1.1 2x0 OK\r\n", "HTTP"},
        {"with the second-token flag the first token is not the code", http_print, "200 OK\r\n",
         "HTTP"},
        {"a method alone on the line", http_print, "OPTIONS", "HTTP: OPTIONS[!http]"},
        {"a hyphenated method", http_print, "VERSION-CONTROL /a HTTP/1.1\r\n",
         "HTTP: VERSION-CONTROL /a HTTP/1.1"},
        {"not a method: a prefix of one", http_print, "GE / HTTP/1.1\r\n", "HTTP"},
        {"binary payload", http_print, "\x16\x03\x01\x02", "HTTP"},
        {"leading blank: no first token", http_print, " GET / HTTP/1.1\r\n", "HTTP"},
        {"a token of 128 characters is a token", http_print, token128 + " 200 OK\r\n",
         "HTTP: " + token128 + " 200 OK"},
        {"a token of 129 characters is not", http_print, token129 + " 200 OK\r\n", "HTTP"},
        {"a tab does not separate tokens for the code", http_print, "HTTP/1.1\t200 OK\r\n", "HTTP"},
        {"RTSP request", rtsp_print, "SETUP rtsp://h/s RTSP/1.0\r\n",
         "RTSP: SETUP rtsp://h/s RTSP/1.0"},
        {"RTSP response", rtsp_print, "RTSP/1.0 454 Session Not Found\r\n",
         "RTSP: RTSP/1.0 454 Session Not Found"},
        {"RTSP rejects an HTTP-only method", rtsp_print, "POST / RTSP/1.0\r\n", "RTSP"},
        {"SIP request", sip_print, "INVITE sip:b@h SIP/2.0\r\n", "SIP: INVITE sip:b@h SIP/2.0"},
        {"SIP response", sip_print, "SIP/2.0 180 Ringing\r\n", "SIP: SIP/2.0 180 Ringing"},
        {"FTP takes any text", ftp_print, "220 ready\r\n", "FTP: 220 ready"},
        {"SMTP takes any text", smtp_print, "EHLO mail.example\r\n", "SMTP: EHLO mail.example"},
        {"FTP on binary prints only its name", ftp_print, "\x01\x02", "FTP"},
    };
    for (const row& r : rows) EXPECT_EQ(decode(r.print, r.payload, 0), r.expected) << r.what;
}

TEST(TextProtocol, LineEndsAndNonText) {
    struct row {
        const char* what;
        std::string payload;
        const char* expected;  // FTP at verbosity 1
    };
    const row rows[] = {
        {"LF alone ends a line", "USER a\nPASS b\n", "FTP, length: 14\n\tUSER a\n\tPASS b"},
        {"a tab is text", "a\tb\r\n", "FTP, length: 5\n\ta\tb"},
        {"empty lines", "\r\n\n", "FTP, length: 3\n\t\n\t"},
        {"a byte 0x80 or above stops without a marker", "USER a\r\nPASS \x80\r\nQUIT\r\n",
         "FTP, length: 22\n\tUSER a"},
        {"a control byte stops without a marker", "USER a\r\nPA\x01SS\r\n",
         "FTP, length: 15\n\tUSER a"},
        {"CR followed by other than LF stops", "USER a\r\nPASS\rX\r\n",
         "FTP, length: 16\n\tUSER a"},
        {"CR as the last byte of the payload stops", "USER a\r\nQUIT\r",
         "FTP, length: 13\n\tUSER a"},
        {"the payload ends inside a line", "USER a\r\nQU", "FTP, length: 10\n\tUSER a\n\tQU[!ftp]"},
    };
    for (const row& r : rows) EXPECT_EQ(decode(ftp_print, r.payload, 1), r.expected) << r.what;

    // At verbosity 0 only the first line is looked at.
    EXPECT_EQ(decode(ftp_print, "QUIT\r", 0), "FTP");
    EXPECT_EQ(decode(ftp_print, "USER a\r\n\x80", 0), "FTP: USER a");
}

TEST(TextProtocol, ShortCapture) {
    const std::string request = "GET /index.html HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string length = ", length: " + std::to_string(request.size());
    struct row {
        size_t caplen;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {13, 1, "HTTP" + length + "\n\tGET /index.ht[!http]"},
        {13, 0, "HTTP: GET /index.ht[!http]"},
        // The CR is captured but its LF is not: the line is still open.
        {25, 1, "HTTP" + length + "\n\tGET /index.html HTTP/1.1[!http]"},
        {26, 1, "HTTP" + length + "\n\tGET /index.html HTTP/1.1\n\t[!http]"},
        {30, 1, "HTTP" + length + "\n\tGET /index.html HTTP/1.1\n\tHost[!http]"},
        // The method token must be followed by a captured byte to count.
        {3, 1, "HTTP"},
        {4, 1, "HTTP" + length + "\n\tGET [!http]"},
        {0, 1, "HTTP"},
    };
    for (const row& r : rows)
        EXPECT_EQ(decode(http_print, request, r.verbosity, r.caplen), r.expected)
            << "caplen " << r.caplen << " verbosity " << r.verbosity;

    // Every cut within the text stays inside the captured bytes; each cut
    // inside the request line shows that much of it and the marker.
    for (size_t cut = 0; cut <= request.size(); ++cut) {
        const std::string out = decode(http_print, request, 1, cut);
        if (cut >= 4 && cut <= 25) {
            EXPECT_EQ(out, "HTTP" + length + "\n\t" + request.substr(0, std::min<size_t>(cut, 24)) +
                               "[!http]")
                << cut;
        }
        EXPECT_EQ(out.rfind("HTTP", 0), 0u) << cut;
    }
}

TEST(TextProtocol, FetchToken) {
    struct row {
        const char* what;
        std::string payload;
        unsigned start;
        unsigned expected;
        const char* token;
    };
    const row rows[] = {
        {"token and the blanks after it", "ab   cd", 0, 5, "ab"},
        {"second token to the end", "ab   cd", 5, 7, "cd"},
        {"a tab ends the token but is not skipped", "ab\tcd", 0, 2, "ab"},
        {"CR ends the token", "ab\r\n", 0, 2, "ab"},
        {"white space first: no token", "\tab", 0, 0, ""},
        {"at the end: no token", "ab", 2, 0, ""},
        {"non-printing byte: no token", "a\x01", 0, 0, ""},
        {"high byte: no token", "a\xc3", 0, 0, ""},
    };
    for (const row& r : rows) {
        decode_session s;
        char token[129] = {};
        unsigned got = 0;
        s.run(text(r.payload), [&](dissector_options* o, const uint8_t* p, unsigned n) {
            got = fetch_text_token(o, p, r.start, n, token);
        });
        EXPECT_EQ(got, r.expected) << r.what;
        if (r.expected) {
            EXPECT_STREQ(token, r.token) << r.what;
        }
    }
}

}  // namespace
}  // namespace netsift
