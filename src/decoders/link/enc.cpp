// OpenBSD's IPsec tap interface enc(4) (DLT_ENC): a 12-byte header of the
// address family (host byte order), the SPI and the security flags, then the
// IPv4 or IPv6 datagram as it looked before encryption or after decryption.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"
#include "decoders/network/network.h"

namespace netsift {

namespace {

constexpr unsigned enc_header_length = 12;
constexpr uint32_t enc_af_inet = 2, enc_af_inet6 = 24;

// M_CONF, M_AUTH and M_AUTH_AH of OpenBSD's mbuf flags.
constexpr code_name enc_flag_names[] = {
    {0x0400, "confidential"}, {0x0800, "authentic"}, {0x2000, "authentic AH"}, {0, nullptr},
};

uint32_t host_order_family(uint32_t le) {
    // A big-endian writer's family shows up byte-swapped.
    if (le > 0xffff) le = (le >> 24) | (le >> 8 & 0xff00) | (le << 8 & 0xff0000) | (le << 24);
    return le;
}

}  // namespace

unsigned enc_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    fixed_view<enc_header_length> eh(nullptr);
    if (h->caplen < enc_header_length || h->len < enc_header_length || !r.view(eh)) {
        trunc(o, "enc");
        return h->caplen;
    }
    const uint32_t family = host_order_family(eh.le_u32<0>());
    uint32_t flags = eh.le_u32<8>();
    if (flags > 0xffff) flags = host_order_family(flags);
    const unsigned length = h->len - enc_header_length;
    ns_print(o, "(%s): SPI 0x%08x: ",
             flags & 0x2c00 ? bits_to_names(enc_flag_names, "0x%x", flags & 0x2c00) : "unprotected",
             eh.be_u32<4>());
    if (family == enc_af_inet) {
        ip_print(o, r.pos(), length);
    } else if (family == enc_af_inet6) {
        ip6_print(o, r.pos(), length);
    } else {
        ns_print(o, "family %u, length %u", family, length);
        if (!o->suppress_default_payload)
            o->default_payload_printer(o, r.pos(), unsigned(r.remaining()));
    }
    return enc_header_length;
}

}  // namespace netsift
