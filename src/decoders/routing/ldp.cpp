// Label Distribution Protocol (RFC 5036): PDU header, messages and their
// TLVs, with the capability TLVs of RFC 5561, RFC 5918 and RFC 5919 and the
// pseudowire FEC elements of RFC 4447. Hellos come over UDP 646, sessions
// over TCP 646, where one segment may carry several PDUs.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned pdu_header_length = 10;  // version, PDU length, LDP identifier

const code_name ldp_message_names[] = {
    {0x0001, "Notification"},
    {0x0100, "Hello"},
    {0x0200, "Initialization"},
    {0x0201, "Keep-Alive"},
    {0x0202, "Capability"},
    {0x0300, "Address"},
    {0x0301, "Address Withdraw"},
    {0x0400, "Label Mapping"},
    {0x0401, "Label Request"},
    {0x0402, "Label Withdraw"},
    {0x0403, "Label Release"},
    {0x0404, "Label Abort Request"},
    {0, nullptr},
};

enum : uint16_t {
    TLV_FEC = 0x0100,
    TLV_ADDRESS_LIST = 0x0101,
    TLV_HOP_COUNT = 0x0103,
    TLV_PATH_VECTOR = 0x0104,
    TLV_GENERIC_LABEL = 0x0200,
    TLV_ATM_LABEL = 0x0201,
    TLV_FR_LABEL = 0x0202,
    TLV_STATUS = 0x0300,
    TLV_EXTENDED_STATUS = 0x0301,
    TLV_RETURNED_PDU = 0x0302,
    TLV_RETURNED_MESSAGE = 0x0303,
    TLV_COMMON_HELLO = 0x0400,
    TLV_IPV4_TRANSPORT = 0x0401,
    TLV_CONFIG_SEQUENCE = 0x0402,
    TLV_IPV6_TRANSPORT = 0x0403,
    TLV_COMMON_SESSION = 0x0500,
    TLV_ATM_SESSION = 0x0501,
    TLV_FR_SESSION = 0x0502,
    TLV_DYNAMIC_CAPABILITY = 0x0506,
    TLV_TYPED_WILDCARD_CAPABILITY = 0x050b,
    TLV_LABEL_REQUEST_ID = 0x0600,
    TLV_UNRECOGNIZED_NOTIFICATION = 0x0603,
    TLV_PW_STATUS = 0x096a,  // RFC 4447 5.4.2
    TLV_PW_INTERFACE_PARAMETERS = 0x096b,
    TLV_PW_GROUP_ID = 0x096c,
};

const code_name ldp_tlv_names[] = {
    {TLV_FEC, "FEC"},
    {TLV_ADDRESS_LIST, "Address List"},
    {TLV_HOP_COUNT, "Hop Count"},
    {TLV_PATH_VECTOR, "Path Vector"},
    {TLV_GENERIC_LABEL, "Generic Label"},
    {TLV_ATM_LABEL, "ATM Label"},
    {TLV_FR_LABEL, "Frame-Relay Label"},
    {TLV_STATUS, "Status"},
    {TLV_EXTENDED_STATUS, "Extended Status"},
    {TLV_RETURNED_PDU, "Returned PDU"},
    {TLV_RETURNED_MESSAGE, "Returned Message"},
    {TLV_COMMON_HELLO, "Common Hello Parameters"},
    {TLV_IPV4_TRANSPORT, "IPv4 Transport Address"},
    {TLV_CONFIG_SEQUENCE, "Configuration Sequence Number"},
    {TLV_IPV6_TRANSPORT, "IPv6 Transport Address"},
    {TLV_COMMON_SESSION, "Common Session Parameters"},
    {TLV_ATM_SESSION, "ATM Session Parameters"},
    {TLV_FR_SESSION, "Frame-Relay Session Parameters"},
    {TLV_DYNAMIC_CAPABILITY, "Dynamic Capability Announcement"},
    {TLV_TYPED_WILDCARD_CAPABILITY, "Typed Wildcard FEC Capability"},
    {TLV_LABEL_REQUEST_ID, "Label Request Message ID"},
    {TLV_UNRECOGNIZED_NOTIFICATION, "Unrecognized Notification Capability"},
    {TLV_PW_STATUS, "PW Status"},
    {TLV_PW_INTERFACE_PARAMETERS, "PW Interface Parameters"},
    {TLV_PW_GROUP_ID, "PW Group ID"},
    {0, nullptr},
};

