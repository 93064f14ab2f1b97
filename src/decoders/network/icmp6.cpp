// ICMPv6 (RFC 4443): error messages with the quoted packet, echo, multicast
// listener discovery (RFC 2710, RFC 3810), neighbour discovery with its
// options (RFC 4861, RFC 4191 route information, RFC 8106 DNS options) and
// the Mobile IPv6 home-agent and mobile-prefix messages (RFC 6275).
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/checksum.h"
#include "core/dispatch.h"
#include "core/option_walker.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"
#include "decoders/network/network.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned ip6_address_length = 16;
// An error message quotes the offending packet after its 8-byte header; the
// quoted fixed header is needed up to its destination address.
constexpr unsigned quote_offset = 8;
constexpr unsigned error_min_captured = quote_offset + 40;

// Types 139 and 140 appear twice: the first entry wins, so they print with
// their older names.
constexpr code_name icmp6_type_names[] = {
    {1, "destination unreachable"},
    {2, "packet too big"},
    {3, "time exceeded in-transit"},
    {4, "parameter problem"},
    {128, "echo request"},
    {129, "echo reply"},
    {130, "multicast listener query"},
    {131, "multicast listener report"},
    {132, "multicast listener done"},
    {133, "router solicitation"},
    {134, "router advertisement"},
    {135, "neighbor solicitation"},
    {136, "neighbor advertisement"},
    {137, "redirect"},
    {138, "router renumbering"},
    {141, "inverse neighbor solicitation"},
    {142, "inverse neighbor advertisement"},
    {143, "multicast listener report v2"},
    {144, "ha discovery request"},
    {145, "ha discovery reply"},
    {146, "mobile router solicitation"},
    {147, "mobile router advertisement"},
    {139, "who-are-you request"},
    {140, "who-are-you reply"},
    {139, "node information query"},
    {140, "node information reply"},
    {201, "mtrace message"},
    {200, "mtrace response"},
    {155, "RPL"},
    {0, nullptr},
};

constexpr code_name icmp6_unreach_code_names[] = {
    {0, "unreachable route"},   {1, " unreachable prohibited"}, {2, "beyond scope"},
    {3, "unreachable address"}, {4, "unreachable port"},        {0, nullptr},
};

constexpr code_name nd_advert_flag_names[] = {
    {0x80000000, "router"},
    {0x40000000, "solicited"},
    {0x20000000, "override"},
    {0, nullptr},
};

constexpr code_name nd_router_advert_flag_names[] = {
    {0x80, "managed"},
    {0x40, "other stateful"},
    {0x20, "home agent"},
    {0, nullptr},
};

// Default router preference (RFC 4191 section 2.1), bits 0x18 of the flags.
constexpr code_name nd_router_pref_names[] = {
    {0, "medium"}, {1, "high"}, {2, "rsv"}, {3, "low"}, {0, nullptr},
};

constexpr code_name mldv2_record_type_names[] = {
    {1, "is_in"}, {2, "is_ex"}, {3, "to_in"}, {4, "to_ex"},
    {5, "allow"}, {6, "block"}, {0, nullptr},
};

constexpr code_name nd_option_names[] = {
    {1, "source link-address"},
    {2, "destination link-address"},
    {3, "prefix info"},
    {4, "redirected header"},
    {5, "mtu"},
    {25, "rdnss"},
    {31, "dnssl"},
    {7, "advertisement interval"},
    {8, "homeagent information"},
    {24, "route info"},
    {0, nullptr},
};

constexpr code_name nd_prefix_flag_names[] = {
    {0x80, "onlink"},
    {0x40, "auto"},
    {0x20, "router"},
    {0, nullptr},
};

unsigned router_preference(uint8_t flags) {
    return (flags & 0x18u) >> 3;
}

// How a type's tail ended: complete (the non-verbose length follows) or
// stopped (nothing more is printed).
enum class tail_end { complete, stopped };

