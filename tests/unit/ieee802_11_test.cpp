#include "decoders/link/ieee802_11.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/packet_entry.h"
#include "decode.h"
#include "decoder_fixtures.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::echo_ip;
using support::echo_text;
using support::mac;
using support::recording_payload_printer;

const mac sta = support::mac_addr("00:11:22:33:44:55");
const mac ap = support::mac_addr("66:77:88:99:aa:bb");
const mac bcast = support::mac_addr("ff:ff:ff:ff:ff:ff");
const mac far_src = support::mac_addr("02:00:00:00:00:04");
const std::string sta_s = "00:11:22:33:44:55";
const std::string ap_s = "66:77:88:99:aa:bb";
const std::string bcast_s = "ff:ff:ff:ff:ff:ff";
const std::string far_s = "02:00:00:00:00:04";

bytes mac_bytes(const mac& a) {
    return bytes(a.begin(), a.end());
}

bytes element(uint8_t id, const bytes& value) {
    return builder().u8(id).u8(uint8_t(value.size())).raw(value);
}
bytes ssid(const std::string& s) {
    return element(0, bytes(s.begin(), s.end()));
}

// A management frame DA, SA, BSSID; fc_high holds the flag bits (To DS ...).
bytes mgmt(unsigned subtype, const bytes& body, uint8_t fc_high = 0, const mac& da = bcast,
           const mac& sa = sta, const mac& bssid = ap, uint16_t duration = 0) {
    return builder()
        .u8(uint8_t(subtype << 4))
        .u8(fc_high)
        .le16(duration)
        .raw(mac_bytes(da))
        .raw(mac_bytes(sa))
        .raw(mac_bytes(bssid))
        .le16(0x1230)
        .raw(body);
}

// Beacon and probe response fixed fields: time stamp, interval, capability.
bytes beacon_fixed(uint16_t capability) {
    return builder().raw({1, 2, 3, 4, 5, 6, 7, 8}).le16(100).le16(capability);
}

// A data frame: fc_high has the DS bits and flags; a4 only with both DS bits.
bytes data(unsigned subtype, uint8_t fc_high, const bytes& payload, bool qos_field = false,
           uint16_t qos = 0) {
    builder b;
    b.u8(uint8_t(0x08 | subtype << 4)).u8(fc_high).le16(44);
    b.raw(mac_bytes(ap)).raw(mac_bytes(sta)).raw(mac_bytes(bcast)).le16(0x0010);
    if ((fc_high & 3) == 3) b.raw(mac_bytes(far_src));
    if (qos_field) b.le16(qos);
    return b.raw(payload);
}

bytes snap(uint16_t ether_type, const bytes& payload) {
    return builder().raw({0xaa, 0xaa, 0x03, 0, 0, 0}).be16(ether_type).raw(payload);
}

// An EAPOL-Key frame of the 4-way handshake (802.1X version 2), opaque here.
const bytes eapol = builder().u8(2).u8(3).be16(4).raw({2, 0, 0x8a, 0});

struct flags {
    int e = 0, v = 0, H = 0, suppress = 0;
};

struct wlan_run {
    std::string text;
    unsigned consumed;
};

wlan_run run(const bytes& frame, flags f = {}, size_t caplen = size_t(-1), bool pad = false,
             unsigned fcs = 0) {
    support::decode_session s;
    s.opts.link_header = f.e;
    s.opts.verbosity = f.v;
    s.opts.detect_mesh_header = f.H;
    s.opts.suppress_default_payload = f.suppress;
    s.opts.default_payload_printer = recording_payload_printer;
    if (caplen > frame.size()) caplen = frame.size();
    unsigned consumed = 0;
    std::string text = s.run(
        frame,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            consumed = ieee802_11_print(o, p, length, unsigned(caplen), pad, fcs);
        },
        caplen);
    return {text, consumed};
}

