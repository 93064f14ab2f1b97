// BGP path attributes (RFC 4271 5, RFC 4760 multiprotocol reachability,
// RFC 4360 extended communities, RFC 6514 PMSI tunnels, RFC 7311 AIGP,
// RFC 6368 attribute sets) and the address-family prefix forms they carry:
// IPv4/IPv6 (RFC 4760), labeled (RFC 8277), VPN with route distinguishers
// (RFC 4364, RFC 4659), route-target membership (RFC 4684), MDT (RFC 6037),
// multicast VPN (RFC 6514), layer-2 VPN (RFC 6624/RFC 6074) and CLNP.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/dispatch.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/bgp.h"
#include "names/names.h"

namespace netsift {

const code_name bgp_attribute_names[] = {
    {1, "Origin"},
    {2, "AS Path"},
    {17, "AS4 Path"},
    {3, "Next Hop"},
    {4, "Multi Exit Discriminator"},
    {5, "Local Preference"},
    {6, "Atomic Aggregate"},
    {7, "Aggregator"},
    {18, "Aggregator4"},
    {8, "Community"},
    {9, "Originator ID"},
    {10, "Cluster List"},
    {11, "DPA"},
    {12, "Advertisers"},
    {13, "RCID Path / Cluster ID"},
    {14, "Multi-Protocol Reach NLRI"},
    {15, "Multi-Protocol Unreach NLRI"},
    {16, "Extended Community"},
    {22, "PMSI Tunnel"},
    {26, "Accumulated IGP Metric"},
    {128, "Attribute Set"},
    {255, "Reserved for development"},
    {0, nullptr},
};

const code_name bgp_afi_names[] = {
    {0, "Reserved"},      {1, "IPv4"},
    {2, "IPv6"},          {3, "NSAP"},
    {4, "HDLC"},          {5, "BBN 1822"},
    {6, "802"},           {7, "E.163"},
    {8, "E.164"},         {9, "F.69"},
    {10, "X.121"},        {11, "Novell IPX"},
    {12, "Appletalk"},    {13, "Decnet IV"},
    {14, "Banyan Vines"}, {15, "E.164 with NSAP subaddress"},
    {196, "Layer-2 VPN"}, {25, "VPLS"},
    {0, nullptr},
};

const code_name bgp_safi_names[] = {
    {0, "Reserved"},
    {1, "Unicast"},
    {2, "Multicast"},
    {3, "Unicast+Multicast"},
    {4, "labeled Unicast"},
    {64, "Tunnel"},
    {65, "VPLS"},
    {66, "MDT"},
    {128, "labeled VPN Unicast"},
    {129, "labeled VPN Multicast"},
    {130, "labeled VPN Unicast+Multicast"},
    {132, "Route Target Routing Information"},
    {5, "Multicast VPN"},
    {0, nullptr},
};

namespace {

const code_name origin_names[] = {{0, "IGP"}, {1, "EGP"}, {2, "Incomplete"}, {0, nullptr}};

const code_name ext_community_names[] = {
    {2, "target"},
    {258, "target"},
    {514, "target"},
    {3, "origin"},
    {259, "origin"},
    {515, "origin"},
    {16388, "link-BW"},
    {5, "ospf-domain"},
    {261, "ospf-domain"},
    {517, "ospf-domain"},
    {32773, "ospf-domain"},
    {774, "ospf-route-type"},
    {32768, "ospf-route-type"},
    {263, "ospf-router-id"},
    {32769, "ospf-router-id"},
    {32778, "layer2-info"},
    {34816, "eigrp-general-route (flag, tag)"},
    {34817, "eigrp-route-metric (AS, delay)"},
    {34818, "eigrp-route-metric (reliability, nexthop, bandwidth)"},
    {34819, "eigrp-route-metric (load, MTU)"},
    {34820, "eigrp-external-route (remote-AS, remote-ID)"},
    {34821, "eigrp-external-route (remote-proto, remote-metric)"},
    {9, "source-AS"},
    {267, "vrf-route-import"},
    {10, "l2vpn-id"},
    {61706, "l2vpn-id"},
    {0, nullptr},
};

const code_name ext_community_flag_names[] = {
    {0x8000, "vendor-specific"}, {0x4000, "non-transitive"}, {0, nullptr}};

const code_name ospf_route_type_names[] = {
    {1, "Router"},        {2, "Network"},         {3, "Summary"}, {5, "External"},
    {7, "NSSA External"}, {129, "MPLS-VPN Sham"}, {0, nullptr},
};

const code_name l2_encaps_names[] = {
    {0, "Reserved"},
    {1, "Frame Relay"},
    {2, "ATM AAL5 VCC transport"},
    {3, "ATM transparent cell transport"},
    {4, "Ethernet VLAN"},
    {5, "Ethernet"},
    {6, "Cisco-HDLC"},
    {7, "PPP"},
    {8, "SONET/SDH Circuit Emulation Service over MPLS"},
    {9, "ATM n-to-one VCC cell transport"},
    {10, "ATM n-to-one VPC cell transport"},
    {11, "IP Layer2 Transport"},
    {12, "ATM one-to-one VCC Cell Mode"},
    {13, "ATM one-to-one VPC Cell Mode"},
    {14, "ATM AAL5 PDU VCC transport"},
    {15, "Frame-Relay Port mode"},
    {16, "SONET/SDH Circuit Emulation over Packet"},
    {17, "Structure-agnostic E1 over Packet"},
    {18, "Structure-agnostic T1 (DS1) over Packet"},
    {19, "Structure-agnostic E3 over Packet"},
    {20, "Structure-agnostic T3 (DS3) over Packet"},
    {21, "CESoPSN basic mode"},
    {22, "TDMoIP basic mode"},
    {23, "CESoPSN TDM with CAS"},
    {24, "TDMoIP TDM with CAS"},
    {64, "IP-interworking"},
    {0, nullptr},
};

const code_name pmsi_tunnel_names[] = {
    {1, "RSVP-TE P2MP LSP"}, {2, "LDP P2MP LSP"},        {3, "PIM-SSM Tree"},  {4, "PIM-SM Tree"},
    {5, "PIM-Bidir Tree"},   {6, "Ingress Replication"}, {7, "LDP MP2MP LSP"}, {0, nullptr},
};
const code_name pmsi_flag_names[] = {{1, "Leaf Information required"}, {0, nullptr}};

const code_name aigp_tlv_names[] = {{1, "AIGP"}, {0, nullptr}};

const code_name mvpn_route_names[] = {
    {1, "Intra-AS I-PMSI"},       {2, "Inter-AS I-PMSI"}, {3, "S-PMSI"},
    {4, "Intra-AS Segment-Leaf"}, {5, "Source-Active"},   {6, "Shared Tree Join"},
    {7, "Source Tree Join"},      {0, nullptr},
};

enum attribute_type : unsigned {
    ATTR_ORIGIN = 1,
    ATTR_AS_PATH = 2,
    ATTR_NEXT_HOP = 3,
    ATTR_MED = 4,
    ATTR_LOCAL_PREF = 5,
    ATTR_ATOMIC_AGGREGATE = 6,
    ATTR_AGGREGATOR = 7,
    ATTR_COMMUNITIES = 8,
    ATTR_ORIGINATOR_ID = 9,
    ATTR_CLUSTER_LIST = 10,
    ATTR_MP_REACH_NLRI = 14,
    ATTR_MP_UNREACH_NLRI = 15,
    ATTR_EXT_COMMUNITIES = 16,
    ATTR_AS4_PATH = 17,
    ATTR_AS4_AGGREGATOR = 18,
    ATTR_PMSI_TUNNEL = 22,
    ATTR_AIGP = 26,
    ATTR_ATTR_SET = 128,
};

// Flag bits of an attribute (RFC 4271 4.3).
constexpr uint8_t flag_optional = 0x80, flag_transitive = 0x40, flag_partial = 0x20,
                  flag_extended_length = 0x10;

// Attribute Sets may not nest (RFC 6368 5); a few levels are still shown,
// deeper ones are dumped undecoded so a hostile message cannot recurse far.
constexpr int max_attribute_set_depth = 4;

// Bounded appends into a caller's text buffer; text past its end is dropped.
class text_out {
  public:
    text_out(char* buf, size_t size) : buf_(buf), size_(size) {
        if (size_) buf_[0] = '\0';
    }
    __attribute__((format(printf, 2, 3))) void add(const char* fmt, ...) {
        if (used_ + 1 >= size_) return;
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(buf_ + used_, size_ - used_, fmt, ap);
        va_end(ap);
        if (n < 0) return;
        used_ += size_t(n) < size_ - used_ ? size_t(n) : size_ - used_ - 1;
    }

