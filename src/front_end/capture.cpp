#include "front_end/capture.h"

#include <cap-ng.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/decoding_context.h"
#include "core/packet_entry.h"
#include "core/print_helpers.h"
#include "front_end/progress.h"
#include "front_end/savefile_output.h"
#include "front_end/stderr_text.h"
#include "names/names.h"
#include "front_end/threaded_decoding.h"

namespace netsift {

pcap_t* capture = nullptr;
volatile uint32_t packets_captured = 0;
volatile int in_callback = 0;
volatile int stats_requested = 0;
int supports_monitor_mode = 0;

namespace {

constexpr code_name interface_flag_names[] = {
    {PCAP_IF_UP, "Up"},
    {PCAP_IF_RUNNING, "Running"},
    {PCAP_IF_LOOPBACK, "Loopback"},
    {0, nullptr},
};

const char* plural(unsigned n) {
    return n == 1 ? "" : "s";
}

// Set by a stop signal: a savefile read from a pipe that the signal
// interrupts fails inside libpcap before it looks at the break request.
volatile sig_atomic_t stop_requested = 0;

void stop_handler(int) {
    stop_requested = 1;
    alarm(0);
    if (capture) pcap_breakloop(capture);
}

void reap_child_handler(int) {
    int saved = errno;
    // One SIGCHLD may stand for several post-rotate commands that ended together.
    reap_post_rotate_children();
    errno = saved;
}

void statistics_request_handler(int) {
    int saved = errno;
    if (in_callback == 0)
        report_statistics(0);
    else
        stats_requested = stats_requested + 1;
    errno = saved;
}

void progress_tick_handler(int) {
    int saved = errno;
    if (in_callback == 0) {
        char line[32];
        int n = std::snprintf(line, sizeof line, "Got %u\r", unsigned(packets_captured));
        if (n > 0) write_stderr(line, size_t(n));
    }
    alarm(1);
    errno = saved;
}

using signal_handler = void (*)(int);

signal_handler install_signal_handler(int sig, signal_handler handler, int flags = 0) {
    struct sigaction action, old;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    if (sigaction(sig, &action, &old) < 0) return SIG_ERR;
    return old.sa_handler;
}

void drop_set_id_privileges() {
    if (setgid(getgid()) != 0 || setuid(getuid()) != 0)
        std::fputs("Warning: setgid/setuid failed !\n", stderr);
}

// A non-root user may capture through file capabilities on the binary
// (cap_net_raw, cap_net_admin). They are needed only to open the capture
// socket: once it is open every capability is given up, effective,
// permitted and inheritable alike, so no decoder ever runs with them. Root
// keeps its rights, which -Z gives up later.
void drop_capabilities() {
    if (getuid() == 0 || geteuid() == 0) return;
    // When the capabilities cannot be read, clearing them all is still safe.
    if (capng_get_caps_process() == 0 && capng_have_capabilities(CAPNG_SELECT_CAPS) == CAPNG_NONE &&
        capng_have_permitted_capabilities() == CAPNG_NONE)
        return;
    capng_clear(CAPNG_SELECT_CAPS);
    if (capng_apply(CAPNG_SELECT_CAPS) != 0) driver_error("Couldn't drop capabilities");
}

// The stdio buffer a savefile is read through: libpcap reads records with
// fread, and stdio's default 4 KiB buffer costs more than the decoding.
constexpr size_t savefile_buffer_size = 1 << 20;
char savefile_buffer[savefile_buffer_size];
char stdin_buffer[savefile_buffer_size];
bool stdin_buffered = false;

pcap_t* open_savefile(const char* name, int precision, char* errbuf) {
    FILE* f;
    if (std::strcmp(name, "-") == 0) {
        f = stdin;
        if (!stdin_buffered) setvbuf(f, stdin_buffer, _IOFBF, sizeof stdin_buffer);
        stdin_buffered = true;
    } else {
        f = std::fopen(name, "rb");
        // libpcap's own open gives its usual message for a file that cannot be opened.
        if (!f) return pcap_open_offline_with_tstamp_precision(name, u_int(precision), errbuf);
        setvbuf(f, savefile_buffer, _IOFBF, sizeof savefile_buffer);
    }
    // One thread reads the stream: libpcap's fread calls need not take the
    // stream's lock each time.
    __fsetlocking(f, FSETLOCKING_BYCALLER);
    pcap_t* p = pcap_fopen_offline_with_tstamp_precision(f, u_int(precision), errbuf);
    if (!p && f != stdin) std::fclose(f);
    return p;
}

// Banners of savefiles that a run starting over on one thread opens again
// (they were printed the first time).
unsigned banners_to_skip = 0;
unsigned banners_printed = 0;

void print_reading_banner(const char* name) {
    if (banners_to_skip > 0) {
        --banners_to_skip;
        return;
    }
    ++banners_printed;
    int dlt = pcap_datalink(capture);
    if (const char* dlt_name = pcap_datalink_val_to_name(dlt))
        std::fprintf(stderr, "reading from file %s, link-type %s (%s)\n", name, dlt_name,
                     pcap_datalink_val_to_description(dlt));
    else
        std::fprintf(stderr, "reading from file %s, link-type %u\n", name, unsigned(dlt));
}

void flush_stdout_or_die() {
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        driver_error("Unable to write output: %s", pcap_strerror(errno));
}

const char* status_text(int status) {
    return pcap_statustostr(status);
}

// Creates, configures and activates the interface capture; -J and -L list
// and exit from here.
void open_interface(run_config& c, dissector_options& o, char* errbuf, uint32_t& localnet,
                    uint32_t& netmask) {
    if (!c.interface) {
        pcap_if_t* devices;
        std::strcpy(errbuf, "no suitable device found");
        if (pcap_findalldevs(&devices, errbuf) < 0 || !devices) driver_error("%s", errbuf);
        c.interface = strdup(devices->name);
        pcap_freealldevs(devices);
        if (!c.interface) driver_error("strdup: %s", pcap_strerror(errno));
    }
    const char* dev = c.interface;
    capture = pcap_create(dev, errbuf);
    if (!capture) driver_error("%s", errbuf);

    if (c.list_time_stamp_types) {
        int* types;
        int n = pcap_list_tstamp_types(capture, &types);
        if (n < 0) driver_error("%s", pcap_geterr(capture));
        if (n == 0) {
            std::fprintf(stderr, "Time stamp type cannot be set for %s\n", dev);
        } else {
            std::fprintf(stderr, "Time stamp types for %s (use option -j to set):\n", dev);
            for (int i = 0; i < n; ++i) {
                if (const char* name = pcap_tstamp_type_val_to_name(types[i]))
                    std::fprintf(stderr, "  %s (%s)\n", name,
                                 pcap_tstamp_type_val_to_description(types[i]));
                else
                    std::fprintf(stderr, "  %d\n", types[i]);
            }
        }
        pcap_free_tstamp_types(types);
        std::exit(0);
    }

    int status = pcap_set_tstamp_precision(capture, o.time_precision);
    if (status != 0)
        driver_error("%s: Can't set %ssecond time stamp precision: %s", dev,
                     o.time_precision ? "nano" : "micro", status_text(status));
    if (c.immediate_mode && (status = pcap_set_immediate_mode(capture, 1)) != 0)
        driver_error("%s: Can't set immediate mode: %s", dev, status_text(status));
    supports_monitor_mode = pcap_can_set_rfmon(capture) == 1;
    if ((status = pcap_set_snaplen(capture, o.snaplen)) != 0)
        driver_error("%s: Can't set snapshot length: %s", dev, status_text(status));
    if ((status = pcap_set_promisc(capture, c.no_promiscuous ? 0 : 1)) != 0)
        driver_error("%s: Can't set promiscuous mode: %s", dev, status_text(status));
    if (c.monitor_mode && (status = pcap_set_rfmon(capture, 1)) != 0)
        driver_error("%s: Can't set monitor mode: %s", dev, status_text(status));
    if ((status = pcap_set_timeout(capture, 1000)) != 0)
        driver_error("%s: pcap_set_timeout failed: %s", dev, status_text(status));
    if (c.buffer_size != 0 && (status = pcap_set_buffer_size(capture, c.buffer_size)) != 0)
        driver_error("%s: Can't set buffer size: %s", dev, status_text(status));
    if (c.time_stamp_type != -1 && (status = pcap_set_tstamp_type(capture, c.time_stamp_type)) < 0)
        driver_error("%s: Can't set time stamp type: %s", dev, status_text(status));

    status = pcap_activate(capture);
    if (status < 0) {
        const char* text = pcap_geterr(capture);
        if (status == PCAP_ERROR) driver_error("%s", text);
        if ((status == PCAP_ERROR_PERM_DENIED || status == PCAP_ERROR_NO_SUCH_DEVICE) && *text)
            driver_error("%s: %s\n(%s)", dev, status_text(status), text);
        driver_error("%s: %s", dev, status_text(status));
    } else if (status > 0) {
        const char* text = pcap_geterr(capture);
        if (status == PCAP_WARNING)
            driver_warning("%s", text);
        else if (status == PCAP_WARNING_PROMISC_NOTSUP && *text)
            driver_warning("%s: %s\n(%s)", dev, status_text(status), text);
        else
            driver_warning("%s: %s", dev, status_text(status));
    }

    if (c.direction != -1 && pcap_setdirection(capture, pcap_direction_t(c.direction)) != 0)
        driver_error("%s: pcap_setdirection() failed: %s", dev, pcap_geterr(capture));

    drop_set_id_privileges();

    if (c.list_data_link_types) {
        int* types = nullptr;
        int n = pcap_list_datalinks(capture, &types);
        if (n < 0) driver_error("%s", pcap_geterr(capture));
        if (n == 0 || !types) driver_error("No data link types.");
        if (supports_monitor_mode)
            std::fprintf(stderr, "Data link types for %s %s (use option -y to set):\n", dev,
                         c.monitor_mode ? "when in monitor mode" : "when not in monitor mode");
        else
            std::fprintf(stderr, "Data link types for %s (use option -y to set):\n", dev);
        for (int i = 0; i < n; ++i) {
            if (const char* name = pcap_datalink_val_to_name(types[i])) {
                std::fprintf(stderr, "  %s (%s)", name, pcap_datalink_val_to_description(types[i]));
                if (!find_link_decoder(types[i])) std::fputs(" (printing not supported)", stderr);
                std::fputc('\n', stderr);
            } else {
                std::fprintf(stderr, "  DLT %d (printing not supported)\n", types[i]);
            }
        }
        pcap_free_datalinks(types);
        std::exit(0);
    }

    if (c.data_link != -1) {
        if (pcap_set_datalink(capture, c.data_link) < 0) driver_error("%s", pcap_geterr(capture));
        std::fprintf(stderr, "%s: data link type %s\n", program_name, c.data_link_name);
        std::fflush(stderr);
    }

    int snapshot = pcap_snapshot(capture);
    if (snapshot > o.snaplen) {
        driver_warning("snaplen raised from %d to %d", o.snaplen, snapshot);
        o.snaplen = snapshot;
    }

    if (o.foreign_numeric && pcap_lookupnet(dev, &localnet, &netmask, errbuf) < 0) {
        driver_warning("foreign (-f) flag used but: %s", errbuf);
        localnet = netmask = 0;
    }
}

void relinquish_privileges(const char* user) {
    passwd* pw = getpwnam(user);
    if (!pw) {
        std::fprintf(stderr, "%s: Couldn't find user '%.32s'\n", program_name, user);
        std::exit(1);
    }
    if (initgroups(pw->pw_name, pw->pw_gid) != 0 || setgid(pw->pw_gid) != 0 ||
        setuid(pw->pw_uid) != 0) {
        std::fprintf(stderr, "%s: Couldn't change to '%.32s' uid=%lu gid=%lu: %s\n", program_name,
                     user, static_cast<unsigned long>(pw->pw_uid),
                     static_cast<unsigned long>(pw->pw_gid), pcap_strerror(errno));
        std::exit(1);
    }
    std::fprintf(stderr, "dropped privs to %s\n", user);
}

}  // namespace

[[noreturn]] void list_interfaces_and_exit() {
    char errbuf[PCAP_ERRBUF_SIZE];
    pcap_if_t* devices;
    if (pcap_findalldevs(&devices, errbuf) < 0) driver_error("%s", errbuf);
    int number = 1;
    for (pcap_if_t* d = devices; d; d = d->next, ++number) {
        std::printf("%d.%s", number, d->name);
        if (d->description) std::printf(" (%s)", d->description);
        if (d->flags != 0)
            std::printf(" [%s]", bits_to_names(interface_flag_names, "none", d->flags));
        std::putchar('\n');
    }
    pcap_freealldevs(devices);
    flush_stdout_or_die();
    std::exit(0);
}

int format_statistics(char* buf, size_t size, int at_end, uint32_t captured,
                      const pcap_stat& stats) {
    int used = 0;
    const char* sep = at_end ? "\n" : ", ";
    if (!at_end) append(buf, size, used, "%s: ", program_name);
    append(buf, size, used, "%u packet%s captured%s", captured, plural(captured), sep);
    append(buf, size, used, "%u packet%s received by filter%s", stats.ps_recv,
           plural(stats.ps_recv), sep);
    append(buf, size, used, "%u packet%s dropped by kernel", stats.ps_drop, plural(stats.ps_drop));
    if (stats.ps_ifdrop != 0)
        append(buf, size, used, "%s%u packet%s dropped by interface\n", sep, stats.ps_ifdrop,
               plural(stats.ps_ifdrop));
    else
        append(buf, size, used, "\n");
    return used;
}

void report_statistics(int at_end) {
    char text[512];
    int n;
    pcap_stat stats;
    std::memset(&stats, 0, sizeof stats);
    stats.ps_ifdrop = 0;
    if (pcap_stats(capture, &stats) < 0)
        n = std::snprintf(text, sizeof text, "pcap_stats: %s\n", pcap_geterr(capture));
    else
        n = format_statistics(text, sizeof text, at_end, packets_captured, stats);
    if (n > 0) write_stderr(text, std::min(size_t(n), sizeof text - 1));
    stats_requested = 0;
}

void packet_print_callback(u_char* user, const pcap_pkthdr* header, const u_char* bytes) {
    auto* o = reinterpret_cast<dissector_options*>(user);
    packets_captured = packets_captured + 1;
    in_callback = in_callback + 1;
    print_packet_entry(o, header, bytes, packets_captured);
    in_callback = in_callback - 1;
    if (stats_requested) report_statistics(0);
}

// Packets decoded without printing when a run starts over on one thread:
// their text was written before.
uint32_t silent_until = 0;

ssize_t discard_write(void*, const char*, size_t size) {
    return ssize_t(size);
}

void replay_print_callback(u_char* user, const pcap_pkthdr* header, const u_char* bytes) {
    auto* o = reinterpret_cast<dissector_options*>(user);
    if (packets_captured + 1 > silent_until) return packet_print_callback(user, header, bytes);
    static FILE* nowhere =
        fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, discard_write, nullptr, nullptr});
    if (!nowhere) driver_error("fopencookie: %s", pcap_strerror(errno));
    o->out = nowhere;
    packets_captured = packets_captured + 1;
    in_callback = in_callback + 1;
    print_packet_entry(o, header, bytes, packets_captured);
    in_callback = in_callback - 1;
    o->out = stdout;
}

