// PPP: the link types, the protocol field and its dispatch, HDLC-escaped
// frames, the control protocols' common header, CHAP, PAP and multilink.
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
using support::echo_ip;
using support::echo_text;

struct view_flags {
    int v = 0, e = 0;
};

std::string ppp_text(const bytes& frame, view_flags f = {}, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = f.v;
    s.opts.link_header = f.e;
    return s.run(
        frame, [](dissector_options* o, const uint8_t* p, unsigned length) { ppp_print(o, p, length); },
        caplen);
}

// A whole packet of a link type, through the packet entry (no time stamp),
// and the header length the link decoder returned.
struct link_result {
    std::string text;
    unsigned consumed;
};
link_result link_text(link_decoder_func decoder, const bytes& frame, view_flags f = {},
                      size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = f.v;
    s.opts.link_header = f.e;
    if (caplen > frame.size()) caplen = frame.size();
    unsigned consumed = 0;
    std::string text = s.run(
        frame,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            pcap_pkthdr h{};
            h.caplen = uint32_t(caplen);
            h.len = length;
            consumed = decoder(o, &h, p);
        },
        caplen);
    return {text, consumed};
}

bytes with(std::initializer_list<uint8_t> head, const bytes& body) {
    return builder().raw(head).raw(body);
}

// What the IPv4 layer prints for echo_ip(); with -e it leaves out "IP ".
std::string ip_text(view_flags f = {}) {
    return (f.e ? "" : "IP ") + echo_text;
}

TEST(PppLinkTypes, FramesOfEachLinkType) {
    const bytes ip = echo_ip();  // 84 bytes
    struct row {
        const char* what;
        link_decoder_func decoder;
        bytes frame;
        view_flags f;
        std::string expected;
        unsigned consumed;
    };
    const row rows[] = {
        {"DLT_PPP, address and control", ppp_link_print, with({0xff, 0x03, 0x00, 0x21}, ip), {},
         ip_text(), 0},
        {"DLT_PPP with -e", ppp_link_print, with({0xff, 0x03, 0x00, 0x21}, ip), {.e = 1},
         "IP (0x0021), length 88: " + ip_text({.e = 1}), 0},
        {"DLT_PPP, compressed protocol field", ppp_link_print, with({0xff, 0x03, 0x21}, ip),
         {.e = 1}, "IP (0x0021), length 87: " + ip_text({.e = 1}), 0},
        {"DLT_PPP, no address and control", ppp_link_print, with({0x00, 0x21}, ip), {.e = 1},
         "IP (0x0021), length 86: " + ip_text({.e = 1}), 0},
        {"DLT_PPP, sent by the capturing host", ppp_link_print, with({0x01, 0x03, 0x00, 0x21}, ip),
         {.e = 1}, "Out IP (0x0021), length 88: " + ip_text({.e = 1}), 0},
        {"DLT_PPP, received", ppp_link_print, with({0x00, 0x03, 0x00, 0x21}, ip), {.e = 1},
         "In  IP (0x0021), length 88: " + ip_text({.e = 1}), 0},
        {"DLT_PPP, direction without -e", ppp_link_print, with({0x01, 0x03, 0x00, 0x21}, ip), {},
         ip_text(), 0},
        {"DLT_PPP, unknown protocol name with -e", ppp_link_print,
         {0xff, 0x03, 0x12, 0x34, 0xab}, {.e = 1},
         "unknown (0x1234), length 5: unknown PPP protocol (0x1234) \n\t0x0000:  ab", 0},
        {"DLT_PPP, 3 bytes", ppp_link_print, {0xff, 0x03, 0x00}, {}, "[|ppp]", 3},
        {"DLT_PPP_SERIAL", ppp_serial_link_print, with({0xff, 0x03, 0x00, 0x21}, ip), {},
         "IP: " + ip_text(), 4},
        {"DLT_PPP_SERIAL with -e", ppp_serial_link_print, with({0xff, 0x03, 0x00, 0x21}, ip),
         {.e = 1}, "ff 03 88 IP: " + ip_text({.e = 1}), 4},
        {"DLT_PPP_SERIAL, IPv6 protocol", ppp_serial_link_print,
         {0xff, 0x03, 0x00, 0x57, 0x60}, {}, "IP6: [|ip6]", 4},
        {"DLT_PPP_SERIAL, unknown address", ppp_serial_link_print, {0x12, 0x34, 0x00, 0x21}, {},
         "unknown addr 12; ctrl 34", 2},
        {"DLT_PPP_SERIAL, unknown address with -e", ppp_serial_link_print,
         {0x12, 0x34, 0x00, 0x21}, {.e = 1}, "12 34 4 unknown addr 12; ctrl 34", 2},
        {"DLT_PPP_SERIAL, 1 byte", ppp_serial_link_print, {0xff}, {}, "[|ppp]", 1},
        {"DLT_PPP_SERIAL, 3 bytes", ppp_serial_link_print, {0xff, 0x03, 0x00}, {}, "[|ppp]", 3},
        {"DLT_PPP_SERIAL, Cisco HDLC broadcast", ppp_serial_link_print,
         with({0x8f, 0x00, 0x08, 0x00}, ip), {.e = 1},
         "bcast, ethertype IPv4 (0x0800), length 88: " + ip_text({.e = 1}), 4},
        {"DLT_PPP_SERIAL, Cisco HDLC unicast", ppp_serial_link_print,
         with({0x0f, 0x00, 0x08, 0x00}, ip), {}, ip_text(), 4},
        {"DLT_PPP_SERIAL, Cisco HDLC keepalive", ppp_serial_link_print,
         builder().raw({0x0f, 0x00, 0x80, 0x35}).be32(2).be32(7).be32(6).be16(0xffff), {},
         "SLARP, length 14, keepalive, my sequence 7, your sequence 6, reliability 0xffff", 4},
        {"DLT_PPP_ETHER, session data", pppoe_link_print,
         builder().raw({0x11, 0x00, 0x00, 0x42}).be16(86).be16(0x0021).raw(ip), {},
         "PPPoE  [ses 0x42] " + ip_text(), 8},
        {"DLT_PPP_ETHER, discovery", pppoe_link_print,
         builder().raw({0x11, 0x09, 0x00, 0x00}).be16(4).be16(0x0101).be16(0), {},
         "PPPoE PADI [Service-Name]", 0},
    };
    for (const row& r : rows) {
        const link_result got = link_text(r.decoder, r.frame, r.f);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, r.consumed) << r.what;
    }
}

