// Darwin's PKTAP (DLT_PKTAP; 149 on the systems where libpcap has not
// renumbered it): a self-sized header in host byte order naming the
// interface, the inner link type and the process that sent or received the
// packet, followed by the packet in that inner link type.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"

namespace netsift {

namespace {

// struct pktap_header up to and including pth_ecomm, padded.
constexpr unsigned pktap_header_length = 108;
constexpr uint32_t pth_type_packet = 1;
constexpr int dlt_pktap = 258;
constexpr int dlt_pktap_darwin = 149;
// Nor PPI: the wrappers are never nested, and refusing them bounds the
// recursion on a crafted packet.
constexpr int dlt_ppi = 192;

constexpr code_name pktap_flag_names[] = {
    {0x00000001, "new-flow"}, {0x00000002, "keep-alive"}, {0x00000004, "rexmit"},
    {0x00000008, "socket"}, {0x00000010, "ssl"}, {0x00000020, "in"}, {0x00000040, "out"},
    {0, nullptr},
};

// A NUL-padded text field of the header.
void fixed_text_print(dissector_options* o, const uint8_t* field, unsigned n) {
    const byte_view s(field, n);
    unsigned used = 0;
    while (used < n && s.u8(used) != 0) used++;
    print_escaped_n(o, field, used, field + n);
}

}  // namespace

unsigned inner_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p,
                          unsigned offset, link_decoder_func decoder) {
    pcap_pkthdr inner = *h;
    inner.caplen = h->caplen > offset ? h->caplen - offset : 0;
    inner.len = h->len > offset ? h->len - offset : 0;
    return offset + decoder(o, &inner, p + offset);
}

unsigned pktap_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    uint32_t header_length = 0;
    if (!r.le_u32(header_length)) {
        trunc(o, "pktap");
        return h->caplen;
    }
    if (header_length < pktap_header_length) {
        ns_print(o, "PKTAP [header length %u too short]", header_length);
        return h->caplen;
    }
    reader whole(o, p);
    fixed_view<pktap_header_length> ph(nullptr);
    if (header_length > h->caplen || !whole.view(ph) || !whole.skip(header_length - pktap_header_length)) {
        trunc(o, "pktap");
        return h->caplen;
    }
    const uint32_t type = ph.le_u32<4>();
    const uint32_t dlt = ph.le_u32<8>();
    if (o->link_header) {
        ns_print(o, "PKTAP ");
        fixed_text_print(o, ph.at<12, 24>(), 24);
        ns_print(o, ", dlt %u", dlt);
        const uint32_t flags = ph.le_u32<36>();
        if (flags) ns_print(o, ", flags [%s]", bits_to_names(pktap_flag_names, "0x%08x", flags));
        ns_print(o, ", proc ");
        fixed_text_print(o, ph.at<56, 17>(), 17);
        ns_print(o, ":%d", int32_t(ph.le_u32<52>()));
        if (o->verbosity > 0) {
            ns_print(o, ", eproc ");
            fixed_text_print(o, ph.at<88, 17>(), 17);
            ns_print(o, ":%d, svc %u, family %u", int32_t(ph.le_u32<84>()), ph.le_u32<76>(),
                     ph.le_u32<40>());
        }
        ns_print(o, ", length %u: ", h->len);
    }
    if (type != pth_type_packet) {
        ns_print(o, "PKTAP, record type %u", type);
        return header_length;
    }
    link_decoder_func inner = nullptr;
    if (int(dlt) != dlt_pktap && int(dlt) != dlt_pktap_darwin && int(dlt) != dlt_ppi) inner = find_link_decoder(int(dlt));
    if (!inner) {
        ns_print(o, "PKTAP, unsupported link type %u", dlt);
        if (!o->suppress_default_payload)
            o->default_payload_printer(o, whole.pos(), unsigned(whole.remaining()));
        return header_length;
    }
    return inner_link_print(o, h, p, header_length, inner);
}

}  // namespace netsift
