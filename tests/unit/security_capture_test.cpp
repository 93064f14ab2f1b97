// IKEv2 with UDP-encapsulated ESP (strongSwan), Kerberos 5 (MIT KDC and
// clients, over UDP and TCP) and RADIUS (FreeRADIUS, authentication and
// accounting) as recorded from the real daemons. Every packet is decoded and
// its identifying values are checked against an independent reading of the
// same bytes, kept in the tables below.
#include <gtest/gtest.h>

#include <pcap/pcap.h>

#include <regex>
#include <string>
#include <vector>

#include "decode.h"
#include "decoders/application/security.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

using support::bytes;
using support::decode_session;

std::string data_path(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/unit/")) + "/data/" + name;
}

std::string decode_frame(const bytes& frame, int verbosity) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.packet(DLT_EN10MB, frame);
}

// The numbers that each match of `pattern` captures in its first group.
std::vector<long> numbers(const std::string& text, const std::string& pattern) {
    std::vector<long> out;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        out.push_back(std::stol((*it)[1].str()));
    return out;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The brief line holds no remark: past the flag list, a bracket is a
// truncation marker or a complaint about a length.
void expect_clean_brief(const std::string& brief) {
    const std::string rest = std::regex_replace(brief, std::regex(R"(flags \[[^\]]*\])"), "");
    EXPECT_FALSE(has(rest, "[")) << brief;
}

struct ike_row {
    int frame;
    const char* initiator_spi;  // empty: not IKE
    const char* responder_spi;
    int exchange;
    const char* message_id;
    std::vector<long> payloads;  // the top-level payload types in order
    std::vector<long> notify_types;
    const char* esp_spi;  // empty: not ESP
    unsigned esp_sequence;
};

// clang-format off
const ike_row ike_rows[] = {
    {1, "", "", 0, "", {}, {}, "", 0},
    {2, "", "", 0, "", {}, {}, "", 0},
    {3, "1af0caa54331d9a1", "0000000000000000", 34, "0x00000000", {33, 34, 40, 41, 41, 41, 41, 41}, {16388, 16389, 16430, 16431, 16406}, "", 0},
    {4, "1af0caa54331d9a1", "8245548565458ec1", 34, "0x00000000", {33, 34, 40, 41, 41, 41, 41, 41, 41}, {16388, 16389, 16430, 16431, 16418, 16404}, "", 0},
    {5, "1af0caa54331d9a1", "8245548565458ec1", 35, "0x00000001", {46}, {}, "", 0},
    {6, "1af0caa54331d9a1", "8245548565458ec1", 35, "0x00000001", {46}, {}, "", 0},
    {7, "", "", 0, "", {}, {}, "847f574a", 1},
    {8, "", "", 0, "", {}, {}, "8c676e52", 1},
    {9, "", "", 0, "", {}, {}, "847f574a", 2},
    {10, "", "", 0, "", {}, {}, "8c676e52", 2},
    {11, "", "", 0, "", {}, {}, "847f574a", 3},
    {12, "", "", 0, "", {}, {}, "8c676e52", 3},
    {13, "1af0caa54331d9a1", "8245548565458ec1", 37, "0x00000000", {46}, {}, "", 0},
    {14, "1af0caa54331d9a1", "8245548565458ec1", 37, "0x00000000", {46}, {}, "", 0},
    {15, "", "", 0, "", {}, {}, "", 0},
    {16, "", "", 0, "", {}, {}, "", 0},
    {17, "1af0caa54331d9a1", "8245548565458ec1", 37, "0x00000001", {46}, {}, "", 0},
    {18, "1af0caa54331d9a1", "8245548565458ec1", 37, "0x00000001", {46}, {}, "", 0},
    {19, "1af0caa54331d9a1", "8245548565458ec1", 37, "0x00000002", {46}, {}, "", 0},
    {20, "1af0caa54331d9a1", "8245548565458ec1", 37, "0x00000002", {46}, {}, "", 0},
};
// clang-format on

TEST(IkeRealTraffic, EveryPacketHasTheReferenceValues) {
    const support::read_back file = support::read_savefile(data_path("ikev2_esp.pcap"));
    ASSERT_EQ(file.records.size(), std::size(ike_rows));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const ike_row& row = ike_rows[i];
        const std::string brief = decode_frame(file.records[i].data, 0);
        const std::string verbose = decode_frame(file.records[i].data, 2);
        SCOPED_TRACE("frame " + std::to_string(row.frame) + ": " + verbose);
        if (*row.initiator_spi) {
            expect_clean_brief(brief);
            EXPECT_TRUE(has(verbose, std::string("ispi 0x") + row.initiator_spi));
            EXPECT_TRUE(has(verbose, std::string("rspi 0x") + row.responder_spi));
            EXPECT_TRUE(has(verbose, std::string("msgid ") + row.message_id));
            EXPECT_EQ(numbers(verbose, R"(IKEv2 \S+ \((\d+)\))"), std::vector<long>{row.exchange});
            EXPECT_EQ(numbers(verbose, R"(\n\t    [^\n]*? \((\d+)\)(?:, critical)?, length)"),
                      row.payloads);
            EXPECT_EQ(numbers(verbose, R"(\n\t    Notify \(41\), length \d+, \S+ \((\d+)\))"),
                      row.notify_types);
            // Port 4500 carries IKE behind the non-ESP marker.
            EXPECT_EQ(has(brief, "NONESP-encap: IKEv2"), has(brief, ".4500 >")) << brief;
        } else if (*row.esp_spi) {
            expect_clean_brief(brief);
            char esp[64];
            std::snprintf(esp, sizeof esp, "UDP-encap: ESP(spi=0x%s,seq=0x%x)", row.esp_spi,
                          row.esp_sequence);
            EXPECT_TRUE(has(brief, esp)) << brief;
        } else {
            EXPECT_TRUE(has(brief, "ARP")) << brief;
        }
    }
}

