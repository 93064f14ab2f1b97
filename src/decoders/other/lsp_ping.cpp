// Label Switched Path ping and traceroute (RFC 8029), UDP port 3503: a
// 32-byte header (version, global flags, message type, reply mode, return
// code and subcode, sender's handle, sequence number, two NTP-format time
// stamps) and a list of TLVs, the Target FEC Stack with its sub-TLVs among
// them. TLV values are padded to 4 bytes.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/tunnels.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned lsp_ping_header_length = 32;

constexpr code_name message_names[] = {
    {1, "echo request"},
    {2, "echo reply"},
    {0, nullptr},
};

constexpr code_name reply_mode_names[] = {
    {1, "do not reply"},
    {2, "reply via UDP"},
    {3, "reply via UDP with router alert"},
    {4, "reply via control channel"},
    {5, "reply via specified path"},
    {0, nullptr},
};

// Return codes (RFC 8029 section 3.1).
constexpr code_name return_code_names[] = {
    {0, "no return code"},
    {1, "malformed echo request"},
    {2, "TLV not understood"},
    {3, "egress for the FEC at stack depth"},
    {4, "no mapping for the FEC at stack depth"},
    {5, "downstream mapping mismatch"},
    {6, "upstream interface index unknown"},
    {8, "label switched at stack depth"},
    {9, "label switched but no MPLS forwarding at stack depth"},
    {10, "mapping for this FEC is not the given label at stack depth"},
    {11, "no label entry at stack depth"},
    {12, "protocol not associated with interface at FEC stack depth"},
    {13, "premature termination, label stack shrinking to a single label"},
    {14, "see DDMAP TLV"},
    {15, "label switched with FEC change"},
    {0, nullptr},
};

constexpr code_name global_flag_names[] = {
    {0x0001, "V"},
    {0x0002, "T"},
    {0x0004, "R"},
    {0, nullptr},
};

constexpr code_name tlv_names[] = {
    {1, "Target FEC Stack"},
    {2, "Downstream Mapping"},
    {3, "Pad"},
    {5, "Vendor Enterprise Number"},
    {7, "Interface and Label Stack"},
    {9, "Errored TLVs"},
    {10, "Reply TOS Byte"},
    {20, "Downstream Detailed Mapping"},
    {21, "Reply Path"},
    {0, nullptr},
};

constexpr code_name fec_names[] = {
    {1, "LDP IPv4 prefix"},
    {2, "LDP IPv6 prefix"},
    {3, "RSVP IPv4 LSP"},
    {4, "RSVP IPv6 LSP"},
    {6, "VPN IPv4 prefix"},
    {7, "VPN IPv6 prefix"},
    {8, "L2 VPN endpoint"},
    {9, "FEC 128 pseudowire (deprecated)"},
    {10, "FEC 128 pseudowire"},
    {11, "FEC 129 pseudowire"},
    {12, "BGP labeled IPv4 prefix"},
    {13, "BGP labeled IPv6 prefix"},
    {14, "Generic IPv4 prefix"},
    {15, "Generic IPv6 prefix"},
    {16, "Nil FEC"},
    {0, nullptr},
};

const char* v4(const byte_view& v, size_t off, char* buf, size_t size) {
    const uint8_t* a = v.at(off, 4);
    return a ? ipv4_to_text(a, buf, size) : "?";
}
const char* v6(const byte_view& v, size_t off, char* buf, size_t size) {
    const uint8_t* a = v.at(off, 16);
    return a ? ipv6_to_text(a, buf, size) : "?";
}

constexpr code_name address_type_names[] = {
    {1, "IPv4 numbered"},   {2, "IPv4 unnumbered"}, {3, "IPv6 numbered"},
    {4, "IPv6 unnumbered"}, {5, "non-IP"},          {0, nullptr},
};

constexpr code_name ds_flag_names[] = {{0x02, "I"}, {0x01, "N"}, {0, nullptr}};

// The address and interface after an address type (RFC 8029 sections
// 3.4 and 3.7): their sizes by the type; 0 bytes for a non-IP interface.
// Returns the bytes used, or 0 with a remark for an unknown type or a value
// too short for it.
size_t address_pair_print(dissector_options* o, const byte_view& v, size_t off, unsigned type,
                          const char* address_label, const char* interface_label) {
    char a[64], b[64];
    switch (type) {
        case 1:
        case 2:
            if (!v.has(off, 8)) break;
            ns_print(o, ", %s %s, %s ", address_label, v4(v, off, a, sizeof a), interface_label);
            if (type == 1)
                ns_print(o, "%s", v4(v, off + 4, b, sizeof b));
            else
                ns_print(o, "%u", v.be_u32(off + 4));
            return 8;
        case 3:
            if (!v.has(off, 32)) break;
            ns_print(o, ", %s %s, %s %s", address_label, v6(v, off, a, sizeof a), interface_label,
                     v6(v, off + 16, b, sizeof b));
            return 32;
        case 4:
            if (!v.has(off, 20)) break;
            ns_print(o, ", %s %s, %s %u", address_label, v6(v, off, a, sizeof a), interface_label,
                     v.be_u32(off + 16));
            return 20;
        case 5:
            return 0;
        default:
            ns_print(o, " [unknown address type]");
            return size_t(-1);
    }
    ns_print(o, " [too short for its address type]");
    return size_t(-1);
}

