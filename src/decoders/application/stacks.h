// Entry points of the application decoders of the protocol stacks reached by
// port or forced type: RESP, ZMTP, AFS RX, Zephyr and lwres.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// RESP (Redis serialization protocol, RESP2 and RESP3): every value of one
// TCP payload of `length` bytes. Prints its own ": RESP".
void resp_print(dissector_options* o, const uint8_t* p, unsigned length);

// ZMTP over a TCP stream (-T zmtp1): ZMTP/1.0 frames, or a ZMTP 3.x greeting
// and the frames after it when the payload starts with the 3.x signature.
void zmtp1_print(dissector_options* o, const uint8_t* p, unsigned length);
// ZMTP/1.0 frames inside one PGM data packet (-T pgm_zmtp1): a 16-bit offset
// of the first frame that starts in the packet, then the frames.
void zmtp1_datagram_print(dissector_options* o, const uint8_t* p, unsigned length);

// AFS RX over UDP ports 7000-7009; the ports name the AFS service.
void rx_print(dissector_options* o, const uint8_t* p, unsigned length, uint16_t sport,
              uint16_t dport, const uint8_t* ip_header);

// Zephyr notices (UDP 2103, 2104).
void zephyr_print(dissector_options* o, const uint8_t* p, unsigned length);

// BIND's lightweight resolver protocol (UDP 921).
void lwres_print(dissector_options* o, const uint8_t* p, unsigned length);

// M3UA (RFC 4666), an SCTP DATA message with PPID 3.
void m3ua_print(dissector_options* o, const uint8_t* p, unsigned length);

// ForCES (RFC 5810), an SCTP DATA message with PPID 21, 22 or 23.
void forces_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
