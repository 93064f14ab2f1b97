// Juniper Networks capture headers (the DLT_JUNIPER_* link types): the magic
// "MGC", a flags byte (direction, layer 2 header stripped, extension
// present), an optional extension of TLVs describing the interface (its
// length from the packet, checked against the capture before use), and then
// a PIC-specific cookie before the frame in the PIC's link type.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_types.h"
#include "decoders/link/ppp.h"
#include "decoders/network/network.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned juniper_magic = 0x4d4743;  // "MGC"
constexpr uint8_t flag_direction_in = 0x01;
constexpr uint8_t flag_no_l2 = 0x02;
constexpr uint8_t flag_extension = 0x80;

constexpr code_name juniper_ext_names[] = {
    {1, "Device Interface Index"}, {2, "Device Interface Name"}, {3, "Device Media Type"},
    {4, "Logical Interface Index"}, {5, "Logical Unit Number"}, {6, "Logical Interface Encapsulation"},
    {7, "TTP Device Media Type"}, {8, "TTP Logical Interface Encapsulation"}, {0, nullptr},
};

// What one link type adds after the common header.
struct juniper_pic {
    const char* name;
    unsigned cookie_length;
};

// The common header; returns its length with the PIC cookie, 0 when the
// packet is cut or not a Juniper capture (the marker is printed then).
unsigned juniper_header(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p,
                        const juniper_pic& pic, uint8_t& flags) {
    reader r(o, p);
    uint32_t magic = 0;
    if (!r.be_u24(magic) || !r.u8(flags)) {
        trunc(o, "juniper");
        return 0;
    }
    if (magic != juniper_magic) {
        ns_print(o, "Juniper %s, no magic-number found", pic.name);
        return 0;
    }
    if (o->link_header)
        ns_print(o, "Juniper PIC %s, %s", pic.name, flags & flag_direction_in ? "In" : "Out");
    if (flags & flag_extension) {
        uint16_t ext_length = 0;
        if (!r.be_u16(ext_length)) {
            trunc(o, "juniper");
            return 0;
        }
        if (ext_length > r.remaining()) {
            ns_print(o, "%s[|juniper]", o->link_header ? ", " : "");
            return 0;
        }
        reader ext = r.sub(ext_length);
        while (!ext.empty()) {
            uint8_t type = 0, length = 0;
            byte_view v;
            if (!ext.u8(type) || !ext.u8(length) || !ext.view_bytes(length, v)) {
                if (o->link_header) ns_print(o, ", [bad extension TLV]");
                break;
            }
            if (!o->link_header || o->verbosity == 0) continue;
            ns_print(o, ", %s", code_to_name(juniper_ext_names, "TLV %u", type));
            if (type == 2) {
                ns_print(o, " ");
                print_escaped_n(o, v.data(), unsigned(v.size()), v.data() + v.size());
            } else if (v.size() == 1 || v.size() == 2 || v.size() == 4) {
                // JUNOS writes the integer TLVs in little-endian order.
                uint32_t value = 0;
                for (size_t i = v.size(); i-- > 0;) value = value << 8 | v.u8(i);
                ns_print(o, " %u", value);
            } else {
                ns_print(o, " length %zu", v.size());
            }
        }
    }
    unsigned cookie = pic.cookie_length;
    if (flags & flag_no_l2) cookie = 0;
    byte_view cookie_bytes;
    if (!r.view_bytes(cookie, cookie_bytes)) {
        if (o->link_header) ns_print(o, ", ");
        trunc(o, "juniper");
        return 0;
    }
    if (o->link_header && cookie && o->verbosity > 0) {
        ns_print(o, ", cookie 0x");
        for (size_t i = 0; i < cookie_bytes.size(); i++) ns_print(o, "%02x", cookie_bytes.u8(i));
    }
    const unsigned header_length = unsigned(r.pos() - p);
    if (header_length > h->caplen) {
        trunc(o, "juniper");
        return 0;
    }
    if (o->link_header) ns_print(o, ", length %u: ", h->len);
    return header_length;
}