// Label stack entries of 4 bytes: label, traffic class, bottom of stack and,
// in place of the TTL, the protocol that bound the label.
void label_stack_print(dissector_options* o, const byte_view& v, const char* indent) {
    for (size_t at = 0; at + 4 <= v.size(); at += 4) {
        const uint32_t entry = v.be_u32(at);
        ns_print(o, "%slabel %u, tc %u%s, protocol %u", indent, entry >> 12, entry >> 9 & 7,
                 entry & 0x100 ? ", bottom" : "", entry & 0xff);
    }
    if (v.size() % 4) ns_print(o, "%s[%u bytes left over]", indent, unsigned(v.size() % 4));
}

// Interface and Label Stack (type 7): address type, the interface, then the
// label stack the packet arrived with.
void interface_label_stack_print(dissector_options* o, const byte_view& v) {
    if (v.size() < 4) return (void)ns_print(o, " [too short]");
    const unsigned type = v.u8(0);
    ns_print(o, ": %s (%u)", code_to_name(address_type_names, "unknown", type), type);
    const size_t used = address_pair_print(o, v, 4, type, "address", "interface");
    if (used == size_t(-1)) return;
    label_stack_print(o, v.sub(4 + used), "\n\t    ");
}

constexpr code_name ddmap_sub_names[] = {
    {1, "Multipath Data"},
    {2, "Label Stack"},
    {3, "FEC Stack Change"},
    {0, nullptr},
};

// Downstream Detailed Mapping (type 20, RFC 8029 section 3.4): MTU, address
// type, flags, the downstream router and interface, a return code and
// subcode, then sub-TLVs (the label stack among them).
void ddmap_print(dissector_options* o, const byte_view& v) {
    if (v.size() < 4) return (void)ns_print(o, " [too short]");
    const unsigned type = v.u8(2);
    ns_print(o, ": mtu %u, %s (%u), flags [%s]", unsigned(v.be_u16(0)),
             code_to_name(address_type_names, "unknown", type), type,
             bits_to_names(ds_flag_names, "none", v.u8(3)));
    const size_t used = address_pair_print(o, v, 4, type, "downstream", "interface");
    if (used == size_t(-1)) return;
    size_t at = 4 + used;
    if (!v.has(at, 4)) return (void)ns_print(o, " [too short]");
    const unsigned code = v.u8(at), subcode = v.u8(at + 1), sub_length = v.be_u16(at + 2);
    ns_print(o, ", return code %s (%u), subcode %u",
             code_to_name(return_code_names, "unknown", code), code, subcode);
    at += 4;
    const byte_view subs = v.sub(at, sub_length);
    if (subs.size() < sub_length)
        ns_print(o, " [sub-TLV length %u > %u]", sub_length, unsigned(subs.size()));
    for (size_t sub = 0; sub + 4 <= subs.size();) {
        const unsigned sub_type = subs.be_u16(sub), length = subs.be_u16(sub + 2);
        ns_print(o, "\n\t    %s (%u), length %u",
                 code_to_name(ddmap_sub_names, "unknown", sub_type), sub_type, length);
        const byte_view value = subs.sub(sub + 4, length);
        if (value.size() < length)
            return (void)ns_print(o, " [length %u > %u]", length, unsigned(value.size()));
        if (sub_type == 2)
            label_stack_print(o, value, "\n\t      ");
        else
            (void)print_unknown_data(o, value.data(), "\n\t      ", int(length));
        sub += 4 + ((length + 3) & ~size_t(3));
    }
}

