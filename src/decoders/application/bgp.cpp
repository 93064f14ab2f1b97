// BGP-4 messages (RFC 4271) in the byte stream of a TCP segment: each found
// by its all-ones marker and length, then OPEN with its capabilities
// (RFC 5492; multiprotocol RFC 4760, graceful restart RFC 4724, 4-byte AS
// RFC 6793, add-path RFC 7911), UPDATE, NOTIFICATION, KEEPALIVE and
// ROUTE-REFRESH (RFC 2918). Path attributes are in bgp_attributes.cpp.
#include "decoders/application/bgp.h"

#include "core/print_helpers.h"
#include "core/reader.h"
#include "names/names.h"

namespace netsift {

const code_name bgp_message_type_names[] = {
    {1, "Open"},      {2, "Update"},        {3, "Notification"},
    {4, "Keepalive"}, {5, "Route Refresh"}, {0, nullptr},
};

const code_name bgp_capability_names[] = {
    {1, "Multiprotocol Extensions"},
    {2, "Route Refresh"},
    {3, "Cooperative Route Filtering"},
    {64, "Graceful Restart"},
    {65, "32-Bit AS Number"},
    {67, "Dynamic Capability"},
    {69, "Multiple Paths"},
    {128, "Route Refresh (Cisco)"},
    {0, nullptr},
};

const code_name bgp_notification_names[] = {
    {1, "Message Header Error"},       {2, "OPEN Message Error"},
    {3, "UPDATE Message Error"},       {4, "Hold Timer Expired"},
    {5, "Finite State Machine Error"}, {6, "Cease"},
    {7, "Capability Message Error"},   {0, nullptr},
};

namespace {

const code_name optional_parameter_names[] = {
    {1, "Authentication Information"}, {2, "Capabilities Advertisement"}, {0, nullptr}};

const code_name add_path_names[] = {{1, "Receive"}, {2, "Send"}, {3, "Both"}, {0, nullptr}};

const code_name header_error_names[] = {{1, "Connection Not Synchronized"},
                                        {2, "Bad Message Length"},
                                        {3, "Bad Message Type"},
                                        {0, nullptr}};

const code_name open_error_names[] = {
    {1, "Unsupported Version Number"}, {2, "Bad Peer AS"},
    {3, "Bad BGP Identifier"},         {4, "Unsupported Optional Parameter"},
    {5, "Authentication Failure"},     {6, "Unacceptable Hold Time"},
    {7, "Capability Message Error"},   {0, nullptr},
};

const code_name update_error_names[] = {
    {1, "Malformed Attribute List"},
    {2, "Unrecognized Well-known Attribute"},
    {3, "Missing Well-known Attribute"},
    {4, "Attribute Flags Error"},
    {5, "Attribute Length Error"},
    {6, "Invalid ORIGIN Attribute"},
    {7, "AS Routing Loop"},
    {8, "Invalid NEXT_HOP Attribute"},
    {9, "Optional Attribute Error"},
    {10, "Invalid Network Field"},
    {11, "Malformed AS_PATH"},
    {0, nullptr},
};

const code_name capability_error_names[] = {
    {1, "Invalid Action Value"},
    {2, "Invalid Capability Length"},
    {3, "Malformed Capability Value"},
    {4, "Unsupported Capability Code"},
    {0, nullptr},
};

const code_name cease_names[] = {
    {1, "Maximum Number of Prefixes Reached"},
    {2, "Administratively Shutdown"},
    {3, "Peer Unconfigured"},
    {4, "Administratively Reset"},
    {5, "Connection Rejected"},
    {6, "Other Configuration Change"},
    {7, "Connection Collision Resolution"},
    {0, nullptr},
};

enum message_type : uint8_t {
    MSG_OPEN = 1,
    MSG_UPDATE = 2,
    MSG_NOTIFICATION = 3,
    MSG_KEEPALIVE = 4,
    MSG_ROUTE_REFRESH = 5,
};

enum capability_code : uint8_t {
    CAP_MULTIPROTOCOL = 1,
    CAP_ROUTE_REFRESH = 2,
    CAP_GRACEFUL_RESTART = 64,
    CAP_AS4 = 65,
    CAP_ADD_PATH = 69,
    CAP_ROUTE_REFRESH_CISCO = 128,
};

constexpr unsigned header_length = 19;
constexpr unsigned marker_length = 16;
constexpr unsigned open_fixed_length = 29;
constexpr uint8_t optional_parameter_capabilities = 2;

const char* afi_name(uint16_t afi) {
    return code_to_name(bgp_afi_names, "Unknown", afi);
}
const char* safi_name(uint8_t safi) {
    return code_to_name(bgp_safi_names, "Unknown", safi);
}

// One capability value (RFC 5492 4); false when its fields run out.
bool capability_print(dissector_options* o, uint8_t code, reader v) {
    const uint8_t* value = v.pos();
    const unsigned length = unsigned(v.remaining());
    switch (code) {
        case CAP_MULTIPROTOCOL: {
            uint16_t afi;
            uint8_t reserved, safi;
            if (!v.be_u16(afi) || !v.u8(reserved) || !v.u8(safi)) return false;
            ns_print(o, "\n\t\tAFI %s (%u), SAFI %s (%u)", afi_name(afi), afi, safi_name(safi),
                     safi);
            break;
        }
        case CAP_ROUTE_REFRESH:
        case CAP_ROUTE_REFRESH_CISCO:
            break;
        case CAP_GRACEFUL_RESTART: {
            uint16_t flags_time;
            if (!v.be_u16(flags_time)) return false;
            ns_print(o, "\n\t\tRestart Flags: [%s], Restart Time %us",
                     (flags_time & 0x8000) ? "R" : "none", flags_time & 0xfffu);
            fixed_view<4> entry(nullptr);
            while (v.view(entry))
                ns_print(o, "\n\t\t  AFI %s (%u), SAFI %s (%u), Forwarding state preserved: %s",
                         afi_name(entry.be_u16<0>()), entry.be_u16<0>(), safi_name(entry.u8<2>()),
                         entry.u8<2>(), (entry.u8<3>() & 0x80) ? "yes" : "no");
            break;
        }
        case CAP_AS4: {
            uint32_t as;
            if (length == 4 && v.be_u32(as))
                ns_print(o, "\n\t\t 4 Byte AS %s", bgp_as_string(o, as));
            break;
        }
        case CAP_ADD_PATH: {
            if (length == 0) {
                ns_print(o, " (bogus)");
                break;
            }
            fixed_view<4> entry(nullptr);
            while (!v.empty()) {
                if (!v.view(entry)) {
                    ns_print(o, "\n\t\t(invalid)");
                    break;
                }
                ns_print(o, "\n\t\tAFI %s (%u), SAFI %s (%u), Send/Receive: %s",
                         afi_name(entry.be_u16<0>()), entry.be_u16<0>(), safi_name(entry.u8<2>()),
                         entry.u8<2>(),
                         code_to_name(add_path_names, "Bogus (0x%02x)", entry.u8<3>()));
            }
            break;
        }
        default:
            ns_print(o, "\n\t\tno decoder for Capability %u", code);
            if (o->verbosity == 1) print_unknown_data(o, value, "\n\t\t", int(length));
            break;
    }
    if (length != 0 && o->verbosity >= 2) print_unknown_data(o, value, "\n\t\t", int(length));
    return true;
}

// The OPEN body; m covers the whole message. False when it ran out.
bool open_print(dissector_options* o, reader m, unsigned length) {
    fixed_view<open_fixed_length> h(nullptr);
    if (!m.view(h)) return false;
    ns_print(o, "\n\t  Version %d, ", h.u8<19>());
    ns_print(o, "my AS %s, ", bgp_as_string(o, h.be_u16<20>()));
    ns_print(o, "Holdtime %us, ", h.be_u16<22>());
    ns_print(o, "ID %s", getname(o, h.at<24, 4>()));
    const unsigned parameters_length = h.u8<28>();
    ns_print(o, "\n\t  Optional parameters, length: %u", parameters_length);
    if (parameters_length + 28 >= length) return true;

    // A parameter head may lie past the parameters (then its length is too
    // long for them), never past the message.
    reader& params = m;
    unsigned offset = 0;
    while (offset < parameters_length) {
        uint8_t type, plen;
        if (!params.u8(type) || !params.u8(plen)) return false;
        if (offset + 2 + plen > parameters_length) {
            ns_print(o, "\n\t     Option %d, length: %u", type, plen);
            return true;
        }
        ns_print(o, "\n\t    Option %s (%u), length: %u",
                 code_to_name(optional_parameter_names, "Unknown", type), type, plen);
        reader value = params.sub(plen);
        if (value.remaining() < plen) return false;
        if (type == optional_parameter_capabilities) {
            while (!value.empty()) {
                uint8_t code, clen;
                if (!value.u8(code) || !value.u8(clen)) return false;
                reader cap = value.sub(clen);
                if (cap.remaining() < clen) return false;
                ns_print(o, "\n\t      %s (%u), length: %u",
                         code_to_name(bgp_capability_names, "Unknown", code), code, clen);
                if (!capability_print(o, code, cap)) return false;
            }
        } else {
            ns_print(o, "\n\t      no decoder for option %u", type);
        }
        offset += 2u + plen;
    }
    return true;
}

// The UPDATE body (RFC 4271 4.3). False when it ran out.
bool update_print(dissector_options* o, reader m, unsigned length) {
    const uint8_t* start = m.pos();
    uint16_t withdrawn_length, attributes_length;
    if (length < 21 || !m.skip(header_length) || !m.be_u16(withdrawn_length)) return false;
    unsigned remaining = length - 21;
    if (withdrawn_length != 0) {
        if (withdrawn_length > remaining || !m.skip(withdrawn_length)) return false;
        ns_print(o, "\n\t  Withdrawn routes: %d bytes", int(withdrawn_length));
        remaining -= withdrawn_length;
    }
    if (remaining < 2 || !m.be_u16(attributes_length)) return false;
    if (remaining == 2 && withdrawn_length == 0 && attributes_length == 0) {
        ns_print(o, "\n\t  End-of-Rib Marker (empty NLRI)");
        return true;
    }
    remaining -= 2;
    if (attributes_length != 0) {
        const uint8_t* attributes = m.pos();
        if (!bgp_attribute_walk(o, attributes, attributes_length, remaining, "\n\t  "))
            return false;
        if (!m.skip(attributes_length)) return false;
        remaining -= attributes_length;
    }
    if (remaining == 0) return true;
    ns_print(o, "\n\t  Updated routes:");
    return bgp_nlri_print(o, bgp_prefix4_string, start + (length - remaining), remaining,
                          "\n\t    ", "\n\t    (illegal prefix length)", true);
}

void notification_print(dissector_options* o, reader m, unsigned length) {
    fixed_view<21> h(nullptr);
    if (length < 21 || !m.view(h)) return;
    const unsigned code = h.u8<19>(), subcode = h.u8<20>();
    ns_print(o, ", %s (%u)", code_to_name(bgp_notification_names, "Unknown Error", code), code);
    const code_name* subcodes = nullptr;
    switch (code) {
        case 1:
            subcodes = header_error_names;
            break;
        case 2:
            subcodes = open_error_names;
            break;
        case 3:
            subcodes = update_error_names;
            break;
        case 6:
            subcodes = cease_names;
            break;
        case 7:
            ns_print(o, " subcode %s (%u)",
                     code_to_name(capability_error_names, "Unknown", subcode), subcode);
            break;
        default:
            break;
    }
    if (subcodes)
        ns_print(o, ", subcode %s (%u)", code_to_name(subcodes, "Unknown", subcode), subcode);
    // RFC 4486 3: the prefix limit that was reached.
    fixed_view<7> data(nullptr);
    if (code == 6 && subcode == 1 && length >= 28 && m.view(data))
        ns_print(o, ", AFI %s (%u), SAFI %s (%u), Max Prefixes: %u", afi_name(data.be_u16<0>()),
                 data.be_u16<0>(), safi_name(data.u8<2>()), data.u8<2>(), data.be_u32<3>());
}

// The body of one message, wholly captured in m.
void message_print(dissector_options* o, uint8_t type, reader m, unsigned length) {
    const uint8_t* start = m.pos();
    bool ok = true;
    switch (type) {
        case MSG_OPEN:
            ok = open_print(o, m, length);
            break;
        case MSG_UPDATE:
            ok = update_print(o, m, length);
            break;
        case MSG_NOTIFICATION:
            notification_print(o, m, length);
            break;
        case MSG_KEEPALIVE:
            break;
        case MSG_ROUTE_REFRESH: {
            fixed_view<23> h(nullptr);
            if (!(ok = m.view(h))) break;
            if (length > 22)
                ns_print(o, "\n\t  AFI %s (%u), SAFI %s (%u)", afi_name(h.be_u16<19>()),
                         h.be_u16<19>(), safi_name(h.u8<22>()), h.u8<22>());
            if (o->verbosity >= 2) print_unknown_data(o, start, "\n\t  ", int(length));
            break;
        }
        default:
            ns_print(o, "\n\t  no Message %u decoder", type);
            print_unknown_data(o, start, "\n\t  ", int(length));
            break;
    }
    if (!ok) trunc(o, "BGP");
}

}  // namespace

void bgp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, ": BGP");
    if (o->verbosity == 0) return;
    snap_end_guard scan_end(o);
    scan_end.lower_to(p, length);

    const uint8_t* cursor = p;
    const uint8_t* previous_end = p;
    reader at(o, cursor);
    while (!at.empty()) {
        uint8_t first;
        if (!at.peek_u8(first)) break;
        if (first != 0xff) {
            at = reader(o, ++cursor);
            continue;
        }
        fixed_view<marker_length> marker(nullptr);
        if (!reader(at).view(marker)) return;
        if (marker.be_u64<0>() != ~uint64_t(0) || marker.be_u64<8>() != ~uint64_t(0)) {
            at = reader(o, ++cursor);
            continue;
        }
        fixed_view<header_length> h(nullptr);
        if (!reader(at).view(h)) {
            ns_print(o, " [|BGP]");
            return;
        }
        if (cursor != previous_end) ns_print(o, " [|BGP]");
        const unsigned message_length = h.be_u16<16>();
        const uint8_t type = h.u8<18>();
        if (message_length < header_length) {
            ns_print(o, "\n[|BGP Bogus header length %u < %u]", message_length, header_length);
            return;
        }
        reader m = reader(at).sub(message_length);
        if (m.remaining() < message_length) {
            ns_print(o, "\n[|BGP %s]",
                     code_to_name(bgp_message_type_names, "Unknown Message Type", type));
            return;
        }
        ns_print(o, "\n\t%s Message (%u), length: %u",
                 code_to_name(bgp_message_type_names, "Unknown", type), type, message_length);
        {
            // Nothing in the body reads past its own message.
            snap_end_guard message_end(o);
            message_end.lower_to(cursor, message_length);
            message_print(o, type, m, message_length);
        }
        cursor += message_length;
        previous_end = cursor;
        at = reader(o, cursor);
    }
}

}  // namespace netsift