  private:
    char* buf_;
    size_t size_;
    size_t used_ = 0;
};

const char* as_text(dissector_options* o, uint32_t as, char* buf, size_t size) {
    if (o->as_dot_notation && as > 0xffff)
        std::snprintf(buf, size, "%u.%u", as >> 16, as & 0xffff);
    else
        std::snprintf(buf, size, "%u", as);
    return buf;
}

const char* rd_text(dissector_options* o, fixed_view<8> rd, char* buf, size_t size) {
    char as_buf[20];
    switch (rd.be_u16<0>()) {
        case 0:
            std::snprintf(buf, size, "%u:%u (= %u.%u.%u.%u)", rd.be_u16<2>(), rd.be_u32<4>(),
                          rd.u8<4>(), rd.u8<5>(), rd.u8<6>(), rd.u8<7>());
            break;
        case 1:
            std::snprintf(buf, size, "%u.%u.%u.%u:%u", rd.u8<2>(), rd.u8<3>(), rd.u8<4>(),
                          rd.u8<5>(), rd.be_u16<6>());
            break;
        case 2:
            std::snprintf(buf, size, "%s:%u (%u.%u.%u.%u:%u)",
                          as_text(o, rd.be_u32<2>(), as_buf, sizeof as_buf), rd.be_u16<6>(),
                          rd.u8<2>(), rd.u8<3>(), rd.u8<4>(), rd.u8<5>(), rd.be_u16<6>());
            break;
        default:
            std::snprintf(buf, size, "unknown RD format");
            break;
    }
    return buf;
}

// Copies the ceil(bits/8) bytes of a prefix into addr (zeroed first, `size`
// bytes) and clears the bits past the prefix length in its last byte.
bool read_prefix_bits(reader& r, uint8_t* addr, size_t size, unsigned bits) {
    const unsigned n = (bits + 7) / 8;
    std::memset(addr, 0, size);
    if (n > size || !r.copy(addr, n)) return false;
    if (bits % 8) addr[n - 1] &= uint8_t(0xff << (8 - bits % 8));
    return true;
}

enum class prefix_family { ipv4, ipv6, nsap };
struct prefix_form {
    prefix_family family;
    unsigned max_bits;  // of the address part
    bool labeled;       // a 3-byte label precedes the address
    bool rd;            // and an 8-byte route distinguisher after the label
};

const char* prefix_address(dissector_options* o, prefix_family f, const uint8_t* addr,
                           unsigned bits) {
    switch (f) {
        case prefix_family::ipv4:
            return getname(o, addr);
        case prefix_family::ipv6:
            return getname6(o, addr);
        case prefix_family::nsap:
            return isonsap_string(o, addr, (bits + 7) / 8);
    }
    return "";
}

// One NLRI entry of a prefix form: length in bits, [label], [RD], address.
int prefix_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf, size_t size,
                  const prefix_form& f) {
    const unsigned overhead_bits = (f.labeled ? 24 : 0) + (f.rd ? 64 : 0);
    if (limit < 1 + overhead_bits / 8 || limit == 0) return bgp_prefix_overrun;
    reader r(o, p);
    uint8_t plen;
    if (!r.u8(plen)) return bgp_prefix_truncated;
    if (plen < overhead_bits || plen - overhead_bits > f.max_bits) return bgp_prefix_illegal;
    const unsigned bits = plen - overhead_bits;
    const unsigned need = 1 + overhead_bits / 8 + (bits + 7) / 8;
    if (limit < need) return bgp_prefix_overrun;
    uint32_t label = 0;
    if (f.labeled && !r.be_u24(label)) return bgp_prefix_truncated;
    fixed_view<8> rd(nullptr);
    if (f.rd && !r.view(rd)) return bgp_prefix_truncated;
    uint8_t addr[20];
    if (!read_prefix_bits(r, addr, sizeof addr, bits)) return bgp_prefix_truncated;
    if (size == 0) return int(need);

    text_out t(buf, size);
    if (f.rd) {
        char rd_buf[64];
        t.add("RD: %s, ", rd_text(o, rd, rd_buf, sizeof rd_buf));
    }
    t.add("%s/%d", prefix_address(o, f.family, addr, bits), int(bits));
    if (f.labeled)
        t.add(", label:%u %s", label >> 4,
              (label & 1) ? "(bottom)" : "(BOGUS: Bottom of Stack NOT set!)");
    return int(need);
}

// An address of a multicast VPN route: a bit-length byte and its bytes.
bool mvpn_address(reader& e, uint8_t& bits, const uint8_t*& addr) {
    return e.u8(bits) && e.bytes((bits + 7u) / 8, addr);
}

enum class next_hop_form { ipv4, rd_ipv4, ipv6, rd_ipv6, nsap, rd_nsap, none };
// One address family (key AFI × 256 + SAFI) the multiprotocol attributes
// decode: its NLRI form, and in the row's argument its next-hop form.
using family_row = dispatch_row<bgp_prefix_fn>;
// The layer-2 VPN families' illegal entries say "illegal length".
constexpr uint32_t l2vpn_family = row_table_flag;
constexpr int32_t hop(next_hop_form f) { return int32_t(f); }
// clang-format off
constexpr family_row families[] = {
    {key_range{257, 259}, bgp_prefix4_string, 0, hop(next_hop_form::ipv4)},
    {260, bgp_labeled_prefix4_string, 0, hop(next_hop_form::ipv4)},
    {261, bgp_mvpn_string, 0, hop(next_hop_form::ipv4)},
    {322, bgp_mdt_vpn_string, 0, hop(next_hop_form::ipv4)},
    {key_range{384, 386}, bgp_vpn_prefix4_string, 0, hop(next_hop_form::rd_ipv4)},
    {388, bgp_rt_membership_string, 0, hop(next_hop_form::ipv4)},
    {key_range{513, 515}, bgp_prefix6_string, 0, hop(next_hop_form::ipv6)},
    {516, bgp_labeled_prefix6_string, 0, hop(next_hop_form::ipv6)},
    {517, bgp_mvpn_string, 0, hop(next_hop_form::none)},  // withdrawals only
    {key_range{640, 642}, bgp_vpn_prefix6_string, 0, hop(next_hop_form::rd_ipv6)},
    {key_range{769, 771}, bgp_clnp_prefix_string, 0, hop(next_hop_form::nsap)},
    {key_range{896, 898}, bgp_vpn_clnp_prefix_string, 0, hop(next_hop_form::rd_nsap)},
    {6465, bgp_l2vpn_string, l2vpn_family, hop(next_hop_form::ipv4)},
    {key_range{50304, 50306}, bgp_l2vpn_string, l2vpn_family, hop(next_hop_form::ipv4)},
};
// clang-format on
next_hop_form next_hop_of(const family_row& f) {
    return next_hop_form(f.arg);
}
const family_row* find_family(unsigned key, bool reach) {
    const family_row* f = dispatch_find(families, key);
    return f && reach && next_hop_of(*f) == next_hop_form::none ? nullptr : f;
}

// The NLRI entries from `offset` to the end of the value. False when an entry
// was not captured.
bool nlri_print(dissector_options* o, const family_row& f, const uint8_t* value, unsigned offset,
                unsigned length) {
    return bgp_nlri_print(o, f.decode, value + offset, length - offset, "\n\t      ",
                          (f.flags & l2vpn_family) ? "\n\t    (illegal length)"
                                                   : "\n\t    (illegal prefix length)",
                          false);
}

void afi_safi_line(dissector_options* o, uint16_t afi, uint8_t safi) {
    ns_print(o, "\n\t    AFI: %s (%u), %sSAFI: %s (%u)",
             code_to_name(bgp_afi_names, "Unknown AFI", afi), afi,
             safi > 128 ? "vendor specific " : "",
             code_to_name(bgp_safi_names, "Unknown SAFI", safi), safi);
}

// The next hops of an MP_REACH_NLRI, `r` limited to the next-hop field.
bool next_hops_print(dissector_options* o, next_hop_form form, reader r) {
    const char* sep = "";
    char rd_buf[64];
    while (!r.empty()) {
        const size_t left = r.remaining();
        size_t need = 0;
        switch (form) {
            case next_hop_form::ipv4:
                need = 4;
                break;
            case next_hop_form::rd_ipv4:
                need = 12;
                break;
            case next_hop_form::ipv6:
                need = 16;
                break;
            case next_hop_form::rd_ipv6:
                need = 24;
                break;
            case next_hop_form::nsap:
                need = left;
                break;
            case next_hop_form::rd_nsap:
                need = left < 9 ? 9 : left;
                break;
            case next_hop_form::none:
                return true;
        }
        ns_print(o, "%s", sep);
        sep = ", ";
        if (left < need) {
            ns_print(o, "invalid len");
            return true;
        }
        fixed_view<8> rd(nullptr);
        const uint8_t* a = nullptr;
        switch (form) {
            case next_hop_form::ipv4:
                if (!r.bytes(4, a)) return false;
                ns_print(o, "%s", getname(o, a));
                break;
            case next_hop_form::rd_ipv4:
                if (!r.view(rd) || !r.bytes(4, a)) return false;
                ns_print(o, "RD: %s, %s", rd_text(o, rd, rd_buf, sizeof rd_buf), getname(o, a));
                break;
            case next_hop_form::ipv6:
                if (!r.bytes(16, a)) return false;
                ns_print(o, "%s", getname6(o, a));
                break;
            case next_hop_form::rd_ipv6:
                if (!r.view(rd) || !r.bytes(16, a)) return false;
                ns_print(o, "RD: %s, %s", rd_text(o, rd, rd_buf, sizeof rd_buf), getname6(o, a));
                break;
            case next_hop_form::nsap:
                if (!r.bytes(left, a)) return false;
                ns_print(o, "%s", isonsap_string(o, a, unsigned(left)));
                break;
            case next_hop_form::rd_nsap: {
                const unsigned nsap_len = unsigned(left - 8);
                if (!r.view(rd) || !r.bytes(nsap_len, a)) return false;
                ns_print(o, "RD: %s, %s", rd_text(o, rd, rd_buf, sizeof rd_buf),
                         isonsap_string(o, a, nsap_len));
                // An IPv4 (RFC 4760 IANA ICP 0x47 0x0006 0x01) or IPv6 (0x35
                // 0x0000) address carried inside the NSAP.
                reader n(a, a + nsap_len);
                fixed_view<8> v4(nullptr);
                fixed_view<19> v6(nullptr);
                if (reader(n).view(v4) && v4.be_u32<0>() == 0x47000601)
                    ns_print(o, " = %s", getname(o, v4.at<4, 4>()));
                else if (reader(n).view(v6) && v6.be_u24<0>() == 0x350000)
                    ns_print(o, " = %s", getname6(o, v6.at<3, 16>()));
                break;
            }
            case next_hop_form::none:
                break;
        }
    }
    return true;
}

bool mp_reach_print(dissector_options* o, const uint8_t* value, unsigned length) {
    reader r = reader(o, value).sub(length);
    uint16_t afi;
    uint8_t safi, nh_length, snpa_count;
    if (!r.be_u16(afi) || !r.u8(safi)) return false;
    afi_safi_line(o, afi, safi);
    const unsigned key = unsigned(afi) << 8 | safi;
    const family_row* f = find_family(key, true);
    if (f == nullptr) {
        ns_print(o, "\n\t    no AFI %u / SAFI %u decoder", afi, safi);
        if (o->verbosity == 1) print_unknown_data(o, value, "\n\t    ", int(length));
        return true;
    }
    if (!r.u8(nh_length)) return false;
    if (nh_length != 0) {
        ns_print(o, "\n\t    nexthop: ");
        reader nh = r.sub(nh_length);
        if (nh.remaining() < nh_length) return false;
        if (!next_hops_print(o, next_hop_of(*f), nh)) return false;
    }
    ns_print(o, ", nh-length: %u", nh_length);
    if (!r.u8(snpa_count)) return false;
    if (snpa_count == 0) {
        ns_print(o, ", no SNPA");
    } else {
        ns_print(o, "\n\t    %u SNPA", snpa_count);
        for (unsigned i = 0; i < snpa_count; i++) {
            uint8_t snpa_length;
            if (!r.u8(snpa_length)) return false;
            ns_print(o, "\n\t      %d bytes", int(snpa_length));
            if (!r.skip(snpa_length)) return false;
        }
    }
    return nlri_print(o, *f, value, unsigned(r.pos() - value), length);
}

bool mp_unreach_print(dissector_options* o, const uint8_t* value, unsigned length) {
    reader r = reader(o, value).sub(length);
    uint16_t afi;
    uint8_t safi;
    if (!r.be_u16(afi) || !r.u8(safi)) return false;
    afi_safi_line(o, afi, safi);
    if (length == 3) ns_print(o, "\n\t      End-of-Rib Marker (empty NLRI)");
    const family_row* f = find_family(unsigned(afi) << 8 | safi, false);
    if (f == nullptr) {
        ns_print(o, "\n\t    no AFI %u / SAFI %u decoder", afi, safi);
        if (o->verbosity == 1) print_unknown_data(o, value, "\n\t    ", int(length));
        return true;
    }
    return nlri_print(o, *f, value, 3, length);
}

bool as_path_print(dissector_options* o, unsigned type, const uint8_t* value, unsigned length) {
    if (length == 0) {
        ns_print(o, "empty");
        return true;
    }
    const reader whole = reader(o, value).sub(length);
    // A 2-byte AS_PATH walks to its exact end with 2-byte ASes; anything else
    // (a 4-byte path sent between NEW BGP speakers, RFC 6793) is read as 4.
    unsigned width = 4;
    if (type == ATTR_AS_PATH && whole.remaining() == length) {
        reader t = whole;
        bool fits = true;
        while (fits && !t.empty()) {
            uint8_t seg_type, count;
            fits = t.u8(seg_type) && t.u8(count) && seg_type >= 1 && seg_type <= 4 &&
                   t.skip(size_t(count) * 2);
        }
        if (fits) width = 2;
    }
    reader r = whole;
    char as_buf[20];
    while (!r.empty()) {
        uint8_t seg_type, count;
        if (!r.u8(seg_type) || !r.u8(count)) return false;
        const char* open = "?";
        const char* close = "?";
        switch (seg_type) {
            case 1:
                open = "{ ";
                close = "}";
                break;
            case 2:
                open = "";
                close = "";
                break;
            case 3:
                open = "( ";
                close = ")";
                break;
            case 4:
                open = "({ ";
                close = "})";
                break;
        }
        ns_print(o, "%s", open);
        for (unsigned i = 0; i < count; i++) {
            uint32_t as;
            uint16_t as16;
            if (width == 2) {
                if (!r.be_u16(as16)) return false;
                as = as16;
            } else if (!r.be_u32(as)) {
                return false;
            }
            ns_print(o, "%s ", as_text(o, as, as_buf, sizeof as_buf));
        }
        ns_print(o, "%s", close);
    }
    return r.remaining() == 0 && whole.remaining() == length;
}

bool ext_communities_print(dissector_options* o, reader r) {
    char buf[64];
    while (!r.empty()) {
        fixed_view<8> c(nullptr);
        if (!r.view(c)) return false;
        const unsigned type = c.be_u16<0>();
        ns_print(o, "\n\t    %s (0x%04x), Flags [%s]",
                 code_to_name(ext_community_names, "unknown extd community typecode", type), type,
                 bits_to_names(ext_community_flag_names, "none", type));
        switch (type) {
            case 2:
            case 3:
            case 10:
                ns_print(o, ": %u:%u (= %s)", c.be_u16<2>(), c.be_u32<4>(),
                         getname(o, c.at<4, 4>()));
                break;
            case 258:
            case 259:
            case 267:
            case 61706:
                ns_print(o, ": %s:%u", getname(o, c.at<2, 4>()), c.be_u16<6>());
                break;
            case 514:
            case 515:
                ns_print(o, ": %s:%u", as_text(o, c.be_u32<2>(), buf, sizeof buf), c.be_u16<6>());
                break;
            case 5:
            case 261:
            case 263:
            case 517:
            case 32769:
            case 32773:
                ns_print(o, "%s", getname(o, c.at<2, 4>()));
                break;
            case 9:
                ns_print(o, ": AS %u", c.be_u16<2>());
                break;
            case 774:
            case 0x8000: {
                // RFC 4577 4.2.6: the metric-type bit tells E2 from E1 for
                // external and NSSA routes.
                const unsigned route_type = c.u8<6>();
                const bool external = route_type == 5 || route_type == 7;
                const bool e2 = (c.u8<7>() & 1) != 0;
                ns_print(o, ": area:%s, router-type:%s, metric-type:%s%s", getname(o, c.at<2, 4>()),
                         code_to_name(ospf_route_type_names, "unknown (0x%02x)", route_type),
                         e2 ? "E2" : "", external && !e2 ? "E1" : "");
                break;
            }
            case 16388: {
                // Link bandwidth: 2-byte AS, then bytes per second as an
                // IEEE-754 single-precision number.
                const uint32_t bits = c.be_u32<4>();
                float bandwidth;
                std::memcpy(&bandwidth, &bits, sizeof bandwidth);
                ns_print(o, ": bandwidth: %.3f Mbps", double(bandwidth) * 8 / 1000000);
                break;
            }
            case 32778:
                ns_print(o, ": %s Control Flags [0x%02x]:MTU %u",
                         code_to_name(l2_encaps_names, "unknown encaps", c.u8<2>()), c.u8<3>(),
                         c.be_u16<4>());
                break;
            default:
                print_unknown_data(o, c.data(), "\n\t      ", 8);
                break;
        }
    }
    return true;
}

bool pmsi_tunnel_print(dissector_options* o, reader r) {
    uint8_t flags, tunnel_type;
    uint32_t label;
    if (!r.u8(flags) || !r.u8(tunnel_type) || !r.be_u24(label)) return false;
    ns_print(o, "\n\t    Tunnel-type %s (%u), Flags [%s], MPLS Label %u",
             code_to_name(pmsi_tunnel_names, "Unknown", tunnel_type), tunnel_type,
             bits_to_names(pmsi_flag_names, "none", flags), label >> 4);
    fixed_view<8> id(nullptr);
    const uint8_t* a = nullptr;
    switch (tunnel_type) {
        case 1:
            if (!r.view(id)) return false;
            ns_print(o, "\n\t      Extended-Tunnel-ID %s, P2MP-ID 0x%08x",
                     getname(o, id.at<0, 4>()), id.be_u32<4>());
            break;
        case 2:
        case 7:
            if (!r.view(id)) return false;
            ns_print(o, "\n\t      Root-Node %s, LSP-ID 0x%08x", getname(o, id.at<0, 4>()),
                     id.be_u32<4>());
            break;
        case 3:
            if (!r.view(id)) return false;
            ns_print(o, "\n\t      Root-Node %s, P-Group %s", getname(o, id.at<0, 4>()),
                     getname(o, id.at<4, 4>()));
            break;
        case 4:
        case 5:
            if (!r.view(id)) return false;
            ns_print(o, "\n\t      Sender %s, P-Group %s", getname(o, id.at<0, 4>()),
                     getname(o, id.at<4, 4>()));
            break;
        case 6:
            if (!r.bytes(4, a)) return false;
            ns_print(o, "\n\t      Tunnel-Endpoint %s", getname(o, a));
            break;
        default:
            if (o->verbosity < 2) print_unknown_data(o, r.pos(), "\n\t      ", int(r.remaining()));
            break;
    }
    return true;
}

bool aigp_print(dissector_options* o, reader r) {
    while (!r.empty()) {
        uint8_t tlv_type;
        uint16_t tlv_length;
        if (!r.u8(tlv_type) || !r.be_u16(tlv_length) || tlv_length < 3) return false;
        ns_print(o, "\n\t    %s TLV (%u), length %u",
                 code_to_name(aigp_tlv_names, "Unknown", tlv_type), tlv_type, tlv_length);
        reader v = r.sub(tlv_length - 3u);
        if (v.remaining() < tlv_length - 3u) return false;
        if (tlv_type == 1) {
            uint64_t metric;
            if (!v.be_u64(metric)) return false;
            ns_print(o, ", metric %llu", static_cast<unsigned long long>(metric));
        } else if (o->verbosity == 1) {
            print_unknown_data(o, v.pos(), "\n\t      ", int(v.remaining()));
        }
    }
    return true;
}

bool attribute_print(dissector_options* o, unsigned type, const uint8_t* value, unsigned length,
                     int depth);

bool walk(dissector_options* o, const uint8_t* p, unsigned declared, unsigned readable,
          const char* indent, int depth) {
    reader r = reader(o, p).sub(readable);
    unsigned consumed = 0;
    while (consumed < declared) {
        uint8_t flags, type;
        if (declared - consumed < 2 || !r.u8(flags) || !r.u8(type)) return false;
        unsigned head = 3, length;
        if (flags & flag_extended_length) {
            uint16_t l;
            if (!r.be_u16(l)) return false;
            length = l;
            head = 4;
        } else {
            uint8_t l;
            if (!r.u8(l)) return false;
            length = l;
        }
        ns_print(o, "%s%s (%u), length: %u", indent,
                 code_to_name(bgp_attribute_names, "Unknown Attribute", type), type, length);
        if (flags != 0) {
            ns_print(o, ", Flags [%s%s%s%s", (flags & flag_optional) ? "O" : "",
                     (flags & flag_transitive) ? "T" : "", (flags & flag_partial) ? "P" : "",
                     (flags & flag_extended_length) ? "E" : "");
            if (flags & 0x0f) ns_print(o, "+%x", flags & 0x0fu);
            ns_print(o, "]: ");
        }
        const uint8_t* value;
        if (head > declared - consumed || length > declared - consumed - head ||
            !r.bytes(length, value))
            return false;
        if (!attribute_print(o, type, value, length, depth)) return false;
        consumed += head + length;
    }
    return true;
}

bool attribute_print(dissector_options* o, unsigned type, const uint8_t* value, unsigned length,
                     int depth) {
    reader r = reader(o, value).sub(length);
    // The value must be captured for the decoders that take it as a whole.
    const bool whole = r.remaining() == length;
    char as_buf[20];
    bool ok = true;
    bool invalid = false;
    switch (type) {
        case ATTR_ORIGIN: {
            uint8_t origin;
            if (length != 1)
                invalid = true;
            else if ((ok = r.u8(origin)))
                ns_print(o, "%s", code_to_name(origin_names, "Unknown Origin Typecode", origin));
            break;
        }
        case ATTR_AS_PATH:
        case ATTR_AS4_PATH:
            if (length % 2)
                invalid = true;
            else
                ok = as_path_print(o, type, value, length);
            break;
        case ATTR_NEXT_HOP:
        case ATTR_ORIGINATOR_ID: {
            const uint8_t* a;
            if (length != 4)
                invalid = true;
            else if ((ok = r.bytes(4, a)))
                ns_print(o, "%s", getname(o, a));
            break;
        }
        case ATTR_MED:
        case ATTR_LOCAL_PREF: {
            uint32_t v;
            if (length != 4)
                invalid = true;
            else if ((ok = r.be_u32(v)))
                ns_print(o, "%u", v);
            break;
        }
        case ATTR_ATOMIC_AGGREGATE:
            if (length != 0) invalid = true;
            break;
        case ATTR_AGGREGATOR:
        case ATTR_AS4_AGGREGATOR: {
            uint32_t as = 0;
            uint16_t as16;
            const uint8_t* a;
            if (length != 8 && (length != 6 || type == ATTR_AS4_AGGREGATOR)) {
                invalid = true;
                break;
            }
            if (length == 6) {
                ok = r.be_u16(as16);
                as = as16;
            } else {
                ok = r.be_u32(as);
            }
            if ((ok = ok && r.bytes(4, a)))
                ns_print(o, " AS #%s, origin %s", as_text(o, as, as_buf, sizeof as_buf),
                         getname(o, a));
            break;
        }
        case ATTR_COMMUNITIES:
            if (length % 4) {
                invalid = true;
                break;
            }
            for (unsigned left = length; ok && left > 0; left -= 4) {
                uint32_t c;
                if (!(ok = r.be_u32(c))) break;
                switch (c) {
                    case 0xffffff01:
                        ns_print(o, " NO_EXPORT");
                        break;
                    case 0xffffff02:
                        ns_print(o, " NO_ADVERTISE");
                        break;
                    case 0xffffff03:
                        ns_print(o, " NO_EXPORT_SUBCONFED");
                        break;
                    default:
                        ns_print(o, "%u:%u%s", c >> 16, c & 0xffff, left > 4 ? ", " : "");
                        break;
                }
            }
            break;
        case ATTR_CLUSTER_LIST:
            if (length % 4) {
                invalid = true;
                break;
            }
            for (unsigned left = length; ok && left > 0; left -= 4) {
                const uint8_t* a;
                if ((ok = r.bytes(4, a))) ns_print(o, "%s%s", getname(o, a), left > 4 ? ", " : "");
            }
            break;
        case ATTR_MP_REACH_NLRI:
            ok = mp_reach_print(o, value, length);
            break;
        case ATTR_MP_UNREACH_NLRI:
            ok = mp_unreach_print(o, value, length);
            break;
        case ATTR_EXT_COMMUNITIES:
            if (length % 8)
                invalid = true;
            else
                ok = whole && ext_communities_print(o, r);
            break;
        case ATTR_PMSI_TUNNEL:
            ok = whole && pmsi_tunnel_print(o, r);
            break;
        case ATTR_AIGP:
            ok = whole && aigp_print(o, r);
            break;
        case ATTR_ATTR_SET:
            if (depth < max_attribute_set_depth) {
                uint32_t origin_as;
                if (length < 4) {
                    invalid = true;
                } else if ((ok = r.be_u32(origin_as))) {
                    ns_print(o, "\n\t    Origin AS: %s",
                             as_text(o, origin_as, as_buf, sizeof as_buf));
                    ok = walk(o, value + 4, length - 4, length - 4, "\n\t      ", depth + 1);
                }
                break;
            }
            [[fallthrough]];
        default:
            ns_print(o, "\n\t    no Attribute %u decoder", type);
            if (o->verbosity == 1) print_unknown_data(o, value, "\n\t    ", int(length));
            break;
    }
    if (invalid) ns_print(o, "invalid len");
    if (!ok) return false;
    if (length != 0 && o->verbosity >= 2) print_unknown_data(o, value, "\n\t    ", int(length));
    return true;
}

}  // namespace

