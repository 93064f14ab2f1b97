// Babel (RFC 8966): the packet header, every TLV of the body and of the
// packet trailer, and the sub-TLVs that follow a TLV's own fields. Also the
// TLVs of the HMAC extension (RFC 7298), MAC authentication (RFC 8967), the
// source-prefix sub-TLV (RFC 9079), IPv4 via IPv6 (RFC 9229) and the
// timestamp sub-TLV (RFC 9616).
#include <cstring>

#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr uint8_t babel_magic = 42;

enum : uint8_t {
    TLV_PAD1 = 0,
    TLV_PADN = 1,
    TLV_ACK_REQ = 2,
    TLV_ACK = 3,
    TLV_HELLO = 4,
    TLV_IHU = 5,
    TLV_ROUTER_ID = 6,
    TLV_NEXT_HOP = 7,
    TLV_UPDATE = 8,
    TLV_REQUEST = 9,
    TLV_MH_REQUEST = 10,
    TLV_TSPC = 11,
    TLV_HMAC = 12,
    TLV_MAC = 16,
    TLV_PC = 17,
    TLV_CHALLENGE_REQUEST = 18,
    TLV_CHALLENGE_REPLY = 19,
};

const code_name babel_tlv_names[] = {
    {TLV_PAD1, "Pad1"},
    {TLV_PADN, "PadN"},
    {TLV_ACK_REQ, "Acknowledgment Request"},
    {TLV_ACK, "Acknowledgment"},
    {TLV_HELLO, "Hello"},
    {TLV_IHU, "IHU"},
    {TLV_ROUTER_ID, "Router-Id"},
    {TLV_NEXT_HOP, "Next Hop"},
    {TLV_UPDATE, "Update"},
    {TLV_REQUEST, "Route Request"},
    {TLV_MH_REQUEST, "Seqno Request"},
    {TLV_TSPC, "TS/PC"},
    {TLV_HMAC, "HMAC"},
    {TLV_MAC, "MAC"},
    {TLV_PC, "PC"},
    {TLV_CHALLENGE_REQUEST, "Challenge Request"},
    {TLV_CHALLENGE_REPLY, "Challenge Reply"},
    {0, nullptr},
};

enum : uint8_t {
    SUB_PAD1 = 0,
    SUB_PADN = 1,
    SUB_DIVERSITY = 2,
    SUB_TIMESTAMP = 3,
    SUB_SOURCE_PREFIX = 128,
};

const code_name babel_sub_tlv_names[] = {
    {SUB_PAD1, "Pad1"},
    {SUB_PADN, "PadN"},
    {SUB_DIVERSITY, "Diversity"},
    {SUB_TIMESTAMP, "Timestamp"},
    {SUB_SOURCE_PREFIX, "Source Prefix"},
    {0, nullptr},
};

// Address encodings (RFC 8966 4.1.5, RFC 9229).
enum : uint8_t { AE_WILDCARD = 0, AE_IPV4 = 1, AE_IPV6 = 2, AE_LINK_LOCAL = 3, AE_V4_VIA_V6 = 4 };

// What earlier TLVs of the same packet set for later ones (RFC 8966
// 4.5): the default prefixes that compressed updates take their omitted
// leading bytes from.
struct parser_state {
    uint8_t prefix4[4] = {};
    uint8_t prefix6[16] = {};
};

// Interval and time fields count centiseconds.
void centiseconds_print(dissector_options* o, const char* label, unsigned cs) {
    ns_print(o, " %s %u.%02us", label, cs / 100, cs % 100);
}

void address_text_print(dissector_options* o, uint8_t ae, const uint8_t* addr) {
    char text[64];
    if (ae == AE_IPV4 || ae == AE_V4_VIA_V6)
        ns_print(o, "%s", ipv4_to_text(addr, text, sizeof text));
    else
        ns_print(o, "%s", ipv6_to_text(addr, text, sizeof text));
}

// What reading a field came to: done, out of bytes (the caller tells a cut
// capture from a short TLV), or a remark already printed.
enum class field { ok, short_read, bad };

// An address field of an IHU or Next Hop TLV.
field address_print(dissector_options* o, reader& r, uint8_t ae) {
    uint8_t addr[16] = {};
    switch (ae) {
        case AE_WILDCARD:
            ns_print(o, " any");
            return field::ok;
        case AE_IPV4:
            if (!r.copy(addr, 4)) return field::short_read;
            break;
        case AE_IPV6:
            if (!r.copy(addr, 16)) return field::short_read;
            break;
        case AE_LINK_LOCAL:
            // fe80::/64 followed by the 8 bytes sent.
            addr[0] = 0xfe;
            addr[1] = 0x80;
            if (!r.copy(addr + 8, 8)) return field::short_read;
            break;
        default:
            ns_print(o, " [unknown AE %u]", ae);
            return field::bad;
    }
    ns_print(o, " ");
    address_text_print(o, ae, addr);
    return field::ok;
}

