// The option printers of LCP, IPCP, IPv6CP, CCP and BACP, one option at a
// time and as the option walk of a configuration packet.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/link/ppp.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

struct option_row {
    const char* what;
    ppp_option_printer printer;
    bytes option;
    std::string expected;
    unsigned advance;
    int v = 1;
    unsigned packet_length = 64;
    size_t caplen = size_t(-1);
};

void check(const option_row& r) {
    decode_session s;
    s.opts.verbosity = r.v;
    unsigned advance = 99;
    const std::string out = s.run(
        r.option,
        [&](dissector_options* o, const uint8_t* p, unsigned) {
            advance = r.printer(o, p, r.packet_length);
        },
        r.caplen);
    EXPECT_EQ(out, r.expected) << r.what;
    EXPECT_EQ(advance, r.advance) << r.what;
}

const std::string bogus = " (length bogus, should be ";

TEST(LcpOptions, EachOptionAndItsLengthRule) {
    const auto lcp = lcp_option_print;
    const option_row rows[] = {
        {"MRU", lcp, {0x01, 0x04, 0x05, 0xdc}, "\n\t  MRU Option (0x01), length 4: 1500", 4},
        {"MRU at -vv dumps its value", lcp, {0x01, 0x04, 0x05, 0xdc},
         "\n\t  MRU Option (0x01), length 4: 1500\n\t    0x0000:  05dc", 4, 2},
        {"MRU of length 3", lcp, {0x01, 0x03, 0x05},
         "\n\t  MRU Option (0x01), length 3" + bogus + "= 4)", 3},
        {"ACCM", lcp, {0x02, 0x06, 0x00, 0x0a, 0x00, 0x00},
         "\n\t  ACCM Option (0x02), length 6: 0x000a0000", 6},
        {"ACCM of length 5 goes on", lcp, {0x02, 0x05, 0, 0, 0},
         "\n\t  ACCM Option (0x02), length 5" + bogus + "= 6)", 5},
        {"Vendor-Extension", lcp, {0x00, 0x06, 0x00, 0x00, 0x0c, 0x01},
         "\n\t  Vend-Ext Option (0x00), length 6: Vendor: Cisco (12)", 6},
        {"Vendor-Extension of length 5", lcp, {0x00, 0x05, 0, 0, 0},
         "\n\t  Vend-Ext Option (0x00), length 5" + bogus + ">= 6)", 5},
        {"Auth-Prot PAP", lcp, {0x03, 0x04, 0xc0, 0x23}, "\n\t  Auth-Prot Option (0x03), length 4: PAP", 4},
        {"Auth-Prot EAP", lcp, {0x03, 0x04, 0xc2, 0x27}, "\n\t  Auth-Prot Option (0x03), length 4: EAP", 4},
        {"Auth-Prot CHAP with MD5", lcp, {0x03, 0x05, 0xc2, 0x23, 0x05},
         "\n\t  Auth-Prot Option (0x03), length 5: CHAP, MD5", 5},
        {"Auth-Prot CHAP with MS-CHAPv2", lcp, {0x03, 0x05, 0xc2, 0x23, 0x81},
         "\n\t  Auth-Prot Option (0x03), length 5: CHAP, MS-CHAPv2", 5},
        {"Auth-Prot CHAP with an unknown algorithm", lcp, {0x03, 0x05, 0xc2, 0x23, 0x07},
         "\n\t  Auth-Prot Option (0x03), length 5: CHAP, Unknown Auth Alg 7", 5},
        {"Auth-Prot CHAP without its algorithm", lcp, {0x03, 0x04, 0xc2, 0x23},
         "\n\t  Auth-Prot Option (0x03), length 4: CHAP", 4},
        {"Auth-Prot of an unnamed protocol dumps the option", lcp, {0x03, 0x06, 0x12, 0x34, 0xaa, 0xbb},
         "\n\t  Auth-Prot Option (0x03), length 6: unknown (0x1234)\n\t0x0000:  0306 1234 aabb", 6},
        {"Auth-Prot of a protocol that does not authenticate", lcp, {0x03, 0x04, 0xc0, 0x21},
         "\n\t  Auth-Prot Option (0x03), length 4: LCP\n\t0x0000:  0304 c021", 4},
        {"Auth-Prot of length 3", lcp, {0x03, 0x03, 0xc0},
         "\n\t  Auth-Prot Option (0x03), length 3" + bogus + ">= 4)", 3},
        {"Qual-Prot LQR", lcp, {0x04, 0x08, 0xc0, 0x25, 0x00, 0x00, 0x00, 0x0a},
         "\n\t  Qual-Prot Option (0x04), length 8: LQR", 8},
        {"Qual-Prot other", lcp, {0x04, 0x04, 0x12, 0x34}, "\n\t  Qual-Prot Option (0x04), length 4: unknown", 4},
        {"Qual-Prot of length 3 ends the walk", lcp, {0x04, 0x03, 0xc0},
         "\n\t  Qual-Prot Option (0x04), length 3" + bogus + ">= 4)", 0},
        {"Magic-Num", lcp, {0x05, 0x06, 0x12, 0x34, 0x56, 0x78},
         "\n\t  Magic-Num Option (0x05), length 6: 0x12345678", 6},
        {"Magic-Num of length 5 ends the walk", lcp, {0x05, 0x05, 0x12, 0x34, 0x56},
         "\n\t  Magic-Num Option (0x05), length 5" + bogus + "= 6)", 0},
        {"PFC", lcp, {0x07, 0x02}, "\n\t  PFC Option (0x07), length 2", 2},
        {"ACFC at -vv", lcp, {0x08, 0x02}, "\n\t  ACFC Option (0x08), length 2", 2, 2},
        {"Call-Back", lcp, {0x0d, 0x03, 0x06},
         "\n\t  Call-Back Option (0x0d), length 3: Callback Operation CBCP (6)", 3},
        {"Call-Back with an unknown operation", lcp, {0x0d, 0x03, 0x05},
         "\n\t  Call-Back Option (0x0d), length 3: Callback Operation Unknown (5)", 3},
        {"Call-Back of length 2", lcp, {0x0d, 0x02},
         "\n\t  Call-Back Option (0x0d), length 2" + bogus + ">= 3)", 0},
        {"MRRU", lcp, {0x11, 0x04, 0x05, 0xea}, "\n\t  MRRU Option (0x11), length 4: 1514", 4},
        {"MRRU of length 5", lcp, {0x11, 0x05, 0x05, 0xea, 0},
         "\n\t  MRRU Option (0x11), length 5" + bogus + "= 4)", 0},
        {"End-Disc Null", lcp, {0x13, 0x03, 0x00}, "\n\t  End-Disc Option (0x13), length 3: Null", 3},
        {"End-Disc Local", lcp, {0x13, 0x04, 0x01, 0x07}, "\n\t  End-Disc Option (0x13), length 4: Local", 4},
        {"End-Disc IPv4", lcp, {0x13, 0x07, 0x02, 192, 0, 2, 1},
         "\n\t  End-Disc Option (0x13), length 7: IPv4 192.0.2.1", 7},
        {"End-Disc IPv4 of length 6", lcp, {0x13, 0x06, 0x02, 192, 0, 2},
         "\n\t  End-Disc Option (0x13), length 6" + bogus + "= 7)", 0},
        {"End-Disc MAC", lcp, {0x13, 0x09, 0x03, 0x00, 0x00, 0x5e, 0x00, 0x53, 0x01},
         "\n\t  End-Disc Option (0x13), length 9: MAC 00:00:5e:00:53:01", 9},
        {"End-Disc MAC of length 8", lcp, {0x13, 0x08, 0x03, 0, 0, 0, 0, 0},
         "\n\t  End-Disc Option (0x13), length 8" + bogus + "= 9)", 0},
        {"End-Disc Magic-Num-Block", lcp, {0x13, 0x07, 0x04, 1, 2, 3, 4},
         "\n\t  End-Disc Option (0x13), length 7: Magic-Num-Block", 7},
        {"End-Disc PSNDN", lcp, {0x13, 0x04, 0x05, 0x31}, "\n\t  End-Disc Option (0x13), length 4: PSNDN", 4},
        {"End-Disc unknown class", lcp, {0x13, 0x03, 0x09},
         "\n\t  End-Disc Option (0x13), length 3: Unknown class 9", 3},
        {"End-Disc of length 2", lcp, {0x13, 0x02}, "\n\t  End-Disc Option (0x13), length 2" + bogus + ">= 3)", 0},
        {"Link-Disc", lcp, {0x17, 0x04, 0x00, 0x01}, "\n\t  Link-Disc Option (0x17), length 4: 0x0001", 4},
        {"Link-Disc of length 3", lcp, {0x17, 0x03, 0x00},
         "\n\t  Link-Disc Option (0x17), length 3" + bogus + "= 4)", 0},
        {"a type without a decoding dumps its value at -v", lcp, {0x09, 0x03, 0x02},
         "\n\t  FCS-Alt Option (0x09), length 3\n\t    0x0000:  02", 3},
        {"and only once at -vv", lcp, {0x09, 0x03, 0x02},
         "\n\t  FCS-Alt Option (0x09), length 3\n\t    0x0000:  02", 3, 2},
        {"the last named type", lcp, {0x1e, 0x02}, "\n\t  PPP-Muxing Option (0x1e), length 2", 2},
        {"type 31", lcp, {0x1f, 0x03, 0xaa}, "\n\tunknown LCP option 0x1f", 3},
        {"type 200 of length 1", lcp, {0xc8, 0x01}, "\n\tunknown LCP option 0xc8", 0},
        {"length 1", lcp, {0x01, 0x01}, "\n\t  MRU Option (0x01), length 1" + bogus + ">= 2)", 0},
        {"length 0", lcp, {0x05, 0x00}, "\n\t  Magic-Num Option (0x05), length 0" + bogus + ">= 2)", 0},
        {"longer than the packet", lcp, {0x01, 0x04, 0x05, 0xdc}, "", 0, 1, 3},
        {"packet shorter than an option header", lcp, {0x01, 0x04, 0x05, 0xdc}, "", 0, 1, 1},
        {"header cut by the capture", lcp, {0x01, 0x04, 0x05, 0xdc}, "[|lcp]", 0, 1, 64, 1},
        {"value cut by the capture", lcp, {0x01, 0x04, 0x05, 0xdc}, "\n\t  MRU Option (0x01), length 4[|lcp]", 0,
         1, 64, 3},
        {"End-Disc address cut by the capture", lcp, {0x13, 0x07, 0x02, 192, 0, 2, 1},
         "\n\t  End-Disc Option (0x13), length 7[|lcp]", 0, 1, 64, 6},
    };
    for (const option_row& r : rows) check(r);
}

