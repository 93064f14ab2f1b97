// Connectivity Fault Management, IEEE 802.1Q-2018 clause 21 (formerly
// 802.1ag) and the ITU-T Y.1731 OAM messages that share its header:
// continuity check (CCM), loopback (LBM/LBR) and linktrace (LTM/LTR) with
// their TLVs. EtherType 0x8902 (and 0xabcd, used before its assignment).
#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned op_ccm = 1, op_lbr = 2, op_lbm = 3, op_ltr = 4, op_ltm = 5;
// ITU-T Y.1731 opcodes with fields of their own.
constexpr unsigned op_ais = 33, op_lck = 35, op_tst = 37, op_lmr = 42, op_lmm = 43, op_1dm = 45,
                   op_dmr = 46, op_dmm = 47, op_slr = 54, op_slm = 55;
const code_name opcode_names[] = {
    {op_ccm, "Continuity Check Message"},
    {op_lbr, "Loopback Reply"},
    {op_lbm, "Loopback Message"},
    {op_ltr, "Linktrace Reply"},
    {op_ltm, "Linktrace Message"},
    {32, "Generic Notification Message"},
    {33, "Alarm Indication Signal"},
    {35, "Locked Signal"},
    {37, "Test Signal"},
    {39, "Automatic Protection Switching"},
    {40, "Ring Automatic Protection Switching"},
    {41, "Maintenance Communication Channel"},
    {42, "Loss Measurement Reply"},
    {43, "Loss Measurement Message"},
    {45, "One-way Delay Measurement"},
    {46, "Delay Measurement Reply"},
    {47, "Delay Measurement Message"},
    {48, "Experimental OAM Message"},
    {49, "Experimental OAM Reply"},
    {50, "Vendor-Specific Reply"},
    {51, "Vendor-Specific Message"},
    {52, "Client Signal Fail"},
    {54, "Synthetic Loss Reply"},
    {55, "Synthetic Loss Message"},
    {0, nullptr},
};

const code_name ccm_interval_names[] = {
    {0, "invalid"}, {1, "3.33ms"}, {2, "10ms"},  {3, "100ms"}, {4, "1s"},
    {5, "10s"},     {6, "1min"},   {7, "10min"}, {0, nullptr},
};
const code_name md_name_format_names[] = {
    {1, "none"},   {2, "DNS-like name"}, {3, "MAC address + 16Bit Integer"},
    {4, "string"}, {0, nullptr},
};
const code_name ma_name_format_names[] = {
    {1, "Primary VID"},    {2, "string"},     {3, "16Bit Integer"},
    {4, "RFC2685 VPN ID"}, {32, "ICC-based"}, {0, nullptr},
};

