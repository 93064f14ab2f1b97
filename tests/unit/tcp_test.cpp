#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoders/transport/transport.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;
using support::ip_header_length;
using support::ip_tcp;
using support::tcp_fields;
namespace opt = support::tcp_opt;
using support::ACK;
using support::FIN;
using support::PSH;
using support::RST;
using support::SYN;
using support::URG;

// The connection tables live for the whole process, so every test uses
// addresses of its own.

std::string tcp_text(decode_session& s, const bytes& packet, size_t caplen = size_t(-1),
                     unsigned fragmented = 0) {
    return support::transport_text(s, tcp_print, packet, caplen, fragmented);
}

tcp_fields fields(uint8_t flags, uint32_t seq, uint32_t ack, uint16_t window = 65535,
                  bytes options = {}) {
    tcp_fields f;
    f.flags = flags;
    f.seq = seq;
    f.ack = ack;
    f.window = window;
    f.options = std::move(options);
    return f;
}

bytes text_bytes(const std::string& t) {
    return bytes(t.begin(), t.end());
}

std::string tail_from(const std::string& s, const char* marker) {
    size_t at = s.find(marker);
    return at == std::string::npos ? "<no " + std::string(marker) + " in: " + s + ">"
                                   : s.substr(at);
}

TEST(TcpHandshake, RelativeNumbersAfterTheSynAck) {
    struct row {
        const char* client;
        const char* server;
        const char* client_text;
        const char* server_text;
        uint32_t client_isn;
        uint32_t server_isn;
    };
    const row rows[] = {
        {"192.0.2.1", "192.0.2.2", "192.0.2.1", "192.0.2.2", 1000, 5000},
        // Bases near 2^32: relative numbers wrap around.
        {"2001:db8::1", "2001:db8::2", "2001:db8::1", "2001:db8::2", 0xfffffff0, 0xffffff00},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.client);
        decode_session s;
        const std::string c = std::string(r.client_text) + ".40000";
        const std::string v = std::string(r.server_text) + ".5000";
        const uint32_t cisn = r.client_isn, sisn = r.server_isn;
        EXPECT_EQ(
            tcp_text(s, ip_tcp(r.client, r.server, 40000, 5000, {}, fields(SYN, cisn, 0, 64240))),
            c + " > " + v + ": Flags [S], seq " + std::to_string(cisn) + ", win 64240, length 0");
        EXPECT_EQ(tcp_text(s, ip_tcp(r.server, r.client, 5000, 40000, {},
                                     fields(SYN | ACK, sisn, cisn + 1))),
                  v + " > " + c + ": Flags [S.], seq " + std::to_string(sisn) + ", ack " +
                      std::to_string(uint32_t(cisn + 1)) + ", win 65535, length 0");
        EXPECT_EQ(tcp_text(s, ip_tcp(r.client, r.server, 40000, 5000, {},
                                     fields(ACK, cisn + 1, sisn + 1, 229))),
                  c + " > " + v + ": Flags [.], ack 1, win 229, length 0");
        const bytes data(100, 'x');
        const bytes segment = ip_tcp(r.client, r.server, 40000, 5000, data,
                                     fields(PSH | ACK, cisn + 1, sisn + 1, 229));
        EXPECT_EQ(tcp_text(s, segment),
                  c + " > " + v + ": Flags [P.], seq 1:101, ack 1, win 229, length 100");
        EXPECT_EQ(tcp_text(s, ip_tcp(r.server, r.client, 5000, 40000, bytes(10, 'y'),
                                     fields(PSH | ACK, sisn + 1, cisn + 101))),
                  v + " > " + c + ": Flags [P.], seq 1:11, ack 101, win 65535, length 10");
        // A pure ACK shows its seq only from -vv on.
        const bytes pure_ack_segment =
            ip_tcp(r.client, r.server, 40000, 5000, {}, fields(ACK, cisn + 101, sisn + 11, 229));
        s.opts.verbosity = 1;
        std::string pure_ack = tcp_text(s, pure_ack_segment);
        EXPECT_TRUE(support::match_hex_pattern(tail_from(pure_ack, ": Flags"),
                                               ": Flags [.], cksum 0x%x (correct), ack 11, win "
                                               "229, length 0"))
            << pure_ack;
        s.opts.verbosity = 2;
        pure_ack = tcp_text(s, pure_ack_segment);
        EXPECT_TRUE(support::match_hex_pattern(
            tail_from(pure_ack, ": Flags"),
            ": Flags [.], cksum 0x%x (correct), seq 101, ack 11, win 229, length 0"))
            << pure_ack;
        s.opts.verbosity = 0;
        s.opts.absolute_seq = 1;
        EXPECT_EQ(tcp_text(s, segment),
                  c + " > " + v + ": Flags [P.], seq " + std::to_string(uint32_t(cisn + 1)) + ":" +
                      std::to_string(uint32_t(cisn + 101)) + ", ack " +
                      std::to_string(uint32_t(sisn + 1)) + ", win 229, length 100");
    }
}

