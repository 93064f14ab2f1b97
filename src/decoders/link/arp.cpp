// Address resolution: ARP and Reverse ARP (RFC 826, RFC 903), Inverse ARP
// (RFC 2390) on any hardware, and ATM ARP (RFC 2225), whose variable-length
// ATM numbers need a layout of their own.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "core/text_line.h"
#include "decoders/link/link.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr size_t arp_fixed_length = 8;
constexpr size_t atmarp_fixed_length = 12;
// ATM number and subaddress octets carry a type bit above a 6-bit length.
constexpr unsigned atm_length_mask = 0x3f;

constexpr uint16_t hardware_frame_relay = 15;
constexpr uint16_t hardware_atm = 19;
constexpr uint16_t ethertype_ipv4 = 0x0800;
// Trailer encapsulation (RFC 893) resolves IPv4 addresses too.
constexpr uint16_t ethertype_trailer = 0x1000;

enum arp_operation : uint16_t {
    op_request = 1,
    op_reply = 2,
    op_reverse_request = 3,
    op_reverse_reply = 4,
    op_inverse_request = 8,
    op_inverse_reply = 9,
    op_nack_reply = 10,
};

constexpr code_name arp_hardware_names[] = {
    {1, "Ethernet"}, {6, "TokenRing"},  {7, "ArcNet"}, {15, "FrameRelay"},
    {23, "Strip"},   {24, "IEEE 1394"}, {19, "ATM"},   {0, nullptr},
};

constexpr code_name arp_op_names[] = {
    {op_request, "Request"},
    {op_reply, "Reply"},
    {op_reverse_request, "Reverse Request"},
    {op_reverse_reply, "Reverse Reply"},
    {op_inverse_request, "Inverse Request"},
    {op_inverse_reply, "Inverse Reply"},
    {op_nack_reply, "NACK Reply"},
    {0, nullptr},
};

// The short form leaves the types out only for the common case the
// summary can show in full: IPv4 addresses and a real hardware address.
bool is_ipv4_protocol(uint16_t protocol_type) {
    return protocol_type == ethertype_ipv4 || protocol_type == ethertype_trailer;
}

const char* protocol_type_text(uint16_t protocol_type) {
    return code_to_name(ethertype_names, "Unknown Protocol (0x%04x)", protocol_type);
}

const char* hardware_type_text(uint16_t hardware_type) {
    return code_to_name(arp_hardware_names, "Unknown Hardware (%u)", hardware_type);
}

void print_operation(dissector_options* o, uint16_t op) {
    ns_print(o, "%s%s ", o->verbosity ? ", " : "", code_to_name(arp_op_names, "Unknown (%u)", op));
}
void print_operation(text_line& out, dissector_options* o, uint16_t op) {
    if (o->verbosity) out.lit(", ");
    out.str(code_to_name(arp_op_names, "Unknown (%u)", op)).ch(' ');
}

// Protocol addresses are shown as IPv4 whatever the protocol type and length
// say; with a length below 4 the four bytes run into the next field or past
// the message, so they are read only where captured. Null when they are not.
const char* protocol_address_text(dissector_options* o, const uint8_t* address) {
    if (!captured(o, address, 4)) return nullptr;
    return getname(o, address);
}

const char* hardware_address_text(dissector_options* o, uint16_t hardware_type,
                                  const uint8_t* address, unsigned length) {
    return linkaddr_string(o, address,
                           hardware_type == hardware_frame_relay ? LINKADDR_FRELAY : LINKADDR_ETHER,
                           length);
}

bool all_zero(const byte_view& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i)
        if (bytes.u8(i) != 0) return false;
    return true;
}

// One ATM number with its subaddress, as they sit in the message.
struct atm_address {
    const uint8_t* number;
    unsigned number_length;
    const uint8_t* subaddress;
    unsigned subaddress_length;
};

void print_atm_address(dissector_options* o, const atm_address& a) {
    atmarp_addr_print(o, a.number, a.number_length, a.subaddress, a.subaddress_length);
}

}  // namespace

void atmarp_addr_print(dissector_options* o, const uint8_t* number, unsigned number_length,
                       const uint8_t* subaddress, unsigned subaddress_length) {
    if (number_length == 0) {
        ns_print(o, "<No address>");
        return;
    }
    ns_print(o, "%s", linkaddr_string(o, number, LINKADDR_ATM, number_length));
    if (subaddress_length != 0)
        ns_print(o, ",%s", linkaddr_string(o, subaddress, LINKADDR_ATM, subaddress_length));
}

