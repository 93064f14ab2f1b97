// The front end's pure pieces: letter-case folding, the joined filter words,
// filter files with comments, and the statistics text.
#include <getopt.h>
#include <gtest/gtest.h>
#include <pcap/pcap.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "cli_run.h"
#include "front_end/capture.h"
#include "front_end/command_line.h"

namespace netsift {
namespace {

struct parsed {
    run_config config;
    dissector_options options;
};

// Runs the option parser in-process on a fresh getopt state.
parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "netsift");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    parsed p;
    init_dissector_options(&p.options);
    optind = 0;  // glibc: start a new scan
    parse_options(int(args.size()), argv.data(), p.config, p.options);
    return p;
}

TEST(ParseOptions, KeywordsSelectTheirCodesWithoutRegardToCase) {
    // The -T keywords in the order of their codes, 1 upwards.
    const char* types[] = {"VAT",   "wb",   "Rpc",       "RTP",  "rtcp",   "SNMP",
                           "cnfp",  "TFTP", "aodv",      "CARP", "Radius", "ZMTP1",
                           "vxlan", "PGM",  "pgm_ZMTP1", "LMP",  "resp"};
    for (int code = 1; code <= 17; ++code)
        EXPECT_EQ(parse({"-T", types[code - 1]}).options.packet_type, code) << types[code - 1];
    EXPECT_EQ(parse({}).options.packet_type, 0);

    struct row {
        const char* keyword;
        int direction;
    } directions[] = {{"IN", PCAP_D_IN}, {"out", PCAP_D_OUT}, {"InOut", PCAP_D_INOUT}};
    for (const row& r : directions)
        EXPECT_EQ(parse({"-Q", r.keyword}).config.direction, r.direction) << r.keyword;
    EXPECT_EQ(parse({}).config.direction, -1);
}

TEST(ParseOptions, ValuesAndCounts) {
    using check = std::function<void(const parsed&)>;
    struct row {
        std::vector<std::string> args;
        check expect;
    } rows[] = {
        {{},
         [](const parsed& p) {
             EXPECT_EQ(p.options.snaplen, 262144);
             EXPECT_EQ(p.options.time_precision, 0);
             EXPECT_EQ(p.config.packet_count, -1);
             EXPECT_EQ(p.config.optimize, 1);
             EXPECT_EQ(p.config.data_link, -1);
             EXPECT_EQ(p.config.time_stamp_type, -1);
         }},
        {{"-s", "0"}, [](const parsed& p) { EXPECT_EQ(p.options.snaplen, 262144); }},
        {{"-s", "0x100"}, [](const parsed& p) { EXPECT_EQ(p.options.snaplen, 256); }},
        {{"-s", "0400"}, [](const parsed& p) { EXPECT_EQ(p.options.snaplen, 256); }},
        {{"--snapshot-length=96"}, [](const parsed& p) { EXPECT_EQ(p.options.snaplen, 96); }},
        {{"-B", "2097151"}, [](const parsed& p) { EXPECT_EQ(p.config.buffer_size, 2147482624); }},
        {{"-B", "4k"}, [](const parsed& p) { EXPECT_EQ(p.config.buffer_size, 4096); }},
        {{"-C", "2147"}, [](const parsed& p) { EXPECT_EQ(p.config.rotate_size, 2147000000); }},
        {{"-c", "12x"}, [](const parsed& p) { EXPECT_EQ(p.config.packet_count, 12); }},
        {{"-G", "0"},
         [](const parsed& p) {
             EXPECT_EQ(p.config.rotate_seconds, 0);
             EXPECT_EQ(p.config.time_rotation_count, 0);
         }},
        {{"-G", "abc"}, [](const parsed& p) { EXPECT_EQ(p.config.rotate_seconds, 0); }},
        {{"-W", "1"}, [](const parsed& p) { EXPECT_EQ(p.config.file_number_width, 0); }},
        {{"-W", "10"}, [](const parsed& p) { EXPECT_EQ(p.config.file_number_width, 1); }},
        {{"-W", "11"}, [](const parsed& p) { EXPECT_EQ(p.config.file_number_width, 2); }},
        {{"--time-stamp-precision=nanoseconds"},
         [](const parsed& p) { EXPECT_EQ(p.options.time_precision, 1); }},
        {{"--time-stamp-precision=nano", "--time-stamp-precision=microseconds"},
         [](const parsed& p) { EXPECT_EQ(p.options.time_precision, 0); }},
        {{"-y", "en10mb"},
         [](const parsed& p) {
             EXPECT_EQ(p.config.data_link, DLT_EN10MB);
             EXPECT_STREQ(p.config.data_link_name, "en10mb");
         }},
        {{"-i", "3com"}, [](const parsed& p) { EXPECT_STREQ(p.config.interface, "3com"); }},
        {{"-i", "eth0"}, [](const parsed& p) { EXPECT_STREQ(p.config.interface, "eth0"); }},
        // -A prints the payload too, so only -q, -x and -X suppress the default printer.
        {{"-A", "-vvv", "-tt", "-nn", "-e"},
         [](const parsed& p) {
             EXPECT_EQ(p.options.ascii_level, 1);
             EXPECT_EQ(p.options.suppress_default_payload, 0);
             EXPECT_EQ(p.options.verbosity, 3);
             EXPECT_EQ(p.options.timestamp_style, 2);
             EXPECT_EQ(p.options.numeric, 2);
             EXPECT_EQ(p.options.link_header, 1);
         }},
        {{"-q", "-x", "-XX"},
         [](const parsed& p) {
             EXPECT_EQ(p.options.quiet, 1);
             EXPECT_EQ(p.options.hex_level, 1);
             EXPECT_EQ(p.options.hex_ascii_level, 2);
             EXPECT_EQ(p.options.suppress_default_payload, 4);
         }},
        {{"-O", "-#", "-S", "-K", "-U", "-pp", "--immediate-mode"},
         [](const parsed& p) {
             EXPECT_EQ(p.config.optimize, 0);
             EXPECT_EQ(p.options.print_numbers, 1);
             EXPECT_EQ(p.options.absolute_seq, 1);
             EXPECT_EQ(p.options.no_checksum_verify, 1);
             EXPECT_EQ(p.config.packet_buffered, 1);
             EXPECT_EQ(p.config.no_promiscuous, 2);
             EXPECT_EQ(p.config.immediate_mode, 1);
         }},
    };
    for (const row& r : rows) {
        std::string shown;
        for (const std::string& a : r.args) shown += "'" + a + "' ";
        SCOPED_TRACE(shown);
        r.expect(parse(r.args));
    }
}

TEST(ParseOptions, InterfaceNumberNamesThatEntryOfTheList) {
    char errbuf[PCAP_ERRBUF_SIZE];
    pcap_if_t* devices = nullptr;
    ASSERT_EQ(pcap_findalldevs(&devices, errbuf), 0) << errbuf;
    if (!devices || !devices->next) GTEST_SKIP() << "needs two capture interfaces";
    const std::string second = devices->next->name;
    pcap_freealldevs(devices);
    EXPECT_EQ(parse({"-i", "2"}).config.interface, second);
}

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