struct row {
    const char* what;
    bytes frame;
    flags f;
    std::string expected;
};

void check(const row* rows, size_t n) {
    for (size_t i = 0; i < n; i++)
        EXPECT_EQ(run(rows[i].frame, rows[i].f).text, rows[i].expected) << rows[i].what;
}

TEST(Ieee80211, ManagementFrames) {
    const bytes rates = element(1, {0x82, 0x84, 0x0b, 0x16});
    // A full beacon: SSID, rates, DS, TIM, country, ERP, RSN, extended rates,
    // HT capabilities and a vendor element; only the first three print.
    const bytes full_beacon = builder()
                                  .raw(beacon_fixed(0x0011))
                                  .raw(ssid("ab"))
                                  .raw(rates)
                                  .raw(element(3, {6}))
                                  .raw(element(5, {0, 1, 0, 0}))
                                  .raw(element(7, {'D', 'E', ' ', 1, 13, 20}))
                                  .raw(element(42, {0}))
                                  .raw(element(48, bytes(20, 1)))
                                  .raw(element(50, {0x0c, 0x12, 0x18, 0x60}))
                                  .raw(element(45, bytes(26, 0)))
                                  .raw(element(221, {0x00, 0x50, 0xf2, 2, 1}))
                                  .raw(ssid("second"))
                                  .raw(element(3, {11}));
    const bytes auth_fields = builder().le16(0).le16(1).le16(0);
    const row rows[] = {
        {"beacon with a full element set",
         mgmt(8, full_beacon),
         {},
         "Beacon (ab) [1.0* 2.0* 5.5 11.0 Mbit] ESS CH: 6, PRIVACY"},
        {"IBSS beacon, no channel, no privacy",
         mgmt(8, builder().raw(beacon_fixed(0x0002)).raw(ssid("adhoc"))),
         {},
         "Beacon (adhoc) IBSS"},
        {"beacon SSID with unprintable bytes",
         mgmt(8, builder().raw(beacon_fixed(1)).raw(element(0, {'a', 0x07, 'b'}))),
         {},
         "Beacon (a^Gb) ESS"},
        {"probe request with an empty SSID", mgmt(4, ssid("")), {}, "Probe Request ()"},
        {"probe request with SSID and rates",
         mgmt(4, builder().raw(ssid("lab")).raw(element(1, {0x0c, 0x98}))),
         {},
         "Probe Request (lab) [6.0 12.0* Mbit]"},
        {"probe response",
         mgmt(5,
              builder().raw(beacon_fixed(0x0011)).raw(ssid("lab")).raw(rates).raw(element(3, {1})),
              0, sta, ap, ap),
         {},
         "Probe Response (lab) [1.0* 2.0* 5.5 11.0 Mbit] CH: 1, PRIVACY"},
        {"DS element of length 2 is not a channel",
         mgmt(5, builder().raw(beacon_fixed(0)).raw(element(3, {1, 2}))),
         {},
         "Probe Response"},
        {"authentication open system, request",
         mgmt(11, auth_fields),
         {},
         "Authentication (Open System)-1: Successful"},
        {"authentication open system, response",
         mgmt(11, builder().le16(0).le16(2).le16(0)),
         {},
         "Authentication (Open System)-2: "},
        {"authentication shared key, challenge",
         mgmt(11, builder().le16(1).le16(2).le16(0).raw(element(16, bytes(128, 0x33)))),
         {},
         "Authentication (Shared Key)-2 [Challenge Text] "},
        {"authentication shared key, third frame",
         mgmt(11, builder().le16(1).le16(3).le16(15)),
         {},
         "Authentication (Shared Key)-3 [Challenge Text] Authentication rejected because of "
         "challenge failure"},
        {"authentication algorithm 5",
         mgmt(11, builder().le16(5).le16(1).le16(13)),
         {},
         "Authentication (Reserved)-1: Responding station does not support the specified "
         "authentication algorithm "},
        {"association request",
         mgmt(0, builder().le16(0x0431).le16(10).raw(ssid("lab")).raw(rates)),
         {},
         "Assoc Request (lab) [1.0* 2.0* 5.5 11.0 Mbit]"},
        {"association response, privacy",
         mgmt(1, builder().le16(0x0010).le16(0).le16(0xc001).raw(rates)),
         {},
         "Assoc Response AID(1) : PRIVACY : Successful"},
        {"association response, status 51",
         mgmt(1, builder().le16(0).le16(51).le16(0xc002)),
         {},
         "Assoc Response AID(2) :: n/a"},
        {"reassociation request",
         mgmt(2, builder().le16(1).le16(10).raw(mac_bytes(far_src)).raw(ssid("lab"))),
         {},
         "ReAssoc Request (lab) AP : " + far_s},
        {"reassociation response",
         mgmt(3, builder().le16(1).le16(17).le16(0xc003)),
         {},
         "ReAssoc Response AID(3) :: Association denied because AP is unable to handle "
         "additionalassociated stations"},
        {"disassociation, reason 8",
         mgmt(10, builder().le16(8)),
         {},
         "Disassociation: Disassociated because sending station is leaving (or has left) BSS"},
        {"disassociation, reason 46", mgmt(10, builder().le16(46)), {}, "Disassociation: Reserved"},
        {"deauthentication names its sender",
         mgmt(12, builder().le16(1)),
         {},
         "DeAuthentication (" + sta_s + "): Unspecified reason"},
        {"deauthentication with -e",
         mgmt(12, builder().le16(1)),
         {.e = 1},
         "BSSID:" + ap_s + " DA:" + bcast_s + " SA:" + sta_s +
             " DeAuthentication: Unspecified reason"},
        {"action: block ack request",
         mgmt(13, builder().u8(3).u8(0).raw({1, 2, 3})),
         {},
         "Action (" + sta_s + "): BA ADDBA Request"},
        {"action: block ack, unknown code",
         mgmt(13, builder().u8(3).u8(5)),
         {},
         "Action (" + sta_s + "): BA Act#5"},
        {"action: spectrum management",
         mgmt(13, builder().u8(0).u8(4)),
         {},
         "Action (" + sta_s + "): Spectrum Management Act#4"},
        {"action: HT",
         mgmt(13, builder().u8(7).u8(1)),
         {},
         "Action (" + sta_s + "): HT MIMOPwrSave"},
        {"action: mesh",
         mgmt(13, builder().u8(13).u8(10)),
         {},
         "Action (" + sta_s + "): MeshAction TBTT Adjustment Response"},
        {"action: multihop",
         mgmt(13, builder().u8(14).u8(1)),
         {},
         "Action (" + sta_s + "): MultiohopAction Proxy Update Confirmation"},
        {"action: self-protected",
         mgmt(13, builder().u8(15).u8(0)),
         {},
         "Action (" + sta_s + "): SelfprotectAction Act#0"},
        {"action: vendor",
         mgmt(13, builder().u8(127).u8(9)),
         {},
         "Action (" + sta_s + "): Vendor Act#9"},
        {"action: reserved category",
         mgmt(13, builder().u8(200).u8(1)),
         {.e = 1},
         "BSSID:" + ap_s + " DA:" + bcast_s + " SA:" + sta_s + " Action: Reserved(200) Act#1"},
        {"ATIM", mgmt(9, {}), {}, "ATIM"},
        {"unhandled subtype", mgmt(14, {1, 2}), {}, "Unhandled Management subtype(e)"},
        {"protected management frame",
         mgmt(12, {0x01, 0x02, 0x03, 0xc5, 9, 9}, 0x40),
         {},
         "DeAuthentication IV:30201 Pad 5 KeyID 3"},
    };
    check(rows, std::size(rows));
}

