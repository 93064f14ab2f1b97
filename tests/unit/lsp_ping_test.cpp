// LSP ping (RFC 8029): echo request and reply headers, the Target FEC Stack
// and its sub-TLVs, padding, lying lengths, truncation.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/other/tunnels.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

std::string run(const bytes& b, int verbosity = 1, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(b, lsp_ping_print, caplen);
}

bytes header(uint8_t type, uint8_t mode, uint8_t code, uint8_t subcode) {
    return builder()
        .be16(1)
        .be16(0x0001)  // V: validate the FEC stack
        .u8(type)
        .u8(mode)
        .u8(code)
        .u8(subcode)
        .be32(0x11223344)  // sender's handle
        .be32(7)           // sequence number
        .be32(3000000000u)
        .be32(0x80000000)  // sent: half a second
        .be32(0)
        .be32(0);
}
bytes tlv(uint16_t type, const bytes& value) {
    return builder().be16(type).be16(uint16_t(value.size())).raw(value);
}

TEST(LspPing, MessagesAndTlvs) {
    const bytes ldp4 =
        tlv(1, builder().raw(support::addr(support::ip4("192.0.2.9"))).u8(32).zeros(3));
    const bytes rsvp4 = tlv(3, builder()
                                   .raw(support::addr(support::ip4("192.0.2.9")))
                                   .be16(0)
                                   .be16(12)
                                   .be32(0xc0000201)
                                   .raw(support::addr(support::ip4("192.0.2.1")))
                                   .be16(0)
                                   .be16(3));
    const bytes nil = tlv(16, builder().be32(16 << 12 | 0x100));
    const bytes request =
        builder().raw(header(1, 2, 0, 0)).raw(tlv(1, builder().raw(ldp4).raw(rsvp4).raw(nil)));
    const std::string request_line =
        "LSP ping v1 echo request, reply mode reply via UDP (2), return code no return code (0), "
        "subcode 0, handle 0x11223344, seq 7, length " +
        std::to_string(request.size());
    const struct {
        const char* what;
        bytes packet;
        int verbosity;
        std::string expected;
    } cases[] = {
        {"echo request at verbosity 0", request, 0, request_line},
        {"echo request with its FEC stack", request, 1,
         request_line +
             "\n\t  flags [V], sent 3000000000.500000, received 0.000000"
             "\n\t  Target FEC Stack (1), length 44"
             "\n\t    LDP IPv4 prefix (1), length 8: 192.0.2.9/32"
             "\n\t    RSVP IPv4 LSP (3), length 20: endpoint 192.0.2.9, tunnel 12, extended tunnel "
             "0xc0000201, sender 192.0.2.1, lsp 3"
             "\n\t    Nil FEC (16), length 4: label 16"},
        {"echo reply: egress, pad TLV and reply TOS, a value padded to 4",
         builder()
             .raw(header(2, 2, 3, 1))
             .raw(tlv(3, {1, 0, 0, 0}))
             .raw(tlv(10, {0xb8, 0, 0, 0}))
             .be16(5)
             .be16(5)
             .be32(9)
             .u8(0x77)
             .zeros(3),
         0,
         "LSP ping v1 echo reply, reply mode reply via UDP (2), return code egress for the FEC at "
         "stack depth (3), subcode 1, handle 0x11223344, seq 7, length 60"},
        {"the same at -v",
         builder()
             .raw(header(2, 2, 3, 1))
             .raw(tlv(3, {1, 0, 0, 0}))
             .raw(tlv(10, {0xb8, 0, 0, 0}))
             .be16(5)
             .be16(5)
             .be32(9)
             .u8(0x77)
             .zeros(3),
         1,
         "LSP ping v1 echo reply, reply mode reply via UDP (2), return code egress for the FEC at "
         "stack depth (3), subcode 1, handle 0x11223344, seq 7, length 60"
         "\n\t  flags [V], sent 3000000000.500000, received 0.000000"
         "\n\t  Pad (3), length 4\n\t  Reply TOS Byte (10), length 4: tos 0xb8"
         "\n\t  Vendor Enterprise Number (5), length 5: enterprise 9"},
        {"echo reply with a downstream detailed mapping and an interface and label stack",
         builder()
             .raw(header(2, 2, 8, 1))
             .raw(tlv(20, builder()
                              .be16(1500)
                              .u8(1)
                              .u8(0x02)
                              .raw(support::addr(support::ip4("198.51.100.2")))
                              .raw(support::addr(support::ip4("198.51.100.1")))
                              .u8(8)
                              .u8(1)
                              .be16(8)
                              .be16(2)
                              .be16(4)
                              .be32(16 << 12 | 0x100 | 3)))
             .raw(tlv(7, builder()
                             .u8(2)
                             .zeros(3)
                             .raw(support::addr(support::ip4("192.0.2.7")))
                             .be32(5)
                             .be32(17 << 12 | 0x140))),
         1,
         "LSP ping v1 echo reply, reply mode reply via UDP (2), return code label switched at "
         "stack depth (8), subcode 1, handle 0x11223344, seq 7, length 80"
         "\n\t  flags [V], sent 3000000000.500000, received 0.000000"
         "\n\t  Downstream Detailed Mapping (20), length 24: mtu 1500, IPv4 numbered (1), flags "
         "[I], downstream 198.51.100.2, interface 198.51.100.1, return code label switched at "
         "stack depth (8), subcode 1"
         "\n\t    Label Stack (2), length 4\n\t      label 16, tc 0, bottom, protocol 3"
         "\n\t  Interface and Label Stack (7), length 16: IPv4 unnumbered (2), address "
         "192.0.2.7, interface 5\n\t    label 17, tc 0, bottom, protocol 64"},
        {"an unknown TLV is dumped",
         builder().raw(header(1, 1, 0, 0)).raw(tlv(0x8001, {0xab, 0xcd, 0, 0})), 1,
         "LSP ping v1 echo request, reply mode do not reply (1), return code no return code (0), "
         "subcode 0, handle 0x11223344, seq 7, length 40\n\t  flags [V], sent 3000000000.500000, "
         "received 0.000000\n\t  unknown (32769), length 4\n\t    0x0000:  abcd 0000"},
        {"a TLV longer than the message",
         builder().raw(header(1, 1, 0, 0)).be16(1).be16(40).zeros(4), 1,
         "LSP ping v1 echo request, reply mode do not reply (1), return code no return code (0), "
         "subcode 0, handle 0x11223344, seq 7, length 40\n\t  flags [V], sent 3000000000.500000, "
         "received 0.000000\n\t  Target FEC Stack (1), length 40 [length 40 > 4]"},
        {"another version", builder().be16(2).zeros(30), 1, "LSP ping v2, length 32"},
        {"shorter than the header", builder().be16(1).zeros(10), 1, "LSP ping v1, bad length 12"},
    };
    for (const auto& c : cases) EXPECT_EQ(run(c.packet, c.verbosity), c.expected) << c.what;
}

TEST(LspPing, EveryTruncationEndsInTheMarker) {
    const bytes ldp4 =
        tlv(1, builder().raw(support::addr(support::ip4("192.0.2.9"))).u8(32).zeros(3));
    const bytes request = builder().raw(header(1, 2, 0, 0)).raw(tlv(1, ldp4));
    for (size_t cut = 0; cut < request.size(); cut++) {
        const std::string got = run(request, 1, cut);
        EXPECT_EQ(got.substr(got.size() - 11), "[|lsp-ping]") << "cut " << cut << ": " << got;
    }
}

}  // namespace
}  // namespace netsift
