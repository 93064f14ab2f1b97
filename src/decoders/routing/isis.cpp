// IS-IS (ISO 10589, RFC 1195 for IP): hellos, link state PDUs and sequence
// number PDUs with their TLVs: traffic engineering (RFC 5305, RFC 5307,
// RFC 8570), IPv6 (RFC 5308, RFC 6119), multi-topology (RFC 5120), dynamic
// hostname (RFC 5301), restart (RFC 5306), three-way adjacency (RFC 5303),
// router capability (RFC 7981), authentication (RFC 5304, RFC 5310), purge
// originator (RFC 6232), instance identifier (RFC 8202) and segment routing
// (RFC 8667, RFC 8491).
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/osi.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned common_header_length = 8;

enum pdu_type : uint8_t {
    l1_lan_iih = 15,
    l2_lan_iih = 16,
    p2p_iih = 17,
    l1_lsp = 18,
    l2_lsp = 20,
    l1_csnp = 24,
    l2_csnp = 25,
    l1_psnp = 26,
    l2_psnp = 27,
};

const code_name pdu_type_names[] = {
    {l1_lan_iih, "L1 LAN IIH"}, {l2_lan_iih, "L2 LAN IIH"},
    {p2p_iih, "p2p IIH"},       {l1_lsp, "L1 LSP"},
    {l2_lsp, "L2 LSP"},         {l1_csnp, "L1 CSNP"},
    {l2_csnp, "L2 CSNP"},       {l1_psnp, "L1 PSNP"},
    {l2_psnp, "L2 PSNP"},       {0, nullptr},
};

const code_name circuit_type_names[] = {
    {1, "L1 only"},
    {2, "L2 only"},
    {3, "L1L2"},
    {0, nullptr},
};

const code_name is_type_names[] = {{1, "L1"}, {3, "L2"}, {0, nullptr}};

// Attached bits of the LSP type block, one per metric.
const code_name attached_names[] = {
    {0x08, "default"}, {0x10, "delay"}, {0x20, "expense"}, {0x40, "error"}, {0, nullptr},
};

const code_name tlv_names[] = {
    {1, "Area addresses"},
    {2, "IS reachability"},
    {3, "ES neighbors"},
    {4, "Partition designated L2 IS"},
    {6, "IS neighbors"},
    {7, "Instance identifier"},
    {8, "Padding"},
    {9, "LSP entries"},
    {10, "Authentication"},
    {12, "Checksum"},
    {13, "Purge originator identification"},
    {14, "LSP buffer size"},
    {22, "Extended IS reachability"},
    {128, "IPv4 internal reachability"},
    {129, "Protocols supported"},
    {130, "IPv4 external reachability"},
    {131, "Inter-domain routing protocol information"},
    {132, "IPv4 interface addresses"},
    {134, "TE router ID"},
    {135, "Extended IPv4 reachability"},
    {137, "Hostname"},
    {138, "Shared risk link group"},
    {140, "IPv6 TE router ID"},
    {211, "Restart signaling"},
    {222, "Multi-topology IS reachability"},
    {229, "Multi-topology"},
    {232, "IPv6 interface addresses"},
    {233, "IPv6 global interface addresses"},
    {235, "Multi-topology IPv4 reachability"},
    {236, "IPv6 reachability"},
    {237, "Multi-topology IPv6 reachability"},
    {240, "Point-to-point adjacency state"},
    {242, "Router capability"},
    {0, nullptr},
};

const code_name auth_type_names[] = {
    {1, "simple text password"},
    {3, "generic cryptographic"},
    {54, "HMAC-MD5"},
    {255, "routing domain private"},
    {0, nullptr},
};

const code_name is_reach_subtlv_names[] = {
    {3, "Administrative group"},
    {4, "Link local/remote identifiers"},
    {6, "IPv4 interface address"},
    {8, "IPv4 neighbor address"},
    {9, "Maximum link bandwidth"},
    {10, "Maximum reservable bandwidth"},
    {11, "Unreserved bandwidth"},
    {12, "IPv6 interface address"},
    {13, "IPv6 neighbor address"},
    {18, "TE default metric"},
    {31, "Adjacency SID"},
    {32, "LAN adjacency SID"},
    {33, "Unidirectional link delay"},
    {34, "Min/max unidirectional link delay"},
    {35, "Unidirectional delay variation"},
    {36, "Unidirectional link loss"},
    {37, "Unidirectional residual bandwidth"},
    {38, "Unidirectional available bandwidth"},
    {39, "Unidirectional utilized bandwidth"},
    {0, nullptr},
};

const code_name prefix_subtlv_names[] = {
    {1, "32-bit administrative tag"},
    {2, "64-bit administrative tag"},
    {3, "Prefix SID"},
    {4, "Prefix attribute flags"},
    {11, "IPv4 source router ID"},
    {12, "IPv6 source router ID"},
    {0, nullptr},
};

const code_name capability_subtlv_names[] = {
    {2, "SR capabilities"}, {19, "SR algorithm"},    {22, "SR local block"},
    {23, "Node MSD"},       {24, "SRMS preference"}, {0, nullptr},
};

