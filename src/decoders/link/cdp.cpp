// Cisco Discovery Protocol, versions 1 and 2, as Cisco documents it (the
// "CDP" frame format of its switching configuration guides) and as it is
// seen on the wire: a 4-byte header and type-length-value records whose
// length counts their own 4-byte header. Reached through SNAP, Cisco OUI,
// protocol ID 0x2000.
#include <algorithm>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

enum cdp_tlv : unsigned {
    tlv_device_id = 0x01,
    tlv_address = 0x02,
    tlv_port_id = 0x03,
    tlv_capabilities = 0x04,
    tlv_version = 0x05,
    tlv_platform = 0x06,
    tlv_prefixes = 0x07,
    tlv_protocol_hello = 0x08,
    tlv_vtp_domain = 0x09,
    tlv_native_vlan = 0x0a,
    tlv_duplex = 0x0b,
    tlv_voip_vlan_reply = 0x0e,
    tlv_voip_vlan_query = 0x0f,
    tlv_power = 0x10,
    tlv_mtu = 0x11,
    tlv_trust_bitmap = 0x12,
    tlv_untrusted_cos = 0x13,
    tlv_system_name = 0x14,
    tlv_system_oid = 0x15,
    tlv_management_address = 0x16,
    tlv_location = 0x17,
    tlv_external_port_id = 0x18,
    tlv_power_requested = 0x19,
    tlv_power_available = 0x1a,
    tlv_port_unidirectional = 0x1b,
    tlv_energywise = 0x1d,
    tlv_spare_poe = 0x1f,
};

const code_name cdp_tlv_names[] = {
    {tlv_device_id, "Device-ID"},
    {tlv_address, "Address"},
    {tlv_port_id, "Port-ID"},
    {tlv_capabilities, "Capability"},
    {tlv_version, "Version String"},
    {tlv_platform, "Platform"},
    {tlv_prefixes, "Prefixes"},
    {tlv_protocol_hello, "Protocol-Hello option"},
    {tlv_vtp_domain, "VTP Management Domain"},
    {tlv_native_vlan, "Native VLAN ID"},
    {tlv_duplex, "Duplex"},
    {tlv_voip_vlan_reply, "ATA-186 VoIP VLAN assignment"},
    {tlv_voip_vlan_query, "ATA-186 VoIP VLAN request"},
    {tlv_power, "power consumption"},
    {tlv_mtu, "MTU"},
    {tlv_trust_bitmap, "AVVID trust bitmap"},
    {tlv_untrusted_cos, "AVVID untrusted ports CoS"},
    {tlv_system_name, "sysName"},
    {tlv_system_oid, "sysObjectID"},
    {tlv_management_address, "Management Addresses"},
    {tlv_location, "Physical Location"},
    {tlv_external_port_id, "External Port-ID"},
    {tlv_power_requested, "Power Requested"},
    {tlv_power_available, "Power Available"},
    {tlv_port_unidirectional, "Port Unidirectional"},
    {tlv_energywise, "EnergyWise"},
    {tlv_spare_poe, "Spare Pair PoE"},
    {0, nullptr},
};

const code_name capability_names[] = {
    {0x0001, "Router"},
    {0x0002, "Transparent Bridge"},
    {0x0004, "Source Route Bridge"},
    {0x0008, "Switch"},
    {0x0010, "Host"},
    {0x0020, "IGMP"},
    {0x0040, "Repeater"},
    {0x0080, "VoIP phone"},
    {0x0100, "Remotely managed"},
    {0x0200, "CVTA"},
    {0x0400, "Two-port MAC relay"},
    {0, nullptr},
};

constexpr unsigned cdp_header_length = 4;
constexpr unsigned tlv_header_length = 4;
// The 802.2 form of an IPv6 address entry: LLC AA AA 03, OUI 0, EtherType 86dd.
constexpr uint8_t ipv6_protocol[8] = {0xaa, 0xaa, 0x03, 0x00, 0x00, 0x00, 0x86, 0xdd};

void print_text(dissector_options* o, byte_view v) {
    ns_print(o, "'");
    (void)print_escaped_n(o, v.data(), unsigned(v.size()), v.data() + v.size());
    ns_print(o, "'");
}

void bad_length(dissector_options* o, size_t length) {
    ns_print(o, "[bad length %u]", unsigned(length));
}

