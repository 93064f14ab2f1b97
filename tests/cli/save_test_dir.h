// A scratch directory per test for the savefile output tests: the input
// capture lives in in/, netsift writes into out/.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli_run.h"
#include "savefile_readback.h"
#include "streamed_run.h"

namespace netsift::support {

class save_dir_test : public ::testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(in);
        std::filesystem::create_directory(out);
    }

    // netsift with the given arguments, run to its end.
    static cli_result netsift(std::vector<std::string> args) {
        args.insert(args.begin(), NETSIFT_BINARY);
        return run_cli(args, {.timeout = 60});
    }

    static long file_size(const std::string& path) {
        struct stat st;
        return stat(path.c_str(), &st) == 0 ? long(st.st_size) : -1;
    }

    // Expects `path` to hold exactly the numbered frames first..first+count-1,
    // in order, with their time stamps.
    static void expect_frames(const std::string& path, uint32_t first, uint32_t count) {
        SCOPED_TRACE(path);
        read_back file;
        try {
            file = read_savefile(path);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
        EXPECT_EQ(file.link_type, 1);  // DLT_EN10MB, as the input
        ASSERT_EQ(file.records.size(), count);
        for (uint32_t i = 0; i < count; ++i) {
            const read_record& r = file.records[i];
            ASSERT_EQ(frame_index(r.data), int64_t(first + i)) << "record " << i;
            ASSERT_EQ(r.seconds, first + i) << "record " << i;
            ASSERT_EQ(r.fraction, 1000u * ((first + i) % 1000)) << "record " << i;
            ASSERT_EQ(r.wire_length, r.caplen);
        }
    }

    scratch_dir scratch;
    const std::string root = scratch.path();
    const std::string in = root + "/in";
    const std::string out = root + "/out";
};

}  // namespace netsift::support
