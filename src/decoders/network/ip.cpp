// IPv4 (RFC 791): header checks, the -v header block with options and the
// header checksum, and the dispatch on the protocol number.
#include <netdb.h>

#include <cstring>

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "decoders/other/other.h"
#include "decoders/transport/transport.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned ip_min_header_length = 20;

constexpr code_name ip_option_names[] = {
    {0, "EOL"},    {1, "NOP"},    {68, "timestamp"}, {130, "security"},  {7, "RR"},
    {137, "SSRR"}, {131, "LSRR"}, {148, "RA"},       {82, "traceroute"}, {0, nullptr},
};

constexpr code_name ip_fragment_flag_names[] = {
    {0x2000, "+"},
    {0x4000, "DF"},
    {0x8000, "rsvd"},
    {0, nullptr},
};

// Name of an IP protocol from the system protocol database, looked up once
// per number for the run (the database is a file read on every call).
const char* system_protocol_name(unsigned protocol) {
    static const char* names[256];
    static bool looked_up[256];
    protocol &= 0xFF;
    if (!looked_up[protocol]) {
        looked_up[protocol] = true;
        if (const protoent* pe = getprotobynumber(int(protocol)))
            names[protocol] = strdup(pe->p_name);
    }
    return names[protocol];
}

// " %s" with the database name, or " ip-proto-%d" with -n or without one.
void print_protocol_name(dissector_options* o, unsigned protocol) {
    const char* name = o->numeric ? nullptr : system_protocol_name(protocol);
    if (name)
        ns_print(o, " %s", name);
    else
        ns_print(o, " ip-proto-%d", int(protocol));
}

// Record route, loose and strict source route (RFC 791 section 3.1): the
// addresses before the pointer have been used and are followed by ",".
// Returns false when an address slot runs past the captured bytes.
bool print_route_option(dissector_options* o, const uint8_t* opt, unsigned length) {
    if (length <= 2) {
        ns_print(o, " [bad length %u]", length);
        return true;
    }
    if ((length + 1) % 4) ns_print(o, " [bad length %u]", length);
    const int pointer = opt[2];  // covered by print_ip_options' captured(cp, length), length > 2
    if (pointer - 1 <= 2 || pointer % 4 || pointer - 1 > int(length) + 1)
        ns_print(o, " [bad ptr %u]", unsigned(pointer));
    for (unsigned off = 3; off < length; off += 4) {
        if (!captured(o, opt + off, 4)) return false;
        ns_print(o, " %s", getname(o, opt + off));
        if (int(off) < pointer - 1) ns_print(o, ",");
    }
    return true;
}

// Internet timestamp option (RFC 791 section 3.1). Returns false when an
// entry runs past the captured bytes.
bool print_timestamp_option(dissector_options* o, const uint8_t* opt, unsigned length) {
    if (length <= 3) {
        ns_print(o, "[bad length %u]", length);
        return true;
    }
    ns_print(o, " TS{");
    // covered by print_ip_options' captured(cp, length), length > 3
    const unsigned flag = opt[3] & 0x0F;
    const unsigned overflow = opt[3] >> 4;
    const unsigned entry = flag == 0 ? 4 : 8;
    if ((length - 4) % entry) ns_print(o, "[bad length %u]", length);
    const int pointer = opt[2];
    if (pointer - 1 <= 3 || (pointer - 5) % int(entry) || pointer - 1 > int(length) + 1)
        ns_print(o, "[bad ptr %u]", unsigned(pointer));
    unsigned end = 0;
    switch (flag) {
        case 0:
            ns_print(o, "TSONLY");
            break;
        case 1:
            ns_print(o, "TS+ADDR");
            break;
        case 2:
            ns_print(o, "PRESPEC2.0");
            break;
        case 3:
            ns_print(o, "PRESPEC");
            break;
        default:
            ns_print(o, "[bad ts type %d]", int(flag));
            break;
    }
    if (flag <= 3) {
        unsigned off = 4;
        for (; off < length; off += entry) {
            if (!captured(o, opt + off, entry)) return false;
            const int32_t stamp = int32_t(load_be32(opt + off + entry - 4));
            ns_print(o, "%s%d@%s", int(off) == pointer - 1 ? " ^ " : " ", stamp,
                     entry == 8 ? getname(o, opt + off) : "");
        }
        end = off;
    }
    ns_print(o, "%s", pointer - 1 == int(end) ? " ^ " : "");
    if (overflow)
        ns_print(o, " [%d hops not recorded]} ", int(overflow));
    else
        ns_print(o, "}");
    return true;
}