TEST(TcpHandshake, SynAloneMakesNoEntryAndANewSynAckResetsTheBases) {
    decode_session s;
    const char* c = "198.51.100.1";
    const char* v = "198.51.100.2";
    // The SYN is not remembered: the first segment with ACK creates the entry
    // and still shows raw numbers.
    tcp_text(s, ip_tcp(c, v, 1025, 80, {}, fields(SYN, 700, 0)));
    EXPECT_EQ(tcp_text(s, ip_tcp(c, v, 1025, 80, {}, fields(ACK, 701, 9001))),
              "198.51.100.1.1025 > 198.51.100.2.80: Flags [.], ack 9001, win 65535, length 0");
    // Its bases are the numbers that segment carried.
    EXPECT_EQ(tcp_text(s, ip_tcp(c, v, 1025, 80, {}, fields(ACK | FIN, 701, 9001))),
              "198.51.100.1.1025 > 198.51.100.2.80: Flags [F.], seq 0, ack 1, win 65535, length 0");
    // The same addresses and ports start again.
    EXPECT_EQ(tcp_text(s, ip_tcp(v, c, 80, 1025, {}, fields(SYN | ACK, 40000, 801))),
              "198.51.100.2.80 > 198.51.100.1.1025: Flags [S.], seq 40000, ack 801, win 65535, "
              "length 0");
    EXPECT_EQ(tcp_text(s, ip_tcp(c, v, 1025, 80, {}, fields(ACK | FIN, 801, 40001))),
              "198.51.100.1.1025 > 198.51.100.2.80: Flags [F.], seq 1, ack 1, win 65535, length 0");
}

// Connections whose port words fall into one bucket (the same ports, or port
// words 919 apart) each keep their own bases; so do the two directions of a
// connection with equal ports, told apart by address.
TEST(TcpConnectionTable, ConnectionsSharingABucketStayApart) {
    struct conn {
        const char* client;
        const char* server;
        uint16_t cport;
        uint16_t sport;
        uint32_t cisn;
        uint32_t sisn;
    };
    const conn conns[] = {
        {"203.0.113.10", "203.0.113.99", 40000, 5000, 1000, 2000000},
        {"203.0.113.11", "203.0.113.99", 40000, 5000, 3000000, 777},
        {"203.0.113.10", "203.0.113.99", 40919, 5000, 123456, 654321},
        {"2001:db8:1::1", "2001:db8:1::2", 40000, 5000, 5, 6},
        {"2001:db8:1::3", "2001:db8:1::2", 40000, 5000, 500000, 600000},
        {"203.0.113.20", "203.0.113.21", 7777, 7777, 11, 22},
        {"203.0.113.31", "203.0.113.30", 7777, 7777, 33, 44},
    };
    decode_session s;
    for (const conn& c : conns)
        tcp_text(s, ip_tcp(c.server, c.client, c.sport, c.cport, {},
                           fields(SYN | ACK, c.sisn, c.cisn + 1)));
    for (int round = 1; round <= 2; round++)
        for (const conn& c : conns) {
            SCOPED_TRACE(std::string(c.client) + " port " + std::to_string(c.cport));
            const uint32_t sent = uint32_t(round - 1) * 10;
            std::string out =
                tcp_text(s, ip_tcp(c.client, c.server, c.cport, c.sport, bytes(10, 'a'),
                                   fields(PSH | ACK, c.cisn + 1 + sent, c.sisn + 1)));
            EXPECT_NE(out.find("seq " + std::to_string(sent + 1) + ":" + std::to_string(sent + 11) +
                               ", ack 1,"),
                      std::string::npos)
                << out;
            out = tcp_text(s, ip_tcp(c.server, c.client, c.sport, c.cport, {},
                                     fields(ACK, c.sisn + 1, c.cisn + 11 + sent)));
            EXPECT_NE(out.find(": Flags [.], ack " + std::to_string(sent + 11) + ","),
                      std::string::npos)
                << out;
        }
}

