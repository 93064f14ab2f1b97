// PPP over Ethernet: a discovery exchange with its tags, session data, and
// the header's length and version checks.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/link/ppp.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

struct tag {
    uint16_t type;
    bytes value;
};

bytes pppoe(uint8_t code, uint16_t session, std::initializer_list<tag> tags) {
    builder payload;
    for (const tag& t : tags) payload.be16(t.type).be16(uint16_t(t.value.size())).raw(t.value);
    return builder().u8(0x11).u8(code).be16(session).be16(uint16_t(payload.size())).raw(payload.get());
}

bytes text(const std::string& s) { return bytes(s.begin(), s.end()); }

struct pppoe_run {
    std::string text;
    unsigned consumed;
};
pppoe_run pppoe_text(const bytes& packet, int v = 0, size_t caplen = size_t(-1),
                     size_t wire = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = v;
    unsigned consumed = 0;
    std::string out = s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            consumed = pppoe_print(o, p, wire == size_t(-1) ? length : unsigned(wire));
        },
        caplen);
    return {out, consumed};
}

// A client and an access concentrator find each other (RFC 2516 section 5).
TEST(PppoeDiscovery, ExchangeWithItsTags) {
    const bytes host_uniq = {0x00, 0x00, 0x1a, 0x2b};  // a client's process number
    const bytes cookie = {0x8f, 0x01, 0x00, 0xa0, 0x3e, 0x17, 0x92, 0x00,
                          0x55, 0xc4, 0x08, 0x10, 0x00, 0x00, 0xff, 0x02};
    struct row {
        const char* what;
        bytes packet;
        std::string expected;
    };
    const row rows[] = {
        {"PADI", pppoe(0x09, 0, {{0x0101, {}}, {0x0103, host_uniq}}),
         "PPPoE PADI [Service-Name] [Host-Uniq 0x00001A2B]"},
        {"PADO",
         pppoe(0x07, 0,
               {{0x0102, text("isp-ac-1")}, {0x0101, {}}, {0x0104, cookie}, {0x0103, host_uniq}}),
         "PPPoE PADO [AC-Name \"isp-ac-1\"] [Service-Name] [AC-Cookie 0x8F0100A03E17920055C40810"
         "0000FF02] [Host-Uniq 0x00001A2B]"},
        {"PADR", pppoe(0x19, 0, {{0x0101, text("internet")}, {0x0103, host_uniq}, {0x0104, cookie}}),
         "PPPoE PADR [Service-Name \"internet\"] [Host-Uniq 0x00001A2B] [AC-Cookie "
         "0x8F0100A03E17920055C408100000FF02]"},
        {"PADS", pppoe(0x65, 0x0042, {{0x0101, text("internet")}, {0x0103, host_uniq}}),
         "PPPoE PADS [ses 0x42] [Service-Name \"internet\"] [Host-Uniq 0x00001A2B]"},
        {"PADT", pppoe(0xa7, 0x0042, {{0x0203, text("session closed")}}),
         "PPPoE PADT [ses 0x42] [Generic-Error \"session closed\"]"},
        {"the other tags",
         pppoe(0x07, 0,
               {{0x0105, {0x00, 0x00, 0x0d, 0xe9, 0x01}},
                {0x0110, {0x00, 0x01}},
                {0x0120, {0x05, 0xdc}},
                {0x0201, text("no such service")},
                {0x0202, text("busy")},
                {0x0999, {0x01}}}),
         "PPPoE PADO [Vendor-Specific 0x00000DE901] [Relay-Session-ID 0x0001] [PPP-Max-Payload 0x05DC]"
         " [Service-Name-Error \"no such service\"] [AC-System-Error \"busy\"] [TAG-0x999 0x01]"},
        {"End-Of-List ends the tags", pppoe(0x09, 0, {{0x0101, {}}, {0x0000, {}}, {0x0102, text("x")}}),
         "PPPoE PADI [Service-Name] [EOL]"},
        {"an End-Of-List with a value still ends them",
         pppoe(0x09, 0, {{0x0000, {0x41, 0x42}}, {0x0101, {}}}), "PPPoE PADI [EOL \"AB\"]"},
        {"text with some unprintable bytes", pppoe(0x09, 0, {{0x0102, {'a', 'b', 0x01, 'c', 'd'}}}),
         "PPPoE PADI [AC-Name \"ab.cd\"]"},
        {"as many unprintable as printable bytes is hex", pppoe(0x09, 0, {{0x0102, {'a', 0x01}}}),
         "PPPoE PADI [AC-Name 0x6101]"},
        // Three of these four bytes are printable, so the value counts as text.
        {"mostly printable binary", pppoe(0x09, 0, {{0x0103, {0x1a, 0x2b, 0x3c, 0x4d}}}),
         "PPPoE PADI [Host-Uniq \".+<M\"]"},
        {"no tags", pppoe(0x09, 0, {}), "PPPoE PADI"},
        {"an unknown code", pppoe(0x33, 0, {}), "PPPoE PAD-33"},
    };
    for (const row& r : rows) {
        const pppoe_run got = pppoe_text(r.packet);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, 0u) << r.what;
    }
    // Text values show their first 79 bytes; hex values show every byte.
    const std::string long_name(100, 'n');
    EXPECT_EQ(pppoe_text(pppoe(0x07, 0, {{0x0102, text(long_name)}})).text,
              "PPPoE PADO [AC-Name \"" + std::string(79, 'n') + "\"]");
    const bytes long_cookie(100, 0xee);
    std::string cookie_hex;
    for (int i = 0; i < 100; i++) cookie_hex += "EE";
    EXPECT_EQ(pppoe_text(pppoe(0x07, 0, {{0x0104, long_cookie}})).text,
              "PPPoE PADO [AC-Cookie 0x" + cookie_hex + "]");
}

