#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "decode.h"
#include "decoders/transport/transport.h"
#include "names/names.h"
#include "names/resolver_seams.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;
using support::ip_header_length;
using support::ip_udp;

std::string udp_text(decode_session& s, const bytes& packet, size_t caplen = size_t(-1),
                     unsigned fragmented = 0) {
    return support::transport_text(s, udp_print, packet, caplen, fragmented);
}

bytes text_bytes(const std::string& t) {
    return bytes(t.begin(), t.end());
}

void set_be16(bytes& b, size_t at, uint16_t v) {
    b.at(at) = uint8_t(v >> 8);
    b.at(at + 1) = uint8_t(v);
}

TEST(UdpChecksum, VerdictsByVersionAndVerbosity) {
    struct row {
        const char* what;
        const char* src;
        const char* dst;
        bool zero;
        bool bad;
        int verbosity;
        unsigned fragmented;
        int no_verify;
        size_t cut;
        const char* expected;    // what stands between the prefix and "UDP"; %x: 4 hex digits
        bool jumbogram = false;  // IPv6 payload length 0 (RFC 2675)
    };
    const row rows[] = {
        {"IPv4 without -v", "192.0.2.1", "192.0.2.2", false, false, 0, 0, 0, 0, ""},
        {"IPv4 at -v: not yet", "192.0.2.1", "192.0.2.2", false, true, 1, 0, 0, 0, ""},
        {"IPv4 at -vv", "192.0.2.1", "192.0.2.2", false, false, 2, 0, 0, 0, "[udp sum ok] "},
        {"IPv4 bad at -vv", "192.0.2.1", "192.0.2.2", false, true, 2, 0, 0, 0,
         "[bad udp cksum 0x%x -> 0x%x!] "},
        {"IPv4 zero at -vv", "192.0.2.1", "192.0.2.2", true, false, 2, 0, 0, 0, "[no cksum] "},
        {"IPv4 zero at -v", "192.0.2.1", "192.0.2.2", true, false, 1, 0, 0, 0, ""},
        {"IPv4 fragment", "192.0.2.1", "192.0.2.2", false, true, 2, 0x2000, 0, 0, ""},
        {"IPv4 with -K", "192.0.2.1", "192.0.2.2", false, true, 2, 0, 1, 0, ""},
        {"IPv4 payload not all captured", "192.0.2.1", "192.0.2.2", false, true, 2, 0, 0, 1, ""},
        {"IPv6 at -v", "2001:db8::1", "2001:db8::2", false, false, 1, 0, 0, 0, "[udp sum ok] "},
        {"IPv6 bad at -v", "2001:db8::1", "2001:db8::2", false, true, 1, 0, 0, 0,
         "[bad udp cksum 0x%x -> 0x%x!] "},
        // IPv6 has no "no checksum" value: zero is checked like any other.
        {"IPv6 zero at -v", "2001:db8::1", "2001:db8::2", true, false, 1, 0, 0, 0,
         "[bad udp cksum 0x0000 -> 0x%x!] "},
        {"IPv6 without -v", "2001:db8::1", "2001:db8::2", false, true, 0, 0, 0, 0, ""},
        {"IPv6 jumbogram", "2001:db8::1", "2001:db8::2", false, true, 1, 0, 0, 0, "", true},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        s.opts.no_checksum_verify = r.no_verify;
        bytes packet = ip_udp(r.src, r.dst, 40000, 5000, bytes(100, 'u'), r.zero, r.bad);
        if (r.jumbogram) packet.at(4) = packet.at(5) = 0;
        const std::string out = udp_text(s, packet, packet.size() - r.cut, r.fragmented);
        const std::string prefix = std::string(r.src) + ".40000 > " + r.dst + ".5000: ";
        std::vector<unsigned> values;
        EXPECT_TRUE(
            support::match_hex_pattern(out, prefix + r.expected + "UDP, length 100", &values))
            << r.what << ": " << out;
        if (values.size() == 2) {
            // The "should be" value is the field the sender ought to have sent.
            const size_t at = ip_header_length(packet) + 6;
            const unsigned field = unsigned(packet[at]) << 8 | packet[at + 1];
            EXPECT_EQ(values[0], field) << r.what;
            EXPECT_EQ(values[1], field ^ 0x1234u) << r.what;
        }
    }
}

