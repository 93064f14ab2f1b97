// The OSI network layer: the NLPID dispatch and the rows that lead to it,
// IS-IS PDUs of every type with their TLVs, CLNP and ES-IS, the OSI checksum
// verdict, lengths that lie and captures cut at every length.
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>
#include <vector>

#include "decode.h"
#include "decoders/network/network.h"
#include "decoders/routing/osi.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

// ISO 8473 annex C: the check octets X, Y that make both Fletcher sums of
// the PDU zero, for the field at 0-based `at`, computed over the PDU with
// the field zeroed.
void set_iso_checksum(bytes& pdu, size_t from, size_t at) {
    pdu[at] = pdu[at + 1] = 0;
    long c0 = 0, c1 = 0;
    for (size_t i = from; i < pdu.size(); ++i) {
        c0 = (c0 + pdu[i]) % 255;
        c1 = (c1 + c0) % 255;
    }
    const long length = long(pdu.size() - from);
    const long n = long(at - from) + 1;  // 1-based position of X
    long x = ((length - n) * c0 - c1) % 255;
    long y = ((length - n + 1) * -c0 + c1) % 255;
    if (x <= 0) x += 255;
    if (y <= 0) y += 255;
    pdu[at] = uint8_t(x);
    pdu[at + 1] = uint8_t(y);
}

const bytes sys_a = {0x19, 0x20, 0x00, 0x00, 0x20, 0x01};
const bytes sys_b = {0x19, 0x20, 0x00, 0x00, 0x20, 0x02};

bytes cat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

bytes tlv(uint8_t type, const bytes& value) {
    return builder().u8(type).u8(uint8_t(value.size())).raw(value);
}

bytes common_header(uint8_t type, uint8_t header_length) {
    return {0x83, header_length, 1, 0, type, 1, 0, 0};
}

// Sets the PDU length field at `at` to the message's size.
bytes with_pdu_length(bytes pdu, size_t at) {
    pdu[at] = uint8_t(pdu.size() >> 8);
    pdu[at + 1] = uint8_t(pdu.size());
    return pdu;
}

bytes lan_iih(uint8_t type, const bytes& tlvs) {
    bytes pdu = builder(common_header(type, 27))
                    .u8(3)
                    .raw(sys_a)
                    .be16(30)
                    .be16(0)
                    .u8(64)
                    .raw(sys_b)
                    .u8(2)
                    .raw(tlvs);
    return with_pdu_length(pdu, 17);
}

bytes p2p_iih(const bytes& tlvs) {
    bytes pdu = builder(common_header(17, 20)).u8(2).raw(sys_b).be16(9).be16(0).u8(7).raw(tlvs);
    return with_pdu_length(pdu, 17);
}

bytes lsp(uint8_t type, uint16_t lifetime, uint32_t sequence, uint8_t type_block,
          const bytes& tlvs) {
    bytes pdu = builder(common_header(type, 27))
                    .be16(0)
                    .be16(lifetime)
                    .raw(sys_a)
                    .u8(0)
                    .u8(1)
                    .be32(sequence)
                    .be16(0)
                    .u8(type_block)
                    .raw(tlvs);
    pdu = with_pdu_length(pdu, 8);
    set_iso_checksum(pdu, 12, 24);
    return pdu;
}

bytes csnp(const bytes& tlvs) {
    bytes pdu = builder(common_header(25, 33))
                    .be16(0)
                    .raw(sys_b)
                    .u8(0)
                    .zeros(8)
                    .raw(bytes(8, 0xff))
                    .raw(tlvs);
    return with_pdu_length(pdu, 8);
}

bytes psnp(const bytes& tlvs) {
    bytes pdu = builder(common_header(26, 17)).be16(0).raw(sys_b).u8(0).raw(tlvs);
    return with_pdu_length(pdu, 8);
}

const bytes lsp_entry = builder().be16(1154).raw(sys_a).u8(0).u8(0).be32(3).be16(0xa687);

std::string osi_text(decode_session& s, const bytes& pdu, size_t caplen = size_t(-1)) {
    return s.run(
        pdu,
        [](dissector_options* o, const uint8_t* p, unsigned length) {
            isoclns_print(o, p, length, unsigned(o->snap_end - p));
        },
        caplen);
}

std::string osi_text(int verbosity, const bytes& pdu, size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    s.opts.numeric = 1;
    return osi_text(s, pdu, caplen);
}

const char* const osi_header_v =
    "\n\theader length %u, version 1, PDU version 1, id length 6 (0), max areas 3 (0)";

std::string header_line(unsigned length) {
    char text[128];
    std::snprintf(text, sizeof text, osi_header_v, length);
    return text;
}

