// FDDI (ANSI X3.139, DLT_FDDI): frame control, destination and source
// address in canonical (Ethernet) bit order, then an 802.2 LLC frame for the
// LLC frame classes; SMT and MAC frames are shown by class only.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned fddi_header_length = 13;

const char* fddi_fc_name(uint8_t fc) {
    switch (fc & 0xf8) {
        case 0x50: return "async LLC";
        case 0xd0: return "sync LLC";
        case 0x60: return "implementor async";
        case 0xe0: return "implementor sync";
        case 0x70: return "reserved async";
        default: break;
    }
    switch (fc) {
        case 0x00: return "void";
        case 0x80: return "nonrestricted token";
        case 0xc0: return "restricted token";
        case 0x41: case 0x4f: return "SMT";
        case 0xc2: case 0xc3: return "MAC";
        default: return "unknown";
    }
}

}  // namespace

unsigned fddi_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<fddi_header_length> fh(nullptr);
    if (h->caplen < fddi_header_length || h->len < fddi_header_length || !r.view(fh)) {
        trunc(o, "fddi");
        return h->caplen;
    }
    const uint8_t fc = fh.u8<0>();
    const unsigned length = h->len - fddi_header_length;
    auto header_print = [&] {
        ns_print(o, "%s > %s, fc 0x%02x (%s", etheraddr_string(o, fh.at<7, 6>()),
                 etheraddr_string(o, fh.at<1, 6>()), fc, fddi_fc_name(fc));
        if ((fc & 0xf8) == 0x50 && (fc & 7u)) ns_print(o, ", priority %u", fc & 7u);
        ns_print(o, "), length %u: ", h->len);
    };
    if (o->link_header) header_print();
    if ((fc & 0x70) == 0x50) {  // LLC frame, asynchronous or synchronous
        const int llc = llc_print(o, r.pos(), length, h->caplen - fddi_header_length,
                                  fh.at<7, 6>(), fh.at<1, 6>());
        if (llc >= 0) return fddi_header_length + unsigned(llc);
        if (!o->link_header) header_print();
    } else if (!o->link_header) {
        header_print();
    }
    if (!o->suppress_default_payload)
        o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    return fddi_header_length;
}

}  // namespace netsift
