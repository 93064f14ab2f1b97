// EPON Multi-Point Control Protocol, IEEE 802.3-2018 clause 64.3.6: MAC
// control frames (EtherType 0x8808) with an opcode and a timestamp, and
// GATE, REPORT, REGISTER_REQ, REGISTER and REGISTER_ACK behind them.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"

namespace netsift {

namespace {

constexpr unsigned op_gate = 2, op_report = 3, op_register_req = 4, op_register = 5,
                   op_register_ack = 6;
const code_name opcode_names[] = {
    {1, "Pause"},
    {op_gate, "Gate"},
    {op_report, "Report"},
    {op_register_req, "Register Request"},
    {op_register, "Register"},
    {op_register_ack, "Register ACK"},
    {0, nullptr},
};
const code_name register_req_flag_names[] = {{1, "Register"}, {3, "Deregister"}, {0, nullptr}};
const code_name register_flag_names[] = {
    {1, "Re-register"}, {2, "Deregister"}, {3, "ACK"}, {4, "NACK"}, {0, nullptr},
};
const code_name register_ack_flag_names[] = {{0, "NACK"}, {1, "ACK"}, {0, nullptr}};

}  // namespace

void mpcp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    fixed_view<6> h(nullptr);
    if (length < 6) return (void)ns_print(o, "MPCP [length %u < 6]", length);
    if (!r.view(h)) {
        ns_print(o, "MPCP ");
        return trunc(o, "mpcp");
    }
    const unsigned opcode = h.be_u16<0>();
    ns_print(o, "MPCP, Opcode %s (0x%04x), length %u",
             code_to_name(opcode_names, "Unknown", opcode), opcode, length);
    // The message's identifying fields go on the first line; the timestamp
    // and the per-grant and per-queue detail follow at -v.
    auto timestamp = [&] {
        if (o->verbosity >= 1) ns_print(o, "\n\tTimestamp %u ticks", h.be_u32<2>());
    };
    switch (opcode) {
        case op_gate: {
            uint8_t info;
            if (!r.u8(info)) return trunc(o, "mpcp");
            // At most seven grants fit the 3-bit count.
            uint32_t starts[7];
            uint16_t lengths[7];
            const unsigned grants = info & 7;
            const bool discovery = info & 0x08;
            for (unsigned i = 0; i < grants; ++i)
                if (!r.be_u32(starts[i]) || !r.be_u16(lengths[i])) return trunc(o, "mpcp");
            uint16_t sync = 0;
            if (discovery && !r.be_u16(sync)) return trunc(o, "mpcp");
            ns_print(o, ", %u grant%s", grants, grants == 1 ? "" : "s");
            if (discovery) ns_print(o, ", discovery, sync time %u", sync);
            timestamp();
            if (o->verbosity >= 1)
                for (unsigned i = 0; i < grants; ++i)
                    ns_print(o, "\n\tGrant #%u: start %u, length %u%s", i + 1, starts[i],
                             lengths[i], (info >> (4 + i)) & 1 ? ", force report" : "");
            return;
        }
        case op_report: {
            uint8_t sets;
            if (!r.u8(sets)) return trunc(o, "mpcp");
            ns_print(o, ", %u queue set%s", sets, sets == 1 ? "" : "s");
            timestamp();
            for (unsigned set = 0; set < sets; ++set) {
                uint8_t bitmap;
                if (!r.u8(bitmap)) return trunc(o, "mpcp");
                if (o->verbosity >= 1)
                    ns_print(o, "\n\tQueue set #%u, bitmap 0x%02x:", set + 1, bitmap);
                for (unsigned q = 0; q < 8; ++q) {
                    if (!((bitmap >> q) & 1)) continue;
                    uint16_t report;
                    if (!r.be_u16(report)) return trunc(o, "mpcp");
                    if (o->verbosity >= 1) ns_print(o, " Q%u %u", q, report);
                }
            }
            return;
        }
        case op_register_req: {
            fixed_view<2> v(nullptr);
            if (!r.view(v)) return trunc(o, "mpcp");
            ns_print(o, ", flags %s, pending grants %u",
                     code_to_name(register_req_flag_names, "%u", v.u8<0>()), v.u8<1>());
            return timestamp();
        }
        case op_register: {
            fixed_view<6> v(nullptr);
            if (!r.view(v)) return trunc(o, "mpcp");
            ns_print(o, ", assigned port %u, flags %s, sync time %u, echoed pending grants %u",
                     v.be_u16<0>(), code_to_name(register_flag_names, "%u", v.u8<2>()),
                     v.be_u16<3>(), v.u8<5>());
            return timestamp();
        }
        case op_register_ack: {
            fixed_view<5> v(nullptr);
            if (!r.view(v)) return trunc(o, "mpcp");
            ns_print(o, ", flags %s, echoed assigned port %u, echoed sync time %u",
                     code_to_name(register_ack_flag_names, "%u", v.u8<0>()), v.be_u16<1>(),
                     v.be_u16<3>());
            return timestamp();
        }
        default:
            timestamp();
            if (o->verbosity >= 1) print_unknown_data(o, r.pos(), "\n\t  ", int(length - 6));
    }
}

}  // namespace netsift
