// IEEE 802.2 LLC (ISO/IEC 8802-2) and the SNAP header (IEEE 802, RFC 1042)
// carried by 802.3 frames and other IEEE 802 media, with the IEEE 802.1
// bridged-frame encapsulation (RFC 2684 style PIDs under OUI 00-80-C2).
#include "core/dispatch.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_management.h"
#include "decoders/network/network.h"
#include "decoders/other/stacks.h"
#include "decoders/routing/osi.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned llc_u_header_length = 3;
constexpr unsigned llc_is_header_length = 4;
constexpr unsigned snap_header_length = 5;

constexpr uint8_t sap_snap = 0xaa;
constexpr uint8_t llc_ui = 0x03;
constexpr uint8_t llc_xid = 0xaf;
constexpr uint8_t llc_u_poll = 0x10;
constexpr uint16_t llc_is_poll = 0x100;
// First byte of an XID information field in the IEEE 802.2 basic format.
constexpr uint8_t xid_format_basic = 0x81;

constexpr uint32_t oui_encap_ether = 0x000000;  // RFC 1042
constexpr uint32_t oui_cisco = 0x00000c;
constexpr uint32_t oui_rfc2684 = 0x0080c2;        // IEEE 802.1 bridged frames
constexpr uint32_t oui_bridge_tunnel = 0x0000f8;  // 802.1H
constexpr uint32_t oui_appletalk = 0x080007;

const code_name llc_ig_names[] = {{0, "Individual"}, {1, "Group"}, {0, nullptr}};

const code_name llc_flag_names[] = {
    {0x00, "Command"}, {0x01, "Response"}, {0x10, "Poll"}, {0x11, "Final"},
    {0x100, "Poll"},   {0x101, "Final"},   {0, nullptr},
};

const code_name llc_u_command_names[] = {
    {0x03, "ui"}, {0xe3, "test"},  {0xaf, "xid"},  {0x63, "ua"}, {0x43, "disc"},
    {0x0f, "dm"}, {0x6f, "sabme"}, {0x87, "frmr"}, {0, nullptr},
};

const code_name llc_supervisory_names[] = {
    {0, "Receiver Ready"},
    {1, "Receiver not Ready"},
    {2, "Reject"},
    {0, nullptr},
};

const code_name cisco_pid_names[] = {
    {0x2000, "CDP"},  {0x2003, "VTP"},         {0x2004, "DTP"}, {0x0111, "UDLD"},
    {0x010b, "PVST"}, {0x010c, "VLAN Bridge"}, {0, nullptr},
};

const code_name bridged_pid_names[] = {
    {0x01, "Ethernet + FCS"},
    {0x07, "Ethernet w/o FCS"},
    {0x02, "802.4 + FCS"},
    {0x08, "802.4 w/o FCS"},
    {0x03, "Token Ring + FCS"},
    {0x09, "Token Ring w/o FCS"},
    {0x04, "FDDI + FCS"},
    {0x0a, "FDDI w/o FCS"},
    {0x05, "802.6 + FCS"},
    {0x0b, "802.6 w/o FCS"},
    {0x0e, "BPDU"},
    {0, nullptr},
};

const code_name no_pid_names[] = {{0, nullptr}};

struct oui_pid_table {
    uint32_t oui;
    const code_name* pid_names;
};

// Which registry names the protocol IDs of an OUI; OUIs not listed have none.
constexpr oui_pid_table snap_pid_tables[] = {
    {oui_encap_ether, ethertype_names}, {oui_bridge_tunnel, ethertype_names},
    {oui_appletalk, ethertype_names},   {oui_cisco, cisco_pid_names},
    {oui_rfc2684, bridged_pid_names},
};

const code_name* pid_names_of(uint32_t oui) {
    for (const oui_pid_table& row : snap_pid_tables)
        if (row.oui == oui) return row.pid_names;
    return no_pid_names;
}

void ipx_over_llc(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    if (o->link_header) ns_print(o, "IPX 802.2: ");
    ipx_print(o, p, length);
}

// Payload decoders behind a UI frame, by SAP (DSAP = SSAP). SNAP is handled
// apart because its header is consumed too.
constexpr dispatch_row<link_payload_decoder> ui_sap_table[] = {
    {0x06, without_caplen<ip_print>},
    {0x42, stp_print},
    {0xe0, ipx_over_llc},
    {0xfe, isoclns_print},
};

// Payload decoders behind a SNAP header. Each returns 1 when it decoded the
// payload (or marked it truncated), 0 when nothing was printed for it.
using snap_decoder = int (*)(dissector_options* o, uint16_t pid, const uint8_t* p, unsigned length,
                             unsigned caplen, unsigned bridge_pad);

int snap_ethertype(dissector_options* o, uint16_t pid, const uint8_t* p, unsigned length,
                   unsigned caplen, unsigned) {
    return ethertype_dispatch(o, pid, p, length, caplen);
}

