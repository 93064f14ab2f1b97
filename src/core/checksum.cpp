// Internet checksum (RFC 1071), the TCP/UDP pseudo-header sums (RFC 793,
// RFC 768, RFC 8200 section 8.1), the ATM OAM CRC-10 (ITU-T I.610) and the
// ISO 8473 check octets used by CLNP, ES-IS and IS-IS.
#include "core/checksum.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/reader.h"

namespace netsift {

namespace {

// Sums 16-bit words in the machine's byte order into a wide accumulator; the
// ones' complement sum does not depend on byte order (RFC 1071 section 2(B)),
// so the result is brought to network order once at the end. Loads go through
// memcpy, which compiles to plain (possibly unaligned) loads and keeps odd
// start addresses legal.
//
// The portable form: 64-bit words with end-around carry. The one's-complement
// sum of 16-bit words is the same as that of the 64-bit words folded later
// (RFC 1071 section 2(B)). Four words a step, their carries counted.
inline uint64_t sum_words_64(const uint8_t* p, size_t n, uint64_t sum) {
    uint64_t carries = 0;
    while (n >= 32) {
        uint64_t w[4];
        std::memcpy(w, p, 32);
        for (uint64_t v : w) {
            sum += v;
            carries += sum < v;
        }
        p += 32;
        n -= 32;
    }
    while (n >= 8) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        sum += v;
        carries += sum < v;
        p += 8;
        n -= 8;
    }
    // Fold to 32 bits before the tail so nothing can overflow. A 32-bit word
    // counts as its two 16-bit words do, as the 64-bit ones did.
    sum = (sum & 0xffffffffu) + (sum >> 32) + carries;
    if (n >= 4) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        sum += w;
        p += 4;
        n -= 4;
    }
    if (n >= 2) {
        uint16_t w;
        std::memcpy(&w, p, 2);
        sum += w;
    }
    return sum;
}

#if defined(__SSE2__)
// 16 bytes a step: pmaddwd multiplies signed 16-bit words in pairs and adds
// each pair into a 32-bit lane. Flipping a word's top bit first turns the
// unsigned word w into the signed word w - 0x8000, so a lane gains
// w0 + w1 - 0x10000 from each vector, never more than 0x10000 away from
// zero; the missing 0x10000 per lane is added back once per run. A run is at
// most 4096 vectors (64 KiB), so the accumulators' lanes added together
// stay within 2^28 and within 2^30 after the two horizontal adds: no 32-bit
// lane can overflow, whatever the bytes. Longer ranges take several runs,
// each added into the 64-bit sum.
inline uint64_t sum_words(const uint8_t* p, size_t n, uint64_t sum) {
    if (n < 64) return sum_words_64(p, n, sum);
    const __m128i flip = _mm_set1_epi16(int16_t(0x8000));
    const __m128i ones = _mm_set1_epi16(1);
    constexpr size_t max_run = 4096;
    while (n >= 16) {
        size_t vectors = n / 16 < max_run ? n / 16 : max_run;
        const size_t run = vectors;
        __m128i a0 = _mm_setzero_si128(), a1 = a0;
        auto pairs = [&](const uint8_t* at) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
            return _mm_madd_epi16(_mm_xor_si128(v, flip), ones);
        };
        // Eight vectors a step, added in a tree into two sums, so that few
        // adds wait on each other.
        for (; vectors >= 8; vectors -= 8, p += 128) {
            const __m128i x = _mm_add_epi32(_mm_add_epi32(pairs(p), pairs(p + 16)),
                                            _mm_add_epi32(pairs(p + 32), pairs(p + 48)));
            const __m128i y = _mm_add_epi32(_mm_add_epi32(pairs(p + 64), pairs(p + 80)),
                                            _mm_add_epi32(pairs(p + 96), pairs(p + 112)));
            a0 = _mm_add_epi32(a0, x);
            a1 = _mm_add_epi32(a1, y);
        }
        if (vectors >= 4) {
            a0 = _mm_add_epi32(a0, _mm_add_epi32(pairs(p), pairs(p + 16)));
            a1 = _mm_add_epi32(a1, _mm_add_epi32(pairs(p + 32), pairs(p + 48)));
            vectors -= 4;
            p += 64;
        }
        for (; vectors > 0; vectors--, p += 16) a0 = _mm_add_epi32(a0, pairs(p));
        __m128i t = _mm_add_epi32(a0, a1);
        t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0x4E));
        t = _mm_add_epi32(t, _mm_shuffle_epi32(t, 0xB1));
        // Four lanes a vector, each 0x10000 short.
        sum += uint64_t(int64_t(_mm_cvtsi128_si32(t)) + int64_t(run) * 4 * 0x10000);
        n -= run * 16;
    }
    return sum_words_64(p, n, sum);
}
#else
inline uint64_t sum_words(const uint8_t* p, size_t n, uint64_t sum) {
    return sum_words_64(p, n, sum);
}
#endif

