// Two decoding contexts side by side: the state one keeps across packets
// (TCP connection bases, the delta time reference, name caches) is not seen
// by the other, so two captures decoded interleaved packet by packet give
// each the text it gives alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decoding_context.h"
#include "decode.h"
#include "packet_builder.h"
#include "traffic.h"

namespace netsift::support {
namespace {

struct timed_frame {
    uint32_t seconds, fraction;
    bytes frame;
};

// One connection between the same two endpoints in both captures, with
// other initial sequence numbers and other packet times: a shared table or a
// shared time reference would print other relative numbers and deltas.
std::vector<timed_frame> capture(uint32_t isn_client, uint32_t isn_server, uint32_t start) {
    const char* a = "192.0.2.1";
    const char* b = "192.0.2.2";
    std::vector<timed_frame> v;
    v.push_back({start, 100, eth_ipv4_tcp(a, b, 40000, 80, {}, {isn_client, 0, SYN})});
    v.push_back({start, 900, eth_ipv4_tcp(b, a, 80, 40000, {}, {isn_server, isn_client + 1, SYN | ACK})});
    v.push_back({start + 1, 5, eth_ipv4_tcp(a, b, 40000, 80, bytes(10, 'x'),
                                            {isn_client + 1, isn_server + 1, PSH | ACK})});
    v.push_back({start + 1, 7000, traffic::eth_ipv6_tcp("2001:db8::1", "2001:db8::2", 5000, 6000,
                                               bytes(3, 'y'), {isn_client * 3, 7, ACK})});
    v.push_back({start + 3, 0, eth_ipv4_tcp(b, a, 80, 40000, bytes(20, 'z'),
                                            {isn_server + 1, isn_client + 11, PSH | ACK})});
    return v;
}

std::string alone(const std::vector<timed_frame>& frames, int style) {
    decoding_context context;
    decode_session s;
    s.opts.context = &context;
    s.opts.timestamp_style = style;
    std::string out;
    for (const timed_frame& f : frames) out += s.packet(1, f.frame, size_t(-1), f.seconds, f.fraction);
    return out;
}

TEST(DecodingContext, InterleavedCapturesDecodeAsEachAlone) {
    const auto first = capture(1000, 500000, 1766400000);
    const auto second = capture(77777777, 3, 1766400500);
    for (int style : {3, 5}) {  // -ttt (delta to the previous) and -ttttt (to the first)
        const std::string first_alone = alone(first, style);
        const std::string second_alone = alone(second, style);
        ASSERT_NE(first_alone, second_alone);

        decoding_context context_a, context_b;
        decode_session s;
        s.opts.timestamp_style = style;
        std::string out_a, out_b;
        for (size_t i = 0; i < first.size(); i++) {
            s.opts.context = &context_a;
            out_a += s.packet(1, first[i].frame, size_t(-1), first[i].seconds, first[i].fraction);
            s.opts.context = &context_b;
            out_b += s.packet(1, second[i].frame, size_t(-1), second[i].seconds, second[i].fraction);
        }
        EXPECT_EQ(out_a, first_alone) << "style " << style;
        EXPECT_EQ(out_b, second_alone) << "style " << style;
    }
}

}  // namespace
}  // namespace netsift::support
