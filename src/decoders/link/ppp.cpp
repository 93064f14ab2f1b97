// PPP (RFC 1661): the PPP link types, the protocol field and its dispatch,
// HDLC-framed frames still escaped (RFC 1662), the control protocols' common
// header (RFC 1661 section 5), and the multilink header (RFC 1990).
#include "decoders/link/ppp.h"

#include <vector>

#include "core/dispatch.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "decoders/routing/osi.h"
#include "names/registries.h"

namespace netsift {

const code_name ppp_protocol_names[] = {
    {0x0021, "IP"},       {0x0023, "OSI"},      {0x0025, "NS"},
    {0x0027, "DECNET"},   {0x0029, "APPLE"},    {0x002b, "IPX"},
    {0x002d, "VJC IP"},   {0x002f, "VJNC IP"},  {0x0031, "BRPDU"},
    {0x0033, "STII"},     {0x0035, "VINES"},    {0x0281, "MPLS"},
    {0x0283, "MPLS"},     {0x00fd, "Compressed"}, {0x003d, "MLPPP"},
    {0x0057, "IP6"},      {0x0201, "HELLO"},    {0x0231, "LUXCOM"},
    {0x0233, "SNS"},      {0x8021, "IPCP"},     {0x8023, "OSICP"},
    {0x8025, "NSCP"},     {0x8027, "DECNETCP"}, {0x8029, "APPLECP"},
    {0x802b, "IPXCP"},    {0x8033, "STIICP"},   {0x8035, "VINESCP"},
    {0x8057, "IP6CP"},    {0x8281, "MPLSCP"},   {0xc021, "LCP"},
    {0xc023, "PAP"},      {0xc025, "LQM"},      {0xc223, "CHAP"},
    {0xc227, "EAP"},      {0xc027, "SPAP"},     {0xc123, "Old-SPAP"},
    {0xc02b, "BACP"},     {0xc02d, "BAP"},      {0xc03d, "MLPPP-CP"},
    {0x80fd, "CCP"},      {0, nullptr},
};

namespace {

constexpr code_name ppp_control_code_names[] = {
    {0, "Vendor-Extension"}, {1, "Conf-Request"}, {2, "Conf-Ack"},   {3, "Conf-Nack"},
    {4, "Conf-Reject"},      {5, "Term-Request"}, {6, "Term-Ack"},   {7, "Code-Reject"},
    {8, "Prot-Reject"},      {9, "Echo-Request"}, {10, "Echo-Reply"}, {11, "Disc-Req"},
    {12, "Ident"},           {13, "Time-Rem"},    {14, "Reset-Req"}, {15, "Reset-Ack"},
    {0, nullptr},
};

constexpr code_name chap_code_names[] = {
    {1, "Challenge"}, {2, "Response"}, {3, "Success"}, {4, "Fail"}, {0, nullptr},
};

constexpr code_name pap_code_names[] = {
    {1, "Auth-Req"}, {2, "Auth-ACK"}, {3, "Auth-NACK"}, {0, nullptr},
};

constexpr code_name mlppp_flag_names[] = {{0x80, "begin"}, {0x40, "end"}, {0, nullptr}};

enum : unsigned {
    ppp_ip = 0x0021,
    ppp_osi = 0x0023,
    ppp_ipx = 0x002b,
    ppp_vjnc = 0x002f,
    ppp_ml = 0x003d,
    ppp_ipv6 = 0x0057,
    ppp_comp = 0x00fd,
    ppp_mpls_unicast = 0x0281,
    ppp_mpls_multicast = 0x0283,
    ppp_ipcp = 0x8021,
    ppp_osicp = 0x8023,
    ppp_ipv6cp = 0x8057,
    ppp_ccp = 0x80fd,
    ppp_mplscp = 0x8281,
    ppp_lcp = 0xc021,
    ppp_pap = 0xc023,
    ppp_bacp = 0xc02b,
    ppp_bap = 0xc02d,
    ppp_chap = 0xc223,
    // EtherType numbers some carriers put in the protocol field.
    ethertype_ip = 0x0800,
    ethertype_ipv6 = 0x86dd,
    ethertype_ipx = 0x8137,
};

enum control_code : uint8_t {
    cp_vendor_extension = 0,
    cp_conf_request = 1,
    cp_conf_reject = 4,
    cp_term_request = 5,
    cp_code_reject = 7,
    cp_protocol_reject = 8,
    cp_echo_request = 9,
    cp_discard_request = 11,
    cp_identification = 12,
    cp_time_remaining = 13,
};

// The one scratch buffer frames are un-escaped into. It grows to the largest
// captured frame seen and is reused; while a frame decodes from it, an
// escaped frame nested inside is not un-escaped again (that would overwrite
// the bytes being decoded and let a frame of 0x7e bytes recurse once per
// pair of bytes).
class hdlc_unescaper {
public:
    std::vector<uint8_t> buffer;
    bool busy = false;
};

hdlc_unescaper& hdlc_scratch() {
    static thread_local hdlc_unescaper u;
    return u;
}

void unknown_protocol_print(dissector_options* o, unsigned protocol, const uint8_t* p,
                            unsigned length) {
    ns_print(o, "%s ", code_to_name(ppp_protocol_names, "unknown PPP protocol (0x%04x)", protocol));
    print_unknown_data(o, p, "\n\t", int(length));
}

// An HDLC frame whose octets are still escaped (RFC 1662 section 4.2): the
// frame starts at p (just after the 0x7e flag) and has `length` bytes. The
// un-escaped copy never holds more bytes than were captured.
void ppp_hdlc_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (length == 0) return;
    hdlc_unescaper& u = hdlc_scratch();
    reader in(o, p);
    const size_t most = length < in.remaining() ? length : in.remaining();
    if (u.buffer.size() < most) u.buffer.resize(most);
    uint8_t* out = u.buffer.data();
    size_t taken = 0, copied = 0;
    while (taken < length) {
        uint8_t c;
        if (!in.u8(c)) break;
        taken++;
        if (c == 0x7d) {
            // The escaped octet must itself be captured and within the frame.
            if (taken == length || !in.u8(c)) break;
            taken++;
            c ^= 0x20;
        }
        out[copied++] = c;
    }

