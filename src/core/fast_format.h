// A printf-compatible formatter for the conversions the decoders use, several
// times faster than the C library's vfprintf on short lines.
//
// Handled directly: flags '-', '0', '+', ' ', '#'; width and precision, both
// also as '*'; length modifiers hh, h, l, ll, z, j, t on the integer
// conversions; conversions d i u x X o c s p and %%. Any other form (floating
// point, %n, %m, wide characters, positional arguments, grouping, very large
// widths or precisions) makes the whole call go to the C library, so the bytes
// produced are always exactly the C library's.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdio>

namespace netsift {

// vsnprintf's contract: writes at most size - 1 bytes and a terminating NUL
// (nothing when size is 0) and returns the length of the whole text, or -1 on
// a format the C library itself rejects.
int fast_vsnprintf(char* out, size_t size, const char* fmt, va_list ap)
    __attribute__((format(printf, 3, 0)));

// vfprintf's contract on a stream used by one thread (no stream locking):
// appends the text to the stream's buffer and returns the number of bytes, or
// -1 with errno set when a write fails.
int fast_vfprintf_unlocked(FILE* f, const char* fmt, va_list ap)
    __attribute__((format(printf, 2, 0)));

// The same for a variadic caller that starts its arguments twice: ap is
// formatted, and `again`, a second list over the same arguments, is read
// only when the call goes to the C library. This saves the copy of ap, whose
// wide load right after va_start's narrow stores stalls on every call.
int fast_vfprintf_unlocked(FILE* f, const char* fmt, va_list ap, va_list again)
    __attribute__((format(printf, 2, 0)));

}  // namespace netsift
