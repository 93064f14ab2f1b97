// EIGRP, Cisco's Enhanced Interior Gateway Routing Protocol (RFC 7868): the
// 20-byte header, every opcode, and the TLVs of the general, IPv4 and IPv6
// classes with the classic metric; the wide-metric multiprotocol TLVs are
// shown as data.
#include "decoders/routing/eigrp.h"

#include <cstdio>

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned header_length = 20;
constexpr unsigned tlv_header_length = 4;

constexpr code_name opcode_names[] = {
    {1, "Update"},  {2, "Request"},    {3, "Query"},      {4, "Reply"}, {5, "Hello"},
    {6, "IPX SAP"}, {10, "SIA-Query"}, {11, "SIA-Reply"}, {0, nullptr},
};

constexpr code_name header_flag_names[] = {
    {0x01, "Init"}, {0x02, "Conditional Receive"}, {0x04, "Restart"}, {0x08, "End-of-Table"},
    {0, nullptr},
};

constexpr code_name tlv_names[] = {
    {0x0001, "Parameters"},
    {0x0002, "Authentication"},
    {0x0003, "Sequence"},
    {0x0004, "Software Version"},
    {0x0005, "Next Multicast Sequence"},
    {0x0006, "Peer Stub Information"},
    {0x0007, "Peer Termination"},
    {0x0008, "Peer TID List"},
    {0x0102, "IPv4 Internal Route"},
    {0x0103, "IPv4 External Route"},
    {0x0104, "IPv4 Community"},
    {0x0402, "IPv6 Internal Route"},
    {0x0403, "IPv6 External Route"},
    {0x0404, "IPv6 Community"},
    {0x0602, "Multiprotocol Internal Route"},
    {0x0603, "Multiprotocol External Route"},
    {0, nullptr},
};

constexpr code_name auth_type_names[] = {
    {2, "MD5"},
    {3, "SHA2-256"},
    {0, nullptr},
};

constexpr code_name route_flag_names[] = {
    {0x01, "Source Withdraw"},
    {0x02, "Candidate Default"},
    {0x04, "Active"},
    {0x08, "Replicated"},
    {0, nullptr},
};

constexpr code_name stub_flag_names[] = {
    {0x0001, "Connected"},     {0x0002, "Static"},   {0x0004, "Summary"}, {0x0008, "Receive-Only"},
    {0x0010, "Redistributed"}, {0x0020, "Leak-Map"}, {0, nullptr},
};

constexpr code_name external_protocol_names[] = {
    {1, "IGRP"},  {2, "EIGRP"}, {3, "Static"}, {4, "RIP"},   {5, "HELLO"},      {6, "OSPF"},
    {7, "IS-IS"}, {8, "EGP"},   {9, "BGP"},    {10, "IDRP"}, {11, "Connected"}, {0, nullptr},
};

constexpr code_name external_flag_names[] = {
    {0x01, "External"},
    {0x02, "Candidate Default"},
    {0, nullptr},
};

const char* addr_text(dissector_options* o, const uint8_t* a, unsigned size) {
    return size == 4 ? getname(o, a) : getname6(o, a);
}

// The classic metric (RFC 7868 6.6.1): delay in units of 10 microseconds
// and bandwidth as 10^7 / kbit/s, both scaled by 256.
void print_classic_metric(dissector_options* o, byte_view m) {
    const uint32_t delay = m.be_u32(0), bandwidth = m.be_u32(4);
    ns_print(o, "\n\t    delay %u", delay);
    if (delay == 0xffffffff)
        ns_print(o, " (unreachable)");
    else
        ns_print(o, " (%llu us)", (unsigned long long)delay * 10 / 256);
    ns_print(o, ", bandwidth %u", bandwidth);
    if (bandwidth) ns_print(o, " (%llu Kbps)", 2560000000ull / bandwidth);
    ns_print(o, ", MTU %u, hop count %u, reliability %u/255, load %u/255", m.be_u24(8), m.u8(11),
             m.u8(12), m.u8(13));
    ns_print(o, "\n\t    internal tag %u, flags [%s]", m.u8(14),
             bits_to_names(route_flag_names, "none", m.u8(15)));
}