const code_name ldp_status_names[] = {
    {0x00, "Success"},
    {0x01, "Bad LDP Identifier"},
    {0x02, "Bad Protocol Version"},
    {0x03, "Bad PDU Length"},
    {0x04, "Unknown Message Type"},
    {0x05, "Bad Message Length"},
    {0x06, "Unknown TLV"},
    {0x07, "Bad TLV Length"},
    {0x08, "Malformed TLV Value"},
    {0x09, "Hold Timer Expired"},
    {0x0a, "Shutdown"},
    {0x0b, "Loop Detected"},
    {0x0c, "Unknown FEC"},
    {0x0d, "No Route"},
    {0x0e, "No Label Resources"},
    {0x0f, "Label Resources Available"},
    {0x10, "Session Rejected/No Hello"},
    {0x11, "Session Rejected/Parameters Advertisement Mode"},
    {0x12, "Session Rejected/Parameters Max PDU Length"},
    {0x13, "Session Rejected/Parameters Label Range"},
    {0x14, "KeepAlive Timer Expired"},
    {0x15, "Label Request Aborted"},
    {0x16, "Missing Message Parameters"},
    {0x17, "Unsupported Address Family"},
    {0x18, "Session Rejected/Bad KeepAlive Time"},
    {0x19, "Internal Error"},
    {0, nullptr},
};

const code_name ldp_fec_names[] = {
    {0x01, "Wildcard"},     {0x02, "Prefix"},
    {0x03, "Host Address"}, {0x05, "Typed Wildcard"},
    {0x80, "PWid"},         {0x81, "Generalized PWid"},
    {0, nullptr},
};

// Address families (IANA), as LDP's address lists and FECs carry them.
const code_name ldp_af_names[] = {{1, "IPv4"}, {2, "IPv6"}, {0, nullptr}};

// The U and F bits of a TLV type (RFC 5036 3.3).
const char* tlv_flags_text(uint16_t raw) {
    switch (raw >> 14) {
        case 0:
            return "ignore if unknown: no, forward: no";
        case 1:
            return "ignore if unknown: no, forward: yes";
        case 2:
            return "ignore if unknown: yes, forward: no";
        default:
            return "ignore if unknown: yes, forward: yes";
    }
}

// An address of the family's size, else its bytes in hex.
bool address_print(dissector_options* o, reader& r, uint16_t af, unsigned bytes) {
    byte_view a;
    if (!r.view_bytes(bytes, a)) return false;
    if (af == 1 && bytes == 4)
        ns_print(o, "%s", getname(o, a.data()));
    else if (af == 2 && bytes == 16)
        ns_print(o, "%s", getname6(o, a.data()));
    else
        for (unsigned i = 0; i < bytes; i++) ns_print(o, "%s%02x", i ? ":" : "", a.u8(i));
    return true;
}

// An address prefix of `bits` bits: the bytes sent, padded with zeros.
bool prefix_print(dissector_options* o, reader& r, uint16_t af, unsigned bits) {
    const unsigned full = af == 1 ? 4 : 16;
    if ((af != 1 && af != 2) || bits > full * 8) return false;
    uint8_t addr[16] = {};
    if (!r.copy(addr, (bits + 7) / 8)) return false;
    if (af == 1)
        ns_print(o, "%s/%u", getname(o, addr), bits);
    else
        ns_print(o, "%s/%u", getname6(o, addr), bits);
    return true;
}

