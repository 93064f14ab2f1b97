#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/application/application.h"
#include "decoders/transport/transport.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::bytes;
using support::decode_session;

bytes text(const std::string& t) {
    return bytes(t.begin(), t.end());
}

std::string syslog_text(const bytes& m, int verbosity, size_t caplen = size_t(-1),
                        unsigned length = 0) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        m,
        [&](dissector_options* o, const uint8_t* p, unsigned size) {
            syslog_print(o, p, length ? length : size);
        },
        caplen);
}

TEST(SyslogMessage, PriorityAndTextByVerbosity) {
    const std::string su = "<34>Oct 11 22:14:15 host su: fail";
    struct row {
        const char* what;
        std::string m;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"auth.critical", su, 0, "SYSLOG auth.critical, length: 33"},
        {"auth.critical at -v", su, 1,
         "SYSLOG, length: 33\n\tFacility auth (4), Severity critical (2)"
         "\n\tMsg: Oct 11 22:14:15 host su: fail"},
        {"highest listed priority", "<191>x", 0, "SYSLOG local7.debug, length: 6"},
        {"kernel emergency, no text", "<0>", 1,
         "SYSLOG, length: 3\n\tFacility kernel (0), Severity emergency (0)\n\tMsg: "},
        {"no digits: priority 0", "<>boot", 0, "SYSLOG kernel.emergency, length: 6"},
        {"leading zeros", "<013>", 0, "SYSLOG user.notice, length: 5"},
        {"facility above the table", "<999>x", 1,
         "SYSLOG, length: 6\n\tFacility unknown (124) (124), Severity debug (7)\n\tMsg: x"},
        {"control and high bytes escaped", "<13>a\tb\n\xe9", 1,
         "SYSLOG, length: 9\n\tFacility user (1), Severity notice (5)"
         "\n\tMsg: a\\0x09b\\0x0a\\0xe9"},
        {"-vv dumps the whole message", "<13>hi", 2,
         "SYSLOG, length: 6\n\tFacility user (1), Severity notice (5)\n\tMsg: hi"
         "\n\t0x0000:  3c31 333e 6869"},
    };
    for (const row& r : rows) EXPECT_EQ(syslog_text(text(r.m), r.verbosity), r.expected) << r.what;
}

TEST(SyslogMessage, BadPriorityAndCutText) {
    struct row {
        const char* what;
        std::string m;
        size_t caplen;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"no opening bracket", "34>x", size_t(-1), 1, "[|syslog]"},
        {"empty", "", size_t(-1), 0, "[|syslog]"},
        {"four digits", "<1000>x", size_t(-1), 0, "[|syslog]"},
        {"no closing bracket", "<34 x", size_t(-1), 0, "[|syslog]"},
        {"digits run to the message end", "<34", size_t(-1), 0, "[|syslog]"},
        {"capture ends in the priority", "<34>x", 3, 0, "[|syslog]"},
        {"capture ends in the text", "<34>abcdef", 7, 1,
         "SYSLOG, length: 10\n\tFacility auth (4), Severity critical (2)\n\tMsg: abc[|syslog]"},
        {"cut text: no -vv dump", "<34>abcdef", 7, 2,
         "SYSLOG, length: 10\n\tFacility auth (4), Severity critical (2)\n\tMsg: abc[|syslog]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(syslog_text(text(r.m), r.verbosity, r.caplen), r.expected) << r.what;
    // The priority and the text end with the message, whatever follows it.
    EXPECT_EQ(syslog_text(text("<34>abc>"), 0, size_t(-1), 3), "[|syslog]");
    EXPECT_EQ(syslog_text(text("<34>abcXYZ"), 1, size_t(-1), 7),
              "SYSLOG, length: 7\n\tFacility auth (4), Severity critical (2)\n\tMsg: abc");
}

TEST(SyslogOverUdp, PortRow) {
    for (uint16_t sport : {uint16_t(514), uint16_t(40000)}) {
        decode_session s;
        const uint16_t dport = sport == 514 ? 40000 : 514;
        const bytes packet =
            support::ip_udp("192.0.2.1", "192.0.2.2", sport, dport, text("<14>hello"));
        EXPECT_EQ(support::transport_text(s, udp_print, packet),
                  "192.0.2.1." + std::string(sport == 514 ? "514" : "40000") + " > 192.0.2.2." +
                      (sport == 514 ? "40000" : "514") + ": SYSLOG user.info, length: 9");
    }
}

}  // namespace
}  // namespace netsift