// One message per IS-IS PDU type, at the one-line level and at -v.
TEST(Isis, EveryPduTypeWithItsTlvs) {
    const bytes hello_tlvs = cat({
        tlv(129, {0xcc, 0x8e}),
        tlv(1, {3, 0x49, 0x00, 0x01, 2, 0x39, 0x01}),
        tlv(132, {192, 0, 2, 1, 192, 0, 2, 9}),
        tlv(6, {0x02, 0x9b, 0x80, 0x54, 0xf9, 0x95}),
        tlv(232, {0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}),
        tlv(8, bytes(3, 0)),
    });
    const bytes ext_is =
        builder().raw(sys_b).u8(2).be24(10).u8(0).raw(sys_a).u8(0).be24(20).u8(6).u8(6).u8(4).raw(
            {192, 0, 2, 5});
    const bytes ext_ip = builder()
                             .be32(10)
                             .u8(24)
                             .raw({192, 0, 2})
                             .be32(5)
                             .u8(0x80 | 32)
                             .raw({198, 51, 100, 7})
                             .be32(1)
                             .u8(0x40 | 16)
                             .raw({10, 1})
                             .u8(6)
                             .u8(1)
                             .u8(4)
                             .be32(77);
    const bytes ipv6_reach = builder()
                                 .be32(10)
                                 .u8(0)
                                 .u8(64)
                                 .raw({0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 0})
                                 .be32(3)
                                 .u8(0xc0)
                                 .u8(0);
    const bytes lsp_tlvs = cat({
        tlv(137, {'i', 's', 'i', 's', '-', 'A'}),
        tlv(134, {192, 0, 2, 1}),
        tlv(22, ext_is),
        tlv(135, ext_ip),
        tlv(236, ipv6_reach),
        tlv(242, {192, 0, 2, 1, 0x01}),
        tlv(128,
            builder().u8(0x0a).u8(0x80).u8(0x05).u8(0x80).raw({10, 0, 0, 0}).raw({255, 0, 0, 0})),
        tlv(2, builder().u8(0).u8(0x14).u8(0x80).u8(0x80).u8(0x80).raw(sys_b).u8(1)),
        tlv(10, {1, 's', 'e', 'c', 'r', 'e', 't'}),
        tlv(229, {0x00, 0x00, 0x80, 0x02}),
        tlv(237, builder().be16(2).be32(1).u8(0).u8(0)),
        tlv(211, {0x03, 0x00, 0x1e}),
        tlv(99, {0xde, 0xad}),
    });
    struct row {
        const char* what;
        bytes pdu;
        std::string line;     // verbosity 0
        std::string verbose;  // verbosity 1
    };
    const row rows[] = {
        {"L1 LAN hello", lan_iih(15, hello_tlvs),
         "IS-IS, L1 LAN IIH, src-id 1920.0000.2001, lan-id 1920.0000.2002.02, prio 64, length 81",
         "IS-IS, L1 LAN IIH, src-id 1920.0000.2001, lan-id 1920.0000.2002.02, prio 64, length 81" +
             header_line(27) +
             "\n\tcircuit type L1L2 (3), holding time 30s, priority 64"
             "\n\t  Protocols supported (129), length 2: IPv4 (0xcc), IPv6 (0x8e)"
             "\n\t  Area addresses (1), length 7"
             "\n\t    area address (length 3): 49.0001"
             "\n\t    area address (length 2): 39.01"
             "\n\t  IPv4 interface addresses (132), length 8"
             "\n\t    IPv4 interface address 192.0.2.1"
             "\n\t    IPv4 interface address 192.0.2.9"
             "\n\t  IS neighbors (6), length 6"
             "\n\t    SNPA 02:9b:80:54:f9:95"
             "\n\t  IPv6 interface addresses (232), length 16"
             "\n\t    IPv6 interface address fe80::1"
             "\n\t  Padding (8), length 3"},
        {"point-to-point hello with three-way state",
         p2p_iih(tlv(240, builder().u8(0).be32(5).raw(sys_a).be32(6))),
         "IS-IS, p2p IIH, src-id 1920.0000.2002, length 37",
         "IS-IS, p2p IIH, src-id 1920.0000.2002, length 37" + header_line(20) +
             "\n\tcircuit type L2 only (2), holding time 9s, local circuit id 0x07"
             "\n\t  Point-to-point adjacency state (240), length 15: Up (0), extended local "
             "circuit id 0x00000005, neighbor 1920.0000.2001, neighbor extended local circuit "
             "id 0x00000006"},
        {"L2 LSP with the reachability TLVs", lsp(20, 1198, 2, 0x0b, lsp_tlvs),
         "IS-IS, L2 LSP, lsp-id 1920.0000.2001.00-01, seq 0x00000002, lifetime 1198s, length 195",
         "IS-IS, L2 LSP, lsp-id 1920.0000.2001.00-01, seq 0x00000002, lifetime 1198s, length 195" +
             header_line(27) +
             "\n\tchecksum 0x%04x (correct), type block 0x0b: IS type L2 (3), attached [default]"
             "\n\t  Hostname (137), length 6: isis-A"
             "\n\t  TE router ID (134), length 4: 192.0.2.1"
             "\n\t  Extended IS reachability (22), length 28"
             "\n\t    IS neighbor 1920.0000.2002.02, metric 10"
             "\n\t    IS neighbor 1920.0000.2001.00, metric 20, sub-TLVs length 6"
             "\n\t      IPv4 interface address (6), length 4: 192.0.2.5"
             "\n\t  Extended IPv4 reachability (135), length 31"
             "\n\t    192.0.2.0/24, metric 10, up"
             "\n\t    198.51.100.7/32, metric 5, down"
             "\n\t    10.1.0.0/16, metric 1, up, sub-TLVs length 6"
             "\n\t      32-bit administrative tag (1), length 4: 77"
             "\n\t  IPv6 reachability (236), length 20"
             "\n\t    2001:db8:1::/64, metric 10, up, internal"
             "\n\t    ::/0, metric 3, down, external"
             "\n\t  Router capability (242), length 5: router id 192.0.2.1, flags [S]"
             "\n\t  IPv4 internal reachability (128), length 12"
             "\n\t    10.0.0.0/8, up, internal, default metric 10, expense metric 5"
             "\n\t  IS reachability (2), length 12"
             "\n\t    virtual link no"
             "\n\t    IS neighbor 1920.0000.2002.01, default metric 20"
             "\n\t  Authentication (10), length 7"
             "\n\t    simple text password: \"secret\""
             "\n\t  Multi-topology (229), length 4"
             "\n\t    topology 0"
             "\n\t    topology 2 [overload]"
             "\n\t  Multi-topology IPv6 reachability (237), length 8"
             "\n\t    topology 2"
             "\n\t    ::/0, metric 1, up, internal"
             "\n\t  Restart signaling (211), length 3: flags [RR, RA], remaining time 30s"
             "\n\t  unknown TLV (99), length 2"
             "\n\t    0x0000:  dead"},
        {"L2 CSNP", csnp(tlv(9, lsp_entry)), "IS-IS, L2 CSNP, src-id 1920.0000.2002.00, length 51",
         "IS-IS, L2 CSNP, src-id 1920.0000.2002.00, length 51" + header_line(33) +
             "\n\tstart lsp-id 0000.0000.0000.00-00, end lsp-id ffff.ffff.ffff.ff-ff"
             "\n\t  LSP entries (9), length 16"
             "\n\t    lsp-id 1920.0000.2001.00-00, seq 0x00000003, lifetime 1154s, checksum "
             "0xa687"},
        {"L1 PSNP", psnp(tlv(9, lsp_entry)), "IS-IS, L1 PSNP, src-id 1920.0000.2002.00, length 35",
         "IS-IS, L1 PSNP, src-id 1920.0000.2002.00, length 35" + header_line(17) +
             "\n\t  LSP entries (9), length 16"
             "\n\t    lsp-id 1920.0000.2001.00-00, seq 0x00000003, lifetime 1154s, checksum "
             "0xa687"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(osi_text(0, r.pdu), r.line) << r.what;
        std::string verbose = r.verbose;
        if (const size_t at = verbose.find("0x%04x"); at != std::string::npos) {
            char field[8];
            std::snprintf(field, sizeof field, "0x%02x%02x", r.pdu[24], r.pdu[25]);
            verbose.replace(at, 6, field);
        }
        EXPECT_EQ(osi_text(1, r.pdu), verbose) << r.what;
    }
}

// The LSP checksum is verified at -v over the PDU from the LSP id on; -K
// and a purged LSP's zero checksum leave it unverified.
TEST(Isis, LspChecksumVerdict) {
    const bytes good = lsp(18, 1200, 7, 0x01, tlv(137, {'r', '1'}));
    bytes bad = good;
    bad.back() ^= 0x20;  // one hostname letter changed after the sum
    bytes purged = good;
    purged[24] = purged[25] = 0;
    auto checksum_part = [](int verbosity, const bytes& pdu, int no_verify = 0) {
        decode_session s;
        s.opts.verbosity = verbosity;
        s.opts.no_checksum_verify = no_verify;
        const std::string text = osi_text(s, pdu);
        const size_t at = text.find("checksum");
        return at == std::string::npos ? text : text.substr(at, text.find(',', at) - at);
    };
    char want[64];
    std::snprintf(want, sizeof want, "checksum 0x%02x%02x (correct)", good[24], good[25]);
    EXPECT_EQ(checksum_part(1, good), want);
    const std::string wrong = checksum_part(1, bad);
    EXPECT_EQ(wrong.rfind("checksum 0x", 0), 0u) << wrong;
    EXPECT_NE(wrong.find(" (incorrect should be 0x"), std::string::npos) << wrong;
    std::snprintf(want, sizeof want, "checksum 0x%02x%02x", good[24], good[25]);
    EXPECT_EQ(checksum_part(1, good, 1), want);
    EXPECT_EQ(checksum_part(1, purged), "checksum 0x0000 (unverified)");
    EXPECT_EQ(osi_text(0, good).find("checksum"), std::string::npos);

    // A PDU length beyond the packet: link padding captured after the packet
    // is not summed, so there is no verdict.
    bytes padded = good;
    padded[9] += 4;
    padded.insert(padded.end(), 4, 0);
    decode_session s;
    s.opts.verbosity = 1;
    const std::string text =
        s.run(padded, [](dissector_options* o, const uint8_t* p, unsigned length) {
            isoclns_print(o, p, length - 4, length);
        });
    EXPECT_NE(text.find("length " + std::to_string(good.size() + 4) + " [PDU length " +
                        std::to_string(good.size() + 4) + " > packet length " +
                        std::to_string(good.size()) + "]"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("correct"), std::string::npos) << text;
}

// Lengths that lie: the walk stops with a remark and never runs past a TLV,
// the PDU or the capture.
TEST(Isis, BadLengths) {
    bytes long_pdu_length = lan_iih(16, tlv(129, {0xcc}));
    long_pdu_length[18] += 4;
    bytes short_pdu_length = lan_iih(16, tlv(129, {0xcc}));
    short_pdu_length[17] = 0;
    short_pdu_length[18] = 20;
    bytes wrong_header_length = lan_iih(16, {});
    wrong_header_length[1] = 26;
    bytes id_length_9 = lan_iih(16, {});
    id_length_9[3] = 9;
    // An 8-octet system id in a PSNP: the header grows with it.
    bytes id_length_8 = builder(common_header(27, 19))
                            .be16(23)
                            .raw(bytes(8, 0x11))
                            .u8(0x22)
                            .raw(tlv(14, {0x05, 0xdc}));
    id_length_8[3] = 8;
    struct row {
        const char* what;
        bytes pdu;
        std::string suffix;  // the end of the -v text
    };
    const row rows[] = {
        {"TLV longer than the PDU", lan_iih(16, cat({tlv(129, {0xcc}), {132, 9, 192, 0, 2, 1}})),
         "\n\t  IPv4 interface addresses (132), length 9 [exceeds the PDU by 5 octet(s)]"},
        {"area address longer than its TLV", lan_iih(16, tlv(1, {5, 0x49, 0x00})),
         "\n\t  Area addresses (1), length 3 [TLV value too short]"},
        {"LSP entry cut inside its TLV",
         csnp(tlv(9, bytes(lsp_entry.begin(), lsp_entry.end() - 2))),
         "\n\t  LSP entries (9), length 14 [TLV value too short]"},
        {"sub-TLV longer than its neighbor's room",
         lsp(18, 1, 1, 1, tlv(22, builder().raw(sys_b).u8(0).be24(1).u8(2).u8(6).u8(4))),
         "\n\t    IS neighbor 1920.0000.2002.00, metric 1, sub-TLVs length 2"
         "\n\t      IPv4 interface address (6), length 4 [TLV value too short]"},
        {"IPv4 prefix length above 32", lsp(18, 1, 1, 1, tlv(135, builder().be32(1).u8(33))),
         "\n\t  Extended IPv4 reachability (135), length 5\n\t    [prefix length 33 > 32]"},
        {"IPv6 prefix length above 128",
         lsp(18, 1, 1, 1, tlv(236, builder().be32(1).u8(0).u8(129))),
         "\n\t  IPv6 reachability (236), length 6\n\t    [prefix length 129 > 128]"},
        {"zero-length TLVs do not stall the walk",
         lan_iih(16, cat({tlv(8, {}), tlv(8, {}), tlv(129, {0xcc})})),
         "\n\t  Padding (8), length 0\n\t  Padding (8), length 0"
         "\n\t  Protocols supported (129), length 1: IPv4 (0xcc)"},
        {"one octet after the last TLV",
         with_pdu_length(cat({lan_iih(16, tlv(129, {0xcc})), {0x81}}), 17),
         "\n\t  Protocols supported (129), length 1: IPv4 (0xcc)\n\t  [1 octet(s) after the last "
         "TLV]"},
        {"PDU length beyond the packet", long_pdu_length,
         "prio 64, length 34 [PDU length 34 > packet length 30]" + header_line(27) +
             "\n\tcircuit type L1L2 (3), holding time 30s, priority 64"
             "\n\t  Protocols supported (129), length 1: IPv4 (0xcc)"},
        {"PDU length below the header", short_pdu_length,
         "length 20 [PDU length 20 < header length 27]"},
        {"header length not the PDU type's", wrong_header_length,
         "IS-IS, L2 LAN IIH, [header length 26, expected 27]"},
        {"system id length out of range", id_length_9, "IS-IS, [bad system id length 9]"},
        {"eight-octet system ids", id_length_8,
         "IS-IS, L2 PSNP, src-id 1111.1111.1111.1111.22, length 23"
         "\n\theader length 19, version 1, PDU version 1, id length 8 (8), max areas 3 (0)"
         "\n\t  LSP buffer size (14), length 2: 1500"},
        {"unknown PDU type", builder(common_header(3, 8)).u8(0xaa),
         "IS-IS, unknown PDU type 3, length 9\n\t0x0000:  8308 0100 0301 0000 aa"},
    };
    for (const row& r : rows) {
        const std::string text = osi_text(1, r.pdu);
        ASSERT_GE(text.size(), r.suffix.size()) << r.what << ": " << text;
        EXPECT_EQ(text.substr(text.size() - r.suffix.size()), r.suffix) << r.what << ":\n" << text;
    }
}

bytes clnp_pdu(uint8_t type_and_flags, const bytes& options, const bytes& data,
               bool segmented = false) {
    const bytes dst = {0x49, 0x00, 0x01, 0x19, 0x20, 0x00, 0x00, 0x20, 0x02, 0x00};
    const bytes src = {0x49, 0x00, 0x01, 0x19, 0x20, 0x00, 0x00, 0x20, 0x01, 0x00};
    builder b;
    b.u8(0x81).u8(0).u8(1).u8(30).u8(type_and_flags).be16(0).be16(0);
    b.u8(uint8_t(dst.size())).raw(dst).u8(uint8_t(src.size())).raw(src);
    if (segmented) b.be16(0x1234).be16(0).be16(0);
    b.raw(options);
    bytes pdu = b;
    pdu[1] = uint8_t(pdu.size());
    const size_t header = pdu.size();
    if (segmented)
        pdu[header - options.size() - 2] = uint8_t((header + data.size()) >> 8),
                                      pdu[header - options.size() - 1] =
                                          uint8_t(header + data.size());
    pdu.insert(pdu.end(), data.begin(), data.end());
    pdu[5] = uint8_t(pdu.size() >> 8);
    pdu[6] = uint8_t(pdu.size());
    set_iso_checksum(pdu, 0, 7);
    // The checksum covers the header only.
    bytes header_only(pdu.begin(), pdu.begin() + long(header));
    set_iso_checksum(header_only, 0, 7);
    pdu[7] = header_only[7];
    pdu[8] = header_only[8];
    return pdu;
}

bytes esis_pdu(uint8_t type, const bytes& body) {
    bytes pdu = builder().u8(0x82).u8(0).u8(1).u8(0).u8(type).be16(300).be16(0).raw(body);
    pdu[1] = uint8_t(pdu.size());
    set_iso_checksum(pdu, 0, 7);
    return pdu;
}

const std::string a_nsap = "49.0001.1920.0000.2001.00";
const std::string b_nsap = "49.0001.1920.0000.2002.00";

TEST(Clnp, PduTypesOptionsAndErrorReports) {
    const bytes dt = clnp_pdu(0x80 | 28, {0xcd, 1, 3}, {0xde, 0xad, 0xbe, 0xef}, true);
    const bytes er = clnp_pdu(1, {0xc1, 2, 0x02, 7}, clnp_pdu(28, {}, {}));
    const std::string dt_verbose = osi_text(1, dt);
    EXPECT_EQ(osi_text(0, dt), "CLNP DT, " + a_nsap + " > " + b_nsap + ", length 44");
    EXPECT_EQ(
        dt_verbose.substr(0, dt_verbose.find("\n\t0x0000")),
        "CLNP DT, " + a_nsap + " > " + b_nsap +
            ", length 44"
            "\n\tversion 1, lifetime 30 (15.0s), flags [SP], header length 40, checksum 0x" +
            [&] {
                char t[5];
                std::snprintf(t, sizeof t, "%02x%02x", dt[7], dt[8]);
                return std::string(t);
            }() +
            " (correct)"
            "\n\tdata unit id 0x1234, segment offset 0, total length 44"
            "\n\t  Priority option (0xcd), length 1: 3");
    EXPECT_NE(dt_verbose.find("dead beef"), std::string::npos) << dt_verbose;
    const std::string er_verbose = osi_text(1, er);
    EXPECT_NE(er_verbose.find("\n\t  Discard reason option (0xc1), length 2: incorrect checksum "
                              "(0x02), field octet 7"
                              "\n\tdiscarded PDU: CLNP DT, " +
                              a_nsap + " > " + b_nsap + ", length 31"),
              std::string::npos)
        << er_verbose;
    EXPECT_EQ(osi_text(0, er), "CLNP ER, " + a_nsap + " > " + b_nsap +
                                   ", length 66\n\tdiscarded PDU: CLNP DT, " + a_nsap + " > " +
                                   b_nsap + ", length 31");

    bytes bad_source = clnp_pdu(28, {}, {});
    bad_source[20] = 40;  // the source address length runs past the header
    EXPECT_EQ(osi_text(0, bad_source), "CLNP DT, [bad source address length]");
    bytes short_header = clnp_pdu(28, {}, {});
    short_header[1] = 5;
    EXPECT_EQ(osi_text(0, short_header), "CLNP DT, [header length 5, packet length 31]");
    const bytes routed =
        clnp_pdu(28, {0xc8, 10, 1, 3, 3, 0x49, 0, 1, 3, 0x49, 0, 2, 0xc3, 1, 0xc8}, {});
    const std::string routed_text = osi_text(1, routed);
    EXPECT_NE(
        routed_text.find("\n\t  Source routing option (0xc8), length 10: complete, next address "
                         "at octet 3\n\t    49.0001\n\t    49.0002"
                         "\n\t  Quality of service option (0xc3), length 1: 0xc8, congestion "
                         "experienced"),
        std::string::npos)
        << routed_text;
    const bytes long_option = clnp_pdu(28, {0xc5, 9}, {});
    EXPECT_NE(osi_text(1, long_option)
                  .find("Security option (0xc5), length 9 [exceeds the header by 9 octet(s)]"),
              std::string::npos);
}

TEST(Esis, HellosAndRedirects) {
    const bytes nsap_a = {0x49, 0x00, 0x01, 0x19, 0x20, 0x00, 0x00, 0x20, 0x01, 0x00};
    const bytes esh = esis_pdu(2, cat({{2, 10}, nsap_a, {3, 0x49, 0x00, 0x02}}));
    const bytes ish = esis_pdu(4, cat({{10}, nsap_a, {0xc6, 2, 0x00, 0x3c}}));
    const bytes rd = esis_pdu(6, cat({{10}, nsap_a, {6, 0x02, 0x9b, 0x80, 0x54, 0xf9, 0x95}, {0}}));
    EXPECT_EQ(osi_text(0, esh),
              "ES-IS, ESH, 2 source addresses " + a_nsap + ", 49.0002, length 25");
    EXPECT_EQ(osi_text(0, rd),
              "ES-IS, redirect, destination " + a_nsap + ", SNPA 02:9b:80:54:f9:95, length 28");
    char checksum[5];
    std::snprintf(checksum, sizeof checksum, "%02x%02x", ish[7], ish[8]);
    EXPECT_EQ(osi_text(1, ish),
              "ES-IS, ISH, NET " + a_nsap +
                  ", length 24"
                  "\n\tversion 1, holding time 300s, header length 24, checksum 0x" +
                  std::string(checksum) +
                  " (correct)"
                  "\n\t  ES configuration timer option (0xc6), length 2: 60s");
    bytes bad_count = esh;
    bad_count[9] = 3;  // a third address that is not there
    EXPECT_EQ(osi_text(0, bad_count),
              "ES-IS, ESH, 3 source addresses " + a_nsap + ", 49.0002 [bad address length]");
    bytes bad_checksum = ish;
    bad_checksum[10] ^= 1;
    EXPECT_NE(osi_text(1, bad_checksum).find(" (incorrect should be 0x"), std::string::npos);
}

// The NLPID names the protocol; IP rides directly, unknown ones are dumped.
TEST(IsoClns, NlpidDispatch) {
    EXPECT_EQ(osi_text(0, {0x42, 1, 2}),
              "OSI NLPID Unknown (0x42), length 3\n\t0x0000:  4201 02                              "
              "    B..");
    EXPECT_EQ(osi_text(0, {0x00}), "OSI NLPID NULL (inactive network layer), length 1");
    const bytes ip =
        support::ipv4_packet(support::ip4("192.0.2.1"), support::ip4("192.0.2.2"), 250, {});
    const std::string over_osi = osi_text(0, cat({{0xcc}, ip}));
    EXPECT_EQ(over_osi.rfind("IP 192.0.2.1 > 192.0.2.2:", 0), 0u) << over_osi;
    EXPECT_EQ(osi_text(0, {}), "[|osi]");
}

// The rows that lead to the OSI decoder, each with the framing around it.
TEST(IsoClns, LinkRowsReachIsis) {
    const bytes hello = lan_iih(15, tlv(129, {0xcc}));
    const std::string line =
        "IS-IS, L1 LAN IIH, src-id 1920.0000.2001, lan-id 1920.0000.2002.02, prio 64, length 30";
    const support::mac dst = support::mac_addr("01:80:c2:00:00:14");
    const support::mac src = support::mac_addr("02:9b:80:54:f9:95");
    // 802.3 with LLC DSAP = SSAP = 0xfe, UI.
    bytes llc = cat({{0xfe, 0xfe, 0x03}, hello});
    bytes frame = support::ether_frame(dst, src, uint16_t(llc.size()), llc);
    decode_session s;
    s.opts.numeric = 1;
    EXPECT_EQ(s.packet(DLT_EN10MB, frame), line);
    // EtherType 0xfefe: the PDU after one leading octet.
    EXPECT_EQ(s.packet(DLT_EN10MB, support::ether_frame(dst, src, 0xfefe, cat({{0xfe}, hello}))),
              line);
    EXPECT_EQ(s.packet(DLT_EN10MB, support::ether_frame(dst, src, 0xfefe, {})), "[|osi]");
    // BSD loopback, family 7 (AF_ISO).
    EXPECT_EQ(s.packet(DLT_NULL, cat({{7, 0, 0, 0}, hello})), line);
    // PPP's OSI network layer protocol, 0x0023.
    EXPECT_EQ(s.packet(DLT_PPP, cat({{0xff, 0x03, 0x00, 0x23}, hello})), line);
    // GRE protocol type 0x00fe, and an MPLS stack over an IS-IS PDU.
    const bytes gre = cat({{0x00, 0x00, 0x00, 0xfe}, hello});
    EXPECT_EQ(s.run(gre, gre_print), "GREv0, length 34: " + line);
    const bytes mpls = cat({{0x00, 0x01, 0x01, 0x40}, hello});  // label 16, S, TTL 64
    EXPECT_EQ(s.run(mpls, mpls_print), "MPLS (label 16, exp 0, [S], ttl 64) " + line);
}

// Every prefix of every message: the text reached, then the marker; nothing
// past the capture is read (the buffer is exactly the prefix long).
TEST(IsoClns, EveryPrefixLength) {
    const bytes messages[] = {
        lan_iih(16, cat({tlv(129, {0xcc, 0x8e}), tlv(1, {3, 0x49, 0, 1}), tlv(6, bytes(6, 2))})),
        lsp(18, 900, 3, 3,
            cat({tlv(22, builder().raw(sys_b).u8(0).be24(10).u8(6).u8(6).u8(4).raw({1, 2, 3, 4})),
                 tlv(135,
                     builder().be32(10).u8(0x40 | 24).raw({192, 0, 2}).u8(6).u8(1).u8(4).be32(9)),
                 tlv(236, builder().be32(10).u8(0).u8(64).raw(bytes(8, 0x20))),
                 tlv(137, {'a', 'b'})})),
        csnp(tlv(9, cat({lsp_entry, lsp_entry}))),
        p2p_iih(tlv(240, {2})),
        clnp_pdu(0x80 | 28, {0xc1, 1, 0}, {1, 2}, true),
        esis_pdu(2, cat({{1, 3}, {0x49, 0, 1}})),
    };
    for (const bytes& m : messages) {
        for (int verbosity = 0; verbosity <= 2; ++verbosity) {
            std::string full = osi_text(verbosity, m);
            // A cut PDU cannot be checksummed, so its verdict is left out.
            for (size_t at; (at = full.find(" (correct)")) != std::string::npos;)
                full.erase(at, 10);
            for (size_t caplen = 0; caplen < m.size(); ++caplen) {
                std::string cut = osi_text(verbosity, m, caplen);
                for (size_t at; (at = cut.find(" (correct)")) != std::string::npos;)
                    cut.erase(at, 10);
                const size_t marker = cut.rfind("[|");
                if (marker == std::string::npos) {
                    // Only data past the decoded headers may be missing
                    // unmarked; a dump of it ends its last line early.
                    const std::string decoded = cut.substr(0, cut.find("\n\t0x"));
                    EXPECT_EQ(full.compare(0, decoded.size(), decoded), 0) << caplen << ":\n"
                                                                           << cut;
                    EXPECT_TRUE(verbosity == 0 || m[0] == 0x81) << caplen << ":\n" << cut;
                    continue;
                }
                std::string before = cut.substr(0, marker);
                if (!before.empty() && before.back() == ' ') before.pop_back();
                if (before.size() >= 3 && before.ends_with("\n\t  "))
                    before.resize(before.size() - 4);
                EXPECT_EQ(full.compare(0, before.size(), before), 0)
                    << "caplen " << caplen << " verbosity " << verbosity << ":\n"
                    << cut << "\nfull:\n"
                    << full;
            }
        }
    }
}

}  // namespace
}  // namespace netsift