    // What the frame holds once un-escaped: the copied bytes, and at most one
    // byte for each byte of the frame the capture cut off.
    const size_t unescaped = copied + (length - taken);

    u.busy = true;
    snap_end_guard guard(o);
    guard.switch_to(out, copied);
    reader r(o, out);
    uint8_t first = 0;
    if (!r.u8(first)) {
        trunc(o, "ppp");
    } else if (first == 0x21) {
        ip_print(o, r.pos(), unsigned(unescaped - 1));
    } else if (first == 0x57) {
        ip6_print(o, r.pos(), unsigned(unescaped - 1));
    } else if (copied == 1) {
        trunc(o, "ppp");
    } else {
        reader h(o, out);
        fixed_view<2> ac(nullptr);
        uint16_t protocol = 0;
        if (!h.view(ac)) {
            trunc(o, "ppp");
        } else if (ac.u8<0>() == 0xff && ac.u8<1>() == 0x03) {
            if (h.be_u16(protocol))
                ppp_payload_print(o, protocol, h.pos(), unsigned(unescaped - 4));
            else
                trunc(o, "ppp");
        } else {
            ppp_payload_print(o, ac.be_u16<0>(), h.pos(), unsigned(unescaped - 2));
        }
    }
    u.busy = false;
}

// The option printer of a control protocol, or null when its options are
// not decoded.
ppp_option_printer option_printer_for(unsigned protocol) {
    switch (protocol) {
    case ppp_lcp: return lcp_option_print;
    case ppp_ipcp: return ipcp_option_print;
    case ppp_ipv6cp: return ip6cp_option_print;
    case ppp_ccp: return ccp_option_print;
    case ppp_bacp: return bacp_option_print;
    default: return nullptr;
    }
}

// A control-protocol packet (RFC 1661 section 5) of `length` bytes: code,
// identifier, length and the code's own fields. The protocol field is the
// two bytes before p (control protocol numbers are never compressed).
void control_protocol_print(dissector_options* o, unsigned protocol, const uint8_t* p,
                            unsigned length) {
    char label_buf[64];
    const char* label = code_to_name_r(ppp_protocol_names, "unknown ctrl-proto (0x%04x)",
                                       protocol, label_buf, sizeof label_buf);
    ns_print(o, "%s, ", label);
    reader r(o, p);
    fixed_view<2> h(nullptr);
    if (length < 4 || !r.view(h)) return trunc(o, label);
    const uint8_t code = h.u8<0>();
    ns_print(o, "%s (0x%02x), id %u, length %u",
             code_to_name(ppp_control_code_names, "Unknown Opcode", code), code, h.u8<1>(),
             length + 2);
    if (o->verbosity == 0 || length == 4) return;

    uint16_t encoded = 0;
    if (!r.be_u16(encoded)) return trunc(o, label);
    ns_print(o, "\n\tencoded length %u (=Option(s) length %u)", encoded, unsigned(encoded) - 4u);
    if (o->verbosity > 1) print_unknown_data(o, p - 2, "\n\t", 6);

    uint32_t magic = 0;
    switch (code) {
    case cp_vendor_extension: {
        if (length < 11) break;
        uint32_t oui = 0;
        if (!r.be_u32(magic)) return trunc(o, label);
        ns_print(o, "\n\t  Magic-Num 0x%08x", magic);
        if (!r.be_u24(oui)) return trunc(o, label);
        ns_print(o, " Vendor: %s (%u)", code_to_name(oui_names, "Unknown", oui), oui);
        break;
    }
    case 1:
    case 2:
    case 3:
    case cp_conf_reject: {
        const ppp_option_printer printer = option_printer_for(protocol);
        if (printer == nullptr) break;
        const uint8_t* option = r.pos();
        unsigned left = encoded > 4 ? encoded - 4u : 0u;
        while (left > 0) {
            const unsigned advance = printer(o, option, encoded);
            if (advance == 0 || advance >= left) break;
            left -= advance;
            // Past the capture, the next call finds its header missing and
            // prints the protocol's marker.
            const size_t captured_left = size_t(o->snap_end - option);
            option = advance <= captured_left ? option + advance : o->snap_end;
        }
        break;
    }
    case cp_term_request:
    case 6:
    case cp_code_reject:
        break;
    case cp_protocol_reject: {
        if (length < 6) break;
        uint16_t rejected = 0;
        if (!r.be_u16(rejected)) return trunc(o, label);
        ns_print(o, "\n\t  Rejected %s Protocol (0x%04x)",
                 code_to_name(ppp_protocol_names, "unknown", rejected), rejected);
        // The rejected packet is what follows the rejected protocol field:
        // the encoded length less the 6 bytes before it.
        if (encoded > 6) {
            ns_print(o, "\n\t  Rejected Packet");
            print_unknown_data(o, r.pos(), "\n\t    ", encoded - 6);
        }
        break;
    }
    case cp_echo_request:
    case 10:
    case cp_discard_request:
        if (length < 8) break;
        if (!r.be_u32(magic)) return trunc(o, label);
        ns_print(o, "\n\t  Magic-Num 0x%08x", magic);
        if (encoded > 8) {
            ns_print(o, "\n\t  -----trailing data-----");
            print_unknown_data(o, r.pos(), "\n\t  ", encoded - 8);
        }
        break;
    case cp_identification:
        if (length < 8) break;
        if (!r.be_u32(magic)) return trunc(o, label);
        ns_print(o, "\n\t  Magic-Num 0x%08x", magic);
        if (encoded > 8) {
            ns_print(o, "\n\t  Message\n\t    ");
            if (print_escaped_n(o, r.pos(), encoded - 8u, o->snap_end)) return trunc(o, label);
        }
        break;
    case cp_time_remaining: {
        if (length < 12) break;
        uint32_t seconds = 0;
        if (!r.be_u32(magic)) return trunc(o, label);
        ns_print(o, "\n\t  Magic-Num 0x%08x", magic);
        if (!r.be_u32(seconds)) return trunc(o, label);
        ns_print(o, ", Seconds-Remaining %us", seconds);
        break;
    }
    default:
        if (o->verbosity == 1) print_unknown_data(o, p - 2, "\n\t  ", int(length + 2));
        break;
    }
}

// The multilink header (RFC 1990), short sequence number format.
void mlppp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (!o->link_header) ns_print(o, "MLPPP, ");
    reader r(o, p);
    uint16_t header = 0;
    if (!r.be_u16(header)) return trunc(o, "mlppp");
    ns_print(o, "seq 0x%03x, Flags [%s], length %u", header & 0x0fffu,
             bits_to_names(mlppp_flag_names, "none", (header >> 8) & 0xc0u), length);
}

