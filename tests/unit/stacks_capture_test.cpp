// Real traffic of the decoders of the application stacks, checked packet by
// packet against values read from an independent decode of the same bytes:
// DHCPv6 from a client and server pair, NetFlow v5, IPFIX and sFlow v5
// exported by Open vSwitch, OpenFlow 1.0, 1.3 and 1.5 between a switch and
// controllers, telnet option negotiation, and Multipath TCP options.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "core/decoding_context.h"
#include "decode.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

std::string data_file(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../data/" + name;
}

// The values a frame's text must show, in the order given when `ordered`.
struct frame_values {
    size_t frame;  // 0-based
    std::vector<const char*> values;
};

// The UDP destination port of an Ethernet/IPv4 frame, 0 for anything else.
unsigned udp_destination(const support::bytes& f) {
    if (f.size() < 14 + 20 + 8 || f[12] != 0x08 || f[13] != 0x00 || f[23] != 17) return 0;
    const size_t udp = 14 + size_t(f[14] & 0x0f) * 4;
    return udp + 4 <= f.size() ? unsigned(f[udp + 2] << 8 | f[udp + 3]) : 0;
}

struct decoded_capture {
    std::vector<std::string> frames;
};

// Decodes every frame at the verbosity given, in one decoding context (so
// templates and TCP connections carry over); forced_type applies to the
// frames it returns true for.
template <class Force>
decoded_capture decode(const char* file, int verbosity, Force force) {
    const support::read_back capture = support::read_savefile(data_file(file));
    EXPECT_EQ(capture.link_type, 1);
    decoding_context context;
    support::decode_session s;
    s.opts.context = &context;
    s.opts.verbosity = verbosity;
    decoded_capture out;
    for (const support::read_record& r : capture.records) {
        s.opts.packet_type = force(r.data) ? PT_CNFP : 0;
        out.frames.push_back(s.packet(1, r.data));
    }
    return out;
}
decoded_capture decode(const char* file, int verbosity) {
    return decode(file, verbosity, [](const support::bytes&) { return false; });
}

void expect_values(const decoded_capture& d, const std::vector<frame_values>& table, bool ordered) {
    for (const frame_values& row : table) {
        ASSERT_LT(row.frame, d.frames.size());
        const std::string& text = d.frames[row.frame];
        size_t at = 0;
        for (const char* v : row.values) {
            const size_t found = text.find(v, ordered ? at : 0);
            EXPECT_NE(found, std::string::npos) << "frame " << row.frame + 1 << ": " << v << "\n" << text;
            if (found != std::string::npos) at = found + std::string(v).size();
        }
    }
}

// No frame is cut or carries a remark of the decoders under test, nor a
// name the decoders fall back to for a number they do not know.
void expect_clean(const decoded_capture& d, const char* remarks) {
    const std::regex re(remarks);
    for (size_t i = 0; i < d.frames.size(); i++)
        EXPECT_FALSE(std::regex_search(d.frames[i], re)) << "frame " << i + 1 << "\n" << d.frames[i];
}

size_t count(const decoded_capture& d, const std::string& what) {
    size_t n = 0;
    for (const std::string& t : d.frames)
        for (size_t at = t.find(what); at != std::string::npos; at = t.find(what, at + 1)) n++;
    return n;
}

TEST(StacksRealTraffic, Dhcpv6ClientAndServer) {
    const decoded_capture d = decode("dhcpv6.pcap", 1);
    ASSERT_EQ(d.frames.size(), 21u);
    expect_clean(d, R"(\[\|dhcp6\]|\[bad (length|DUID|name)|\[length|option-[0-9]|type-[0-9])");
    EXPECT_EQ(count(d, "DHCPv6 "), 8u);
    // The client's DUID-LLT: hardware type 1, seconds since 2000 and its MAC.
    EXPECT_EQ(count(d, "DUID-LLT hardware 1 time 851258219 c2:f8:33:f3:ee:dc"), 8u);
    EXPECT_EQ(count(d, "elapsed-time (8), length 2: 0.00s"), 4u);
    EXPECT_EQ(count(d, "status-code (13), length 9: Success \"success\""), 2u);
    expect_values(d, {
    {8, {"DHCPv6 solicit, xid 0x0891c4", "(0001000132bd2b6bc2f833f3eedc)", "DNS-server", "domain-list", "client-FQDN", "SNTP-servers", "IAID 0x33f3eedc", "T1 3600 T2 5400"}},
    {9, {"DHCPv6 advertise, xid 0x0891c4", "(0001000132bd2b6bc2f833f3eedc)", "(0001000132bd2b6822adaa5cc6e5)", "IAID 0x33f3eedc", "T1 300 T2 525", "2001:db8:1::10d preferred 600 valid 600", "\"success\"", "preference (7), length 1: 255", "DNS-server (23), length 16: 2001:db8:1::53"}},
    {10, {"DHCPv6 request, xid 0xb7e961", "(0001000132bd2b6bc2f833f3eedc)", "(0001000132bd2b6822adaa5cc6e5)", "DNS-server", "domain-list", "client-FQDN", "SNTP-servers", "IAID 0x33f3eedc", "T1 3600 T2 5400", "2001:db8:1::10d preferred 7200 valid 7500"}},
    {11, {"DHCPv6 reply, xid 0xb7e961", "(0001000132bd2b6bc2f833f3eedc)", "(0001000132bd2b6822adaa5cc6e5)", "IAID 0x33f3eedc", "T1 300 T2 525", "2001:db8:1::10d preferred 600 valid 600", "\"success\"", "DNS-server (23), length 16: 2001:db8:1::53"}},
    {12, {"DHCPv6 release, xid 0x03f500", "(0001000132bd2b6bc2f833f3eedc)", "(0001000132bd2b6822adaa5cc6e5)", "DNS-server", "domain-list", "client-FQDN", "SNTP-servers", "IAID 0x33f3eedc", "T1 0 T2 0", "2001:db8:1::10d preferred 0 valid 0"}},
    {13, {"DHCPv6 reply, xid 0x03f500", "(0001000132bd2b6bc2f833f3eedc)", "(0001000132bd2b6822adaa5cc6e5)", "\"release received\""}},
    {19, {"DHCPv6 information-request, xid 0x7b23c6", "(0001000132bd2b6bc2f833f3eedc)", "DNS-server", "domain-list", "client-FQDN", "SNTP-servers"}},
    {20, {"DHCPv6 reply, xid 0x7b23c6", "(0001000132bd2b6bc2f833f3eedc)", "(0001000132bd2b6822adaa5cc6e5)", "DNS-server (23), length 16: 2001:db8:1::53", "lifetime (32), length 4: 600s"}},
    }, true);
}

