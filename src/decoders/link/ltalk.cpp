// LocalTalk (DLT_LTALK): the 3-byte LLAP header (destination and source
// node, LLAP type) of Inside AppleTalk chapter 1, then a short (type 1) or
// extended (type 2) DDP header; LLAP control frames (0x81 enq, 0x82 ack)
// carry nothing further.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"

namespace netsift {

namespace {

constexpr unsigned llap_header_length = 3;
constexpr unsigned short_ddp_length = 5;
constexpr unsigned long_ddp_length = 13;

constexpr code_name llap_type_names[] = {
    {1, "short DDP"}, {2, "DDP"}, {0x81, "enq"}, {0x82, "ack"}, {0, nullptr},
};
constexpr code_name ddp_type_names[] = {
    {1, "rtmp"}, {2, "nbp"}, {3, "atp"}, {4, "aep"}, {5, "rtmpReq"}, {6, "zip"}, {7, "adsp"},
    {0, nullptr},
};

}  // namespace

unsigned ltalk_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<llap_header_length> lh(nullptr);
    if (h->caplen < llap_header_length || h->len < llap_header_length || !r.view(lh)) {
        trunc(o, "llap");
        return h->caplen;
    }
    const uint8_t dst = lh.u8<0>(), src = lh.u8<1>(), type = lh.u8<2>();
    const unsigned length = h->len - llap_header_length;
    if (o->link_header || type > 2)
        ns_print(o, "LLAP %u > %u, %s (0x%02x), length %u%s", src, dst,
                 code_to_name(llap_type_names, "type", type), type, h->len,
                 type > 2 ? "" : ": ");
    if (type == 1) {
        fixed_view<short_ddp_length> d(nullptr);
        if (!r.view(d)) return trunc(o, "ddp"), llap_header_length;
        ns_print(o, "%u.%u > %u.%u: ddp %s, length %u", src, d.u8<3>(), dst, d.u8<2>(),
                 code_to_name(ddp_type_names, "type %u", d.u8<4>()), d.be_u16<0>() & 0x3ffu);
    } else if (type == 2) {
        // Extended DDP: hand it to the AppleTalk decoder when there is one.
        if (ethertype_dispatch(o, 0x809b, r.pos(), length, h->caplen - llap_header_length))
            return llap_header_length;
        fixed_view<long_ddp_length> d(nullptr);
        if (!r.view(d)) return trunc(o, "ddp"), llap_header_length;
        ns_print(o, "%u.%u.%u > %u.%u.%u: ddp %s, length %u, hops %u", d.be_u16<6>(), d.u8<9>(),
                 d.u8<11>(), d.be_u16<4>(), d.u8<8>(), d.u8<10>(),
                 code_to_name(ddp_type_names, "type %u", d.u8<12>()), d.be_u16<0>() & 0x3ffu,
                 d.be_u16<0>() >> 10 & 0xfu);
    } else {
        return llap_header_length;
    }
    if (o->verbosity > 0 && !r.empty() && !o->suppress_default_payload) {
        ns_print(o, ": ");
        o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    }
    return llap_header_length;
}

}  // namespace netsift
