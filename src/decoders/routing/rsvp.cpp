// Resource ReSerVation Protocol (RFC 2205) with the traffic-engineering
// objects of RFC 3209 (LSP tunnel sessions and senders, labels, label
// requests, explicit and record routes, session attributes, hellos) and
// the refresh-reduction messages and objects of RFC 2961.
#include "core/checksum.h"
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned common_header_length = 8;
constexpr unsigned max_bundle_depth = 1;  // RFC 2961 2.1: bundles do not nest

const code_name rsvp_message_names[] = {
    {1, "Path"},
    {2, "Resv"},
    {3, "PathErr"},
    {4, "ResvErr"},
    {5, "PathTear"},
    {6, "ResvTear"},
    {7, "ResvConf"},
    {10, "Bundle"},
    {12, "Ack"},
    {13, "Srefresh"},
    {20, "Hello"},
    {25, "Integrity Challenge"},
    {26, "Integrity Response"},
    {0, nullptr},
};

enum : uint8_t {
    CLASS_SESSION = 1,
    CLASS_HOP = 3,
    CLASS_INTEGRITY = 4,
    CLASS_TIME_VALUES = 5,
    CLASS_ERROR_SPEC = 6,
    CLASS_SCOPE = 7,
    CLASS_STYLE = 8,
    CLASS_FLOWSPEC = 9,
    CLASS_FILTER_SPEC = 10,
    CLASS_SENDER_TEMPLATE = 11,
    CLASS_SENDER_TSPEC = 12,
    CLASS_ADSPEC = 13,
    CLASS_POLICY_DATA = 14,
    CLASS_CONFIRM = 15,
    CLASS_LABEL = 16,
    CLASS_LABEL_REQUEST = 19,
    CLASS_ERO = 20,
    CLASS_RRO = 21,
    CLASS_HELLO = 22,
    CLASS_MESSAGE_ID = 23,
    CLASS_MESSAGE_ID_ACK = 24,
    CLASS_MESSAGE_ID_LIST = 25,
    CLASS_SESSION_ATTRIBUTE = 207,
};

const code_name rsvp_class_names[] = {
    {0, "NULL"},
    {CLASS_SESSION, "Session"},
    {CLASS_HOP, "RSVP Hop"},
    {CLASS_INTEGRITY, "Integrity"},
    {CLASS_TIME_VALUES, "Time Values"},
    {CLASS_ERROR_SPEC, "Error Spec"},
    {CLASS_SCOPE, "Scope"},
    {CLASS_STYLE, "Style"},
    {CLASS_FLOWSPEC, "Flowspec"},
    {CLASS_FILTER_SPEC, "Filter Spec"},
    {CLASS_SENDER_TEMPLATE, "Sender Template"},
    {CLASS_SENDER_TSPEC, "Sender TSpec"},
    {CLASS_ADSPEC, "Adspec"},
    {CLASS_POLICY_DATA, "Policy Data"},
    {CLASS_CONFIRM, "Confirm"},
    {CLASS_LABEL, "Label"},
    {CLASS_LABEL_REQUEST, "Label Request"},
    {CLASS_ERO, "Explicit Route"},
    {CLASS_RRO, "Record Route"},
    {CLASS_HELLO, "Hello"},
    {CLASS_MESSAGE_ID, "Message ID"},
    {CLASS_MESSAGE_ID_ACK, "Message ID Ack"},
    {CLASS_MESSAGE_ID_LIST, "Message ID List"},
    {CLASS_SESSION_ATTRIBUTE, "Session Attribute"},
    {0, nullptr},
};

const code_name rsvp_error_names[] = {
    {0, "Confirmation"},
    {1, "Admission control failure"},
    {2, "Policy control failure"},
    {3, "No PATH information"},
    {4, "No sender information"},
    {5, "Conflicting reservation style"},
    {6, "Unknown reservation style"},
    {7, "Conflicting dest ports"},
    {8, "Conflicting src ports"},
    {12, "Service preempted"},
    {13, "Unknown object class"},
    {14, "Unknown object C-Type"},
    {20, "API Error"},
    {21, "Traffic Control Error"},
    {22, "Traffic Control System error"},
    {23, "RSVP System error"},
    {24, "Routing Problem"},
    {25, "Notify"},
    {0, nullptr},
};

