// NFSv3 over TCP and UDP between NFS-Ganesha and the libnfs client,
// recorded by scripts/record-nfs (tests/data/nfs3_ganesha.pcap).
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <string>
#include <vector>

#include "decode.h"
#include "decoders/application/sunrpc.h"

namespace netsift {
namespace {

std::string data_path(const char* name) {
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../data/" + name;
}

// The decoded lines of every packet of the capture.
std::vector<std::string> decode_capture(int verbosity) {
    char error[PCAP_ERRBUF_SIZE];
    pcap_t* p = pcap_open_offline(data_path("nfs3_ganesha.pcap").c_str(), error);
    if (!p) {
        ADD_FAILURE() << error;
        return {};
    }
    support::decode_session s;
    s.opts.verbosity = verbosity;
    nfs_calls().clear();
    std::vector<std::string> lines;
    pcap_pkthdr* h;
    const u_char* data;
    while (pcap_next_ex(p, &h, &data) == 1)
        lines.push_back(s.packet(pcap_datalink(p), support::bytes(data, data + h->caplen)));
    pcap_close(p);
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

TEST(NfsCapture, EveryReplyFindsItsCall) {
    const std::vector<std::string> lines = decode_capture(0);
    unsigned calls = 0, replies = 0;
    for (const std::string& l : lines) {
        if (l.find("NFS request xid ") != std::string::npos) {
            calls++;
            EXPECT_EQ(l.find("[|nfs]"), std::string::npos) << l;
        }
        const size_t at = l.find("NFS reply xid ");
        if (at == std::string::npos) continue;
        replies++;
        // "reply ok N proc": the procedure of the matched call follows.
        const size_t ok = l.find(" reply ok ", at);
        ASSERT_NE(ok, std::string::npos) << l;
        const size_t name = l.find(' ', ok + 10);
        ASSERT_NE(name, std::string::npos) << "reply without its call: " << l;
        EXPECT_EQ(l.find("[|nfs]"), std::string::npos) << l;
    }
    EXPECT_EQ(calls, 40u);
    EXPECT_EQ(replies, 40u);
}

TEST(NfsCapture, FieldsOfTheSession) {
    const std::vector<std::string> lines = decode_capture(1);
    // UDP NULL ping of rpcinfo, then the libnfs session over TCP.
    EXPECT_TRUE(contains(lines, "NFS reply xid 1797743765 reply ok 24 null")) << lines.size();
    const char* expected[] = {
        "lookup ERROR: No such file or directory",
        " \"hello.txt\"",
        " read fh Unknown/430000011244783BFFD3ADAD69E401ED3FA70008D3A328000000000000000000"
        " 15 bytes @ 0",
        // "hello over NFS\n" and the 22 bytes of "written by the client\n".
        "reply ok 144 read REG 644 ids 0/0 sz 15 15 bytes EOF",
        "reply ok 152 read REG 660 ids 0/0 sz 22 22 bytes EOF",
        " write fh Unknown/430000011244783BFFD3ADAD69E401AE38A700A5C97B79000000000000000000"
        " 22 (22) bytes @ 0 <unstable>",
        "reply ok 136 write POST: REG 660 ids 0/0 sz 22 22 bytes",
        " create fh Unknown/430000011244783BFFD3ADAD69E401E93FA700D1E1155E000000000000000000"
        " \"upload.txt\"",
        "access attr: REG 644 ids 0/0 sz 15 c 0001",
        "fsinfo POST: DIR 755 ids 0/0 sz 4096 rtmax 67108864 rtpref 67108864 wtmax 67108864"
        " wtpref 67108864 dtpref 16384 rtmult 512 wtmult 512 maxfsz 9223372036854775807"
        " delta 0.000100 ",
        "readdirplus POST: DIR 755 ids 0/0 sz 4096 verf 0000000000000000",
    };
    for (const char* text : expected) EXPECT_TRUE(contains(lines, text)) << text;
}

}  // namespace
}  // namespace netsift