// A prefix of `plen` bits whose first `omitted` bytes come from the
// packet's default prefix of that family (RFC 8966 4.1.5). The prefix
// becomes the new default when `set_default` is true.
field prefix_print(dissector_options* o, reader& r, uint8_t ae, unsigned plen, unsigned omitted,
                   parser_state& state, bool set_default) {
    uint8_t addr[16] = {};
    unsigned max_bits, sent;
    switch (ae) {
        case AE_WILDCARD:
            if (plen != 0 || omitted != 0) {
                ns_print(o, " [bad wildcard prefix]");
                return field::bad;
            }
            ns_print(o, " any");
            return field::ok;
        case AE_IPV4:
        case AE_V4_VIA_V6:
            max_bits = 32;
            break;
        case AE_IPV6:
            max_bits = 128;
            break;
        case AE_LINK_LOCAL:
            // Only the 64-bit interface identifier is sent.
            if (plen > 128 || omitted != 0) {
                ns_print(o, " [bad prefix]");
                return field::bad;
            }
            addr[0] = 0xfe;
            addr[1] = 0x80;
            if (!r.copy(addr + 8, 8)) return field::short_read;
            ns_print(o, " ");
            address_text_print(o, ae, addr);
            ns_print(o, "/%u", plen);
            return field::ok;
        default:
            ns_print(o, " [unknown AE %u]", ae);
            return field::bad;
    }
    const unsigned max_bytes = max_bits / 8;
    const unsigned total = (plen + 7) / 8;
    if (plen > max_bits || omitted > max_bytes || omitted > total) {
        ns_print(o, " [bad prefix length %u omitted %u]", plen, omitted);
        return field::bad;
    }
    uint8_t* base = max_bits == 32 ? state.prefix4 : state.prefix6;
    std::memcpy(addr, base, omitted);
    sent = total - omitted;
    if (!r.copy(addr + omitted, sent)) return field::short_read;
    ns_print(o, " ");
    address_text_print(o, ae, addr);
    ns_print(o, "/%u", plen);
    if (set_default) std::memcpy(base, addr, max_bytes);
    return field::ok;
}

// The sub-TLVs after a TLV's own fields (RFC 8966 4.4); `tlv` is the TLV
// type, since a timestamp means one thing in a Hello and another in an IHU.
// `cut` tells that the capture ended inside the TLV: the caller then prints
// the marker, and a short sub-TLV is no fault of the packet.
// `ae` is the enclosing TLV's address encoding, the family of a source prefix.
void sub_tlvs_print(dissector_options* o, reader r, uint8_t tlv, bool cut, uint8_t ae = AE_IPV6) {
    while (!r.empty()) {
        uint8_t type, length;
        if (!r.u8(type)) return;
        if (type == SUB_PAD1) {
            if (o->verbosity >= 2) ns_print(o, "\n\t    sub-TLV Pad1");
            continue;
        }
        if (!r.u8(length)) {
            if (!cut) ns_print(o, " [bad sub-TLV length]");
            return;
        }
        ns_print(o, "\n\t    sub-TLV %s (%u)%s", code_to_name(babel_sub_tlv_names, "Unknown", type),
                 type, type >= 128 ? " mandatory" : "");
        reader s = r.sub(length);
        if (s.remaining() < length) {
            if (!cut) ns_print(o, " [bad length %u]", length);
            return;
        }
        switch (type) {
            case SUB_PADN:
                ns_print(o, " length %u", length);
                break;
            case SUB_DIVERSITY: {
                ns_print(o, " channels");
                uint8_t c;
                while (s.u8(c)) ns_print(o, " %u", c);
                break;
            }
            case SUB_TIMESTAMP: {
                uint32_t t1, t2;
                if (tlv == TLV_HELLO && length == 4 && s.be_u32(t1)) {
                    ns_print(o, " transmit %u", t1);
                } else if (tlv == TLV_IHU && length == 8 && s.be_u32(t1) && s.be_u32(t2)) {
                    ns_print(o, " origin %u receive %u", t1, t2);
                } else {
                    ns_print(o, " [bad length %u]", length);
                    print_unknown_data(o, s.pos(), "\n\t      ", int(s.remaining()));
                }
                break;
            }
            case SUB_SOURCE_PREFIX: {
                uint8_t plen;
                if (!s.u8(plen)) {
                    ns_print(o, " [bad length %u]", length);
                    break;
                }
                // RFC 9079: the family is the enclosing TLV's.
                const bool v4 = ae == AE_IPV4 || ae == AE_V4_VIA_V6;
                const unsigned bytes = (plen + 7u) / 8;
                uint8_t addr[16] = {};
                if (plen > (v4 ? 32u : 128u) || bytes != s.remaining() || !s.copy(addr, bytes)) {
                    ns_print(o, " [bad length %u]", length);
                    break;
                }
                char text[64];
                ns_print(o, " %s/%u",
                         v4 ? ipv4_to_text(addr, text, sizeof text)
                            : ipv6_to_text(addr, text, sizeof text),
                         plen);
                break;
            }
            default:
                print_unknown_data(o, s.pos(), "\n\t      ", int(s.remaining()));
                break;
        }
    }
}

