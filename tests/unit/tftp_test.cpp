#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/application/application.h"
#include "decoders/transport/transport.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

// An opcode followed by NUL-terminated strings.
bytes strings(uint16_t opcode, std::initializer_list<std::string> parts) {
    builder b;
    b.be16(opcode);
    for (const std::string& s : parts) b.text(s).u8(0);
    return b;
}
bytes block(uint16_t opcode, uint16_t number, size_t data = 0) {
    return builder().be16(opcode).be16(number).zeros(data);
}
bytes error(uint16_t code, const std::string& message) {
    return builder().be16(5).be16(code).text(message).u8(0);
}

std::string tftp_text(const bytes& m, int verbosity = 0, size_t caplen = size_t(-1),
                      unsigned length = 0) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        m,
        [&](dissector_options* o, const uint8_t* p, unsigned size) {
            tftp_print(o, p, length ? length : size);
        },
        caplen);
}

TEST(TftpMessage, EveryOpcode) {
    struct row {
        const char* what;
        bytes m;
        std::string expected;
    };
    const row rows[] = {
        {"read request", strings(1, {"boot.img", "octet"}), " 17 RRQ \"boot.img\" octet"},
        {"write request with options", strings(2, {"up/log.txt", "netascii", "blksize", "1428"}),
         " 35 WRQ \"up/log.txt\" netascii blksize 1428"},
        {"option acknowledgement", strings(6, {"blksize", "1428", "tsize", "0"}),
         " 23 OACK blksize 1428 tsize 0"},
        {"empty strings are skipped", strings(1, {"a", "", "octet", ""}), " 12 RRQ \"a\" octet"},
        {"names escaped", strings(1, {"a\x01\xe9", "octet"}), " 12 RRQ \"a^AM-i\" octet"},
        {"data", block(3, 1, 512), " 516 DATA block 1"},
        {"ack", block(4, 5), " 4 ACK block 5"},
        {"block numbers are unsigned", block(4, 65535), " 4 ACK block 65535"},
        {"error", error(1, "File not found"), " 19 ERROR ENOTFOUND \"File not found\""},
        {"error without text", error(0, ""), " 5 ERROR EUNDEF \"\""},
        // The fallback brings a blank and a quote of its own.
        {"unlisted error code", error(9, "odd"), " 8 ERROR tftp-err-#9 \" \"odd\""},
        {"unknown opcode", strings(7, {"x"}), " 4 tftp-#7"},
        {"opcode 0", block(0, 1), " 4 tftp-#0"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(tftp_text(r.m), r.expected) << r.what;
        EXPECT_EQ(tftp_text(r.m, 2), r.expected) << r.what << " at -vv";
    }
}

TEST(TftpMessage, CutAndUnterminatedStrings) {
    const bytes rrq = strings(1, {"boot.img", "octet"});
    struct row {
        const char* what;
        bytes m;
        size_t caplen;
        unsigned length;  // 0: the size of m
        std::string expected;
    };
    const row rows[] = {
        {"no opcode", rrq, 1, 0, " 17 [|tftp]"},
        {"file name cut", rrq, 6, 0, " 17 RRQ \"boot\" [|tftp]"},
        {"cut before the file name", rrq, 2, 0, " 17 RRQ \"\" [|tftp]"},
        {"mode cut", rrq, 14, 0, " 17 RRQ \"boot.img\" oct [|tftp]"},
        {"cut between strings", rrq, 11, 0, " 17 RRQ \"boot.img\""},
        {"option acknowledgement cut", strings(6, {"blksize", "1428"}), 5, 0,
         " 15 OACK blk [|tftp]"},
        {"error code cut", error(1, "x"), 3, 0, " 6 ERROR [|tftp]"},
        {"error text cut", error(2, "Access violation"), 9, 0,
         " 21 ERROR EACCESS \"Acces\" [|tftp]"},
        {"block number cut", block(4, 5), 3, 0, " 4 ACK [|tftp]"},
        // A string is not read past the end of the message.
        {"file name without its NUL", builder().be16(1).text("boot.imgXX").u8(0), size_t(-1), 8,
         " 8 RRQ \"boot.i\" [|tftp]"},
        {"mode without its NUL", builder().be16(1).text("f").u8(0).text("octetX").u8(0), size_t(-1),
         9, " 9 RRQ \"f\" octet [|tftp]"},
        {"error text without its NUL", builder().be16(5).be16(1).text("nope"), size_t(-1), 0,
         " 8 ERROR ENOTFOUND \"nope\" [|tftp]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(tftp_text(r.m, 0, r.caplen, r.length), r.expected) << r.what;
}

TEST(TftpOverUdp, PortRowAndForcedType) {
    const bytes rrq = strings(1, {"boot.img", "octet"});
    struct row {
        const char* what;
        uint16_t sport, dport;
        int packet_type;
        std::string expected;
    };
    const row rows[] = {
        {"to the server port", 40000, 69, 0,
         "192.0.2.1.40000 > 192.0.2.2.69:  17 RRQ \"boot.img\" octet"},
        {"from the server port", 69, 40000, 0,
         "192.0.2.1.69 > 192.0.2.2.40000:  17 RRQ \"boot.img\" octet"},
        // The transfer itself runs between two other ports (RFC 1350 4).
        {"transfer ports", 40000, 50000, 0, "192.0.2.1.40000 > 192.0.2.2.50000: UDP, length 17"},
        {"-T tftp", 40000, 50000, PT_TFTP,
         "192.0.2.1.40000 > 192.0.2.2.50000:  17 RRQ \"boot.img\" octet"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.packet_type = r.packet_type;
        const bytes packet = support::ip_udp("192.0.2.1", "192.0.2.2", r.sport, r.dport, rrq);
        EXPECT_EQ(support::transport_text(s, udp_print, packet), r.expected) << r.what;
    }
}

}  // namespace
}  // namespace netsift
