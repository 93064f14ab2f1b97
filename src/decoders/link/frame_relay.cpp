// Frame relay: the ITU-T Q.922 address (2, 3 or 4 bytes), then RFC 2427
// multiprotocol encapsulation (UI control byte and an NLPID, SNAP for the
// rest) or the Cisco form (a 16-bit EtherType right after the address).
// NLPID 0x08 carries the Q.933 Annex A / ANSI T1.617 Annex D link management
// (LMI) messages: status enquiries and reports with the PVC status records.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "decoders/link/ppp.h"
#include "decoders/network/network.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr uint8_t fr_ui = 0x03;
constexpr uint8_t nlpid_pad = 0x00;
constexpr uint8_t nlpid_q933 = 0x08;
constexpr uint8_t nlpid_snap = 0x80;
constexpr uint8_t nlpid_ipv4 = 0xcc;
constexpr uint8_t nlpid_ipv6 = 0x8e;
constexpr uint8_t nlpid_ppp = 0xcf;

constexpr code_name q933_message_names[] = {
    {0x75, "Status Enquiry"}, {0x7d, "Status"}, {0x7b, "Status"}, {0, nullptr},
};
constexpr code_name q933_report_names[] = {
    {0, "Full Status"}, {1, "Link Integrity Verification"}, {2, "Async PVC Status"},
    {0, nullptr},
};

struct q922_address {
    unsigned length = 0;  // 2, 3 or 4 bytes; 0 when the EA bits never end
    uint32_t dlci = 0;
    uint8_t flags = 0;  // bit 0 C/R, 1 FECN, 2 BECN, 3 DE
};

// Reads the address: the EA bit (bit 0) ends it.
bool parse_q922(reader& r, q922_address& a) {
    uint8_t b0 = 0, b1 = 0;
    if (!r.u8(b0) || !r.u8(b1)) return false;
    a.dlci = uint32_t(b0 & 0xfc) << 2 | uint32_t(b1 & 0xf0) >> 4;
    a.flags = uint8_t((b0 & 0x02 ? 1 : 0) | (b1 & 0x08 ? 2 : 0) | (b1 & 0x04 ? 4 : 0) |
                      (b1 & 0x02 ? 8 : 0));
    a.length = 2;
    if (b0 & 0x01) {  // EA set in the first byte: not a valid address
        a.length = 0;
        return true;
    }
    if (b1 & 0x01) return true;
    uint8_t b2 = 0;
    if (!r.u8(b2)) return false;
    if (b2 & 0x01) {
        a.dlci = a.dlci << 6 | uint32_t(b2 & 0xfc) >> 2;
        a.length = 3;
        return true;
    }
    uint8_t b3 = 0;
    if (!r.u8(b3)) return false;
    if (!(b3 & 0x01)) {
        a.length = 0;
        return true;
    }
    a.dlci = (a.dlci << 7 | uint32_t(b2 & 0xfe) >> 1) << 6 | uint32_t(b3 & 0xfc) >> 2;
    a.length = 4;
    return true;
}

void q922_print(dissector_options* o, const q922_address& a) {
    if (!a.flags) {
        ns_print(o, "Q.922, DLCI %u, flags [none]", a.dlci);
        return;
    }
    ns_print(o, "Q.922, DLCI %u, flags [%s%s%s%s]", a.dlci, a.flags & 1 ? "C/R" : "",
             a.flags & 2 ? (a.flags & 1 ? ", FECN" : "FECN") : "",
             a.flags & 4 ? (a.flags & 3 ? ", BECN" : "BECN") : "",
             a.flags & 8 ? (a.flags & 7 ? ", DE" : "DE") : "");
}

