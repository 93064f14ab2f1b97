// Realtek Remote Control Protocol (EtherType 0x8899), the management
// protocol of Realtek's RTL8316/8324 switch chips, as the chips' datasheets
// describe it: a protocol byte, an opcode byte whose top bit marks a reply,
// an authentication key, and a register address and value (little-endian,
// as the chips store them) or, for a hello reply, the switch's identity.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned protocol_rrcp = 0x01, protocol_rep = 0x02;
const code_name protocol_names[] = {
    {protocol_rrcp, "RRCP"},
    {protocol_rep, "RRCP-REP"},
    {0x03, "RRCP loop detection"},
    {0, nullptr},
};
constexpr unsigned op_hello = 0, op_get = 1, op_set = 2;
const code_name opcode_names[] = {
    {op_hello, "hello"}, {op_get, "get"}, {op_set, "set"}, {0, nullptr}};
constexpr unsigned reply_flag = 0x80;

}  // namespace

// The row hands over the RRCP PDU itself; the Ethernet addresses around it
// are the link layer's to print.
void rrcp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    fixed_view<2> h(nullptr);
    if (length < 2) return (void)ns_print(o, "RRCP [length %u < 2]", length);
    if (!r.view(h)) {
        ns_print(o, "RRCP ");
        return trunc(o, "rrcp");
    }
    const unsigned protocol = h.u8<0>();
    ns_print(o, "%s", code_to_name(protocol_names, "RRCP protocol 0x%02x", protocol));
    if (protocol != protocol_rrcp) {
        ns_print(o, ", length %u", length);
        return;
    }
    const unsigned opcode = h.u8<1>() & 0x7f;
    const bool reply = h.u8<1>() & reply_flag;
    ns_print(o, ", %s %s", code_to_name(opcode_names, "opcode 0x%02x", opcode),
             reply ? "reply" : "query");
    uint16_t auth_key;
    if (!r.le_u16(auth_key)) return trunc(o, "rrcp");
    ns_print(o, ", authkey 0x%04x", auth_key);
    if (opcode == op_get || opcode == op_set) {
        uint16_t address;
        if (!r.le_u16(address)) return trunc(o, "rrcp");
        ns_print(o, ", register 0x%04x", address);
        uint32_t value;
        if (opcode == op_set || reply) {
            if (!r.le_u32(value)) return trunc(o, "rrcp");
            ns_print(o, ", value 0x%08x", value);
        }
    } else if (opcode == op_hello && reply) {
        fixed_view<14> v(nullptr);
        if (!r.view(v)) return trunc(o, "rrcp");
        ns_print(o, ", downlink port %u, uplink port %u, uplink %s, chip 0x%04x, vendor 0x%08x",
                 v.u8<0>(), v.u8<1>(), etheraddr_string(o, v.at<2, 6>()), v.le_u16<8>(),
                 v.le_u32<10>());
    }
    ns_print(o, ", length %u", length);
}

}  // namespace netsift
