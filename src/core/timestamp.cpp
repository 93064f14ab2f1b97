// Per-packet time stamps in the six -t styles and the relative-interval
// printer. print_timestamp runs once per packet, so the common forms are
// converted by hand into a small buffer and printed with one call; the rare
// forms (odd precision, out-of-range fractions) go through snprintf, whose
// text the fast path reproduces exactly.
#include "core/timestamp.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/decoding_context.h"

namespace netsift {

namespace {

// Local time minus UTC, fixed at start-up for the whole run.
int time_zone_offset = 0;
// Unset while both fields are 0; the previous packet's time under -ttt, the
// first packet's under -ttttt.
struct delta_reference {
    time_value time{0, 0};
};
time_value& reference_time(dissector_options* o) {
    return o->context->state<delta_reference>().time;
}

constexpr size_t time_text_size = 21;  // 20 characters and the NUL

// Writes `value` as decimal with at least `width` digits (zero-padded).
char* put_decimal(char* out, uint64_t value, int width) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (n < width) digits[n++] = '0';
    while (n > 0) *out++ = digits[--n];
    return out;
}

// Copies at most 20 characters of [text, end) into buf21, as a 21-byte
// snprintf would.
char* finish(char* buf21, const char* text, const char* end) {
    size_t n = size_t(end - text);
    if (n > time_text_size - 1) n = time_text_size - 1;
    std::memmove(buf21, text, n);
    buf21[n] = '\0';
    return buf21;
}

// The plain printf forms, for inputs outside the hand-converted range
// (negative seconds, fractions beyond their unit, an unknown precision); the
// text is cut to 20 characters like every time stamp.
char* format_time_of_day_printf(int precision, int64_t s, int64_t fraction, char* buf21) {
    const int hours = int(s / 3600), minutes = int(s % 3600 / 60), seconds = int(s % 60);
    char text[64];
    int n;
    if (precision == 0)
        n = std::snprintf(text, sizeof text, "%02d:%02d:%02d.%06u", hours, minutes, seconds,
                          unsigned(fraction));
    else if (precision == 1)
        n = std::snprintf(text, sizeof text, "%02d:%02d:%02d.%09u", hours, minutes, seconds,
                          unsigned(fraction));
    else
        n = std::snprintf(text, sizeof text, "%02d:%02d:%02d.{unknown}", hours, minutes, seconds);
    return finish(buf21, text, text + (n < 0 ? 0 : n));
}

// hh:mm:ss.fraction for a non-negative second count that may exceed the range
// of int (a delta between two far-apart time stamps); hours are not limited
// to two digits.
char* format_time_of_day_wide(int precision, int64_t s, int64_t fraction, char* buf21) {
    const int64_t fraction_limit = precision == 0 ? 1000000 : 1000000000;
    if (s < 0 || s > int64_t(0xffffffff) || (precision != 0 && precision != 1) || fraction < 0 ||
        fraction >= fraction_limit)
        return format_time_of_day_printf(precision, s, fraction, buf21);
    char text[40];
    char* out = put_decimal(text, uint64_t(s / 3600), 2);
    *out++ = ':';
    out = put_decimal(out, uint64_t(s % 3600 / 60), 2);
    *out++ = ':';
    out = put_decimal(out, uint64_t(s % 60), 2);
    *out++ = '.';
    out = put_decimal(out, uint64_t(fraction), precision == 0 ? 6 : 9);
    return finish(buf21, text, out);
}

// Seconds into the local day, 0..86399, whatever the sign of the offset: a
// packet at 00:30 UTC under UTC-5 is at 19:30, not at a negative hour.
int64_t local_seconds(uint32_t seconds) {
    return int64_t(seconds) + time_zone_offset;
}
int64_t second_of_day(int64_t local) {
    int64_t s = local % 86400;
    return s < 0 ? s + 86400 : s;
}

void print_text(dissector_options* o, const char* text) {
    ns_print(o, "%s ", text);
}

void print_epoch(dissector_options* o, const time_value& t) {
    char buf[time_text_size];
    const int precision = o->time_precision;
    if ((precision == 0 && t.fraction < 1000000) || (precision == 1 && t.fraction < 1000000000)) {
        char text[32];
        char* out = put_decimal(text, t.seconds, 1);
        *out++ = '.';
        out = put_decimal(out, t.fraction, precision == 0 ? 6 : 9);
        finish(buf, text, out);
    } else {
        char text[40];
        int n;
        if (o->time_precision == 0)
            n = std::snprintf(text, sizeof text, "%u.%06u", t.seconds, t.fraction);
        else if (o->time_precision == 1)
            n = std::snprintf(text, sizeof text, "%u.%09u", t.seconds, t.fraction);
        else
            n = std::snprintf(text, sizeof text, "%u.{unknown}", t.seconds);
        finish(buf, text, text + (n < 0 ? 0 : n));
    }
    print_text(o, buf);
}

void print_date_and_time_general(dissector_options* o, const time_value& t);

// The fast path of styles 0 and 4: "hh:mm:ss." of the second of the day and
// the date of the day are made once per second and once per day and kept,
// and the line's time stamp goes out in one write. Only for fractions inside
// their unit; the others take the general path.
struct time_text_cache {
    int64_t second = -1;  // local seconds the time-of-day text is for
    char time_of_day[9];  // "hh:mm:ss."
    int64_t day = INT64_MIN;
    bool date_ok = false;
    char date[32];  // "YYYY-MM-DD"
};
thread_local time_text_cache time_cache;

// Exactly `width` (6 or 9) digits of a fraction below 10^width, two digits
// a step from the back (put_decimal's text for these).
char* put_fraction(char* out, uint32_t fraction, int width) {
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* p = out + width;
    for (int i = 0; i < width / 2; ++i) {
        p -= 2;
        std::memcpy(p, pairs + 2 * (fraction % 100), 2);
        fraction /= 100;
    }
    if (width & 1) *--p = char('0' + fraction % 10);
    return out + width;
}

bool fast_fraction(int precision, uint32_t fraction) {
    return (precision == 0 && fraction < 1000000) || (precision == 1 && fraction < 1000000000);
}

// Appends "hh:mm:ss.ffffff " (or nine fraction digits) for the local second.
char* put_time_of_day(char* out, int64_t local, int precision, uint32_t fraction) {
    time_text_cache& c = time_cache;
    if (c.second != local) {
        const int64_t s = second_of_day(local);
        char* p = put_decimal(c.time_of_day, uint64_t(s / 3600), 2);
        *p++ = ':';
        p = put_decimal(p, uint64_t(s % 3600 / 60), 2);
        *p++ = ':';
        p = put_decimal(p, uint64_t(s % 60), 2);
        *p = '.';
        c.second = local;
    }
    std::memcpy(out, c.time_of_day, sizeof c.time_of_day);
    out = put_fraction(out + sizeof c.time_of_day, fraction, precision == 0 ? 6 : 9);
    *out++ = ' ';
    return out;
}

void print_date_and_time(dissector_options* o, const time_value& t) {
    if (fast_fraction(o->time_precision, t.fraction)) {
        const int64_t local = local_seconds(t.seconds);
        const int64_t day = (local - second_of_day(local)) / 86400;
        time_text_cache& c = time_cache;
        if (c.day != day) {
            const time_t midnight = time_t(day * 86400);
            struct tm tm;
            c.date_ok = gmtime_r(&midnight, &tm) != nullptr;
            if (c.date_ok)
                std::snprintf(c.date, sizeof c.date, "%04d-%02d-%02d", tm.tm_year + 1900,
                              tm.tm_mon + 1, tm.tm_mday);
            c.day = day;
        }
        // A year beyond four digits does not fit the cached form.
        if (c.date_ok && std::strlen(c.date) == 10) {
            char line[40];
            std::memcpy(line, c.date, 10);
            line[10] = ' ';
            char* end = put_time_of_day(line + 11, local, o->time_precision, t.fraction);
            ns_write(o, line, size_t(end - line));
            return;
        }
    }
    print_date_and_time_general(o, t);
}

void print_date_and_time_general(dissector_options* o, const time_value& t) {
    const int64_t local = local_seconds(t.seconds);
    const int64_t s = second_of_day(local);
    const time_t midnight = time_t(local - s);
    struct tm tm;
    if (gmtime_r(&midnight, &tm) == nullptr) {
        ns_print(o, "Date fail  ");
        return;
    }
    char time_of_day[time_text_size];
    format_time_of_day_wide(o->time_precision, s, t.fraction, time_of_day);
    ns_print(o, "%04d-%02d-%02d %s ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, time_of_day);
}

void print_delta(dissector_options* o, const time_value& t, bool keep_first) {
    time_value& first_or_previous_time = reference_time(o);
    if (first_or_previous_time.seconds == 0 && first_or_previous_time.fraction == 0)
        first_or_previous_time = t;
    const time_value stored = first_or_previous_time;
    const bool negative =
        t.seconds < stored.seconds || (t.seconds == stored.seconds && t.fraction < stored.fraction);
    const time_value& later = negative ? stored : t;
    const time_value& earlier = negative ? t : stored;
    int64_t seconds = int64_t(later.seconds) - int64_t(earlier.seconds);
    int64_t fraction = int64_t(later.fraction) - int64_t(earlier.fraction);
    if (fraction < 0) {
        seconds -= 1;
        fraction += o->time_precision == 1 ? 1000000000 : 1000000;
    }
    char buf[time_text_size + 1];
    buf[0] = negative ? '-' : ' ';
    format_time_of_day_wide(o->time_precision, seconds, fraction, buf + 1);
    ns_print(o, "%s ", buf);
    if (!keep_first) first_or_previous_time = t;
}

}  // namespace

void set_time_zone_offset(int seconds) {
    time_zone_offset = seconds;
}

void reset_time_reference(dissector_options* o) {
    reference_time(o) = time_value{0, 0};
}

time_value time_reference(dissector_options* o) {
    return reference_time(o);
}

void set_time_reference(dissector_options* o, time_value reference) {
    reference_time(o) = reference;
}

// As print_delta leaves it.
time_value time_reference_after(int style, time_value reference, time_value t) {
    if (style == 3) return t;
    if (style == 5 && reference.seconds == 0 && reference.fraction == 0) return t;
    return reference;
}

char* format_time_of_day(int precision, int seconds, unsigned fraction, char* buf21) {
    return format_time_of_day_wide(precision, seconds, fraction, buf21);
}

void print_timestamp(dissector_options* o, const time_value& t) {
    switch (o->timestamp_style) {
        case 0: {
            if (fast_fraction(o->time_precision, t.fraction)) {
                char line[24];
                char* end = put_time_of_day(line, local_seconds(t.seconds), o->time_precision,
                                            t.fraction);
                ns_write(o, line, size_t(end - line));
                break;
            }
            char buf[time_text_size];
            format_time_of_day_wide(o->time_precision, second_of_day(local_seconds(t.seconds)),
                                    t.fraction, buf);
            print_text(o, buf);
            break;
        }
        case 1:
            break;
        case 2:
            print_epoch(o, t);
            break;
        case 3:
            print_delta(o, t, false);
            break;
        case 4:
            print_date_and_time(o, t);
            break;
        case 5:
            print_delta(o, t, true);
            break;
        default:
            break;
    }
}

int local_time_offset(long when) {
    time_t t = when == 0 ? std::time(nullptr) : time_t(when);
    struct tm utc, local;
    if (gmtime_r(&t, &utc) == nullptr || localtime_r(&t, &local) == nullptr) return 0;
    int offset = (local.tm_min - utc.tm_min) * 60 + (local.tm_hour - utc.tm_hour) * 3600;
    // Across a year boundary the day-of-year difference is meaningless; the
    // year difference (+1 or -1) stands for the one day between them.
    const int days =
        local.tm_year != utc.tm_year ? local.tm_year - utc.tm_year : local.tm_yday - utc.tm_yday;
    return offset + days * 86400;
}

void print_signed_interval(dissector_options* o, int32_t seconds) {
    static constexpr struct {
        uint32_t seconds;
        char letter;
    } units[] = {{31536000, 'y'}, {604800, 'w'}, {86400, 'd'}, {3600, 'h'}, {60, 'm'}, {1, 's'}};
    if (seconds == 0) {
        ns_print(o, "0s");
        return;
    }
    // Work in unsigned so that the most negative value has a magnitude.
    uint32_t remaining = uint32_t(seconds);
    char text[48];
    char* out = text;
    if (seconds < 0) {
        *out++ = '-';
        remaining = 0u - remaining;
    }
    for (const auto& u : units) {
        if (remaining == 0) break;
        if (remaining >= u.seconds) {
            out = put_decimal(out, remaining / u.seconds, 1);
            *out++ = u.letter;
            remaining %= u.seconds;
        }
    }
    ns_print(o, "%.*s", int(out - text), text);
}

}  // namespace netsift
