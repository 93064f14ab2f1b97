// Cisco HDLC framing: an address byte (0x0f unicast, 0x8f broadcast), a
// control byte and a 16-bit EtherType, then the payload; SLARP (EtherType
// 0x8035 in this framing) carries the link's keepalives and address requests.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "decoders/link/ppp.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned chdlc_header_length = 4;
constexpr uint16_t chdlc_slarp = 0x8035;

constexpr code_name chdlc_address_names[] = {
    {0x0f, "unicast"}, {0x8f, "bcast"}, {0, nullptr},
};

// SLARP: a 32-bit code, then an address and mask (request, reply) or the
// two keepalive sequence numbers and the reliability field.
void slarp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "SLARP, length %u", length);
    reader r(o, p);
    uint32_t code = 0;
    if (!r.be_u32(code)) return trunc(o, "slarp");
    fixed_view<10> body(nullptr);
    if (code > 2) {
        ns_print(o, ", unknown code %u", code);
        if (o->verbosity > 0) print_unknown_data(o, r.pos(), "\n\t", int(length) - 4);
        return;
    }
    if (!r.view(body)) return trunc(o, "slarp");
    if (code == 2) {
        ns_print(o, ", keepalive, my sequence %u, your sequence %u, reliability 0x%04x",
                 body.be_u32<0>(), body.be_u32<4>(), body.be_u16<8>());
        return;
    }
    ns_print(o, code == 0 ? ", request" : ", reply");
    ns_print(o, " %s", getname(o, body.at<0, 4>()));
    ns_print(o, "/%s", getname(o, body.at<4, 4>()));
}

}  // namespace

unsigned chdlc_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    const unsigned captured_bytes = unsigned(r.remaining());
    fixed_view<chdlc_header_length> h(nullptr);
    if (length < chdlc_header_length || !r.view(h)) {
        trunc(o, "chdlc");
        return captured_bytes < length ? captured_bytes : length;
    }
    const uint16_t type = h.be_u16<2>();
    const unsigned payload_length = length - chdlc_header_length;
    if (o->link_header)
        ns_print(o, "%s, ethertype %s (0x%04x), length %u: ",
                 code_to_name(chdlc_address_names, "0x%02x", h.u8<0>()),
                 code_to_name(ethertype_names, "Unknown", type), type, length);
    if (type == chdlc_slarp) {
        slarp_print(o, r.pos(), payload_length);
    } else if (!ethertype_dispatch(o, type, r.pos(), payload_length, unsigned(r.remaining()))) {
        if (!o->link_header)
            ns_print(o, "CHDLC, ethertype %s (0x%04x), length %u",
                     code_to_name(ethertype_names, "Unknown", type), type, length);
        if (!o->suppress_default_payload)
            o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    }
    return chdlc_header_length;
}

// DLT_C_HDLC: a Cisco HDLC frame with no further capture header.
unsigned chdlc_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return chdlc_print(o, p, h->len);
}

}  // namespace netsift
