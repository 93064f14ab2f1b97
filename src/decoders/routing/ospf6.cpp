// OSPF for IPv6, version 3 (RFC 5340): the common header with its instance
// ID, the five packet types, and the LSAs of RFC 5340 A.4 by function code
// with their flooding scope; address-family instance IDs from RFC 5838.
#include <cstdio>

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/ospf.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned header_length = 16;
constexpr unsigned lsa_header_length = 20;
constexpr uint32_t option_lls = 0x000200;
constexpr uint32_t option_authentication_trailer = 0x000400;

// Options (RFC 5340 A.2; AF from RFC 5838, L and AT from RFC 5613 and 7166).
constexpr code_name option_names[] = {
    {0x000001, "V6"},   {0x000002, "External"}, {0x000004, "Deprecated"},
    {0x000008, "NSSA"}, {0x000010, "Router"},   {0x000020, "Demand Circuit"},
    {0x000100, "AF"},   {0x000200, "LLS"},      {0x000400, "Authentication Trailer"},
    {0, nullptr},
};

constexpr code_name dd_flag_names[] = {
    {0x01, "Master"},
    {0x02, "More"},
    {0x04, "Init"},
    {0, nullptr},
};

// Function codes of the LS type (RFC 5340 A.4.2.1).
constexpr code_name lsa_function_names[] = {
    {1, "Router"},
    {2, "Network"},
    {3, "Inter-Area Prefix"},
    {4, "Inter-Area Router"},
    {5, "AS-External"},
    {6, "Multicast Group"},
    {7, "NSSA"},
    {8, "Link"},
    {9, "Intra-Area Prefix"},
    {11, "Grace"},
    {12, "Router Information"},
    {0, nullptr},
};

constexpr const char* scope_names[4] = {"Link Local", "Area Local", "AS Wide", "Reserved"};

constexpr code_name router_flag_names[] = {
    {0x01, "ABR"}, {0x02, "ASBR"}, {0x04, "Virtual"}, {0x08, "Wildcard"}, {0x10, "NSSA Translator"},
    {0, nullptr},
};

constexpr code_name prefix_option_names[] = {
    {0x01, "NoUnicast"}, {0x02, "LocalAddress"}, {0x04, "Multicast"},
    {0x08, "Propagate"}, {0x10, "DN"},           {0, nullptr},
};

constexpr code_name external_flag_names[] = {
    {0x01, "Tag"},
    {0x02, "Forwarding Address"},
    {0x04, "External Type 2"},
    {0, nullptr},
};