// Prints the ICMPv6 truncation marker and stops the message.
tail_end truncated(dissector_options* o) {
    trunc(o, "icmp6");
    return tail_end::stopped;
}

// Prints the marker where the MLDv2 printers run out of bytes; the message
// still ends with its non-verbose length.
tail_end marked(dissector_options* o) {
    trunc(o, "icmp6");
    return tail_end::complete;
}

struct message_view {
    const uint8_t* p;
    unsigned length;
    unsigned type;
    unsigned code;
};

using icmp6_tail = tail_end (*)(dissector_options* o, const message_view& m);

// The whole message as a hex dump, for types and codes not decoded further.
tail_end dump_message(dissector_options* o, const message_view& m) {
    if (o->verbosity <= 1) print_unknown_data(o, m.p, "\n\t", int(m.length));
    return tail_end::stopped;
}

// Finds the upper-layer header of the packet an unreachable message quotes,
// stepping over the extension headers that may precede it (RFC 8200
// section 4). Returns false when it is not there or not captured; on success
// sets the protocol (6 or 17) and the destination port.
bool find_quoted_ports(dissector_options* o, const uint8_t* p, unsigned& protocol, uint16_t& port) {
    const byte_view v = captured_view(o, p);
    size_t position = quote_offset;
    size_t step = 40;
    if (!v.has(14, 1)) return false;
    unsigned next_header = v.u8(14);
    for (;;) {
        position += step;
        switch (next_header) {
            case 0:
            case 43:
            case 60:
                if (!v.has(position, 2)) return false;
                step = (v.u8(position + 1) + 1u) * 8;
                next_header = v.u8(position);
                break;
            case 51:  // AH (RFC 4302): its length is in 4-octet units, minus 2
                if (!v.has(position, 2)) return false;
                step = (v.u8(position + 1) + 2u) * 4;
                next_header = v.u8(position);
                break;
            case 44:
                if (!v.has(position, 4)) return false;
                // A later fragment carries no upper-layer header.
                if (v.be_u16(position + 2) & 0xFFF8) return false;
                step = 8;
                next_header = v.u8(position);
                break;
            case 6:
            case 17:
                if (!v.has(position + 2, 2)) return false;
                protocol = next_header;
                port = v.be_u16(position + 2);
                return true;
            default:
                return false;
        }
    }
}

tail_end unreachable_tail(dissector_options* o, const message_view& m) {
    if (!captured(o, m.p, error_min_captured)) return truncated(o);
    const uint8_t* quoted_source = m.p + quote_offset + 8;
    const uint8_t* quoted_destination = m.p + quote_offset + 24;
    ns_print(o, ", %s",
             code_to_name(icmp6_unreach_code_names, "unknown unreach code (%u)", m.code));
    switch (m.code) {
        case 0:
        case 1:
        case 3:
            ns_print(o, " %s", getname6(o, quoted_destination));
            return tail_end::complete;
        case 2:
            ns_print(o, " %s", getname6(o, quoted_destination));
            ns_print(o, ", source address %s", getname6(o, quoted_source));
            return tail_end::complete;
        case 4: {
            unsigned protocol = 0;
            uint16_t port = 0;
            if (!find_quoted_ports(o, m.p, protocol, port)) return truncated(o);
            if (protocol == 6)
                ns_print(o, ", %s tcp port %s", getname6(o, quoted_destination),
                         tcpport_string(o, port));
            else
                ns_print(o, ", %s udp port %s", getname6(o, quoted_destination),
                         udpport_string(o, port));
            return tail_end::complete;
        }
        default:
            return dump_message(o, m);
    }
}

tail_end packet_too_big_tail(dissector_options* o, const message_view& m) {
    fixed_view<8> h(nullptr);
    if (!reader(o, m.p).view(h)) return truncated(o);
    ns_print(o, ", mtu %u", h.be_u32<4>());
    return tail_end::complete;
}