TEST(StacksRealTraffic, TelnetNegotiation) {
    const decoded_capture d = decode("ssh_telnet.pcap", 0);
    expect_clean(d, R"(\[\|telnet\]|\[no SE\]|CMD-|OPT-)");
    expect_values(d, {
    {76, {"WILL AUTHENTICATION", "WILL ENCRYPT", "DO TTYPE", "DO TSPEED", "DO XDISPLOC", "DO NEW-ENVIRON", "DO OLD-ENVIRON"}},
    {78, {"DONT AUTHENTICATION"}},
    {80, {"DONT ENCRYPT"}},
    {82, {"WONT TTYPE"}},
    {84, {"WONT TSPEED"}},
    {86, {"WONT XDISPLOC"}},
    {88, {"WONT NEW-ENVIRON"}},
    {90, {"WONT OLD-ENVIRON"}},
    {92, {"WILL SGA", "DO ECHO", "DO LINEMODE", "DO NAWS", "WILL STATUS", "DO LFLOW"}},
    {93, {"DONT SGA"}},
    {95, {"WONT ECHO", "WONT LINEMODE", "WONT NAWS", "DONT STATUS", "WONT LFLOW"}},
    {97, {"WILL ECHO", "DO TM", "DO BINARY"}},
    {98, {"DONT ECHO"}},
    {99, {"data 84"}},
    {100, {"WONT TM"}},
    {101, {"WILL SGA", "WILL ECHO"}},
    {102, {"WONT BINARY"}},
    {104, {"DONT SGA", "DONT ECHO", "data 7"}},
    {106, {"data 15"}},
    {107, {"data 14"}},
    {108, {"data 25"}},
    }, true);
    // The prompt the server sends and the line the user types, at -v.
    const decoded_capture v = decode("ssh_telnet.pcap", 1);
    EXPECT_EQ(count(v, "real-capture telnet service^M^Jlogin: \""), 1u);
    EXPECT_EQ(count(v, "\"show version^M^J\""), 1u);
}