// Bridged frames nest: a frame can hold a bridged frame that holds another,
// 24 bytes a level, so a hostile maximum-size frame would recurse some ten
// thousand levels deep and exhaust the stack. Real bridging stacks a level or
// two; frames nested deeper than this are left undecoded.
constexpr unsigned max_bridged_depth = 32;
thread_local unsigned bridged_depth = 0;

// A bridged 802.3/Ethernet MAC frame, after `bridge_pad` bytes of padding.
int snap_bridged_ether(dissector_options* o, uint16_t, const uint8_t* p, unsigned length,
                       unsigned caplen, unsigned bridge_pad) {
    if (bridged_depth >= max_bridged_depth) return 0;
    if (caplen < bridge_pad || length < bridge_pad || !captured(o, p, bridge_pad)) {
        trunc(o, "snap");
        return 1;
    }
    struct depth_guard {
        depth_guard() { ++bridged_depth; }
        ~depth_guard() { --bridged_depth; }
    } guard;
    (void)ether_print(o, p + bridge_pad, length - bridge_pad, caplen - bridge_pad, nullptr,
                      nullptr);
    return 1;
}

// A SNAP row for a decoder of the link payload form; it always decodes.
template <void (*decode)(dissector_options*, const uint8_t*, unsigned, unsigned)>
int snap_payload(dissector_options* o, uint16_t, const uint8_t* p, unsigned length, unsigned caplen,
                 unsigned) {
    decode(o, p, length, caplen);
    return 1;
}

// Rows by OUI; the row's argument is the protocol ID it needs, or any_pid.
constexpr int32_t any_pid = -1;

// Bridged token ring and FDDI frames have no decoder yet and are shown as
// undecoded SNAP.
// clang-format off
constexpr dispatch_row<snap_decoder> snap_table[] = {
    {oui_encap_ether, snap_ethertype, 0, any_pid},
    {oui_bridge_tunnel, snap_ethertype, 0, any_pid},
    {oui_appletalk, snap_ethertype, 0, 0x809b},
    {oui_cisco, snap_payload<cdp_print>, 0, 0x2000},
    {oui_cisco, snap_payload<dtp_print>, 0, 0x2004},
    {oui_cisco, snap_payload<udld_print>, 0, 0x0111},
    {oui_cisco, snap_payload<vtp_print>, 0, 0x2003},
    {oui_cisco, snap_payload<pvst_print>, 0, 0x010b},
    {oui_cisco, snap_payload<stp_print>, 0, 0x010c},
    {oui_rfc2684, snap_bridged_ether, 0, 0x01},
    {oui_rfc2684, snap_bridged_ether, 0, 0x07},
    {oui_rfc2684, snap_payload<stp_print>, 0, 0x0e},
};
// clang-format on

// "[|llc]" and the captured bytes, shown whatever the payload setting: they
// are all there is of the frame.
void llc_truncated(dissector_options* o, const uint8_t* p, unsigned caplen) {
    trunc(o, "llc");
    o->default_payload_printer(o, p, caplen);
}

}  // namespace

int snap_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
               const uint8_t* src_mac, const uint8_t* dst_mac, unsigned bridge_pad) {
    reader r(o, p);
    fixed_view<snap_header_length> h(p);
    if (length < snap_header_length || caplen < snap_header_length || !r.view(h)) {
        trunc(o, "snap");
        return 1;
    }
    const uint32_t oui = h.be_u24<0>();
    const uint16_t pid = h.be_u16<3>();
    const code_name* pid_names = pid_names_of(oui);
    const unsigned payload_length = length - snap_header_length;
    if (o->link_header) {
        ns_print(o, "oui %s (0x%06x), %s %s (0x%04x), length %u: ",
                 code_to_name(oui_names, "Unknown", oui), oui,
                 oui == oui_encap_ether ? "ethertype" : "pid",
                 code_to_name(pid_names, "Unknown", pid), pid, payload_length);
    }
    const auto* row = dispatch_find_if(snap_table, [&](const auto& candidate) {
        return candidate.holds(oui) && (candidate.arg == any_pid || candidate.arg == pid);
    });
    if (row && row->decode &&
        row->decode(o, pid, r.pos(), payload_length, caplen - snap_header_length, bridge_pad))
        return 1;
    if (o->link_header) return 0;
    if (src_mac && dst_mac)
        ns_print(o, "%s > %s ", etheraddr_string(o, src_mac), etheraddr_string(o, dst_mac));
    if (oui == oui_encap_ether)
        ns_print(o, "SNAP, ethertype %s (0x%04x), length %u: ",
                 code_to_name(ethertype_names, "Unknown", pid), pid, payload_length);
    else
        ns_print(o, "SNAP, oui %s (0x%06x), pid %s (0x%04x), length %u: ",
                 code_to_name(oui_names, "Unknown", oui), oui,
                 code_to_name(pid_names, "Unknown", pid), pid, payload_length);
    return 0;
}

