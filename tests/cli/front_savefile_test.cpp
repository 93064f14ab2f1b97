// Savefile sources: -r (also from standard input), -V lists, -F filter files,
// -c, -d, --number, the banners, unsupported link types, cut-off files and
// failed writes to standard output.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "front_cli.h"

namespace netsift::support {
namespace {

TEST(FrontSavefile, PrintsOneLinePerPacketAfterTheBanner) {
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 3);
    cli_result res = netsift({"-tt", "-r", file});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, epoch_lines(1, 3));
    // No "listening on" banner and no statistics for a savefile.
    EXPECT_EQ(res.err, reading_banner(file));

    cli_result two = netsift({"-tt", "-c", "2", "-r", file});
    EXPECT_EQ(two.status, 0);
    EXPECT_EQ(two.out, epoch_lines(1, 2));

    cli_result numbered = netsift({"--number", "-tt", "-r", file});
    EXPECT_EQ(numbered.out, "    1  1.000001 \n    2  2.000002 \n    3  3.000003 \n");
    EXPECT_EQ(netsift({"-#", "-t", "-r", file}).out, "    1  \n    2  \n    3  \n");
}

TEST(FrontSavefile, ReadsASavefileFromStandardInput) {
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 2);
    cli_result res = netsift({"-tt", "-r", "-"}, {.input = file_content(file)});
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, epoch_lines(1, 2));
    EXPECT_EQ(res.err, reading_banner("-"));
}

TEST(FrontSavefile, UnreadableFilesEndWithLibpcapsText) {
    scratch_dir dir;
    cli_result missing = netsift({"-r", dir.file("none.pcap")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "netsift: " + dir.file("none.pcap") + ": No such file or directory\n");

    std::string junk = dir.write("junk.pcap", std::string(64, 'x'));
    cli_result bad = netsift({"-r", junk});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err.rfind("netsift: ", 0), 0u) << bad.err;
    EXPECT_EQ(bad.out, "");
}

TEST(FrontSavefile, CutOffRecordIsALoopErrorAfterTheCompletePackets) {
    scratch_dir dir;
    std::string whole = file_content(make_capture(dir, "in.pcap", 3));
    // Drop the last 5 bytes of the third record's data.
    std::string cut = dir.write("cut.pcap", whole.substr(0, whole.size() - 5));
    cli_result res = netsift({"-tt", "-r", cut});
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, epoch_lines(1, 2));
    EXPECT_EQ(res.err.rfind(reading_banner(cut) + "netsift: pcap_loop: ", 0), 0u) << res.err;
    EXPECT_EQ(res.err.back(), '\n');
}

TEST(FrontSavefile, LinkTypeWithoutDecoderIsRefusedBeforeThePackets) {
    scratch_dir dir;
    // DOCSIS: libpcap has a name for it, netsift no decoder.
    std::string named = make_capture(dir, "docsis.pcap", 2, 143);
    cli_result res = netsift({"-r", named});
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "");
    EXPECT_EQ(res.err,
              reading_banner(named, 143) +
                  "netsift: packet printing is not supported for link type DOCSIS: use -w\n");

    std::string unnamed = make_capture(dir, "odd.pcap", 1, 4000);
    cli_result odd = netsift({"-r", unnamed});
    EXPECT_EQ(odd.status, 1);
    // The banner's numeric form; libpcap's filter compiler refuses the type
    // before a decoder is looked for.
    EXPECT_EQ(odd.err.rfind("reading from file " + unnamed + ", link-type 4000\nnetsift: ", 0), 0u)
        << odd.err;
    EXPECT_EQ(odd.out, "");
}

TEST(FrontSavefile, FailedWriteToStandardOutputIsAnError) {
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 3);
    cli_result res = netsift({"-tt", "-r", file}, {.stdout_path = "/dev/full"});
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.err,
              reading_banner(file) + "netsift: Unable to write output: No space left on device\n");

    // Line by line the first packet's write already fails.
    cli_result lines = netsift({"-l", "-tt", "-r", file}, {.stdout_path = "/dev/full"});
    EXPECT_EQ(lines.status, 1);
    EXPECT_NE(lines.err.find("Unable to write output: No space left on device"), std::string::npos);
}