TEST(PppLinkTypes, EtherTypesReachPpp) {
    const auto a = support::mac_addr("00:00:5e:00:53:01"), b = support::mac_addr("00:00:5e:00:53:02");
    const bytes ip = echo_ip();
    struct row {
        const char* what;
        uint16_t ether_type;
        bytes payload;
        std::string expected;
    };
    const row rows[] = {
        {"PPP EtherType", 0x880b, with({0xff, 0x03, 0x00, 0x21}, ip), ": " + ip_text()},
        {"PPP EtherType, empty", 0x880b, {}, ""},
        {"PPPoE session", 0x8864,
         builder().raw({0x11, 0x00, 0x12, 0x34}).be16(86).be16(0x0021).raw(ip),
         "PPPoE  [ses 0x1234] " + ip_text()},
        {"PPPoE discovery", 0x8863, builder().raw({0x11, 0xa7, 0x12, 0x34}).be16(0),
         "PPPoE PADT [ses 0x1234]"},
        {"3Com discovery number", 0x3c12, builder().raw({0x11, 0x09, 0, 0}).be16(0), "PPPoE PADI"},
        {"3Com session number", 0x3c13,
         builder().raw({0x11, 0x00, 0, 1}).be16(86).be16(0x0021).raw(ip),
         "PPPoE  [ses 0x1] " + ip_text()},
    };
    for (const row& r : rows) {
        decode_session s;
        EXPECT_EQ(s.packet(1, support::ether_frame(b, a, r.ether_type, r.payload)), r.expected)
            << r.what;
    }
}

