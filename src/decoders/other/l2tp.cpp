// Layer Two Tunneling Protocol over UDP port 1701: version 2 (RFC 2661) and
// version 3 (RFC 3931 section 4.1.2.1). Control messages show their
// attribute-value pairs (AVPs) by name and value; L2TPv2 data messages carry
// a PPP frame, which goes to the PPP decoder.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/ppp.h"
#include "decoders/network/tunnel_nesting.h"
#include "decoders/other/tunnels.h"

namespace netsift {

namespace {

constexpr uint16_t l2tp_type_control = 0x8000;
constexpr uint16_t l2tp_length_present = 0x4000;
constexpr uint16_t l2tp_sequence_present = 0x0800;
constexpr uint16_t l2tp_offset_present = 0x0200;
constexpr uint16_t l2tp_priority = 0x0100;
constexpr uint16_t l2tp_version_mask = 0x000f;

constexpr code_name l2tp_flag_names[] = {
    {0x8000, "T"}, {0x4000, "L"}, {0x0800, "S"}, {0x0200, "O"}, {0x0100, "P"}, {0, nullptr},
};

// Control message types (RFC 2661 section 3.2, RFC 3931 section 6).
constexpr code_name l2tp_message_names[] = {
    {1, "SCCRQ"}, {2, "SCCRP"}, {3, "SCCCN"}, {4, "StopCCN"}, {6, "HELLO"}, {7, "OCRQ"},
    {8, "OCRP"},  {9, "OCCN"},  {10, "ICRQ"}, {11, "ICRP"},   {12, "ICCN"}, {14, "CDN"},
    {15, "WEN"},  {16, "SLI"},  {20, "ACK"},  {0, nullptr},
};
constexpr unsigned msg_stopccn = 4, msg_cdn = 14;

// AVP types of vendor 0 (RFC 2661 section 4.4, RFC 3931 section 5.4).
constexpr code_name l2tp_avp_names[] = {
    {0, "Message Type"},
    {1, "Result Code"},
    {2, "Protocol Version"},
    {3, "Framing Capabilities"},
    {4, "Bearer Capabilities"},
    {5, "Tie Breaker"},
    {6, "Firmware Revision"},
    {7, "Host Name"},
    {8, "Vendor Name"},
    {9, "Assigned Tunnel ID"},
    {10, "Receive Window Size"},
    {11, "Challenge"},
    {12, "Q.931 Cause Code"},
    {13, "Challenge Response"},
    {14, "Assigned Session ID"},
    {15, "Call Serial Number"},
    {16, "Minimum BPS"},
    {17, "Maximum BPS"},
    {18, "Bearer Type"},
    {19, "Framing Type"},
    {21, "Called Number"},
    {22, "Calling Number"},
    {23, "Sub-Address"},
    {24, "Tx Connect Speed"},
    {25, "Physical Channel ID"},
    {26, "Initial Received LCP CONFREQ"},
    {27, "Last Sent LCP CONFREQ"},
    {28, "Last Received LCP CONFREQ"},
    {29, "Proxy Authen Type"},
    {30, "Proxy Authen Name"},
    {31, "Proxy Authen Challenge"},
    {32, "Proxy Authen ID"},
    {33, "Proxy Authen Response"},
    {34, "Call Errors"},
    {35, "ACCM"},
    {36, "Random Vector"},
    {37, "Private Group ID"},
    {38, "Rx Connect Speed"},
    {39, "Sequencing Required"},
    {46, "PPP Disconnect Cause Code"},
    {47, "Message Digest"},
    {48, "Router ID"},
    {49, "Assigned Control Connection ID"},
    {50, "Pseudowire Capabilities List"},
    {51, "Local Session ID"},
    {52, "Remote Session ID"},
    {53, "Assigned Cookie"},
    {54, "Remote End ID"},
    {56, "Pseudowire Type"},
    {57, "L2-Specific Sublayer"},
    {58, "Data Sequencing"},
    {59, "Circuit Status"},
    {60, "Preferred Language"},
    {61, "Control Message Authentication Nonce"},
    {62, "Tx Connect Speed (64-bit)"},
    {63, "Rx Connect Speed (64-bit)"},
    {0, nullptr},
};

// Result codes of StopCCN (RFC 2661 section 4.4.2) and of CDN.
constexpr code_name stopccn_result_names[] = {
    {0, "Reserved"},
    {1, "General request to clear control connection"},
    {2, "General error"},
    {3, "Control channel already exists"},
    {4, "Requester is not authorized"},
    {5, "Protocol version not supported"},
    {6, "Requester is being shut down"},
    {7, "Finite state machine error"},
    {0, nullptr},
};
constexpr code_name cdn_result_names[] = {
    {0, "Reserved"},
    {1, "Lost carrier"},
    {2, "General error"},
    {3, "Administrative reasons"},
    {4, "Facilities unavailable (temporary)"},
    {5, "Facilities unavailable (permanent)"},
    {6, "Invalid destination"},
    {7, "No carrier detected"},
    {8, "Busy signal"},
    {9, "No dial tone"},
    {10, "Not established in time"},
    {11, "No framing detected"},
    {0, nullptr},
};
constexpr code_name l2tp_error_names[] = {
    {0, "No general error"},
    {1, "No control connection exists yet"},
    {2, "Length is wrong"},
    {3, "Field value out of range or reserved field non-zero"},
    {4, "Insufficient resources"},
    {5, "Invalid Session ID"},
    {6, "Generic vendor-specific error"},
    {7, "Try another"},
    {8, "Unknown mandatory AVP"},
    {0, nullptr},
};

// Framing (RFC 2661 sections 4.4.3 and 4.4.4) and bearer bits.
constexpr code_name framing_names[] = {{2, "Async"}, {1, "Sync"}, {0, nullptr}};
constexpr code_name bearer_names[] = {{2, "Analog"}, {1, "Digital"}, {0, nullptr}};

constexpr code_name proxy_authen_type_names[] = {
    {0, "Reserved"},
    {1, "Textual username/password exchange"},
    {2, "PPP CHAP"},
    {3, "PPP PAP"},
    {4, "No Authentication"},
    {5, "Microsoft CHAP Version 1"},
    {0, nullptr},
};

constexpr code_name circuit_status_names[] = {{1, "Active"}, {2, "New"}, {0, nullptr}};

constexpr uint16_t avp_mandatory = 0x8000, avp_hidden = 0x4000;
constexpr uint16_t avp_length_mask = 0x03ff;

void print_text(dissector_options* o, const byte_view& v) {
    ns_print(o, "\"");
    (void)print_escaped_n(o, v.data(), unsigned(v.size()), o->snap_end);
    ns_print(o, "\"");
}

void print_hex(dissector_options* o, const byte_view& v) {
    ns_print(o, "0x");
    for (size_t i = 0; i < v.size(); i++) ns_print(o, "%02x", unsigned(v.u8(i)));
}

// A value of the wrong size for its AVP: shown raw after a remark.
void print_bad_size(dissector_options* o, const byte_view& v) {
    ns_print(o, "[bad length %u] ", unsigned(v.size()));
    print_hex(o, v);
}

// The value of one vendor-0 AVP, wholly captured. `message` is the type of
// the message the AVP belongs to (Result Code names depend on it).
void avp_value_print(dissector_options* o, unsigned type, const byte_view& v, unsigned message) {
    const size_t n = v.size();
    switch (type) {
        case 0:  // Message Type
            if (n != 2) return print_bad_size(o, v);
            return (void)ns_print(o, "%s (%u)",
                                  code_to_name(l2tp_message_names, "unknown", v.be_u16(0)),
                                  unsigned(v.be_u16(0)));
        case 1: {  // Result Code: result, optional error, optional message
            if (n < 2) return print_bad_size(o, v);
            const code_name* names = message == msg_cdn       ? cdn_result_names
                                     : message == msg_stopccn ? stopccn_result_names
                                                              : nullptr;
            const unsigned result = v.be_u16(0);
            ns_print(o, "result %u", result);
            if (names) ns_print(o, " (%s)", code_to_name(names, "unknown", result));
            if (n >= 4) {
                const unsigned error = v.be_u16(2);
                ns_print(o, ", error %u (%s)", error,
                         code_to_name(l2tp_error_names, "unknown", error));
            }
            if (n > 4) {
                ns_print(o, ", message ");
                print_text(o, v.sub(4));
            }
            return;
        }
        case 2:  // Protocol Version
            if (n != 2) return print_bad_size(o, v);
            return (void)ns_print(o, "version %u revision %u", unsigned(v.u8(0)),
                                  unsigned(v.u8(1)));
        case 3:
        case 19:
            if (n != 4) return print_bad_size(o, v);
            return (void)ns_print(o, "[%s] (0x%08x)",
                                  bits_to_names(framing_names, "none", v.be_u32(0)), v.be_u32(0));
        case 4:
        case 18:
            if (n != 4) return print_bad_size(o, v);
            return (void)ns_print(o, "[%s] (0x%08x)",
                                  bits_to_names(bearer_names, "none", v.be_u32(0)), v.be_u32(0));
        case 6:  // Firmware Revision
            if (n != 2) return print_bad_size(o, v);
            return (void)ns_print(o, "%u (0x%04x)", unsigned(v.be_u16(0)), unsigned(v.be_u16(0)));
        case 9:
        case 10:
        case 14:
        case 32:
        case 56:
        case 57:
        case 58:
            if (n != 2) return print_bad_size(o, v);
            return (void)ns_print(o, "%u", unsigned(v.be_u16(0)));
        case 7:
        case 8:
        case 21:
        case 22:
        case 23:
        case 30:
        case 37:
        case 54:
        case 60:
            return print_text(o, v);
        case 12:  // Q.931 Cause Code: cause, message type, advisory text
            if (n < 3) return print_bad_size(o, v);
            ns_print(o, "cause %u, message %u", unsigned(v.be_u16(0)), unsigned(v.u8(2)));
            if (n > 3) {
                ns_print(o, ", advisory ");
                print_text(o, v.sub(3));
            }
            return;
        case 15:
        case 16:
        case 17:
        case 24:
        case 25:
        case 38:
        case 49:
        case 51:
        case 52:
            if (n != 4) return print_bad_size(o, v);
            return (void)ns_print(o, "%u", v.be_u32(0));
        case 48: {  // Router ID, an IPv4-address-like 32-bit value
            if (n != 4) return print_bad_size(o, v);
            return (void)ns_print(o, "%u.%u.%u.%u", unsigned(v.u8(0)), unsigned(v.u8(1)),
                                  unsigned(v.u8(2)), unsigned(v.u8(3)));
        }
        case 29:
            if (n != 2) return print_bad_size(o, v);
            return (void)ns_print(o, "%s (%u)",
                                  code_to_name(proxy_authen_type_names, "unknown", v.be_u16(0)),
                                  unsigned(v.be_u16(0)));
        case 34:  // Call Errors
            if (n != 26) return print_bad_size(o, v);
            return (void)ns_print(o,
                                  "CRC %u, framing %u, hardware overruns %u, buffer overruns %u, "
                                  "timeouts %u, alignment %u",
                                  v.be_u32(2), v.be_u32(6), v.be_u32(10), v.be_u32(14),
                                  v.be_u32(18), v.be_u32(22));
        case 35:  // ACCM
            if (n != 10) return print_bad_size(o, v);
            return (void)ns_print(o, "send 0x%08x, receive 0x%08x", v.be_u32(2), v.be_u32(6));
        case 39:
            if (n != 0) return print_bad_size(o, v);
            return;
        case 46: {  // PPP Disconnect Cause Code (RFC 3145)
            if (n < 5) return print_bad_size(o, v);
            ns_print(o, "code %u, protocol 0x%04x, direction %u", unsigned(v.be_u16(0)),
                     unsigned(v.be_u16(2)), unsigned(v.u8(4)));
            if (n > 5) {
                ns_print(o, ", message ");
                print_text(o, v.sub(5));
            }
            return;
        }
        case 50:  // Pseudowire Capabilities List: 16-bit pseudowire types
            if (n % 2) return print_bad_size(o, v);
            for (size_t i = 0; i < n; i += 2)
                ns_print(o, "%s%u", i ? " " : "", unsigned(v.be_u16(i)));
            return;
        case 59: {  // Circuit Status
            if (n != 2) return print_bad_size(o, v);
            return (void)ns_print(o, "[%s] (0x%04x)",
                                  bits_to_names(circuit_status_names, "none", v.be_u16(0)),
                                  unsigned(v.be_u16(0)));
        }
        case 62:
        case 63:
            if (n != 8) return print_bad_size(o, v);
            return (void)ns_print(o, "%llu", static_cast<unsigned long long>(v.be_u64(0)));
        default:  // Tie Breaker, challenges, LCP CONFREQs, digests, cookies, ...
            return print_hex(o, v);
    }
}

// The AVPs of a control message, `r` bounded by its length. At verbosity 0
// only the Message Type is printed; above it every AVP on its own line.
// Stops with a remark at an AVP whose length is below its header's 6 bytes
// or past the message.
void l2tp_avps_print(dissector_options* o, reader& r, unsigned room) {
    unsigned message = 0;
    bool first = true;
    while (room > 0) {
        fixed_view<6> h(nullptr);
        if (room < 6) return (void)ns_print(o, " [bad AVP length %u]", room);
        if (!r.view(h)) return trunc(o, "l2tp");
        const uint16_t flags = h.be_u16<0>();
        const unsigned avp_length = flags & avp_length_mask;
        const unsigned vendor = h.be_u16<2>(), type = h.be_u16<4>();
        if (avp_length < 6 || avp_length > room)
            return (void)ns_print(o, " [bad AVP length %u]", avp_length);
        room -= avp_length;
        byte_view value;
        const bool whole = r.view_bytes(avp_length - 6, value);
        const bool plain = vendor == 0 && !(flags & avp_hidden);
        if (first && plain && type == 0 && whole && value.size() == 2) message = value.be_u16(0);
        if (o->verbosity == 0) {
            if (first) {
                if (!whole) return trunc(o, "l2tp");
                if (plain && type == 0 && value.size() == 2)
                    ns_print(o, " %s", code_to_name(l2tp_message_names, "msgtype-%u", message));
                else
                    ns_print(o, " [first AVP is not a Message Type]");
                return;
            }
        } else {
            if (vendor == 0)
                ns_print(o, "\n\t  %s (%u)", code_to_name(l2tp_avp_names, "AVP-%u", type), type);
            else
                ns_print(o, "\n\t  vendor %u AVP %u", vendor, type);
            if (flags & (avp_mandatory | avp_hidden))
                ns_print(o, " [%s%s%s]", flags & avp_mandatory ? "M" : "",
                         (flags & avp_mandatory) && (flags & avp_hidden) ? "," : "",
                         flags & avp_hidden ? "H" : "");
            if (o->verbosity >= 2) ns_print(o, " len %u", avp_length);
            ns_print(o, ":");
            if (!whole) {
                ns_print(o, " ");
                (void)print_unknown_data(o, r.pos(), "\n\t    ", int(avp_length - 6));
                return trunc(o, "l2tp");
            }
            if (!plain) {
                // A hidden value is encrypted (RFC 2661 section 4.3); other
                // vendors' values have no known layout.
                if (value.size()) {
                    ns_print(o, " ");
                    print_hex(o, value);
                }
            } else if (value.size()) {
                ns_print(o, " ");
                avp_value_print(o, type, value, message);
            }
        }
        first = false;
    }
    if (first) ns_print(o, " ZLB");
}

// L2TPv3 over UDP (RFC 3931 section 4.1.2.1). Control: length, 32-bit
// control connection ID, Ns and Nr, then AVPs. Data: 16 reserved bits and
// a 32-bit session ID; the cookie and sublayer that follow have sizes only
// the endpoints' configuration knows, so the rest is shown raw.
void l2tpv3_print(dissector_options* o, reader& r, uint16_t flags, unsigned length) {
    if (!(flags & l2tp_type_control)) {
        uint16_t reserved;
        uint32_t session;
        if (!r.be_u16(reserved) || !r.be_u32(session)) return trunc(o, "l2tp");
        ns_print(o, "L2TPv3 data, session %u, length %u", session, length);
        if (length > 8) {
            ns_print(o, ": ");
            tunnel_payload_not_decoded(o, r.pos(), length - 8);
        }
        return;
    }
    ns_print(o, "L2TPv3 control");
    if (o->verbosity >= 1) ns_print(o, " [%s]", bits_to_names(l2tp_flag_names, "none", flags));
    uint16_t message_length, ns, nr;
    uint32_t connection;
    if (!r.be_u16(message_length) || !r.be_u32(connection) || !r.be_u16(ns) || !r.be_u16(nr))
        return trunc(o, "l2tp");
    ns_print(o, ", connection %u, Ns %u, Nr %u, length %u", connection, unsigned(ns), unsigned(nr),
             unsigned(message_length));
    if (message_length < 12 || message_length > length)
        return (void)ns_print(o, " [bad length %u]", unsigned(message_length));
    ns_print(o, ":");
    reader avps = r.sub(message_length - 12u);
    l2tp_avps_print(o, avps, message_length - 12u);
}

}  // namespace

void l2tp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    uint16_t flags;
    if (!r.be_u16(flags)) return trunc(o, "l2tp");
    const unsigned version = flags & l2tp_version_mask;
    if (version == 3) return l2tpv3_print(o, r, flags, length);
    if (version != 2) return (void)ns_print(o, "L2TP version %u, length %u", version, length);

