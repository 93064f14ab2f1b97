// sFlow version 5 (sflow.org, "sFlow Version 5", July 2004) on UDP port
// 6343: the datagram header, flow and counter samples in their compact and
// expanded forms, and the standard flow and counter records, with the
// host and OpenFlow port structures of the sFlow extensions in use.
#include <algorithm>
#include <cinttypes>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"
#include "decoders/link/link.h"
#include "names/names.h"

namespace netsift {
namespace {

constexpr const char* marker = "sflow";

constexpr code_name sample_names[] = {
    {1, "flow sample"},
    {2, "counter sample"},
    {3, "expanded flow sample"},
    {4, "expanded counter sample"},
    {0, nullptr},
};

constexpr code_name flow_record_names[] = {
    {1, "raw packet header"},
    {2, "ethernet frame"},
    {3, "IPv4"},
    {4, "IPv6"},
    {1001, "extended switch"},
    {1002, "extended router"},
    {1003, "extended gateway"},
    {1004, "extended user"},
    {1005, "extended url"},
    {1006, "extended mpls"},
    {1007, "extended nat"},
    {1008, "extended mpls tunnel"},
    {1009, "extended mpls vc"},
    {1010, "extended mpls fec"},
    {1011, "extended mpls lvp fec"},
    {1012, "extended vlan tunnel"},
    {0, nullptr},
};

constexpr code_name counter_record_names[] = {
    {1, "generic interface"}, {2, "ethernet"},
    {3, "token ring"},        {7, "LAG port"},
    {4, "100BaseVG"},         {5, "VLAN"},
    {1001, "processor"},      {1004, "OpenFlow port"},
    {1005, "port name"},      {2000, "host description"},
    {2001, "host adapters"},  {2003, "host cpu"},
    {2004, "host memory"},    {2203, "app resources"},
    {2207, "OVS datapath"},   {0, nullptr},
};

constexpr code_name header_protocol_names[] = {
    {1, "ethernet"}, {2, "token bus"}, {3, "token ring"}, {4, "FDDI"}, {5, "frame relay"},
    {6, "X.25"},     {7, "PPP"},       {8, "SMDS"},       {9, "AAL5"}, {10, "AAL5-IP"},
    {11, "IPv4"},    {12, "IPv6"},     {13, "MPLS"},      {14, "POS"}, {0, nullptr},
};

constexpr code_name if_direction_names[] = {
    {0, "unknown"}, {1, "full-duplex"}, {2, "half-duplex"}, {3, "in"}, {4, "out"}, {0, nullptr},
};

// An XDR address: type 1 IPv4, 2 IPv6.
bool print_address(dissector_options* o, reader& r) {
    uint32_t type;
    const uint8_t* a;
    if (!r.be_u32(type)) return false;
    if (type == 1) {
        if (!r.bytes(4, a)) return false;
        ns_print(o, "%s", getname(o, a));
    } else if (type == 2) {
        if (!r.bytes(16, a)) return false;
        ns_print(o, "%s", getname6(o, a));
    } else {
        ns_print(o, "[address type %u]", type);
    }
    return true;
}

// The interface field of a compact flow sample (sFlow 5 "interface"): the
// top two bits say how the low 30 are meant.
void print_interface(dissector_options* o, const char* what, uint32_t v) {
    switch (v >> 30) {
        case 0:
            ns_print(o, ", %s %u", what, v);
            return;
        case 1:
            ns_print(o, ", %s discarded reason %u", what, v & 0x3fffffff);
            return;
        default:
            ns_print(o, ", %s multiple %u", what, v & 0x3fffffff);
            return;
    }
}

void print_flow_record(dissector_options* o, uint32_t format, const byte_view& v) {
    switch (format) {
        case 1:  // raw packet header
            if (v.size() < 16) break;
            ns_print(o, ", protocol %s, frame length %u, stripped %u, header length %u",
                     code_to_name(header_protocol_names, "%u", v.be_u32(0)), v.be_u32(4),
                     v.be_u32(8), v.be_u32(12));
            if (o->verbosity > 1) {
                const unsigned n = unsigned(std::min<size_t>(v.be_u32(12), v.size() - 16));
                if (v.be_u32(0) == 1) {
                    // The sampled Ethernet frame, decoded as far as it was kept.
                    ns_print(o, "\n\t\t  ");
                    snap_end_guard guard(o);
                    guard.lower_to(v.data() + 16, n);
                    ether_print(o, v.data() + 16, v.be_u32(4), n, nullptr, nullptr);
                } else {
                    print_unknown_data(o, v.data() + 16, "\n\t\t  ", int(n));
                }
            }
            return;
        case 2:  // ethernet frame data: MACs padded to 8 bytes
            if (v.size() != 24) break;
            ns_print(o, ", length %u, %s > ", v.be_u32(0), etheraddr_string(o, v.at(4, 6)));
            ns_print(o, "%s, type 0x%04x", etheraddr_string(o, v.at(12, 6)), v.be_u32(20));
            return;
        case 3:  // IPv4 data
            if (v.size() != 32) break;
            ns_print(o, ", length %u, protocol %u, %s:%u > ", v.be_u32(0), v.be_u32(4),
                     getname(o, v.at(8, 4)), v.be_u32(16));
            ns_print(o, "%s:%u, tcp flags 0x%02x, tos 0x%02x", getname(o, v.at(12, 4)),
                     v.be_u32(20), v.be_u32(24), v.be_u32(28));
            return;
        case 4:  // IPv6 data
            if (v.size() != 56) break;
            ns_print(o, ", length %u, protocol %u, %s:%u > ", v.be_u32(0), v.be_u32(4),
                     getname6(o, v.at(8, 16)), v.be_u32(40));
            ns_print(o, "%s:%u, tcp flags 0x%02x, priority %u", getname6(o, v.at(24, 16)),
                     v.be_u32(44), v.be_u32(48), v.be_u32(52));
            return;
        case 1001:  // extended switch
            if (v.size() != 16) break;
            ns_print(o, ", vlan %u priority %u > vlan %u priority %u", v.be_u32(0), v.be_u32(4),
                     v.be_u32(8), v.be_u32(12));
            return;
        case 1002: {  // extended router
            reader r(v.data(), v.data() + v.size());
            ns_print(o, ", next hop ");
            uint32_t src_mask, dst_mask;
            if (!print_address(o, r) || !r.be_u32(src_mask) || !r.be_u32(dst_mask)) break;
            ns_print(o, ", masks /%u > /%u", src_mask, dst_mask);
            return;
        }
        default:
            break;
    }
    if (o->verbosity > 1) print_unknown_data(o, v.data(), "\n\t\t  ", int(v.size()));
}

void print_counter_record(dissector_options* o, uint32_t format, const byte_view& v) {
    switch (format) {
        case 1:  // generic interface counters
            if (v.size() != 88) break;
            ns_print(o, ", ifindex %u, type %u, speed %" PRIu64 ", %s, status %u", v.be_u32(0),
                     v.be_u32(4), v.be_u64(8),
                     code_to_name(if_direction_names, "direction %u", v.be_u32(16)), v.be_u32(20));
            ns_print(o,
                     "\n\t\t  in octets %" PRIu64
                     ", unicast %u, multicast %u, broadcast %u,"
                     " discards %u, errors %u, unknown protocols %u",
                     v.be_u64(24), v.be_u32(32), v.be_u32(36), v.be_u32(40), v.be_u32(44),
                     v.be_u32(48), v.be_u32(52));
            ns_print(o,
                     "\n\t\t  out octets %" PRIu64
                     ", unicast %u, multicast %u, broadcast %u,"
                     " discards %u, errors %u, promiscuous %u",
                     v.be_u64(56), v.be_u32(64), v.be_u32(68), v.be_u32(72), v.be_u32(76),
                     v.be_u32(80), v.be_u32(84));
            return;
        case 2:  // ethernet interface counters (RFC 2358 dot3 statistics)
            if (v.size() != 52) break;
            ns_print(o,
                     "\n\t\t  alignment errors %u, FCS errors %u, single collisions %u,"
                     " multiple collisions %u, SQE test errors %u, deferred %u",
                     v.be_u32(0), v.be_u32(4), v.be_u32(8), v.be_u32(12), v.be_u32(16),
                     v.be_u32(20));
            ns_print(o,
                     "\n\t\t  late collisions %u, excessive collisions %u, MAC transmit errors %u,"
                     " carrier sense errors %u, frame too long %u, MAC receive errors %u,"
                     " symbol errors %u",
                     v.be_u32(24), v.be_u32(28), v.be_u32(32), v.be_u32(36), v.be_u32(40),
                     v.be_u32(44), v.be_u32(48));
            return;
        case 5:  // VLAN counters
            if (v.size() != 28) break;
            ns_print(o,
                     ", vlan %u, octets %" PRIu64
                     ", unicast %u, multicast %u, broadcast %u, discards %u",
                     v.be_u32(0), v.be_u64(4), v.be_u32(12), v.be_u32(16), v.be_u32(20),
                     v.be_u32(24));
            return;
        case 1001:  // processor
            if (v.size() != 28) break;
            ns_print(o, ", cpu 5s %u%% 1m %u%% 5m %u%%, memory %" PRIu64 " free %" PRIu64,
                     v.be_u32(0), v.be_u32(4), v.be_u32(8), v.be_u64(12), v.be_u64(20));
            return;
        case 7:  // LAG port (IEEE 802.3ad): the LACP systems, state and PDU counts
            if (v.size() != 56) break;
            ns_print(o, ", actor %s, partner ", etheraddr_string(o, v.at(0, 6)));
            ns_print(o, "%s, aggregator %u, state 0x%08x", etheraddr_string(o, v.at(8, 6)),
                     v.be_u32(16), v.be_u32(20));
            ns_print(o,
                     "\n\t\t  LACPDUs in %u, marker in %u, marker responses in %u, unknown in %u,"
                     " illegal in %u, LACPDUs out %u, marker out %u, marker responses out %u",
                     v.be_u32(24), v.be_u32(28), v.be_u32(32), v.be_u32(36), v.be_u32(40),
                     v.be_u32(44), v.be_u32(48), v.be_u32(52));
            return;
        case 2203:  // application resources
            if (v.size() != 40) break;
            ns_print(o,
                     ", user %ums, system %ums, memory %" PRIu64 " of %" PRIu64
                     ", files %u of %u, connections %u of %u",
                     v.be_u32(0), v.be_u32(4), v.be_u64(8), v.be_u64(16), v.be_u32(24),
                     v.be_u32(28), v.be_u32(32), v.be_u32(36));
            return;
        case 2207:  // Open vSwitch datapath statistics
            if (v.size() != 24) break;
            ns_print(o, ", hits %u, misses %u, lost %u, mask hits %u, flows %u, masks %u",
                     v.be_u32(0), v.be_u32(4), v.be_u32(8), v.be_u32(12), v.be_u32(16),
                     v.be_u32(20));
            return;
        case 1004:  // OpenFlow port
            if (v.size() != 12) break;
            ns_print(o, ", datapath 0x%016" PRIx64 ", port %u", v.be_u64(0), v.be_u32(8));
            return;
        case 1005:    // port name: an XDR string
        case 2000: {  // host description: its host name first
            const uint32_t n = v.be_u32(0);
            if (v.size() < 4 || n > v.size() - 4) break;
            ns_print(o, ", \"");
            print_escaped_n(o, v.at(4, n), n, v.data() + 4 + n);
            ns_print(o, "\"");
            return;
        }
        default:
            break;
    }
    if (o->verbosity > 1) print_unknown_data(o, v.data(), "\n\t\t  ", int(v.size()));
}

// The records of a sample: format and length, then the body. complete says
// the sample is all captured, so a record running past it lies.
void print_records(dissector_options* o, reader& r, uint32_t count, bool flow, bool complete) {
    for (uint32_t i = 0; i < count; i++) {
        uint32_t format, length;
        if (!r.be_u32(format) || !r.be_u32(length)) {
            if (complete)
                ns_print(o, "\n\t    [%u records, %u found]", count, i);
            else
                ns_print(o, "\n\t    "), trunc(o, marker);
            return;
        }
        const uint32_t enterprise = format >> 12, type = format & 0xfff;
        ns_print(o, "\n\t    ");
        if (enterprise)
            ns_print(o, "enterprise %u format %u", enterprise, type);
        else
            ns_print(
                o, "%s",
                code_to_name(flow ? flow_record_names : counter_record_names, "format %u", type));
        ns_print(o, ", length %u", length);
        byte_view v;
        if (length > r.remaining()) {
            if (complete)
                ns_print(o, " [length %u > %zu]", length, r.remaining());
            else
                ns_print(o, " "), trunc(o, marker);
            return;
        }
        if (!r.view_bytes(length, v)) return;
        if (!r.skip((4 - length % 4) % 4)) {
        }  // XDR pads opaque data to 4 bytes
        if (enterprise) {
            if (o->verbosity > 1) print_unknown_data(o, v.data(), "\n\t\t  ", int(v.size()));
        } else if (flow) {
            print_flow_record(o, type, v);
        } else {
            print_counter_record(o, type, v);
        }
    }
}

void print_sample(dissector_options* o, uint32_t type, reader r, bool complete) {
    const bool expanded = type == 3 || type == 4;
    const bool flow = type == 1 || type == 3;
    uint32_t seq, source_type, source_index;
    if (!r.be_u32(seq)) return ns_print(o, " "), trunc(o, marker);
    if (expanded) {
        if (!r.be_u32(source_type) || !r.be_u32(source_index))
            return ns_print(o, " "), trunc(o, marker);
    } else {
        uint32_t source;
        if (!r.be_u32(source)) return ns_print(o, " "), trunc(o, marker);
        source_type = source >> 24;
        source_index = source & 0xffffff;
    }
    ns_print(o, ", seq %u, source %u:%u", seq, source_type, source_index);
    if (flow) {
        uint32_t rate, pool, drops;
        if (!r.be_u32(rate) || !r.be_u32(pool) || !r.be_u32(drops))
            return ns_print(o, " "), trunc(o, marker);
        ns_print(o, ", rate %u, pool %u, drops %u", rate, pool, drops);
        if (expanded) {
            uint32_t in_format, in_value, out_format, out_value;
            if (!r.be_u32(in_format) || !r.be_u32(in_value) || !r.be_u32(out_format) ||
                !r.be_u32(out_value))
                return ns_print(o, " "), trunc(o, marker);
            ns_print(o, ", input %u:%u, output %u:%u", in_format, in_value, out_format, out_value);
        } else {
            uint32_t input, output;
            if (!r.be_u32(input) || !r.be_u32(output)) return ns_print(o, " "), trunc(o, marker);
            print_interface(o, "input", input);
            print_interface(o, "output", output);
        }
    }
    uint32_t count;
    if (!r.be_u32(count)) return ns_print(o, " "), trunc(o, marker);
    ns_print(o, ", %u record%s", count, count == 1 ? "" : "s");
    if (o->verbosity == 0) return;
    print_records(o, r, count, flow, complete);
}

}  // namespace

void sflow_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader all(o, p);
    reader r = all.sub(length);
    const bool complete = r.remaining() == length;
    uint32_t version;
    if (!r.be_u32(version)) return trunc(o, marker);
    if (version != 5) {
        ns_print(o, "sFlow v%u, length %u", version, length);
        return;
    }
    ns_print(o, "sFlow v5, agent ");
    uint32_t sub_agent, seq, uptime, samples;
    if (!print_address(o, r) || !r.be_u32(sub_agent) || !r.be_u32(seq) || !r.be_u32(uptime) ||
        !r.be_u32(samples))
        return ns_print(o, " "), trunc(o, marker);
    ns_print(o, ", sub-agent %u, seq %u, uptime %u.%03us, %u sample%s, length %u", sub_agent, seq,
             uptime / 1000, uptime % 1000, samples, samples == 1 ? "" : "s", length);
    if (o->verbosity == 0) return;
    for (uint32_t i = 0; i < samples; i++) {
        uint32_t format, sample_length;
        if (!r.be_u32(format) || !r.be_u32(sample_length)) {
            if (complete)
                ns_print(o, "\n\t[%u samples, %u found]", samples, i);
            else
                ns_print(o, "\n\t"), trunc(o, marker);
            return;
        }
        const uint32_t enterprise = format >> 12, type = format & 0xfff;
        ns_print(o, "\n\t");
        if (enterprise)
            ns_print(o, "enterprise %u sample %u", enterprise, type);
        else
            ns_print(o, "%s", code_to_name(sample_names, "sample %u", type));
        ns_print(o, ", length %u", sample_length);
        if (sample_length > r.remaining() && complete) {
            ns_print(o, " [length %u > %zu]", sample_length, r.remaining());
            return;
        }
        reader body = r.sub(sample_length);
        const bool body_complete = body.remaining() == sample_length;
        if (enterprise || type < 1 || type > 4) {
            if (o->verbosity > 1)
                print_unknown_data(o, body.pos(), "\n\t    ", int(body.remaining()));
        } else {
            print_sample(o, type, body, body_complete);
        }
        if (!body_complete) return ns_print(o, " "), trunc(o, marker);
    }
}

}  // namespace netsift
