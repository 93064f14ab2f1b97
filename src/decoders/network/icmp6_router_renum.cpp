// ICMPv6 router renumbering (RFC 2894), type 138: the header, and for a
// command its match-prefix part and use-prefix parts.
#include <arpa/inet.h>

#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned rr_header_length = 16;
constexpr unsigned match_prefix_length = 24;
constexpr unsigned use_prefix_length = 32;
// The operand length counts 8-byte units: 3 for the match part, 4 for each
// use part (RFC 2894 section 3.1).
constexpr unsigned match_units = 3;
constexpr unsigned use_units = 4;

void rr_truncated(dissector_options* o) {
    trunc(o, "icmp6");
}

// The prefix text, "?" when it cannot be converted.
const char* prefix_text(const uint8_t* addr16, char* buf, size_t size) {
    const char* text = ipv6_to_text(addr16, buf, size);
    return text ? text : "?";
}

const char* lifetime_text(uint32_t value, const char* name, char* buf, size_t size) {
    if (value == 0xFFFFFFFF)
        std::snprintf(buf, size, "%s=infty,", name);
    else
        std::snprintf(buf, size, "%s=%u,", name, value);
    return buf;
}

void use_prefix_print(dissector_options* o, const fixed_view<use_prefix_length>& u) {
    ns_print(o, "%s", o->verbosity >= 2 ? "\n\t" : " ");
    ns_print(o, "use(");
    if (u.be_u32<12>() != 0) {
        const uint8_t flags = u.u8<12>();
        ns_print(o, "%s%s,", (flags & 0x80) ? "V" : "", (flags & 0x40) ? "P" : "");
    }
    if (o->verbosity >= 1) {
        char vl[32], pl[32];
        ns_print(o, "mask=0x%x,raflags=0x%x,%s%s", unsigned(u.u8<2>()), unsigned(u.u8<3>()),
                 lifetime_text(u.be_u32<4>(), "vltime", vl, sizeof vl),
                 lifetime_text(u.be_u32<8>(), "pltime", pl, sizeof pl));
    }
    char text[INET6_ADDRSTRLEN];
    ns_print(o, "%s/%u/%u", prefix_text(u.at<16, 16>(), text, sizeof text), unsigned(u.u8<0>()),
             unsigned(u.u8<1>()));
    ns_print(o, ")");
}

}  // namespace

void router_renum_print(dissector_options* o, const uint8_t* p, const uint8_t* end) {
    if (p == nullptr || p > end) return;
    reader r(p, end);
    fixed_view<rr_header_length> h(nullptr);
    if (!r.view(h)) return rr_truncated(o);
    switch (const unsigned code = h.u8<1>()) {
        case 0:
            ns_print(o, "router renum: command");
            break;
        case 1:
            ns_print(o, "router renum: result");
            break;
        case 255:
            ns_print(o, "router renum: sequence number reset");
            break;
        default:
            ns_print(o, "router renum: code-#%d", int(code));
            break;
    }
    ns_print(o, ", seq=%u", h.be_u32<4>());
    if (o->verbosity >= 1) {
        ns_print(o, "[");
        if (const uint8_t flags = h.u8<9>())
            ns_print(o, "%s%s%s%s%s,", (flags & 0x80) ? "T" : "", (flags & 0x40) ? "R" : "",
                     (flags & 0x20) ? "A" : "", (flags & 0x10) ? "S" : "",
                     (flags & 0x08) ? "P" : "");
        ns_print(o, "seg=%u,", unsigned(h.u8<8>()));
        ns_print(o, "maxdelay=%u", unsigned(h.be_u16<10>()));
        if (const uint32_t reserved = h.be_u32<12>()) ns_print(o, "rsvd=0x%x", reserved);
        ns_print(o, "]");
    }
    if (h.u8<1>() != 0) return;

    // A command: the match-prefix part, then its use-prefix parts.
    fixed_view<match_prefix_length> m(nullptr);
    if (!r.view(m)) return rr_truncated(o);
    ns_print(o, "%s", o->verbosity >= 2 ? "\n\t" : " ");
    ns_print(o, "match(");
    switch (const unsigned op = m.u8<0>()) {
        case 1:
            ns_print(o, "add");
            break;
        case 2:
            ns_print(o, "change");
            break;
        case 3:
            ns_print(o, "setglobal");
            break;
        default:
            ns_print(o, "#%u", op);
            break;
    }
    if (o->verbosity >= 1)
        ns_print(o, ",ord=%u,min=%u,max=%u", unsigned(m.u8<2>()), unsigned(m.u8<4>()),
                 unsigned(m.u8<5>()));
    char text[INET6_ADDRSTRLEN];
    ns_print(o, ",%s/%u", prefix_text(m.at<8, 16>(), text, sizeof text), unsigned(m.u8<3>()));
    ns_print(o, ")");

    const unsigned operand_units = m.u8<1>();
    if (operand_units < match_units || (operand_units - match_units) % use_units)
        return rr_truncated(o);
    const unsigned use_parts = (operand_units - match_units) / use_units;
    for (unsigned k = 0; k < use_parts; k++) {
        fixed_view<use_prefix_length> u(nullptr);
        if (!r.view(u)) return rr_truncated(o);
        use_prefix_print(o, u);
    }
}

}  // namespace netsift
