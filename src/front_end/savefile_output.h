// Savefile output (-w): the writer callbacks, size and time rotation (-C, -G),
// file rings and limits (-W), generated names and the post-rotate command (-z).
//
// Use from the front end, in this order:
//   1. fill a savefile_output_config from the run configuration;
//   2. after the filter is installed and after the -Z privilege drop (so the
//      files belong to the -Z user), call start_savefile_output() and hand the
//      returned callback and user pointer to pcap_loop();
//   3. when a later -V savefile replaces the capture handle, call
//      savefile_output_follow_capture() before its pcap_loop();
//   4. after the last pcap_loop, call finish_savefile_output() before exiting.
// The SIGCHLD handler calls reap_post_rotate_children().
#pragma once

#include <pcap/pcap.h>

#include <cstdint>
#include <ctime>

namespace netsift {

// driver_error: "<program>: <message>", newline added when missing, exit 1.
typedef void (*savefile_fatal_fn)(const char* fmt, ...)
    __attribute__((format(printf, 1, 2), noreturn));

struct savefile_output_config {
    const char* write_file = nullptr;  // -w: the name template; "-" is standard output
    int rotate_size = 0;               // -C in bytes (the argument times 1,000,000); 0 is off
    int rotate_seconds = 0;            // -G; 0 is off
    time_t rotation_start = 0;         // time(NULL) when -G was parsed; 0: taken at start
    int max_files = 0;                 // -W; 0 is no limit
    int file_number_width = 0;         // decimal digits of (max_files - 1)
    const char* post_rotate_command = nullptr;  // -z; nullptr when not given
    int packet_buffered = 0;                    // count of -U

    // Packet-loop state owned by the front end; the writer callbacks keep it
    // exactly as the printing callback does. All four must be set.
    volatile uint32_t* packets_captured = nullptr;
    volatile int* in_callback = nullptr;
    volatile int* stats_requested = nullptr;
    void (*report_statistics)(int at_end) = nullptr;

    savefile_fatal_fn fatal = nullptr;  // driver_error; must be set
};

struct savefile_output_start {
    pcap_handler callback;  // packet_dump_callback or dump_packet_and_trunc
    u_char* user;           // the user pointer to pass to pcap_loop with it
};

// Opens the first output file for `capture` (its link type, snapshot length
// and time stamp precision) and chooses the writer callback: the rotating one
// when -C or -G is set, the plain one otherwise. Any failure ends the program
// through config.fatal. Call once.
savefile_output_start start_savefile_output(pcap_t* capture, const savefile_output_config& config);

// A later -V savefile is now the capture: files opened from now on are
// created for it. `file_name` is that savefile's name; when its link type
// differs from the one the output was opened with, the program ends with
// "<file_name>: new dlt does not match original", so the caller need not check.
void savefile_output_follow_capture(pcap_t* capture, const char* file_name);

// Flushes the open output file and ends the program through config.fatal when
// a write to it failed (a full disk, for instance), so such a run does not
// end with status 0. Call after the last packet loop.
void finish_savefile_output();

// Collects every finished post-rotate command without blocking; async-signal
// safe and keeps errno. For the SIGCHLD handler: one SIGCHLD can stand for
// several children that ended together, so a single wait() would leave zombies.
void reap_post_rotate_children();

// The pieces below are exposed for tests and for the front end's own use.

// Builds a file name into `buffer` (at least 4097 bytes): the template
// expanded with strftime at the rotation start when -G is set, followed by
// `number` zero-padded to `width` digits unless both are 0. Ends the program
// with "too many output files or filename is too long (> 4096)" when the
// name would be longer than 4096 characters. Uses the configuration given to
// start_savefile_output() (or set_savefile_output_config()).
void MakeTimedFilename(char* buffer, const char* template_name, int number, int width);

// Installs the configuration without opening a file (tests of the naming).
void set_savefile_output_config(const savefile_output_config& config);

// libpcap callbacks: user = the pcap_dumper_t / the rotating writer state.
void packet_dump_callback(u_char* user, const pcap_pkthdr* header, const u_char* bytes);
void dump_packet_and_trunc(u_char* user, const pcap_pkthdr* header, const u_char* bytes);

// Runs the -z command on a finished file in a child process at the lowest
// priority; the parent does not wait.
void compress_savefile(const char* file_name);

inline constexpr int max_file_name_length = 4096;

}  // namespace netsift