void threaded_print_callback(u_char* user, const pcap_pkthdr* header, const u_char* bytes) {
    auto* threads = reinterpret_cast<threaded_decoder*>(user);
    packets_captured = packets_captured + 1;
    in_callback = in_callback + 1;
    threads->add(header, bytes, packets_captured);
    in_callback = in_callback - 1;
    if (threads->must_start_over()) pcap_breakloop(capture);
}

bool is_regular_file(const char* name) {
    struct stat st;
    return std::strcmp(name, "-") != 0 && stat(name, &st) == 0 && S_ISREG(st.st_mode);
}

// Whether the inputs can be read again from the start, as a run decoded on
// several threads may have to: regular files (a -V list of them), not
// standard input or a FIFO.
bool inputs_can_be_read_again(const run_config& c) {
    if (c.read_file) return is_regular_file(c.read_file);
    if (!c.file_list || !is_regular_file(c.file_list)) return false;
    FILE* list = std::fopen(c.file_list, "r");
    if (!list) return false;
    char name[4096];
    bool ok = true;
    while (ok && std::fgets(name, sizeof name, list)) {
        size_t len = std::strlen(name);
        if (len > 0 && name[len - 1] == '\n') name[--len] = '\0';
        ok = is_regular_file(name);
    }
    std::fclose(list);
    return ok;
}

