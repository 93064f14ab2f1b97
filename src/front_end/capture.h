// Capture sources (savefiles, -V lists, live interfaces), the listings, the
// filter, signals, privilege drop, the packet loop and its statistics.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>
#include <cstdio>

#include "core/dissector_options.h"
#include "front_end/command_line.h"

namespace netsift {

// Run state shared with the signal handlers and the packet callbacks.
extern pcap_t* capture;
extern volatile uint32_t packets_captured;
extern volatile int in_callback;
extern volatile int stats_requested;
extern int supports_monitor_mode;

// -D: prints the numbered interface list on standard output and exits 0.
[[noreturn]] void list_interfaces_and_exit();

// Counters of `capture` on standard error: one line per counter at the end
// of a run, one line after the program name otherwise (SIGUSR1).
void report_statistics(int at_end);

// The statistics text itself, for a drop counter per line or all on one line.
// Returns the length written into buf (cut to size - 1).
int format_statistics(char* buf, size_t size, int at_end, uint32_t captured,
                      const pcap_stat& stats);

void packet_print_callback(u_char* user, const pcap_pkthdr* header, const u_char* bytes);

// One line of a -V list, at most 4095 characters, without its newline; false
// at the end of the list.
bool read_next_file_name(FILE* list, char* buffer, size_t size);

// Everything after option parsing: opens the source, compiles and installs
// the filter, runs the packet loop (again for each -V file) and returns the
// exit status.
int run_capture(run_config& config, dissector_options& o);

}  // namespace netsift