const char* id_text(const uint8_t* a) {
    static thread_local char buf[8][16];
    static thread_local unsigned next;
    char* b = buf[next++ & 7];
    std::snprintf(b, 16, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    return b;
}

const char* lsa_type_text(uint16_t ls_type) {
    static thread_local char buf[4][96];
    static thread_local unsigned next;
    char* b = buf[next++ & 3];
    std::snprintf(b, 96, "%s LSA (0x%04x, %s scope%s)",
                  code_to_name(lsa_function_names, "Unknown", ls_type & 0x1fff), ls_type,
                  scope_names[(ls_type >> 13) & 3], ls_type & 0x8000 ? ", U" : "");
    return b;
}

// One address prefix (RFC 5340 A.4.1): length, options, a 16-bit field whose
// meaning the LSA gives, then the prefix in whole 32-bit words. `left` is
// what remains of the LSA; false when the capture ran out.
bool print_prefix(dissector_options* o, reader& r, unsigned& left, const char* third_name, bool* ok,
                  uint16_t* third = nullptr) {
    *ok = false;
    fixed_view<4> h(nullptr);
    if (left < 4) return ns_print(o, " [prefix beyond the LSA]"), true;
    if (!r.view(h)) return false;
    left -= 4;
    const unsigned bits = h.u8<0>();
    if (bits > 128) return ns_print(o, "\n\t      [bad prefix length %u]", bits), true;
    const unsigned words = (bits + 31) / 32;
    if (words * 4 > left) return ns_print(o, "\n\t      [prefix beyond the LSA]"), true;
    uint8_t addr[16] = {};
    if (!r.copy(addr, words * 4)) return false;
    left -= words * 4;
    char text[64];
    ipv6_to_text(addr, text, sizeof text);
    ns_print(o, "\n\t      %s/%u, Options [%s]", text, bits,
             bits_to_names(prefix_option_names, "none", h.u8<1>()));
    if (third_name) ns_print(o, ", %s %u", third_name, h.be_u16<2>());
    if (third) *third = h.be_u16<2>();
    *ok = true;
    return true;
}

bool print_prefixes(dissector_options* o, reader& r, unsigned& left, unsigned count,
                    const char* third_name) {
    for (unsigned i = 0; i < count; i++) {
        bool ok;
        if (!print_prefix(o, r, left, third_name, &ok)) return false;
        if (!ok) return true;
    }
    return true;
}

void print_lsa_header(dissector_options* o, const fixed_view<lsa_header_length>& h) {
    const uint16_t age = h.be_u16<0>();
    ns_print(o, "\n\t  %s, Link State ID %s, Advertising Router %s", lsa_type_text(h.be_u16<2>()),
             id_text(h.at<4, 4>()), id_text(h.at<8, 4>()));
    ns_print(o, "\n\t    seq 0x%08x, age %us%s, checksum 0x%04x, length %u", h.be_u32<12>(),
             age & 0x7fffu, age & 0x8000 ? " DoNotAge" : "", h.be_u16<16>(), h.be_u16<18>());
}

bool print_lsa_body(dissector_options* o, reader& r, uint16_t ls_type, unsigned left) {
    switch (ls_type & 0x1fff) {
        case 1: {  // router-LSA, A.4.3
            fixed_view<4> h(nullptr);
            if (left < 4) break;
            if (!r.view(h)) return false;
            left -= 4;
            ns_print(o, "\n\t    Router Flags [%s]",
                     bits_to_names(router_flag_names, "none", h.u8<0>()));
            ns_print(o, ", Options [%s]",
                     bits_to_names(option_names, "none", h.be_u32<0>() & 0xffffff));
            while (left >= 16) {
                fixed_view<16> l(nullptr);
                if (!r.view(l)) return false;
                left -= 16;
                const unsigned type = l.u8<0>();
                const char* name = type == 1   ? "Point-to-point to"
                                   : type == 2 ? "Transit Network, Designated Router"
                                   : type == 4 ? "Virtual Link to"
                                               : "Unknown link type";
                ns_print(o,
                         "\n\t      %s Neighbor Router-ID %s, Neighbor Interface-ID %u, "
                         "Interface-ID %u, metric %u",
                         name, id_text(l.at<12, 4>()), l.be_u32<8>(), l.be_u32<4>(), l.be_u16<2>());
                if (type != 1 && type != 2 && type != 4) ns_print(o, " (type %u)", type);
            }
            break;
        }
        case 2: {  // network-LSA, A.4.4
            fixed_view<4> h(nullptr);
            if (left < 4) break;
            if (!r.view(h)) return false;
            left -= 4;
            ns_print(o, "\n\t    Options [%s]",
                     bits_to_names(option_names, "none", h.be_u32<0>() & 0xffffff));
            while (left >= 4) {
                fixed_view<4> a(nullptr);
                if (!r.view(a)) return false;
                left -= 4;
                ns_print(o, "\n\t      Attached Router %s", id_text(a.data()));
            }
            break;
        }
        case 3: {  // inter-area-prefix-LSA, A.4.5
            fixed_view<4> h(nullptr);
            if (left < 4) break;
            if (!r.view(h)) return false;
            left -= 4;
            ns_print(o, "\n\t    metric %u", h.be_u32<0>() & 0xffffff);
            if (!print_prefixes(o, r, left, 1, nullptr)) return false;
            break;
        }
        case 4: {  // inter-area-router-LSA, A.4.6
            fixed_view<12> h(nullptr);
            if (left < 12) break;
            if (!r.view(h)) return false;
            left -= 12;
            ns_print(o, "\n\t    Options [%s], metric %u, Destination Router-ID %s",
                     bits_to_names(option_names, "none", h.be_u32<0>() & 0xffffff),
                     h.be_u32<4>() & 0xffffff, id_text(h.at<8, 4>()));
            break;
        }
        case 5:
        case 7: {  // AS-external-LSA A.4.7, NSSA-LSA A.4.8
            fixed_view<4> h(nullptr);
            if (left < 4) break;
            if (!r.view(h)) return false;
            left -= 4;
            const uint8_t flags = h.u8<0>();
            ns_print(o, "\n\t    Flags [%s], metric %u",
                     bits_to_names(external_flag_names, "none", flags), h.be_u32<0>() & 0xffffff);
            bool ok;
            uint16_t referenced_type = 0;
            if (!print_prefix(o, r, left, nullptr, &ok, &referenced_type)) return false;
            if (!ok) return true;
            // The referenced LS type sits where other prefixes keep their metric;
            // a referenced link state ID follows only when it is not zero.
            if (referenced_type) ns_print(o, ", Referenced %s", lsa_type_text(referenced_type));
            if (flags & 0x02) {
                uint8_t fwd[16];
                if (left < 16) return ns_print(o, " [forwarding address beyond the LSA]"), true;
                if (!r.copy(fwd, 16)) return false;
                left -= 16;
                char text[64];
                ipv6_to_text(fwd, text, sizeof text);
                ns_print(o, "\n\t      Forwarding Address %s", text);
            }
            if (flags & 0x01) {
                uint32_t tag;
                if (left < 4) return ns_print(o, " [route tag beyond the LSA]"), true;
                if (!r.be_u32(tag)) return false;
                left -= 4;
                ns_print(o, "\n\t      Route Tag %u", tag);
            }
            if (referenced_type && left >= 4) {
                fixed_view<4> id(nullptr);
                if (!r.view(id)) return false;
                left -= 4;
                ns_print(o, "\n\t      Referenced Link State ID %s", id_text(id.data()));
            }
            break;
        }
        case 8: {  // link-LSA, A.4.9
            fixed_view<24> h(nullptr);
            if (left < 24) break;
            if (!r.view(h)) return false;
            left -= 24;
            char text[64];
            ipv6_to_text(h.at<4, 16>(), text, sizeof text);
            ns_print(o, "\n\t    Priority %u, Options [%s], Link-local address %s, %u prefix%s",
                     h.u8<0>(), bits_to_names(option_names, "none", h.be_u32<0>() & 0xffffff), text,
                     h.be_u32<20>(), h.be_u32<20>() == 1 ? "" : "es");
            if (!print_prefixes(o, r, left, h.be_u32<20>(), nullptr)) return false;
            break;
        }
        case 9: {  // intra-area-prefix-LSA, A.4.10
            fixed_view<12> h(nullptr);
            if (left < 12) break;
            if (!r.view(h)) return false;
            left -= 12;
            ns_print(o,
                     "\n\t    %u prefix%s, Referenced %s, Link State ID %s, Advertising Router %s",
                     h.be_u16<0>(), h.be_u16<0>() == 1 ? "" : "es", lsa_type_text(h.be_u16<2>()),
                     id_text(h.at<4, 4>()), id_text(h.at<8, 4>()));
            if (!print_prefixes(o, r, left, h.be_u16<0>(), "metric")) return false;
            break;
        }
        case 11:  // grace-LSA, RFC 5187
            return ospf_print_grace_tlvs(o, r, left);
        case 12:  // router-information-LSA, RFC 7770
            return ospf_print_router_info_tlvs(o, r, left);
        default:
            break;
    }
    if (left == 0) return true;
    byte_view rest;
    if (!r.view_bytes(left, rest)) {
        print_unknown_data(o, r.pos(), "\n\t    ", int(left));
        return false;
    }
    print_unknown_data(o, rest.data(), "\n\t    ", int(left));
    return true;
}

bool print_lsa_headers(dissector_options* o, reader& r, unsigned left) {
    while (left >= lsa_header_length) {
        fixed_view<lsa_header_length> h(nullptr);
        if (!r.view(h)) return false;
        left -= lsa_header_length;
        print_lsa_header(o, h);
    }
    if (left) ns_print(o, "\n\t  [%u trailing bytes]", left);
    return true;
}

bool print_body(dissector_options* o, reader& r, unsigned type, unsigned left, uint32_t& options) {
    switch (type) {
        case 1: {  // Hello, A.3.2
            fixed_view<20> h(nullptr);
            if (left < 20) return ns_print(o, " [short hello]"), true;
            if (!r.view(h)) return false;
            left -= 20;
            options = h.be_u32<4>() & 0xffffff;
            ns_print(o,
                     "\n\tInterface-ID %u, Priority %u, Options [%s], Hello Interval %us, Dead "
                     "Interval %us",
                     h.be_u32<0>(), h.u8<4>(),
                     bits_to_names(option_names, "none", h.be_u32<4>() & 0xffffff), h.be_u16<8>(),
                     h.be_u16<10>());
            ns_print(o, "\n\tDesignated Router %s, Backup Designated Router %s",
                     id_text(h.at<12, 4>()), id_text(h.at<16, 4>()));
            while (left >= 4) {
                fixed_view<4> n(nullptr);
                if (!r.view(n)) return false;
                left -= 4;
                ns_print(o, "\n\t  Neighbor %s", id_text(n.data()));
            }
            return true;
        }
        case 2: {  // Database Description, A.3.3
            fixed_view<12> h(nullptr);
            if (left < 12) return ns_print(o, " [short database description]"), true;
            if (!r.view(h)) return false;
            left -= 12;
            options = h.be_u32<0>() & 0xffffff;
            // bits_to_names has one buffer: one call per print.
            ns_print(o, "\n\tOptions [%s], MTU %u", bits_to_names(option_names, "none", options),
                     h.be_u16<4>());
            ns_print(o, ", Flags [%s], DD Sequence Number %u",
                     bits_to_names(dd_flag_names, "none", h.u8<7>()), h.be_u32<8>());
            return print_lsa_headers(o, r, left);
        }
        case 3:  // LS Request, A.3.4
            while (left >= 12) {
                fixed_view<12> q(nullptr);
                if (!r.view(q)) return false;
                left -= 12;
                ns_print(o, "\n\t  %s, Link State ID %s, Advertising Router %s",
                         lsa_type_text(q.be_u16<2>()), id_text(q.at<4, 4>()),
                         id_text(q.at<8, 4>()));
            }
            if (left) ns_print(o, "\n\t  [%u trailing bytes]", left);
            return true;
        case 4: {  // LS Update, A.3.5
            uint32_t count;
            if (left < 4) return ns_print(o, " [no LSA count]"), true;
            if (!r.be_u32(count)) return false;
            left -= 4;
            ns_print(o, "\n\t%u LSA%s", count, count == 1 ? "" : "s");
            for (uint32_t i = 0; i < count; i++) {
                if (left < lsa_header_length)
                    return ns_print(o, "\n\t  [LSA %u beyond the packet]", i + 1), true;
                const uint8_t* lsa = r.pos();
                fixed_view<lsa_header_length> h(nullptr);
                if (!r.view(h)) return false;
                print_lsa_header(o, h);
                const unsigned length = h.be_u16<18>();
                if (length < lsa_header_length || length > left)
                    return ns_print(o, " [bad LSA length %u]", length), true;
                left -= length;
                // Fletcher checksum from the LS type on, as in OSPFv2 (RFC 5340 4.4.3).
                if (!o->no_checksum_verify && captured(o, lsa, length) &&
                    !print_osi_checksum(o, lsa + 2, h.be_u16<16>(), 14, int(length - 2)))
                    return false;
                if (!print_lsa_body(o, r, h.be_u16<2>(), length - lsa_header_length)) return false;
            }
            if (left) ns_print(o, "\n\t  [%u bytes after the last LSA]", left);
            return true;
        }
        case 5:
            return print_lsa_headers(o, r, left);
        default: {
            byte_view rest = r.rest();
            print_unknown_data(o, rest.data(), "\n\t", int(left));
            return rest.size() >= left;
        }
    }
}

}  // namespace

