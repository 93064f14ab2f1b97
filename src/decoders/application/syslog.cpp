// BSD syslog (RFC 3164): the priority in angle brackets, split into facility
// and severity, and the message text.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"

namespace netsift {

const code_name syslog_facility_names[] = {
    {0, "kernel"},    {1, "user"},    {2, "mail"},    {3, "daemon"},    {4, "auth"},
    {5, "syslog"},    {6, "lpr"},     {7, "news"},    {8, "uucp"},      {9, "cron"},
    {10, "authpriv"}, {11, "ftp"},    {12, "ntp"},    {13, "security"}, {14, "console"},
    {15, "cron"},     {16, "local0"}, {17, "local1"}, {18, "local2"},   {19, "local3"},
    {20, "local4"},   {21, "local5"}, {22, "local6"}, {23, "local7"},   {0, nullptr},
};

const code_name syslog_severity_names[] = {
    {0, "emergency"}, {1, "alert"}, {2, "critical"}, {3, "error"}, {4, "warning"},
    {5, "notice"},    {6, "info"},  {7, "debug"},    {0, nullptr},
};

namespace {

// RFC 3164 4.1.1: PRI is "<", one to three digits, ">".
constexpr unsigned max_priority_digits = 3;

}  // namespace

void syslog_print(dissector_options* o, const uint8_t* p, unsigned length) {
    // The priority must lie inside the message as well as the capture.
    reader r = reader(o, p).sub(length);
    uint8_t c;
    if (!r.u8(c) || c != '<') return trunc(o, "syslog");
    unsigned priority = 0, digits = 0;
    for (;;) {
        if (!r.u8(c)) return trunc(o, "syslog");
        if (c < '0' || c > '9') break;
        if (++digits > max_priority_digits) return trunc(o, "syslog");
        priority = priority * 10 + unsigned(c - '0');
    }
    if (c != '>') return trunc(o, "syslog");

    const unsigned facility = (priority >> 3) & 0x7f, severity = priority & 7;
    const char* facility_name = code_to_name(syslog_facility_names, "unknown (%u)", facility);
    const char* severity_name = code_to_name(syslog_severity_names, "unknown (%u)", severity);
    if (o->verbosity == 0) {
        ns_print(o, "SYSLOG %s.%s, length: %u", facility_name, severity_name, length);
        return;
    }
    ns_print(o, "SYSLOG, length: %u\n\tFacility %s (%u), Severity %s (%u)\n\tMsg: ", length,
             facility_name, facility, severity_name, severity);
    // The text runs to the end of the message; a cut capture ends it early.
    reader text(o, r.pos());
    for (size_t n = size_t(r.pos() - p); n < length; n++) {
        if (!text.u8(c)) return trunc(o, "syslog");
        print_safe_char(o, c);
    }
    if (o->verbosity >= 2) print_unknown_data(o, p, "\n\t", int(length));
}

}  // namespace netsift
