// Solaris IP observability devices (DLT_IPNET): a 24-byte dl_ipnetinfo
// header (version, address family, hook, packet length, interface and zone
// ids, all in network byte order) in front of an IPv4 or IPv6 datagram.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"
#include "decoders/network/network.h"

namespace netsift {

namespace {

constexpr unsigned ipnet_header_length = 24;
constexpr uint8_t ipnet_af_inet = 2;
constexpr uint8_t ipnet_af_inet6 = 26;

constexpr code_name ipnet_family_names[] = {
    {ipnet_af_inet, "IPv4"}, {ipnet_af_inet6, "IPv6"}, {0, nullptr},
};
constexpr code_name ipnet_hook_names[] = {
    {1, "inbound"}, {2, "outbound"}, {3, "local"}, {0, nullptr},
};

}  // namespace

unsigned ipnet_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<ipnet_header_length> ih(nullptr);
    if (h->caplen < ipnet_header_length || h->len < ipnet_header_length || !r.view(ih)) {
        trunc(o, "ipnet");
        return h->caplen;
    }
    const uint8_t family = ih.u8<1>();
    const unsigned length = h->len - ipnet_header_length;
    if (o->link_header) {
        ns_print(o, "IPNET %s, family %s (%u)",
                 code_to_name(ipnet_hook_names, "hook %u", ih.be_u16<2>()),
                 code_to_name(ipnet_family_names, "Unknown", family), family);
        if (o->verbosity > 0)
            ns_print(o, ", version %u, ifindex %u, group ifindex %u, zone %u > %u", ih.u8<0>(),
                     ih.be_u32<8>(), ih.be_u32<12>(), ih.be_u32<16>(), ih.be_u32<20>());
        ns_print(o, ", length %u: ", h->len);
    }
    if (family == ipnet_af_inet) {
        ip_print(o, r.pos(), length);
    } else if (family == ipnet_af_inet6) {
        ip6_print(o, r.pos(), length);
    } else {
        if (!o->link_header) ns_print(o, "IPNET, family Unknown (%u), length %u: ", family, h->len);
        if (!o->suppress_default_payload)
            o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    }
    return ipnet_header_length;
}

}  // namespace netsift