// End-around-carry folds to 16 bits: 64 to 32 with the carry added back,
// then two 32-to-16 steps (the first leaves at most 0x1FFFE, the second at
// most 0xFFFF). A nonzero sum stays nonzero, so the result is the one a fold
// loop gives.
inline uint16_t fold16(uint64_t sum) {
    uint32_t low = uint32_t(sum);
    const uint32_t high = uint32_t(sum >> 32);
    low += high;
    low += low < high;
    low = (low & 0xFFFF) + (low >> 16);
    low = (low & 0xFFFF) + (low >> 16);
    return uint16_t(low);
}

// A 16-bit word formed from two stream bytes, in machine order.
inline uint16_t machine_word(uint8_t high, uint8_t low) {
    uint8_t b[2] = {high, low};
    uint16_t w;
    std::memcpy(&w, b, 2);
    return w;
}

// The checksum field's value from the machine-order sum.
inline uint16_t finish(uint64_t sum) {
    uint16_t folded = fold16(sum);
    // Back to network terms: on a little-endian host the words were summed
    // byte-swapped.
    uint8_t b[2];
    std::memcpy(b, &folded, 2);
    return uint16_t(~load_be16(b));
}

// The checksum of the covered data after a pseudo-header whose sum is given
// (a length that does not fit a range's counts as none, as in a range list).
uint16_t sum_after_pseudo_header(uint64_t sum, const uint8_t* data, unsigned covered) {
    const size_t n = int32_t(covered) > 0 ? covered : 0;
    sum = sum_words(data, n, sum);
    if (n & 1) sum += machine_word(data[n - 1], 0);
    return finish(sum);
}

}  // namespace

uint16_t internet_checksum(const checksum_range* ranges, int count) {
    uint64_t sum = 0;
    bool pending = false;
    uint8_t pending_byte = 0;
    for (int i = 0; i < count; i++) {
        const uint8_t* p = ranges[i].data;
        if (ranges[i].length <= 0) continue;
        size_t n = size_t(ranges[i].length);
        if (pending) {
            // The previous range ended inside a word: its last byte is the
            // high-order byte, this range's first byte the low-order one.
            sum += machine_word(pending_byte, p[0]);
            pending = false;
            p++;
            n--;
        }
        sum = sum_words(p, n, sum);
        if (n & 1) {
            pending = true;
            pending_byte = p[n - 1];
        }
    }
    if (pending) sum += machine_word(pending_byte, 0);
    return finish(sum);
}

uint16_t internet_checksum(const uint8_t* p, size_t n) {
    uint64_t sum = sum_words(p, n, 0);
    if (n & 1) sum += machine_word(p[n - 1], 0);
    return finish(sum);
}

uint16_t checksum_should_be(uint16_t field, uint16_t computed) {
    return fold16(uint32_t(field) + uint32_t(computed));
}

uint16_t pseudo_header_checksum_v4(dissector_options* o, const uint8_t* ip_header,
                                   const uint8_t* data, unsigned length, unsigned covered,
                                   unsigned protocol) {
    // The fixed 20 bytes at ip_header are covered by the IP decoder's fixed_view.
    const uint8_t* destination = ip_header + 16;
    unsigned header_length = (ip_header[0] & 0x0F) * 4u;
    if (header_length > 20) {
        // With a source route (RFC 791 section 3.1) the checksum covers the
        // final destination, the last address of the route, not the next hop
        // in the header.
        const uint8_t* opt = ip_header + 20;
        unsigned left = header_length - 20;
        while (left > 0) {
            if (!captured(o, opt, 1)) break;
            uint8_t type = opt[0];
            unsigned option_length;
            if (type == 0) break;
            if (type == 1) {
                option_length = 1;
            } else {
                if (!captured(o, opt + 1, 1)) break;
                option_length = opt[1];
                if (option_length < 2) break;
            }
            if (!captured(o, opt, option_length)) break;
            if ((type == 131 || type == 137) && option_length > 6) {
                destination = opt + option_length - 4;
                break;
            }
            if (option_length >= left) break;
            left -= option_length;
            opt += option_length;
        }
    }
    // The pseudo-header is three 32-bit words: source, destination, and
    // zero, protocol and length; summed as words in machine order like the
    // rest.
    uint32_t source, final_destination, third;
    std::memcpy(&source, ip_header + 12, 4);
    std::memcpy(&final_destination, destination, 4);
    const uint8_t rest[4] = {0, uint8_t(protocol), uint8_t(length >> 8), uint8_t(length)};
    std::memcpy(&third, rest, 4);
    return sum_after_pseudo_header(uint64_t(source) + final_destination + third, data, covered);
}