TEST(NcpOptions, IpcpIp6cpCcpAndBacp) {
    const auto ipcp = ipcp_option_print, ip6cp = ip6cp_option_print, ccp = ccp_option_print,
               bacp = bacp_option_print;
    const bytes iphc = {0x02, 0x0e, 0x00, 0x61, 0x00, 0x0f, 0x00, 0x0f, 0x00, 0xff, 0x00, 0x05, 0x00, 0x10};
    const std::string iphc_text =
        "\n\t  IP-Comp Option (0x02), length 14: IP Header Compression (0x61):"
        "\n\t    TCP Space 15, non-TCP Space 15, maxPeriod 255, maxTime 5, maxHdr 16";
    auto iphc_with = [&](std::initializer_list<uint8_t> suboptions) {
        bytes b = builder(iphc).raw(suboptions);
        b[1] = uint8_t(b.size());
        return b;
    };
    const option_row rows[] = {
        {"IP-Addr", ipcp, {0x03, 0x06, 10, 0, 0, 1}, "\n\t  IP-Addr Option (0x03), length 6: 10.0.0.1", 6},
        {"Home-Addr", ipcp, {0x04, 0x06, 10, 0, 0, 9}, "\n\t  Home-Addr Option (0x04), length 6: 10.0.0.9", 6},
        {"Pri-DNS", ipcp, {0x81, 0x06, 192, 0, 2, 53}, "\n\t  Pri-DNS Option (0x81), length 6: 192.0.2.53", 6},
        {"Pri-NBNS", ipcp, {0x82, 0x06, 192, 0, 2, 137}, "\n\t  Pri-NBNS Option (0x82), length 6: 192.0.2.137", 6},
        {"Sec-DNS", ipcp, {0x83, 0x06, 192, 0, 2, 54}, "\n\t  Sec-DNS Option (0x83), length 6: 192.0.2.54", 6},
        {"Sec-NBNS", ipcp, {0x84, 0x06, 192, 0, 2, 138}, "\n\t  Sec-NBNS Option (0x84), length 6: 192.0.2.138", 6},
        {"IP-Addr at -vv", ipcp, {0x03, 0x06, 10, 0, 0, 1},
         "\n\t  IP-Addr Option (0x03), length 6: 10.0.0.1\n\t    0x0000:  0a00 0001", 6, 2},
        {"IP-Addr of length 5", ipcp, {0x03, 0x05, 10, 0, 0}, "\n\t  IP-Addr Option (0x03), length 5" + bogus + "= 6)", 0},
        {"IP-Addrs", ipcp, {0x01, 0x0a, 10, 0, 0, 1, 10, 0, 0, 2},
         "\n\t  IP-Addrs Option (0x01), length 10: src 10.0.0.1, dst 10.0.0.2", 10},
        {"IP-Addrs of length 6", ipcp, {0x01, 0x06, 10, 0, 0, 1},
         "\n\t  IP-Addrs Option (0x01), length 6" + bogus + "= 10)", 6},
        {"VJ compression", ipcp, {0x02, 0x06, 0x00, 0x2d, 0x0f, 0x01},
         "\n\t  IP-Comp Option (0x02), length 6: VJ-Comp (0x2d):", 6},
        {"unknown compression", ipcp, {0x02, 0x04, 0x12, 0x34},
         "\n\t  IP-Comp Option (0x02), length 4: Unknown (0x1234):", 4},
        {"IP-Comp of length 3", ipcp, {0x02, 0x03, 0x00}, "\n\t  IP-Comp Option (0x02), length 3" + bogus + ">= 4)", 0},
        {"IP header compression", ipcp, iphc, iphc_text, 14},
        {"IP header compression with suboptions", ipcp, iphc_with({0x01, 0x02, 0x02, 0x03, 0xaa}),
         "\n\t  IP-Comp Option (0x02), length 19: IP Header Compression (0x61):"
         "\n\t    TCP Space 15, non-TCP Space 15, maxPeriod 255, maxTime 5, maxHdr 16"
         "\n\t      Suboptions, length 5\n\t\tRTP-Compression Suboption #1, length 2"
         "\n\t\tEnhanced RTP-Compression Suboption #2, length 3",
         19},
        {"a suboption of length 0 ends the suboptions", ipcp, iphc_with({0x07, 0x00, 0x01, 0x02}),
         "\n\t  IP-Comp Option (0x02), length 18: IP Header Compression (0x61):"
         "\n\t    TCP Space 15, non-TCP Space 15, maxPeriod 255, maxTime 5, maxHdr 16"
         "\n\t      Suboptions, length 4",
         18},
        {"IP header compression of length 10", ipcp, {0x02, 0x0a, 0x00, 0x61, 0, 0, 0, 0, 0, 0},
         "\n\t  IP-Comp Option (0x02), length 10: IP Header Compression (0x61):" + bogus + ">= 14)", 0},
        {"IP header compression cut by the capture", ipcp, iphc,
         "\n\t  IP-Comp Option (0x02), length 14: IP Header Compression (0x61):[|ipcp]", 0, 1, 64, 13},
        {"an unknown IPCP option", ipcp, {0x90, 0x03, 0x07}, "\n\t  unknown Option (0x90), length 3\n\t    0x0000:  07", 3},
        {"IPCP header cut", ipcp, {0x03, 0x06}, "[|ipcp]", 0, 1, 64, 1},
        {"Interface-ID", ip6cp, {0x01, 0x0a, 0x02, 0x11, 0x22, 0xff, 0xfe, 0x33, 0x44, 0x55},
         "\n\t  Interface-ID Option (0x01), length 10: 0211:22ff:fe33:4455", 10},
        {"Interface-ID of length 6", ip6cp, {0x01, 0x06, 0, 0, 0, 0},
         "\n\t  Interface-ID Option (0x01), length 6" + bogus + "= 10)", 6},
        {"an unknown IPv6CP option", ip6cp, {0x02, 0x02}, "\n\t  unknown Option (0x02), length 2", 2},
        {"Interface-ID cut", ip6cp, {0x01, 0x0a, 0x02, 0x11, 0x22, 0xff, 0xfe, 0x33, 0x44, 0x55},
         "\n\t  Interface-ID Option (0x01), length 10[|ip6cp]", 0, 1, 64, 9},
        {"Deflate", ccp, {0x1a, 0x04, 0x78, 0x00},
         "\n\t  Deflate Option (0x1a), length 4: Window: 7K, Method: zlib (0x8), MBZ: 0, CHK: 0", 4},
        {"Deflate with another method", ccp, {0x1a, 0x04, 0xf3, 0x0d},
         "\n\t  Deflate Option (0x1a), length 4: Window: 15K, Method: unkown (0x3), MBZ: 3, CHK: 1", 4},
        {"Deflate of length 3", ccp, {0x1a, 0x03, 0x78}, "\n\t  Deflate Option (0x1a), length 3" + bogus + ">= 4)", 3},
        {"Deflate with its second byte cut", ccp, {0x1a, 0x04, 0x78, 0x00},
         "\n\t  Deflate Option (0x1a), length 4[|ccp]", 0, 1, 64, 3},
        {"BSD-Comp", ccp, {0x15, 0x03, 0x2c}, "\n\t  BSD-Comp Option (0x15), length 3: Version: 1, Dictionary Bits: 12", 3},
        {"BSD-Comp of length 2", ccp, {0x15, 0x02}, "\n\t  BSD-Comp Option (0x15), length 2" + bogus + ">= 3)", 2},
        {"MVRCA", ccp, {0x18, 0x04, 0xa5, 0x07},
         "\n\t  MVRCA Option (0x18), length 4: Features: 2, PxP: Enabled, History: 5, #CTX-ID: 7", 4},
        {"MVRCA without PxP", ccp, {0x18, 0x04, 0x45, 0x01},
         "\n\t  MVRCA Option (0x18), length 4: Features: 1, PxP: Disabled, History: 5, #CTX-ID: 1", 4},
        {"MVRCA of length 3", ccp, {0x18, 0x03, 0xa5}, "\n\t  MVRCA Option (0x18), length 3" + bogus + ">= 4)", 3},
        {"MPPC has no decoding", ccp, {0x12, 0x06, 0x01, 0x00, 0x00, 0x40},
         "\n\t  MPPC Option (0x12), length 6\n\t    0x0000:  0100 0040", 6},
        {"an unknown CCP option", ccp, {0x30, 0x02}, "\n\t  Unknown Option (0x30), length 2", 2},
        {"Favored-Peer", bacp, {0x01, 0x06, 0xde, 0xad, 0xbe, 0xef},
         "\n\t  Favored-Peer Option (0x01), length 6: Magic-Num 0xdeadbeef", 6},
        {"Favored-Peer of length 4", bacp, {0x01, 0x04, 0, 0}, "\n\t  Favored-Peer Option (0x01), length 4" + bogus + "= 6)", 4},
        {"an unknown BACP option", bacp, {0x02, 0x03, 0x01}, "\n\t  Unknown Option (0x02), length 3\n\t    0x0000:  01", 3},
        {"BACP header cut", bacp, {0x01, 0x06}, "[|bacp]", 0, 1, 64, 0},
    };
    for (const option_row& r : rows) check(r);
}

