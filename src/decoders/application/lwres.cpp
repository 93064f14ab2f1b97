// The lightweight resolver protocol of BIND 9 (lwres, version 0, UDP port
// 921; lib/lwres in the BIND 9 sources describes the wire format): a 28-byte
// header, then by opcode a no-op, get-addresses-by-name, get-name-by-address
// or get-rdata-by-name request or response. Names are a 16-bit length, the
// name and a NUL.
#include <algorithm>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr size_t lwres_header_length = 28;
constexpr uint16_t lwres_flag_response = 0x0001;

enum lwres_opcode : uint32_t {
    lwres_noop = 0x00000000,
    lwres_getaddrsbyname = 0x00010001,
    lwres_getnamebyaddr = 0x00010002,
    lwres_getrdatabyname = 0x00010003,
};

constexpr code_name lwres_opcode_names[] = {{lwres_noop, "noop"},
                                            {lwres_getaddrsbyname, "getaddrsbyname"},
                                            {lwres_getnamebyaddr, "getnamebyaddr"},
                                            {lwres_getrdatabyname, "getrdatabyname"},
                                            {0, nullptr}};

constexpr code_name lwres_result_names[] = {{0, "ok"},
                                            {1, "nomemory"},
                                            {2, "timeout"},
                                            {3, "notfound"},
                                            {4, "unexpectedend"},
                                            {5, "failure"},
                                            {6, "ioerror"},
                                            {7, "notimplemented"},
                                            {8, "unexpected"},
                                            {9, "trailingdata"},
                                            {10, "incomplete"},
                                            {11, "retry"},
                                            {12, "typenotfound"},
                                            {13, "toolarge"},
                                            {0, nullptr}};

// lwres address families (the lwres_addrtype bits of a request).
constexpr code_name lwres_family_names[] = {{1, "IPv4"}, {2, "IPv6"}, {0, nullptr}};

constexpr code_name dns_type_names[] = {{1, "A"},       {2, "NS"},     {5, "CNAME"}, {6, "SOA"},
                                        {12, "PTR"},    {15, "MX"},    {16, "TXT"},  {28, "AAAA"},
                                        {33, "SRV"},    {35, "NAPTR"}, {43, "DS"},   {46, "RRSIG"},
                                        {48, "DNSKEY"}, {255, "ANY"},  {0, nullptr}};

// A counted name: 16-bit length, the name, a NUL. Prints " name"; false
// when it is not at hand.
bool print_name(dissector_options* o, reader& r) {
    uint16_t n = 0;
    byte_view name;
    uint8_t nul = 0;
    if (!r.be_u16(n) || !r.view_bytes(n, name) || !r.u8(nul)) return false;
    ns_print(o, " ");
    for (size_t i = 0; i < name.size(); ++i) print_safe_char(o, name.u8(i));
    return true;
}

// An address: 32-bit family, 16-bit length, the address.
bool print_address(dissector_options* o, reader& r) {
    uint32_t family = 0;
    uint16_t n = 0;
    byte_view a;
    if (!r.be_u32(family) || !r.be_u16(n) || !r.view_bytes(n, a)) return false;
    if (family == 1 && n == 4)
        ns_print(o, " %s", getname(o, a.data()));
    else if (family == 2 && n == 16)
        ns_print(o, " %s", getname6(o, a.data()));
    else
        ns_print(o, " family %u length %u", family, unsigned(n));
    return true;
}

bool print_aliases(dissector_options* o, reader& r, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        if (i == 0) ns_print(o, " aliases");
        if (!print_name(o, r)) return false;
    }
    return true;
}

bool print_request(dissector_options* o, reader& r, uint32_t opcode) {
    uint32_t flags = 0, word = 0;
    uint16_t rdclass = 0, rdtype = 0, data_length = 0;
    switch (opcode) {
        case lwres_noop:
            if (!r.be_u16(data_length)) return false;
            ns_print(o, " data %u", unsigned(data_length));
            return r.skip(data_length);
        case lwres_getaddrsbyname:
            if (!r.be_u32(flags) || !r.be_u32(word)) return false;
            if (o->verbosity >= 1) ns_print(o, " flags 0x%x", flags);
            ns_print(o, " addrtypes %s", bits_to_names(lwres_family_names, "0x%x", word));
            return print_name(o, r);
        case lwres_getnamebyaddr:
            if (!r.be_u32(flags)) return false;
            if (o->verbosity >= 1) ns_print(o, " flags 0x%x", flags);
            return print_address(o, r);
        case lwres_getrdatabyname:
            if (!r.be_u32(flags) || !r.be_u16(rdclass) || !r.be_u16(rdtype)) return false;
            if (o->verbosity >= 1) ns_print(o, " flags 0x%x", flags);
            ns_print(o, " class %u type %s", unsigned(rdclass),
                     code_to_name(dns_type_names, "%u", rdtype));
            return print_name(o, r);
        default:
            return true;
    }
}