namespace {

// Walks the entries without printing; true when they end exactly at the end
// of the bytes, each after a path identifier below 2^24 when path_ids is set.
// A formatter given no buffer formats no text (so looks up no names).
bool nlri_parses(dissector_options* o, bgp_prefix_fn f, const uint8_t* p, unsigned length,
                 bool path_ids) {
    unsigned offset = 0;
    while (offset < length) {
        if (path_ids) {
            uint32_t id;
            if (length - offset < 4 || !reader(o, p + offset).be_u32(id) || id >= 1u << 24)
                return false;
            offset += 4;
        }
        int n = f(o, p + offset, length - offset, nullptr, 0);
        if (n <= 0) return false;
        offset += unsigned(n);
    }
    return true;
}

}  // namespace

bool bgp_nlri_has_path_ids(dissector_options* o, bgp_prefix_fn f, const uint8_t* p,
                           unsigned length) {
    return length >= 5 && !nlri_parses(o, f, p, length, false) &&
           nlri_parses(o, f, p, length, true);
}

bool bgp_nlri_print(dissector_options* o, bgp_prefix_fn f, const uint8_t* p, unsigned length,
                    const char* indent, const char* illegal, bool overrun_is_truncation) {
    const bool path_ids = bgp_nlri_has_path_ids(o, f, p, length);
    char buf[bgp_prefix_buffer];
    unsigned offset = 0;
    while (offset < length) {
        uint32_t id = 0;
        if (path_ids) {
            // The walk above found every identifier in place.
            if (!reader(o, p + offset).be_u32(id)) return false;
            offset += 4;
        }
        int n = f(o, p + offset, length - offset, buf, sizeof buf);
        if (n == bgp_prefix_illegal) {
            ns_print(o, "%s", illegal);
            return true;
        }
        if (n == bgp_prefix_truncated) return false;
        if (n == bgp_prefix_overrun) return !overrun_is_truncation;
        if (path_ids)
            ns_print(o, "%s%s, path-id %u", indent, buf, id);
        else
            ns_print(o, "%s%s", indent, buf);
        offset += unsigned(n);
    }
    return true;
}