TEST(StacksRealTraffic, OpenflowSessions) {
    const decoded_capture d = decode("openflow.pcap", 1);
    expect_clean(d, R"(\[\|openflow\]|\[length|\[unknown version\]|bytes in this segment| type [0-9]|field[0-9]|stats [0-9]|\[bad oxm\])");
    expect_values(d, {
    {3, {"1.5 HELLO, xid 0x00000001, length 8"}},
    {5, {"1.3 HELLO, xid 0x00000001, length 16"}},
    {7, {"1.3 FEATURES_REQUEST, xid 0x00000002, length 8"}},
    {8, {"1.3 SET_CONFIG, xid 0x00000003, length 12", "miss_send_len 128"}},
    {9, {"1.3 FLOW_MOD, xid 0x00000004, length 80", "add", "idle 0", "hard 0", "priority 0", "buffer 0xffffffff"}},
    {10, {"1.3 FEATURES_REPLY, xid 0x00000002, length 32", "tables 254"}},
    {12, {"1.3 PACKET_IN, xid 0x00000000, length 84", "buffer 0xffffffff", "total_len 42", "reason no_match"}},
    {14, {"1.3 PACKET_OUT, xid 0x00000005, length 82", "buffer 0xffffffff", "in_port 2", "actions_len 16"}},
    {15, {"1.3 PACKET_IN, xid 0x00000000, length 84", "buffer 0xffffffff", "total_len 42", "reason no_match"}},
    {16, {"1.3 FLOW_MOD, xid 0x00000006, length 144", "add", "idle 60", "hard 0", "priority 1", "buffer 0xffffffff"}},
    {17, {"1.3 PACKET_OUT, xid 0x00000007, length 82", "buffer 0xffffffff", "in_port 1", "actions_len 16"}},
    {19, {"1.3 PACKET_IN, xid 0x00000000, length 140", "buffer 0xffffffff", "total_len 98", "reason no_match"}},
    {20, {"1.3 FLOW_MOD, xid 0x00000008, length 152", "add", "idle 60", "hard 0", "priority 1", "buffer 0xffffffff"}},
    {21, {"1.3 PACKET_OUT, xid 0x00000009, length 138", "buffer 0xffffffff", "in_port 2", "actions_len 16"}},
    {23, {"1.3 PACKET_IN, xid 0x00000000, length 140", "buffer 0xffffffff", "total_len 98", "reason no_match"}},
    {24, {"1.3 FLOW_MOD, xid 0x0000000a, length 152", "add", "idle 60", "hard 0", "priority 1", "buffer 0xffffffff"}},
    {25, {"1.3 PACKET_OUT, xid 0x0000000b, length 138", "buffer 0xffffffff", "in_port 1", "actions_len 16"}},
    {30, {"1.0 HELLO, xid 0x00000001, length 8"}},
    {32, {"1.3 HELLO, xid 0x00000002, length 16"}},
    {34, {"1.0 STATS_REQUEST, xid 0x00000002, length 12", "table"}},
    {35, {"1.0 STATS_REPLY, xid 0x00000002, length 16268", "table"}},
    {41, {"1.0 HELLO, xid 0x00000003, length 8"}},
    {45, {"1.3 HELLO, xid 0x00000003, length 16"}},
    {47, {"1.0 FEATURES_REQUEST, xid 0x00000004, length 8"}},
    {48, {"1.0 FEATURES_REPLY, xid 0x00000004, length 176", "tables 254"}},
    {53, {"1.0 HELLO, xid 0x00000005, length 8"}},
    {57, {"1.3 HELLO, xid 0x00000004, length 16"}},
    {59, {"1.0 FLOW_MOD, xid 0x00000006, length 72", "wildcards 0x0038204f", "in_port 0", "dl_type 0x0800", "nw_proto 17", "tp_dst 9999", "priority 500"}},
    {60, {"1.0 BARRIER_REQUEST, xid 0x00000007, length 8"}},
    {62, {"1.0 BARRIER_REPLY, xid 0x00000007, length 8"}},
    {71, {"1.0 HELLO, xid 0x00000001, length 8"}},
    {73, {"1.0 VENDOR, xid 0x00000002, length 20"}},
    {75, {"1.0 BARRIER_REQUEST, xid 0x00000003, length 8"}},
    {77, {"1.0 BARRIER_REPLY, xid 0x00000003, length 8"}},
    {78, {"1.0 STATS_REQUEST, xid 0x00000004, length 32", "vendor"}},
    {79, {"1.0 STATS_REPLY, xid 0x00000004, length 544", "vendor"}},
    {86, {"1.0 HELLO, xid 0x00000001, length 8"}},
    {88, {"1.3 HELLO, xid 0x00000006, length 16"}},
    {90, {"1.0 STATS_REQUEST, xid 0x00000002, length 20", "port"}},
    {91, {"1.0 STATS_REPLY, xid 0x00000002, length 324", "port"}},
    {95, {"1.3 ECHO_REQUEST, xid 0x00000000, length 8"}},
    {96, {"1.3 ECHO_REPLY, xid 0x00000000, length 8"}},
    {98, {"1.3 PACKET_IN, xid 0x00000000, length 84", "buffer 0xffffffff", "total_len 42", "reason no_match"}},
    {99, {"1.3 FLOW_MOD, xid 0x0000000c, length 144", "add", "idle 60", "hard 0", "priority 1", "buffer 0xffffffff"}},
    {101, {"1.3 PACKET_OUT, xid 0x0000000d, length 82", "buffer 0xffffffff", "in_port 1", "actions_len 16"}},
    {103, {"1.3 PACKET_IN, xid 0x00000000, length 84", "buffer 0xffffffff", "total_len 42", "reason no_match"}},
    {104, {"1.3 FLOW_MOD, xid 0x0000000e, length 144", "add", "idle 60", "hard 0", "priority 1", "buffer 0xffffffff"}},
    {105, {"1.3 PACKET_OUT, xid 0x0000000f, length 82", "buffer 0xffffffff", "in_port 2", "actions_len 16"}},
    }, false);
    // The 1.3 hello's version bitmap offers 1.0 and 1.3.
    EXPECT_EQ(count(d, "HELLO, xid 0x00000001, length 16 versions 1.0 1.3"), 1u);
    EXPECT_EQ(count(d, "datapath 0x0000d2fe01de904f"), 2u);
}