const code_name subobject_names[] = {
    {1, "IPv4 prefix"},          {2, "IPv6 prefix"}, {3, "Label"},
    {4, "Unnumbered Interface"}, {32, "AS number"},  {0, nullptr},
};

const char* address_text(dissector_options* o, const uint8_t* a, unsigned size) {
    return size == 16 ? getname6(o, a) : getname(o, a);
}

// Subobjects of an Explicit Route (RFC 3209 4.3.3) or Record Route (4.4.1).
bool route_subobjects_print(dissector_options* o, reader& r, bool explicit_route) {
    while (!r.empty()) {
        uint8_t type, length;
        if (!r.u8(type) || !r.u8(length) || length < 2) return false;
        reader v = r.sub(length - 2u);
        if (v.remaining() < length - 2u) return false;
        const unsigned kind = type & 0x7f;
        ns_print(o, "\n\t      %s subobject", code_to_name(subobject_names, "Unknown", kind));
        if (explicit_route) ns_print(o, ", %s", type & 0x80 ? "Loose" : "Strict");
        const uint8_t* a;
        uint8_t plen, flags, ctype;
        uint32_t u32;
        uint16_t as;
        switch (kind) {
            case 1:
            case 2: {
                const unsigned size = kind == 1 ? 4 : 16;
                if (!v.bytes(size, a) || !v.u8(plen) || !v.u8(flags)) return false;
                ns_print(o, ": %s/%u", address_text(o, a, size), plen);
                if (!explicit_route && flags)
                    ns_print(o, ", Flags [%s%s]", flags & 1 ? "Local protection available" : "",
                             flags & 2 ? (flags & 1 ? ", in use" : "Local protection in use") : "");
                break;
            }
            case 3:
                if (!v.u8(flags) || !v.u8(ctype) || !v.be_u32(u32)) return false;
                ns_print(o, ": %u%s", u32, flags & 1 ? " (global)" : "");
                break;
            case 4:
                if (!v.skip(2) || !v.bytes(4, a) || !v.be_u32(u32)) return false;
                ns_print(o, ": router %s, interface %u", getname(o, a), u32);
                break;
            case 32:
                if (!v.be_u16(as)) return false;
                ns_print(o, ": AS %u", as);
                break;
            default:
                print_unknown_data(o, v.pos(), "\n\t        ", int(v.remaining()));
                break;
        }
    }
    return true;
}

