// ICMPv6 node information queries and replies (RFC 4620), types 139 and
// 140, including the single-label name form of the early drafts.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned ni_header_length = 16;
constexpr unsigned ni_query = 139;

// Query types (RFC 4620 section 4).
constexpr unsigned qtype_noop = 0;
constexpr unsigned qtype_supported = 1;
constexpr unsigned qtype_dns_name = 2;
constexpr unsigned qtype_node_addresses = 3;

constexpr uint16_t flag_compression = 0x0001;  // supported qtypes
constexpr uint16_t flag_ttl = 0x0001;          // DNS name reply
constexpr unsigned node_address_entry = 20;    // an IPv6 address and a TTL

void ni_truncated(dissector_options* o) {
    trunc(o, "icmp6");
}

// Bytes captured from the start of the message.
size_t captured_length(const dissector_options* o, const uint8_t* p) {
    return captured(o, p, 0) ? size_t(o->snap_end - p) : 0;
}

void supported_flags_print(dissector_options* o, uint16_t flags) {
    if (flags) ns_print(o, " [%s]", (flags & flag_compression) ? "C" : "");
}

// The node-address flags a, G, S, L, C, A and, in a reply, T.
void node_address_flags_print(dissector_options* o, uint16_t flags, bool with_truncated) {
    if (!flags) return;
    ns_print(o, " [%s%s%s%s%s%s", (flags & 0x0040) ? "a" : "", (flags & 0x0020) ? "G" : "",
             (flags & 0x0010) ? "S" : "", (flags & 0x0008) ? "L" : "", (flags & 0x0004) ? "C" : "",
             (flags & 0x0002) ? "A" : "");
    if (with_truncated) ns_print(o, "%s", (flags & 0x0001) ? "T" : "");
    ns_print(o, "]");
}

// A name at offset `at` of the message. The early drafts carried a single
// label of the name's length filling the rest of the message; that form is
// shown as its bytes, everything else as a DNS name.
void name_print(dissector_options* o, const uint8_t* p, size_t at) {
    const size_t caplen = captured_length(o, p);
    const uint8_t* start = p + (at < caplen ? at : caplen);
    uint8_t label;
    reader r(start, o->snap_end);
    if (r.peek_u8(label) && label == caplen - at - 1) {
        if (o->verbosity >= 1) ns_print(o, ", 03 draft");
        ns_print(o, ", \"");
        (void)r.skip(1);
        uint8_t c;
        while (r.u8(c)) print_safe_char(o, c);
        ns_print(o, "\"");
        return;
    }
    ni_name_print(o, start, o->snap_end);
}

void query_print(dissector_options* o, const uint8_t* p, const fixed_view<ni_header_length>& h,
                 size_t caplen) {
    const unsigned code = h.u8<1>();
    const unsigned qtype = h.be_u16<4>();
    const uint16_t flags = h.be_u16<6>();
    switch (qtype) {
        case qtype_noop:
            ns_print(o, "noop");
            break;
        case qtype_supported:
            ns_print(o, "supported qtypes");
            supported_flags_print(o, flags);
            break;
        case qtype_dns_name:
            ns_print(o, "DNS name");
            break;
        case qtype_node_addresses:
            ns_print(o, "node addresses");
            node_address_flags_print(o, flags, false);
            break;
        default:
            ns_print(o, "unknown");
            break;
    }
    if (qtype == qtype_noop || qtype == qtype_supported) {
        // These queries carry no subject.
        if (o->verbosity >= 1 && caplen != ni_header_length) ns_print(o, ", invalid len");
        return;
    }
    if (caplen == ni_header_length) {
        ns_print(o, ", 03 draft");
        return;
    }
    switch (code) {
        case 1:
            ns_print(o, ", subject=DNS name");
            name_print(o, p, ni_header_length);
            break;
        case 0: {
            fixed_view<ni_header_length + 16> v(nullptr);
            // Nothing is shown when the subject is not even captured.
            if (!reader(o, p).view(v)) break;
            if (caplen == ni_header_length + 16)
                ns_print(o, ", subject=%s", getname6(o, v.at<ni_header_length, 16>()));
            else if (o->verbosity >= 1)
                ns_print(o, ", invalid subject len");
            break;
        }
        case 2: {
            fixed_view<ni_header_length + 4> v(nullptr);
            if (!reader(o, p).view(v)) break;
            if (caplen == ni_header_length + 4)
                ns_print(o, ", subject=%s", getname(o, v.at<ni_header_length, 4>()));
            else if (o->verbosity >= 1)
                ns_print(o, ", invalid subject len");
            break;
        }
        default:
            ns_print(o, ", unknown subject");
            break;
    }
}

