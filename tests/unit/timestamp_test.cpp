#include "core/timestamp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "decode.h"

namespace netsift {
namespace {

using support::decode_session;

constexpr int micro = 0, nano = 1;
constexpr uint32_t apr_22_2016_140307 = 1461333787;  // 2016-04-22 14:03:07 UTC

// Runs print_timestamp over a series of times in one style, as for
// consecutive packets of one run, and returns each packet's text.
std::vector<std::string> stamps(int style, int precision, std::vector<time_value> times,
                                int zone = 0) {
    set_time_zone_offset(zone);
    decode_session s;
    reset_time_reference(&s.opts);
    s.opts.timestamp_style = style;
    s.opts.time_precision = precision;
    std::vector<std::string> out;
    for (const time_value& t : times) {
        print_timestamp(&s.opts, t);
        out.push_back(s.take());
    }
    set_time_zone_offset(0);
    return out;
}

std::string stamp(int style, int precision, time_value t, int zone = 0) {
    return stamps(style, precision, {t}, zone)[0];
}

TEST(Timestamp, AbsoluteStyles) {
    struct row {
        const char* what;
        int style, precision, zone;
        time_value t;
        const char* expected;
    };
    const row rows[] = {
        {"time of day", 0, micro, 0, {apr_22_2016_140307, 123456}, "14:03:07.123456 "},
        {"time of day, nanoseconds", 0, nano, 0, {apr_22_2016_140307, 5}, "14:03:07.000000005 "},
        {"UTC+2 at 23:30 UTC is 01:30", 0, micro, 7200, {84600, 0}, "01:30:00.000000 "},
        {"UTC-5 just after the epoch is the evening before",
         0,
         micro,
         -18000,
         {1800, 0},
         "19:30:00.000000 "},
        {"-t prints nothing at all", 1, micro, 0, {apr_22_2016_140307, 1}, ""},
        {"epoch seconds", 2, micro, 0, {apr_22_2016_140307, 42}, "1461333787.000042 "},
        {"epoch seconds, nanoseconds",
         2,
         nano,
         0,
         {apr_22_2016_140307, 42},
         "1461333787.000000042 "},
        {"epoch zero", 2, micro, 0, {0, 0}, "0.000000 "},
        {"largest seconds print unsigned",
         2,
         nano,
         0,
         {4294967295u, 999999999},
         "4294967295.999999999 "},
        {"a fraction beyond its unit is cut to 20 characters",
         2,
         nano,
         0,
         {4294967295u, 4294967295u},
         "4294967295.429496729 "},
        {"date and time", 4, micro, 0, {apr_22_2016_140307, 123456}, "2016-04-22 14:03:07.123456 "},
        {"UTC+2 at 23:30 UTC shows the next day's date",
         4,
         micro,
         7200,
         {1451604600, 0},  // 2015-12-31 23:30 UTC
         "2016-01-01 01:30:00.000000 "},
        {"date and time, nanoseconds",
         4,
         nano,
         0,
         {apr_22_2016_140307, 7},
         "2016-04-22 14:03:07.000000007 "},
        {"a style above 5 prints nothing", 6, micro, 0, {apr_22_2016_140307, 1}, ""},
    };
    for (const row& r : rows)
        EXPECT_EQ(stamp(r.style, r.precision, r.t, r.zone), r.expected) << r.what;
}

TEST(Timestamp, DeltaToPrevious) {
    EXPECT_EQ(stamps(3, micro, {{100, 0}, {101, 500000}, {101, 500000}, {1, 0}}),
              (std::vector<std::string>{" 00:00:00.000000 ", " 00:00:01.500000 ",
                                        " 00:00:00.000000 ", "-00:01:40.500000 "}));
    // 0.1 s into a second after 0.9 s into the same second: negative 0.8 s.
    EXPECT_EQ(stamps(3, micro, {{50, 900000}, {50, 100000}})[1], "-00:00:00.800000 ");
    // The borrow uses the nanosecond unit under nanosecond precision.
    EXPECT_EQ(stamps(3, nano, {{50, 900000000}, {52, 100000000}})[1], " 00:00:01.200000000 ");
    EXPECT_EQ(stamps(3, micro, {{50, 900000}, {52, 100000}})[1], " 00:00:01.200000 ");
    // Hours are not limited to two digits; five of them with nanoseconds are
    // cut to 20 characters, losing the last fraction digit.
    EXPECT_EQ(stamps(3, micro, {{1, 0}, {1 + 100 * 3600 + 61, 7}})[1], " 100:01:01.000007 ");
    EXPECT_EQ(stamps(3, nano, {{1, 0}, {1 + 10000 * 3600, 123456789}})[1],
              " 10000:00:00.12345678 ");
    // Far-apart time stamps do not turn into a negative hour count.
    EXPECT_EQ(stamps(3, micro, {{1, 0}, {4294967295u, 0}})[1], " 1193046:28:14.000000 ");
}

TEST(Timestamp, DeltaToFirst) {
    EXPECT_EQ(stamps(5, micro, {{100, 250000}, {101, 0}, {103, 500000}, {99, 0}}),
              (std::vector<std::string>{" 00:00:00.000000 ", " 00:00:00.750000 ",
                                        " 00:00:03.250000 ", "-00:00:01.250000 "}));
}

TEST(Timestamp, HandConversionMatchesPrintf) {
    // The per-packet forms are converted by hand; hold them to the printf
    // formats they stand for, over random times in both precisions.
    std::mt19937 rng(11);
    char expected[64], text[21];
    for (int i = 0; i < 2000; ++i) {
        const uint32_t seconds = rng();
        const int precision = i & 1;
        const uint32_t fraction = rng() % (precision ? 1000000000u : 1000000u);
        std::snprintf(expected, sizeof expected, precision ? "%u.%09u " : "%u.%06u ", seconds,
                      fraction);
        ASSERT_EQ(stamp(2, precision, {seconds, fraction}), expected);

        const int s = int(rng() % 86400);
        std::snprintf(expected, sizeof expected,
                      precision ? "%02d:%02d:%02d.%09u" : "%02d:%02d:%02d.%06u", s / 3600,
                      s % 3600 / 60, s % 60, fraction);
        ASSERT_STREQ(format_time_of_day(precision, s, fraction, text), expected);
    }
}

TEST(Timestamp, FormatTimeOfDay) {
    char buf[21];
    EXPECT_STREQ(format_time_of_day(0, 3723, 5, buf), "01:02:03.000005");
    EXPECT_STREQ(format_time_of_day(1, 3723, 5, buf), "01:02:03.000000005");
    EXPECT_STREQ(format_time_of_day(2, 3723, 5, buf), "01:02:03.{unknown}");
    // A fraction too wide for its unit prints all its digits.
    EXPECT_STREQ(format_time_of_day(0, 0, 1234567, buf), "00:00:00.1234567");
    EXPECT_EQ(stamp(2, 2, {7, 3}), "7.{unknown} ");
}

TEST(Timestamp, LocalTimeOffset) {
    struct row {
        const char* zone;
        long when;
        int expected;
    };
    const row rows[] = {
        {"UTC0", 1461333787, 0},
        {"XXX-2", 1461333787, 7200},
        {"XXX5", 1461333787, -18000},
        {"XXX-5:30", 1461333787, 19800},
        // Across a year boundary: local 2016-01-01 01:30 against UTC
        // 2015-12-31 23:30, and local 2015-12-31 21:00 against UTC 2016-01-01.
        {"XXX-2", 1451604600, 7200},
        {"XXX5", 1451613600, -18000},
    };
    const char* saved = std::getenv("TZ");
    const std::string saved_zone = saved ? saved : "";
    for (const row& r : rows) {
        setenv("TZ", r.zone, 1);
        tzset();
        EXPECT_EQ(local_time_offset(r.when), r.expected) << r.zone << " at " << r.when;
    }
    if (saved)
        setenv("TZ", saved_zone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(SignedInterval, Examples) {
    struct row {
        int32_t seconds;
        const char* expected;
    };
    const row rows[] = {
        {0, "0s"},
        {59, "59s"},
        {3601, "1h1s"},
        {3723, "1h2m3s"},
        {86400, "1d"},
        {86400 + 3600 + 61, "1d1h1m1s"},
        {604800, "1w"},
        {31536000, "1y"},
        {-61, "-1m1s"},
        {2147483647, "68y5w3h14m7s"},
        {-2147483647 - 1, "-68y5w3h14m8s"},
    };
    for (const row& r : rows) {
        decode_session s;
        print_signed_interval(&s.opts, r.seconds);
        EXPECT_EQ(s.take(), r.expected) << r.seconds;
    }
}

}  // namespace
}  // namespace netsift