namespace netsift {
namespace {

// The router capability's segment routing sub-TLVs (RFC 8667, RFC 8491) and
// the later TLVs of RFC 5307, RFC 6119, RFC 6232 and RFC 8202.
TEST(Isis, SegmentRoutingAndLaterTlvs) {
    const bytes capability = cat({
        {192, 0, 2, 1, 0x00},
        {2, 9, 0xc0, 0x00, 0x1f, 0x40, 1, 3, 0x00, 0x3e, 0x80},  // 8000 labels from 16000
        {19, 2, 0, 1},
        {23, 2, 1, 10},
        {22, 10, 0, 0x00, 0x03, 0xe8, 1, 4, 0, 0, 0x3a, 0x98},  // 1000 indexes from 15000
        {24, 1, 5},
    });
    const bytes pdu =
        lsp(18, 0, 9, 0x01,
            cat({tlv(242, capability), tlv(13, cat({{2}, sys_a, sys_b})),
                 tlv(7, {0x00, 0x05, 0x00, 0x01, 0x00, 0x02}),
                 tlv(138,
                     cat({sys_b, {1, 0x01, 192, 0, 2, 1, 192, 0, 2, 2}, {0, 0, 0, 7, 0, 0, 1, 0}})),
                 tlv(4, sys_b),
                 tlv(140, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})}));
    const std::string text = osi_text(1, pdu);
    const std::string tlvs = text.substr(text.find("\n\t  "));
    EXPECT_EQ(tlvs,
              "\n\t  Router capability (242), length 39: router id 192.0.2.1, flags [none]"
              "\n\t    SR capabilities (2), length 9: flags [I, V]"
              "\n\t        range 8000, first label 16000"
              "\n\t    SR algorithm (19), length 2: shortest path first, strict shortest path first"
              "\n\t    Node MSD (23), length 2"
              "\n\t        base MPLS imposition MSD: 10"
              "\n\t    SR local block (22), length 10"
              "\n\t        range 1000, first index 15000"
              "\n\t    SRMS preference (24), length 1: 5"
              "\n\t  Purge originator identification (13), length 13"
              "\n\t    purged by 1920.0000.2001"
              "\n\t    received from 1920.0000.2002"
              "\n\t  Instance identifier (7), length 6: instance 5, topologies 1, 2"
              "\n\t  Shared risk link group (138), length 24"
              "\n\t    neighbor 1920.0000.2002.01, interface 192.0.2.1, neighbor address 192.0.2.2"
              "\n\t    groups 7, 256"
              "\n\t  Partition designated L2 IS (4), length 6: 1920.0000.2002"
              "\n\t  IPv6 TE router ID (140), length 16: 2001:db8::1");
}

}  // namespace
}  // namespace netsift

