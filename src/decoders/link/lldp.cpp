// Link Layer Discovery Protocol, IEEE 802.1AB-2016, with the organisationally
// specific TLVs of IEEE 802.1Q-2018 Annex D, IEEE 802.3-2018 clause 79 and
// ANSI/TIA-1057 (LLDP-MED).
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

enum lldp_tlv : unsigned {
    tlv_end = 0,
    tlv_chassis_id = 1,
    tlv_port_id = 2,
    tlv_ttl = 3,
    tlv_port_description = 4,
    tlv_system_name = 5,
    tlv_system_description = 6,
    tlv_system_capabilities = 7,
    tlv_management_address = 8,
    tlv_organization = 127,
};

const code_name lldp_tlv_names[] = {
    {tlv_end, "End"},
    {tlv_chassis_id, "Chassis ID"},
    {tlv_port_id, "Port ID"},
    {tlv_ttl, "Time to Live"},
    {tlv_port_description, "Port Description"},
    {tlv_system_name, "System Name"},
    {tlv_system_description, "System Description"},
    {tlv_system_capabilities, "System Capabilities"},
    {tlv_management_address, "Management Address"},
    {tlv_organization, "Organization specific"},
    {0, nullptr},
};

const code_name chassis_subtype_names[] = {
    {1, "Chassis component"}, {2, "Interface alias"}, {3, "Port component"}, {4, "MAC address"},
    {5, "Network address"},   {6, "Interface name"},  {7, "Local"},          {0, nullptr},
};
const code_name port_subtype_names[] = {
    {1, "Interface alias"}, {2, "Port component"},   {3, "MAC address"}, {4, "Network address"},
    {5, "Interface name"},  {6, "Agent circuit ID"}, {7, "Local"},       {0, nullptr},
};
constexpr unsigned chassis_mac = 4, chassis_network = 5;
constexpr unsigned port_mac = 3, port_network = 4;

const code_name capability_names[] = {
    {0x0001, "Other"},
    {0x0002, "Repeater"},
    {0x0004, "Bridge"},
    {0x0008, "WLAN AP"},
    {0x0010, "Router"},
    {0x0020, "Telephone"},
    {0x0040, "DOCSIS"},
    {0x0080, "Station Only"},
    {0x0100, "C-VLAN component"},
    {0x0200, "S-VLAN component"},
    {0x0400, "TPMR"},
    {0, nullptr},
};

// IANA address family numbers, for network-address ids and management
// addresses.
const code_name address_family_names[] = {
    {1, "IPv4"},
    {2, "IPv6"},
    {6, "802"},
    {0, nullptr},
};
const code_name interface_numbering_names[] = {
    {1, "Unknown"},
    {2, "ifIndex"},
    {3, "System port number"},
    {0, nullptr},
};

constexpr uint32_t oui_ieee_802_1 = 0x0080c2;
constexpr uint32_t oui_ieee_802_3 = 0x00120f;
constexpr uint32_t oui_tia_med = 0x0012bb;
const code_name lldp_oui_names[] = {
    {oui_ieee_802_1, "IEEE 802.1"},
    {oui_ieee_802_3, "IEEE 802.3"},
    {oui_tia_med, "TIA"},
    {0x00000c, "Cisco"},
    {0x00012e, "PROFINET"},
    {0x00b3c1, "Hytec"},
    {0, nullptr},
};

const code_name dot1_subtype_names[] = {
    {1, "Port VLAN Id"},
    {2, "Port and Protocol VLAN ID"},
    {3, "VLAN name"},
    {4, "Protocol Identity"},
    {5, "VID Usage Digest"},
    {6, "Management VID"},
    {7, "Link aggregation"},
    {8, "Congestion Notification"},
    {9, "ETS Configuration"},
    {10, "ETS Recommendation"},
    {11, "Priority Flow Control Configuration"},
    {12, "Application Priority"},
    {13, "EVB"},
    {14, "CDCP"},
    {0, nullptr},
};
const code_name dot3_subtype_names[] = {
    {1, "MAC/PHY configuration/status"},
    {2, "Power via MDI"},
    {3, "Link aggregation"},
    {4, "Max frame size"},
    {5, "Energy Efficient Ethernet"},
    {0, nullptr},
};
const code_name med_subtype_names[] = {
    {1, "LLDP-MED Capabilities"},         {2, "Network policy"},
    {3, "Location identification"},       {4, "Extended power-via-MDI"},
    {5, "Inventory - hardware revision"}, {6, "Inventory - firmware revision"},
    {7, "Inventory - software revision"}, {8, "Inventory - serial number"},
    {9, "Inventory - manufacturer name"}, {10, "Inventory - model name"},
    {11, "Inventory - asset ID"},         {0, nullptr},
};

