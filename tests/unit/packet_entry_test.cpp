#include <gtest/gtest.h>

#include "core/packet_entry.h"
#include "decode.h"

namespace netsift {
namespace {

TEST(LinkTable, Pktap149FallsBackTo258) {
    EXPECT_EQ(find_link_decoder(149), find_link_decoder(258));
    EXPECT_EQ(find_link_decoder(147), nullptr);  // DLT_USER0 has no decoder
}

TEST(LinkTable, EachLinkTypeOnce) {
    for (const link_decoder_entry* a = link_decoder_table; a->decoder; ++a)
        for (const link_decoder_entry* b = a + 1; b->decoder; ++b) EXPECT_NE(a->link_type, b->link_type);
}

}  // namespace
}  // namespace netsift
