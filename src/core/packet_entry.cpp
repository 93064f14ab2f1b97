#include "core/packet_entry.h"

#include <cstdio>

#include "core/checksum.h"
#include "core/dump.h"
#include "core/timestamp.h"
#include "decoders/link/ieee802_11.h"
#include "decoders/link/link.h"
#include "names/names.h"

namespace netsift {

// Link types by libpcap DLT number; each value occurs once. A link type
// without a row here cannot be printed (only written with -w).
const link_decoder_entry link_decoder_table[] = {
    {ppp_bsdos_link_print, 16},                 // DLT_PPP_BSDOS
    {ether_link_print, 1},                      // DLT_EN10MB
    {netanalyzer_link_print, 240},              // DLT_NETANALYZER
    {netanalyzer_transparent_link_print, 241},  // DLT_NETANALYZER_TRANSPARENT
    {null_link_print, 0},                       // DLT_NULL
    {null_link_print, 108},                     // DLT_LOOP
    {raw_link_print, 12},                       // DLT_RAW
    {raw_link_print, 228},                      // DLT_IPV4
    {raw_link_print, 229},                      // DLT_IPV6
    {sll_link_print, 113},                      // DLT_LINUX_SLL
    {ieee802_11_link_print, 105},               // DLT_IEEE802_11
    {prism_link_print, 119},                    // DLT_PRISM_HEADER
    {ieee802_11_radio_link_print, 127},         // DLT_IEEE802_11_RADIO
    {ieee802_11_radio_avs_link_print, 163},     // DLT_IEEE802_11_RADIO_AVS
    {nullptr, 0},
};

void init_decoding(dissector_options* o, uint32_t localnet, uint32_t netmask,
                   int time_zone_offset) {
    set_time_zone_offset(time_zone_offset);
    init_name_resolution(o, localnet, netmask);
    init_crc10_table();
}

link_decoder_func find_link_decoder(int link_type) {
    for (const link_decoder_entry* e = link_decoder_table; e->decoder; ++e)
        if (e->link_type == link_type) return e->decoder;
    // 149 is DLT_PKTAP's number on some systems; libpcap maps it to 258.
    if (link_type == 149) return find_link_decoder(258);
    return nullptr;
}

link_decoder_func select_link_decoder(dissector_options* o, int link_type) {
    if (link_decoder_func f = find_link_decoder(link_type)) return f;
    if (const char* name = pcap_datalink_val_to_name(link_type))
        o->error_hook(o, "packet printing is not supported for link type %s: use -w", name);
    o->error_hook(o, "packet printing is not supported for link type %d: use -w", link_type);
}

void print_packet_entry(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p,
                        uint32_t number) {
    if (o->print_numbers) ns_print(o, "%5u  ", number);
    print_timestamp(o, h);
    const unsigned caplen = h->caplen;
    o->snap_end = p + caplen;
    const unsigned hdrlen = o->link_decoder(o, h, p);
    o->snap_end = p + caplen;

    // One dump at most: -X over -x over -A; a doubled letter dumps the whole
    // frame, a single one what follows the link-level header.
    auto level = [&](int n, auto&& dump) {
        if (n > 1)
            dump(p, caplen);
        else if (caplen > hdrlen)
            dump(p + hdrlen, caplen - hdrlen);
    };
    if (o->hex_ascii_level > 0)
        level(o->hex_ascii_level,
              [&](const uint8_t* q, unsigned n) { dump_hex_ascii(o, "\n\t", q, n); });
    else if (o->hex_level > 0)
        level(o->hex_level, [&](const uint8_t* q, unsigned n) { dump_hex(o, "\n\t", q, n); });
    else if (o->ascii_level > 0)
        level(o->ascii_level, [&](const uint8_t* q, unsigned n) { dump_ascii(o, q, n); });
    std::putchar('\n');
}

}  // namespace netsift
