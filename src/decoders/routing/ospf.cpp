// OSPF version 2 (RFC 2328): the common header with its authentication
// fields, the five packet types, every LSA type of RFC 2328 and RFC 3101
// (NSSA), the opaque LSAs of RFC 5250 with the traffic-engineering TLVs of
// RFC 3630, the grace LSA of RFC 3623 and the router-information LSA of
// RFC 7770, and the link-local signalling block of RFC 5613.
#include "decoders/routing/ospf.h"

#include <cstdio>
#include <cstring>

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "names/names.h"

namespace netsift {

const code_name ospf_packet_type_names[] = {
    {1, "Hello"}, {2, "Database Description"}, {3, "LS-Request"}, {4, "LS-Update"}, {5, "LS-Ack"},
    {0, nullptr},
};

namespace {

constexpr unsigned header_length = 24;
constexpr unsigned lsa_header_length = 20;
constexpr uint8_t auth_cryptographic = 2;
constexpr uint8_t option_lls = 0x10;

constexpr code_name auth_type_names[] = {
    {0, "none"},
    {1, "simple password"},
    {2, "cryptographic"},
    {0, nullptr},
};

// The Options field (RFC 2328 A.2; O from RFC 5250, L from RFC 5613, DN from
// RFC 4576, MT from RFC 4915 in the old TOS bit).
constexpr code_name option_names[] = {
    {0x01, "MultiTopology"}, {0x02, "External"}, {0x04, "Multicast"},
    {0x08, "NSSA"},          {0x10, "LLS"},      {0x20, "Demand Circuit"},
    {0x40, "Opaque"},        {0x80, "Down Bit"}, {0, nullptr},
};

constexpr code_name dd_flag_names[] = {
    {0x01, "Master"}, {0x02, "More"}, {0x04, "Init"}, {0x08, "OOBResync"}, {0, nullptr},
};

constexpr code_name lsa_type_names[] = {
    {1, "Router"},
    {2, "Network"},
    {3, "Summary"},
    {4, "ASBR Summary"},
    {5, "External"},
    {6, "Multicast Group"},
    {7, "NSSA"},
    {9, "Link Local Opaque"},
    {10, "Area Local Opaque"},
    {11, "Domain Wide Opaque"},
    {0, nullptr},
};

// Router-LSA flags (RFC 2328 A.4.2, Nt from RFC 3101).
constexpr code_name router_flag_names[] = {
    {0x01, "ABR"}, {0x02, "ASBR"}, {0x04, "Virtual"}, {0x08, "Wildcard"}, {0x10, "NSSA Translator"},
    {0, nullptr},
};

constexpr code_name opaque_type_names[] = {
    {1, "Traffic Engineering"}, {3, "Graceful restart"}, {4, "Router Information"},
    {7, "Extended Prefix"},     {8, "Extended Link"},    {0, nullptr},
};

constexpr code_name te_tlv_names[] = {
    {1, "Router Address"},
    {2, "Link"},
    {0, nullptr},
};

constexpr code_name te_link_subtlv_names[] = {
    {1, "Link Type"},
    {2, "Link ID"},
    {3, "Local Interface IP address"},
    {4, "Remote Interface IP address"},
    {5, "Traffic Engineering Metric"},
    {6, "Maximum Bandwidth"},
    {7, "Maximum Reservable Bandwidth"},
    {8, "Unreserved Bandwidth"},
    {9, "Administrative Group"},
    {0, nullptr},
};

constexpr code_name te_link_type_names[] = {
    {1, "Point-to-point"},
    {2, "Multi-access"},
    {0, nullptr},
};

constexpr code_name grace_tlv_names[] = {
    {1, "Grace Period"},
    {2, "Graceful restart Reason"},
    {3, "IPv4 interface address"},
    {0, nullptr},
};

constexpr code_name grace_reason_names[] = {
    {0, "Unknown"},
    {1, "Software Restart"},
    {2, "Software Reload/Upgrade"},
    {3, "Control Processor Switch"},
    {0, nullptr},
};

constexpr code_name ri_tlv_names[] = {
    {1, "Router Informational Capabilities"},
    {7, "Dynamic Hostname"},
    {0, nullptr},
};

// Informational capability bits (RFC 7770 2.4), numbered from the most
// significant bit.
constexpr code_name ri_capability_names[] = {
    {0x80000000, "Graceful Restart"},
    {0x40000000, "Graceful Restart Helper"},
    {0x20000000, "Stub Router"},
    {0x10000000, "Traffic Engineering"},
    {0x08000000, "Point-to-point over LAN"},
    {0x04000000, "Experimental TE"},
    {0, nullptr},
};

// RFC 7684: the extended prefix and extended link opaque LSAs, with the
// segment-routing sub-TLVs of RFC 8665 by name.
constexpr code_name extended_prefix_tlv_names[] = {
    {1, "Extended Prefix"},
    {2, "Extended Prefix Range"},
    {0, nullptr},
};
constexpr code_name extended_link_tlv_names[] = {
    {1, "Extended Link"},
    {0, nullptr},
};
constexpr code_name extended_subtlv_names[] = {
    {1, "SID/Label"},
    {2, "Prefix SID / Adj-SID"},
    {3, "LAN Adj-SID"},
    {0, nullptr},
};
constexpr code_name route_type_names[] = {
    {0, "unspecified"}, {1, "intra-area"},    {3, "inter-area"},
    {5, "AS external"}, {7, "NSSA external"}, {0, nullptr},
};
constexpr code_name extended_prefix_flag_names[] = {
    {0x80, "Attach"},
    {0x40, "Node"},
    {0, nullptr},
};
constexpr code_name router_link_type_names[] = {
    {1, "point-to-point"}, {2, "transit"}, {3, "stub"}, {4, "virtual"}, {0, nullptr},
};

constexpr code_name lls_tlv_names[] = {
    {1, "Extended Options and Flags"},
    {2, "Cryptographic Authentication"},
    {0, nullptr},
};

constexpr code_name lls_eo_names[] = {
    {0x00000001, "LSDB Resynchronization"},
    {0x00000002, "Restart Signal"},
    {0, nullptr},
};

// A dotted quad of four checked bytes, in one of eight rotating buffers so a
// print call may take several.
const char* dotted(const uint8_t* a) {
    static thread_local char buf[8][16];
    static thread_local unsigned next;
    char* b = buf[next++ & 7];
    std::snprintf(b, 16, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
    return b;
}

// An IEEE 754 single-precision bandwidth in bytes per second, as Mbps.
double bandwidth_mbps(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return double(f) * 8 / 1000000;
}

// Every walker returns false when the captured bytes ran out (the caller
// prints the marker) and true when it finished, or stopped at a length that
// does not fit, which it reports itself.

// The TLVs of an opaque LSA body: type, length, value padded to 4 bytes
// (RFC 5250 and each opaque application). `print_value` prints one value.
template <class F>
bool walk_tlvs(dissector_options* o, reader& r, unsigned left, const code_name* names,
               const char* indent, F&& print_value) {
    while (left > 0) {
        uint16_t type, length;
        if (left < 4) {
            ns_print(o, "%s[%u bytes of TLV padding]", indent, left);
            return r.skip(left);
        }
        if (!r.be_u16(type) || !r.be_u16(length)) return false;
        left -= 4;
        ns_print(o, "%s%s TLV (%u), length %u", indent, code_to_name(names, "Unknown", type), type,
                 length);
        unsigned padded = (unsigned(length) + 3) & ~3u;
        if (length > left) {
            ns_print(o, " [bad TLV length %u > %u]", length, left);
            return true;
        }
        byte_view v;
        if (!r.view_bytes(length, v)) return false;
        if (!print_value(type, v)) return false;
        unsigned pad = padded - length;
        if (pad > left - length) pad = left - length;
        if (!r.skip(pad)) return false;
        left -= length + pad;
    }
    return true;
}

// A value whose length is not what its TLV needs.
void bad_value(dissector_options* o, size_t length) {
    ns_print(o, " [bad value length %zu]", length);
}

bool print_te_link_subtlv(dissector_options* o, uint16_t type, byte_view v) {
    const char* in = "\n\t\t  ";
    switch (type) {
        case 1:
            if (v.size() < 1) return bad_value(o, v.size()), true;
            ns_print(o, ": %s (%u)", code_to_name(te_link_type_names, "Unknown", v.u8(0)), v.u8(0));
            return true;
        case 2:
            if (v.size() != 4) return bad_value(o, v.size()), true;
            ns_print(o, ": %s", dotted(v.data()));
            return true;
        case 3:
        case 4:
            if (v.size() == 0 || v.size() % 4) return bad_value(o, v.size()), true;
            for (size_t off = 0; off < v.size(); off += 4)
                ns_print(o, "%s%s", off ? ", " : ": ", getname(o, v.at(off, 4)));
            return true;
        case 5:
            if (v.size() != 4) return bad_value(o, v.size()), true;
            ns_print(o, ": %u", v.be_u32(0));
            return true;
        case 6:
        case 7:
            if (v.size() != 4) return bad_value(o, v.size()), true;
            ns_print(o, ": %.3f Mbps", bandwidth_mbps(v.be_u32(0)));
            return true;
        case 8:
            if (v.size() != 32) return bad_value(o, v.size()), true;
            for (unsigned prio = 0; prio < 8; prio++)
                ns_print(o, "%spriority %u: %.3f Mbps", in, prio,
                         bandwidth_mbps(v.be_u32(prio * 4)));
            return true;
        case 9:
            if (v.size() != 4) return bad_value(o, v.size()), true;
            ns_print(o, ": 0x%08x", v.be_u32(0));
            return true;
        default:
            return print_unknown_data(o, v.data(), in, int(v.size())) || true;
    }
}

bool print_te_lsa(dissector_options* o, reader& r, unsigned left) {
    return walk_tlvs(o, r, left, te_tlv_names, "\n\t    ", [&](uint16_t type, byte_view v) {
        if (type == 1) {
            if (v.size() != 4) return bad_value(o, v.size()), true;
            ns_print(o, ": %s", getname(o, v.data()));
            return true;
        }
        if (type == 2) {
            reader sub(v.data(), v.data() + v.size());
            return walk_tlvs(
                o, sub, unsigned(v.size()), te_link_subtlv_names, "\n\t      ",
                [&](uint16_t t, byte_view sv) { return print_te_link_subtlv(o, t, sv); });
        }
        return print_unknown_data(o, v.data(), "\n\t      ", int(v.size())) || true;
    });
}

bool print_grace_lsa(dissector_options* o, reader& r, unsigned left) {
    return walk_tlvs(o, r, left, grace_tlv_names, "\n\t    ", [&](uint16_t type, byte_view v) {
        switch (type) {
            case 1:
                if (v.size() != 4) return bad_value(o, v.size()), true;
                ns_print(o, ": %us", v.be_u32(0));
                return true;
            case 2:
                if (v.size() != 1) return bad_value(o, v.size()), true;
                ns_print(o, ": %s (%u)", code_to_name(grace_reason_names, "Unknown", v.u8(0)),
                         v.u8(0));
                return true;
            case 3:
                if (v.size() != 4) return bad_value(o, v.size()), true;
                ns_print(o, ": %s", getname(o, v.data()));
                return true;
            default:
                return print_unknown_data(o, v.data(), "\n\t      ", int(v.size())) || true;
        }
    });
}

bool print_router_info_lsa(dissector_options* o, reader& r, unsigned left) {
    return walk_tlvs(o, r, left, ri_tlv_names, "\n\t    ", [&](uint16_t type, byte_view v) {
        if (type == 1 && v.size() >= 4) {
            ns_print(o, ": [%s]", bits_to_names(ri_capability_names, "none", v.be_u32(0)));
            if (v.size() > 4) print_unknown_data(o, v.data() + 4, "\n\t      ", int(v.size() - 4));
            return true;
        }
        if (type == 7) {
            ns_print(o, ": ");
            print_escaped_n(o, v.data(), unsigned(v.size()), v.data() + v.size());
            return true;
        }
        return print_unknown_data(o, v.data(), "\n\t      ", int(v.size())) || true;
    });
}

// Sub-TLVs after the fixed part of an extended prefix or link TLV.
bool print_extended_subtlvs(dissector_options* o, byte_view v) {
    reader sub(v.data(), v.data() + v.size());
    return walk_tlvs(o, sub, unsigned(v.size()), extended_subtlv_names, "\n\t      ",
                     [&](uint16_t, byte_view sv) {
                         return print_unknown_data(o, sv.data(), "\n\t\t  ", int(sv.size())) ||
                                true;
                     });
}

bool print_extended_prefix_lsa(dissector_options* o, reader& r, unsigned left) {
    return walk_tlvs(
        o, r, left, extended_prefix_tlv_names, "\n\t    ", [&](uint16_t type, byte_view v) {
            if (type != 1)
                return print_unknown_data(o, v.data(), "\n\t      ", int(v.size())) || true;
            if (v.size() < 4 || v.u8(1) > 32) return bad_value(o, v.size()), true;
            const unsigned bits = v.u8(1), bytes = (bits + 31) / 32 * 4;
            if (v.size() < 4 + bytes) return bad_value(o, v.size()), true;
            uint8_t prefix[4] = {};
            for (unsigned i = 0; i < bytes; i++) prefix[i] = v.u8(4 + i);
            ns_print(o, ": %s/%u, route type %s (%u), AF %u", dotted(prefix), bits,
                     code_to_name(route_type_names, "unknown", v.u8(0)), v.u8(0), v.u8(2));
            ns_print(o, ", flags [%s]", bits_to_names(extended_prefix_flag_names, "none", v.u8(3)));
            return print_extended_subtlvs(o, v.sub(4 + bytes));
        });
}

bool print_extended_link_lsa(dissector_options* o, reader& r, unsigned left) {
    return walk_tlvs(
        o, r, left, extended_link_tlv_names, "\n\t    ", [&](uint16_t type, byte_view v) {
            if (type != 1)
                return print_unknown_data(o, v.data(), "\n\t      ", int(v.size())) || true;
            if (v.size() < 12) return bad_value(o, v.size()), true;
            ns_print(o, ": %s link (%u), Link ID %s, Link Data %s",
                     code_to_name(router_link_type_names, "unknown", v.u8(0)), v.u8(0),
                     dotted(v.data() + 4), dotted(v.data() + 8));
            return print_extended_subtlvs(o, v.sub(12));
        });
}

// The header of one LSA (RFC 2328 A.4.1), already covered by a view. Opaque
// LSAs name their opaque type and ID instead of the link state ID.
void print_lsa_header(dissector_options* o, const fixed_view<lsa_header_length>& h) {
    const unsigned type = h.u8<3>();
    const uint16_t age = h.be_u16<0>();
    ns_print(o, "\n\t  %s LSA (%u), ", code_to_name(lsa_type_names, "Unknown", type), type);
    if (type >= 9 && type <= 11)
        ns_print(o, "Opaque-Type %s (%u), Opaque-ID %u",
                 code_to_name(opaque_type_names, "Unknown", h.u8<4>()), h.u8<4>(),
                 h.be_u32<4>() & 0xffffff);
    else
        ns_print(o, "LSA-ID %s", dotted(h.at<4, 4>()));
    ns_print(o, ", Advertising Router %s, seq 0x%08x, age %us%s, length %u", dotted(h.at<8, 4>()),
             h.be_u32<12>(), age & 0x7fffu, age & 0x8000 ? " DoNotAge" : "", h.be_u16<18>());
    ns_print(o, "\n\t    Options [%s], checksum 0x%04x",
             bits_to_names(option_names, "none", h.u8<2>()), h.be_u16<16>());
}

// The body of one LSA of `left` bytes after its header.
bool print_lsa_body(dissector_options* o, reader& r, unsigned type, uint8_t opaque_type,
                    unsigned left) {
    switch (type) {
        case 1: {  // router-LSA, RFC 2328 A.4.2
            fixed_view<4> h(nullptr);
            if (left < 4) break;
            if (!r.view(h)) return false;
            left -= 4;
            unsigned links = h.be_u16<2>();
            ns_print(o, "\n\t    Router Flags [%s], %u link%s",
                     bits_to_names(router_flag_names, "none", h.u8<0>()), links,
                     links == 1 ? "" : "s");
            for (unsigned i = 0; i < links; i++) {
                fixed_view<12> l(nullptr);
                if (left < 12) {
                    ns_print(o, "\n\t      [link %u beyond the LSA]", i + 1);
                    return r.skip(left);
                }
                if (!r.view(l)) return false;
                left -= 12;
                const uint8_t* id = l.at<0, 4>();
                const uint8_t* data = l.at<4, 4>();
                switch (l.u8<8>()) {
                    case 1:
                        ns_print(o, "\n\t      Neighbor Router-ID %s, Interface Address %s",
                                 dotted(id), dotted(data));
                        break;
                    case 2:
                        ns_print(
                            o,
                            "\n\t      Transit Network, Designated Router %s, Interface Address %s",
                            dotted(id), dotted(data));
                        break;
                    case 3:
                        ns_print(o, "\n\t      Stub Network %s, Mask %s", dotted(id), dotted(data));
                        break;
                    case 4:
                        ns_print(o, "\n\t      Virtual Link to Router-ID %s, Interface Address %s",
                                 dotted(id), dotted(data));
                        break;
                    default:
                        ns_print(o, "\n\t      Unknown Link Type %u, Link ID %s, Link Data %s",
                                 l.u8<8>(), dotted(id), dotted(data));
                        break;
                }
                unsigned tos_count = l.u8<9>();
                ns_print(o, ", metric %u", l.be_u16<10>());
                if (tos_count)
                    ns_print(o, ", %u TOS metric%s", tos_count, tos_count == 1 ? "" : "s");
                for (unsigned t = 0; t < tos_count; t++) {
                    fixed_view<4> m(nullptr);
                    if (left < 4) {
                        ns_print(o, " [TOS metric beyond the LSA]");
                        return r.skip(left);
                    }
                    if (!r.view(m)) return false;
                    left -= 4;
                    ns_print(o, "\n\t\tTOS %u, metric %u", m.u8<0>(), m.be_u16<2>());
                }
            }
            break;
        }
        case 2: {  // network-LSA, A.4.3
            fixed_view<4> mask(nullptr);
            if (left < 4) break;
            if (!r.view(mask)) return false;
            left -= 4;
            ns_print(o, "\n\t    Mask %s", dotted(mask.data()));
            while (left >= 4) {
                fixed_view<4> a(nullptr);
                if (!r.view(a)) return false;
                left -= 4;
                ns_print(o, "\n\t      Attached Router %s", dotted(a.data()));
            }
            break;
        }
        case 3:
        case 4: {  // summary-LSAs, A.4.4: a mask, then one metric per TOS
            fixed_view<4> mask(nullptr);
            if (left < 4) break;
            if (!r.view(mask)) return false;
            left -= 4;
            ns_print(o, "\n\t    Mask %s", dotted(mask.data()));
            while (left >= 4) {
                fixed_view<4> m(nullptr);
                if (!r.view(m)) return false;
                left -= 4;
                ns_print(o, "\n\t      TOS %u, metric %u", m.u8<0>(), m.be_u32<0>() & 0xffffff);
            }
            break;
        }
        case 5:
        case 7: {  // AS-external-LSA A.4.5, NSSA-LSA RFC 3101: mask, then 12-byte entries per TOS
            fixed_view<4> mask(nullptr);
            if (left < 4) break;
            if (!r.view(mask)) return false;
            left -= 4;
            ns_print(o, "\n\t    Mask %s", dotted(mask.data()));
            while (left >= 12) {
                fixed_view<12> e(nullptr);
                if (!r.view(e)) return false;
                left -= 12;
                ns_print(o,
                         "\n\t      TOS %u, type %u external metric %u, Forwarding Address %s, "
                         "Route Tag %u",
                         e.u8<0>() & 0x7f, e.u8<0>() & 0x80 ? 2 : 1, e.be_u32<0>() & 0xffffff,
                         dotted(e.at<4, 4>()), e.be_u32<8>());
            }
            break;
        }
        case 6: {  // group-membership-LSA (RFC 1584 A.3)
            while (left >= 8) {
                fixed_view<8> v(nullptr);
                if (!r.view(v)) return false;
                left -= 8;
                const uint32_t vertex = v.be_u32<0>();
                ns_print(o, "\n\t    %s %s",
                         vertex == 1   ? "Router"
                         : vertex == 2 ? "Network"
                                       : "Unknown vertex",
                         dotted(v.at<4, 4>()));
            }
            break;
        }
        case 9:
        case 10:
        case 11:
            switch (opaque_type) {
                case 1:
                    return print_te_lsa(o, r, left);
                case 3:
                    return print_grace_lsa(o, r, left);
                case 4:
                    return print_router_info_lsa(o, r, left);
                case 7:
                    return print_extended_prefix_lsa(o, r, left);
                case 8:
                    return print_extended_link_lsa(o, r, left);
                default:
                    break;
            }
            break;
        default:
            break;
    }
    if (left == 0) return true;
    byte_view rest;
    if (!r.view_bytes(left, rest)) {
        // Show what was captured before the marker.
        print_unknown_data(o, r.pos(), "\n\t    ", int(left));
        return false;
    }
    print_unknown_data(o, rest.data(), "\n\t    ", int(left));
    return true;
}

// A run of LSA headers (database description, LS-Ack) in `left` bytes.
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

// The LSAs of an LS-Update.
bool print_ls_update(dissector_options* o, reader& r, unsigned left) {
    uint32_t count;
    if (left < 4) return ns_print(o, " [no LSA count]"), true;
    if (!r.be_u32(count)) return false;
    left -= 4;
    ns_print(o, "\n\t%u LSA%s", count, count == 1 ? "" : "s");
    for (uint32_t i = 0; i < count; i++) {
        if (left < lsa_header_length) {
            ns_print(o, "\n\t  [LSA %u beyond the packet]", i + 1);
            return true;
        }
        const uint8_t* lsa = r.pos();
        fixed_view<lsa_header_length> h(nullptr);
        if (!r.view(h)) return false;
        print_lsa_header(o, h);
        const unsigned length = h.be_u16<18>();
        if (length < lsa_header_length || length > left) {
            ns_print(o, " [bad LSA length %u]", length);
            return true;
        }
        left -= length;
        if (o->verbosity >= 1 && !o->no_checksum_verify && captured(o, lsa, length)) {
            // Fletcher checksum from the options field on: the age is left out
            // because it changes in flight (RFC 2328 12.1.7).
            if (!print_osi_checksum(o, lsa + 2, h.be_u16<16>(), 14, int(length - 2))) return false;
        }
        if (!print_lsa_body(o, r, h.u8<3>(), h.u8<4>(), length - lsa_header_length)) return false;
    }
    if (left) ns_print(o, "\n\t  [%u bytes after the last LSA]", left);
    return true;
}

// The link-local signalling block after the packet (RFC 5613 2).
bool print_lls(dissector_options* o, reader& r, unsigned left) {
    fixed_view<4> h(nullptr);
    if (left < 4) return true;
    if (!r.view(h)) return false;
    left -= 4;
    const unsigned words = h.be_u16<2>();
    ns_print(o, "\n\tLLS: checksum 0x%04x, length %u", h.be_u16<0>(), words * 4);
    unsigned block = words * 4 < 4 ? 0 : words * 4 - 4;
    if (block > left) {
        ns_print(o, " [bad LLS length]");
        block = left;
    }
    return walk_tlvs(o, r, block, lls_tlv_names, "\n\t  ", [&](uint16_t type, byte_view v) {
        if (type == 1 && v.size() == 4) {
            ns_print(o, ": [%s]", bits_to_names(lls_eo_names, "none", v.be_u32(0)));
            return true;
        }
        if (type == 2 && v.size() >= 4) {
            ns_print(o, ": sequence %u", v.be_u32(0));
            if (o->verbosity >= 2)
                print_unknown_data(o, v.data() + 4, "\n\t    ", int(v.size() - 4));
            return true;
        }
        return print_unknown_data(o, v.data(), "\n\t    ", int(v.size())) || true;
    });
}

// Everything after the common header; false when the capture ran out.
bool print_body(dissector_options* o, reader& r, unsigned type, unsigned left, uint8_t& options) {
    switch (type) {
        case 1: {  // Hello, A.3.2
            fixed_view<20> h(nullptr);
            if (left < 20) return ns_print(o, " [short hello]"), true;
            if (!r.view(h)) return false;
            left -= 20;
            options = h.u8<6>();
            ns_print(o, "\n\tOptions [%s], Priority %u, Hello Interval %us, Dead Interval %us",
                     bits_to_names(option_names, "none", options), h.u8<7>(), h.be_u16<4>(),
                     h.be_u32<8>());
            ns_print(o, "\n\tMask %s, Designated Router %s, Backup Designated Router %s",
                     dotted(h.at<0, 4>()), dotted(h.at<12, 4>()), dotted(h.at<16, 4>()));
            while (left >= 4) {
                fixed_view<4> n(nullptr);
                if (!r.view(n)) return false;
                left -= 4;
                ns_print(o, "\n\t  Neighbor %s", dotted(n.data()));
            }
            return true;
        }
        case 2: {  // Database Description, A.3.3
            fixed_view<8> h(nullptr);
            if (left < 8) return ns_print(o, " [short database description]"), true;
            if (!r.view(h)) return false;
            left -= 8;
            options = h.u8<2>();
            // bits_to_names has one buffer: one call per print.
            ns_print(o, "\n\tOptions [%s], MTU %u", bits_to_names(option_names, "none", options),
                     h.be_u16<0>());
            ns_print(o, ", Flags [%s], DD Sequence Number %u",
                     bits_to_names(dd_flag_names, "none", h.u8<3>()), h.be_u32<4>());
            return print_lsa_headers(o, r, left);
        }
        case 3:  // LS Request, A.3.4
            while (left >= 12) {
                fixed_view<12> q(nullptr);
                if (!r.view(q)) return false;
                left -= 12;
                const uint32_t lsa_type = q.be_u32<0>();
                ns_print(o, "\n\t  %s LSA (%u), ",
                         code_to_name(lsa_type_names, "Unknown", lsa_type), lsa_type);
                if (lsa_type >= 9 && lsa_type <= 11)
                    ns_print(o, "Opaque-Type %s (%u), Opaque-ID %u",
                             code_to_name(opaque_type_names, "Unknown", q.u8<4>()), q.u8<4>(),
                             q.be_u32<4>() & 0xffffff);
                else
                    ns_print(o, "LSA-ID %s", dotted(q.at<4, 4>()));
                ns_print(o, ", Advertising Router %s", dotted(q.at<8, 4>()));
            }
            if (left) ns_print(o, "\n\t  [%u trailing bytes]", left);
            return true;
        case 4:
            return print_ls_update(o, r, left);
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

bool ospf_print_lls(dissector_options* o, reader& r, unsigned left) {
    return print_lls(o, r, left);
}
bool ospf_print_grace_tlvs(dissector_options* o, reader& r, unsigned left) {
    return print_grace_lsa(o, r, left);
}
bool ospf_print_router_info_tlvs(dissector_options* o, reader& r, unsigned left) {
    return print_router_info_lsa(o, r, left);
}

void ospf_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t*) {
    reader r(o, p);
    uint8_t version, type;
    uint16_t packet_length;
    if (!r.u8(version) || !r.u8(type) || !r.be_u16(packet_length)) return trunc(o, "ospf");
    if (version != 2) {
        ns_print(o, "OSPF version %u, length %u", version, length);
        if (o->verbosity >= 1) print_unknown_data(o, p, "\n\t", int(length));
        return;
    }
    ns_print(o, "OSPFv2, %s",
             code_to_name(ospf_packet_type_names, "unknown packet type (%u)", type));
    fixed_view<20> h(nullptr);
    if (!r.view(h)) return trunc(o, "ospf");
    ns_print(o, ", Router-ID %s, Area %s, length %u", dotted(h.at<0, 4>()), dotted(h.at<4, 4>()),
             packet_length);
    if (packet_length < header_length)
        return (void)ns_print(o, " [bad packet length %u]", packet_length);
    unsigned body_length = packet_length - header_length;
    if (packet_length > length) {
        ns_print(o, " [packet length %u > IP payload length %u]", packet_length, length);
        body_length = length > header_length ? length - header_length : 0;
    }
    if (o->verbosity == 0) return;

    const uint16_t auth_type = h.be_u16<10>();
    ns_print(o, "\n\tchecksum 0x%04x", h.be_u16<8>());
    // The checksum covers the whole packet except the 8-byte authentication
    // field, and is not computed under cryptographic authentication
    // (RFC 2328 D.4.3).
    if (auth_type != auth_cryptographic && !o->no_checksum_verify && packet_length <= length &&
        captured(o, p, packet_length)) {
        checksum_range ranges[2] = {{p, 16}, {p + 24, int32_t(packet_length - 24)}};
        uint16_t sum = internet_checksum(ranges, 2);
        if (sum == 0)
            ns_print(o, " (correct)");
        else
            ns_print(o, " (incorrect, should be 0x%04x)", checksum_should_be(h.be_u16<8>(), sum));
    }
    ns_print(o, ", Authentication Type %s (%u)",
             code_to_name(auth_type_names, "unknown", auth_type), auth_type);
    unsigned trailer = 0;
    if (auth_type == 1) {
        ns_print(o, ", password \"");
        print_escaped_zp(o, h.at<12, 8>(), 8, nullptr);
        ns_print(o, "\"");
    } else if (auth_type == auth_cryptographic) {
        trailer = h.u8<15>();
        ns_print(o, ", Key-ID %u, Auth-Data length %u, Crypto Sequence Number %u", h.u8<14>(),
                 trailer, h.be_u32<16>());
    } else if (auth_type != 0) {
        print_unknown_data(o, h.at<12, 8>(), "\n\t  ", 8);
    }

    uint8_t options = 0;
    {
        snap_end_guard guard(o);
        guard.lower_to(p, header_length + body_length);
        reader body(o, p + header_length);
        if (!print_body(o, body, type, body_length, options)) return trunc(o, "ospf");
    }
    if (packet_length >= length) return;
    // What follows the packet inside the IP payload: the message digest
    // (RFC 2328 D.3), then an LLS block when the options carry L.
    reader tail(o, p + packet_length);
    unsigned after = length - packet_length;
    if (trailer) {
        const unsigned n = trailer < after ? trailer : after;
        if (o->verbosity >= 2) {
            ns_print(o, "\n\tAuth-Data ");
            byte_view digest = tail.rest();
            for (unsigned i = 0; i < n && i < digest.size(); i++) ns_print(o, "%02x", digest.u8(i));
        }
        if (!tail.skip(n)) return trunc(o, "ospf");
        after -= n;
    }
    if ((options & option_lls) && (type == 1 || type == 2) && !print_lls(o, tail, after))
        return trunc(o, "ospf");
}

}  // namespace netsift
