// The link management decoders on built messages: one real-looking message
// per kind, the fields that lie about their length, and every truncation.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "decode.h"
#include "decoders/link/link_management.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

using link_decoder = void (*)(dissector_options*, const uint8_t*, unsigned, unsigned);

std::string run(link_decoder decode, const bytes& message, int verbosity,
                size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.verbosity = verbosity;
    return s.run(
        message,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            const uint8_t* end = o->snap_end;
            decode(o, p, length, unsigned(end - p));
        },
        caplen);
}

// Every cut of the message prints what the whole message printed up to the
// point where the capture stops, then the decoder's marker, and reads
// nothing past the cut (the buffer is exactly the cut's size). A cut before
// the message names itself may print the protocol's bare name instead.
void expect_truncations(link_decoder decode, const bytes& message, const std::string& marker,
                        const std::string& bare = "", int verbosity = 1) {
    const std::string whole = run(decode, message, verbosity);
    for (size_t cut = 0; cut < message.size(); ++cut) {
        const std::string text = run(decode, message, verbosity, cut);
        ASSERT_GE(text.size(), marker.size()) << "cut at " << cut << ": " << text;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << "cut at " << cut << ": " << text;
        const std::string before = text.substr(0, text.size() - marker.size());
        if (!bare.empty() && before == bare) continue;
        EXPECT_EQ(whole.substr(0, before.size()), before) << "cut at " << cut;
    }
}

// ---- LLDP ----------------------------------------------------------------

bytes lldp_tlv(unsigned type, const bytes& value) {
    return builder().be16(uint16_t(type << 9 | value.size())).raw(value);
}
bytes lldp_org(uint32_t oui, uint8_t subtype, const bytes& info) {
    return lldp_tlv(127, builder().be24(oui).u8(subtype).raw(info));
}

bytes lldp_message() {
    return builder()
        .raw(lldp_tlv(1, {4, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}))
        .raw(lldp_tlv(2, builder().u8(5).text("ge-0/0/1")))
        .raw(lldp_tlv(3, {0x00, 0x78}))
        .raw(lldp_tlv(4, builder().text("uplink")))
        .raw(lldp_tlv(5, builder().text("sw1")))
        .raw(lldp_tlv(6, builder().text("Switch OS 1.2")))
        .raw(lldp_tlv(7, {0x00, 0x14, 0x00, 0x04}))
        // IPv4 192.0.2.1, ifIndex 7, OID 1.3.6.1
        .raw(lldp_tlv(8, {5, 1, 192, 0, 2, 1, 2, 0, 0, 0, 7, 3, 0x2b, 0x06, 0x01}))
        .raw(lldp_org(0x0080c2, 1, {0x00, 0x0a}))
        .raw(lldp_org(0x0080c2, 3, builder().be16(10).u8(5).text("users")))
        .raw(lldp_org(0x0080c2, 7, {0x03, 0, 0, 0, 9}))
        .raw(lldp_org(0x00120f, 1, {0x03, 0x6c, 0x01, 0x00, 0x1e}))
        .raw(lldp_org(0x00120f, 4, {0x05, 0xee}))
        .raw(lldp_org(0x00120f, 2, {0x07, 0x01, 0x04, 0x51, 0x00, 0x82, 0x00, 0x82}))
        .raw(lldp_org(0x0012bb, 1, {0x00, 0x33, 0x03}))
        .raw(lldp_org(0x0012bb, 2, {0x01, 0x40, 0x14, 0xae}))
        .raw(lldp_org(0x0012bb, 9, builder().text("Acme")))
        .raw(lldp_org(0x00abcd, 1, {0xde, 0xad}))
        .raw(lldp_tlv(20, {0x01, 0x02}))
        .raw(lldp_tlv(0, {}));
}