void atmarp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    reader r(o, p);
    fixed_view<atmarp_fixed_length> h(nullptr);
    if (!r.view(h)) return trunc(o, "ARP");
    const uint16_t hardware_type = h.be_u16<0>();
    const uint16_t protocol_type = h.be_u16<2>();
    const uint16_t op = h.be_u16<6>();
    const unsigned source_protocol_length = h.u8<8>();
    const unsigned target_protocol_length = h.u8<11>();
    atm_address source{nullptr, h.u8<4>() & atm_length_mask, nullptr, h.u8<5>() & atm_length_mask};
    atm_address target{nullptr, h.u8<9>() & atm_length_mask, nullptr, h.u8<10>() & atm_length_mask};
    const uint8_t* source_protocol = nullptr;
    const uint8_t* target_protocol = nullptr;
    if (!r.bytes(source.number_length, source.number) ||
        !r.bytes(source.subaddress_length, source.subaddress) ||
        !r.bytes(source_protocol_length, source_protocol) ||
        !r.bytes(target.number_length, target.number) ||
        !r.bytes(target.subaddress_length, target.subaddress) ||
        !r.bytes(target_protocol_length, target_protocol)) {
        trunc(o, "ARP");
        o->default_payload_printer(o, p, length);
        return;
    }

    if (!o->link_header) ns_print(o, "ARP, ");
    if (!is_ipv4_protocol(protocol_type) || source_protocol_length != 4 ||
        target_protocol_length != 4 || o->verbosity) {
        ns_print(o, "%s, %s (len %u/%u)", hardware_type_text(hardware_type),
                 protocol_type_text(protocol_type), source_protocol_length, target_protocol_length);
        if (!o->verbosity) {
            ns_print(o, ", length %u", length);
            return;
        }
    }
    print_operation(o, op);

    const char* text = nullptr;
    switch (op) {
        case op_request:
            if (!(text = protocol_address_text(o, target_protocol))) return trunc(o, "ARP");
            ns_print(o, "who-has %s", text);
            if (target.number_length != 0) {
                ns_print(o, " (");
                print_atm_address(o, target);
                ns_print(o, ")");
            }
            if (!(text = protocol_address_text(o, source_protocol))) return trunc(o, "ARP");
            ns_print(o, " tell %s", text);
            break;
        case op_reply:
            if (!(text = protocol_address_text(o, source_protocol))) return trunc(o, "ARP");
            ns_print(o, "%s is-at ", text);
            print_atm_address(o, source);
            break;
        case op_inverse_request:
            ns_print(o, "who-is ");
            print_atm_address(o, target);
            ns_print(o, " tell ");
            print_atm_address(o, source);
            break;
        case op_inverse_reply:
            print_atm_address(o, source);
            if (!(text = protocol_address_text(o, source_protocol))) return trunc(o, "ARP");
            ns_print(o, " at %s", text);
            break;
        case op_nack_reply:
            if (!(text = protocol_address_text(o, source_protocol))) return trunc(o, "ARP");
            ns_print(o, "for %s", text);
            break;
        default:
            o->default_payload_printer(o, p, caplen);
            return;
    }
    ns_print(o, ", length %u", length);
}

void arp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    reader r(o, p);
    fixed_view<arp_fixed_length> h(nullptr);
    if (!r.view(h)) return trunc(o, "ARP");
    const uint16_t hardware_type = h.be_u16<0>();
    const uint16_t protocol_type = h.be_u16<2>();
    const unsigned hardware_length = h.u8<4>();
    const unsigned protocol_length = h.u8<5>();
    const uint16_t op = h.be_u16<6>();
    if (hardware_type == hardware_atm) return atmarp_print(o, p, length, caplen);

    const uint8_t* sender_hardware = nullptr;
    const uint8_t* sender_protocol = nullptr;
    const uint8_t* target_hardware = nullptr;
    const uint8_t* target_protocol = nullptr;
    if (!r.bytes(hardware_length, sender_hardware) || !r.bytes(protocol_length, sender_protocol) ||
        !r.bytes(hardware_length, target_hardware) || !r.bytes(protocol_length, target_protocol)) {
        trunc(o, "ARP");
        o->default_payload_printer(o, p, length);
        return;
    }

    // The message's line is built in one piece, written before a marker or
    // a dump.
    text_line out(o);
    const auto truncated = [&] {
        out.flush();
        trunc(o, "ARP");
    };
    if (!o->link_header) out.lit("ARP, ");
    if (!is_ipv4_protocol(protocol_type) || protocol_length != 4 || hardware_length == 0 ||
        o->verbosity) {
        out.str(hardware_type_text(hardware_type)).lit(" (len ").u(hardware_length).lit("), ");
        out.str(protocol_type_text(protocol_type)).lit(" (len ").u(protocol_length).ch(')');
        if (!o->verbosity) {
            out.lit(", length ").u(length);
            return;
        }
    }
    print_operation(out, o, op);
    auto hardware = [&](const uint8_t* address) {
        return hardware_address_text(o, hardware_type, address, hardware_length);
    };
    const char* text = nullptr;
    switch (op) {
        case op_request:
            if (!(text = protocol_address_text(o, target_protocol))) return truncated();
            out.lit("who-has ").str(text);
            if (!all_zero(byte_view(target_hardware, hardware_length)))  // read by r.bytes above
                out.lit(" (").str(hardware(target_hardware)).ch(')');
            if (!(text = protocol_address_text(o, sender_protocol))) return truncated();
            out.lit(" tell ").str(text);
            break;
        case op_reply:
            if (!(text = protocol_address_text(o, sender_protocol))) return truncated();
            out.str(text).lit(" is-at ").str(hardware(sender_hardware));
            break;
        case op_reverse_request:
        case op_inverse_request:
            out.lit("who-is ").str(hardware(target_hardware));
            out.lit(" tell ").str(hardware(sender_hardware));
            break;
        case op_reverse_reply:
            if (!(text = protocol_address_text(o, target_protocol))) return truncated();
            out.str(hardware(target_hardware)).lit(" at ").str(text);
            break;
        case op_inverse_reply:
            if (!(text = protocol_address_text(o, sender_protocol))) return truncated();
            out.str(hardware(sender_hardware)).lit(" at ").str(text);
            break;
        default:
            out.flush();
            o->default_payload_printer(o, p, caplen);
            return;
    }
    out.lit(", length ").u(length);
}

}  // namespace netsift