void print_ip_options(dissector_options* o, const uint8_t* cp, unsigned remaining) {
    ns_print(o, ", options (");
    const char* separator = "";
    for (;;) {
        ns_print(o, "%s", separator);
        if (!captured(o, cp, 1)) break;
        const unsigned type = cp[0];
        ns_print(o, "%s", code_to_name(ip_option_names, "unknown %u", type));
        unsigned length = 1;
        if (type > 1) {
            if (!captured(o, cp + 1, 1)) break;
            length = cp[1];
        }
        if ((type > 1 && length < 2) || length > remaining) {
            ns_print(o, " [bad length %u])", length);
            return;
        }
        if (!captured(o, cp, length)) break;
        switch (type) {
            case 0:
                ns_print(o, ")");
                return;
            case 7:
            case 131:
            case 137:
                if (!print_route_option(o, cp, length)) goto truncated;
                break;
            case 68:
                if (!print_timestamp_option(o, cp, length)) goto truncated;
                break;
            case 148:
                if (length <= 3)
                    ns_print(o, " [bad length %u]", length);
                else if (uint16_t value = load_be16(cp + 2))
                    ns_print(o, " value %u", value);
                break;
            default:
                break;
        }
        remaining -= length;
        if (remaining == 0) {
            ns_print(o, ")");
            return;
        }
        cp += length;
        separator = ",";
    }
truncated:
    trunc(o, "ip");
    ns_print(o, ")");
}

bool demux_icmp(dissector_options* o, ip_demux_state* s) {
    icmp_print(o, s->payload, s->length, s->ip_header, s->fragment_field & 0x3FFF);
    return false;
}

bool demux_ipip(dissector_options* o, ip_demux_state* s) {
    ip_print(o, s->payload, s->length);
    if (o->verbosity == 0) ns_print(o, " (ipip-proto-4)");
    return false;
}

bool demux_tcp(dissector_options* o, ip_demux_state* s) {
    tcp_print(o, s->payload, s->length, s->ip_header, s->fragment_field & 0x3FFF);
    return false;
}

bool demux_udp(dissector_options* o, ip_demux_state* s) {
    udp_print(o, s->payload, s->length, s->ip_header, s->fragment_field & 0x3FFF);
    return false;
}

bool demux_igmp(dissector_options* o, ip_demux_state* s) {
    igmp_print(o, s->payload, s->length);
    return false;
}

bool demux_gre(dissector_options* o, ip_demux_state* s) {
    gre_print(o, s->payload, s->length);
    return false;
}

// VRRP and CARP share protocol 112; -T carp selects CARP. With -v the
// addresses are repeated after the protocol's name.
bool demux_vrrp_or_carp(dissector_options* o, ip_demux_state* s) {
    fixed_view<ip_min_header_length> h(nullptr);
    const bool have_header = s->ip_header != nullptr && reader(o, s->ip_header).view(h);
    const bool carp = o->packet_type == PT_CARP;
    if (o->verbosity >= 1 && have_header) {
        ns_print(o, "%s %s > ", carp ? "carp" : "vrrp", getname(o, h.at<12, 4>()));
        ns_print(o, "%s: ", getname(o, h.at<16, 4>()));
    }
    const unsigned ttl = have_header ? h.u8<8>() : 0;
    if (carp)
        carp_print(o, s->payload, s->length, ttl);
    else
        vrrp_print(o, s->payload, s->length, s->ip_header, ttl);
    return false;
}

bool demux_ip6(dissector_options* o, ip_demux_state* s) {
    ip6_print(o, s->payload, s->length);
    return false;
}

// Compressed payloads are not decompressed (ipcomp_print returns -1), so the
// step moves on only if a decoder ever tells where the next header starts.
bool demux_ipcomp(dissector_options* o, ip_demux_state* s) {
    int next = -1;
    s->advance = ipcomp_print(o, s->payload, &next);
    if (s->advance <= 0 || next < 0 || uint32_t(s->advance) > s->length) return false;
    s->payload += s->advance;
    s->length -= uint32_t(s->advance);
    s->protocol = uint8_t(next);
    return true;
}

// Protocol 77 is the Sun ND (network disk) protocol of SunOS.
bool demux_sun_nd(dissector_options* o, ip_demux_state* s) {
    ns_print(o, " nd %d", int(s->length));
    return false;
}

// A row's step returns true when it moved the state on to a further header
// (AH, ESP, IPComp) that must be dispatched in turn.
using ip_demux_step = bool (*)(dissector_options* o, ip_demux_state* s);

struct ip_demux_row {
    uint8_t protocol;
    ip_demux_step step;
    // TCP, UDP, SCTP and DCCP print their endpoints with ports, so the IP
    // layer leaves the addresses to them.
    bool prints_endpoints = false;
};

// IP protocol numbers with a decoder. Protocols without a row (AH,
// ESP, OSPF, PIM, ... until their decoders exist) take the generic
// "ip-proto" path.
// clang-format off
const ip_demux_row ip_demux_table[] = {
    {1, demux_icmp},
    {2, demux_igmp},
    {4, demux_ipip},
    {6, demux_tcp, true},
    {17, demux_udp, true},
    {41, demux_ip6},
    {47, demux_gre},
    {77, demux_sun_nd},
    {108, demux_ipcomp},
    {112, demux_vrrp_or_carp},
};
// clang-format on

const ip_demux_row* find_demux_row(unsigned protocol) {
    for (const ip_demux_row& r : ip_demux_table)
        if (r.protocol == protocol) return &r;
    return nullptr;
}

}  // namespace