TEST(Ieee80211, BrokenManagementBodies) {
    const row rows[] = {
        {"SSID of 33 bytes",
         mgmt(4, builder().raw(element(1, {2})).raw(element(0, bytes(33, 'a')))),
         {},
         "Probe Request [1.0 Mbit][|802.11]"},
        {"rates element of 17",
         mgmt(8, builder().raw(beacon_fixed(1)).raw(ssid("x")).raw(element(1, bytes(17, 2)))),
         {},
         "Beacon (x) ESS[|802.11]"},
        {"TIM of 255",
         mgmt(8, builder().raw(beacon_fixed(1)).raw(element(5, bytes(255, 0)))),
         {},
         "Beacon ESS[|802.11]"},
        {"challenge text of 254",
         mgmt(0, builder().le16(0).le16(0).raw(ssid("s")).raw(element(16, bytes(254, 0)))),
         {},
         "Assoc Request (s)[|802.11]"},
        {"element length past the frame",
         mgmt(4, builder().raw(ssid("ok")).u8(1).u8(8).raw({2, 4})),
         {},
         "Probe Request (ok)[|802.11]"},
        {"lone element ID byte",
         mgmt(4, builder().raw(ssid("ok")).u8(1)),
         {},
         "Probe Request (ok)[|802.11]"},
        {"fixed fields short", mgmt(11, builder().le16(0).le16(1)), {}, "Authentication[|802.11]"},
        {"beacon without its fixed fields", mgmt(8, bytes(11, 0)), {}, "Beacon[|802.11]"},
        {"protected body without an IV", mgmt(13, {1, 2}, 0x40), {}, "Action[|802.11]"},
    };
    check(rows, std::size(rows));
}