bool bgp_attribute_print(dissector_options* o, unsigned type, const uint8_t* value,
                         unsigned length) {
    return attribute_print(o, type, value, length, 0);
}

bool bgp_attribute_walk(dissector_options* o, const uint8_t* p, unsigned declared,
                        unsigned readable, const char* indent) {
    return walk(o, p, declared, readable, indent, 0);
}

const char* bgp_as_string(dissector_options* o, uint32_t as) {
    static thread_local char buf[20];
    return as_text(o, as, buf, sizeof buf);
}

const char* bgp_rd_string(dissector_options* o, const uint8_t* rd) {
    static thread_local char buf[64];
    fixed_view<8> v(nullptr);
    if (!reader(o, rd).view(v)) return "";
    return rd_text(o, v, buf, sizeof buf);
}

const char* bgp_address_string(dissector_options* o, const uint8_t* addr, unsigned bits) {
    static thread_local char buf[40];
    const uint8_t* a;
    if (bits == 32) return reader(o, addr).bytes(4, a) ? getname(o, a) : "";
    if (bits == 128) return reader(o, addr).bytes(16, a) ? getname6(o, a) : "";
    std::snprintf(buf, sizeof buf, "bogus address length %u", bits);
    return buf;
}

int bgp_prefix4_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                       size_t size) {
    return prefix_string(o, p, limit, buf, size, {prefix_family::ipv4, 32, false, false});
}
int bgp_prefix6_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                       size_t size) {
    return prefix_string(o, p, limit, buf, size, {prefix_family::ipv6, 128, false, false});
}
int bgp_labeled_prefix4_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                               size_t size) {
    return prefix_string(o, p, limit, buf, size, {prefix_family::ipv4, 32, true, false});
}
int bgp_labeled_prefix6_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                               size_t size) {
    return prefix_string(o, p, limit, buf, size, {prefix_family::ipv6, 128, true, false});
}
int bgp_vpn_prefix4_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                           size_t size) {
    return prefix_string(o, p, limit, buf, size, {prefix_family::ipv4, 32, true, true});
}
int bgp_vpn_prefix6_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                           size_t size) {
    return prefix_string(o, p, limit, buf, size, {prefix_family::ipv6, 128, true, true});
}
int bgp_clnp_prefix_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                           size_t size) {
    return prefix_string(o, p, limit, buf, size, {prefix_family::nsap, 152, false, false});
}
int bgp_vpn_clnp_prefix_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                               size_t size) {
    return prefix_string(o, p, limit, buf, size, {prefix_family::nsap, 152, true, true});
}

