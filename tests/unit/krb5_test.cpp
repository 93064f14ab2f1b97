// Kerberos 5 messages built with the BER encoders: requests, replies,
// errors and the application messages, the TCP record mark, lengths past
// their data and every truncation.
#include <gtest/gtest.h>

#include <string>

#include "ber_builders.h"
#include "decode.h"
#include "decoders/application/security.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using namespace support::ber;

bytes context(uint8_t n, const bytes& inner) { return tlv(uint8_t(0xa0 | n), inner); }
bytes application(uint8_t n, const bytes& inner) { return tlv(uint8_t(0x60 | n), inner); }
bytes kstring(const std::string& s) { return tlv(0x1b, bytes(s.begin(), s.end())); }
bytes ktime(const std::string& s) { return tlv(0x18, bytes(s.begin(), s.end())); }
bytes principal(int type, std::initializer_list<const char*> parts) {
    builder names;
    for (const char* p : parts) names.raw(kstring(p));
    return seq({context(0, integer(type)), context(1, tlv(0x30, names))});
}
bytes encrypted(int etype, int kvno, size_t cipher_length) {
    builder b;
    b.raw(context(0, integer(etype)));
    if (kvno >= 0) b.raw(context(1, integer(kvno)));
    b.raw(context(2, tlv(0x04, bytes(cipher_length, 0xee))));
    return tlv(0x30, b);
}
bytes ticket() {
    return application(1, seq({context(0, integer(5)), context(1, kstring("EXAMPLE.ORG")),
                               context(2, principal(2, {"krbtgt", "EXAMPLE.ORG"})),
                               context(3, encrypted(18, 2, 40))}));
}

bytes as_request() {
    const bytes padata = seq({seq({context(1, integer(128)), context(2, octets("x"))})});
    const bytes body = seq({
        context(0, tlv(0x03, {0x00, 0x40, 0x00, 0x00, 0x10})),  // forwardable, renewable-ok
        context(1, principal(1, {"alice"})),
        context(2, kstring("EXAMPLE.ORG")),
        context(3, principal(2, {"krbtgt", "EXAMPLE.ORG"})),
        context(5, ktime("20370913024805Z")),
        context(7, integer(12345)),
        context(8, seq({integer(18), integer(17), integer(23)})),
    });
    return application(10, seq({context(1, integer(5)), context(2, integer(10)),
                                context(3, padata), context(4, body)}));
}

bytes error_message() {
    return application(30, seq({context(0, integer(5)), context(1, integer(30)),
                                context(4, ktime("20261222124549Z")), context(5, integer(17)),
                                context(6, integer(6)), context(9, kstring("EXAMPLE.ORG")),
                                context(10, principal(2, {"krbtgt", "EXAMPLE.ORG"})),
                                context(11, kstring("CLIENT_NOT_FOUND"))}));
}

std::string krb_text(const bytes& m, int verbosity, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(m, krb5_print, caplen);
}

