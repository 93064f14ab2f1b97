// A scratch directory per test for the savefile output tests: the input
// capture lives in in/, netsift writes into out/.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "savefile_readback.h"
#include "streamed_run.h"

namespace netsift::support {

class save_dir_test : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "netsift-save-XXXXXX");
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        in = root + "/in";
        out = root + "/out";
        std::filesystem::create_directory(in);
        std::filesystem::create_directory(out);
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    // netsift with the given arguments.
    finished_run netsift(std::vector<std::string> args, const bytes& input = {}) {
        args.insert(args.begin(), NETSIFT_BINARY);
        return run_program(args, root, input);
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

    std::string root, in, out;
};

}  // namespace netsift::support
