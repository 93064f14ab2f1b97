// Multilink frame relay, the UNI/NNI implementation agreement FRF.16.1
// (DLT_MFR): a 2-byte header with the beginning, end and control bits. A
// control frame carries a message (add link, hello, remove link, and their
// acknowledgements) with information elements; a data fragment carries a
// 12-bit sequence number and a piece of a frame relay frame, decoded when it
// is the first (or only) fragment.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"

namespace netsift {

namespace {

constexpr uint8_t mfr_begin = 0x80, mfr_end = 0x40, mfr_control = 0x20;
constexpr unsigned mfr_fragment_header_length = 2;

constexpr code_name mfr_message_names[] = {
    {1, "Add Link"}, {2, "Add Link Ack"}, {3, "Add Link Reject"}, {4, "Hello"},
    {5, "Hello Ack"}, {6, "Remove Link"}, {7, "Remove Link Ack"}, {0, nullptr},
};
constexpr code_name mfr_ie_names[] = {
    {1, "Bundle-ID"}, {2, "Link-ID"}, {3, "Magic-Number"}, {5, "Timestamp"},
    {6, "Vendor-Extension"}, {7, "Cause"}, {0, nullptr},
};
constexpr code_name mfr_cause_names[] = {
    {0, "None"}, {2, "Ack timer expired"}, {3, "Invalid Bundle-ID"}, {4, "Loopback detected"},
    {5, "Unexpected Add Link"}, {6, "Not configured"}, {7, "Link-ID duplicated"},
    {8, "Link has no bundle"}, {0, nullptr},
};

void mfr_control_print(dissector_options* o, reader& r, unsigned length) {
    uint8_t type = 0;
    if (!r.u8(type)) return trunc(o, "mfr");
    ns_print(o, "FRF.16 Control, %s (%u), length %u",
             code_to_name(mfr_message_names, "unknown", type), type, length);
    while (!r.empty()) {
        uint8_t ie = 0, ie_length = 0;
        if (!r.u8(ie) || !r.u8(ie_length)) return trunc(o, "mfr");
        // The IE length counts its own two header bytes.
        if (ie_length < 2) {
            ns_print(o, ", [IE %u bad length %u]", ie, ie_length);
            return;
        }
        byte_view v;
        if (!r.view_bytes(ie_length - 2u, v)) return trunc(o, "mfr");
        ns_print(o, ", %s", code_to_name(mfr_ie_names, "IE %u", ie));
        switch (ie) {
            case 1: case 2: {
                ns_print(o, " \"");
                size_t n = 0;
                while (n < v.size() && v.u8(n)) n++;
                print_escaped_n(o, v.data(), unsigned(n), v.data() + v.size());
                ns_print(o, "\"");
                break;
            }
            case 3:
                if (v.size() == 4) ns_print(o, " 0x%08x", v.be_u32(0));
                else ns_print(o, " [bad length %zu]", v.size());
                break;
            case 5:
                if (v.size() == 4) ns_print(o, " %u", v.be_u32(0));
                else if (v.size() == 8) ns_print(o, " %u.%09u", v.be_u32(0), v.be_u32(4));
                else ns_print(o, " [bad length %zu]", v.size());
                break;
            case 7:
                if (v.size() == 1) ns_print(o, " %s", code_to_name(mfr_cause_names, "%u", v.u8(0)));
                else ns_print(o, " [bad length %zu]", v.size());
                break;
            default:
                ns_print(o, " length %zu", v.size());
                if (o->verbosity > 0) print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
                break;
        }
    }
}

}  // namespace

unsigned mfr_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    uint8_t first = 0;
    if (!r.peek_u8(first)) {
        trunc(o, "mfr");
        return 0;
    }
    if ((first & (mfr_begin | mfr_end | mfr_control)) == (mfr_begin | mfr_end | mfr_control)) {
        // Control frames: flags byte then the message.
        if (!r.skip(1)) return 0;
        mfr_control_print(o, r, length);
        return 1;
    }
    fixed_view<mfr_fragment_header_length> fh(nullptr);
    if (!r.view(fh) || length < mfr_fragment_header_length) {
        trunc(o, "mfr");
        return 0;
    }
    const unsigned seq = (fh.u8<0>() & 0x1eu) << 7 | fh.u8<1>();
    if (o->link_header || !(first & mfr_begin))
        ns_print(o, "FRF.16 Frag, seq %u, flags [%s%s], length %u%s", seq,
                 first & mfr_begin ? "Begin" : "",
                 first & mfr_end ? (first & mfr_begin ? ", End" : "End") : "", length,
                 first & mfr_begin ? ": " : "");
    if (first & mfr_begin)
        return mfr_fragment_header_length +
               fr_print(o, r.pos(), length - mfr_fragment_header_length);
    return mfr_fragment_header_length;
}

unsigned mfr_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return mfr_print(o, p, h->len);
}

}  // namespace netsift