tail_end time_exceeded_tail(dissector_options* o, const message_view& m) {
    if (!captured(o, m.p, error_min_captured)) return truncated(o);
    if (m.code == 0)
        ns_print(o, " for %s", getname6(o, m.p + quote_offset + 24));
    else if (m.code == 1)
        ns_print(o, " (reassembly)");
    else
        ns_print(o, ", unknown code (%u)", m.code);
    return tail_end::complete;
}

tail_end parameter_problem_tail(dissector_options* o, const message_view& m) {
    const byte_view v = captured_view(o, m.p);
    if (!captured(o, m.p, error_min_captured)) return truncated(o);
    const unsigned pointer = v.be_u32(4);
    switch (m.code) {
        case 0:
            ns_print(o, ", erroneous - octet %u", pointer);
            break;
        case 1:
            ns_print(o, ", next header - octet %u", pointer);
            break;
        case 2:
            ns_print(o, ", option - octet %u", pointer);
            break;
        default:
            ns_print(o, ", code-#%d", int(m.code));
            break;
    }
    return tail_end::complete;
}

tail_end echo_tail(dissector_options* o, const message_view& m) {
    fixed_view<8> h(nullptr);
    if (!reader(o, m.p).view(h)) return truncated(o);
    ns_print(o, ", seq %u", unsigned(h.be_u16<6>()));
    return tail_end::complete;
}

// MLDv2 codes (RFC 3810 section 5.1.1 and 5.1.9): below the threshold the
// value itself, above it a mantissa and exponent.
unsigned mldv2_max_response_delay(unsigned code) {
    if (code < 0x8000) return code;
    return ((code & 0x0FFF) | 0x1000) << (((code & 0x7000) >> 12) + 3);
}
unsigned mldv2_query_interval(unsigned qqic) {
    if (qqic < 128) return qqic;
    return ((qqic & 0x0F) | 0x10) << (((qqic & 0x70) >> 4) + 3);
}

// The source addresses of an MLDv2 query or group record: `count` of them
// from offset `first`. False when one is not captured.
bool mldv2_sources_print(dissector_options* o, const uint8_t* p, size_t first, unsigned count) {
    const byte_view v = captured_view(o, p);
    ns_print(o, " {");
    for (unsigned i = 0; i < count; i++) {
        const size_t at = first + ip6_address_length * size_t(i);
        if (!v.has(at, ip6_address_length)) return false;
        ns_print(o, " %s", getname6(o, p + at));
    }
    ns_print(o, " }");
    return true;
}

// MLDv2 query (RFC 3810 section 5.1). A missing field prints the marker and
// the message still ends with its length.
tail_end mldv2_query_print(dissector_options* o, const message_view& m) {
    const uint8_t* p = m.p;
    const byte_view v = captured_view(o, p);
    ns_print(o, " v2");
    if (!v.has(4, 2)) return marked(o);
    const int delay = int(mldv2_max_response_delay(v.be_u16(4)));
    if (o->verbosity >= 1) ns_print(o, " [max resp delay=%d]", delay);
    if (!v.has(8, ip6_address_length)) return marked(o);
    ns_print(o, " [gaddr %s", getname6(o, p + 8));
    if (o->verbosity >= 1) {
        if (!v.has(24, 2)) return marked(o);
        if (v.u8(24) & 0x08) ns_print(o, " sflag");
        if (v.u8(24) & 7) ns_print(o, " robustness=%d", v.u8(24) & 7);
        ns_print(o, " qqi=%d", int(mldv2_query_interval(v.u8(25))));
    }
    if (!v.has(26, 2)) return marked(o);
    const unsigned sources = v.be_u16(26);
    if (sources > 0) {
        if (m.length < 28 + 16 * sources) {
            ns_print(o, " [invalid number of sources]");
        } else if (o->verbosity < 2) {
            ns_print(o, ", %d source(s)", int(sources));
        } else if (!mldv2_sources_print(o, p, 28, sources)) {
            return marked(o);
        }
    }
    ns_print(o, "]");
    return tail_end::complete;
}

