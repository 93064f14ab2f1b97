// The hand-off of a tunnel's inner packet to the decoder of its kind, with
// the nesting cap that GRE and MPLS share.
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/network/network.h"
#include "decoders/network/tunnel_nesting.h"
#include "decoders/other/tunnels.h"

namespace netsift {

void tunnel_inner_print(dissector_options* o, tunnel_inner kind, const uint8_t* p,
                        unsigned length) {
    tunnel_nesting level;
    if (level.too_deep()) {
        ns_print(o, "[tunnels nested too deeply]");
        tunnel_payload_not_decoded(o, p, length);
        return;
    }
    const size_t available = reader(o, p).remaining();
    const unsigned caplen = available < length ? unsigned(available) : length;
    switch (kind) {
        case tunnel_inner::ethernet:
            (void)ether_print(o, p, length, caplen, nullptr, nullptr);
            return;
        case tunnel_inner::ip_any:
            return ip_any_print(o, p, length);
        case tunnel_inner::ipv4:
            return ip_print(o, p, length);
        case tunnel_inner::ipv6:
            return ip6_print(o, p, length);
        case tunnel_inner::mpls:
            return mpls_print(o, p, length);
        case tunnel_inner::nsh:
            return nsh_print(o, p, length);
    }
}

}  // namespace netsift