// -w writes each record as it was read: time stamps beyond 2^31 seconds and
// fractions beyond a second, at microsecond and at nanosecond precision,
// and packets longer than a stdio buffer's room, to a file and to standard
// output.
TEST(FrontSavefile, WrittenRecordsAreTheRecordsRead) {
    scratch_dir dir;
    std::vector<raw_record> records = {
        datagram(0x7fffffff, 999999, 10), datagram(0x80000000, 1000000, 10),
        datagram(0xffffffff, 0xffffffff, 10), datagram(0, 0x80000000, 0),
        datagram(1700000000, 5, 1400)};
    for (uint32_t i = 0; i < 3000; ++i) records.push_back(datagram(i, i, (i * 7919) % 1400));
    records[2000].data.resize(200000);
    records[2000].caplen = records[2000].length = 200000;
    for (const auto& [magic, options] :
         std::vector<std::pair<uint32_t, std::vector<std::string>>>{
             {0xa1b2c3d4, {}}, {0xa1b23c4d, {"--time-stamp-precision=nano"}}}) {
        const std::string in = dir.write("in.pcap", raw_savefile(records, magic));
        const std::string out = dir.file("out.pcap");
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-r", in, "-w", out});
        const cli_result res = netsift(args);
        ASSERT_EQ(res.status, 0) << res.err;
        EXPECT_TRUE(file_content(out) == file_content(in)) << std::hex << magic;
        args.back() = "-";
        const cli_result piped = netsift(args);
        ASSERT_EQ(piped.status, 0) << piped.err;
        EXPECT_TRUE(piped.out == file_content(in)) << std::hex << magic << " to standard output";
    }
}

TEST(FrontSavefile, FilterWordsAndFilterFiles) {
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 5);  // 10 to 50 bytes
    cli_result words = netsift({"-tt", "-r", file, "greater", "30"});
    EXPECT_EQ(words.status, 0) << words.err;
    EXPECT_EQ(words.out, epoch_lines(3, 5));

    // A comment holding text that would not compile; the words after the
    // options are ignored when -F is given.
    std::string filter = dir.write("filter", "greater 30 # and ((( junk\nand less 40\n");
    cli_result from_file = netsift({"-tt", "-F", filter, "-r", file, "less", "10"});
    EXPECT_EQ(from_file.status, 0) << from_file.err;
    EXPECT_EQ(from_file.out, epoch_lines(3, 4));

    cli_result missing = netsift({"-F", dir.file("nofilter"), "-r", file});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, reading_banner(file) + "netsift: can't open " + dir.file("nofilter") +
                               ": No such file or directory\n");

    cli_result bad = netsift({"-r", file, "greater", "(("});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err.rfind(reading_banner(file) + "netsift: ", 0), 0u) << bad.err;
}

TEST(FrontSavefile, FilterDumpPrintsTheProgramAndExits) {
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 5);
    struct row {
        const char* flag;
        const char* starts;
    } rows[] = {{"-d", "(000) "}, {"-dd", "{ 0x"}, {"-ddd", "4\n"}};
    for (const row& r : rows) {
        cli_result res = netsift({r.flag, "-r", file, "greater", "30"});
        EXPECT_EQ(res.status, 0) << r.flag;
        EXPECT_EQ(res.out.rfind(r.starts, 0), 0u) << r.flag << ": " << res.out;
        EXPECT_EQ(res.out.find("1.000001"), std::string::npos);  // no packets
    }
}

TEST(FrontSavefile, PrivilegeDropOnlyFromRoot) {
    scratch_dir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    std::string file = make_capture(dir, "in.pcap", 1);
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    // Not root: -Z is ignored without a word.
    std::vector<std::string> unprivileged = {NETSIFT_BINARY, "-Z", "root", "-tt", "-r", file};
    if (geteuid() == 0) {
        if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "SKIP: needs setpriv";
        unprivileged.insert(unprivileged.begin(), {"/usr/bin/setpriv", "--reuid=65534",
                                                   "--regid=65534", "--clear-groups"});
        cli_result dropped = netsift({"-Z", "nobody", "-tt", "-r", file});
        EXPECT_EQ(dropped.status, 0) << dropped.err;
        EXPECT_EQ(dropped.err, reading_banner(file) + "dropped privs to nobody\n");
        EXPECT_EQ(dropped.out, epoch_lines(1, 1));

        cli_result unknown = netsift({"-Z", "no-such-user-xyz", "-r", file});
        EXPECT_EQ(unknown.status, 1);
        EXPECT_EQ(unknown.err,
                  reading_banner(file) + "netsift: Couldn't find user 'no-such-user-xyz'\n");
        EXPECT_EQ(unknown.out, "");
    }
    cli_result ignored = run_cli(unprivileged);
    EXPECT_EQ(ignored.status, 0) << ignored.err;
    EXPECT_EQ(ignored.err, reading_banner(file));
    EXPECT_EQ(ignored.out, epoch_lines(1, 1));
}

