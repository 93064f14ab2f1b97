// Entry points of the IEEE 802.11 decoders and of the radio capture headers
// (radiotap, Prism, AVS) that carry 802.11 frames.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// An 802.11 frame of `length` bytes on the wire, `caplen` of them captured.
// `pad`: the radio header says the MAC header is padded to a multiple of 4
// bytes. `fcs_length`: 4 when the frame ends in its FCS, which is never
// decoded. Returns the bytes treated as header (MAC header, padding, mesh
// control, and for data frames the LLC bytes consumed); 0 for a frame of
// unknown type or control subtype.
unsigned ieee802_11_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
                          bool pad, unsigned fcs_length);

// DLT_IEEE802_11: an 802.11 frame with no radio header.
unsigned ieee802_11_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
// DLT_IEEE802_11_RADIO: a radiotap header in front of the frame.
unsigned ieee802_11_radio_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
// DLT_PRISM_HEADER: a 144-byte Prism monitor header, or an AVS header.
unsigned prism_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
// DLT_IEEE802_11_RADIO_AVS: an AVS capture header in front of the frame.
unsigned ieee802_11_radio_avs_link_print(dissector_options* o, const pcap_pkthdr* h,
                                         const uint8_t* p);
unsigned ieee802_11_avs_print(dissector_options* o, const uint8_t* p, unsigned length,
                              unsigned caplen);

// What the element walk of one management frame found; only the first
// element of each kind counts.
struct mgmt_body {
    bool ssid_found = false;
    uint8_t ssid_length = 0;
    uint8_t ssid[33] = {};  // NUL-terminated
    bool rates_found = false;
    uint8_t rate_count = 0;
    uint8_t rates[16] = {};  // bit 0x80: basic rate; low 7 bits: 500 kbit/s units
    bool channel_found = false;
    uint8_t channel = 0;
};

// Walks the information elements from p + offset over `length` bytes.
// True when every element was walked within the capture and the length and
// no element broke its length limit; what was found before a failure stays.
bool parse_information_elements(dissector_options* o, mgmt_body* body, const uint8_t* p,
                                unsigned offset, unsigned length);

// "%u MHz" and the PHY kind named by radiotap channel flags, then a blank.
// `present` is the radiotap present word that carried the field (its MCS bit
// marks an 802.11n frame).
void print_channel_info(dissector_options* o, unsigned frequency, uint32_t flags, uint32_t present);

}  // namespace netsift

namespace netsift::ieee802_11_detail {

// Shared by the 802.11 frame decoder and its management-frame half.
// The management body after the MAC header; `sender` is address 2.
void mgmt_body_print(dissector_options* o, uint16_t fc, const uint8_t* sender, const uint8_t* body,
                     unsigned length);
// The WEP IV, pad and key ID that open a protected body; false when the four
// bytes are not captured.
bool wep_print(dissector_options* o, const uint8_t* body);

}  // namespace netsift::ieee802_11_detail
