// Entry points of the smaller application decoders: timed, the LBL
// whiteboard, LWAPP and BEEP.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// The BSD time synchronisation protocol of timed(8) on UDP 525.
void timed_print(dissector_options* o, const uint8_t* p, unsigned length);
// The LBL whiteboard (wb) on UDP 4567 and -T wb.
void wb_print(dissector_options* o, const uint8_t* p, unsigned length);
// LWAPP (RFC 5412): control messages on UDP 12223, whose datagrams sent to
// that port start with the access point's identity (has_ap_identity), and
// data on UDP 12222.
void lwapp_control_print(dissector_options* o, const uint8_t* p, unsigned length,
                         int has_ap_identity);
void lwapp_data_print(dissector_options* o, const uint8_t* p, unsigned length);
// BEEP (RFC 3080, RFC 3081) on TCP 10288: the frame headers of a segment.
void beep_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
