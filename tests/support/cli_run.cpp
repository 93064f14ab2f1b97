#include "cli_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace netsift::support {
namespace {

double now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int open_or_throw(const std::string& path, int flags) {
    int fd = open(path.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    return fd;
}

// Output goes to files rather than pipes, so a program that writes a lot
// while the test waits for it can never block on a full pipe.
pid_t spawn(const std::vector<std::string>& argv, const std::string& in_path,
            const std::string& out_path, const std::string& err_path) {
    int in = open_or_throw(in_path, O_RDONLY);
    int out = open_or_throw(out_path, O_WRONLY | O_CREAT | O_TRUNC);
    int err = open_or_throw(err_path, O_WRONLY | O_CREAT | O_TRUNC);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        dup2(in, 0);
        dup2(out, 1);
        dup2(err, 2);
        // Start with default signal dispositions and an empty mask, as from a shell.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGPIPE, SIGHUP, SIGINT, SIGTERM, SIGUSR1, SIGALRM, SIGCHLD})
            signal(s, SIG_DFL);
        execv(args[0], args.data());
        _exit(127);
    }
    close(in);
    close(out);
    close(err);
    return pid;
}

// Waits for pid; SIGKILL when it is still running at `deadline`.
int reap(pid_t pid, double deadline) {
    int raw = 0;
    for (;;) {
        pid_t r = waitpid(pid, &raw, WNOHANG);
        if (r == pid) break;
        if (r < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
        if (now() > deadline) {
            kill(pid, SIGKILL);
            while (waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

bool wait_for_text(const std::string& path, const std::string& text, double timeout) {
    double deadline = now() + timeout;
    for (;;) {
        if (file_content(path).find(text) != std::string::npos) return true;
        if (now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

std::string file_content(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

cli_result run_cli(const std::vector<std::string>& argv, const cli_options& options) {
    scratch_dir dir;
    std::string in_path = options.input.empty() ? "/dev/null" : dir.write("stdin", options.input);
    std::string out_path = options.stdout_path.empty() ? dir.file("stdout") : options.stdout_path;
    pid_t pid = spawn(argv, in_path, out_path, dir.file("stderr"));
    cli_result r;
    r.status = reap(pid, now() + options.timeout);
    if (options.stdout_path.empty()) r.out = file_content(out_path);
    r.err = file_content(dir.file("stderr"));
    return r;
}

background_cli::background_cli(const std::vector<std::string>& argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "netsift-bg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    pid_ = spawn(argv, "/dev/null", dir_ + "/stdout", dir_ + "/stderr");
}

background_cli::~background_cli() {
    if (status_ < 0 && pid_ > 0) {
        kill(pid_, SIGKILL);
        reap(pid_, now() + 5);
    }
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void background_cli::signal(int sig) {
    if (status_ < 0) kill(pid_, sig);
}

std::string background_cli::out() const {
    return file_content(dir_ + "/stdout");
}
std::string background_cli::err() const {
    return file_content(dir_ + "/stderr");
}

bool background_cli::wait_for_err(const std::string& text, double timeout) const {
    return wait_for_text(dir_ + "/stderr", text, timeout);
}
bool background_cli::wait_for_out(const std::string& text, double timeout) const {
    return wait_for_text(dir_ + "/stdout", text, timeout);
}

cli_result background_cli::finish(double timeout) {
    if (status_ < 0) status_ = reap(pid_, now() + timeout);
    return cli_result{status_, out(), err()};
}

scratch_dir::scratch_dir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "netsift-cli-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

scratch_dir::~scratch_dir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::string scratch_dir::file(const std::string& name) const {
    return path_ + "/" + name;
}

std::string scratch_dir::write(const std::string& name, const std::string& content) const {
    std::string p = file(name);
    std::ofstream f(p, std::ios::binary);
    f << content;
    if (!f) throw std::runtime_error("cannot write " + p);
    return p;
}

}  // namespace netsift::support
