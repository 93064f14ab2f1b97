// Common Address Redundancy Protocol (OpenBSD's carp(4), version 2): the
// advertisement that IP protocol 112 carries when -T carp says it is CARP
// rather than VRRP.
#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"

namespace netsift {

void carp_print(dissector_options* o, const uint8_t* p, unsigned length, int ttl) {
    reader r(o, p);
    uint8_t first;
    if (!r.peek_u8(first)) return trunc(o, "carp");
    const unsigned version = first >> 4, type = first & 0x0f;
    ns_print(o, "CARPv%u-%s %u: ", version, type == 1 ? "advertise" : "unknown", length);
    if (version != 2 || type != 1) return;
    // Advertisements travel one hop only: anything but 255 was forwarded.
    if (ttl != 255) ns_print(o, "[ttl=%d!] ", ttl);
    fixed_view<36> h(nullptr);
    if (!r.view(h)) return trunc(o, "carp");
    ns_print(o, "vhid=%u advbase=%u advskew=%u authlen=%u demote=%u counter=%llu", h.u8<1>(),
             h.u8<5>(), h.u8<2>(), h.u8<3>(), h.u8<4>(),
             static_cast<unsigned long long>(h.be_u64<8>()));
    if (o->verbosity >= 1 && !o->no_checksum_verify && captured(o, p, length)) {
        const checksum_range range{p, int32_t(length)};
        if (internet_checksum(&range, 1) != 0) ns_print(o, " (bad carp cksum %x!)", h.be_u16<6>());
    }
    if (o->verbosity >= 2) {
        ns_print(o, " hmac=");
        const byte_view hmac(h.at<16, 20>(), 20);
        for (size_t i = 0; i < hmac.size(); i++) ns_print(o, "%02x", hmac.u8(i));
    }
}

}  // namespace netsift