// Opens the FIFO for writing once netsift has opened it for reading.
int open_fifo_writer(const std::string& path) {
    for (int i = 0; i < 1000; ++i) {
        int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, 0);
            return fd;
        }
        usleep(10000);
    }
    return -1;
}

TEST(FrontSavefile, SignalsWhileASavefileReadWaitsOnAPipe) {
    scratch_dir dir;
    const std::string capture = file_content(make_capture(dir, "in.pcap", 1));
    struct row {
        int sig;
        int status;
        const char* out;
    } rows[] = {
        // A stop signal breaks the loop: the closing empty line, status 0.
        {SIGINT, 0, "1.000001 \n\n"},
        {SIGTERM, 0, "1.000001 \n\n"},
        {SIGHUP, 0, "1.000001 \n\n"},
        // Statistics are for live captures only; SIGUSR1 keeps its default action.
        {SIGUSR1, 128 + SIGUSR1, "1.000001 \n"},
    };
    for (const row& r : rows) {
        std::string fifo = dir.file("fifo" + std::to_string(r.sig));
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        background_cli run({NETSIFT_BINARY, "-l", "-tt", "-r", fifo});
        int fd = open_fifo_writer(fifo);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, capture.data(), capture.size()), ssize_t(capture.size()));
        ASSERT_TRUE(run.wait_for_out("1.000001 \n")) << run.err();
        run.signal(r.sig);
        cli_result res = run.finish();
        close(fd);
        EXPECT_EQ(res.status, r.status) << r.sig;
        EXPECT_EQ(res.out, r.out) << r.sig;
        EXPECT_EQ(res.err, reading_banner(fifo)) << r.sig;
    }
}

TEST(FrontSavefile, HangupStaysIgnoredWhenStartedIgnored) {
    scratch_dir dir;
    const std::string whole = file_content(make_capture(dir, "in.pcap", 2));
    const size_t first_end = 24 + 16 + 10;  // file header and the first record
    std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A netsift that wrongly stopped makes the second write fail, not kill the test.
    signal(SIGPIPE, SIG_IGN);
    // As under nohup: SIGHUP ignored when netsift starts.
    background_cli run(
        {"/bin/sh", "-c", "trap '' HUP; exec \"$0\" -l -tt -r \"$1\"", NETSIFT_BINARY, fifo});
    int fd = open_fifo_writer(fifo);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, whole.data(), first_end), ssize_t(first_end));
    ASSERT_TRUE(run.wait_for_out("1.000001 \n")) << run.err();
    run.signal(SIGHUP);
    usleep(100000);
    // Still reading: the second packet comes through.
    ASSERT_EQ(write(fd, whole.data() + first_end, whole.size() - first_end),
              ssize_t(whole.size() - first_end));
    close(fd);
    cli_result res = run.finish();
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, epoch_lines(1, 2));
}

class FrontFileList : public ::testing::Test {
  protected:
    std::string list(const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& n : names) text += n + "\n";
        return dir.write("list", text);
    }
    scratch_dir dir;
};

TEST_F(FrontFileList, CountAppliesPerFileAndNumbersGoOn) {
    std::string a = make_capture(dir, "a.pcap", 3, ppp_bsdos, 1);
    std::string b = make_capture(dir, "b.pcap", 1, ppp_bsdos, 7);
    std::string c = make_capture(dir, "c.pcap", 3, ppp_bsdos, 4);
    cli_result res = netsift({"-#", "-tt", "-c", "2", "-V", list({a, b, c})});
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out,
              "    1  1.000001 \n    2  2.000002 \n"
              "    3  7.000007 \n"
              "    4  4.000004 \n    5  5.000005 \n");
    EXPECT_EQ(res.err, reading_banner(a) + reading_banner(b) + reading_banner(c));
}

TEST_F(FrontFileList, ListFromStandardInput) {
    std::string a = make_capture(dir, "a.pcap", 1);
    cli_result res = netsift({"-tt", "-V", "-"}, {.input = a + "\n" + a + "\n"});
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, epoch_lines(1, 1) + epoch_lines(1, 1));
}