tail_end mld_query_tail(dissector_options* o, const message_view& m) {
    if (m.length == 24) {
        mld_print(o, m.p);
    } else if (m.length < 28) {
        ns_print(o, " unknown-version (len %u) ", m.length);
    } else {
        return mldv2_query_print(o, m);
    }
    return tail_end::complete;
}

tail_end mld_tail(dissector_options* o, const message_view& m) {
    mld_print(o, m.p);
    return tail_end::complete;
}

// MLDv2 report (RFC 3810 section 5.2). As for the query, a missing field
// still lets the message end with its length.
tail_end mldv2_report_tail(dissector_options* o, const message_view& m) {
    const uint8_t* p = m.p;
    const byte_view v = captured_view(o, p);
    if (m.length <= 7) {
        ns_print(o, " [invalid len %d]", int(m.length));
        return tail_end::complete;
    }
    if (!v.has(6, 2)) return marked(o);
    const unsigned groups = v.be_u16(6);
    ns_print(o, ", %d group record(s)", int(groups));
    if (o->verbosity < 1) return tail_end::complete;
    size_t r = 8;
    for (unsigned g = 0; g < groups; g++) {
        if (m.length < r + 20) {
            ns_print(o, " [invalid number of groups]");
            return tail_end::complete;
        }
        if (!v.has(r, 20)) return marked(o);
        ns_print(o, " [gaddr %s", getname6(o, p + r + 4));
        ns_print(o, " %s", code_to_name(mldv2_record_type_names, " [v2-report-#%d]", v.u8(r)));
        const unsigned sources = v.be_u16(r + 2);
        const size_t first_source = r + 20;
        r = first_source + 16 * size_t(sources);
        if (m.length < r) {
            ns_print(o, " [invalid number of sources %d]", int(sources));
            return tail_end::complete;
        }
        if (o->verbosity == 1) {
            ns_print(o, ", %d source(s)", int(sources));
        } else if (!mldv2_sources_print(o, p, first_source, sources)) {
            return marked(o);
        }
        ns_print(o, "]");
    }
    return tail_end::complete;
}

// The option list from `offset` to the end of the message; a message no
// longer than that has none, and one cut before it shows none.
void nd_options_from(dissector_options* o, const message_view& m, unsigned offset) {
    if (m.length <= offset || !captured(o, m.p, offset)) return;
    nd_options_print(o, m.p + offset, int(m.length - offset));
}

tail_end router_solicitation_tail(dissector_options* o, const message_view& m) {
    if (o->verbosity >= 1) nd_options_from(o, m, 8);
    return tail_end::complete;
}

tail_end router_advertisement_tail(dissector_options* o, const message_view& m) {
    if (o->verbosity < 1) return tail_end::complete;
    fixed_view<16> h(nullptr);
    if (!reader(o, m.p).view(h)) return truncated(o);
    const uint8_t flags = h.u8<5>();
    ns_print(o, "\n\thop limit %u, Flags [%s]", unsigned(h.u8<4>()),
             bits_to_names(nd_router_advert_flag_names, "none", flags));
    ns_print(o, ", pref %s, router lifetime %us, reachable time %us, retrans time %us",
             code_to_name(nd_router_pref_names, nullptr, router_preference(flags)),
             unsigned(h.be_u16<6>()), h.be_u32<8>(), h.be_u32<12>());
    nd_options_from(o, m, 16);
    return tail_end::complete;
}

tail_end neighbor_solicitation_tail(dissector_options* o, const message_view& m) {
    if (!captured(o, m.p, 24)) return truncated(o);
    ns_print(o, ", who has %s", getname6(o, m.p + 8));
    if (o->verbosity >= 1) nd_options_from(o, m, 24);
    return tail_end::complete;
}

tail_end neighbor_advertisement_tail(dissector_options* o, const message_view& m) {
    const byte_view v = captured_view(o, m.p);
    if (!captured(o, m.p, 24)) return truncated(o);
    ns_print(o, ", tgt is %s", getname6(o, m.p + 8));
    if (o->verbosity >= 1) {
        ns_print(o, ", Flags [%s]",
                 bits_to_names(nd_advert_flag_names, "none", v.be_u32(4)));
        nd_options_from(o, m, 24);
    }
    return tail_end::complete;
}