namespace netsift {
namespace {

// The traffic engineering sub-TLVs of an extended IS reachability entry
// (RFC 5305, RFC 5307, RFC 6119, RFC 8570, RFC 8667), one at a time.
TEST(Isis, TrafficEngineeringSubTlvs) {
    struct row {
        bytes subtlv;
        std::string text;
    };
    const row rows[] = {
        {{3, 4, 0, 0, 0, 0x81}, "Administrative group (3), length 4: 0x00000081"},
        {{4, 8, 0, 0, 0, 1, 0, 0, 0, 2},
         "Link local/remote identifiers (4), length 8: local 1, remote 2"},
        {{8, 4, 192, 0, 2, 6}, "IPv4 neighbor address (8), length 4: 192.0.2.6"},
        {cat({{13, 16}, {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}}),
         "IPv6 neighbor address (13), length 16: 2001:db8::2"},
        // 125,000,000 bytes/s in IEEE 754: 1000 Mbit/s.
        {{10, 4, 0x4c, 0xee, 0x6b, 0x28},
         "Maximum reservable bandwidth (10), length 4: 1000.000 Mbps"},
        {{18, 3, 0, 1, 0}, "TE default metric (18), length 3: 256"},
        {{32, 11, 0x30, 7, 0x19, 0x20, 0, 0, 0x20, 0x02, 0, 0x3e, 0x81},
         "LAN adjacency SID (32), length 11: flags [V, L], weight 7, neighbor 1920.0000.2002, "
         "label 16001"},
        {{33, 4, 0x80, 0, 0x03, 0xe8},
         "Unidirectional link delay (33), length 4: 1000 us, anomalous"},
        {{34, 8, 0, 0, 0, 10, 0, 0, 0, 20},
         "Min/max unidirectional link delay (34), length 8: min 10 us, max 20 us"},
        {{36, 4, 0, 0, 0, 100}, "Unidirectional link loss (36), length 4: 0.000300 %"},
        {{77, 2, 0xab, 0xcd}, "unknown sub-TLV (77), length 2\n\t        0x0000:  abcd"},
    };
    for (const row& r : rows) {
        const bytes entry = cat({sys_b, {0}, {0, 0, 5}, {uint8_t(r.subtlv.size())}, r.subtlv});
        const std::string text = osi_text(1, lsp(20, 60, 1, 3, tlv(22, entry)));
        const std::string head = "IS neighbor 1920.0000.2002.00, metric 5, sub-TLVs length " +
                                 std::to_string(r.subtlv.size()) + "\n\t      ";
        const size_t at = text.find(head);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_EQ(text.substr(at + head.size()), r.text);
    }
}

}  // namespace
}  // namespace netsift
