#include <gtest/gtest.h>

#include <random>
#include <string>

#include "decode.h"
#include "decoders/application/sunrpc.h"
#include "rpc_builders.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;
using namespace support::rpc;

using message_printer = void (*)(dissector_options*, const uint8_t*, unsigned, const uint8_t*);

// Runs an RPC message decoder on `message` inside an IPv4 or IPv6 header
// from src to dst, the capture cut to caplen bytes of the message.
std::string message_text(decode_session& s, message_printer print, const char* src, const char* dst,
                         const bytes& message, size_t caplen = size_t(-1)) {
    const bool v6 = support::is_ipv6_text(src);
    const bytes packet =
        v6 ? support::ipv6_packet(support::ip6(src), support::ip6(dst), 17, message)
           : support::ipv4_packet(support::ip4(src), support::ip4(dst), 17, message);
    const size_t ih = v6 ? 40 : 20;
    return s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned) {
            print(o, p + ih, unsigned(message.size()), p);
        },
        caplen == size_t(-1) ? size_t(-1) : ih + caplen);
}

constexpr const char* client = "192.0.2.1";
constexpr const char* server = "192.0.2.2";

std::string call_text(decode_session& s, const bytes& message, size_t caplen = size_t(-1)) {
    return message_text(s, nfs_request_print, client, server, message, caplen);
}
std::string reply_text(decode_session& s, const bytes& message, size_t caplen = size_t(-1)) {
    return message_text(s, nfs_reply_print, server, client, message, caplen);
}

// The texts of the fixtures in rpc_builders.h.
const std::string FH = " fh 64,5/12345";
const std::string A1 = " REG 644 ids 1000/1000 sz 4096";
const std::string A2 =
    A1 + " nlink 1 rdev 0/0 fsid 1234 fileid 99 a/m/ctime 100.000005 200.000006 300.000007";
const std::string W1 = " POST:" + A1;
const std::string W2 = " PRE: sz 4096 mtime 200.000006 ctime 300.000007 POST:" + A2;
const std::string B1 = " REG 644 ids 1000/1000 sz 100";
const std::string B2 =
    B1 + " nlink 1 rdev 0x0 fsid 0x10 nodeid 0x20 a/m/ctime 1.000002 3.000004 5.000006";

const bytes verf8 = builder().be32(0x11223344).be32(0x55667788);
// sattr3 with only the mode set.
const bytes mode_only = builder().be32(1).be32(0777).be32(0).be32(0).be32(0).be32(0).be32(0);

struct exchange {
    const char* what;
    uint32_t proc;  // as sent
    bytes args;
    std::string call[2];  // below -v, from -v on (after the length)
    bytes results;
    std::string reply[3];  // -v levels 0, 1, 2 (after "reply ok N")
};

// A call and then its reply at each verbosity; the reply is decoded by the
// call's procedure and version.
void check_exchanges(uint32_t version, const exchange* rows, size_t count) {
    for (size_t i = 0; i < count; i++) {
        const exchange& r = rows[i];
        for (int verbosity = 0; verbosity <= 2; verbosity++) {
            SCOPED_TRACE(std::string(r.what) + " -v" + std::to_string(verbosity));
            decode_session s;
            s.opts.verbosity = verbosity;
            nfs_calls().clear();
            const bytes c = nfs_call(0x100 + uint32_t(i), version, r.proc, r.args);
            EXPECT_EQ(call_text(s, c), std::to_string(c.size()) + r.call[verbosity > 0]);
            const bytes a = accepted(0x100 + uint32_t(i), r.results);
            const std::string name = r.call[0].substr(0, r.call[0].find(' ', 1));
            EXPECT_EQ(reply_text(s, a),
                      "reply ok " + std::to_string(a.size()) + name + r.reply[verbosity]);
        }
    }
}