// The proposal of the first IKE_SA_INIT: AES-CBC-128, SHA2-256 integrity and
// PRF, MODP 2048, and the key exchange in the same group.
TEST(IkeRealTraffic, SaInitProposalAndKeyExchange) {
    const support::read_back file = support::read_savefile(data_path("ikev2_esp.pcap"));
    ASSERT_GT(file.records.size(), 3u);
    const std::string text = decode_frame(file.records[2].data, 1);
    EXPECT_TRUE(has(text, "proposal #1, protocol IKE (1), transforms 4")) << text;
    EXPECT_EQ(numbers(text, R"(transform \S+ \((\d+)\))"), (std::vector<long>{1, 3, 2, 4}));
    EXPECT_EQ(numbers(text, R"(transform \S+ \(\d+\) \S+ \((\d+)\))"),
              (std::vector<long>{12, 12, 5, 14}));
    EXPECT_TRUE(has(text, "Key Length (14): 128")) << text;
    EXPECT_TRUE(has(text, "group MODP_2048 (14), key exchange data length 256")) << text;
    EXPECT_TRUE(has(text, "Nonce (40), length 36, data length 32")) << text;
    EXPECT_TRUE(has(text, "SIGNATURE_HASH_ALGORITHMS (16431), protocol none (0), hash algorithms "
                          "SHA2-256 (2) SHA2-384 (3) SHA2-512 (4)"))
        << text;
}

struct krb_row {
    int frame;
    int message_type;  // 0: no Kerberos message in the frame
    const char* realm;
    std::vector<const char*> names;  // "cname a", "sname b/c" as printed
    int error_code;  // -1: none
    std::vector<long> etypes;
    std::vector<long> padata;
};