TEST(Lldp, EveryTlvKind) {
    const bytes m = lldp_message();
    EXPECT_EQ(run(lldp_print, m, 0),
              "LLDP, length 184, chassis 00:11:22:33:44:55, port 'ge-0/0/1', ttl 120s, name 'sw1'");
    EXPECT_EQ(run(lldp_print, m, 1),
              "LLDP, length 184"
              "\n\tChassis ID TLV (1), length 7: Subtype MAC address (4): 00:11:22:33:44:55"
              "\n\tPort ID TLV (2), length 9: Subtype Interface name (5): 'ge-0/0/1'"
              "\n\tTime to Live TLV (3), length 2: TTL 120s"
              "\n\tPort Description TLV (4), length 6: 'uplink'"
              "\n\tSystem Name TLV (5), length 3: 'sw1'"
              "\n\tSystem Description TLV (6), length 13: 'Switch OS 1.2'"
              "\n\tSystem Capabilities TLV (7), length 4: System [Bridge, Router] (0x0014), "
              "Enabled [Bridge] (0x0004)"
              "\n\tManagement Address TLV (8), length 15: IPv4 192.0.2.1, interface ifIndex 7, "
              "OID 2b 06 01"
              "\n\tOrganization specific TLV (127), length 6: OUI IEEE 802.1 (0x0080c2), Port VLAN "
              "Id Subtype (1): PVID 10"
              "\n\tOrganization specific TLV (127), length 12: OUI IEEE 802.1 (0x0080c2), VLAN name "
              "Subtype (3): VLAN 10, name 'users'"
              "\n\tOrganization specific TLV (127), length 9: OUI IEEE 802.1 (0x0080c2), Link "
              "aggregation Subtype (7): status [supported, enabled], port id 9"
              "\n\tOrganization specific TLV (127), length 9: OUI IEEE 802.3 (0x00120f), MAC/PHY "
              "configuration/status Subtype (1): autonegotiation [supported, enabled], PMD "
              "capability 0x6c01 [10BASE-T hd, 10BASE-T fd, 100BASE-TX hd, 100BASE-TX fd, "
              "1000BASE-T fd], MAU type 1000BASE-T fd (0x001e)"
              "\n\tOrganization specific TLV (127), length 6: OUI IEEE 802.3 (0x00120f), Max frame "
              "size Subtype (4): max frame size 1518"
              "\n\tOrganization specific TLV (127), length 12: OUI IEEE 802.3 (0x00120f), Power via "
              "MDI Subtype (2): MDI power [port class PSE, PSE MDI power supported, PSE MDI power "
              "enabled], PSE pair signal, power class 3, type 2, source 1, priority 1, requested "
              "13.0W, allocated 13.0W"
              "\n\tOrganization specific TLV (127), length 7: OUI TIA (0x0012bb), LLDP-MED "
              "Capabilities Subtype (1): capabilities [LLDP-MED capabilities, network policy, "
              "extended power via MDI-PD, inventory], device type Endpoint Class III"
              "\n\tOrganization specific TLV (127), length 8: OUI TIA (0x0012bb), Network policy "
              "Subtype (2): application Voice, defined policy, tagged, VLAN 10, priority 2, DSCP 46"
              "\n\tOrganization specific TLV (127), length 8: OUI TIA (0x0012bb), Inventory - "
              "manufacturer name Subtype (9): 'Acme'"
              "\n\tOrganization specific TLV (127), length 6: OUI Unknown (0x00abcd), subtype 1"
              "\n\t    0x0000:  dead"
              "\n\tUnknown TLV (20), length 2: "
              "\n\t  0x0000:  0102"
              "\n\tEnd TLV (0), length 0");
    expect_truncations(lldp_print, m, "[|lldp]");
}

TEST(Lldp, LengthsThatLie) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"TLV longer than the PDU", builder().be16(uint16_t(1 << 9 | 40)).raw({4, 1, 2}),
         "LLDP, length 5\n\tChassis ID TLV (1), length 40 [TLV length 40 > 3 left]"},
        {"TTL of one byte", lldp_tlv(3, {0x78}),
         "LLDP, length 3\n\tTime to Live TLV (3), length 1: [bad length 1]"},
        {"management address string longer than the TLV",
         lldp_tlv(8, {20, 1, 192, 0, 2, 1, 2, 0, 0, 0, 7, 0}),
         "LLDP, length 14\n\tManagement Address TLV (8), length 12: [bad length 12]"},
        {"VLAN name longer than its TLV", lldp_org(0x0080c2, 3, {0, 10, 9, 'a'}),
         "LLDP, length 10\n\tOrganization specific TLV (127), length 8: OUI IEEE 802.1 "
         "(0x0080c2), VLAN name Subtype (3): [bad length 4]"},
        {"a lone byte after the last TLV", builder().raw(lldp_tlv(3, {0, 1})).u8(0),
         "LLDP, length 5\n\tTime to Live TLV (3), length 2: TTL 1s [1 trailing bytes]"},
    };
    for (const row& r : rows) EXPECT_EQ(run(lldp_print, r.message, 1), r.expected) << r.what;
}