const char* flag_text(uint8_t flags) {
    switch (flags & 0xc0) {
        case 0x80:
            return " [Prefix]";
        case 0x40:
            return " [Router-Id]";
        case 0xc0:
            return " [Prefix, Router-Id]";
        default:
            return "";
    }
}

// One TLV's body at -v; `cut` as for sub_tlvs_print.
void tlv_body_print(dissector_options* o, uint8_t type, reader b, parser_state& state, bool cut) {
    field f;
    uint16_t u16a, u16b, u16c;
    uint8_t ae, u8a, plen, omitted;
    uint32_t u32;
    uint64_t router_id;
    switch (type) {
        case TLV_PADN:
            ns_print(o, " length %zu", b.remaining());
            return;
        case TLV_ACK_REQ:
            if (!b.skip(2) || !b.be_u16(u16a) || !b.be_u16(u16b)) break;
            ns_print(o, " nonce 0x%04x", u16a);
            centiseconds_print(o, "interval", u16b);
            return;
        case TLV_ACK:
            if (!b.be_u16(u16a)) break;
            ns_print(o, " nonce 0x%04x", u16a);
            return;
        case TLV_HELLO:
            if (!b.be_u16(u16a) || !b.be_u16(u16b) || !b.be_u16(u16c)) break;
            ns_print(o, "%s seqno %u", u16a & 0x8000 ? " Unicast" : " Multicast", u16b);
            if (u16a & 0x7fff) ns_print(o, " flags 0x%04x", u16a);
            centiseconds_print(o, "interval", u16c);
            return sub_tlvs_print(o, b, type, cut);
        case TLV_IHU:
            if (!b.u8(ae) || !b.skip(1) || !b.be_u16(u16a) || !b.be_u16(u16b)) break;
            if ((f = address_print(o, b, ae)) != field::ok) goto failed;
            ns_print(o, " rxcost %u", u16a);
            centiseconds_print(o, "interval", u16b);
            return sub_tlvs_print(o, b, type, cut);
        case TLV_ROUTER_ID:
            if (!b.skip(2) || !b.be_u64(router_id)) break;
            ns_print(o, " %016llx", static_cast<unsigned long long>(router_id));
            return sub_tlvs_print(o, b, type, cut);
        case TLV_NEXT_HOP:
            if (!b.u8(ae) || !b.skip(1)) break;
            if ((f = address_print(o, b, ae)) != field::ok) goto failed;
            return sub_tlvs_print(o, b, type, cut);
        case TLV_UPDATE:
            if (!b.u8(ae) || !b.u8(u8a) || !b.u8(plen) || !b.u8(omitted) || !b.be_u16(u16a) ||
                !b.be_u16(u16b) || !b.be_u16(u16c))
                break;
            if ((f = prefix_print(o, b, ae, plen, omitted, state, u8a & 0x80)) != field::ok)
                goto failed;
            ns_print(o, "%s metric %u%s seqno %u", flag_text(u8a), u16c,
                     u16c == 0xffff ? " (retraction)" : "", u16b);
            centiseconds_print(o, "interval", u16a);
            if (u8a & 0x3f) ns_print(o, " flags 0x%02x", u8a);
            return sub_tlvs_print(o, b, type, cut, ae);
        case TLV_REQUEST:
            if (!b.u8(ae) || !b.u8(plen)) break;
            if ((f = prefix_print(o, b, ae, plen, 0, state, false)) != field::ok) goto failed;
            return sub_tlvs_print(o, b, type, cut, ae);
        case TLV_MH_REQUEST:
            if (!b.u8(ae) || !b.u8(plen) || !b.be_u16(u16a) || !b.u8(u8a) || !b.skip(1) ||
                !b.be_u64(router_id))
                break;
            if ((f = prefix_print(o, b, ae, plen, 0, state, false)) != field::ok) goto failed;
            ns_print(o, " seqno %u hop-count %u router-id %016llx", u16a, u8a,
                     static_cast<unsigned long long>(router_id));
            return sub_tlvs_print(o, b, type, cut, ae);
        case TLV_TSPC:
            if (!b.be_u16(u16a) || !b.be_u32(u32)) break;
            ns_print(o, " packet counter %u timestamp %u", u16a, u32);
            return;
        case TLV_HMAC:
            if (!b.be_u16(u16a)) break;
            ns_print(o, " key-id %u", u16a);
            if (o->verbosity >= 2) print_unknown_data(o, b.pos(), "\n\t    ", int(b.remaining()));
            return;
        case TLV_MAC:
            ns_print(o, " length %zu", b.remaining());
            if (o->verbosity >= 2) print_unknown_data(o, b.pos(), "\n\t    ", int(b.remaining()));
            return;
        case TLV_PC: {
            if (!b.be_u32(u32)) break;
            ns_print(o, " counter %u index", u32);
            uint8_t c;
            while (b.u8(c)) ns_print(o, "%02x", c);
            return;
        }
        case TLV_CHALLENGE_REQUEST:
        case TLV_CHALLENGE_REPLY: {
            ns_print(o, " nonce ");
            uint8_t c;
            while (b.u8(c)) ns_print(o, "%02x", c);
            return;
        }
        default:
            print_unknown_data(o, b.pos(), "\n\t    ", int(b.remaining()));
            return;
    }
    f = field::short_read;
failed:
    if (f == field::short_read && !cut) ns_print(o, " [bad length]");
}

