// Entry points of the non-IP protocol stacks reached from the EtherType,
// LLC and SNAP tables: TIPC, AppleTalk, IPX and DECnet.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// TIPC (EtherType 0x88ca): one message with its captured length.
void tipc_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);

// AppleTalk DDP (EtherType 0x809b, or SNAP 08:00:07/0x809b): the long DDP
// header, then NBP, ATP, ZIP, RTMP or AEP by the DDP type.
void ddp_print(dissector_options* o, const uint8_t* p, unsigned length);
// AppleTalk LAP (LocalTalk framing, as carried in UDP by KIP): destination
// and source node, LAP type; type 1 is a short DDP header, type 2 a long one.
void llap_print(dissector_options* o, const uint8_t* p, unsigned length);
// AppleTalk as network.node.
const char* ataddr_string(uint16_t network, uint8_t node);

// IPX (EtherType 0x8137, LLC SAP 0xe0, Novell raw 802.3): the 30-byte
// header, then SPX, SAP or RIP.
void ipx_print(dissector_options* o, const uint8_t* p, unsigned length);

// DECnet Phase IV (EtherType 0x6003): the routing layer and NSP.
void decnet_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);

}  // namespace netsift