// ---- CDP -----------------------------------------------------------------

bytes cdp_tlv(uint16_t type, const bytes& value) {
    return builder().be16(type).be16(uint16_t(value.size() + 4)).raw(value);
}

bytes cdp_message() {
    return builder()
        .u8(2).u8(180).be16(0xb1e3)
        .raw(cdp_tlv(0x01, builder().text("sw1.example")))
        .raw(cdp_tlv(0x02, builder().be32(2).raw({1, 1, 0xcc}).be16(4).raw({192, 0, 2, 1})
                               .raw({2, 8, 0xaa, 0xaa, 0x03, 0, 0, 0, 0x86, 0xdd}).be16(16)
                               .raw({0x20, 0x01, 0x0d, 0xb8}).zeros(11).u8(1)))
        .raw(cdp_tlv(0x03, builder().text("Gi0/1")))
        .raw(cdp_tlv(0x04, {0, 0, 0, 0x29}))
        .raw(cdp_tlv(0x05, builder().text("IOS 15.2\nrelease")))
        .raw(cdp_tlv(0x06, builder().text("WS-C2960")))
        .raw(cdp_tlv(0x07, {192, 0, 2, 0, 24}))
        .raw(cdp_tlv(0x09, builder().text("lab")))
        .raw(cdp_tlv(0x0a, {0, 1}))
        .raw(cdp_tlv(0x0b, {1}))
        .raw(cdp_tlv(0x0e, {1, 0, 100}))
        .raw(cdp_tlv(0x10, {0x1d, 0x4c}))
        .raw(cdp_tlv(0x11, {0, 0, 0x05, 0xdc}))
        .raw(cdp_tlv(0x12, {0}))
        .raw(cdp_tlv(0x13, {0}))
        .raw(cdp_tlv(0x14, builder().text("sw1")))
        .raw(cdp_tlv(0x16, builder().be32(1).raw({1, 1, 0xcc}).be16(4).raw({198, 51, 100, 7})))
        .raw(cdp_tlv(0x99, {0xab}));
}

TEST(Cdp, EveryTlvKind) {
    const bytes m = cdp_message();
    EXPECT_EQ(run(cdp_print, m, 0), "CDPv2, ttl 180s, length 200, Device-ID 'sw1.example', Port-ID 'Gi0/1'");
    EXPECT_EQ(run(cdp_print, m, 1),
              "CDPv2, ttl 180s, checksum 0xb1e3, length 200"
              "\n\tDevice-ID (0x01) TLV (1), length 15: 'sw1.example'"
              "\n\tAddress (0x02) TLV (2), length 45: 2 addresses: IPv4 192.0.2.1, IPv6 2001:db8::1"
              "\n\tPort-ID (0x03) TLV (3), length 9: 'Gi0/1'"
              "\n\tCapability (0x04) TLV (4), length 8: (0x00000029): Router, Switch, IGMP"
              "\n\tVersion String (0x05) TLV (5), length 20: 'IOS 15.2^Jrelease'"
              "\n\tPlatform (0x06) TLV (6), length 12: 'WS-C2960'"
              "\n\tPrefixes (0x07) TLV (7), length 9: 192.0.2.0/24"
              "\n\tVTP Management Domain (0x09) TLV (9), length 7: 'lab'"
              "\n\tNative VLAN ID (0x0a) TLV (10), length 6: 1"
              "\n\tDuplex (0x0b) TLV (11), length 5: full"
              "\n\tATA-186 VoIP VLAN assignment (0x0e) TLV (14), length 7: appliance 1, VLAN 100"
              "\n\tpower consumption (0x10) TLV (16), length 6: 7500 mW"
              "\n\tMTU (0x11) TLV (17), length 8: 1500 bytes"
              "\n\tAVVID trust bitmap (0x12) TLV (18), length 5: 0x00"
              "\n\tAVVID untrusted ports CoS (0x13) TLV (19), length 5: 0"
              "\n\tsysName (0x14) TLV (20), length 7: 'sw1'"
              "\n\tManagement Addresses (0x16) TLV (22), length 17: 1 address: IPv4 198.51.100.7"
              "\n\tunknown field type (0x99) TLV (153), length 5: "
              "\n\t  0x0000:  ab");
    EXPECT_NE(run(cdp_print, m, 2).find("\n\t  IOS 15.2\n\t  release"), std::string::npos);
    expect_truncations(cdp_print, m, "[|cdp]");
}