const code_name ppvid_flag_names[] = {{0x02, "supported"}, {0x04, "enabled"}, {0, nullptr}};
// Link aggregation status, 802.1AX / 802.3 79.3.3.
const code_name aggregation_flag_names[] = {
    {0x01, "supported"},       {0x02, "enabled"}, {0x04, "port type bit 0"},
    {0x08, "port type bit 1"}, {0, nullptr},
};
const code_name autoneg_flag_names[] = {{0x01, "supported"}, {0x02, "enabled"}, {0, nullptr}};
// PMD auto-negotiation advertised capability (RFC 4836 ifMauAutoNegCapAdvertisedBits),
// bit 0 being the most significant bit of the field.
const code_name pmd_capability_names[] = {
    {0x8000, "Other"},
    {0x4000, "10BASE-T hd"},
    {0x2000, "10BASE-T fd"},
    {0x1000, "100BASE-T4"},
    {0x0800, "100BASE-TX hd"},
    {0x0400, "100BASE-TX fd"},
    {0x0200, "100BASE-T2 hd"},
    {0x0100, "100BASE-T2 fd"},
    {0x0080, "PAUSE"},
    {0x0040, "Asym PAUSE"},
    {0x0020, "Sym PAUSE"},
    {0x0010, "Asym and Sym PAUSE"},
    {0x0008, "1000BASE-X hd"},
    {0x0004, "1000BASE-X fd"},
    {0x0002, "1000BASE-T hd"},
    {0x0001, "1000BASE-T fd"},
    {0, nullptr},
};
// dot3MauType values of RFC 4836 that are common on the wire.
const code_name mau_type_names[] = {
    {10, "10BASE-T hd"},    {11, "10BASE-T fd"},    {15, "100BASE-TX hd"},  {16, "100BASE-TX fd"},
    {21, "1000BASE-X hd"},  {22, "1000BASE-X fd"},  {23, "1000BASE-LX hd"}, {24, "1000BASE-LX fd"},
    {25, "1000BASE-SX hd"}, {26, "1000BASE-SX fd"}, {29, "1000BASE-T hd"},  {30, "1000BASE-T fd"},
    {31, "10GBASE-X"},      {32, "10GBASE-LX4"},    {33, "10GBASE-R"},      {34, "10GBASE-ER"},
    {35, "10GBASE-LR"},     {36, "10GBASE-SR"},     {37, "10GBASE-W"},      {41, "10GBASE-SW"},
    {0, nullptr},
};
const code_name mdi_power_flag_names[] = {
    {0x01, "port class PSE"},
    {0x02, "PSE MDI power supported"},
    {0x04, "PSE MDI power enabled"},
    {0x08, "PSE pairs control ability"},
    {0, nullptr},
};
const code_name pse_pair_names[] = {{1, "signal"}, {2, "spare"}, {0, nullptr}};

const code_name med_capability_names[] = {
    {0x0001, "LLDP-MED capabilities"},
    {0x0002, "network policy"},
    {0x0004, "location identification"},
    {0x0008, "extended power via MDI-PSE"},
    {0x0010, "extended power via MDI-PD"},
    {0x0020, "inventory"},
    {0, nullptr},
};
const code_name med_device_type_names[] = {
    {0, "Not defined"},        {1, "Endpoint Class I"},     {2, "Endpoint Class II"},
    {3, "Endpoint Class III"}, {4, "Network connectivity"}, {0, nullptr},
};
const code_name med_application_names[] = {
    {1, "Voice"},           {2, "Voice signaling"},
    {3, "Guest voice"},     {4, "Guest voice signaling"},
    {5, "Softphone voice"}, {6, "Video conferencing"},
    {7, "Streaming video"}, {8, "Video signaling"},
    {0, nullptr},
};
const code_name med_location_format_names[] = {
    {1, "Coordinate-based LCI"},
    {2, "Civic address LCI"},
    {3, "ECS ELIN"},
    {0, nullptr},
};
const code_name med_power_type_names[] = {
    {0, "PSE device"}, {1, "PD device"}, {2, "reserved"}, {3, "reserved"}, {0, nullptr},
};
const code_name med_power_source_names[] = {
    {0, "unknown"}, {1, "primary"}, {2, "backup"}, {3, "reserved"}, {0, nullptr},
};
const code_name med_power_priority_names[] = {
    {0, "unknown"}, {1, "critical"}, {2, "high"}, {3, "low"}, {0, nullptr},
};
const code_name application_selector_names[] = {
    {1, "Ethertype"}, {2, "TCP/SCTP port"}, {3, "UDP/DCCP port"}, {4, "TCP/SCTP/UDP/DCCP port"},
    {0, nullptr},
};

