// RADIUS (RFC 2865) and RADIUS accounting (RFC 2866), with the tunnel
// attributes of RFC 2868, the extensions of RFC 2869 and 3579, IPv6 of
// RFC 3162 and dynamic authorization (RFC 5176, formerly RFC 3576).
//
// A packet is code, identifier, length and a 16-byte authenticator, then
// type-length-value attributes up to the packet's length. An attribute
// shorter than its own two-byte header stops the walk. Passwords are shown
// by their length only.
#include <ctime>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/security.h"
#include "decoders/link/eap.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned radius_header_length = 20;

constexpr code_name radius_code_names[] = {
    {1, "Access-Request"},      {2, "Access-Accept"},       {3, "Access-Reject"},
    {4, "Accounting-Request"},  {5, "Accounting-Response"}, {11, "Access-Challenge"},
    {12, "Status-Server"},      {13, "Status-Client"},      {40, "Disconnect-Request"},
    {41, "Disconnect-ACK"},     {42, "Disconnect-NAK"},     {43, "CoA-Request"},
    {44, "CoA-ACK"},            {45, "CoA-NAK"},            {0, nullptr},
};

constexpr code_name service_type_names[] = {
    {1, "Login"},          {2, "Framed"},                {3, "Callback Login"},
    {4, "Callback Framed"}, {5, "Outbound"},             {6, "Administrative"},
    {7, "NAS Prompt"},     {8, "Authenticate Only"},     {9, "Callback NAS Prompt"},
    {10, "Call Check"},    {11, "Callback Administrative"}, {17, "Authorize Only"},
    {0, nullptr},
};
constexpr code_name framed_protocol_names[] = {
    {1, "PPP"}, {2, "SLIP"}, {3, "ARAP"}, {4, "Gandalf"}, {5, "Xylogics"}, {6, "X.75"},
    {0, nullptr},
};
constexpr code_name framed_routing_names[] = {
    {0, "None"}, {1, "Send"}, {2, "Listen"}, {3, "Send and Listen"}, {0, nullptr},
};
constexpr code_name framed_compression_names[] = {
    {0, "None"}, {1, "VJ TCP/IP"}, {2, "IPX"}, {3, "Stac-LZS"}, {0, nullptr},
};
constexpr code_name login_service_names[] = {
    {0, "Telnet"}, {1, "Rlogin"}, {2, "TCP Clear"}, {3, "PortMaster"}, {4, "LAT"},
    {5, "X25-PAD"}, {6, "X25-T3POS"}, {8, "TCP Clear Quiet"}, {0, nullptr},
};
constexpr code_name termination_action_names[] = {
    {0, "Default"}, {1, "RADIUS-Request"}, {0, nullptr},
};
constexpr code_name acct_status_type_names[] = {
    {1, "Start"},          {2, "Stop"},          {3, "Interim-Update"},
    {7, "Accounting-On"},  {8, "Accounting-Off"}, {9, "Tunnel-Start"},
    {10, "Tunnel-Stop"},   {11, "Tunnel-Reject"}, {12, "Tunnel-Link-Start"},
    {13, "Tunnel-Link-Stop"}, {14, "Tunnel-Link-Reject"}, {15, "Failed"},
    {0, nullptr},
};
constexpr code_name acct_authentic_names[] = {
    {1, "RADIUS"}, {2, "Local"}, {3, "Remote"}, {4, "Diameter"}, {0, nullptr},
};
constexpr code_name acct_terminate_cause_names[] = {
    {1, "User Request"},   {2, "Lost Carrier"},    {3, "Lost Service"},
    {4, "Idle Timeout"},   {5, "Session Timeout"}, {6, "Admin Reset"},
    {7, "Admin Reboot"},   {8, "Port Error"},      {9, "NAS Error"},
    {10, "NAS Request"},   {11, "NAS Reboot"},     {12, "Port Unneeded"},
    {13, "Port Preempted"}, {14, "Port Suspended"}, {15, "Service Unavailable"},
    {16, "Callback"},      {17, "User Error"},     {18, "Host Request"},
    {0, nullptr},
};
constexpr code_name nas_port_type_names[] = {
    {0, "Async"},      {1, "Sync"},          {2, "ISDN Sync"},   {3, "ISDN Async V.120"},
    {4, "ISDN Async V.110"}, {5, "Virtual"}, {6, "PIAFS"},       {7, "HDLC Clear Channel"},
    {8, "X.25"},       {9, "X.75"},          {10, "G.3 Fax"},    {11, "SDSL"},
    {12, "ADSL-CAP"},  {13, "ADSL-DMT"},     {14, "IDSL"},       {15, "Ethernet"},
    {16, "xDSL"},      {17, "Cable"},        {18, "Wireless - Other"},
    {19, "Wireless - IEEE 802.11"}, {0, nullptr},
};
constexpr code_name tunnel_type_names[] = {
    {1, "PPTP"}, {2, "L2F"}, {3, "L2TP"}, {4, "ATMP"}, {5, "VTP"}, {6, "AH"}, {7, "IP-IP"},
    {8, "MIN-IP-IP"}, {9, "ESP"}, {10, "GRE"}, {11, "DVS"}, {12, "IP-in-IP"}, {13, "VLAN"},
    {0, nullptr},
};
constexpr code_name tunnel_medium_names[] = {
    {1, "IPv4"},  {2, "IPv6"},   {3, "NSAP"},  {4, "HDLC"},      {5, "BBN 1822"},
    {6, "802"},   {7, "E.163"},  {8, "E.164"}, {9, "F.69"},      {10, "X.121"},
    {11, "IPX"},  {12, "Appletalk"}, {13, "Decnet IV"}, {14, "Banyan Vines"},
    {15, "E.164 with NSAP subaddress"}, {0, nullptr},
};
constexpr code_name prompt_names[] = {{0, "No Echo"}, {1, "Echo"}, {0, nullptr}};
constexpr code_name error_cause_names[] = {
    {201, "Residual Session Context Removed"}, {202, "Invalid EAP Packet"},
    {401, "Unsupported Attribute"},            {402, "Missing Attribute"},
    {403, "NAS Identification Mismatch"},      {404, "Invalid Request"},
    {405, "Unsupported Service"},              {406, "Unsupported Extension"},
    {407, "Invalid Attribute Value"},          {501, "Administratively Prohibited"},
    {502, "Request Not Routable"},             {503, "Session Context Not Found"},
    {504, "Session Context Not Removable"},    {505, "Other Proxy Processing Error"},
    {506, "Resources Unavailable"},            {507, "Request Initiated"},
    {508, "Multiple Session Selection Unsupported"}, {0, nullptr},
};

