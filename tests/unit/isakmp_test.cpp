// ISAKMP/IKEv1 and IKEv2 messages: one of each kind of payload, the NAT
// traversal framing of port 4500, lying lengths and every truncation.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/application/security.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

constexpr uint64_t ispi = 0x1122334455667788, rspi = 0x99aabbccddeeff00;

// A generic payload: next payload, flags, length, body.
bytes payload(uint8_t next, const bytes& body, uint8_t flags = 0) {
    return builder().u8(next).u8(flags).be16(uint16_t(4 + body.size())).raw(body);
}

bytes message(uint8_t version, uint8_t exchange, uint8_t flags, uint32_t id, uint8_t first,
              const bytes& payloads) {
    return builder()
        .be64(ispi)
        .be64(rspi)
        .u8(first)
        .u8(version)
        .u8(exchange)
        .u8(flags)
        .be32(id)
        .be32(uint32_t(28 + payloads.size()))
        .raw(payloads);
}

std::string isakmp_text(const bytes& m, int verbosity, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        m, [](dissector_options* o, const uint8_t* p, unsigned n) { isakmp_print(o, p, n, nullptr); },
        caplen);
}

std::string nat_traversal_text(const bytes& m, int verbosity) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(m, [](dissector_options* o, const uint8_t* p, unsigned n) {
        isakmp_nat_traversal_print(o, p, n, nullptr);
    });
}

// IKEv1 main mode, first message: an SA with one ISAKMP proposal of one
// KEY_IKE transform (AES-CBC 128, SHA, pre-shared key, MODP 2048, 8 hours),
// then a vendor ID.
bytes ikev1_main_mode() {
    const bytes attributes = builder()
                                 .be16(0x8001).be16(7)    // AES-CBC
                                 .be16(0x800e).be16(128)  // key length
                                 .be16(0x8002).be16(2)    // SHA
                                 .be16(0x8003).be16(1)    // pre-shared key
                                 .be16(0x8004).be16(14)   // MODP 2048
                                 .be16(0x800b).be16(1)    // seconds
                                 .be16(0x000c).be16(4).be32(28800);
    const bytes transform = builder().u8(0).u8(0).be16(uint16_t(8 + attributes.size()))
                                .u8(1).u8(1).be16(0).raw(attributes);
    const bytes proposal = builder().u8(0).u8(0).be16(uint16_t(8 + transform.size()))
                               .u8(1).u8(1).u8(0).u8(1).raw(transform);
    const bytes sa = payload(13, builder().be32(1).be32(1).raw(proposal));
    const bytes vid = payload(0, {0x4a, 0x13, 0x1c, 0x81});
    return message(0x10, 2, 0, 0, 1, builder().raw(sa).raw(vid));
}

// IKEv2 IKE_AUTH as it would read without encryption: identities, AUTH, an
// ESP proposal with its SPI, traffic selectors, a configuration request, a
// certificate request, a Notify with its SPI and a Delete.
bytes ikev2_auth_clear() {
    const bytes transforms = builder()
        .raw(builder().u8(3).u8(0).be16(12).u8(1).u8(0).be16(20).be16(0x800e).be16(256).get())
        .raw(builder().u8(0).u8(0).be16(8).u8(5).u8(0).be16(0).get());
    const bytes proposal = builder().u8(0).u8(0).be16(uint16_t(12 + transforms.size()))
                               .u8(1).u8(3).u8(4).u8(2).be32(0xc0ffee01).raw(transforms);
    const bytes ts = builder().u8(1).zeros(3)
                         .u8(7).u8(6).be16(16).be16(0).be16(65535)
                         .raw({192, 0, 2, 1}).raw({192, 0, 2, 9});
    return message(0x20, 35, 0x08, 1, 35,
        builder()
            .raw(payload(36, builder().u8(2).zeros(3).text("vpn.example").get()))        // IDi
            .raw(payload(39, builder().u8(1).zeros(3).raw({192, 0, 2, 2}).get()))        // IDr
            .raw(payload(33, builder().u8(2).zeros(3).raw({1, 2, 3, 4, 5, 6}).get()))    // AUTH
            .raw(payload(44, proposal))                                                  // SA
            .raw(payload(45, ts))                                                        // TSi
            .raw(payload(47, ts))                                                        // TSr
            .raw(payload(38, builder().u8(1).zeros(3).be16(1).be16(0).be16(3).be16(0).get()))  // CP
            .raw(payload(41, builder().u8(4).raw({9, 9, 9, 9}).get()))                   // CERTREQ
            .raw(payload(42, builder().u8(3).u8(4).be16(16384).be32(0xc0ffee01).get()))  // N
            .raw(payload(0, builder().u8(3).u8(4).be16(1).be32(0xdeadbeef).get())));     // D
}

