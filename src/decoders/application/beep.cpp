// BEEP, the Blocks Extensible Exchange Protocol (RFC 3080), over TCP
// (RFC 3081). A segment carries frames, each a header line
//
//   MSG|RPY|ERR|ANS|NUL channel msgno more seqno size [ansno] CR LF
//
// then `size` octets of payload and the trailer "END" CR LF; the TCP mapping
// adds SEQ frames (SEQ channel ackno window CR LF) that have no payload.
// Each frame header of the segment is shown as the text it is; a segment
// that does not start with a frame header continues an earlier frame.
#include <cstring>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/minor_protocols.h"

namespace netsift {

namespace {

// Longest header line considered: an ANS header with every number at its
// RFC 3080 maximum (2147483647 or 4294967295) is about 70 octets.
constexpr size_t max_header_line = 128;

enum class frame_kind { none, data, seq };

// True when the view starts with the text.
bool starts_with(const byte_view& v, const char* text) {
    const size_t n = std::strlen(text);
    if (!v.has(0, n)) return false;
    for (size_t i = 0; i < n; ++i)
        if (v.u8(i) != uint8_t(text[i])) return false;
    return true;
}

frame_kind keyword_kind(const byte_view& line) {
    static constexpr const char* data_keywords[] = {"MSG ", "RPY ", "ERR ", "ANS ", "NUL "};
    for (const char* k : data_keywords)
        if (starts_with(line, k)) return frame_kind::data;
    if (starts_with(line, "SEQ ")) return frame_kind::seq;
    return frame_kind::none;
}

// The n-th blank-separated token of the line (n from 0) as a number; false
// when it is missing or not all digits.
bool number_token(const byte_view& line, unsigned n, uint64_t& value) {
    size_t i = 0;
    for (unsigned t = 0; t < n; ++t) {
        while (i < line.size() && line.u8(i) != ' ') ++i;
        while (i < line.size() && line.u8(i) == ' ') ++i;
    }
    value = 0;
    size_t digits = 0;
    for (; i < line.size() && line.u8(i) != ' '; ++i, ++digits) {
        const uint8_t c = line.u8(i);
        if (c < '0' || c > '9' || digits >= 10) return false;
        value = value * 10 + (c - '0');
    }
    return digits > 0;
}

// The header line at the reader, without its CR LF, and the reader moved
// past it; false when no CR LF ends a line of at most max_header_line
// octets within the captured bytes (`cut` tells a short capture).
bool header_line(reader& r, byte_view& line, bool& cut) {
    const byte_view rest = r.rest();
    for (size_t i = 0; i + 1 < rest.size() && i <= max_header_line; ++i) {
        if (rest.u8(i) == '\r' && rest.u8(i + 1) == '\n') {
            line = rest.sub(0, i);
            return r.skip(i + 2);
        }
    }
    cut = rest.size() <= max_header_line;
    return false;
}

}  // namespace

void beep_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader whole(o, p);
    reader r = whole.sub(length);
    const bool complete = r.remaining() == length;
    ns_print(o, "BEEP");
    unsigned frames = 0;
    while (!r.empty()) {
        bool cut = false;
        byte_view line;
        if (!header_line(r, line, cut) || keyword_kind(line) == frame_kind::none) {
            if (cut && !complete)
                ns_print(o, " [|beep]");
            else if (frames == 0)
                ns_print(o, " (continuation), length %u", length);
            else
                ns_print(o, ", %u octets not a frame header", unsigned(r.remaining()));
            return;
        }
        ns_print(o, frames == 0 ? " " : ", ");
        print_escaped_n(o, line.data(), unsigned(line.size()), line.data() + line.size());
        ++frames;
        if (keyword_kind(line) == frame_kind::seq) continue;
        uint64_t size;
        if (!number_token(line, 5, size)) {
            ns_print(o, " [bad frame header]");
            return;
        }
        // The payload, then the trailer.
        if (size > r.remaining()) {
            if (!complete) ns_print(o, " [|beep]");
            return;
        }
        byte_view trailer;
        if (!r.skip(size_t(size))) return;
        if (r.remaining() < 5) {
            if (!complete) ns_print(o, " [|beep]");
            return;
        }
        if (!r.view_bytes(5, trailer)) return;
        if (!starts_with(trailer, "END\r\n")) {
            ns_print(o, " [no END trailer]");
            return;
        }
    }
    if (!complete) ns_print(o, " [|beep]");
}

}  // namespace netsift