// A header line of every control frame.
bytes ctrl(unsigned subtype, const bytes& rest, uint16_t duration = 0x0123, uint8_t fc_high = 0) {
    return builder()
        .u8(uint8_t(0x04 | subtype << 4))
        .u8(fc_high)
        .le16(duration)
        .raw(mac_bytes(ap))
        .raw(rest);
}

TEST(Ieee80211, ControlFrames) {
    const bytes ta = mac_bytes(sta);
    const bytes bar_rest = builder().raw(ta).le16(0x0004).le16(0x0120);
    const bytes ba_rest = builder().raw(ta).le16(0x0004).le16(0x0120).raw(bytes(8, 0xff));
    const bytes wrapper_rest = builder().le16(0x00d4).le32(0);
    const row rows[] = {
        {"RTS", ctrl(11, ta), {}, "Request-To-Send TA:" + sta_s + " "},
        {"RTS with -e", ctrl(11, ta), {.e = 1}, "RA:" + ap_s + " TA:" + sta_s + " Request-To-Send"},
        {"CTS", ctrl(12, {}), {}, "Clear-To-Send RA:" + ap_s + " "},
        {"CTS with -e -v", ctrl(12, {}), {.e = 1, .v = 1}, "291us RA:" + ap_s + " Clear-To-Send"},
        {"ACK", ctrl(13, {}), {}, "Acknowledgment RA:" + ap_s + " "},
        {"PS-Poll", ctrl(10, ta, 0xc005), {}, "Power Save-Poll AID(c005)"},
        {"PS-Poll with -e -v: no duration",
         ctrl(10, ta, 0xc005, 0x10),
         {.e = 1, .v = 1},
         "Pwr Mgmt BSSID:" + ap_s + " TA:" + sta_s + " Power Save-Poll AID(c005)"},
        {"CF-End", ctrl(14, ta), {}, "CF-End RA:" + ap_s + " "},
        {"CF-End+CF-Ack with -e",
         ctrl(15, ta),
         {.e = 1},
         "RA:" + ap_s + " BSSID:" + sta_s + " CF-End+CF-Ack"},
        {"BAR", ctrl(8, bar_rest), {}, "BAR RA:" + ap_s + " TA:" + sta_s + " CTL(4) SEQ(288) "},
        {"BAR with -e",
         ctrl(8, bar_rest),
         {.e = 1},
         " RA:" + ap_s + " TA:" + sta_s + " CTL(4) SEQ(288) BAR"},
        {"BA", ctrl(9, ba_rest), {}, "BA RA:" + ap_s + " "},
        {"control wrapper", ctrl(7, wrapper_rest), {.e = 1, .v = 1}, "291us Control Wrapper"},
        {"subtype 3", ctrl(3, ta), {}, "unknown 802.11 ctrl frame subtype (3)"},
        {"frame type 3",
         builder().u8(0x0c).u8(0).raw(bytes(30, 0)),
         {},
         "unknown 802.11 frame type (3)"},
    };
    check(rows, std::size(rows));
    EXPECT_EQ(run(ctrl(11, ta)).consumed, 16u);
    EXPECT_EQ(run(ctrl(13, {})).consumed, 10u);
    EXPECT_EQ(run(ctrl(3, ta)).consumed, 0u);
}

