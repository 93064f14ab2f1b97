// A 64-bit mixing function (the finaliser of MurmurHash3): every input bit
// reaches every output bit, so any slice of the result serves as a hash.
#pragma once

#include <cstdint>

namespace netsift {

inline uint64_t mix64(uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    x ^= x >> 33;
    return x;
}

}  // namespace netsift