// One object's contents at -v; false when they are shorter than the C-Type needs.
bool object_print(dissector_options* o, uint8_t class_num, uint8_t ctype, reader v) {
    const uint8_t* a;
    uint8_t u8a, u8b, u8c, u8d;
    uint16_t u16a;
    uint32_t u32a, u32b;
    const unsigned size = (ctype == 2 || ctype == 8) ? 16 : 4;
    switch (class_num) {
        case CLASS_SESSION:
            if (ctype == 1 || ctype == 2) {
                if (!v.bytes(size, a) || !v.u8(u8a) || !v.u8(u8b) || !v.be_u16(u16a)) return false;
                ns_print(o, "\n\t      Destination %s, Protocol %u, Flags 0x%02x, Port %u",
                         address_text(o, a, size), u8a, u8b, u16a);
                return true;
            }
            if (ctype == 7 || ctype == 8) {
                if (!v.bytes(size, a) || !v.skip(2) || !v.be_u16(u16a)) return false;
                ns_print(o, "\n\t      Tunnel End-point %s, Tunnel ID 0x%04x",
                         address_text(o, a, size), u16a);
                if (v.remaining() >= size) {
                    const uint8_t* ext;
                    if (!v.bytes(size, ext)) return false;
                    ns_print(o, ", Extended Tunnel ID %s", address_text(o, ext, size));
                }
                return true;
            }
            break;
        case CLASS_HOP:
            if (ctype == 1 || ctype == 2) {
                if (!v.bytes(size, a) || !v.be_u32(u32a)) return false;
                ns_print(o, "\n\t      Previous/Next Interface %s, Logical Interface Handle 0x%08x",
                         address_text(o, a, size), u32a);
                return true;
            }
            break;
        case CLASS_TIME_VALUES:
            if (ctype == 1) {
                if (!v.be_u32(u32a)) return false;
                ns_print(o, "\n\t      Refresh Period %ums", u32a);
                return true;
            }
            break;
        case CLASS_ERROR_SPEC:
            if (ctype == 1 || ctype == 2) {
                if (!v.bytes(size, a) || !v.u8(u8a) || !v.u8(u8b) || !v.be_u16(u16a)) return false;
                ns_print(o,
                         "\n\t      Error Node Address %s, Flags [0x%02x]\n\t      Error Code: %s "
                         "(%u), Error Value: %u",
                         address_text(o, a, size), u8a,
                         code_to_name(rsvp_error_names, "unknown", u8b), u8b, u16a);
                return true;
            }
            break;
        case CLASS_SCOPE:
            ns_print(o, "\n\t      Sources:");
            while (v.remaining() >= size) {
                if (!v.bytes(size, a)) return false;
                ns_print(o, " %s", address_text(o, a, size));
            }
            return v.empty();
        case CLASS_STYLE:
            if (ctype == 1) {
                if (!v.u8(u8a) || !v.be_u24(u32a)) return false;
                static const code_name styles[] = {{0x11, "Wildcard Filter"},
                                                   {0x0a, "Fixed Filter"},
                                                   {0x12, "Shared Explicit"},
                                                   {0, nullptr}};
                ns_print(o, "\n\t      Reservation Style: %s, Flags [0x%02x]",
                         code_to_name(styles, "Unknown (0x%06x)", u32a & 0x1f), u8a);
                return true;
            }
            break;
        case CLASS_FILTER_SPEC:
        case CLASS_SENDER_TEMPLATE:
            if (ctype == 1 || ctype == 2 || ctype == 7 || ctype == 8) {
                if (!v.bytes(size, a) || !v.skip(2) || !v.be_u16(u16a)) return false;
                ns_print(o, "\n\t      %s %s, %s %u",
                         ctype >= 7 ? "IPv4 Tunnel Sender Address" : "Source Address",
                         address_text(o, a, size), ctype >= 7 ? "LSP-ID" : "Source Port", u16a);
                return true;
            }
            break;
        case CLASS_LABEL:
            if (ctype == 1) {
                if (!v.be_u32(u32a)) return false;
                ns_print(o, "\n\t      Label: %u", u32a);
                return true;
            }
            break;
        case CLASS_LABEL_REQUEST:
            if (ctype == 1) {
                if (!v.skip(2) || !v.be_u16(u16a)) return false;
                ns_print(o, "\n\t      L3 Protocol ID: 0x%04x", u16a);
                return true;
            }
            break;
        case CLASS_ERO:
        case CLASS_RRO:
            if (ctype == 1) return route_subobjects_print(o, v, class_num == CLASS_ERO);
            break;
        case CLASS_HELLO:
            if (ctype == 1 || ctype == 2) {
                if (!v.be_u32(u32a) || !v.be_u32(u32b)) return false;
                ns_print(o, "\n\t      %s, Source Instance 0x%08x, Destination Instance 0x%08x",
                         ctype == 1 ? "Request" : "Ack", u32a, u32b);
                return true;
            }
            break;
        case CLASS_MESSAGE_ID:
        case CLASS_MESSAGE_ID_ACK:
            if (!v.u8(u8a) || !v.be_u24(u32a) || !v.be_u32(u32b)) return false;
            ns_print(o, "\n\t      Flags [0x%02x], epoch %u, Message ID %u", u8a, u32a, u32b);
            return true;
        case CLASS_MESSAGE_ID_LIST:
            if (!v.u8(u8a) || !v.be_u24(u32a)) return false;
            ns_print(o, "\n\t      Flags [0x%02x], epoch %u, Message IDs:", u8a, u32a);
            while (!v.empty()) {
                if (!v.be_u32(u32b)) return false;
                ns_print(o, " %u", u32b);
            }
            return true;
        case CLASS_SESSION_ATTRIBUTE:
            if (ctype == 7) {
                if (!v.u8(u8a) || !v.u8(u8b) || !v.u8(u8c) || !v.u8(u8d)) return false;
                byte_view name;
                if (!v.view_bytes(u8d, name)) return false;
                ns_print(o, "\n\t      Session Name: ");
                print_escaped_n(o, name.data(), unsigned(name.size()), name.data() + name.size());
                ns_print(o, "\n\t      Setup Priority: %u, Holding Priority: %u, Flags: [0x%02x]",
                         u8a, u8b, u8c);
                return true;
            }
            break;
        case CLASS_CONFIRM:
            if (ctype == 1 || ctype == 2) {
                if (!v.bytes(size, a)) return false;
                ns_print(o, "\n\t      Receiver Address %s", address_text(o, a, size));
                return true;
            }
            break;
        case CLASS_INTEGRITY:
            if (ctype == 1) {
                uint64_t sequence;
                if (!v.u8(u8a) || !v.skip(1) || !v.skip(6) || !v.be_u64(sequence)) return false;
                ns_print(o, "\n\t      Flags [0x%02x], Sequence %llu", u8a,
                         static_cast<unsigned long long>(sequence));
                return true;
            }
            break;
        default:
            break;
    }
    // Integrated-services contents (flowspecs, tspecs, adspecs), policy data
    // and C-Types not decoded here are shown as bytes.
    print_unknown_data(o, v.pos(), "\n\t      ", int(v.remaining()));
    return true;
}