constexpr unsigned tlv_header_length = 2;
constexpr unsigned max_address_length = 31;  // management address string, 1 + up to 31

void print_text(dissector_options* o, byte_view v) {
    ns_print(o, "'");
    (void)print_escaped_n(o, v.data(), unsigned(v.size()), v.data() + v.size());
    ns_print(o, "'");
}

// An address whose first byte is its IANA family: IPv4 and IPv6 by their
// text, anything else in hex.
void print_network_address(dissector_options* o, byte_view v) {
    const unsigned family = v.u8(0);
    const byte_view address = v.sub(1);
    if (family == 1 && address.size() == 4) {
        ns_print(o, "%s", getname(o, address.data()));
    } else if (family == 2 && address.size() == 16) {
        ns_print(o, "%s", getname6(o, address.data()));
    } else if (family == 6 && address.size() == 6) {
        ns_print(o, "%s", etheraddr_string(o, address.data()));
    } else {
        ns_print(o, "AFI %u:", family);
        for (size_t i = 0; i < address.size(); ++i) ns_print(o, "%02x", address.u8(i));
    }
}

// A chassis or port id: MAC and network addresses by their text, the other
// subtypes are administrative strings.
void print_id(dissector_options* o, byte_view value, unsigned mac_subtype,
              unsigned network_subtype) {
    const unsigned subtype = value.u8(0);
    const byte_view id = value.sub(1);
    if (subtype == mac_subtype && id.size() == 6)
        ns_print(o, "%s", etheraddr_string(o, id.data()));
    else if (subtype == network_subtype && id.size() >= 1)
        print_network_address(o, id);
    else
        print_text(o, id);
}

void bad_length(dissector_options* o, unsigned length) {
    ns_print(o, "[bad length %u]", length);
}