TEST(Ieee80211, HeaderFlagsWithVerbose) {
    // Every flag bit: More Fragments, Retry, Pwr Mgmt, More Data, Protected, Order.
    const bytes frame = mgmt(9, {4, 3, 2, 0x41}, 0xfc, bcast, sta, ap, 314);
    const std::string addresses = "BSSID:" + ap_s + " DA:" + bcast_s + " SA:" + sta_s;
    EXPECT_EQ(run(frame, {.e = 1, .v = 1}).text,
              "More Data More Fragments Pwr Mgmt Retry Strictly Ordered Protected 314us " +
                  addresses + " ATIM IV:20304 Pad 1 KeyID 1");
    EXPECT_EQ(run(frame, {.e = 1}).text, addresses + " ATIM IV:20304 Pad 1 KeyID 1");
    EXPECT_EQ(run(mgmt(9, {}, 0x08), {.e = 1, .v = 1}).text, "Retry 0us " + addresses + " ATIM");
}

TEST(Ieee80211, DataFrames) {
    const bytes ip_payload = snap(0x0800, echo_ip());
    // The undecoded payload (LAT, which has no decoder) is shown from the LLC
    // header on.
    const std::string eapol_snap = "SNAP, ethertype LAT (0x6004), length 8: [payload 16 from aa]";
    const row rows[] = {
        {"data to the DS, IPv4", data(0, 0x01, ip_payload), {}, "IP " + echo_text},
        {"QoS data, IPv4", data(8, 0x01, ip_payload, true, 0x0006), {}, "IP " + echo_text},
        {"QoS data with -e",
         data(8, 0x01, ip_payload, true),
         {.e = 1},
         "CF +QoS BSSID:" + ap_s + " SA:" + sta_s + " DA:" + bcast_s +
             " LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet "
             "(0x000000), ethertype IPv4 (0x0800), length 84: " +
             echo_text},
        // The LLC layer names the frame's source and destination by the DS bits.
        {"undecoded payload, no DS bits",
         data(8, 0x00, snap(0x6004, eapol), true),
         {},
         sta_s + " > " + ap_s + " " + eapol_snap},
        {"undecoded payload from the DS",
         data(8, 0x02, snap(0x6004, eapol), true),
         {},
         bcast_s + " > " + ap_s + " " + eapol_snap},
        {"undecoded payload to the DS",
         data(8, 0x01, snap(0x6004, eapol), true),
         {},
         sta_s + " > " + bcast_s + " " + eapol_snap},
        {"four-address undecoded payload",
         data(8, 0x03, snap(0x6004, eapol), true),
         {},
         far_s + " > " + bcast_s + " " + eapol_snap},
        {"four-address with -e",
         data(0, 0x03, snap(0x6004, eapol)),
         {.e = 1, .suppress = 1},
         "RA:" + ap_s + " TA:" + sta_s + " DA:" + bcast_s + " SA:" + far_s +
             " LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet "
             "(0x000000), ethertype LAT (0x6004), length 8: "},
        {"no DS bits with -e",
         data(0, 0x00, {}),
         {.e = 1},
         "DA:" + ap_s + " SA:" + sta_s + " BSSID:" + bcast_s + " [|llc][payload 0 from 00]"},
        {"from the DS with -e",
         data(0, 0x02, {}),
         {.e = 1},
         "DA:" + ap_s + " BSSID:" + sta_s + " SA:" + bcast_s + " [|llc][payload 0 from 00]"},
        {"CF-Ack data",
         data(1, 0x01, ip_payload),
         {.e = 1, .suppress = 1},
         "CF Ack BSSID:" + ap_s + " SA:" + sta_s + " DA:" + bcast_s +
             " LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet "
             "(0x000000), ethertype IPv4 (0x0800), length 84: " +
             echo_text},
        {"CF-Poll null function",
         data(6, 0x01, {}),
         {.e = 1},
         "CF Poll BSSID:" + ap_s + " SA:" + sta_s + " DA:" + bcast_s + " "},
        {"CF-Ack+CF-Poll null function",
         data(7, 0x01, {}),
         {.e = 1},
         "CF Ack/Poll BSSID:" + ap_s + " SA:" + sta_s + " DA:" + bcast_s + " "},
        {"null function prints nothing", data(4, 0x11, {}), {}, ""},
        {"QoS null", data(12, 0x11, {}, true), {}, ""},
        {"protected data",
         data(8, 0x41, {0x10, 0x20, 0x30, 0x40, 1, 2, 3, 4}, true),
         {},
         "Data IV:302010 Pad 0 KeyID 1"},
        {"protected data without an IV", data(0, 0x41, {0x10, 0x20}), {}, "Data[|802.11]"},
        {"undecoded LLC payload",
         data(0, 0x01, {0xf0, 0xf0, 0x03, 1, 2, 3}),
         {},
         sta_s + " > " + bcast_s +
             " NetBeui Unnumbered, ui, Flags [Command], length 6[payload 6 from f0]"},
    };
    check(rows, std::size(rows));
    // Data frames count the LLC header as link header.
    EXPECT_EQ(run(data(8, 0x01, ip_payload, true)).consumed, 26u + 8u);
    EXPECT_EQ(run(data(0, 0x03, snap(0x888e, eapol))).consumed, 30u + 8u);
    EXPECT_EQ(run(data(4, 0x01, {})).consumed, 24u);
}