// Prints `count` bytes through print_safe_char; false when the capture ends
// first.
bool safe_chars_print(dissector_options* o, reader& r, unsigned count) {
    for (unsigned i = 0; i < count; i++) {
        uint8_t c;
        if (!r.u8(c)) return false;
        print_safe_char(o, c);
    }
    return true;
}

// The code and identifier of a CHAP or PAP packet; false (after the marker)
// when a needed byte is missing.
bool auth_header_print(dissector_options* o, reader& r, unsigned length, const char* name,
                       const char* marker, const code_name* codes, uint8_t& code,
                       uint16_t& encoded) {
    if (length < 1) {
        trunc(o, marker);
        return false;
    }
    if (!r.u8(code)) {
        trunc(o, marker);
        return false;
    }
    if (length < 4) {
        ns_print(o, "[|%s 0x%02x]", marker, code);
        return false;
    }
    ns_print(o, "%s, %s (0x%02x)", name, code_to_name(codes, "unknown", code), code);
    uint8_t id = 0;
    if (!r.u8(id)) {
        trunc(o, marker);
        return false;
    }
    ns_print(o, ", id %u", id);
    if (!r.be_u16(encoded)) {
        trunc(o, marker);
        return false;
    }
    return true;
}

// CHAP (RFC 1994).
void chap_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    uint8_t code = 0;
    uint16_t encoded = 0;
    if (!auth_header_print(o, r, length, "CHAP", "chap", chap_code_names, code, encoded)) return;
    switch (code) {
    case 1:  // Challenge
    case 2: {  // Response
        if (length < 5) return;
        uint8_t value_size = 0;
        if (!r.u8(value_size)) return trunc(o, "chap");
        if (5u + value_size > length) return;
        ns_print(o, ", Value ");
        for (unsigned i = 0; i < value_size; i++) {
            uint8_t c;
            if (!r.u8(c)) return trunc(o, "chap");
            ns_print(o, "%02x", c);
        }
        ns_print(o, ", Name ");
        const unsigned header = 5u + value_size;
        if (encoded > header && !safe_chars_print(o, r, encoded - header)) return trunc(o, "chap");
        break;
    }
    case 3:  // Success
    case 4:  // Failure
        ns_print(o, ", Msg ");
        if (encoded > 4 && !safe_chars_print(o, r, encoded - 4u)) return trunc(o, "chap");
        break;
    default:
        break;
    }
}

