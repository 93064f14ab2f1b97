// OpenFlow switch protocol (Open Networking Foundation, versions 1.0.0,
// 1.1.0, 1.2, 1.3.5, 1.4.1 and 1.5.1) on TCP ports 6633 and 6653: the common
// header of every message by version, and the fields of the messages a
// controller and a switch exchange most (hello elements, errors, features,
// switch configuration, packet-in and packet-out, flow-mod, flow-removed,
// port status, multipart/statistics, role), with OXM match fields.
#include <cinttypes>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"
#include "decoders/link/link.h"
#include "names/names.h"

namespace netsift {
namespace {

constexpr const char* marker = "openflow";

constexpr code_name version_names[] = {
    {1, "1.0"}, {2, "1.1"}, {3, "1.2"}, {4, "1.3"}, {5, "1.4"}, {6, "1.5"}, {0, nullptr},
};

constexpr code_name type_names_10[] = {
    {0, "HELLO"},
    {1, "ERROR"},
    {2, "ECHO_REQUEST"},
    {3, "ECHO_REPLY"},
    {4, "VENDOR"},
    {5, "FEATURES_REQUEST"},
    {6, "FEATURES_REPLY"},
    {7, "GET_CONFIG_REQUEST"},
    {8, "GET_CONFIG_REPLY"},
    {9, "SET_CONFIG"},
    {10, "PACKET_IN"},
    {11, "FLOW_REMOVED"},
    {12, "PORT_STATUS"},
    {13, "PACKET_OUT"},
    {14, "FLOW_MOD"},
    {15, "PORT_MOD"},
    {16, "STATS_REQUEST"},
    {17, "STATS_REPLY"},
    {18, "BARRIER_REQUEST"},
    {19, "BARRIER_REPLY"},
    {20, "QUEUE_GET_CONFIG_REQUEST"},
    {21, "QUEUE_GET_CONFIG_REPLY"},
    {0, nullptr},
};

// Versions 1.1 and later renumber from 15 on; 1.3 renames the statistics
// messages to multipart.
constexpr code_name type_names_11[] = {
    {0, "HELLO"},
    {1, "ERROR"},
    {2, "ECHO_REQUEST"},
    {3, "ECHO_REPLY"},
    {4, "EXPERIMENTER"},
    {5, "FEATURES_REQUEST"},
    {6, "FEATURES_REPLY"},
    {7, "GET_CONFIG_REQUEST"},
    {8, "GET_CONFIG_REPLY"},
    {9, "SET_CONFIG"},
    {10, "PACKET_IN"},
    {11, "FLOW_REMOVED"},
    {12, "PORT_STATUS"},
    {13, "PACKET_OUT"},
    {14, "FLOW_MOD"},
    {15, "GROUP_MOD"},
    {16, "PORT_MOD"},
    {17, "TABLE_MOD"},
    {18, "STATS_REQUEST"},
    {19, "STATS_REPLY"},
    {20, "BARRIER_REQUEST"},
    {21, "BARRIER_REPLY"},
    {22, "QUEUE_GET_CONFIG_REQUEST"},
    {23, "QUEUE_GET_CONFIG_REPLY"},
    {24, "ROLE_REQUEST"},
    {25, "ROLE_REPLY"},
    {26, "GET_ASYNC_REQUEST"},
    {27, "GET_ASYNC_REPLY"},
    {28, "SET_ASYNC"},
    {29, "METER_MOD"},
    {30, "ROLE_STATUS"},
    {31, "TABLE_STATUS"},
    {32, "REQUESTFORWARD"},
    {33, "BUNDLE_CONTROL"},
    {34, "BUNDLE_ADD_MESSAGE"},
    {35, "CONTROLLER_STATUS"},
    {0, nullptr},
};

const char* type_name(unsigned version, unsigned type) {
    if (version >= 4 && (type == 18 || type == 19))
        return type == 18 ? "MULTIPART_REQUEST" : "MULTIPART_REPLY";
    return code_to_name(version == 1 ? type_names_10 : type_names_11, "type %u", type);
}

constexpr code_name packet_in_reason_names[] = {
    {0, "no_match"}, {1, "action"},     {2, "invalid_ttl"}, {3, "action_set"},
    {4, "group"},    {5, "packet_out"}, {0, nullptr},
};
constexpr code_name flow_mod_command_names[] = {
    {0, "add"},    {1, "modify"},        {2, "modify_strict"},
    {3, "delete"}, {4, "delete_strict"}, {0, nullptr},
};
constexpr code_name port_reason_names[] = {
    {0, "add"},
    {1, "delete"},
    {2, "modify"},
    {0, nullptr},
};
constexpr code_name flow_removed_reason_names[] = {
    {0, "idle_timeout"}, {1, "hard_timeout"}, {2, "delete"}, {3, "group_delete"},
    {4, "meter_delete"}, {5, "eviction"},     {0, nullptr},
};
constexpr code_name role_names[] = {
    {0, "nochange"}, {1, "equal"}, {2, "master"}, {3, "slave"}, {0, nullptr},
};
// Statistics (1.0 to 1.2) and multipart (1.3 on) body types.
constexpr code_name stats_names[] = {
    {0, "desc"},
    {1, "flow"},
    {2, "aggregate"},
    {3, "table"},
    {4, "port"},
    {5, "queue"},
    {6, "group"},
    {7, "group_desc"},
    {8, "group_features"},
    {9, "meter"},
    {10, "meter_config"},
    {11, "meter_features"},
    {12, "table_features"},
    {13, "port_desc"},
    {14, "table_desc"},
    {15, "queue_desc"},
    {16, "flow_monitor"},
    {17, "flow_desc"},
    {0xffff, "experimenter"},
    {0, nullptr},
};
constexpr code_name error_type_names[] = {
    {0, "hello_failed"},
    {1, "bad_request"},
    {2, "bad_action"},
    {3, "bad_instruction"},
    {4, "bad_match"},
    {5, "flow_mod_failed"},
    {6, "group_mod_failed"},
    {7, "port_mod_failed"},
    {8, "table_mod_failed"},
    {9, "queue_op_failed"},
    {10, "switch_config_failed"},
    {11, "role_request_failed"},
    {12, "meter_mod_failed"},
    {13, "table_features_failed"},
    {0xffff, "experimenter"},
    {0, nullptr},
};
// OpenFlow 1.0 reuses the first numbers with other meanings.
constexpr code_name error_type_names_10[] = {
    {0, "hello_failed"},    {1, "bad_request"},     {2, "bad_action"}, {3, "flow_mod_failed"},
    {4, "port_mod_failed"}, {5, "queue_op_failed"}, {0, nullptr},
};
// OXM fields of class OFPXMC_OPENFLOW_BASIC (0x8000).
constexpr code_name oxm_names[] = {
    {0, "in_port"},      {1, "in_phy_port"},  {2, "metadata"},       {3, "eth_dst"},
    {4, "eth_src"},      {5, "eth_type"},     {6, "vlan_vid"},       {7, "vlan_pcp"},
    {8, "ip_dscp"},      {9, "ip_ecn"},       {10, "ip_proto"},      {11, "ipv4_src"},
    {12, "ipv4_dst"},    {13, "tcp_src"},     {14, "tcp_dst"},       {15, "udp_src"},
    {16, "udp_dst"},     {17, "sctp_src"},    {18, "sctp_dst"},      {19, "icmpv4_type"},
    {20, "icmpv4_code"}, {21, "arp_op"},      {22, "arp_spa"},       {23, "arp_tpa"},
    {24, "arp_sha"},     {25, "arp_tha"},     {26, "ipv6_src"},      {27, "ipv6_dst"},
    {28, "ipv6_flabel"}, {29, "icmpv6_type"}, {30, "icmpv6_code"},   {31, "ipv6_nd_target"},
    {32, "ipv6_nd_sll"}, {33, "ipv6_nd_tll"}, {34, "mpls_label"},    {35, "mpls_tc"},
    {36, "mpls_bos"},    {37, "pbb_isid"},    {38, "tunnel_id"},     {39, "ipv6_exthdr"},
    {41, "pbb_uca"},     {42, "tcp_flags"},   {43, "actset_output"}, {44, "packet_type"},
    {0, nullptr},
};

void print_hex(dissector_options* o, const byte_view& v) {
    for (size_t i = 0; i < v.size(); i++) ns_print(o, "%02x", v.u8(i));
}

// A port number; the reserved ones of 1.1 on (0xfffffff8 and up) and of
// 1.0 (0xfff8 and up) by name.
void print_port(dissector_options* o, uint32_t port, bool wide) {
    static constexpr const char* reserved[] = {"in_port", "table",      "normal", "flood",
                                               "all",     "controller", "local",  "any"};
    const uint32_t base = wide ? 0xfffffff8u : 0xfff8u;
    if (!wide && port == 0xffff)
        ns_print(o, "none");  // OFPP_NONE of 1.0
    else if (port >= base)
        ns_print(o, "%s", reserved[port - base]);
    else
        ns_print(o, "%u", port);
}

constexpr code_name action_names_10[] = {
    {0, "output"},      {1, "set_vlan_vid"}, {2, "set_vlan_pcp"}, {3, "strip_vlan"},
    {4, "set_dl_src"},  {5, "set_dl_dst"},   {6, "set_nw_src"},   {7, "set_nw_dst"},
    {8, "set_nw_tos"},  {9, "set_tp_src"},   {10, "set_tp_dst"},  {11, "enqueue"},
    {0xffff, "vendor"}, {0, nullptr},
};
constexpr code_name action_names[] = {
    {0, "output"},
    {11, "copy_ttl_out"},
    {12, "copy_ttl_in"},
    {15, "set_mpls_ttl"},
    {16, "dec_mpls_ttl"},
    {17, "push_vlan"},
    {18, "pop_vlan"},
    {19, "push_mpls"},
    {20, "pop_mpls"},
    {21, "set_queue"},
    {22, "group"},
    {23, "set_nw_ttl"},
    {24, "dec_nw_ttl"},
    {25, "set_field"},
    {26, "push_pbb"},
    {27, "pop_pbb"},
    {0xffff, "experimenter"},
    {0, nullptr},
};
constexpr code_name instruction_names[] = {
    {1, "goto_table"},    {2, "write_metadata"},    {3, "write_actions"},
    {4, "apply_actions"}, {5, "clear_actions"},     {6, "meter"},
    {7, "stat_trigger"},  {0xffff, "experimenter"}, {0, nullptr},
};

void print_oxm_fields(dissector_options* o, reader& m);

// An action list (ofp_action_header: type, length, body); the output
// action names its port, the others their values where short.
void print_actions(dissector_options* o, unsigned version, reader r) {
    const bool v10 = version == 1;
    ns_print(o, " actions [");
    bool first = true;
    while (!r.empty()) {
        uint16_t type, length;
        if (!r.be_u16(type) || !r.be_u16(length)) return ns_print(o, "]"), trunc(o, marker);
        if (length < 8 || length % 8) {
            ns_print(o, "%s[action length %u]]", first ? "" : ", ", length);
            return;
        }
        reader a = r.sub(length - 4u);
        if (a.remaining() < length - 4u) return ns_print(o, "]"), trunc(o, marker);
        ns_print(o, "%s%s", first ? "" : ", ",
                 code_to_name(v10 ? action_names_10 : action_names, "action %u", type));
        first = false;
        if (type == 0) {
            uint32_t port;
            uint16_t port16, max_len;
            if (v10 ? !(a.be_u16(port16) && a.be_u16(max_len))
                    : !(a.be_u32(port) && a.be_u16(max_len)))
                continue;
            ns_print(o, " ");
            print_port(o, v10 ? port16 : port, !v10);
            if (max_len) ns_print(o, " max_len %u", max_len);
        } else if (!v10 && type == 25) {
            print_oxm_fields(o, a);
        } else if (!v10 && (type == 21 || type == 22)) {
            uint32_t id;
            if (a.be_u32(id)) ns_print(o, " %u", id);
        } else if (!v10 && (type == 15 || type == 23)) {
            uint8_t ttl;
            if (a.u8(ttl)) ns_print(o, " %u", ttl);
        } else if (!v10 && (type == 17 || type == 19 || type == 20 || type == 26)) {
            uint16_t ethertype;
            if (a.be_u16(ethertype)) ns_print(o, " 0x%04x", ethertype);
        } else if (v10 && (type == 1 || type == 9 || type == 10)) {
            uint16_t value;
            if (a.be_u16(value)) ns_print(o, " %u", value);
        } else if (v10 && (type == 2 || type == 8)) {
            uint8_t value;
            if (a.u8(value)) ns_print(o, " %u", value);
        } else if (v10 && (type == 4 || type == 5)) {
            const uint8_t* mac;
            if (a.bytes(6, mac)) ns_print(o, " %s", etheraddr_string(o, mac));
        } else if (v10 && (type == 6 || type == 7)) {
            const uint8_t* ip;
            if (a.bytes(4, ip)) ns_print(o, " %s", getname(o, ip));
        }
    }
    ns_print(o, "]");
}

// Instructions of 1.1 on (type, length, body).
void print_instructions(dissector_options* o, unsigned version, reader r) {
    while (!r.empty()) {
        uint16_t type, length;
        if (!r.be_u16(type) || !r.be_u16(length)) return ns_print(o, " "), trunc(o, marker);
        if (length < 8) {
            ns_print(o, " [instruction length %u]", length);
            return;
        }
        reader in = r.sub(length - 4u);
        if (in.remaining() < length - 4u) return ns_print(o, " "), trunc(o, marker);
        ns_print(o, " %s", code_to_name(instruction_names, "instruction %u", type));
        if (type == 1) {
            uint8_t table;
            if (in.u8(table)) ns_print(o, " %u", table);
        } else if (type == 2) {
            uint64_t metadata, mask;
            if (in.skip(4) && in.be_u64(metadata) && in.be_u64(mask))
                ns_print(o, " 0x%016" PRIx64 "/0x%016" PRIx64, metadata, mask);
        } else if (type == 3 || type == 4) {
            if (in.skip(4)) print_actions(o, version, in);
        } else if (type == 6) {
            uint32_t meter;
            if (in.be_u32(meter)) ns_print(o, " %u", meter);
        }
    }
}

// The physical ports of a 1.0 features reply (48 bytes each) and the
// port descriptions of 1.1 to 1.3 (64 bytes): number, address, name.
void print_ports(dissector_options* o, unsigned version, reader r) {
    const bool v10 = version == 1;
    while (!r.empty()) {
        uint32_t number = 0;
        uint16_t number16 = 0;
        const uint8_t *mac, *name;
        if (v10) {
            if (!r.be_u16(number16) || !r.bytes(6, mac) || !r.bytes(16, name) || !r.skip(24))
                return ns_print(o, " "), trunc(o, marker);
            number = number16;
        } else {
            if (!r.be_u32(number) || !r.skip(4) || !r.bytes(6, mac) || !r.skip(2) ||
                !r.bytes(16, name) || !r.skip(32))
                return ns_print(o, " "), trunc(o, marker);
        }
        ns_print(o, "\n\t  port ");
        print_port(o, number, !v10);
        ns_print(o, " %s \"", etheraddr_string(o, mac));
        print_escaped_zp(o, name, 16, name + 16);
        ns_print(o, "\"");
    }
}

// An OXM match (1.2 on, ofp_match of type 1): TLVs, padded to 8 bytes.
// Returns false when the match does not fit.
bool print_oxm_match(dissector_options* o, reader& r) {
    uint16_t type, length;
    if (!r.be_u16(type) || !r.be_u16(length)) return false;
    if (length < 4) return false;
    reader m = r.sub(length - 4u);
    if (m.remaining() < length - 4u) return false;
    if (!r.skip((8 - length % 8) % 8)) return false;
    ns_print(o, " match");
    if (type != 1) {
        ns_print(o, " type %u", type);
        return true;
    }
    if (m.empty()) ns_print(o, " any");
    print_oxm_fields(o, m);
    return true;
}

// OXM TLVs: class, field, mask bit and length, then the value (and mask).
void print_oxm_fields(dissector_options* o, reader& m) {
    while (!m.empty()) {
        uint32_t header;
        byte_view v;
        if (!m.be_u32(header) || !m.view_bytes(header & 0xff, v)) {
            ns_print(o, " [bad oxm]");
            return;
        }
        const unsigned oxm_class = header >> 16, field = (header >> 9) & 0x7f;
        const bool mask = header & 0x100;
        if (oxm_class != 0x8000) {
            ns_print(o, " class 0x%04x field %u=", oxm_class, field);
            print_hex(o, v);
            continue;
        }
        ns_print(o, " %s=", code_to_name(oxm_names, "field%u", field));
        const size_t n = mask ? v.size() / 2 : v.size();
        byte_view value(v.data(), n);
        if (n == 6 && (field == 3 || field == 4 || field == 24 || field == 25))
            ns_print(o, "%s", etheraddr_string(o, value.at(0, 6)));
        else if (n == 4 && (field == 11 || field == 12 || field == 22 || field == 23))
            ns_print(o, "%s", getname(o, value.at(0, 4)));
        else if (n == 16 && (field == 26 || field == 27 || field == 31))
            ns_print(o, "%s", getname6(o, value.at(0, 16)));
        else if (n >= 1 && n <= 8) {
            uint64_t x = 0;
            for (size_t i = 0; i < n; i++) x = x << 8 | value.u8(i);
            ns_print(o, field == 5 ? "0x%04" PRIx64 : "%" PRIu64, x);
        } else {
            print_hex(o, value);
        }
        if (mask) {
            ns_print(o, "/");
            print_hex(o, byte_view(v.data() + n, v.size() - n));
        }
    }
}

// The 40-byte match of OpenFlow 1.0: wildcards, then the fields.
void print_match_10(dissector_options* o, const fixed_view<40>& m) {
    ns_print(o, " match wildcards 0x%08x in_port %u dl_src %s", m.be_u32<0>(), m.be_u16<4>(),
             etheraddr_string(o, m.at<6, 6>()));
    ns_print(o, " dl_dst %s dl_vlan %u dl_vlan_pcp %u dl_type 0x%04x nw_tos %u nw_proto %u",
             etheraddr_string(o, m.at<12, 6>()), m.be_u16<18>(), m.u8<20>(), m.be_u16<22>(),
             m.u8<24>(), m.u8<25>());
    ns_print(o, " nw_src %s", getname(o, m.at<28, 4>()));
    ns_print(o, " nw_dst %s tp_src %u tp_dst %u", getname(o, m.at<32, 4>()), m.be_u16<36>(),
             m.be_u16<38>());
}

// The body of a statistics (1.0 to 1.2) or multipart (1.3 on) reply, at
// -vv: the switch description, table and port counters, port descriptions.
void print_stats_body(dissector_options* o, unsigned version, unsigned st, reader r) {
    const bool v10 = version == 1;
    auto text = [&](const char* what, size_t n) {
        const uint8_t* t;
        if (!r.bytes(n, t)) return false;
        ns_print(o, "\n\t  %s \"", what);
        print_escaped_zp(o, t, unsigned(n), t + n);
        ns_print(o, "\"");
        return true;
    };
    switch (st) {
        case 0:  // desc
            if (!text("manufacturer", 256) || !text("hardware", 256) || !text("software", 256) ||
                !text("serial", 32) || !text("datapath", 256))
                return ns_print(o, " "), trunc(o, marker);
            return;
        case 3:  // table
            while (!r.empty()) {
                uint8_t id;
                uint32_t active;
                uint64_t lookups, matched;
                if (v10) {
                    const uint8_t* name;
                    uint32_t wildcards, max_entries;
                    if (!r.u8(id) || !r.skip(3) || !r.bytes(32, name) || !r.be_u32(wildcards) ||
                        !r.be_u32(max_entries) || !r.be_u32(active) || !r.be_u64(lookups) ||
                        !r.be_u64(matched))
                        return ns_print(o, " "), trunc(o, marker);
                    ns_print(o, "\n\t  table %u \"", id);
                    print_escaped_zp(o, name, 32, name + 32);
                    ns_print(o, "\" max %u", max_entries);
                } else if (version >= 4) {
                    if (!r.u8(id) || !r.skip(3) || !r.be_u32(active) || !r.be_u64(lookups) ||
                        !r.be_u64(matched))
                        return ns_print(o, " "), trunc(o, marker);
                    ns_print(o, "\n\t  table %u", id);
                } else {
                    return;  // 1.1 and 1.2 table statistics carry the match capabilities
                }
                ns_print(o, " active %u lookups %" PRIu64 " matched %" PRIu64, active, lookups,
                         matched);
            }
            return;
        case 4:  // port
            while (!r.empty()) {
                uint32_t port = 0;
                uint16_t port16 = 0;
                uint64_t c[12];
                if (v10 ? !(r.be_u16(port16) && r.skip(6)) : !(r.be_u32(port) && r.skip(4)))
                    return ns_print(o, " "), trunc(o, marker);
                for (uint64_t& x : c)
                    if (!r.be_u64(x)) return ns_print(o, " "), trunc(o, marker);
                if (version >= 4 && !r.skip(8)) return ns_print(o, " "), trunc(o, marker);
                ns_print(o, "\n\t  port ");
                print_port(o, v10 ? port16 : port, !v10);
                ns_print(o,
                         " rx %" PRIu64 " packets %" PRIu64 " bytes, tx %" PRIu64
                         " packets %" PRIu64 " bytes, dropped %" PRIu64 "/%" PRIu64
                         ", errors %" PRIu64 "/%" PRIu64,
                         c[0], c[2], c[1], c[3], c[4], c[5], c[6], c[7]);
            }
            return;
        case 13:  // port_desc (1.3 on)
            if (version >= 4) print_ports(o, version, r);
            return;
        default:
            return;
    }
}

// The Ethernet frame a packet-in or packet-out carries: its length, and at
// -vv its decoding.
void print_frame(dissector_options* o, reader& r) {
    const size_t n = r.remaining();
    ns_print(o, " data %zu", n);
    if (o->verbosity < 2 || n == 0) return;
    ns_print(o, "\n\t  ");
    snap_end_guard guard(o);
    guard.lower_to(r.pos(), n);
    ether_print(o, r.pos(), unsigned(n), unsigned(n), nullptr, nullptr);
}

// The body of one message whose bytes are all in r; nothing past them.
void print_body(dissector_options* o, unsigned version, unsigned type, reader r) {
    const bool v10 = version == 1;
    auto cut = [&] { ns_print(o, " "), trunc(o, marker); };
    switch (type) {
        case 0: {  // HELLO: elements (1.3.1 on); type 1 is the version bitmap
            while (r.remaining() >= 4) {
                uint16_t et, el;
                if (!r.be_u16(et) || !r.be_u16(el) || el < 4) return;
                reader e = r.sub(el - 4u);
                if (!r.skip((8 - el % 8) % 8)) {
                }
                if (et != 1) {
                    ns_print(o, " element %u", et);
                    continue;
                }
                ns_print(o, " versions");
                for (unsigned word = 0; e.remaining() >= 4; word++) {
                    uint32_t bits;
                    if (!e.be_u32(bits)) return;
                    for (unsigned b = 0; b < 32; b++)
                        if (bits & (1u << b)) {
                            const unsigned wire = word * 32 + b;
                            if (wire >= 1 && wire <= 6)
                                ns_print(o, " %s", code_to_name(version_names, "", wire));
                            else
                                ns_print(o, " 0x%02x", wire);
                        }
                }
            }
            return;
        }
        case 1: {  // ERROR
            uint16_t et, code;
            if (!r.be_u16(et) || !r.be_u16(code)) return cut();
            ns_print(o, " %s code %u",
                     code_to_name(v10 ? error_type_names_10 : error_type_names, "type %u", et),
                     code);
            return;
        }
        case 2:
        case 3:  // ECHO
            if (!r.empty()) ns_print(o, " data %zu", r.remaining());
            return;
        case 6: {  // FEATURES_REPLY
            fixed_view<24> h(nullptr);
            if (!r.view(h)) return cut();
            ns_print(o, " datapath 0x%016" PRIx64 " buffers %u tables %u", h.be_u64<0>(),
                     h.be_u32<8>(), h.u8<12>());
            if (version >= 4) ns_print(o, " auxiliary %u", h.u8<13>());
            ns_print(o, " capabilities 0x%08x", h.be_u32<16>());
            if (v10) ns_print(o, " actions 0x%08x", h.be_u32<20>());
            if (version <= 3 && !r.empty()) {
                ns_print(o, " ports %zu", r.remaining() / (v10 ? 48 : 64));
                print_ports(o, version, r);
            }
            return;
        }
        case 8:
        case 9: {  // GET_CONFIG_REPLY, SET_CONFIG
            uint16_t flags, miss;
            if (!r.be_u16(flags) || !r.be_u16(miss)) return cut();
            ns_print(o, " flags 0x%04x miss_send_len %u", flags, miss);
            return;
        }
        case 10: {  // PACKET_IN
            uint32_t buffer, in_port = 0, in_phy;
            uint16_t total, in_port16;
            uint8_t reason, table = 0, pad;
            uint64_t cookie = 0;
            if (!r.be_u32(buffer)) return cut();
            if (v10) {
                if (!r.be_u16(total) || !r.be_u16(in_port16) || !r.u8(reason) || !r.u8(pad))
                    return cut();
                in_port = in_port16;
            } else if (version == 2) {
                if (!r.be_u32(in_port) || !r.be_u32(in_phy) || !r.be_u16(total) || !r.u8(reason) ||
                    !r.u8(table))
                    return cut();
            } else {
                if (!r.be_u16(total) || !r.u8(reason) || !r.u8(table)) return cut();
                if (version >= 4 && !r.be_u64(cookie)) return cut();
            }
            ns_print(o, " buffer 0x%08x total_len %u reason %s", buffer, total,
                     code_to_name(packet_in_reason_names, "%u", reason));
            if (version <= 2) {
                ns_print(o, " in_port ");
                print_port(o, in_port, !v10);
            }
            if (!v10) ns_print(o, " table %u", table);
            if (version >= 4) ns_print(o, " cookie 0x%016" PRIx64, cookie);
            if (version >= 3) {
                if (!print_oxm_match(o, r)) return cut();
                if (!r.skip(2)) return cut();
            }
            print_frame(o, r);
            return;
        }
        case 11: {  // FLOW_REMOVED
            if (v10) {
                fixed_view<40> m(nullptr);
                fixed_view<40> f(nullptr);
                if (!r.view(m) || !r.view(f)) return cut();
                ns_print(o,
                         " cookie 0x%016" PRIx64
                         " priority %u reason %s duration %u.%09us"
                         " packets %" PRIu64 " bytes %" PRIu64,
                         f.be_u64<0>(), f.be_u16<8>(),
                         code_to_name(flow_removed_reason_names, "%u", f.u8<10>()), f.be_u32<12>(),
                         f.be_u32<16>(), f.be_u64<24>(), f.be_u64<32>());
                print_match_10(o, m);
                return;
            }
            fixed_view<40> f(nullptr);
            if (!r.view(f)) return cut();
            ns_print(o,
                     " cookie 0x%016" PRIx64
                     " priority %u reason %s table %u duration %u.%09us"
                     " packets %" PRIu64 " bytes %" PRIu64,
                     f.be_u64<0>(), f.be_u16<8>(),
                     code_to_name(flow_removed_reason_names, "%u", f.u8<10>()), f.u8<11>(),
                     f.be_u32<12>(), f.be_u32<16>(), f.be_u64<24>(), f.be_u64<32>());
            if (version >= 3 && !print_oxm_match(o, r)) return cut();
            return;
        }
        case 12: {  // PORT_STATUS
            uint8_t reason;
            if (!r.u8(reason)) return cut();
            ns_print(o, " reason %s", code_to_name(port_reason_names, "%u", reason));
            if (!r.skip(7)) return cut();
            uint32_t port;
            uint16_t port16;
            if (v10 ? !r.be_u16(port16) : !r.be_u32(port)) return cut();
            ns_print(o, " port ");
            print_port(o, v10 ? port16 : port, !v10);
            return;
        }
        case 13: {  // PACKET_OUT
            uint32_t buffer, in_port = 0;
            uint16_t actions_len, in_port16;
            if (!r.be_u32(buffer)) return cut();
            if (v10) {
                if (!r.be_u16(in_port16) || !r.be_u16(actions_len)) return cut();
                in_port = in_port16;
            } else if (version <= 5) {
                if (!r.be_u32(in_port) || !r.be_u16(actions_len) || !r.skip(6)) return cut();
            } else {
                if (!r.be_u16(actions_len) || !r.skip(2)) return cut();
            }
            ns_print(o, " buffer 0x%08x", buffer);
            if (version <= 5) {
                ns_print(o, " in_port ");
                print_port(o, in_port, !v10);
            } else if (!print_oxm_match(o, r)) {
                return cut();
            }
            ns_print(o, " actions_len %u", actions_len);
            if (actions_len > r.remaining())
                return ns_print(o, " [actions_len %u > %zu]", actions_len, r.remaining()), void();
            print_actions(o, version, r.sub(actions_len));
            print_frame(o, r);
            return;
        }
        case 14: {  // FLOW_MOD
            if (v10) {
                fixed_view<40> m(nullptr);
                fixed_view<24> f(nullptr);
                if (!r.view(m) || !r.view(f)) return cut();
                ns_print(o,
                         " %s cookie 0x%016" PRIx64
                         " idle %u hard %u priority %u buffer 0x%08x"
                         " out_port ",
                         code_to_name(flow_mod_command_names, "command %u", f.be_u16<8>()),
                         f.be_u64<0>(), f.be_u16<10>(), f.be_u16<12>(), f.be_u16<14>(),
                         f.be_u32<16>());
                print_port(o, f.be_u16<20>(), false);
                ns_print(o, " flags 0x%04x", f.be_u16<22>());
                print_match_10(o, m);
                if (!r.empty()) ns_print(o, " actions %zu", r.remaining());
                return;
            }
            fixed_view<40> f(nullptr);
            if (!r.view(f)) return cut();
            ns_print(o,
                     " %s table %u cookie 0x%016" PRIx64 "/0x%016" PRIx64
                     " idle %u hard %u priority %u buffer 0x%08x out_port ",
                     code_to_name(flow_mod_command_names, "command %u", f.u8<17>()), f.u8<16>(),
                     f.be_u64<0>(), f.be_u64<8>(), f.be_u16<18>(), f.be_u16<20>(), f.be_u16<22>(),
                     f.be_u32<24>());
            print_port(o, f.be_u32<28>(), true);
            ns_print(o, " out_group 0x%08x flags 0x%04x", f.be_u32<32>(), f.be_u16<36>());
            if (version >= 5) ns_print(o, " importance %u", f.be_u16<38>());
            if (version >= 3 && !print_oxm_match(o, r)) return cut();
            print_instructions(o, version, r);
            return;
        }
        case 16:
        case 17:
            if (v10) {  // STATS_REQUEST, STATS_REPLY
                uint16_t st, flags;
                if (!r.be_u16(st) || !r.be_u16(flags)) return cut();
                if (st == 0xffff)
                    ns_print(o, " vendor flags 0x%04x", flags);
                else
                    ns_print(o, " %s flags 0x%04x", code_to_name(stats_names, "stats %u", st),
                             flags);
                if (type == 17 && o->verbosity > 1) print_stats_body(o, version, st, r);
            }
            return;
        case 4: {  // VENDOR (1.0), EXPERIMENTER: the vendor's id
            uint32_t id;
            if (!r.be_u32(id)) return cut();
            ns_print(o, " %s 0x%08x", v10 ? "vendor" : "experimenter", id);
            return;
        }
        case 18:
        case 19:
            if (!v10) {  // STATS/MULTIPART_REQUEST and _REPLY
                uint16_t st, flags;
                if (!r.be_u16(st) || !r.be_u16(flags)) return cut();
                ns_print(o, " %s flags 0x%04x", code_to_name(stats_names, "stats %u", st), flags);
                if (type == 19 && o->verbosity > 1 && r.skip(4))
                    print_stats_body(o, version, st, r);
            }
            return;
        case 24:
        case 25:
            if (version >= 3) {  // ROLE_REQUEST, ROLE_REPLY
                uint32_t role;
                uint64_t generation;
                if (!r.be_u32(role) || !r.skip(4) || !r.be_u64(generation)) return cut();
                ns_print(o, " role %s generation %" PRIu64, code_to_name(role_names, "%u", role),
                         generation);
            }
            return;
        default:
            return;
    }
}

}  // namespace

void openflow_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader all(o, p);
    reader r = all.sub(length);
    const bool captured = r.remaining() == length;
    ns_print(o, ": OpenFlow");
    // A segment may hold several messages and the end of one begun before.
    for (unsigned n = 0; !r.empty(); n++) {
        fixed_view<8> h(nullptr);
        if (r.remaining() < 8 && captured) {
            ns_print(o, " [%zu bytes of a message header]", r.remaining());
            return;
        }
        if (!r.view(h)) return ns_print(o, " "), trunc(o, marker);
        const unsigned version = h.u8<0>(), type = h.u8<1>(), msg_length = h.be_u16<2>();
        if (version < 1 || version > 6) {
            ns_print(o, " version 0x%02x, length %u [unknown version]", version, length);
            return;
        }
        ns_print(o, "%s%s %s, xid 0x%08x, length %u",
                 o->verbosity ? "\n\t"
                 : n          ? "; "
                              : " ",
                 code_to_name(version_names, "", version), type_name(version, type), h.be_u32<4>(),
                 msg_length);
        if (msg_length < 8) {
            ns_print(o, " [length %u < 8]", msg_length);
            return;
        }
        const size_t left = r.remaining();
        reader body = r.sub(msg_length - 8u);
        const bool whole = body.remaining() == msg_length - 8u;
        if (!whole && captured) {
            // The rest of the message is in a later segment.
            ns_print(o, " [%zu of %u bytes in this segment]", left + 8, msg_length);
            return;
        }
        if (o->verbosity > 0) print_body(o, version, type, body);
        if (!whole) return ns_print(o, " "), trunc(o, marker);
    }
    // The capture ended between two messages.
    if (!captured) ns_print(o, " "), trunc(o, marker);
}

}  // namespace netsift