struct juniper_payload {
    const uint8_t* p;
    unsigned length;
    unsigned caplen;
};

juniper_payload payload_after(const pcap_pkthdr* h, const uint8_t* p, unsigned header_length) {
    return {p + header_length, h->len > header_length ? h->len - header_length : 0,
            h->caplen - header_length};
}

// With the layer 2 header stripped the payload is an IP datagram.
unsigned juniper_ip(dissector_options* o, const juniper_payload& pl, unsigned header_length) {
    ip_any_print(o, pl.p, pl.length);
    return header_length;
}

template <const juniper_pic& pic, unsigned (*decode)(dissector_options*, const juniper_payload&)>
unsigned juniper_link(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    uint8_t flags = 0;
    const unsigned header_length = juniper_header(o, h, p, pic, flags);
    if (!header_length) return h->caplen;
    const juniper_payload pl = payload_after(h, p, header_length);
    if (flags & flag_no_l2) return juniper_ip(o, pl, header_length);
    return header_length + decode(o, pl);
}

unsigned as_ether(dissector_options* o, const juniper_payload& pl) {
    return ether_print(o, pl.p, pl.length, pl.caplen, nullptr, nullptr);
}
unsigned as_ppp(dissector_options* o, const juniper_payload& pl) { return ppp_print(o, pl.p, pl.length); }
unsigned as_fr(dissector_options* o, const juniper_payload& pl) { return fr_print(o, pl.p, pl.length); }
unsigned as_mfr(dissector_options* o, const juniper_payload& pl) { return mfr_print(o, pl.p, pl.length); }
unsigned as_chdlc(dissector_options* o, const juniper_payload& pl) {
    return chdlc_print(o, pl.p, pl.length);
}
unsigned as_atm(dissector_options* o, const juniper_payload& pl) {
    return atm_llc_print(o, pl.p, pl.length, pl.caplen, true);
}
// PPPoE over ATM: an EtherType, then the PPPoE header.
unsigned as_ethertype(dissector_options* o, const juniper_payload& pl) {
    reader r(o, pl.p);
    uint16_t type = 0;
    if (!r.be_u16(type)) return trunc(o, "juniper"), 0;
    if (!ethertype_dispatch(o, type, r.pos(), pl.length > 2 ? pl.length - 2 : 0,
                            unsigned(r.remaining()))) {
        ns_print(o, "ethertype %s (0x%04x)", code_to_name(ethertype_names, "Unknown", type), type);
        if (!o->suppress_default_payload)
            o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    }
    return 2;
}
// GGSN: protocol, flags and VLAN id, then IPv4 (2) or IPv6 (6).
unsigned as_ggsn(dissector_options* o, const juniper_payload& pl) {
    reader r(o, pl.p);
    fixed_view<4> g(nullptr);
    if (!r.view(g)) return trunc(o, "juniper"), 0;
    const uint8_t protocol = g.u8<0>();
    if (o->link_header) ns_print(o, "proto %u, flags 0x%02x, vlan %u: ", protocol, g.u8<1>(), g.be_u16<2>());
    const unsigned length = pl.length > 4 ? pl.length - 4 : 0;
    if (protocol == 2) ip_print(o, r.pos(), length);
    else if (protocol == 6) ip6_print(o, r.pos(), length);
    else ns_print(o, "GGSN, unknown protocol %u, length %u", protocol, length);
    return 4;
}
// ES (IPsec) PIC: SA index, TTL, type, SPI and the tunnel endpoints.
unsigned as_es(dissector_options* o, const juniper_payload& pl) {
    reader r(o, pl.p);
    fixed_view<16> e(nullptr);
    if (!r.view(e)) return trunc(o, "juniper"), 0;
    ns_print(o, "ES SA index %u, ttl %u, type %u, SPI 0x%08x, %u.%u.%u.%u > %u.%u.%u.%u: ",
             e.be_u16<0>(), e.u8<2>(), e.u8<3>(), e.be_u32<4>(), e.u8<8>(), e.u8<9>(), e.u8<10>(),
             e.u8<11>(), e.u8<12>(), e.u8<13>(), e.u8<14>(), e.u8<15>());
    ip_print(o, r.pos(), pl.length > 16 ? pl.length - 16 : 0);
    return 16;
}
// Services PIC: service id, flags, service set id and the ingress interface.
unsigned as_services(dissector_options* o, const juniper_payload& pl) {
    reader r(o, pl.p);
    fixed_view<8> s(nullptr);
    if (!r.view(s)) return trunc(o, "juniper"), 0;
    if (o->link_header)
        ns_print(o, "service-id %u, flags 0x%02x, service-set-id 0x%04x, iif %u: ", s.u8<0>(),
                 s.u8<1>(), s.be_u16<2>(), s.be_u32<4>());
    ip_any_print(o, r.pos(), pl.length > 8 ? pl.length - 8 : 0);
    return 8;
}
// Monitoring PIC: packet type, direction, ingress interface, service id.
unsigned as_monitor(dissector_options* o, const juniper_payload& pl) {
    reader r(o, pl.p);
    fixed_view<8> m(nullptr);
    if (!r.view(m)) return trunc(o, "juniper"), 0;
    if (o->link_header)
        ns_print(o, "type %u, direction %u, iif %u, service-id %u: ", m.u8<0>(), m.u8<1>(),
                 m.be_u16<2>(), m.be_u32<4>());
    ip_any_print(o, r.pos(), pl.length > 8 ? pl.length - 8 : 0);
    return 8;
}

