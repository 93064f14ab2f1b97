// Virtual Router Redundancy Protocol advertisements, version 2 (RFC 3768)
// and version 3 (RFC 5798), IP protocol 112.
#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name vrrp_type_names[] = {
    {1, "Advertisement"},
    {0, nullptr},
};

constexpr code_name vrrp_auth_type_names[] = {
    {0, "none"},
    {1, "simple"},
    {2, "ah"},
    {0, nullptr},
};

constexpr unsigned vrrp_advertisement = 1;
constexpr unsigned vrrp_auth_simple = 1;
constexpr unsigned vrrp_auth_data_length = 8;

void vrrp_truncated(dissector_options* o) {
    trunc(o, "vrrp");
}

// Version 3 over IPv6 (RFC 5798 section 5.1) carries IPv6 addresses and
// sums over the IPv6 pseudo-header; everything else is IPv4.
bool over_ipv6(dissector_options* o, const uint8_t* ip_header) {
    uint8_t first;
    return ip_header != nullptr && reader(o, ip_header).peek_u8(first) && (first >> 4) == 6;
}

}  // namespace

void vrrp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
                unsigned ttl) {
    reader r(o, p);
    uint8_t version_type;
    if (!r.u8(version_type)) return vrrp_truncated(o);
    const unsigned version = version_type >> 4;
    const unsigned type = version_type & 0x0F;
    ns_print(o, "VRRPv%u, %s", version, code_to_name(vrrp_type_names, "unknown type (%u)", type));
    // RFC 3768 section 7.1: an advertisement not sent with TTL 255 may have
    // been forwarded from off the link.
    if (ttl != 255) ns_print(o, ", (ttl %u)", ttl);
    if ((version != 2 && version != 3) || type != vrrp_advertisement) return;

    uint8_t vrid, priority, count, byte4, byte5;
    if (!r.u8(vrid) || !r.u8(priority)) return vrrp_truncated(o);
    ns_print(o, ", vrid %u, prio %u", unsigned(vrid), unsigned(priority));
    if (!r.u8(count) || !r.u8(byte4) || !r.u8(byte5)) return vrrp_truncated(o);
    if (version == 2) {
        ns_print(o, ", authtype %s", code_to_name(vrrp_auth_type_names, nullptr, byte4));
        ns_print(o, ", intvl %us, length %u", unsigned(byte5), length);
    } else {
        // A 12-bit interval in centiseconds.
        ns_print(o, ", intvl %ucs, length %u", (byte4 & 0x0Fu) * 256 + byte5, length);
    }
    if (o->verbosity == 0) return;

    const bool ipv6 = version == 3 && over_ipv6(o, ip_header);
    if (captured(o, p, length) && length >= 8) {
        uint16_t sum;
        if (version == 2) {
            checksum_range range{p, int32_t(length)};
            sum = internet_checksum(&range, 1);
        } else if (ip_header == nullptr) {
            sum = 0;  // no pseudo-header to sum over
        } else if (ipv6) {
            sum = pseudo_header_checksum_v6(o, ip_header, p, length, length, 112);
        } else {
            sum = pseudo_header_checksum_v4(o, ip_header, p, length, length, 112);
        }
        uint16_t field;
        if (sum != 0 && reader(o, p + 6).peek_be16(field))
            ns_print(o, ", (bad vrrp cksum %x)", unsigned(field));
    }

    ns_print(o, ", addrs");
    if (count > 1) ns_print(o, "(%d)", int(count));
    ns_print(o, ":");
    if (!r.skip(2)) return vrrp_truncated(o);  // the checksum
    for (unsigned i = 0; i < count; i++) {
        const uint8_t* address;
        if (!r.bytes(ipv6 ? 16 : 4, address)) return vrrp_truncated(o);
        ns_print(o, "%c%s", i == 0 ? ' ' : ',', ipv6 ? getname6(o, address) : getname(o, address));
    }
    if (version == 2 && byte4 == vrrp_auth_simple) {
        const uint8_t* auth;
        if (!r.bytes(vrrp_auth_data_length, auth)) return vrrp_truncated(o);
        ns_print(o, " auth \"");
        (void)print_escaped_n(o, auth, vrrp_auth_data_length, o->snap_end);
        ns_print(o, "\"");
    }
}

}  // namespace netsift