TEST(PppoeHeader, LengthsVersionAndType) {
    struct row {
        const char* what;
        bytes packet;
        size_t caplen;
        size_t wire;
        std::string expected;
        unsigned consumed;
    };
    const size_t all = size_t(-1);
    const bytes padi = pppoe(0x09, 0, {{0x0101, {}}});
    const row rows[] = {
        {"five bytes on the wire", {0x11, 0x09, 0, 0, 0}, all, all, "truncated-pppoe 5", 5},
        {"header cut by the capture", padi, 5, all, "[|pppoe]", 6},
        {"version 2", builder().u8(0x21).u8(0x09).be16(0).be16(0), all, all, " [ver 2]PPPoE PADI", 0},
        {"type 3", builder().u8(0x13).u8(0x09).be16(0).be16(0), all, all, " [type 3]PPPoE PADI", 0},
        {"a PADI too long for Ethernet",
         builder().raw({0x11, 0x09, 0, 0}).be16(1500).raw(bytes(1500, 0)), all, all,
         "PPPoE PADI [len 1500!] [EOL]", 0},
        {"a payload length past the frame",
         builder().raw({0x11, 0x09, 0, 0}).be16(2000).raw(bytes(94, 0)), all, all,
         "PPPoE PADI [len 2000!] [len 2000 > 94!] [EOL]", 0},
        {"a payload length past the frame, not a PADI",
         builder().raw({0x11, 0x07, 0, 0}).be16(2000).raw(bytes(94, 0)), all, all,
         "PPPoE PADO [len 2000 > 94!] [EOL]", 0},
        {"a tag past the payload", builder().raw({0x11, 0x09, 0, 0}).be16(6).be16(0x0102).be16(4).raw(
                                       {'a', 'b', 'c', 'd'}),
         all, all, "PPPoE PADI[|pppoe]", 6},
        {"a tag cut by the capture", pppoe(0x09, 0, {{0x0102, text("isp-ac")}}), 14, all,
         "PPPoE PADI[|pppoe]", 6},
        {"a tag header cut by the capture", pppoe(0x09, 0, {{0x0101, {}}, {0x0103, {1, 2}}}), 12, all,
         "PPPoE PADI [Service-Name][|pppoe]", 6},
        {"fewer than 4 bytes left ends the tags", builder(padi).raw({0x01, 0x01, 0x00}).put_be16(4, 7),
         all, all, "PPPoE PADI [Service-Name]", 0},
    };
    for (const row& r : rows) {
        const pppoe_run got = pppoe_text(r.packet, 0, r.caplen, r.wire);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, r.consumed) << r.what;
    }
}

TEST(PppoeSession, CarriesPpp) {
    const bytes ip = support::echo_ip();
    const bytes data = builder().raw({0x11, 0x00, 0x12, 0x34}).be16(uint16_t(2 + ip.size())).be16(0x0021).raw(ip);
    pppoe_run got = pppoe_text(data);
    EXPECT_EQ(got.text, "PPPoE  [ses 0x1234] IP " + support::echo_text);
    EXPECT_EQ(got.consumed, 8u);

    // LCP echo inside a session; the frame is padded to Ethernet's minimum,
    // so the payload length, not the frame, bounds the PPP frame.
    const bytes echo = builder()
                           .raw({0x11, 0x00, 0x00, 0x07})
                           .be16(10)
                           .raw({0xc0, 0x21, 0x09, 0x05, 0x00, 0x08, 0xde, 0xad, 0xbe, 0xef})
                           .zeros(30);
    got = pppoe_text(echo, 1);
    EXPECT_EQ(got.text,
              "PPPoE  [ses 0x7] LCP, Echo-Request (0x09), id 5, length 10"
              "\n\tencoded length 8 (=Option(s) length 4)\n\t  Magic-Num 0xdeadbeef");
    EXPECT_EQ(got.consumed, 8u);

    // A payload length of 1: PPP cannot read its protocol.
    got = pppoe_text(builder().raw({0x11, 0x00, 0x00, 0x07}).be16(1).raw({0xc0, 0x21}));
    EXPECT_EQ(got.text, "PPPoE  [ses 0x7] [|ppp]");
    EXPECT_EQ(got.consumed, 6u);
}

// Every prefix of a discovery packet and of a session packet, in a buffer of
// exactly that size: the full text up to some point, then the marker.
TEST(PppoeTruncation, EveryPrefixLength) {
    const bytes packets[] = {
        pppoe(0x07, 0, {{0x0102, text("isp-ac-1")}, {0x0101, {}}, {0x0104, bytes(16, 0x8f)}}),
        builder().raw({0x11, 0x00, 0x00, 0x07}).be16(10).raw({0xc0, 0x21, 0x09, 0x05, 0x00, 0x08, 0xde,
                                                              0xad, 0xbe, 0xef}),
    };
    for (const bytes& packet : packets) {
        const std::string full = pppoe_text(packet, 1).text;
        for (size_t caplen = 0; caplen < packet.size(); caplen++) {
            const std::string out = pppoe_text(packet, 1, caplen).text;
            SCOPED_TRACE("caplen " + std::to_string(caplen) + ": " + out);
            const size_t marker = out.rfind("[|");
            ASSERT_NE(marker, std::string::npos);
            EXPECT_EQ(full.compare(0, marker, out, 0, marker), 0);
        }
    }
}

}  // namespace
}  // namespace netsift
