// Packet time stamps in the six -t styles, and relative intervals.
#pragma once

#include <pcap/pcap.h>

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// Seconds and fraction (micro- or nanoseconds, by time_precision).
struct time_value {
    uint32_t seconds;
    uint32_t fraction;
};

void set_time_zone_offset(int seconds);
// Forgets the time remembered by the delta styles (-ttt, -ttttt), so the next
// time stamp starts from zero as at the start of a run.
void reset_time_reference(dissector_options* o);
// The delta styles' reference (the previous packet's time under -ttt, the
// first packet's under -ttttt; 0.0 while unset), for decoders that hand
// packets to other records: what it is, setting it, and what it becomes
// once a packet of time t has been printed in `style`.
time_value time_reference(dissector_options* o);
void set_time_reference(dissector_options* o, time_value reference);
time_value time_reference_after(int style, time_value reference, time_value t);
void print_timestamp(dissector_options* o, const time_value& t);
inline void print_timestamp(dissector_options* o, const pcap_pkthdr* h) {
    print_timestamp(o, time_value{uint32_t(h->ts.tv_sec), uint32_t(h->ts.tv_usec)});
}
char* format_time_of_day(int precision, int seconds, unsigned fraction, char* buf21);
int local_time_offset(long when);
void print_signed_interval(dissector_options* o, int32_t seconds);

}  // namespace netsift
