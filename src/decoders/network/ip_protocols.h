// The IP protocol table that IPv4 and IPv6 share.
#pragma once

#include "core/dispatch.h"
#include "decoders/network/network.h"

namespace netsift {

// The row for a protocol number under IP version 4 or 6, or null.
const dispatch_row<ip_protocol_decoder>* find_ip_protocol(unsigned protocol, int version);

// The IPv6 extension-header steps (ip6.cpp) and IPComp, as rows of the table.
int ip6_hop_by_hop_step(dissector_options* o, ip_payload& s);
int ip6_dest_options_step(dissector_options* o, ip_payload& s);
int ip6_routing_step(dissector_options* o, ip_payload& s);
int ip6_fragment_step(dissector_options* o, ip_payload& s);
int ipcomp_step(dissector_options* o, ip_payload& s);

}  // namespace netsift
