// Locator/ID Separation Protocol control plane (RFC 9301), UDP port 4342:
// Map-Request, Map-Reply, Map-Register, Map-Notify and Map-Notify-Ack with
// their EID-records and locators, and the Encapsulated Control Message,
// whose inner IP packet (a Map-Request to port 4342, RFC 9300 framing) is
// handed on.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/tunnels.h"
#include "names/names.h"

namespace netsift {

namespace {

enum : unsigned {
    map_request = 1,
    map_reply = 2,
    map_register = 3,
    map_notify = 4,
    map_notify_ack = 5,
    map_referral = 6,
    encapsulated_control = 8,
};

constexpr code_name lisp_type_names[] = {
    {map_request, "Map-Request"},
    {map_reply, "Map-Reply"},
    {map_register, "Map-Register"},
    {map_notify, "Map-Notify"},
    {map_notify_ack, "Map-Notify-Ack"},
    {map_referral, "Map-Referral"},
    {encapsulated_control, "Encapsulated Control Message"},
    {15, "Shared Extension"},
    {0, nullptr},
};

// Flags of the first 24 bits after the type, by message type.
constexpr code_name request_flag_names[] = {
    {0x080000, "A"}, {0x040000, "M"}, {0x020000, "P"}, {0x010000, "S"},
    {0x008000, "p"}, {0x004000, "s"}, {0x002000, "R"}, {0x001000, "I"},
    {0x000040, "L"}, {0x000020, "D"}, {0, nullptr},
};
constexpr code_name reply_flag_names[] = {
    {0x080000, "P"},
    {0x040000, "E"},
    {0x020000, "S"},
    {0, nullptr},
};
constexpr code_name register_flag_names[] = {
    {0x080000, "P"}, {0x040000, "S"}, {0x020000, "I"}, {0x000010, "E"}, {0x000008, "T"},
    {0x000004, "a"}, {0x000002, "R"}, {0x000001, "M"}, {0, nullptr},
};
constexpr code_name notify_flag_names[] = {
    {0x080000, "I"},
    {0x040000, "R"},
    {0, nullptr},
};
constexpr code_name ecm_flag_names[] = {
    {0x080000, "S"}, {0x040000, "D"}, {0x020000, "R"}, {0x010000, "N"}, {0, nullptr},
};

constexpr code_name action_names[] = {
    {0, "No-Action"},      {1, "Natively-Forward"},   {2, "Send-Map-Request"},
    {3, "Drop/No-Reason"}, {4, "Drop/Policy-Denied"}, {5, "Drop/Authentication-Failure"},
    {0, nullptr},
};

// Map-Referral actions (RFC 8111 section 5.1), in the same 3-bit field.
constexpr code_name referral_action_names[] = {
    {0, "Node-Referral"},   {1, "MS-Referral"},       {2, "MS-ACK"}, {3, "MS-Not-Registered"},
    {4, "Delegation-Hole"}, {5, "Not-Authoritative"}, {0, nullptr},
};

constexpr code_name locator_flag_names[] = {
    {0x0004, "L"},
    {0x0002, "p"},
    {0x0001, "R"},
    {0, nullptr},
};

constexpr uint16_t afi_none = 0, afi_ipv4 = 1, afi_ipv6 = 2, afi_lcaf = 16387;

enum class parse { ok, truncated, bad };

// An AFI and the address after it, printed after `label`. An AFI whose
// address length is unknown ends the message (bad).
parse address_print(dissector_options* o, reader& r, const char* label) {
    uint16_t afi;
    if (!r.be_u16(afi)) return parse::truncated;
    char text[64];
    const uint8_t* a;
    switch (afi) {
        case afi_none:
            ns_print(o, "%s(none)", label);
            return parse::ok;
        case afi_ipv4:
            if (!r.bytes(4, a)) return parse::truncated;
            ns_print(o, "%s%s", label, ipv4_to_text(a, text, sizeof text));
            return parse::ok;
        case afi_ipv6:
            if (!r.bytes(16, a)) return parse::truncated;
            ns_print(o, "%s%s", label, ipv6_to_text(a, text, sizeof text));
            return parse::ok;
        case afi_lcaf: {  // LISP Canonical Address Format (RFC 8060)
            fixed_view<6> h(nullptr);
            if (!r.view(h)) return parse::truncated;
            const unsigned lcaf_length = h.be_u16<4>();
            ns_print(o, "%sLCAF type %u, length %u", label, unsigned(h.u8<2>()), lcaf_length);
            if (!r.skip(lcaf_length)) return parse::truncated;
            return parse::ok;
        }
        default:
            ns_print(o, "%sAFI %u [unknown address length]", label, unsigned(afi));
            return parse::bad;
    }
}

// One EID-record with its locators (RFC 9301 section 5.4). Printed at -v.
parse record_print(dissector_options* o, reader& r, const code_name* actions) {
    fixed_view<10> h(nullptr);
    if (!r.view(h)) return parse::truncated;
    const uint32_t ttl = h.be_u32<0>();
    const unsigned locators = h.u8<4>(), mask_length = h.u8<5>();
    const unsigned action = h.be_u16<6>() >> 13, authoritative = h.be_u16<6>() & 0x1000;
    const unsigned map_version = h.be_u16<8>() & 0x0fff;
    parse status = address_print(o, r, "\n\t  EID ");
    if (status != parse::ok) return status;
    ns_print(o, "/%u, ttl %u, action %s (%u)%s, map version %u, locators %u", mask_length, ttl,
             code_to_name(actions, "unknown", action), action,
             authoritative ? ", authoritative" : "", map_version, locators);
    for (unsigned i = 0; i < locators; i++) {
        fixed_view<6> l(nullptr);
        if (!r.view(l)) return parse::truncated;
        status = address_print(o, r, "\n\t    RLOC ");
        if (status != parse::ok) return status;
        ns_print(o, ", priority %u, weight %u, m-priority %u, m-weight %u, flags [%s]",
                 unsigned(l.u8<0>()), unsigned(l.u8<1>()), unsigned(l.u8<2>()), unsigned(l.u8<3>()),
                 bits_to_names(locator_flag_names, "none", l.be_u16<4>()));
    }
    return parse::ok;
}

parse records_print(dissector_options* o, reader& r, unsigned count,
                    const code_name* actions = action_names) {
    for (unsigned i = 0; i < count; i++) {
        const parse status = record_print(o, r, actions);
        if (status != parse::ok) return status;
    }
    return parse::ok;
}

// Map-Request (RFC 9301 section 5.2): source EID, ITR-RLOC count + 1
// ITR-RLOCs, then the EID prefixes asked for.
parse request_print(dissector_options* o, reader& r, unsigned itr_count, unsigned count) {
    parse status = address_print(o, r, ", source EID ");
    if (status != parse::ok) return status;
    for (unsigned i = 0; i <= itr_count; i++) {
        status = address_print(o, r, i ? ", " : ", ITR-RLOC ");
        if (status != parse::ok) return status;
    }
    if (o->verbosity < 1) return parse::ok;
    for (unsigned i = 0; i < count; i++) {
        uint8_t reserved, mask_length;
        if (!r.u8(reserved) || !r.u8(mask_length)) return parse::truncated;
        status = address_print(o, r, "\n\t  EID ");
        if (status != parse::ok) return status;
        ns_print(o, "/%u", unsigned(mask_length));
    }
    return parse::ok;
}

}  // namespace

void lisp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (length < 4) return (void)ns_print(o, "LISP, bad length %u", length);
    reader whole(o, p);
    reader r = whole.sub(length);
    fixed_view<4> h(nullptr);
    if (!r.view(h)) return trunc(o, "lisp");
    const unsigned type = h.u8<0>() >> 4;
    const uint32_t flags = h.be_u32<0>() >> 8 & 0x0fffff;
    const unsigned count = h.u8<3>();
    ns_print(o, "LISP %s", code_to_name(lisp_type_names, "type %u", type));
    parse status = parse::ok;
    switch (type) {
        case encapsulated_control: {
            ns_print(o, ", flags [%s], length %u", bits_to_names(ecm_flag_names, "none", flags),
                     length);
            ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : ": ");
            return tunnel_inner_print(o, tunnel_inner::ip_any, r.pos(), length - 4);
        }
        case map_request: {
            uint64_t nonce;
            if (!r.be_u64(nonce)) return trunc(o, "lisp");
            ns_print(o, ", flags [%s], records %u, nonce 0x%016llx",
                     bits_to_names(request_flag_names, "none", flags), count,
                     static_cast<unsigned long long>(nonce));
            status = request_print(o, r, h.u8<2>() & 0x1f, count);
            break;
        }
        case map_reply:
        case map_referral: {
            uint64_t nonce;
            if (!r.be_u64(nonce)) return trunc(o, "lisp");
            ns_print(o, ", flags [%s], records %u, nonce 0x%016llx",
                     bits_to_names(type == map_reply ? reply_flag_names : nullptr, "none", flags),
                     count, static_cast<unsigned long long>(nonce));
            // Map-Referral records (RFC 8111 section 5.1) have the Map-Reply
            // layout, with referral actions and their referral set in the
            // locators.
            if (o->verbosity >= 1)
                status = records_print(o, r, count,
                                       type == map_reply ? action_names : referral_action_names);
            break;
        }
        case map_register:
        case map_notify:
        case map_notify_ack: {
            fixed_view<12> a(nullptr);
            if (!r.view(a)) return trunc(o, "lisp");
            const unsigned auth_length = a.be_u16<10>();
            ns_print(o,
                     ", flags [%s], records %u, nonce 0x%016llx, key id %u, algorithm %u, auth "
                     "length %u",
                     bits_to_names(type == map_register ? register_flag_names : notify_flag_names,
                                   "none", flags),
                     count, static_cast<unsigned long long>(a.be_u64<0>()), unsigned(a.u8<8>()),
                     unsigned(a.u8<9>()), auth_length);
            byte_view auth;
            if (!r.view_bytes(auth_length, auth)) {
                if (size_t(r.end() - p) >= length) return (void)ns_print(o, " [bad auth length]");
                return trunc(o, "lisp");
            }
            if (o->verbosity >= 1) {
                if (auth_length)
                    (void)print_unknown_data(o, auth.data(), "\n\t  auth ", int(auth_length));
                status = records_print(o, r, count);
            }
            break;
        }
        default:
            ns_print(o, ", length %u", length);
            if (o->verbosity >= 1) (void)print_unknown_data(o, p, "\n\t  ", int(length));
            return;
    }
    if (status == parse::truncated) {
        // The message's own length ended before the records did: a lying
        // count, unless the capture ended first.
        if (size_t(r.end() - p) >= length) return (void)ns_print(o, " [records past the message]");
        return trunc(o, "lisp");
    }
    if (status == parse::ok && o->verbosity >= 1 && r.remaining())
        ns_print(o, "\n\t  [%u bytes left over]", unsigned(r.remaining()));
}

}  // namespace netsift
