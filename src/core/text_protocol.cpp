// The printer the line-oriented text protocols share: the protocol name,
// and with -v the payload line by line. Anything that is not plain printable
// text ends the output, so binary data on these ports is not printed as
// garbage.
#include <cstring>

#include "core/print_helpers.h"
#include "core/reader.h"

namespace netsift {

namespace {

constexpr size_t max_token_length = 128;

bool is_printable(uint8_t c) {
    return c >= 0x20 && c < 0x7f;
}
bool is_white_space(uint8_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}
bool ascii_equal_ignoring_case(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (ascii_upper(*a) != ascii_upper(*b)) return false;
    return *a == *b;
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

unsigned fetch_text_token(dissector_options* o, const uint8_t* p, unsigned start, unsigned length,
                          char* token129) {
    unsigned idx = start;
    size_t used = 0;
    for (; idx < length; ++idx) {
        if (!captured(o, p + idx, 1)) return 0;
        const uint8_t c = p[idx];
        if (c >= 0x80) return 0;
        if (is_white_space(c)) break;
        if (!is_printable(c)) return 0;
        if (used == max_token_length) return 0;
        token129[used++] = char(c);
    }
    if (used == 0) return 0;
    token129[used] = '\0';
    // Only blanks separate tokens on a line; a tab, CR or LF stays for the
    // next read to see.
    while (idx < length && captured(o, p + idx, 1) && p[idx] == ' ') ++idx;
    return idx;
}

unsigned print_text_line(dissector_options* o, const char* protocol, const char* prefix,
                         const uint8_t* p, unsigned start, unsigned length) {
    unsigned idx = start;
    for (; idx < length; ++idx) {
        if (!captured(o, p + idx, 1)) break;
        const uint8_t c = p[idx];
        if (c == '\n') {
            ns_print(o, "%s%.*s", prefix, int(idx - start),
                     reinterpret_cast<const char*>(p + start));
            return idx + 1;
        }
        if (c == '\r') {
            if (idx + 1 >= length) return 0;  // a CR as the last byte ends no line
            if (!captured(o, p + idx + 1, 1)) break;
            if (p[idx + 1] != '\n') return 0;
            ns_print(o, "%s%.*s", prefix, int(idx - start),
                     reinterpret_cast<const char*>(p + start));
            return idx + 2;
        }
        if (c >= 0x80 || (!is_printable(c) && c != '\t')) return 0;
    }
    // The payload, or what was captured of it, ended inside a line of text.
    ns_print(o, "%s%.*s[!%s]", prefix, int(idx - start), reinterpret_cast<const char*>(p + start),
             protocol);
    return 0;
}

void print_text_protocol(dissector_options* o, const uint8_t* p, unsigned length,
                         const char* protocol, const char* const* commands, unsigned flags) {
    bool is_request_or_response = commands == nullptr;
    if (commands != nullptr) {
        char token[max_token_length + 1];
        unsigned idx = fetch_text_token(o, p, 0, length, token);
        if (idx != 0) {
            for (const char* const* c = commands; *c != nullptr; ++c) {
                if (ascii_equal_ignoring_case(token, *c)) {
                    is_request_or_response = true;
                    break;
                }
            }
            // A status line carries its three-digit code either first (FTP
            // style) or after the version (HTTP, RTSP, SIP).
            if (flags & response_code_second_token)
                idx = fetch_text_token(o, p, idx, length, token);
            if (idx != 0 && is_digit(token[0]) && is_digit(token[1]) && is_digit(token[2]) &&
                token[3] == '\0')
                is_request_or_response = true;
        }
    }

    char name[64];
    size_t n = 0;
    for (; protocol[n] != '\0' && n < sizeof name - 1; ++n) name[n] = ascii_upper(protocol[n]);
    ns_print(o, "%.*s", int(n), name);

    if (!is_request_or_response) return;
    if (o->verbosity == 0) {
        (void)print_text_line(o, protocol, ": ", p, 0, length);
        return;
    }
    ns_print(o, ", length: %u", length);
    for (unsigned idx = 0; idx < length;) {
        idx = print_text_line(o, protocol, "\n\t", p, idx, length);
        if (idx == 0) break;
    }
}

}  // namespace netsift