enum cfm_tlv : unsigned {
    tlv_end = 0,
    tlv_sender_id = 1,
    tlv_port_status = 2,
    tlv_data = 3,
    tlv_interface_status = 4,
    tlv_reply_ingress = 5,
    tlv_reply_egress = 6,
    tlv_ltm_egress_id = 7,
    tlv_ltr_egress_id = 8,
    tlv_organization = 31,
};
const code_name tlv_names[] = {
    {tlv_end, "End"},
    {tlv_sender_id, "Sender ID"},
    {tlv_port_status, "Port status"},
    {tlv_data, "Data"},
    {tlv_interface_status, "Interface status"},
    {tlv_reply_ingress, "Reply Ingress"},
    {tlv_reply_egress, "Reply Egress"},
    {tlv_ltm_egress_id, "LTM Egress Identifier"},
    {tlv_ltr_egress_id, "LTR Egress Identifier"},
    {tlv_organization, "Organization Specific"},
    {32, "Test"},
    {0, nullptr},
};
const code_name test_pattern_names[] = {
    {0, "Null signal without CRC-32"},
    {1, "Null signal with CRC-32"},
    {2, "PRBS 2^31-1 without CRC-32"},
    {3, "PRBS 2^31-1 with CRC-32"},
    {0, nullptr},
};
const code_name port_status_names[] = {{1, "Blocked"}, {2, "Up"}, {0, nullptr}};
const code_name interface_status_names[] = {
    {1, "Up"},      {2, "Down"},        {3, "Testing"},          {4, "Unknown"},
    {5, "Dormant"}, {6, "not present"}, {7, "lower Layer down"}, {0, nullptr},
};
const code_name ingress_action_names[] = {
    {1, "IngOK"}, {2, "IngDown"}, {3, "IngBlocked"}, {4, "IngVID"}, {0, nullptr},
};
const code_name egress_action_names[] = {
    {1, "EgrOK"}, {2, "EgrDown"}, {3, "EgrBlocked"}, {4, "EgrVID"}, {0, nullptr},
};
const code_name relay_action_names[] = {
    {1, "RlyHit"},
    {2, "RlyFDB"},
    {3, "RlyMPDB"},
    {0, nullptr},
};
const code_name ltm_flag_names[] = {{0x80, "Use-FDB-only"}, {0, nullptr}};
const code_name ltr_flag_names[] = {
    {0x80, "Use-FDB-only"},
    {0x40, "FwdYes"},
    {0x20, "Terminal MEP"},
    {0, nullptr},
};
const code_name chassis_subtype_names[] = {
    {1, "Chassis component"}, {2, "Interface alias"}, {3, "Port component"}, {4, "MAC address"},
    {5, "Network address"},   {6, "Interface name"},  {7, "Local"},          {0, nullptr},
};

constexpr unsigned common_header_length = 4;
constexpr unsigned maid_length = 48;

void print_hex_field(dissector_options* o, byte_view v) {
    for (size_t i = 0; i < v.size(); ++i) ns_print(o, "%02x", v.u8(i));
}

void print_text(dissector_options* o, byte_view v) {
    ns_print(o, "'");
    (void)print_escaped_n(o, v.data(), unsigned(v.size()), v.data() + v.size());
    ns_print(o, "'");
}

// The 48-byte maintenance association identifier of a CCM: the MD name
// (absent with format 1) and the short MA name.
void print_maid(dissector_options* o, byte_view maid) {
    size_t at = 0;
    const unsigned md_format = maid.u8(at++);
    ns_print(o, "\n\tMD Name Format %s (%u)",
             code_to_name(md_name_format_names, "Unknown", md_format), md_format);
    if (md_format != 1) {
        const unsigned md_length = maid.u8(at++);
        const byte_view md = maid.sub(at, md_length);
        if (md.size() != md_length || md_length == 0) {
            ns_print(o, " [bad MD name length %u]", md_length);
            return;
        }
        ns_print(o, ", MD Name ");
        if (md_format == 3 && md_length == 8)
            ns_print(o, "%s/%u", etheraddr_string(o, md.data()), md.be_u16(6));
        else
            print_text(o, md);
        at += md_length;
    }
    const unsigned ma_format = maid.u8(at++);
    const unsigned ma_length = maid.u8(at++);
    const byte_view ma = maid.sub(at, ma_length);
    ns_print(o, "\n\tMA Name-Format %s (%u)",
             code_to_name(ma_name_format_names, "Unknown", ma_format), ma_format);
    if (ma.size() != ma_length || ma_length == 0) {
        ns_print(o, " [bad MA name length %u]", ma_length);
        return;
    }
    ns_print(o, ", MA Name ");
    if ((ma_format == 1 || ma_format == 3) && ma_length == 2)
        ns_print(o, "%u", ma.be_u16(0));
    else if (ma_format == 4 && ma_length == 7)
        ns_print(o, "OUI 0x%06x, index %u", ma.be_u24(0), ma.be_u32(3));
    else
        print_text(o, ma);
}

