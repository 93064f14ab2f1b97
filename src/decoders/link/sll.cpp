// Linux cooked capture (DLT_LINUX_SLL): the 16-byte pseudo-header libpcap
// builds on the "any" device and on interfaces without a usable link header.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned sll_header_length = 16;
constexpr unsigned vlan_tag_length = 4;
constexpr unsigned max_ieee802_3_length = 1500;
// Protocol values at or below 1500 are not EtherTypes but ETH_P_* codes.
constexpr uint16_t sll_protocol_novell_802_3 = 1;  // raw IPX without LLC
constexpr uint16_t sll_protocol_802_2 = 4;         // LLC follows
// Only an 802.1Q tag is left in place by the kernel; other TPIDs are
// ordinary EtherTypes here.
constexpr uint16_t ethertype_8021q = 0x8100;

}  // namespace

// PACKET_HOST, PACKET_BROADCAST, PACKET_MULTICAST, PACKET_OTHERHOST,
// PACKET_OUTGOING of <linux/if_packet.h>.
const code_name sll_packet_type_names[] = {
    {0, "In"}, {1, "B"}, {2, "M"}, {3, "P"}, {4, "Out"}, {0, nullptr},
};

void sll_header_print(dissector_options* o, const uint8_t* header, unsigned length) {
    reader r(o, header);
    fixed_view<sll_header_length> h(header);
    if (!r.view(h)) return trunc(o, "sll");
    ns_print(o, "%3s ", code_to_name(sll_packet_type_names, "?", h.be_u16<0>()));
    if (h.be_u16<4>() == 6) ns_print(o, "%s ", etheraddr_string(o, h.at<6, 6>()));
    if (o->quiet) return;
    const uint16_t protocol = h.be_u16<14>();
    if (protocol > max_ieee802_3_length)
        ns_print(o, "ethertype %s (0x%04x)", code_to_name(ethertype_names, "Unknown", protocol),
                 protocol);
    else if (protocol == sll_protocol_novell_802_3)
        ns_print(o, "802.3");
    else if (protocol == sll_protocol_802_2)
        ns_print(o, "802.2");
    else
        ns_print(o, "ethertype Unknown (0x%04x)", protocol);
    ns_print(o, ", length %u: ", length);
}

unsigned sll_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    const unsigned caplen = h->caplen;
    reader r(o, p);
    fixed_view<sll_header_length> header(p);
    // A wire length below the header's size only comes from a malformed
    // record; it is cut short like a capture rather than wrapping around.
    if (caplen < sll_header_length || h->len < sll_header_length || !r.view(header)) {
        trunc(o, "sll");
        return caplen;
    }
    if (o->link_header) sll_header_print(o, p, h->len);

    unsigned protocol = header.be_u16<14>();
    unsigned wire_left = h->len - sll_header_length;
    unsigned captured_left = caplen - sll_header_length;

    while (protocol == ethertype_8021q) {
        const unsigned consumed = unsigned(r.pos() - p);
        if (captured_left < vlan_tag_length) {
            trunc(o, "vlan");
            return consumed + captured_left;
        }
        if (wire_left < vlan_tag_length) {
            trunc(o, "vlan");
            return consumed + wire_left;
        }
        fixed_view<vlan_tag_length> tag(nullptr);
        if (!r.view(tag)) {
            // caplen and snap_end disagree (a caller passed more than is captured).
            trunc(o, "vlan");
            return caplen;
        }
        if (o->link_header) ns_print(o, "%s, ", vlan_tci_string(tag.be_u16<0>()));
        protocol = tag.be_u16<2>();
        // An 802.3 length inside the tag means LLC follows.
        if (protocol <= max_ieee802_3_length) protocol = sll_protocol_802_2;
        if (!o->quiet)
            ns_print(o, "ethertype %s, ", code_to_name(ethertype_names, "Unknown", protocol));
        wire_left -= vlan_tag_length;
        captured_left -= vlan_tag_length;
    }

    const uint8_t* payload = r.pos();
    const unsigned consumed = unsigned(payload - p);
    if (protocol > max_ieee802_3_length) {
        if (ethertype_dispatch(o, uint16_t(protocol), payload, wire_left, captured_left))
            return consumed;
        if (!o->link_header) sll_header_print(o, p, wire_left + sll_header_length);
    } else if (protocol == sll_protocol_802_2) {
        // The cooked header keeps no MAC addresses for LLC to name.
        const int llc = llc_print(o, payload, wire_left, captured_left, nullptr, nullptr);
        if (llc >= 0) return consumed + unsigned(llc);
    }
    // Raw IPX (protocol 1) has no decoder yet. Like any other unknown value,
    // and like LLC whose payload was not decoded, the payload (LLC header
    // included) goes to the default printer and only the cooked header and
    // tags count as consumed.
    if (!o->suppress_default_payload) o->default_payload_printer(o, payload, captured_left);
    return consumed;
}

}  // namespace netsift