// Router capability flags (RFC 7981 section 2): flooding scope and
// the down bit.
const code_name capability_flag_names[] = {{0x01, "S"}, {0x02, "D"}, {0, nullptr}};

// Restart signaling flags (RFC 5306 section 3.1, RFC 8706).
const code_name restart_flag_names[] = {
    {0x01, "RR"}, {0x02, "RA"}, {0x04, "SA"}, {0x08, "PR"}, {0x10, "PA"}, {0, nullptr},
};

// SR capabilities flags (RFC 8667 section 3.1): MPLS IPv4 and IPv6.
const code_name sr_capability_flag_names[] = {{0x80, "I"}, {0x40, "V"}, {0, nullptr}};

const code_name sr_algorithm_names[] = {
    {0, "shortest path first"},
    {1, "strict shortest path first"},
    {0, nullptr},
};

// Node MSD types (RFC 8491 section 6).
const code_name msd_type_names[] = {{1, "base MPLS imposition MSD"}, {0, nullptr}};

const code_name adjacency_state_names[] = {
    {0, "Up"},
    {1, "Initializing"},
    {2, "Down"},
    {0, nullptr},
};

// Prefix-SID flags (RFC 8667 section 2.1.1).
const code_name prefix_sid_flag_names[] = {
    {0x80, "R"}, {0x40, "N"}, {0x20, "P"}, {0x10, "E"}, {0x08, "V"}, {0x04, "L"}, {0, nullptr},
};
// Adjacency-SID flags (RFC 8667 section 2.2.1).
const code_name adjacency_sid_flag_names[] = {
    {0x80, "F"}, {0x40, "B"}, {0x20, "V"}, {0x10, "L"}, {0x08, "S"}, {0x04, "P"}, {0, nullptr},
};
// Prefix attribute flags (RFC 7794 section 2.1).
const code_name prefix_attribute_flag_names[] = {
    {0x80, "X"},
    {0x40, "R"},
    {0x20, "N"},
    {0, nullptr},
};

// What every TLV printer needs: the options and the PDU's system id length.
struct isis_context {
    dissector_options* o;
    unsigned id_length;
};

const char* prefix4_string(const uint8_t prefix[4], unsigned length) {
    thread_local static char text[INET_ADDRSTRLEN + 16];
    char address[INET_ADDRSTRLEN];
    inet_ntop(AF_INET, prefix, address, sizeof address);
    std::snprintf(text, sizeof text, "%s/%u", address, length);
    return text;
}

const char* prefix6_string(const uint8_t prefix[16], unsigned length) {
    thread_local static char text[INET6_ADDRSTRLEN + 16];
    char address[INET6_ADDRSTRLEN];
    inet_ntop(AF_INET6, prefix, address, sizeof address);
    std::snprintf(text, sizeof text, "%s/%u", address, length);
    return text;
}

// IEEE 754 single precision bandwidth in bytes per second, as Mbit/s.
double bandwidth_mbps(uint32_t bits) {
    float bytes_per_second;
    std::memcpy(&bytes_per_second, &bits, sizeof bits);
    return double(bytes_per_second) * 8 / 1000000;
}

// The remark for a value that ends inside a field although its TLV was
// captured whole: the TLV's length lies.
void short_value_remark(dissector_options* o) {
    ns_print(o, " [TLV value too short]");
}

// A list of sub-TLVs filling `v`; each is named from `names` and its value
// printed by `print_value`, which returns false when it does not know the
// type (its bytes are then dumped). Returns false when a sub-TLV runs past
// `v` or a value ends inside a field.
template <class F>
bool subtlvs_print(isis_context& c, reader& v, const code_name* names, const char* indent,
                   F&& print_value) {
    dissector_options* o = c.o;
    while (!v.empty()) {
        uint8_t type, length;
        if (!v.u8(type) || !v.u8(length)) return false;
        ns_print(o, "%s%s (%u), length %u", indent, code_to_name(names, "unknown sub-TLV", type),
                 type, length);
        if (length > v.remaining()) return false;
        reader value = v.sub(length);
        const uint8_t* start = value.pos();
        if (!print_value(type, length, value)) {
            char prefix[24];
            std::snprintf(prefix, sizeof prefix, "%s  ", indent);
            print_unknown_data(o, start, prefix, int(length));
        } else if (value.failed()) {
            return false;
        }
    }
    return true;
}

