// IP over Fibre Channel (RFC 2625, DLT_IP_OVER_FC): the network header of
// 8-byte destination and source Network_Address_Identifiers (NAA and
// IEEE address), then LLC/SNAP.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "names/names.h"

namespace netsift {

namespace {
constexpr unsigned ipfc_header_length = 16;
}

unsigned ipfc_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<ipfc_header_length> fh(nullptr);
    if (h->caplen < ipfc_header_length || h->len < ipfc_header_length || !r.view(fh)) {
        trunc(o, "ipfc");
        return h->caplen;
    }
    auto header_print = [&] {
        ns_print(o, "%s > ", linkaddr_string(o, fh.at<8, 8>(), LINKADDR_ETHER, 8));
        ns_print(o, "%s, length %u: ", linkaddr_string(o, fh.at<0, 8>(), LINKADDR_ETHER, 8),
                 h->len);
    };
    if (o->link_header) header_print();
    // The IEEE 48-bit address sits in the low six bytes of each NAA identifier.
    const int llc = llc_print(o, r.pos(), h->len - ipfc_header_length,
                              h->caplen - ipfc_header_length, fh.at<10, 6>(), fh.at<2, 6>());
    if (llc >= 0) return ipfc_header_length + unsigned(llc);
    if (!o->link_header) header_print();
    if (!o->suppress_default_payload)
        o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    return ipfc_header_length;
}

}  // namespace netsift
