#include "decoders/application/sunrpc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "decode.h"
#include "decoders/transport/transport.h"
#include "names/resolver_seams.h"
#include "rpc_builders.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;
using namespace support::rpc;

// The text after "length N" of a TCP segment's line.
std::string after_length(const std::string& line) {
    const size_t at = line.find(", length ");
    if (at == std::string::npos) return "no length in: " + line;
    const size_t end = line.find_first_not_of("0123456789", at + 9);
    return end == std::string::npos ? "" : line.substr(end);
}

const bytes getattr_call = nfs_call(42, 3, 1, fh3());
const bytes getattr_reply = accepted(42, builder().be32(2));

TEST(SunrpcOverTcp, RecordMarkingFramesTheMessage) {
    struct row {
        const char* what;
        bytes payload;
        uint16_t sport;
        uint16_t dport;
        size_t cut;  // bytes left out of the capture at the end
        std::string expected;
    };
    const std::string call_text = " getattr fh 64,5/12345";
    const std::string n = std::to_string(getattr_call.size());
    const bytes two_calls = builder(record(getattr_call)).raw(record(nfs_call(43, 3, 18, fh3())));
    const bytes short_record = record(getattr_call, 40);
    const row rows[] = {
        {"call to the NFS port", record(getattr_call), 800, 2049, 0,
         ": NFS request xid 42 " + n + call_text},
        {"record mark longer than the segment", record(getattr_call, 0x1000), 800, 2049, 0,
         ": NFS request xid 42 " + n + call_text},
        // Only the first message of the segment is shown, bounded by its
        // own fragment.
        {"two records in one segment", two_calls, 800, 2049, 0,
         ": NFS request xid 42 " + n + call_text},
        {"fragment length that cuts the message short", short_record, 800, 2049, 0,
         ": NFS request xid 42 40 getattr [|nfs]"},
        {"call from the NFS port", record(getattr_call), 2049, 800, 0, ""},
        {"reply to the NFS port", record(getattr_reply), 800, 2049, 0, ""},
        {"another direction", record(builder().be32(44).be32(7).zeros(8)), 800, 2049, 0, ""},
        {"no room for a record mark", {0x80, 0, 0}, 800, 2049, 0, ""},
        {"direction not captured", record(getattr_call), 800, 2049, getattr_call.size() - 7, ""},
    };
    for (const row& r : rows) {
        decode_session s;
        nfs_calls().clear();
        const bytes packet = support::ip_tcp("192.0.2.1", "192.0.2.2", r.sport, r.dport, r.payload);
        const std::string out =
            support::transport_text(s, tcp_print, packet, packet.size() - r.cut);
        EXPECT_EQ(after_length(out), r.expected) << r.what << "\n" << out;
    }
    // The reply to the first call of a two-record segment finds its call.
    decode_session s;
    nfs_calls().clear();
    support::transport_text(s, tcp_print,
                            support::ip_tcp("192.0.2.1", "192.0.2.2", 800, 2049, two_calls));
    const std::string reply = support::transport_text(
        s, tcp_print, support::ip_tcp("192.0.2.2", "192.0.2.1", 2049, 800, record(getattr_reply)));
    EXPECT_EQ(after_length(reply),
              ": NFS reply xid 42 reply ok 28 getattr ERROR: No such file or directory");
}