TEST(Ieee80211, PaddingAndFcs) {
    // With the pad flag a 26-byte QoS header is followed by 2 bytes of padding.
    const bytes padded =
        builder().raw(data(8, 0x01, {}, true)).raw({0xee, 0xee}).raw(snap(0x0800, echo_ip()));
    wlan_run got = run(padded, {}, size_t(-1), true);
    EXPECT_EQ(got.text, "IP " + echo_text);
    EXPECT_EQ(got.consumed, 28u + 8u);
    // Without the flag the padding is taken as the LLC header.
    EXPECT_NE(run(padded).text, "IP " + echo_text);

    // The FCS is never handed to the payload.
    const bytes frame =
        builder().raw(data(0, 0x01, {0xf0, 0xf0, 0x03, 9, 9, 9})).raw({0xde, 0xad, 0xbe, 0xef});
    EXPECT_EQ(run(frame, {}, size_t(-1), false, 4).text,
              sta_s + " > " + bcast_s +
                  " NetBeui Unnumbered, ui, Flags [Command], length 6[payload 6 from f0]");
    EXPECT_EQ(run(frame).text,
              sta_s + " > " + bcast_s +
                  " NetBeui Unnumbered, ui, Flags [Command], length 10[payload 10 from f0]");
    // A capture that stops inside the FCS, or a wire length below it.
    EXPECT_EQ(run(frame, {}, frame.size() - 2, false, 4).text,
              sta_s + " > " + bcast_s +
                  " NetBeui Unnumbered, ui, Flags [Command], length 6[payload 6 from f0]");
    EXPECT_EQ(run(bytes{0x08, 0x01, 0}, {}, size_t(-1), false, 4).text, "[|802.11]");
}