// clang-format off
const krb_row krb_rows[] = {
    {1, 10, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, -1, {18, 17, 20, 19, 16, 23, 25, 26}, {150, 149}},
    {2, 30, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, 25, {}, {136, 19, 2, 133}},
    {3, 10, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, -1, {18, 17, 20, 19, 16, 23, 25, 26}, {133, 2, 150, 149}},
    {4, 11, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, -1, {}, {19}},
    {5, 12, "EXAMPLE.TEST", {"sname host/www.example.test"}, -1, {18, 17, 20, 19, 16, 23, 25, 26}, {1, 136}},
    {6, 13, "EXAMPLE.TEST", {"cname alice", "sname host/www.example.test"}, -1, {}, {136}},
    {7, 10, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, -1, {18, 17, 20, 19, 16, 23, 25, 26}, {150, 149}},
    {8, 30, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, 25, {}, {136, 19, 2, 133}},
    {9, 10, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, -1, {18, 17, 20, 19, 16, 23, 25, 26}, {133, 2, 150, 149}},
    {10, 30, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, 24, {}, {136, 19, 2, 133}},
    {11, 10, "EXAMPLE.TEST", {"cname mallory", "sname krbtgt/EXAMPLE.TEST"}, -1, {18, 17, 20, 19, 16, 23, 25, 26}, {150, 149}},
    {12, 30, "EXAMPLE.TEST", {"cname mallory", "sname krbtgt/EXAMPLE.TEST"}, 6, {}, {}},
    {13, 0, "", {}, 0, {}, {}},
    {14, 0, "", {}, 0, {}, {}},
    {15, 0, "", {}, 0, {}, {}},
    {16, 10, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, -1, {18, 17, 20, 19, 16, 23, 25, 26}, {150, 149}},
    {17, 0, "", {}, 0, {}, {}},
    {18, 30, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, 25, {}, {136, 19, 2, 133}},
    {19, 0, "", {}, 0, {}, {}},
    {20, 0, "", {}, 0, {}, {}},
    {21, 0, "", {}, 0, {}, {}},
    {22, 0, "", {}, 0, {}, {}},
    {23, 0, "", {}, 0, {}, {}},
    {24, 0, "", {}, 0, {}, {}},
    {25, 0, "", {}, 0, {}, {}},
    {26, 10, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, -1, {18, 17, 20, 19, 16, 23, 25, 26}, {133, 2, 150, 149}},
    {27, 0, "", {}, 0, {}, {}},
    {28, 11, "EXAMPLE.TEST", {"cname alice", "sname krbtgt/EXAMPLE.TEST"}, -1, {}, {19}},
    {29, 0, "", {}, 0, {}, {}},
    {30, 0, "", {}, 0, {}, {}},
    {31, 0, "", {}, 0, {}, {}},
    {32, 0, "", {}, 0, {}, {}},
};
// clang-format on

// The TCP payload of an Ethernet/IPv4/TCP frame, or empty for UDP or a
// segment without data.
bytes tcp_payload(const bytes& frame) {
    const size_t ip = 14, ihl = size_t(frame.at(ip) & 0x0f) * 4;
    if (frame.at(ip + 9) != 6) return {};
    const size_t tcp = ip + ihl, offset = size_t(frame.at(tcp + 12) >> 4) * 4;
    return bytes(frame.begin() + long(tcp + offset), frame.end());
}