// How an attribute's value is shown.
enum class kind : uint8_t {
    text,      // UTF-8 text
    octets,    // opaque bytes, in hex
    address,   // IPv4 address
    integer,   // 32-bit unsigned
    time,      // seconds since 1970
    enumerated,
    password,  // length only
    address6,
    prefix6,   // reserved byte, prefix length, prefix
    vendor,
    eap,
};

struct attribute_type {
    uint8_t type;
    const char* name;
    kind k;
    bool tagged;  // RFC 2868: a first byte of 0x01-0x1f is a tag
    const code_name* values = nullptr;
};

constexpr attribute_type attribute_types[] = {
    {1, "User-Name", kind::text, false},
    {2, "User-Password", kind::password, false},
    {3, "CHAP-Password", kind::password, false},
    {4, "NAS-IP-Address", kind::address, false},
    {5, "NAS-Port", kind::integer, false},
    {6, "Service-Type", kind::enumerated, false, service_type_names},
    {7, "Framed-Protocol", kind::enumerated, false, framed_protocol_names},
    {8, "Framed-IP-Address", kind::address, false},
    {9, "Framed-IP-Netmask", kind::address, false},
    {10, "Framed-Routing", kind::enumerated, false, framed_routing_names},
    {11, "Filter-Id", kind::text, false},
    {12, "Framed-MTU", kind::integer, false},
    {13, "Framed-Compression", kind::enumerated, false, framed_compression_names},
    {14, "Login-IP-Host", kind::address, false},
    {15, "Login-Service", kind::enumerated, false, login_service_names},
    {16, "Login-TCP-Port", kind::integer, false},
    {18, "Reply-Message", kind::text, false},
    {19, "Callback-Number", kind::text, false},
    {20, "Callback-Id", kind::text, false},
    {22, "Framed-Route", kind::text, false},
    {23, "Framed-IPX-Network", kind::integer, false},
    {24, "State", kind::octets, false},
    {25, "Class", kind::octets, false},
    {26, "Vendor-Specific", kind::vendor, false},
    {27, "Session-Timeout", kind::integer, false},
    {28, "Idle-Timeout", kind::integer, false},
    {29, "Termination-Action", kind::enumerated, false, termination_action_names},
    {30, "Called-Station-Id", kind::text, false},
    {31, "Calling-Station-Id", kind::text, false},
    {32, "NAS-Identifier", kind::text, false},
    {33, "Proxy-State", kind::octets, false},
    {34, "Login-LAT-Service", kind::text, false},
    {35, "Login-LAT-Node", kind::text, false},
    {36, "Login-LAT-Group", kind::octets, false},
    {37, "Framed-AppleTalk-Link", kind::integer, false},
    {38, "Framed-AppleTalk-Network", kind::integer, false},
    {39, "Framed-AppleTalk-Zone", kind::text, false},
    {40, "Acct-Status-Type", kind::enumerated, false, acct_status_type_names},
    {41, "Acct-Delay-Time", kind::integer, false},
    {42, "Acct-Input-Octets", kind::integer, false},
    {43, "Acct-Output-Octets", kind::integer, false},
    {44, "Acct-Session-Id", kind::text, false},
    {45, "Acct-Authentic", kind::enumerated, false, acct_authentic_names},
    {46, "Acct-Session-Time", kind::integer, false},
    {47, "Acct-Input-Packets", kind::integer, false},
    {48, "Acct-Output-Packets", kind::integer, false},
    {49, "Acct-Terminate-Cause", kind::enumerated, false, acct_terminate_cause_names},
    {50, "Acct-Multi-Session-Id", kind::text, false},
    {51, "Acct-Link-Count", kind::integer, false},
    {52, "Acct-Input-Gigawords", kind::integer, false},
    {53, "Acct-Output-Gigawords", kind::integer, false},
    {55, "Event-Timestamp", kind::time, false},
    {60, "CHAP-Challenge", kind::octets, false},
    {61, "NAS-Port-Type", kind::enumerated, false, nas_port_type_names},
    {62, "Port-Limit", kind::integer, false},
    {63, "Login-LAT-Port", kind::text, false},
    {64, "Tunnel-Type", kind::enumerated, true, tunnel_type_names},
    {65, "Tunnel-Medium-Type", kind::enumerated, true, tunnel_medium_names},
    {66, "Tunnel-Client-Endpoint", kind::text, true},
    {67, "Tunnel-Server-Endpoint", kind::text, true},
    {68, "Acct-Tunnel-Connection", kind::text, false},
    {69, "Tunnel-Password", kind::password, true},
    {70, "ARAP-Password", kind::password, false},
    {71, "ARAP-Features", kind::octets, false},
    {72, "ARAP-Zone-Access", kind::integer, false},
    {73, "ARAP-Security", kind::integer, false},
    {74, "ARAP-Security-Data", kind::text, false},
    {75, "Password-Retry", kind::integer, false},
    {76, "Prompt", kind::enumerated, false, prompt_names},
    {77, "Connect-Info", kind::text, false},
    {78, "Configuration-Token", kind::text, false},
    {79, "EAP-Message", kind::eap, false},
    {80, "Message-Authenticator", kind::octets, false},
    {81, "Tunnel-Private-Group-ID", kind::text, true},
    {82, "Tunnel-Assignment-ID", kind::text, true},
    {83, "Tunnel-Preference", kind::integer, true},
    {84, "ARAP-Challenge-Response", kind::octets, false},
    {85, "Acct-Interim-Interval", kind::integer, false},
    {86, "Acct-Tunnel-Packets-Lost", kind::integer, false},
    {87, "NAS-Port-Id", kind::text, false},
    {88, "Framed-Pool", kind::text, false},
    {89, "Chargeable-User-Identity", kind::text, false},
    {90, "Tunnel-Client-Auth-ID", kind::text, true},
    {91, "Tunnel-Server-Auth-ID", kind::text, true},
    {95, "NAS-IPv6-Address", kind::address6, false},
    {96, "Framed-Interface-Id", kind::octets, false},
    {97, "Framed-IPv6-Prefix", kind::prefix6, false},
    {98, "Login-IPv6-Host", kind::address6, false},
    {99, "Framed-IPv6-Route", kind::text, false},
    {100, "Framed-IPv6-Pool", kind::text, false},
    {101, "Error-Cause", kind::enumerated, false, error_cause_names},
    {102, "EAP-Key-Name", kind::octets, false},
    {168, "Framed-IPv6-Address", kind::address6, false},
};