namespace {

// Dispatches s, whose protocol's row (or null) the caller has looked up.
void ip_demux_from(dissector_options* o, ip_demux_state* s, const ip_demux_row* row) {
    for (;;) {
        if (!row) {
            print_protocol_name(o, s->protocol);
            ns_print(o, " %d", int(s->length));
            return;
        }
        if (!row->step(o, s)) return;
        row = find_demux_row(s->protocol);
    }
}

}  // namespace

void ip_demux(dissector_options* o, ip_demux_state* s) {
    ip_demux_from(o, s, find_demux_row(s->protocol));
}

void ip_demux_payload(dissector_options* o, const uint8_t* payload, unsigned length,
                      unsigned protocol, const uint8_t* ip_header) {
    ip_demux_state s{ip_header, payload, length, 0, uint8_t(protocol), 0};
    ip_demux(o, &s);
}

void ip_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (!captured(o, p, 1)) return trunc(o, "ip");
    const unsigned version = p[0] >> 4;
    if (version == 4) {
        if (!o->link_header) ns_print(o, "IP ");
    } else if (version == 6) {
        ns_print(o, "IP6, wrong link-layer encapsulation ");
    } else {
        ns_print(o, "IP%u ", version);
    }

    reader r(o, p);
    fixed_view<ip_min_header_length> h(p);
    if (!r.view(h)) return trunc(o, "ip");
    if (length < ip_min_header_length) {
        ns_print(o, "truncated-ip %u", length);
        return;
    }
    const unsigned header_length = (h.u8<0>() & 0x0F) * 4u;
    if (header_length < ip_min_header_length) {
        ns_print(o, "bad-hlen %u", header_length);
        return;
    }
    const unsigned total_length = h.be_u16<2>();
    if (length < total_length)
        ns_print(o, "truncated-ip - %u bytes missing! ", total_length - length);
    if (total_length < header_length) {
        ns_print(o, "bad-len %u", total_length);
        return;
    }
    // The datagram ends at its total length: link-layer padding after it is
    // never decoded.
    if (total_length < size_t(o->snap_end - p)) o->snap_end = p + total_length;
    const unsigned payload_length = total_length - header_length;
    const uint16_t fragment_field = h.be_u16<6>();
    const unsigned protocol = h.u8<9>();

    if (o->verbosity >= 1) {
        const unsigned tos = h.u8<1>();
        ns_print(o, "(tos 0x%x", tos);
        static const char* const ecn[] = {"", ",ECT(1)", ",ECT(0)", ",CE"};
        ns_print(o, "%s", ecn[tos & 3]);
        if (unsigned ttl = h.u8<8>()) ns_print(o, ", ttl %u", ttl);
        ns_print(o, ", id %u, offset %u, flags [%s], proto %s (%u)", unsigned(h.be_u16<4>()),
                 (fragment_field & 0x1FFFu) * 8,
                 bits_to_names(ip_fragment_flag_names, "none", fragment_field & 0xE000u),
                 code_to_name(ipproto_names, "unknown", protocol), protocol);
        ns_print(o, ", length %u", total_length);
        if (header_length != ip_min_header_length)
            print_ip_options(o, p + ip_min_header_length, header_length - ip_min_header_length);
        if (!o->no_checksum_verify && captured(o, p, header_length)) {
            checksum_range range{p, int32_t(header_length)};
            if (uint16_t sum = internet_checksum(&range, 1)) {
                const uint16_t field = h.be_u16<10>();
                ns_print(o, ", bad cksum %x (->%x)!", unsigned(field),
                         unsigned(checksum_should_be(field, sum)));
            }
        }
        ns_print(o, ")\n    ");
    }

    if ((fragment_field & 0x1FFF) == 0) {
        ip_demux_state s{p, p + header_length, payload_length, fragment_field, uint8_t(protocol),
                         0};
        // A protocol without a decoder of its own endpoints (SCTP and DCCP
        // have none yet) still shows the addresses.
        const ip_demux_row* row = find_demux_row(protocol);
        if (!row || !row->prints_endpoints) {
            ns_print(o, "%s > ", getname(o, h.at<12, 4>()));
            ns_print(o, "%s: ", getname(o, h.at<16, 4>()));
        }
        ip_demux_from(o, &s, row);
        return;
    }
    // A later fragment holds no next-layer header.
    if (o->quiet >= 2) return;
    ns_print(o, "%s > ", getname(o, h.at<12, 4>()));
    ns_print(o, "%s:", getname(o, h.at<16, 4>()));
    print_protocol_name(o, protocol);
}

void ip_any_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (length < 4) {
        ns_print(o, "truncated-ip %d", int(length));
        return;
    }
    if (!captured(o, p, 1)) return trunc(o, "ip");
    const unsigned version = p[0] >> 4;
    if (version == 4)
        ip_print(o, p, length);
    else if (version == 6)
        ip6_print(o, p, length);
    else
        ns_print(o, "unknown ip %d", int(version));
}

}  // namespace netsift