TEST(PppProtocols, DispatchByProtocol) {
    const bytes data = {0x01, 0x02, 0x03};
    struct row {
        const char* what;
        uint16_t protocol;
        bytes payload;
        std::string expected;
    };
    const std::string dump = "\n\t0x0000:  0102 03";
    const row rows[] = {
        {"IPv4 by EtherType", 0x0800, echo_ip(), ip_text()},
        {"VJ uncompressed goes to IPv4", 0x002f, echo_ip(), ip_text()},
        {"compressed data", 0x00fd, data, "compressed PPP data"},
        {"BAP prints nothing", 0xc02d, data, ""},
        {"OSI goes to the NLPID dispatch", 0x0023, {0x00},
         "OSI NLPID NULL (inactive network layer), length 1"},
        // No decoder for these: their name and the bytes.
        {"IPX", 0x002b, data, "IPX " + dump},
        {"IPX by EtherType", 0x8137, data, "unknown PPP protocol (0x8137) " + dump},
        // MPLS goes to the label stack decoder, then to what the stack holds.
        {"MPLS unicast", 0x0281, builder().raw({0x00, 0x01, 0x01, 0x40}).raw(echo_ip()),
         "MPLS (label 16, exp 0, [S], ttl 64) " + ip_text()},
        {"MPLS multicast, cut in its first entry", 0x0283, data, "MPLS[|MPLS]"},
        {"a named protocol without a decoder", 0xc025, data, "LQM " + dump},
        {"an unnamed protocol", 0x4021, data, "unknown PPP protocol (0x4021) " + dump},
    };
    for (const row& r : rows) {
        // The protocol field stays in front of the payload, as in a frame.
        const bytes frame = builder().be16(r.protocol).raw(r.payload);
        decode_session s;
        const std::string out = s.run(frame, [&](dissector_options* o, const uint8_t* p, unsigned length) {
            ppp_payload_print(o, r.protocol, p + 2, length - 2);
        });
        EXPECT_EQ(out, r.expected) << r.what;
    }
    EXPECT_EQ(ppp_text({0x00}), "[|ppp]");
    EXPECT_EQ(ppp_text({0xff, 0x03, 0x21}), "[|ppp]") << "a prefix must leave two bytes";
    EXPECT_EQ(ppp_text({0xc0, 0x21, 0x01}, {}, 1), "[|ppp]");
}

// RFC 1662 octet stuffing: 0x7d, 0x7e and (with the default ACCM) every
// byte below 0x20 is sent as 0x7d and the byte XOR 0x20.
bytes hdlc_escape(const bytes& frame) {
    builder b;
    for (uint8_t c : frame) {
        if (c == 0x7d || c == 0x7e || c < 0x20)
            b.u8(0x7d).u8(c ^ 0x20);
        else
            b.u8(c);
    }
    return b;
}
bytes hdlc_frame(const bytes& frame) {
    return builder().u8(0x7e).raw(hdlc_escape(frame)).u8(0x7e);
}