// IEEE 802.1 organisational TLVs (802.1Q Annex D).
void print_dot1(dissector_options* o, unsigned subtype, byte_view v) {
    switch (subtype) {
        case 1:
            if (v.size() < 2) return bad_length(o, unsigned(v.size()));
            ns_print(o, "PVID %u", v.be_u16(0));
            return;
        case 2:
            if (v.size() < 3) return bad_length(o, unsigned(v.size()));
            ns_print(o, "PPVID %u, flags [%s]", v.be_u16(1),
                     bits_to_names(ppvid_flag_names, "none", v.u8(0)));
            return;
        case 3: {
            if (v.size() < 3) return bad_length(o, unsigned(v.size()));
            const unsigned name_length = v.u8(2);
            if (3 + name_length > v.size()) return bad_length(o, unsigned(v.size()));
            ns_print(o, "VLAN %u, name ", v.be_u16(0));
            print_text(o, v.sub(3, name_length));
            return;
        }
        case 4: {
            if (v.size() < 1) return bad_length(o, unsigned(v.size()));
            const unsigned id_length = v.u8(0);
            if (1 + id_length > v.size()) return bad_length(o, unsigned(v.size()));
            ns_print(o, "protocol identity");
            for (unsigned i = 0; i < id_length; ++i) ns_print(o, " %02x", v.u8(1 + i));
            return;
        }
        case 5:
            if (v.size() < 4) return bad_length(o, unsigned(v.size()));
            ns_print(o, "digest 0x%08x", v.be_u32(0));
            return;
        case 6:
            if (v.size() < 2) return bad_length(o, unsigned(v.size()));
            ns_print(o, "management VID %u", v.be_u16(0));
            return;
        case 7:
            if (v.size() < 5) return bad_length(o, unsigned(v.size()));
            ns_print(o, "status [%s], port id %u",
                     bits_to_names(aggregation_flag_names, "none", v.u8(0)), v.be_u32(1));
            return;
        case 8:
            if (v.size() < 2) return bad_length(o, unsigned(v.size()));
            ns_print(o, "per-priority CNPV 0x%02x, ready 0x%02x", v.u8(0), v.u8(1));
            return;
        case 9:
        case 10: {
            // ETS: [willing, CBS, max TCs] (configuration only), priority table,
            // TC bandwidth table, TSA table.
            // The recommendation TLV has a reserved byte where the
            // configuration TLV has its flags.
            constexpr size_t base = 1;
            if (v.size() < base + 4 + 8 + 8) return bad_length(o, unsigned(v.size()));
            if (subtype == 9) {
                const unsigned b = v.u8(0);
                ns_print(o, "willing %u, CBS %u, max TCs %u", b >> 7, (b >> 6) & 1, b & 7);
            }
            ns_print(o, "%spriority to TC", subtype == 9 ? ", " : "");
            for (unsigned i = 0; i < 8; ++i) {
                const unsigned b = v.u8(base + i / 2);
                ns_print(o, " %u:%u", i, i % 2 ? b & 0xf : b >> 4);
            }
            ns_print(o, ", TC bandwidth %%");
            for (unsigned i = 0; i < 8; ++i) ns_print(o, " %u", v.u8(base + 4 + i));
            ns_print(o, ", TSA");
            for (unsigned i = 0; i < 8; ++i) ns_print(o, " %u", v.u8(base + 12 + i));
            return;
        }
        case 11:
            if (v.size() < 2) return bad_length(o, unsigned(v.size()));
            ns_print(o, "willing %u, MBC %u, PFC cap %u, enable 0x%02x", v.u8(0) >> 7,
                     (v.u8(0) >> 6) & 1, v.u8(0) & 0xf, v.u8(1));
            return;
        case 12: {
            if (v.size() < 1) return bad_length(o, unsigned(v.size()));
            ns_print(o, "%u entries", unsigned((v.size() - 1) / 3));
            for (size_t at = 1; at + 3 <= v.size(); at += 3) {
                const unsigned b = v.u8(at);
                ns_print(o, ", priority %u %s %u", b >> 5,
                         code_to_name(application_selector_names, "selector %u", b & 7),
                         v.be_u16(at + 1));
            }
            return;
        }
        default:
            ns_print(o, "%u bytes", unsigned(v.size()));
            print_unknown_data(o, v.data(), "\n\t    ", int(v.size()));
    }
}

// IEEE 802.3 clause 79 TLVs.
void print_dot3(dissector_options* o, unsigned subtype, byte_view v) {
    switch (subtype) {
        case 1:
            if (v.size() < 5) return bad_length(o, unsigned(v.size()));
            // bits_to_names has one buffer: one call per print.
            ns_print(o, "autonegotiation [%s]", bits_to_names(autoneg_flag_names, "none", v.u8(0)));
            ns_print(o, ", PMD capability 0x%04x [%s]", v.be_u16(1),
                     bits_to_names(pmd_capability_names, "none", v.be_u16(1)));
            ns_print(o, ", MAU type %s (0x%04x)",
                     code_to_name(mau_type_names, "unknown", v.be_u16(3)), v.be_u16(3));
            return;
        case 2:
            if (v.size() < 3) return bad_length(o, unsigned(v.size()));
            ns_print(o, "MDI power [%s], PSE pair %s, power class %u",
                     bits_to_names(mdi_power_flag_names, "none", v.u8(0)),
                     code_to_name(pse_pair_names, "%u", v.u8(1)), v.u8(2) ? v.u8(2) - 1u : 0u);
            if (v.size() >= 7) {
                const unsigned b = v.u8(3);
                ns_print(o, ", type %u, source %u, priority %u, requested %.1fW, allocated %.1fW",
                         (b >> 7) ? 1u : 2u, (b >> 4) & 3, b & 3, v.be_u16(4) / 10.0,
                         v.be_u16(6) / 10.0);
            }
            return;
        case 3:
            if (v.size() < 5) return bad_length(o, unsigned(v.size()));
            ns_print(o, "status [%s], port id %u",
                     bits_to_names(aggregation_flag_names, "none", v.u8(0)), v.be_u32(1));
            return;
        case 4:
            if (v.size() < 2) return bad_length(o, unsigned(v.size()));
            ns_print(o, "max frame size %u", v.be_u16(0));
            return;
        case 5:
            if (v.size() < 10) return bad_length(o, unsigned(v.size()));
            ns_print(o, "Tx Tw %u, Rx Tw %u, fallback Tw %u, echo Tx Tw %u, echo Rx Tw %u",
                     v.be_u16(0), v.be_u16(2), v.be_u16(4), v.be_u16(6), v.be_u16(8));
            return;
        default:
            ns_print(o, "%u bytes", unsigned(v.size()));
            print_unknown_data(o, v.data(), "\n\t    ", int(v.size()));
    }
}