tail_end redirect_tail(dissector_options* o, const message_view& m) {
    if (!captured(o, m.p, 40)) return truncated(o);
    ns_print(o, ", %s", getname6(o, m.p + 24));
    ns_print(o, " to %s", getname6(o, m.p + 8));
    if (o->verbosity >= 1) nd_options_from(o, m, 40);
    return tail_end::complete;
}

tail_end nothing_tail(dissector_options*, const message_view&) {
    return tail_end::complete;
}

// The identifier of the RFC 6275 home-agent and mobile-prefix messages.
bool identifier_print(dissector_options* o, const message_view& m) {
    const byte_view v = captured_view(o, m.p);
    if (!captured(o, m.p, 6)) return false;
    ns_print(o, ", id 0x%04x", unsigned(v.be_u16(4)));
    return true;
}

tail_end identifier_tail(dissector_options* o, const message_view& m) {
    return identifier_print(o, m) ? tail_end::complete : truncated(o);
}

tail_end ha_discovery_reply_tail(dissector_options* o, const message_view& m) {
    const byte_view v = captured_view(o, m.p);
    if (o->verbosity < 1) return tail_end::complete;
    if (!identifier_print(o, m)) return truncated(o);
    for (size_t at = 8; at < m.length; at += ip6_address_length) {
        if (!v.has(at, ip6_address_length)) return truncated(o);
        ns_print(o, ", %s", getname6(o, m.p + at));
    }
    return tail_end::complete;
}

tail_end mobile_prefix_advertisement_tail(dissector_options* o, const message_view& m) {
    const byte_view v = captured_view(o, m.p);
    if (o->verbosity < 1) return tail_end::complete;
    if (!identifier_print(o, m)) return truncated(o);
    // The flags byte lies past the identifier and has a check of its own.
    if (!captured(o, m.p, 7)) return truncated(o);
    const uint8_t flags = v.u8(6);
    if (flags & 0xC0) ns_print(o, " ");
    if (flags & 0x80) ns_print(o, "M");
    if (flags & 0x40) ns_print(o, "O");
    nd_options_from(o, m, 8);
    return tail_end::complete;
}

// Router renumbering, node information and RPL have printers of their own;
// whatever they print, the non-verbose length follows.
tail_end router_renum_tail(dissector_options* o, const message_view& m) {
    router_renum_print(o, m.p, o->snap_end);
    return tail_end::complete;
}

tail_end node_info_tail(dissector_options* o, const message_view& m) {
    node_info_print(o, m.p, m.length);
    return tail_end::complete;
}

tail_end rpl_tail(dissector_options* o, const message_view& m) {
    rpl_print(o, m.p, m.length);
    return tail_end::complete;
}

// Types without a decoder of their own.
tail_end unknown_tail(dissector_options* o, const message_view& m) {
    ns_print(o, ", length %u", m.length);
    return dump_message(o, m);
}

// Neighbour discovery and mobility messages show their length after the
// type name at -v, since their options follow on lines of their own.
constexpr uint32_t length_first = row_table_flag;

// clang-format off
constexpr dispatch_row<icmp6_tail> icmp6_type_table[] = {
    {1, unreachable_tail},
    {2, packet_too_big_tail},
    {3, time_exceeded_tail},
    {4, parameter_problem_tail},
    {128, echo_tail},
    {129, echo_tail},
    {130, mld_query_tail},
    {131, mld_tail},
    {132, mld_tail},
    {133, router_solicitation_tail, length_first},
    {134, router_advertisement_tail, length_first},
    {135, neighbor_solicitation_tail, length_first},
    {136, neighbor_advertisement_tail, length_first},
    {137, redirect_tail, length_first},
    {138, router_renum_tail},
    {139, node_info_tail},
    {140, node_info_tail},
    {141, nothing_tail},
    {142, nothing_tail},
    {143, mldv2_report_tail},
    {144, identifier_tail},
    {145, ha_discovery_reply_tail, length_first},
    {146, identifier_tail},
    {147, mobile_prefix_advertisement_tail, length_first},
    {155, rpl_tail},
};
// clang-format on


