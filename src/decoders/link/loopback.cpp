// Ethernet configuration testing protocol, "loopback" (EtherType 0x9000,
// from the DIX Ethernet Version 2 standard of 1982): a skip count, then
// functions, each a 16-bit little-endian function code (1 reply, 2 forward
// data) with a receipt number or a forwarding address.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name loopback_function_names[] = {
    {1, "Reply"},
    {2, "Forward Data"},
    {0, nullptr},
};

}  // namespace

void loopback_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    uint16_t skip;
    ns_print(o, "Loopback");
    if (length < 2 || !r.le_u16(skip)) return trunc(o, "loopback");
    ns_print(o, ", skipCount %u", unsigned(skip));
    // The skip count (a multiple of 8) steps over functions already done.
    if (skip % 8) ns_print(o, " (bogus)");
    if (skip > length - 2) return;
    if (!r.skip(skip)) return trunc(o, "loopback");
    uint16_t function;
    if (!r.le_u16(function)) return trunc(o, "loopback");
    ns_print(o, ", %s", code_to_name(loopback_function_names, "unknown function %u", function));
    if (function == 1) {
        uint16_t receipt;
        if (!r.le_u16(receipt)) return trunc(o, "loopback");
        ns_print(o, ", receiptNumber %u", unsigned(receipt));
    } else if (function == 2) {
        fixed_view<6> forward(nullptr);
        if (!r.view(forward)) return trunc(o, "loopback");
        ns_print(o, ", forwardAddress %s", etheraddr_string(o, forward.at<0, 6>()));
    }
    if (o->verbosity >= 1 && r.remaining() > 0)
        print_unknown_data(o, r.pos(), "\n\t", int(r.remaining()));
}

}  // namespace netsift