TEST(PppHdlc, EscapedFramesAreUnescapedAndDecoded) {
    const bytes ip = echo_ip();
    const bytes lcp = {0xc0, 0x21, 0x09, 0x01, 0x00, 0x08, 0x11, 0x22, 0x33, 0x44};
    struct row {
        const char* what;
        bytes frame;
        size_t caplen;
        std::string expected;
    };
    const row rows[] = {
        {"address, control, protocol 0x0021", hdlc_frame(with({0xff, 0x03, 0x00, 0x21}, ip)),
         size_t(-1), ip_text()},
        {"the example frame 7e ff 7d 23 00 21", builder({0x7e, 0xff, 0x7d, 0x23, 0x00, 0x21}).raw(ip).u8(0x7e),
         size_t(-1), ip_text()},
        {"IPv4 straight after the flag", builder().u8(0x7e).u8(0x21).raw(hdlc_escape(ip)).u8(0x7e),
         size_t(-1), ip_text()},
        {"IPv6 straight after the flag", {0x7e, 0x57, 0x60, 0x7e}, size_t(-1), "[|ip6]"},
        {"no address and control", hdlc_frame(lcp), size_t(-1),
         "LCP, Echo-Request (0x09), id 1, length 10"},
        {"with address and control", hdlc_frame(with({0xff, 0x03}, lcp)), size_t(-1),
         "LCP, Echo-Request (0x09), id 1, length 10"},
        // An escape octet as the last captured byte: its partner is missing,
        // so copying stops before it.
        {"escape as the last captured byte, one byte copied",
         {0x7e, 0xff, 0x7d, 0x23, 0x00, 0x21, 0x7e}, 3, "[|ppp]"},
        {"escape as the last captured byte, three bytes copied",
         {0x7e, 0xff, 0x7d, 0x23, 0x00, 0x7d, 0x41, 0x42, 0x43, 0x7e}, 6, "[|ppp]"},
        {"escape as the last byte of the frame", {0x7e, 0xff, 0x7d, 0x23, 0x00, 0x7d, 0x41}, size_t(-1),
         "[|ppp]"},
        {"escape cutting an LCP packet",
         builder({0x7e, 0xff, 0x7d, 0x23, 0xc0, 0x21, 0x01, 0x01, 0x7d, 0x20, 0x7d, 0x24, 0x7d, 0x7e}),
         size_t(-1), "LCP, Conf-Request (0x01), id 1, length 6"},
        {"nothing copied: an escape with its partner cut off", {0x7e, 0x7d, 0x7e, 0x7e}, 2,
         "[|ppp]"},
    };
    for (const row& r : rows) EXPECT_EQ(ppp_text(r.frame, {}, r.caplen), r.expected) << r.what;
    EXPECT_EQ(ppp_text(hdlc_frame(lcp), {.v = 1}),
              "LCP, Echo-Request (0x09), id 1, length 10\n\tencoded length 8 (=Option(s) length 4)"
              "\n\t  Magic-Num 0x11223344");
}

TEST(PppHdlc, EscapedFrameInsideAnEscapedFrameIsNotUnescapedAgain) {
    // Each level would strip two bytes and recurse; the inner one is shown raw.
    const bytes flags(4000, 0x7e);
    const std::string out = ppp_text(flags);
    EXPECT_EQ(out.rfind("unknown PPP protocol (0x7e7e) \n\t0x0000:  7e7e 7e7e", 0), 0u) << out.substr(0, 80);
    // The dump holds what the un-escaped copy holds after its protocol field.
    EXPECT_NE(out.find("0x0f90:  7e7e 7e7e 7e7e 7e7e 7e7e 7e7e"), std::string::npos);
}

// Cut anywhere, an escaped frame decodes as the plain frame cut after the
// bytes whose escapes were wholly captured.
TEST(PppHdlc, EveryCaptureLengthDecodesLikeThePlainFrameCutThere) {
    builder lcp;
    lcp.be16(0xc021).raw({0x01, 0x07, 0x00, 0x16});
    lcp.raw({0x01, 0x04, 0x05, 0xdc, 0x02, 0x06, 0x00, 0x00, 0x00, 0x00});
    lcp.raw({0x05, 0x06, 0x7d, 0x7e, 0x03, 0x11, 0x07, 0x02, 0x08, 0x02});
    const bytes plains[] = {with({0xff, 0x03, 0x00, 0x21}, echo_ip()), with({0xff, 0x03}, lcp)};
    for (const bytes& plain : plains) {
        const bytes frame = hdlc_frame(plain);
        for (size_t caplen = 0; caplen <= frame.size(); caplen++) {
            // Plain bytes whose escaped form lies wholly in the first caplen
            // bytes after the opening flag, and the escape octets removed
            // there: the frame's length less those is the length the
            // un-escaped frame is given.
            size_t whole = 0, removed = 0;
            for (size_t i = 1; i < caplen && i < frame.size() - 1; i++, whole++) {
                if (frame[i] != 0x7d) continue;
                removed++;
                if (++i >= caplen) break;
            }
            const size_t wire = frame.size() - 2 - removed;
            for (int v = 0; v <= 2; v++) {
                SCOPED_TRACE("caplen " + std::to_string(caplen) + " -v" + std::to_string(v));
                decode_session s;
                s.opts.verbosity = v;
                const std::string as_plain = s.run(
                    plain,
                    [&](dissector_options* o, const uint8_t* p, unsigned) { ppp_print(o, p, unsigned(wire)); },
                    whole);
                EXPECT_EQ(ppp_text(frame, {.v = v}, caplen), as_plain);
            }
        }
    }
}

