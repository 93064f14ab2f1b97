// IGRP, Cisco's Interior Gateway Routing Protocol (C. Hedrick, "An
// Introduction to IGRP", Cisco/Rutgers 1991): the 12-byte header and the
// interior, system and exterior routes of an update.
#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/eigrp.h"

namespace netsift {

namespace {

constexpr unsigned header_length = 12;
constexpr unsigned route_length = 14;

constexpr code_name opcode_names[] = {
    {1, "Update"},
    {2, "Request"},
    {0, nullptr},
};

// One route entry. An interior route carries the low three bytes of a subnet
// of the sender's network, whose first byte the sender's address gives; a
// system or exterior route carries the first three bytes of a network.
void print_route(dissector_options* o, const char* kind, const fixed_view<route_length>& e) {
    const uint8_t* n = e.at<0, 3>();
    if (kind[0] == 'i')
        ns_print(o, "\n\t  %s *.%u.%u.%u", kind, n[0], n[1], n[2]);
    else
        ns_print(o, "\n\t  %s %u.%u.%u.0", kind, n[0], n[1], n[2]);
    // Delay is in units of 10 microseconds, all ones meaning unreachable;
    // bandwidth is 10^7 divided by the path's bandwidth in kbit/s.
    const uint32_t delay = e.be_u24<3>(), bandwidth = e.be_u24<6>();
    if (delay == 0xffffff)
        ns_print(o, ", delay unreachable");
    else
        ns_print(o, ", delay %uus", delay * 10);
    ns_print(o, ", bandwidth %u", bandwidth);
    if (bandwidth) ns_print(o, " (%u Kbps)", 10000000u / bandwidth);
    ns_print(o, ", MTU %u, reliability %u/255, load %u/255, hops %u", e.be_u16<9>(), e.u8<11>(),
             e.u8<12>(), e.u8<13>());
}

}  // namespace

void igrp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<header_length> h(nullptr);
    if (!r.view(h)) return ns_print(o, "IGRP"), trunc(o, "igrp");
    const unsigned version = h.u8<0>() >> 4, opcode = h.u8<0>() & 0x0f;
    const unsigned interior = h.be_u16<4>(), system = h.be_u16<6>(), exterior = h.be_u16<8>();
    ns_print(o, "IGRP v%u %s, edition %u, AS %u, [%u interior, %u system, %u exterior], length %u",
             version, code_to_name(opcode_names, "opcode %u", opcode), h.u8<1>(), h.be_u16<2>(),
             interior, system, exterior, length);
    if (length < header_length) return (void)ns_print(o, " [bad length %u]", length);
    if (o->verbosity == 0) return;
    ns_print(o, "\n\tchecksum 0x%04x", h.be_u16<10>());
    // The IP checksum over the header and the routes.
    if (!o->no_checksum_verify && captured(o, p, length)) {
        checksum_range range{p, int32_t(length)};
        if (uint16_t sum = internet_checksum(&range, 1))
            ns_print(o, " (incorrect, should be 0x%04x)", checksum_should_be(h.be_u16<10>(), sum));
        else
            ns_print(o, " (correct)");
    }
    unsigned left = length - header_length;
    const unsigned total = interior + system + exterior;
    if (opcode == 1 && total * route_length > left)
        ns_print(o, " [%u routes do not fit in %u bytes]", total, left);
    for (unsigned i = 0; i < total && left >= route_length; i++) {
        fixed_view<route_length> e(nullptr);
        if (!r.view(e)) return (void)ns_print(o, "\n\t"), trunc(o, "igrp");
        left -= route_length;
        print_route(o,
                    i < interior            ? "interior"
                    : i < interior + system ? "system"
                                            : "exterior",
                    e);
    }
    if (left) {
        ns_print(o, "\n\t  %u bytes after the routes", left);
        print_unknown_data(o, r.pos(), "\n\t    ", int(left));
    }
}

}  // namespace netsift
