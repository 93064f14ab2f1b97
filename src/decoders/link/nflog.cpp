// Linux netfilter NFLOG (DLT_NFLOG): a 4-byte header (address family,
// version, resource id = the log group) and a list of netlink attributes
// (16-bit length and type in host byte order, libpcap writes them
// little-endian, each padded to 4 bytes). The NFULA_PAYLOAD attribute holds
// the logged packet, an IPv4 or IPv6 datagram by the header's family.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"
#include "decoders/network/network.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned nflog_header_length = 4;
constexpr unsigned tlv_header_length = 4;
constexpr uint8_t nflog_af_inet = 2;
constexpr uint8_t nflog_af_inet6 = 10;

enum nflog_attribute : uint16_t {
    nfula_packet_hdr = 1, nfula_mark = 2, nfula_timestamp = 3, nfula_ifindex_indev = 4,
    nfula_ifindex_outdev = 5, nfula_ifindex_physindev = 6, nfula_ifindex_physoutdev = 7,
    nfula_hwaddr = 8, nfula_payload = 9, nfula_prefix = 10, nfula_uid = 11, nfula_seq = 12,
    nfula_seq_global = 13, nfula_gid = 14, nfula_hwtype = 15, nfula_hwheader = 16,
    nfula_hwlen = 17,
};

constexpr code_name nflog_attribute_names[] = {
    {nfula_packet_hdr, "packet header"}, {nfula_mark, "mark"}, {nfula_timestamp, "timestamp"},
    {nfula_ifindex_indev, "indev"}, {nfula_ifindex_outdev, "outdev"},
    {nfula_ifindex_physindev, "physindev"}, {nfula_ifindex_physoutdev, "physoutdev"},
    {nfula_hwaddr, "hwaddr"}, {nfula_payload, "payload"}, {nfula_prefix, "prefix"},
    {nfula_uid, "uid"}, {nfula_seq, "seq"}, {nfula_seq_global, "global seq"}, {nfula_gid, "gid"},
    {nfula_hwtype, "hwtype"}, {nfula_hwheader, "hwheader"}, {nfula_hwlen, "hwlen"},
    {18, "conntrack"}, {19, "conntrack info"}, {0, nullptr},
};
constexpr code_name nflog_family_names[] = {
    {nflog_af_inet, "IPv4"}, {nflog_af_inet6, "IPv6"}, {0, nullptr},
};
constexpr code_name netfilter_hook_names[] = {
    {0, "PREROUTING"}, {1, "INPUT"}, {2, "FORWARD"}, {3, "OUTPUT"}, {4, "POSTROUTING"},
    {0, nullptr},
};

void attribute_print(dissector_options* o, uint16_t type, byte_view v) {
    ns_print(o, ", %s", code_to_name(nflog_attribute_names, "attribute %u", type));
    switch (type) {
        case nfula_packet_hdr:
            if (v.size() < 3) break;
            ns_print(o, " ethertype 0x%04x hook %s", v.be_u16(0),
                     code_to_name(netfilter_hook_names, "%u", v.u8(2)));
            return;
        case nfula_mark: case nfula_ifindex_indev: case nfula_ifindex_outdev:
        case nfula_ifindex_physindev: case nfula_ifindex_physoutdev: case nfula_uid:
        case nfula_gid: case nfula_seq: case nfula_seq_global:
            // Netlink sends these in network byte order.
            if (v.size() < 4) break;
            ns_print(o, " %u", v.be_u32(0));
            return;
        case nfula_hwtype: case nfula_hwlen:
            if (v.size() < 2) break;
            ns_print(o, " %u", v.be_u16(0));
            return;
        case nfula_timestamp:
            if (v.size() < 16) break;
            ns_print(o, " %llu.%06llu", static_cast<unsigned long long>(v.be_u64(0)),
                     static_cast<unsigned long long>(v.be_u64(8)));
            return;
        case nfula_prefix: {
            ns_print(o, " \"");
            // NUL-terminated text.
            size_t n = 0;
            while (n < v.size() && v.u8(n) != 0) n++;
            print_escaped_n(o, v.data(), unsigned(n), v.data() + v.size());
            ns_print(o, "\"");
            return;
        }
        case nfula_hwheader:
            // The link-layer header of the logged packet, in hex.
            ns_print(o, " ");
            for (size_t i = 0; i < v.size() && i < 64; i++) ns_print(o, "%02x", v.u8(i));
            return;
        case nfula_hwaddr:
            if (v.size() < 4) break;
            ns_print(o, " ");
            // struct nfulnl_msg_packet_hw: a 16-bit address length, padding, the address.
            for (size_t i = 0; i < v.be_u16(0) && i + 4 < v.size() && i < 8; i++)
                ns_print(o, i ? ":%02x" : "%02x", v.u8(4 + i));
            return;
        default:
            ns_print(o, " length %zu", v.size());
            if (o->verbosity > 1) print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
            return;
    }
    ns_print(o, " [bad length %zu]", v.size());
}

}  // namespace

unsigned nflog_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<nflog_header_length> header(nullptr);
    if (h->caplen < nflog_header_length || !r.view(header)) {
        trunc(o, "nflog");
        return h->caplen;
    }
    const uint8_t family = header.u8<0>();
    if (o->link_header)
        ns_print(o, "NFLOG %s (%u), version %u, group %u", 
                 code_to_name(nflog_family_names, "unknown family", family), family,
                 header.u8<1>(), header.be_u16<2>());
    const uint8_t* payload = nullptr;
    unsigned payload_length = 0;
    while (!r.empty()) {
        uint16_t tlv_length = 0, type = 0;
        if (!r.le_u16(tlv_length) || !r.le_u16(type)) {
            if (o->link_header) trunc(o, "nflog");
            break;
        }
        // A length of 0 would never advance; below the header it is invalid.
        if (tlv_length < tlv_header_length) {
            if (o->link_header) ns_print(o, ", [bad attribute length %u]", tlv_length);
            break;
        }
        type &= 0x3fff;  // the nested and byte-order flags
        const unsigned value_length = tlv_length - tlv_header_length;
        reader value = r.sub(value_length);
        const bool cut = value.remaining() < value_length;
        if (type == nfula_payload) {
            payload = value.pos();
            payload_length = value_length;
            if (o->link_header && o->verbosity > 0)
                ns_print(o, ", payload length %u", value_length);
        } else if (o->link_header && o->verbosity > 0) {
            attribute_print(o, type, value.rest());
        } else if (o->link_header && type == nfula_prefix) {
            attribute_print(o, type, value.rest());
        }
        if (cut) break;
        // Values are padded to a multiple of 4 bytes.
        const unsigned pad = (4 - tlv_length % 4) % 4;
        if (pad && !r.skip(r.remaining() < pad ? r.remaining() : pad)) break;
    }
    if (o->link_header) ns_print(o, ", length %u: ", h->len);
    if (!payload) {
        if (!o->link_header) ns_print(o, "NFLOG, no payload");
        return unsigned(r.pos() - p);
    }
    const unsigned consumed = unsigned(payload - p);
    if (family == nflog_af_inet)
        ip_print(o, payload, payload_length);
    else if (family == nflog_af_inet6)
        ip6_print(o, payload, payload_length);
    else {
        if (!o->link_header) ns_print(o, "NFLOG, unknown family %u: ", family);
        if (!o->suppress_default_payload) {
            const byte_view rest = captured_view(o, payload);
            o->default_payload_printer(
                o, payload, unsigned(rest.size() < payload_length ? rest.size() : payload_length));
        }
    }
    return consumed;
}

}  // namespace netsift