void ospf6_print(dissector_options* o, const uint8_t* p, unsigned length,
                 const uint8_t* ip6_header) {
    reader r(o, p);
    uint8_t version, type;
    uint16_t packet_length;
    if (!r.u8(version) || !r.u8(type) || !r.be_u16(packet_length)) return trunc(o, "ospf6");
    if (version != 3) {
        ns_print(o, "OSPF version %u, length %u", version, length);
        if (o->verbosity >= 1) print_unknown_data(o, p, "\n\t", int(length));
        return;
    }
    ns_print(o, "OSPFv3, %s",
             code_to_name(ospf_packet_type_names, "unknown packet type (%u)", type));
    fixed_view<12> h(nullptr);
    if (!r.view(h)) return trunc(o, "ospf6");
    ns_print(o, ", Router-ID %s, Area %s", id_text(h.at<0, 4>()), id_text(h.at<4, 4>()));
    if (h.u8<10>()) ns_print(o, ", Instance %u", h.u8<10>());
    ns_print(o, ", length %u", packet_length);
    if (packet_length < header_length)
        return (void)ns_print(o, " [bad packet length %u]", packet_length);
    unsigned body_length = packet_length - header_length;
    if (packet_length > length) {
        ns_print(o, " [packet length %u > IP payload length %u]", packet_length, length);
        body_length = length > header_length ? length - header_length : 0;
    }
    if (o->verbosity == 0) return;
    ns_print(o, "\n\tchecksum 0x%04x", h.be_u16<8>());
    if (ip6_header != nullptr && !o->no_checksum_verify && packet_length <= length &&
        captured(o, p, packet_length)) {
        const uint16_t sum =
            pseudo_header_checksum_v6(o, ip6_header, p, packet_length, packet_length, 89);
        if (sum == 0)
            ns_print(o, " (correct)");
        else
            ns_print(o, " (incorrect, should be 0x%04x)",
                     unsigned(checksum_should_be(h.be_u16<8>(), sum)));
    }
    if (h.u8<11>()) ns_print(o, ", reserved 0x%02x", h.u8<11>());
    uint32_t options = 0;
    {
        snap_end_guard guard(o);
        guard.lower_to(p, header_length + body_length);
        reader body(o, p + header_length);
        if (!print_body(o, body, type, body_length, options)) return trunc(o, "ospf6");
    }
    if (packet_length >= length) return;
    // After the packet inside the IPv6 payload: an LLS block when the options
    // carry L (RFC 5613), then an authentication trailer when they carry AT
    // (RFC 7166 2.2); packets without options (LS-Request, Update, Ack) may
    // carry only a trailer.
    reader tail(o, p + packet_length);
    unsigned after = length - packet_length;
    if (options & option_lls) {
        const uint8_t* start = tail.pos();
        if (!ospf_print_lls(o, tail, after)) return trunc(o, "ospf6");
        const unsigned used = unsigned(tail.pos() - start);
        after = used < after ? after - used : 0;
    }
    if (after == 0) return;
    if (!(options & option_authentication_trailer) && (type == 1 || type == 2)) {
        ns_print(o, "\n\t[%u bytes after the packet]", after);
        return;
    }
    fixed_view<16> at(nullptr);
    if (after < 16) return (void)ns_print(o, "\n\t[%u bytes after the packet]", after);
    if (!tail.view(at)) return (void)ns_print(o, "\n\t"), trunc(o, "ospf6");
    ns_print(o, "\n\tAuthentication Trailer: type %u, length %u, SA ID %u, sequence 0x%016llx",
             at.be_u16<0>(), at.be_u16<2>(), at.be_u16<6>(), (unsigned long long)at.be_u64<8>());
    if (o->verbosity >= 2 && after > 16)
        print_unknown_data(o, tail.pos(), "\n\t  ", int(after - 16));
}

}  // namespace netsift