TEST(UdpHeader, LengthErrorsAndShortCaptures) {
    const bytes good = ip_udp("192.0.2.3", "192.0.2.4", 40000, 5000, bytes(52, 'u'));
    bytes seven = good;
    seven.resize(20 + 7);
    bytes ulen4 = good;
    set_be16(ulen4, 24, 4);
    bytes ulen100 = good;  // 60 bytes delivered, 108 claimed
    set_be16(ulen100, 24, 100);
    bytes other_protocol = good;
    other_protocol.at(9) = 99;
    struct row {
        const char* what;
        bytes packet;
        size_t caplen;
        const char* expected;
    };
    const row rows[] = {
        {"3 bytes", good, 23, "192.0.2.3 > 192.0.2.4: [|udp]"},
        {"3 bytes behind another protocol", other_protocol, 23, "[|udp]"},
        {"length 7", seven, size_t(-1), "192.0.2.3.40000 > 192.0.2.4.5000: truncated-udp 7"},
        {"length field 4", ulen4, size_t(-1),
         "192.0.2.3.40000 > 192.0.2.4.5000: truncated-udplength 4"},
        {"length field not captured", good, 25, "192.0.2.3.40000 > 192.0.2.4.5000: [|udp]"},
        {"checksum not captured", good, 27, "192.0.2.3.40000 > 192.0.2.4.5000: [|udp]"},
        {"length field beyond the datagram", ulen100, size_t(-1),
         "192.0.2.3.40000 > 192.0.2.4.5000: UDP, bad length 92 > 52"},
        {"ports only behind another protocol", other_protocol, size_t(-1),
         "40000 > 5000: UDP, length 52"},
    };
    for (const row& r : rows) {
        decode_session s;
        EXPECT_EQ(udp_text(s, r.packet, r.caplen), r.expected) << r.what;
    }
}

