// libFuzzer target: one packet through print_packet_entry, with the link type,
// the decoding options and the packet header taken from the input (layout in
// fuzz_input.h). Any crash, out-of-bounds read or undefined behaviour in a
// decoder is a finding; the output itself goes to /dev/null. A packet that
// the threaded reader would hand to a decoding thread is decoded once more
// as that thread decodes it, where reaching state the thread does not own is
// a finding too (the classifier sent it to the wrong thread).
#include <netdb.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/decoding_context.h"
#include "core/dissector_options.h"
#include "core/packet_entry.h"
#include "front_end/threaded_decoding.h"
#include "fuzz_input.h"
#include "names/names.h"
#include "names/resolver_seams.h"

using namespace netsift;

namespace {

size_t table_size = 0;
fuzz::name_profile names;

// Without -n the decoders ask the resolver for host names. A fuzzer asking a
// real DNS server about millions of random addresses is slow and floods it, so
// here the resolver knows no names: the lookup and caching paths still run, and
// every address falls back to its numeric form.
hostent* no_host_names(const void*, socklen_t, int) {
    h_errno = HOST_NOT_FOUND;
    return nullptr;
}

// Formats like the real hook but into a scratch buffer; vsnprintf still reads
// every argument, so a bad string pointer is caught here too.
__attribute__((format(printf, 2, 3))) int scratch_printf(dissector_options*, const char* fmt, ...) {
    static char buf[4096];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return n;
}

// Decoders call error_hook only when memory runs out; anything else reaching
// it is a bug, so it must crash loudly rather than exit quietly.
__attribute__((format(printf, 2, 3), noreturn)) void aborting_error(dissector_options*,
                                                                    const char* fmt, ...) {
    std::fputs("netsift fuzz: error_hook called: ", stderr);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    std::fputc('\n', stderr);
    std::abort();
}

const link_decoder_entry& pick_link_decoder(uint16_t selector) {
    for (const link_decoder_entry* e = link_decoder_table; e->decode; ++e)
        if (e->first == selector) return *e;
    return link_decoder_table[selector % table_size];
}

// Two decoding threads' contexts, kept across inputs as across a run.
decoding_context* thread_contexts[2];

void decode_as_a_thread(dissector_options o, int link_type, const pcap_pkthdr& h,
                        const uint8_t* frame, uint32_t number) {
    uint64_t key;
    if (!classify_for_threads(link_type, frame, h.caplen, o.packet_type != 0, key)) return;
    o.context = thread_contexts[key_owner(key, 2)];
    try {
        print_packet_entry(&o, &h, frame, number);
    } catch (const state_not_owned&) {
        std::fputs("netsift fuzz: a packet handed to a decoding thread reached state of "
                   "another\n",
                   stderr);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // print_packet_entry writes each packet's newline straight to stdout, and
    // the real printf_hook writes there too; libFuzzer reports on stderr.
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    static char out_buf[1 << 16];
    std::setvbuf(stdout, out_buf, _IOFBF, sizeof out_buf);
    names = fuzz::parse_name_profile(std::getenv("NETSIFT_FUZZ_NAMES"));
    if (!names.valid) {
        std::fputs("NETSIFT_FUZZ_NAMES: numeric, names or names-strip-foreign\n", stderr);
        std::exit(2);
    }
    name_resolver_seams.host_by_address = no_host_names;
    for (const link_decoder_entry* e = link_decoder_table; e->decode; ++e) table_size++;
    if (table_size == 0) std::abort();
    dissector_options o;
    init_dissector_options(&o);
    o.program_name = "netsift";
    o.error_hook = aborting_error;
    o.numeric = names.numeric;
    o.strip_domain = names.strip_domain;
    o.foreign_numeric = names.foreign_numeric;
    init_decoding(&o, 0x0a000000, 0xff000000, 0);  // 10.0.0.0/8 for -f
    for (auto*& c : thread_contexts) {
        c = new decoding_context;
        o.context = c;
        init_name_resolution(&o, 0x0a000000, 0xff000000);
    }
    for (unsigned i = 0; i < 2; ++i) thread_contexts[i]->share_out(thread_contexts, 2, int(i));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t header[fuzz::header_size] = {};
    std::memcpy(header, data, size < sizeof header ? size : sizeof header);
    const fuzz::settings s = fuzz::decode_settings(header);
    const size_t caplen = size > sizeof header ? size - sizeof header : 0;

    dissector_options o;
    init_dissector_options(&o);
    o.program_name = "netsift";
    o.error_hook = aborting_error;
    o.printf_hook = s.real_stdout ? stdout_printf_hook : scratch_printf;
    o.verbosity = s.verbosity;
    o.link_header = s.link_header;
    o.quiet = s.quiet;
    o.numeric = names.numeric;
    o.absolute_seq = s.absolute_seq;
    o.no_checksum_verify = s.no_checksum_verify;
    o.hex_level = s.hex_level;
    o.hex_ascii_level = s.hex_ascii_level;
    o.ascii_level = s.ascii_level;
    o.suppress_default_payload = s.quiet + s.hex_level + s.hex_ascii_level;
    o.print_numbers = s.print_numbers;
    o.time_precision = s.nanoseconds;
    o.packet_type = s.packet_type;
    o.timestamp_style = s.timestamp_style;
    o.as_dot_notation = s.as_dot_notation;
    o.strip_domain = names.strip_domain;
    o.nfs_raw_handles = s.nfs_raw_handles;
    o.detect_mesh_header = s.detect_mesh_header;
    o.foreign_numeric = names.foreign_numeric;
    if (s.snaplen_is_caplen && caplen > 0) o.snaplen = int(caplen);
    const link_decoder_entry& link = pick_link_decoder(s.link_selector);
    o.link_decoder = link.decode;

    // A heap block of exactly caplen bytes, so a read one byte past the
    // capture (or before it) lands in AddressSanitizer's red zone.
    uint8_t* frame = new uint8_t[caplen];
    if (caplen) std::memcpy(frame, data + sizeof header, caplen);
    pcap_pkthdr h{};
    h.ts.tv_sec = time_t(s.seconds);
    h.ts.tv_usec = suseconds_t(s.fraction);
    h.caplen = uint32_t(caplen);
    switch (s.wire_mode) {
        case 1:
            h.len = uint32_t(caplen + s.delta);
            break;
        case 2:
            h.len = s.delta;
            break;
        default:
            h.len = uint32_t(caplen);
            break;
    }
    print_packet_entry(&o, &h, frame, s.number);
    decode_as_a_thread(o, int(link.first), h, frame, s.number);
    delete[] frame;
    return 0;
}
