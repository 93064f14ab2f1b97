// Multipath TCP options (RFC 8684 section 3): the sub-option name and the
// fields of each sub-option whose length says which form it has.
#include <cinttypes>
#include <initializer_list>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/transport/transport.h"
#include "names/names.h"

namespace netsift {
namespace {

constexpr code_name mptcp_subtype_names[] = {
    {0, "capable"}, {1, "join"}, {2, "dss"},        {3, "add-addr"}, {4, "remove-addr"},
    {5, "prio"},    {6, "fail"}, {7, "fast-close"}, {8, "tcprst"},   {0, nullptr},
};

bool one_of(unsigned v, std::initializer_list<unsigned> allowed) {
    for (unsigned a : allowed)
        if (v == a) return true;
    return false;
}

// DSS (3.3): flag bits give the sizes of the data ack and the mapping.
bool print_dss(dissector_options* o, const uint8_t* p, unsigned length) {
    if (length < 4) return false;
    const uint8_t flags = p[3];
    const bool ack = flags & 0x01, ack8 = flags & 0x02, map = flags & 0x04, dsn8 = flags & 0x08;
    unsigned expected = 4 + (ack ? (ack8 ? 8 : 4) : 0) + (map ? (dsn8 ? 8 : 4) + 4 + 2 : 0);
    // The mapping may carry a 2-byte DSS checksum.
    if (length != expected && !(map && length == expected + 2)) return false;
    const uint8_t* q = p + 4;
    if (ack) {
        uint64_t v = ack8 ? load_be64(q) : load_be32(q);
        ns_print(o, " ack %" PRIu64, v);
        q += ack8 ? 8 : 4;
    }
    if (map) {
        uint64_t dsn = dsn8 ? load_be64(q) : load_be32(q);
        q += dsn8 ? 8 : 4;
        ns_print(o, " seq %" PRIu64 " subseq %u len %u", dsn, load_be32(q), load_be16(q + 4));
    }
    if (flags & 0x10) ns_print(o, " fin");
    return true;
}

// ADD_ADDR (3.4.1): the length tells the address family, a port and an HMAC.
bool print_add_addr(dissector_options* o, const uint8_t* p, unsigned length) {
    bool v4 = one_of(length, {8, 10, 16, 18});
    bool v6 = one_of(length, {20, 22, 28, 30});
    if (!v4 && !v6) return false;
    ns_print(o, " id %u %s", p[3], v4 ? getname(o, p + 4) : getname6(o, p + 4));
    unsigned base = v4 ? 8 : 20;
    if (length == base + 2 || length == base + 10) ns_print(o, ":%u", load_be16(p + base));
    return true;
}

}  // namespace

bool mptcp_print(dissector_options* o, const uint8_t* option, unsigned length, uint8_t tcp_flags) {
    (void)tcp_flags;
    // The caller has checked that all `length` bytes are captured.
    if (length < 3 || !captured(o, option, length)) return false;
    const uint8_t* p = option;
    const unsigned subtype = p[2] >> 4;
    ns_print(o, " %s", code_to_name(mptcp_subtype_names, "subtype-%u", subtype));
    switch (subtype) {
        case 0:  // MP_CAPABLE (3.1): version in the low nibble, then the keys
            if (!one_of(length, {4, 12, 20, 22, 24})) return false;
            ns_print(o, " v%u", p[2] & 0x0f);
            if (length >= 12) ns_print(o, " key 0x%016" PRIx64, load_be64(p + 4));
            return true;
        case 1:  // MP_JOIN (3.2): SYN 12, SYN/ACK 16, third ACK 24 bytes
            if (!one_of(length, {12, 16, 24})) return false;
            if (length == 24) return true;
            ns_print(o, " id %u", p[3]);
            if (p[2] & 0x01) ns_print(o, " backup");
            return true;
        case 2:
            return print_dss(o, p, length);
        case 3:
            return print_add_addr(o, p, length);
        case 4:  // REMOVE_ADDR (3.4.2): one or more address ids
            if (length < 4) return false;
            ns_print(o, " id");
            for (unsigned i = 3; i < length; i++) ns_print(o, " %u", p[i]);
            return true;
        case 5:  // MP_PRIO (3.3.8): backup bit, optional address id
            if (length != 3 && length != 4) return false;
            if (p[2] & 0x01) ns_print(o, " backup");
            if (length == 4) ns_print(o, " id %u", p[3]);
            return true;
        case 6:  // MP_FAIL (3.7): the data sequence number of the failure
            if (length != 12) return false;
            ns_print(o, " seq %" PRIu64, load_be64(p + 4));
            return true;
        case 7:  // MP_FASTCLOSE (3.5): the receiver's key
            if (length != 12) return false;
            ns_print(o, " key 0x%016" PRIx64, load_be64(p + 4));
            return true;
        case 8:  // MP_TCPRST (3.6): reason code
            if (length != 4) return false;
            ns_print(o, " reason %u", p[3]);
            return true;
        default:
            return true;
    }
}

}  // namespace netsift