TEST(TcpHeader, LengthErrorsAndQuiet) {
    struct row {
        const char* what;
        uint8_t data_offset;  // in 32-bit words
        size_t payload;
        int quiet;
        const char* expected;
    };
    const row rows[] = {
        {"offset 4", 4, 20, 0,
         "192.0.2.5.40000 > 192.0.2.6.5000:  tcp 24 [bad hdr length 16 - too short, < 20]"},
        {"offset 0 under -q", 0, 0, 1,
         "192.0.2.5.40000 > 192.0.2.6.5000:  tcp 20 [bad hdr length 0 - too short, < 20]"},
        {"longer than the segment", 15, 0, 0,
         "192.0.2.5.40000 > 192.0.2.6.5000: Flags [S] [bad hdr length 60 - too long, > 20]"},
        {"longer than the segment, -q", 10, 0, 1,
         "192.0.2.5.40000 > 192.0.2.6.5000: tcp -20 [bad hdr length 40 - too long, > 20]"},
        {"-q", 5, 100, 1, "192.0.2.5.40000 > 192.0.2.6.5000: tcp 100"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.quiet = r.quiet;
        bytes packet =
            ip_tcp("192.0.2.5", "192.0.2.6", 40000, 5000, bytes(r.payload, 'p'), fields(SYN, 1, 0));
        packet.at(20 + 12) = uint8_t(r.data_offset << 4);
        EXPECT_EQ(tcp_text(s, packet), r.expected) << r.what;
    }
}

TEST(TcpHeader, EndpointsAndShortCaptures) {
    struct row {
        const char* what;
        bytes packet;
        size_t caplen;
        const char* expected;
    };
    bytes other_protocol = ip_tcp("192.0.2.7", "192.0.2.8", 40000, 5000, {}, fields(0, 1, 0));
    other_protocol.at(9) = 99;  // reached by other means than the IPv4 protocol field
    bytes behind_extension = ip_tcp("2001:db8::7", "2001:db8::8", 40000, 5000, {}, fields(0, 1, 0));
    behind_extension.at(6) = 60;
    const row rows[] = {
        {"3 bytes, IPv4", ip_tcp("192.0.2.7", "192.0.2.8", 40000, 5000, {}), 23,
         "192.0.2.7 > 192.0.2.8: [|tcp]"},
        {"3 bytes, IPv6", ip_tcp("2001:db8::7", "2001:db8::8", 40000, 5000, {}), 43,
         "2001:db8::7 > 2001:db8::8: [|tcp]"},
        {"ports but no data offset", ip_tcp("192.0.2.7", "192.0.2.8", 40000, 5000, {}), 32,
         "192.0.2.7.40000 > 192.0.2.8.5000: [|tcp]"},
        {"19 bytes", ip_tcp("192.0.2.7", "192.0.2.8", 40000, 5000, {}), 39,
         "192.0.2.7.40000 > 192.0.2.8.5000: [|tcp]"},
        {"no flags, urgent pointer",
         ip_tcp("192.0.2.7", "192.0.2.8", 40000, 5000, {},
                [] {
                    tcp_fields f = fields(URG, 1, 0, 512);
                    f.urgent = 17;
                    return f;
                }()),
         size_t(-1), "192.0.2.7.40000 > 192.0.2.8.5000: Flags [U], win 512, urg 17, length 0"},
        {"all eight flags", ip_tcp("192.0.2.7", "192.0.2.8", 40000, 5000, {}, fields(0xff, 1, 0)),
         size_t(-1),
         "192.0.2.7.40000 > 192.0.2.8.5000: Flags [FSRP.UEW], seq 1, ack 0, win 65535, urg 0, "
         "length 0"},
        {"ports only when the IP header names another protocol", other_protocol, size_t(-1),
         "40000 > 5000: Flags [none], win 65535, length 0"},
        {"ports only behind IPv6 extension headers", behind_extension, size_t(-1),
         "40000 > 5000: Flags [none], win 65535, length 0"},
    };
    for (const row& r : rows) {
        decode_session s;
        EXPECT_EQ(tcp_text(s, r.packet, r.caplen), r.expected) << r.what;
    }
}

TEST(TcpChecksum, VerdictsOverIpv4AndIpv6) {
    struct row {
        const char* src;
        const char* dst;
        bool bad;
        unsigned fragmented;
        int no_verify;
        size_t cut;              // bytes left out of the capture
        const char* expected;    // from the flags on; %x is four hex digits
        bool jumbogram = false;  // IPv6 payload length 0 (RFC 2675)
    };
    const char* correct = "Flags [P], cksum 0x%x (correct), seq 1:5, win 65535, length 4";
    const char* incorrect =
        "Flags [P], cksum 0x%x (incorrect -> 0x%x), seq 1:5, win 65535, length 4";
    const char* unverified = "Flags [P], seq 1:5, win 65535, length 4";
    const row rows[] = {
        {"192.0.2.9", "192.0.2.10", false, 0, 0, 0, correct},
        {"2001:db8::9", "2001:db8::a", false, 0, 0, 0, correct},
        {"192.0.2.9", "192.0.2.10", true, 0, 0, 0, incorrect},
        {"2001:db8::9", "2001:db8::a", true, 0, 0, 0, incorrect},
        {"192.0.2.9", "192.0.2.10", true, 0x2000, 0, 0, unverified},
        {"192.0.2.9", "192.0.2.10", true, 0, 1, 0, unverified},
        {"192.0.2.9", "192.0.2.10", true, 0, 0, 1, unverified},
        {"2001:db8::9", "2001:db8::a", true, 0, 0, 0, unverified, true},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.src) + " bad " + std::to_string(r.bad) + " frag " +
                     std::to_string(r.fragmented) + " -K " + std::to_string(r.no_verify) + " cut " +
                     std::to_string(r.cut));
        decode_session s;
        s.opts.verbosity = 1;
        s.opts.no_checksum_verify = r.no_verify;
        tcp_fields f = fields(PSH, 1, 0);
        f.bad_checksum = r.bad;
        bytes packet = ip_tcp(r.src, r.dst, 40000, 5000, {'a', 'b', 'c', 'd'}, f);
        if (r.jumbogram) packet.at(4) = packet.at(5) = 0;
        const std::string out = tcp_text(s, packet, packet.size() - r.cut, r.fragmented);
        std::vector<unsigned> values;
        ASSERT_TRUE(support::match_hex_pattern(tail_from(out, "Flags"), r.expected, &values))
            << out;
        if (values.size() == 2) {
            // The "should be" value is the field the sender ought to have sent.
            const size_t at = ip_header_length(packet) + 16;
            const unsigned field = unsigned(packet[at]) << 8 | packet[at + 1];
            EXPECT_EQ(values[0], field);
            EXPECT_EQ(values[1], field ^ 0x1234u);
        }
    }
}

