// Entry points of the link decoders for the less common link types: each
// prints its own header (most of it only with -e), hands the payload to the
// decoder of what it carries and returns the bytes of link header consumed.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

#include "core/dissector_options.h"
#include "core/packet_entry.h"

namespace netsift {

unsigned token_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned arcnet_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned arcnet_linux_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned sl_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned sl_bsdos_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned fddi_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned atm_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned cip_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned sunatm_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned symantec_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned chdlc_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned fr_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned mfr_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned enc_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned ltalk_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned ipfc_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned ap1394_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned usb_linux_48_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned usb_linux_64_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned ppi_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned ieee802_15_4_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned bt_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned ipnet_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned nflog_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned pktap_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);

unsigned juniper_mlppp_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_mlfr_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_es_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_ggsn_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_mfr_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_atm2_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_services_link_print(dissector_options* o, const pcap_pkthdr* h,
                                     const uint8_t* p);
unsigned juniper_atm1_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_monitor_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_pppoe_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_pppoe_atm_link_print(dissector_options* o, const pcap_pkthdr* h,
                                      const uint8_t* p);
unsigned juniper_ether_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_ppp_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_frelay_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
unsigned juniper_chdlc_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);

// Frame relay (ITU-T Q.922 address, RFC 2427 encapsulation) of `length`
// bytes on the wire. Returns the bytes of address and encapsulation header
// consumed, 0 after a truncation.
unsigned fr_print(dissector_options* o, const uint8_t* p, unsigned length);
// A multilink frame relay (FRF.16.1) frame: control message or fragment.
// Returns the bytes of header consumed.
unsigned mfr_print(dissector_options* o, const uint8_t* p, unsigned length);
// An LLC/SNAP-or-not ATM payload (RFC 2684): LLC when it starts with
// 0xaa 0xaa 0x03, else `fallback` (true: a bare IP datagram). Returns the
// header bytes consumed.
unsigned atm_llc_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
                       bool ip_fallback);

// Runs the link decoder of `dlt` on the frame that starts `offset` bytes
// into the packet of header h, with caplen and len reduced accordingly.
// Returns offset plus the inner decoder's result.
unsigned inner_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p,
                          unsigned offset, link_decoder_func decoder);

}  // namespace netsift
