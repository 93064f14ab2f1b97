// The progress line of long savefile reads: on standard error, a few times
// a second, the file (k of n for -V), the bytes read of its size, the
// packets read (or written, with -w), the packets per second and the time
// left; erased at the end. It wraps the packet callback and looks at the
// clock every few thousand packets only.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

namespace netsift {

class progress_display {
public:
    // `files`: the number of savefiles (a -V list's lines; 0 when unknown).
    progress_display(bool writing, unsigned files) : writing_(writing), files_(files) {}

    // Wraps the packet callback: after this, pass callback() and this as the
    // loop's callback and user.
    void wrap(pcap_handler inner, u_char* inner_user) {
        inner_ = inner;
        inner_user_ = inner_user;
    }
    static void callback(u_char* user, const pcap_pkthdr* h, const u_char* bytes);

    // Where the reading is, when the file's position does not tell (-1
    // then): the decoding threads read the file themselves.
    void read_position_from(const int64_t* position) { position_source_ = position; }
    // A new savefile is read through `capture`.
    void begin_file(pcap_t* capture, const char* name);
    // The run reads its savefiles again from the first.
    void start_over() {
        erase();
        file_index_ = 0;
        total_packets_ = 0;
    }
    // Clears the line (before another message on standard error, and at
    // the end).
    void erase();

private:
    void show(uint64_t now_ns);

    bool writing_;
    unsigned files_;
    unsigned file_index_ = 0;
    pcap_handler inner_ = nullptr;
    u_char* inner_user_ = nullptr;
    pcap_t* capture_ = nullptr;
    const int64_t* position_source_ = nullptr;
    const char* name_ = "";
    int64_t size_ = -1;  // of the current file; -1 for a pipe
    uint64_t packets_ = 0;       // in this file
    uint64_t total_packets_ = 0;  // in every file
    unsigned until_check_ = 0;
    uint64_t started_ns_ = 0;  // of this file
    uint64_t next_show_ns_ = 0;
    size_t shown_length_ = 0;
};

// Whether the progress line is shown: --progress (1) or --no-progress (0)
// decide; otherwise only when standard error is a terminal and the text
// does not go to one (standard output is not a terminal, or -w writes a
// savefile).
bool progress_wanted(int setting, bool writing);

}  // namespace netsift