// One length-prefixed field of a PAP packet, when it fits in the `left`
// bytes the packet's length leaves: prints `label` and the field. Returns
// false when the walk ends (the field does not fit, or the capture ended,
// after the marker).
bool pap_field_print(dissector_options* o, reader& r, unsigned& left, const char* label,
                     bool& cut) {
    uint8_t field_length = 0;
    if (left < 1) return false;
    if (!r.u8(field_length)) {
        cut = true;
        return false;
    }
    if (1u + field_length > left) return false;
    ns_print(o, "%s", label);
    if (!safe_chars_print(o, r, field_length)) {
        cut = true;
        return false;
    }
    left -= 1u + field_length;
    return true;
}

// PAP (RFC 1334).
void pap_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    uint8_t code = 0;
    uint16_t encoded = 0;
    if (!auth_header_print(o, r, length, "PAP", "pap", pap_code_names, code, encoded)) return;
    if (encoded > length) {
        ns_print(o, ", length %u > packet size", encoded);
        return;
    }
    if (encoded < 4) {
        ns_print(o, ", length %u < PAP header length", encoded);
        return;
    }
    unsigned left = encoded - 4u;
    bool cut = false;
    switch (code) {
    case 1:  // Authenticate-Request: peer ID, then password
        if (pap_field_print(o, r, left, ", Peer ", cut)) pap_field_print(o, r, left, ", Name ", cut);
        break;
    case 2:  // Authenticate-Ack
    case 3:  // Authenticate-Nak
        pap_field_print(o, r, left, ", Msg ", cut);
        break;
    default:
        break;
    }
    if (cut) trunc(o, "pap");
}

// A payload decoder of the protocol table: the protocol number, then the
// payload and its length.
using ppp_protocol_decoder = void (*)(dissector_options* o, unsigned protocol, const uint8_t* p,
                                      unsigned length);

template <auto decode>
void payload_of(dissector_options* o, unsigned, const uint8_t* p, unsigned length) {
    (void)decode(o, p, length);
}

void bap_print(dissector_options*, unsigned, const uint8_t*, unsigned) {}

void osi_row(dissector_options* o, unsigned, const uint8_t* p, unsigned length) {
    isoclns_print(o, p, length, length);
}

void compressed_print(dissector_options* o, unsigned, const uint8_t*, unsigned) {
    ns_print(o, "compressed PPP data");
}

