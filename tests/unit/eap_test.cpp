// EAPOL frames on EtherType 0x888e and the EAP packets they carry: packet
// types, EAP codes and methods, the RC4 and 802.11 key descriptors.
#include <gtest/gtest.h>

#include <pcap/pcap.h>

#include <string>

#include "decode.h"
#include "decoders/link/eap.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

bytes eapol(uint8_t version, uint8_t type, const bytes& body) {
    return builder().u8(version).u8(type).be16(uint16_t(body.size())).raw(body);
}
bytes eap(uint8_t code, uint8_t id, const bytes& data) {
    return builder().u8(code).u8(id).be16(uint16_t(4 + data.size())).raw(data);
}

// Message 1 of the 4-way handshake: RSN descriptor, pairwise, ack, version 2.
bytes rsn_key_message_1() {
    return builder()
        .u8(2)
        .be16(0x008a)
        .be16(16)
        .be64(1)
        .raw(bytes(32, 0x4e))
        .zeros(16 + 8 + 8 + 16)
        .be16(0);
}

std::string eapol_text(const bytes& frame, int verbosity, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(frame, eapol_print, caplen);
}

TEST(Eapol, Frames) {
    struct row {
        const char* what;
        bytes frame;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"start", eapol(1, 1, {}), 0, "EAPOL v1, EAPOL start (1), length 0"},
        {"identity request", eapol(2, 0, eap(1, 1, {1})), 0,
         "EAPOL v2, EAP packet (0), length 5: EAP Request (1), id 1, length 5, Identity (1): "},
        {"identity response", eapol(2, 0, eap(2, 1, builder().u8(1).text("bob").get())), 0,
         "EAPOL v2, EAP packet (0), length 8: EAP Response (2), id 1, length 8, Identity (1): bob"},
        {"a Nak asking for PEAP or TTLS", eapol(2, 0, eap(2, 2, {3, 25, 21})), 1,
         "EAPOL v2, EAP packet (0), length 7: EAP Response (2), id 2, length 7, Nak (3), desired "
         "PEAP (25) TTLS (21)"},
        {"MD5 challenge", eapol(1, 0, eap(1, 3, builder().u8(4).u8(2).raw({0xab, 0xcd}).text("srv").get())), 1,
         "EAPOL v1, EAP packet (0), length 11: EAP Request (1), id 3, length 11, MD5-Challenge (4), "
         "value abcd, name srv"},
        {"PEAP start", eapol(2, 0, eap(1, 4, {25, 0x21})), 1,
         "EAPOL v2, EAP packet (0), length 6: EAP Request (1), id 4, length 6, PEAP (25), flags "
         "[Start], version 1, data length 0"},
        {"TLS with its message length", eapol(2, 0, eap(2, 5, builder().u8(13).u8(0xc0).be32(3000).zeros(10).get())), 1,
         "EAPOL v2, EAP packet (0), length 20: EAP Response (2), id 5, length 20, TLS (13), flags "
         "[L bit, More fragments], TLS length 3000, data length 10"},
        {"success", eapol(2, 0, eap(3, 5, {})), 0,
         "EAPOL v2, EAP packet (0), length 4: EAP Success (3), id 5, length 4"},
        {"4-way handshake message 1", eapol(2, 3, rsn_key_message_1()), 0,
         "EAPOL v2, EAPOL key (3), length 95: RSN descriptor (2), key info 0x008a [Pairwise, Ack], "
         "version HMAC-SHA1-128/AES-128 key wrap (2), key length 16, replay counter 1, key data "
         "length 0"},
        {"RC4 key", eapol(1, 3, builder().u8(1).be16(13).be64(7).zeros(16).u8(0x81).zeros(16).get()), 0,
         "EAPOL v1, EAPOL key (3), length 44: RC4 descriptor (1), key length 13, replay counter 7, "
         "unicast key, index 1"},
        {"a key body too short for its descriptor", eapol(2, 3, {2, 0, 0x8a, 0}), 0,
         "EAPOL v2, EAPOL key (3), length 4: RSN descriptor (2) [body length 4 too short for the "
         "descriptor]"},
        {"a body longer than the frame", builder(eapol(2, 0, eap(3, 1, {}))).put_be16(2, 40), 0,
         "EAPOL v2, EAP packet (0), length 40 [length 40 > 4]"},
        {"an EAP length below its header", eapol(2, 0, builder(eap(1, 1, {})).put_be16(2, 3)), 0,
         "EAPOL v2, EAP packet (0), length 4: EAP Request (1), id 1, length 3 [bad length 3]"},
    };
    for (const row& r : rows) EXPECT_EQ(eapol_text(r.frame, r.verbosity), r.expected) << r.what;
}

TEST(Eapol, ReachedFromTheEtherTypeAndCutAnywhere) {
    const bytes frame = support::ether_frame(support::mac_addr("02:00:00:00:00:02"),
                                             support::mac_addr("02:00:00:00:00:01"), 0x888e,
                                             eapol(2, 3, rsn_key_message_1()));
    support::decode_session s;
    const std::string line = s.packet(DLT_EN10MB, frame);
    EXPECT_NE(line.find("EAPOL v2, EAPOL key (3), length 95: RSN descriptor (2)"), std::string::npos)
        << line;
    const bytes frames[] = {eapol(2, 3, rsn_key_message_1()),
                            eapol(2, 0, eap(2, 1, builder().u8(1).text("bob").get()))};
    for (const bytes& f : frames) {
        for (size_t caplen = 0; caplen < f.size(); ++caplen) {
            const std::string out = eapol_text(f, 1, caplen);
            SCOPED_TRACE("caplen " + std::to_string(caplen) + ": " + out);
            const bool eap_marker = out.find("[|EAP]") != std::string::npos;
            const bool eapol_marker = out.find("[|EAPOL]") != std::string::npos;
            EXPECT_TRUE(eap_marker || eapol_marker);
        }
    }
}

}  // namespace
}  // namespace netsift
