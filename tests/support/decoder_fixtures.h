// Small fixtures shared by the link-layer decoder tests.
#pragma once

#include <string>

#include "core/dissector_options.h"
#include "packet_builder.h"

namespace netsift::support {

// An IPv4 ICMP echo request 10.0.0.1 > 10.0.0.2 (id 1, seq 2, 56 data
// bytes) and the text the IPv4 layer prints for it after "IP ".
bytes echo_ip();
extern const std::string echo_text;

// A default payload printer that shows where the payload starts (its first
// byte) and how many bytes it gets, so a test sees what reached it.
void recording_payload_printer(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift::support