int bgp_rt_membership_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                             size_t size) {
    if (limit < 1) return bgp_prefix_overrun;
    reader r(o, p);
    uint8_t plen;
    if (!r.u8(plen)) return bgp_prefix_truncated;
    text_out t(buf, size);
    if (plen == 0) {
        t.add("default route target");
        return 1;
    }
    if (plen < 32 || plen > 96) return bgp_prefix_illegal;
    const unsigned rt_bits = plen - 32u;
    const unsigned need = 5 + (rt_bits + 7) / 8;
    if (limit < need) return bgp_prefix_overrun;
    uint32_t origin_as;
    uint8_t rt[8];
    if (!r.be_u32(origin_as) || !read_prefix_bits(r, rt, sizeof rt, rt_bits))
        return bgp_prefix_truncated;
    if (size == 0) return int(need);
    char as_buf[20], rd_buf[64];
    t.add("origin AS: %s, route target %s", as_text(o, origin_as, as_buf, sizeof as_buf),
          rd_text(o, fixed_view<8>(rt), rd_buf, sizeof rd_buf));
    return int(need);
}

int bgp_mdt_vpn_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                       size_t size) {
    if (limit < 1) return bgp_prefix_overrun;
    reader r(o, p);
    uint8_t plen;
    if (!r.u8(plen)) return bgp_prefix_truncated;
    if (plen != 128) return bgp_prefix_illegal;
    if (limit < 17) return bgp_prefix_overrun;
    fixed_view<16> v(nullptr);
    if (!r.view(v)) return bgp_prefix_truncated;
    if (size == 0) return 17;
    char rd_buf[64];
    text_out(buf, size).add("RD: %s, VPN IP Address: %s, MC Group Address: %s",
                            rd_text(o, fixed_view<8>(v.at<0, 8>()), rd_buf, sizeof rd_buf),
                            getname(o, v.at<8, 4>()), getname(o, v.at<12, 4>()));
    return 17;
}

