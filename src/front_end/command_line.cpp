#include "front_end/command_line.h"

#include <fcntl.h>
#include <getopt.h>
#include <pcap/pcap.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/timestamp.h"
#include "front_end/capture.h"

namespace netsift {

const char* program_name = "netsift";

void set_program_name(const char* argv0) {
    if (!argv0) return;
    const char* slash = std::strrchr(argv0, '/');
    program_name = slash ? slash + 1 : argv0;
}

namespace {

void finish_line(const char* fmt) {
    size_t len = std::strlen(fmt);
    if (len > 0 && fmt[len - 1] != '\n') std::fputc('\n', stderr);
}

}  // namespace

void driver_error(const char* fmt, ...) {
    std::fprintf(stderr, "%s: ", program_name);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    finish_line(fmt);
    std::exit(1);
}

void driver_warning(const char* fmt, ...) {
    std::fprintf(stderr, "%s: WARNING: ", program_name);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    finish_line(fmt);
}

void print_version() {
    std::fprintf(stderr, "%s version %s\n", program_name, NETSIFT_VERSION);
    std::fprintf(stderr, "%s\n", pcap_lib_version());
}

void print_usage() {
    print_version();
    std::fprintf(stderr, "Usage: %s [-aAbdDefhHIJKlLnNOpqStuUvxX#] [ -B size ] [ -c count ]\n",
                 program_name);
    std::fputs("\t\t[ -C file_size ] [ -E algo:secret ] [ -F file ] [ -G seconds ]\n", stderr);
    std::fputs("\t\t[ -i interface ] [ -j tstamptype ] [ -M secret ] [ --number ]\n", stderr);
    std::fputs("\t\t[ -Q in|out|inout ]\n", stderr);
    std::fputs("\t\t[ -r file ] [ -s snaplen ] [ --time-stamp-precision precision ]\n", stderr);
    std::fputs("\t\t[ --immediate-mode ] [ -T type ] [ --version ] [ -V file ]\n", stderr);
    std::fputs("\t\t[ -w file ] [ -W filecount ] [ -y datalinktype ] [ -z postrotate-command ]\n",
               stderr);
    std::fputs("\t\t[ -Z user ] [ --threads N|auto ] [ --progress | --no-progress ]\n", stderr);
    std::fputs("\t\t[ expression ]\n", stderr);
}

int fold_compare(const char* a, const char* b) {
    return fold_compare_n(a, b, SIZE_MAX);
}

int fold_compare_n(const char* a, const char* b, size_t n) {
    auto fold = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : int(c); };
    for (size_t i = 0; i < n; ++i) {
        int ca = fold(static_cast<unsigned char>(a[i])),
            cb = fold(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca - cb;
        if (ca == 0) return 0;
    }
    return 0;
}

char* copy_argv(char** argv) {
    if (!argv || !*argv) return nullptr;
    size_t total = 0;
    for (char** p = argv; *p; ++p) total += std::strlen(*p) + 1;
    char* buf = static_cast<char*>(std::malloc(total));
    if (!buf) driver_error("copy_argv: malloc");
    char* dst = buf;
    for (char** p = argv; *p; ++p) {
        size_t len = std::strlen(*p);
        std::memcpy(dst, *p, len);
        dst += len;
        *dst++ = ' ';
    }
    dst[-1] = '\0';
    return buf;
}

char* read_filter_file(const char* name) {
    int fd = open(name, O_RDONLY);
    if (fd < 0) driver_error("can't open %s: %s", name, pcap_strerror(errno));
    struct stat st;
    if (fstat(fd, &st) < 0) driver_error("can't stat %s: %s", name, pcap_strerror(errno));
    // A filter is text of a few lines; refusing sizes that do not fit an int
    // keeps the size arithmetic below from wrapping.
    if (st.st_size < 0 || st.st_size >= INT_MAX)
        driver_error("malloc(%lld) for %s: %s", static_cast<long long>(st.st_size) + 1, name,
                     pcap_strerror(ENOMEM));
    const int size = static_cast<int>(st.st_size);
    char* buf = static_cast<char*>(std::malloc(size_t(size) + 1));
    if (!buf) driver_error("malloc(%d) for %s: %s", size + 1, name, pcap_strerror(errno));
    ssize_t got = read(fd, buf, size_t(size));
    if (got < 0) driver_error("read %s: %s", name, pcap_strerror(errno));
    if (got != size) driver_error("short read %s (%d != %d)", name, static_cast<int>(got), size);
    close(fd);
    for (int i = 0; i < size; ++i) {
        if (buf[i] != '#') continue;
        for (; i < size && buf[i] != '\n'; ++i) buf[i] = ' ';
    }
    buf[size] = '\0';
    return buf;
}

namespace {

// atoi's reading of the leading decimal integer, except that a value beyond
// the range of int saturates instead of wrapping: "-B 4294967297" must not
// turn into a 1 KiB buffer that passes the range check.
int leading_int(const char* s) {
    long v = std::strtol(s, nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

struct keyword_code {
    const char* keyword;
    int code;
};

constexpr keyword_code packet_type_keywords[] = {
    {"vat", PT_VAT},     {"wb", PT_WB},         {"rpc", PT_RPC},
    {"rtp", PT_RTP},     {"rtcp", PT_RTCP},     {"snmp", PT_SNMP},
    {"cnfp", PT_CNFP},   {"tftp", PT_TFTP},     {"aodv", PT_AODV},
    {"carp", PT_CARP},   {"radius", PT_RADIUS}, {"zmtp1", PT_ZMTP1},
    {"vxlan", PT_VXLAN}, {"pgm", PT_PGM},       {"pgm_zmtp1", PT_PGM_ZMTP1},
    {"lmp", PT_LMP},     {"resp", PT_RESP},
};

constexpr keyword_code direction_keywords[] = {
    {"in", PCAP_D_IN},
    {"out", PCAP_D_OUT},
    {"inout", PCAP_D_INOUT},
};

template <size_t N>
int keyword_to_code(const keyword_code (&table)[N], const char* text) {
    for (const keyword_code& k : table)
        if (fold_compare(k.keyword, text) == 0) return k.code;
    return -1;
}

// Long options that have no letter.
enum {
    option_time_stamp_precision = 128,
    option_immediate_mode,
    option_version,
    option_threads,
    option_progress,
    option_no_progress,
};

const option long_options[] = {
    {"buffer-size", required_argument, nullptr, 'B'},
    {"list-interfaces", no_argument, nullptr, 'D'},
    {"help", no_argument, nullptr, 'h'},
    {"interface", required_argument, nullptr, 'i'},
    {"monitor-mode", no_argument, nullptr, 'I'},
    {"time-stamp-type", required_argument, nullptr, 'j'},
    {"list-time-stamp-types", no_argument, nullptr, 'J'},
    {"time-stamp-precision", required_argument, nullptr, option_time_stamp_precision},
    {"dont-verify-checksums", no_argument, nullptr, 'K'},
    {"list-data-link-types", no_argument, nullptr, 'L'},
    {"no-optimize", no_argument, nullptr, 'O'},
    {"no-promiscuous-mode", no_argument, nullptr, 'p'},
    {"direction", required_argument, nullptr, 'Q'},
    {"snapshot-length", required_argument, nullptr, 's'},
    {"absolute-tcp-sequence-numbers", no_argument, nullptr, 'S'},
    {"packet-buffered", no_argument, nullptr, 'U'},
    {"linktype", required_argument, nullptr, 'y'},
    {"immediate-mode", no_argument, nullptr, option_immediate_mode},
    {"relinquish-privileges", required_argument, nullptr, 'Z'},
    {"number", no_argument, nullptr, '#'},
    {"version", no_argument, nullptr, option_version},
    {"threads", required_argument, nullptr, option_threads},
    {"progress", no_argument, nullptr, option_progress},
    {"no-progress", no_argument, nullptr, option_no_progress},
    {nullptr, 0, nullptr, 0},
};

constexpr const char short_options[] =
    "aAbB:c:C:dDeE:fF:G:hHi:Ij:JKlLm:M:nNOpqQ:r:s:StT:uUvV:w:W:xXy:Yz:Z:#";

// --threads: a count from 1 to 256, or "auto" for the processors online.
unsigned parse_threads(const char* text) {
    if (std::strcmp(text, "auto") == 0) {
        const long online = sysconf(_SC_NPROCESSORS_ONLN);
        return online < 1 ? 1 : online > 256 ? 256 : unsigned(online);
    }
    char* end = nullptr;
    errno = 0;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || n < 1 || n > 256)
        driver_error("invalid number of threads %s", text);
    return unsigned(n);
}

// -i: a whole positive number N names the N-th interface of the -D list.
const char* interface_argument(const char* arg) {
    if (std::strcmp(arg, "0") == 0) driver_error("Invalid adapter index");
    char* end;
    errno = 0;
    long n = std::strtol(arg, &end, 10);
    if (end == arg || *end != '\0') return arg;
    if (n < 1) driver_error("Invalid adapter index");
    char errbuf[PCAP_ERRBUF_SIZE];
    pcap_if_t* devices;
    if (pcap_findalldevs(&devices, errbuf) < 0) driver_error("%s", errbuf);
    pcap_if_t* d = devices;
    for (long i = 1; d && i < n; ++i) d = d->next;
    if (!d) driver_error("Invalid adapter index");
    char* name = strdup(d->name);
    if (!name) driver_error("strdup: %s", pcap_strerror(errno));
    pcap_freealldevs(devices);
    return name;
}

int decimal_digits(int v) {
    int digits = 0;
    for (; v > 0; v /= 10) ++digits;
    return digits;
}

}  // namespace

void parse_options(int argc, char** argv, run_config& c, dissector_options& o) {
    int op;
    while ((op = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
        switch (op) {
            case 'a':
                break;
            case 'A':
                ++o.ascii_level;
                break;
            case 'b':
                ++o.as_dot_notation;
                break;
            case 'B': {
                int kib = leading_int(optarg);
                if (kib < 1 || kib > INT_MAX / 1024)
                    driver_error("invalid packet buffer size %s", optarg);
                c.buffer_size = kib * 1024;
                break;
            }
            case 'c':
                c.packet_count = leading_int(optarg);
                if (c.packet_count < 1) driver_error("invalid packet count %s", optarg);
                break;
            case 'C': {
                int millions = leading_int(optarg);
                if (millions < 1 || millions > INT_MAX / 1000000)
                    driver_error("invalid file size %s", optarg);
                c.rotate_size = millions * 1000000;
                break;
            }
            case 'd':
                ++c.filter_dump_level;
                break;
            case 'D':
                ++c.list_interfaces;
                break;
            case 'e':
                ++o.link_header;
                break;
            case 'E':
            case 'M':
                driver_warning("crypto code not compiled in");
                break;
            case 'f':
                ++o.foreign_numeric;
                break;
            case 'F':
                c.filter_file = optarg;
                break;
            case 'G':
                c.rotate_seconds = leading_int(optarg);
                if (c.rotate_seconds < 0) driver_error("invalid number of seconds %s", optarg);
                c.time_rotation_count = 0;
                c.rotation_start = time(nullptr);
                if (c.rotation_start == time_t(-1))
                    driver_error("main: can't get current time: %s", pcap_strerror(errno));
                break;
            case 'h':
                print_usage();
                std::exit(0);
            case 'H':
                ++o.detect_mesh_header;
                break;
            case 'i':
                c.interface = interface_argument(optarg);
                break;
            case 'I':
                ++c.monitor_mode;
                break;
            case 'j':
                c.time_stamp_type = pcap_tstamp_type_name_to_val(optarg);
                if (c.time_stamp_type < 0) driver_error("invalid time stamp type %s", optarg);
                break;
            case 'J':
                ++c.list_time_stamp_types;
                break;
            case 'K':
                ++o.no_checksum_verify;
                break;
            case 'l':
                setlinebuf(stdout);
                c.line_buffered = 1;
                break;
            case 'L':
                ++c.list_data_link_types;
                break;
            case 'm':
                std::fprintf(stderr, "%s: ignoring option `-m %s' ", program_name, optarg);
                std::fprintf(stderr, "(no libsmi support)\n");
                break;
            case 'n':
                ++o.numeric;
                break;
            case 'N':
                ++o.strip_domain;
                break;
            case 'O':
                c.optimize = 0;
                break;
            case 'p':
                ++c.no_promiscuous;
                break;
            case 'q':
                ++o.quiet;
                ++o.suppress_default_payload;
                break;
            case 'Q':
                c.direction = keyword_to_code(direction_keywords, optarg);
                if (c.direction < 0) driver_error("unknown capture direction `%s'", optarg);
                break;
            case 'r':
                c.read_file = optarg;
                break;
            case 's': {
                char* end;
                errno = 0;
                long v = std::strtol(optarg, &end, 0);
                if (*optarg == '\0' || *end != '\0' || errno == ERANGE || v < 0 || v > 262144)
                    driver_error("invalid snaplen %s", optarg);
                o.snaplen = v == 0 ? 262144 : static_cast<int>(v);
                break;
            }
            case 'S':
                ++o.absolute_seq;
                break;
            case 't':
                ++o.timestamp_style;
                break;
            case 'T':
                o.packet_type = keyword_to_code(packet_type_keywords, optarg);
                if (o.packet_type < 0) driver_error("unknown packet type `%s'", optarg);
                break;
            case 'u':
                ++o.nfs_raw_handles;
                break;
            case 'U':
                ++c.packet_buffered;
                break;
            case 'v':
                ++o.verbosity;
                break;
            case 'V':
                c.file_list = optarg;
                break;
            case 'w':
                c.write_file = optarg;
                break;
            case 'W':
                c.max_files = leading_int(optarg);
                if (c.max_files < 1) driver_error("invalid number of output files %s", optarg);
                c.file_number_width = decimal_digits(c.max_files - 1);
                break;
            case 'x':
                ++o.hex_level;
                ++o.suppress_default_payload;
                break;
            case 'X':
                ++o.hex_ascii_level;
                ++o.suppress_default_payload;
                break;
            case 'y':
                c.data_link_name = optarg;
                c.data_link = pcap_datalink_name_to_val(optarg);
                if (c.data_link < 0) driver_error("invalid data link type %s", optarg);
                break;
            case 'z':
                c.post_rotate_command = optarg;
                break;
            case 'Z':
                c.relinquish_user = optarg;
                break;
            case '#':
                o.print_numbers = 1;
                break;
            case option_time_stamp_precision:
                if (std::strncmp(optarg, "nano", 4) == 0)
                    o.time_precision = 1;
                else if (std::strncmp(optarg, "micro", 5) == 0)
                    o.time_precision = 0;
                else
                    driver_error("unsupported time stamp precision");
                break;
            case option_immediate_mode:
                c.immediate_mode = 1;
                break;
            case option_threads:
                c.threads = parse_threads(optarg);
                break;
            case option_progress:
                c.progress = 1;
                break;
            case option_no_progress:
                c.progress = 0;
                break;
            case option_version:
                print_version();
                std::exit(0);
            default:  // '?' after getopt's own message, and -Y
                print_usage();
                std::exit(1);
        }
    }
    c.arguments = argv + optind;
}

void check_option_combinations(run_config& c, dissector_options& o) {
    if (c.list_interfaces) list_interfaces_and_exit();
    if (o.timestamp_style > 5) driver_error("only -t, -tt, -ttt, -tttt and -ttttt are supported");
    if (o.timestamp_style == 0 || o.timestamp_style == 4) c.time_zone_offset = local_time_offset(0);
    if (o.foreign_numeric && (c.file_list || c.read_file))
        driver_error("-f can not be used with -V or -r");
    if (c.file_list && c.read_file) driver_error("-V and -r are mutually exclusive.");
    if (!c.write_file && isatty(1)) c.immediate_mode = 1;
}

}  // namespace netsift