// Protocols with a decoder; every other one (IPX, ...) takes the unknown
// path: its name and a hex dump.
// clang-format off
constexpr dispatch_row<ppp_protocol_decoder> ppp_protocol_table[] = {
    {ppp_lcp, control_protocol_print},
    {ppp_ipcp, control_protocol_print},
    {ppp_osicp, control_protocol_print},
    {ppp_mplscp, control_protocol_print},
    {ppp_ipv6cp, control_protocol_print},
    {ppp_ccp, control_protocol_print},
    {ppp_bacp, control_protocol_print},
    {ppp_ml, payload_of<mlppp_print>},
    {ppp_chap, payload_of<chap_print>},
    {ppp_pap, payload_of<pap_print>},
    {ppp_bap, bap_print},
    {ppp_ip, payload_of<ip_print>},
    {ppp_vjnc, payload_of<ip_print>},
    {ethertype_ip, payload_of<ip_print>},
    {ppp_ipv6, payload_of<ip6_print>},
    {ethertype_ipv6, payload_of<ip6_print>},
    {ppp_comp, compressed_print},
    {ppp_osi, osi_row},
    {ppp_mpls_unicast, payload_of<mpls_print>},
    {ppp_mpls_multicast, payload_of<mpls_print>},
};
// clang-format on

}  // namespace

void ppp_payload_print(dissector_options* o, unsigned protocol, const uint8_t* p, unsigned length) {
    if ((protocol >> 8) == 0x7e && !hdlc_scratch().busy) {
        // Still HDLC-escaped: the frame began with a flag octet, and its
        // first byte after the flag is the protocol field's low byte.
        return ppp_hdlc_print(o, p - 1, length);
    }
    const auto* row = dispatch_find(ppp_protocol_table, protocol);
    if (row && row->decode)
        row->decode(o, protocol, p, length);
    else
        unknown_protocol_print(o, protocol, p, length);
}

unsigned ppp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<2> head(nullptr);
    if (length < 2 || !r.view(head)) {
        trunc(o, "ppp");
        return 0;
    }
    unsigned consumed = 0;
    const uint8_t address = head.u8<0>();
    if (head.u8<1>() == 0x03 && (address == 0xff || address == 0x01 || address == 0x00)) {
        // HDLC address and control, or a capture's direction byte in the
        // address position (1: sent by the capturing host).
        if (length - 2 < 2) {
            trunc(o, "ppp");
            return 0;
        }
        if (o->link_header && address == 0x01) ns_print(o, "Out ");
        if (o->link_header && address == 0x00) ns_print(o, "In  ");
        consumed = 2;
    } else {
        r = reader(o, p);
    }
    // Protocol-field compression (RFC 1661 section 6.5): a first byte with
    // its low bit set is a whole protocol number.
    uint8_t high = 0, low = 0;
    unsigned protocol = 0;
    if (!r.u8(high)) {
        trunc(o, "ppp");
        return 0;
    }
    if (high & 0x01) {
        protocol = high;
        consumed += 1;
    } else {
        if (!r.u8(low)) {
            trunc(o, "ppp");
            return 0;
        }
        protocol = unsigned(high) << 8 | low;
        consumed += 2;
    }
    if (o->link_header)
        ns_print(o, "%s (0x%04x), length %u: ", code_to_name(ppp_protocol_names, "unknown", protocol),
                 protocol, length);
    ppp_payload_print(o, protocol, r.pos(), length - consumed);
    return consumed;
}

unsigned ppp_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    if (h->caplen < 4) {
        trunc(o, "ppp");
        return h->caplen;
    }
    ppp_print(o, p, h->len);
    return 0;
}

unsigned ppp_serial_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<2> head(nullptr);
    if (h->caplen < 2 || !r.view(head)) {
        trunc(o, "ppp");
        return h->caplen;
    }
    const uint8_t address = head.u8<0>(), control = head.u8<1>();
    // Cisco HDLC frames share the link type; their address is 0x0f
    // (unicast) or 0x8f (broadcast).
    if (address == 0x0f || address == 0x8f) return chdlc_print(o, p, h->len);
    if (address != 0xff) {
        if (o->link_header) ns_print(o, "%02x %02x %d ", address, control, int(h->len));
        ns_print(o, "unknown addr %02x; ctrl %02x", address, control);
        return 2;
    }
    uint16_t protocol = 0;
    if (h->caplen < 4 || !r.be_u16(protocol)) {
        trunc(o, "ppp");
        return h->caplen;
    }
    if (o->link_header) ns_print(o, "%02x %02x %d ", address, control, int(h->len));
    ns_print(o, "%s: ", code_to_name(ppp_protocol_names, "unknown PPP protocol (0x%04x)", protocol));
    // A forged wire length below the header leaves no payload.
    ppp_payload_print(o, protocol, r.pos(), h->len > 4 ? h->len - 4 : 0);
    return 4;
}

unsigned pppoe_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return pppoe_print(o, p, h->len);
}

}  // namespace netsift