uint16_t pseudo_header_checksum_v6(dissector_options* o, const uint8_t* ip6_header,
                                   const uint8_t* data, unsigned length, unsigned covered,
                                   unsigned next_header) {
    uint8_t ph[40] = {};
    // The fixed 40 bytes at ip6_header are covered by the IPv6 decoder's fixed_view.
    std::memcpy(ph, ip6_header + 8, 16);
    const uint8_t* destination = ip6_header + 24;
    unsigned nh = ip6_header[6];
    const uint8_t* p = ip6_header + 40;
    // With a routing header the checksum covers the final destination, the
    // last address of the route (RFC 8200 section 8.1).
    for (;;) {
        if (p >= o->snap_end) break;
        if (nh == 0 || nh == 60 || nh == 62 || nh == 135) {
            if (!captured(o, p, 2)) break;
            nh = p[0];
            p += (size_t(p[1]) + 1) * 8;
        } else if (nh == 44) {
            if (!captured(o, p, 1)) break;
            nh = p[0];
            p += 8;
        } else if (nh == 43) {
            if (!captured(o, p, 4)) break;
            unsigned header_length = p[1];
            unsigned type = p[2];
            if ((type != 0 && type != 2) || (header_length & 1)) break;
            const uint8_t* a = p + 8;
            for (unsigned i = 0; i < header_length / 2; i++, a += 16) {
                if (!captured(o, a, 16)) break;
                destination = a;
            }
            break;
        } else {
            break;
        }
    }
    std::memcpy(ph + 16, destination, 16);
    ph[32] = uint8_t(length >> 24);
    ph[33] = uint8_t(length >> 16);
    ph[34] = uint8_t(length >> 8);
    ph[35] = uint8_t(length);
    ph[39] = uint8_t(next_header);
    return sum_after_pseudo_header(sum_words(ph, sizeof ph, 0), data, covered);
}

namespace {

// CRC-10, generator x^10 + x^9 + x^5 + x^4 + x + 1 (0x633), one entry per
// byte value, low 10 bits significant.
const uint16_t crc10_table[256] = {
    0x000, 0x233, 0x255, 0x066, 0x299, 0x0aa, 0x0cc, 0x2ff, 0x301, 0x132, 0x154, 0x367, 0x198,
    0x3ab, 0x3cd, 0x1fe, 0x031, 0x202, 0x264, 0x057, 0x2a8, 0x09b, 0x0fd, 0x2ce, 0x330, 0x103,
    0x165, 0x356, 0x1a9, 0x39a, 0x3fc, 0x1cf, 0x062, 0x251, 0x237, 0x004, 0x2fb, 0x0c8, 0x0ae,
    0x29d, 0x363, 0x150, 0x136, 0x305, 0x1fa, 0x3c9, 0x3af, 0x19c, 0x053, 0x260, 0x206, 0x035,
    0x2ca, 0x0f9, 0x09f, 0x2ac, 0x352, 0x161, 0x107, 0x334, 0x1cb, 0x3f8, 0x39e, 0x1ad, 0x0c4,
    0x2f7, 0x291, 0x0a2, 0x25d, 0x06e, 0x008, 0x23b, 0x3c5, 0x1f6, 0x190, 0x3a3, 0x15c, 0x36f,
    0x309, 0x13a, 0x0f5, 0x2c6, 0x2a0, 0x093, 0x26c, 0x05f, 0x039, 0x20a, 0x3f4, 0x1c7, 0x1a1,
    0x392, 0x16d, 0x35e, 0x338, 0x10b, 0x0a6, 0x295, 0x2f3, 0x0c0, 0x23f, 0x00c, 0x06a, 0x259,
    0x3a7, 0x194, 0x1f2, 0x3c1, 0x13e, 0x30d, 0x36b, 0x158, 0x097, 0x2a4, 0x2c2, 0x0f1, 0x20e,
    0x03d, 0x05b, 0x268, 0x396, 0x1a5, 0x1c3, 0x3f0, 0x10f, 0x33c, 0x35a, 0x169, 0x188, 0x3bb,
    0x3dd, 0x1ee, 0x311, 0x122, 0x144, 0x377, 0x289, 0x0ba, 0x0dc, 0x2ef, 0x010, 0x223, 0x245,
    0x076, 0x1b9, 0x38a, 0x3ec, 0x1df, 0x320, 0x113, 0x175, 0x346, 0x2b8, 0x08b, 0x0ed, 0x2de,
    0x021, 0x212, 0x274, 0x047, 0x1ea, 0x3d9, 0x3bf, 0x18c, 0x373, 0x140, 0x126, 0x315, 0x2eb,
    0x0d8, 0x0be, 0x28d, 0x072, 0x241, 0x227, 0x014, 0x1db, 0x3e8, 0x38e, 0x1bd, 0x342, 0x171,
    0x117, 0x324, 0x2da, 0x0e9, 0x08f, 0x2bc, 0x043, 0x270, 0x216, 0x025, 0x14c, 0x37f, 0x319,
    0x12a, 0x3d5, 0x1e6, 0x180, 0x3b3, 0x24d, 0x07e, 0x018, 0x22b, 0x0d4, 0x2e7, 0x281, 0x0b2,
    0x17d, 0x34e, 0x328, 0x11b, 0x3e4, 0x1d7, 0x1b1, 0x382, 0x27c, 0x04f, 0x029, 0x21a, 0x0e5,
    0x2d6, 0x2b0, 0x083, 0x12e, 0x31d, 0x37b, 0x148, 0x3b7, 0x184, 0x1e2, 0x3d1, 0x22f, 0x01c,
    0x07a, 0x249, 0x0b6, 0x285, 0x2e3, 0x0d0, 0x11f, 0x32c, 0x34a, 0x179, 0x386, 0x1b5, 0x1d3,
    0x3e0, 0x21e, 0x02d, 0x04b, 0x278, 0x087, 0x2b4, 0x2d2, 0x0e1,
};

uint16_t verify_crc10_table[256];

}  // namespace