TEST(Isakmp, Messages) {
    struct row {
        const char* what;
        bytes message;
        int verbosity;
        std::string expected;
    };
    const std::string ids =
        ", ispi 0x1122334455667788, rspi 0x99aabbccddeeff00";
    const row rows[] = {
        {"IKEv1 main mode, brief", ikev1_main_mode(), 0,
         "IKEv1 Identity Protection, flags [none], msgid 0x00000000" + ids + ", length 96: SA VID"},
        {"IKEv1 main mode, its proposal", ikev1_main_mode(), 1,
         "IKEv1 Identity Protection (2), flags [none], msgid 0x00000000" + ids + ", length 96:"
         "\n\t    Security Association (1), length 60, doi 1, situation 0x1"
         "\n\t      proposal #1, protocol ISAKMP (1), transforms 1"
         "\n\t        transform #1 KEY_IKE (1)"
         "\n\t          Encryption Algorithm (1): AES-CBC (7)"
         "\n\t          Key Length (14): 128"
         "\n\t          Hash Algorithm (2): SHA (2)"
         "\n\t          Authentication Method (3): pre-shared key (1)"
         "\n\t          Group Description (4): MODP_2048 (14)"
         "\n\t          Life Type (11): seconds (1)"
         "\n\t          Life Duration (12): 28800"
         "\n\t    Vendor ID (13), length 8, data length 4"},
        {"IKEv1 quick mode: encrypted after the header",
         message(0x10, 32, 0x01, 0x12345678, 8, bytes(40, 0xaa)), 0,
         "IKEv1 Quick Mode, flags [Encryption], msgid 0x12345678" + ids +
             ", length 68: encrypted payloads, length 40"},
        {"IKEv1 informational: a notification and a delete",
         message(0x10, 5, 0, 7, 11,
                 builder()
                     .raw(payload(12, builder().be32(1).u8(3).u8(4).be16(36136).be32(0xabcd).be32(42).get()))
                     .raw(payload(0, builder().be32(1).u8(3).u8(4).be16(2).be32(1).be32(2).get()))),
         1,
         "IKEv1 Informational (5), flags [none], msgid 0x00000007" + ids + ", length 68:"
         "\n\t    Notification (11), length 20, doi 1, R-U-THERE (36136), protocol ESP (3), "
         "spi 0x0000abcd, data length 4"
         "\n\t    Delete (12), length 20, protocol ESP (3), 2 SPIs 0x00000001 0x00000002"},
        {"IKEv2 IKE_AUTH in clear, brief", ikev2_auth_clear(), 0,
         "IKEv2 IKE_AUTH, flags [Initiator], msgid 0x00000001" + ids +
             ", length 206: IDi IDr AUTH SA TSi TSr CP CERTREQ N(INITIAL_CONTACT) D"},
        {"IKEv2 IKE_AUTH in clear, every payload", ikev2_auth_clear(), 1,
         "IKEv2 IKE_AUTH (35), flags [Initiator], msgid 0x00000001" + ids + ", length 206:"
         "\n\t    Identification - Initiator (35), length 19, FQDN (2) \"vpn.example\""
         "\n\t    Identification - Responder (36), length 12, IPV4_ADDR (1) 192.0.2.2"
         "\n\t    Authentication (39), length 14, shared key MIC (2), data length 6"
         "\n\t    Security Association (33), length 36"
         "\n\t      proposal #1, protocol ESP (3), transforms 2, spi 0xc0ffee01"
         "\n\t        transform ENCR (1) AES_GCM_16 (20)"
         "\n\t          Key Length (14): 256"
         "\n\t        transform ESN (5) NO_ESN (0)"
         "\n\t    Traffic Selector - Initiator (44), length 24, 1 selector"
         "\n\t      TS_IPV4_ADDR_RANGE (7), protocol 6, ports 0-65535, 192.0.2.1-192.0.2.9"
         "\n\t    Traffic Selector - Responder (45), length 24, 1 selector"
         "\n\t      TS_IPV4_ADDR_RANGE (7), protocol 6, ports 0-65535, 192.0.2.1-192.0.2.9"
         "\n\t    Configuration (47), length 16, CFG_REQUEST (1)"
         "\n\t      INTERNAL_IP4_ADDRESS (1)"
         "\n\t      INTERNAL_IP4_DNS (3)"
         "\n\t    Certificate Request (38), length 9, X.509 signature (4), data length 4"
         "\n\t    Notify (41), length 12, INITIAL_CONTACT (16384), protocol ESP (3), spi 0xc0ffee01"
         "\n\t    Delete (42), length 12, protocol ESP (3), 1 SPI 0xdeadbeef"},
        {"IKEv2 fragment (RFC 7383)",
         message(0x20, 35, 0x20, 1, 53, payload(35, builder().be16(2).be16(3).raw(bytes(16, 0)).get())),
         1,
         "IKEv2 IKE_AUTH (35), flags [Response], msgid 0x00000001" + ids + ", length 52:"
         "\n\t    Encrypted and Authenticated Fragment (53), length 24, fragment 2 of 3, "
         "first payload Identification - Initiator (35), encrypted length 16"},
        {"IKEv2 EAP payload carrying an EAP identity request",
         message(0x20, 35, 0x20, 1, 48, payload(0, {1, 0x21, 0, 5, 1})), 1,
         "IKEv2 IKE_AUTH (35), flags [Response], msgid 0x00000001" + ids + ", length 37:"
         "\n\t    Extensible Authentication (48), length 9: EAP Request (1), id 33, length 5, "
         "Identity (1): "},
        {"IKEv1 NAT discovery hash",
         message(0x10, 2, 0, 0, 20, payload(0, {0xde, 0xad, 0xbe, 0xef})), 2,
         "IKEv1 Identity Protection (2), flags [none], msgid 0x00000000" + ids + ", length 36:"
         "\n\t    NAT Discovery (20), length 8, data length 4 0xdeadbeef"},
        {"a fragment payload too short for its numbers",
         message(0x20, 35, 0x20, 1, 53, payload(35, {0, 1})), 1,
         "IKEv2 IKE_AUTH (35), flags [Response], msgid 0x00000001" + ids + ", length 34:"
         "\n\t    Encrypted and Authenticated Fragment (53), length 6 [payload too short]"},
        {"a message shorter than its header", builder(message(0x20, 34, 8, 0, 0, {})).put_be16(26, 20), 0,
         "IKEv2 IKE_SA_INIT, flags [Initiator], msgid 0x00000000" + ids + ", length 20 [bad length 20]"},
        {"an unknown major version", message(0x30, 34, 8, 0, 0, {}), 0,
         "isakmp version 3.0 [unknown version], length 28"},
        {"a payload of length 0 ends the chain",
         message(0x20, 37, 8, 2, 41, builder().u8(41).u8(0).be16(0).zeros(8).get()), 0,
         "IKEv2 INFORMATIONAL, flags [Initiator], msgid 0x00000002" + ids +
             ", length 40: N [bad payload length 0]"},
        {"a payload longer than the message",
         message(0x20, 37, 8, 2, 43, builder().u8(0).u8(0).be16(200).zeros(8).get()), 0,
         "IKEv2 INFORMATIONAL, flags [Initiator], msgid 0x00000002" + ids +
             ", length 40: V [payload length 200 past the message]"},
        {"a chain that names a payload after the message ends",
         message(0x20, 37, 8, 2, 43, payload(41, {1, 2})), 0,
         "IKEv2 INFORMATIONAL, flags [Initiator], msgid 0x00000002" + ids +
             ", length 34: V [no room for payload 41]"},
        {"a transform shorter than its fixed part",
         message(0x20, 34, 8, 0, 33,
                 payload(0, builder().u8(0).u8(0).be16(16).u8(1).u8(1).u8(0).u8(1)
                                .u8(0).u8(0).be16(4).u8(1).u8(0).be16(12).get())),
         1,
         "IKEv2 IKE_SA_INIT (34), flags [Initiator], msgid 0x00000000" + ids + ", length 48:"
         "\n\t    Security Association (33), length 20"
         "\n\t      proposal #1, protocol IKE (1), transforms 1"
         "\n\t        [bad transform length 4]"},
    };
    for (const row& r : rows) EXPECT_EQ(isakmp_text(r.message, r.verbosity), r.expected) << r.what;
}