TEST(KerberosRealTraffic, EveryMessageHasTheReferenceValues) {
    const support::read_back file = support::read_savefile(data_path("kerberos.pcap"));
    ASSERT_EQ(file.records.size(), std::size(krb_rows));
    int tcp_messages = 0;
    for (size_t i = 0; i < file.records.size(); ++i) {
        const krb_row& row = krb_rows[i];
        const bytes& frame = file.records[i].data;
        const bytes segment = tcp_payload(frame);
        std::string brief, verbose;
        if (!segment.empty()) {
            // Kerberos over TCP has no row of its own in the port table: the
            // record-marked decoder is run on the segment's payload.
            for (int verbosity : {0, 1}) {
                decode_session s;
                s.opts.verbosity = verbosity;
                (verbosity ? verbose : brief) =
                    s.run(segment, [](dissector_options* o, const uint8_t* p, unsigned length) {
                        krb5_tcp_print(o, p, length);
                    });
            }
            ++tcp_messages;
        } else {
            brief = decode_frame(frame, 0);
            verbose = decode_frame(frame, 1);
        }
        SCOPED_TRACE("frame " + std::to_string(row.frame) + ": " + verbose);
        if (row.message_type == 0) {
            EXPECT_FALSE(has(brief, "krb5"));
            continue;
        }
        expect_clean_brief(brief);
        EXPECT_EQ(numbers(verbose, R"(krb5 \S+ \((\d+)\))"), std::vector<long>{row.message_type});
        EXPECT_TRUE(has(verbose, std::string("realm ") + row.realm));
        for (const char* name : row.names) EXPECT_TRUE(has(verbose, name)) << name;
        if (row.error_code >= 0) {
            EXPECT_EQ(numbers(verbose, R"(KRB-ERROR \(30\) \S+ \((\d+)\))"),
                      std::vector<long>{row.error_code});
        }
        const std::regex etype_list(R"(etypes((?: \S+ \(\d+\))+))");
        std::smatch m;
        std::string etypes = std::regex_search(verbose, m, etype_list) ? m[1].str() : "";
        EXPECT_EQ(numbers(etypes, R"(\((\d+)\))"), row.etypes);
        const std::regex padata_list(R"(padata((?: \S+ \(\d+\))+))");
        std::string padata = std::regex_search(verbose, m, padata_list) ? m[1].str() : "";
        EXPECT_EQ(numbers(padata, R"(\((\d+)\))"), row.padata);
    }
    EXPECT_EQ(tcp_messages, 4);
}

// The TGS-REQ authenticates with an AP-REQ inside its PA-TGS-REQ, whose
// ticket is the TGT: realm, server name, etype and key version as the
// independent reading has them.
TEST(KerberosRealTraffic, TheApRequestInsideTheTgsRequest) {
    const support::read_back file = support::read_savefile(data_path("kerberos.pcap"));
    ASSERT_GT(file.records.size(), 5u);
    const std::string text = decode_frame(file.records[4].data, 2);
    EXPECT_TRUE(has(text, "padata PA-TGS-REQ (1, length 631)\n\t      krb5 AP-REQ (14)")) << text;
    EXPECT_TRUE(has(text, "\n\t        ticket realm EXAMPLE.TEST sname krbtgt/EXAMPLE.TEST "
                          "(NT-SRV-INST), enc-part aes256-cts-hmac-sha1-96 (18) kvno 1"))
        << text;
    EXPECT_TRUE(has(text, "\n\t        authenticator aes256-cts-hmac-sha1-96 (18)")) << text;
    EXPECT_TRUE(has(text, "PA-FX-FAST (136, length 213)")) << text;
}

struct radius_attribute {
    int type;
    int length;
    const char* value;  // as the independent reading shows it
};
struct radius_row {
    int frame;
    int code;
    int identifier;
    int length;
    std::vector<radius_attribute> attributes;
};