bytes control(uint16_t protocol, uint8_t code, uint8_t id, const bytes& data) {
    return builder().be16(protocol).u8(code).u8(id).be16(uint16_t(4 + data.size())).raw(data);
}

TEST(PppControl, CodesAndTheirFields) {
    const bytes magic = {0x01, 0x02, 0x03, 0x04};
    struct row {
        const char* what;
        bytes frame;
        int v;
        std::string expected;
    };
    const std::string enc12 = "\n\tencoded length 12 (=Option(s) length 8)";
    const row rows[] = {
        {"three bytes", {0xc0, 0x21, 0x01, 0x01, 0x00}, 0, "LCP, [|LCP]"},
        {"verbosity 0", control(0xc021, 1, 1, bytes(10, 0)), 0,
         "LCP, Conf-Request (0x01), id 1, length 16"},
        {"only the header", control(0xc021, 5, 2, {}), 1, "LCP, Term-Request (0x05), id 2, length 6"},
        {"Term-Ack with data", control(0xc021, 6, 3, magic), 1,
         "LCP, Term-Ack (0x06), id 3, length 10\n\tencoded length 8 (=Option(s) length 4)"},
        {"Echo-Request with 4 data bytes", control(0xc021, 9, 3, builder(magic).raw({0xaa, 0xbb, 0xcc, 0xdd})),
         1,
         "LCP, Echo-Request (0x09), id 3, length 14" + enc12 +
             "\n\t  Magic-Num 0x01020304\n\t  -----trailing data-----\n\t  0x0000:  aabb ccdd"},
        {"Echo-Reply at -vv dumps the protocol and header", control(0xc021, 10, 4, magic), 2,
         "LCP, Echo-Reply (0x0a), id 4, length 10\n\tencoded length 8 (=Option(s) length 4)"
         "\n\t0x0000:  c021 0a04 0008\n\t  Magic-Num 0x01020304"},
        {"Disc-Req", control(0xc021, 11, 5, magic), 1,
         "LCP, Disc-Req (0x0b), id 5, length 10\n\tencoded length 8 (=Option(s) length 4)"
         "\n\t  Magic-Num 0x01020304"},
        {"Prot-Reject dumps the rejected packet", control(0xc021, 8, 6, {0x80, 0x21, 0x01, 0x07, 0x00, 0x04}),
         1,
         "LCP, Prot-Reject (0x08), id 6, length 12\n\tencoded length 10 (=Option(s) length 6)"
         "\n\t  Rejected IPCP Protocol (0x8021)\n\t  Rejected Packet\n\t    0x0000:  0107 0004"},
        {"Prot-Reject of an unnamed protocol", control(0xc021, 8, 6, {0x12, 0x34}), 1,
         "LCP, Prot-Reject (0x08), id 6, length 8\n\tencoded length 6 (=Option(s) length 2)"
         "\n\t  Rejected unknown Protocol (0x1234)"},
        {"Ident", control(0xc021, 12, 7, builder(magic).text("hi\n")), 1,
         "LCP, Ident (0x0c), id 7, length 13\n\tencoded length 11 (=Option(s) length 7)"
         "\n\t  Magic-Num 0x01020304\n\t  Message\n\t    hi^J"},
        {"Time-Rem", control(0xc021, 13, 8, builder(magic).be32(300)), 1,
         "LCP, Time-Rem (0x0d), id 8, length 14" + enc12 +
             "\n\t  Magic-Num 0x01020304, Seconds-Remaining 300s"},
        {"Vendor-Extension", control(0xc021, 0, 9, builder(magic).raw({0x00, 0x00, 0x0c, 0x01})), 1,
         "LCP, Vendor-Extension (0x00), id 9, length 14" + enc12 +
             "\n\t  Magic-Num 0x01020304 Vendor: Cisco (12)"},
        {"Vendor-Extension too short for the OUI", control(0xc021, 0, 9, builder(magic).u8(0)), 1,
         "LCP, Vendor-Extension (0x00), id 9, length 11\n\tencoded length 9 (=Option(s) length 5)"},
        {"Reset-Req of CCP at -v dumps the packet", control(0x80fd, 14, 1, {0xab}), 1,
         "CCP, Reset-Req (0x0e), id 1, length 7\n\tencoded length 5 (=Option(s) length 1)"
         "\n\t  0x0000:  80fd 0e01 0005 ab"},
        {"an unknown code at -vv", control(0xc021, 0x20, 1, {0xab}), 2,
         "LCP, Unknown Opcode (0x20), id 1, length 7\n\tencoded length 5 (=Option(s) length 1)"
         "\n\t0x0000:  c021 2001 0005"},
        {"options of a protocol without an option printer", control(0x8023, 1, 1, {0x01, 0x03, 0x00}), 1,
         "OSICP, Conf-Request (0x01), id 1, length 9\n\tencoded length 7 (=Option(s) length 3)"},
        {"MPLSCP", control(0x8281, 2, 1, {}), 0, "MPLSCP, Conf-Ack (0x02), id 1, length 6"},
        {"an encoded length below the header", builder().be16(0xc021).raw({0x09, 1, 0, 2}).raw(magic),
         1, "LCP, Echo-Request (0x09), id 1, length 10\n\tencoded length 2 (=Option(s) length 4294967294)"
            "\n\t  Magic-Num 0x01020304"},
    };
    for (const row& r : rows) EXPECT_EQ(ppp_text(r.frame, {.v = r.v}), r.expected) << r.what;
}