// Sub-TLVs of extended IS reachability (RFC 5305 section 3, RFC 5307,
// RFC 6119, RFC 8570, RFC 8667 section 2.2).
bool is_reach_subtlv_print(isis_context& c, uint8_t type, uint8_t, reader& v) {
    dissector_options* o = c.o;
    uint32_t value;
    const uint8_t* address;
    switch (type) {
        case 3:
            if (v.be_u32(value)) ns_print(o, ": 0x%08x", value);
            return true;
        case 4: {
            uint32_t remote;
            if (v.be_u32(value) && v.be_u32(remote))
                ns_print(o, ": local %u, remote %u", value, remote);
            return true;
        }
        case 6:
        case 8:
            if (v.bytes(4, address)) ns_print(o, ": %s", getname(o, address));
            return true;
        case 12:
        case 13:
            if (v.bytes(16, address)) ns_print(o, ": %s", getname6(o, address));
            return true;

        case 11:
            for (unsigned priority = 0; priority < 8; ++priority) {
                if (!v.be_u32(value)) return true;
                ns_print(o, "\n\t        priority %u: %.3f Mbps", priority, bandwidth_mbps(value));
            }
            return true;
        case 18:
            if (v.be_u24(value)) ns_print(o, ": %u", value);
            return true;
        // RFC 8570: delays in microseconds and loss in units of 0.000003 %,
        // each in the low 24 bits, with the anomalous bit on top.
        case 33:
        case 35:
            if (v.be_u32(value))
                ns_print(o, ": %u us%s", value & 0xffffff,
                         (type == 33 && (value & 0x80000000u)) ? ", anomalous" : "");
            return true;
        case 34: {
            uint32_t most;
            if (v.be_u32(value) && v.be_u32(most))
                ns_print(o, ": min %u us, max %u us%s", value & 0xffffff, most & 0xffffff,
                         (value & 0x80000000u) ? ", anomalous" : "");
            return true;
        }
        case 36:
            if (v.be_u32(value))
                ns_print(o, ": %.6f %%%s", double(value & 0xffffff) * 0.000003,
                         (value & 0x80000000u) ? ", anomalous" : "");
            return true;
        case 9:
        case 10:
        case 37:
        case 38:
        case 39:
            if (v.be_u32(value)) ns_print(o, ": %.3f Mbps", bandwidth_mbps(value));
            return true;
        case 31:
        case 32: {
            uint8_t flags, weight;
            if (!v.u8(flags) || !v.u8(weight)) return true;
            ns_print(o, ": flags [%s], weight %u",
                     bits_to_names(adjacency_sid_flag_names, "none", flags), weight);
            const uint8_t* neighbor;
            if (type == 32) {
                if (!v.bytes(c.id_length, neighbor)) return true;
                ns_print(o, ", neighbor %s", osi_id_string(neighbor, c.id_length, 0));
            }
            // V and L set: a 3-octet label; otherwise a 4-octet index.
            if (v.remaining() == 3 && v.be_u24(value))
                ns_print(o, ", label %u", value & 0xfffff);
            else if (v.be_u32(value))
                ns_print(o, ", index %u", value);
            return true;
        }
        default:
            return false;
    }
}

// Sub-TLVs of IP prefixes (RFC 7794, RFC 8667 section 2.1).
bool prefix_subtlv_print(isis_context& c, uint8_t type, uint8_t, reader& v) {
    dissector_options* o = c.o;
    uint32_t value;
    const uint8_t* address;
    switch (type) {
        case 1:
            for (const char* sep = ": "; !v.empty() && v.be_u32(value); sep = ", ")
                ns_print(o, "%s%u", sep, value);
            return true;
        case 2: {
            uint64_t tag;
            for (const char* sep = ": "; !v.empty() && v.be_u64(tag); sep = ", ")
                ns_print(o, "%s0x%016llx", sep, static_cast<unsigned long long>(tag));
            return true;
        }
        case 3: {
            uint8_t flags, algorithm;
            if (!v.u8(flags) || !v.u8(algorithm)) return true;
            ns_print(o, ": flags [%s], algorithm %u",
                     bits_to_names(prefix_sid_flag_names, "none", flags), algorithm);
            if (v.remaining() == 3 && v.be_u24(value))
                ns_print(o, ", label %u", value & 0xfffff);
            else if (v.be_u32(value))
                ns_print(o, ", index %u", value);
            return true;
        }
        case 4: {
            uint8_t flags;
            if (v.u8(flags))
                ns_print(o, ": [%s]", bits_to_names(prefix_attribute_flag_names, "none", flags));
            (void)v.skip(v.remaining());
            return true;
        }
        case 11:
            if (v.bytes(4, address)) ns_print(o, ": %s", getname(o, address));
            return true;
        case 12:
            if (v.bytes(16, address)) ns_print(o, ": %s", getname6(o, address));
            return true;
        default:
            return false;
    }
}

// SID/label ranges of the SR capabilities and SR local block sub-TLVs
// (RFC 8667 sections 3.1 and 3.3): a 24-bit range size and a SID/label
// sub-TLV (type 1) holding a 20-bit label or a 32-bit index.
void sid_label_ranges_print(dissector_options* o, reader& v) {
    while (!v.empty()) {
        uint32_t range, value;
        uint8_t type, length;
        if (!v.be_u24(range) || !v.u8(type) || !v.u8(length)) return;
        ns_print(o, "\n\t        range %u", range);
        if (type != 1 || (length != 3 && length != 4)) {
            ns_print(o, ", sub-TLV %u, length %u", type, length);
            (void)v.skip(length);
        } else if (length == 3) {
            if (v.be_u24(value)) ns_print(o, ", first label %u", value & 0xfffff);
        } else if (v.be_u32(value)) {
            ns_print(o, ", first index %u", value);
        }
    }
}

