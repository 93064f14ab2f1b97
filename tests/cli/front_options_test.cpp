// Options: validation and messages at the moment each is read, the checks
// after parsing and their order, help, version and unknown options.
#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "front_cli.h"
#include "streamed_run.h"

namespace netsift::support {
namespace {

std::string version_text() {
    return std::string("netsift version ") + NETSIFT_VERSION + "\n" + pcap_lib_version() + "\n";
}

std::string usage_text() {
    return version_text() +
           "Usage: netsift [-aAbdDefhHIJKlLnNOpqStuUvxX#] [ -B size ] [ -c count ]\n"
           "\t\t[ -C file_size ] [ -E algo:secret ] [ -F file ] [ -G seconds ]\n"
           "\t\t[ -i interface ] [ -j tstamptype ] [ -M secret ] [ --number ]\n"
           "\t\t[ -Q in|out|inout ]\n"
           "\t\t[ -r file ] [ -s snaplen ] [ --time-stamp-precision precision ]\n"
           "\t\t[ --immediate-mode ] [ -T type ] [ --version ] [ -V file ]\n"
           "\t\t[ -w file ] [ -W filecount ] [ -y datalinktype ] [ -z postrotate-command ]\n"
           "\t\t[ -Z user ] [ --threads N|auto ] [ --progress | --no-progress ]\n"
           "\t\t[ expression ]\n";
}

TEST(FrontOptions, InvalidArgumentsEndWithTheirMessage) {
    struct row {
        std::vector<std::string> args;
        std::string message;  // after "netsift: "
    } rows[] = {
        {{"-B", "0"}, "invalid packet buffer size 0"},
        {{"-B", "2097152"}, "invalid packet buffer size 2097152"},
        {{"-B", "4294967297"}, "invalid packet buffer size 4294967297"},  // no wrap to 1
        {{"--buffer-size=x"}, "invalid packet buffer size x"},
        {{"-c", "0"}, "invalid packet count 0"},
        {{"-c", "-5"}, "invalid packet count -5"},
        {{"-C", "2148"}, "invalid file size 2148"},
        {{"-C", "0"}, "invalid file size 0"},
        {{"-C", "abc"}, "invalid file size abc"},
        {{"-G", "-1"}, "invalid number of seconds -1"},
        {{"-W", "0"}, "invalid number of output files 0"},
        {{"-s", "262145"}, "invalid snaplen 262145"},
        {{"-s", "-1"}, "invalid snaplen -1"},
        {{"-s", "12k"}, "invalid snaplen 12k"},
        {{"-s", ""}, "invalid snaplen "},
        {{"--snapshot-length=99999999999999999999"}, "invalid snaplen 99999999999999999999"},
        {{"-Q", "sideways"}, "unknown capture direction `sideways'"},
        {{"--direction", "i"}, "unknown capture direction `i'"},
        {{"-T", "nosuch"}, "unknown packet type `nosuch'"},
        {{"-j", "no_such_type"}, "invalid time stamp type no_such_type"},
        {{"-y", "NO_SUCH_DLT"}, "invalid data link type NO_SUCH_DLT"},
        {{"--time-stamp-precision=Nano"}, "unsupported time stamp precision"},
        {{"--time-stamp-precision=milli"}, "unsupported time stamp precision"},
        {{"-i", "0"}, "Invalid adapter index"},
        {{"-i", "-3"}, "Invalid adapter index"},
        {{"-i", "100000"}, "Invalid adapter index"},
        // The first bad option stops the parse.
        {{"-c", "0", "-B", "0"}, "invalid packet count 0"},
        // After parsing, in order.
        {{"-tttttt", "-r", "x.pcap"}, "only -t, -tt, -ttt, -tttt and -ttttt are supported"},
        {{"-f", "-r", "a"}, "-f can not be used with -V or -r"},
        {{"-f", "-V", "a"}, "-f can not be used with -V or -r"},
        {{"-f", "-r", "a", "-V", "b"}, "-f can not be used with -V or -r"},
        {{"-r", "a", "-V", "b"}, "-V and -r are mutually exclusive."},
    };
    for (const row& r : rows) {
        std::string shown;
        for (const std::string& a : r.args) shown += "'" + a + "' ";
        cli_result res = netsift(r.args);
        EXPECT_EQ(res.status, 1) << shown;
        EXPECT_EQ(res.err, "netsift: " + r.message + "\n") << shown;
        EXPECT_EQ(res.out, "") << shown;
    }
}

TEST(FrontOptions, AcceptedArgumentsRunOn) {
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 2);
    // Each of these is valid, so the savefile is read and printed as usual.
    const std::vector<std::vector<std::string>> rows = {
        {"-s", "0"},
        {"-s", "0x100"},
        {"-s", "0400"},
        {"-s", "262144"},
        {"-G", "0"},
        {"-T", "RTP"},
        {"-T", "Pgm_Zmtp1"},
        {"-Q", "IN"},
        {"-Q", "inOUT"},
        {"-B", "2097151"},
        {"-C", "2147"},
        {"-W", "1"},
        {"--time-stamp-precision=micro"},
        {"-c", "5"},
        {"-a", "-b", "-e", "-K", "-N"},
        {"--no-optimize"},
        {"-y", "EN10MB"},
        {"-j", "host"},
        {"-i", "eth0"},
        {"-i", "3com"},
        {"-p", "-I", "--immediate-mode", "-J", "-L"},  // live-only options are ignored
    };
    for (std::vector<std::string> args : rows) {
        std::string shown;
        for (const std::string& a : args) shown += "'" + a + "' ";
        args.insert(args.end(), {"-tt", "-r", file});
        cli_result res = netsift(args);
        EXPECT_EQ(res.status, 0) << shown << res.err;
        EXPECT_EQ(res.out, epoch_lines(1, 2)) << shown;
        EXPECT_EQ(res.err, reading_banner(file)) << shown;
    }
}

TEST(FrontOptions, NanosecondPrecisionScalesTheFraction) {
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 1);
    cli_result res = netsift({"--time-stamp-precision=nanoseconds", "-tt", "-r", file});
    EXPECT_EQ(res.status, 0) << res.err;
    EXPECT_EQ(res.out, "1.000001000 \n");
}

