// Spanning tree BPDUs: STP (IEEE 802.1D-1998 clause 9), RSTP (IEEE
// 802.1D-2004 clause 9.3.3) and MSTP with its MSTI configuration messages
// (IEEE 802.1Q-2018 clause 14), on LLC SAP 0x42 and on SNAP; and Cisco's
// PVST+, the same BPDUs on SNAP (Cisco OUI, protocol ID 0x010b) followed by
// a TLV that names the VLAN.
#include <cstdio>
#include <initializer_list>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"

namespace netsift {

namespace {

constexpr unsigned config_bpdu_length = 35;
constexpr unsigned tcn_bpdu_length = 4;
constexpr unsigned rst_bpdu_length = 36;
// MST configuration identifier and CIST fields behind the version 3 length.
constexpr unsigned mst_fixed_length = 64;
constexpr unsigned msti_length = 16;

constexpr unsigned type_config = 0x00, type_rst = 0x02, type_tcn = 0x80;
constexpr unsigned version_stp = 0, version_rstp = 2, version_mstp = 3, version_spb = 4;

const code_name version_names[] = {
    {version_stp, "STP 802.1d"},
    {version_rstp, "RSTP 802.1w"},
    {version_mstp, "MSTP 802.1s"},
    {version_spb, "SPB 802.1aq"},
    {0, nullptr},
};
const code_name type_names[] = {
    {type_config, "Config"},
    {type_rst, "Rapid STP"},
    {type_tcn, "Topology Change"},
    {0, nullptr},
};
const code_name flag_names[] = {
    {0x01, "Topology change"},
    {0x02, "Proposal"},
    {0x10, "Learn"},
    {0x20, "Forward"},
    {0x40, "Agreement"},
    {0x80, "Topology change ACK"},
    {0, nullptr},
};
const code_name role_names[] = {
    {0, "Unknown"}, {1, "Alternate"}, {2, "Root"}, {3, "Designated"}, {0, nullptr},
};

// "8000.00:11:22:33:44:55": the 16-bit priority (with the system id
// extension) and the MAC address of a bridge identifier.
const char* bridge_id_string(const uint8_t* id, char* buf, size_t size) {
    std::snprintf(buf, size, "%04x.%02x:%02x:%02x:%02x:%02x:%02x", unsigned(id[0] << 8 | id[1]),
                  id[2], id[3], id[4], id[5], id[6], id[7]);
    return buf;
}

void print_flags(dissector_options* o, unsigned flags, bool rapid) {
    // STP defines only the two topology change bits; the others are RSTP's.
    const unsigned shown = rapid ? flags & ~0x0cu : flags & 0x81u;
    ns_print(o, "Flags [%s]", bits_to_names(flag_names, "none", shown));
    if (rapid) ns_print(o, ", role %s", code_to_name(role_names, "?", (flags >> 2) & 3));
}

// The 35-byte body every BPDU but the TCN shares.
void print_common(dissector_options* o, const fixed_view<config_bpdu_length>& b, bool rapid) {
    char root[40], bridge[40];
    ns_print(o, ", ");
    print_flags(o, b.u8<4>(), rapid);
    ns_print(o, ", root %s, cost %u, bridge %s, port 0x%04x",
             bridge_id_string(b.at<5, 8>(), root, sizeof root), b.be_u32<13>(),
             bridge_id_string(b.at<17, 8>(), bridge, sizeof bridge), b.be_u16<25>());
}

void print_timers(dissector_options* o, const fixed_view<config_bpdu_length>& b) {
    ns_print(o, "\n\tmessage-age %.2fs, max-age %.2fs, hello-time %.2fs, forwarding-delay %.2fs",
             b.be_u16<27>() / 256.0, b.be_u16<29>() / 256.0, b.be_u16<31>() / 256.0,
             b.be_u16<33>() / 256.0);
}

// The MSTI records an MST BPDU of this version 3 length holds, or -1 when
// the length cannot be one.
int msti_count(unsigned v3_length, unsigned left) {
    if (v3_length < mst_fixed_length || v3_length > left ||
        (v3_length - mst_fixed_length) % msti_length)
        return -1;
    return int((v3_length - mst_fixed_length) / msti_length);
}

// MSTP behind the version 1 length, at -v: the MST configuration
// identifier, the CIST fields and the MSTI records.
void print_mstp(dissector_options* o, reader& r, unsigned v3_length) {
    fixed_view<mst_fixed_length> m(nullptr);
    if (!r.view(m)) return trunc(o, "stp");
    char id[40];
    ns_print(o, "\n\tMST config format %u, name '", m.u8<0>());
    (void)print_escaped_zp(o, m.at<1, 32>(), 32, m.at<1, 32>() + 32);
    ns_print(o, "', revision %u, digest 0x", m.be_u16<33>());
    for (unsigned i = 0; i < 16; ++i) ns_print(o, "%02x", m.at<35, 16>()[i]);
    ns_print(o, "\n\tCIST internal root cost %u, CIST bridge %s, CIST remaining hops %u",
             m.be_u32<51>(), bridge_id_string(m.at<55, 8>(), id, sizeof id), m.u8<63>());
    const unsigned records = (v3_length - mst_fixed_length) / msti_length;
    for (unsigned i = 0; i < records; ++i) {
        fixed_view<msti_length> msti(nullptr);
        if (!r.view(msti)) return trunc(o, "stp");
        ns_print(o, "\n\tMSTI %u, ", msti.be_u16<1>() & 0x0fff);
        print_flags(o, msti.u8<0>(), true);
        ns_print(o,
                 ", regional root %s, internal cost %u, bridge priority %u, port priority %u, "
                 "remaining hops %u",
                 bridge_id_string(msti.at<1, 8>(), id, sizeof id), msti.be_u32<9>(),
                 unsigned(msti.u8<13>() >> 4) << 12, unsigned(msti.u8<14>() >> 4) << 4,
                 msti.u8<15>());
    }
}

// A BPDU, and for PVST+ the VLAN TLV behind it.
void bpdu_print(dissector_options* o, const uint8_t* p, unsigned length, bool pvst) {
    reader r(o, p);
    if (length < tcn_bpdu_length) {
        ns_print(o, "STP [length %u < %u]", length, tcn_bpdu_length);
        return;
    }
    // The first four bytes are read again as part of the longer BPDUs.
    fixed_view<tcn_bpdu_length> head(nullptr);
    if (reader peek = r; !peek.view(head)) {
        ns_print(o, "STP ");
        return trunc(o, "stp");
    }
    const unsigned protocol = head.be_u16<0>();
    const unsigned version = head.u8<2>();
    const unsigned type = head.u8<3>();
    if (protocol != 0) {
        ns_print(o, "STP, unknown protocol id 0x%04x, length %u", protocol, length);
        return;
    }
    ns_print(o, "%s%s, %s", pvst ? "PVST+ " : "",
             code_to_name(version_names, "STP version %u", version),
             code_to_name(type_names, "unknown BPDU type 0x%02x", type));
    unsigned needed = 0;
    switch (type) {
        case type_tcn:
            ns_print(o, ", length %u", length);
            return;
        case type_config:
            needed = config_bpdu_length;
            break;
        case type_rst:
            needed = rst_bpdu_length;
            break;
        default:
            ns_print(o, ", length %u", length);
            return;
    }
    if (length < needed) {
        ns_print(o, " [length %u < %u]", length, needed);
        return;
    }
    fixed_view<config_bpdu_length> b(nullptr);
    if (!r.view(b)) {
        ns_print(o, ", ");
        return trunc(o, "stp");
    }
    print_common(o, b, type == type_rst);
    unsigned left = length - config_bpdu_length;
    uint8_t v1_length = 0;
    uint16_t v3_length = 0;
    int mstis = -1;
    if (type == type_rst) {
        if (!r.u8(v1_length)) return trunc(o, "stp");
        --left;
        if (version >= version_mstp) {
            if (left < 2) return (void)ns_print(o, " [no version 3 length]");
            if (!r.be_u16(v3_length)) return trunc(o, "stp");
            left -= 2;
            mstis = msti_count(v3_length, left);
            if (mstis < 0) return (void)ns_print(o, " [bad version 3 length %u]", v3_length);
            ns_print(o, ", %d MSTI%s", mstis, mstis == 1 ? "" : "s");
        }
    }
    ns_print(o, ", length %u", length);
    if (o->verbosity >= 1) {
        print_timers(o, b);
        if (o->verbosity >= 2) {
            // The identifiers apart: 4-bit priority, 12-bit system id
            // extension (the VLAN or MSTI), MAC address.
            for (const uint8_t* id : {b.at<5, 8>(), b.at<17, 8>()})
                ns_print(o,
                         "\n\t%s priority %u, system id extension %u, address "
                         "%02x:%02x:%02x:%02x:%02x:%02x",
                         id == b.at<5, 8>() ? "root" : "bridge", unsigned(id[0] >> 4) << 12,
                         unsigned(id[0] & 0x0f) << 8 | id[1], id[2], id[3], id[4], id[5], id[6],
                         id[7]);
        }
        if (type == type_rst) ns_print(o, ", v1len %u", v1_length);
        if (mstis >= 0) {
            ns_print(o, ", v3len %u", v3_length);
            print_mstp(o, r, v3_length);
            if (r.failed()) return;
        }
    } else if (mstis >= 0 && pvst) {
        if (!r.skip(v3_length)) return trunc(o, "stp");
    }
    if (!pvst) return;
    // PVST+: after the BPDU, type 0 and length 2 hold the originating VLAN.
    const unsigned bpdu_end = unsigned(r.pos() - p);
    if (length < bpdu_end + 6) return;
    uint16_t tlv_type, tlv_length, vlan;
    if (!r.be_u16(tlv_type) || !r.be_u16(tlv_length) || !r.be_u16(vlan)) return trunc(o, "stp");
    if (tlv_type == 0 && tlv_length == 2) ns_print(o, ", vlan %u", vlan);
}

}  // namespace

void stp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    bpdu_print(o, p, length, false);
}

void pvst_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    bpdu_print(o, p, length, true);
}

}  // namespace netsift