// The destinations of a route TLV: prefix length, then only the bytes the
// prefix needs, repeated until the TLV ends.
void print_destinations(dissector_options* o, byte_view v, unsigned address_size) {
    size_t off = 0;
    while (off < v.size()) {
        const unsigned bits = v.u8(off++);
        if (bits > address_size * 8)
            return (void)ns_print(o, "\n\t    [bad prefix length %u]", bits);
        const unsigned n = (bits + 7) / 8;
        if (!v.has(off, n)) return (void)ns_print(o, "\n\t    [prefix beyond the TLV]");
        uint8_t addr[16] = {};
        for (unsigned i = 0; i < n; i++) addr[i] = v.u8(off + i);
        off += n;
        char text[64];
        if (address_size == 4)
            ipv4_to_text(addr, text, sizeof text);
        else
            ipv6_to_text(addr, text, sizeof text);
        ns_print(o, "\n\t    prefix %s/%u", text, bits);
    }
}

// The common part of the multiprotocol route TLVs (RFC 7868 6.9): topology,
// address family, router ID and the wide metric, whose delay is in
// picoseconds and bandwidth in kbit/s. An internal route goes on with the
// extended metrics, the next hop and the destinations; the rest of an
// external route is shown as data. False when the value is too short.
bool print_multiprotocol_route(dissector_options* o, uint16_t type, byte_view v) {
    if (v.size() < 32) return false;
    const unsigned family = v.be_u16(2);
    ns_print(o, ": topology %u, address family %u, router ID %s", v.be_u16(0), family,
             getname(o, v.data() + 4));
    byte_view m = v.sub(8, 24);
    const uint64_t delay = uint64_t(m.be_u16(8)) << 32 | m.be_u32(10);
    const uint64_t bandwidth = uint64_t(m.be_u16(14)) << 32 | m.be_u32(16);
    ns_print(o, "\n\t    priority %u, reliability %u/255, load %u/255, MTU %u, hop count %u",
             m.u8(1), m.u8(2), m.u8(3), m.be_u24(4), m.u8(7));
    ns_print(o, "\n\t    delay %llu ps, bandwidth %llu Kbps, flags [%s]", (unsigned long long)delay,
             (unsigned long long)bandwidth, bits_to_names(route_flag_names, "none", m.be_u16(22)));
    const size_t extended = size_t(m.u8(0)) * 2;
    byte_view rest = v.sub(32);
    if (extended) {
        ns_print(o, "\n\t    extended metrics");
        print_unknown_data(o, rest.data(), "\n\t      ",
                           int(extended < rest.size() ? extended : rest.size()));
        if (extended > rest.size()) return ns_print(o, " [beyond the TLV]"), true;
        rest = rest.sub(extended);
    }
    const unsigned size = family == 1 ? 4 : family == 2 ? 16 : 0;
    if (type != 0x0602 || size == 0 || rest.size() < size) {
        print_unknown_data(o, rest.data(), "\n\t    ", int(rest.size()));
        return true;
    }
    ns_print(o, "\n\t    next hop %s", addr_text(o, rest.data(), size));
    print_destinations(o, rest.sub(size), size);
    return true;
}

// The value of one TLV, all of it covered by the view.
void print_tlv_value(dissector_options* o, uint16_t type, byte_view v) {
    const char* more = "\n\t    ";
    switch (type) {
        case 0x0001:
            if (v.size() < 8) break;
            ns_print(o, ": K1 %u, K2 %u, K3 %u, K4 %u, K5 %u, K6 %u, Hold Time %us", v.u8(0),
                     v.u8(1), v.u8(2), v.u8(3), v.u8(4), v.u8(5), v.be_u16(6));
            return;
        case 0x0002:
            if (v.size() < 20) break;
            ns_print(o, ": type %s (%u), length %u, Key-ID %u, Key Sequence %u",
                     code_to_name(auth_type_names, "unknown", v.be_u16(0)), v.be_u16(0),
                     v.be_u16(2), v.be_u32(4), v.be_u32(8));
            if (o->verbosity >= 2) print_unknown_data(o, v.data() + 20, more, int(v.size() - 20));
            return;
        case 0x0003: {
            size_t off = 0;
            ns_print(o, ":");
            while (off < v.size()) {
                const unsigned n = v.u8(off++);
                if (!v.has(off, n) || n == 0)
                    return (void)ns_print(o, " [bad address length %u]", n);
                if (n == 4 || n == 16)
                    ns_print(o, " %s", addr_text(o, v.data() + off, n));
                else
                    print_unknown_data(o, v.data() + off, more, int(n));
                off += n;
            }
            return;
        }
        case 0x0004:
            if (v.size() < 4) break;
            ns_print(o, ": EIGRP release %u.%u, TLV version %u.%u", v.u8(0), v.u8(1), v.u8(2),
                     v.u8(3));
            return;
        case 0x0005:
            if (v.size() < 4) break;
            ns_print(o, ": %u", v.be_u32(0));
            return;
        case 0x0006:
            if (v.size() < 2) break;
            ns_print(o, ": [%s]", bits_to_names(stub_flag_names, "none", v.be_u16(0)));
            return;
        case 0x0007:
            if (v.size() == 0) return;
            break;
        case 0x0102:
        case 0x0402: {
            const unsigned size = type == 0x0102 ? 4 : 16;
            if (v.size() < size + 16) break;
            ns_print(o, ": next hop %s", addr_text(o, v.data(), size));
            print_classic_metric(o, v.sub(size, 16));
            print_destinations(o, v.sub(size + 16), size);
            return;
        }
        case 0x0602:
        case 0x0603:
            if (print_multiprotocol_route(o, type, v)) return;
            break;
        case 0x0103:
        case 0x0403: {
            const unsigned size = type == 0x0103 ? 4 : 16;
            if (v.size() < size + 36) break;
            ns_print(o, ": next hop %s", addr_text(o, v.data(), size));
            byte_view e = v.sub(size, 20);
            ns_print(o, "\n\t    originating router %s, AS %u, tag %u, external metric %u",
                     getname(o, e.data()), e.be_u32(4), e.be_u32(8), e.be_u32(12));
            ns_print(o, "\n\t    external protocol %s (%u), flags [%s]",
                     code_to_name(external_protocol_names, "unknown", e.u8(18)), e.u8(18),
                     bits_to_names(external_flag_names, "none", e.u8(19)));
            print_classic_metric(o, v.sub(size + 20, 16));
            print_destinations(o, v.sub(size + 36), size);
            return;
        }
        default:
            break;
    }
    print_unknown_data(o, v.data(), more, int(v.size()));
}

}  // namespace

