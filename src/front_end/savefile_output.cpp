#include "front_end/savefile_output.h"

#include <stdio_ext.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "front_end/background_writer.h"

namespace netsift {

namespace {

// The state of the rotating writer, one for the run.
struct dump_info {
    const char* base_name;  // the -w argument, used as the name template
    char* CurrentFileName;  // max_file_name_length + 1 bytes
    pcap_t* capture;        // new files get its link type, snapshot length and precision
    pcap_dumper_t* dumper;
};

constexpr size_t name_buffer_size = max_file_name_length + 1;

savefile_output_config config;
dump_info dumpinfo;
time_t rotation_start;
int time_rotation_count;
int size_rotation_count;
int output_link_type = -1;

// libpcap writes through stdio; a 1 MiB buffer turns the two small writes per
// packet into one write(2) per MiB. Only one file is open at a time, and the
// previous one is closed (and flushed) before the next one is opened.
constexpr size_t output_buffer_size = 1 << 20;
char* output_buffer;

// The dumper whose file a background_writer writes, and that writer.
pcap_dumper_t* background_dumper = nullptr;
background_writer* background = nullptr;

[[noreturn]] void name_too_long() {
    config.fatal("too many output files or filename is too long (> %d)", max_file_name_length);
}

bool is_standard_output(const char* name) {
    return std::strcmp(name, "-") == 0;
}

// The writer on standard output, once opened. It is never closed: a closed
// stdout could not be opened again when a later rotation names "-" anew.
pcap_dumper_t* stdout_dumper;

pcap_dumper_t* open_dumper(pcap_t* capture, const char* name) {
    // "-" is libpcap's name for standard output; the program does not choose
    // a buffer for a stream it does not own.
    if (is_standard_output(name)) {
        if (stdout_dumper == nullptr) stdout_dumper = pcap_dump_open(capture, name);
        if (stdout_dumper == nullptr) config.fatal("%s", pcap_geterr(capture));
        return stdout_dumper;
    }
    // With -U every packet is written at once; otherwise a regular file is
    // written on a thread of its own while the packets are read.
    background_writer* writer = nullptr;
    FILE* f = config.packet_buffered ? std::fopen(name, "wb")
                                     : open_background_savefile(name, &writer);
    if (f == nullptr) config.fatal("%s: %s", name, pcap_strerror(errno));
    if (writer == nullptr) {
        if (output_buffer == nullptr)
            output_buffer = static_cast<char*>(std::malloc(output_buffer_size));
        if (output_buffer != nullptr) std::setvbuf(f, output_buffer, _IOFBF, output_buffer_size);
    }
    // Only this thread writes the file: pcap_dump's fwrite calls need not lock.
    __fsetlocking(f, FSETLOCKING_BYCALLER);
    pcap_dumper_t* d = pcap_dump_fopen(capture, f);
    if (d == nullptr) config.fatal("%s", pcap_geterr(capture));
    if (writer != nullptr) {
        background_dumper = d;
        background = writer;
    }
    return d;
}

// The record pcap_dump writes: a 16-byte header (seconds and fraction as
// 32-bit numbers, then the captured and wire lengths, in this machine's byte
// order) and the captured bytes. When the file's stdio buffer has room, the
// record goes straight into it, as putc_unlocked puts a byte: the same bytes
// without pcap_dump's two fwrite calls a packet. Otherwise, or on a stream
// that is not fully buffered, pcap_dump writes it.
// The stream of a dumper, asked of libpcap once per dumper rather than twice
// a packet.
// A closed dumper's address may come back for the next one: closing one
// forgets it (forget_dumper_file).
pcap_dumper_t* known_dumper = nullptr;
FILE* known_file = nullptr;

FILE* file_of(pcap_dumper_t* d) {
    if (d != known_dumper) {
        known_dumper = d;
        known_file = pcap_dump_file(d);
    }
    return known_file;
}

void forget_dumper_file() {
    known_dumper = nullptr;
    known_file = nullptr;
}

void write_record(pcap_dumper_t* d, const pcap_pkthdr* h, const u_char* bytes) {
    if (d == background_dumper) {
        background->append_record(h, bytes);
        return;
    }
#ifdef __GLIBC__
    FILE* f = file_of(d);
    // glibc's flags for unbuffered (0x0002) and line-buffered (0x0200) streams.
    constexpr int unbuffered = 0x0002, line_buffered = 0x0200;
    const size_t n = 16 + size_t(h->caplen);
    if (!(f->_flags & (unbuffered | line_buffered)) && f->_IO_write_ptr != nullptr &&
        f->_IO_write_end - f->_IO_write_ptr >= std::ptrdiff_t(n)) {
        const uint32_t header[4] = {uint32_t(h->ts.tv_sec), uint32_t(h->ts.tv_usec), h->caplen,
                                    h->len};
        std::memcpy(f->_IO_write_ptr, header, 16);
        std::memcpy(f->_IO_write_ptr + 16, bytes, h->caplen);
        f->_IO_write_ptr += n;
        return;
    }
#endif
    pcap_dump(reinterpret_cast<u_char*>(d), h, bytes);
}

// stdio records a failed write in the stream's error flag; a file that lost
// packets must not pass for a complete one.
[[noreturn]] void write_failed(const char* name, int error) {
    config.fatal("Unable to write output file %s: %s", name, pcap_strerror(error));
}

void check_written(pcap_dumper_t* d, const char* name) {
    if (d == background_dumper) {
        if (const int error = background->failure()) write_failed(name, error);
        return;
    }
    if (ferror_unlocked(file_of(d))) write_failed(name, errno);
}

void flush_checked(pcap_dumper_t* d, const char* name) {
    if (d == background_dumper) {
        background->flush();
        check_written(d, name);
        return;
    }
    if (pcap_dump_flush(d) == -1 || std::ferror(pcap_dump_file(d))) write_failed(name, errno);
}

// Ends the current file at a rotation and hands it to the -z command.
// Standard output stays open: closing it would leave nothing for a later
// "-" to write to, and its reader sees one continuous savefile. Nor is "-"
// handed to the -z command, which would read it as its own standard input.
void end_current_file() {
    flush_checked(dumpinfo.dumper, dumpinfo.CurrentFileName);
    const bool on_stdout = dumpinfo.dumper == stdout_dumper;
    if (!on_stdout) {
        forget_dumper_file();
        // Closing the stream ends its writer.
        if (dumpinfo.dumper == background_dumper) {
            background_dumper = nullptr;
            background = nullptr;
        }
        pcap_dump_close(dumpinfo.dumper);
    }
    dumpinfo.dumper = nullptr;
    if (!on_stdout && config.post_rotate_command != nullptr)
        compress_savefile(dumpinfo.CurrentFileName);
}

// Names and opens the next file of a rotation.
void open_next_file(int number, int width) {
    char* name = static_cast<char*>(std::malloc(name_buffer_size));
    if (name == nullptr) config.fatal("dump_packet_and_trunc: malloc");
    MakeTimedFilename(name, dumpinfo.base_name, number, width);
    std::free(dumpinfo.CurrentFileName);
    dumpinfo.CurrentFileName = name;
    dumpinfo.dumper = open_dumper(dumpinfo.capture, name);
    if (config.packet_buffered) flush_checked(dumpinfo.dumper, name);
}

void end_packet() {
    *config.in_callback = *config.in_callback - 1;
    if (*config.stats_requested) config.report_statistics(0);
}

}  // namespace

void set_savefile_output_config(const savefile_output_config& c) {
    config = c;
    rotation_start = c.rotation_start;
    if (c.rotate_seconds != 0 && rotation_start == 0) {
        rotation_start = time(nullptr);
        if (rotation_start == static_cast<time_t>(-1))
            config.fatal("main: can't get current time: %s", pcap_strerror(errno));
    }
    time_rotation_count = 0;
    size_rotation_count = 0;
}

void MakeTimedFilename(char* buffer, const char* template_name, int number, int width) {
    char* work = static_cast<char*>(std::malloc(name_buffer_size));
    if (work == nullptr) config.fatal("Makefilename: malloc");
    if (config.rotate_seconds != 0) {
        struct tm* local = localtime(&rotation_start);
        if (local == nullptr) config.fatal("MakeTimedFilename: localtime");
            // The -w argument is the user's own strftime pattern: that is the
            // feature. strftime returns 0 when the expansion does not fit; a cut
            // name would write to some other file than the template asks for.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        size_t expanded = std::strftime(work, name_buffer_size, template_name, local);
#pragma GCC diagnostic pop
        if (expanded == 0 && template_name[0] != '\0') name_too_long();
    } else {
        // A longer template is cut to the longest name; the system refuses
        // a path of that length, so the open reports it.
        size_t length = strnlen(template_name, size_t(max_file_name_length));
        std::memcpy(work, template_name, length);
        work[length] = '\0';
    }
    if (number == 0 && width == 0) {
        std::strcpy(buffer, work);
    } else {
        int n = std::snprintf(buffer, name_buffer_size, "%s%0*d", work, width, number);
        if (n < 0 || n > max_file_name_length) name_too_long();
    }
    std::free(work);
}

savefile_output_start start_savefile_output(pcap_t* capture, const savefile_output_config& c) {
    set_savefile_output_config(c);
    dumpinfo.CurrentFileName = static_cast<char*>(std::malloc(name_buffer_size));
    if (dumpinfo.CurrentFileName == nullptr) config.fatal("malloc of dumpinfo.CurrentFileName");
    MakeTimedFilename(dumpinfo.CurrentFileName, config.write_file, 0,
                      config.rotate_size != 0 ? config.file_number_width : 0);
    dumpinfo.base_name = config.write_file;
    dumpinfo.capture = capture;
    dumpinfo.dumper = open_dumper(capture, dumpinfo.CurrentFileName);
    output_link_type = pcap_datalink(capture);
    // With -U the file header reaches the disk before the first packet.
    if (config.packet_buffered) flush_checked(dumpinfo.dumper, dumpinfo.CurrentFileName);
    if (config.rotate_size != 0 || config.rotate_seconds != 0)
        return {dump_packet_and_trunc, reinterpret_cast<u_char*>(&dumpinfo)};
    return {packet_dump_callback, reinterpret_cast<u_char*>(dumpinfo.dumper)};
}

void savefile_output_follow_capture(pcap_t* capture, const char* file_name) {
    if (pcap_datalink(capture) != output_link_type)
        config.fatal("%s: new dlt does not match original", file_name);
    dumpinfo.capture = capture;
}

void finish_savefile_output() {
    if (dumpinfo.dumper != nullptr) flush_checked(dumpinfo.dumper, dumpinfo.CurrentFileName);
}

void reap_post_rotate_children() {
    int saved_errno = errno;
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
    errno = saved_errno;
}

void packet_dump_callback(u_char* user, const pcap_pkthdr* header, const u_char* bytes) {
    *config.packets_captured = *config.packets_captured + 1;
    *config.in_callback = *config.in_callback + 1;
    pcap_dumper_t* dumper = reinterpret_cast<pcap_dumper_t*>(user);
    write_record(dumper, header, bytes);
    if (config.packet_buffered) pcap_dump_flush(dumper);
    check_written(dumper, dumpinfo.CurrentFileName);
    end_packet();
}

void dump_packet_and_trunc(u_char* user, const pcap_pkthdr* header, const u_char* bytes) {
    dump_info* info = reinterpret_cast<dump_info*>(user);
    *config.packets_captured = *config.packets_captured + 1;
    *config.in_callback = *config.in_callback + 1;

    // Rotations are decided by the wall clock when a packet arrives, not by
    // its time stamp, so a quiet link makes no empty files.
    if (config.rotate_seconds != 0) {
        time_t now = time(nullptr);
        if (now == static_cast<time_t>(-1))
            config.fatal("dump_and_trunc_packet: can't get current_time: %s", pcap_strerror(errno));
        if (now - rotation_start >= config.rotate_seconds) {
            rotation_start = now;
            ++time_rotation_count;
            end_current_file();
            // -W bounds the number of intervals only when -C does not make
            // each interval a ring of its own.
            if (config.rotate_size == 0 && config.max_files > 0 &&
                time_rotation_count >= config.max_files) {
                std::fprintf(stderr, "Maximum file limit reached: %d\n", config.max_files);
                std::exit(0);
            }
            size_rotation_count = 0;
            open_next_file(0, config.rotate_size != 0 ? config.file_number_width : 0);
        }
    }

    // The size test comes before the write: a file passes -C by at most the
    // one packet that crosses it, and the next packet starts the next file.
    if (config.rotate_size != 0) {
        long size = pcap_dump_ftell(info->dumper);
        if (size == -1) config.fatal("ftell fails on output file");
        if (size > config.rotate_size) {
            end_current_file();
            ++size_rotation_count;
            if (config.max_files > 0 && size_rotation_count >= config.max_files)
                size_rotation_count = 0;
            open_next_file(size_rotation_count, config.file_number_width);
        }
    }

    write_record(info->dumper, header, bytes);
    if (config.packet_buffered) pcap_dump_flush(info->dumper);
    check_written(info->dumper, info->CurrentFileName);
    end_packet();
}

void compress_savefile(const char* file_name) {
    pid_t child = fork();
    if (child == -1) {
        std::fprintf(stderr, "compress_savefile: fork failed: %s\n", pcap_strerror(errno));
        return;
    }
    if (child != 0) return;  // reaped by the SIGCHLD handler
    (void)setpriority(PRIO_PROCESS, 0, 19);
    // execlp, not a shell: the file name is one argument, whatever it holds.
    execlp(config.post_rotate_command, config.post_rotate_command, file_name,
           static_cast<char*>(nullptr));
    std::fprintf(stderr, "compress_savefile: execlp(%s, %s) failed: %s\n",
                 config.post_rotate_command, file_name, pcap_strerror(errno));
    // _exit: the child must not flush stdio buffers it shares with the parent.
    _exit(1);
}

}  // namespace netsift