bool print_response(dissector_options* o, reader& r, uint32_t opcode) {
    uint32_t flags = 0, ttl = 0;
    uint16_t aliases = 0, addresses = 0, rdclass = 0, rdtype = 0, rdatas = 0, sigs = 0,
             data_length = 0;
    switch (opcode) {
        case lwres_noop:
            if (!r.be_u16(data_length)) return false;
            ns_print(o, " data %u", unsigned(data_length));
            return r.skip(data_length);
        case lwres_getaddrsbyname:
            if (!r.be_u32(flags) || !r.be_u16(aliases) || !r.be_u16(addresses)) return false;
            if (o->verbosity >= 1) ns_print(o, " flags 0x%x", flags);
            if (!print_name(o, r)) return false;
            if (o->verbosity >= 1 && !print_aliases(o, r, aliases)) return false;
            if (o->verbosity == 0) {
                // Skip the aliases to reach the addresses.
                for (unsigned i = 0; i < aliases; ++i) {
                    uint16_t n = 0;
                    if (!r.be_u16(n) || !r.skip(n + 1u)) return false;
                }
            }
            ns_print(o, " addrs %u", unsigned(addresses));
            for (unsigned i = 0; i < addresses; ++i)
                if (!print_address(o, r)) return false;
            return true;
        case lwres_getnamebyaddr:
            if (!r.be_u32(flags) || !r.be_u16(aliases)) return false;
            if (o->verbosity >= 1) ns_print(o, " flags 0x%x", flags);
            return print_name(o, r) && (o->verbosity == 0 || print_aliases(o, r, aliases));
        case lwres_getrdatabyname:
            if (!r.be_u32(flags) || !r.be_u16(rdclass) || !r.be_u16(rdtype) || !r.be_u32(ttl) ||
                !r.be_u16(rdatas) || !r.be_u16(sigs))
                return false;
            if (o->verbosity >= 1) ns_print(o, " flags 0x%x", flags);
            ns_print(o, " class %u type %s ttl %u rdatas %u sigs %u", unsigned(rdclass),
                     code_to_name(dns_type_names, "%u", rdtype), ttl, unsigned(rdatas),
                     unsigned(sigs));
            if (!print_name(o, r)) return false;
            if (o->verbosity >= 1) {
                for (unsigned i = 0; i < unsigned(rdatas) + sigs; ++i) {
                    uint16_t n = 0;
                    if (!r.be_u16(n)) return false;
                    ns_print(o, " %s[%u]", i < rdatas ? "rdata" : "sig", unsigned(n));
                    if (!r.skip(n)) return false;
                }
            }
            return true;
        default:
            return true;
    }
}

}  // namespace

void lwres_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<lwres_header_length> h(nullptr);
    ns_print(o, " lwres");
    if (!r.view(h)) return trunc(o, "lwres");
    const uint16_t version = h.be_u16<4>();
    const uint16_t flags = h.be_u16<6>();
    const uint32_t opcode = h.be_u32<12>();
    const bool response = flags & lwres_flag_response;
    ns_print(o, " v%u", unsigned(version));
    if (version != 0) {
        ns_print(o, ", length %u", length);
        return;
    }
    ns_print(o, " %s%s", code_to_name(lwres_opcode_names, "opcode 0x%x", opcode),
             response ? " response" : "");
    ns_print(o, " serial %u", h.be_u32<8>());
    if (response) ns_print(o, " result %s", code_to_name(lwres_result_names, "%u", h.be_u32<16>()));
    if (o->verbosity >= 1)
        ns_print(o, " pktflags 0x%x recvlen %u authtype %u authlen %u", unsigned(flags),
                 h.be_u32<20>(), unsigned(h.be_u16<24>()), unsigned(h.be_u16<26>()));
    const uint32_t declared = h.be_u32<0>();
    if (declared != length) ns_print(o, " [length %u, datagram %u]", declared, length);
    if (declared < lwres_header_length) return;
    const size_t body_length = std::min<size_t>(declared, length) - lwres_header_length;
    reader body = r.sub(body_length);
    // A read that fails inside a fully captured body met a lying count.
    const bool clipped = body.remaining() < body_length;
    auto stop = [&] {
        if (clipped)
            trunc(o, "lwres");
        else
            ns_print(o, " [bad length]");
    };
    if (!body.skip(h.be_u16<26>())) return stop();  // the authenticator
    // A response that failed carries no body.
    if (response && h.be_u32<16>() != 0) return;
    if (!(response ? print_response(o, body, opcode) : print_request(o, body, opcode)))
        return stop();
}

}  // namespace netsift