TEST(Kerberos, Messages) {
    struct row {
        const char* what;
        bytes message;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"AS-REQ, brief", as_request(), 0,
         "krb5 AS-REQ, cname alice, realm EXAMPLE.ORG, sname krbtgt/EXAMPLE.ORG"},
        {"AS-REQ, every field", as_request(), 1,
         "krb5 AS-REQ (10), cname alice (NT-PRINCIPAL), realm EXAMPLE.ORG, sname "
         "krbtgt/EXAMPLE.ORG (NT-SRV-INST), etypes aes256-cts-hmac-sha1-96 (18) "
         "aes128-cts-hmac-sha1-96 (17) rc4-hmac (23)"
         "\n\t    kdc-options 0x40000010 [forwardable, renewable-ok], till 20370913024805Z, nonce "
         "12345"
         "\n\t    padata PA-PAC-REQUEST (128)"},
        {"AS-REP", application(11, seq({context(0, integer(5)), context(1, integer(11)),
                                       context(3, kstring("EXAMPLE.ORG")),
                                       context(4, principal(1, {"alice"})),
                                       context(5, ticket()), context(6, encrypted(18, -1, 30))})),
         1,
         "krb5 AS-REP (11), crealm EXAMPLE.ORG, cname alice (NT-PRINCIPAL)"
         "\n\t    ticket realm EXAMPLE.ORG sname krbtgt/EXAMPLE.ORG (NT-SRV-INST), enc-part "
         "aes256-cts-hmac-sha1-96 (18) kvno 2 cipher length 40"
         "\n\t    enc-part aes256-cts-hmac-sha1-96 (18) cipher length 30"},
        {"KRB-ERROR, brief", error_message(), 0,
         "krb5 KRB-ERROR KDC_ERR_C_PRINCIPAL_UNKNOWN (6), realm EXAMPLE.ORG, sname "
         "krbtgt/EXAMPLE.ORG"},
        {"KRB-ERROR, every field", error_message(), 1,
         "krb5 KRB-ERROR (30) KDC_ERR_C_PRINCIPAL_UNKNOWN (6), realm EXAMPLE.ORG, sname "
         "krbtgt/EXAMPLE.ORG (NT-SRV-INST)"
         "\n\t    stime 20261222124549Z susec 17, e-text \"CLIENT_NOT_FOUND\""},
        {"KRB-ERROR whose e-data is TYPED-DATA, not a method list",
         application(30, seq({context(0, integer(5)), context(1, integer(30)),
                              context(6, integer(60)), context(9, kstring("EXAMPLE.ORG")),
                              context(12, octets(std::string(
                                              "\x30\x08\x30\x06\xa0\x04\x02\x02\x01\x01", 10)))})),
         1, "krb5 KRB-ERROR (30) KRB_ERR_GENERIC (60), realm EXAMPLE.ORG, e-data length 10"},
        {"AP-REQ with mutual authentication",
         application(14, seq({context(0, integer(5)), context(1, integer(14)),
                              context(2, tlv(0x03, {0x00, 0x20, 0x00, 0x00, 0x00})),
                              context(3, ticket()), context(4, encrypted(17, -1, 20))})),
         0,
         "krb5 AP-REQ, ap-options 0x20000000 [mutual-required], ticket realm EXAMPLE.ORG sname "
         "krbtgt/EXAMPLE.ORG"},
        {"KRB-PRIV", application(21, seq({context(0, integer(5)), context(1, integer(21)),
                                         context(3, encrypted(23, -1, 12))})),
         0, "krb5 KRB-PRIV, enc-part rc4-hmac cipher length 12"},
        {"a msg-type that disagrees with the tag",
         application(15, seq({context(0, integer(5)), context(1, integer(13))})), 0,
         "krb5 AP-REP [msg-type 13]"},
        {"not a Kerberos message", integer(7), 0,
         "krb5 [not a Kerberos message, first byte 0x02]"},
        {"Kerberos 4 by its version byte", {4, 2 << 1 | 1, 0, 0}, 0,
         "krb4 KDC_REPLY (2), little-endian byte order, length 4"},
        {"a length past the datagram", builder().raw({0x6a, 0x82, 0x01, 0x00, 0x30, 0x00}).get(), 0,
         "krb5 [malformed]"},
        {"an element longer than its SEQUENCE",
         application(12, builder().raw({0x30, 0x03, 0xa1, 0x05, 0x02}).get()), 0,
         "krb5 TGS-REQ [malformed]"},
    };
    for (const row& r : rows) EXPECT_EQ(krb_text(r.message, r.verbosity), r.expected) << r.what;
}

TEST(Kerberos, OverTcpAfterTheRecordMark) {
    const bytes m = error_message();
    support::decode_session s;
    const bytes framed = builder().be32(uint32_t(m.size())).raw(m);
    EXPECT_EQ(s.run(framed, krb5_tcp_print), krb_text(m, 0));
    EXPECT_EQ(s.run(builder().be32(0x80000010).raw(m), krb5_tcp_print),
              "krb5 [reserved record-length bit set]");
}

TEST(Kerberos, EveryTruncationEndsWithTheMarker) {
    for (const bytes& m : {as_request(), error_message()}) {
        for (size_t caplen = 0; caplen < m.size(); ++caplen) {
            const std::string out = krb_text(m, 1, caplen);
            SCOPED_TRACE("caplen " + std::to_string(caplen) + ": " + out);
            const std::string marker = "[|krb5]";
            ASSERT_GE(out.size(), marker.size());
            EXPECT_EQ(out.substr(out.size() - marker.size()), marker);
        }
    }
}

}  // namespace
}  // namespace netsift
