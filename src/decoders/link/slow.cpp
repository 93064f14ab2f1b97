// IEEE 802.3 slow protocols (EtherType 0x8809, IEEE 802.3-2018 Annex 57A):
// LACP and the marker protocol (IEEE 802.1AX-2014 clause 6, formerly 802.3
// clause 43) and Ethernet OAM (IEEE 802.3-2018 clause 57).
#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"

namespace netsift {

namespace {

constexpr unsigned subtype_lacp = 1, subtype_marker = 2, subtype_oam = 3, subtype_ossp = 10;
const code_name subtype_names[] = {
    {subtype_lacp, "LACP"}, {subtype_marker, "Marker"},
    {subtype_oam, "OAM"},   {subtype_ossp, "Organization Specific"},
    {0, nullptr},
};

// LACP and marker TLVs.
const code_name lacp_tlv_names[] = {
    {0x00, "Terminator"},
    {0x01, "Actor Information"},
    {0x02, "Partner Information"},
    {0x03, "Collector Information"},
    {0x04, "Port Algorithm"},
    {0x05, "Port Conversation ID Digest"},
    {0x06, "Port Conversation Mask-1"},
    {0x0a, "Port Conversation Service Mapping"},
    {0, nullptr},
};
const code_name marker_tlv_names[] = {
    {0x00, "Terminator"},
    {0x01, "Marker Information"},
    {0x02, "Marker Response Information"},
    {0, nullptr},
};
const code_name lacp_state_names[] = {
    {0x01, "Activity"},        {0x02, "Timeout"},    {0x04, "Aggregation"},
    {0x08, "Synchronization"}, {0x10, "Collecting"}, {0x20, "Distributing"},
    {0x40, "Defaulted"},       {0x80, "Expired"},    {0, nullptr},
};

const code_name oam_code_names[] = {
    {0x00, "Information"},
    {0x01, "Event Notification"},
    {0x02, "Variable Request"},
    {0x03, "Variable Response"},
    {0x04, "Loopback Control"},
    {0xfe, "Organization Specific"},
    {0, nullptr},
};
const code_name oam_flag_names[] = {
    {0x0001, "Link Fault"},     {0x0002, "Dying Gasp"},
    {0x0004, "Critical Event"}, {0x0008, "Local Evaluating"},
    {0x0010, "Local Stable"},   {0x0020, "Remote Evaluating"},
    {0x0040, "Remote Stable"},  {0, nullptr},
};
const code_name oam_info_tlv_names[] = {
    {0x00, "End"}, {0x01, "Local"}, {0x02, "Remote"}, {0xfe, "Organization Specific"}, {0, nullptr},
};
const code_name oam_event_tlv_names[] = {
    {0x00, "End"},
    {0x01, "Errored Symbol Period Event"},
    {0x02, "Errored Frame Event"},
    {0x03, "Errored Frame Period Event"},
    {0x04, "Errored Frame Seconds Summary Event"},
    {0xfe, "Organization Specific"},
    {0, nullptr},
};
const code_name oam_info_state_names[] = {
    {0x00, "forward"},
    {0x01, "loopback"},
    {0x02, "discard"},
    {0, nullptr},
};
const code_name oam_config_names[] = {
    {0x01, "Active"},      {0x02, "Unidirectional"},     {0x04, "Remote-Loopback"},
    {0x08, "Link-Events"}, {0x10, "Variable-Retrieval"}, {0, nullptr},
};
const code_name oam_loopback_names[] = {{0x01, "Enable"}, {0x02, "Disable"}, {0, nullptr}};

constexpr unsigned lacp_info_length = 20;  // actor and partner TLVs, with their header
constexpr unsigned collector_length = 16;
constexpr unsigned marker_info_length = 16;
constexpr unsigned oam_info_length = 16;

void print_hex(dissector_options* o, byte_view v) {
    print_unknown_data(o, v.data(), "\n\t    ", int(v.size()));
}

// The actor and partner records: system priority and id, key, port
// priority and number, state.
void print_lacp_peer(dissector_options* o, const char* who, byte_view v) {
    ns_print(o,
             "%s system %u/%02x:%02x:%02x:%02x:%02x:%02x, key %u, port priority %u, port %u, "
             "state 0x%02x [%s]",
             who, v.be_u16(0), v.u8(2), v.u8(3), v.u8(4), v.u8(5), v.u8(6), v.u8(7), v.be_u16(8),
             v.be_u16(10), v.be_u16(12), v.u8(14),
             bits_to_names(lacp_state_names, "none", v.u8(14)));
}

// LACP and marker PDUs: a version and TLVs of (type, length counting the
// 2-byte header), up to the terminator.
bool lacp_marker_print(dissector_options* o, reader& r, unsigned left, unsigned subtype) {
    const unsigned length = left + 1;
    uint8_t version;
    if (left < 1) return ns_print(o, " [no version]"), false;
    if (!r.u8(version)) return trunc(o, "slow"), false;
    --left;
    ns_print(o, "v%u", version);
    if (o->verbosity >= 1) ns_print(o, ", length %u", length);
    const code_name* names = subtype == subtype_lacp ? lacp_tlv_names : marker_tlv_names;
    while (left >= 2) {
        uint8_t type, tlv_length;
        if (!r.u8(type) || !r.u8(tlv_length)) return trunc(o, "slow"), false;
        left -= 2;
        if (type == 0) break;  // terminator; the rest is padding
        if (o->verbosity >= 1)
            ns_print(o, "\n\t%s TLV (0x%02x), length %u", code_to_name(names, "Unknown", type),
                     type, tlv_length);
        if (tlv_length < 2 || tlv_length - 2u > left) {
            ns_print(o, " [bad TLV length %u]", tlv_length);
            return false;
        }
        byte_view v;
        if (!r.view_bytes(tlv_length - 2u, v)) {
            if (o->verbosity >= 1) ns_print(o, ": ");
            return trunc(o, "slow"), false;
        }
        left -= tlv_length - 2u;
        const bool peer = subtype == subtype_lacp && (type == 1 || type == 2);
        const bool marker = subtype == subtype_marker && (type == 1 || type == 2);
        const bool collector = subtype == subtype_lacp && type == 3;
        if ((peer && tlv_length != lacp_info_length) ||
            (marker && tlv_length != marker_info_length) ||
            (collector && tlv_length != collector_length)) {
            ns_print(o, " [bad TLV length %u]", tlv_length);
            continue;
        }
        if (o->verbosity < 1) {
            if (peer) {
                ns_print(o, ", %s %u/%02x:%02x:%02x:%02x:%02x:%02x key %u port %u",
                         type == 1 ? "actor" : "partner", v.be_u16(0), v.u8(2), v.u8(3), v.u8(4),
                         v.u8(5), v.u8(6), v.u8(7), v.be_u16(8), v.be_u16(12));
            } else if (marker) {
                ns_print(o, ", %s port %u, transaction %u", type == 1 ? "request" : "response",
                         v.be_u16(0), v.be_u32(8));
            }
            continue;
        }
        ns_print(o, ": ");
        if (peer) {
            print_lacp_peer(o, type == 1 ? "Actor" : "Partner", v);
        } else if (collector) {
            ns_print(o, "max delay %u", v.be_u16(0));
        } else if (subtype == subtype_lacp && type == 4 && v.size() == 4) {
            // LACPv2 (802.1AX-2014 6.4.2.4.2): the port algorithm, an OUI and
            // a type.
            ns_print(o, "algorithm OUI 0x%06x, type %u", v.be_u24(0), v.u8(3));
        } else if (marker) {
            ns_print(o, "requester port %u, system %02x:%02x:%02x:%02x:%02x:%02x, transaction %u",
                     v.be_u16(0), v.u8(2), v.u8(3), v.u8(4), v.u8(5), v.u8(6), v.u8(7),
                     v.be_u32(8));
        } else {
            print_hex(o, v);
        }
    }
    return true;
}

void print_oam_info(dissector_options* o, byte_view v) {
    // Version, revision, state, configuration, PDU configuration, OUI,
    // vendor specific information.
    ns_print(o,
             "version %u, revision %u, state %s (parser %s), config [%s], max PDU %u, "
             "OUI 0x%06x, vendor 0x%08x",
             v.u8(0), v.be_u16(1),
             (v.u8(3) & 0x04) ? "multiplexer discarding" : "multiplexer forwarding",
             code_to_name(oam_info_state_names, "reserved", v.u8(3) & 0x03),
             bits_to_names(oam_config_names, "none", v.u8(4)), v.be_u16(5) & 0x7ff, v.be_u24(7),
             v.be_u32(10));
}

// The four link event TLVs share timestamp, window, threshold, errors,
// running total and event count, with field widths of their own.
void print_oam_event(dissector_options* o, unsigned type, byte_view v) {
    struct widths {
        unsigned length, window, threshold, errors, total;
    };
    static constexpr widths layout[] = {
        {0, 0, 0, 0, 0}, {40, 8, 8, 8, 8}, {26, 2, 4, 4, 8}, {28, 4, 4, 4, 8}, {18, 2, 2, 2, 4},
    };
    const widths w = layout[type];
    if (v.size() + 2 != w.length)
        return (void)ns_print(o, " [bad TLV length %u]", unsigned(v.size() + 2));
    auto field = [&](size_t at, unsigned n) -> uint64_t {
        return n == 8 ? v.be_u64(at) : n == 4 ? v.be_u32(at) : v.be_u16(at);
    };
    size_t at = 0;
    const unsigned timestamp = v.be_u16(at);
    at += 2;
    const uint64_t window = field(at, w.window);
    at += w.window;
    const uint64_t threshold = field(at, w.threshold);
    at += w.threshold;
    const uint64_t errors = field(at, w.errors);
    at += w.errors;
    const uint64_t total = field(at, w.total);
    at += w.total;
    ns_print(o,
             "timestamp %u, window %llu, threshold %llu, errors %llu, running total %llu, "
             "event running total %u",
             timestamp, (unsigned long long)window, (unsigned long long)threshold,
             (unsigned long long)errors, (unsigned long long)total, v.be_u32(at));
}

bool oam_print(dissector_options* o, reader& r, unsigned left) {
    fixed_view<3> h(nullptr);
    if (left < 3) return ns_print(o, " [length %u < 3]", left), false;
    if (!r.view(h)) return trunc(o, "slow"), false;
    left -= 3;
    const unsigned flags = h.be_u16<0>();
    const unsigned code = h.u8<2>();
    ns_print(o, ", %s, Flags [%s]", code_to_name(oam_code_names, "code 0x%02x", code),
             bits_to_names(oam_flag_names, "none", flags));
    if (code == 0x01) {
        uint16_t sequence;
        if (left < 2) return ns_print(o, " [no sequence number]"), false;
        if (!r.be_u16(sequence)) return trunc(o, "slow"), false;
        left -= 2;
        ns_print(o, ", sequence %u", sequence);
    }
    if (code == 0x04) {
        uint8_t command;
        if (left < 1) return ns_print(o, " [no command]"), false;
        if (!r.u8(command)) return trunc(o, "slow"), false;
        ns_print(o, ", %s", code_to_name(oam_loopback_names, "command %u", command));
        return true;
    }
    if (o->verbosity < 1) return true;
    if (code == 0x02 || code == 0x03 || code == 0xfe) {
        byte_view rest = r.rest();
        print_hex(o, rest.sub(0, left));
        return true;
    }
    if (code != 0x00 && code != 0x01) return true;
    const code_name* names = code == 0x00 ? oam_info_tlv_names : oam_event_tlv_names;
    while (left >= 2) {
        uint8_t type, tlv_length;
        if (!r.u8(type) || !r.u8(tlv_length)) return trunc(o, "slow"), false;
        left -= 2;
        if (type == 0) return true;
        ns_print(o, "\n\t%s TLV (0x%02x), length %u", code_to_name(names, "Unknown", type), type,
                 tlv_length);
        if (tlv_length < 2 || tlv_length - 2u > left) {
            ns_print(o, " [bad TLV length %u]", tlv_length);
            return false;
        }
        byte_view v;
        if (!r.view_bytes(tlv_length - 2u, v)) {
            ns_print(o, ": ");
            return trunc(o, "slow"), false;
        }
        left -= tlv_length - 2u;
        ns_print(o, ": ");
        if (code == 0x00 && (type == 1 || type == 2)) {
            if (tlv_length != oam_info_length) {
                ns_print(o, "[bad TLV length %u]", tlv_length);
                continue;
            }
            print_oam_info(o, v);
        } else if (code == 0x01 && type >= 1 && type <= 4) {
            print_oam_event(o, type, v);
        } else {
            if (type == 0xfe && v.size() >= 3) ns_print(o, "OUI 0x%06x", v.be_u24(0));
            print_hex(o, v);
        }
    }
    return true;
}

}  // namespace

void slow_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    uint8_t subtype;
    if (length < 1) return (void)ns_print(o, "Slow Protocols, length 0");
    if (!r.u8(subtype)) {
        ns_print(o, "Slow Protocols ");
        return trunc(o, "slow");
    }
    ns_print(o, "%s", code_to_name(subtype_names, "Slow Protocols, unknown subtype %u", subtype));
    switch (subtype) {
        case subtype_lacp:
        case subtype_marker:
        case subtype_oam: {
            const bool whole = subtype == subtype_oam
                                   ? oam_print(o, r, length - 1)
                                   : lacp_marker_print(o, r, length - 1, subtype);
            if (whole && (subtype == subtype_oam || o->verbosity < 1))
                ns_print(o, ", length %u", length);
            return;
        }
        default:
            ns_print(o, ", length %u", length);
            if (o->verbosity >= 1) print_hex(o, r.rest().sub(0, length - 1));
    }
}

}  // namespace netsift
