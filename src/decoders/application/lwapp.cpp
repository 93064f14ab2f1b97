// The Lightweight Access Point Protocol (RFC 5412) between wireless
// termination points (access points) and their access controller: control
// messages on UDP 12223, 802.11 data frames on UDP 12222, both after the
// 6-byte LWAPP transport header
//
//   version (2 bits), radio id (3 bits), C, F, L bits, fragment id,
//   length of the payload, status/WLANs
//
// A datagram sent to the control port by an access point in layer 3 mode
// starts with the 6-byte identity of the access point (its MAC address)
// before the transport header.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/minor_protocols.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned transport_header_length = 6;
constexpr unsigned control_header_length = 8;
constexpr unsigned element_header_length = 3;
constexpr unsigned ap_identity_length = 6;

constexpr uint8_t flag_control = 0x04;   // C: the payload is a control message
constexpr uint8_t flag_fragment = 0x02;  // F: the payload is a fragment
constexpr uint8_t flag_not_last = 0x01;  // L: more fragments follow

constexpr code_name message_type_names[] = {
    {1, "Discovery Request"},
    {2, "Discovery Response"},
    {3, "Join Request"},
    {4, "Join Response"},
    {5, "Join ACK"},
    {6, "Join Confirm"},
    {10, "Configure Request"},
    {11, "Configure Response"},
    {12, "Configuration Update Request"},
    {13, "Configuration Update Response"},
    {14, "WTP Event Request"},
    {15, "WTP Event Response"},
    {16, "Change State Event Request"},
    {17, "Change State Event Response"},
    {22, "Echo Request"},
    {23, "Echo Response"},
    {24, "Image Data Request"},
    {25, "Image Data Response"},
    {26, "Reset Request"},
    {27, "Reset Response"},
    {30, "Key Update Request"},
    {31, "Key Update Response"},
    {32, "Primary Discovery Request"},
    {33, "Primary Discovery Response"},
    {34, "Data Transfer Request"},
    {35, "Data Transfer Response"},
    {36, "Clear Config Indication"},
    {37, "WLAN Config Request"},
    {38, "WLAN Config Response"},
    {39, "Mobile Config Request"},
    {40, "Mobile Config Response"},
    {0, nullptr},
};

struct transport_header {
    bool captured = false;
    unsigned first_byte = 0;  // version, radio id and the C, F, L bits
    unsigned payload_length = 0;
};

// Prints the transport header; `captured` is false when it was cut short
// (the marker is printed).
transport_header print_transport_header(dissector_options* o, reader& r, const char* kind) {
    fixed_view<transport_header_length> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, " [|lwapp]");
        return {};
    }
    const unsigned first = h.u8<0>();
    const unsigned payload_length = h.be_u16<2>();
    ns_print(o, "v%u %s, RID %u, flags [%s%s%s], frag-id %u, length %u", first >> 6, kind,
             (first >> 3) & 7u, (first & flag_control) ? "C" : "",
             (first & flag_fragment) ? "F" : "", (first & flag_not_last) ? "L" : "",
             unsigned(h.u8<1>()), payload_length);
    if (o->verbosity >= 1) ns_print(o, ", status/WLANs 0x%04x", unsigned(h.be_u16<4>()));
    return {true, first, payload_length};
}

}  // namespace

void lwapp_control_print(dissector_options* o, const uint8_t* p, unsigned length,
                         int has_ap_identity) {
    reader r(o, p);
    ns_print(o, "LWAPP");
    const uint8_t* ap = nullptr;
    if (has_ap_identity && !r.bytes(ap_identity_length, ap)) return (void)ns_print(o, " [|lwapp]");
    const transport_header header = print_transport_header(o, r, "control");
    if (!header.captured) return;
    if (ap) ns_print(o, ", AP %s", etheraddr_string(o, ap));
    const unsigned first = header.first_byte;
    unsigned payload_length = header.payload_length;
    const unsigned headers = (ap ? ap_identity_length : 0) + transport_header_length;
    if (length < headers || payload_length > length - headers) {
        ns_print(o, " [bad length]");
        return;
    }
    if (!(first & flag_control)) {
        ns_print(o, ", not a control message");
        return;
    }
    // A fragment with L set (more follow) is taken as the first, which
    // starts with the control header; the last, F alone, only continues a
    // message and is not decoded.
    if ((first & flag_fragment) && !(first & flag_not_last)) return;

    reader messages = r.sub(payload_length);
    while (payload_length > 0) {
        fixed_view<control_header_length> m(nullptr);
        if (!messages.view(m)) return (void)ns_print(o, " [|lwapp]");
        const unsigned type = m.u8<0>(), elements_length = m.be_u16<2>();
        ns_print(o, o->verbosity >= 1 ? "\n\t" : ", ");
        ns_print(o, "%s (%u), seq %u, session 0x%08x, elements length %u",
                 code_to_name(message_type_names, "Unknown", type), type, unsigned(m.u8<1>()),
                 m.be_u32<4>(), elements_length);
        payload_length -= control_header_length;
        if (elements_length > payload_length) {
            ns_print(o, " [bad length]");
            return;
        }
        reader elements = messages.sub(elements_length);
        payload_length -= elements_length;
        if (o->verbosity == 0) {
            if (elements.remaining() < elements_length) return (void)ns_print(o, " [|lwapp]");
            continue;
        }
        unsigned left = elements_length;
        while (left > 0) {
            uint8_t element_type;
            uint16_t element_length;
            if (left < element_header_length) {
                ns_print(o, "\n\t  [bad element]");
                return;
            }
            if (!elements.u8(element_type) || !elements.be_u16(element_length))
                return (void)ns_print(o, "\n\t  [|lwapp]");
            left -= element_header_length;
            ns_print(o, "\n\t  element %u, length %u", element_type, element_length);
            if (element_length > left) {
                ns_print(o, " [bad length]");
                return;
            }
            const uint8_t* value;
            if (!elements.bytes(element_length, value)) {
                if (o->verbosity >= 2)
                    print_unknown_data(o, elements.pos(), "\n\t    ", int(element_length));
                return (void)ns_print(o, "\n\t  [|lwapp]");
            }
            if (o->verbosity >= 2 && element_length)
                print_unknown_data(o, value, "\n\t    ", int(element_length));
            left -= element_length;
        }
    }
}

void lwapp_data_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    ns_print(o, "LWAPP");
    const transport_header header = print_transport_header(o, r, "data");
    if (!header.captured) return;
    const unsigned payload_length = header.payload_length;
    if (length < transport_header_length || payload_length > length - transport_header_length) {
        ns_print(o, " [bad length]");
        return;
    }
    // The payload is an 802.11 frame; it is not decoded here.
    ns_print(o, ", 802.11 frame of %u bytes", payload_length);
}

}  // namespace netsift