TEST(NfsV3, CallAndReplyOfEveryProcedure) {
    const bytes name_a = string("a.txt");
    const bytes created = builder().be32(0).be32(1).raw(fh3()).raw(post_op()).raw(wcc());
    const std::string C0 = FH, C1 = FH + A1, C2 = FH + A2 + " dir attr:" + W2;
    const exchange rows[] = {
        {"null", 0, {}, {" null", " null"}, {}, {"", "", ""}},
        {"getattr",
         1,
         fh3(),
         {" getattr" + FH, " getattr" + FH},
         builder().be32(0).raw(fattr3()),
         {A1, A1, A1}},
        {"setattr",
         2,
         builder(fh3()).raw(mode_only).be32(0),
         {" setattr" + FH, " setattr" + FH},
         builder().be32(0).raw(wcc()),
         {"", W1, W2}},
        {"lookup",
         3,
         builder(fh3()).raw(name_a),
         {" lookup" + FH + " \"a.txt\"", " lookup" + FH + " \"a.txt\""},
         builder().be32(0).raw(fh3()).raw(post_op()).raw(post_op()),
         {FH, FH + A1, FH + A2 + " post dattr:" + A2}},
        {"access",
         4,
         builder(fh3()).be32(0x03),
         {" access" + FH + " NFS_ACCESS_READ|NFS_ACCESS_LOOKUP",
          " access" + FH + " NFS_ACCESS_READ|NFS_ACCESS_LOOKUP"},
         builder().be32(0).raw(post_op()).be32(0x1f),
         {" c 001f", " attr:" + A1 + " c 001f", " attr:" + A2 + " c 001f"}},
        {"readlink",
         5,
         fh3(),
         {" readlink" + FH, " readlink" + FH},
         builder().be32(0).raw(post_op()).raw(string("target")),
         {" \"target\"", A1 + " \"target\"", A2 + " \"target\""}},
        {"read",
         6,
         builder(fh3()).be64(8192).be32(4096),
         {" read" + FH + " 4096 bytes @ 8192", " read" + FH + " 4096 bytes @ 8192"},
         builder().be32(0).raw(post_op()).be32(4).be32(1).raw(opaque({1, 2, 3, 4})),
         {"", A1 + " 4 bytes EOF", A2 + " 4 bytes EOF"}},
        {"write",
         7,
         builder(fh3()).be64(0).be32(512).be32(2).raw(opaque(bytes(512, 0x61))),
         {" write" + FH + " 512 (512) bytes @ 0",
          " write" + FH + " 512 (512) bytes @ 0 <filesync>"},
         builder().be32(0).raw(wcc()).be32(512).be32(2).raw(verf8),
         {"", W1 + " 512 bytes", W2 + " 512 bytes <filesync>"}},
        {"create",
         8,
         builder(fh3()).raw(string("new")).be32(0).raw(mode_only),
         {" create" + FH + " \"new\"", " create" + FH + " \"new\""},
         created,
         {C0, C1, C2}},
        {"mkdir",
         9,
         builder(fh3()).raw(string("dir")).raw(mode_only),
         {" mkdir" + FH + " \"dir\"", " mkdir" + FH + " \"dir\""},
         created,
         {C0, C1, C2}},
        {"symlink",
         10,
         builder(fh3()).raw(string("ln")).raw(mode_only).raw(string("target")),
         {" symlink" + FH + " \"ln\" ->\"target\"",
          " symlink" + FH + " \"ln\" ->\"target\" mode 777"},
         created,
         {C0, C1, C2}},
        {"mknod",
         11,
         builder(fh3())
             .raw(string("dev"))
             .be32(4)
             .be32(1)
             .be32(0600)
             .be32(1)
             .be32(0)
             .be32(0)
             .be32(0)
             .be32(0)
             .be32(0)
             .be32(1)
             .be32(3),
         {" mknod" + FH + " \"dev\" CHR", " mknod" + FH + " \"dev\" CHR 1/3 mode 600 uid 0"},
         created,
         {C0, C1, C2}},
        {"remove",
         12,
         builder(fh3()).raw(string("old")),
         {" remove" + FH + " \"old\"", " remove" + FH + " \"old\""},
         builder().be32(0).raw(wcc()),
         {"", W1, W2}},
        {"rmdir",
         13,
         builder(fh3()).raw(string("d")),
         {" rmdir" + FH + " \"d\"", " rmdir" + FH + " \"d\""},
         builder().be32(0).raw(wcc()),
         {"", W1, W2}},
        {"rename",
         14,
         builder(fh3()).raw(string("a")).raw(fh3()).raw(string("b")),
         {" rename" + FH + " \"a\" ->" + FH + " \"b\"",
          " rename" + FH + " \"a\" ->" + FH + " \"b\""},
         builder().be32(0).raw(wcc()).raw(wcc()),
         {"", " from:" + W1 + " to:" + W1, " from:" + W2 + " to:" + W2}},
        {"link",
         15,
         builder(fh3()).raw(fh3()).raw(string("l")),
         {" link" + FH + " ->" + FH + " \"l\"", " link" + FH + " ->" + FH + " \"l\""},
         builder().be32(0).raw(post_op()).raw(wcc()),
         {"", " file POST:" + A1 + " dir:" + W1, " file POST:" + A2 + " dir:" + W2}},
        {"readdir",
         16,
         builder(fh3()).be64(0).raw(verf8).be32(4096),
         {" readdir" + FH + " 4096 bytes @ 0",
          " readdir" + FH + " 4096 bytes @ 0 verf 1122334455667788"},
         builder()
             .be32(0)
             .raw(post_op())
             .raw(verf8)
             .be32(1)
             .be64(7)
             .raw(string("."))
             .be64(1)
             .be32(0)
             .be32(1),
         {"", " POST:" + A1 + " verf 1122334455667788", " POST:" + A2 + " verf 1122334455667788"}},
        {"readdirplus",
         17,
         builder(fh3()).be64(0).raw(verf8).be32(1024).be32(8192),
         {" readdirplus" + FH + " 1024 bytes @ 0",
          " readdirplus" + FH + " 1024 bytes @ 0 max 8192 verf 1122334455667788"},
         builder().be32(0).raw(post_op()).raw(verf8).be32(0).be32(1),
         {"", " POST:" + A1 + " verf 1122334455667788", " POST:" + A2 + " verf 1122334455667788"}},
        {"fsstat",
         18,
         fh3(),
         {" fsstat" + FH, " fsstat" + FH},
         builder()
             .be32(0)
             .raw(post_op())
             .be64(1000)
             .be64(500)
             .be64(400)
             .be64(100)
             .be64(50)
             .be64(40)
             .be32(0),
         {" tbytes 1000 fbytes 500 abytes 400",
          " POST:" + A1 +
              " tbytes 1000 fbytes 500 abytes 400 tfiles 100 ffiles 50 afiles 40 invar 0",
          " POST:" + A2 +
              " tbytes 1000 fbytes 500 abytes 400 tfiles 100 ffiles 50 afiles 40 invar 0"}},
        {"fsinfo",
         19,
         fh3(),
         {" fsinfo" + FH, " fsinfo" + FH},
         builder()
             .be32(0)
             .raw(post_op())
             .be32(65536)
             .be32(32768)
             .be32(4096)
             .be32(65535)
             .be32(16384)
             .be32(512)
             .be32(8192)
             .be64(1ull << 40)
             .be32(0)
             .be32(1)
             .be32(0x1b),
         {" rtmax 65536 rtpref 32768 wtmax 65535 wtpref 16384 dtpref 8192",
          " POST:" + A1 +
              " rtmax 65536 rtpref 32768 wtmax 65535 wtpref 16384 dtpref 8192"
              " rtmult 4096 wtmult 512 maxfsz 1099511627776 delta 0.000001 ",
          " POST:" + A2 +
              " rtmax 65536 rtpref 32768 wtmax 65535 wtpref 16384 dtpref 8192"
              " rtmult 4096 wtmult 512 maxfsz 1099511627776 delta 0.000001 "}},
        {"pathconf",
         20,
         fh3(),
         {" pathconf" + FH, " pathconf" + FH},
         builder().be32(0).raw(post_op()).be32(32000).be32(255).be32(1).be32(1).be32(0).be32(1),
         {" linkmax 32000 namemax 255 notrunc chownres  keepcase",
          " POST:" + A1 + " linkmax 32000 namemax 255 notrunc chownres  keepcase",
          " POST:" + A2 + " linkmax 32000 namemax 255 notrunc chownres  keepcase"}},
        {"commit",
         21,
         builder(fh3()).be64(4096).be32(8192),
         {" commit" + FH + " 8192 bytes @ 4096", " commit" + FH + " 8192 bytes @ 4096"},
         builder().be32(0).raw(wcc()).raw(verf8),
         {"", W1, W2}},
        {"procedure 22 has no arguments or results",
         22,
         bytes(8, 1),
         {" proc-22", " proc-22"},
         bytes(8, 1),
         {"", "", ""}},
    };
    check_exchanges(3, rows, std::size(rows));
}