TEST(UdpDispatch, PortsAndQuiet) {
    const std::string invite = "INVITE sip:bob@example.com SIP/2.0\r\nVia: x\r\n\r\n";
    bytes vat = builder().be32(0x00830007).be32(12345).zeros(8);
    struct row {
        const char* what;
        uint16_t sport;
        uint16_t dport;
        bytes payload;
        int verbosity;
        int quiet;
        std::string expected;  // after the prefix
    };
    const row rows[] = {
        {"SIP", 40000, 5060, text_bytes(invite), 0, 0, "SIP: INVITE sip:bob@example.com SIP/2.0"},
        {"SIP at -v", 5060, 40000, text_bytes(invite), 1, 0,
         "SIP, length: 46\n\tINVITE sip:bob@example.com SIP/2.0\n\tVia: x\n\t"},
        {"SIP cut short", 40000, 5060, text_bytes("SIP/2.0 200 OK"), 1, 0,
         "SIP, length: 14\n\tSIP/2.0 200 OK[!sip]"},
        {"-q", 40000, 5060, text_bytes(invite), 0, 1, "UDP, length 46"},
        {"DNS's row comes before SIP's", 53, 5060,
         builder().be16(1234).be16(0x0100).be16(1).zeros(6).raw({1, 'a', 0}).be16(1).be16(1), 0, 0,
         "1234+ A? a. (19)"},
        {"VAT to its port", 40000, 3456, vat, 0, 0, "udp/vat 8 c7 12345* f3"},
        {"VT to the VAT port", 40000, 3456, builder().be16(0x1405).zeros(14), 0, 0,
         "udp/vt 16 5 / 5"},
        {"VAT port as source only", 3456, 40000, vat, 0, 0, "UDP, length 16"},
        {"VAT cut short", 40000, 3456, {0, 0x83, 0}, 0, 0, "[|udp]"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        s.opts.quiet = r.quiet;
        const bytes packet = ip_udp("192.0.2.5", "192.0.2.6", r.sport, r.dport, r.payload);
        const std::string prefix = "192.0.2.5." + std::to_string(r.sport) + " > 192.0.2.6." +
                                   std::to_string(r.dport) + ": ";
        EXPECT_EQ(udp_text(s, packet), prefix + r.expected) << r.what;
    }
}

// The payload decoders see no more than the datagram the IP layer delivered.
TEST(UdpDispatch, DecodersGetTheShorterLength) {
    bytes packet =
        ip_udp("192.0.2.7", "192.0.2.8", 40000, 5060, text_bytes("REGISTER sip:x SIP/2.0\r\n\r\n"));
    set_be16(packet, 24, 200);
    decode_session s;
    s.opts.verbosity = 1;
    EXPECT_EQ(udp_text(s, packet),
              "192.0.2.7.40000 > 192.0.2.8.5060: SIP, length: 26\n\tREGISTER sip:x SIP/2.0\n\t");
}

TEST(UdpForcedTypes, RtpRtcpVatAndTheSilentTypes) {
    const bytes rtp_h261 = builder()
                               .u8(0x80)
                               .u8(0x80 | 31)
                               .be16(258)
                               .be32(1000)
                               .be32(0xdeadbeef)
                               .be32(0x12345678)
                               .zeros(4);
    const bytes rtp_extension =
        builder().u8(0x90).u8(0).be16(1).be32(2).be32(3).be16(0xbede).be16(1).be32(0).zeros(4);
    const bytes rtp_long_extension =
        builder().u8(0x90).u8(0).be16(1).be32(2).be32(3).be16(0xbede).be16(5).zeros(4);
    const bytes rtpv1_bad_option =
        builder().u8(0x40).u8(0x80 | 5).be16(9).be32(7).be32(0x80000000).zeros(4);
    const bytes rtpv1_option =
        builder().u8(0x40).u8(0x80 | 5).be16(9).be32(7).be32(0x80010000).zeros(4);
    auto report_block = [](uint32_t ssrc, uint32_t lost, uint32_t seq, uint32_t jitter,
                           uint32_t lsr, uint32_t dlsr) {
        return builder().be32(ssrc).be32(lost).be32(seq).be32(jitter).be32(lsr).be32(dlsr).get();
    };
    const bytes rr2 = builder()
                          .u8(0x82)
                          .u8(201)
                          .be16(13)
                          .be32(99)
                          .raw(report_block(1, 0x01000005, 100, 7, 65536, 32768))
                          .raw(report_block(2, 6, 200, 8, 131072, 16384));
    const bytes sr_sdes = builder()
                              .u8(0x80)
                              .u8(200)
                              .be16(6)
                              .be32(77)
                              .be32(3)
                              .be32(0x80000000)
                              .be32(160)
                              .be32(10)
                              .be32(1600)
                              .u8(0x81)
                              .u8(202)
                              .be16(1)
                              .be32(77);
    const bytes rr_wrong_length = builder().u8(0x81).u8(201).be16(1).be32(5).zeros(8);
    struct row {
        const char* what;
        int type;
        bytes payload;
        int verbosity;
        std::string expected;  // the whole text
    };
    const std::string prefix = "192.0.2.9.40000 > 192.0.2.10.5000: ";
    const row rows[] = {
        {"rtp, payload type 31", PT_RTP, rtp_h261, 0, prefix + "udp/rtp 8 c31 * 258 1000"},
        {"rtp, payload type 31 at -v", PT_RTP, rtp_h261, 1,
         prefix + "udp/rtp 8 c31 * 258 1000 3735928559 0x1234"},
        {"rtp with an extension", PT_RTP, rtp_extension, 1, prefix + "udp/rtp 12 c0 + 1 2 3"},
        {"rtp with an extension too long", PT_RTP, rtp_long_extension, 1,
         prefix + "udp/rtp 8 c0 + 1 2 3 !ext"},
        {"rtpv1 with an option of no length", PT_RTP, rtpv1_bad_option, 1,
         prefix + "udp/rtpv1 8 c5 + 9 7 2147483648 !opt"},
        {"rtpv1 with its last option", PT_RTP, rtpv1_option, 1,
         prefix + "udp/rtpv1 8 c5 + 9 7 2147549184"},
        // Version 1 has a six-bit payload type, the marker in bit 22 and
        // the options flag in bit 23.
        {"rtpv1 marker and options flag", PT_RTP,
         builder().u8(0x40).u8(0xc5).be16(9).be32(7).zeros(8), 0, prefix + "udp/rtpv1 8 c5 +* 9 7"},
        {"rtp cut short", PT_RTP, {0x80, 0}, 0, prefix + "[|udp]"},
        {"rtcp receiver report of two blocks", PT_RTCP, rr2, 0,
         prefix + " rr c2 5l 100s 7j @1.00+0.50 6l 200s 8j @2.00+0.25"},
        {"rtcp receiver report at -v", PT_RTCP, rr2, 1,
         prefix + " rr 99 c2 1 5l 100s 7j @1.00+0.50 2 6l 200s 8j @2.00+0.25"},
        {"rtcp sender report and source description", PT_RTCP, sr_sdes, 0,
         prefix + " sr @3.50 160 10p 1600b sdes 8"},
        {"rtcp length that disagrees with the count", PT_RTCP, rr_wrong_length, 0,
         prefix + " rr [8] [|rtcp]"},
        {"rtcp shorter than a header", PT_RTCP, {0x80, 201, 0, 1}, 0, prefix + " [|rtcp]"},
        {"vat", PT_VAT, builder().be16(0x1405).zeros(6), 0, prefix + "udp/vt 8 5 / 5"},
        {"vat with format and source fields", PT_VAT,
         builder().be32(0x05830007).be32(12345).zeros(8), 0, prefix + "udp/vat 8 c7 12345* f3 s5"},
        {"carp", PT_CARP, rr2, 0, ""},
        {"zmtp1", PT_ZMTP1, rr2, 0, ""},
        {"resp", PT_RESP, rr2, 0, ""},
        {"wb, shorter than its header", PT_WB, bytes(10, 0), 0, prefix + "wb [length 10 too short]"},
        {"cnfp with a version no exporter sends", PT_CNFP, bytes(10, 0), 0,
         prefix + "NetFlow v0, length 10"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        s.opts.packet_type = r.type;
        // A forced type skips the checksum even at -vv.
        if (r.verbosity) s.opts.verbosity = r.verbosity + 1;
        const bytes packet = ip_udp("192.0.2.9", "192.0.2.10", 40000, 5000, r.payload, false, true);
        EXPECT_EQ(udp_text(s, packet), r.expected) << r.what;
    }
}

// Every prefix of a SIP datagram: the full text up to the point reached,
// then the marker of what was cut.
// Without -n a port is shown by the services database's name for it; under
// -n the line shows the number, which the decoders write without asking the
// name table. TCP and UDP names of one port are kept apart.
TEST(PortText, ServiceNamesUnlessNumeric) {
    static int next = 0;
    resolver_seams saved = name_resolver_seams;
    name_resolver_seams.host_by_address = [](const void*, socklen_t, int) -> hostent* {
        return nullptr;
    };
    name_resolver_seams.next_service = []() -> servent* {
        static servent entry;
        static char udp_name[] = "fake-udp", tcp_name[] = "fake-tcp";
        static char udp[] = "udp", tcp[] = "tcp";
        if (next == 2) return nullptr;
        entry = servent{};
        entry.s_name = next == 0 ? udp_name : tcp_name;
        entry.s_proto = next == 0 ? udp : tcp;
        entry.s_port = htons(7777);
        next++;
        return &entry;
    };
    name_resolver_seams.end_services = [] { next = 0; };
    name_resolver_seams.ethers_path = "";
    decode_session s;
    const bytes udp = ip_udp("192.0.2.71", "192.0.2.72", 7777, 40000, text_bytes("hello"));
    const bytes tcp = support::ip_tcp("192.0.2.73", "192.0.2.74", 40000, 7777, {}, {});
    std::string texts[2][2];
    for (int numeric = 0; numeric < 2; numeric++) {
        s.opts.numeric = numeric;
        init_name_resolution(&s.opts, 0, 0);
        texts[numeric][0] = udp_text(s, udp);
        texts[numeric][1] = support::transport_text(s, tcp_print, tcp);
    }
    name_resolver_seams = saved;
    EXPECT_EQ(texts[0][0], "192.0.2.71.fake-udp > 192.0.2.72.40000: UDP, length 5");
    EXPECT_EQ(texts[1][0], "192.0.2.71.7777 > 192.0.2.72.40000: UDP, length 5");
    EXPECT_EQ(texts[0][1].substr(0, 39), "192.0.2.73.40000 > 192.0.2.74.fake-tcp:") << texts[0][1];
    EXPECT_EQ(texts[1][1].substr(0, 35), "192.0.2.73.40000 > 192.0.2.74.7777:") << texts[1][1];
}

TEST(UdpTruncation, EveryPrefixLength) {
    const bytes payload = text_bytes("OPTIONS sip:x SIP/2.0\r\nVia: y\r\n\r\n");
    for (const char* src : {"192.0.2.11", "2001:db8::11"}) {
        const char* dst = support::is_ipv6_text(src) ? "2001:db8::12" : "192.0.2.12";
        const bytes packet = ip_udp(src, dst, 40000, 5060, payload);
        const size_t ih = ip_header_length(packet);
        decode_session s;
        const std::string full = udp_text(s, packet);
        ASSERT_EQ(full, std::string(src) + ".40000 > " + dst + ".5060: SIP: OPTIONS sip:x SIP/2.0");
        for (size_t caplen = ih; caplen < packet.size(); caplen++) {
            SCOPED_TRACE(caplen);
            std::string out = udp_text(s, packet, caplen);
            if (caplen - ih < 4) {
                EXPECT_EQ(out, std::string(src) + " > " + dst + ": [|udp]");
                continue;
            }
            bool marked = false;
            for (const std::string m : {"[|udp]", "[!sip]"})
                if (out.size() >= m.size() &&
                    out.compare(out.size() - m.size(), m.size(), m) == 0) {
                    out.resize(out.size() - m.size());
                    marked = true;
                }
            EXPECT_EQ(full.compare(0, out.size(), out), 0) << out;
            if (caplen - ih < 8) {
                EXPECT_TRUE(marked) << out;
            }
            // A request cut in its first token is not recognised as one.
            if (!marked && out != full) {
                EXPECT_EQ(out.substr(out.size() - 5), ": SIP");
            }
        }
    }
}

}  // namespace
}  // namespace netsift