TEST(Ieee80211, MeshControlHeader) {
    const bytes mesh_a4 = builder().u8(1).u8(31).le32(0x01020304).raw(mac_bytes(far_src));
    const bytes mesh_a5 = builder().u8(2).u8(5).le32(7).raw(mac_bytes(far_src)).raw(mac_bytes(sta));
    const bytes mesh_a6 = builder()
                              .u8(3)
                              .u8(5)
                              .le32(7)
                              .raw(mac_bytes(far_src))
                              .raw(mac_bytes(sta))
                              .raw(mac_bytes(ap));
    const bytes mesh_none = builder().u8(0).u8(1).le32(9);
    const bytes payload = snap(0x0800, echo_ip());
    const std::string rest =
        "RA:" + ap_s + " TA:" + sta_s + " DA:" + bcast_s + " SA:" + far_s + " ";
    const row rows[] = {
        {"AE 0",
         data(8, 0x03, builder().raw(mesh_none).raw(payload), true),
         {.e = 1, .H = 1, .suppress = 1},
         "MeshData (AE 0 TTL 1 seq 9) CF +QoS " + rest +
             "LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet "
             "(0x000000), ethertype IPv4 (0x0800), length 84: " +
             echo_text},
        {"AE 1",
         data(8, 0x03, builder().raw(mesh_a4).raw(payload), true),
         {.e = 1, .H = 1, .suppress = 1},
         "MeshData (AE 1 TTL 31 seq 16909060 A4:" + far_s + ") CF +QoS " + rest +
             "LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet "
             "(0x000000), ethertype IPv4 (0x0800), length 84: " +
             echo_text},
        {"AE 2",
         data(8, 0x03, builder().raw(mesh_a5).raw(payload), true),
         {.H = 1},
         "IP " + echo_text},
        {"AE 3",
         data(8, 0x03, builder().raw(mesh_a6).raw(payload), true),
         {.e = 1, .v = 1, .H = 1, .suppress = 1},
         "44us MeshData (AE 3 TTL 5 seq 7 A4:" + far_s + " A5:" + sta_s + " A6:" + ap_s +
             ") CF +QoS " + rest +
             "LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet "
             "(0x000000), ethertype IPv4 (0x0800), length 84: (tos 0x0, ttl 64, id 1, offset 0, "
             "flags [DF], proto ICMP (1), length 84)\n    " +
             echo_text},
        {"without -H the mesh header is payload",
         data(8, 0x03, builder().raw(mesh_none).raw(payload), true),
         {},
         far_s + " > " + bcast_s +
             " Null Supervisory, Reject, rcv seq 0, Flags [Response], length 98"},
        {"a first byte with high bits set is no mesh header",
         data(8, 0x01, payload, true),
         {.H = 1},
         "IP " + echo_text},
    };
    check(rows, std::size(rows));
    // A mesh header longer than the capture.
    const bytes cut = builder().raw(data(8, 0x03, {}, true)).u8(3).raw(bytes(10, 0));
    wlan_run got = run(cut, {.H = 1});
    EXPECT_EQ(got.text, "[|802.11]");
    EXPECT_EQ(got.consumed, 32u + 24u);
    EXPECT_EQ(run(data(8, 0x03, builder().raw(mesh_a4).raw(payload), true), {.H = 1}).consumed,
              32u + 12u + 8u);
}