// clang-format off
const radius_row radius_rows[] = {
    {1, 1, 38, 55, {{1, 5, "bob"}, {2, 18, "Encrypted"}, {4, 6, "127.0.0.1"}, {5, 6, "7"}}},
    {2, 2, 38, 38, {{18, 12, "Hello, bob"}, {27, 6, "3600"}}},
    {3, 1, 191, 49, {{1, 5, "bob"}, {2, 18, "Encrypted"}, {5, 6, "8"}}},
    {4, 3, 191, 32, {{18, 12, "Hello, bob"}}},
    {5, 1, 121, 63, {{1, 5, "bob"}, {3, 19, "61775d180114354053e8b441218155c49d"}, {31, 19, "00-11-22-33-44-55"}}},
    {6, 2, 121, 38, {{18, 12, "Hello, bob"}, {27, 6, "3600"}}},
    {7, 12, 136, 38, {{80, 18, "6812cd6cc804bd41184477a061c4ed3d"}}},
    {8, 2, 136, 20, {}},
    {9, 4, 184, 58, {{1, 5, "bob"}, {40, 6, "Start(1)"}, {44, 9, "rc-0001"}, {4, 6, "127.0.0.1"}, {46, 6, "42"}, {8, 6, "192.0.2.77"}}},
    {10, 5, 184, 20, {}},
    {11, 4, 203, 58, {{1, 5, "bob"}, {40, 6, "Interim-Update(3)"}, {44, 9, "rc-0001"}, {4, 6, "127.0.0.1"}, {46, 6, "42"}, {8, 6, "192.0.2.77"}}},
    {12, 5, 203, 20, {}},
    {13, 4, 50, 58, {{1, 5, "bob"}, {40, 6, "Stop(2)"}, {44, 9, "rc-0001"}, {4, 6, "127.0.0.1"}, {46, 6, "42"}, {8, 6, "192.0.2.77"}}},
    {14, 5, 50, 20, {}},
    {15, 1, 126, 43, {{1, 5, "bob"}, {2, 18, "Encrypted"}}},
    {16, 1, 126, 43, {{1, 5, "bob"}, {2, 18, "Encrypted"}}},
    {17, 3, 126, 32, {{18, 12, "Hello, bob"}}},
    {18, 3, 126, 32, {{18, 12, "Hello, bob"}}},
};
// clang-format on

// How netsift shows a value the independent reading shows as `value`:
// passwords by their length only, opaque bytes in hex with "0x", named
// values with a blank before the number.
std::string netsift_value(const radius_attribute& a) {
    if (std::string(a.value) == "Encrypted" || a.type == 3)
        return "[" + std::to_string(a.length - 2) + " bytes]";
    std::smatch m;
    const std::string v = a.value;
    if (std::regex_match(v, m, std::regex(R"(([A-Za-z-]+)\((\d+)\))")))
        return m[1].str() + " (" + m[2].str() + ")";
    if (std::regex_match(v, std::regex("[0-9a-f]+")) && v.size() == size_t(a.length - 2) * 2)
        return "0x" + v;
    return v;
}

TEST(RadiusRealTraffic, EveryPacketHasTheReferenceValues) {
    const support::read_back file = support::read_savefile(data_path("radius_loopback.pcap"));
    ASSERT_EQ(file.records.size(), std::size(radius_rows));
    for (size_t i = 0; i < file.records.size(); ++i) {
        const radius_row& row = radius_rows[i];
        const std::string brief = decode_frame(file.records[i].data, 0);
        const std::string verbose = decode_frame(file.records[i].data, 1);
        SCOPED_TRACE("frame " + std::to_string(row.frame) + ": " + verbose);
        expect_clean_brief(brief);
        char header[96];
        std::snprintf(header, sizeof header, "(%d), id 0x%02x, length %d", row.code,
                      row.identifier, row.length);
        EXPECT_TRUE(has(brief, header)) << brief;
        std::string expected;
        for (const radius_attribute& a : row.attributes)
            expected += " (" + std::to_string(a.type) + "), length " + std::to_string(a.length) +
                        ": " + netsift_value(a) + "\n";
        std::string shown;
        const std::regex attribute(R"(\n\t  [^\n]*?( \(\d+\), length \d+: [^\n]*))");
        for (auto it = std::sregex_iterator(verbose.begin(), verbose.end(), attribute);
             it != std::sregex_iterator(); ++it)
            shown += (*it)[1].str() + "\n";
        EXPECT_EQ(shown, expected);
    }
}

}  // namespace
}  // namespace netsift
