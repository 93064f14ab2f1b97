// The time synchronisation protocol of BSD's timed(8) and timedc(8): one
// struct tsp per datagram, in network byte order: type, version, sequence
// number, a time value (or, in a loop message, a hop count) and the
// NUL-terminated name of the sending host.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/minor_protocols.h"

namespace netsift {

namespace {

constexpr unsigned fixed_length = 12;  // type, version, sequence, time
constexpr unsigned max_host_name = 256;

enum tsp_type : uint8_t {
    tsp_adjtime = 1,
    tsp_settime = 5,
    tsp_date = 14,
    tsp_setdate = 22,
    tsp_setdatereq = 23,
    tsp_loop = 24,
};

constexpr code_name tsp_type_names[] = {
    {0, "TSP_ANY"},       {1, "TSP_ADJTIME"},  {2, "TSP_ACK"},       {3, "TSP_MASTERREQ"},
    {4, "TSP_MASTERACK"}, {5, "TSP_SETTIME"},  {6, "TSP_MASTERUP"},  {7, "TSP_SLAVEUP"},
    {8, "TSP_ELECTION"},  {9, "TSP_ACCEPT"},   {10, "TSP_REFUSE"},   {11, "TSP_CONFLICT"},
    {12, "TSP_RESOLVE"},  {13, "TSP_QUIT"},    {14, "TSP_DATE"},     {15, "TSP_DATEREQ"},
    {16, "TSP_DATEACK"},  {17, "TSP_TRACEON"}, {18, "TSP_TRACEOFF"}, {19, "TSP_MSITE"},
    {20, "TSP_MSITEREQ"}, {21, "TSP_TEST"},    {22, "TSP_SETDATE"},  {23, "TSP_SETDATEREQ"},
    {24, "TSP_LOOP"},     {0, nullptr},
};

// Messages whose time field holds a time: an adjustment (a signed offset)
// or a date to set.
bool carries_time(unsigned type) {
    return type == tsp_adjtime || type == tsp_settime || type == tsp_date || type == tsp_setdate ||
           type == tsp_setdatereq;
}

}  // namespace

void timed_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader whole(o, p);
    reader r = whole.sub(length);
    ns_print(o, "TSP");
    fixed_view<fixed_length> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, " [|timed]");
    const unsigned type = h.u8<0>();
    ns_print(o, " %s, vers %u, seq %u", code_to_name(tsp_type_names, "type %u", type),
             unsigned(h.u8<1>()), unsigned(h.be_u16<2>()));
    if (type == tsp_loop) {
        ns_print(o, ", hops %u", unsigned(h.u8<4>()));
    } else if (carries_time(type) || o->verbosity >= 1) {
        const int32_t seconds = int32_t(h.be_u32<4>());
        const int32_t microseconds = int32_t(h.be_u32<8>());
        if (microseconds >= 0 && microseconds < 1000000)
            ns_print(o, ", time %d.%06d", seconds, microseconds);
        else
            ns_print(o, ", time %d s %d us", seconds, microseconds);
    }
    if (length <= fixed_length) return;
    ns_print(o, ", name \"");
    const unsigned field =
        length - fixed_length < max_host_name ? length - fixed_length : max_host_name;
    if (print_escaped_zp(o, r.pos(), field, r.end())) return (void)ns_print(o, " [|timed]");
    ns_print(o, "\"");
}

}  // namespace netsift
