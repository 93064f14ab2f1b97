// The link decoder table: which decoder prints the frames of a libpcap link
// type.
#include <iterator>
#include <span>

#include "core/packet_entry.h"
#include "decoders/link/ieee802_11.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "decoders/link/link_management.h"
#include "decoders/link/ppp.h"

namespace netsift {

// Link types by libpcap DLT number; each value occurs once. A link type
// without a row here cannot be printed (only written with -w).
const link_decoder_entry link_decoder_table[] = {
    {16, ppp_bsdos_link_print},                 // DLT_PPP_BSDOS
    {1, ether_link_print},                      // DLT_EN10MB
    {240, netanalyzer_link_print},              // DLT_NETANALYZER
    {241, netanalyzer_transparent_link_print},  // DLT_NETANALYZER_TRANSPARENT
    {0, null_link_print},                       // DLT_NULL
    {108, null_link_print},                     // DLT_LOOP
    {12, raw_link_print},                       // DLT_RAW
    {228, raw_link_print},                      // DLT_IPV4
    {229, raw_link_print},                      // DLT_IPV6
    {113, sll_link_print},                      // DLT_LINUX_SLL
    {276, sll2_link_print},                     // DLT_LINUX_SLL2
    {9, ppp_link_print},                        // DLT_PPP
    {50, ppp_serial_link_print},                // DLT_PPP_SERIAL
    {51, pppoe_link_print},                     // DLT_PPP_ETHER
    {105, ieee802_11_link_print},               // DLT_IEEE802_11
    {119, prism_link_print},                    // DLT_PRISM_HEADER
    {127, ieee802_11_radio_link_print},         // DLT_IEEE802_11_RADIO
    {163, ieee802_11_radio_avs_link_print},     // DLT_IEEE802_11_RADIO_AVS
    {6, token_link_print},                      // DLT_IEEE802
    {7, arcnet_link_print},                     // DLT_ARCNET
    {8, sl_link_print},                         // DLT_SLIP
    {10, fddi_link_print},                      // DLT_FDDI
    {11, atm_link_print},                       // DLT_ATM_RFC1483
    {15, sl_bsdos_link_print},                  // DLT_SLIP_BSDOS
    {19, cip_link_print},                       // DLT_ATM_CLIP
    {99, symantec_link_print},                  // DLT_SYMANTEC_FIREWALL
    {104, chdlc_link_print},                    // DLT_C_HDLC
    {107, fr_link_print},                       // DLT_FRELAY
    {109, enc_link_print},                      // DLT_ENC
    {114, ltalk_link_print},                    // DLT_LTALK
    {122, ipfc_link_print},                     // DLT_IP_OVER_FC
    {123, sunatm_link_print},                   // DLT_SUNATM
    {129, arcnet_linux_link_print},             // DLT_ARCNET_LINUX
    {130, juniper_mlppp_link_print},            // DLT_JUNIPER_MLPPP
    {131, juniper_mlfr_link_print},             // DLT_JUNIPER_MLFR
    {132, juniper_es_link_print},               // DLT_JUNIPER_ES
    {133, juniper_ggsn_link_print},             // DLT_JUNIPER_GGSN
    {134, juniper_mfr_link_print},              // DLT_JUNIPER_MFR
    {135, juniper_atm2_link_print},             // DLT_JUNIPER_ATM2
    {136, juniper_services_link_print},         // DLT_JUNIPER_SERVICES
    {137, juniper_atm1_link_print},             // DLT_JUNIPER_ATM1
    {138, ap1394_link_print},                   // DLT_APPLE_IP_OVER_IEEE1394
    {164, juniper_monitor_link_print},          // DLT_JUNIPER_MONITOR
    {167, juniper_pppoe_link_print},            // DLT_JUNIPER_PPPOE
    {168, juniper_pppoe_atm_link_print},        // DLT_JUNIPER_PPPOE_ATM
    {178, juniper_ether_link_print},            // DLT_JUNIPER_ETHER
    {179, juniper_ppp_link_print},              // DLT_JUNIPER_PPP
    {180, juniper_frelay_link_print},           // DLT_JUNIPER_FRELAY
    {181, juniper_chdlc_link_print},            // DLT_JUNIPER_CHDLC
    {182, mfr_link_print},                      // DLT_MFR
    {189, usb_linux_48_link_print},             // DLT_USB_LINUX
    {192, ppi_link_print},                      // DLT_PPI
    {195, ieee802_15_4_link_print},             // DLT_IEEE802_15_4
    {201, bt_link_print},                       // DLT_BLUETOOTH_HCI_H4_WITH_PHDR
    {220, usb_linux_64_link_print},             // DLT_USB_LINUX_MMAPPED
    {226, ipnet_link_print},                    // DLT_IPNET
    {230, ieee802_15_4_link_print},             // DLT_IEEE802_15_4_NOFCS
    {239, nflog_link_print},                    // DLT_NFLOG
    {258, pktap_link_print},                    // DLT_PKTAP
    {0, nullptr},
};

link_decoder_func find_link_decoder(int link_type) {
    // Every row but the terminator.
    const std::span rows(link_decoder_table, std::size(link_decoder_table) - 1);
    if (const link_decoder_entry* row = dispatch_find(rows, uint32_t(link_type))) return row->decode;
    // 149 is DLT_PKTAP's number on some systems; libpcap maps it to 258.
    if (link_type == 149) return find_link_decoder(258);
    return nullptr;
}

}  // namespace netsift
