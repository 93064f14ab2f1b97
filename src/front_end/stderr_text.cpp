#include "front_end/stderr_text.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>

namespace netsift {

void write_stderr(const char* text, size_t length) {
    while (length > 0) {
        ssize_t n = write(2, text, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        length -= size_t(n);
    }
}

void append(char* buf, size_t size, int& used, const char* fmt, ...) {
    if (size_t(used) >= size) return;
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf + used, size - size_t(used), fmt, ap);
    va_end(ap);
    if (n > 0) used = std::min(used + n, int(size) - 1);
}

}  // namespace netsift