TEST(TcpOptions, EveryFormIncludingMalformed) {
    const bytes cookie8 = {1, 2, 3, 4, 5, 6, 7, 8};
    bytes md5(16);
    for (int i = 0; i < 16; i++) md5[size_t(i)] = uint8_t(i);
    struct row {
        const char* what;
        bytes options;
        size_t captured;  // option bytes in the capture; -1 for all
        const char* expected;
    };
    const row rows[] = {
        {"mss, nop, wscale", opt::list({opt::mss(1460), opt::nop(), opt::wscale(7)}), size_t(-1),
         ", options [mss 1460,nop,wscale 7], length 0"},
        {"eol ends the list, padding ignored",
         {1, 0, 1, 1},
         size_t(-1),
         ", options [nop,eol], length 0"},
        {"sackOK, timestamps", opt::list({opt::sack_ok(), opt::timestamps(100, 200)}), size_t(-1),
         ", options [sackOK,TS val 100 ecr 200], length 0"},
        {"echo, echoreply, cc, ccnew",
         opt::list({opt::raw(6, {0, 0, 0, 7}), opt::raw(7, {0, 0, 1, 0}),
                    opt::raw(11, {0, 0, 0, 1}), opt::raw(12, {0, 0, 0, 2}), opt::nop(), opt::nop(),
                    opt::nop(), opt::eol()}),
         size_t(-1), ", options [echo 7,echoreply 256,cc 1,ccnew 2,nop,nop,nop,eol], length 0"},
        {"mss with length 6: the next option starts after the 16-bit value",
         {2, 6, 0x05, 0xb4, 3, 3, 7, 0},
         size_t(-1),
         ", options [mss 1460[len 6],wscale 7,eol], length 0"},
        {"wscale with length 4",
         {3, 4, 7, 0},
         size_t(-1),
         ", options [wscale 7[len 4],eol], length 0"},
        {"length 1", {2, 1, 0, 0}, size_t(-1), ", options [[bad opt]"},
        {"length 1 after a complete option", {1, 3, 1, 0}, size_t(-1), ", options [nop,[bad opt]>"},
        {"longer than the header", {1, 8, 10, 0}, size_t(-1), ", options [nop,[bad opt]>"},
        {"fixed value beyond the header", {19, 4, 0, 0}, size_t(-1), ", options [md5[bad opt]"},
        {"sack of one block", opt::list({opt::nop(), opt::nop(), opt::sack({{100, 200}})}),
         size_t(-1), ", options [nop,nop,sack 1 {100:200}], length 0"},
        {"sack of length 11", opt::list({opt::raw(5, bytes(9, 0xee))}), size_t(-1),
         ", options [sackinvalid sack,eol], length 0"},
        {"tfo cookie request", opt::list({opt::raw(34, {})}), size_t(-1),
         ", options [tfo cookiereq,eol], length 0"},
        {"tfo cookie", opt::list({opt::raw(34, cookie8)}), size_t(-1),
         ", options [tfo cookie 0102030405060708,eol], length 0"},
        {"tfo odd cookie", opt::list({opt::raw(34, {1, 2, 3})}), size_t(-1),
         ", options [tfo invalid,eol], length 0"},
        {"exp-tfo 3-byte cookie", opt::list({opt::raw(254, {0xf9, 0x89, 1, 2, 3})}), size_t(-1),
         ", options [exp-tfo invalid,eol], length 0"},
        {"exp-tfo 8-byte cookie",
         opt::list({opt::raw(254, {0xf9, 0x89, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18})}),
         size_t(-1), ", options [exp-tfo cookie 1112131415161718], length 0"},
        {"exp with another ExID", opt::list({opt::raw(254, {0x12, 0x34})}), size_t(-1),
         ", options [exp-1234], length 0"},
        {"exp without its ExID", opt::list({opt::raw(254, {0x12})}), size_t(-1),
         ", options [exp[bad opt]"},
        {"md5 signature", opt::list({opt::raw(19, md5)}), size_t(-1),
         ", options [md5000102030405060708090a0b0c0d0e0f,eol], length 0"},
        {"user timeout in seconds", opt::list({opt::raw(28, {0x01, 0x2c})}), size_t(-1),
         ", options [uto0x12c 300], length 0"},
        {"user timeout in minutes", opt::list({opt::raw(28, {0x80, 0x05})}), size_t(-1),
         ", options [uto0x8005 300], length 0"},
        {"enhanced auth", opt::list({opt::raw(20, {5, 0xaa, 0xbb})}), size_t(-1),
         ", options [enhanced authkeyid 5aabb,eol], length 0"},
        {"enhanced auth without key id", opt::list({opt::raw(20, {})}), size_t(-1),
         ", options [enhanced auth[bad opt]"},
        {"unknown kind with data", opt::list({opt::raw(99, {0xab, 0xcd})}), size_t(-1),
         ", options [unknown-99 0xabcd], length 0"},
        {"unknown kind without data", opt::list({opt::raw(99, {})}), size_t(-1),
         ", options [unknown-99,eol], length 0"},
        {"mptcp capable", opt::list({opt::raw(30, {0x01, 0x81, 1, 2, 3, 4, 5, 6, 7, 8})}),
         size_t(-1), ", options [mptcp capable v1 flags AH key 0x0102030405060708], length 0"},
        {"mptcp dss",
         opt::list(
             {opt::raw(30, {0x20, 0x05, 0, 0, 0x03, 0xe8, 0, 0, 0x07, 0xd0, 0, 0, 0, 1, 0, 100})}),
         size_t(-1), ", options [mptcp dss ack 1000 seq 2000 subseq 1 len 100,eol], length 0"},
        {"mptcp capable of a length no form has", opt::list({opt::raw(30, {0x01, 0x00, 0x00})}),
         size_t(-1), ", options [mptcp[bad opt]"},
        {"capture ends before the first kind", opt::list({opt::nop(), opt::mss(1460)}), 0,
         ", options [[|tcp]"},
        {"capture ends before a length byte", opt::list({opt::nop(), opt::mss(1460)}), 2,
         ", options [nop,[|tcp]>"},
        {"capture ends in a value", opt::list({opt::nop(), opt::mss(1460)}), 4,
         ", options [nop,mss[|tcp]>"},
        {"capture ends in a signature", opt::list({opt::raw(19, md5)}), 10, ", options [md5[|tcp]"},
        {"capture ends between sack blocks",
         opt::list({opt::nop(), opt::nop(), opt::sack({{1, 2}, {3, 4}})}), 14,
         ", options [nop,nop,sack 2 {1:2}[|tcp]>"},
    };
    for (const row& r : rows) {
        decode_session s;
        const bytes packet =
            ip_tcp("192.0.2.11", "192.0.2.12", 40000, 5000, {}, fields(SYN, 1, 0, 1024, r.options));
        const size_t caplen = r.captured == size_t(-1) ? packet.size() : 40 + r.captured;
        EXPECT_EQ(tail_from(tcp_text(s, packet, caplen), ", options ["), r.expected) << r.what;
    }
}

