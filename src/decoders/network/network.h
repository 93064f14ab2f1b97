// Entry points of the network-layer decoders.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

void ip_print(dissector_options* o, const uint8_t* p, unsigned length);
// Either IP version, chosen by the version nibble (link types without a type field).
void ip_any_print(dissector_options* o, const uint8_t* p, unsigned length);
void ip_demux_payload(dissector_options* o, const uint8_t* payload, unsigned length,
                      unsigned protocol, const uint8_t* ip_header);
// What ip_demux dispatches: the header at `payload` with protocol number
// `protocol`, and the datagram it belongs to. AH, ESP and IPComp steps move
// `payload` on and set `advance` to the length they consumed.
struct ip_demux_state {
    const uint8_t* ip_header;  // null when the caller has no IPv4 header
    const uint8_t* payload;
    uint32_t length;          // bytes from payload to the end of the datagram
    uint16_t fragment_field;  // bytes 6..7 of the IPv4 header
    uint8_t protocol;
    int32_t advance;
};
void ip_demux(dissector_options* o, ip_demux_state* state);
// ICMP time stamps (RFC 792): milliseconds since midnight UT as
// "hh:mm:ss.mmm", in a static buffer the next call overwrites.
const char* icmp_time_string(uint32_t milliseconds);
void icmp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
                unsigned fragmented);

}  // namespace netsift
