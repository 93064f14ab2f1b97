// Bluetooth HCI over the UART transport (H4, Bluetooth Core vol 4 part A),
// with libpcap's 4-byte direction pseudo-header (DLT_BLUETOOTH_HCI_H4_WITH_
// PHDR): a packet indicator, then an HCI command, ACL data, SCO data, event
// or ISO data packet (vol 4 part E, 5.4).
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_types.h"

namespace netsift {

namespace {

constexpr unsigned bt_phdr_length = 4;

constexpr code_name h4_type_names[] = {
    {1, "HCI Command"}, {2, "ACL Data"}, {3, "SCO Data"}, {4, "HCI Event"}, {5, "ISO Data"},
    {0, nullptr},
};
constexpr code_name ogf_names[] = {
    {0x01, "Link Control"}, {0x02, "Link Policy"}, {0x03, "Controller & Baseband"},
    {0x04, "Informational"}, {0x05, "Status"}, {0x06, "Testing"}, {0x08, "LE Controller"},
    {0x3f, "Vendor"}, {0, nullptr},
};
constexpr code_name event_names[] = {
    {0x01, "Inquiry Complete"}, {0x02, "Inquiry Result"}, {0x03, "Connection Complete"},
    {0x04, "Connection Request"}, {0x05, "Disconnection Complete"},
    {0x06, "Authentication Complete"}, {0x07, "Remote Name Request Complete"},
    {0x08, "Encryption Change"}, {0x0e, "Command Complete"}, {0x0f, "Command Status"},
    {0x10, "Hardware Error"}, {0x13, "Number of Completed Packets"},
    {0x2f, "Extended Inquiry Result"}, {0x3e, "LE Meta"}, {0xff, "Vendor"}, {0, nullptr},
};
constexpr code_name acl_pb_names[] = {
    {0, "first non-flushable"}, {1, "continuing"}, {2, "first flushable"}, {3, "complete"},
    {0, nullptr},
};

constexpr code_name le_subevent_names[] = {
    {0x01, "Connection Complete"}, {0x02, "Advertising Report"},
    {0x03, "Connection Update Complete"}, {0x04, "Read Remote Features Complete"},
    {0x05, "Long Term Key Request"}, {0x0a, "Enhanced Connection Complete"},
    {0x0d, "Extended Advertising Report"}, {0, nullptr},
};
constexpr code_name link_type_names[] = {
    {0, "SCO"}, {1, "ACL"}, {2, "eSCO"}, {0, nullptr},
};

// A BD_ADDR, sent least significant byte first, most significant first here.
void bdaddr_print(dissector_options* o, byte_view v, size_t off) {
    ns_print(o, "%02x:%02x:%02x:%02x:%02x:%02x", v.u8(off + 5), v.u8(off + 4), v.u8(off + 3),
             v.u8(off + 2), v.u8(off + 1), v.u8(off));
}

// The parameters of the events met most: connection set-up and tear-down,
// and the LE meta event's sub-event with the advertiser of a report.
void event_parameters_print(dissector_options* o, uint8_t code, byte_view v) {
    auto le16 = [&](size_t off) { return unsigned(v.u8(off) | v.u8(off + 1) << 8); };
    switch (code) {
        case 0x03:  // Connection Complete
            if (v.size() < 11) break;
            ns_print(o, ", status 0x%02x, handle %u, ", v.u8(0), le16(1) & 0x0fffu);
            bdaddr_print(o, v, 3);
            ns_print(o, ", %s%s", code_to_name(link_type_names, "link type %u", v.u8(9)),
                     v.u8(10) ? ", encrypted" : "");
            return;
        case 0x05:  // Disconnection Complete
            if (v.size() < 4) break;
            ns_print(o, ", status 0x%02x, handle %u, reason 0x%02x", v.u8(0), le16(1) & 0x0fffu,
                     v.u8(3));
            return;
        case 0x0e:  // Command Complete: packets allowed, opcode, return parameters
            if (v.size() < 3) break;
            ns_print(o, ", opcode 0x%04x", le16(1));
            if (v.size() >= 4) ns_print(o, ", status 0x%02x", v.u8(3));
            return;
        case 0x0f:  // Command Status
            if (v.size() < 4) break;
            ns_print(o, ", status 0x%02x, opcode 0x%04x", v.u8(0), le16(2));
            return;
        case 0x3e:
            if (v.size() < 1) break;
            ns_print(o, ", %s", code_to_name(le_subevent_names, "subevent 0x%02x", v.u8(0)));
            if (v.u8(0) == 0x02 && v.size() >= 11) {
                ns_print(o, ", reports %u, event type %u, address type %u, ", v.u8(1), v.u8(2),
                         v.u8(3));
                bdaddr_print(o, v, 4);
                ns_print(o, ", data length %u", v.u8(10));
            } else if (v.u8(0) == 0x01 && v.size() >= 12) {
                ns_print(o, ", status 0x%02x, handle %u, %s, peer ", v.u8(1), le16(2) & 0x0fffu,
                         v.u8(4) ? "peripheral" : "central");
                bdaddr_print(o, v, 6);
            }
            return;
        default:
            return;
    }
    ns_print(o, " [short parameters]");
}

}  // namespace

unsigned bt_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    reader r(o, p);
    uint32_t direction = 0;
    uint8_t type = 0;
    if (!r.be_u32(direction)) {
        trunc(o, "bluetooth");
        return h->caplen;
    }
    if (o->link_header) ns_print(o, "BT %s, ", direction & 1 ? "received" : "sent");
    if (!r.u8(type)) {
        trunc(o, "bluetooth");
        return bt_phdr_length;
    }
    const unsigned length = h->len > bt_phdr_length + 1 ? h->len - bt_phdr_length - 1 : 0;
    ns_print(o, "%s", code_to_name(h4_type_names, "H4 type %u", type));
    const uint8_t* body = nullptr;
    unsigned body_length = 0;
    switch (type) {
        case 1: {
            uint16_t opcode = 0;
            uint8_t n = 0;
            if (!r.le_u16(opcode) || !r.u8(n)) return trunc(o, "bluetooth"), bt_phdr_length;
            ns_print(o, ", opcode 0x%04x (%s, ocf 0x%03x), parameter length %u", opcode,
                     code_to_name(ogf_names, "ogf 0x%02x", opcode >> 10), opcode & 0x3ffu, n);
            body_length = n;
            break;
        }
        case 2: {
            uint16_t handle = 0, n = 0;
            if (!r.le_u16(handle) || !r.le_u16(n)) return trunc(o, "bluetooth"), bt_phdr_length;
            ns_print(o, ", handle %u, %s, length %u", handle & 0x0fffu,
                     code_to_name(acl_pb_names, "pb %u", handle >> 12 & 3u), n);
            if (o->verbosity > 0 && (handle >> 12 & 3u) != 1) {
                // The basic L2CAP header of a first fragment.
                uint16_t l2_length = 0, cid = 0;
                reader l2 = r;
                if (l2.le_u16(l2_length) && l2.le_u16(cid))
                    ns_print(o, ", L2CAP length %u, cid 0x%04x", l2_length, cid);
            }
            body_length = n;
            break;
        }
        case 3: {
            uint16_t handle = 0;
            uint8_t n = 0;
            if (!r.le_u16(handle) || !r.u8(n)) return trunc(o, "bluetooth"), bt_phdr_length;
            ns_print(o, ", handle %u, length %u", handle & 0x0fffu, n);
            body_length = n;
            break;
        }
        case 4: {
            uint8_t code = 0, n = 0;
            if (!r.u8(code) || !r.u8(n)) return trunc(o, "bluetooth"), bt_phdr_length;
            ns_print(o, ", %s (0x%02x), parameter length %u",
                     code_to_name(event_names, "event", code), code, n);
            // Parameters as far as the event's length and the capture go.
            const byte_view parameters = r.rest().sub(0, n);
            if (parameters.size() < n) return trunc(o, "bluetooth"), bt_phdr_length;
            event_parameters_print(o, code, parameters);
            body_length = n;
            break;
        }
        case 5: {
            uint16_t handle = 0, n = 0;
            if (!r.le_u16(handle) || !r.le_u16(n)) return trunc(o, "bluetooth"), bt_phdr_length;
            ns_print(o, ", handle %u, length %u", handle & 0x0fffu, n & 0x3fffu);
            body_length = n & 0x3fffu;
            break;
        }
        default:
            ns_print(o, ", length %u", length);
            body_length = length;
            break;
    }
    body = r.pos();
    if (o->verbosity > 0 && body_length && !o->suppress_default_payload) {
        const byte_view rest = captured_view(o, body);
        o->default_payload_printer(
            o, body, unsigned(rest.size() < body_length ? rest.size() : body_length));
    }
    return bt_phdr_length;
}

}  // namespace netsift
