// M3UA and ForCES: one message per kind, parameters and TLVs that lie
// about their length, cuts, and the hand-off from an SCTP DATA chunk by PPID.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/application/stacks.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

template <void (*print)(dissector_options*, const uint8_t*, unsigned)>
std::string decode(const bytes& payload, int verbosity = 1, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        payload, [](dissector_options* o, const uint8_t* p, unsigned n) { print(o, p, n); },
        caplen);
}

bytes m3ua(uint8_t message_class, uint8_t type, const bytes& params) {
    return builder()
        .u8(1)
        .u8(0)
        .u8(message_class)
        .u8(type)
        .be32(uint32_t(8 + params.size()))
        .raw(params);
}
bytes param(uint16_t tag, const bytes& value) {
    builder b;
    b.be16(tag).be16(uint16_t(4 + value.size())).raw(value);
    while (bytes(b).size() % 4) b.u8(0);
    return b;
}

const bytes protocol_data = builder().be32(100).be32(200).u8(3).u8(2).u8(0).u8(5).text("ISUP");
const bytes m3ua_data =
    m3ua(1, 1, builder().raw(param(0x0006, builder().be32(7))).raw(param(0x0210, protocol_data)));

TEST(M3ua, MessagesAndParameters) {
    struct row {
        const char* what;
        bytes payload;
        std::string expected;
    };
    const row rows[] = {
        {"data", m3ua_data,
         "M3UA Transfer Data, length 36\n\t\tRouting Context 7\n\t\tProtocol Data OPC 100 DPC 200 "
         "SI 3 NI 2 MP 0 SLS 5, data 4 bytes"},
        {"ASP up with an info string", m3ua(3, 1, param(0x0004, builder().text("asp1"))),
         "M3UA ASP State Maintenance ASP Up, length 16\n\t\tInfo String \"asp1\""},
        {"destination unavailable", m3ua(2, 1, param(0x0012, builder().be32(0x00000d05))),
         "M3UA SS7 Signalling Network Management Destination Unavailable, length 16\n\t\t"
         "Affected Point Code 3333"},
        {"unknown class", m3ua(7, 9, {}), "M3UA class 7 type 9, length 8"},
        {"parameter longer than the message", m3ua(3, 3, builder().be16(0x0009).be16(40).be32(1)),
         "M3UA ASP State Maintenance Heartbeat, length 16\n\t\tHeartbeat Data [bad parameter "
         "length 40]"},
        {"parameter length below 4", m3ua(4, 1, builder().be16(0x0006).be16(2).be32(0)),
         "M3UA ASP Traffic Maintenance ASP Active, length 16\n\t\tRouting Context [bad parameter "
         "length 2]"},
        {"message length past the datagram", builder().u8(1).u8(0).u8(1).u8(1).be32(99),
         "M3UA Transfer Data, length 99 [bad length]"},
    };
    for (const row& r : rows) EXPECT_EQ(decode<m3ua_print>(r.payload), r.expected) << r.what;
    for (size_t cut = 0; cut < m3ua_data.size(); ++cut) {
        const std::string out = decode<m3ua_print>(m3ua_data, 1, cut);
        EXPECT_EQ(out.substr(out.size() - 7), "[|m3ua]") << cut << " " << out;
    }
}

bytes forces(uint8_t type, uint32_t src, uint32_t dst, const bytes& tlvs) {
    return builder()
        .u8(0x10)
        .u8(type)
        .be16(uint16_t((24 + tlvs.size()) / 4))
        .be32(src)
        .be32(dst)
        .be64(0x1234)
        .be32(0x40000000)
        .raw(tlvs);
}
bytes tlv(uint16_t type, const bytes& value) {
    builder b;
    b.be16(type).be16(uint16_t(4 + value.size())).raw(value);
    while (bytes(b).size() % 4) b.u8(0);
    return b;
}

const bytes forces_config =
    forces(0x03, 0x40000001, 0x00000002,
           tlv(0x1000,
               builder().be32(3).be32(1).raw(tlv(0x0001, tlv(0x0110, builder().be16(0).be16(0))))));

TEST(Forces, MessagesAndTlvs) {
    EXPECT_EQ(
        decode<forces_print>(forces_config),
        "ForCES Config, length 48, CE1 > FE2, correlator 0x1234, flags 0x40000000 "
        "(SuccessACK, priority 0)\n\tLFBselect, length 24 class 3 instance 1\n\t  SET, length 12");
    EXPECT_EQ(decode<forces_print>(forces(0x0e, 0x00000002, 0x40000001, {}), 0),
              "ForCES Heartbeat, length 24, FE2 > CE1, correlator 0x1234");
    EXPECT_EQ(
        decode<forces_print>(forces(0x01, 2, 0x40000001, tlv(0x0010, builder().be32(0))), 0),
        "ForCES Association Setup, length 32, FE2 > CE1, correlator 0x1234\n\tASResult, length 8");
    EXPECT_EQ(decode<forces_print>(forces(0x03, 1, 2, builder().be16(0x1000).be16(64).be32(0)), 0),
              "ForCES Config, length 32, FE1 > FE2, correlator 0x1234\n\tLFBselect, length 64 "
              "[bad length 64]");
    bytes lying = forces_config;
    lying[3] = 40;  // 160 bytes
    EXPECT_EQ(decode<forces_print>(lying, 0),
              "ForCES Config, length 160, CE1 > FE2, correlator 0x1234 [bad length]");
    for (size_t cut = 0; cut < forces_config.size(); ++cut) {
        const std::string out = decode<forces_print>(forces_config, 1, cut);
        EXPECT_EQ(out.substr(out.size() - 9), "[|forces]") << cut << " " << out;
    }
}

TEST(M3ua, ReachedFromAnSctpDataChunkByPpid) {
    const ipv4 a = ip4("192.0.2.1"), b = ip4("192.0.2.2");
    builder chunk;
    chunk.u8(0)
        .u8(3)
        .be16(uint16_t(16 + m3ua_data.size()))
        .be32(1)
        .be16(0)
        .be16(0)
        .be32(3)
        .raw(m3ua_data);
    const bytes sctp = builder().be16(2905).be16(2905).be32(1).be32(0).raw(chunk);
    decode_session s;
    s.opts.numeric = 1;
    s.opts.verbosity = 1;
    const std::string out =
        s.run(ipv4_packet(a, b, 132, sctp),
              [](dissector_options* o, const uint8_t* p, unsigned n) { ip_any_print(o, p, n); });
    EXPECT_NE(out.find("[PPID M3UA (3)] [36 bytes]\n\t\tM3UA Transfer Data, length 36"),
              std::string::npos)
        << out;
    s.opts.verbosity = 0;
    const std::string quiet =
        s.run(ipv4_packet(a, b, 132, sctp),
              [](dissector_options* o, const uint8_t* p, unsigned n) { ip_any_print(o, p, n); });
    EXPECT_EQ(quiet.find("M3UA Transfer"), std::string::npos) << quiet;
}

}  // namespace
}  // namespace netsift::support
