// netsift: reads packets from an interface or savefiles, filters them and
// prints their decoding or writes them to savefiles.
#include <unistd.h>

#include <cstdio>

#include "core/dissector_options.h"
#include "front_end/capture.h"
#include "front_end/command_line.h"

namespace {

// Decoded text is written in large blocks when it goes to a file or a pipe;
// -l and a terminal ask for it line by line instead. -U is about savefiles.
char stdout_buffer[1 << 20];

}  // namespace

int main(int argc, char** argv) {
    using namespace netsift;
    static dissector_options options;
    static run_config config;
    init_dissector_options(&options);
    set_program_name(argv[0]);
    options.program_name = program_name;

    parse_options(argc, argv, config, options);
    if (!config.line_buffered && !isatty(1))
        setvbuf(stdout, stdout_buffer, _IOFBF, sizeof stdout_buffer);
    check_option_combinations(config, options);
    return run_capture(config, options);
}