TEST(Ieee80211, ShortFrames) {
    EXPECT_EQ(run(bytes{}).text, "[|802.11]");
    EXPECT_EQ(run(bytes{0x80}).text, "[|802.11]");
    EXPECT_EQ(run(bytes{0x80}).consumed, 1u);
    // Too short for its address form: the header length is returned.
    struct short_row {
        const char* what;
        bytes frame;
        unsigned header;
    };
    const short_row rows[] = {
        {"management", mgmt(8, beacon_fixed(1)), 24},
        {"three-address data", data(0, 0x01, snap(0x0800, echo_ip())), 24},
        {"four-address data", data(0, 0x03, snap(0x0800, echo_ip())), 30},
        {"QoS data", data(8, 0x01, snap(0x0800, echo_ip()), true), 26},
        {"four-address QoS data", data(8, 0x03, snap(0x0800, echo_ip()), true), 32},
        {"BAR", ctrl(8, builder().raw(mac_bytes(sta)).le16(4).le16(5)), 20},
        {"CTS", ctrl(12, {}), 10},
    };
    for (const short_row& r : rows) {
        for (size_t k = 2; k < r.header; k++) {
            wlan_run got = run(r.frame, {.e = 1, .v = 1}, k);
            EXPECT_EQ(got.text, "[|802.11]") << r.what << " caplen " << k;
            EXPECT_EQ(got.consumed, r.header) << r.what << " caplen " << k;
        }
    }
}

// Every prefix of each frame, in a buffer of exactly that size: the text is
// what the whole frame prints up to where the capture stops, then a marker.
TEST(Ieee80211, TruncationSweep) {
    const bytes beacon = mgmt(8, builder()
                                     .raw(beacon_fixed(0x0011))
                                     .raw(ssid("ab"))
                                     .raw(element(1, {0x82, 0x84}))
                                     .raw(element(3, {6})));
    const bytes qos_ip = data(8, 0x01, snap(0x0800, echo_ip()), true);
    const bytes mesh = data(
        8, 0x03, builder().u8(2).u8(5).le32(7).raw(bytes(12, 1)).raw(snap(0x888e, eapol)), true);
    for (const bytes* frame : {&beacon, &qos_ip, &mesh}) {
        const std::string full = run(*frame, {.e = 1, .v = 1, .H = 1}).text;
        for (size_t k = 0; k < frame->size(); k++) {
            const std::string got = run(*frame, {.e = 1, .v = 1, .H = 1}, k).text;
            const size_t cut = got.find("[|");
            // A management frame prints what its element walk found before
            // the marker; a data frame's text only grows with the capture.
            if (frame == &beacon) {
                EXPECT_NE(cut, std::string::npos) << "caplen " << k << ": " << got;
            }
            if (frame == &qos_ip) {
                EXPECT_EQ(full.compare(0, std::min(cut, got.size()), got, 0, cut), 0)
                    << "caplen " << k << ": " << got;
            }
            if (k < 24) {
                EXPECT_EQ(got, "[|802.11]") << "caplen " << k;
            }
        }
    }
    EXPECT_EQ(run(beacon, {}, 24 + 11).text, "Beacon[|802.11]");
    EXPECT_EQ(run(beacon, {}, 24 + 12).text, "Beacon ESS, PRIVACY[|802.11]");
    EXPECT_EQ(run(beacon, {}, 24 + 12 + 4).text, "Beacon (ab) ESS, PRIVACY[|802.11]");
    EXPECT_EQ(run(beacon, {}, 24 + 12 + 4 + 4).text,
              "Beacon (ab) [1.0* 2.0* Mbit] ESS, PRIVACY[|802.11]");
}

TEST(Ieee80211, LinkType) {
    support::decode_session s;
    EXPECT_EQ(
        s.packet(105, mgmt(12, builder().le16(3))),
        "DeAuthentication (" + sta_s +
            "): Deauthenticated because sending station is leaving (or has left) IBSS or ESS");
    EXPECT_EQ(find_link_decoder(105), &ieee802_11_link_print);
}

}  // namespace
}  // namespace netsift
