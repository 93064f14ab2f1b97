// Runs a program (usually the netsift binary) to its end or in the background
// and collects its standard output, standard error and exit status; scratch
// directories that clean up after themselves.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace netsift::support {

struct cli_result {
    int status = -1;  // exit status, or 128 + the signal number
    std::string out;
    std::string err;
};

struct cli_options {
    std::string input;        // bytes on standard input (a regular file); empty: /dev/null
    std::string stdout_path;  // send standard output there instead of collecting it
    double timeout = 30;      // seconds; the program is killed with SIGKILL after it
};

// Runs argv[0] (a path) with argv and waits for it.
cli_result run_cli(const std::vector<std::string>& argv, const cli_options& options = {});

// A program left running while the test acts on it (signals, live traffic).
class background_cli {
  public:
    explicit background_cli(const std::vector<std::string>& argv);
    ~background_cli();  // kills the program when it still runs
    background_cli(const background_cli&) = delete;
    background_cli& operator=(const background_cli&) = delete;

    pid_t pid() const { return pid_; }
    void signal(int sig);
    // Output so far.
    std::string out() const;
    std::string err() const;
    // Waits until standard error (or output) holds `text`; false after `timeout` seconds.
    bool wait_for_err(const std::string& text, double timeout = 10) const;
    bool wait_for_out(const std::string& text, double timeout = 10) const;
    // Waits for the end (SIGKILL after `timeout` seconds) and returns everything.
    cli_result finish(double timeout = 10);

  private:
    pid_t pid_ = -1;
    int status_ = -1;
    std::string dir_;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class scratch_dir {
  public:
    scratch_dir();
    ~scratch_dir();
    scratch_dir(const scratch_dir&) = delete;
    scratch_dir& operator=(const scratch_dir&) = delete;
    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string file(const std::string& name) const;
    // Writes `content` to file(name) and returns that path.
    std::string write(const std::string& name, const std::string& content) const;

  private:
    std::string path_;
};

// The whole content of a file ("" when it cannot be read).
std::string file_content(const std::string& path);

}  // namespace netsift::support