int bgp_mvpn_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                    size_t size) {
    if (limit < 2) return bgp_prefix_overrun;
    reader r(o, p);
    uint8_t route_type, route_length;
    if (!r.u8(route_type) || !r.u8(route_length)) return bgp_prefix_truncated;
    const unsigned total = route_length + 2u;
    if (limit < total) return bgp_prefix_overrun;
    reader e = r.sub(route_length);
    if (e.remaining() < route_length) return bgp_prefix_truncated;

    text_out t(buf, size);
    t.add("Route-Type: %s (%u), length: %u", code_to_name(mvpn_route_names, "Unknown", route_type),
          route_type, route_length);
    char rd_buf[64], as_buf[20];
    fixed_view<8> rd(nullptr);
    uint32_t source_as;
    // Fields a route type needs that its length leaves out make it illegal.
    auto source_and_group = [&]() {
        uint8_t bits;
        const uint8_t* a;
        if (!mvpn_address(e, bits, a)) return false;
        if (bits) t.add(", Source %s", bgp_address_string(o, a, bits));
        if (!mvpn_address(e, bits, a)) return false;
        if (bits) t.add(", Group %s", bgp_address_string(o, a, bits));
        return true;
    };
    switch (route_type) {
        case 1: {
            if (!e.view(rd)) return bgp_prefix_illegal;
            const unsigned bits = unsigned(e.remaining()) * 8;
            t.add(", RD: %s, Originator %s", rd_text(o, rd, rd_buf, sizeof rd_buf),
                  bgp_address_string(o, e.pos(), bits));
            break;
        }
        case 2:
            if (!e.view(rd) || !e.be_u32(source_as)) return bgp_prefix_illegal;
            t.add(", RD: %s, Source-AS %s", rd_text(o, rd, rd_buf, sizeof rd_buf),
                  as_text(o, source_as, as_buf, sizeof as_buf));
            break;
        case 3: {
            if (!e.view(rd)) return bgp_prefix_illegal;
            t.add(", RD: %s", rd_text(o, rd, rd_buf, sizeof rd_buf));
            if (!source_and_group()) return bgp_prefix_illegal;
            // RFC 6514 4.3: the originating router's address fills the rest.
            const unsigned bits = unsigned(e.remaining()) * 8;
            t.add(", Originator %s", bgp_address_string(o, e.pos(), bits));
            break;
        }
        case 5:
            if (!e.view(rd)) return bgp_prefix_illegal;
            t.add(", RD: %s", rd_text(o, rd, rd_buf, sizeof rd_buf));
            if (!source_and_group()) return bgp_prefix_illegal;
            break;
        case 6:
        case 7:
            if (!e.view(rd) || !e.be_u32(source_as)) return bgp_prefix_illegal;
            t.add(", RD: %s, Source-AS %s", rd_text(o, rd, rd_buf, sizeof rd_buf),
                  as_text(o, source_as, as_buf, sizeof as_buf));
            if (!source_and_group()) return bgp_prefix_illegal;
            break;
        default:
            break;
    }
    return int(total);
}

