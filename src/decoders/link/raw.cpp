// Raw IP link types (DLT_RAW, DLT_IPV4, DLT_IPV6): no link header at all; the
// IP version nibble says which network layer follows.
#include "decoders/link/link.h"
#include "decoders/network/network.h"

namespace netsift {

unsigned raw_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    if (o->link_header) ns_print(o, "ip: ");
    ip_any_print(o, p, h->len);
    return 0;
}

}  // namespace netsift
