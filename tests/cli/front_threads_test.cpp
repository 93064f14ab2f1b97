// --threads: savefiles decoded on several threads give the text of one
// thread, also when a thread meets another thread's connection and the run
// starts over; the thread count is checked; write errors end as on one.
// --progress never touches the text.
#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "front_cli.h"
#include "traffic.h"

namespace netsift::support {
namespace {

// Mixed traffic of many connections; from record `tunnel_from` on, every
// 97th TCP segment of a connection goes inside VXLAN instead of plain, so
// the tunnel's datagram reaches the state of a connection that plain
// segments also reach.
std::vector<record> mixed_records(int count, int tunnel_from) {
    traffic::mixed_traffic gen(7, 300);
    std::vector<record> out;
    for (int i = 0; i < count; ++i) {
        traffic::kind what;
        record r = gen.next(&what);
        if (i >= tunnel_from && what == traffic::kind::tcp4 && i % 97 == 0) {
            bytes vxlan(8 + r.data.size(), 0);
            vxlan[0] = 0x08;  // I flag (RFC 7348)
            vxlan[6] = 0x2a;  // VNI 42
            std::copy(r.data.begin(), r.data.end(), vxlan.begin() + 8);
            r.data = eth_ipv4_udp("198.51.100.1", "198.51.100.2", uint16_t(49152 + i % 1000),
                                  4789, vxlan);
        }
        out.push_back(r);
    }
    return out;
}

cli_result run(const std::vector<std::string>& options, const std::string& threads,
               const std::vector<std::string>& input) {
    std::vector<std::string> args = options;
    args.push_back("--threads=" + threads);
    args.insert(args.end(), input.begin(), input.end());
    return netsift(args);
}

void expect_same_as_one_thread(const std::vector<std::string>& options,
                               const std::vector<std::string>& input,
                               const std::vector<std::string>& counts = {"2", "8"}) {
    const cli_result one = run(options, "1", input);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_NE(one.out, "");
    for (const std::string& n : counts) {
        const cli_result many = run(options, n, input);
        std::string shown;
        for (const std::string& a : options) shown += a + " ";
        EXPECT_EQ(many.status, one.status) << shown << "--threads=" << n;
        EXPECT_EQ(many.err, one.err) << shown << "--threads=" << n;
        EXPECT_TRUE(many.out == one.out) << shown << "--threads=" << n << ": text differs";
    }
}

TEST(FrontThreads, TextIsThatOfOneThreadInEveryStyle) {
    scratch_dir dir;
    const std::string file = dir.file("mixed.pcap");
    write_savefile(file, DLT_EN10MB, mixed_records(6000, 0));
    const std::vector<std::vector<std::string>> option_sets = {
        {"-n"},        {"-nv"},           {"-nvvv"},  {"-nS"},
        {"-n", "-ttt"}, {"-n", "-ttttt"}, {"-n", "--number"},
        {"-nx"},       {"-n", "-c", "2500", "tcp", "or", "icmp"},
    };
    for (const auto& options : option_sets) expect_same_as_one_thread(options, {"-r", file});
}

// A packet that reaches a connection another thread owns makes the run
// start over on one thread: the text already written is not written again,
// and -V's banners are not repeated.
TEST(FrontThreads, StartingOverOnOneThreadKeepsTheText) {
    scratch_dir dir;
    const std::string plain = dir.file("plain.pcap"), late = dir.file("late.pcap");
    write_savefile(plain, DLT_EN10MB, mixed_records(3000, 1 << 30));
    // Two batches of 4096 packets are written before the first tunnel.
    write_savefile(late, DLT_EN10MB, mixed_records(10000, 9000));
    const std::string list = dir.write("list", plain + "\n" + late + "\n");
    setenv("NETSIFT_TEST_KEY_TUNNELS", "1", 1);
    expect_same_as_one_thread({"-nv"}, {"-r", late}, {"4"});
    expect_same_as_one_thread({"-n", "--number", "-ttt"}, {"-V", list}, {"4"});
    unsetenv("NETSIFT_TEST_KEY_TUNNELS");
}

void expect_read_as_libpcap_reads(const std::string& file,
                                  const std::vector<std::vector<std::string>>& option_sets,
                                  const std::string& what) {
    for (const auto& options : option_sets) {
        const cli_result one = run(options, "1", {"-r", file});
        const cli_result many = run(options, "3", {"-r", file});
        std::string shown = what + ":";
        for (const std::string& a : options) shown += " " + a;
        EXPECT_EQ(many.status, one.status) << shown;
        EXPECT_EQ(many.err, one.err) << shown;
        EXPECT_TRUE(many.out == one.out) << shown << ": text differs\n"
                                         << many.out.substr(0, 400) << "\n---\n"
                                         << one.out.substr(0, 400);
    }
}

TEST(FrontThreads, RecordsAreReadAsLibpcapReadsThem) {
    scratch_dir dir;
    const std::vector<std::vector<std::string>> styles = {
        {"-n", "-tt"}, {"-n", "-ttttt"}, {"-n", "--time-stamp-precision=nano", "-tt"}};
    // Time stamps beyond 2^31 seconds and fractions beyond a second.
    std::vector<raw_record> odd_times = {
        datagram(0x7fffffff, 999999, 10), datagram(0x80000000, 1000000, 10),
        datagram(0xffffffff, 0xffffffff, 10), datagram(0, 0x80000000, 10),
        datagram(1700000000, 5, 10)};
    const std::string times = dir.write("times.pcap", raw_savefile(odd_times));
    expect_read_as_libpcap_reads(times, styles, "odd time stamps");
    const std::string nano = dir.write("nano.pcap", raw_savefile(odd_times, 0xa1b23c4d));
    expect_read_as_libpcap_reads(nano, styles, "nanosecond file");
    const std::string swapped =
        dir.write("swapped.pcap", raw_savefile(odd_times, 0xa1b2c3d4, 262144, true));
    expect_read_as_libpcap_reads(swapped, {{"-n", "-tt"}}, "swapped file");

    // A record longer than the file's snapshot length, one longer than any
    // snapshot length, a zero snapshot length in the file header.
    std::vector<raw_record> base = {datagram(1, 0, 10), datagram(2, 0, 200), datagram(3, 0, 10)};
    expect_read_as_libpcap_reads(dir.write("over-snaplen.pcap", raw_savefile(base, 0xa1b2c3d4, 100)),
                                 {{"-n"}, {"-nx"}}, "caplen over snaplen");
    std::vector<raw_record> huge = base;
    huge[1].caplen = 300000;
    huge[1].data.resize(300000);
    expect_read_as_libpcap_reads(dir.write("huge.pcap", raw_savefile(huge)), {{"-n"}},
                                 "caplen over the largest snapshot");
    expect_read_as_libpcap_reads(dir.write("zero-snaplen.pcap", raw_savefile(base, 0xa1b2c3d4, 0)),
                                 {{"-n"}}, "zero snaplen");

    // Files cut inside a record's data and inside a record header.
    std::string cut = raw_savefile(base);
    expect_read_as_libpcap_reads(dir.write("cut-data.pcap", cut.substr(0, cut.size() - 5)),
                                 {{"-n"}}, "cut in the data");
    expect_read_as_libpcap_reads(
        dir.write("cut-header.pcap", cut + std::string("\x01\x02\x03\x04\x05\x06", 6)), {{"-n"}},
        "cut in a header");
}

// Records cross the blocks the file is read in (about a megabyte), the
// largest packet a savefile holds among them; a filter and a count.
TEST(FrontThreads, RecordsAcrossReadingBlocks) {
    scratch_dir dir;
    std::vector<raw_record> records;
    for (uint32_t i = 0; i < 3000; ++i)
        records.push_back(datagram(1000 + i, i, 40 + (i * 7919) % 1400));
    for (size_t at : {700u, 1400u, 2100u}) {
        raw_record& r = records[at];
        r.data.resize(262144);
        r.caplen = 262144;
        r.length = 262144;
    }
    const std::string file = dir.write("blocks.pcap", raw_savefile(records));
    ASSERT_GT(file_content(file).size(), size_t(3) << 20);
    expect_read_as_libpcap_reads(file,
                                 {{"-n", "-x"},
                                  {"-n", "-c", "1500", "udp", "and", "greater", "1000"},
                                  {"-n", "-c", "5000"}},
                                 "across blocks");

    // An odd record early in a file of many blocks, while blocks are read
    // ahead of it, then the next file of a -V list.
    std::vector<raw_record> odd_one;
    for (uint32_t i = 0; i < 14000; ++i)
        odd_one.push_back(datagram(5000 + i, i, 40 + (i * 7919) % 1400));
    odd_one[1500].data.resize(4000);
    odd_one[1500].caplen = 4000;
    odd_one[1500].length = 4000;
    const std::string odd = dir.write("odd.pcap", raw_savefile(odd_one, 0xa1b2c3d4, 3000));
    ASSERT_GT(file_content(odd).size(), size_t(10) << 20);
    const std::string list = dir.write("list", odd + "\n" + file + "\n");
    const cli_result one = run({"-n"}, "1", {"-V", list});
    const cli_result many = run({"-n"}, "3", {"-V", list});
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
    EXPECT_TRUE(many.out == one.out) << "an odd record, then another file";
}

TEST(FrontThreads, ThreadCountsOutsideOneTo256AreRefused) {
    scratch_dir dir;
    const std::string file = make_capture(dir, "in.pcap", 2);
    for (const char* bad : {"0", "257", "-1", "x", "2x", ""}) {
        const cli_result res = netsift({std::string("--threads=") + bad, "-r", file});
        EXPECT_EQ(res.status, 1) << bad;
        EXPECT_EQ(res.err, std::string("netsift: invalid number of threads ") + bad + "\n");
    }
    EXPECT_EQ(netsift({"--threads=auto", "-tt", "-r", file}).out, epoch_lines(1, 2));
    EXPECT_EQ(netsift({"--threads", "256", "-tt", "-r", file}).out, epoch_lines(1, 2));
    // Standard input is read on one thread.
    EXPECT_EQ(netsift({"--threads=4", "-tt", "-r", "-"}, {.input = file_content(file)}).out,
              epoch_lines(1, 2));
}

TEST(FrontThreads, FailedWriteEndsAsOnOneThread) {
    scratch_dir dir;
    const std::string file = dir.file("mixed.pcap");
    write_savefile(file, DLT_EN10MB, mixed_records(20000, 0));
    const cli_result one = netsift({"-n", "-r", file}, {.stdout_path = "/dev/full"});
    const cli_result many =
        netsift({"-n", "--threads=4", "-r", file}, {.stdout_path = "/dev/full"});
    EXPECT_EQ(one.status, 1);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
}

// A stop signal in the middle of a threaded run ends it as on one thread:
// status 0, the closing empty line, and before it whole packets only, the
// first ones of the one-thread text.
TEST(FrontThreads, AStopSignalLeavesWholePacketsOnly) {
    scratch_dir dir;
    const std::string file = dir.file("mixed.pcap");
    write_savefile(file, DLT_EN10MB, mixed_records(60000, 0));
    const cli_result whole = netsift({"-nvvv", "-r", file});
    ASSERT_EQ(whole.status, 0);
    for (int sig : {SIGINT, SIGTERM}) {
        background_cli run({NETSIFT_BINARY, "-nvvv", "--threads=2", "-r", file});
        ASSERT_TRUE(run.wait_for_out("\n")) << run.err();
        run.signal(sig);
        const cli_result res = run.finish();
        EXPECT_EQ(res.status, 0) << sig;
        ASSERT_GE(res.out.size(), 1u);
        if (res.out.size() == whole.out.size() + 1) continue;  // done before the signal
        ASSERT_EQ(res.out.substr(res.out.size() - 2), "\n\n") << sig;
        const std::string printed = res.out.substr(0, res.out.size() - 1);
        ASSERT_LT(printed.size(), whole.out.size()) << sig;
        EXPECT_TRUE(whole.out.compare(0, printed.size(), printed) == 0) << sig;
        // It ends where a packet ends: the next packet's line starts there.
        EXPECT_NE(whole.out[printed.size()], '\t') << sig;
        EXPECT_NE(whole.out[printed.size()], ' ') << sig;
    }
}

// The progress line goes to standard error only, and a read shorter than
// its first update leaves no trace of it; with -w the savefile is the same.
TEST(FrontThreads, TheProgressLineLeavesTheTextAlone) {
    scratch_dir dir;
    const std::string file = dir.file("mixed.pcap");
    write_savefile(file, DLT_EN10MB, mixed_records(3000, 1 << 30));
    const cli_result plain = netsift({"-n", "-r", file});
    for (const char* threads : {"--threads=1", "--threads=4"}) {
        const cli_result shown = netsift({"-n", "--progress", threads, "-r", file});
        EXPECT_EQ(shown.status, 0);
        EXPECT_TRUE(shown.out == plain.out) << threads;
        EXPECT_EQ(shown.err.find("\r"), std::string::npos) << shown.err;
    }
    const std::string copy = dir.file("copy.pcap");
    const cli_result written = netsift({"--progress", "-r", file, "-w", copy});
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(file_content(copy), file_content(file));
}

}  // namespace
}  // namespace netsift::support
