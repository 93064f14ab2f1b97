// Link Management Protocol (RFC 4204) on UDP 701: the common header and
// every object of the base protocol, with the service configuration
// object of RFC 4209.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

const code_name lmp_message_names[] = {
    {1, "Config"},
    {2, "Config ACK"},
    {3, "Config NACK"},
    {4, "Hello"},
    {5, "Begin Verify"},
    {6, "Begin Verify ACK"},
    {7, "Begin Verify NACK"},
    {8, "End Verify"},
    {9, "End Verify ACK"},
    {10, "Test"},
    {11, "Test Status Success"},
    {12, "Test Status Failure"},
    {13, "Test Status ACK"},
    {14, "Link Summary"},
    {15, "Link Summary ACK"},
    {16, "Link Summary NACK"},
    {17, "Channel Status"},
    {18, "Channel Status ACK"},
    {19, "Channel Status Request"},
    {20, "Channel Status Response"},
    {0, nullptr},
};

enum : uint8_t {
    OBJ_CC_ID = 1,
    OBJ_NODE_ID = 2,
    OBJ_LINK_ID = 3,
    OBJ_INTERFACE_ID = 4,
    OBJ_MESSAGE_ID = 5,
    OBJ_CONFIG = 6,
    OBJ_HELLO = 7,
    OBJ_BEGIN_VERIFY = 8,
    OBJ_BEGIN_VERIFY_ACK = 9,
    OBJ_VERIFY_ID = 10,
    OBJ_TE_LINK = 11,
    OBJ_DATA_LINK = 12,
    OBJ_CHANNEL_STATUS = 13,
    OBJ_CHANNEL_STATUS_REQUEST = 14,
    OBJ_ERROR_CODE = 20,
    OBJ_SERVICE_CONFIG = 51,
};

const code_name lmp_object_names[] = {
    {OBJ_CC_ID, "Control Channel ID"},
    {OBJ_NODE_ID, "Node ID"},
    {OBJ_LINK_ID, "Link ID"},
    {OBJ_INTERFACE_ID, "Interface ID"},
    {OBJ_MESSAGE_ID, "Message ID"},
    {OBJ_CONFIG, "Config"},
    {OBJ_HELLO, "Hello"},
    {OBJ_BEGIN_VERIFY, "Verify Begin"},
    {OBJ_BEGIN_VERIFY_ACK, "Verify Begin ACK"},
    {OBJ_VERIFY_ID, "Verify ID"},
    {OBJ_TE_LINK, "TE Link"},
    {OBJ_DATA_LINK, "Data Link"},
    {OBJ_CHANNEL_STATUS, "Channel Status"},
    {OBJ_CHANNEL_STATUS_REQUEST, "Channel Status Request"},
    {OBJ_ERROR_CODE, "Error Code"},
    {OBJ_SERVICE_CONFIG, "Service Config"},
    {0, nullptr},
};

// An identifier of a Link ID, Interface ID or TE/data link: IPv4 (C-Type
// 1), IPv6 (2) or unnumbered (3).
bool identifier_print(dissector_options* o, reader& v, uint8_t ctype, const char* label) {
    const uint8_t* a;
    uint32_t id;
    switch (ctype) {
        case 1:
            if (!v.bytes(4, a)) return false;
            ns_print(o, "%s %s", label, getname(o, a));
            return true;
        case 2:
            if (!v.bytes(16, a)) return false;
            ns_print(o, "%s %s", label, getname6(o, a));
            return true;
        case 3:
            if (!v.be_u32(id)) return false;
            ns_print(o, "%s %u (0x%08x)", label, id, id);
            return true;
        default:
            return false;
    }
}