TEST(Cdp, LengthsThatLie) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"TLV length below its header", builder().raw({2, 180, 0, 0}).be16(1).be16(3),
         "CDPv2, ttl 180s, checksum 0x0000, length 8\n\tDevice-ID (0x01) TLV (1), length 3 [bad TLV length 3]"},
        {"TLV longer than the PDU", builder().raw({2, 180, 0, 0}).be16(3).be16(40).text("Gi"),
         "CDPv2, ttl 180s, checksum 0x0000, length 10\n\tPort-ID (0x03) TLV (3), length 40 [bad TLV length 40]"},
        {"address count larger than the list",
         builder().raw({2, 180, 0, 0}).raw(cdp_tlv(0x02, builder().be32(2).raw({1, 1, 0xcc}).be16(4).raw({192, 0, 2, 1}))),
         "CDPv2, ttl 180s, checksum 0x0000, length 21\n\tAddress (0x02) TLV (2), length 17: 2 addresses: IPv4 192.0.2.1 [bad length 13]"},
        {"capabilities of two bytes", builder().raw({1, 60, 0, 0}).raw(cdp_tlv(0x04, {0, 1})),
         "CDPv1, ttl 60s, checksum 0x0000, length 10\n\tCapability (0x04) TLV (4), length 6: [bad length 2]"},
        {"header cut by its own length", bytes{2, 180, 0}, "CDP [length 3 < 4]"},
    };
    for (const row& r : rows) EXPECT_EQ(run(cdp_print, r.message, 1), r.expected) << r.what;
}

// ---- spanning tree ---------------------------------------------------------

bytes bpdu(uint8_t version, uint8_t type, uint8_t flags) {
    builder b;
    b.be16(0).u8(version).u8(type).u8(flags)
        .raw({0x80, 0x0a, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55})  // root
        .be32(20000)
        .raw({0x90, 0x0a, 0x00, 0x66, 0x77, 0x88, 0x99, 0xaa})  // bridge
        .be16(0x8003).be16(256).be16(20 * 256).be16(2 * 256).be16(15 * 256);
    if (type == 0x02) b.u8(0);
    return b;
}

bytes mstp_bpdu() {
    builder b(bpdu(3, 0x02, 0x7c));
    b.be16(64 + 16).u8(0);
    b.text("region1").zeros(32 - 7).be16(3);
    for (int i = 0; i < 16; ++i) b.u8(uint8_t(0xa0 + i));
    b.be32(0).raw({0x80, 0x00, 0x00, 0x66, 0x77, 0x88, 0x99, 0xaa}).u8(20);
    // MSTI 5: forwarding designated port, regional root 6005.00:11:22:33:44:55
    b.u8(0x3c).raw({0x60, 0x05, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}).be32(1000).u8(0x70).u8(0x80).u8(19);
    return b;
}