// Sub-TLVs of the router capability TLV (RFC 8667 section 3, RFC 8491).
bool capability_subtlv_print(isis_context& c, uint8_t type, uint8_t, reader& v) {
    dissector_options* o = c.o;
    uint8_t value;
    switch (type) {
        case 2:
        case 22:
            if (!v.u8(value)) return true;
            if (type == 2)
                ns_print(o, ": flags [%s]", bits_to_names(sr_capability_flag_names, "none", value));
            sid_label_ranges_print(o, v);
            return true;
        case 19:
            for (const char* sep = ": "; !v.empty() && v.u8(value); sep = ", ")
                ns_print(o, "%s%s", sep, code_to_name(sr_algorithm_names, "algorithm %u", value));
            return true;
        case 23:
            while (!v.empty()) {
                uint8_t msd;
                if (!v.u8(value) || !v.u8(msd)) return true;
                ns_print(o, "\n\t        %s: %u",
                         code_to_name(msd_type_names, "MSD type %u", value), msd);
            }
            return true;
        case 24:
            if (v.u8(value)) ns_print(o, ": %u", value);
            return true;
        default:
            return false;
    }
}

// Extended IS reachability entries (RFC 5305 section 3): neighbor id, a
// 24-bit metric and the sub-TLVs.
bool extended_is_reach_print(isis_context& c, reader& v) {
    dissector_options* o = c.o;
    while (!v.empty()) {
        const uint8_t* neighbor;
        uint32_t metric;
        uint8_t sub_length;
        if (!v.bytes(c.id_length + 1, neighbor) || !v.be_u24(metric) || !v.u8(sub_length))
            return false;
        ns_print(o, "\n\t    IS neighbor %s, metric %u", osi_id_string(neighbor, c.id_length, 1),
                 metric);
        if (sub_length == 0) continue;
        ns_print(o, ", sub-TLVs length %u", sub_length);
        if (sub_length > v.remaining()) return false;
        reader sub = v.sub(sub_length);
        if (!subtlvs_print(
                c, sub, is_reach_subtlv_names, "\n\t      ",
                [&](uint8_t t, uint8_t l, reader& r) { return is_reach_subtlv_print(c, t, l, r); }))
            return false;
    }
    return true;
}

// Prefix octets: the first ceil(bits / 8) octets of an address of `size`.
bool prefix_read(reader& v, unsigned bits, unsigned size, uint8_t* out) {
    std::memset(out, 0, size);
    return v.copy(out, (bits + 7) / 8);
}

// Extended IPv4 reachability (RFC 5305 section 4).
bool extended_ip_reach_print(isis_context& c, reader& v) {
    dissector_options* o = c.o;
    while (!v.empty()) {
        uint32_t metric;
        uint8_t control;
        if (!v.be_u32(metric) || !v.u8(control)) return false;
        const unsigned bits = control & 0x3f;
        if (bits > 32) {
            ns_print(o, "\n\t    [prefix length %u > 32]", bits);
            return v.skip(v.remaining());
        }
        uint8_t prefix[4];
        if (!prefix_read(v, bits, 4, prefix)) return false;
        ns_print(o, "\n\t    %s, metric %u, %s", prefix4_string(prefix, bits), metric,
                 (control & 0x80) ? "down" : "up");
        if (!(control & 0x40)) continue;
        uint8_t sub_length;
        if (!v.u8(sub_length)) return false;
        ns_print(o, ", sub-TLVs length %u", sub_length);
        if (sub_length > v.remaining()) return false;
        reader sub = v.sub(sub_length);
        if (!subtlvs_print(
                c, sub, prefix_subtlv_names, "\n\t      ",
                [&](uint8_t t, uint8_t l, reader& r) { return prefix_subtlv_print(c, t, l, r); }))
            return false;
    }
    return true;
}

// IPv6 reachability (RFC 5308 section 2).
bool ipv6_reach_print(isis_context& c, reader& v) {
    dissector_options* o = c.o;
    while (!v.empty()) {
        uint32_t metric;
        uint8_t flags, bits;
        if (!v.be_u32(metric) || !v.u8(flags) || !v.u8(bits)) return false;
        if (bits > 128) {
            ns_print(o, "\n\t    [prefix length %u > 128]", bits);
            return v.skip(v.remaining());
        }
        uint8_t prefix[16];
        if (!prefix_read(v, bits, 16, prefix)) return false;
        ns_print(o, "\n\t    %s, metric %u, %s, %s", prefix6_string(prefix, bits), metric,
                 (flags & 0x80) ? "down" : "up", (flags & 0x40) ? "external" : "internal");
        if (!(flags & 0x20)) continue;
        uint8_t sub_length;
        if (!v.u8(sub_length)) return false;
        ns_print(o, ", sub-TLVs length %u", sub_length);
        if (sub_length > v.remaining()) return false;
        reader sub = v.sub(sub_length);
        if (!subtlvs_print(
                c, sub, prefix_subtlv_names, "\n\t      ",
                [&](uint8_t t, uint8_t l, reader& r) { return prefix_subtlv_print(c, t, l, r); }))
            return false;
    }
    return true;
}

// The four metrics of ISO 10589's IS and IP reachability entries: the
// default metric always, the others when their "not supported" bit is clear.
void iso_metrics_print(dissector_options* o, const uint8_t m[4]) {
    ns_print(o, ", default metric %u", m[0] & 0x3f);
    static const char* const names[] = {"delay", "expense", "error"};
    for (unsigned i = 1; i < 4; ++i)
        if (!(m[i] & 0x80)) ns_print(o, ", %s metric %u", names[i - 1], m[i] & 0x3f);
}

