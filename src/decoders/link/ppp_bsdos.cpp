#include "decoders/link/link.h"

namespace netsift {

// BSD/OS PPP frames carry a header this program does not decode; the packet
// shows only its time stamp (and a dump of the whole frame when asked for).
unsigned ppp_bsdos_link_print(dissector_options*, const pcap_pkthdr*, const uint8_t*) { return 0; }

}  // namespace netsift
