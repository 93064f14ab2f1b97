// Decoding core start-up, the link decoder table and the per-packet entry.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

#include "core/dispatch.h"
#include "core/dissector_options.h"

namespace netsift {

// Link types by libpcap DLT number (the row's key), ended by a row without a
// decoder. The table lives with the link decoders (decoders/link/link_types.cpp).
using link_decoder_entry = dispatch_row<link_decoder_func>;
extern const link_decoder_entry link_decoder_table[];

void init_decoding(dissector_options* o, uint32_t localnet, uint32_t netmask, int time_zone_offset);
link_decoder_func find_link_decoder(int link_type);
// Returns the decoder; ends the program through error_hook when there is none.
link_decoder_func select_link_decoder(dissector_options* o, int link_type);
void print_packet_entry(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p,
                        uint32_t number);

}  // namespace netsift