// A multi-topology id (RFC 5120 section 7.1): 12 bits, with the overload
// and attached bits in TLV 229. False when it was not there.
bool mt_id_print(dissector_options* o, reader& v, bool with_flags) {
    uint16_t field;
    if (!v.be_u16(field)) return false;
    ns_print(o, "\n\t    topology %u", field & 0x0fff);
    if (with_flags && (field & 0xc000))
        ns_print(o, " [%s%s]", (field & 0x8000) ? "overload" : "",
                 (field & 0xc000) == 0xc000 ? ", attached"
                 : (field & 0x4000)         ? "attached"
                                            : "");
    return true;
}

// The value of one TLV; returns false when the capture ended inside it, or
// when the value was not known (it is then dumped). `known` says which.
bool tlv_value_print(isis_context& c, uint8_t type, reader& v, bool& known) {
    dissector_options* o = c.o;
    known = true;
    const uint8_t* bytes;
    switch (type) {
        case 1:
            while (!v.empty()) {
                uint8_t length;
                if (!v.u8(length) || !v.bytes(length, bytes)) return false;
                ns_print(o, "\n\t    area address (length %u): %s", length,
                         osi_address_string(o, bytes, length));
            }
            return true;
        case 2: {
            uint8_t virtual_flag;
            if (!v.u8(virtual_flag)) return false;
            ns_print(o, "\n\t    virtual link %s", virtual_flag ? "yes" : "no");
            while (!v.empty()) {
                const uint8_t* metrics;
                if (!v.bytes(4, metrics) || !v.bytes(c.id_length + 1, bytes)) return false;
                ns_print(o, "\n\t    IS neighbor %s", osi_id_string(bytes, c.id_length, 1));
                iso_metrics_print(o, metrics);
            }
            return true;
        }
        case 3:  // ES neighbors: the metrics, then system ids
        {
            const uint8_t* metrics;
            if (!v.bytes(4, metrics)) return false;
            ns_print(o, "\n\t   ");
            iso_metrics_print(o, metrics);
            while (!v.empty()) {
                if (!v.bytes(c.id_length, bytes)) return false;
                ns_print(o, "\n\t    ES neighbor %s", osi_id_string(bytes, c.id_length, 0));
            }
            return true;
        }
        case 6:
            while (!v.empty()) {
                if (!v.bytes(6, bytes)) return false;
                ns_print(o, "\n\t    SNPA %s", etheraddr_string(o, bytes));
            }
            return true;
        case 8:
            return v.skip(v.remaining());
        case 9:
            while (!v.empty()) {
                uint16_t lifetime, checksum;
                uint32_t sequence;
                if (!v.be_u16(lifetime) || !v.bytes(c.id_length + 2, bytes) ||
                    !v.be_u32(sequence) || !v.be_u16(checksum))
                    return false;
                ns_print(o, "\n\t    lsp-id %s, seq 0x%08x, lifetime %us, checksum 0x%04x",
                         osi_id_string(bytes, c.id_length, 2), sequence, lifetime, checksum);
            }
            return true;
        case 10: {
            uint8_t auth_type;
            if (!v.u8(auth_type)) return false;
            ns_print(o, "\n\t    %s", code_to_name(auth_type_names, "unknown type", auth_type));
            if (auth_type == 1) {
                const size_t n = v.remaining();
                if (!v.bytes(n, bytes)) return false;
                ns_print(o, ": \"");
                (void)print_escaped_n(o, bytes, unsigned(n), o->snap_end);
                ns_print(o, "\"");
            } else if (auth_type == 54) {
                const size_t n = v.remaining();
                if (!v.bytes(n, bytes)) return false;
                ns_print(o, ": ");
                for (size_t i = 0; i < n; ++i) ns_print(o, "%02x", byte_view(bytes, n).u8(i));
                ns_print(o, " (%s)",
                         code_to_name(
                             signature_status_names, "Unknown",
                             unsigned(verify_signature(o, nullptr, 0, bytes, nullptr, nullptr))));
            } else if (auth_type == 3) {
                uint16_t key_id;
                if (!v.be_u16(key_id)) return false;
                ns_print(o, ", key id %u", key_id);
                print_unknown_data(o, v.pos(), "\n\t      ", int(v.remaining()));
                return v.skip(v.remaining());
            } else {
                print_unknown_data(o, v.pos(), "\n\t      ", int(v.remaining()));
                return v.skip(v.remaining());
            }
            return true;
        }
        case 12: {
            uint16_t checksum;
            if (!v.be_u16(checksum)) return false;
            ns_print(o, ": 0x%04x", checksum);
            return true;
        }
        case 7: {
            // RFC 8202: the instance identifier, then the topologies it
            // carries.
            uint16_t id;
            if (!v.be_u16(id)) return false;
            ns_print(o, ": instance %u", id);
            for (const char* sep = ", topologies "; !v.empty(); sep = ", ") {
                if (!v.be_u16(id)) return false;
                ns_print(o, "%s%u", sep, id);
            }
            return true;
        }
        case 13: {
            // RFC 6232: the system that purged the LSP, and the one it got
            // the purge from when that differs.
            uint8_t count;
            if (!v.u8(count)) return false;
            for (unsigned i = 0; i < count; ++i) {
                if (!v.bytes(c.id_length, bytes)) return false;
                ns_print(o, "\n\t    %s %s", i ? "received from" : "purged by",
                         osi_id_string(bytes, c.id_length, 0));
            }
            return true;
        }
        case 4:
            if (!v.bytes(c.id_length, bytes)) return false;
            ns_print(o, ": %s", osi_id_string(bytes, c.id_length, 0));
            return true;
        case 131: {
            // RFC 1195 section 5.3.3: the routing protocol the data belongs
            // to (1 local, 2 BGP), then its data.
            uint8_t protocol;
            if (!v.u8(protocol)) return false;
            ns_print(o, ": %s (%u)",
                     protocol == 1   ? "local"
                     : protocol == 2 ? "BGP"
                                     : "unknown",
                     protocol);
            print_unknown_data(o, v.pos(), "\n\t      ", int(v.remaining()));
            return v.skip(v.remaining());
        }
        case 138: {
            // RFC 5307 section 1.3: the link by its neighbor and addresses
            // (or link identifiers when unnumbered), then the SRLG values.
            const uint8_t* local;
            const uint8_t* remote;
            uint8_t flags;
            uint32_t srlg;
            if (!v.bytes(c.id_length + 1, bytes) || !v.u8(flags) || !v.bytes(4, local) ||
                !v.bytes(4, remote))
                return false;
            ns_print(o, "\n\t    neighbor %s", osi_id_string(bytes, c.id_length, 1));
            if (flags & 0x01)
                ns_print(o, ", interface %s, neighbor address %s", getname(o, local),
                         getname(o, remote));
            else
                ns_print(o, ", unnumbered, link ids %u/%u", byte_view(local, 4).be_u32(0),
                         byte_view(remote, 4).be_u32(0));
            for (const char* sep = "\n\t    groups "; !v.empty(); sep = ", ") {
                if (!v.be_u32(srlg)) return false;
                ns_print(o, "%s%u", sep, srlg);
            }
            return true;
        }
        case 140:
            if (!v.bytes(16, bytes)) return false;
            ns_print(o, ": %s", getname6(o, bytes));
            return true;
        case 14: {
            uint16_t size;
            if (!v.be_u16(size)) return false;
            ns_print(o, ": %u", size);
            return true;
        }
        case 22:
            return extended_is_reach_print(c, v);
        case 222:
            return mt_id_print(o, v, false) && extended_is_reach_print(c, v);
        case 128:
        case 130:
            while (!v.empty()) {
                const uint8_t* metrics;
                const uint8_t* address;
                uint32_t mask;
                if (!v.bytes(4, metrics) || !v.bytes(4, address) || !v.be_u32(mask)) return false;
                const int bits = mask_to_prefix_len(mask);
                if (bits < 0) {
                    char buf[INET_ADDRSTRLEN];
                    inet_ntop(AF_INET, address, buf, sizeof buf);
                    ns_print(o, "\n\t    %s mask 0x%08x", buf, mask);
                } else {
                    ns_print(o, "\n\t    %s", prefix4_string(address, unsigned(bits)));
                }
                // RFC 1195: bit 7 of the default metric is the up/down bit
                // (RFC 5302), bit 6 internal/external.
                ns_print(o, ", %s, %s", (metrics[0] & 0x80) ? "down" : "up",
                         (metrics[0] & 0x40) ? "external" : "internal");
                iso_metrics_print(o, metrics);
            }
            return true;
        case 129:
            for (unsigned i = 0; !v.empty(); ++i) {
                uint8_t nlpid;
                if (!v.u8(nlpid)) return false;
                ns_print(o, "%s%s (0x%02x)", i ? ", " : ": ",
                         code_to_name(nlpid_names, "Unknown", nlpid), nlpid);
            }
            return true;
        case 132:
            while (!v.empty()) {
                if (!v.bytes(4, bytes)) return false;
                ns_print(o, "\n\t    IPv4 interface address %s", getname(o, bytes));
            }
            return true;
        case 134:
            if (!v.bytes(4, bytes)) return false;
            ns_print(o, ": %s", getname(o, bytes));
            return true;
        case 135:
            return extended_ip_reach_print(c, v);
        case 235:
            return mt_id_print(o, v, false) && extended_ip_reach_print(c, v);
        case 137: {
            const size_t n = v.remaining();
            if (!v.bytes(n, bytes)) return false;
            ns_print(o, ": ");
            (void)print_escaped_n(o, bytes, unsigned(n), o->snap_end);
            return true;
        }
        case 211: {
            uint8_t flags;
            uint16_t remaining;
            if (!v.u8(flags)) return false;
            ns_print(o, ": flags [%s]", bits_to_names(restart_flag_names, "none", flags));
            if (v.empty()) return true;
            if (!v.be_u16(remaining)) return false;
            ns_print(o, ", remaining time %us", remaining);
            if (v.empty()) return true;
            if (!v.bytes(c.id_length, bytes)) return false;
            ns_print(o, ", restarting neighbor %s", osi_id_string(bytes, c.id_length, 0));
            return true;
        }
        case 229:
            while (!v.empty())
                if (!mt_id_print(o, v, true)) return false;
            return true;
        case 232:
        case 233:
            while (!v.empty()) {
                if (!v.bytes(16, bytes)) return false;
                ns_print(o, "\n\t    IPv6 %sinterface address %s", type == 233 ? "global " : "",
                         getname6(o, bytes));
            }
            return true;
        case 236:
            return ipv6_reach_print(c, v);
        case 237:
            return mt_id_print(o, v, false) && ipv6_reach_print(c, v);
        case 240: {
            uint8_t state;
            uint32_t circuit;
            if (!v.u8(state)) return false;
            ns_print(o, ": %s (%u)", code_to_name(adjacency_state_names, "unknown", state), state);
            if (v.empty()) return true;
            if (!v.be_u32(circuit)) return false;
            ns_print(o, ", extended local circuit id 0x%08x", circuit);
            if (v.empty()) return true;
            if (!v.bytes(c.id_length, bytes)) return false;
            ns_print(o, ", neighbor %s", osi_id_string(bytes, c.id_length, 0));
            if (v.empty()) return true;
            if (!v.be_u32(circuit)) return false;
            ns_print(o, ", neighbor extended local circuit id 0x%08x", circuit);
            return true;
        }
        case 242: {
            uint8_t flags;
            if (!v.bytes(4, bytes) || !v.u8(flags)) return false;
            ns_print(o, ": router id %s, flags [%s]", getname(o, bytes),
                     bits_to_names(capability_flag_names, "none", flags));
            return subtlvs_print(c, v, capability_subtlv_names, "\n\t    ",
                                 [&](uint8_t t, uint8_t l, reader& r) {
                                     return capability_subtlv_print(c, t, l, r);
                                 });
        }
        default:
            known = false;
            return true;
    }
}