bytes conf(uint16_t protocol, uint8_t code, uint8_t id, const bytes& options) {
    return builder().be16(protocol).u8(code).u8(id).be16(uint16_t(4 + options.size())).raw(options);
}

std::string walk_text(const bytes& frame, int v = 1, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = v;
    return s.run(
        frame, [](dissector_options* o, const uint8_t* p, unsigned length) { ppp_print(o, p, length); },
        caplen);
}

TEST(PppOptionWalk, LcpNegotiationWithEveryOption) {
    const bytes options = builder()
                              .raw({0x00, 0x06, 0x00, 0x00, 0x0c, 0x01})
                              .raw({0x01, 0x04, 0x05, 0xd4})
                              .raw({0x02, 0x06, 0x00, 0x00, 0x00, 0x00})
                              .raw({0x03, 0x05, 0xc2, 0x23, 0x05})
                              .raw({0x04, 0x08, 0xc0, 0x25, 0x00, 0x00, 0x00, 0x0a})
                              .raw({0x05, 0x06, 0x1c, 0x7a, 0x2b, 0x99})
                              .raw({0x07, 0x02})
                              .raw({0x08, 0x02})
                              .raw({0x0d, 0x03, 0x06})
                              .raw({0x11, 0x04, 0x05, 0xd4})
                              .raw({0x13, 0x09, 0x03, 0x00, 0x00, 0x5e, 0x00, 0x53, 0x01})
                              .raw({0x17, 0x04, 0x00, 0x02})
                              .raw({0x1f, 0x03, 0xaa})
                              .raw({0x12, 0x02});
    const std::string option_lines =
        "\n\t  Vend-Ext Option (0x00), length 6: Vendor: Cisco (12)"
        "\n\t  MRU Option (0x01), length 4: 1492"
        "\n\t  ACCM Option (0x02), length 6: 0x00000000"
        "\n\t  Auth-Prot Option (0x03), length 5: CHAP, MD5"
        "\n\t  Qual-Prot Option (0x04), length 8: LQR"
        "\n\t  Magic-Num Option (0x05), length 6: 0x1c7a2b99"
        "\n\t  PFC Option (0x07), length 2"
        "\n\t  ACFC Option (0x08), length 2"
        "\n\t  Call-Back Option (0x0d), length 3: Callback Operation CBCP (6)"
        "\n\t  MRRU Option (0x11), length 4: 1492"
        "\n\t  End-Disc Option (0x13), length 9: MAC 00:00:5e:00:53:01"
        "\n\t  Link-Disc Option (0x17), length 4: 0x0002"
        "\n\tunknown LCP option 0x1f"
        "\n\t  12-Bit seq # Option (0x12), length 2";
    const unsigned encoded = unsigned(4 + options.size());
    const std::string head = "LCP, Conf-Request (0x01), id 1, length " + std::to_string(encoded + 2) +
                             "\n\tencoded length " + std::to_string(encoded) + " (=Option(s) length " +
                             std::to_string(encoded - 4) + ")";
    EXPECT_EQ(walk_text(conf(0xc021, 1, 1, options)), head + option_lines);
    EXPECT_EQ(walk_text(conf(0xc021, 1, 1, options), 0),
              "LCP, Conf-Request (0x01), id 1, length " + std::to_string(encoded + 2));
    // The answers name the same options.
    std::string ack = head + option_lines;
    ack.replace(5, 19, "Conf-Ack (0x02)");
    EXPECT_EQ(walk_text(conf(0xc021, 2, 1, options)), ack);
    const std::string reject = walk_text(conf(0xc021, 4, 1, {0x0d, 0x03, 0x06}));
    EXPECT_EQ(reject,
              "LCP, Conf-Reject (0x04), id 1, length 9\n\tencoded length 7 (=Option(s) length 3)"
              "\n\t  Call-Back Option (0x0d), length 3: Callback Operation CBCP (6)");

    // Cut anywhere, the text is the full text up to some point and a marker.
    const bytes frame = conf(0xc021, 1, 1, options);
    const std::string full = walk_text(frame);
    for (size_t caplen = 0; caplen < frame.size(); caplen++) {
        const std::string out = walk_text(frame, 1, caplen);
        SCOPED_TRACE("caplen " + std::to_string(caplen) + ": " + out);
        std::string so_far = out;
        for (const char* marker : {"[|ppp]", "[|LCP]", "[|lcp]"}) {
            const std::string m = marker;
            if (out.size() >= m.size() && out.compare(out.size() - m.size(), m.size(), m) == 0)
                so_far = out.substr(0, out.size() - m.size());
        }
        ASSERT_NE(so_far, out) << "no marker";
        EXPECT_EQ(full.compare(0, so_far.size(), so_far), 0);
    }
}