    const bool control = flags & l2tp_type_control;
    ns_print(o, "L2TPv2 %s", control ? "control" : "data");
    if (o->verbosity >= 1) ns_print(o, " [%s]", bits_to_names(l2tp_flag_names, "none", flags));
    // Control messages must carry the length and the sequence numbers and no
    // offset (RFC 2661 section 3.1).
    if (control && ((flags & (l2tp_length_present | l2tp_sequence_present)) !=
                        (l2tp_length_present | l2tp_sequence_present) ||
                    (flags & (l2tp_offset_present | l2tp_priority))))
        ns_print(o, " [bad control flags]");
    unsigned message_length = length;
    if (flags & l2tp_length_present) {
        uint16_t declared;
        if (!r.be_u16(declared)) return trunc(o, "l2tp");
        message_length = declared;
    }
    uint16_t tunnel, session;
    if (!r.be_u16(tunnel) || !r.be_u16(session)) return trunc(o, "l2tp");
    ns_print(o, ", tunnel %u, session %u", unsigned(tunnel), unsigned(session));
    if (flags & l2tp_sequence_present) {
        uint16_t ns, nr;
        if (!r.be_u16(ns) || !r.be_u16(nr)) return trunc(o, "l2tp");
        ns_print(o, ", Ns %u, Nr %u", unsigned(ns), unsigned(nr));
    }
    if (flags & l2tp_offset_present) {
        uint16_t offset;
        if (!r.be_u16(offset)) return trunc(o, "l2tp");
        if (o->verbosity >= 1) ns_print(o, ", offset %u", unsigned(offset));
        if (!r.skip(offset)) return trunc(o, "l2tp");
    }
    const unsigned header_length = unsigned(r.pos() - p);
    if (message_length < header_length || message_length > length)
        return (void)ns_print(o, ", length %u [bad length]", message_length);
    ns_print(o, ", length %u", message_length);
    const unsigned rest = message_length - header_length;
    if (control) {
        ns_print(o, ":");
        reader avps = r.sub(rest);
        return l2tp_avps_print(o, avps, rest);
    }
    if (rest == 0) return;
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
    tunnel_nesting level;
    if (level.too_deep()) {
        ns_print(o, "[tunnels nested too deeply]");
        return tunnel_payload_not_decoded(o, r.pos(), rest);
    }
    snap_end_guard guard(o);
    guard.lower_to(r.pos(), rest);
    (void)ppp_print(o, r.pos(), rest);
}

}  // namespace netsift