// The TLVs from r, `room` bytes of them by the PDU length.
void tlvs_print(isis_context& c, reader& r, unsigned room) {
    dissector_options* o = c.o;
    while (room > 0) {
        uint8_t type, length;
        if (room < 2) {
            ns_print(o, "\n\t  [%u octet(s) after the last TLV]", room);
            return;
        }
        if (!r.u8(type) || !r.u8(length)) return (void)ns_print(o, "\n\t  [|isis]");
        room -= 2;
        ns_print(o, "\n\t  %s (%u), length %u", code_to_name(tlv_names, "unknown TLV", type), type,
                 length);
        if (length > room) {
            ns_print(o, " [exceeds the PDU by %u octet(s)]", length - room);
            return;
        }
        const uint8_t* start = r.pos();
        reader v = r.sub(length);
        const bool cut = v.remaining() < length;
        bool known = true;
        const bool ok = tlv_value_print(c, type, v, known);
        if (!known) {
            print_unknown_data(o, start, "\n\t    ", int(length));
        } else if (!ok || v.failed()) {
            if (cut) return (void)ns_print(o, " [|isis]");
            short_value_remark(o);
        } else if (o->verbosity > 1 && type != 8 && !cut) {
            print_unknown_data(o, start, "\n\t    ", int(length));
        }
        if (cut) return (void)ns_print(o, " [|isis]");
        room -= length;
    }
}

