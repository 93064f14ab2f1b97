// Prism monitor headers (DLT_PRISM_HEADER) and AVS capture headers
// (DLT_IEEE802_11_RADIO_AVS): skipped without printing, the 802.11 frame
// behind them decoded.
#include "core/reader.h"
#include "decoders/link/ieee802_11.h"

namespace netsift {

namespace {

constexpr const char* marker = "802.11";
constexpr unsigned prism_header_length = 144;
constexpr unsigned avs_fixed_length = 8;  // version word, header length
// AVS version words (big-endian) for header versions 1 and 2.
constexpr uint32_t avs_version_1 = 0x80211001;
constexpr uint32_t avs_version_2 = 0x80211002;

}  // namespace

unsigned ieee802_11_avs_print(dissector_options* o, const uint8_t* p, unsigned length,
                              unsigned caplen) {
    reader r(o, p);
    fixed_view<avs_fixed_length> fixed(nullptr);
    if (caplen < avs_fixed_length || !r.view(fixed)) {
        trunc(o, marker);
        return caplen;
    }
    const uint32_t header_length = fixed.be_u32<4>();
    if (header_length < avs_fixed_length || header_length > caplen ||
        !captured(o, p, header_length)) {
        trunc(o, marker);
        return caplen;
    }
    const unsigned frame_length = length > header_length ? length - header_length : 0;
    return header_length +
           ieee802_11_print(o, p + header_length, frame_length, caplen - header_length, false, 0);
}

unsigned prism_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    const unsigned caplen = h->caplen;
    const unsigned length = h->len;
    // Some drivers write an AVS header under the Prism link type; its
    // version word tells it apart.
    reader r(o, p);
    uint32_t version = 0;
    if (caplen >= 4 && r.be_u32(version) && (version == avs_version_1 || version == avs_version_2))
        return ieee802_11_avs_print(o, p, length, caplen);
    if (caplen < prism_header_length || !captured(o, p, prism_header_length)) {
        trunc(o, marker);
        return caplen;
    }
    const unsigned frame_length = length > prism_header_length ? length - prism_header_length : 0;
    return prism_header_length + ieee802_11_print(o, p + prism_header_length, frame_length,
                                                  caplen - prism_header_length, false, 0);
}

unsigned ieee802_11_radio_avs_link_print(dissector_options* o, const pcap_pkthdr* h,
                                         const uint8_t* p) {
    return ieee802_11_avs_print(o, p, h->len, h->caplen);
}

}  // namespace netsift