// The elements of a FEC TLV (RFC 5036 3.4.1, RFC 4447 5.2); false on a
// short or malformed element.
bool fec_print(dissector_options* o, reader r) {
    while (!r.empty()) {
        uint8_t type;
        if (!r.u8(type)) return false;
        ns_print(o, "\n\t      %s FEC (0x%02x)", code_to_name(ldp_fec_names, "Unknown", type),
                 type);
        uint16_t af;
        uint8_t length;
        switch (type) {
            case 0x01:
                break;
            case 0x02:
                if (!r.be_u16(af) || !r.u8(length)) return false;
                ns_print(o, ", %s ", code_to_name(ldp_af_names, "AF %u", af));
                if (!prefix_print(o, r, af, length)) return false;
                break;
            case 0x03:
                if (!r.be_u16(af) || !r.u8(length)) return false;
                ns_print(o, ", %s ", code_to_name(ldp_af_names, "AF %u", af));
                if (!address_print(o, r, af, length)) return false;
                break;
            case 0x05: {
                // RFC 5918 3.1: the FEC type it covers, its own length, and the
                // family for prefix FECs.
                uint8_t fec_type, info;
                if (!r.u8(fec_type) || !r.u8(info)) return false;
                ns_print(o, ", for %s FECs", code_to_name(ldp_fec_names, "type 0x%02x", fec_type));
                reader a = r.sub(info);
                if (a.remaining() < info) return false;
                if (info >= 2 && a.be_u16(af))
                    ns_print(o, ", %s", code_to_name(ldp_af_names, "AF %u", af));
                break;
            }
            case 0x80: {
                // RFC 4447 5.2: C bit and PW type, PW info length, group id,
                // then the PW id and interface parameters.
                uint16_t pw_type;
                uint32_t group;
                if (!r.be_u16(pw_type) || !r.u8(length) || !r.be_u32(group)) return false;
                ns_print(o, ", PW type 0x%04x, control word %s, group id %u", pw_type & 0x7fff,
                         pw_type & 0x8000 ? "yes" : "no", group);
                reader info = r.sub(length);
                if (info.remaining() < length) return false;
                uint32_t pw_id;
                if (length >= 4 && info.be_u32(pw_id)) {
                    ns_print(o, ", PW id %u", pw_id);
                    while (!info.empty()) {
                        uint8_t p_type, p_length;
                        if (!info.u8(p_type) || !info.u8(p_length) || p_length < 2) return false;
                        ns_print(o, "\n\t        interface parameter 0x%02x, length %u", p_type,
                                 p_length);
                        reader v = info.sub(p_length - 2u);
                        if (v.remaining() < p_length - 2u) return false;
                        if (o->verbosity >= 2)
                            print_unknown_data(o, v.pos(), "\n\t          ", int(v.remaining()));
                    }
                }
                break;
            }
            default:
                // Without its own length the rest of the TLV cannot be walked.
                print_unknown_data(o, r.pos(), "\n\t        ", int(r.remaining()));
                return true;
        }
    }
    return true;
}