TEST(PppOptionWalk, BrokenLengthsAndTheWalksEnd) {
    const std::string head9 = "LCP, Conf-Request (0x01), id 1, length ";
    struct row {
        const char* what;
        bytes frame;
        std::string expected_options;
    };
    const row rows[] = {
        {"a broken ACCM length lets the walk go on", conf(0xc021, 1, 1, {0x02, 0x05, 0, 0, 0, 0x07, 0x02}),
         "\n\t  ACCM Option (0x02), length 5" + bogus + "= 6)\n\t  PFC Option (0x07), length 2"},
        {"a broken Magic-Num length ends it", conf(0xc021, 1, 1, {0x05, 0x05, 0, 0, 0, 0x07, 0x02}),
         "\n\t  Magic-Num Option (0x05), length 5" + bogus + "= 6)"},
        {"an option of length 0 ends it", conf(0xc021, 1, 1, {0x07, 0x00, 0x07, 0x02}),
         "\n\t  PFC Option (0x07), length 0" + bogus + ">= 2)"},
        {"type 31 is skipped", conf(0xc021, 1, 1, {0x1f, 0x04, 0, 0, 0x07, 0x02}),
         "\n\tunknown LCP option 0x1f\n\t  PFC Option (0x07), length 2"},
        {"an option longer than the packet ends it silently",
         conf(0xc021, 1, 1, {0x07, 0x02, 0x01, 0x40, 0x05, 0xdc}), "\n\t  PFC Option (0x07), length 2"},
    };
    for (const row& r : rows) {
        const std::string out = walk_text(r.frame);
        const size_t options_at = out.find('\n', out.find("encoded length"));
        ASSERT_NE(options_at, std::string::npos) << r.what << ": " << out;
        EXPECT_EQ(out.substr(options_at), r.expected_options) << r.what;
    }
    // An option that ends past the capture: the next header is missing.
    const bytes cut = builder().be16(0xc021).raw({0x01, 0x01, 0x00, 0x18}).raw({0x09, 0x10, 0x00, 0x00});
    EXPECT_EQ(walk_text(cut, 1),
              "LCP, Conf-Request (0x01), id 1, length 10\n\tencoded length 24 (=Option(s) length 20)"
              "\n\t  FCS-Alt Option (0x09), length 16\n\t    0x0000:  0000[|lcp]");
}