TEST(SpanningTree, EveryBpduKind) {
    struct row {
        const char* what;
        bytes message;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"STP configuration", bpdu(0, 0x00, 0x81), 1,
         "STP 802.1d, Config, Flags [Topology change, Topology change ACK], root "
         "800a.00:11:22:33:44:55, cost 20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, length 35"
         "\n\tmessage-age 1.00s, max-age 20.00s, hello-time 2.00s, forwarding-delay 15.00s"},
        {"topology change notification", bytes{0, 0, 0, 0x80}, 1, "STP 802.1d, Topology Change, length 4"},
        {"RSTP, root port learning and forwarding with agreement", bpdu(2, 0x02, 0x78), 0,
         "RSTP 802.1w, Rapid STP, Flags [Learn, Forward, Agreement], role Root, root "
         "800a.00:11:22:33:44:55, cost 20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, length 36"},
        {"RSTP proposal from an alternate port", bpdu(2, 0x02, 0x06), 1,
         "RSTP 802.1w, Rapid STP, Flags [Proposal], role Alternate, root 800a.00:11:22:33:44:55, "
         "cost 20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, length 36"
         "\n\tmessage-age 1.00s, max-age 20.00s, hello-time 2.00s, forwarding-delay 15.00s, v1len 0"},
        {"MSTP with one MSTI", mstp_bpdu(), 0,
         "MSTP 802.1s, Rapid STP, Flags [Learn, Forward, Agreement], role Designated, root "
         "800a.00:11:22:33:44:55, cost 20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, 1 MSTI, "
         "length 118"},
        {"MSTP in detail", mstp_bpdu(), 1,
         "MSTP 802.1s, Rapid STP, Flags [Learn, Forward, Agreement], role Designated, root "
         "800a.00:11:22:33:44:55, cost 20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, 1 MSTI, "
         "length 118"
         "\n\tmessage-age 1.00s, max-age 20.00s, hello-time 2.00s, forwarding-delay 15.00s, v1len "
         "0, v3len 80"
         "\n\tMST config format 0, name 'region1', revision 3, digest "
         "0xa0a1a2a3a4a5a6a7a8a9aaabacadaeaf"
         "\n\tCIST internal root cost 0, CIST bridge 8000.00:66:77:88:99:aa, CIST remaining hops 20"
         "\n\tMSTI 5, Flags [Learn, Forward], role Designated, regional root "
         "6005.00:11:22:33:44:55, internal cost 1000, bridge priority 28672, port priority 128, "
         "remaining hops 19"},
        {"unknown BPDU type", bytes{0, 0, 0, 0x44}, 0, "STP 802.1d, unknown BPDU type 0x44, length 4"},
        {"not the spanning tree protocol", bytes{0, 1, 0, 0}, 0, "STP, unknown protocol id 0x0001, length 4"},
        {"configuration BPDU too short", bytes{0, 0, 0, 0, 0, 0}, 0, "STP 802.1d, Config [length 6 < 35]"},
    };
    for (const row& r : rows) EXPECT_EQ(run(stp_print, r.message, r.verbosity), r.expected) << r.what;
    bytes bad_v3 = mstp_bpdu();
    bad_v3[36] = 0;
    bad_v3[37] = 70;  // not 64 plus whole MSTI records
    EXPECT_EQ(run(stp_print, bad_v3, 0),
              "MSTP 802.1s, Rapid STP, Flags [Learn, Forward, Agreement], role Designated, root "
              "800a.00:11:22:33:44:55, cost 20000, bridge 900a.00:66:77:88:99:aa, port 0x8003 [bad "
              "version 3 length 70]");
    expect_truncations(stp_print, mstp_bpdu(), "[|stp]", "STP ");
    expect_truncations(stp_print, bpdu(0, 0, 0), "[|stp]", "STP ");
}

TEST(SpanningTree, PvstCarriesItsVlan) {
    const bytes m = builder(bpdu(0, 0x00, 0x01)).be16(0).be16(2).be16(42);
    EXPECT_EQ(run(pvst_print, m, 0),
              "PVST+ STP 802.1d, Config, Flags [Topology change], root 800a.00:11:22:33:44:55, cost "
              "20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, length 41, vlan 42");
    expect_truncations(pvst_print, m, "[|stp]", "STP ");
}

// ---- slow protocols --------------------------------------------------------

bytes lacp_peer(uint8_t type, uint16_t priority, uint8_t last, uint16_t key, uint16_t port,
                uint8_t state) {
    return builder().u8(type).u8(20).be16(priority).raw({0x02, 0, 0, 0, 0, last}).be16(key)
        .be16(0x80).be16(port).u8(state).zeros(3);
}

bytes lacp_message() {
    return builder().u8(1).u8(1)
        .raw(lacp_peer(1, 32768, 0x01, 13, 5, 0x3d))
        .raw(lacp_peer(2, 100, 0x02, 7, 9, 0x47))
        .u8(3).u8(16).be16(50).zeros(12)
        .u8(0).u8(0);
}