const attribute_type* find_attribute(unsigned type) {
    for (const attribute_type& a : attribute_types)
        if (a.type == type) return &a;
    return nullptr;
}

void print_hex(dissector_options* o, byte_view v) {
    ns_print(o, "0x");
    for (size_t i = 0; i < v.size(); ++i) ns_print(o, "%02x", v.u8(i));
}

void print_text(dissector_options* o, byte_view v) {
    for (size_t i = 0; i < v.size(); ++i) print_safe_char(o, v.u8(i));
}

// Vendor-Specific (RFC 2865 5.26): a vendor number and, as the RFC
// suggests and most vendors follow, sub-attributes of type, length, value.
void vendor_print(dissector_options* o, byte_view v) {
    if (v.size() < 4) {
        ns_print(o, "[bad vendor length %zu]", v.size());
        return;
    }
    ns_print(o, "Vendor %u", v.be_u32(0));
    size_t off = 4;
    while (off < v.size()) {
        const unsigned type = v.u8(off), length = v.u8(off + 1);
        if (!v.has(off, 2) || length < 2 || !v.has(off, length)) {
            ns_print(o, "\n\t    vendor data ");
            print_hex(o, v.sub(off));
            return;
        }
        const byte_view value = v.sub(off + 2, length - 2u);
        off += length;
        ns_print(o, "\n\t    vendor attribute %u, length %u: ", type, length);
        bool printable = !value.empty();
        for (size_t i = 0; i < value.size(); ++i)
            printable = printable && value.u8(i) >= 0x20 && value.u8(i) < 0x7f;
        if (printable)
            print_text(o, value);
        else
            print_hex(o, value);
    }
}