// One Target FEC Stack sub-TLV value, wholly captured.
void fec_print(dissector_options* o, unsigned type, const byte_view& v) {
    char a[64], b[64];
    switch (type) {
        case 1:
        case 14:  // prefix, prefix length
            if (v.size() == 8)
                return (void)ns_print(o, ": %s/%u", v4(v, 0, a, sizeof a), unsigned(v.u8(4)));
            break;
        case 2:
        case 15:
            if (v.size() == 20)
                return (void)ns_print(o, ": %s/%u", v6(v, 0, a, sizeof a), unsigned(v.u8(16)));
            break;
        case 3:  // endpoint, tunnel ID, extended tunnel ID, sender, LSP ID
            if (v.size() == 20)
                return (void)ns_print(
                    o, ": endpoint %s, tunnel %u, extended tunnel 0x%08x, sender %s, lsp %u",
                    v4(v, 0, a, sizeof a), unsigned(v.be_u16(6)), v.be_u32(8),
                    v4(v, 12, b, sizeof b), unsigned(v.be_u16(18)));
            break;
        case 4:
            if (v.size() == 56)
                return (void)ns_print(o, ": endpoint %s, tunnel %u, sender %s, lsp %u",
                                      v6(v, 0, a, sizeof a), unsigned(v.be_u16(18)),
                                      v6(v, 36, b, sizeof b), unsigned(v.be_u16(54)));
            break;
        case 16:  // label
            if (v.size() == 4) return (void)ns_print(o, ": label %u", v.be_u32(0) >> 12);
            break;
        default:
            break;
    }
    (void)print_unknown_data(o, v.data(), "\n\t\t", int(v.size()));
}

// A list of type-length-value items of `room` bytes, values padded to 4
// bytes. `sub` selects the FEC sub-TLV names. False when the capture ends in
// the list; a length past the room ends it with a remark.
bool tlvs_print(dissector_options* o, reader& r, unsigned room, bool sub) {
    const char* indent = sub ? "\n\t    " : "\n\t  ";
    while (room > 0) {
        fixed_view<4> h(nullptr);
        if (room < 4) {
            ns_print(o, "%s[%u bytes left over]", indent, room);
            return true;
        }
        if (!r.view(h)) return false;
        room -= 4;
        const unsigned type = h.be_u16<0>(), value_length = h.be_u16<2>();
        const unsigned padded = (value_length + 3) & ~3u;
        ns_print(o, "%s%s (%u), length %u", indent,
                 code_to_name(sub ? fec_names : tlv_names, "unknown", type), type, value_length);
        if (value_length > room) {
            ns_print(o, " [length %u > %u]", value_length, room);
            return true;
        }
        byte_view value;
        if (!r.view_bytes(value_length, value)) return false;
        if (!sub && type == 1) {
            reader inner(value.data(), value.data() + value.size());
            if (!tlvs_print(o, inner, value_length, true)) return false;
        } else if (sub) {
            fec_print(o, type, value);
        } else if (type == 7) {
            interface_label_stack_print(o, value);
        } else if (type == 20) {
            ddmap_print(o, value);
        } else if (type == 10 && value_length >= 1) {
            ns_print(o, ": tos 0x%02x", unsigned(value.u8(0)));
        } else if (type == 5 && value_length >= 4) {
            ns_print(o, ": enterprise %u", value.be_u32(0));
        } else if (type != 3) {
            (void)print_unknown_data(o, value.data(), sub ? "\n\t\t" : "\n\t    ",
                                     int(value_length));
        }
        // The padding, when the room holds it.
        const unsigned pad =
            padded - value_length <= room - value_length ? padded - value_length : 0;
        if (!r.skip(pad)) return false;
        room -= value_length + pad;
    }
    return true;
}

}  // namespace

void lsp_ping_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    uint16_t version;
    if (!r.be_u16(version)) return trunc(o, "lsp-ping");
    ns_print(o, "LSP ping v%u", unsigned(version));
    if (version != 1) return (void)ns_print(o, ", length %u", length);
    if (length < lsp_ping_header_length) return (void)ns_print(o, ", bad length %u", length);
    fixed_view<lsp_ping_header_length - 2> h(nullptr);
    if (!r.view(h)) return trunc(o, "lsp-ping");
    const unsigned flags = h.be_u16<0>(), type = h.u8<2>(), mode = h.u8<3>();
    const unsigned code = h.u8<4>(), subcode = h.u8<5>();
    ns_print(o, " %s, reply mode %s (%u), return code %s (%u), subcode %u, handle 0x%08x, seq %u",
             code_to_name(message_names, "message-%u", type),
             code_to_name(reply_mode_names, "unknown", mode), mode,
             code_to_name(return_code_names, "unknown", code), code, subcode, h.be_u32<6>(),
             h.be_u32<10>());
    ns_print(o, ", length %u", length);
    if (o->verbosity < 1) return;
    // The time stamps are NTP seconds and 32-bit fractions, shown to the
    // microsecond.
    auto usec = [](uint32_t fraction) { return unsigned((uint64_t(fraction) * 1000000) >> 32); };
    ns_print(o, "\n\t  flags [%s], sent %u.%06u, received %u.%06u",
             bits_to_names(global_flag_names, "none", flags), h.be_u32<14>(), usec(h.be_u32<18>()),
             h.be_u32<22>(), usec(h.be_u32<26>()));
    reader tlvs = r.sub(length - lsp_ping_header_length);
    if (!tlvs_print(o, tlvs, length - lsp_ping_header_length, false)) trunc(o, "lsp-ping");
}

}  // namespace netsift