// The address list of the Address and Management Addresses TLVs: a 32-bit
// count, then per address its protocol type (1 NLPID, 2 802.2), protocol,
// address length and address.
void print_addresses(dissector_options* o, byte_view v) {
    if (v.size() < 4) return bad_length(o, v.size());
    const uint32_t count = v.be_u32(0);
    ns_print(o, "%u address%s", count, count == 1 ? "" : "es");
    size_t at = 4;
    for (uint32_t i = 0; i < count; ++i) {
        if (!v.has(at, 2)) return (void)ns_print(o, " [bad length %u]", unsigned(v.size()));
        const unsigned protocol_type = v.u8(at);
        const unsigned protocol_length = v.u8(at + 1);
        const byte_view protocol = v.sub(at + 2, protocol_length);
        at += 2 + protocol_length;
        if (protocol.size() != protocol_length || !v.has(at, 2))
            return (void)ns_print(o, " [bad length %u]", unsigned(v.size()));
        const unsigned address_length = v.be_u16(at);
        const byte_view address = v.sub(at + 2, address_length);
        at += 2 + address_length;
        if (address.size() != address_length)
            return (void)ns_print(o, " [bad length %u]", unsigned(v.size()));
        ns_print(o, i == 0 ? ": " : ", ");
        if (o->verbosity >= 2)
            ns_print(o, "(protocol type %s, protocol length %u, address length %u) ",
                     protocol_type == 1   ? "NLPID"
                     : protocol_type == 2 ? "802.2"
                                          : "unknown",
                     protocol_length, address_length);
        if (protocol_type == 1 && protocol_length == 1 && protocol.u8(0) == 0xcc &&
            address_length == 4) {
            ns_print(o, "IPv4 %s", getname(o, address.data()));
        } else if (protocol_type == 2 && protocol_length == 8 && address_length == 16 &&
                   std::equal(ipv6_protocol, ipv6_protocol + 8, protocol.data())) {
            ns_print(o, "IPv6 %s", getname6(o, address.data()));
        } else {
            ns_print(o, "protocol type %u, protocol 0x", protocol_type);
            for (size_t k = 0; k < protocol.size(); ++k) ns_print(o, "%02x", protocol.u8(k));
            ns_print(o, ", address 0x");
            for (size_t k = 0; k < address.size(); ++k) ns_print(o, "%02x", address.u8(k));
        }
    }
}

// Each TLV's minimum value length; 0 for free-form text.
unsigned minimum_length(unsigned type) {
    switch (type) {
        case tlv_address:
        case tlv_management_address:
        case tlv_capabilities:
        case tlv_mtu:
            return 4;
        case tlv_native_vlan:
        case tlv_power:
            return 2;
        case tlv_duplex:
        case tlv_port_unidirectional:
        case tlv_trust_bitmap:
        case tlv_untrusted_cos:
        case tlv_location:
            return 1;
        case tlv_voip_vlan_reply:
            return 3;
        case tlv_protocol_hello:
            return 5;
        default:
            return 0;
    }
}

void print_value(dissector_options* o, unsigned type, byte_view v) {
    if (v.size() < minimum_length(type)) return bad_length(o, v.size());
    switch (type) {
        case tlv_device_id:
        case tlv_port_id:
        case tlv_version:
        case tlv_platform:
        case tlv_vtp_domain:
        case tlv_system_name:
        case tlv_external_port_id:
            if (type == tlv_version && o->verbosity > 1) {
                // Version strings run over several lines.
                ns_print(o, "\n\t  ");
                for (size_t i = 0; i < v.size(); ++i) {
                    if (v.u8(i) == '\n')
                        ns_print(o, "\n\t  ");
                    else
                        print_safe_char(o, v.u8(i));
                }
                return;
            }
            return print_text(o, v);
        case tlv_address:
        case tlv_management_address:
            return print_addresses(o, v);
        case tlv_capabilities:
            ns_print(o, "(0x%08x): %s", v.be_u32(0),
                     bits_to_names(capability_names, "none", v.be_u32(0)));
            return;
        case tlv_prefixes:
            if (v.size() % 5) return bad_length(o, v.size());
            for (size_t at = 0; at < v.size(); at += 5)
                ns_print(o, "%s%s/%u", at ? ", " : "", getname(o, v.at(at, 4)), v.u8(at + 4));
            return;
        case tlv_protocol_hello:
            ns_print(o, "OUI 0x%06x, protocol 0x%04x, %u bytes", v.be_u24(0), v.be_u16(3),
                     unsigned(v.size() - 5));
            return;
        case tlv_native_vlan:
            ns_print(o, "%u", v.be_u16(0));
            return;
        case tlv_duplex:
            ns_print(o, "%s", v.u8(0) ? "full" : "half");
            return;
        case tlv_voip_vlan_reply:
            ns_print(o, "appliance %u, VLAN %u", v.u8(0), v.be_u16(1));
            return;
        case tlv_power:
            ns_print(o, "%u mW", v.be_u16(0));
            return;
        case tlv_mtu:
            ns_print(o, "%u bytes", v.be_u32(0));
            return;
        case tlv_trust_bitmap:
            ns_print(o, "0x%02x", v.u8(0));
            return;
        case tlv_untrusted_cos:
            ns_print(o, "%u", v.u8(0));
            return;
        case tlv_location:
            ns_print(o, "0x%02x/", v.u8(0));
            return print_text(o, v.sub(1));
        case tlv_system_oid:
            ns_print(o, "0x");
            for (size_t i = 0; i < v.size(); ++i) ns_print(o, "%02x", v.u8(i));
            return;
        case tlv_power_requested:
            // Request id, management id, then the levels asked for in mW.
            if (v.size() < 4 || v.size() % 4) return bad_length(o, v.size());
            ns_print(o, "request id %u, management id %u, requested", v.be_u16(0), v.be_u16(2));
            for (size_t at = 4; at < v.size(); at += 4) ns_print(o, " %u mW", v.be_u32(at));
            return;
        case tlv_power_available:
            // Request id, management id, then the power granted and the
            // management power level, in mW.
            if (v.size() < 12) return bad_length(o, v.size());
            ns_print(o, "request id %u, management id %u, available %u mW, management level %u mW",
                     v.be_u16(0), v.be_u16(2), v.be_u32(4), v.be_u32(8));
            return;
        case tlv_port_unidirectional:
            ns_print(o, "0x%02x", v.u8(0));
            return;
        default:
            print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
    }
}

