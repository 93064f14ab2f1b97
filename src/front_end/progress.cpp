#include "front_end/progress.h"

#include "front_end/stderr_text.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace netsift {

namespace {

// The clock is read once per this many packets.
constexpr unsigned packets_per_check = 4096;
// Time between two updates of the line.
constexpr uint64_t show_interval_ns = 250'000'000;

uint64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return uint64_t(t.tv_sec) * 1'000'000'000u + uint64_t(t.tv_nsec);
}

// "512 B", "3.4 KiB", "12.0 MiB", "1.2 GiB".
void format_bytes(char* out, size_t size, double bytes) {
    static const char* const units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    if (unit == 0)
        std::snprintf(out, size, "%.0f B", bytes);
    else
        std::snprintf(out, size, "%.1f %s", bytes, units[unit]);
}

// "950", "12.3k", "1.52M".
void format_rate(char* out, size_t size, double rate) {
    if (rate >= 1e6)
        std::snprintf(out, size, "%.2fM", rate / 1e6);
    else if (rate >= 1e3)
        std::snprintf(out, size, "%.1fk", rate / 1e3);
    else
        std::snprintf(out, size, "%.0f", rate);
}

// "0:42", "12:05", "1:02:03".
void format_duration(char* out, size_t size, double seconds) {
    const unsigned long s = seconds < 0 ? 0 : seconds > 3.6e7 ? 36000000UL
                                                              : (unsigned long)(seconds + 0.5);
    if (s >= 3600)
        std::snprintf(out, size, "%lu:%02lu:%02lu", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(out, size, "%lu:%02lu", s / 60, s % 60);
}

}  // namespace

bool progress_wanted(int setting, bool writing) {
    if (setting >= 0) return setting == 1;
    return isatty(2) && (writing || !isatty(1));
}

void progress_display::callback(u_char* user, const pcap_pkthdr* h, const u_char* bytes) {
    auto* p = reinterpret_cast<progress_display*>(user);
    p->inner_(p->inner_user_, h, bytes);
    ++p->packets_;
    ++p->total_packets_;
    if (++p->until_check_ < packets_per_check) return;
    p->until_check_ = 0;
    const uint64_t now = now_ns();
    if (now >= p->next_show_ns_) p->show(now);
}

void progress_display::begin_file(pcap_t* capture, const char* name) {
    erase();
    capture_ = capture;
    name_ = name;
    ++file_index_;
    packets_ = 0;
    until_check_ = 0;
    size_ = -1;
    if (FILE* f = pcap_file(capture)) {
        struct stat st;
        if (fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode)) size_ = int64_t(st.st_size);
    }
    started_ns_ = now_ns();
    next_show_ns_ = started_ns_ + show_interval_ns;
}

void progress_display::show(uint64_t now) {
    next_show_ns_ = now + show_interval_ns;
    char line[512];
    int used = 0;
    append(line, sizeof line, used, "\r%s", name_);
    if (files_ > 1)
        append(line, sizeof line, used, " (%u of %u)", file_index_, files_);
    else if (files_ == 0 && file_index_ > 1)
        append(line, sizeof line, used, " (file %u)", file_index_);
    append(line, sizeof line, used, ": ");

    const double elapsed = double(now - started_ns_) / 1e9;
    int64_t position = -1;
    if (position_source_ && *position_source_ >= 0)
        position = *position_source_;
    else if (FILE* f = capture_ ? pcap_file(capture_) : nullptr)
        position = int64_t(ftello(f));
    char read_text[32], size_text[32], rate_text[32], left_text[32];
    if (position >= 0) {
        format_bytes(read_text, sizeof read_text, double(position));
        if (size_ > 0) {
            format_bytes(size_text, sizeof size_text, double(size_));
            const int percent = int(std::min<int64_t>(100, position * 100 / size_));
            append(line, sizeof line, used, "%s of %s (%d%%), ", read_text, size_text, percent);
        } else {
            append(line, sizeof line, used, "%s, ", read_text);
        }
    }
    append(line, sizeof line, used, "%llu packets%s", static_cast<unsigned long long>(total_packets_),
        writing_ ? " written" : "");
    if (elapsed > 0) {
        format_rate(rate_text, sizeof rate_text, double(packets_) / elapsed);
        append(line, sizeof line, used, ", %s packets/s", rate_text);
        if (size_ > 0 && position > 0 && position < size_) {
            const double bytes_per_second = double(position) / elapsed;
            format_duration(left_text, sizeof left_text,
                            double(size_ - position) / bytes_per_second);
            append(line, sizeof line, used, ", %s left", left_text);
        }
    }
    // Blanks over the rest of a longer earlier line.
    const size_t length = size_t(used) - 1;  // without the leading \r
    for (size_t i = length; i < shown_length_ && used < int(sizeof line) - 1; ++i) line[used++] = ' ';
    shown_length_ = length;
    write_stderr(line, size_t(used));
}

void progress_display::erase() {
    if (shown_length_ == 0) return;
    char line[520];
    size_t n = std::min(shown_length_, sizeof line - 2);
    line[0] = '\r';
    std::memset(line + 1, ' ', n);
    line[n + 1] = '\r';
    write_stderr(line, n + 2);
    shown_length_ = 0;
}

}  // namespace netsift