void print_sender_id(dissector_options* o, byte_view v) {
    size_t at = 0;
    const unsigned chassis_length = v.u8(at++);
    if (chassis_length) {
        const unsigned subtype = v.u8(at++);
        const byte_view chassis = v.sub(at, chassis_length);
        if (chassis.size() != chassis_length)
            return (void)ns_print(o, "[bad chassis id length %u]", chassis_length);
        ns_print(o, "Chassis-ID Type %s (%u), Chassis-ID ",
                 code_to_name(chassis_subtype_names, "Unknown", subtype), subtype);
        if (subtype == 4 && chassis_length == 6)
            ns_print(o, "%s", etheraddr_string(o, chassis.data()));
        else
            print_text(o, chassis);
        at += chassis_length;
    }
    if (!v.has(at, 1)) return;
    const unsigned domain_length = v.u8(at++);
    if (!domain_length) return;
    const byte_view domain = v.sub(at, domain_length);
    at += domain_length;
    if (domain.size() != domain_length)
        return (void)ns_print(o, " [bad domain length %u]", domain_length);
    ns_print(o, "%sManagement Domain 0x", chassis_length ? ", " : "");
    print_hex_field(o, domain);
    if (!v.has(at, 1)) return;
    const unsigned address_length = v.u8(at++);
    const byte_view address = v.sub(at, address_length);
    if (address.size() != address_length)
        return (void)ns_print(o, " [bad address length %u]", address_length);
    ns_print(o, ", Management Address 0x");
    print_hex_field(o, address);
}

void print_reply_port(dissector_options* o, unsigned type, byte_view v) {
    if (v.size() < 7) return (void)ns_print(o, "[bad length %u]", unsigned(v.size()));
    ns_print(o, "%s, MAC %s",
             code_to_name(type == tlv_reply_ingress ? ingress_action_names : egress_action_names,
                          "action %u", v.u8(0)),
             etheraddr_string(o, v.at(1, 6)));
    if (v.size() >= 9 && v.u8(7)) {
        const unsigned id_length = v.u8(7);
        const byte_view id = v.sub(9, id_length);
        ns_print(o, ", Port-ID subtype %u ", v.u8(8));
        print_text(o, id);
    }
}

// TLVs from the first TLV offset on, to the End TLV.
void print_tlvs(dissector_options* o, reader& r, unsigned left) {
    while (left > 0) {
        uint8_t type;
        if (!r.u8(type)) return trunc(o, "cfm");
        --left;
        if (type == tlv_end) return;
        uint16_t tlv_length;
        if (left < 2) return (void)ns_print(o, " [%u trailing bytes]", left + 1);
        if (!r.be_u16(tlv_length)) return trunc(o, "cfm");
        left -= 2;
        ns_print(o, "\n\t%s TLV (0x%02x), length %u", code_to_name(tlv_names, "Unknown", type),
                 type, tlv_length);
        if (tlv_length > left) return (void)ns_print(o, " [bad TLV length %u]", tlv_length);
        left -= tlv_length;
        byte_view v;
        if (!r.view_bytes(tlv_length, v)) {
            ns_print(o, ": ");
            return trunc(o, "cfm");
        }
        ns_print(o, ": ");
        switch (type) {
            case tlv_port_status:
            case tlv_interface_status:
                if (v.size() != 1) {
                    ns_print(o, "[bad length %u]", tlv_length);
                    break;
                }
                ns_print(o, "%s",
                         code_to_name(
                             type == tlv_port_status ? port_status_names : interface_status_names,
                             "Unknown (%u)", v.u8(0)));
                break;
            case tlv_sender_id:
                print_sender_id(o, v);
                break;
            case tlv_reply_ingress:
            case tlv_reply_egress:
                print_reply_port(o, type, v);
                break;
            case tlv_ltm_egress_id:
                if (v.size() != 8)
                    ns_print(o, "[bad length %u]", tlv_length);
                else
                    ns_print(o, "id %u, MAC %s", v.be_u16(0), etheraddr_string(o, v.at(2, 6)));
                break;
            case tlv_ltr_egress_id:
                if (v.size() != 16) {
                    ns_print(o, "[bad length %u]", tlv_length);
                    break;
                }
                ns_print(o, "last id %u, MAC %s", v.be_u16(0), etheraddr_string(o, v.at(2, 6)));
                ns_print(o, ", next id %u, MAC %s", v.be_u16(8), etheraddr_string(o, v.at(10, 6)));
                break;
            case 32:
                // Y.1731 Test TLV: the pattern type, then the pattern.
                if (v.size() >= 1)
                    ns_print(o, "pattern %s", code_to_name(test_pattern_names, "type %u", v.u8(0)));
                print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
                break;
            case tlv_organization:
                if (v.size() >= 4) ns_print(o, "OUI 0x%06x, subtype %u", v.be_u24(0), v.u8(3));
                print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
                break;
            default:
                print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
        }
    }
}

}  // namespace

