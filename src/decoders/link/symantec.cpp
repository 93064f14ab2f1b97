// Symantec Enterprise Firewall captures (DLT_SYMANTEC_FIREWALL): a 44-byte
// header whose bytes 6 and 7 hold the EtherType of the payload; the rest is
// firewall-internal and undocumented.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "names/registries.h"

namespace netsift {

namespace {
constexpr unsigned symantec_header_length = 44;
}

unsigned symantec_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<symantec_header_length> sh(nullptr);
    if (h->caplen < symantec_header_length || h->len < symantec_header_length || !r.view(sh)) {
        trunc(o, "symantec");
        return h->caplen;
    }
    const uint16_t type = sh.be_u16<6>();
    const unsigned length = h->len - symantec_header_length;
    auto header_print = [&] {
        if (type == 0)
            ns_print(o, "symantec, invalid ethertype, length %u: ", h->len);
        else
            ns_print(o, "symantec, ethertype %s (0x%04x), length %u: ",
                     code_to_name(ethertype_names, "Unknown", type), type, h->len);
    };
    if (o->link_header) header_print();
    if (type != 0 &&
        ethertype_dispatch(o, type, r.pos(), length, h->caplen - symantec_header_length))
        return symantec_header_length;
    if (!o->link_header) header_print();
    if (!o->suppress_default_payload)
        o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    return symantec_header_length;
}

}  // namespace netsift