TEST_F(FrontFileList, EmptyListMissingListAndMissingSavefile) {
    std::string empty = dir.write("empty", "");
    cli_result nothing = netsift({"-V", empty});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_EQ(nothing.err, "netsift: Nothing in " + empty + "\n");

    cli_result no_list = netsift({"-V", dir.file("nolist")});
    EXPECT_EQ(no_list.status, 1);
    EXPECT_EQ(no_list.err, "netsift: Unable to open file: No such file or directory\n");

    std::string a = make_capture(dir, "a.pcap", 2);
    cli_result gone = netsift({"-tt", "-V", list({a, dir.file("gone.pcap")})});
    EXPECT_EQ(gone.status, 1);
    EXPECT_EQ(gone.out, epoch_lines(1, 2));
    EXPECT_EQ(gone.err, reading_banner(a) + "netsift: " + dir.file("gone.pcap") +
                            ": No such file or directory\n");
}

TEST_F(FrontFileList, LinkTypeChangeSwitchesTheDecoderOrStopsTheWriter) {
    std::string a = make_capture(dir, "a.pcap", 1);
    std::string user = make_capture(dir, "user.pcap", 1, 143);
    std::string l = list({a, user});
    // Printing: the new link type needs its own decoder, which DOCSIS lacks.
    cli_result print = netsift({"-tt", "-V", l});
    EXPECT_EQ(print.status, 1);
    EXPECT_EQ(print.out, epoch_lines(1, 1));
    EXPECT_EQ(print.err,
              reading_banner(a) +
                  "netsift: packet printing is not supported for link type DOCSIS: use -w\n");

    cli_result write = netsift({"-V", l, "-w", dir.file("out.pcap")});
    EXPECT_EQ(write.status, 1);
    EXPECT_EQ(write.err,
              reading_banner(a) + "netsift: " + user + ": new dlt does not match original\n");
}

// The second savefile of the list is a FIFO: netsift waits in its open, with
// no capture to break, when the stop signal comes. The stop still holds.
TEST_F(FrontFileList, StopSignalWhileTheNextFileOpensEndsTheList) {
    std::string a = make_capture(dir, "a.pcap", 1);
    std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string c = make_capture(dir, "c.pcap", 1, ppp_bsdos, 3);
    background_cli run({NETSIFT_BINARY, "-l", "-tt", "-V", list({a, fifo, c})});
    ASSERT_TRUE(run.wait_for_out("1.000001 \n")) << run.err();
    usleep(200000);  // into the open of the FIFO
    run.signal(SIGINT);
    usleep(100000);
    int fd = open_fifo_writer(fifo);
    ASSERT_GE(fd, 0);
    const std::string second = file_content(make_capture(dir, "b.pcap", 1, ppp_bsdos, 2));
    ASSERT_EQ(write(fd, second.data(), second.size()), ssize_t(second.size()));
    close(fd);
    cli_result res = run.finish();
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, "1.000001 \n\n");
    EXPECT_EQ(res.err, reading_banner(a) + reading_banner(fifo));
}

TEST_F(FrontFileList, LinkTypeChangeRecompilesTheFilter) {
    // Ethernet frames in the second file: the filter "greater 30" must be
    // compiled again for the new link type and still hold.
    std::string a = make_capture(dir, "a.pcap", 4);
    std::string eth = dir.file("eth.pcap");
    bytes small = ether_frame(mac_addr("02:00:00:00:00:01"), mac_addr("02:00:00:00:00:02"), 0x88b5,
                              bytes(4, 0));
    bytes big = ether_frame(mac_addr("02:00:00:00:00:01"), mac_addr("02:00:00:00:00:02"), 0x88b5,
                            bytes(40, 0));
    write_savefile(eth, DLT_EN10MB, {record{20, 0, small, 0, 0}, record{21, 0, big, 0, 0}});
    cli_result res = netsift({"-#", "-tt", "-V", list({a, eth}), "greater", "30"});
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.err, reading_banner(a) + reading_banner(eth, DLT_EN10MB));
    // Packets 3 and 4 of the first file, then only the big frame.
    EXPECT_EQ(res.out.substr(0, 51), "    1  3.000003 \n    2  4.000004 \n    3  21.000000 ");
    EXPECT_EQ(res.out.find("20.000000"), std::string::npos) << res.out;
    EXPECT_EQ(res.out.find("    4  "), std::string::npos) << res.out;
}

}  // namespace
}  // namespace netsift::support
