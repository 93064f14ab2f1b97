// Multipath TCP options (RFC 8684), given to mptcp_print as TCP hands them
// over: from the kind byte, with the option's length and the TCP flags.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/transport/transport.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

constexpr uint8_t syn = 0x02, ack = 0x10;

struct result {
    bool ok;
    std::string text;
};

result mptcp(const bytes& data, uint8_t flags) {
    const bytes option = builder().u8(30).u8(uint8_t(2 + data.size())).raw(data);
    support::decode_session s;
    s.opts.numeric = 1;
    bool ok = false;
    std::string text = s.run(option, [&](dissector_options* o, const uint8_t* p, unsigned length) {
        ok = mptcp_print(o, p, length, flags);
    });
    return {ok, text};
}

TEST(Mptcp, EverySubtype) {
    struct row {
        const char* what;
        bytes data;  // from the subtype byte on
        uint8_t flags;
        std::string expected;  // empty: malformed
    };
    const row rows[] = {
        {"MP_CAPABLE on the SYN", {0x01, 0x81}, syn, " capable v1 flags AH"},
        {"MP_CAPABLE on the third ACK",
         builder().u8(0x01).u8(0x01).be64(0x1111222233334444).be64(0x5555666677778888).get(), ack,
         " capable v1 flags H key 0x1111222233334444 receiver-key 0x5555666677778888"},
        {"MP_CAPABLE with the first data and its checksum",
         builder().u8(0x01).u8(0x81).be64(1).be64(2).be16(100).be16(0xbeef).get(), ack,
         " capable v1 flags AH key 0x0000000000000001 receiver-key 0x0000000000000002 len 100 csum "
         "0xbeef"},
        {"MP_JOIN on the SYN", builder().u8(0x11).u8(3).be32(0xdeadbeef).be32(0x01020304).get(),
         syn, " join backup id 3 token 0xdeadbeef nonce 0x01020304"},
        {"MP_JOIN on the SYN/ACK", builder().u8(0x10).u8(4).be64(0xa1a2a3a4a5a6a7a8).be32(9).get(),
         syn | ack, " join id 4 hmac 0xa1a2a3a4a5a6a7a8 nonce 0x00000009"},
        {"MP_JOIN on the third ACK", builder().u8(0x10).u8(0).raw(bytes(20, 0xab)).get(), ack,
         " join hmac 0xabababababababababababababababababababab"},
        {"DSS with a 4-byte ack and an 8-byte mapping and checksum",
         builder().u8(0x20).u8(0x0d).be32(7).be64(1ull << 40).be32(5).be16(10).be16(0x1234).get(),
         ack, " dss ack 7 seq 1099511627776 subseq 5 len 10 csum 0x1234"},
        {"DSS DATA_FIN", builder().u8(0x20).u8(0x14).be32(1).be32(2).be16(1).get(), ack,
         " dss seq 1 subseq 2 len 1 fin"},
        {"ADD_ADDR IPv4 with port and HMAC",
         builder().u8(0x30).u8(2).raw({192, 0, 2, 5}).be16(8080).be64(0x0102030405060708).get(),
         ack, " add-addr id 2 192.0.2.5:8080 hmac 0x0102030405060708"},
        {"ADD_ADDR echo of IPv6", builder().u8(0x31).u8(5).raw(bytes(15, 0)).u8(1).get(), ack,
         " add-addr echo id 5 ::1"},
        {"ADD_ADDR of RFC 6824 with its IP version",
         builder().u8(0x34).u8(1).raw({10, 0, 0, 1}).get(), ack, " add-addr id 1 10.0.0.1"},
        {"REMOVE_ADDR of two ids", {0x40, 1, 2}, ack, " remove-addr id 1 2"},
        {"MP_PRIO backup", {0x51}, ack, " prio backup"},
        {"MP_FAIL", builder().u8(0x60).u8(0).be64(99).get(), ack, " fail seq 99"},
        {"MP_FASTCLOSE", builder().u8(0x70).u8(0).be64(0xfeed).get(), ack,
         " fast-close key 0x000000000000feed"},
        {"MP_TCPRST", {0x89, 3}, ack, " tcprst flags UT reason 3"},
        {"an unknown subtype", {0xe0, 0}, ack, " subtype-14"},
        {"MP_CAPABLE of a length no form has", {0x01, 0x81, 0}, syn, ""},
        {"MP_JOIN of a length no form has", builder().u8(0x10).u8(0).be32(0).get(), syn, ""},
        {"DSS whose flags ask for more than it has", {0x20, 0x05, 0, 0, 0, 1}, ack, ""},
        {"MP_FAIL too short", {0x60, 0}, ack, ""},
        {"MP_TCPRST too long", {0x80, 0, 0}, ack, ""},
    };
    for (const row& r : rows) {
        const result got = mptcp(r.data, r.flags);
        EXPECT_EQ(got.ok, !r.expected.empty()) << r.what;
        if (got.ok) {
            EXPECT_EQ(got.text, r.expected) << r.what;
        }
    }
}

}  // namespace
}  // namespace netsift
