// Ethernet II and IEEE 802.3 frames with any number of 802.1Q / 802.1ad VLAN
// tags, and the EtherType dispatch that other encapsulations share.
#include <cstdio>

#include "core/dispatch.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "core/text_line.h"
#include "decoders/link/eap.h"
#include "decoders/link/link.h"
#include "decoders/link/link_management.h"
#include "decoders/link/minor_protocols.h"
#include "decoders/link/ppp.h"
#include "decoders/network/network.h"
#include "decoders/other/stacks.h"
#include "decoders/routing/osi.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned ether_header_length = 14;
constexpr unsigned vlan_tag_length = 4;
// Values up to 1500 in the type field are IEEE 802.3 lengths.
constexpr unsigned max_ieee802_3_length = 1500;
constexpr uint16_t ethertype_jumbo = 0x8870;

// 802.1Q (0x8100) and its old Q-in-Q variant 0x9100, 802.1ad (0x88a8) and
// 0x9200, another pre-standard service tag.
bool is_vlan_tpid(unsigned type) {
    return (type & ~0x1000u) == 0x8100 || type == 0x88a8 || type == 0x9200;
}

// PPP straight in the frame (0x880b); an empty payload prints nothing.
void ppp_over_ether(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    if (length == 0) return;
    ns_print(o, ": ");
    ppp_print(o, p, length);
}

// AppleTalk DDP straight in an Ethernet II frame (EtherTalk phase 1).
void ddp_over_ether(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    if (o->verbosity >= 1) ns_print(o, "et1 ");
    ddp_print(o, p, length);
}

void ipx_over_ether(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    ns_print(o, "(NOV-ETHII) ");
    ipx_print(o, p, length);
}

// One row per EtherType with a decoder. EtherTypes without a row (MPLS, ...
// until their decoders exist) are not handled and take the unknown
// path of ether_print.
// clang-format off
constexpr dispatch_row<link_payload_decoder> ethertype_table[] = {
    {0x0800, without_caplen<ip_print>},
    {0x86dd, without_caplen<ip6_print>},
    {0x0806, arp_print},
    {0x8035, arp_print},
    {0x80f3, without_caplen<aarp_print>},
    {0x8863, without_caplen<pppoe_print>},  // PPPoE discovery
    {0x8864, without_caplen<pppoe_print>},  // PPPoE session
    // PPPoE discovery and session, 3Com's pre-standard numbers
    {0x3c12, without_caplen<pppoe_print>},
    {0x3c13, without_caplen<pppoe_print>},
    {0x880b, ppp_over_ether},
    {0x8847, without_caplen<mpls_print>},  // MPLS unicast
    {0x8848, without_caplen<mpls_print>},  // MPLS multicast
    {0xfefe, isoclns_ether_print},
    {0x888e, without_caplen<eapol_print>},  // IEEE 802.1X
    {0x8808, mpcp_print},
    {0x8809, slow_print},
    {0x88cc, lldp_print},
    {0x8899, rrcp_print},
    {0x8902, cfm_print},
    {0x88a2, aoe_print},
    {0x8947, geonet_print},
    {0x0707, geonet_print},
    {0x9000, loopback_print},
    {0xdada, medsa_print},
    {0xabcd, cfm_print},
    {0x6003, decnet_print},
    {0x809b, ddp_over_ether},
    {0x8137, ipx_over_ether},
    {0x88ca, tipc_print},
    {0x1111, calm_fast_print},
    {0x886f, msnlb_print},
};
// clang-format on

}  // namespace

const char* vlan_tci_string(uint16_t tci) {
    thread_local static char buf[128];
    std::snprintf(buf, sizeof buf, "vlan %u, p %u%s", tci & 0x0FFFu, unsigned(tci >> 13),
                  (tci & 0x1000) ? ", DEI" : "");
    return buf;
}