// One TLV value at -v; false when it is shorter than its type needs.
bool tlv_value_print(dissector_options* o, uint16_t type, reader v) {
    uint16_t u16a, u16b, af;
    uint32_t u32;
    uint8_t u8a, u8b;
    const uint8_t* a;
    switch (type) {
        case TLV_FEC:
            return fec_print(o, v);
        case TLV_ADDRESS_LIST:
            if (!v.be_u16(af)) return false;
            ns_print(o, "\n\t      Address Family: %s, addresses:",
                     code_to_name(ldp_af_names, "%u", af));
            while (!v.empty()) {
                ns_print(o, " ");
                if (!address_print(o, v, af, af == 2 ? 16 : 4)) return false;
            }
            return true;
        case TLV_HOP_COUNT:
            if (!v.u8(u8a)) return false;
            ns_print(o, "\n\t      Hop Count: %u", u8a);
            return true;
        case TLV_PATH_VECTOR:
            ns_print(o, "\n\t      LSR Ids:");
            while (v.remaining() >= 4) {
                if (!v.bytes(4, a)) return false;
                ns_print(o, " %s", getname(o, a));
            }
            return v.empty();
        case TLV_GENERIC_LABEL:
            if (!v.be_u32(u32)) return false;
            ns_print(o, "\n\t      Label: %u", u32 & 0xfffff);
            return true;
        case TLV_ATM_LABEL:
            if (!v.be_u16(u16a) || !v.be_u16(u16b)) return false;
            ns_print(o, "\n\t      VPI: %u, VCI: %u", u16a & 0x0fff, u16b);
            return true;
        case TLV_FR_LABEL:
            if (!v.be_u32(u32)) return false;
            ns_print(o, "\n\t      DLCI: %u (%u bits)", u32 & 0x7fffff, (u32 >> 23) & 3 ? 23 : 10);
            return true;
        case TLV_STATUS: {
            uint32_t message_id;
            if (!v.be_u32(u32) || !v.be_u32(message_id) || !v.be_u16(u16a)) return false;
            ns_print(o, "\n\t      Status Code: %s (0x%08x), %s, %sforward",
                     code_to_name(ldp_status_names, "Unknown", u32 & 0x3fffffff), u32 & 0x3fffffff,
                     u32 & 0x80000000 ? "fatal" : "advisory", u32 & 0x40000000 ? "" : "do not ");
            ns_print(o, "\n\t      Message ID: 0x%08x, Message Type: %s (0x%04x)", message_id,
                     code_to_name(ldp_message_names, "Unknown", u16a & 0x7fff), u16a);
            return true;
        }
        case TLV_EXTENDED_STATUS:
            if (!v.be_u32(u32)) return false;
            ns_print(o, "\n\t      Extended Status Code: 0x%08x", u32);
            return true;
        case TLV_COMMON_HELLO:
            if (!v.be_u16(u16a) || !v.be_u16(u16b)) return false;
            ns_print(o, "\n\t      Hold Time: %us", u16a);
            if (u16a == 0)
                ns_print(o, " (default)");
            else if (u16a == 0xffff)
                ns_print(o, " (infinite)");
            ns_print(o, ", Flags: [%s Hello%s%s]", u16b & 0x8000 ? "Targeted" : "Link",
                     u16b & 0x4000 ? ", Request for targeted Hellos" : "",
                     u16b & 0x2000 ? ", GTSM" : "");
            return true;
        case TLV_IPV4_TRANSPORT:
            if (!v.bytes(4, a)) return false;
            ns_print(o, "\n\t      IPv4 Transport Address: %s", getname(o, a));
            return true;
        case TLV_IPV6_TRANSPORT:
            if (!v.bytes(16, a)) return false;
            ns_print(o, "\n\t      IPv6 Transport Address: %s", getname6(o, a));
            return true;
        case TLV_CONFIG_SEQUENCE:
            if (!v.be_u32(u32)) return false;
            ns_print(o, "\n\t      Sequence Number: %u", u32);
            return true;
        case TLV_COMMON_SESSION: {
            uint16_t max_pdu, label_space;
            if (!v.be_u16(u16a) || !v.be_u16(u16b) || !v.u8(u8a) || !v.u8(u8b) ||
                !v.be_u16(max_pdu) || !v.bytes(4, a) || !v.be_u16(label_space))
                return false;
            ns_print(
                o,
                "\n\t      Version: %u, Keepalive: %us, Flags: [Downstream %s, Loop Detection %s]",
                u16a, u16b, u8a & 0x80 ? "On Demand" : "Unsolicited",
                u8a & 0x40 ? "enabled" : "disabled");
            ns_print(
                o,
                "\n\t      Path Vector Limit %u, Max PDU length %u, Receiver Label-Space-ID %s:%u",
                u8b, max_pdu, getname(o, a), label_space);
            return true;
        }
        case TLV_DYNAMIC_CAPABILITY:
        case TLV_TYPED_WILDCARD_CAPABILITY:
        case TLV_UNRECOGNIZED_NOTIFICATION:
            // RFC 5561 3: the S bit announces (1) or withdraws (0) the capability.
            if (!v.u8(u8a)) return false;
            ns_print(o, "\n\t      Capability %s", u8a & 0x80 ? "announced" : "withdrawn");
            if (!v.empty() && o->verbosity >= 2)
                print_unknown_data(o, v.pos(), "\n\t      ", int(v.remaining()));
            return true;
        case TLV_LABEL_REQUEST_ID:
            if (!v.be_u32(u32)) return false;
            ns_print(o, "\n\t      Label Request Message ID: 0x%08x", u32);
            return true;
        case TLV_PW_STATUS: {
            // RFC 4446 3.5 status bits.
            static const code_name pw_status_names[] = {
                {0x01, "Pseudowire Not Forwarding"},
                {0x02, "Local Attachment Circuit (ingress) Receive Fault"},
                {0x04, "Local Attachment Circuit (egress) Transmit Fault"},
                {0x08, "Local PSN-facing PW (ingress) Receive Fault"},
                {0x10, "Local PSN-facing PW (egress) Transmit Fault"},
                {0, nullptr},
            };
            if (!v.be_u32(u32)) return false;
            ns_print(o, "\n\t      PW Status: 0x%08x [%s]", u32,
                     bits_to_names(pw_status_names, "none", u32));
            return true;
        }
        case TLV_PW_GROUP_ID:
            if (!v.be_u32(u32)) return false;
            ns_print(o, "\n\t      PW Group ID: %u", u32);
            return true;
        default:
            print_unknown_data(o, v.pos(), "\n\t      ", int(v.remaining()));
            return true;
    }
}