// ANSI/TIA-1057 LLDP-MED TLVs.
void print_med(dissector_options* o, unsigned subtype, byte_view v) {
    switch (subtype) {
        case 1:
            if (v.size() < 3) return bad_length(o, unsigned(v.size()));
            ns_print(o, "capabilities [%s], device type %s",
                     bits_to_names(med_capability_names, "none", v.be_u16(0)),
                     code_to_name(med_device_type_names, "%u", v.u8(2)));
            return;
        case 2: {
            if (v.size() < 4) return bad_length(o, unsigned(v.size()));
            const uint32_t b = v.be_u24(1);
            ns_print(o, "application %s, %s, %s, VLAN %u, priority %u, DSCP %u",
                     code_to_name(med_application_names, "%u", v.u8(0)),
                     (b & 0x800000) ? "unknown policy" : "defined policy",
                     (b & 0x400000) ? "tagged" : "untagged", (b >> 9) & 0xfff, (b >> 6) & 7,
                     b & 0x3f);
            return;
        }
        case 3:
            if (v.size() < 1) return bad_length(o, unsigned(v.size()));
            ns_print(o, "format %s, %u bytes",
                     code_to_name(med_location_format_names, "%u", v.u8(0)),
                     unsigned(v.size() - 1));
            if (v.u8(0) == 3) {
                ns_print(o, ": ");
                print_text(o, v.sub(1));
            }
            return;
        case 4: {
            if (v.size() < 3) return bad_length(o, unsigned(v.size()));
            const unsigned b = v.u8(0);
            ns_print(o, "power type %s, source %s, priority %s, value %.1fW",
                     code_to_name(med_power_type_names, "%u", b >> 6),
                     code_to_name(med_power_source_names, "%u", (b >> 4) & 3),
                     code_to_name(med_power_priority_names, "%u", b & 0xf), v.be_u16(1) / 10.0);
            return;
        }
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
            print_text(o, v);
            return;
        default:
            ns_print(o, "%u bytes", unsigned(v.size()));
            print_unknown_data(o, v.data(), "\n\t    ", int(v.size()));
    }
}

void print_organization(dissector_options* o, byte_view v) {
    if (v.size() < 4) return bad_length(o, unsigned(v.size()));
    const uint32_t oui = v.be_u24(0);
    const unsigned subtype = v.u8(3);
    const byte_view info = v.sub(4);
    ns_print(o, "OUI %s (0x%06x)", code_to_name(lldp_oui_names, "Unknown", oui), oui);
    const code_name* subtypes = oui == oui_ieee_802_1   ? dot1_subtype_names
                                : oui == oui_ieee_802_3 ? dot3_subtype_names
                                : oui == oui_tia_med    ? med_subtype_names
                                                        : nullptr;
    if (!subtypes) {
        ns_print(o, ", subtype %u", subtype);
        print_unknown_data(o, info.data(), "\n\t    ", int(info.size()));
        return;
    }
    ns_print(o, ", %s Subtype (%u): ", code_to_name(subtypes, "Unknown", subtype), subtype);
    if (oui == oui_ieee_802_1)
        print_dot1(o, subtype, info);
    else if (oui == oui_ieee_802_3)
        print_dot3(o, subtype, info);
    else
        print_med(o, subtype, info);
}