// Marks a neighbour-discovery option that cannot be decoded; the list ends.
bool bad_option(dissector_options* o) {
    ns_print(o, "[ndp opt]");
    return false;
}

// The body of one neighbour-discovery option, wholly captured, at p, of
// `size` bytes with length byte `units`. False when the option list must end.
bool nd_option_body_print(dissector_options* o, const uint8_t* list, const uint8_t* p,
                          unsigned type, unsigned size, unsigned units) {
    const byte_view v = captured_view(o, p);
    switch (type) {
        case 1:
        case 2:
            link_address_print(o, p + 2, size - 2);
            return true;
        case 3: {  // prefix information (RFC 4861 section 4.6.2)
            if (!v.has(16, ip6_address_length)) return bad_option(o);
            ns_print(o, "%s/%u%s, Flags [%s]", getname6(o, p + 16), unsigned(v.u8(2)),
                     units == 4 ? "" : "badlen", bits_to_names(nd_prefix_flag_names, "none", v.u8(3)));
            // nd_lifetime_string has one buffer: one call per print.
            ns_print(o, ", valid time %s", nd_lifetime_string(v.be_u32(4)));
            ns_print(o, ", pref. time %s", nd_lifetime_string(v.be_u32(8)));
            return true;
        }
        case 4:  // redirected header: the quoted packet, as bytes
            print_unknown_data(o, p, "\n\t    ", int(size));
            return true;
        case 5:
            ns_print(o, " %u%s", v.be_u32(4), units == 1 ? "" : "bad option length");
            return true;
        case 7:  // advertisement interval (RFC 6275 section 7.3)
            ns_print(o, " %ums", v.be_u32(4));
            return true;
        case 8:  // home agent information (RFC 6275 section 7.4)
            ns_print(o, " preference %u, lifetime %u", unsigned(v.be_u16(4)),
                     unsigned(v.be_u16(6)));
            return true;
        case 24: {  // route information (RFC 4191 section 2.3)
            uint8_t prefix[ip6_address_length] = {};
            if (units < 1 || units > 3) return bad_option(o);
            const unsigned prefix_bytes = (units - 1) * 8;
            if (!v.has(8, prefix_bytes)) return bad_option(o);
            std::memcpy(prefix, p + 8, prefix_bytes);
            ns_print(o, " %s/%u", getname6(o, prefix), unsigned(v.u8(2)));
            ns_print(o, ", pref=%s",
                     code_to_name(nd_router_pref_names, nullptr, router_preference(v.u8(3))));
            ns_print(o, ", lifetime=%s", nd_lifetime_string(v.be_u32(4)));
            return true;
        }
        case 25: {  // recursive DNS servers (RFC 8106 section 5.1)
            ns_print(o, " lifetime %us,", v.be_u32(4));
            const unsigned addresses = (units - 1) / 2;
            for (unsigned i = 0; i < addresses; i++) {
                const size_t at = 8 + ip6_address_length * size_t(i);
                if (!v.has(at, ip6_address_length)) return bad_option(o);
                ns_print(o, " addr: %s", getname6(o, p + at));
            }
            return true;
        }
        case 31: {  // DNS search list (RFC 8106 section 5.2)
            ns_print(o, " lifetime %us, domain(s):", v.be_u32(4));
            const uint8_t* name = p + 8;
            const uint8_t* const option_end = p + size;
            // Names are padded with zero bytes to the end of the option.
            while (name < option_end && *name != 0) {
                ns_print(o, " ");
                name = dns_name_print(o, name, list);
                if (name == nullptr) return bad_option(o);
            }
            return true;
        }
        default:
            if (o->verbosity <= 1) {
                print_unknown_data(o, p + 2, "\n\t  ", int(size - 2));
                return false;
            }
            return true;
    }
}

}  // namespace