void cfm_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    fixed_view<common_header_length> h(nullptr);
    if (length < common_header_length) return (void)ns_print(o, "CFM [length %u < 4]", length);
    if (!r.view(h)) {
        ns_print(o, "CFM ");
        return trunc(o, "cfm");
    }
    const unsigned level = h.u8<0>() >> 5;
    const unsigned version = h.u8<0>() & 0x1f;
    const unsigned opcode = h.u8<1>();
    const unsigned flags = h.u8<2>();
    const unsigned first_tlv_offset = h.u8<3>();
    ns_print(o, "CFMv%u %s, MD Level %u, length %u", version,
             code_to_name(opcode_names, "unknown (%u)", opcode), level, length);
    if (version != 0) return;
    unsigned left = length - common_header_length;
    if (first_tlv_offset > left)
        return (void)ns_print(o, " [first TLV offset %u > %u]", first_tlv_offset, left);
    // The opcode's own fields fill the space up to the first TLV.
    reader fields = r.sub(first_tlv_offset);
    switch (opcode) {
        case op_ccm: {
            constexpr unsigned ccm_fields = 4 + 2 + maid_length + 16;
            fixed_view<4 + 2> id(nullptr);
            if (first_tlv_offset < ccm_fields)
                return (void)ns_print(o, " [first TLV offset %u < %u]", first_tlv_offset,
                                      ccm_fields);
            if (!fields.view(id)) return trunc(o, "cfm");
            ns_print(
                o, ", Flags [%s], interval %s, seq %u, MEP-ID %u", (flags & 0x80) ? "RDI" : "none",
                code_to_name(ccm_interval_names, "?", flags & 7), id.be_u32<0>(), id.be_u16<4>());
            byte_view maid, y1731;
            if (!fields.view_bytes(maid_length, maid)) return trunc(o, "cfm");
            if (o->verbosity >= 1) print_maid(o, maid);
            if (!fields.view_bytes(16, y1731)) return trunc(o, "cfm");
            if (o->verbosity >= 1 && y1731.be_u64(0) | y1731.be_u64(8)) {
                // Y.1731 frame loss counters: TxFCf, RxFCb, TxFCb.
                ns_print(o, "\n\tTxFCf %u, RxFCb %u, TxFCb %u", y1731.be_u32(0), y1731.be_u32(4),
                         y1731.be_u32(8));
            }
            break;
        }
        case op_lbm:
        case op_lbr: {
            uint32_t transaction;
            if (first_tlv_offset < 4)
                return (void)ns_print(o, " [first TLV offset %u < 4]", first_tlv_offset);
            if (!fields.be_u32(transaction)) return trunc(o, "cfm");
            ns_print(o, ", transaction %u", transaction);
            break;
        }
        case op_ltm: {
            fixed_view<17> f(nullptr);
            if (first_tlv_offset < 17)
                return (void)ns_print(o, " [first TLV offset %u < 17]", first_tlv_offset);
            if (!fields.view(f)) return trunc(o, "cfm");
            ns_print(o, ", Flags [%s], transaction %u, ttl %u, original %s",
                     bits_to_names(ltm_flag_names, "none", flags), f.be_u32<0>(), f.u8<4>(),
                     etheraddr_string(o, f.at<5, 6>()));
            ns_print(o, ", target %s", etheraddr_string(o, f.at<11, 6>()));
            break;
        }
        case op_ltr: {
            fixed_view<6> f(nullptr);
            if (first_tlv_offset < 6)
                return (void)ns_print(o, " [first TLV offset %u < 6]", first_tlv_offset);
            if (!fields.view(f)) return trunc(o, "cfm");
            ns_print(o, ", Flags [%s], transaction %u, ttl %u, %s",
                     bits_to_names(ltr_flag_names, "none", flags), f.be_u32<0>(), f.u8<4>(),
                     code_to_name(relay_action_names, "relay action %u", f.u8<5>()));
            break;
        }
        case op_ais:
        case op_lck:
            // ITU-T Y.1731 7.4 and 7.6: the period in the flags, no fields.
            ns_print(o, ", period %s", code_to_name(ccm_interval_names, "?", flags & 7));
            break;
        case op_tst: {
            uint32_t sequence;
            if (first_tlv_offset < 4)
                return (void)ns_print(o, " [first TLV offset %u < 4]", first_tlv_offset);
            if (!fields.be_u32(sequence)) return trunc(o, "cfm");
            ns_print(o, ", seq %u", sequence);
            break;
        }
        case op_lmm:
        case op_lmr: {
            // Y.1731 8.1: TxFCf, RxFCf, TxFCb.
            fixed_view<12> f(nullptr);
            if (first_tlv_offset < 12)
                return (void)ns_print(o, " [first TLV offset %u < 12]", first_tlv_offset);
            if (!fields.view(f)) return trunc(o, "cfm");
            ns_print(o, ", TxFCf %u, RxFCf %u, TxFCb %u", f.be_u32<0>(), f.be_u32<4>(),
                     f.be_u32<8>());
            break;
        }
        case op_1dm:
        case op_dmm:
        case op_dmr: {
            // Y.1731 8.2: IEEE 1588 time stamps (seconds and nanoseconds):
            // TxTimeStampf, RxTimeStampf and, for DMM/DMR, TxTimeStampb and
            // RxTimeStampb.
            const unsigned stamps = opcode == op_1dm ? 2 : 4;
            if (first_tlv_offset < 8 * stamps)
                return (void)ns_print(o, " [first TLV offset %u < %u]", first_tlv_offset,
                                      8 * stamps);
            static const char* const stamp_names[] = {"TxTimeStampf", "RxTimeStampf",
                                                      "TxTimeStampb", "RxTimeStampb"};
            for (unsigned i = 0; i < stamps; ++i) {
                uint32_t seconds, nanoseconds;
                if (!fields.be_u32(seconds) || !fields.be_u32(nanoseconds)) return trunc(o, "cfm");
                ns_print(o, ", %s %u.%09u", stamp_names[i], seconds, nanoseconds);
            }
            break;
        }
        case op_slm:
        case op_slr: {
            // Y.1731 8.4: source and responder MEP ids, test id, TxFCf, TxFCb.
            fixed_view<16> f(nullptr);
            if (first_tlv_offset < 16)
                return (void)ns_print(o, " [first TLV offset %u < 16]", first_tlv_offset);
            if (!fields.view(f)) return trunc(o, "cfm");
            ns_print(o, ", source MEP %u, responder MEP %u, test id %u, TxFCf %u, TxFCb %u",
                     f.be_u16<0>(), f.be_u16<2>(), f.be_u32<4>(), f.be_u32<8>(), f.be_u32<12>());
            break;
        }
        default:
            // The other Y.1731 messages (APS, R-APS, MCC, vendor and
            // experimental ones): the header, and their fields in hex.
            ns_print(o, ", Flags 0x%02x", flags);
            if (o->verbosity >= 1 && first_tlv_offset)
                print_unknown_data(o, fields.pos(), "\n\t  ", int(first_tlv_offset));
            return;
    }
    if (o->verbosity >= 1) print_tlvs(o, r, left - first_tlv_offset);
}

}  // namespace netsift
