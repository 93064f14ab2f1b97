// Runs a program with a pipe on its standard input that the test feeds
// piece by piece (savefiles read through "-r -" at the test's own pace), and
// the savefile bytes to feed it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "packet_builder.h"

namespace netsift::support {

class streamed_run {
  public:
    // Starts argv[0] (a path) with argv; standard output and standard error go
    // to the given files.
    streamed_run(const std::vector<std::string>& argv, const std::string& stdout_path,
                 const std::string& stderr_path);
    ~streamed_run();
    streamed_run(const streamed_run&) = delete;
    streamed_run& operator=(const streamed_run&) = delete;

    // Writes all of b; false when the program no longer reads its input.
    bool feed(const bytes& b);
    void close_input();
    // Closes the input and waits: the exit status, or 128 + the signal number.
    // A program still running after `timeout` seconds is killed (SIGKILL).
    int wait(double timeout = 30);

  private:
    pid_t pid_ = -1;
    int input_ = -1;
    int status_ = -1;
};

// The 24-byte header of a classic microsecond savefile, native byte order.
bytes savefile_header(int link_type, uint32_t snaplen = 262144);
// One record (16-byte header and data) of such a file.
bytes savefile_record(const record& r);

// Seconds since the epoch, with the fraction.
double wall_clock();
// Sleeps until the wall clock reads at least t.
void sleep_until(double t);

}  // namespace netsift::support