constexpr juniper_pic pic_mlppp{"MLPPP", 2}, pic_mlfr{"MLFR", 2}, pic_es{"ES", 0},
    pic_ggsn{"GGSN", 0}, pic_mfr{"MFR", 4}, pic_atm2{"ATM2", 8}, pic_services{"Services", 0},
    pic_atm1{"ATM1", 4}, pic_monitor{"Monitor", 0}, pic_pppoe{"PPPoE", 0},
    pic_pppoe_atm{"PPPoE ATM", 0}, pic_ether{"Ethernet", 0}, pic_ppp{"PPP", 0},
    pic_frelay{"Frame-Relay", 0}, pic_chdlc{"C-HDLC", 0};

}  // namespace

unsigned juniper_mlppp_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_mlppp, as_ppp>(o, h, p);
}
unsigned juniper_mlfr_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_mlfr, as_fr>(o, h, p);
}
unsigned juniper_es_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_es, as_es>(o, h, p);
}
unsigned juniper_ggsn_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_ggsn, as_ggsn>(o, h, p);
}
unsigned juniper_mfr_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_mfr, as_mfr>(o, h, p);
}
unsigned juniper_atm2_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_atm2, as_atm>(o, h, p);
}
unsigned juniper_services_link_print(dissector_options* o, const pcap_pkthdr* h,
                                     const uint8_t* p) {
    return juniper_link<pic_services, as_services>(o, h, p);
}
unsigned juniper_atm1_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_atm1, as_atm>(o, h, p);
}
unsigned juniper_monitor_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_monitor, as_monitor>(o, h, p);
}
unsigned juniper_pppoe_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_pppoe, as_ether>(o, h, p);
}
unsigned juniper_pppoe_atm_link_print(dissector_options* o, const pcap_pkthdr* h,
                                      const uint8_t* p) {
    return juniper_link<pic_pppoe_atm, as_ethertype>(o, h, p);
}
unsigned juniper_ether_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_ether, as_ether>(o, h, p);
}
unsigned juniper_ppp_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_ppp, as_ppp>(o, h, p);
}
unsigned juniper_frelay_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_frelay, as_fr>(o, h, p);
}
unsigned juniper_chdlc_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return juniper_link<pic_chdlc, as_chdlc>(o, h, p);
}

}  // namespace netsift