void ether_header_print(dissector_options* o, const uint8_t* p, unsigned length) {
    fixed_view<ether_header_length> h(p);
    reader r(o, p);
    if (!r.view(h)) return trunc(o, "ether");
    text_line out(o);
    out.str(etheraddr_string(o, h.at<6, 6>())).lit(" > ").str(etheraddr_string(o, h.at<0, 6>()));
    const uint16_t type = h.be_u16<12>();
    unsigned shown_length = length;
    if (type <= max_ieee802_3_length) {
        out.lit(", 802.3");
        shown_length = type;
    } else if (o->quiet) {
        out.lit(", ").str(code_to_name(ethertype_names, "Unknown Ethertype (0x%04x)", type));
    } else {
        out.lit(", ethertype ").str(code_to_name(ethertype_names, "Unknown", type));
        out.lit(" (0x").hex(type, 4).ch(')');
    }
    out.lit(", length ").u(shown_length).lit(": ");
}

int ethertype_dispatch(dissector_options* o, uint16_t ether_type, const uint8_t* p, unsigned length,
                       unsigned caplen) {
    const auto* row = dispatch_find(ethertype_table, ether_type);
    if (!row || !row->decode) return 0;
    row->decode(o, p, length, caplen);
    return 1;
}

unsigned ether_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
                     encapsulation_header_printer encap_print, const void* encap_arg) {
    if (caplen < ether_header_length) {
        trunc(o, "ether");
        return caplen;
    }
    if (length < ether_header_length) {
        trunc(o, "ether");
        return length;
    }
    reader r(o, p);
    fixed_view<ether_header_length> h(p);
    if (!r.view(h)) {
        // caplen and snap_end disagree (a caller passed more than is captured).
        trunc(o, "ether");
        return caplen;
    }
    if (o->link_header) {
        if (encap_print) encap_print(o, encap_arg);
        ether_header_print(o, p, length);
    }
    unsigned type = h.be_u16<12>();
    unsigned wire_left = length - ether_header_length;
    unsigned captured_left = caplen - ether_header_length;

    while (type > max_ieee802_3_length) {
        if (is_vlan_tpid(type)) {
            if (captured_left < vlan_tag_length) {
                trunc(o, "vlan");
                return caplen;
            }
            if (wire_left < vlan_tag_length) {
                trunc(o, "vlan");
                return unsigned(r.pos() - p) + wire_left;
            }
            fixed_view<vlan_tag_length> tag(nullptr);
            if (!r.view(tag)) {
                trunc(o, "vlan");
                return caplen;
            }
            type = tag.be_u16<2>();
            if (o->link_header) {
                // As vlan_tci_string words it, without the format.
                const uint16_t tci = tag.be_u16<0>();
                text_line out(o);
                out.lit("vlan ").u(tci & 0x0FFFu).lit(", p ").u(unsigned(tci >> 13));
                if (tci & 0x1000) out.lit(", DEI");
                out.lit(", ");
                if (type > max_ieee802_3_length)
                    out.lit("ethertype ").str(code_to_name(ethertype_names, "0x%04x", type)).lit(", ");
            }
            wire_left -= vlan_tag_length;
            captured_left -= vlan_tag_length;
            continue;
        }
        // A jumbo frame carries LLC like an 802.3 frame.
        if (type == ethertype_jumbo) break;

        const uint8_t* payload = r.pos();
        const unsigned consumed = unsigned(payload - p);
        if (ethertype_dispatch(o, uint16_t(type), payload, wire_left, captured_left))
            return consumed;
        // Identify a frame nobody decodes, even without -e.
        if (!o->link_header) {
            if (encap_print) encap_print(o, encap_arg);
            ether_header_print(o, p, length);
        }
        if (!o->suppress_default_payload) o->default_payload_printer(o, payload, captured_left);
        return consumed;
    }

    // 802.3 length or jumbo frame: the payload is 802.2 LLC, and the length
    // field does not cut it (LLC gets what remains of the frame). A negative
    // result is the length of an LLC header whose payload was not decoded.
    const uint8_t* payload = r.pos();
    const unsigned consumed = unsigned(payload - p);
    const int llc = llc_print(o, payload, wire_left, captured_left, h.at<6, 6>(), h.at<0, 6>());
    if (llc >= 0) return consumed + unsigned(llc);
    if (!o->suppress_default_payload) o->default_payload_printer(o, payload, captured_left);
    return consumed + unsigned(-llc);
}

unsigned ether_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return ether_print(o, p, h->len, h->caplen, nullptr, nullptr);
}

}  // namespace netsift