int bgp_l2vpn_string(dissector_options* o, const uint8_t* p, unsigned limit, char* buf,
                     size_t size) {
    if (limit < 2) return bgp_prefix_overrun;
    reader r(o, p);
    uint16_t entry_length;
    if (!r.be_u16(entry_length)) return bgp_prefix_truncated;
    const unsigned total = entry_length + 2u;
    if (limit < total) return bgp_prefix_overrun;
    reader e = r.sub(entry_length);
    if (e.remaining() < entry_length) return bgp_prefix_truncated;

    text_out t(buf, size);
    char rd_buf[64];
    if (entry_length == 12) {
        // RFC 6074 BGP auto-discovery: RD and the PE's address.
        fixed_view<12> v(nullptr);
        if (!e.view(v)) return bgp_prefix_truncated;
        t.add("RD: %s, BGPNH: %s", rd_text(o, fixed_view<8>(v.at<0, 8>()), rd_buf, sizeof rd_buf),
              getname(o, v.at<8, 4>()));
        return int(total);
    }
    if (entry_length < 18) return bgp_prefix_illegal;
    // RFC 6624: RD, CE-ID, label-block offset, label base, then TLVs whose
    // length counts the bits of their value.
    fixed_view<15> v(nullptr);
    if (!e.view(v)) return bgp_prefix_truncated;
    t.add("RD: %s, CE-ID: %u, Label-Block Offset: %u, Label Base %u",
          rd_text(o, fixed_view<8>(v.at<0, 8>()), rd_buf, sizeof rd_buf), v.be_u16<8>(),
          v.be_u16<10>(), v.be_u24<12>() >> 4);
    while (!e.empty()) {
        uint8_t tlv_type;
        uint16_t tlv_bits;
        if (e.remaining() < 3 || !e.u8(tlv_type) || !e.be_u16(tlv_bits)) return bgp_prefix_illegal;
        const unsigned value_bytes = (tlv_bits + 7u) / 8;
        const uint8_t* value;
        if (!e.bytes(value_bytes, value)) return bgp_prefix_illegal;
        if (tlv_type == 1) {
            t.add("\n\t\tcircuit status vector (%u) length: %u: 0x", tlv_type, tlv_bits);
            reader vr(value, value + value_bytes);
            uint8_t b;
            while (vr.u8(b)) t.add("%02x", b);
        } else {
            t.add("\n\t\tunknown TLV #%u, length: %u", tlv_type, tlv_bits);
        }
    }
    return int(total);
}

}  // namespace netsift