void value_print(dissector_options* o, const attribute_type* a, byte_view v) {
    if (a->tagged && !v.empty() && v.u8(0) <= 0x1f && a->k != kind::password) {
        // RFC 2868: the tag precedes a text value, and takes the first of
        // an integer's four bytes, leaving a 24-bit value.
        ns_print(o, "Tag[%u] ", unsigned(v.u8(0)));
        if (a->k == kind::text) {
            v = v.sub(1);
        } else if (v.size() == 4) {
            const uint32_t value = v.be_u24(1);
            if (a->k == kind::enumerated)
                ns_print(o, "%s (%u)", code_to_name(a->values, "Unknown", value), value);
            else
                ns_print(o, "%u", value);
            return;
        }
    }
    switch (a->k) {
    case kind::text:
        return print_text(o, v);
    case kind::octets:
        return print_hex(o, v);
    case kind::password:
        ns_print(o, "[%zu bytes]", v.size());
        return;
    case kind::address:
        if (v.size() != 4) break;
        ns_print(o, "%s", getname(o, v.at(0, 4)));
        return;
    case kind::address6:
        if (v.size() != 16) break;
        ns_print(o, "%s", getname6(o, v.at(0, 16)));
        return;
    case kind::prefix6: {
        if (v.size() < 2 || v.size() > 18 || v.u8(1) > 128) break;
        uint8_t prefix[16] = {};
        for (size_t i = 2; i < v.size(); ++i) prefix[i - 2] = v.u8(i);
        ns_print(o, "%s/%u", getname6(o, prefix), unsigned(v.u8(1)));
        return;
    }
    case kind::integer:
        if (v.size() != 4) break;
        ns_print(o, "%u", v.be_u32(0));
        return;
    case kind::enumerated:
        if (v.size() != 4) break;
        ns_print(o, "%s (%u)", code_to_name(a->values, "Unknown", v.be_u32(0)), v.be_u32(0));
        return;
    case kind::time: {
        if (v.size() != 4) break;
        const time_t t = time_t(v.be_u32(0));
        struct tm tm;
        char buf[40];
        if (gmtime_r(&t, &tm) && strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm))
            ns_print(o, "%s", buf);
        else
            ns_print(o, "%u", v.be_u32(0));
        return;
    }
    case kind::vendor:
        return vendor_print(o, v);
    case kind::eap: {
        snap_end_guard guard(o);
        guard.lower_to(v.data(), v.size());
        eap_print(o, v.data(), unsigned(v.size()));
        return;
    }
    }
    ns_print(o, "[bad value length %zu] ", v.size());
    print_hex(o, v);
}

}  // namespace

