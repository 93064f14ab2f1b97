// Cisco's UniDirectional Link Detection protocol, RFC 5171: a 4-byte header
// (version and opcode, flags, checksum) and TLVs whose length counts their
// own 4-byte header. Reached through SNAP, Cisco OUI, protocol ID 0x0111.
#include <initializer_list>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"

namespace netsift {

namespace {

const code_name opcode_names[] = {
    {0, "Reserved"}, {1, "Probe message"}, {2, "Echo message"}, {3, "Flush message"}, {0, nullptr},
};
const code_name flag_names[] = {{0x01, "RT"}, {0x02, "RSY"}, {0, nullptr}};

enum udld_tlv : unsigned {
    tlv_device_id = 1,
    tlv_port_id = 2,
    tlv_echo = 3,
    tlv_message_interval = 4,
    tlv_timeout_interval = 5,
    tlv_device_name = 6,
    tlv_sequence = 7,
};
const code_name tlv_names[] = {
    {tlv_device_id, "Device-ID"},
    {tlv_port_id, "Port-ID"},
    {tlv_echo, "Echo"},
    {tlv_message_interval, "Message Interval"},
    {tlv_timeout_interval, "Timeout Interval"},
    {tlv_device_name, "Device Name"},
    {tlv_sequence, "Sequence Number"},
    {0, nullptr},
};

constexpr unsigned header_length = 4;
constexpr unsigned tlv_header_length = 4;

void print_text(dissector_options* o, byte_view v) {
    ns_print(o, "'");
    (void)print_escaped_n(o, v.data(), unsigned(v.size()), v.data() + v.size());
    ns_print(o, "'");
}

// The Echo TLV: a count of (device id, port id) pairs, each a 2-byte length
// and its text.
void print_echo(dissector_options* o, byte_view v) {
    if (v.size() < 4) return (void)ns_print(o, "[bad length %u]", unsigned(v.size()));
    const uint32_t pairs = v.be_u32(0);
    ns_print(o, "%u pair%s", pairs, pairs == 1 ? "" : "s");
    size_t at = 4;
    for (uint32_t i = 0; i < pairs; ++i) {
        for (const char* what : {"device", "port"}) {
            if (!v.has(at, 2) || !v.has(at + 2, v.be_u16(at)))
                return (void)ns_print(o, " [bad length %u]", unsigned(v.size()));
            const unsigned n = v.be_u16(at);
            ns_print(o, "%s %s ", what[0] == 'd' ? (i ? "," : ":") : "", what);
            print_text(o, v.sub(at + 2, n));
            at += 2 + n;
        }
    }
}

}  // namespace

void udld_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    fixed_view<header_length> h(nullptr);
    if (length < header_length) return (void)ns_print(o, "UDLD [length %u < 4]", length);
    if (!r.view(h)) {
        ns_print(o, "UDLD ");
        return trunc(o, "udld");
    }
    const unsigned version = h.u8<0>() >> 5;
    const unsigned opcode = h.u8<0>() & 0x1f;
    ns_print(o, "UDLDv%u, Code %s (%u), Flags [%s] (0x%02x), length %u", version,
             code_to_name(opcode_names, "Unknown", opcode), opcode,
             bits_to_names(flag_names, "none", h.u8<1>()), h.u8<1>(), length);
    if (o->verbosity >= 1) ns_print(o, "\n\tChecksum 0x%04x (unverified)", h.be_u16<2>());
    unsigned left = length - header_length;
    while (left >= tlv_header_length) {
        fixed_view<tlv_header_length> th(nullptr);
        if (!r.view(th)) return trunc(o, "udld");
        const unsigned type = th.be_u16<0>(), tlv_length = th.be_u16<2>();
        if (o->verbosity >= 1)
            ns_print(o, "\n\t%s TLV (0x%02x), length %u", code_to_name(tlv_names, "Unknown", type),
                     type, tlv_length);
        if (tlv_length < tlv_header_length || tlv_length > left)
            return (void)ns_print(o, " [bad TLV length %u]", tlv_length);
        left -= tlv_length;
        byte_view v;
        if (!r.view_bytes(tlv_length - tlv_header_length, v)) return trunc(o, "udld");
        if (o->verbosity < 1) {
            if (type == tlv_device_id || type == tlv_port_id) {
                ns_print(o, ", %s ", type == tlv_device_id ? "Device-ID" : "Port-ID");
                print_text(o, v);
            }
            continue;
        }
        ns_print(o, ": ");
        switch (type) {
            case tlv_device_id:
            case tlv_port_id:
            case tlv_device_name:
                print_text(o, v);
                break;
            case tlv_echo:
                print_echo(o, v);
                break;
            case tlv_message_interval:
            case tlv_timeout_interval:
                if (v.size() != 1)
                    ns_print(o, "[bad length %u]", unsigned(v.size()));
                else
                    ns_print(o, "%us", v.u8(0));
                break;
            case tlv_sequence:
                if (v.size() != 4)
                    ns_print(o, "[bad length %u]", unsigned(v.size()));
                else
                    ns_print(o, "%u", v.be_u32(0));
                break;
            default:
                print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
        }
    }
    if (left) ns_print(o, " [%u trailing bytes]", left);
}

}  // namespace netsift
