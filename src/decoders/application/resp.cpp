// RESP, the Redis serialization protocol (as documented at redis.io, RESP2
// and RESP3). Every value starts with a type
// byte and ends its header line in CR LF; aggregates (arrays, maps, sets,
// pushes, attributes) hold a count of values that follow. A payload that does
// not start with a type byte is an inline command, one line of words.
#include <cstring>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"

namespace netsift {

namespace {

// Aggregates nested deeper than this print a remark and end the decoding:
// real commands and replies stay far below it.
constexpr int resp_max_depth = 8;
// At verbosity 0 a string shows this many characters, then "...".
constexpr size_t resp_short_string = 64;

enum class resp_status { ok, cut, short_payload, bad };

struct resp_walk {
    dissector_options* o;
    reader r;
    bool capture_cut;  // the capture ends before the payload does
    // A read past the bytes at hand: the capture ended, or the value goes on
    // in a later segment.
    resp_status out_of_bytes() const {
        return capture_cut ? resp_status::cut : resp_status::short_payload;
    }
};

// The header line up to CR LF (both consumed), without the CR LF.
resp_status read_line(resp_walk& w, byte_view& line) {
    byte_view rest = w.r.rest();
    for (size_t i = 0; i + 1 < rest.size(); ++i) {
        if (rest.u8(i) == '\r' && rest.u8(i + 1) == '\n') {
            if (!w.r.view_bytes(i, line) || !w.r.skip(2)) return w.out_of_bytes();
            return resp_status::ok;
        }
    }
    return w.out_of_bytes();
}

// A signed decimal line (RESP lengths, counts and integers). False for
// anything else, or for a value out of the 64-bit range.
bool parse_integer(const byte_view& line, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    if (line.u8(0) == '-' || line.u8(0) == '+') {
        negative = line.u8(0) == '-';
        i = 1;
    }
    if (i >= line.size() || line.size() - i > 18) return false;
    int64_t v = 0;
    for (; i < line.size(); ++i) {
        const uint8_t c = line.u8(i);
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    value = negative ? -v : v;
    return true;
}

void print_text(resp_walk& w, const byte_view& text, bool quoted) {
    const size_t limit =
        w.o->verbosity >= 1 || text.size() <= resp_short_string ? text.size() : resp_short_string;
    if (quoted) ns_print(w.o, "\"");
    for (size_t i = 0; i < limit; ++i) print_safe_char(w.o, text.u8(i));
    if (quoted) ns_print(w.o, "\"");
    if (limit < text.size()) ns_print(w.o, "...");
}

// A header line's text (numbers, a bad length), shortened as strings are.
void print_line_text(resp_walk& w, const byte_view& text) {
    print_text(w, text, false);
}

resp_status print_value(resp_walk& w, int depth);

// A length-prefixed string: bulk string, bulk error, verbatim string.
resp_status print_bulk(resp_walk& w, const byte_view& line, uint8_t type) {
    int64_t n = 0;
    if (!parse_integer(line, n) || n < -1) {
        ns_print(w.o, "[bad length ");
        print_line_text(w, line);
        ns_print(w.o, "]");
        return resp_status::bad;
    }
    if (n == -1) {  // the RESP2 null bulk string
        ns_print(w.o, "null");
        return resp_status::ok;
    }
    if (type == '!') ns_print(w.o, "error ");
    byte_view text;
    if (!w.r.has(size_t(n)) || !w.r.view_bytes(size_t(n), text)) {
        // What is at hand of the string, then the reason it stops.
        byte_view part = w.r.rest();
        print_text(w, part, false);
        return w.out_of_bytes();
    }
    if (type == '=' && text.size() >= 4 && text.u8(3) == ':') {
        // Verbatim string: a 3-letter format ("txt", "mkd") and a colon.
        print_line_text(w, text.sub(0, 3));
        ns_print(w.o, ":");
        print_text(w, text.sub(4), true);
    } else {
        print_text(w, text, true);
    }
    uint8_t cr = 0, lf = 0;
    if (!w.r.u8(cr) || !w.r.u8(lf)) return w.out_of_bytes();
    if (cr != '\r' || lf != '\n') {
        ns_print(w.o, " [missing CR LF]");
        return resp_status::bad;
    }
    return resp_status::ok;
}

// An aggregate of `count` values; a map or an attribute holds count pairs.
resp_status print_aggregate(resp_walk& w, const byte_view& line, uint8_t type, int depth) {
    int64_t n = 0;
    if (!parse_integer(line, n) || n < -1) {
        ns_print(w.o, "[bad count ");
        print_line_text(w, line);
        ns_print(w.o, "]");
        return resp_status::bad;
    }
    if (n == -1) {  // the RESP2 null array
        ns_print(w.o, "null");
        return resp_status::ok;
    }
    if (depth >= resp_max_depth) {
        ns_print(w.o, " [nesting deeper than %d]", resp_max_depth);
        return resp_status::bad;
    }
    const bool pairs = type == '%' || type == '|';
    const char* open = type == '%' || type == '|' ? "{" : type == '~' ? "(" : "[";
    const char* close = type == '%' || type == '|' ? "}" : type == '~' ? ")" : "]";
    if (type == '>') ns_print(w.o, "push ");
    if (type == '|') ns_print(w.o, "attributes ");
    ns_print(w.o, "%s", open);
    for (int64_t i = 0; i < n; ++i) {
        if (i > 0) ns_print(w.o, ", ");
        resp_status s = print_value(w, depth + 1);
        if (s != resp_status::ok) return s;
        if (pairs) {
            ns_print(w.o, ": ");
            s = print_value(w, depth + 1);
            if (s != resp_status::ok) return s;
        }
    }
    ns_print(w.o, "%s", close);
    return resp_status::ok;
}

resp_status print_value(resp_walk& w, int depth) {
    uint8_t type = 0;
    if (!w.r.u8(type)) return w.out_of_bytes();
    byte_view line;
    const resp_status s = read_line(w, line);
    if (s != resp_status::ok) {
        // The header line itself goes on past what is at hand.
        print_text(w, w.r.rest(), false);
        return s;
    }
    switch (type) {
        case '+':  // simple string
            print_text(w, line, true);
            return resp_status::ok;
        case '-':  // simple error
            ns_print(w.o, "error ");
            print_text(w, line, true);
            return resp_status::ok;
        case ':':    // integer
        case '(': {  // big number
            int64_t v = 0;
            if (type == ':' && !parse_integer(line, v)) {
                ns_print(w.o, "[bad integer ");
                print_line_text(w, line);
                ns_print(w.o, "]");
                return resp_status::bad;
            }
            print_line_text(w, line);
            return resp_status::ok;
        }
        case ',':  // double
            print_line_text(w, line);
            return resp_status::ok;
        case '_':  // RESP3 null
            ns_print(w.o, "null");
            return resp_status::ok;
        case '#':  // boolean
            if (line.size() == 1 && (line.u8(0) == 't' || line.u8(0) == 'f')) {
                ns_print(w.o, "%s", line.u8(0) == 't' ? "true" : "false");
                return resp_status::ok;
            }
            ns_print(w.o, "[bad boolean]");
            return resp_status::bad;
        case '$':
        case '!':
        case '=':
            return print_bulk(w, line, type);
        case '*':
        case '%':
        case '~':
        case '>':
        case '|':
            return print_aggregate(w, line, type, depth);
        default:
            ns_print(w.o, "[unknown type 0x%02x]", type);
            return resp_status::bad;
    }
}

// An inline command: words separated by blanks on one line.
void print_inline(resp_walk& w) {
    byte_view line;
    const resp_status s = read_line(w, line);
    if (s != resp_status::ok) line = w.r.rest();
    ns_print(w.o, " inline ");
    print_text(w, line, true);
    if (s == resp_status::cut) trunc(w.o, "resp");
}

}  // namespace

void resp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, ": RESP");
    const byte_view captured = captured_view(o, p);
    const size_t usable = captured.size() < length ? captured.size() : length;
    resp_walk w{o, reader(p, p + usable), captured.size() < length};
    uint8_t first = 0;
    if (!w.r.peek_u8(first)) return trunc(o, "resp");
    if (std::strchr("+-:$*_#,(!=%~>|", first) == nullptr || first == 0) return print_inline(w);
    while (!w.r.empty()) {
        ns_print(o, " ");
        switch (print_value(w, 0)) {
            case resp_status::ok:
                continue;
            case resp_status::cut:
                return trunc(o, "resp");
            case resp_status::short_payload:
                ns_print(o, " [continues in a later segment]");
                return;
            case resp_status::bad:
                return;
        }
    }
    if (w.capture_cut) trunc(o, "resp");
}

}  // namespace netsift