// The TLVs of one message; false once the capture has run out.
bool tlvs_print(dissector_options* o, reader r, size_t declared) {
    const bool cut = r.remaining() < declared;
    while (!r.empty()) {
        uint16_t raw, length;
        if (!r.be_u16(raw) || !r.be_u16(length)) break;
        const uint16_t type = raw & 0x3fff;
        ns_print(o, "\n\t    %s TLV (0x%04x), length: %u, Flags: [%s]",
                 code_to_name(ldp_tlv_names, "Unknown", type), type, length, tlv_flags_text(raw));
        reader v = r.sub(length);
        const bool tlv_cut = v.remaining() < length;
        if (tlv_cut && !cut) {
            ns_print(o, " [bad TLV length]");
            return true;
        }
        if (!tlv_value_print(o, type, v)) {
            if (tlv_cut) break;
            ns_print(o, " [bad length]");
        }
        if (tlv_cut) break;
    }
    if (cut) {
        trunc(o, "ldp");
        return false;
    }
    return true;
}

// One PDU; returns the bytes it declares (header included), or 0 when the
// walk must stop.
unsigned ldp_pdu_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<pdu_header_length> h(nullptr);
    if (!r.view(h)) {
        trunc(o, "ldp");
        return 0;
    }
    const unsigned version = h.be_u16<0>();
    const unsigned pdu_length = h.be_u16<2>();
    ns_print(o, "LDP, Label-Space-ID: %s:%u, pdu-length: %u", getname(o, h.at<4, 4>()),
             h.be_u16<8>(), pdu_length);
    if (version != 1) {
        ns_print(o, " [version %u not supported]", version);
        return 0;
    }
    // The PDU length counts what follows the version and length fields.
    if (pdu_length < pdu_header_length - 4 || pdu_length + 4u > length) {
        ns_print(o, " [bad PDU length]");
        return 0;
    }
    const size_t body = pdu_length + 4u - pdu_header_length;
    reader messages = r.sub(body);
    const bool cut = messages.remaining() < body;
    bool first = true;
    while (!messages.empty()) {
        uint16_t raw, message_length;
        uint32_t id;
        if (!messages.be_u16(raw) || !messages.be_u16(message_length)) break;
        const uint16_t type = raw & 0x7fff;
        const char* name = code_to_name(ldp_message_names, "Unknown (0x%04x)", type);
        if (message_length < 4) {
            ns_print(o, "%s%s Message [bad length %u]",
                     o->verbosity ? "\n\t  "
                     : first      ? ": "
                                  : ", ",
                     name, message_length);
            return 0;
        }
        reader m = messages.sub(message_length);
        const bool message_cut = m.remaining() < message_length;
        if (message_cut && !cut) {
            ns_print(o, "%s%s Message [bad length %u]",
                     o->verbosity ? "\n\t  "
                     : first      ? ": "
                                  : ", ",
                     name, message_length);
            return 0;
        }
        if (!m.be_u32(id)) break;
        if (o->verbosity == 0) {
            ns_print(o, "%s%s (id %u)", first ? ": " : ", ", name, id);
        } else {
            ns_print(
                o,
                "\n\t  %s Message (0x%04x), length: %u, Message ID: 0x%08x, Flags: [%s if unknown]",
                name, type, message_length, id, raw & 0x8000 ? "ignore" : "notify");
            if (!tlvs_print(o, m, message_length - 4u)) return 0;
        }
        first = false;
        if (message_cut) break;
    }
    if (cut) {
        if (o->verbosity == 0) ns_print(o, " ");
        trunc(o, "ldp");
        return 0;
    }
    return pdu_length + 4u;
}

}  // namespace

void ldp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    const unsigned used = ldp_pdu_print(o, p, length);
    if (used != 0 && used < length && o->verbosity >= 1)
        ns_print(o, "\n\t  %u bytes after the PDU", length - used);
}

void ldp_tcp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, ": ");
    unsigned offset = 0;
    while (offset < length) {
        if (offset != 0) ns_print(o, o->verbosity ? "\n\t" : "; ");
        const unsigned used = ldp_pdu_print(o, p + offset, length - offset);
        if (used == 0) return;
        offset += used;
    }
}

}  // namespace netsift
