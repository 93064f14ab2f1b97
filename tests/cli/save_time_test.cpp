// -w with time rotation (-G), alone, with a -W limit and with -C, fed from a
// pipe through "-r -" so that each batch of packets arrives in its own
// second of wall-clock time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "save_test_dir.h"

namespace netsift::support {
namespace {

class save_time : public save_dir_test {
  protected:
    // Starts netsift reading "-r -" with the given options, sends the file
    // header, and waits until the first output file exists, which is after
    // the -G clock started. Then batch k is sent at 0.3 s into the (k+1)-th
    // whole second after that moment, so every batch lands in a later second
    // than the one before, at least a second after the clock's start.
    // Returns the exit status; `err` gets standard error.
    int run_batches(const std::vector<std::string>& options, uint32_t batches, uint32_t per_batch,
                    size_t frame_size, std::string& err) {
        std::vector<std::string> argv = launcher;
        argv.insert(argv.end(), {NETSIFT_BINARY, "-r", "-"});
        argv.insert(argv.end(), options.begin(), options.end());
        const std::string err_path = root + "/stderr";
        streamed_run run(argv, root + "/stdout", err_path);
        if (!run.feed(savefile_header(1))) return -1;
        for (int i = 0; i < 500 && list_directory(out).empty() && !writes_stdout(options); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        first_files = list_directory(out);
        const double start = std::floor(wall_clock());
        for (uint32_t k = 0; k < batches; ++k) {
            sleep_until(start + k + 1 + 0.3);
            bytes batch;
            for (const record& r : numbered_records(k * per_batch, per_batch, frame_size)) {
                bytes one = savefile_record(r);
                batch.insert(batch.end(), one.begin(), one.end());
            }
            if (!run.feed(batch)) break;  // netsift ended (a -W limit)
        }
        int status = run.wait();
        err = file_content(err_path);
        return status;
    }

    static bool writes_stdout(const std::vector<std::string>& options) {
        for (size_t i = 0; i + 1 < options.size(); ++i)
            if (options[i] == "-w" && options[i + 1] == "-") return true;
        return false;
    }

    // Output names as numbers: "out-1700000000" gives 1700000000.
    static long seconds_in(const std::string& name, const std::string& prefix) {
        return std::stol(name.substr(prefix.size()));
    }

    std::vector<std::string> first_files;  // what existed before the first batch
    std::vector<std::string> launcher;     // put before the netsift command line
};

TEST_F(save_time, each_interval_gets_a_file_named_by_strftime) {
    std::string err;
    ASSERT_EQ(run_batches({"-G", "1", "-w", out + "/out-%s"}, 3, 5, 100, err), 0) << err;
    ASSERT_EQ(first_files.size(), 1u);
    std::vector<std::string> names = list_directory(out);
    ASSERT_EQ(names.size(), 4u) << err;
    // The file opened at the start saw no packet: the first batch came more
    // than a second later and began the next one.
    EXPECT_EQ(names[0], first_files[0]);
    expect_frames(out + "/" + names[0], 0, 0);
    for (uint32_t k = 0; k < 3; ++k) {
        expect_frames(out + "/" + names[k + 1], k * 5, 5);
        if (k > 0) {
            EXPECT_EQ(seconds_in(names[k + 1], "out-"), seconds_in(names[k], "out-") + 1);
        }
    }
}

TEST_F(save_time, template_without_conversions_is_truncated_at_each_rotation) {
    std::string err;
    ASSERT_EQ(run_batches({"-G", "1", "-w", out + "/out"}, 3, 5, 100, err), 0) << err;
    ASSERT_EQ(list_directory(out), std::vector<std::string>{"out"});
    expect_frames(out + "/out", 10, 5);
}

TEST_F(save_time, file_limit_ends_the_run_when_the_next_interval_begins) {
    std::string err;
    ASSERT_EQ(run_batches({"-G", "1", "-W", "3", "-w", out + "/out-%s"}, 3, 5, 100, err), 0) << err;
    EXPECT_EQ(err.substr(err.find('\n') + 1), "Maximum file limit reached: 3\n");
    std::vector<std::string> names = list_directory(out);
    ASSERT_EQ(names.size(), 3u);
    expect_frames(out + "/" + names[0], 0, 0);
    expect_frames(out + "/" + names[1], 0, 5);
    expect_frames(out + "/" + names[2], 5, 5);
}

// Within each interval the -C ring as usual; the count restarts with each
// interval, and -W does not end the run.
TEST_F(save_time, size_ring_restarts_in_each_interval) {
    std::string err;
    ASSERT_EQ(
        run_batches({"-G", "1", "-C", "1", "-W", "2", "-w", out + "/out-%s-"}, 3, 1200, 1000, err),
        0)
        << err;
    EXPECT_EQ(err.find("Maximum"), std::string::npos) << err;
    std::vector<std::string> names = list_directory(out);
    ASSERT_EQ(names.size(), 7u) << err;
    ASSERT_EQ(first_files.size(), 1u);
    EXPECT_EQ(names[0], first_files[0]);
    EXPECT_EQ(names[0].back(), '0');
    expect_frames(out + "/" + names[0], 0, 0);
    for (uint32_t k = 0; k < 3; ++k) {
        const std::string& full = names[1 + 2 * k];
        const std::string& rest = names[2 + 2 * k];
        EXPECT_EQ(full.substr(0, full.size() - 1), rest.substr(0, rest.size() - 1));
        EXPECT_EQ(full.back(), '0');
        EXPECT_EQ(rest.back(), '1');
        expect_frames(out + "/" + full, k * 1200, 985);
        expect_frames(out + "/" + rest, k * 1200 + 985, 215);
    }
}

// Standard output cannot be closed and opened again: it stays one savefile
// across the rotations, with every packet.
TEST_F(save_time, standard_output_stays_one_savefile) {
    std::string err;
    ASSERT_EQ(run_batches({"-G", "1", "-w", "-"}, 2, 5, 100, err), 0) << err;
    expect_frames(root + "/stdout", 0, 10);
}

// With -C the size ring leaves standard output for the numbered files "-1",
// "-2", ...; the next time interval names "-" again, and writing goes on into
// the same open standard output (which is past the size limit at once).
TEST_F(save_time, standard_output_comes_back_after_a_size_rotation) {
    launcher = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", out};
    std::string err;
    ASSERT_EQ(run_batches({"-G", "1", "-C", "1", "-w", "-"}, 2, 1200, 1000, err), 0) << err;
    expect_frames(root + "/stdout", 0, 985);
    ASSERT_EQ(list_directory(out), (std::vector<std::string>{"-1", "-2"})) << err;
    expect_frames(out + "/-1", 1200, 985);
    expect_frames(out + "/-2", 2185, 215);
}

// -v with -w shows the packet count once a second on standard error.
TEST_F(save_time, verbose_writing_shows_progress) {
    std::string err;
    ASSERT_EQ(run_batches({"-v", "-w", out + "/out"}, 2, 5, 100, err), 0) << err;
    EXPECT_NE(err.find("Got 5\r"), std::string::npos) << err;
    expect_frames(out + "/out", 0, 10);
}

}  // namespace
}  // namespace netsift::support