TEST(Isakmp, NatTraversalFraming) {
    const bytes ike = message(0x20, 37, 0x20, 9, 0, {});
    EXPECT_EQ(nat_traversal_text(builder().be32(0).raw(ike), 0),
              "NONESP-encap: IKEv2 INFORMATIONAL, flags [Response], msgid 0x00000009, ispi "
              "0x1122334455667788, rspi 0x99aabbccddeeff00, length 28:");
    EXPECT_EQ(nat_traversal_text({0xff}, 0), "NAT-keepalive");
    EXPECT_EQ(nat_traversal_text(builder().be32(0x01020304).be32(77).zeros(24), 0),
              "UDP-encap: ESP(spi=0x01020304,seq=0x4d), length 32");
}

// Every prefix of each message, in a buffer of exactly that size, ends with
// the marker after what was captured.
TEST(Isakmp, EveryTruncationEndsWithTheMarker) {
    for (const bytes& m : {ikev1_main_mode(), ikev2_auth_clear()}) {
        for (size_t caplen = 0; caplen < m.size(); ++caplen) {
            const std::string out = isakmp_text(m, 2, caplen);
            SCOPED_TRACE("caplen " + std::to_string(caplen) + ": " + out);
            const std::string marker = "[|isakmp]";
            ASSERT_GE(out.size(), marker.size());
            EXPECT_EQ(out.substr(out.size() - marker.size()), marker);
        }
    }
}

}  // namespace
}  // namespace netsift