// The objects of one message; false once the walk had to stop.
bool objects_print(dissector_options* o, reader r, bool cut) {
    while (!r.empty()) {
        uint16_t length;
        uint8_t class_num, ctype;
        if (!r.be_u16(length) || !r.u8(class_num) || !r.u8(ctype)) break;
        ns_print(o, "\n\t  %s Object (%u), C-Type %u, length %u",
                 code_to_name(rsvp_class_names, "Unknown", class_num), class_num, ctype, length);
        // RFC 2205 3.1.2: an object is at least its header and a multiple of 4.
        if (length < 4 || length % 4 != 0) {
            ns_print(o, " [bad object length]");
            return false;
        }
        reader v = r.sub(length - 4u);
        const bool object_cut = v.remaining() < length - 4u;
        if (object_cut && !cut) {
            ns_print(o, " [bad object length]");
            return false;
        }
        if (!object_print(o, class_num, ctype, v) && !object_cut) ns_print(o, " [bad length]");
        if (object_cut) break;
    }
    if (cut) {
        ns_print(o, " [|rsvp]");
        return false;
    }
    return true;
}

// A message's header and objects, or the messages a bundle holds.
void message_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned depth) {
    reader r(o, p);
    fixed_view<common_header_length> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, "RSVP [|rsvp]");
    const unsigned version = h.u8<0>() >> 4, flags = h.u8<0>() & 0x0f, type = h.u8<1>();
    const unsigned declared = h.be_u16<6>();
    ns_print(o, "RSVPv%u %s Message (%u), Flags: [%s], length: %u", version,
             code_to_name(rsvp_message_names, "unknown", type), type,
             flags & 1 ? "Refresh reduction capable" : "none", declared);
    if (version != 1) return;
    if (declared < common_header_length || declared > length)
        return (void)ns_print(o, " [bad length]");
    if (o->verbosity == 0) return;
    ns_print(o, ", ttl: %u", h.u8<4>());
    if (!o->no_checksum_verify && h.be_u16<2>() != 0 && captured(o, p, declared)) {
        const checksum_range range{p, int32_t(declared)};
        const uint16_t sum = internet_checksum(&range, 1);
        if (sum == 0)
            ns_print(o, ", checksum: 0x%04x (correct)", h.be_u16<2>());
        else
            ns_print(o, ", checksum: 0x%04x (incorrect -> 0x%04x)", h.be_u16<2>(),
                     checksum_should_be(h.be_u16<2>(), sum));
    }
    reader body = r.sub(declared - common_header_length);
    const bool cut = body.remaining() < declared - common_header_length;
    if (type == 10 && depth < max_bundle_depth) {
        // RFC 2961 3.1: a bundle is a sequence of whole messages.
        while (!body.empty()) {
            const uint8_t* sub = body.pos();
            ns_print(o, "\n\t  ");
            reader peek = body;
            fixed_view<common_header_length> sh(nullptr);
            if (!peek.view(sh)) return (void)ns_print(o, " [|rsvp]");
            const unsigned sub_length = sh.be_u16<6>();
            if (sub_length < common_header_length) return (void)ns_print(o, " [bad length]");
            if (sub_length > body.remaining()) {
                if (!cut) return (void)ns_print(o, " [bad length]");
                // The capture ends inside this message, which marks it.
                return message_print(o, sub, sub_length, depth + 1);
            }
            message_print(o, sub, sub_length, depth + 1);
            if (!body.skip(sub_length)) return;
        }
        return;
    }
    objects_print(o, body, cut);
}

}  // namespace

void rsvp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    message_print(o, p, length, 0);
}

}  // namespace netsift