// The lines of a -V list that is a named file; 0 for standard input.
unsigned count_list_lines(const char* list_name) {
    if (std::strcmp(list_name, "-") == 0) return 0;
    FILE* list = std::fopen(list_name, "r");
    if (!list) return 0;
    unsigned lines = 0;
    char name[4096];
    while (std::fgets(name, sizeof name, list))
        if (std::strchr(name, '\n') || std::feof(list)) ++lines;
    std::fclose(list);
    return lines;
}

bool read_next_file_name(FILE* list, char* buffer, size_t size) {
    if (!std::fgets(buffer, int(size), list)) return false;
    size_t len = std::strlen(buffer);
    if (len > 0 && buffer[len - 1] == '\n') buffer[len - 1] = '\0';
    return true;
}

int run_capture(run_config& c, dissector_options& o) {
    char errbuf[PCAP_ERRBUF_SIZE];
    errbuf[0] = '\0';
    uint32_t localnet = 0, netmask = 0;
    const bool live = !c.read_file && !c.file_list;
    FILE* list = nullptr;
    static char file_name[4096];
    const char* current_name = nullptr;

    if (!live) {
        drop_set_id_privileges();
        if (c.file_list) {
            list = std::strcmp(c.file_list, "-") == 0 ? stdin : std::fopen(c.file_list, "r");
            if (!list) driver_error("Unable to open file: %s\n", pcap_strerror(errno));
            if (!read_next_file_name(list, file_name, sizeof file_name))
                driver_error("Nothing in %s\n", c.file_list);
            current_name = file_name;
        } else {
            current_name = c.read_file;
        }
        capture = open_savefile(current_name, o.time_precision, errbuf);
        if (!capture) driver_error("%s", errbuf);
        print_reading_banner(current_name);
    } else {
        open_interface(c, o, errbuf, localnet, netmask);
    }
    drop_capabilities();
    int link_type = pcap_datalink(capture);

    c.filter_expression = c.filter_file ? read_filter_file(c.filter_file) : copy_argv(c.arguments);
    bpf_program filter_program;
    if (pcap_compile(capture, &filter_program, c.filter_expression, c.optimize, netmask) < 0)
        driver_error("%s", pcap_geterr(capture));
    if (c.filter_dump_level) {
        bpf_dump(&filter_program, c.filter_dump_level);
        pcap_close(capture);
        std::free(c.filter_expression);
        pcap_freecode(&filter_program);
        flush_stdout_or_die();
        std::exit(0);
    }

    init_decoding(&o, localnet, netmask, c.time_zone_offset);

    install_signal_handler(SIGPIPE, stop_handler);
    install_signal_handler(SIGTERM, stop_handler);
    install_signal_handler(SIGINT, stop_handler);
    install_signal_handler(SIGCHLD, reap_child_handler, SA_RESTART);
    // A run started with SIGHUP ignored (nohup) keeps ignoring it.
    signal_handler old_hup = install_signal_handler(SIGHUP, stop_handler);
    if (old_hup != SIG_DFL) install_signal_handler(SIGHUP, old_hup);

    if (c.relinquish_user && (getuid() == 0 || geteuid() == 0))
        relinquish_privileges(c.relinquish_user);

    if (pcap_setfilter(capture, &filter_program) < 0) driver_error("%s", pcap_geterr(capture));

    pcap_handler callback;
    u_char* user;
    std::unique_ptr<threaded_decoder> threads;
    std::unique_ptr<decoding_context> replay_context;
    if (c.write_file) {
        savefile_output_config out;
        out.write_file = c.write_file;
        out.rotate_size = c.rotate_size;
        out.rotate_seconds = c.rotate_seconds;
        out.rotation_start = c.rotation_start;
        out.max_files = c.max_files;
        out.file_number_width = c.file_number_width;
        out.post_rotate_command = c.post_rotate_command;
        out.packet_buffered = c.packet_buffered;
        out.packets_captured = &packets_captured;
        out.in_callback = &in_callback;
        out.stats_requested = &stats_requested;
        out.report_statistics = report_statistics;
        out.fatal = driver_error;
        savefile_output_start start = start_savefile_output(capture, out);
        callback = start.callback;
        user = start.user;
    } else {
        o.link_decoder = select_link_decoder(&o, link_type);
        callback = packet_print_callback;
        user = reinterpret_cast<u_char*>(&o);
        // Several decoding threads for savefiles that can be read again if
        // the run has to start over on one.
        if (!live && c.threads > 1 && inputs_can_be_read_again(c)) {
            threads = std::make_unique<threaded_decoder>(o, c.threads, link_type, localnet,
                                                         netmask);
            callback = threaded_print_callback;
            user = reinterpret_cast<u_char*>(threads.get());
        }
    }

    std::unique_ptr<progress_display> progress;
    if (!live && progress_wanted(c.progress, c.write_file != nullptr)) {
        progress = std::make_unique<progress_display>(
            c.write_file != nullptr, c.file_list ? count_list_lines(c.file_list) : 1);
        progress->wrap(callback, user);
        callback = progress_display::callback;
        user = reinterpret_cast<u_char*>(progress.get());
        progress->begin_file(capture, current_name);
        if (threads) progress->read_position_from(threads->reading_position());
    }

    // SIGUSR1 and SIGALRM only report; restarting interrupted reads keeps
    // them from turning a slow savefile read into a loop error.
    if (live) install_signal_handler(SIGUSR1, statistics_request_handler, SA_RESTART);
    if (o.verbosity >= 1 && c.write_file && !progress) {
        install_signal_handler(SIGALRM, progress_tick_handler, SA_RESTART);
        alarm(1);
    }

    if (live) {
        if (o.verbosity == 0 && !c.write_file)
            std::fprintf(stderr,
                         "%s: verbose output suppressed, use -v or -vv for full protocol decode\n",
                         program_name);
        else
            std::fprintf(stderr, "%s: ", program_name);
        if (const char* name = pcap_datalink_val_to_name(link_type))
            std::fprintf(stderr, "listening on %s, link-type %s (%s), capture size %u bytes\n",
                         c.interface, name, pcap_datalink_val_to_description(link_type),
                         unsigned(o.snaplen));
        else
            std::fprintf(stderr, "listening on %s, link-type %u, capture size %u bytes\n",
                         c.interface, unsigned(link_type), unsigned(o.snaplen));
        std::fflush(stderr);
    }

    int result;
    for (;;) {
        // A stop signal that came while no capture was open (between two -V
        // files) found no loop to break: this one ends before its first packet.
        if (stop_requested) pcap_breakloop(capture);
        result = threads ? threads->read_savefile(capture, c.packet_count, callback, user,
                                                  &filter_program, &stop_requested)
                         : pcap_loop(capture, c.packet_count, callback, user);
        if (result == PCAP_ERROR && stop_requested) result = PCAP_ERROR_BREAK;
        if (progress) progress->erase();
        if (threads && !threads->must_start_over()) threads->drain(result == PCAP_ERROR_BREAK);
        if (threads && threads->must_start_over()) {
            // A decoding thread met state it does not own: decode the run
            // again from its first packet on this thread alone, printing
            // from the first packet whose text was not written.
            silent_until = threads->packets_written();
            threads.reset();
            pcap_close(capture);
            replay_context = std::make_unique<decoding_context>();
            o.context = replay_context.get();
            init_name_resolution(&o, localnet, netmask);
            packets_captured = 0;
            banners_to_skip = banners_printed;
            if (c.file_list) {
                if (list) std::fclose(list);
                list = std::fopen(c.file_list, "r");
                if (!list || !read_next_file_name(list, file_name, sizeof file_name))
                    driver_error("Unable to open file: %s\n", pcap_strerror(errno));
                current_name = file_name;
            }
            capture = open_savefile(current_name, o.time_precision, errbuf);
            if (!capture) driver_error("%s", errbuf);
            print_reading_banner(current_name);
            link_type = pcap_datalink(capture);
            o.link_decoder = select_link_decoder(&o, link_type);
            pcap_freecode(&filter_program);
            if (pcap_compile(capture, &filter_program, c.filter_expression, c.optimize, netmask) <
                    0 ||
                pcap_setfilter(capture, &filter_program) < 0)
                driver_error("%s", pcap_geterr(capture));
            callback = replay_print_callback;
            user = reinterpret_cast<u_char*>(&o);
            if (progress) {
                progress->start_over();
                progress->read_position_from(nullptr);
                progress->wrap(callback, user);
                callback = progress_display::callback;
                user = reinterpret_cast<u_char*>(progress.get());
                progress->begin_file(capture, current_name);
            }
            continue;
        }
        if (!c.write_file) {
            if (result == PCAP_ERROR_BREAK) std::putchar('\n');
            flush_stdout_or_die();
        }
        if (result == PCAP_ERROR_BREAK) {
            list = nullptr;
        } else if (result == PCAP_ERROR) {
            std::fprintf(stderr, "%s: pcap_loop: %s\n", program_name, pcap_geterr(capture));
        }
        if (live) report_statistics(1);
        pcap_close(capture);
        capture = nullptr;

        if (!list || !read_next_file_name(list, file_name, sizeof file_name)) break;
        capture = open_savefile(file_name, o.time_precision, errbuf);
        if (!capture) driver_error("%s", errbuf);
        int new_link_type = pcap_datalink(capture);
        if (new_link_type != link_type) {
            if (c.write_file) driver_error("%s: new dlt does not match original", file_name);
            o.link_decoder = select_link_decoder(&o, new_link_type);
            if (threads) threads->set_link_type(new_link_type, o.link_decoder);
            pcap_freecode(&filter_program);
            if (pcap_compile(capture, &filter_program, c.filter_expression, c.optimize, netmask) <
                0)
                driver_error("%s", pcap_geterr(capture));
            link_type = new_link_type;
        }
        if (pcap_setfilter(capture, &filter_program) < 0) driver_error("%s", pcap_geterr(capture));
        if (c.write_file) savefile_output_follow_capture(capture, file_name);
        print_reading_banner(file_name);
        if (progress) progress->begin_file(capture, file_name);
    }

    if (c.write_file) finish_savefile_output();
    std::free(c.filter_expression);
    pcap_freecode(&filter_program);
    return result == PCAP_ERROR ? 1 : 0;
}

}  // namespace netsift
