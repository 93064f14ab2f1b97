// The port index gives, for every pair of ports, the row the ordered scan
// of dispatch_find_port gives: ranges, rows that count only destinations,
// overlapping rows and rows that a minimum length refuses.
#include <gtest/gtest.h>

#include <cstdint>

#include "core/dispatch.h"

namespace netsift {
namespace {

using row = dispatch_row<int>;

constexpr row table[] = {
    {53, 1},
    {5353, 2, 0, 0, 40},  // refused at a length of 40 or less
    {5353, 3},            // then this one
    {4567, 4, row_destination_only},
    {key_range{7000, 7009}, 5},
    {7005, 6},  // shadowed by the range for both directions
    {key_range{200, 327}, 7},
    {300, 8, row_destination_only},
    {65535, 9},
    {0, 10},
};

TEST(PortIndex, FindsTheRowOfTheOrderedScan) {
    static const port_index<row, std::size(table)> index(table);
    const uint16_t probes[] = {0,    1,    52,   53,   54,   199,  200,  300,  327,  328,
                               4566, 4567, 4568, 5353, 6999, 7000, 7005, 7009, 7010, 65535};
    for (unsigned length : {0u, 40u, 41u}) {
        const auto accept = [length](const row& r) { return length > r.min_length; };
        for (uint16_t a : probes) {
            for (unsigned b = 0; b <= 0xffff; ++b) {
                const uint16_t other = uint16_t(b);
                ASSERT_EQ(index.find(a, other, accept), dispatch_find_port(table, a, other, accept))
                    << a << " > " << other << " length " << length;
                ASSERT_EQ(index.find(other, a, accept), dispatch_find_port(table, other, a, accept))
                    << other << " > " << a << " length " << length;
            }
        }
    }
}

}  // namespace
}  // namespace netsift