// The TLVs of the body or of the trailer, `r` bounded by their length and
// the capture; `declared` is that length.
void tlvs_print(dissector_options* o, reader r, size_t declared, parser_state& state) {
    const bool cut = r.remaining() < declared;
    bool first = true;
    while (!r.empty()) {
        uint8_t type, length;
        if (!r.u8(type)) break;
        const char* name = code_to_name(babel_tlv_names, "TLV %u", type);
        if (type == TLV_PAD1) {
            if (o->verbosity >= 1) ns_print(o, "\n\t  Pad1");
            continue;
        }
        if (!r.u8(length)) break;
        if (o->verbosity == 0) {
            if (type != TLV_PADN) {
                ns_print(o, "%s%s", first ? " " : ", ", name);
                first = false;
            }
        } else {
            ns_print(o, "\n\t  %s", name);
        }
        reader b = r.sub(length);
        const bool tlv_cut = b.remaining() < length;
        // A TLV that runs past the body (not just past the capture) ends the walk.
        if (tlv_cut && !cut) return (void)ns_print(o, " [bad TLV length %u]", length);
        if (o->verbosity >= 1) {
            tlv_body_print(o, type, b, state, tlv_cut);
        } else if (type == TLV_UPDATE) {
            // The prefix names the route; decoding it also keeps the default
            // prefixes right for the updates after it.
            uint8_t ae, flags, plen, omitted;
            if (b.u8(ae) && b.u8(flags) && b.u8(plen) && b.u8(omitted) && b.skip(6) &&
                prefix_print(o, b, ae, plen, omitted, state, flags & 0x80) == field::bad)
                return;
        }
        if (tlv_cut) break;
    }
    if (cut) ns_print(o, " [|babel]");
}

}  // namespace

void babel_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<4> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, "babel [|babel]");
    if (h.u8<0>() != babel_magic) return (void)ns_print(o, "babel (invalid magic %u)", h.u8<0>());
    const unsigned version = h.u8<1>();
    if (version != 2) {
        ns_print(o, "babel version %u, length %u", version, length);
        return;
    }
    const unsigned body_length = h.be_u16<2>();
    ns_print(o, "babel 2 (%u)", body_length);
    parser_state state;
    unsigned body = body_length;
    if (4u + body_length > length) {
        ns_print(o, " [bad body length %u > %u]", body_length, length - 4);
        body = length >= 4 ? length - 4 : 0;
    }
    if (o->verbosity == 0) ns_print(o, ":");
    tlvs_print(o, r.sub(body), body, state);
    // RFC 8966 4.2: what follows the body up to the end of the datagram is the
    // packet trailer, of TLVs (RFC 8967 puts its MAC TLVs there).
    if (length > 4u + body && o->verbosity >= 1 && !r.empty()) {
        ns_print(o, "\n\t  Packet trailer (%u bytes):", length - 4 - body);
        tlvs_print(o, r.sub(length - 4 - body), length - 4 - body, state);
    }
}

}  // namespace netsift
