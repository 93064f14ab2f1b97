#include "core/packet_entry.h"

#include <cstdio>

#include "core/checksum.h"
#include "core/dump.h"
#include "core/timestamp.h"
#include "names/names.h"

namespace netsift {

void init_decoding(dissector_options* o, uint32_t localnet, uint32_t netmask,
                   int time_zone_offset) {
    set_time_zone_offset(time_zone_offset);
    init_name_resolution(o, localnet, netmask);
    init_crc10_table();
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
    putc_unlocked('\n', o->out);
}

}  // namespace netsift
