// DHCPv6 (RFC 8415) on UDP ports 546 and 547: client/server messages and
// relay messages, with the options of RFC 8415 and of the RFCs that added
// options in use (RFC 3319, 3646, 3898, 4075, 4242, 4649, 4580, 4704, 4833,
// 5908, 5970, 6334, 6603, 6939, 7598).
#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"
#include "names/names.h"

namespace netsift {
namespace {

constexpr code_name dhcp6_message_names[] = {
    {1, "solicit"},
    {2, "advertise"},
    {3, "request"},
    {4, "confirm"},
    {5, "renew"},
    {6, "rebind"},
    {7, "reply"},
    {8, "release"},
    {9, "decline"},
    {10, "reconfigure"},
    {11, "information-request"},
    {12, "relay-forward"},
    {13, "relay-reply"},
    {14, "leasequery"},
    {15, "leasequery-reply"},
    {16, "leasequery-done"},
    {17, "leasequery-data"},
    {18, "reconfigure-request"},
    {19, "reconfigure-reply"},
    {20, "dhcpv4-query"},
    {21, "dhcpv4-response"},
    {22, "activeleasequery"},
    {23, "starttls"},
    {0, nullptr},
};

// How an option's data is shown.
enum class form {
    raw,           // hex dump at -v
    duid,          // DUID (RFC 8415 11)
    ia,            // IAID, T1, T2, then options (IA_NA, IA_PD)
    ia_ta,         // IAID, then options
    iaaddr,        // address, preferred and valid lifetime, then options
    iaprefix,      // lifetimes, prefix length, prefix, then options
    oro,           // list of option codes
    u8,            // one byte
    u16,           // 16-bit value
    elapsed,       // hundredths of a second
    u32,           // 32-bit seconds
    relay_msg,     // an enclosed DHCPv6 message
    auth,          // authentication (RFC 8415 21.11)
    addr,          // one IPv6 address
    addrs,         // a list of IPv6 addresses
    status,        // status code and message
    empty,         // no data
    text,          // printable text
    domains,       // a list of uncompressed domain names (RFC 1035 3.1)
    domain,        // one domain name
    classes,       // length-prefixed opaque data items (user class)
    vendor,        // enterprise number and data
    fqdn,          // flags and a domain name (RFC 4704)
    reconf,        // reconfigure message type
    arch,          // client architecture types (RFC 5970)
    linklayer,     // hardware type and link-layer address (RFC 6939)
    pd_exclude,    // prefix length and the excluded prefix bits (RFC 6603)
    ero,           // requested option codes (RFC 4994)
    ntp,           // NTP server sub-options (RFC 5908)
    vendor_class,  // enterprise number and length-prefixed items
    vendor_opts,   // enterprise number and code/length/data sub-options
};

struct option_def {
    uint16_t code;
    const char* name;
    form shape;
};

constexpr option_def option_defs[] = {
    {1, "client-ID", form::duid},
    {2, "server-ID", form::duid},
    {3, "IA_NA", form::ia},
    {4, "IA_TA", form::ia_ta},
    {5, "IA_ADDR", form::iaaddr},
    {6, "option-request", form::oro},
    {7, "preference", form::u8},
    {8, "elapsed-time", form::elapsed},
    {9, "relay-message", form::relay_msg},
    {11, "authentication", form::auth},
    {12, "server-unicast", form::addr},
    {13, "status-code", form::status},
    {14, "rapid-commit", form::empty},
    {15, "user-class", form::classes},
    {16, "vendor-class", form::vendor_class},
    {17, "vendor-opts", form::vendor_opts},
    {18, "interface-ID", form::raw},
    {19, "reconfigure-message", form::reconf},
    {20, "reconfigure-accept", form::empty},
    {21, "SIP-servers-domain", form::domains},
    {22, "SIP-servers-address", form::addrs},
    {23, "DNS-server", form::addrs},
    {24, "domain-list", form::domains},
    {25, "IA_PD", form::ia},
    {26, "IA_PD-prefix", form::iaprefix},
    {27, "NIS-servers", form::addrs},
    {28, "NIS+-servers", form::addrs},
    {29, "NIS-domain", form::domains},
    {30, "NIS+-domain", form::domains},
    {31, "SNTP-servers", form::addrs},
    {32, "lifetime", form::u32},
    {33, "BCMCS-domain", form::domains},
    {34, "BCMCS-servers", form::addrs},
    {36, "geoconf-civic", form::raw},
    {37, "remote-ID", form::vendor},
    {38, "subscriber-ID", form::raw},
    {39, "client-FQDN", form::fqdn},
    {40, "PANA-agent", form::addrs},
    {41, "new-POSIX-timezone", form::text},
    {42, "new-TZDB-timezone", form::text},
    {43, "ERO", form::ero},
    {44, "leasequery-query", form::raw},
    {45, "client-data", form::raw},
    {46, "CLT-time", form::u32},
    {47, "leasequery-relay-data", form::raw},
    {48, "leasequery-client-link", form::addrs},
    {49, "MIP6-home-network-id-FQDN", form::domain},
    {50, "MIP6-visited-home-network-info", form::raw},
    {51, "LoST-server", form::domain},
    {52, "CAPWAP-AC", form::addrs},
    {53, "relay-ID", form::duid},
    {54, "IPv6-address-MoS", form::raw},
    {55, "IPv6-FQDN-MoS", form::raw},
    {56, "NTP-server", form::ntp},
    {57, "V6-access-domain", form::domain},
    {58, "SIP-UA-CS-list", form::domains},
    {59, "bootfile-URL", form::text},
    {60, "bootfile-param", form::classes},
    {61, "client-arch-type", form::arch},
    {62, "client-network-interface-ID", form::raw},
    {64, "AFTR-name", form::domain},
    {65, "ERP-local-domain", form::domain},
    {66, "relay-supplied-options", form::raw},
    {67, "PD-exclude", form::pd_exclude},
    {79, "client-linklayer-address", form::linklayer},
    {80, "link-address", form::addr},
    {81, "radius", form::raw},
    {82, "SOL_MAX_RT", form::u32},
    {83, "INF_MAX_RT", form::u32},
    {88, "DHCPv4-o-DHCPv6-server", form::addrs},
    {103, "captive-portal", form::text},
    {112, "MUD-URL", form::text},
    {136, "F_SERVER_STATE", form::raw},
    {0, nullptr, form::raw},
};

const option_def* find_option(uint16_t code) {
    for (const option_def* d = option_defs; d->name; d++)
        if (d->code == code) return d;
    return nullptr;
}

const char* option_name(uint16_t code, char* buf, size_t n) {
    if (const option_def* d = find_option(code)) return d->name;
    snprintf(buf, n, "option-%u", code);
    return buf;
}

constexpr code_name status_names[] = {
    {0, "Success"},        {1, "UnspecFail"},
    {2, "NoAddrsAvail"},   {3, "NoBinding"},
    {4, "NotOnLink"},      {5, "UseMulticast"},
    {6, "NoPrefixAvail"},  {7, "UnknownQueryType"},
    {8, "MalformedQuery"}, {9, "NotConfigured"},
    {10, "NotAllowed"},    {11, "QueryTerminated"},
    {12, "DataMissing"},   {13, "CatchUpComplete"},
    {14, "NotSupported"},  {15, "TLSConnectionRefused"},
    {0, nullptr},
};

constexpr code_name duid_type_names[] = {
    {1, "DUID-LLT"}, {2, "DUID-EN"}, {3, "DUID-LL"}, {4, "DUID-UUID"}, {0, nullptr},
};

constexpr code_name auth_protocol_names[] = {
    {0, "configuration-token"}, {1, "delayed"}, {2, "delayed-obsolete"},
    {3, "reconfigure-key"},     {0, nullptr},
};

constexpr unsigned max_relay_depth = 8;  // RFC 8415 7.6 HOP_COUNT_LIMIT is 8

void print_hex(dissector_options* o, const byte_view& v, size_t from = 0) {
    for (size_t i = from; i < v.size(); i++) ns_print(o, "%02x", v.u8(i));
}

// A link-layer address of hardware type 1 (Ethernet) prints as a MAC.
void print_link_address(dissector_options* o, uint16_t hwtype, const byte_view& v, size_t from) {
    if (hwtype == 1 && v.size() - from == 6) {
        ns_print(o, " %s", etheraddr_string(o, v.at(from, 6)));
        return;
    }
    ns_print(o, " ");
    print_hex(o, v, from);
}

void print_duid(dissector_options* o, const byte_view& v) {
    if (v.size() < 2) {
        ns_print(o, " [bad DUID]");
        return;
    }
    const uint16_t type = v.be_u16(0);
    ns_print(o, " %s", code_to_name(duid_type_names, "DUID-type-%u", type));
    if (type == 1 && v.size() >= 8) {
        ns_print(o, " hardware %u time %u", v.be_u16(2), v.be_u32(4));
        print_link_address(o, v.be_u16(2), v, 8);
    } else if (type == 2 && v.size() >= 6) {
        ns_print(o, " enterprise %u id ", v.be_u32(2));
        print_hex(o, v, 6);
    } else if (type == 3 && v.size() >= 4) {
        ns_print(o, " hardware %u", v.be_u16(2));
        print_link_address(o, v.be_u16(2), v, 4);
    } else if (type == 4 && v.size() == 18) {
        ns_print(o, " ");
        for (size_t i = 2; i < 18; i++)
            ns_print(o, "%s%02x", (i == 6 || i == 8 || i == 10 || i == 12) ? "-" : "", v.u8(i));
    }
    ns_print(o, " (");
    print_hex(o, v);
    ns_print(o, ")");
}

// Domain names in the uncompressed wire form of RFC 1035 3.1, each ending
// in the root label (RFC 4704 also allows one partial name without it).
// Checked whole first, so a bad name prints nothing but the remark.
bool domains_valid(const byte_view& v, bool many) {
    size_t q = 0;
    while (q < v.size()) {
        for (;;) {
            if (q >= v.size()) return !many;
            const unsigned n = v.u8(q++);
            if (n == 0) break;
            if (n > 63 || !v.has(q, n)) return false;
            q += n;
        }
        if (!many) return q == v.size();
    }
    return true;
}

bool print_domains(dissector_options* o, const byte_view& v, bool many) {
    if (!domains_valid(v, many)) return false;
    size_t q = 0;
    while (q < v.size()) {
        ns_print(o, " ");
        bool first = true;
        while (q < v.size()) {
            const unsigned n = v.u8(q++);
            if (n == 0) break;
            if (!first) ns_print(o, ".");
            print_escaped_n(o, v.at(q, n), n, v.at(q, n) + n);
            q += n;
            first = false;
        }
        ns_print(o, ".");
    }
    return true;
}

void print_options(dissector_options* o, reader r, bool complete, unsigned depth,
                   const char* indent);
void print_message(dissector_options* o, reader r, unsigned length, unsigned depth,
                   const char* indent);

// The data of one option whose bytes are all captured.
void print_option_data(dissector_options* o, const option_def* d, const byte_view& v,
                       unsigned depth, const char* indent) {
    const size_t n = v.size();
    auto bad = [&] { ns_print(o, " [bad length %zu]", n); };
    switch (d ? d->shape : form::raw) {
        case form::raw:
            if (o->verbosity > 1 || !d) {
                char dump_indent[40];
                snprintf(dump_indent, sizeof dump_indent, "%s  ", indent);
                print_unknown_data(o, v.data(), dump_indent, int(n));
            } else if (n) {
                ns_print(o, " ");
                print_hex(o, v);
            }
            return;
        case form::duid:
            return print_duid(o, v);
        case form::ia:
            if (n < 12) return bad();
            ns_print(o, " IAID 0x%08x T1 %u T2 %u", v.be_u32(0), v.be_u32(4), v.be_u32(8));
            print_options(o, reader(v.data() + 12, v.data() + n), true, depth + 1, indent);
            return;
        case form::ia_ta:
            if (n < 4) return bad();
            ns_print(o, " IAID 0x%08x", v.be_u32(0));
            print_options(o, reader(v.data() + 4, v.data() + n), true, depth + 1, indent);
            return;
        case form::iaaddr:
            if (n < 24) return bad();
            ns_print(o, " %s preferred %u valid %u", getname6(o, v.at(0, 16)), v.be_u32(16),
                     v.be_u32(20));
            print_options(o, reader(v.data() + 24, v.data() + n), true, depth + 1, indent);
            return;
        case form::iaprefix: {
            if (n < 25) return bad();
            ns_print(o, " %s/%u preferred %u valid %u", getname6(o, v.at(9, 16)), v.u8(8),
                     v.be_u32(0), v.be_u32(4));
            print_options(o, reader(v.data() + 25, v.data() + n), true, depth + 1, indent);
            return;
        }
        case form::oro:
        case form::ero: {
            if (n % 2) return bad();
            char buf[24];
            for (size_t i = 0; i < n; i += 2)
                ns_print(o, " %s", option_name(v.be_u16(i), buf, sizeof buf));
            return;
        }
        case form::u8:
            if (n != 1) return bad();
            ns_print(o, " %u", v.u8(0));
            return;
        case form::u16:
            if (n != 2) return bad();
            ns_print(o, " %u", v.be_u16(0));
            return;
        case form::elapsed:
            if (n != 2) return bad();
            ns_print(o, " %u.%02us", v.be_u16(0) / 100, v.be_u16(0) % 100);
            return;
        case form::u32:
            if (n != 4) return bad();
            ns_print(o, " %us", v.be_u32(0));
            return;
        case form::relay_msg:
            print_message(o, reader(v.data(), v.data() + n), unsigned(n), depth + 1, indent);
            return;
        case form::auth:
            if (n < 11) return bad();
            ns_print(o, " protocol %s algorithm %u RDM %u replay 0x%016" PRIx64,
                     code_to_name(auth_protocol_names, "%u", v.u8(0)), v.u8(1), v.u8(2),
                     v.be_u64(3));
            if (n > 11) {
                ns_print(o, " info ");
                print_hex(o, v, 11);
            }
            return;
        case form::addr:
            if (n != 16) return bad();
            ns_print(o, " %s", getname6(o, v.at(0, 16)));
            return;
        case form::addrs:
            if (n % 16) return bad();
            for (size_t i = 0; i < n; i += 16) ns_print(o, " %s", getname6(o, v.at(i, 16)));
            return;
        case form::status:
            if (n < 2) return bad();
            ns_print(o, " %s", code_to_name(status_names, "status-%u", v.be_u16(0)));
            if (n > 2) {
                ns_print(o, " \"");
                print_escaped_n(o, v.at(2, n - 2), unsigned(n - 2), v.data() + n);
                ns_print(o, "\"");
            }
            return;
        case form::empty:
            if (n) bad();
            return;
        case form::text:
            ns_print(o, " \"");
            print_escaped_n(o, v.data(), unsigned(n), v.data() + n);
            ns_print(o, "\"");
            return;
        case form::domains:
        case form::domain:
            if (!print_domains(o, v, d->shape == form::domains)) ns_print(o, " [bad name]");
            return;
        case form::classes:
            for (size_t q = 0; q < n;) {
                const unsigned len = v.be_u16(q);
                if (!v.has(q + 2, len)) return ns_print(o, " [bad item length %u]", len), void();
                ns_print(o, " \"");
                print_escaped_n(o, v.at(q + 2, len), len, v.data() + n);
                ns_print(o, "\"");
                q += 2 + len;
            }
            return;
        case form::vendor:
            if (n < 4) return bad();
            ns_print(o, " enterprise %u", v.be_u32(0));
            if (n > 4) {
                ns_print(o, " ");
                print_hex(o, v, 4);
            }
            return;
        case form::vendor_class:
            if (n < 4) return bad();
            ns_print(o, " enterprise %u", v.be_u32(0));
            for (size_t q = 4; q < n;) {
                const unsigned len = v.be_u16(q);
                if (!v.has(q, 2) || !v.has(q + 2, len))
                    return ns_print(o, " [bad item length %u]", len), void();
                ns_print(o, " \"");
                print_escaped_n(o, v.at(q + 2, len), len, v.data() + n);
                ns_print(o, "\"");
                q += 2 + len;
            }
            return;
        case form::vendor_opts:
            if (n < 4) return bad();
            ns_print(o, " enterprise %u", v.be_u32(0));
            for (size_t q = 4; q < n;) {
                const unsigned code = v.be_u16(q), len = v.be_u16(q + 2);
                if (!v.has(q, 4) || !v.has(q + 4, len))
                    return ns_print(o, " [bad sub-option]"), void();
                ns_print(o, " %u:", code);
                print_hex(o, byte_view(v.data() + q + 4, len));
                q += 4 + len;
            }
            return;
        case form::fqdn:
            if (n < 1) return bad();
            ns_print(o, " flags [%s%s%s]", v.u8(0) & 4 ? "N" : "", v.u8(0) & 2 ? "O" : "",
                     v.u8(0) & 1 ? "S" : "");
            if (n > 1 && !print_domains(o, byte_view(v.data() + 1, n - 1), false))
                ns_print(o, " [bad name]");
            return;
        case form::reconf:
            if (n != 1) return bad();
            ns_print(o, " %s", code_to_name(dhcp6_message_names, "type-%u", v.u8(0)));
            return;
        case form::arch:
            if (n % 2) return bad();
            for (size_t i = 0; i < n; i += 2) ns_print(o, " %u", v.be_u16(i));
            return;
        case form::linklayer:
            if (n < 2) return bad();
            ns_print(o, " hardware %u", v.be_u16(0));
            print_link_address(o, v.be_u16(0), v, 2);
            return;
        case form::ntp:
            // RFC 5908: sub-options 1 server address, 2 multicast address,
            // 3 server FQDN.
            for (size_t q = 0; q < n;) {
                const unsigned code = v.be_u16(q), len = v.be_u16(q + 2);
                if (!v.has(q, 4) || !v.has(q + 4, len))
                    return ns_print(o, " [bad sub-option]"), void();
                const byte_view sub(v.data() + q + 4, len);
                if ((code == 1 || code == 2) && len == 16)
                    ns_print(o, " %s %s", code == 1 ? "server" : "multicast",
                             getname6(o, sub.at(0, 16)));
                else if (code == 3) {
                    ns_print(o, " fqdn");
                    if (!print_domains(o, sub, false)) ns_print(o, " [bad name]");
                } else {
                    ns_print(o, " sub-option %u ", code);
                    print_hex(o, sub);
                }
                q += 4 + len;
            }
            return;
        case form::pd_exclude:
            if (n < 1) return bad();
            ns_print(o, " prefix-length %u subnet-id ", v.u8(0));
            print_hex(o, v, 1);
            return;
    }
}

// The options of a message or of an option that encloses options. At
// verbosity 0 only the names, each after a blank; at -v each option on a
// line of its own with its values. complete tells that r holds all the
// bytes its container declares, so an option longer than r lies about its
// length rather than being cut by the capture.
void print_options(dissector_options* o, reader r, bool complete, unsigned depth,
                   const char* indent) {
    char deeper[32];
    snprintf(deeper, sizeof deeper, "%s  ", indent);
    while (!r.empty()) {
        uint16_t code, len;
        if (!r.be_u16(code) || !r.be_u16(len)) return trunc(o, "dhcp6");
        char buf[24];
        const option_def* d = find_option(code);
        if (o->verbosity == 0) {
            ns_print(o, " %s", option_name(code, buf, sizeof buf));
            if (len > r.remaining()) {
                if (complete)
                    ns_print(o, " [length %u > %zu]", len, r.remaining());
                else
                    ns_print(o, " "), trunc(o, "dhcp6");
                return;
            }
            if (!r.skip(len)) return;
            continue;
        }
        ns_print(o, "%s%s (%u), length %u", deeper, option_name(code, buf, sizeof buf), code, len);
        const size_t left = r.remaining();
        reader body = r.sub(len);
        byte_view v;
        if (len > left && complete) {
            // The option claims more than its container holds.
            ns_print(o, " [length %u > %zu]", len, left);
            return;
        }
        if (!body.view_bytes(len, v)) {
            return ns_print(o, " "), trunc(o, "dhcp6");
        }
        if (len) ns_print(o, ":");
        if (depth > max_relay_depth + 4) {
            ns_print(o, " [too deep]");
            continue;
        }
        print_option_data(o, d, v, depth, deeper);
    }
    // The capture ended on an option boundary before the container did.
    if (!complete) ns_print(o, " "), trunc(o, "dhcp6");
}

void print_message(dissector_options* o, reader r, unsigned length, unsigned depth,
                   const char* indent) {
    const bool complete = r.remaining() == length;
    uint8_t type;
    if (!r.u8(type)) return trunc(o, "dhcp6");
    if (depth) ns_print(o, "%s  ", indent);
    ns_print(o, "DHCPv6 %s", code_to_name(dhcp6_message_names, "type-%u", type));
    if (type == 12 || type == 13) {
        // Relay-forward and relay-reply (RFC 8415 9): hop count and the two
        // addresses instead of a transaction id.
        uint8_t hops;
        const uint8_t *link, *peer;
        if (!r.u8(hops) || !r.bytes(16, link) || !r.bytes(16, peer))
            return ns_print(o, " "), trunc(o, "dhcp6");
        ns_print(o, ", hop count %u, link-address %s, peer-address %s", hops, getname6(o, link),
                 getname6(o, peer));
        if (depth > max_relay_depth) return ns_print(o, " [too many relays]"), void();
    } else {
        uint32_t xid;
        if (!r.be_u24(xid)) return ns_print(o, " "), trunc(o, "dhcp6");
        ns_print(o, ", xid 0x%06x", xid);
    }
    ns_print(o, ", length %u", length);
    if (o->verbosity == 0 && depth == 0 && !r.empty()) ns_print(o, ":");
    // A relayed message's options are indented below its own line.
    char inner[32];
    snprintf(inner, sizeof inner, "%s%s", indent, depth ? "  " : "");
    print_options(o, r, complete, depth, inner);
}

}  // namespace

void dhcp6_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    reader msg = r.sub(length);
    print_message(o, msg, length, 0, "\n\t");
}

}  // namespace netsift