// The fixed header's length, by PDU type, for a system id of `id` octets.
unsigned fixed_header_length(uint8_t type, unsigned id) {
    switch (type) {
        case l1_lan_iih:
        case l2_lan_iih:
            return 15 + 2 * id;
        case p2p_iih:
            return 14 + id;
        case l1_lsp:
        case l2_lsp:
            return 21 + id;
        case l1_csnp:
        case l2_csnp:
            return 15 + 3 * id;
        case l1_psnp:
        case l2_psnp:
            return 11 + id;
        default:
            return 0;
    }
}

}  // namespace

void isis_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "IS-IS");
    reader r(o, p);
    fixed_view<common_header_length> h(nullptr);
    if (length < common_header_length) {
        ns_print(o, ", [length %u < %u]", length, common_header_length);
        return;
    }
    if (!r.view(h)) return trunc(o, "isis");
    const uint8_t header_length = h.u8<1>();
    const uint8_t version = h.u8<2>();
    const uint8_t id_field = h.u8<3>();
    const uint8_t type = h.u8<4>() & 0x1f;
    const uint8_t pdu_version = h.u8<5>();
    const uint8_t max_areas = h.u8<7>();
    // ISO 10589 section 9.5: 0 means the default of 6 octets, 255 an empty id.
    const unsigned id_length = id_field == 0 ? 6 : id_field == 255 ? 0 : id_field;
    if (id_length > 8) {
        ns_print(o, ", [bad system id length %u]", id_field);
        return;
    }
    ns_print(o, ", %s", code_to_name(pdu_type_names, "unknown PDU type %u", type));
    const unsigned expected = fixed_header_length(type, id_length);
    if (expected == 0) {
        ns_print(o, ", length %u", length);
        if (o->verbosity) print_unknown_data(o, p, "\n\t", int(length));
        return;
    }
    if (header_length != expected) {
        ns_print(o, ", [header length %u, expected %u]", header_length, expected);
        return;
    }
    if (length < expected) {
        ns_print(o, ", [length %u < header length %u]", length, expected);
        return;
    }
    uint16_t pdu_length = 0;
    // The PDU length follows ", length N" on the summary line; false when
    // it is too short to hold the header.
    auto pdu_length_ok = [&] {
        if (pdu_length < expected) {
            ns_print(o, " [PDU length %u < header length %u]", pdu_length, expected);
            return false;
        }
        if (pdu_length > length)
            ns_print(o, " [PDU length %u > packet length %u]", pdu_length, length);
        return true;
    };
    auto header_detail = [&] {
        if (o->verbosity == 0) return;
        ns_print(o,
                 "\n\theader length %u, version %u, PDU version %u, id length %u (%u), "
                 "max areas %u (%u)",
                 header_length, version, pdu_version, id_length, id_field,
                 max_areas ? max_areas : 3u, max_areas);
    };

    const uint8_t* id = nullptr;
    const uint8_t* id2 = nullptr;
    isis_context c{o, id_length};
    switch (type) {
        case l1_lan_iih:
        case l2_lan_iih:
        case p2p_iih: {
            uint8_t circuit, priority_or_circuit_id;
            uint16_t holding;
            if (!r.u8(circuit) || !r.bytes(id_length, id) || !r.be_u16(holding) ||
                !r.be_u16(pdu_length) || !r.u8(priority_or_circuit_id))
                return trunc(o, "isis");
            ns_print(o, ", src-id %s", osi_id_string(id, id_length, 0));
            if (type != p2p_iih) {
                if (!r.bytes(id_length + 1, id2)) return trunc(o, "isis");
                ns_print(o, ", lan-id %s, prio %u", osi_id_string(id2, id_length, 1),
                         priority_or_circuit_id & 0x7f);
            }
            ns_print(o, ", length %u", pdu_length);
            if (!pdu_length_ok()) return;
            header_detail();
            if (o->verbosity) {
                ns_print(o, "\n\tcircuit type %s (%u), holding time %us",
                         code_to_name(circuit_type_names, "invalid", circuit & 3u), circuit & 3u,
                         holding);
                if (type == p2p_iih)
                    ns_print(o, ", local circuit id 0x%02x", priority_or_circuit_id);
                else
                    ns_print(o, ", priority %u", priority_or_circuit_id & 0x7f);
            }
            break;
        }
        case l1_lsp:
        case l2_lsp: {
            uint16_t lifetime, checksum;
            uint32_t sequence;
            uint8_t type_block;
            const uint8_t* checked = p + 12;
            if (!r.be_u16(pdu_length) || !r.be_u16(lifetime) || !r.bytes(id_length + 2, id) ||
                !r.be_u32(sequence) || !r.be_u16(checksum) || !r.u8(type_block))
                return trunc(o, "isis");
            ns_print(o, ", lsp-id %s, seq 0x%08x, lifetime %us, length %u",
                     osi_id_string(id, id_length, 2), sequence, lifetime, pdu_length);
            if (!pdu_length_ok()) return;
            header_detail();
            if (o->verbosity) {
                ns_print(o, "\n\tchecksum 0x%04x", checksum);
                // The checksum covers the PDU from the LSP id on (ISO 10589
                // section 7.3.11).
                if (pdu_length >= 12 + id_length + 8 && pdu_length <= length)
                    osi_checksum_verdict(o, checked, checksum, id_length + 6, pdu_length - 12u);
                ns_print(o, ", type block 0x%02x: IS type %s (%u)", type_block,
                         code_to_name(is_type_names, "invalid", type_block & 3u), type_block & 3u);
                if (type_block & 0x78)
                    ns_print(o, ", attached [%s]",
                             bits_to_names(attached_names, nullptr, type_block & 0x78u));
                if (type_block & 0x04) ns_print(o, ", overload");
                if (type_block & 0x80) ns_print(o, ", partition repair");
            }
            break;
        }
        case l1_csnp:
        case l2_csnp:
        case l1_psnp:
        case l2_psnp: {
            if (!r.be_u16(pdu_length) || !r.bytes(id_length + 1, id)) return trunc(o, "isis");
            ns_print(o, ", src-id %s", osi_id_string(id, id_length, 1));
            const uint8_t* end_id = nullptr;
            if (type == l1_csnp || type == l2_csnp) {
                if (!r.bytes(id_length + 2, id2) || !r.bytes(id_length + 2, end_id))
                    return trunc(o, "isis");
            }
            ns_print(o, ", length %u", pdu_length);
            if (!pdu_length_ok()) return;
            header_detail();
            if (o->verbosity && end_id)
                ns_print(o, "\n\tstart lsp-id %s, end lsp-id %s", osi_id_string(id2, id_length, 2),
                         osi_id_string(end_id, id_length, 2));
            break;
        }
    }
    if (o->verbosity == 0) return;
    const unsigned end = pdu_length < length ? pdu_length : length;
    tlvs_print(c, r, end - expected);
}

}  // namespace netsift