TEST(SunrpcOverUdp, CallsAndRepliesOfTheNfsPort) {
    struct row {
        const char* what;
        bytes payload;
        uint16_t sport;
        uint16_t dport;
        int quiet;
        int verbosity;
        std::string expected;  // after the endpoints
    };
    const std::string n = std::to_string(getattr_call.size());
    const row rows[] = {
        {"call", getattr_call, 800, 2049, 0, 0,
         "NFS request xid 42 " + n + " getattr fh 64,5/12345"},
        // The reply carries no checksum text, even at -vv.
        {"reply", getattr_reply, 2049, 800, 0, 2,
         "NFS reply xid 42 reply ok 28 getattr ERROR: No such file or directory"},
        {"call from the NFS port", getattr_call, 2049, 800, 0, 0, "UDP, length " + n},
        {"-q leaves RPC alone", getattr_call, 800, 2049, 1, 0, "UDP, length " + n},
        {"shorter than the direction word", {0, 0, 0, 42, 0, 0}, 800, 2049, 0, 0, "UDP, length 6"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.quiet = r.quiet;
        s.opts.verbosity = r.verbosity;
        nfs_calls().clear();
        support::transport_text(s, udp_print,
                                support::ip_udp("192.0.2.1", "192.0.2.2", 800, 2049, getattr_call));
        const std::string out =
            support::transport_text(s, udp_print,
                                    support::ip_udp(r.sport == 2049 ? "192.0.2.2" : "192.0.2.1",
                                                    r.sport == 2049 ? "192.0.2.1" : "192.0.2.2",
                                                    r.sport, r.dport, r.payload));
        const std::string prefix = r.sport == 2049
                                       ? "192.0.2.2.2049 > 192.0.2.1.800: "
                                       : "192.0.2.1." + std::to_string(r.sport) + " > 192.0.2.2." +
                                             std::to_string(r.dport) + ": ";
        EXPECT_EQ(out, prefix + r.expected) << r.what;
    }
}

// -T rpc: the message decoders print their own address line.
TEST(SunrpcForcedType, PortMapperSummaryAndReplyLine) {
    const bytes getport = call(0x1f, 100000, 2, 3, builder().be32(100003).be32(3).be32(6).be32(0));
    struct row {
        const char* what;
        bytes payload;
        int numeric;
        const char* src;
        const char* dst;
        std::string expected;
    };
    const std::string getport_len = std::to_string(getport.size());
    const row rows[] = {
        {"getport", getport, 1, "192.0.2.1", "192.0.2.2",
         "192.0.2.1.0x1f > 192.0.2.2.0x6f: " + getport_len + " getport 100000.2"},
        {"getport with names", getport, 0, "192.0.2.1", "192.0.2.2",
         "192.0.2.1.0x1f > 192.0.2.2.sunrpc: " + getport_len + " getport portmapper.2"},
        {"a program the database lacks", call(0x20, 200999, 1, 1, {}), 0, "192.0.2.1", "192.0.2.2",
         "192.0.2.1.0x20 > 192.0.2.2.sunrpc: 40 set #200999.1"},
        {"dump names no program", call(0x21, 100000, 2, 4, {}), 1, "192.0.2.1", "192.0.2.2",
         "192.0.2.1.0x21 > 192.0.2.2.0x6f: 40 dump"},
        {"unknown procedure", call(0x22, 100000, 2, 9, {}), 1, "192.0.2.1", "192.0.2.2",
         "192.0.2.1.0x22 > 192.0.2.2.0x6f: 40  proc #9"},
        {"RPC version 3", call(0x23, 100000, 2, 0, {}, auth(0), auth(0), 3), 1, "192.0.2.1",
         "192.0.2.2", "192.0.2.1.0x23 > 192.0.2.2.0x6f: 40 null [rpcver 3]"},
        {"call cut before the procedure", builder().be32(0x24).be32(0).be32(2).be32(100000), 1,
         "192.0.2.1", "192.0.2.2", "192.0.2.1.0x24 > 192.0.2.2.0x6f: 16 [|nfs]"},
        {"IPv6", call(0x25, 100000, 4, 3, builder().be32(100003).be32(3).be32(6).be32(0)), 1,
         "2001:db8::1", "2001:db8::2", "2001:db8::1.0x25 > 2001:db8::2.0x6f: 56 getport 100000.4"},
        {"reply line", accepted(0x1f, builder().be32(2049)), 1, "192.0.2.2", "192.0.2.1",
         "192.0.2.2.2049 > 192.0.2.1.31: reply ok 28"},
        {"reply line with names", denied_auth(0x1f, 1), 0, "192.0.2.2", "192.0.2.1",
         "192.0.2.2.nfs > 192.0.2.1.31: reply ERR 20: Auth Bogus Credentials (seal broken)"},
        {"reply line from a long host name", accepted(0x1f, {}), 0, "192.0.2.77", "192.0.2.1",
         "a-long-host-name-of-the-reply-line.lab.exampl.nfs > 192.0.2.1.31: reply ok 24"},
        {"call from a long host name", call(0x26, 100000, 2, 4, {}), 0, "192.0.2.77", "192.0.2.1",
         "a-long-host-name-of-the-reply-line.lab.example.net.0x26 > 192.0.2.1.sunrpc: 40 dump"},
        {"direction not captured", {0, 0, 0, 1, 0, 0}, 1, "192.0.2.2", "192.0.2.1", "[|udp]"},
    };
    resolver_seams saved = name_resolver_seams;
    // One host has a name of 50 characters; the reply line keeps 45 of them.
    name_resolver_seams.host_by_address = [](const void* a, socklen_t, int) -> hostent* {
        static char name[] = "a-long-host-name-of-the-reply-line.lab.example.net";
        static hostent entry{name, nullptr, AF_INET, 4, nullptr};
        return std::memcmp(a, "\xc0\x00\x02\x4d", 4) == 0 ? &entry : nullptr;
    };
    name_resolver_seams.rpc_by_number = [](int number) -> rpcent* {
        static char name[] = "portmapper";
        static rpcent entry{name, nullptr, 100000};
        return number == 100000 ? &entry : nullptr;
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.numeric = r.numeric;
        s.opts.packet_type = PT_RPC;
        nfs_calls().clear();
        const std::string out = support::transport_text(
            s, udp_print, support::ip_udp(r.src, r.dst, 40000, 40001, r.payload));
        EXPECT_EQ(out, r.expected) << r.what;
    }
    name_resolver_seams = saved;
}

}  // namespace
}  // namespace netsift