int llc_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen,
              const uint8_t* src_mac, const uint8_t* dst_mac) {
    if (caplen < llc_u_header_length) {
        llc_truncated(o, p, caplen);
        return int(caplen);
    }
    if (length < llc_u_header_length) {
        llc_truncated(o, p, caplen);
        return int(length);
    }
    reader r(o, p);
    fixed_view<llc_u_header_length> h(p);
    if (!r.view(h)) {
        // caplen and snap_end disagree (a caller passed more than is captured).
        llc_truncated(o, p, caplen);
        return int(caplen);
    }
    const uint8_t dsap_field = h.u8<0>();
    const uint8_t ssap_field = h.u8<1>();
    const uint8_t dsap = dsap_field & 0xfe;
    const uint8_t ssap = ssap_field & 0xfe;
    const unsigned is_response = ssap_field & 0x01;
    unsigned control = h.u8<2>();
    const bool u_frame = (control & 0x03) == 0x03;
    unsigned header_length = llc_u_header_length;
    if (!u_frame) {
        // I and S frames carry a second control byte (modulo-128 sequence
        // numbers); the first byte is the low one.
        uint8_t high = 0;
        if (caplen == llc_u_header_length || !r.u8(high)) {
            llc_truncated(o, p, caplen);
            return int(caplen);
        }
        if (length == llc_u_header_length) {
            llc_truncated(o, p, caplen);
            return int(length);
        }
        control |= unsigned(high) << 8;
        header_length = llc_is_header_length;
    }

    if (dsap_field == 0xff && ssap_field == 0xff) {
        // Novell "raw" 802.3: IPX straight after the length field, no LLC
        // header at all (the IPX checksum field is 0xffff).
        if (o->link_header) ns_print(o, "IPX 802.3: ");
        ipx_print(o, p, length);
        return 0;
    }

    if (o->link_header) {
        ns_print(o, "LLC, dsap %s (0x%02x) %s, ssap %s (0x%02x) %s",
                 code_to_name(llc_sap_names, "Unknown", dsap), dsap,
                 code_to_name(llc_ig_names, "", dsap_field & 0x01),
                 code_to_name(llc_sap_names, "Unknown", ssap), ssap,
                 code_to_name(llc_flag_names, "", is_response));
        if (u_frame)
            ns_print(o, ", ctrl 0x%02x: ", control);
        else
            ns_print(o, ", ctrl 0x%04x: ", control);
    }

    const uint8_t* payload = r.pos();
    const unsigned payload_length = length - header_length;
    const unsigned payload_caplen = caplen - header_length;
    if (control == llc_ui && dsap == ssap) {
        if (dsap == sap_snap) {
            if (snap_print(o, payload, payload_length, payload_caplen, src_mac, dst_mac, 2))
                return int(header_length + snap_header_length);
            return -int(header_length + snap_header_length);
        }
        if (const auto* row = dispatch_find(ui_sap_table, dsap); row && row->decode) {
            row->decode(o, payload, payload_length, payload_caplen);
            return int(header_length);
        }
    }

    if (!o->link_header) {
        if (dsap == ssap) {
            const char* name = code_to_name(llc_sap_names, "Unknown DSAP 0x%02x", dsap);
            if (src_mac && dst_mac)
                ns_print(o, "%s > %s %s ", etheraddr_string(o, src_mac),
                         etheraddr_string(o, dst_mac), name);
            else
                ns_print(o, "%s ", name);
        } else {
            const char* ssap_name = code_to_name(llc_sap_names, "Unknown SSAP 0x%02x", ssap);
            const char* dsap_name = code_to_name(llc_sap_names, "Unknown DSAP 0x%02x", dsap);
            if (src_mac && dst_mac)
                ns_print(o, "%s %s > %s %s ", etheraddr_string(o, src_mac), ssap_name,
                         etheraddr_string(o, dst_mac), dsap_name);
            else
                ns_print(o, "%s > %s ", ssap_name, dsap_name);
        }
    }

    if (u_frame) {
        const unsigned command = control & ~unsigned(llc_u_poll);
        ns_print(o, "Unnumbered, %s, Flags [%s], length %u",
                 code_to_name(llc_u_command_names, "%02x", command),
                 code_to_name(llc_flag_names, "?", (control & llc_u_poll) | is_response), length);
        if (command == llc_xid) {
            // An XID in the basic format: format identifier, the classes of
            // LLC service and the receive window.
            reader xid = reader(payload, o->snap_end).sub(payload_caplen);
            fixed_view<3> info(nullptr);
            if (xid.view(info) && info.u8<0>() == xid_format_basic) {
                ns_print(o, ": %02x %02x", info.u8<1>(), info.u8<2>());
                return int(header_length);
            }
        }
        return -int(header_length);
    }
    if ((control & 0x01) == 0) {
        ns_print(o, "Information, send seq %u, rcv seq %u, Flags [%s], length %u",
                 (control >> 1) & 0x7f, control >> 9,
                 code_to_name(llc_flag_names, "?", (control & llc_is_poll) | is_response), length);
        return -int(header_length);
    }
    ns_print(o, "Supervisory, %s, rcv seq %u, Flags [%s], length %u",
             code_to_name(llc_supervisory_names, "?", (control >> 2) & 3), control >> 9,
             code_to_name(llc_flag_names, "?", (control & llc_is_poll) | is_response), length);
    return int(header_length);
}

}  // namespace netsift
