#include "streamed_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>

namespace netsift::support {

streamed_run::streamed_run(const std::vector<std::string>& argv, const std::string& stdout_path,
                           const std::string& stderr_path) {
    // A program that stops reading (at a -W limit) must not kill the test.
    signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    int err = open(stderr_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0 || err < 0) throw std::runtime_error("cannot create output files");
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        dup2(fds[0], 0);
        dup2(out, 1);
        dup2(err, 2);
        signal(SIGPIPE, SIG_DFL);
        execv(args[0], args.data());
        _exit(127);
    }
    close(fds[0]);
    close(out);
    close(err);
    input_ = fds[1];
}

streamed_run::~streamed_run() {
    if (pid_ > 0 && status_ < 0) {
        kill(pid_, SIGKILL);
        wait();
    }
    close_input();
}

bool streamed_run::feed(const bytes& b) {
    size_t done = 0;
    while (done < b.size()) {
        ssize_t n = write(input_, b.data() + done, b.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    return true;
}

void streamed_run::close_input() {
    if (input_ >= 0) close(input_);
    input_ = -1;
}

int streamed_run::wait(double timeout) {
    close_input();
    if (status_ >= 0) return status_;
    int raw;
    const double deadline = wall_clock() + timeout;
    for (;;) {
        pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) break;
        if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
        if (wall_clock() > deadline) kill(pid_, SIGKILL);
        timespec pause{0, 5000000};
        nanosleep(&pause, nullptr);
    }
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    return status_;
}

bytes savefile_header(int link_type, uint32_t snaplen) {
    struct {
        uint32_t magic = 0xa1b2c3d4;
        uint16_t major = 2, minor = 4;
        int32_t zone = 0;
        uint32_t sigfigs = 0;
        uint32_t snaplen;
        uint32_t link_type;
    } h;
    h.snaplen = snaplen;
    h.link_type = uint32_t(link_type);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&h);
    return bytes(p, p + sizeof h);
}

bytes savefile_record(const record& r) {
    uint32_t caplen = r.caplen ? r.caplen : uint32_t(r.data.size());
    uint32_t fields[4] = {r.seconds, r.fraction, caplen,
                          r.wire_length ? r.wire_length : uint32_t(r.data.size())};
    bytes out(sizeof fields + caplen);
    std::memcpy(out.data(), fields, sizeof fields);
    if (caplen) std::memcpy(out.data() + sizeof fields, r.data.data(), caplen);
    return out;
}

double wall_clock() {
    timeval tv;
    gettimeofday(&tv, nullptr);
    return double(tv.tv_sec) + tv.tv_usec / 1e6;
}

void sleep_until(double t) {
    for (double now = wall_clock(); now < t; now = wall_clock()) {
        double left = t - now;
        timespec ts{time_t(left), long((left - double(time_t(left))) * 1e9)};
        nanosleep(&ts, nullptr);
    }
}

}  // namespace netsift::support
