// Apple's IP over IEEE 1394 capture format (DLT_APPLE_IP_OVER_IEEE1394):
// destination and source EUI-64 and a 16-bit EtherType (the RFC 2734
// encapsulation with the node addresses filled in), then the payload.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {
constexpr unsigned ap1394_header_length = 18;
}

unsigned ap1394_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<ap1394_header_length> fh(nullptr);
    if (h->caplen < ap1394_header_length || h->len < ap1394_header_length || !r.view(fh)) {
        trunc(o, "ap1394");
        return h->caplen;
    }
    const uint16_t type = fh.be_u16<16>();
    auto header_print = [&] {
        ns_print(o, "%s > ", linkaddr_string(o, fh.at<8, 8>(), LINKADDR_IEEE1394, 8));
        ns_print(o, "%s, ethertype %s (0x%04x), length %u: ",
                 linkaddr_string(o, fh.at<0, 8>(), LINKADDR_IEEE1394, 8),
                 code_to_name(ethertype_names, "Unknown", type), type, h->len);
    };
    if (o->link_header) header_print();
    if (ethertype_dispatch(o, type, r.pos(), h->len - ap1394_header_length,
                           h->caplen - ap1394_header_length))
        return ap1394_header_length;
    if (!o->link_header) header_print();
    if (!o->suppress_default_payload)
        o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    return ap1394_header_length;
}

}  // namespace netsift