void radius_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<radius_header_length> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, "RADIUS");
        ns_print(o, " [|radius]");
        return;
    }
    const unsigned code = h.u8<0>(), id = h.u8<1>(), declared = h.be_u16<2>();
    ns_print(o, "RADIUS, %s (%u), id 0x%02x, length %u",
             code_to_name(radius_code_names, "Unknown Command", code), code, id, declared);
    if (declared < radius_header_length) {
        ns_print(o, " [bad length %u]", declared);
        return;
    }
    unsigned end = declared;
    if (declared > length) {
        ns_print(o, " [length %u > %u]", declared, length);
        end = length;
    }
    if (o->verbosity == 0) return;
    ns_print(o, "\n\t  Authenticator ");
    print_hex(o, byte_view(h.at<4, 16>(), 16));
    reader attributes = r.sub(end - radius_header_length);
    const uint8_t* attributes_end = p + end;
    while (attributes.remaining() > 0 || attributes.pos() < attributes_end) {
        uint8_t type, attribute_length;
        if (!attributes.u8(type) || !attributes.u8(attribute_length)) {
            // One byte left inside the declared length is an attribute with
            // no length byte.
            if (size_t(attributes_end - attributes.pos()) == 1 && captured(o, attributes.pos(), 1))
                ns_print(o, "\n\t  [attribute header cut at the packet end]");
            else
                ns_print(o, " [|radius]");
            return;
        }
        const attribute_type* a = find_attribute(type);
        if (a)
            ns_print(o, "\n\t  %s (%u), length %u", a->name, unsigned(type),
                     unsigned(attribute_length));
        else
            ns_print(o, "\n\t  Unknown Attribute (%u), length %u", unsigned(type),
                     unsigned(attribute_length));
        if (attribute_length < 2) {
            ns_print(o, " [bad attribute length %u]", unsigned(attribute_length));
            return;
        }
        const size_t value_length = attribute_length - 2u;
        if (value_length > size_t(attributes_end - attributes.pos())) {
            ns_print(o, " [attribute past the packet end]");
            return;
        }
        byte_view value;
        if (!attributes.view_bytes(value_length, value)) {
            ns_print(o, " [|radius]");
            return;
        }
        ns_print(o, ": ");
        if (a)
            value_print(o, a, value);
        else
            print_hex(o, value);
    }
}

}  // namespace netsift