TEST(NfsV2, CallsAndRepliesInVersion3Numbering) {
    const bytes fh2 = sunos5_handle();
    const bytes dirop = builder().be32(0).raw(fh2).raw(fattr2());
    const bytes sattr2 = builder().be32(0644).be32(~0u).be32(~0u).be32(~0u).zeros(16);
    const exchange rows[] = {
        {"getattr",
         1,
         fh2,
         {" getattr" + FH, " getattr" + FH},
         builder().be32(0).raw(fattr2()),
         {B1, B1, B1}},
        {"setattr",
         2,
         builder(fh2).raw(sattr2),
         {" setattr" + FH, " setattr" + FH},
         builder().be32(0).raw(fattr2()),
         {B1, B1, B1}},
        {"root is gone in version 3", 3, {}, {" nop", " nop"}, {}, {"", "", ""}},
        {"lookup",
         4,
         builder(fh2).raw(string("a")),
         {" lookup" + FH + " \"a\"", " lookup" + FH + " \"a\""},
         dirop,
         {FH, FH + B1, FH + B2}},
        {"readlink",
         5,
         fh2,
         {" readlink" + FH, " readlink" + FH},
         builder().be32(0).raw(string("t")),
         {" \"t\"", " \"t\"", " \"t\""}},
        {"read",
         6,
         builder(fh2).be32(0).be32(8192).be32(0),
         {" read" + FH + " 8192 bytes @ 0", " read" + FH + " 8192 bytes @ 0"},
         builder().be32(0).raw(fattr2()).raw(opaque({1})),
         {"", B1, B2}},
        {"write",
         8,
         builder(fh2).be32(0).be32(512).be32(0).raw(opaque({1, 2, 3, 4})),
         {" write" + FH + " 4 (0) bytes @ 512 (0)", " write" + FH + " 4 (0) bytes @ 512 (0)"},
         builder().be32(0).raw(fattr2()),
         {"", B1, B2}},
        {"create",
         9,
         builder(fh2).raw(string("n")).raw(sattr2),
         {" create" + FH + " \"n\"", " create" + FH + " \"n\""},
         dirop,
         {FH, FH + B1, FH + B2}},
        {"remove",
         10,
         builder(fh2).raw(string("n")),
         {" remove" + FH + " \"n\"", " remove" + FH + " \"n\""},
         builder().be32(0),
         {"", "", ""}},
        {"rename",
         11,
         builder(fh2).raw(string("a")).raw(fh2).raw(string("b")),
         {" rename" + FH + " \"a\" ->" + FH + " \"b\"",
          " rename" + FH + " \"a\" ->" + FH + " \"b\""},
         builder().be32(0),
         {"", "", ""}},
        {"symlink",
         13,
         builder(fh2).raw(string("l")).raw(string("t")).raw(sattr2),
         {" symlink" + FH + " \"l\" ->\"t\"", " symlink" + FH + " \"l\" ->\"t\""},
         builder().be32(0),
         {"", "", ""}},
        {"mkdir",
         14,
         builder(fh2).raw(string("d")).raw(sattr2),
         {" mkdir" + FH + " \"d\"", " mkdir" + FH + " \"d\""},
         dirop,
         {FH, FH + B1, FH + B2}},
        // The first entry's words stand where the offset and size are read:
        // value-follows 1, file id 2, then the name length 1 as the end flag.
        {"readdir",
         16,
         builder(fh2).be32(0).be32(1024),
         {" readdir" + FH + " 1024 bytes @ 0", " readdir" + FH + " 1024 bytes @ 0"},
         builder().be32(0).be32(1).be32(2).raw(string(".")).be32(1).be32(0).be32(1),
         {" offset 0x1 size 2  eof", " offset 0x1 size 2  eof", " offset 0x1 size 2  eof"}},
        {"statfs",
         17,
         fh2,
         {" fsstat" + FH, " fsstat" + FH},
         builder().be32(0).be32(8192).be32(4096).be32(1000).be32(500).be32(400),
         {" tsize 8192 bsize 4096 blocks 1000 bfree 500 bavail 400",
          " tsize 8192 bsize 4096 blocks 1000 bfree 500 bavail 400",
          " tsize 8192 bsize 4096 blocks 1000 bfree 500 bavail 400"}},
        {"a procedure version 2 never had",
         30,
         {},
         {" proc-30", " proc-30"},
         bytes(4, 0),
         {"", "", ""}},
    };
    check_exchanges(2, rows, std::size(rows));
}

