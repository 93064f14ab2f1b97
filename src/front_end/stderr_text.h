// Messages the front end writes to standard error from signal handlers and
// between packets: formatted into a local buffer and written with write(2)
// rather than through stdio, whose stream lock interrupted code may hold.
#pragma once

#include <cstddef>

namespace netsift {

// Writes all of text to standard error, going on after EINTR.
void write_stderr(const char* text, size_t length);

// Appends printf-formatted text at buf + used, never past size - 1 bytes.
void append(char* buf, size_t size, int& used, const char* fmt, ...)
    __attribute__((format(printf, 4, 5)));

}  // namespace netsift
