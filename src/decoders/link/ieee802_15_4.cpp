// IEEE 802.15.4 MAC frames (IEEE Std 802.15.4-2011, clause 5.2), as the
// DLT_IEEE802_15_4 (with the 2-byte FCS) and DLT_IEEE802_15_4_NOFCS link
// types carry them: frame control, sequence number, the addressing fields
// the frame control asks for, the auxiliary security header, then the
// payload of the frame type. Both link types share one decoder, so a frame
// is taken to end in an FCS when its last two bytes are the CRC (ITU-T,
// reflected, as the standard computes it) of the rest.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name frame_type_names[] = {
    {0, "Beacon"}, {1, "Data"}, {2, "Ack"}, {3, "Command"}, {4, "Reserved"},
    {5, "Multipurpose"}, {6, "Fragment"}, {7, "Extended"}, {0, nullptr},
};
constexpr code_name command_names[] = {
    {1, "Association Request"}, {2, "Association Response"}, {3, "Disassociation Notification"},
    {4, "Data Request"}, {5, "PAN ID Conflict Notification"}, {6, "Orphan Notification"},
    {7, "Beacon Request"}, {8, "Coordinator Realignment"}, {9, "GTS Request"}, {0, nullptr},
};

// CRC-16/KERMIT: polynomial x^16 + x^12 + x^5 + 1, reflected, initial 0.
uint16_t fcs16(byte_view v) {
    uint16_t crc = 0;
    for (size_t i = 0; i < v.size(); i++) {
        crc ^= v.u8(i);
        for (int b = 0; b < 8; b++) crc = crc & 1 ? uint16_t(crc >> 1 ^ 0x8408) : uint16_t(crc >> 1);
    }
    return crc;
}

// Reads an address of the given mode (2 short, 3 extended) and prints it.
bool address_print(dissector_options* o, reader& r, unsigned mode) {
    if (mode == 2) {
        uint16_t a = 0;
        if (!r.le_u16(a)) return false;
        ns_print(o, "0x%04x", a);
    } else if (mode == 3) {
        const uint8_t* a = nullptr;
        if (!r.bytes(8, a)) return false;
        ns_print(o, "%s", le64addr_string(o, a));
    } else {
        ns_print(o, "none");
    }
    return true;
}

}  // namespace

unsigned ieee802_15_4_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    uint16_t fc = 0;
    uint8_t seq = 0;
    if (!r.le_u16(fc)) {
        trunc(o, "802.15.4");
        return h->caplen;
    }
    const unsigned type = fc & 7u;
    ns_print(o, "IEEE 802.15.4 %s", code_to_name(frame_type_names, "type %u", type));
    const unsigned version = fc >> 12 & 3u;
    // IEEE 802.15.4-2015 frames (version 2) may leave the sequence number out.
    if (version == 2 && (fc & 0x0100)) {
        ns_print(o, ", no seq");
    } else {
        if (!r.u8(seq)) {
            trunc(o, "802.15.4");
            return h->caplen;
        }
        ns_print(o, ", seq 0x%02x", seq);
    }
    if (version == 2 && (fc & 0x0200)) ns_print(o, ", IEs present");
    if (o->verbosity > 0) {
        ns_print(o, ", version %u", version);
        if (fc & 0x0010) ns_print(o, ", frame pending");
        if (fc & 0x0020) ns_print(o, ", ack requested");
    }
    const unsigned dst_mode = fc >> 10 & 3u, src_mode = fc >> 14 & 3u;
    const bool pan_compression = fc & 0x0040;
    if (dst_mode == 1 || src_mode == 1) {
        ns_print(o, ", [reserved address mode]");
        return unsigned(r.pos() - p);
    }
    uint16_t dst_pan = 0, src_pan = 0;
    if (dst_mode) {
        if (!r.le_u16(dst_pan)) return trunc(o, "802.15.4"), h->caplen;
        ns_print(o, ", dst pan 0x%04x ", dst_pan);
        if (!address_print(o, r, dst_mode)) return trunc(o, "802.15.4"), h->caplen;
    }
    if (src_mode) {
        if (!pan_compression) {
            if (!r.le_u16(src_pan)) return trunc(o, "802.15.4"), h->caplen;
            ns_print(o, ", src pan 0x%04x ", src_pan);
        } else {
            ns_print(o, ", src ");
        }
        if (!address_print(o, r, src_mode)) return trunc(o, "802.15.4"), h->caplen;
    }
    if (fc & 0x0008) {
        // Auxiliary security header: control, frame counter, key identifier.
        uint8_t control = 0;
        uint32_t counter = 0;
        if (!r.u8(control) || !r.le_u32(counter)) return trunc(o, "802.15.4"), h->caplen;
        static constexpr unsigned key_id_lengths[] = {0, 1, 5, 9};
        ns_print(o, ", security level %u, key id mode %u, frame counter %u", control & 7u,
                 control >> 3 & 3u, counter);
        if (!r.skip(key_id_lengths[control >> 3 & 3u])) return trunc(o, "802.15.4"), h->caplen;
    }
    const unsigned header_length = unsigned(r.pos() - p);
    // The FCS, when the frame ends in one and all of it is captured.
    unsigned payload_length = h->len > header_length ? h->len - header_length : 0;
    const byte_view all = captured_view(o, p);
    if (h->caplen == h->len && all.size() >= header_length + 2) {
        const size_t n = all.size() - 2;
        const uint16_t fcs = uint16_t(all.u8(n) | all.u8(n + 1) << 8);
        if (fcs16(all.sub(0, n)) == fcs) {
            payload_length -= 2;
            if (o->verbosity > 0) ns_print(o, ", fcs 0x%04x", fcs);
        }
    }
    ns_print(o, ", length %u", h->len);
    const byte_view payload = captured_view(o, r.pos()).sub(0, payload_length);
    if (type == 3) {
        if (payload.empty()) return trunc(o, "802.15.4"), h->caplen;
        ns_print(o, ", %s", code_to_name(command_names, "command 0x%02x", payload.u8(0)));
    } else if (type == 0 && payload.size() >= 2) {
        const unsigned superframe = unsigned(payload.u8(0) | payload.u8(1) << 8);
        ns_print(o, ", beacon order %u, superframe order %u%s", superframe & 15u,
                 superframe >> 4 & 15u, superframe & 0x4000 ? ", PAN coordinator" : "");
    }
    if (payload_length && type != 2) {
        ns_print(o, ": ");
        if (!o->suppress_default_payload)
            o->default_payload_printer(o, payload.data() ? payload.data() : r.pos(),
                                       unsigned(payload.size()));
    }
    return header_length;
}

}  // namespace netsift
