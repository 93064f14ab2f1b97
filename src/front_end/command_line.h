// The command line: options into run_config and the dissector_options record,
// the usage and version texts, the filter expression, and the front end's
// fatal-error and warning printers.
#pragma once

#include <cstddef>
#include <ctime>

#include "core/dissector_options.h"

namespace netsift {

struct run_config {
    const char* interface = nullptr;    // -i
    const char* read_file = nullptr;    // -r
    const char* file_list = nullptr;    // -V
    const char* write_file = nullptr;   // -w
    const char* filter_file = nullptr;  // -F
    char* filter_expression = nullptr;  // none: every packet passes
    int packet_count = -1;              // -c; -1 is unlimited
    int buffer_size = 0;                // -B, bytes; 0 is the library default
    int time_stamp_type = -1;           // -j
    int direction = -1;                 // -Q
    int immediate_mode = 0;
    int no_promiscuous = 0;
    int monitor_mode = 0;
    int list_interfaces = 0;
    int list_data_link_types = 0;
    int list_time_stamp_types = 0;
    int data_link = -1;                    // -y
    const char* data_link_name = nullptr;  // -y as typed
    int optimize = 1;
    int filter_dump_level = 0;
    int rotate_size = 0;     // -C, bytes
    int rotate_seconds = 0;  // -G
    int max_files = 0;       // -W
    int file_number_width = 0;
    const char* post_rotate_command = nullptr;  // -z
    int packet_buffered = 0;                    // -U
    const char* relinquish_user = nullptr;      // -Z
    int line_buffered = 0;                      // -l was given
    unsigned threads = 1;                       // --threads: decoding threads for savefiles
    int progress = -1;                          // --progress 1, --no-progress 0, else automatic
    // The -G rotation clock.
    int time_rotation_count = 0;
    time_t rotation_start = 0;
    // Local time minus UTC, for the -t styles that print local time.
    int time_zone_offset = 0;
    // Remaining arguments after the options (the filter expression words).
    char** arguments = nullptr;
};

// Last path component of argv[0]; prefix of every front-end message.
extern const char* program_name;
void set_program_name(const char* argv0);

// "<program>: <message>" on standard error, a newline added when the format
// has none, exit status 1.
void driver_error(const char* fmt, ...) __attribute__((format(printf, 1, 2), noreturn));
// "<program>: WARNING: <message>", same newline rule; returns.
void driver_warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

void print_version();
void print_usage();

// Byte-wise comparison folding only A-Z to a-z, independent of the locale.
int fold_compare(const char* a, const char* b);
int fold_compare_n(const char* a, const char* b, size_t n);

// The words joined by single blanks in a new string; nullptr when there are none.
char* copy_argv(char** argv);
// The file's bytes with every "#" comment (up to the newline) blanked out.
char* read_filter_file(const char* name);

// Reads every option into `config` and `o` (whose hooks and defaults are
// already set). -h, --version, -Y, unknown options and invalid arguments end
// the program here. Leaves config.arguments at the first non-option word.
void parse_options(int argc, char** argv, run_config& config, dissector_options& o);

// The checks that follow parsing, in their order; -D lists the interfaces
// and exits from here.
void check_option_combinations(run_config& config, dissector_options& o);

}  // namespace netsift
