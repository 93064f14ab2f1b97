// The whole -nv decode of the sample capture against its checked-in text: a
// change anywhere on the road of a packet that alters one byte of the output
// shows here as a diff.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "front_cli.h"

namespace netsift::support {
namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(GoldenSample, VerboseDecodeMatchesTheCheckedInText) {
    scratch_dir dir;
    const std::string capture = dir.file("sample.pcap");
    ASSERT_EQ(run_cli({NETSIFT_MAKE_SAMPLE, capture}).status, 0);
    setenv("TZ", "UTC", 1);
    cli_result res = netsift({"-nv", "-r", capture});
    EXPECT_EQ(res.status, 0);
    EXPECT_EQ(res.out, read_file(NETSIFT_SOURCE_DIR "/tests/golden/sample-nv.txt"));
}

}  // namespace
}  // namespace netsift::support
