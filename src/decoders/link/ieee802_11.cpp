// IEEE 802.11 frames: the MAC header (shown with -e), control frames, data
// frames in their four address forms with QoS and the 802.11s mesh control
// header, and the hand-off of data payloads to LLC. Management bodies are in
// ieee802_11_mgmt.cpp. Every multi-byte field of the MAC header is
// little-endian.
#include "decoders/link/ieee802_11.h"

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "names/names.h"

namespace netsift {

namespace {

using ieee802_11_detail::mgmt_body_print;
using ieee802_11_detail::wep_print;

constexpr const char* marker = "802.11";

enum frame_type : unsigned { type_mgmt = 0, type_ctrl = 1, type_data = 2 };

enum ctrl_subtype : unsigned {
    ctrl_wrapper = 7,
    ctrl_bar = 8,
    ctrl_ba = 9,
    ctrl_ps_poll = 10,
    ctrl_rts = 11,
    ctrl_cts = 12,
    ctrl_ack = 13,
    ctrl_cf_end = 14,
    ctrl_cf_end_ack = 15,
};

constexpr uint16_t fc_to_ds = 0x0100;
constexpr uint16_t fc_from_ds = 0x0200;
constexpr uint16_t fc_more_fragments = 0x0400;
constexpr uint16_t fc_retry = 0x0800;
constexpr uint16_t fc_power_mgmt = 0x1000;
constexpr uint16_t fc_more_data = 0x2000;
constexpr uint16_t fc_protected = 0x4000;
constexpr uint16_t fc_order = 0x8000;

// Data subtype bits.
constexpr unsigned data_cf_ack = 0x1;
constexpr unsigned data_cf_poll = 0x2;
constexpr unsigned data_null = 0x4;
constexpr unsigned data_qos = 0x8;

constexpr code_name ctrl_subtype_names[] = {
    {7, "Control Wrapper"},
    {8, "BAR"},
    {9, "BA"},
    {10, "Power Save-Poll"},
    {11, "Request-To-Send"},
    {12, "Clear-To-Send"},
    {13, "Acknowledgment"},
    {14, "CF-End"},
    {15, "CF-End+CF-Ack"},
    {0, nullptr},
};

unsigned frame_type_of(uint16_t fc) {
    return (fc >> 2) & 0x3;
}
unsigned subtype_of(uint16_t fc) {
    return (fc >> 4) & 0xf;
}

// The MAC header fields of one frame; the pointers cover checked bytes.
struct mac_header {
    uint16_t fc = 0;
    uint16_t duration = 0;  // the association ID in a PS-Poll
    const uint8_t* a1 = nullptr;
    const uint8_t* a2 = nullptr;
    const uint8_t* a3 = nullptr;
    const uint8_t* a4 = nullptr;
    uint16_t bar_control = 0;
    uint16_t bar_sequence = 0;
    // 802.11s mesh control, when -H found one.
    const uint8_t* mesh = nullptr;
    unsigned mesh_length = 0;
};

// Header length by frame type and subtype; 0 (after the message) for a
// reserved type or control subtype.
unsigned header_length(dissector_options* o, uint16_t fc) {
    const unsigned subtype = subtype_of(fc);
    switch (frame_type_of(fc)) {
        case type_mgmt:
            return 24;
        case type_ctrl:
            switch (subtype) {
                case ctrl_bar:
                    return 20;
                case ctrl_ba:
                case ctrl_cts:
                case ctrl_ack:
                    return 10;
                case ctrl_wrapper:
                case ctrl_ps_poll:
                case ctrl_rts:
                case ctrl_cf_end:
                case ctrl_cf_end_ack:
                    return 16;
                default:
                    ns_print(o, "unknown 802.11 ctrl frame subtype (%d)", subtype);
                    return 0;
            }
        case type_data: {
            unsigned n = (fc & fc_to_ds) && (fc & fc_from_ds) ? 30 : 24;
            if (fc & 0x0080) n += 2;  // QoS control
            return n;
        }
        default:
            ns_print(o, "unknown 802.11 frame type (%d)", frame_type_of(fc));
            return 0;
    }
}

// Fills the address fields from the captured header bytes h (the frame's
// first `mac_length` bytes, without padding or mesh control).
bool read_header(reader h, mac_header& m) {
    if (!h.le_u16(m.fc) || !h.le_u16(m.duration) || !h.bytes(6, m.a1)) return false;
    switch (frame_type_of(m.fc)) {
        case type_mgmt:
            return h.bytes(6, m.a2) && h.bytes(6, m.a3);
        case type_data:
            if (!h.bytes(6, m.a2) || !h.bytes(6, m.a3) || !h.skip(2)) return false;
            if ((m.fc & fc_to_ds) && (m.fc & fc_from_ds)) return h.bytes(6, m.a4);
            return true;
        default:
            break;
    }
    switch (subtype_of(m.fc)) {
        case ctrl_bar:
            return h.bytes(6, m.a2) && h.le_u16(m.bar_control) && h.le_u16(m.bar_sequence);
        case ctrl_ps_poll:
        case ctrl_rts:
        case ctrl_cf_end:
        case ctrl_cf_end_ack:
            return h.bytes(6, m.a2);
        default:
            return true;
    }
}

void bar_addresses_print(dissector_options* o, const mac_header& m) {
    ns_print(o, " RA:%s TA:%s CTL(%x) SEQ(%u) ", etheraddr_string(o, m.a1),
             etheraddr_string(o, m.a2), m.bar_control, m.bar_sequence);
}

void mesh_header_print(dissector_options* o, const mac_header& m) {
    reader r(m.mesh, m.mesh + m.mesh_length);
    fixed_view<6> v(nullptr);
    if (!r.view(v)) return;
    const unsigned extension = v.u8<0>() & 3;
    ns_print(o, "MeshData (AE %d TTL %u seq %u", extension, v.u8<1>(), v.le_u32<2>());
    // Address extension mode N carries the first N of A4, A5 and A6.
    for (unsigned i = 0; i < extension; i++) {
        const uint8_t* address = nullptr;
        if (!r.bytes(6, address)) break;
        ns_print(o, " A%u:%s", 4 + i, etheraddr_string(o, address));
    }
    ns_print(o, ") ");
}

void mac_header_print(dissector_options* o, const mac_header& m) {
    const uint16_t fc = m.fc;
    const unsigned type = frame_type_of(fc);
    const unsigned subtype = subtype_of(fc);
    if (o->verbosity) {
        if (fc & fc_more_data) ns_print(o, "More Data ");
        if (fc & fc_more_fragments) ns_print(o, "More Fragments ");
        if (fc & fc_power_mgmt) ns_print(o, "Pwr Mgmt ");
        if (fc & fc_retry) ns_print(o, "Retry ");
        if (fc & fc_order) ns_print(o, "Strictly Ordered ");
        if (fc & fc_protected) ns_print(o, "Protected ");
        if (type != type_ctrl || subtype != ctrl_ps_poll) ns_print(o, "%dus ", m.duration);
    }
    if (m.mesh) mesh_header_print(o, m);

    if (type == type_mgmt) {
        ns_print(o, "BSSID:%s DA:%s SA:%s ", etheraddr_string(o, m.a3), etheraddr_string(o, m.a1),
                 etheraddr_string(o, m.a2));
        return;
    }
    if (type == type_ctrl) {
        switch (subtype) {
            case ctrl_bar:
                bar_addresses_print(o, m);
                break;
            case ctrl_ba:
            case ctrl_cts:
            case ctrl_ack:
                ns_print(o, "RA:%s ", etheraddr_string(o, m.a1));
                break;
            case ctrl_ps_poll:
                ns_print(o, "BSSID:%s TA:%s ", etheraddr_string(o, m.a1),
                         etheraddr_string(o, m.a2));
                break;
            case ctrl_rts:
                ns_print(o, "RA:%s TA:%s ", etheraddr_string(o, m.a1), etheraddr_string(o, m.a2));
                break;
            case ctrl_cf_end:
            case ctrl_cf_end_ack:
                ns_print(o, "RA:%s BSSID:%s ", etheraddr_string(o, m.a1),
                         etheraddr_string(o, m.a2));
                break;
            default:
                break;
        }
        return;
    }

    if (subtype & (data_cf_ack | data_cf_poll | data_qos)) {
        ns_print(o, "CF ");
        if ((subtype & data_cf_ack) && (subtype & data_cf_poll))
            ns_print(o, "Ack/Poll");
        else if (subtype & data_cf_ack)
            ns_print(o, "Ack");
        else if (subtype & data_cf_poll)
            ns_print(o, "Poll");
        if (subtype & data_qos) ns_print(o, "+QoS");
        ns_print(o, " ");
    }
    const char* a1 = etheraddr_string(o, m.a1);
    const char* a2 = etheraddr_string(o, m.a2);
    const char* a3 = etheraddr_string(o, m.a3);
    switch (fc & (fc_to_ds | fc_from_ds)) {
        case 0:
            ns_print(o, "DA:%s SA:%s BSSID:%s ", a1, a2, a3);
            break;
        case fc_from_ds:
            ns_print(o, "DA:%s BSSID:%s SA:%s ", a1, a2, a3);
            break;
        case fc_to_ds:
            ns_print(o, "BSSID:%s SA:%s DA:%s ", a1, a2, a3);
            break;
        default:
            ns_print(o, "RA:%s TA:%s DA:%s SA:%s ", a1, a2, a3, etheraddr_string(o, m.a4));
    }
}

void ctrl_body_print(dissector_options* o, const mac_header& m) {
    const unsigned subtype = subtype_of(m.fc);
    ns_print(o, "%s", code_to_name(ctrl_subtype_names, "Unknown Ctrl Subtype", subtype));
    switch (subtype) {
        case ctrl_bar:
            if (!o->link_header) bar_addresses_print(o, m);
            break;
        case ctrl_ba:
        case ctrl_cts:
        case ctrl_ack:
        case ctrl_cf_end:
        case ctrl_cf_end_ack:
            if (!o->link_header) ns_print(o, " RA:%s ", etheraddr_string(o, m.a1));
            break;
        case ctrl_ps_poll:
            ns_print(o, " AID(%x)", m.duration);
            break;
        case ctrl_rts:
            if (!o->link_header) ns_print(o, " TA:%s ", etheraddr_string(o, m.a2));
            break;
        default:
            break;
    }
}

// A data body: returns the bytes LLC consumed.
unsigned data_body_print(dissector_options* o, const mac_header& m, const uint8_t* body,
                         unsigned length, unsigned caplen) {
    const unsigned subtype = subtype_of(m.fc);
    if (subtype & data_null) return 0;
    if (m.fc & fc_protected) {
        ns_print(o, "Data");
        if (!wep_print(o, body)) trunc(o, marker);
        return 0;
    }
    // Source and destination by the DS bits (IEEE 802.11 table 7-7).
    const uint8_t* src = m.a2;
    const uint8_t* dst = m.a1;
    switch (m.fc & (fc_to_ds | fc_from_ds)) {
        case fc_from_ds:
            src = m.a3;
            break;
        case fc_to_ds:
            dst = m.a3;
            break;
        case fc_to_ds | fc_from_ds:
            src = m.a4;
            dst = m.a3;
            break;
        default:
            break;
    }
    const int consumed = llc_print(o, body, length, caplen, src, dst);
    if (consumed >= 0) return unsigned(consumed);
    if (!o->suppress_default_payload) o->default_payload_printer(o, body, caplen);
    return unsigned(-consumed);
}

}  // namespace

unsigned ieee802_11_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
                          bool pad, unsigned fcs_length) {
    const unsigned given_caplen = caplen;
    if (length < fcs_length) {
        trunc(o, marker);
        return caplen;
    }
    // The FCS is cut off the captured bytes for this frame and everything
    // decoded inside it.
    snap_end_guard guard(o);
    const unsigned frame_length = length - fcs_length;
    if (caplen > frame_length) {
        guard.lower_to(p, frame_length);
        caplen = frame_length;
    }
    reader r(o, p);
    uint16_t fc = 0;
    if (caplen < 2 || !r.le_u16(fc)) {
        trunc(o, marker);
        return given_caplen;
    }
    unsigned n = header_length(o, fc);
    if (n == 0) return 0;
    const unsigned mac_length = n;
    if (pad) n = (n + 3) & ~3u;

    mac_header m;
    // 802.11s mesh control follows the QoS data header; its first byte says
    // how many extension addresses it carries. A byte not captured means none.
    if (o->detect_mesh_header && frame_type_of(fc) == type_data && (fc & 0x0080)) {
        reader mr(o, p);
        uint8_t mesh_flags = 0;
        if (mr.skip(n) && mr.u8(mesh_flags) && (mesh_flags & 0xfc) == 0) {
            m.mesh_length = 6 * (1 + (mesh_flags & 3));
            n += m.mesh_length;
        }
    }
    if (caplen < n) {
        trunc(o, marker);
        return n;
    }
    reader hr(o, p);
    const uint8_t* header = nullptr;
    if (!hr.bytes(n, header) || !read_header(reader(header, header + mac_length), m)) {
        // caplen and snap_end disagree (a caller passed more than is captured).
        trunc(o, marker);
        return given_caplen;
    }
    if (m.mesh_length) m.mesh = header + n - m.mesh_length;

    if (o->link_header) mac_header_print(o, m);
    const uint8_t* body = header + n;
    const unsigned body_length = frame_length - n;
    const unsigned body_caplen = caplen - n;
    switch (frame_type_of(fc)) {
        case type_mgmt:
            mgmt_body_print(o, fc, m.a2, body, body_length);
            return n;
        case type_ctrl:
            ctrl_body_print(o, m);
            return n;
        default:
            return n + data_body_print(o, m, body, body_length, body_caplen);
    }
}

unsigned ieee802_11_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return ieee802_11_print(o, p, h->len, h->caplen, false, 0);
}

}  // namespace netsift
