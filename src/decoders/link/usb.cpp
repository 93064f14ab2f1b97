// Linux usbmon captures (Documentation/usb/usbmon): the kernel's 48-byte
// URB header (DLT_USB_LINUX) or the 64-byte one of the memory-mapped
// interface (DLT_USB_LINUX_MMAPPED), in the capturing host's byte order,
// which libpcap turns into little-endian for the files it reads here. The
// header is followed by the transfer's data, data_len bytes of it.
#include <cinttypes>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"

namespace netsift {

namespace {

constexpr unsigned usb_header_length_48 = 48;
constexpr unsigned usb_header_length_64 = 64;

constexpr code_name usb_event_names[] = {
    {'S', "submit"}, {'C', "complete"}, {'E', "error"}, {0, nullptr},
};
constexpr code_name usb_transfer_names[] = {
    {0, "Isochronous"}, {1, "Interrupt"}, {2, "Control"}, {3, "Bulk"}, {0, nullptr},
};
// USB 2.0 chapter 9 standard requests.
constexpr code_name usb_request_names[] = {
    {0, "GET_STATUS"},       {1, "CLEAR_FEATURE"},   {3, "SET_FEATURE"},
    {5, "SET_ADDRESS"},      {6, "GET_DESCRIPTOR"},  {7, "SET_DESCRIPTOR"},
    {8, "GET_CONFIGURATION"}, {9, "SET_CONFIGURATION"}, {10, "GET_INTERFACE"},
    {11, "SET_INTERFACE"},   {12, "SYNCH_FRAME"},    {0, nullptr},
};
// Descriptor types (USB 2.0 table 9-5, and the class descriptors in use).
constexpr code_name usb_descriptor_names[] = {
    {1, "DEVICE"}, {2, "CONFIGURATION"}, {3, "STRING"}, {4, "INTERFACE"}, {5, "ENDPOINT"},
    {6, "DEVICE_QUALIFIER"}, {7, "OTHER_SPEED_CONFIGURATION"}, {8, "INTERFACE_POWER"},
    {11, "INTERFACE_ASSOCIATION"}, {15, "BOS"}, {0x21, "HID"}, {0x22, "HID REPORT"},
    {0x29, "HUB"}, {0, nullptr},
};

// The start of the data of a GET_DESCRIPTOR completion: the descriptor's
// length and type, and for a device descriptor its version and ids.
void descriptor_print(dissector_options* o, byte_view d) {
    if (d.size() < 2) return;
    ns_print(o, ", %s descriptor, length %u",
             code_to_name(usb_descriptor_names, "type %u", d.u8(1)), d.u8(0));
    if (d.u8(1) == 1 && d.size() >= 18) {
        auto le16 = [&](size_t off) { return unsigned(d.u8(off) | d.u8(off + 1) << 8); };
        ns_print(o, ", USB %x.%02x, class 0x%02x, max packet %u, vendor 0x%04x, product 0x%04x, "
                    "configurations %u",
                 le16(2) >> 8, le16(2) & 0xffu, d.u8(4), d.u8(7), le16(8), le16(10), d.u8(17));
    }
}

unsigned usb_linux_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p,
                         unsigned header_length) {
    reader r(o, p);
    fixed_view<usb_header_length_48> u(nullptr);
    if (h->caplen < header_length || !r.view(u)) {
        trunc(o, "usb");
        return h->caplen;
    }
    const uint8_t event = u.u8<8>(), transfer = u.u8<9>(), endpoint = u.u8<10>();
    const uint8_t device = u.u8<11>();
    const uint16_t bus = u.le_u16<12>();
    const bool setup_present = u.u8<14>() == 0;
    const bool data_present = u.u8<15>() == 0;
    const int32_t status = int32_t(u.le_u32<28>());
    const uint32_t urb_length = u.le_u32<32>(), data_length = u.le_u32<36>();

    ns_print(o, "USB bus %u device %u endpoint 0x%02x %s %s %s", bus, device, endpoint,
             code_to_name(usb_transfer_names, "transfer %u", transfer),
             endpoint & 0x80 ? "IN" : "OUT", code_to_name(usb_event_names, "event 0x%02x", event));
    if (event != 'S' && status != 0) ns_print(o, ", status %d", status);
    ns_print(o, ", urb length %u, data length %u", urb_length, data_length);
    if (o->verbosity > 0)
        ns_print(o, ", id 0x%016" PRIx64 ", time %" PRId64 ".%06u",
                 uint64_t(u.le_u32<4>()) << 32 | u.le_u32<0>(),
                 int64_t(uint64_t(u.le_u32<20>()) << 32 | u.le_u32<16>()), u.le_u32<24>());
    if (transfer == 2 && setup_present && event == 'S') {
        // The 8-byte setup packet of a control transfer.
        const uint8_t request_type = u.u8<40>(), request = u.u8<41>();
        const bool standard = (request_type & 0x60) == 0;
        ns_print(o, ", setup %s",
                 standard ? code_to_name(usb_request_names, "request %u", request)
                          : (request_type & 0x60) == 0x20 ? "class request" : "vendor request");
        if (standard && request == 6)
            ns_print(o, " %s", code_to_name(usb_descriptor_names, "type %u", u.u8<43>()));
        if (o->verbosity > 0)
            ns_print(o, " (bmRequestType 0x%02x, bRequest %u, wValue 0x%04x, wIndex %u, wLength %u)",
                     request_type, request, u.le_u16<42>(), u.le_u16<44>(), u.le_u16<46>());
    }
    if (transfer == 0 && o->verbosity > 0)
        // Isochronous: the error count and the number of frame descriptors
        // in place of the setup packet.
        ns_print(o, ", error count %d, descriptors %d", int32_t(u.le_u32<40>()),
                 int32_t(u.le_u32<44>()));
    if (header_length == usb_header_length_64) {
        fixed_view<usb_header_length_64 - usb_header_length_48> m(nullptr);
        if (!r.view(m)) {
            trunc(o, "usb");
            return h->caplen;
        }
        if (o->verbosity > 0)
            ns_print(o, ", interval %d, start frame %d, flags 0x%08x, descriptors %u",
                     int32_t(m.le_u32<0>()), int32_t(m.le_u32<4>()), m.le_u32<8>(),
                     m.le_u32<12>());
    }
    if (data_present && data_length > 0) {
        // The data of the URB, as much of it as the capture holds.
        unsigned shown = data_length;
        if (shown > r.remaining()) shown = unsigned(r.remaining());
        // A control completion after GET_DESCRIPTOR from the device starts
        // with the descriptor's length and type.
        if (transfer == 2 && event == 'C' && (endpoint & 0x80) && o->verbosity > 0)
            descriptor_print(o, r.rest().sub(0, shown));
        if (!o->suppress_default_payload) o->default_payload_printer(o, r.pos(), shown);
    }
    return header_length;
}

}  // namespace

unsigned usb_linux_48_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return usb_linux_print(o, h, p, usb_header_length_48);
}

unsigned usb_linux_64_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return usb_linux_print(o, h, p, usb_header_length_64);
}

}  // namespace netsift
