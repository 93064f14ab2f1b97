// CARP, the Common Address Redundancy Protocol of OpenBSD (carp(4)): version
// 2 advertisements, which share IP protocol 112 with VRRP. The message is 36
// bytes: version and type, virtual host ID, advertisement skew, length of the
// authentication data in 32-bit words, demotion counter, advertisement base
// (seconds), checksum, a 64-bit replay counter and a 20-byte SHA-1 HMAC.
#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/other.h"

namespace netsift {

namespace {

constexpr unsigned carp_length = 36;
constexpr unsigned carp_hmac_length = 20;

constexpr code_name carp_type_names[] = {
    {1, "advertise"},
    {0, nullptr},
};

}  // namespace

void carp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned ttl) {
    uint8_t version_type;
    if (!reader(o, p).peek_u8(version_type)) return trunc(o, "carp");
    const unsigned version = version_type >> 4;
    const unsigned type = version_type & 0x0F;
    ns_print(o, "CARPv%u-%s %u: ", version, code_to_name(carp_type_names, "unknown", type), length);
    // Like VRRP, an advertisement must be sent with TTL 255.
    if (ttl != 255) ns_print(o, "[ttl=%u!] ", ttl);
    if (version != 2 || type != 1) return;
    fixed_view<carp_length> h(nullptr);
    if (!reader(o, p).view(h)) return trunc(o, "carp");
    ns_print(o, "vhid=%u advbase=%u advskew=%u authlen=%u demote=%u counter=%llu",
             unsigned(h.u8<1>()), unsigned(h.u8<5>()), unsigned(h.u8<2>()), unsigned(h.u8<3>()),
             unsigned(h.u8<4>()), static_cast<unsigned long long>(h.be_u64<8>()));
    if (o->verbosity < 1) return;
    if (captured(o, p, length)) {
        checksum_range range{p, int32_t(length)};
        if (internet_checksum(&range, 1) != 0)
            ns_print(o, " (bad carp cksum %x!)", unsigned(h.be_u16<6>()));
    }
    ns_print(o, ", hmac ");
    reader r(h.at<16, carp_hmac_length>(), h.at<16, carp_hmac_length>() + carp_hmac_length);
    uint8_t b;
    while (r.u8(b)) ns_print(o, "%02x", unsigned(b));
}

}  // namespace netsift