void reply_print(dissector_options* o, const uint8_t* p, const fixed_view<ni_header_length>& h,
                 size_t caplen) {
    const unsigned code = h.u8<1>();
    bool success_shown = false;
    switch (code) {
        case 0:
            if (o->verbosity >= 1) {
                ns_print(o, "success");
                success_shown = true;
            }
            break;
        case 1:
        case 2:
            ns_print(o, "%s", code == 1 ? "refused" : "unknown");
            if (o->verbosity >= 1 && caplen != ni_header_length) ns_print(o, ", invalid length");
            break;
        default:
            break;
    }
    if (code != 0) return;
    const char* separator = success_shown ? ", " : "";
    const unsigned qtype = h.be_u16<4>();
    const uint16_t flags = h.be_u16<6>();
    switch (qtype) {
        case qtype_noop:
            ns_print(o, "%snoop", separator);
            if (o->verbosity >= 1 && caplen != ni_header_length) ns_print(o, ", invalid length");
            break;
        case qtype_supported:
            ns_print(o, "%ssupported qtypes", separator);
            supported_flags_print(o, flags);
            break;
        case qtype_dns_name: {
            ns_print(o, "%sDNS name", separator);
            name_print(o, p, ni_header_length + 4);
            uint32_t ttl;
            reader r(o, p);
            if ((flags & flag_ttl) && r.skip(ni_header_length) && r.be_u32(ttl))
                ns_print(o, " [TTL=%u]", ttl);
            break;
        }
        case qtype_node_addresses: {
            ns_print(o, "%snode addresses", separator);
            reader r(o, p);
            (void)r.skip(ni_header_length);
            fixed_view<node_address_entry> e(nullptr);
            while (r.view(e)) {
                ns_print(o, " %s", getname6(o, e.at<0, 16>()));
                ns_print(o, "(%d)", int32_t(e.be_u32<16>()));
            }
            node_address_flags_print(o, flags, true);
            break;
        }
        default:
            ns_print(o, "%sunknown", separator);
            break;
    }
}

}  // namespace

void node_info_print(dissector_options* o, const uint8_t* p, unsigned length) {
    const size_t caplen = captured_length(o, p);
    uint8_t type;
    if (!reader(o, p).peek_u8(type)) return ni_truncated(o);
    fixed_view<ni_header_length> h(nullptr);
    if (type == ni_query) {
        // RFC 1788's who-are-you request is a bare 12-byte message.
        if (caplen == 12) {
            ns_print(o, " who-are-you request");
            return;
        }
        ns_print(o, " node information query");
        if (!reader(o, p).view(h)) return ni_truncated(o);
        ns_print(o, " (");
        query_print(o, p, h, caplen);
        ns_print(o, ")");
        return;
    }
    if (caplen < length) {
        ns_print(o, "[|icmp6: node information reply]");
        return;
    }
    ns_print(o, " node information reply");
    if (!reader(o, p).view(h)) return ni_truncated(o);
    ns_print(o, " (");
    reply_print(o, p, h, caplen);
    ns_print(o, ")");
}

void ni_name_print(dissector_options* o, const uint8_t* start, const uint8_t* end) {
    ns_print(o, ", \"");
    reader r(start, end);
    uint8_t label;
    while (r.u8(label)) {
        if (label == 0) {
            // A root label ends the name: "." when it is the last byte, the
            // padding of one more zero byte is shown as nothing.
            uint8_t next;
            if (r.empty())
                ns_print(o, ".");
            else if (!(r.remaining() == 1 && r.peek_u8(next) && next == 0))
                ns_print(o, "???");
            break;
        }
        const uint8_t* text;
        if (!r.bytes(label, text)) {
            ns_print(o, "???");
            break;
        }
        reader t(text, text + label);
        uint8_t c;
        while (t.u8(c)) print_safe_char(o, c);
        uint8_t next;
        if (r.remaining() >= 2 && r.peek_u8(next) && next != 0) ns_print(o, ".");
    }
    ns_print(o, "\"");
}

}  // namespace netsift
