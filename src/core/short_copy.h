// Short texts (names, digits) copied with a few overlapping fixed-size moves
// rather than a call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace netsift {

// Copies n bytes from s to d. Up to 16 bytes it takes at most four loads and
// stores: two overlapping moves of 8 (or 4) bytes cover the n bytes exactly;
// longer texts go through memcpy. Neither side is touched past its n bytes.
inline void copy_short(char* d, const char* s, size_t n) {
    if (n > 16) {
        std::memcpy(d, s, n);
    } else if (n >= 8) {
        uint64_t a, b;
        std::memcpy(&a, s, 8);
        std::memcpy(&b, s + n - 8, 8);
        std::memcpy(d, &a, 8);
        std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, s, 4);
        std::memcpy(&b, s + n - 4, 4);
        std::memcpy(d, &a, 4);
        std::memcpy(d + n - 4, &b, 4);
    } else if (n > 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

}  // namespace netsift
