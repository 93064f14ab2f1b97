// Optimized Link State Routing (RFC 3626) on UDP 698, over IPv4 or IPv6
// (addresses of 4 or 16 bytes): HELLO, TC, MID and HNA messages, and the
// link-quality HELLO and TC of the olsr.org implementation (types 201, 202),
// which add a link quality and a neighbour link quality byte per address.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

enum : uint8_t {
    OLSR_HELLO = 1,
    OLSR_TC = 2,
    OLSR_MID = 3,
    OLSR_HNA = 4,
    OLSR_POWERINFO = 128,
    OLSR_NAMESERVICE = 130,
    OLSR_HELLO_LQ = 201,
    OLSR_TC_LQ = 202,
};

const code_name olsr_message_names[] = {
    {OLSR_HELLO, "Hello"},
    {OLSR_TC, "TC"},
    {OLSR_MID, "MID"},
    {OLSR_HNA, "HNA"},
    {OLSR_POWERINFO, "Powerinfo"},
    {OLSR_NAMESERVICE, "Nameservice"},
    {OLSR_HELLO_LQ, "Hello-LQ"},
    {OLSR_TC_LQ, "TC-LQ"},
    {0, nullptr},
};

const char* const link_type_names[] = {"Unspecified", "Asymmetric", "Symmetric", "Lost"};
const char* const neighbor_type_names[] = {"Not-Neighbor", "Symmetric", "Symmetric-MPR", "unknown"};

// RFC 3626 18.3: a validity time byte of mantissa a (high nibble) and
// exponent b is 1/16 s * (1 + a/16) * 2^b.
void time_print(dissector_options* o, const char* label, uint8_t t) {
    const unsigned a = t >> 4, b = t & 0x0f;
    const unsigned long long sixteenths_x16 = (16ull + a) << b;  // in 1/256 s
    ns_print(o, ", %s %llu.%03llus", label, sixteenths_x16 / 256,
             sixteenths_x16 % 256 * 1000 / 256);
}

const char* address_text(dissector_options* o, const uint8_t* a, bool ipv6) {
    return ipv6 ? getname6(o, a) : getname(o, a);
}

// A list of addresses, each followed by two link quality bytes in the LQ
// messages.
bool address_list_print(dissector_options* o, reader& r, bool ipv6, bool lq) {
    const unsigned size = ipv6 ? 16 : 4;
    while (!r.empty()) {
        const uint8_t* a;
        uint8_t quality, neighbor_quality;
        if (!r.bytes(size, a)) return false;
        ns_print(o, " %s", address_text(o, a, ipv6));
        if (lq) {
            if (!r.u8(quality) || !r.u8(neighbor_quality) || !r.skip(2)) return false;
            ns_print(o, " (%u/%u)", quality, neighbor_quality);
        }
    }
    return true;
}

bool hello_print(dissector_options* o, reader& r, bool ipv6, bool lq) {
    uint8_t htime, willingness;
    if (!r.skip(2) || !r.u8(htime) || !r.u8(willingness)) return false;
    time_print(o, "hello-time", htime);
    ns_print(o, ", MPR willingness %u", willingness);
    while (!r.empty()) {
        uint8_t code;
        uint16_t size;
        if (!r.u8(code) || !r.skip(1) || !r.be_u16(size) || size < 4) return false;
        ns_print(o, "\n\t      link-type %s, neighbor-type %s, len %u:", link_type_names[code & 3],
                 neighbor_type_names[(code >> 2) & 3], size);
        reader block = r.sub(size - 4u);
        if (block.remaining() < size - 4u) return false;
        if (!address_list_print(o, block, ipv6, lq)) return false;
    }
    return true;
}

}  // namespace

void olsr_print(dissector_options* o, const uint8_t* p, unsigned length, int is_ipv6) {
    const bool ipv6 = is_ipv6 != 0;
    const unsigned address_size = ipv6 ? 16 : 4;
    reader r = reader(o, p).sub(length);
    const bool cut = r.remaining() < length;
    uint16_t packet_length, packet_seq;
    if (!r.be_u16(packet_length) || !r.be_u16(packet_seq))
        return (void)ns_print(o, "OLSRv%u [|olsr]", ipv6 ? 6 : 4);
    ns_print(o, "OLSRv%u, seq 0x%04x, length %u", ipv6 ? 6 : 4, packet_seq, packet_length);
    if (packet_length != length) ns_print(o, " [bad length %u != %u]", packet_length, length);
    while (!r.empty()) {
        uint8_t type, vtime, ttl, hops;
        uint16_t size, message_seq;
        const uint8_t* originator;
        if (!r.u8(type) || !r.u8(vtime) || !r.be_u16(size) || !r.bytes(address_size, originator) ||
            !r.u8(ttl) || !r.u8(hops) || !r.be_u16(message_seq))
            break;
        const unsigned header = 8 + address_size;
        if (o->verbosity == 0) {
            // One line: each message by type and originator.
            ns_print(o, ", %s from %s", code_to_name(olsr_message_names, "Unknown (%u)", type),
                     address_text(o, originator, ipv6));
            if (size < header) return (void)ns_print(o, " [bad message length]");
            reader skipped = r.sub(size - header);
            if (skipped.remaining() < size - header) {
                if (!cut) return (void)ns_print(o, " [bad message length]");
                break;
            }
            continue;
        }
        ns_print(o, "\n\t%s Message (%#04x), originator %s, ttl %u, hop %u",
                 code_to_name(olsr_message_names, "Unknown", type), type,
                 address_text(o, originator, ipv6), ttl, hops);
        ns_print(o, "\n\t  vtime");
        time_print(o, "valid", vtime);
        ns_print(o, ", msg-seq 0x%04x, length %u", message_seq, size);
        if (size < header) return (void)ns_print(o, " [bad message length]");
        reader m = r.sub(size - header);
        const bool message_cut = m.remaining() < size - header;
        if (message_cut && !cut) return (void)ns_print(o, " [bad message length]");
        bool ok = true;
        uint16_t ansn;
        switch (type) {
            case OLSR_HELLO:
            case OLSR_HELLO_LQ:
                ns_print(o, "\n\t   ");
                ok = hello_print(o, m, ipv6, type == OLSR_HELLO_LQ);
                break;
            case OLSR_TC:
            case OLSR_TC_LQ:
                if (!(ok = m.be_u16(ansn) && m.skip(2))) break;
                ns_print(o, "\n\t    advertised neighbor seq 0x%04x:", ansn);
                ok = address_list_print(o, m, ipv6, type == OLSR_TC_LQ);
                break;
            case OLSR_MID:
                ns_print(o, "\n\t    interface addresses:");
                ok = address_list_print(o, m, ipv6, false);
                break;
            case OLSR_HNA:
                ns_print(o, "\n\t    networks:");
                while (ok && !m.empty()) {
                    const uint8_t* network;
                    byte_view mask;
                    ok = m.bytes(address_size, network) && m.view_bytes(address_size, mask);
                    if (!ok) break;
                    const int prefix = ipv6 ? mask6_to_prefix_len(mask.data())
                                            : mask_to_prefix_len(mask.be_u32(0));
                    ns_print(o, " %s/%d", address_text(o, network, ipv6), prefix);
                }
                break;
            default:
                if (o->verbosity >= 1)
                    print_unknown_data(o, m.pos(), "\n\t    ", int(m.remaining()));
                break;
        }
        if (!ok) {
            if (message_cut) break;
            ns_print(o, " [bad message]");
        }
        if (message_cut) break;
    }
    if (cut) ns_print(o, " [|olsr]");
}

}  // namespace netsift