TEST(PppOptionWalk, IpcpAndIp6cpNegotiations) {
    const bytes nak = conf(0x8021, 3, 2,
                           builder().raw({0x03, 0x06, 192, 0, 2, 7}).raw({0x81, 0x06, 192, 0, 2, 53}).raw(
                               {0x83, 0x06, 192, 0, 2, 54}));
    EXPECT_EQ(walk_text(nak),
              "IPCP, Conf-Nack (0x03), id 2, length 24\n\tencoded length 22 (=Option(s) length 18)"
              "\n\t  IP-Addr Option (0x03), length 6: 192.0.2.7"
              "\n\t  Pri-DNS Option (0x81), length 6: 192.0.2.53"
              "\n\t  Sec-DNS Option (0x83), length 6: 192.0.2.54");
    EXPECT_EQ(walk_text(nak, 2),
              "IPCP, Conf-Nack (0x03), id 2, length 24\n\tencoded length 22 (=Option(s) length 18)"
              "\n\t0x0000:  8021 0302 0016"
              "\n\t  IP-Addr Option (0x03), length 6: 192.0.2.7\n\t    0x0000:  c000 0207"
              "\n\t  Pri-DNS Option (0x81), length 6: 192.0.2.53\n\t    0x0000:  c000 0235"
              "\n\t  Sec-DNS Option (0x83), length 6: 192.0.2.54\n\t    0x0000:  c000 0236");
    const bytes ip6cp = conf(0x8057, 1, 3, {0x01, 0x0a, 0x02, 0x11, 0x22, 0xff, 0xfe, 0x33, 0x44, 0x55});
    EXPECT_EQ(walk_text(ip6cp),
              "IP6CP, Conf-Request (0x01), id 3, length 16\n\tencoded length 14 (=Option(s) length 10)"
              "\n\t  Interface-ID Option (0x01), length 10: 0211:22ff:fe33:4455");
    const bytes ccp = conf(0x80fd, 1, 4, {0x1a, 0x04, 0x78, 0x00, 0x15, 0x03, 0x2c});
    EXPECT_EQ(walk_text(ccp),
              "CCP, Conf-Request (0x01), id 4, length 13\n\tencoded length 11 (=Option(s) length 7)"
              "\n\t  Deflate Option (0x1a), length 4: Window: 7K, Method: zlib (0x8), MBZ: 0, CHK: 0"
              "\n\t  BSD-Comp Option (0x15), length 3: Version: 1, Dictionary Bits: 12");
    const bytes bacp = conf(0xc02b, 2, 5, {0x01, 0x06, 0xde, 0xad, 0xbe, 0xef});
    EXPECT_EQ(walk_text(bacp),
              "BACP, Conf-Ack (0x02), id 5, length 12\n\tencoded length 10 (=Option(s) length 6)"
              "\n\t  Favored-Peer Option (0x01), length 6: Magic-Num 0xdeadbeef");
}

}  // namespace
}  // namespace netsift
