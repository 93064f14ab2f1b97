// The one options record every decoder receives, and the decoder calling
// convention built around it.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>
#include <cstdio>

namespace netsift {

struct dissector_options;
class decoding_context;

// A link decoder gets the libpcap header and the first byte of the frame and
// returns how many bytes of link-level header it consumed.
using link_decoder_func = unsigned (*)(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p);
using payload_printer = void (*)(dissector_options* o, const uint8_t* p, unsigned length);
typedef int (*printf_hook_fn)(dissector_options* o, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
typedef void (*error_hook_fn)(dissector_options* o, const char* fmt, ...)
    __attribute__((format(printf, 2, 3), noreturn));

struct dissector_options {
    int as_dot_notation;         // -b
    int link_header;             // -e
    int foreign_numeric;         // -f
    int no_checksum_verify;      // -K
    int numeric;                 // -n
    int strip_domain;            // -N
    int quiet;                   // -q
    int absolute_seq;            // -S
    int timestamp_style;         // -t count, 0..5
    int nfs_raw_handles;         // -u
    int verbosity;               // -v
    int hex_level;               // -x
    int hex_ascii_level;         // -X
    int ascii_level;             // -A
    int detect_mesh_header;      // -H
    int print_numbers;           // --number
    int suppress_default_payload;  // -q, -x and -X together
    int time_precision;          // 0 microseconds, 1 nanoseconds
    const char* program_name;
    int packet_type;             // -T, 0 when not given
    int snaplen;
    const uint8_t* snap_end;     // first byte after the captured bytes
    link_decoder_func link_decoder;
    payload_printer default_payload_printer;
    printf_hook_fn printf_hook;
    error_hook_fn error_hook;
    // What the decoders keep across packets (decoding_context.h); set by
    // init_dissector_options to the program's default context.
    decoding_context* context;
    // The stream stdout_printf_hook and ns_write write into: stdout, or a
    // decoding thread's own buffer stream when a savefile is decoded on
    // several threads.
    FILE* out;
};

// -T packet types (codes 1 to 17 of the command line).
enum packet_type_code {
    PT_NONE = 0,
    PT_VAT = 1,
    PT_WB = 2,
    PT_RPC = 3,
    PT_RTP = 4,
    PT_RTCP = 5,
    PT_SNMP = 6,
    PT_CNFP = 7,
    PT_TFTP = 8,
    PT_AODV = 9,
    PT_CARP = 10,
    PT_RADIUS = 11,
    PT_ZMTP1 = 12,
    PT_VXLAN = 13,
    PT_PGM = 14,
    PT_PGM_ZMTP1 = 15,
    PT_LMP = 16,
    PT_RESP = 17,
};

// Zero-fills the record and sets the hooks and defaults that hold before any
// option is read.
void init_dissector_options(dissector_options* o);

// Formats onto the record's stream (`out`, stdout unless set otherwise)
// exactly as vfprintf would (through the fast formatter); a failed write is
// fatal ("Unable to write output: %s").
int stdout_printf_hook(dissector_options* o, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
// "<program>: <message>" on stderr, newline added when missing, exit status 1.
// The GNU noreturn attribute (not [[noreturn]]) so that clang also gives the
// function the noreturn type error_hook_fn has.
void stderr_error_hook(dissector_options* o, const char* fmt, ...)
    __attribute__((format(printf, 2, 3), noreturn));

}  // namespace netsift

// All decoder output goes through the record's printf_hook; the macro keeps
// the compiler's format check at every call site.
#define ns_print(o, ...) ((o)->printf_hook((o), __VA_ARGS__))

namespace netsift {
// Writes n bytes of ready text: straight into the buffer of the record's
// stream when it prints through stdout_printf_hook (a failed write is fatal
// as for printf_hook), else through
// printf_hook, so a test's capturing hook sees the same bytes.
void ns_write(dissector_options* o, const char* text, size_t n);
// Room for n bytes of text straight in the buffer of the record's stream
// (written out first when it is short of room), or nullptr when the record
// does not print through stdout_printf_hook or its stream is line-buffered
// or unbuffered (whose buffering rules only the stream's own calls keep).
// ns_commit then ends the text at `end` (at most n bytes on), before any
// other print.
char* ns_reserve(dissector_options* o, size_t n);
void ns_commit(dissector_options* o, char* end);
}  // namespace netsift
