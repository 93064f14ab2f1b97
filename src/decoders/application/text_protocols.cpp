// The line-oriented text protocols FTP (RFC 959), SMTP (RFC 5321), HTTP
// (RFC 9110), RTSP (RFC 2326) and SIP (RFC 3261), through the shared text
// printer: their request names, and which token of a reply is its code.
#include "core/print_helpers.h"
#include "decoders/application/application.h"

namespace netsift {

// Request methods of HTTP (RFC 9110) and its WebDAV, DeltaV and UPnP
// extensions.
const char* const http_commands[] = {
    "GET",
    "PUT",
    "COPY",
    "HEAD",
    "LOCK",
    "MOVE",
    "POLL",
    "POST",
    "BCOPY",
    "BMOVE",
    "MKCOL",
    "TRACE",
    "LABEL",
    "MERGE",
    "DELETE",
    "SEARCH",
    "UNLOCK",
    "REPORT",
    "UPDATE",
    "NOTIFY",
    "BDELETE",
    "CONNECT",
    "OPTIONS",
    "CHECKIN",
    "PROPFIND",
    "CHECKOUT",
    "CCM_POST",
    "SUBSCRIBE",
    "PROPPATCH",
    "BPROPFIND",
    "BPROPPATCH",
    "UNCHECKOUT",
    "MKACTIVITY",
    "MKWORKSPACE",
    "UNSUBSCRIBE",
    "RPC_CONNECT",
    "VERSION-CONTROL",
    "BASELINE-CONTROL",
    nullptr,
};

// RTSP methods (RFC 2326 section 10).
const char* const rtsp_commands[] = {
    "DESCRIBE", "ANNOUNCE", "GET_PARAMETER", "OPTIONS",       "PAUSE",    "PLAY",
    "RECORD",   "REDIRECT", "SETUP",         "SET_PARAMETER", "TEARDOWN", nullptr,
};

// SIP methods (RFC 3261 and its extensions).
const char* const sip_commands[] = {
    "ACK",   "BYE",   "CANCEL", "DO",       "INFO",   "INVITE",    "MESSAGE", "NOTIFY",  "OPTIONS",
    "PRACK", "QAUTH", "REFER",  "REGISTER", "SPRACK", "SUBSCRIBE", "UPDATE",  "PUBLISH", nullptr,
};

void ftp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    print_text_protocol(o, p, length, "ftp", nullptr, 0);
}

void smtp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    print_text_protocol(o, p, length, "smtp", nullptr, 0);
}

void http_print(dissector_options* o, const uint8_t* p, unsigned length) {
    print_text_protocol(o, p, length, "http", http_commands, response_code_second_token);
}

void rtsp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    print_text_protocol(o, p, length, "rtsp", rtsp_commands, response_code_second_token);
}

void sip_print(dissector_options* o, const uint8_t* p, unsigned length) {
    print_text_protocol(o, p, length, "sip", sip_commands, response_code_second_token);
}

}  // namespace netsift
