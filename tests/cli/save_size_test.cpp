// -w with size rotation (-C), file rings (-W), the -z post-rotate command,
// -U, -V sources and the naming failures, checked by reading the written
// files back with libpcap.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "save_test_dir.h"

namespace netsift::support {
namespace {

// 1000-byte frames make 1016-byte records: after the 24-byte file header, 985
// of them take a file to 1,000,784 bytes, the first size above -C 1.
constexpr size_t frame_size = 1000;
constexpr uint32_t per_file = 985;
constexpr long limit = 1000000;
constexpr long record_size = 16 + frame_size;

struct expected_file {
    const char* name;
    uint32_t first;
    uint32_t count;
};

struct rotation_case {
    const char* description;
    std::vector<std::string> options;
    uint32_t packets;
    std::vector<expected_file> files;  // sorted by name
};

class save_size : public save_dir_test {};

TEST_F(save_size, names_and_contents_follow_the_rotation_table) {
    const std::vector<rotation_case> cases = {
        {"-w alone writes one file", {}, 1200, {{"base", 0, 1200}}},
        {"-C numbers from the second file on, without limit",
         {"-C", "1"},
         2500,
         {{"base", 0, per_file}, {"base1", per_file, per_file}, {"base2", 2 * per_file, 530}}},
        {"-C -W 1 overwrites the one file at each rotation",
         {"-C", "1", "-W", "1"},
         2500,
         {{"base", 2 * per_file, 530}}},
        {"-C -W 3 is a ring base0, base1, base2, base0, ...",
         {"-C", "1", "-W", "3"},
         4000,
         {{"base0", 3 * per_file, per_file},
          {"base1", 4 * per_file, 4000 - 4 * per_file},
          {"base2", 2 * per_file, per_file}}},
        {"-C -W 100 numbers with two digits",
         {"-C", "1", "-W", "100"},
         2500,
         {{"base00", 0, per_file}, {"base01", per_file, per_file}, {"base02", 2 * per_file, 530}}},
    };
    for (const rotation_case& c : cases) {
        SCOPED_TRACE(c.description);
        std::filesystem::remove_all(out);
        std::filesystem::create_directory(out);
        const std::string input = in + "/input.pcap";
        write_savefile(input, 1, numbered_records(0, c.packets, frame_size));

        std::vector<std::string> args = {"-r", input, "-w", out + "/base"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        cli_result run = netsift(args);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "");

        std::vector<std::string> names;
        for (const expected_file& f : c.files) names.push_back(f.name);
        ASSERT_EQ(list_directory(out), names);
        for (const expected_file& f : c.files) expect_frames(out + "/" + f.name, f.first, f.count);
        // Every file that was rotated away went past the limit by at most
        // the one packet that crossed it.
        if (!c.options.empty()) {
            for (const expected_file& f : c.files) {
                long size = file_size(out + "/" + f.name);
                EXPECT_LE(size, limit + record_size) << f.name;
                if (f.count == per_file) {
                    EXPECT_GT(size, limit) << f.name;
                }
            }
        }
    }
}

// A file exactly at the limit is not "past" it: the size test is strictly
// greater, so the next packet still goes into the same file.
TEST_F(save_size, file_exactly_at_the_limit_takes_one_more_packet) {
    std::vector<record> records = numbered_records(0, 990, frame_size);
    // 24 + 984 * 1016 + (16 + 216) = 1,000,000 bytes after packet 984.
    records[984] = record{984, 984000, numbered_frame(984, 216), 0, 0};
    const std::string input = in + "/input.pcap";
    write_savefile(input, 1, records);

    cli_result run = netsift({"-r", input, "-w", out + "/base", "-C", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(list_directory(out), (std::vector<std::string>{"base", "base1"}));
    EXPECT_EQ(read_savefile(out + "/base").records.size(), 986u);
    EXPECT_EQ(read_savefile(out + "/base1").records.size(), 4u);
    EXPECT_EQ(frame_index(read_savefile(out + "/base1").records.at(0).data), 986);
}

TEST_F(save_size, only_packets_that_pass_the_filter_are_written) {
    const std::string input = in + "/input.pcap";
    write_savefile(input, 1, numbered_records(0, 40, frame_size));
    // The lowest byte of the frame index is at offset 21.
    cli_result run = netsift({"-r", input, "-w", out + "/base", "ether[21] & 1 = 0"});
    ASSERT_EQ(run.status, 0) << run.err;
    read_back file = read_savefile(out + "/base");
    ASSERT_EQ(file.records.size(), 20u);
    for (size_t i = 0; i < file.records.size(); ++i)
        EXPECT_EQ(frame_index(file.records[i].data), int64_t(2 * i));
}

TEST_F(save_size, dash_writes_the_savefile_to_standard_output) {
    const std::string input = in + "/input.pcap";
    write_savefile(input, 1, numbered_records(0, 30, 200));
    cli_result run = netsift({"-r", input, "-w", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string copy = in + "/copy.pcap";
    std::ofstream(copy, std::ios::binary) << run.out;
    read_back file = read_savefile(copy);
    ASSERT_EQ(file.records.size(), 30u);
    EXPECT_EQ(frame_index(file.records[29].data), 29);
    EXPECT_EQ(list_directory(out), std::vector<std::string>{});
}

// Short captures keep their caplen and wire length, and the output file gets
// the capture's snapshot length.
TEST_F(save_size, records_keep_caplen_wire_length_and_snaplen) {
    const std::string input = in + "/input.pcap";
    write_savefile(input, 1,
                   {record{7, 123456, numbered_frame(0, 200), 1514, 64},
                    record{8, 999999, numbered_frame(1, 60), 0, 0}},
                   false, 1600);
    cli_result run = netsift({"-r", input, "-w", out + "/base"});
    ASSERT_EQ(run.status, 0) << run.err;
    read_back file = read_savefile(out + "/base");
    EXPECT_EQ(file.snaplen, 1600);
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[0].caplen, 64u);
    EXPECT_EQ(file.records[0].wire_length, 1514u);
    EXPECT_EQ(file.records[0].seconds, 7u);
    EXPECT_EQ(file.records[0].fraction, 123456u);
    const bytes first = numbered_frame(0, 200);
    EXPECT_EQ(file.records[0].data, bytes(first.begin(), first.begin() + 64));
    EXPECT_EQ(file.records[1].data, numbered_frame(1, 60));
}

// Waits until `path` has at least `lines` lines, for a few seconds at most.
std::vector<std::string> wait_for_lines(const std::string& path, size_t lines) {
    std::vector<std::string> found;
    for (int i = 0; i < 500; ++i) {
        found.clear();
        std::ifstream f(path);
        for (std::string line; std::getline(f, line);) found.push_back(line);
        if (found.size() >= lines) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// The command gets each finished file as its one argument, without a shell
// in between (the name holds a blank, ";" and "$"); the file still open at
// the end is not passed.
TEST_F(save_size, post_rotate_command_gets_each_finished_file) {
    const std::string log = root + "/log", script = root + "/record.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const std::string input = in + "/input.pcap";
    write_savefile(input, 1, numbered_records(0, 4000, frame_size));

    const std::string base = out + "/a b;$x";
    cli_result run = netsift({"-r", input, "-w", base, "-C", "1", "-W", "3", "-z", script});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(wait_for_lines(log, 4),
              (std::vector<std::string>{base + "0", base + "0", base + "1", base + "2"}));
    // No file other than the ring was made.
    EXPECT_EQ(list_directory(out), (std::vector<std::string>{"a b;$x0", "a b;$x1", "a b;$x2"}));
}

TEST_F(save_size, missing_post_rotate_command_is_reported_and_the_capture_goes_on) {
    const std::string input = in + "/input.pcap";
    write_savefile(input, 1, numbered_records(0, 2500, frame_size));
    const std::string errors = root + "/errors";
    streamed_run run({NETSIFT_BINARY, "-r", input, "-w", out + "/base", "-C", "1", "-z",
                      "netsift-no-such-command"},
                     root + "/output", errors);
    ASSERT_EQ(run.wait(), 0) << file_content(errors);
    expect_frames(out + "/base", 0, per_file);
    expect_frames(out + "/base1", per_file, per_file);
    expect_frames(out + "/base2", 2 * per_file, 530);
    // Each child reports from its own process and may outlive netsift.
    auto message = [&](const std::string& file) {
        return "compress_savefile: execlp(netsift-no-such-command, " + file +
               ") failed: No such file or directory\n";
    };
    std::string err;
    for (int i = 0; i < 500; ++i) {
        err = file_content(errors);
        if (err.find(message(out + "/base1")) != std::string::npos) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(err.find(message(out + "/base")), std::string::npos) << err;
    EXPECT_NE(err.find(message(out + "/base1")), std::string::npos) << err;
    EXPECT_EQ(err.find(message(out + "/base2")), std::string::npos) << err;
}

TEST_F(save_size, packet_buffered_output_reaches_the_file_at_once) {
    const std::string file = out + "/base";
    streamed_run run({NETSIFT_BINARY, "-U", "-r", "-", "-w", file}, root + "/o", root + "/e");
    auto wait_for_size = [&](long size) {
        for (int i = 0; i < 500 && file_size(file) < size; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return file_size(file);
    };
    ASSERT_TRUE(run.feed(savefile_header(1)));
    EXPECT_EQ(wait_for_size(24), 24);  // the file header, before any packet
    std::vector<record> records = numbered_records(0, 3, 100);
    for (const record& r : records) ASSERT_TRUE(run.feed(savefile_record(r)));
    // Still running, waiting for more input: the three packets are on disk.
    EXPECT_EQ(wait_for_size(24 + 3 * 116), 24 + 3 * 116);
    expect_frames(file, 0, 3);
    EXPECT_EQ(run.wait(), 0) << file_content(root + "/e");
}

// Files opened after a later -V savefile took over are made for that file's
// handle; a second file of another link type cannot go into the same output,
// and ends the run after the packets before it are written.
TEST_F(save_size, file_list_sources_continue_the_rotation) {
    write_savefile(in + "/one.pcap", 1, numbered_records(0, 1500, frame_size));
    write_savefile(in + "/two.pcap", 1, numbered_records(1500, 1000, frame_size));
    std::ofstream(in + "/list") << in << "/one.pcap\n" << in << "/two.pcap\n";
    cli_result run = netsift({"-V", in + "/list", "-w", out + "/base", "-C", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(list_directory(out), (std::vector<std::string>{"base", "base1", "base2"}));
    expect_frames(out + "/base", 0, per_file);
    expect_frames(out + "/base1", per_file, per_file);
    expect_frames(out + "/base2", 2 * per_file, 530);

    write_savefile(in + "/raw.pcap", 101, {record{1, 0, bytes(40, 0x45), 0, 0}});  // raw IP
    std::ofstream(in + "/list") << in << "/one.pcap\n" << in << "/raw.pcap\n";
    run = netsift({"-V", in + "/list", "-w", out + "/base", "-C", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("netsift: " + in + "/raw.pcap: new dlt does not match original\n"),
              std::string::npos)
        << run.err;
    // The run ends there, but the file it was writing holds every packet
    // read before.
    expect_frames(out + "/base1", per_file, 1500 - per_file);
}

// The output is opened after -Z gave up root, so the files, the rotated ones
// too, belong to that user.
TEST_F(save_size, files_belong_to_the_relinquish_user) {
    const passwd* user = getpwnam("nobody");
    if (geteuid() != 0 || user == nullptr) GTEST_SKIP() << "needs root and a user 'nobody'";
    const uid_t nobody = user->pw_uid;
    const std::string input = in + "/input.pcap";
    write_savefile(input, 1, numbered_records(0, 1200, frame_size));
    std::filesystem::permissions(root, std::filesystem::perms::all);
    std::filesystem::permissions(out, std::filesystem::perms::all);
    cli_result run = netsift({"-Z", "nobody", "-r", input, "-w", out + "/base", "-C", "1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("dropped privs to nobody\n"), std::string::npos) << run.err;
    ASSERT_EQ(list_directory(out), (std::vector<std::string>{"base", "base1"}));
    for (const char* name : {"base", "base1"}) {
        struct stat st;
        ASSERT_EQ(stat((out + "/" + name).c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody) << name;
    }
}

// Every failure to name, open or write an output file ends the run with
// status 1 and its message; a full disk is not a successful run.
TEST_F(save_size, bad_outputs_are_fatal) {
    const std::string input = in + "/input.pcap";
    write_savefile(input, 1, numbered_records(0, 3, 100));
    const std::string too_long_message =
        "netsift: too many output files or filename is too long (> 4096)\n";
    struct bad_case {
        const char* description;
        std::vector<std::string> options;
        std::string message;
    };
    const std::string fits = std::string(4095, 'a');  // 4096 with one ring digit
    const std::vector<bad_case> cases = {
        {"a directory that does not exist",
         {"-w", out + "/missing/base"},
         "netsift: " + out + "/missing/base: No such file or directory\n"},
        {"4095 characters and a ring digit fit the name, but not the file system",
         {"-w", fits, "-C", "1", "-W", "3"},
         "netsift: " + fits + "0: File name too long\n"},
        {"4096 characters and a ring digit",
         {"-w", fits + "a", "-C", "1", "-W", "3"},
         too_long_message},
        {"a template longer than 4096 characters is cut to 4096",
         {"-w", fits + "aa"},
         "netsift: " + fits + "a: File name too long\n"},
        {"a cut template and a ring digit",
         {"-w", fits + "aa", "-C", "1", "-W", "3"},
         too_long_message},
        {"a full disk, found when the last file is flushed",
         {"-w", "/dev/full"},
         "netsift: Unable to write output file /dev/full: No space left on device\n"},
        {"a full disk with -U, found with the file header",
         {"-U", "-w", "/dev/full"},
         "netsift: Unable to write output file /dev/full: No space left on device\n"},
        {"a time template that expands past 4096 characters",
         {"-w",
          [] {
              std::string t;
              for (int i = 0; i < 1100; ++i) t += "%Y";
              return t;
          }(),
          "-G", "60"},
         too_long_message},
    };
    for (const bad_case& c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<std::string> args = {"-r", input};
        args.insert(args.end(), c.options.begin(), c.options.end());
        cli_result run = netsift(args);
        EXPECT_EQ(run.status, 1);
        // The banner of the input comes first; the message ends the output.
        ASSERT_GE(run.err.size(), c.message.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - c.message.size()), c.message) << run.err;
    }
}

// A regular file is written on a thread of its own: a write that fails there
// (here past the file size limit, with SIGXFSZ ignored so write(2) returns
// EFBIG) still ends the run with status 1 and its message, and the file
// holds what fitted.
TEST_F(save_size, failed_background_write_is_fatal) {
    struct limit_case {
        uint32_t records;         // of 1000 bytes
        const char* limit_blocks;  // of 512 bytes
    };
    // 6 MB past a 2 MiB limit: found while packets are still read; 500 KB
    // past 8 KiB: found when the last buffer is flushed at the end.
    for (const limit_case& c : {limit_case{6000, "4096"}, limit_case{500, "16"}}) {
        SCOPED_TRACE(c.limit_blocks);
        const std::string input = in + "/input.pcap";
        write_savefile(input, 1, numbered_records(0, c.records, 1000));
        const std::string output = out + "/limited.pcap";
        cli_result run = run_cli({"/bin/sh", "-c",
                                  std::string("trap '' XFSZ; ulimit -f ") + c.limit_blocks +
                                      "; exec \"$0\" -r \"$1\" -w \"$2\"",
                                  NETSIFT_BINARY, input, output});
        EXPECT_EQ(run.status, 1);
        const std::string message =
            "netsift: Unable to write output file " + output + ": File too large\n";
        ASSERT_GE(run.err.size(), message.size()) << run.err;
        EXPECT_EQ(run.err.substr(run.err.size() - message.size()), message) << run.err;
        struct stat st;
        ASSERT_EQ(stat(output.c_str(), &st), 0);
        EXPECT_EQ(st.st_size, std::atoll(c.limit_blocks) * 512);
    }
}

}  // namespace
}  // namespace netsift::support
