// TFTP (RFC 1350) with the option extension (RFC 2347): requests and option
// acknowledgements with their strings, data and acknowledgement block
// numbers, and errors with their code and message.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"

namespace netsift {

const code_name tftp_opcode_names[] = {
    {1, "RRQ"}, {2, "WRQ"}, {3, "DATA"}, {4, "ACK"}, {5, "ERROR"}, {6, "OACK"}, {0, nullptr},
};

const code_name tftp_error_names[] = {
    {0, "EUNDEF"}, {1, "ENOTFOUND"}, {2, "EACCESS"}, {3, "ENOSPACE"}, {4, "EBADOP"},
    {5, "EBADID"}, {6, "EEXISTS"},   {7, "ENOUSER"}, {0, nullptr},
};

namespace {

enum : uint16_t { RRQ = 1, WRQ = 2, DATA = 3, ACK = 4, ERROR = 5, OACK = 6 };

void trunc_tftp(dissector_options* o) {
    ns_print(o, " [|tftp]");
}

// The position after the NUL that ends the string at s, or null when no NUL
// lies before end.
const uint8_t* string_end(const uint8_t* s, const uint8_t* end) {
    reader r(s, end);
    uint8_t c;
    while (r.u8(c))
        if (c == '\0') return r.pos();
    return nullptr;
}

}  // namespace

void tftp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    // Strings end with the message: bytes after it (a UDP length shorter than
    // the IP payload) are not part of any string.
    snap_end_guard guard(o);
    guard.lower_to(p, length);
    const uint8_t* end = o->snap_end;

    ns_print(o, " %d", int(length));
    reader r(o, p);
    uint16_t opcode;
    if (!r.be_u16(opcode)) return trunc_tftp(o);
    ns_print(o, " %s", code_to_name(tftp_opcode_names, "tftp-#%d", opcode));

    switch (opcode) {
        case RRQ:
        case WRQ:
        case OACK: {
            const bool request = opcode != OACK;
            const uint8_t* s = r.pos();
            ns_print(o, request ? " \"" : " ");
            const int cut = print_escaped(o, s, end);
            if (request) ns_print(o, "\"");
            if (cut) return trunc_tftp(o);
            // Mode, then option names and values (RFC 2347), each after one
            // blank; empty strings print nothing.
            for (s = string_end(s, end); s != nullptr; s = string_end(s, end)) {
                uint8_t first;
                if (!reader(s, end).peek_u8(first)) break;
                if (first == '\0') continue;
                ns_print(o, " ");
                if (print_escaped(o, s, end)) return trunc_tftp(o);
            }
            return;
        }
        case ERROR: {
            uint16_t code;
            if (!r.be_u16(code)) return trunc_tftp(o);
            // An unlisted code's fallback brings its own blank and quote.
            ns_print(o, " %s \"", code_to_name(tftp_error_names, "tftp-err-#%d \"", code));
            const int cut = print_escaped(o, r.pos(), end);
            ns_print(o, "\"");
            if (cut) return trunc_tftp(o);
            return;
        }
        case DATA:
        case ACK: {
            uint16_t block;
            if (!r.be_u16(block)) return trunc_tftp(o);
            ns_print(o, " block %d", int(block));
            return;
        }
        default:
            return;
    }
}

}  // namespace netsift
