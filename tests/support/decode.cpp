#include "decode.h"

#include <cstdarg>
#include <cstdio>
#include <stdexcept>

#include "core/packet_entry.h"
#include "core/timestamp.h"

namespace netsift::support {

std::string& captured_output() {
    static std::string out;
    return out;
}

static int capture_printf(dissector_options*, const char* fmt, ...)
    __attribute__((format(printf, 2, 3)));
static int capture_printf(dissector_options*, const char* fmt, ...) {
    va_list ap, ap2;
    va_start(ap, fmt);
    va_copy(ap2, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    std::string& out = captured_output();
    size_t old = out.size();
    out.resize(old + size_t(n) + 1);
    std::vsnprintf(out.data() + old, size_t(n) + 1, fmt, ap2);
    va_end(ap2);
    out.resize(old + size_t(n));
    return n;
}

__attribute__((noreturn, format(printf, 2, 3))) static void throwing_error(dissector_options*,
                                                                const char* fmt, ...);
static void throwing_error(dissector_options*, const char* fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    throw std::runtime_error(buf);
}

decode_session::decode_session() {
    init_dissector_options(&opts);
    opts.printf_hook = capture_printf;
    opts.error_hook = throwing_error;
    opts.program_name = "netsift";
    opts.numeric = 1;
    opts.timestamp_style = 1;  // no time stamp unless a test asks for one
    captured_output().clear();
}

std::string decode_session::take() {
    std::string s;
    s.swap(captured_output());
    return s;
}

std::string decode_session::packet(int link_type, const bytes& frame, size_t caplen,
                                   uint32_t seconds, uint32_t fraction) {
    opts.link_decoder = find_link_decoder(link_type);
    if (!opts.link_decoder) throw std::runtime_error("no link decoder");
    if (caplen > frame.size()) caplen = frame.size();
    uint8_t* buf = new uint8_t[caplen ? caplen : 1];
    std::copy(frame.begin(), frame.begin() + long(caplen), buf);
    pcap_pkthdr h{};
    h.ts.tv_sec = seconds;
    h.ts.tv_usec = fraction;
    h.caplen = uint32_t(caplen);
    h.len = uint32_t(frame.size());
    // print_packet_entry writes its final newline straight to stdout; the
    // decoded text is what the hook captured.
    print_packet_entry(&opts, &h, buf, 1);
    delete[] buf;
    return take();
}

}  // namespace netsift::support