TEST(NfsCall, AccessBitsAndStability) {
    struct row {
        uint32_t access;
        std::string expected;
    };
    const row rows[] = {
        {0x03, " NFS_ACCESS_READ|NFS_ACCESS_LOOKUP"},
        {0x3f, " NFS_ACCESS_FULL"},
        {0x40, " 0040"},
        {0x24, " NFS_ACCESS_MODIFY|NFS_ACCESS_EXECUTE"},
        {0, ""},
    };
    for (const row& r : rows) {
        decode_session s;
        const bytes c = nfs_call(1, 3, 4, builder(fh3()).be32(r.access));
        EXPECT_EQ(call_text(s, c), std::to_string(c.size()) + " access" + FH + r.expected);
    }
    // An unknown stability prints as a number.
    decode_session s;
    s.opts.verbosity = 1;
    const bytes c =
        nfs_call(1, 3, 7, builder(fh3()).be64(0).be32(4).be32(9).raw(opaque({1, 2, 3, 4})));
    EXPECT_EQ(call_text(s, c), std::to_string(c.size()) + " write" + FH + " 4 (4) bytes @ 0 <#9>");
}

TEST(NfsFileHandle, KindsGuessedFromTheBytes) {
    const auto handle = [](std::initializer_list<std::pair<int, uint8_t>> set) {
        bytes b(32, 0);
        for (auto [at, v] : set) b[size_t(at)] = v;
        return b;
    };
    bytes counting(32);
    for (size_t i = 0; i < 32; i++) counting[i] = uint8_t(i);
    bytes vms = handle({{0, 0x80}, {22, 0x39}, {23, 0x30}, {26, 0x01}, {27, 0x02}, {14, 0x7f}});
    for (size_t i = 0; i < 5; i++) vms[1 + i] = uint8_t("DISK1"[i]);
    struct row {
        const char* what;
        bytes handle;
        int raw;
        std::string expected;
    };
    const row rows[] = {
        {"raw words", counting, 1,
         " fh[10203:4050607:8090a0b:c0d0e0f:10111213:14151617:18191a1b:1c1d1e1f]"},
        {"SunOS 5", sunos5_handle(), 0, " fh 64,5/12345"},
        {"unknown", counting, 0,
         " fh Unknown/000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"},
        {"VMS", vms, 0, " fh DISK1/" + std::to_string(int32_t(0x01023039))},
        {"Auspex", handle({{6, 7}, {7, 8}, {15, 9}}), 0, " fh 7,8/9"},
        {"4.4BSD", handle({{0, 3}, {1, 4}, {12, 0xff}, {13, 0xff}, {14, 0xff}, {15, 0xff}}), 0,
         " fh 4,3/-1"},
        {"Ultrix", handle({{0, 3}, {1, 4}, {6, 1}, {4, 0x10}}), 0, " fh 4,3/65552"},
        {"SunOS 4", handle({{2, 1}, {3, 2}, {4, 1}, {15, 5}}), 0, " fh 1,2/5"},
        {"IRIX 4", handle({{2, 1}, {3, 2}, {5, 8}, {11, 6}}), 0, " fh 1,2/6"},
        {"OSF/1", handle({{0, 0x05}, {2, 0x30}, {3, 0x01}, {8, 12}, {12, 0x21}}), 0, " fh 19,5/33"},
        {"HP-UX 9", handle({{0, 2}, {3, 3}, {9, 10}, {15, 4}}), 0, " fh 2,3/4"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.nfs_raw_handles = r.raw;
        const bytes c = nfs_call(1, 2, 1, r.handle);
        EXPECT_EQ(call_text(s, c), std::to_string(c.size()) + " getattr" + r.expected) << r.what;
    }
}

TEST(NfsFileHandle, Version3Lengths) {
    struct row {
        const char* what;
        bytes handle;  // with its length word
        int raw;
        std::string expected;
    };
    const row rows[] = {
        {"8-byte handle, raw", opaque({0, 0, 0, 1, 0xab, 0xcd, 0xef, 0x01}), 1, " fh[1:abcdef01]"},
        // A short handle is classified as if zero-filled to 32 bytes.
        {"8-byte handle", opaque({1, 0, 0, 5, 0, 0, 0, 2}), 0,
         " fh Unknown/0100000500000002" + std::string(48, '0')},
        {"empty handle", opaque({}), 1, " fh[]"},
        {"64 bytes, the largest", opaque(bytes(64, 0)), 0, " fh 0,0/0"},
        {"a length beyond 64 bytes", opaque(bytes(68, 0)), 0, " [|nfs]"},
        {"a length of 2^32-1", builder().be32(~0u).zeros(64), 0, " [|nfs]"},
        // The unshown bytes still take their XDR padding.
        {"6-byte handle", builder().be32(6).raw({0, 0, 0, 9, 1, 2}).zeros(2), 1, " fh[9]"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.nfs_raw_handles = r.raw;
        const bytes c = nfs_call(1, 3, 3, builder(r.handle).raw(string("x")));
        const std::string name = r.expected == " [|nfs]" ? "" : " \"x\"";
        EXPECT_EQ(call_text(s, c), std::to_string(c.size()) + " lookup" + r.expected + name)
            << r.what;
    }
}

TEST(NfsReply, ErrorsDenialsAndUnmatchedReplies) {
    const bytes getattr = nfs_call(7, 3, 1, fh3());
    struct row {
        const char* what;
        bytes reply;
        int quiet;
        size_t caplen;
        std::string expected;
    };
    const bytes stale = accepted(7, builder().be32(70).raw(fattr3()));
    const row rows[] = {
        {"stale handle", stale, 0, size_t(-1), "reply ok 112 getattr ERROR: Stale NFS file handle"},
        {"stale, cut after the status: no marker", stale, 0, 30,
         "reply ok 112 getattr ERROR: Stale NFS file handle"},
        {"stale under -q", stale, 1, 30, "reply ok 112 getattr"},
        {"unknown status", accepted(7, builder().be32(12345)), 0, size_t(-1),
         "reply ok 28 getattr ERROR: unk 12345"},
        {"accept status PROG_UNAVAIL", accepted(7, {}, 1), 0, size_t(-1),
         "reply ok 24 getattr PROG_UNAVAIL"},
        {"accept status out of the table", accepted(7, {}, 9), 0, size_t(-1),
         "reply ok 24 getattr ar_stat 9"},
        {"auth error", denied_auth(7, 2), 0, size_t(-1),
         "reply ERR 20: Auth Rejected Credentials (client should begin new session)"},
        {"auth error out of the table", denied_auth(7, 8), 0, size_t(-1),
         "reply ERR 20: Auth Invalid failure code 8"},
        {"auth status cut", denied_auth(7, 2), 0, 16, "reply ERR 20:  [|nfs]"},
        {"version mismatch", denied_mismatch(7, 2, 2), 0, size_t(-1),
         "reply ERR 24: RPC Version mismatch (2-2)"},
        {"another reject status", builder().be32(7).be32(1).be32(1).be32(5), 0, size_t(-1),
         "reply ERR 16: Unknown reason for rejecting rpc message 5"},
        {"another reply status", builder().be32(7).be32(1).be32(4), 0, size_t(-1),
         "reply Unknown rpc response code=4 12"},
        {"reply status cut", builder().be32(7).be32(1).be32(0), 0, 10, " [|nfs]"},
        {"verifier longer than the message",
         accepted(7, {}, 0, builder().be32(1).be32(40).zeros(8)), 0, size_t(-1),
         "reply ok 32 getattr [|nfs]"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.quiet = r.quiet;
        nfs_calls().clear();
        call_text(s, getattr);
        EXPECT_EQ(reply_text(s, r.reply, r.caplen), r.expected) << r.what;
    }
    // A reply whose call was never seen: the length alone.
    decode_session s;
    nfs_calls().clear();
    EXPECT_EQ(reply_text(s, accepted(99, bytes(96, 0))), "reply ok 120");
    // Version 3 FSSTAT with an error: the attributes at -v, nothing after.
    s.opts.verbosity = 1;
    call_text(s, nfs_call(8, 3, 18, fh3()));
    const bytes fsstat = accepted(8, builder().be32(13).raw(post_op()));
    EXPECT_EQ(reply_text(s, fsstat), "reply ok " + std::to_string(fsstat.size()) +
                                         " fsstat ERROR: Permission denied POST:" + A1);
}

TEST(NfsCall, MalformedArgumentsEndWithTheMarker) {
    struct row {
        const char* what;
        bytes call;
        std::string expected;  // after the length
    };
    const row rows[] = {
        {"credential as long as the message",
         call(1, 100003, 3, 1, fh3(), builder().be32(1).be32(1000)), " getattr [|nfs]"},
        {"verifier as long as the message",
         call(1, 100003, 3, 1, fh3(), auth(0), builder().be32(0).be32(1000)), " getattr [|nfs]"},
        {"name length beyond the data",
         nfs_call(1, 3, 3, builder(fh3()).be32(0xfffffffd).text("ab")),
         " lookup" + FH + "  [|nfs]"},
        {"name cut", nfs_call(1, 3, 3, builder(fh3()).be32(8).text("abc")),
         " lookup" + FH + "  [|nfs]"},
        {"access word missing", nfs_call(1, 3, 4, fh3()), " access" + FH + " [|nfs]"},
        {"write data length missing", nfs_call(1, 3, 7, builder(fh3()).be64(0).be32(4).be32(0)),
         " write" + FH + " [|nfs]"},
        {"header cut before the procedure", builder().be32(1).be32(0).be32(2).be32(100003).be32(3),
         " [|nfs]"},
    };
    for (const row& r : rows) {
        decode_session s;
        EXPECT_EQ(call_text(s, r.call), std::to_string(r.call.size()) + r.expected) << r.what;
    }
}

// Every prefix of a message, in a buffer of exactly that size: the text up
// to the point reached and " [|nfs]", or the whole text once all fields it
// shows are in (trailing data such as file contents is never read).
TEST(NfsTruncation, EveryPrefixLength) {
    struct row {
        const char* what;
        uint32_t version;
        uint32_t proc;
        bytes args;
        bytes results;
    };
    const row rows[] = {
        {"v3 lookup", 3, 3, builder(fh3()).raw(string("name")),
         builder().be32(0).raw(fh3()).raw(post_op()).raw(post_op())},
        {"v3 write", 3, 7, builder(fh3()).be64(0).be32(4).be32(1).raw(opaque({1, 2, 3, 4})),
         builder().be32(0).raw(wcc()).be32(4).be32(1).raw(verf8)},
        {"v3 create", 3, 8, builder(fh3()).raw(string("n")).be32(0).raw(mode_only),
         builder().be32(0).be32(1).raw(fh3()).raw(post_op()).raw(wcc())},
        {"v3 symlink", 3, 10, builder(fh3()).raw(string("l")).raw(mode_only).raw(string("t")),
         builder().be32(0).be32(0).raw(wcc())},
        {"v3 fsinfo", 3, 19, fh3(), builder().be32(0).raw(post_op()).zeros(48)},
        {"v3 readdirplus", 3, 17, builder(fh3()).be64(0).raw(verf8).be32(1).be32(2),
         builder().be32(0).raw(post_op()).raw(verf8).be32(0).be32(1)},
        {"v2 lookup", 2, 4, builder(sunos5_handle()).raw(string("n")),
         builder().be32(0).raw(sunos5_handle()).raw(fattr2())},
    };
    for (const row& r : rows) {
        for (int verbosity = 0; verbosity <= 2; verbosity++) {
            for (bool is_reply : {false, true}) {
                decode_session s;
                s.opts.verbosity = verbosity;
                const bytes c = nfs_call(5, r.version, r.proc, r.args);
                const bytes a = accepted(5, r.results);
                const bytes& m = is_reply ? a : c;
                auto text = [&](size_t caplen) {
                    nfs_calls().clear();
                    call_text(s, c);
                    return is_reply ? reply_text(s, a, caplen) : call_text(s, c, caplen);
                };
                const std::string full = text(size_t(-1));
                ASSERT_EQ(full.find("[|nfs]"), std::string::npos) << full;
                for (size_t caplen = 0; caplen < m.size(); caplen++) {
                    const std::string out = text(caplen);
                    SCOPED_TRACE(std::string(r.what) + (is_reply ? " reply" : " call") + " -v" +
                                 std::to_string(verbosity) + " caplen " + std::to_string(caplen) +
                                 ": " + out);
                    const std::string marker = " [|nfs]";
                    if (out.size() >= marker.size() &&
                        out.compare(out.size() - marker.size(), marker.size(), marker) == 0) {
                        const std::string so_far = out.substr(0, out.size() - marker.size());
                        EXPECT_EQ(full.compare(0, so_far.size(), so_far), 0);
                    } else {
                        EXPECT_EQ(out, full);
                    }
                }
            }
        }
    }
}

TEST(NfsCallTable, RepliesMatchTheirCallByXidAndAddresses) {
    decode_session s;
    nfs_calls().clear();
    // Two clients use the same xid for different procedures.
    message_text(s, nfs_request_print, "192.0.2.1", server, nfs_call(7, 3, 1, fh3()));
    message_text(s, nfs_request_print, "192.0.2.3", server, nfs_call(7, 3, 18, fh3()));
    message_text(s, nfs_request_print, "2001:db8::1", "2001:db8::2", nfs_call(7, 3, 5, fh3()));
    s.take();
    const bytes ok = accepted(7, builder().be32(1));
    EXPECT_EQ(message_text(s, nfs_reply_print, server, "192.0.2.3", ok),
              "reply ok 28 fsstat ERROR: Operation not permitted");
    EXPECT_EQ(message_text(s, nfs_reply_print, server, "192.0.2.1", ok),
              "reply ok 28 getattr ERROR: Operation not permitted");
    EXPECT_EQ(message_text(s, nfs_reply_print, "2001:db8::2", "2001:db8::1", ok),
              "reply ok 28 readlink ERROR: Operation not permitted");
    // The same xid from a third address, or back the wrong way, is no answer.
    EXPECT_EQ(message_text(s, nfs_reply_print, "192.0.2.9", "192.0.2.1", ok), "reply ok 28");
    EXPECT_EQ(message_text(s, nfs_reply_print, "192.0.2.1", server, ok), "reply ok 28");
    // An IPv4 address does not match the first bytes of an IPv6 one.
    message_text(s, nfs_request_print, "32.1.13.184", "32.1.13.184", nfs_call(9, 3, 1, fh3()));
    s.take();
    EXPECT_EQ(message_text(s, nfs_reply_print, "2001:db8::", "2001:db8::", accepted(9, {})),
              "reply ok 24");
    EXPECT_EQ(message_text(s, nfs_reply_print, "32.1.13.184", "32.1.13.184", accepted(9, {})),
              "reply ok 24 getattr [|nfs]");
}

TEST(NfsCallTable, FloodOfCallsKeepsOnlyTheLatest) {
    decode_session s;
    nfs_calls().clear();
    const bytes ok = accepted(1, builder().be32(2));
    message_text(s, nfs_request_print, client, server, nfs_call(1, 3, 1, fh3()));
    std::mt19937 random(20);
    for (unsigned i = 0; i < nfs_call_table::capacity - 1; i++)
        message_text(s, nfs_request_print, client, server,
                     nfs_call(uint32_t(random()) | 0x10000, 3, 6, fh3()));
    s.take();
    // Still among the last 64 calls.
    EXPECT_EQ(reply_text(s, ok), "reply ok 28 getattr ERROR: No such file or directory");
    message_text(s, nfs_request_print, client, server, nfs_call(0x20000, 3, 6, fh3()));
    s.take();
    EXPECT_EQ(reply_text(s, ok), "reply ok 28");
    for (unsigned i = 0; i < 10000; i++) {
        const uint32_t xid = uint32_t(random());
        const std::string host = "10." + std::to_string(i % 200) + ".0.1";
        message_text(s, nfs_request_print, host.c_str(), server, nfs_call(xid, 3, 1, fh3()));
        EXPECT_LE(nfs_calls().used(), nfs_call_table::capacity);
    }
    s.take();
    const bytes last = nfs_call(0x30000, 2, 17, sunos5_handle());
    message_text(s, nfs_request_print, client, server, last);
    s.take();
    EXPECT_EQ(nfs_calls().used(), nfs_call_table::capacity);
    EXPECT_EQ(reply_text(s, accepted(0x30000, builder().be32(0).zeros(20))),
              "reply ok 48 fsstat tsize 0 bsize 0 blocks 0 bfree 0 bavail 0");
}

}  // namespace
}  // namespace netsift
