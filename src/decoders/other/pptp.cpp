// Point-to-Point Tunneling Protocol control connection (RFC 2637 section 2),
// TCP port 1723: a length, the PPTP message type, the magic cookie
// 0x1a2b3c4d and the control message type, then the message's fixed fields.
// A segment may hold several messages; each is decoded in turn. The data
// channel is enhanced GRE, decoded by the GRE decoder.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/tunnels.h"

namespace netsift {

namespace {

constexpr uint32_t pptp_magic_cookie = 0x1a2b3c4d;
constexpr unsigned pptp_header_length = 12;

constexpr code_name pptp_message_names[] = {
    {1, "SCCRQ"}, {2, "SCCRP"}, {3, "StopCCRQ"}, {4, "StopCCRP"}, {5, "ECHORQ"}, {6, "ECHORP"},
    {7, "OCRQ"},  {8, "OCRP"},  {9, "ICRQ"},     {10, "ICRP"},    {11, "ICCN"},  {12, "CCRQ"},
    {13, "CDN"},  {14, "WEN"},  {15, "SLI"},     {0, nullptr},
};

// Result codes, which mean different things in each reply (RFC 2637
// section 2), the general error codes and the StopCCRQ reasons.
constexpr code_name sccrp_result_names[] = {
    {1, "Successful channel establishment"}, {2, "General error"},
    {3, "Command channel already exists"},   {4, "Requester is not authorized"},
    {5, "Protocol version not supported"},   {0, nullptr},
};
constexpr code_name ok_result_names[] = {{1, "OK"}, {2, "General error"}, {0, nullptr}};
constexpr code_name ocrp_result_names[] = {
    {1, "Connected"},    {2, "General Error"}, {3, "No Carrier"},    {4, "Busy"},
    {5, "No Dial Tone"}, {6, "Time-out"},      {7, "Do Not Accept"}, {0, nullptr},
};
constexpr code_name icrp_result_names[] = {
    {1, "Connect"},
    {2, "General Error"},
    {3, "Do Not Accept"},
    {0, nullptr},
};
constexpr code_name cdn_result_names[] = {
    {1, "Lost Carrier"}, {2, "General Error"}, {3, "Admin Shutdown"}, {4, "Request"}, {0, nullptr},
};
constexpr code_name stop_reason_names[] = {
    {1, "None"},
    {2, "Stop-Protocol"},
    {3, "Stop-Local-Shutdown"},
    {0, nullptr},
};
constexpr code_name pptp_error_names[] = {
    {0, "None"},        {1, "Not-Connected"}, {2, "Bad-Format"}, {3, "Bad-Value"},
    {4, "No-Resource"}, {5, "Bad-Call ID"},   {6, "PAC-Error"},  {0, nullptr},
};

constexpr code_name framing_names[] = {{1, "A"}, {2, "S"}, {0, nullptr}};
constexpr code_name bearer_names[] = {{1, "A"}, {2, "D"}, {0, nullptr}};

// How one fixed field is shown.
enum class field : uint8_t {
    u8,
    u16,
    u32,
    hex32,    // ACCMs
    version,  // protocol version: major and minor byte
    result,   // 8-bit result code, named by the message's table
    error,    // 8-bit general error code
    reason,   // StopCCRQ reason
    framing,  // framing capabilities or type bits
    bearer,   // bearer capabilities or type bits
    text64,   // a 64-byte zero-padded string
    text128,  // CDN call statistics
    skip16,   // reserved 16 bits
    skip8,    // reserved 8 bits
};
struct field_layout {
    field kind;
    const char* name;
    bool verbose_only;  // shown only at -v; the others identify the message
};

struct message_layout {
    unsigned type;
    unsigned length;  // the message's length, header included
    const code_name* results;
    field_layout fields[12];
};

// clang-format off
constexpr message_layout message_layouts[] = {
    {1, 156, nullptr, {{field::version, "version", false}, {field::skip16, nullptr, false},
        {field::framing, "framing", true}, {field::bearer, "bearer", true},
        {field::u16, "max channels", true}, {field::u16, "firmware", true},
        {field::text64, "hostname", false}, {field::text64, "vendor", true}}},
    {2, 156, sccrp_result_names, {{field::version, "version", false},
        {field::result, "result", false}, {field::error, "error", false},
        {field::framing, "framing", true}, {field::bearer, "bearer", true},
        {field::u16, "max channels", true}, {field::u16, "firmware", true},
        {field::text64, "hostname", false}, {field::text64, "vendor", true}}},
    {3, 16, nullptr, {{field::reason, "reason", false}, {field::skip8, nullptr, false},
        {field::skip16, nullptr, false}}},
    {4, 16, ok_result_names, {{field::result, "result", false}, {field::error, "error", false},
        {field::skip16, nullptr, false}}},
    {5, 16, nullptr, {{field::u32, "id", false}}},
    {6, 20, ok_result_names, {{field::u32, "id", false}, {field::result, "result", false},
        {field::error, "error", false}, {field::skip16, nullptr, false}}},
    {7, 168, nullptr, {{field::u16, "call id", false}, {field::u16, "call serial", false},
        {field::u32, "min bps", true}, {field::u32, "max bps", true},
        {field::bearer, "bearer type", true}, {field::framing, "framing type", true},
        {field::u16, "recv window", true}, {field::u16, "processing delay", true},
        {field::u16, "phone number length", true}, {field::skip16, nullptr, false},
        {field::text64, "phone number", false}, {field::text64, "subaddress", true}}},
    {8, 32, ocrp_result_names, {{field::u16, "call id", false}, {field::u16, "peer call id", false},
        {field::result, "result", false}, {field::error, "error", false},
        {field::u16, "cause", true}, {field::u32, "connect speed", true},
        {field::u16, "recv window", true}, {field::u16, "processing delay", true},
        {field::u32, "physical channel", true}}},
    {9, 220, nullptr, {{field::u16, "call id", false}, {field::u16, "call serial", false},
        {field::bearer, "bearer type", true}, {field::u32, "physical channel", true},
        {field::u16, "dialed number length", true}, {field::u16, "dialing number length", true},
        {field::text64, "dialed number", false}, {field::text64, "dialing number", false},
        {field::text64, "subaddress", true}}},
    {10, 24, icrp_result_names, {{field::u16, "call id", false},
        {field::u16, "peer call id", false}, {field::result, "result", false},
        {field::error, "error", false}, {field::u16, "recv window", true},
        {field::u16, "processing delay", true}, {field::skip16, nullptr, false}}},
    {11, 28, nullptr, {{field::u16, "peer call id", false}, {field::skip16, nullptr, false},
        {field::u32, "connect speed", true}, {field::u16, "recv window", true},
        {field::u16, "processing delay", true}, {field::framing, "framing type", true}}},
    {12, 16, nullptr, {{field::u16, "call id", false}, {field::skip16, nullptr, false}}},
    {13, 148, cdn_result_names, {{field::u16, "call id", false},
        {field::result, "result", false}, {field::error, "error", false},
        {field::u16, "cause", true}, {field::skip16, nullptr, false},
        {field::text128, "call statistics", true}}},
    {14, 40, nullptr, {{field::u16, "peer call id", false}, {field::skip16, nullptr, false},
        {field::u32, "crc errors", true}, {field::u32, "framing errors", true},
        {field::u32, "hardware overruns", true}, {field::u32, "buffer overruns", true},
        {field::u32, "timeout errors", true}, {field::u32, "alignment errors", true}}},
    {15, 24, nullptr, {{field::u16, "peer call id", false}, {field::skip16, nullptr, false},
        {field::hex32, "send accm", true}, {field::hex32, "recv accm", true}}},
};
// clang-format on

const message_layout* find_layout(unsigned type) {
    for (const message_layout& m : message_layouts)
        if (m.type == type) return &m;
    return nullptr;
}

// The fixed fields of one message; false when the capture ends in them.
bool fields_print(dissector_options* o, const message_layout& m, reader& r) {
    for (const field_layout& f : m.fields) {
        if (!f.name && f.kind != field::skip8 && f.kind != field::skip16) break;
        const bool show = f.name && (!f.verbose_only || o->verbosity >= 1);
        uint8_t b = 0;
        uint16_t w = 0;
        uint32_t d = 0;
        switch (f.kind) {
            case field::skip8:
                if (!r.skip(1)) return false;
                break;
            case field::skip16:
                if (!r.skip(2)) return false;
                break;
            case field::u8:
                if (!r.u8(b)) return false;
                if (show) ns_print(o, ", %s %u", f.name, unsigned(b));
                break;
            case field::result:
                if (!r.u8(b)) return false;
                if (show)
                    ns_print(o, ", %s %s (%u)", f.name,
                             m.results ? code_to_name(m.results, "unknown", b) : "unknown",
                             unsigned(b));
                break;
            case field::error:
                if (!r.u8(b)) return false;
                if (show)
                    ns_print(o, ", %s %s (%u)", f.name,
                             code_to_name(pptp_error_names, "unknown", b), unsigned(b));
                break;
            case field::reason:
                if (!r.u8(b)) return false;
                if (show)
                    ns_print(o, ", %s %s (%u)", f.name,
                             code_to_name(stop_reason_names, "unknown", b), unsigned(b));
                break;
            case field::u16:
                if (!r.be_u16(w)) return false;
                if (show) ns_print(o, ", %s %u", f.name, unsigned(w));
                break;
            case field::version:
                if (!r.be_u16(w)) return false;
                if (show) ns_print(o, ", %s %u.%u", f.name, unsigned(w >> 8), unsigned(w & 0xff));
                break;
            case field::u32:
                if (!r.be_u32(d)) return false;
                if (show) ns_print(o, ", %s %u", f.name, d);
                break;
            case field::hex32:
                if (!r.be_u32(d)) return false;
                if (show) ns_print(o, ", %s 0x%08x", f.name, d);
                break;
            case field::framing:
            case field::bearer:
                if (!r.be_u32(d)) return false;
                if (show)
                    ns_print(o, ", %s [%s]", f.name,
                             bits_to_names(f.kind == field::framing ? framing_names : bearer_names,
                                           "none", d));
                break;
            case field::text64:
            case field::text128: {
                const unsigned n = f.kind == field::text64 ? 64 : 128;
                const uint8_t* s;
                if (!r.bytes(n, s)) return false;
                if (show) {
                    ns_print(o, ", %s \"", f.name);
                    (void)print_escaped_zp(o, s, n, o->snap_end);
                    ns_print(o, "\"");
                }
                break;
            }
        }
    }
    return true;
}

}  // namespace

void pptp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    unsigned left = length;
    ns_print(o, ": PPTP");
    for (bool first = true; left > 0; first = false) {
        fixed_view<pptp_header_length> h(nullptr);
        if (left < pptp_header_length) return (void)ns_print(o, " [%u bytes left over]", left);
        ns_print(o, "%s", first ? " " : o->verbosity >= 1 ? "\n\t" : "; ");
        if (!r.view(h)) return trunc(o, "pptp");
        const unsigned message_length = h.be_u16<0>();
        const unsigned pptp_type = h.be_u16<2>();
        const uint32_t cookie = h.be_u32<4>();
        const unsigned type = h.be_u16<8>();
        ns_print(o, "%s", code_to_name(pptp_message_names, "CTRL-%u", type));
        if (o->verbosity >= 1) ns_print(o, ", length %u", message_length);
        if (cookie != pptp_magic_cookie)
            return (void)ns_print(o, " [bad magic cookie 0x%08x]", cookie);
        if (pptp_type != 1) ns_print(o, " [message type %u]", pptp_type);
        if (message_length < pptp_header_length || message_length > left)
            return (void)ns_print(o, " [bad length %u]", message_length);
        left -= message_length;
        reader body = r.sub(message_length - pptp_header_length);
        const message_layout* m = find_layout(type);
        if (!m) {
            if (o->verbosity >= 1)
                (void)print_unknown_data(o, body.pos(), "\n\t  ",
                                         int(message_length - pptp_header_length));
            if (body.remaining() < message_length - pptp_header_length) return trunc(o, "pptp");
            continue;
        }
        if (message_length != m->length) {
            ns_print(o, " [bad length %u, expected %u]", message_length, m->length);
            if (message_length < m->length) {
                if (body.remaining() < message_length - pptp_header_length) return trunc(o, "pptp");
                continue;
            }
        }
        if (!fields_print(o, *m, body)) return trunc(o, "pptp");
        if (size_t(r.pos() - p) < length - left) return trunc(o, "pptp");
    }
}

}  // namespace netsift