void init_crc10_table() {
    for (unsigned i = 0; i < 256; i++) {
        unsigned accumulator = i << 2;
        for (int bit = 0; bit < 8; bit++) {
            if (accumulator & 0x200)
                accumulator = (accumulator << 1) ^ 0x633;
            else
                accumulator <<= 1;
            accumulator &= 0xFFFF;
        }
        verify_crc10_table[i] = uint16_t(accumulator);
    }
    // An internal self-check, active in every build type (a release build
    // defines NDEBUG): a damaged table would silently misjudge every OAM cell.
    if (std::memcmp(verify_crc10_table, crc10_table, sizeof(verify_crc10_table)) != 0) {
        std::fprintf(stderr, "%s: checksum:%d: init_crc10_table: Assertion `%s' failed.\n",
                     program_invocation_short_name, __LINE__,
                     "memcmp(verify_crc10_table, crc10_table, sizeof(verify_crc10_table)) == 0");
        std::abort();
    }
}

uint16_t crc10_update(uint16_t accumulator, const uint8_t* p, unsigned length) {
    unsigned a = accumulator;
    for (unsigned i = 0; i < length; i++)
        a = ((a << 8) & 0x3FF) ^ crc10_table[(a >> 2) & 0xFF] ^ p[i];
    return uint16_t(a);
}

uint16_t osi_checksum(const uint8_t* p, unsigned checksum_offset, unsigned length) {
    uint32_t c0 = 0, c1 = 0;
    for (unsigned i = 0; i < length; i++) {
        // The check octets themselves count as zero (ISO 8473 annex C).
        if (i != checksum_offset && i != checksum_offset + 1) c0 += p[i];
        c1 += c0;
        // Reduce early so a long PDU cannot overflow C1.
        if ((i & 0x3FF) == 0x3FF) {
            c0 %= 255;
            c1 %= 255;
        }
    }
    c0 %= 255;
    c1 %= 255;
    int64_t m = (int64_t(length) - int64_t(checksum_offset)) * int64_t(c0);
    int64_t x = (m - int64_t(c0) - int64_t(c1)) % 255;
    if (x < 0) x += 255;
    int64_t y = (int64_t(c1) - m) % 255;
    if (y < 0) y += 255;
    if (x == 0) x = 255;
    if (y == 0) y = 255;
    return uint16_t(x << 8 | y);
}

int print_osi_checksum(dissector_options* o, const uint8_t* p, uint16_t stored, int checksum_offset,
                       int length) {
    if (stored == 0 || length < 0 || checksum_offset < 0 || length > o->snaplen ||
        checksum_offset > o->snaplen || checksum_offset > length) {
        ns_print(o, " (unverified)");
        return 1;
    }
    if (!captured(o, p, size_t(length))) return 0;
    uint16_t computed = osi_checksum(p, unsigned(checksum_offset), unsigned(length));
    if (computed == stored)
        ns_print(o, " (correct)");
    else
        ns_print(o, " (incorrect should be 0x%04x)", computed);
    return 1;
}

}  // namespace netsift
