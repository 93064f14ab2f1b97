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

// MP_CAPABLE flags A to H (RFC 8684 3.1): A checksum required, B
// extensibility, C no further subflows to this address, H HMAC-SHA256.
constexpr code_name capable_flag_names[] = {
    {0x80, "A"}, {0x40, "B"}, {0x20, "C"}, {0x10, "D"},  {0x08, "E"},
    {0x04, "F"}, {0x02, "G"}, {0x01, "H"}, {0, nullptr},
};
constexpr code_name tcprst_flag_names[] = {
    {0x08, "U"}, {0x04, "V"}, {0x02, "W"}, {0x01, "T"}, {0, nullptr},
};

// SHA-256 (FIPS 180-4) of one 8-byte key, for the connection token of
// MPTCP version 1 (RFC 8684 3.2: the most significant 32 bits of the
// key's SHA-256 hash), which links an MP_JOIN to its connection.
uint32_t sha256_token(uint64_t key) {
    static constexpr uint32_t k[64] = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
        0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
        0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
        0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
        0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
        0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
        0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
        0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
        0xc67178f2,
    };
    auto rotr = [](uint32_t x, unsigned n) { return (x >> n) | (x << (32 - n)); };
    // One block: the key, the 0x80 pad byte, zeros and the bit length 64.
    uint32_t w[64] = {uint32_t(key >> 32), uint32_t(key), 0x80000000u};
    w[15] = 64;
    for (unsigned i = 16; i < 64; i++) {
        const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
        const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
        w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    uint32_t a = h[0], b = h[1], c = h[2], d = h[3], e = h[4], f = h[5], g = h[6], hh = h[7];
    for (unsigned i = 0; i < 64; i++) {
        const uint32_t t1 =
            hh + (rotr(e, 6) ^ rotr(e, 11) ^ rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
        const uint32_t t2 =
            (rotr(a, 2) ^ rotr(a, 13) ^ rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
        hh = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
    }
    return h[0] + a;
}

bool one_of(unsigned v, std::initializer_list<unsigned> allowed) {
    for (unsigned a : allowed)
        if (v == a) return true;
    return false;
}

// DSS (3.3): the flag bits give the sizes of the data ack and the mapping.
constexpr uint8_t dss_ack = 0x01, dss_ack8 = 0x02, dss_map = 0x04, dss_dsn8 = 0x08, dss_fin = 0x10;

unsigned dss_length(uint8_t flags) {
    return 4 + ((flags & dss_ack) ? ((flags & dss_ack8) ? 8 : 4) : 0) +
           ((flags & dss_map) ? ((flags & dss_dsn8) ? 8 : 4) + 4 + 2 : 0);
}

// Whether the option's length fits the sub-option's forms.
bool valid_length(unsigned subtype, unsigned length, const byte_view& v) {
    switch (subtype) {
        case 0:
            return one_of(length, {4, 12, 20, 22, 24});  // MP_CAPABLE (3.1)
        case 1:
            return one_of(length, {12, 16, 24});  // MP_JOIN: SYN, SYN/ACK, third ACK (3.2)
        case 2: {
            if (length < 4) return false;
            unsigned expected = dss_length(v.u8(3));
            // A mapping may carry a 2-byte DSS checksum.
            return length == expected || ((v.u8(3) & dss_map) && length == expected + 2);
        }
        case 3:
            return one_of(length, {8, 10, 16, 18, 20, 22, 28, 30});  // ADD_ADDR (3.4.1)
        case 4:
            return length >= 4;  // REMOVE_ADDR (3.4.2)
        case 5:
            return length == 3 || length == 4;  // MP_PRIO (3.3.8)
        case 6:
            return length == 12;  // MP_FAIL (3.7)
        case 7:
            return length == 12;  // MP_FASTCLOSE (3.5)
        case 8:
            return length == 4;  // MP_TCPRST (3.6)
        default:
            return true;
    }
}

}  // namespace

bool mptcp_print(dissector_options* o, const uint8_t* option, unsigned length, uint8_t tcp_flags) {
    // The caller has checked that all `length` bytes are captured.
    byte_view v;
    if (length < 3 || !reader(o, option).view_bytes(length, v)) return false;
    const unsigned subtype = v.u8(2) >> 4;
    if (!valid_length(subtype, length, v)) return false;
    // The forms are told apart by their lengths alone, so an option a
    // middlebox moved to another segment still decodes.
    (void)tcp_flags;
    ns_print(o, " %s", code_to_name(mptcp_subtype_names, "subtype-%u", subtype));
    switch (subtype) {
        case 0: {
            // MP_CAPABLE (3.1): version in the low nibble, flags A to H, then
            // the sender's key (SYN/ACK, ACK) and the receiver's (ACK), and
            // on the first data the data-level length and checksum.
            ns_print(o, " v%u", v.u8(2) & 0x0f);
            if (v.u8(3))
                ns_print(o, " flags %s", bits_to_names_nosep(capable_flag_names, "", v.u8(3)));
            // At -v the token of each key (version 1 only), as MP_JOIN names it.
            const bool tokens = o->verbosity > 0 && (v.u8(2) & 0x0f) == 1;
            if (length >= 12) {
                ns_print(o, " key 0x%016" PRIx64, v.be_u64(4));
                if (tokens) ns_print(o, " (token 0x%08x)", sha256_token(v.be_u64(4)));
            }
            if (length >= 20) {
                ns_print(o, " receiver-key 0x%016" PRIx64, v.be_u64(12));
                if (tokens) ns_print(o, " (token 0x%08x)", sha256_token(v.be_u64(12)));
            }
            if (length >= 22) ns_print(o, " len %u", unsigned(v.be_u16(20)));
            if (length == 24) ns_print(o, " csum 0x%04x", unsigned(v.be_u16(22)));
            break;
        }
        case 1:
            // MP_JOIN (3.2): the SYN carries the receiver's token and the
            // sender's random number, the SYN/ACK a truncated HMAC and the
            // random number, the third ACK the whole 160-bit HMAC.
            if (length == 24) {
                ns_print(o, " hmac 0x");
                for (unsigned i = 4; i < 24; i++) ns_print(o, "%02x", v.u8(i));
                break;
            }
            if (v.u8(2) & 0x01) ns_print(o, " backup");
            ns_print(o, " id %u", v.u8(3));
            if (length == 12)
                ns_print(o, " token 0x%08x nonce 0x%08x", v.be_u32(4), v.be_u32(8));
            else
                ns_print(o, " hmac 0x%016" PRIx64 " nonce 0x%08x", v.be_u64(4), v.be_u32(12));
            break;
        case 2: {
            const uint8_t flags = v.u8(3);
            size_t q = 4;
            if (flags & dss_ack) {
                ns_print(o, " ack %" PRIu64, (flags & dss_ack8) ? v.be_u64(q) : v.be_u32(q));
                q += (flags & dss_ack8) ? 8 : 4;
            }
            if (flags & dss_map) {
                uint64_t dsn = (flags & dss_dsn8) ? v.be_u64(q) : v.be_u32(q);
                q += (flags & dss_dsn8) ? 8 : 4;
                ns_print(o, " seq %" PRIu64 " subseq %u len %u", dsn, v.be_u32(q),
                         unsigned(v.be_u16(q + 4)));
                if (length == q + 8) ns_print(o, " csum 0x%04x", unsigned(v.be_u16(q + 6)));
            }
            if (flags & dss_fin) ns_print(o, " fin");
            break;
        }
        case 3: {
            // ADD_ADDR: RFC 8684 3.4.1 has the echo bit in the low nibble and
            // an HMAC unless it echoes; RFC 6824 had the IP version there.
            const unsigned nibble = v.u8(2) & 0x0f;
            const bool v0 = nibble == 4 || nibble == 6;
            const bool echo = !v0 && (nibble & 0x01);
            const bool v4 = v0 ? nibble == 4 : length < 20;
            const unsigned base = v4 ? 8 : 20;
            const bool hmac = !v0 && !echo;
            // The old form names its family in the nibble, whatever the
            // length: an option too short for that address is malformed.
            if (length < base || !v.has(4, v4 ? 4 : 16)) return false;
            if (echo) ns_print(o, " echo");
            ns_print(o, " id %u %s", v.u8(3),
                     v4 ? getname(o, v.at(4, 4)) : getname6(o, v.at(4, 16)));
            const unsigned rest = length - base;
            if (rest == 2 || rest == 10) ns_print(o, ":%u", unsigned(v.be_u16(base)));
            if (hmac && rest >= 8) ns_print(o, " hmac 0x%016" PRIx64, v.be_u64(length - 8));
            break;
        }
        case 4:
            ns_print(o, " id");
            for (unsigned i = 3; i < length; i++) ns_print(o, " %u", v.u8(i));
            break;
        case 5:
            if (v.u8(2) & 0x01) ns_print(o, " backup");
            if (length == 4) ns_print(o, " id %u", v.u8(3));
            break;
        case 6:
            ns_print(o, " seq %" PRIu64, v.be_u64(4));
            break;
        case 7:
            ns_print(o, " key 0x%016" PRIx64, v.be_u64(4));
            break;
        case 8:
            // MP_TCPRST (3.6): flags U, V, W and T, and the reason code.
            if (v.u8(2) & 0x0f)
                ns_print(o, " flags %s",
                         bits_to_names_nosep(tcprst_flag_names, "", v.u8(2) & 0x0f));
            ns_print(o, " reason %u", v.u8(3));
            break;
    }
    return true;
}

}  // namespace netsift