const char* nd_lifetime_string(uint32_t seconds) {
    thread_local static char buf[20];
    if (seconds == 0xFFFFFFFF) return "infinity";
    std::snprintf(buf, sizeof buf, "%us", seconds);
    return buf;
}

void link_address_print(dissector_options* o, const uint8_t* p, unsigned length) {
    const byte_view v = captured_view(o, p);
    const unsigned n = unsigned(reader(o, p).sub(length).remaining());
    for (unsigned i = 0; i < n; i++) {
        if (i) ns_print(o, ":");
        ns_print(o, "%02x", unsigned(v.u8(i)));  // covered by the sub() clip above
    }
}

void mld_print(dissector_options* o, const uint8_t* p) {
    fixed_view<24> h(nullptr);
    if (!reader(o, p).view(h)) return;
    ns_print(o, "max resp delay: %d ", int(h.be_u16<4>()));
    ns_print(o, "addr: %s", getname6(o, h.at<8, 16>()));
}

void nd_options_print(dissector_options* o, const uint8_t* p, int length) {
    const uint8_t* const list = p;
    // Every option counts itself in units of 8 octets. The list is walked
    // while it has bytes left; an option is bounded by the capture only.
    option_walker walk(o, p, UINT_MAX, {option_length_rule::eight_octets});
    int remaining = length;
    option_item opt;
    while (remaining > 0 && walk.kind(opt) == option_status::ok) {
        const option_status status = walk.length(opt);
        if (status == option_status::cut) return;
        if (status == option_status::bad || !opt.whole()) {
            ns_print(o, "[ndp opt]");
            return;
        }
        ns_print(o, "\n\t  %s option (%u), length %u (%u): ",
                 code_to_name(nd_option_names, "unknown", opt.kind), unsigned(opt.kind), opt.size,
                 unsigned(opt.length_byte));
        // SAFETY: the whole option, at least 8 bytes, is captured from here on.
        if (!nd_option_body_print(o, list, opt.start, opt.kind, opt.size, opt.length_byte)) return;
        if (o->verbosity >= 2) print_unknown_data(o, opt.start + 2, "\n\t    ", int(opt.size - 2));
        walk.advance(opt);
        remaining -= int(opt.size);
    }
}

void icmp6_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip6_header,
                 unsigned fragmented) {
    fixed_view<4> h(nullptr);
    if (!reader(o, p).view(h)) return trunc(o, "icmp6");
    const message_view m{p, length, h.u8<0>(), h.u8<1>()};

    // The sum covers the IPv6 pseudo-header (RFC 4443 section 2.3), so it is
    // only taken over a whole, unfragmented message.
    if (o->verbosity >= 1 && !fragmented && ip6_header != nullptr && captured(o, p, length)) {
        const uint16_t sum = pseudo_header_checksum_v6(o, ip6_header, p, length, length, 58);
        if (sum == 0) {
            ns_print(o, "[icmp6 sum ok] ");
        } else {
            const uint16_t field = h.be_u16<2>();
            ns_print(o, "[bad icmp6 cksum 0x%04x -> 0x%04x!] ", unsigned(field),
                     unsigned(checksum_should_be(field, sum)));
        }
    }

    ns_print(o, "ICMP6, %s", code_to_name(icmp6_type_names, "unknown icmp6 type (%u)", m.type));
    const auto* row = dispatch_find(icmp6_type_table, m.type);
    if (row == nullptr || row->decode == nullptr) {
        unknown_tail(o, m);
        return;
    }
    if (o->verbosity >= 1 && (row->flags & length_first)) ns_print(o, ", length %u", length);
    if (row->decode(o, m) == tail_end::complete && o->verbosity == 0)
        ns_print(o, ", length %u", length);
}

}  // namespace netsift
