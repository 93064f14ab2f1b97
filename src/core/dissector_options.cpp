#include "core/dissector_options.h"

#include <pcap/pcap.h>

#include <cerrno>
#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/decoding_context.h"
#include "core/dump.h"
#include "core/fast_format.h"

namespace netsift {

void init_dissector_options(dissector_options* o) {
    std::memset(o, 0, sizeof *o);
    o->default_payload_printer = dump_payload;
    o->printf_hook = stdout_printf_hook;
    o->error_hook = stderr_error_hook;
    o->snaplen = 262144;
    o->context = &default_decoding_context();
    o->out = stdout;
}

int stdout_printf_hook(dissector_options* o, const char* fmt, ...) {
    // One thread writes a record's stream, so the stream lock that vfprintf
    // takes on every call is pure cost. The second list serves only
    // a format the fast formatter leaves to the C library.
    va_list ap, again;
    va_start(ap, fmt);
    va_start(again, fmt);
    int n = fast_vfprintf_unlocked(o->out, fmt, ap, again);
    va_end(again);
    va_end(ap);
    if (n < 0) o->error_hook(o, "Unable to write output: %s", pcap_strerror(errno));
    return n;
}

void ns_write(dissector_options* o, const char* text, size_t n) {
    if (o->printf_hook != stdout_printf_hook) {
        ns_print(o, "%.*s", int(n), text);
        return;
    }
#ifdef __GLIBC__
    // Straight into the stream's buffer when it has room, as putc_unlocked
    // would (a fully buffered stream between flushes); else through fwrite.
    FILE* const f = o->out;
    char* const ptr = f->_IO_write_ptr;
    if (f->_IO_write_end - ptr >= std::ptrdiff_t(n)) {
        std::memcpy(ptr, text, n);
        f->_IO_write_ptr = ptr + n;
        return;
    }
#endif
    if (n != 0 && fwrite_unlocked(text, 1, n, o->out) != n)
        o->error_hook(o, "Unable to write output: %s", pcap_strerror(errno));
}

char* ns_reserve(dissector_options* o, size_t n) {
#ifdef __GLIBC__
    if (o->printf_hook != stdout_printf_hook) return nullptr;
    FILE* const f = o->out;
    // glibc's stream flags for unbuffered (0x0002) and line-buffered
    // (0x0200) streams, no longer named by its public headers.
    constexpr int unbuffered = 0x0002, line_buffered = 0x0200;
    if (f->_flags & (unbuffered | line_buffered)) return nullptr;
    if (f->_IO_write_end - f->_IO_write_ptr >= std::ptrdiff_t(n)) return f->_IO_write_ptr;
    // Nothing written yet: the stream may not even have its buffer.
    if (f->_IO_write_ptr == f->_IO_write_base) return nullptr;
    if (fflush_unlocked(f) != 0)
        o->error_hook(o, "Unable to write output: %s", pcap_strerror(errno));
    if (f->_IO_write_end - f->_IO_write_ptr >= std::ptrdiff_t(n)) return f->_IO_write_ptr;
#else
    (void)o;
    (void)n;
#endif
    return nullptr;
}

void ns_commit(dissector_options* o, char* end) {
#ifdef __GLIBC__
    o->out->_IO_write_ptr = end;
#else
    (void)o;
    (void)end;
#endif
}

void stderr_error_hook(dissector_options* o, const char* fmt, ...) {
    if (o->program_name) std::fprintf(stderr, "%s: ", o->program_name);
    va_list ap;
    va_start(ap, fmt);
    std::vfprintf(stderr, fmt, ap);
    va_end(ap);
    size_t len = std::strlen(fmt);
    if (len > 0 && fmt[len - 1] != '\n') std::fputc('\n', stderr);
    std::exit(1);
}

}  // namespace netsift