TEST(FrontOptions, HelpVersionAndUnknownOptions) {
    cli_result help = netsift({"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, usage_text());
    EXPECT_EQ(help.out, "");
    EXPECT_EQ(netsift({"--help"}).err, usage_text());

    cli_result version = netsift({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, version_text());
    EXPECT_EQ(version.out, "");

    cli_result y = netsift({"-Y"});
    EXPECT_EQ(y.status, 1);
    EXPECT_EQ(y.err, usage_text());

    // The C library's own diagnostic comes first; its wording is its own.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"-g"}, {"--no-such-option"}, {"-c"}, {"-r"}}) {
        cli_result res = netsift(args);
        EXPECT_EQ(res.status, 1) << args[0];
        ASSERT_GT(res.err.size(), usage_text().size()) << args[0];
        EXPECT_EQ(res.err.substr(res.err.size() - usage_text().size()), usage_text()) << args[0];
    }
}

TEST(FrontOptions, WarningsAndIgnoredOptionsLetTheRunGoOn) {
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 1);
    cli_result res = netsift({"-E", "x", "-M", "secret", "-m", "IF-MIB", "-tt", "-r", file});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.err,
              "netsift: WARNING: crypto code not compiled in\n"
              "netsift: WARNING: crypto code not compiled in\n"
              "netsift: ignoring option `-m IF-MIB' (no libsmi support)\n" +
                  reading_banner(file));
    EXPECT_EQ(res.out, epoch_lines(1, 1));
}

TEST(FrontOptions, InterfaceListComesBeforeEveryOtherCheck) {
    for (std::vector<std::string> args : {std::vector<std::string>{"-D", "-tttttt"},
                                          {"--list-interfaces", "-f", "-r", "a", "-V", "b"}}) {
        cli_result res = netsift(args);
        EXPECT_EQ(res.status, 0) << res.err;
        EXPECT_EQ(res.err, "");
        // Numbered from 1, one interface per line.
        ASSERT_FALSE(res.out.empty());
        EXPECT_EQ(res.out.substr(0, 2), "1.");
        EXPECT_EQ(res.out.back(), '\n');
    }
}

TEST(FrontOptions, OnlyLineBufferingShowsEachPacketAtOnce) {
    // -U flushes savefiles; without -w it leaves the decoded text in the
    // stream's buffer like any run whose output is not a terminal.
    struct row {
        const char* option;
        bool shown_before_the_end;
    } rows[] = {{"-l", true}, {"-U", false}, {"--packet-buffered", false}};
    for (const row& r : rows) {
        scratch_dir dir;
        const std::string out = dir.file("out"), err = dir.file("err");
        streamed_run run({NETSIFT_BINARY, r.option, "-tt", "-r", "-"}, out, err);
        ASSERT_TRUE(run.feed(savefile_header(ppp_bsdos)));
        ASSERT_TRUE(run.feed(savefile_record(numbered_records(1)[0])));
        const double deadline = wall_clock() + (r.shown_before_the_end ? 10 : 0.5);
        while (file_content(out).empty() && wall_clock() < deadline) usleep(10000);
        EXPECT_EQ(file_content(out), r.shown_before_the_end ? epoch_lines(1, 1) : "") << r.option;
        EXPECT_EQ(run.wait(), 0) << r.option;
        EXPECT_EQ(file_content(out), epoch_lines(1, 1)) << r.option;
    }
}

TEST(FrontOptions, FilterFileTooLargeForItsLengthIsRefused) {
    // A sparse file of 4 GiB + 3 bytes that begins with a valid filter: its
    // size taken as an int would be 3, and "tcp" would silently become the
    // filter of a file that holds far more.
    scratch_dir dir;
    std::string file = make_capture(dir, "in.pcap", 1);
    std::string filter = dir.write("filter", "tcp");
    ASSERT_EQ(truncate(filter.c_str(), (off_t(1) << 32) + 3), 0);
    cli_result res = netsift({"-F", filter, "-r", file});
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.err, reading_banner(file) + "netsift: malloc(4294967300) for " + filter +
                           ": Cannot allocate memory\n");
    EXPECT_EQ(res.out, "");
}

TEST(FrontOptions, ProgramNameIsTheLastPathComponent) {
    scratch_dir dir;
    std::string link = dir.file("sifter");
    ASSERT_EQ(symlink(NETSIFT_BINARY, link.c_str()), 0);
    cli_result res = run_cli({link, "-c", "0"});
    EXPECT_EQ(res.err, "sifter: invalid packet count 0\n");
}

}  // namespace
}  // namespace netsift::support
