// Ad-Hoc Configuration Protocol (draft-chroboczek-ahcp) on UDP 5359:
// version 1 messages (discover, offer, request, ack, nack, release) with
// their options; version 0 packets are named but not decoded.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr uint8_t ahcp_magic = 43;

const code_name ahcp_opcode_names[] = {
    {0, "Discover"}, {1, "Offer"},   {2, "Request"}, {3, "Ack"},
    {4, "Nack"},     {5, "Release"}, {0, nullptr},
};

enum : uint8_t {
    OPT_PAD = 0,
    OPT_MANDATORY = 1,
    OPT_ORIGIN_TIME = 2,
    OPT_EXPIRES = 3,
    OPT_MY_IPV6_ADDRESS = 4,
    OPT_MY_IPV4_ADDRESS = 5,
    OPT_IPV6_PREFIX = 6,
    OPT_IPV4_PREFIX = 7,
    OPT_IPV6_ADDRESS = 8,
    OPT_IPV4_ADDRESS = 9,
    OPT_IPV6_PREFIX_DELEGATION = 10,
    OPT_IPV4_PREFIX_DELEGATION = 11,
    OPT_NAME_SERVER = 12,
    OPT_NTP_SERVER = 13,
};

const code_name ahcp_option_names[] = {
    {OPT_PAD, "Pad"},
    {OPT_MANDATORY, "Mandatory"},
    {OPT_ORIGIN_TIME, "Origin Time"},
    {OPT_EXPIRES, "Expires"},
    {OPT_MY_IPV6_ADDRESS, "My-IPv6-Address"},
    {OPT_MY_IPV4_ADDRESS, "My-IPv4-Address"},
    {OPT_IPV6_PREFIX, "IPv6 Prefix"},
    {OPT_IPV4_PREFIX, "IPv4 Prefix"},
    {OPT_IPV6_ADDRESS, "IPv6 Address"},
    {OPT_IPV4_ADDRESS, "IPv4 Address"},
    {OPT_IPV6_PREFIX_DELEGATION, "IPv6 Prefix Delegation"},
    {OPT_IPV4_PREFIX_DELEGATION, "IPv4 Prefix Delegation"},
    {OPT_NAME_SERVER, "Name Server"},
    {OPT_NTP_SERVER, "NTP Server"},
    {0, nullptr},
};

// A list of addresses of `size` bytes, each followed by a prefix length
// when `prefixes` holds; false when the list does not divide evenly.
bool address_list_print(dissector_options* o, reader& v, unsigned size, bool prefixes) {
    const unsigned item = size + (prefixes ? 1 : 0);
    if (v.remaining() % item != 0) return false;
    const char* sep = ": ";
    while (!v.empty()) {
        const uint8_t* a;
        uint8_t plen = 0;
        if (!v.bytes(size, a) || (prefixes && !v.u8(plen))) return false;
        ns_print(o, "%s%s", sep, size == 16 ? getname6(o, a) : getname(o, a));
        if (prefixes) ns_print(o, "/%u", plen);
        sep = ", ";
    }
    return true;
}

bool option_value_print(dissector_options* o, uint8_t type, reader v) {
    uint32_t u32;
    switch (type) {
        case OPT_MANDATORY:
            return v.empty();
        case OPT_ORIGIN_TIME:
        case OPT_EXPIRES:
            if (!v.be_u32(u32) || !v.empty()) return false;
            ns_print(o, ": %us", u32);
            return true;
        case OPT_MY_IPV6_ADDRESS:
        case OPT_IPV6_ADDRESS:
        case OPT_NAME_SERVER:
        case OPT_NTP_SERVER:
            return address_list_print(o, v, 16, false);
        case OPT_MY_IPV4_ADDRESS:
        case OPT_IPV4_ADDRESS:
            return address_list_print(o, v, 4, false);
        case OPT_IPV6_PREFIX:
        case OPT_IPV6_PREFIX_DELEGATION:
            return address_list_print(o, v, 16, true);
        case OPT_IPV4_PREFIX:
        case OPT_IPV4_PREFIX_DELEGATION:
            return address_list_print(o, v, 4, true);
        default:
            print_unknown_data(o, v.pos(), "\n\t    ", int(v.remaining()));
            return true;
    }
}

}  // namespace

void ahcp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r = reader(o, p).sub(length);
    const bool cut = r.remaining() < length;
    uint8_t magic, version;
    if (!r.u8(magic) || !r.u8(version)) return (void)ns_print(o, "AHCP [|ahcp]");
    if (magic != ahcp_magic) return (void)ns_print(o, "AHCP (invalid magic %u)", magic);
    ns_print(o, "AHCP Version %u", version);
    if (version != 1) {
        ns_print(o, ", length %u", length);
        return;
    }
    uint8_t opcode;
    uint32_t nonce;
    uint16_t body_length;
    if (!r.u8(opcode) || !r.skip(1) || !r.be_u32(nonce) || !r.be_u16(body_length))
        return (void)ns_print(o, " [|ahcp]");
    ns_print(o, ", %s, nonce 0x%08x, body length %u",
             code_to_name(ahcp_opcode_names, "Unknown-%u", opcode), nonce, body_length);
    if (body_length > r.remaining() && !cut) return (void)ns_print(o, " [bad body length]");
    if (o->verbosity == 0) return;
    reader body = r.sub(body_length);
    while (!body.empty()) {
        uint8_t type, option_length;
        if (!body.u8(type)) break;
        ns_print(o, "\n\t  %s (%u)", code_to_name(ahcp_option_names, "Unknown", type), type);
        if (type == OPT_PAD) continue;
        if (!body.u8(option_length)) break;
        ns_print(o, ", length %u", option_length);
        reader v = body.sub(option_length);
        if (v.remaining() < option_length) {
            if (!cut) return (void)ns_print(o, " [bad option length]");
            break;
        }
        if (!option_value_print(o, type, v)) ns_print(o, " [bad length]");
    }
    if (cut) ns_print(o, " [|ahcp]");
}

}  // namespace netsift
