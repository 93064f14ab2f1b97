// Cisco's VLAN Trunking Protocol, versions 1 and 2 (Cisco's "VTP" frame
// formats): summary and subset advertisements, advertisement requests and
// join messages. Reached through SNAP, Cisco OUI, protocol ID 0x2003.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned code_summary = 1, code_subset = 2, code_request = 3, code_join = 4;
const code_name code_names[] = {
    {code_summary, "Summary advertisement"},
    {code_subset, "Subset advertisement"},
    {code_request, "Advertisement request"},
    {code_join, "Join message"},
    {0, nullptr},
};
const code_name vlan_type_names[] = {
    {1, "Ethernet"}, {2, "FDDI"}, {3, "TrCRF"}, {4, "FDDI-net"}, {5, "TrBRF"}, {0, nullptr},
};
const code_name vlan_status_names[] = {{0, "Operational"}, {1, "Suspended"}, {0, nullptr}};
const code_name vlan_tlv_names[] = {
    {0x01, "Source-Routing Ring Number"},
    {0x02, "Source-Routing Bridge Number"},
    {0x03, "Spanning-Tree Protocol Type"},
    {0x04, "Parent VLAN"},
    {0x05, "Translationally Bridged VLANs"},
    {0x06, "Pruning"},
    {0x07, "Bridge Type"},
    {0x08, "Max ARE Hop Count"},
    {0x09, "Max STE Hop Count"},
    {0x0a, "Backup CRF Mode"},
    {0, nullptr},
};

// Version, code, a code-specific byte, the domain name length and the
// 32-byte domain name.
constexpr unsigned header_length = 36;
constexpr unsigned summary_length = 4 + 4 + 12 + 16;  // behind the header
constexpr unsigned vlan_info_fixed = 12;

void print_domain(dissector_options* o, const fixed_view<header_length>& h) {
    unsigned n = h.u8<3>();
    if (n > 32) n = 32;
    ns_print(o, ", domain '");
    (void)print_escaped_n(o, h.at<4, 32>(), n, h.at<4, 32>() + 32);
    ns_print(o, "'");
}

// The VLAN information fields of a subset advertisement.
bool print_vlans(dissector_options* o, reader& r, unsigned left) {
    while (left > 0) {
        uint8_t info_length;
        if (!r.u8(info_length)) return trunc(o, "vtp"), false;
        if (info_length < vlan_info_fixed || info_length > left || info_length % 4) {
            ns_print(o, "\n\t  [bad VLAN info length %u]", info_length);
            return false;
        }
        left -= info_length;
        byte_view v;
        if (!r.view_bytes(info_length - 1u, v)) return trunc(o, "vtp"), false;
        // status, type, name length, VLAN id, MTU, 802.10 SAID, name, TLVs
        const unsigned name_length = v.u8(2);
        const size_t name_field = (name_length + 3u) & ~3u;
        if (vlan_info_fixed - 1 + name_field > v.size()) {
            ns_print(o, "\n\t  [bad VLAN name length %u]", name_length);
            return false;
        }
        ns_print(o, "\n\t  VLAN %u, %s, %s, MTU %u, SAID 0x%08x, name '", v.be_u16(3),
                 code_to_name(vlan_type_names, "type %u", v.u8(1)),
                 code_to_name(vlan_status_names, "status %u", v.u8(0)), v.be_u16(5), v.be_u32(7));
        (void)print_escaped_n(o, v.data() + 11, name_length, v.data() + v.size());
        ns_print(o, "'");
        for (size_t at = 11 + name_field; at + 2 <= v.size();) {
            const unsigned type = v.u8(at), words = v.u8(at + 1);
            const byte_view value = v.sub(at + 2, 2u * words);
            if (value.size() != 2u * words) {
                ns_print(o, " [bad TLV length %u]", words);
                break;
            }
            ns_print(o, ", %s", code_to_name(vlan_tlv_names, "TLV 0x%02x", type));
            if (words == 1)
                ns_print(o, " %u", value.be_u16(0));
            else
                for (size_t k = 0; k < value.size(); ++k)
                    ns_print(o, "%s%02x", k ? "" : " 0x", value.u8(k));
            at += 2 + 2u * words;
        }
    }
    return true;
}

}  // namespace

void vtp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    fixed_view<header_length> h(nullptr);
    if (length < header_length)
        return (void)ns_print(o, "VTP [length %u < %u]", length, header_length);
    if (!r.view(h)) {
        ns_print(o, "VTP ");
        return trunc(o, "vtp");
    }
    const unsigned code = h.u8<1>();
    ns_print(o, "VTPv%u, Message %s (0x%02x), length %u", h.u8<0>(),
             code_to_name(code_names, "Unknown message type", code), code, length);
    print_domain(o, h);
    unsigned left = length - header_length;
    switch (code) {
        case code_summary: {
            fixed_view<summary_length> s(nullptr);
            if (left < summary_length)
                return (void)ns_print(o, " [length %u < %u]", length,
                                      header_length + summary_length);
            if (!r.view(s)) return trunc(o, "vtp");
            ns_print(o, ", followers %u, config revision %u", h.u8<2>(), s.be_u32<0>());
            if (o->verbosity >= 1) {
                ns_print(o, "\n\tupdater %s, timestamp '", getname(o, s.at<4, 4>()));
                (void)print_escaped_n(o, s.at<8, 12>(), 12, s.at<8, 12>() + 12);
                ns_print(o, "', MD5 digest 0x");
                for (unsigned i = 0; i < 16; ++i) ns_print(o, "%02x", s.at<20, 16>()[i]);
            }
            return;
        }
        case code_subset: {
            uint32_t revision;
            if (left < 4) return (void)ns_print(o, " [no config revision]");
            if (!r.be_u32(revision)) return trunc(o, "vtp");
            ns_print(o, ", seq %u, config revision %u", h.u8<2>(), revision);
            if (o->verbosity >= 1) (void)print_vlans(o, r, left - 4);
            return;
        }
        case code_request: {
            uint16_t start;
            if (left < 2) return;
            if (!r.be_u16(start)) return trunc(o, "vtp");
            ns_print(o, ", start VLAN %u", start);
            return;
        }
        default:
            if (o->verbosity >= 1) print_unknown_data(o, r.pos(), "\n\t  ", int(left));
    }
}

}  // namespace netsift