TEST(StacksRealTraffic, MultipathTcpOptions) {
    const decoded_capture d = decode("mptcp.pcap", 0);
    ASSERT_EQ(d.frames.size(), 146u);
    expect_clean(d, R"(\[bad opt\]|\[\|tcp\]|subtype-)");
    expect_values(d, {
    {0, {"mptcp capable v1"}},
    {1, {"mptcp capable v1", "key 0x0fe6f76b2d255215"}},
    {2, {"mptcp capable v1", "key 0x797be4102dba9b7a", "receiver-key 0x0fe6f76b2d255215"}},
    {3, {"mptcp add-addr", "id 1", "192.0.2.12", "hmac 0xde32947421850c8a"}},
    {4, {"mptcp add-addr", "id 1", "192.0.2.12"}},
    {5, {"mptcp join", "id 0", "token 0x49cd1b36", "nonce 0x585fa3b2"}},
    {6, {"mptcp join", "id 1", "hmac 0x56df06584eb1eb25", "nonce 0xcce5b64a"}},
    {7, {"mptcp join", "hmac 0xc58ef4e0023966d9a5a2b43b6f406d3a68d9acff"}},
    {8, {"mptcp dss", "ack 881346444"}},
    {9, {"mptcp join", "id 1", "token 0x49cd1b36", "nonce 0xf20163cb"}},
    {10, {"mptcp join", "id 0", "hmac 0xdeb1a7b57628d7ff", "nonce 0x7696f182"}},
    {11, {"mptcp join", "hmac 0x3afe58986c2bade4b0b173a9532dcc84c66ee636"}},
    {12, {"mptcp dss", "ack 881346444"}},
    {13, {"mptcp dss", "ack 2784344886", "seq 14345174646214117260", "subseq 1", "len 11"}},
    {14, {"mptcp dss", "ack 14345174646214117271"}},
    {15, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {16, {"mptcp dss", "ack 13928612594781110466"}},
    {17, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {18, {"mptcp dss", "ack 13928612594781111886"}},
    {19, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {20, {"mptcp dss", "ack 13928612594781113306"}},
    {21, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {22, {"mptcp dss", "ack 13928612594781114726"}},
    {23, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {24, {"mptcp dss", "ack 13928612594781114726"}},
    {25, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {26, {"mptcp dss", "ack 13928612594781117566"}},
    {27, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {28, {"mptcp dss", "ack 13928612594781118986"}},
    {29, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {30, {"mptcp dss", "ack 13928612594781120406"}},
    {31, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {32, {"mptcp dss", "ack 13928612594781121826"}},
    {33, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {34, {"mptcp dss", "ack 13928612594781123246"}},
    {35, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {36, {"mptcp dss", "ack 13928612594781124666"}},
    {37, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {38, {"mptcp dss", "ack 13928612594781126086"}},
    {39, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {40, {"mptcp dss", "ack 13928612594781127506"}},
    {41, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {42, {"mptcp dss", "ack 13928612594781128926"}},
    {43, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {44, {"mptcp dss", "ack 13928612594781130346"}},
    {45, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {46, {"mptcp dss", "ack 13928612594781131766"}},
    {47, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {48, {"mptcp dss", "ack 13928612594781133186"}},
    {49, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {50, {"mptcp dss", "ack 13928612594781134606"}},
    {51, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {52, {"mptcp dss", "ack 13928612594781136026"}},
    {53, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {54, {"mptcp dss", "ack 13928612594781137446"}},
    {55, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {56, {"mptcp dss", "ack 13928612594781138866"}},
    {57, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781109046", "subseq 1", "len 31240"}},
    {58, {"mptcp dss", "ack 13928612594781140286"}},
    {59, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {60, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {61, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {62, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {63, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {64, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {65, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {66, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {67, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {68, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {69, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {70, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {71, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {72, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {73, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {74, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {75, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {76, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {77, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {78, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {79, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {80, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781140286", "subseq 31241", "len 31240"}},
    {81, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781173558", "subseq 1", "len 944"}},
    {82, {"mptcp dss", "ack 13928612594781171526"}},
    {83, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {84, {"mptcp dss", "ack 13928612594781171526"}},
    {85, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {86, {"mptcp dss", "ack 13928612594781171526"}},
    {87, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {88, {"mptcp dss", "ack 13928612594781171526"}},
    {89, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {90, {"mptcp dss", "ack 13928612594781171526"}},
    {91, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {92, {"mptcp dss", "ack 13928612594781171526"}},
    {93, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {94, {"mptcp dss", "ack 13928612594781171526"}},
    {95, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {96, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {97, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {98, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {99, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781207230", "subseq 945", "len 136"}},
    {100, {"mptcp dss", "ack 13928612594781171526"}},
    {101, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {102, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {103, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {104, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {105, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {106, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {107, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {108, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {109, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {110, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {111, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {112, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781174502", "subseq 1", "len 31240"}},
    {113, {"mptcp dss", "ack 13928612594781171526"}},
    {114, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781171526", "subseq 62481", "len 2032"}},
    {115, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781171526", "subseq 62481", "len 2032"}},
    {116, {"mptcp dss", "ack 13928612594781171526"}},
    {117, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781207366", "subseq 1081", "len 1680"}},
    {118, {"mptcp dss", "ack 13928612594781171526"}},
    {119, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781207366", "subseq 1081", "len 1680"}},
    {120, {"mptcp dss", "ack 13928612594781171526"}},
    {121, {"mptcp dss", "ack 13928612594781171526"}},
    {122, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781205742", "subseq 31241", "len 1488"}},
    {123, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781205742", "subseq 31241", "len 1488"}},
    {124, {"mptcp dss", "ack 13928612594781171526"}},
    {125, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781209046", "subseq 0", "len 1", "fin"}},
    {126, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781209046", "subseq 0", "len 1", "fin"}},
    {127, {"mptcp dss", "ack 14345174646214117271", "seq 13928612594781209046", "subseq 0", "len 1", "fin"}},
    {128, {"mptcp dss", "ack 13928612594781209047"}},
    {129, {"mptcp dss", "ack 13928612594781209047"}},
    {130, {"mptcp dss", "ack 13928612594781209047"}},
    {131, {"mptcp dss", "ack 13928612594781209047", "seq 14345174646214117271", "subseq 0", "len 1", "fin"}},
    {132, {"mptcp dss", "ack 13928612594781209047", "seq 14345174646214117271", "subseq 0", "len 1", "fin"}},
    {133, {"mptcp dss", "ack 13928612594781209047", "seq 14345174646214117271", "subseq 0", "len 1", "fin"}},
    {134, {"mptcp dss", "ack 14345174646214117272"}},
    {135, {"mptcp dss", "ack 14345174646214117272"}},
    {136, {"mptcp dss", "ack 14345174646214117272"}},
    {137, {"mptcp dss", "ack 14345174646214117272"}},
    {138, {"mptcp dss", "ack 14345174646214117272"}},
    {139, {"mptcp dss", "ack 14345174646214117272"}},
    {140, {"mptcp dss", "ack 13928612594781209047"}},
    {141, {"mptcp dss", "ack 14345174646214117272"}},
    {142, {"mptcp dss", "ack 13928612594781209047"}},
    {143, {"mptcp dss", "ack 14345174646214117272"}},
    {144, {"mptcp dss", "ack 13928612594781209047"}},
    {145, {"mptcp dss", "ack 14345174646214117272"}},
    }, true);
}

TEST(StacksRealTraffic, MultipathTcpTokensFromTheKeys) {
    // At -v each MP_CAPABLE key shows the token its SHA-256 gives, the one
    // the joins of the other subflows carry.
    const decoded_capture d = decode("mptcp.pcap", 1);
    EXPECT_EQ(count(d, "flags H key 0x0fe6f76b2d255215 (token 0x49cd1b36)"), 1u);
    EXPECT_EQ(count(d, "key 0x797be4102dba9b7a (token 0xf3beb6ed) receiver-key 0x0fe6f76b2d255215 "
                       "(token 0x49cd1b36)"),
              1u);
    EXPECT_EQ(count(d, "join id 0 token 0x49cd1b36"), 1u);
    EXPECT_EQ(count(d, "join id 1 token 0x49cd1b36"), 1u);
}

TEST(StacksRealTraffic, FlowExportFromOpenVswitch) {
    // sFlow by its port, NetFlow and IPFIX by -T cnfp.
    auto cnfp = [](const support::bytes& f) { return udp_destination(f) != 6343; };
    const decoded_capture d = decode("flow_export_ovs.pcap", 1, cnfp);
    ASSERT_EQ(d.frames.size(), 113u);
    expect_clean(d, R"(\[\|cnfp\]|\[\|sflow\]|\[no template\]|\[set|\[bad template|\[record|\[template|\[length|\[too many|element-|\[[0-9]+ (records|samples), )");
    EXPECT_EQ(count(d, ": IPFIX, length "), 91u);
    EXPECT_EQ(count(d, ": NetFlow v5, "), 4u);
    EXPECT_EQ(count(d, ": sFlow v5, agent 203.0.113.1, "), 18u);
    expect_values(d, {
    {0, {"agent 203.0.113.1", "seq 1", "uptime 0.000s", "1 sample", "counter sample", "length 268, seq 1", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {1, {"IPFIX", "seq 1", "domain 7", "template 256, 26 fields", "template 257, 30 fields", "template 258, 33 fields", "template 259, 37 fields", "template 276, 44 fields", "template 277, 48 fields", "template 278, 51 fields"}},
    {2, {"IPFIX", "seq 1", "domain 7", "template 279, 55 fields", "template 280, 52 fields", "template 281, 56 fields", "template 282, 59 fields", "template 283, 63 fields"}},
    {3, {"IPFIX", "seq 1", "domain 7", "template 284, 46 fields", "template 285, 50 fields", "template 286, 53 fields", "template 287, 57 fields", "template 288, 46 fields"}},
    {4, {"IPFIX", "seq 1", "domain 7", "template 289, 50 fields", "template 290, 53 fields", "template 291, 57 fields", "template 292, 46 fields", "template 293, 50 fields"}},
    {5, {"IPFIX", "seq 1", "domain 7", "template 294, 53 fields", "template 295, 57 fields", "template 296, 45 fields", "template 297, 49 fields", "template 298, 52 fields"}},
    {6, {"IPFIX", "seq 1", "domain 7", "template 299, 56 fields", "template 300, 53 fields", "template 301, 57 fields", "template 302, 60 fields", "template 303, 64 fields"}},
    {7, {"IPFIX", "seq 1", "domain 7", "template 304, 47 fields", "template 305, 51 fields", "template 306, 54 fields", "template 307, 58 fields", "template 308, 47 fields"}},
    {8, {"IPFIX", "seq 1", "domain 7", "template 309, 51 fields", "template 310, 54 fields", "template 311, 58 fields", "template 312, 47 fields", "template 313, 51 fields"}},
    {9, {"IPFIX", "seq 1", "domain 7", "template 314, 54 fields", "template 315, 58 fields", "template 316, 29 fields", "template 317, 33 fields", "template 318, 36 fields", "template 319, 40 fields"}},
    {10, {"IPFIX", "seq 1", "domain 7", "template 336, 47 fields", "template 337, 51 fields", "template 338, 54 fields", "template 339, 58 fields", "template 340, 55 fields"}},
    {11, {"IPFIX", "seq 1", "domain 7", "template 341, 59 fields", "template 342, 62 fields", "template 343, 66 fields", "template 344, 49 fields"}},
    {12, {"IPFIX", "seq 1", "domain 7", "template 345, 53 fields", "template 346, 56 fields", "template 347, 60 fields", "template 348, 49 fields", "template 349, 53 fields"}},
    {13, {"IPFIX", "seq 1", "domain 7", "template 350, 56 fields", "template 351, 60 fields", "template 352, 49 fields", "template 353, 53 fields", "template 354, 56 fields"}},
    {14, {"IPFIX", "seq 1", "domain 7", "template 355, 60 fields", "template 356, 48 fields", "template 357, 52 fields", "template 358, 55 fields", "template 359, 59 fields"}},
    {15, {"IPFIX", "seq 1", "domain 7", "template 360, 56 fields", "template 361, 60 fields", "template 362, 63 fields", "template 363, 67 fields"}},
    {16, {"IPFIX", "seq 1", "domain 7", "template 364, 50 fields", "template 365, 54 fields", "template 366, 57 fields", "template 367, 61 fields", "template 368, 50 fields"}},
    {17, {"IPFIX", "seq 1", "domain 7", "template 369, 54 fields", "template 370, 57 fields", "template 371, 61 fields", "template 372, 50 fields", "template 373, 54 fields"}},
    {18, {"IPFIX", "seq 1", "domain 7", "template 374, 57 fields", "template 375, 61 fields"}},
    {19, {"IPFIX", "seq 1", "domain 0"}},
    {20, {"IPFIX", "seq 1", "domain 0", "data 462, length 16"}},
    {21, {"IPFIX", "seq 2", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 1", "layer2OctetTotalCount 124"}},
    {22, {"IPFIX", "seq 3", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 2", "layer2OctetTotalCount 248"}},
    {23, {"agent 203.0.113.1", "seq 2", "uptime 1.000s", "4 sample", "counter sample", "length 92, seq 1", "source 2:1000", "2 record", "counter sample", "length 204, seq 1", "source 0:7", "4 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {24, {"IPFIX", "seq 4", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 3", "layer2OctetTotalCount 372"}},
    {25, {"IPFIX", "seq 5", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 4", "layer2OctetTotalCount 496"}},
    {26, {"agent 203.0.113.1", "seq 3", "uptime 2.000s", "1 sample", "counter sample", "length 268, seq 2", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {27, {"IPFIX", "seq 6", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 5", "layer2OctetTotalCount 620"}},
    {28, {"IPFIX", "seq 7", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 6", "layer2OctetTotalCount 744"}},
    {29, {"agent 203.0.113.1", "seq 4", "uptime 3.000s", "4 sample", "counter sample", "length 92, seq 2", "source 2:1000", "2 record", "counter sample", "length 204, seq 2", "source 0:7", "4 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {30, {"IPFIX", "seq 8", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 7", "layer2OctetTotalCount 868"}},
    {31, {"IPFIX", "seq 9", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 8", "layer2OctetTotalCount 992"}},
    {32, {"IPFIX", "seq 10", "domain 7", "data 256, length 149", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress ff:ff:ff:ff:ff:ff", "ethernetType 2054", "ingressInterface 4", "interfaceName \"hA\"", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 9", "layer2OctetTotalCount 1034"}},
    {33, {"IPFIX", "seq 11", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress ff:ff:ff:ff:ff:ff", "ethernetType 2054", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 7", "interfaceName \"br0\"", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 10", "layer2OctetTotalCount 1076"}},
    {34, {"IPFIX", "seq 12", "domain 7", "data 257, length 161", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress ff:ff:ff:ff:ff:ff", "ethernetType 2054", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 11", "layer2OctetTotalCount 1118"}},
    {35, {"IPFIX", "seq 13", "domain 7", "data 256, length 149", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2054", "ingressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 12", "layer2OctetTotalCount 1160"}},
    {36, {"IPFIX", "seq 14", "domain 7", "data 257, length 161", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2054", "ingressInterface 2", "interfaceName \"a1\"", "egressInterface 4", "interfaceName \"hA\"", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 13", "layer2OctetTotalCount 1202"}},
    {37, {"IPFIX", "seq 15", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 14", "layer2OctetTotalCount 1300", "octetDeltaCount 84"}},
    {38, {"IPFIX", "seq 16", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 15", "layer2OctetTotalCount 1398", "octetDeltaCount 84"}},
    {39, {"IPFIX", "seq 17", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 16", "layer2OctetTotalCount 1496", "octetDeltaCount 84"}},
    {40, {"IPFIX", "seq 18", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "egressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 17", "layer2OctetTotalCount 1594", "octetDeltaCount 84"}},
    {41, {"agent 203.0.113.1", "seq 5", "uptime 4.000s", "5 sample", "flow sample", "length 124, seq 1", "rate 1", "pool 1", "drops 0", "input 4", "output multiple 2", "2 record", "vlan 0", "vlan 0", "frame length 46", "stripped 4", "header length 42", "flow sample", "length 124, seq 2", "rate 1", "pool 2", "drops 0", "input 2", "output 4", "2 record", "vlan 0", "vlan 0", "frame length 46", "stripped 4", "header length 42", "flow sample", "length 180, seq 3", "rate 1", "pool 3", "drops 0", "input 4", "output 3", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 180, seq 4", "rate 1", "pool 4", "drops 0", "input 3", "output 4", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "counter sample", "length 268, seq 3", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {42, {"IPFIX", "seq 19", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 18", "layer2OctetTotalCount 1692", "octetDeltaCount 84"}},
    {43, {"IPFIX", "seq 20", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 19", "layer2OctetTotalCount 1790", "octetDeltaCount 84"}},
    {44, {"IPFIX", "seq 21", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 20", "layer2OctetTotalCount 1888", "octetDeltaCount 84"}},
    {45, {"IPFIX", "seq 22", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "egressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 21", "layer2OctetTotalCount 1986", "octetDeltaCount 84"}},
    {46, {"IPFIX", "seq 23", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 22", "layer2OctetTotalCount 2110"}},
    {47, {"IPFIX", "seq 24", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 23", "layer2OctetTotalCount 2234"}},
    {48, {"IPFIX", "seq 25", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 24", "layer2OctetTotalCount 2332", "octetDeltaCount 84"}},
    {49, {"IPFIX", "seq 26", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 25", "layer2OctetTotalCount 2430", "octetDeltaCount 84"}},
    {50, {"IPFIX", "seq 27", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 26", "layer2OctetTotalCount 2528", "octetDeltaCount 84"}},
    {51, {"IPFIX", "seq 28", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "egressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 27", "layer2OctetTotalCount 2626", "octetDeltaCount 84"}},
    {52, {"agent 203.0.113.1", "seq 6", "uptime 5.000s", "7 sample", "flow sample", "length 180, seq 5", "rate 1", "pool 5", "drops 0", "input 4", "output 3", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 180, seq 6", "rate 1", "pool 6", "drops 0", "input 3", "output 4", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 180, seq 7", "rate 1", "pool 7", "drops 0", "input 4", "output 3", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 180, seq 8", "rate 1", "pool 8", "drops 0", "input 3", "output 4", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "counter sample", "length 92, seq 3", "source 2:1000", "2 record", "counter sample", "length 204, seq 3", "source 0:7", "4 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {53, {"agent 203.0.113.1", "seq 7", "uptime 5.000s", "1 sample", "counter sample", "length 268, seq 3", "source 0:3", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {54, {"IPFIX", "seq 29", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 28", "layer2OctetTotalCount 2724", "octetDeltaCount 84"}},
    {55, {"IPFIX", "seq 30", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 29", "layer2OctetTotalCount 2822", "octetDeltaCount 84"}},
    {56, {"IPFIX", "seq 31", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 30", "layer2OctetTotalCount 2920", "octetDeltaCount 84"}},
    {57, {"IPFIX", "seq 32", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "egressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 31", "layer2OctetTotalCount 3018", "octetDeltaCount 84"}},
    {58, {"IPFIX", "seq 33", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 32", "layer2OctetTotalCount 3142"}},
    {59, {"IPFIX", "seq 34", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 33", "layer2OctetTotalCount 3266"}},
    {60, {"IPFIX", "seq 35", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 34", "layer2OctetTotalCount 3364", "octetDeltaCount 84"}},
    {61, {"IPFIX", "seq 36", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 35", "layer2OctetTotalCount 3462", "octetDeltaCount 84"}},
    {62, {"IPFIX", "seq 37", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 36", "layer2OctetTotalCount 3560", "octetDeltaCount 84"}},
    {63, {"IPFIX", "seq 38", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "egressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 37", "layer2OctetTotalCount 3658", "octetDeltaCount 84"}},
    {64, {"agent 203.0.113.1", "seq 8", "uptime 6.000s", "5 sample", "flow sample", "length 180, seq 9", "rate 1", "pool 9", "drops 0", "input 4", "output 3", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 180, seq 10", "rate 1", "pool 10", "drops 0", "input 3", "output 4", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 180, seq 11", "rate 1", "pool 11", "drops 0", "input 4", "output 3", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 180, seq 12", "rate 1", "pool 12", "drops 0", "input 3", "output 4", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "counter sample", "length 268, seq 4", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {65, {"IPFIX", "seq 39", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 38", "layer2OctetTotalCount 3756", "octetDeltaCount 84"}},
    {66, {"IPFIX", "seq 40", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "icmpTypeIPv4 8", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 39", "layer2OctetTotalCount 3854", "octetDeltaCount 84"}},
    {67, {"IPFIX", "seq 41", "domain 7", "data 292, length 245", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 40", "layer2OctetTotalCount 3952", "octetDeltaCount 84"}},
    {68, {"IPFIX", "seq 42", "domain 7", "data 293, length 257", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2048", "ingressInterface 3", "interfaceName \"a2\"", "egressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.2", "destinationIPv4Address 192.0.2.1", "icmpTypeIPv4 0", "icmpCodeIPv4 0", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 41", "layer2OctetTotalCount 4050", "octetDeltaCount 84"}},
    {69, {"IPFIX", "seq 43", "domain 7", "data 284, length 247", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "sourceTransportPort 43507", "destinationTransportPort 9001", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 42", "layer2OctetTotalCount 4098", "octetDeltaCount 34"}},
    {70, {"IPFIX", "seq 44", "domain 7", "data 285, length 259", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "sourceTransportPort 43507", "destinationTransportPort 9001", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 43", "layer2OctetTotalCount 4146", "octetDeltaCount 34"}},
    {71, {"IPFIX", "seq 45", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 44", "layer2OctetTotalCount 4270"}},
    {72, {"IPFIX", "seq 46", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 45", "layer2OctetTotalCount 4394"}},
    {73, {"agent 203.0.113.1", "seq 9", "uptime 7.000s", "7 sample", "flow sample", "length 180, seq 13", "rate 1", "pool 13", "drops 0", "input 4", "output 3", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 180, seq 14", "rate 1", "pool 14", "drops 0", "input 3", "output 4", "2 record", "vlan 0", "vlan 0", "frame length 102", "stripped 4", "header length 98", "flow sample", "length 128, seq 15", "rate 1", "pool 15", "drops 0", "input 4", "output 2", "2 record", "vlan 0", "vlan 0", "frame length 52", "stripped 4", "header length 48", "counter sample", "length 92, seq 4", "source 2:1000", "2 record", "counter sample", "length 204, seq 4", "source 0:7", "4 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {74, {"IPFIX", "seq 47", "domain 7", "data 284, length 247", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "sourceTransportPort 58132", "destinationTransportPort 9002", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 46", "layer2OctetTotalCount 4442", "octetDeltaCount 34"}},
    {75, {"IPFIX", "seq 48", "domain 7", "data 285, length 259", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 2", "interfaceName \"a1\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "sourceTransportPort 58132", "destinationTransportPort 9002", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 47", "layer2OctetTotalCount 4490", "octetDeltaCount 34"}},
    {76, {"IPFIX", "seq 49", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 48", "layer2OctetTotalCount 4614"}},
    {77, {"IPFIX", "seq 50", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 49", "layer2OctetTotalCount 4738"}},
    {78, {"agent 203.0.113.1", "seq 10", "uptime 8.000s", "2 sample", "flow sample", "length 128, seq 16", "rate 1", "pool 16", "drops 0", "input 4", "output 2", "2 record", "vlan 0", "vlan 0", "frame length 52", "stripped 4", "header length 48", "counter sample", "length 268, seq 5", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {79, {"IPFIX", "seq 51", "domain 7", "data 284, length 247", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "sourceTransportPort 57520", "destinationTransportPort 9003", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 50", "layer2OctetTotalCount 4786", "octetDeltaCount 34"}},
    {80, {"IPFIX", "seq 52", "domain 7", "data 285, length 259", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2048", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 3", "interfaceName \"a2\"", "ipVersion 4", "ipTTL 64", "sourceIPv4Address 192.0.2.1", "destinationIPv4Address 192.0.2.2", "sourceTransportPort 57520", "destinationTransportPort 9003", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 51", "layer2OctetTotalCount 4834", "octetDeltaCount 34"}},
    {81, {"IPFIX", "seq 53", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 52", "layer2OctetTotalCount 4958"}},
    {82, {"IPFIX", "seq 54", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 53", "layer2OctetTotalCount 5082"}},
    {83, {"agent 203.0.113.1", "seq 11", "uptime 9.000s", "5 sample", "flow sample", "length 128, seq 17", "rate 1", "pool 17", "drops 0", "input 4", "output 3", "2 record", "vlan 0", "vlan 0", "frame length 52", "stripped 4", "header length 48", "counter sample", "length 92, seq 5", "source 2:1000", "2 record", "counter sample", "length 204, seq 5", "source 0:7", "4 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {84, {"IPFIX", "seq 55", "domain 7", "data 256, length 149", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2054", "ingressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 54", "layer2OctetTotalCount 5124"}},
    {85, {"IPFIX", "seq 56", "domain 7", "data 257, length 161", "observationPointId 1", "sourceMacAddress a2:a2:2b:0c:57:ae", "destinationMacAddress ea:13:a0:af:2a:f4", "ethernetType 2054", "ingressInterface 3", "interfaceName \"a2\"", "egressInterface 4", "interfaceName \"hA\"", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 55", "layer2OctetTotalCount 5166"}},
    {86, {"IPFIX", "seq 57", "domain 7", "data 256, length 149", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2054", "ingressInterface 4", "interfaceName \"hA\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 56", "layer2OctetTotalCount 5208"}},
    {87, {"IPFIX", "seq 58", "domain 7", "data 257, length 161", "observationPointId 1", "sourceMacAddress ea:13:a0:af:2a:f4", "destinationMacAddress a2:a2:2b:0c:57:ae", "ethernetType 2054", "ingressInterface 4", "interfaceName \"hA\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 0", "packetDeltaCount 1", "packetTotalCount 57", "layer2OctetTotalCount 5250"}},
    {88, {"IPFIX", "seq 59", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 58", "layer2OctetTotalCount 5374"}},
    {89, {"IPFIX", "seq 60", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 59", "layer2OctetTotalCount 5498"}},
    {90, {"NetFlow v5", "2 flow", "seq 1", "engine 47/209", "192.0.2.1:0 > 192.0.2.2:2048 proto 1", "6 packets 588 bytes", "interfaces 1 > 2", "192.0.2.2:0 > 192.0.2.1:0 proto 1", "6 packets 588 bytes", "interfaces 2 > 1"}},
    {91, {"agent 203.0.113.1", "seq 12", "uptime 10.000s", "3 sample", "flow sample", "length 124, seq 18", "rate 1", "pool 18", "drops 0", "input 3", "output 4", "2 record", "vlan 0", "vlan 0", "frame length 46", "stripped 4", "header length 42", "flow sample", "length 124, seq 19", "rate 1", "pool 19", "drops 0", "input 4", "output 3", "2 record", "vlan 0", "vlan 0", "frame length 46", "stripped 4", "header length 42", "counter sample", "length 268, seq 6", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {92, {"IPFIX", "seq 61", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 60", "layer2OctetTotalCount 5622"}},
    {93, {"IPFIX", "seq 62", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 61", "layer2OctetTotalCount 5746"}},
    {94, {"agent 203.0.113.1", "seq 13", "uptime 11.000s", "4 sample", "counter sample", "length 92, seq 6", "source 2:1000", "2 record", "counter sample", "length 204, seq 6", "source 0:7", "4 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {95, {"IPFIX", "seq 63", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 62", "layer2OctetTotalCount 5870"}},
    {96, {"IPFIX", "seq 64", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 63", "layer2OctetTotalCount 5994"}},
    {97, {"NetFlow v5", "1 flow", "seq 2", "engine 47/209", "192.0.2.1:43507 > 192.0.2.2:9001 proto 17", "1 packets 48 bytes", "interfaces 1 > 3"}},
    {98, {"agent 203.0.113.1", "seq 14", "uptime 12.000s", "1 sample", "counter sample", "length 268, seq 7", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {99, {"IPFIX", "seq 65", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 64", "layer2OctetTotalCount 6118"}},
    {100, {"IPFIX", "seq 66", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 65", "layer2OctetTotalCount 6242"}},
    {101, {"NetFlow v5", "1 flow", "seq 3", "engine 47/209", "192.0.2.1:58132 > 192.0.2.2:9002 proto 17", "1 packets 48 bytes", "interfaces 1 > 3"}},
    {102, {"agent 203.0.113.1", "seq 15", "uptime 13.000s", "4 sample", "counter sample", "length 92, seq 7", "source 2:1000", "2 record", "counter sample", "length 204, seq 7", "source 0:7", "4 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {103, {"IPFIX", "seq 67", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 66", "layer2OctetTotalCount 6366"}},
    {104, {"IPFIX", "seq 68", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 67", "layer2OctetTotalCount 6490"}},
    {105, {"NetFlow v5", "1 flow", "seq 4", "engine 47/209", "192.0.2.1:57520 > 192.0.2.2:9003 proto 17", "1 packets 48 bytes", "interfaces 1 > 2"}},
    {106, {"agent 203.0.113.1", "seq 16", "uptime 14.000s", "1 sample", "counter sample", "length 268, seq 8", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {107, {"IPFIX", "seq 69", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 68", "layer2OctetTotalCount 6614"}},
    {108, {"IPFIX", "seq 70", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 69", "layer2OctetTotalCount 6738"}},
    {109, {"agent 203.0.113.1", "seq 17", "uptime 15.000s", "4 sample", "counter sample", "length 92, seq 8", "source 2:1000", "2 record", "counter sample", "length 204, seq 8", "source 0:7", "4 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    {110, {"IPFIX", "seq 71", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress e2:f8:d5:af:74:f6", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 2", "interfaceName \"a1\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 70", "layer2OctetTotalCount 6862"}},
    {111, {"IPFIX", "seq 72", "domain 7", "data 257, length 162", "observationPointId 1", "sourceMacAddress a2:11:43:e1:ae:13", "destinationMacAddress 01:80:c2:00:00:02", "ethernetType 34825", "ingressInterface 7", "interfaceName \"br0\"", "egressInterface 3", "interfaceName \"a2\"", "droppedPacketDeltaCount 1", "packetDeltaCount 1", "packetTotalCount 71", "layer2OctetTotalCount 6986"}},
    {112, {"agent 203.0.113.1", "seq 18", "uptime 16.000s", "1 sample", "counter sample", "length 268, seq 9", "source 0:2", "5 record", "alignment errors 0", "FCS errors 0", "single collisions 4294967295", "symbol errors 4294967295"}},
    }, true);
}

}  // namespace
}  // namespace netsift