TEST(SlowProtocols, LacpMarkerAndOam) {
    const bytes lacp = lacp_message();
    EXPECT_EQ(run(slow_print, lacp, 0),
              "LACPv1, actor 32768/02:00:00:00:00:01 key 13 port 5, partner 100/02:00:00:00:00:02 "
              "key 7 port 9, length 60");
    EXPECT_EQ(run(slow_print, lacp, 1),
              "LACPv1, length 60"
              "\n\tActor Information TLV (0x01), length 20: Actor system 32768/02:00:00:00:00:01, "
              "key 13, port priority 128, port 5, state 0x3d [Activity, Aggregation, "
              "Synchronization, Collecting, Distributing]"
              "\n\tPartner Information TLV (0x02), length 20: Partner system 100/02:00:00:00:00:02, "
              "key 7, port priority 128, port 9, state 0x47 [Activity, Timeout, Aggregation, "
              "Defaulted]"
              "\n\tCollector Information TLV (0x03), length 16: max delay 50");
    expect_truncations(slow_print, lacp, "[|slow]", "Slow Protocols ");

    const bytes marker = builder().u8(2).u8(1).u8(1).u8(16).be16(5).raw({0x02, 0, 0, 0, 0, 1})
                             .be32(77).be16(0).u8(0).u8(0);
    EXPECT_EQ(run(slow_print, marker, 0), "Markerv1, request port 5, transaction 77, length 20");
    EXPECT_EQ(run(slow_print, marker, 1),
              "Markerv1, length 20\n\tMarker Information TLV (0x01), length 16: requester port 5, "
              "system 02:00:00:00:00:01, transaction 77");

    const bytes oam_info = builder().u8(3).be16(0x0050).u8(0)
                               .u8(1).u8(16).u8(1).be16(2).u8(0).u8(0x1d).be16(1518).be24(0x00000c).be32(9)
                               .u8(0).u8(0);
    EXPECT_EQ(run(slow_print, oam_info, 0), "OAM, Information, Flags [Local Stable, Remote Stable], length 22");
    EXPECT_EQ(run(slow_print, oam_info, 1),
              "OAM, Information, Flags [Local Stable, Remote Stable]"
              "\n\tLocal TLV (0x01), length 16: version 1, revision 2, state multiplexer forwarding "
              "(parser forward), config [Active, Remote-Loopback, Link-Events, Variable-Retrieval], "
              "max PDU 1518, OUI 0x00000c, vendor 0x00000009, length 22");
    const bytes oam_event = builder().u8(3).be16(0x0001).u8(1).be16(12)
                                .u8(2).u8(26).be16(100).be16(10).be32(1).be32(3).be64(40).be32(2)
                                .u8(0).u8(0);
    EXPECT_EQ(run(slow_print, oam_event, 1),
              "OAM, Event Notification, Flags [Link Fault], sequence 12"
              "\n\tErrored Frame Event TLV (0x02), length 26: timestamp 100, window 10, threshold 1, "
              "errors 3, running total 40, event running total 2, length 34");
    expect_truncations(slow_print, oam_event, "[|slow]", "Slow Protocols ");
    EXPECT_EQ(run(slow_print, bytes{3, 0, 0, 4, 1}, 0), "OAM, Loopback Control, Flags [none], Enable, length 5");

    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row lies[] = {
        {"actor TLV of the wrong length", bytes{1, 1, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "LACPv1, length 14\n\tActor Information TLV (0x01), length 12 [bad TLV length 12]"},
        {"TLV past the PDU", bytes{1, 1, 1, 20, 0, 0}, "LACPv1, length 6\n\tActor Information TLV (0x01), length 20 [bad TLV length 20]"},
        {"OAM event TLV of the wrong length", bytes{3, 0, 0, 1, 0, 1, 2, 4, 0, 0},
         "OAM, Event Notification, Flags [none], sequence 1\n\tErrored Frame Event TLV (0x02), "
         "length 4:  [bad TLV length 4], length 10"},
        {"unknown subtype", bytes{9, 1, 2}, "Slow Protocols, unknown subtype 9, length 3\n\t    0x0000:  0102"},
    };
    for (const row& r : lies) EXPECT_EQ(run(slow_print, r.message, 1), r.expected) << r.what;
}

}  // namespace
}  // namespace netsift