TEST(PppControl, CutFieldsPrintTheProtocolsMarker) {
    const bytes time_rem = control(0xc021, 13, 8, builder().be32(0x01020304).be32(300));
    const std::string head = "LCP, Time-Rem (0x0d), id 8, length 14";
    EXPECT_EQ(ppp_text(time_rem, {.v = 1}, 3), "LCP, [|LCP]");
    EXPECT_EQ(ppp_text(time_rem, {.v = 1}, 5), head + "[|LCP]");
    EXPECT_EQ(ppp_text(time_rem, {.v = 1}, 9),
              head + "\n\tencoded length 12 (=Option(s) length 8)[|LCP]");
    EXPECT_EQ(ppp_text(time_rem, {.v = 1}, 13),
              head + "\n\tencoded length 12 (=Option(s) length 8)\n\t  Magic-Num 0x01020304[|LCP]");
    const bytes ident = control(0xc021, 12, 7, builder().be32(1).text("hello"));
    EXPECT_EQ(ppp_text(ident, {.v = 1}, 13),
              "LCP, Ident (0x0c), id 7, length 15\n\tencoded length 13 (=Option(s) length 9)"
              "\n\t  Magic-Num 0x00000001\n\t  Message\n\t    hel[|LCP]");
}

TEST(PppAuth, ChapMessages) {
    const bytes value = {0x00, 0x11, 0x22, 0x33};
    auto chap = [](uint8_t code, uint8_t id, const bytes& body) {
        return builder().be16(0xc223).u8(code).u8(id).be16(uint16_t(4 + body.size())).raw(body);
    };
    struct row {
        const char* what;
        bytes frame;
        size_t caplen;
        std::string expected;
    };
    const size_t all = size_t(-1);
    const row rows[] = {
        {"Challenge", chap(1, 1, builder().u8(4).raw(value).text("server")), all,
         "CHAP, Challenge (0x01), id 1, Value 00112233, Name server"},
        {"Response with an unprintable name byte", chap(2, 1, builder().u8(4).raw(value).text("a\tb")), all,
         "CHAP, Response (0x02), id 1, Value 00112233, Name a\\0x09b"},
        {"Success", chap(3, 1, builder().text("Welcome")), all, "CHAP, Success (0x03), id 1, Msg Welcome"},
        {"Failure", chap(4, 2, builder().text("E=691")), all, "CHAP, Fail (0x04), id 2, Msg E=691"},
        {"unknown code", chap(9, 2, {}), all, "CHAP, unknown (0x09), id 2"},
        {"value size past the packet", chap(1, 1, builder().u8(40).raw(value)), all,
         "CHAP, Challenge (0x01), id 1"},
        {"only the code", {0xc2, 0x23, 0x01}, all, "[|chap 0x01]"},
        {"empty", {0xc2, 0x23}, all, "[|chap]"},
        {"cut in the value", chap(1, 1, builder().u8(4).raw(value).text("server")), 8,
         "CHAP, Challenge (0x01), id 1, Value 00[|chap]"},
        {"cut in the name", chap(1, 1, builder().u8(4).raw(value).text("server")), 13,
         "CHAP, Challenge (0x01), id 1, Value 00112233, Name se[|chap]"},
        {"cut before the length", chap(3, 1, builder().text("ok")), 4, "CHAP, Success (0x03), id 1[|chap]"},
    };
    for (const row& r : rows) EXPECT_EQ(ppp_text(r.frame, {}, r.caplen), r.expected) << r.what;
}

