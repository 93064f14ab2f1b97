// ATM captures: RFC 2684 (formerly 1483) multiprotocol encapsulation over
// AAL5 (DLT_ATM_RFC1483), classical IP over ATM, RFC 2225 (DLT_ATM_CLIP),
// and SunATM's 4-byte pseudo-header of direction, traffic type, VPI and VCI
// (DLT_SUNATM) in front of LANE (ATM Forum LAN emulation) or LLC traffic.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "decoders/network/network.h"

namespace netsift {

namespace {

constexpr unsigned sunatm_header_length = 4;
constexpr unsigned lane_lecid_length = 2;

constexpr code_name sunatm_type_names[] = {
    {0, "raw"}, {1, "LANE"}, {2, "LLC"}, {0, nullptr},
};

}  // namespace

unsigned atm_llc_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
                       bool ip_fallback) {
    reader r(o, p);
    uint16_t saps = 0;
    uint8_t version = 0;
    // LLC encapsulation: the SNAP (0xaa) or OSI (0xfe) SAP pair and UI control.
    if (r.peek_be16(saps) && (saps == 0xaaaa || saps == 0xfefe)) {
        const int llc = llc_print(o, p, length, caplen, nullptr, nullptr);
        if (llc >= 0) return unsigned(llc);
        if (!o->suppress_default_payload) o->default_payload_printer(o, p, caplen);
        return unsigned(-llc);
    }
    if (ip_fallback && r.peek_u8(version) && (version >> 4 == 4 || version >> 4 == 6)) {
        ip_any_print(o, p, length);
        return 0;
    }
    ns_print(o, "VC-multiplexed, length %u", length);
    if (!r.has(1)) return trunc(o, "atm"), 0;
    ns_print(o, ": ");
    if (!o->suppress_default_payload) o->default_payload_printer(o, p, caplen);
    return 0;
}

unsigned atm_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    if (h->caplen < 1) {
        trunc(o, "atm");
        return h->caplen;
    }
    return atm_llc_print(o, p, h->len, h->caplen, false);
}

unsigned cip_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    if (h->caplen < 1) {
        trunc(o, "cip");
        return h->caplen;
    }
    // Linux CLIP drivers capture bare IP datagrams without the LLC/SNAP header.
    return atm_llc_print(o, p, h->len, h->caplen, true);
}

unsigned sunatm_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<sunatm_header_length> sh(nullptr);
    if (h->caplen < sunatm_header_length || h->len < sunatm_header_length || !r.view(sh)) {
        trunc(o, "sunatm");
        return h->caplen;
    }
    const uint8_t flags = sh.u8<0>();
    const unsigned type = flags & 0x0fu, vpi = sh.u8<1>(), vci = sh.be_u16<2>();
    const unsigned length = h->len - sunatm_header_length;
    const unsigned caplen = h->caplen - sunatm_header_length;
    if (o->link_header)
        ns_print(o, "%s, vpi %u, vci %u, %s: ", flags & 0x80 ? "out" : "in", vpi, vci,
                 code_to_name(sunatm_type_names, "type %u", type));
    // The reserved VCIs of the signalling and management channels.
    if (vpi == 0 && (vci == 5 || vci == 16 || vci == 3 || vci == 4)) {
        ns_print(o, "%s, length %u", vci == 5 ? "signalling" : vci == 16 ? "ILMI" : "OAM F4",
                 length);
        if (o->verbosity > 0 && !o->suppress_default_payload)
            o->default_payload_printer(o, r.pos(), caplen);
        return sunatm_header_length;
    }
    if (type == 1) {
        // LANE: the LE client id, then an Ethernet frame.
        if (caplen < lane_lecid_length || !r.skip(lane_lecid_length)) {
            trunc(o, "lane");
            return h->caplen;
        }
        if (o->link_header) ns_print(o, "lecid 0x%04x ", captured_view(o, r.pos() - 2).be_u16(0));
        return sunatm_header_length + lane_lecid_length +
               ether_print(o, r.pos(), length > 2 ? length - 2 : 0, caplen - 2, nullptr, nullptr);
    }
    return sunatm_header_length + atm_llc_print(o, r.pos(), length, caplen, type == 0);
}

}  // namespace netsift