void eigrp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    uint8_t version;
    if (!r.u8(version)) return trunc(o, "eigrp");
    if (version != 2) {
        ns_print(o, "EIGRP version %u, length %u", version, length);
        if (o->verbosity >= 1) print_unknown_data(o, p, "\n\t", int(length));
        return;
    }
    fixed_view<header_length - 1> h(nullptr);
    if (!r.view(h)) return ns_print(o, "EIGRP v2"), trunc(o, "eigrp");
    const unsigned opcode = h.u8<0>();
    // A hello without TLVs that acknowledges a sequence number is an
    // acknowledgement (RFC 7868 5.3.1).
    const bool ack = opcode == 5 && length == header_length && h.be_u32<11>() != 0;
    ns_print(o, "EIGRP v2, %s, AS %u, seq %u, ack %u, length %u",
             ack ? "Ack" : code_to_name(opcode_names, "unknown opcode (%u)", opcode),
             h.be_u16<17>(), h.be_u32<7>(), h.be_u32<11>(), length);
    if (length < header_length) return (void)ns_print(o, " [bad length %u]", length);
    if (o->verbosity == 0) return;
    ns_print(o, "\n\tchecksum 0x%04x", h.be_u16<1>());
    if (!o->no_checksum_verify && captured(o, p, length)) {
        checksum_range range{p, int32_t(length)};
        uint16_t sum = internet_checksum(&range, 1);
        if (sum == 0)
            ns_print(o, " (correct)");
        else
            ns_print(o, " (incorrect, should be 0x%04x)", checksum_should_be(h.be_u16<1>(), sum));
    }
    ns_print(o, ", flags [%s]", bits_to_names(header_flag_names, "none", h.be_u32<3>()));
    if (h.be_u16<15>()) ns_print(o, ", Virtual Router ID %u", h.be_u16<15>());

    unsigned left = length - header_length;
    while (left > 0) {
        uint16_t type, tlv_length;
        if (left < tlv_header_length) return (void)ns_print(o, "\n\t  [%u trailing bytes]", left);
        if (!r.be_u16(type) || !r.be_u16(tlv_length))
            return (void)ns_print(o, "\n\t"), trunc(o, "eigrp");
        ns_print(o, "\n\t  %s TLV (0x%04x), length %u", code_to_name(tlv_names, "Unknown", type),
                 type, tlv_length);
        // The length covers the TLV's own header; one shorter than that
        // would loop, one longer than the packet lies.
        if (tlv_length < tlv_header_length || tlv_length > left)
            return (void)ns_print(o, " [bad TLV length %u]", tlv_length);
        byte_view v;
        if (!r.view_bytes(tlv_length - tlv_header_length, v))
            return (void)ns_print(o, " "), trunc(o, "eigrp");
        print_tlv_value(o, type, v);
        left -= tlv_length;
    }
}

}  // namespace netsift
