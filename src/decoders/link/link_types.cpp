// The link decoder table: which decoder prints the frames of a libpcap link
// type.
#include <iterator>
#include <span>

#include "core/packet_entry.h"
#include "decoders/link/ieee802_11.h"
#include "decoders/link/link.h"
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
