// Linux cooked capture v2 (DLT_LINUX_SLL2, link type 276): the 20-byte
// pseudo-header current libpcap builds on the "any" device. Unlike v1 it
// keeps the interface index of every packet: protocol (2), reserved (2),
// interface index (4), ARPHRD type (2), packet type (1), address length (1),
// address (8).
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_management.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned sll2_header_length = 20;
constexpr unsigned vlan_tag_length = 4;
constexpr unsigned max_ieee802_3_length = 1500;
constexpr uint16_t sll_protocol_802_2 = 4;  // LLC follows
constexpr uint16_t sll_protocol_novell_802_3 = 1;
constexpr uint16_t ethertype_8021q = 0x8100;

// " In ifindex 2 00:11:22:33:44:55 ethertype IPv4 (0x0800), length L: "
void sll2_header_print(dissector_options* o, const fixed_view<sll2_header_length>& h,
                       unsigned length) {
    ns_print(o, "%3s ifindex %u ", code_to_name(sll_packet_type_names, "?", h.u8<10>()),
             h.be_u32<4>());
    if (h.u8<11>() == 6) ns_print(o, "%s ", etheraddr_string(o, h.at<12, 6>()));
    if (o->quiet) return;
    const uint16_t protocol = h.be_u16<0>();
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

}  // namespace

unsigned sll2_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    const unsigned caplen = h->caplen;
    reader r(o, p);
    fixed_view<sll2_header_length> header(p);
    if (caplen < sll2_header_length || h->len < sll2_header_length || !r.view(header)) {
        trunc(o, "sll2");
        return caplen;
    }
    if (o->link_header) sll2_header_print(o, header, h->len);

    unsigned protocol = header.be_u16<0>();
    unsigned wire_left = h->len - sll2_header_length;
    unsigned captured_left = caplen - sll2_header_length;

    // As in v1, the kernel leaves only an 802.1Q tag in place.
    while (protocol == ethertype_8021q) {
        const unsigned consumed = unsigned(r.pos() - p);
        if (captured_left < vlan_tag_length || wire_left < vlan_tag_length) {
            trunc(o, "vlan");
            return consumed + (captured_left < wire_left ? captured_left : wire_left);
        }
        fixed_view<vlan_tag_length> tag(nullptr);
        if (!r.view(tag)) {
            trunc(o, "vlan");
            return caplen;
        }
        if (o->link_header) ns_print(o, "%s, ", vlan_tci_string(tag.be_u16<0>()));
        protocol = tag.be_u16<2>();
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
        if (!o->link_header) sll2_header_print(o, header, wire_left + sll2_header_length);
    } else if (protocol == sll_protocol_802_2) {
        const int llc = llc_print(o, payload, wire_left, captured_left, nullptr, nullptr);
        if (llc >= 0) return consumed + unsigned(llc);
    }
    if (!o->suppress_default_payload) o->default_payload_printer(o, payload, captured_left);
    return consumed;
}

}  // namespace netsift