TEST(PppAuth, PapMessages) {
    auto pap = [](uint8_t code, uint8_t id, const bytes& body, int length = -1) {
        return builder().be16(0xc023).u8(code).u8(id)
            .be16(uint16_t(length < 0 ? 4 + body.size() : unsigned(length))).raw(body);
    };
    const bytes credentials = builder().u8(4).text("user").u8(6).text("secret");
    struct row {
        const char* what;
        bytes frame;
        size_t caplen;
        std::string expected;
    };
    const size_t all = size_t(-1);
    const row rows[] = {
        {"Auth-Req", pap(1, 2, credentials), all, "PAP, Auth-Req (0x01), id 2, Peer user, Name secret"},
        {"Auth-ACK", pap(2, 2, builder().u8(2).text("ok")), all, "PAP, Auth-ACK (0x02), id 2, Msg ok"},
        {"Auth-NACK", pap(3, 2, builder().u8(3).text("bad")), all, "PAP, Auth-NACK (0x03), id 2, Msg bad"},
        {"peer-ID length past the packet", pap(1, 2, builder().u8(30).text("user")), all,
         "PAP, Auth-Req (0x01), id 2"},
        {"password length past the packet", pap(1, 2, builder().u8(4).text("user").u8(9).text("x")), all,
         "PAP, Auth-Req (0x01), id 2, Peer user"},
        {"length above the packet", pap(1, 2, credentials, 40), all,
         "PAP, Auth-Req (0x01), id 2, length 40 > packet size"},
        {"length below the header", pap(1, 2, credentials, 3), all,
         "PAP, Auth-Req (0x01), id 2, length 3 < PAP header length"},
        {"only the code", {0xc0, 0x23, 0x02, 0x01}, all, "[|pap 0x02]"},
        {"code not captured", {0xc0, 0x23, 0x02, 0x01}, 2, "[|pap]"},
        {"cut in the peer ID", pap(1, 2, credentials), 9, "PAP, Auth-Req (0x01), id 2, Peer us[|pap]"},
        {"cut at the password length", pap(1, 2, credentials), 11,
         "PAP, Auth-Req (0x01), id 2, Peer user[|pap]"},
    };
    for (const row& r : rows) EXPECT_EQ(ppp_text(r.frame, {}, r.caplen), r.expected) << r.what;
}

TEST(PppMultilink, FragmentHeader) {
    const bytes fragment = {0x00, 0x3d, 0xc0, 0x05, 0xaa, 0xbb};
    EXPECT_EQ(ppp_text(fragment), "MLPPP, seq 0x005, Flags [begin, end], length 4");
    EXPECT_EQ(ppp_text(fragment, {.e = 1}),
              "MLPPP (0x003d), length 6: seq 0x005, Flags [begin, end], length 4");
    EXPECT_EQ(ppp_text({0x00, 0x3d, 0x8a, 0xbc}), "MLPPP, seq 0xabc, Flags [begin], length 2");
    EXPECT_EQ(ppp_text({0x00, 0x3d, 0x4f, 0xff}), "MLPPP, seq 0xfff, Flags [end], length 2");
    EXPECT_EQ(ppp_text({0x00, 0x3d, 0x30, 0x01}), "MLPPP, seq 0x001, Flags [none], length 2");
    EXPECT_EQ(ppp_text(fragment, {}, 3), "MLPPP, [|mlppp]");
    // The compressed form of the protocol field.
    EXPECT_EQ(ppp_text({0x3d, 0x80, 0x01}), "MLPPP, seq 0x001, Flags [begin], length 2");
}

}  // namespace
}  // namespace netsift