// Q.933 Annex A (IEs 0x51, 0x53, 0x57) and ANSI T1.617 Annex D (locking
// shift 0x95, then IEs 0x01, 0x03, 0x07).
void q933_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "Q.933");
    reader r(o, p);
    uint8_t discriminator = 0, ref_length = 0;
    if (!r.u8(discriminator) || !r.u8(ref_length)) return trunc(o, "q.933");
    if (ref_length > 15) {
        ns_print(o, ", [bad call reference length %u]", ref_length);
        return;
    }
    byte_view ref;
    uint8_t type = 0;
    if (!r.view_bytes(ref_length, ref) || !r.u8(type)) return trunc(o, "q.933");
    ns_print(o, ", %s (0x%02x)", code_to_name(q933_message_names, "unknown message", type), type);
    if (ref_length) {
        ns_print(o, ", call ref 0x");
        for (size_t i = 0; i < ref.size(); i++) ns_print(o, "%02x", ref.u8(i));
    }
    ns_print(o, ", length %u", length);
    bool annex_d = false;
    while (!r.empty()) {
        uint8_t ie = 0, ie_length = 0;
        if (!r.u8(ie)) return trunc(o, "q.933");
        if (ie == 0x95) {  // locking shift to codeset 5: ANSI Annex D
            annex_d = true;
            continue;
        }
        if (!r.u8(ie_length)) return trunc(o, "q.933");
        byte_view v;
        if (!r.view_bytes(ie_length, v)) return trunc(o, "q.933");
        const uint8_t id = annex_d ? uint8_t(ie | 0x50) : ie;
        switch (id) {
            case 0x51:
                ns_print(o, ", Report %s",
                         code_to_name(q933_report_names, "type %u", v.u8(0)));
                break;
            case 0x53:
                if (ie_length != 2) goto bad;
                ns_print(o, ", Link verify: tx seq %u, rx seq %u", v.u8(0), v.u8(1));
                break;
            case 0x57: {
                if (ie_length < 3) goto bad;
                const unsigned dlci = (v.u8(0) & 0x3fu) << 4 | (v.u8(1) & 0x78u) >> 3;
                const uint8_t status = v.u8(ie_length - 1);
                ns_print(o, ", PVC DLCI %u %s%s", dlci, status & 0x02 ? "active" : "inactive",
                         status & 0x08 ? ", new" : "");
                break;
            }
            default:
                ns_print(o, ", IE 0x%02x, length %u", ie, ie_length);
                if (o->verbosity > 0) print_unknown_data(o, v.data(), "\n\t  ", int(ie_length));
                break;
        }
        continue;
    bad:
        ns_print(o, ", IE 0x%02x [bad length %u]", ie, ie_length);
    }
}

}  // namespace

unsigned fr_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    q922_address a;
    if (!parse_q922(r, a)) {
        trunc(o, "fr");
        return 0;
    }
    if (a.length == 0) {
        ns_print(o, "Q.922, invalid address");
        return 0;
    }
    if (length < a.length) {
        trunc(o, "fr");
        return 0;
    }
    uint8_t control = 0;
    if (!r.peek_u8(control)) {
        if (o->link_header) q922_print(o, a);
        trunc(o, "fr");
        return 0;
    }
    if (control != fr_ui) {
        // Cisco encapsulation: an EtherType right after the address.
        uint16_t type = 0;
        if (!r.be_u16(type)) {
            trunc(o, "fr");
            return 0;
        }
        const unsigned header = a.length + 2;
        const unsigned payload_length = length > header ? length - header : 0;
        if (o->link_header) {
            q922_print(o, a);
            ns_print(o, ", cisco, ethertype %s (0x%04x), length %u: ",
                     code_to_name(ethertype_names, "Unknown", type), type, length);
        }
        if (!ethertype_dispatch(o, type, r.pos(), payload_length, unsigned(r.remaining()))) {
            if (!o->link_header) {
                q922_print(o, a);
                ns_print(o, ", cisco, ethertype Unknown (0x%04x), length %u", type, length);
            }
            if (!o->suppress_default_payload)
                o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
        }
        return header;
    }
    if (!r.skip(1)) return 0;
    uint8_t nlpid = 0;
    if (!r.u8(nlpid)) {
        trunc(o, "fr");
        return 0;
    }
    // A pad byte may precede the NLPID to align what follows (RFC 2427 4.).
    if (nlpid == nlpid_pad && !r.u8(nlpid)) {
        trunc(o, "fr");
        return 0;
    }
    unsigned header = unsigned(r.pos() - p);
    if (o->link_header || nlpid == nlpid_q933) {
        q922_print(o, a);
        ns_print(o, ", NLPID %s (0x%02x)", code_to_name(nlpid_names, "unknown", nlpid), nlpid);
        if (o->link_header) ns_print(o, ", length %u", length);
        ns_print(o, ": ");
    }
    const unsigned payload_length = length > header ? length - header : 0;
    switch (nlpid) {
        case nlpid_ipv4:
            ip_print(o, r.pos(), payload_length);
            return header;
        case nlpid_ipv6:
            ip6_print(o, r.pos(), payload_length);
            return header;
        case nlpid_ppp:
            ppp_print(o, r.pos(), payload_length);
            return header;
        case nlpid_q933:
            // The NLPID is the Q.933 protocol discriminator: the message starts at it.
            q933_print(o, r.pos() - 1, payload_length + 1);
            return header;
        case nlpid_snap: {
            const int done = snap_print(o, r.pos(), payload_length, unsigned(r.remaining()),
                                        nullptr, nullptr, 0);
            if (done) return header + 5;
            break;
        }
        default:
            break;
    }
    if (!o->link_header) {
        q922_print(o, a);
        ns_print(o, ", NLPID %s (0x%02x), length %u: ",
                 code_to_name(nlpid_names, "unknown", nlpid), nlpid, length);
    }
    if (!o->suppress_default_payload)
        o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    return header;
}

// DLT_FRELAY: a frame relay frame without flags or FCS.
unsigned fr_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return fr_print(o, p, h->len);
}

}  // namespace netsift
