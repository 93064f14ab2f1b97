// The front end's pure pieces: letter-case folding, the joined filter words,
// filter files with comments, and the statistics text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cli_run.h"
#include "front_end/capture.h"
#include "front_end/command_line.h"

namespace netsift {
namespace {

TEST(FoldCompare, FoldsOnlyAsciiLetters) {
    struct row {
        const char *a, *b;
        int sign;  // of the result
    } rows[] = {
        {"rtp", "RTP", 0},
        {"InOut", "inout", 0},
        {"in", "inout", -1},  // a prefix is smaller
        {"out", "in", 1},
        {"[", "{", -1},        // '[' (0x5b) is not folded to '{' (0x7b)
        {"\xc9", "\xe9", -1},  // nor are Latin-1 letters
        {"pgm_zmtp1", "PGM_ZMTP1", 0},
    };
    for (const row& r : rows) {
        int v = fold_compare(r.a, r.b);
        EXPECT_EQ((v > 0) - (v < 0), r.sign) << r.a << " vs " << r.b;
    }
    EXPECT_EQ(fold_compare_n("nanoX", "NANOy", 4), 0);
    EXPECT_NE(fold_compare_n("nanoX", "NANOy", 5), 0);
}

TEST(CopyArgv, JoinsWordsWithSingleBlanks) {
    std::vector<std::string> words = {"tcp", "and", "port", "80"};
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    char* joined = copy_argv(argv.data());
    ASSERT_NE(joined, nullptr);
    EXPECT_STREQ(joined, "tcp and port 80");
    std::free(joined);

    char* none[] = {nullptr};
    EXPECT_EQ(copy_argv(none), nullptr);

    std::string one = "icmp";
    char* single[] = {one.data(), nullptr};
    char* s = copy_argv(single);
    EXPECT_STREQ(s, "icmp");
    std::free(s);
}

TEST(ReadFilterFile, BlanksCommentsUpToTheNewline) {
    support::scratch_dir dir;
    struct row {
        const char* content;
        const char* expected;
    } rows[] = {
        {"tcp # web\nport 80", "tcp      \nport 80"},
        {"# only a comment", "                "},
        {"udp#x\n#y\n\nport 53\n", "udp  \n  \n\nport 53\n"},
        {"", ""},
        {"host 10.0.0.1", "host 10.0.0.1"},
    };
    for (const row& r : rows) {
        char* text = read_filter_file(dir.write("filter", r.content).c_str());
        EXPECT_EQ(std::string(text), r.expected) << r.content;
        std::free(text);
    }
}

TEST(Statistics, PluralsSeparatorsAndInterfaceDrops) {
    struct row {
        int at_end;
        uint32_t captured;
        unsigned recv, drop, ifdrop;
        const char* expected;
    } rows[] = {
        {1, 1, 1, 1, 0,
         "1 packet captured\n1 packet received by filter\n1 packet dropped by kernel\n"},
        {1, 0, 0, 0, 0,
         "0 packets captured\n0 packets received by filter\n0 packets dropped by kernel\n"},
        {1, 2, 12, 3, 7,
         "2 packets captured\n12 packets received by filter\n3 packets dropped by kernel\n"
         "7 packets dropped by interface\n"},
        {1, 5, 5, 0, 1,
         "5 packets captured\n5 packets received by filter\n0 packets dropped by kernel\n"
         "1 packet dropped by interface\n"},
        {0, 10, 12, 0, 0,
         "netsift: 10 packets captured, 12 packets received by filter, 0 packets dropped by "
         "kernel\n"},
        {0, 1, 1, 1, 2,
         "netsift: 1 packet captured, 1 packet received by filter, 1 packet dropped by kernel, "
         "2 packets dropped by interface\n"},
    };
    set_program_name("/usr/local/bin/netsift");
    for (const row& r : rows) {
        pcap_stat st{};
        st.ps_recv = r.recv;
        st.ps_drop = r.drop;
        st.ps_ifdrop = r.ifdrop;
        char buf[512];
        int n = format_statistics(buf, sizeof buf, r.at_end, r.captured, st);
        EXPECT_EQ(std::string(buf, size_t(n)), r.expected);
    }
}

TEST(ReadNextFileName, StripsOneNewlineAndStopsAtTheEnd) {
    support::scratch_dir dir;
    FILE* f = std::fopen(dir.write("list", "a.pcap\n\nlast.pcap").c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[4096];
    std::vector<std::string> names;
    while (read_next_file_name(f, buf, sizeof buf)) names.push_back(buf);
    std::fclose(f);
    EXPECT_EQ(names, (std::vector<std::string>{"a.pcap", "", "last.pcap"}));
}

}  // namespace
}  // namespace netsift