bool object_print(dissector_options* o, uint8_t class_num, uint8_t ctype, reader v) {
    uint32_t u32a, u32b;
    uint16_t u16a, u16b;
    uint8_t u8a;
    const uint8_t* a;
    switch (class_num) {
        case OBJ_CC_ID:
            if (!v.be_u32(u32a)) return false;
            ns_print(o, "\n\t    %s Control Channel ID: %u", ctype == 1 ? "Local" : "Remote", u32a);
            return true;
        case OBJ_NODE_ID:
            if (!v.bytes(4, a)) return false;
            ns_print(o, "\n\t    %s Node ID: %s", ctype == 1 ? "Local" : "Remote", getname(o, a));
            return true;
        case OBJ_LINK_ID:
        case OBJ_INTERFACE_ID: {
            const bool local = ctype == 1 || ctype == 3 || ctype == 5;
            const uint8_t form = ctype <= 2 ? 1 : ctype <= 4 ? 2 : 3;
            ns_print(o, "\n\t    ");
            return identifier_print(o, v, form, local ? "Local" : "Remote");
        }
        case OBJ_MESSAGE_ID:
            if (!v.be_u32(u32a)) return false;
            ns_print(o, "\n\t    Message ID%s: %u", ctype == 2 ? " Ack" : "", u32a);
            return true;
        case OBJ_CONFIG:
            if (!v.be_u16(u16a) || !v.be_u16(u16b)) return false;
            ns_print(o, "\n\t    Hello Interval: %ums, Hello Dead Interval: %ums", u16a, u16b);
            return true;
        case OBJ_HELLO:
            if (!v.be_u32(u32a) || !v.be_u32(u32b)) return false;
            ns_print(o, "\n\t    Tx Seq: %u, Rx Seq: %u", u32a, u32b);
            return true;
        case OBJ_BEGIN_VERIFY: {
            uint16_t flags, interval, transport;
            uint32_t links, rate, wavelength;
            uint8_t encoding;
            if (!v.be_u16(flags) || !v.be_u16(interval) || !v.be_u32(links) || !v.u8(encoding) ||
                !v.skip(1) || !v.be_u16(transport) || !v.be_u32(rate) || !v.be_u32(wavelength))
                return false;
            ns_print(o,
                     "\n\t    Flags 0x%04x, Verify Interval %ums, Data links %u, Encoding %u, "
                     "Transport 0x%04x, "
                     "Rate 0x%08x, Wavelength %u",
                     flags, interval, links, encoding, transport, rate, wavelength);
            return true;
        }
        case OBJ_BEGIN_VERIFY_ACK:
            if (!v.be_u16(u16a) || !v.be_u16(u16b)) return false;
            ns_print(o, "\n\t    Verify Dead Interval %ums, Verify Transport Response 0x%04x", u16a,
                     u16b);
            return true;
        case OBJ_VERIFY_ID:
            if (!v.be_u32(u32a)) return false;
            ns_print(o, "\n\t    Verify ID: %u", u32a);
            return true;
        case OBJ_TE_LINK:
        case OBJ_DATA_LINK:
            if (!v.u8(u8a) || !v.skip(3)) return false;
            ns_print(o, "\n\t    Flags: 0x%02x, ", u8a);
            if (!identifier_print(o, v, ctype, "Local")) return false;
            ns_print(o, ", ");
            if (!identifier_print(o, v, ctype, "Remote")) return false;
            if (class_num == OBJ_DATA_LINK && !v.empty())
                print_unknown_data(o, v.pos(), "\n\t      ", int(v.remaining()));
            return true;
        case OBJ_CHANNEL_STATUS:
        case OBJ_CHANNEL_STATUS_REQUEST:
            // Interface ids, each with a 32-bit status word in Channel Status.
            while (!v.empty()) {
                ns_print(o, "\n\t    ");
                if (!identifier_print(o, v, ctype, "Interface")) return false;
                if (class_num == OBJ_CHANNEL_STATUS) {
                    if (!v.be_u32(u32a)) return false;
                    ns_print(o, ", %s, %s", u32a & 0x80000000 ? "Active" : "Inactive",
                             u32a & 0x40000000 ? "Allocated" : "Not allocated");
                }
            }
            return true;
        case OBJ_ERROR_CODE:
            if (!v.be_u32(u32a)) return false;
            ns_print(o, "\n\t    Error Code: 0x%08x", u32a);
            return true;
        default:
            print_unknown_data(o, v.pos(), "\n\t    ", int(v.remaining()));
            return true;
    }
}

}  // namespace

void lmp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<8> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, "LMP [|lmp]");
    const unsigned version = h.u8<0>() >> 4, type = h.u8<3>(), declared = h.be_u16<4>();
    ns_print(o, "LMPv%u, msg-type: %s, Flags: [%s%s], length: %u", version,
             code_to_name(lmp_message_names, "unknown, type: %u", type),
             h.u8<2>() & 1 ? "Control Channel Down" : "",
             h.u8<2>() & 2 ? (h.u8<2>() & 1 ? ", LMP restart" : "LMP restart") : "", declared);
    if (version != 1 || o->verbosity == 0) return;
    if (declared < 8 || declared > length) return (void)ns_print(o, " [bad length]");
    reader body = r.sub(declared - 8u);
    const bool cut = body.remaining() < declared - 8u;
    while (!body.empty()) {
        uint8_t ctype, class_num;
        uint16_t object_length;
        if (!body.u8(ctype) || !body.u8(class_num) || !body.be_u16(object_length)) break;
        ns_print(o, "\n\t  %s Object (%u), Class-Type: %u, Flags: [%snegotiable], length: %u",
                 code_to_name(lmp_object_names, "Unknown", class_num), class_num, ctype & 0x7f,
                 ctype & 0x80 ? "" : "non-", object_length);
        if (object_length < 4 || object_length % 4 != 0)
            return (void)ns_print(o, " [bad object length]");
        reader v = body.sub(object_length - 4u);
        const bool object_cut = v.remaining() < object_length - 4u;
        if (object_cut && !cut) return (void)ns_print(o, " [bad object length]");
        if (!object_print(o, class_num, ctype & 0x7f, v) && !object_cut)
            ns_print(o, " [bad length]");
        if (object_cut) break;
    }
    if (cut) ns_print(o, " [|lmp]");
}

}  // namespace netsift
