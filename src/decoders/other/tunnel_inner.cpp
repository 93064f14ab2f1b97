// The hand-off of a tunnel's inner packet to the decoder of its kind, with
// the nesting cap that GRE and MPLS share.
#include "core/dispatch.h"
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

namespace {

// VXLAN-GPE and NSH next protocols (the IANA registry they share).
using inner_kind_decoder = void (*)(dissector_options* o, const uint8_t* p, unsigned length);
template <tunnel_inner kind>
void inner_of(dissector_options* o, const uint8_t* p, unsigned length) {
    tunnel_inner_print(o, kind, p, length);
}
constexpr dispatch_row<inner_kind_decoder> next_protocol_table[] = {
    {1, inner_of<tunnel_inner::ipv4>},
    {2, inner_of<tunnel_inner::ipv6>},
    {3, inner_of<tunnel_inner::ethernet>},
    {4, inner_of<tunnel_inner::nsh>},
    {5, inner_of<tunnel_inner::mpls>},
};

}  // namespace

void next_protocol_inner_print(dissector_options* o, unsigned next, const uint8_t* p,
                               unsigned length) {
    if (const auto* row = dispatch_find(next_protocol_table, next))
        row->decode(o, p, length);
    else
        tunnel_payload_not_decoded(o, p, length);
}

}  // namespace netsift