void print_management_address(dissector_options* o, byte_view v) {
    // String length (subtype + address), subtype, address, interface
    // numbering subtype, interface number, OID length, OID.
    const unsigned string_length = v.u8(0);
    if (v.size() < 1 || string_length < 2 || string_length > max_address_length + 1 ||
        1u + string_length + 6 > v.size())
        return bad_length(o, unsigned(v.size()));
    const byte_view address = v.sub(1, string_length);
    ns_print(o, "%s ", code_to_name(address_family_names, "AFI %u", address.u8(0)));
    print_network_address(o, address);
    const size_t at = 1 + string_length;
    ns_print(o, ", interface %s %u",
             code_to_name(interface_numbering_names, "numbering %u", v.u8(at)), v.be_u32(at + 1));
    const unsigned oid_length = v.u8(at + 5);
    if (at + 6 + oid_length > v.size()) return bad_length(o, unsigned(v.size()));
    if (oid_length) {
        ns_print(o, ", OID");
        for (unsigned i = 0; i < oid_length; ++i) ns_print(o, " %02x", v.u8(at + 6 + i));
    }
}

// The value of one TLV, all of it captured.
void print_tlv_value(dissector_options* o, unsigned type, byte_view v) {
    switch (type) {
        case tlv_chassis_id:
        case tlv_port_id: {
            if (v.size() < 2) return bad_length(o, unsigned(v.size()));
            const bool chassis = type == tlv_chassis_id;
            ns_print(o, "Subtype %s (%u): ",
                     code_to_name(chassis ? chassis_subtype_names : port_subtype_names, "Unknown",
                                  v.u8(0)),
                     v.u8(0));
            print_id(o, v, chassis ? chassis_mac : port_mac,
                     chassis ? chassis_network : port_network);
            return;
        }
        case tlv_ttl:
            if (v.size() < 2) return bad_length(o, unsigned(v.size()));
            ns_print(o, "TTL %us", v.be_u16(0));
            return;
        case tlv_port_description:
        case tlv_system_name:
        case tlv_system_description:
            print_text(o, v);
            return;
        case tlv_system_capabilities:
            if (v.size() < 4) return bad_length(o, unsigned(v.size()));
            ns_print(o, "System [%s] (0x%04x)",
                     bits_to_names(capability_names, "none", v.be_u16(0)), v.be_u16(0));
            ns_print(o, ", Enabled [%s] (0x%04x)",
                     bits_to_names(capability_names, "none", v.be_u16(2)), v.be_u16(2));
            return;
        case tlv_management_address:
            return print_management_address(o, v);
        case tlv_organization:
            return print_organization(o, v);
        default:
            print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
    }
}

// The short form of the identifying TLVs on the one-line summary.
void print_brief(dissector_options* o, unsigned type, byte_view v) {
    switch (type) {
        case tlv_chassis_id:
            if (v.size() < 2) return;
            ns_print(o, ", chassis ");
            return print_id(o, v, chassis_mac, chassis_network);
        case tlv_port_id:
            if (v.size() < 2) return;
            ns_print(o, ", port ");
            return print_id(o, v, port_mac, port_network);
        case tlv_ttl:
            if (v.size() >= 2) ns_print(o, ", ttl %us", v.be_u16(0));
            return;
        case tlv_system_name:
            ns_print(o, ", name ");
            return print_text(o, v);
        default:
            return;
    }
}

}  // namespace

void lldp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    (void)caplen;
    ns_print(o, "LLDP, length %u", length);
    reader r(o, p);
    unsigned left = length;
    while (left > 0) {
        uint16_t header;
        if (left < tlv_header_length) {
            ns_print(o, " [%u trailing bytes]", left);
            return;
        }
        if (!r.be_u16(header)) return trunc(o, "lldp");
        left -= tlv_header_length;
        const unsigned type = header >> 9;
        const unsigned tlv_length = header & 0x1ff;
        if (o->verbosity >= 1)
            ns_print(o, "\n\t%s TLV (%u), length %u", code_to_name(lldp_tlv_names, "Unknown", type),
                     type, tlv_length);
        if (tlv_length > left) {
            ns_print(o, " [TLV length %u > %u left]", tlv_length, left);
            return;
        }
        byte_view value;
        if (!r.view_bytes(tlv_length, value)) {
            if (o->verbosity >= 1) ns_print(o, ": ");
            return trunc(o, "lldp");
        }
        left -= tlv_length;
        if (type == tlv_end) return;
        if (o->verbosity >= 1) {
            ns_print(o, ": ");
            print_tlv_value(o, type, value);
        } else {
            print_brief(o, type, value);
        }
    }
}

}  // namespace netsift