// The checksum Cisco computes: the Internet checksum (RFC 1071) of the PDU,
// except that an odd last byte is added as the low-order byte of a word,
// sign-extended.
uint16_t cdp_checksum(byte_view pdu) {
    uint32_t sum = 0;
    const size_t n = pdu.size();
    for (size_t at = 0; at + 1 < n; at += 2)
        if (at != 2) sum += pdu.be_u16(at);  // the checksum field counts as 0
    if (n & 1) {
        const uint8_t last = pdu.u8(n - 1);
        sum += (last & 0x80) ? 0xff00u | last : last;
    }
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

}  // namespace

void cdp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    (void)caplen;
    reader r(o, p);
    fixed_view<cdp_header_length> h(p);
    if (length < cdp_header_length) {
        ns_print(o, "CDP [length %u < %u]", length, cdp_header_length);
        return;
    }
    if (!r.view(h)) return trunc(o, "cdp");
    const unsigned version = h.u8<0>();
    ns_print(o, "CDPv%u, ttl %us", version, h.u8<1>());
    if (o->verbosity >= 1) {
        ns_print(o, ", checksum 0x%04x", h.be_u16<2>());
        // Verified only over a PDU that is all captured.
        if (const byte_view pdu = captured_view(o, p).sub(0, length); pdu.size() == length) {
            const uint16_t computed = cdp_checksum(pdu);
            if (computed == h.be_u16<2>())
                ns_print(o, " (correct)");
            else
                ns_print(o, " (incorrect, should be 0x%04x)", computed);
        }
    }
    ns_print(o, ", length %u", length);
    unsigned left = length - cdp_header_length;
    while (left > 0) {
        fixed_view<tlv_header_length> th(nullptr);
        if (left < tlv_header_length) {
            ns_print(o, " [%u trailing bytes]", left);
            return;
        }
        if (!r.view(th)) return trunc(o, "cdp");
        const unsigned type = th.be_u16<0>();
        const unsigned tlv_length = th.be_u16<2>();
        if (o->verbosity >= 1)
            ns_print(o, "\n\t%s (0x%02x) TLV (%u), length %u",
                     code_to_name(cdp_tlv_names, "unknown field type", type), type, type,
                     tlv_length);
        if (tlv_length < tlv_header_length || tlv_length > left) {
            ns_print(o, " [bad TLV length %u]", tlv_length);
            return;
        }
        left -= tlv_length;
        byte_view value;
        if (!r.view_bytes(tlv_length - tlv_header_length, value)) return trunc(o, "cdp");
        if (o->verbosity >= 1) {
            ns_print(o, ": ");
            print_value(o, type, value);
        } else if (type == tlv_device_id || type == tlv_port_id) {
            ns_print(o, ", %s ", type == tlv_device_id ? "Device-ID" : "Port-ID");
            print_text(o, value);
        }
    }
}

}  // namespace netsift
