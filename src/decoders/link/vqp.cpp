// Cisco's VLAN Query Protocol (UDP port 1589), the protocol between a switch
// and its VLAN membership policy server: an 8-byte header (version, message
// type, error code, object count, sequence number) and objects of a 4-byte
// type, a 2-byte length and a value.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

const code_name message_names[] = {
    {1, "Request, Join"},       {2, "Response, Join"}, {3, "Request, Reconfirm"},
    {4, "Response, Reconfirm"}, {0, nullptr},
};
const code_name error_names[] = {
    {0, "No error"},         {3, "Access denied"}, {4, "Shutdown port"},
    {5, "Wrong VTP domain"}, {0, nullptr},
};
enum vqp_object : uint32_t {
    object_client_ip = 0x0c01,
    object_port_name = 0x0c02,
    object_vlan_name = 0x0c03,
    object_vtp_domain = 0x0c04,
    object_ethernet_packet = 0x0c05,
    object_mac_null = 0x0c06,
    object_unknown = 0x0c07,
    object_mac = 0x0c08,
};
const code_name object_names[] = {
    {object_client_ip, "Client IP address"},
    {object_port_name, "Port Name"},
    {object_vlan_name, "VLAN Name"},
    {object_vtp_domain, "VTP Domain"},
    {object_ethernet_packet, "Ethernet Packet"},
    {object_mac_null, "MAC Null"},
    {object_unknown, "Unknown"},
    {object_mac, "MAC Address"},
    {0, nullptr},
};

constexpr unsigned header_length = 8;
constexpr unsigned object_header_length = 6;

}  // namespace

void vqp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<header_length> h(nullptr);
    if (length < header_length)
        return (void)ns_print(o, "VQP [length %u < %u]", length, header_length);
    if (!r.view(h)) {
        ns_print(o, "VQP ");
        return trunc(o, "vqp");
    }
    const unsigned version = h.u8<0>();
    ns_print(o, "VQPv%u, %s, error %s, seq 0x%08x, items %u, length %u", version,
             code_to_name(message_names, "unknown message type %u", h.u8<1>()),
             code_to_name(error_names, "unknown (%u)", h.u8<2>()), h.be_u32<4>(), h.u8<3>(),
             length);
    if (version != 1) return;
    unsigned left = length - header_length;
    for (unsigned i = 0; i < h.u8<3>() && left >= object_header_length; ++i) {
        fixed_view<object_header_length> oh(nullptr);
        if (!r.view(oh)) return trunc(o, "vqp");
        left -= object_header_length;
        const uint32_t type = oh.be_u32<0>();
        const unsigned object_length = oh.be_u16<4>();
        if (o->verbosity >= 1)
            ns_print(o, "\n\t%s Object (0x%08x), length %u",
                     code_to_name(object_names, "Unknown", type), type, object_length);
        if (object_length > left)
            return (void)ns_print(o, " [bad object length %u]", object_length);
        left -= object_length;
        byte_view v;
        if (!r.view_bytes(object_length, v)) {
            if (o->verbosity >= 1) ns_print(o, ": ");
            return trunc(o, "vqp");
        }
        if (o->verbosity < 1) continue;
        ns_print(o, ": ");
        switch (type) {
            case object_client_ip:
                if (v.size() == 4)
                    ns_print(o, "%s", getname(o, v.data()));
                else
                    ns_print(o, "[bad length %u]", object_length);
                break;
            case object_port_name:
            case object_vlan_name:
            case object_vtp_domain:
                ns_print(o, "'");
                (void)print_escaped_n(o, v.data(), unsigned(v.size()), v.data() + v.size());
                ns_print(o, "'");
                break;
            case object_mac_null:
            case object_mac:
                if (v.size() == 6)
                    ns_print(o, "%s", etheraddr_string(o, v.data()));
                else
                    ns_print(o, "[bad length %u]", object_length);
                break;
            default:
                print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
        }
    }
}

}  // namespace netsift