// SACK edges are made relative with the receiver's base, or shown raw with -S.
TEST(TcpOptions, SackEdgesFollowTheSequenceTranslation) {
    decode_session s;
    const char* c = "192.0.2.13";
    const char* v = "192.0.2.14";
    tcp_text(s, ip_tcp(v, c, 443, 50000, {}, fields(SYN | ACK, 10000, 20001)));
    const bytes sack =
        ip_tcp(c, v, 50000, 443, {},
               fields(ACK, 20001, 10001, 100,
                      opt::list({opt::nop(), opt::nop(), opt::sack({{12001, 13001}})})));
    EXPECT_EQ(tail_from(tcp_text(s, sack), ", ack"),
              ", ack 1, win 100, options [nop,nop,sack 1 {2001:3001}], length 0");
    s.opts.absolute_seq = 1;
    EXPECT_EQ(tail_from(tcp_text(s, sack), ", ack"),
              ", ack 10001, win 100, options [nop,nop,sack 1 {12001:13001}], length 0");
}

TEST(TcpPayload, RstText) {
    std::string thirty;
    for (int i = 0; i < 30; i++) thirty += char('A' + i % 26);
    struct row {
        const char* what;
        bytes payload;
        int verbosity;
        size_t cut;
        std::string expected;
    };
    const row rows[] = {
        {"40 bytes: the first 30 shown", text_bytes(thirty + "zzzzzzzzzz"), 1, 0,
         ", length 40 [RST+ " + thirty + "]"},
        {"unprintable bytes", {'n', 'o', '\n', 0xff}, 1, 0, ", length 4 [RST no\\0x0a\\0xff]"},
        {"not all captured", {'a', 'b', 'c', 'd', 'e', 'f'}, 1, 2, ", length 6 [!RST abcd]"},
        {"only from -v on", {'a', 'b'}, 0, 0, ", length 2"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        const bytes packet =
            ip_tcp("192.0.2.15", "192.0.2.16", 40000, 5000, r.payload, fields(RST, 1, 0));
        EXPECT_EQ(tail_from(tcp_text(s, packet, packet.size() - r.cut), ", length"), r.expected)
            << r.what;
    }
}

TEST(TcpPayload, TextProtocolsByPort) {
    const std::string http_request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    const std::string http_response = "HTTP/1.1 200 OK\r\nServer: y\r\n\r\n";
    struct row {
        const char* what;
        uint16_t sport;
        uint16_t dport;
        std::string payload;
        int verbosity;
        size_t cut;
        std::string expected;
    };
    const row rows[] = {
        {"HTTP request", 40000, 80, http_request, 0, 0, ", length 27: HTTP: GET / HTTP/1.1"},
        {"HTTP request at -v", 40000, 80, http_request, 1, 0,
         ", length 27: HTTP, length: 27\n\tGET / HTTP/1.1\n\tHost: x\n\t"},
        {"HTTP response on 8080", 8080, 40000, http_response, 0, 0,
         ", length 30: HTTP: HTTP/1.1 200 OK"},
        {"HTTP line cut by the capture", 40000, 80, "GET /index.html HTTP/1.1\r\n", 1, 13,
         ", length 26: HTTP, length: 26\n\tGET /index.ht[!http]"},
        {"binary data on port 80", 40000, 80, std::string("\x16\x03\x01\x02", 4), 0, 0,
         ", length 4: HTTP"},
        {"FTP", 40000, 21, "USER anonymous\r\n", 0, 0, ", length 16: FTP: USER anonymous"},
        {"FTP at -v, last line unterminated", 21, 40000, "230 ok\r\n230 more", 1, 0,
         ", length 16: FTP, length: 16\n\t230 ok\n\t230 more[!ftp]"},
        {"SMTP", 25, 40000, "220 mail.example.com ESMTP\r\n", 0, 0,
         ", length 28: SMTP: 220 mail.example.com ESMTP"},
        {"RTSP", 40000, 554, "OPTIONS rtsp://x/ RTSP/1.0\r\nCSeq: 1\r\n\r\n", 0, 0,
         ", length 39: RTSP: OPTIONS rtsp://x/ RTSP/1.0"},
        {"RTSP on 8554 at -v", 8554, 40000, "RTSP/1.0 200 OK\r\n", 1, 0,
         ", length 17: RTSP, length: 17\n\tRTSP/1.0 200 OK"},
        {"SMTP's row comes before HTTP's", 25, 80, "HELO x\r\n", 0, 0, ", length 8: SMTP: HELO x"},
        {"a port without a decoder", 40000, 5000, "GET / HTTP/1.1\r\n", 0, 0, ", length 16"},
        {"DNS with only its length prefix is not decoded", 40000, 53, std::string("\x00\x05", 2), 0,
         0, ", length 2"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.verbosity = r.verbosity;
        const bytes packet = ip_tcp("192.0.2.17", "192.0.2.18", r.sport, r.dport,
                                    bytes(r.payload.begin(), r.payload.end()), fields(PSH, 1, 0));
        EXPECT_EQ(tail_from(tcp_text(s, packet, packet.size() - r.cut), ", length"), r.expected)
            << r.what;
    }
}

TEST(TcpPayload, QuietAndForcedTypesStopBeforeTheDispatch) {
    const std::string request = "GET / HTTP/1.1\r\n";
    const bytes packet = ip_tcp("192.0.2.19", "192.0.2.20", 40000, 80,
                                bytes(request.begin(), request.end()), fields(PSH, 1, 0));
    decode_session s;
    s.opts.quiet = 1;
    EXPECT_EQ(tcp_text(s, packet), "192.0.2.19.40000 > 192.0.2.20.80: tcp 16");
    s.opts.quiet = 0;
    // zmtp1 and resp name the stream's decoder; other types print nothing more.
    const std::pair<int, const char*> types[] = {
        {PT_ZMTP1,
         ", length 16: ZMTP/1.0 frame flags 0x45 (MORE), length 70 [continues past this payload]"},
        {PT_RESP, ", length 16: RESP inline \"GET / HTTP/1.1\""},
        {PT_RTP, ", length 16"}};
    for (const auto& [type, expected] : types) {
        s.opts.packet_type = type;
        EXPECT_EQ(tail_from(tcp_text(s, packet), ", length"), expected) << type;
    }
}

// Every prefix of a segment with options and an HTTP request: the text is the
// full text up to the point reached, then the marker of what was cut.
TEST(TcpTruncation, EveryPrefixLength) {
    const std::string request = "GET /a HTTP/1.1\r\nHost: example\r\n\r\n";
    const bytes options = opt::list(
        {opt::mss(1460), opt::sack_ok(), opt::timestamps(1, 2), opt::nop(), opt::wscale(7)});
    for (const char* src : {"192.0.2.21", "2001:db8::21"}) {
        const char* dst = support::is_ipv6_text(src) ? "2001:db8::22" : "192.0.2.22";
        const bytes packet = ip_tcp(src, dst, 40000, 80, bytes(request.begin(), request.end()),
                                    fields(PSH | SYN, 1, 0, 1000, options));
        const size_t ih = ip_header_length(packet);
        for (int verbosity : {0, 1}) {
            decode_session s;
            s.opts.verbosity = verbosity;
            const std::string full = tcp_text(s, packet);
            for (size_t caplen = ih; caplen <= packet.size(); caplen++) {
                SCOPED_TRACE(std::string(src) + " -v" + std::to_string(verbosity) + " caplen " +
                             std::to_string(caplen));
                std::string out = tcp_text(s, packet, caplen);
                if (caplen == packet.size()) {
                    EXPECT_EQ(out, full);
                    continue;
                }
                if (caplen - ih < 4) {
                    EXPECT_EQ(out, std::string(src) + " > " + dst + ": [|tcp]");
                    continue;
                }
                bool marked = false;
                for (const char* marker : {"[|tcp]>", "[|tcp]", "[!http]"}) {
                    const std::string m = marker;
                    if (out.size() >= m.size() &&
                        out.compare(out.size() - m.size(), m.size(), m) == 0) {
                        out.resize(out.size() - m.size());
                        marked = true;
                        break;
                    }
                }
                const bool in_header = caplen < ih + 20 + options.size();
                EXPECT_TRUE(marked || !in_header) << out;
                if (verbosity == 0) {
                    // Without -v nothing depends on the whole segment being there.
                    EXPECT_EQ(full.compare(0, out.size(), out), 0) << out << "\nfull: " << full;
                    // A request cut in its first token is not recognised as one.
                    if (!marked && out != full) {
                        EXPECT_EQ(tail_from(out, ": HTTP"), ": HTTP");
                    }
                } else {
                    // The checksum needs the whole segment, so it is left out.
                    EXPECT_EQ(out.find("cksum"), std::string::npos) << out;
                }
            }
        }
    }
}

// Ethernet, IPv4 and TCP through the whole per-packet entry.
TEST(TcpThroughIp, HttpRequestOnEthernet) {
    decode_session s;
    const std::string request = "GET / HTTP/1.1\r\nHost: x\r\n\r\n";
    const bytes frame =
        support::eth_ipv4_tcp("10.9.8.7", "10.9.8.6", 40000, 80,
                              bytes(request.begin(), request.end()), fields(PSH, 1, 0));
    EXPECT_EQ(
        s.packet(DLT_EN10MB, frame),
        "IP 10.9.8.7.40000 > 10.9.8.6.80: Flags [P], seq 1:28, win 65535, length 27: HTTP: GET / "
        "HTTP/1.1");
}

}  // namespace
}  // namespace netsift
