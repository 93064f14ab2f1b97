// IEEE 802.5 token ring (DLT_IEEE802): access control, frame control,
// destination and source address, and, when the source address has its
// routing-information bit set, the source-routing field (route control and
// up to 14 route designators); LLC frames then carry an 802.2 header.
#include <cstring>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned token_header_length = 14;
constexpr unsigned max_route_length = 30;

constexpr const char* broadcast_indicator[] = {
    "Non-Broadcast", "Non-Broadcast", "Non-Broadcast", "Non-Broadcast",
    "All-routes", "All-routes", "Single-route", "Single-route",
};
constexpr unsigned largest_frame[] = {516, 1500, 2052, 4472, 8144, 11407, 17800, 0};

}  // namespace

unsigned token_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<token_header_length> th(nullptr);
    if (h->caplen < token_header_length || h->len < token_header_length || !r.view(th)) {
        trunc(o, "token-ring");
        return h->caplen;
    }
    uint8_t src[6];
    std::memcpy(src, th.at<8, 6>(), 6);
    const bool routed = src[0] & 0x80;
    src[0] &= 0x7f;  // the routing-information indicator is not part of the address
    byte_view route;
    unsigned route_length = 0;
    if (routed) {
        uint8_t rc0 = 0;
        if (!r.peek_u8(rc0)) {
            trunc(o, "token-ring");
            return h->caplen;
        }
        route_length = rc0 & 0x1fu;
        if (route_length < 2 || route_length > max_route_length || route_length % 2) {
            ns_print(o, "%s > %s, 802.5, [bad route length %u]", etheraddr_string(o, src),
                     etheraddr_string(o, th.at<2, 6>()), route_length);
            return token_header_length;
        }
        if (!r.view_bytes(route_length, route) || h->len < token_header_length + route_length) {
            trunc(o, "token-ring");
            return h->caplen;
        }
    }
    const unsigned header_length = token_header_length + route_length;
    const uint8_t fc = th.u8<1>();
    auto header_print = [&] {
        ns_print(o, "%s > %s, 802.5, ac 0x%02x, fc 0x%02x", etheraddr_string(o, src),
                 etheraddr_string(o, th.at<2, 6>()), th.u8<0>(), fc);
        if (routed) {
            const uint8_t rc0 = route.u8(0), rc1 = route.u8(1);
            ns_print(o, ", %s, direction %u, largest frame %u", broadcast_indicator[rc0 >> 5],
                     rc1 >> 7, largest_frame[rc1 >> 4 & 7u]);
            if (o->verbosity > 0) {
                ns_print(o, ", route");
                for (size_t i = 2; i + 1 < route.size(); i += 2) {
                    const unsigned d = route.be_u16(i);
                    ns_print(o, " %u.%u", d >> 4, d & 15u);
                }
            }
        }
        ns_print(o, ", length %u: ", h->len);
    };
    if (o->link_header) header_print();
    const unsigned length = h->len - header_length;
    if ((fc & 0xc0) == 0x40) {  // LLC frame
        const int llc = llc_print(o, r.pos(), length, h->caplen - header_length, src,
                                  th.at<2, 6>());
        if (llc >= 0) return header_length + unsigned(llc);
        if (!o->link_header) header_print();
    } else if (!o->link_header) {
        header_print();
    }
    if (!o->suppress_default_payload)
        o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    return header_length;
}

}  // namespace netsift
