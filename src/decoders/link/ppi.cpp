// Per-Packet Information (DLT_PPI, CACE Technologies' PPI header format 1.0): a
// little-endian header (version, flags, length, inner link type) with a list
// of typed fields (802.11 common, 802.11n extensions, 802.3, ...), then the
// frame in the inner link type, most often plain 802.11.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/ieee802_11.h"
#include "decoders/link/link_types.h"

namespace netsift {

namespace {

constexpr unsigned ppi_header_length = 8;
constexpr int dlt_ppi = 192;
// PKTAP under its two numbers: like PPI it wraps other link types, and the
// two are never nested, so neither is decoded inside PPI (no unbounded
// recursion on a crafted packet).
constexpr int dlt_pktap = 258, dlt_pktap_darwin = 149;

constexpr code_name ppi_field_names[] = {
    {2, "802.11-Common"}, {3, "802.11n MAC Extensions"}, {4, "802.11n MAC+PHY Extensions"},
    {5, "Spectrum Map"}, {6, "Process Info"}, {7, "Capture Info"}, {8, "Aggregation"},
    {9, "802.3"}, {0, nullptr},
};

constexpr code_name common_flag_names[] = {
    {0x0001, "FCS"}, {0x0002, "TSFT in ms"}, {0x0004, "bad FCS"}, {0x0008, "PHY error"},
    {0, nullptr},
};

void common_field_print(dissector_options* o, byte_view v) {
    if (v.size() < 20) {
        ns_print(o, " [bad length %zu]", v.size());
        return;
    }
    auto le16 = [&](size_t off) { return unsigned(v.u8(off) | v.u8(off + 1) << 8); };
    uint64_t tsf = 0;
    for (int i = 7; i >= 0; i--) tsf = tsf << 8 | v.u8(size_t(i));
    ns_print(o, " tsft %llu", static_cast<unsigned long long>(tsf));
    if (le16(8)) ns_print(o, ", flags [%s]", bits_to_names(common_flag_names, "0x%04x", le16(8)));
    const unsigned rate = le16(10);
    ns_print(o, ", %u.%u Mb/s, %u MHz", rate / 2, rate % 2 ? 5 : 0, le16(12));
    ns_print(o, ", channel flags 0x%04x, %ddBm signal, %ddBm noise", le16(14),
             int(int8_t(v.u8(18))), int(int8_t(v.u8(19))));
}

// 802.11n MAC extensions (field 3), also the first 12 bytes of the MAC+PHY
// field (4): flags, A-MPDU id and the number of delimiters.
constexpr code_name mac_ext_flag_names[] = {
    {0x01, "greenfield"}, {0x02, "HT40"}, {0x04, "short GI"}, {0x08, "duplicate RX"},
    {0x10, "aggregate"}, {0x20, "more aggregates"}, {0x40, "delimiter CRC error"},
    {0, nullptr},
};

uint32_t field_le32(byte_view v, size_t off) {
    return uint32_t(v.u8(off)) | uint32_t(v.u8(off + 1)) << 8 | uint32_t(v.u8(off + 2)) << 16 |
           uint32_t(v.u8(off + 3)) << 24;
}

void mac_ext_field_print(dissector_options* o, byte_view v) {
    if (v.size() < 12) {
        ns_print(o, " [bad length %zu]", v.size());
        return;
    }
    const uint32_t flags = field_le32(v, 0);
    ns_print(o, " flags [%s], A-MPDU id %u, delimiters %u",
             flags ? bits_to_names(mac_ext_flag_names, "0x%08x", flags) : "none",
             field_le32(v, 4), v.u8(8));
}

// 802.3 extension (field 9): flags (bit 0 FCS present) and error bits.
void ieee802_3_field_print(dissector_options* o, byte_view v) {
    if (v.size() < 8) {
        ns_print(o, " [bad length %zu]", v.size());
        return;
    }
    ns_print(o, " flags 0x%08x, errors 0x%08x", field_le32(v, 0), field_le32(v, 4));
}

}  // namespace

unsigned ppi_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<ppi_header_length> ph(nullptr);
    if (!r.view(ph)) {
        trunc(o, "ppi");
        return h->caplen;
    }
    const unsigned header_length = ph.le_u16<2>();
    const uint32_t dlt = ph.le_u32<4>();
    if (header_length < ppi_header_length) {
        ns_print(o, "PPI [header length %u too short]", header_length);
        return h->caplen;
    }
    if (o->link_header)
        ns_print(o, "PPI v%u, flags 0x%02x, header length %u, dlt %u", ph.u8<0>(), ph.u8<1>(),
                 header_length, dlt);
    if (header_length > h->caplen) {
        trunc(o, "ppi");
        return h->caplen;
    }
    reader fields = r.sub(header_length - ppi_header_length);
    const bool aligned = ph.u8<1>() & 0x01;
    while (!fields.empty()) {
        uint16_t type = 0, length = 0;
        if (!fields.le_u16(type) || !fields.le_u16(length)) {
            if (o->link_header) ns_print(o, ", [bad field list]");
            break;
        }
        reader value = fields.sub(length);
        if (value.remaining() < length) {
            if (o->link_header) ns_print(o, ", [field %u length %u past the header]", type, length);
            break;
        }
        if (o->link_header && o->verbosity > 0) {
            ns_print(o, ", %s", code_to_name(ppi_field_names, "field %u", type));
            if (type == 2)
                common_field_print(o, value.rest());
            else if (type == 3 || type == 4)
                mac_ext_field_print(o, value.rest());
            else if (type == 9)
                ieee802_3_field_print(o, value.rest());
            else {
                ns_print(o, " length %u", length);
                if (o->verbosity > 1) print_unknown_data(o, value.pos(), "\n\t  ", int(length));
            }
        }
        if (aligned) {
            const unsigned pad = (4 - length % 4) % 4;
            if (!fields.skip(pad < fields.remaining() ? pad : fields.remaining())) break;
        }
    }
    if (o->link_header) ns_print(o, ", length %u: ", h->len);
    const int inner_dlt = int(dlt);
    link_decoder_func inner =
        inner_dlt == dlt_ppi || inner_dlt == dlt_pktap || inner_dlt == dlt_pktap_darwin
            ? nullptr
            : find_link_decoder(inner_dlt);
    if (!inner) {
        ns_print(o, "PPI, unsupported link type %u", dlt);
        if (!o->suppress_default_payload)
            o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
        return header_length;
    }
    return inner_link_print(o, h, p, header_length, inner);
}

}  // namespace netsift
