// The RPKI to Router protocol: versions 0 (RFC 6810) and 1 (RFC 8210) over
// TCP 323, every PDU type, with the PDU an Error Report quotes.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned header_length = 8;
constexpr unsigned max_quoted_depth = 1;  // an Error Report's PDU is not itself a report

enum : uint8_t {
    SERIAL_NOTIFY = 0,
    SERIAL_QUERY = 1,
    RESET_QUERY = 2,
    CACHE_RESPONSE = 3,
    IPV4_PREFIX = 4,
    IPV6_PREFIX = 6,
    END_OF_DATA = 7,
    CACHE_RESET = 8,
    ROUTER_KEY = 9,
    ERROR_REPORT = 10,
};

const code_name rpki_rtr_pdu_names[] = {
    {SERIAL_NOTIFY, "Serial Notify"},
    {SERIAL_QUERY, "Serial Query"},
    {RESET_QUERY, "Reset Query"},
    {CACHE_RESPONSE, "Cache Response"},
    {IPV4_PREFIX, "IPv4 Prefix"},
    {IPV6_PREFIX, "IPv6 Prefix"},
    {END_OF_DATA, "End of Data"},
    {CACHE_RESET, "Cache Reset"},
    {ROUTER_KEY, "Router Key"},
    {ERROR_REPORT, "Error Report"},
    {0, nullptr},
};

const code_name rpki_rtr_error_names[] = {
    {0, "Corrupt Data"},
    {1, "Internal Error"},
    {2, "No Data Available"},
    {3, "Invalid Request"},
    {4, "Unsupported Protocol Version"},
    {5, "Unsupported PDU Type"},
    {6, "Withdrawal of Unknown Record"},
    {7, "Duplicate Announcement Received"},
    {8, "Unexpected Protocol Version"},
    {0, nullptr},
};

// One PDU; returns its declared length, or 0 when the walk must stop.
unsigned pdu_print(dissector_options* o, reader r, unsigned depth, const char* indent) {
    fixed_view<header_length> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, " [|rpki-rtr]");
        return 0;
    }
    const unsigned version = h.u8<0>(), type = h.u8<1>(), word = h.be_u16<2>();
    const uint32_t pdu_length = h.be_u32<4>();
    ns_print(o, "%sRPKI-RTRv%u, %s PDU (%u), length %u", indent, version,
             code_to_name(rpki_rtr_pdu_names, "Unknown", type), type, pdu_length);
    if (pdu_length < header_length) {
        ns_print(o, " [bad length]");
        return 0;
    }
    reader v = r.sub(pdu_length - header_length);
    const bool cut = v.remaining() < pdu_length - header_length;
    uint32_t u32a, u32b, u32c, u32d;
    uint8_t flags, plen, max_len;
    const uint8_t* a;
    bool ok = true;
    switch (type) {
        case SERIAL_NOTIFY:
        case SERIAL_QUERY:
            ok = v.be_u32(u32a);
            if (ok) ns_print(o, ", session id %u, serial %u", word, u32a);
            break;
        case RESET_QUERY:
        case CACHE_RESET:
            break;
        case CACHE_RESPONSE:
            ns_print(o, ", session id %u", word);
            break;
        case IPV4_PREFIX:
        case IPV6_PREFIX:
            ok = v.u8(flags) && v.u8(plen) && v.u8(max_len) && v.skip(1) &&
                 v.bytes(type == IPV4_PREFIX ? 4 : 16, a) && v.be_u32(u32a);
            if (ok)
                ns_print(o, ", %s %s/%u-%u, origin AS %u", flags & 1 ? "announce" : "withdraw",
                         type == IPV4_PREFIX ? getname(o, a) : getname6(o, a), plen, max_len, u32a);
            break;
        case END_OF_DATA:
            ok = v.be_u32(u32a);
            if (ok) ns_print(o, ", session id %u, serial %u", word, u32a);
            // Version 1 adds the refresh, retry and expire intervals.
            if (ok && version >= 1) {
                ok = v.be_u32(u32b) && v.be_u32(u32c) && v.be_u32(u32d);
                if (ok) ns_print(o, ", refresh %us, retry %us, expire %us", u32b, u32c, u32d);
            }
            break;
        case ROUTER_KEY: {
            byte_view ski;
            ok = v.view_bytes(20, ski) && v.be_u32(u32a);
            if (!ok) break;
            ns_print(o, ", %s, AS %u, SKI ", (word >> 8) & 1 ? "announce" : "withdraw", u32a);
            for (size_t i = 0; i < ski.size(); i++) ns_print(o, "%02x", ski.u8(i));
            ns_print(o, ", key length %zu", v.remaining());
            if (o->verbosity >= 2) print_unknown_data(o, v.pos(), "\n\t    ", int(v.remaining()));
            break;
        }
        case ERROR_REPORT: {
            ns_print(o, ", error %s (%u)", code_to_name(rpki_rtr_error_names, "Unknown", word),
                     word);
            uint32_t quoted_length, text_length;
            if (!(ok = v.be_u32(quoted_length))) break;
            reader quoted = v.sub(quoted_length);
            if (quoted.remaining() < quoted_length) {
                ok = false;
                break;
            }
            if (quoted_length != 0 && o->verbosity >= 1) {
                if (depth < max_quoted_depth)
                    pdu_print(o, quoted, depth + 1, "\n\t    quoted: ");
                else
                    print_unknown_data(o, quoted.pos(), "\n\t    ", int(quoted_length));
            }
            if (!(ok = v.be_u32(text_length))) break;
            byte_view text;
            if (!(ok = text_length <= v.remaining() && v.view_bytes(text_length, text))) break;
            if (text_length != 0) {
                ns_print(o, ", text \"");
                print_escaped_n(o, text.data(), unsigned(text.size()), text.data() + text.size());
                ns_print(o, "\"");
            }
            break;
        }
        default:
            if (o->verbosity >= 1) print_unknown_data(o, v.pos(), "\n\t    ", int(v.remaining()));
            break;
    }
    if (!ok) {
        ns_print(o, cut ? " [|rpki-rtr]" : " [bad length]");
        return 0;
    }
    if (cut) {
        ns_print(o, " [|rpki-rtr]");
        return 0;
    }
    return pdu_length;
}

}  // namespace

void rpki_rtr_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, ":");
    reader r = reader(o, p).sub(length);
    unsigned offset = 0;
    while (offset < length && !r.empty()) {
        const unsigned used = pdu_print(o, r, 0, o->verbosity ? "\n\t" : " ");
        if (used == 0 || used > r.remaining()) return;
        if (!r.skip(used)) return;
        offset += used;
    }
    if (offset < length) ns_print(o, " [|rpki-rtr]");
}

}  // namespace netsift
