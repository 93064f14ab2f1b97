// The link management decoders on built messages: one real-looking message
// per kind, the fields that lie about their length, and every truncation.
#include "decoders/link/link_management.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "decode.h"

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
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker)
            << "cut at " << cut << ": " << text;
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
    EXPECT_EQ(
        run(lldp_print, m, 1),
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
        .u8(2)
        .u8(180)
        .be16(0xa32d)
        .raw(cdp_tlv(0x01, builder().text("sw1.example")))
        .raw(cdp_tlv(0x02, builder()
                               .be32(2)
                               .raw({1, 1, 0xcc})
                               .be16(4)
                               .raw({192, 0, 2, 1})
                               .raw({2, 8, 0xaa, 0xaa, 0x03, 0, 0, 0, 0x86, 0xdd})
                               .be16(16)
                               .raw({0x20, 0x01, 0x0d, 0xb8})
                               .zeros(11)
                               .u8(1)))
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
        .raw(cdp_tlv(0x19, builder().be16(1).be16(2).be32(15400).be32(7000)))
        .raw(cdp_tlv(0x1a, builder().be16(1).be16(2).be32(15400).be32(15400)))
        .raw(cdp_tlv(0x99, {0xab}));
}

TEST(Cdp, EveryTlvKind) {
    const bytes m = cdp_message();
    EXPECT_EQ(run(cdp_print, m, 0),
              "CDPv2, ttl 180s, length 232, Device-ID 'sw1.example', Port-ID 'Gi0/1'");
    EXPECT_EQ(run(cdp_print, m, 1),
              "CDPv2, ttl 180s, checksum 0xa32d (correct), length 232"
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
              "\n\tPower Requested (0x19) TLV (25), length 16: request id 1, management id 2, "
              "requested 15400 mW 7000 mW"
              "\n\tPower Available (0x1a) TLV (26), length 16: request id 1, management id 2, "
              "available 15400 mW, management level 15400 mW"
              "\n\tunknown field type (0x99) TLV (153), length 5: "
              "\n\t  0x0000:  ab");
    EXPECT_NE(run(cdp_print, m, 2).find("\n\t  IOS 15.2\n\t  release"), std::string::npos);
    // The checksum is judged only over a PDU that is all there.
    bytes wrong = m;
    wrong[3] ^= 1;
    EXPECT_EQ(run(cdp_print, wrong, 1).substr(0, 71),
              "CDPv2, ttl 180s, checksum 0xa32c (incorrect, should be 0xa32d), length ");
    EXPECT_EQ(run(cdp_print, m, 1, 40).substr(0, 45),
              "CDPv2, ttl 180s, checksum 0xa32d, length 232\n");
    expect_truncations(cdp_print, m, "[|cdp]", "", 0);
}

TEST(Cdp, LengthsThatLie) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"TLV length below its header", builder().raw({2, 180, 0, 0}).be16(1).be16(3),
         "CDPv2, ttl 180s, checksum 0x0000 (incorrect, should be 0xfd47), length 8\n\tDevice-ID "
         "(0x01) TLV (1), length 3 [bad TLV length 3]"},
        {"TLV longer than the PDU", builder().raw({2, 180, 0, 0}).be16(3).be16(40).text("Gi"),
         "CDPv2, ttl 180s, checksum 0x0000 (incorrect, should be 0xb5b7), length 10\n\tPort-ID "
         "(0x03) TLV (3), length 40 [bad TLV length 40]"},
        {"address count larger than the list",
         builder()
             .raw({2, 180, 0, 0})
             .raw(cdp_tlv(0x02, builder().be32(2).raw({1, 1, 0xcc}).be16(4).raw({192, 0, 2, 1}))),
         "CDPv2, ttl 180s, checksum 0x0000 (incorrect, should be 0x2b72), length 21\n\tAddress "
         "(0x02) TLV (2), length 17: 2 addresses: IPv4 192.0.2.1 [bad length 13]"},
        {"capabilities of two bytes", builder().raw({1, 60, 0, 0}).raw(cdp_tlv(0x04, {0, 1})),
         "CDPv1, ttl 60s, checksum 0x0000 (incorrect, should be 0xfeb8), length 10\n\tCapability "
         "(0x04) TLV (4), length 6: [bad length 2]"},
        {"header cut by its own length", bytes{2, 180, 0}, "CDP [length 3 < 4]"},
    };
    for (const row& r : rows) EXPECT_EQ(run(cdp_print, r.message, 1), r.expected) << r.what;
}

// ---- spanning tree ---------------------------------------------------------

bytes bpdu(uint8_t version, uint8_t type, uint8_t flags) {
    builder b;
    b.be16(0)
        .u8(version)
        .u8(type)
        .u8(flags)
        .raw({0x80, 0x0a, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55})  // root
        .be32(20000)
        .raw({0x90, 0x0a, 0x00, 0x66, 0x77, 0x88, 0x99, 0xaa})  // bridge
        .be16(0x8003)
        .be16(256)
        .be16(20 * 256)
        .be16(2 * 256)
        .be16(15 * 256);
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
    b.u8(0x3c)
        .raw({0x60, 0x05, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
        .be32(1000)
        .u8(0x70)
        .u8(0x80)
        .u8(19);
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
        {"topology change notification", bytes{0, 0, 0, 0x80}, 1,
         "STP 802.1d, Topology Change, length 4"},
        {"RSTP, root port learning and forwarding with agreement", bpdu(2, 0x02, 0x78), 0,
         "RSTP 802.1w, Rapid STP, Flags [Learn, Forward, Agreement], role Root, root "
         "800a.00:11:22:33:44:55, cost 20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, length "
         "36"},
        {"RSTP proposal from an alternate port", bpdu(2, 0x02, 0x06), 1,
         "RSTP 802.1w, Rapid STP, Flags [Proposal], role Alternate, root 800a.00:11:22:33:44:55, "
         "cost 20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, length 36"
         "\n\tmessage-age 1.00s, max-age 20.00s, hello-time 2.00s, forwarding-delay 15.00s, v1len "
         "0"},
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
        {"unknown BPDU type", bytes{0, 0, 0, 0x44}, 0,
         "STP 802.1d, unknown BPDU type 0x44, length 4"},
        {"not the spanning tree protocol", bytes{0, 1, 0, 0}, 0,
         "STP, unknown protocol id 0x0001, length 4"},
        {"configuration BPDU too short", bytes{0, 0, 0, 0, 0, 0}, 0,
         "STP 802.1d, Config [length 6 < 35]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(run(stp_print, r.message, r.verbosity), r.expected) << r.what;
    EXPECT_NE(
        run(stp_print, bpdu(0, 0, 0), 2)
            .find("\n\troot priority 32768, system id extension 10, address 00:11:22:33:44:55"
                  "\n\tbridge priority 36864, system id extension 10, address 00:66:77:88:99:aa"),
        std::string::npos);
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
    EXPECT_EQ(
        run(pvst_print, m, 0),
        "PVST+ STP 802.1d, Config, Flags [Topology change], root 800a.00:11:22:33:44:55, cost "
        "20000, bridge 900a.00:66:77:88:99:aa, port 0x8003, length 41, vlan 42");
    expect_truncations(pvst_print, m, "[|stp]", "STP ");
}

// ---- slow protocols --------------------------------------------------------

bytes lacp_peer(uint8_t type, uint16_t priority, uint8_t last, uint16_t key, uint16_t port,
                uint8_t state) {
    return builder()
        .u8(type)
        .u8(20)
        .be16(priority)
        .raw({0x02, 0, 0, 0, 0, last})
        .be16(key)
        .be16(0x80)
        .be16(port)
        .u8(state)
        .zeros(3);
}

bytes lacp_message() {
    return builder()
        .u8(1)
        .u8(1)
        .raw(lacp_peer(1, 32768, 0x01, 13, 5, 0x3d))
        .raw(lacp_peer(2, 100, 0x02, 7, 9, 0x47))
        .u8(3)
        .u8(16)
        .be16(50)
        .zeros(12)
        .u8(0)
        .u8(0);
}

TEST(SlowProtocols, LacpMarkerAndOam) {
    const bytes lacp = lacp_message();
    EXPECT_EQ(run(slow_print, lacp, 0),
              "LACPv1, actor 32768/02:00:00:00:00:01 key 13 port 5, partner 100/02:00:00:00:00:02 "
              "key 7 port 9, length 60");
    EXPECT_EQ(
        run(slow_print, lacp, 1),
        "LACPv1, length 60"
        "\n\tActor Information TLV (0x01), length 20: Actor system 32768/02:00:00:00:00:01, "
        "key 13, port priority 128, port 5, state 0x3d [Activity, Aggregation, "
        "Synchronization, Collecting, Distributing]"
        "\n\tPartner Information TLV (0x02), length 20: Partner system 100/02:00:00:00:00:02, "
        "key 7, port priority 128, port 9, state 0x47 [Activity, Timeout, Aggregation, "
        "Defaulted]"
        "\n\tCollector Information TLV (0x03), length 16: max delay 50");
    expect_truncations(slow_print, lacp, "[|slow]", "Slow Protocols ");

    const bytes marker = builder()
                             .u8(2)
                             .u8(1)
                             .u8(1)
                             .u8(16)
                             .be16(5)
                             .raw({0x02, 0, 0, 0, 0, 1})
                             .be32(77)
                             .be16(0)
                             .u8(0)
                             .u8(0);
    EXPECT_EQ(run(slow_print, marker, 0), "Markerv1, request port 5, transaction 77, length 20");
    EXPECT_EQ(run(slow_print, marker, 1),
              "Markerv1, length 20\n\tMarker Information TLV (0x01), length 16: requester port 5, "
              "system 02:00:00:00:00:01, transaction 77");

    const bytes oam_info = builder()
                               .u8(3)
                               .be16(0x0050)
                               .u8(0)
                               .u8(1)
                               .u8(16)
                               .u8(1)
                               .be16(2)
                               .u8(0)
                               .u8(0x1d)
                               .be16(1518)
                               .be24(0x00000c)
                               .be32(9)
                               .u8(0)
                               .u8(0);
    EXPECT_EQ(run(slow_print, oam_info, 0),
              "OAM, Information, Flags [Local Stable, Remote Stable], length 22");
    EXPECT_EQ(
        run(slow_print, oam_info, 1),
        "OAM, Information, Flags [Local Stable, Remote Stable]"
        "\n\tLocal TLV (0x01), length 16: version 1, revision 2, state multiplexer forwarding "
        "(parser forward), config [Active, Remote-Loopback, Link-Events, Variable-Retrieval], "
        "max PDU 1518, OUI 0x00000c, vendor 0x00000009, length 22");
    const bytes oam_event = builder()
                                .u8(3)
                                .be16(0x0001)
                                .u8(1)
                                .be16(12)
                                .u8(2)
                                .u8(26)
                                .be16(100)
                                .be16(10)
                                .be32(1)
                                .be32(3)
                                .be64(40)
                                .be32(2)
                                .u8(0)
                                .u8(0);
    EXPECT_EQ(
        run(slow_print, oam_event, 1),
        "OAM, Event Notification, Flags [Link Fault], sequence 12"
        "\n\tErrored Frame Event TLV (0x02), length 26: timestamp 100, window 10, threshold 1, "
        "errors 3, running total 40, event running total 2, length 34");
    expect_truncations(slow_print, oam_event, "[|slow]", "Slow Protocols ");
    EXPECT_EQ(run(slow_print, bytes{3, 0, 0, 4, 1}, 0),
              "OAM, Loopback Control, Flags [none], Enable, length 5");

    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row lies[] = {
        {"actor TLV of the wrong length", bytes{1, 1, 1, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "LACPv1, length 14\n\tActor Information TLV (0x01), length 12 [bad TLV length 12]"},
        {"TLV past the PDU", bytes{1, 1, 1, 20, 0, 0},
         "LACPv1, length 6\n\tActor Information TLV (0x01), length 20 [bad TLV length 20]"},
        {"OAM event TLV of the wrong length", bytes{3, 0, 0, 1, 0, 1, 2, 4, 0, 0},
         "OAM, Event Notification, Flags [none], sequence 1\n\tErrored Frame Event TLV (0x02), "
         "length 4:  [bad TLV length 4], length 10"},
        {"unknown subtype", bytes{9, 1, 2},
         "Slow Protocols, unknown subtype 9, length 3\n\t    0x0000:  0102"},
    };
    for (const row& r : lies) EXPECT_EQ(run(slow_print, r.message, 1), r.expected) << r.what;
}

// ---- CFM -------------------------------------------------------------------

bytes cfm_ccm() {
    builder b;
    b.u8(5 << 5).u8(1).u8(0x84).u8(70).be32(1234).be16(17);
    // MAID: MD name "op1" as a string, short MA name VID 100, zero padding.
    b.u8(4).u8(3).text("op1").u8(1).u8(2).be16(100).zeros(48 - 9);
    b.zeros(16);
    b.u8(2).be16(1).u8(2);  // port status Up
    b.u8(4).be16(1).u8(1);  // interface status Up
    b.u8(1).be16(9).u8(6).u8(4).raw({0, 0x11, 0x22, 0x33, 0x44, 0x55}).u8(0);  // sender id
    b.u8(0);
    return b;
}

TEST(Cfm, ContinuityLoopbackLinktrace) {
    const bytes ccm = cfm_ccm();
    EXPECT_EQ(
        run(cfm_print, ccm, 0),
        "CFMv0 Continuity Check Message, MD Level 5, length 95, Flags [RDI], interval 1s, seq "
        "1234, MEP-ID 17");
    EXPECT_EQ(
        run(cfm_print, ccm, 1),
        "CFMv0 Continuity Check Message, MD Level 5, length 95, Flags [RDI], interval 1s, seq "
        "1234, MEP-ID 17"
        "\n\tMD Name Format string (4), MD Name 'op1'"
        "\n\tMA Name-Format Primary VID (1), MA Name 100"
        "\n\tPort status TLV (0x02), length 1: Up"
        "\n\tInterface status TLV (0x04), length 1: Up"
        "\n\tSender ID TLV (0x01), length 9: Chassis-ID Type MAC address (4), Chassis-ID "
        "00:11:22:33:44:55");
    expect_truncations(cfm_print, ccm, "[|cfm]", "CFM ");

    const bytes lbm =
        builder().u8(0).u8(3).u8(0).u8(4).be32(99).u8(3).be16(4).raw({1, 2, 3, 4}).u8(0);
    EXPECT_EQ(run(cfm_print, lbm, 1),
              "CFMv0 Loopback Message, MD Level 0, length 16, transaction 99"
              "\n\tData TLV (0x03), length 4: "
              "\n\t  0x0000:  0102 0304");
    const bytes ltm = builder()
                          .u8(7 << 5)
                          .u8(5)
                          .u8(0x80)
                          .u8(17)
                          .be32(5)
                          .u8(64)
                          .raw({0, 0x11, 0x22, 0x33, 0x44, 0x55})
                          .raw({0, 0x66, 0x77, 0x88, 0x99, 0xaa})
                          .u8(7)
                          .be16(8)
                          .be16(1)
                          .raw({0, 0x11, 0x22, 0x33, 0x44, 0x55})
                          .u8(0);
    EXPECT_EQ(
        run(cfm_print, ltm, 1),
        "CFMv0 Linktrace Message, MD Level 7, length 33, Flags [Use-FDB-only], transaction 5, "
        "ttl 64, original 00:11:22:33:44:55, target 00:66:77:88:99:aa"
        "\n\tLTM Egress Identifier TLV (0x07), length 8: id 1, MAC 00:11:22:33:44:55");
    expect_truncations(cfm_print, ltm, "[|cfm]", "CFM ");
    const bytes ltr = builder()
                          .u8(7 << 5)
                          .u8(4)
                          .u8(0x60)
                          .u8(6)
                          .be32(5)
                          .u8(63)
                          .u8(1)
                          .u8(5)
                          .be16(7)
                          .u8(1)
                          .raw({0, 0x66, 0x77, 0x88, 0x99, 0xaa})
                          .u8(0);
    EXPECT_EQ(run(cfm_print, ltr, 1),
              "CFMv0 Linktrace Reply, MD Level 7, length 21, Flags [FwdYes, Terminal MEP], "
              "transaction 5, ttl 63, RlyHit"
              "\n\tReply Ingress TLV (0x05), length 7: IngOK, MAC 00:66:77:88:99:aa");

    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row lies[] = {
        {"first TLV offset past the PDU", bytes{0, 3, 0, 40, 0, 0, 0, 1},
         "CFMv0 Loopback Message, MD Level 0, length 8 [first TLV offset 40 > 4]"},
        {"CCM whose fields do not fit its offset", bytes{0, 1, 4, 10, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0},
         "CFMv0 Continuity Check Message, MD Level 0, length 14 [first TLV offset 10 < 70]"},
        {"TLV past the PDU", bytes{0, 3, 0, 4, 0, 0, 0, 1, 3, 0, 9, 1},
         "CFMv0 Loopback Message, MD Level 0, length 12, transaction 1\n\tData TLV (0x03), length "
         "9 "
         "[bad TLV length 9]"},
        {"Y.1731 delay measurement",
         builder().raw({0x20, 47, 0, 32}).be32(100).be32(5).zeros(24).u8(0),
         "CFMv0 Delay Measurement Message, MD Level 1, length 37, TxTimeStampf 100.000000005, "
         "RxTimeStampf 0.000000000, TxTimeStampb 0.000000000, RxTimeStampb 0.000000000"},
        {"Y.1731 one-way delay whose offset cannot hold its stamps",
         bytes{0x20, 45, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0},
         "CFMv0 One-way Delay Measurement, MD Level 1, length 12 [first TLV offset 8 < 16]"},
        {"Y.1731 loss measurement",
         builder().raw({0x20, 43, 0, 12}).be32(10).be32(20).be32(30).u8(0),
         "CFMv0 Loss Measurement Message, MD Level 1, length 17, TxFCf 10, RxFCf 20, TxFCb 30"},
        {"Y.1731 synthetic loss reply",
         builder().raw({0x20, 54, 0, 16}).be16(1).be16(2).be32(3).be32(4).be32(5).u8(0),
         "CFMv0 Synthetic Loss Reply, MD Level 1, length 21, source MEP 1, responder MEP 2, test "
         "id "
         "3, TxFCf 4, TxFCb 5"},
        {"Y.1731 alarm indication", bytes{0xe0, 33, 0x06, 0, 0},
         "CFMv0 Alarm Indication Signal, MD Level 7, length 5, period 1min"},
        {"Y.1731 test signal with its Test TLV",
         builder().raw({0x20, 37, 0, 4}).be32(8).u8(32).be16(3).raw({1, 0xaa, 0xbb}).u8(0),
         "CFMv0 Test Signal, MD Level 1, length 15, seq 8\n\tTest TLV (0x20), length 3: pattern "
         "Null signal with CRC-32\n\t  0x0000:  01aa bb"},
        {"Y.1731 ring protection, fields in hex", bytes{0x20, 40, 0, 4, 1, 2, 3, 4, 0},
         "CFMv0 Ring Automatic Protection Switching, MD Level 1, length 9, Flags 0x00\n\t  0x0000: "
         " 0102 0304"},
        {"a later version", bytes{0x01, 1, 0, 0},
         "CFMv1 Continuity Check Message, MD Level 0, length 4"},
    };
    for (const row& r : lies) EXPECT_EQ(run(cfm_print, r.message, 1), r.expected) << r.what;
    expect_truncations(
        cfm_print,
        builder().raw({0x20, 47, 0, 32}).be32(100).be32(5).zeros(24).raw({3, 0, 1, 7, 0}), "[|cfm]",
        "CFM ");
}

// ---- Cisco UDLD, VTP, DTP, VQP ---------------------------------------------

bytes cisco_tlv(uint16_t type, const bytes& value) {
    return builder().be16(type).be16(uint16_t(value.size() + 4)).raw(value);
}

TEST(CiscoLinkProtocols, Udld) {
    const bytes probe =
        builder()
            .u8(1 << 5 | 1)
            .u8(0x01)
            .be16(0x1234)
            .raw(cisco_tlv(1, builder().text("FOX123")))
            .raw(cisco_tlv(2, builder().text("Gi0/1")))
            .raw(cisco_tlv(3, builder().be32(1).be16(3).text("SW2").be16(5).text("Gi0/2")))
            .raw(cisco_tlv(4, {7}))
            .raw(cisco_tlv(5, {5}))
            .raw(cisco_tlv(6, builder().text("sw1")))
            .raw(cisco_tlv(7, {0, 0, 0, 42}));
    EXPECT_EQ(run(udld_print, probe, 0),
              "UDLDv1, Code Probe message (1), Flags [RT] (0x01), length 68, Device-ID 'FOX123', "
              "Port-ID 'Gi0/1'");
    EXPECT_EQ(run(udld_print, probe, 1),
              "UDLDv1, Code Probe message (1), Flags [RT] (0x01), length 68"
              "\n\tChecksum 0x1234 (unverified)"
              "\n\tDevice-ID TLV (0x01), length 10: 'FOX123'"
              "\n\tPort-ID TLV (0x02), length 9: 'Gi0/1'"
              "\n\tEcho TLV (0x03), length 20: 1 pair: device 'SW2' port 'Gi0/2'"
              "\n\tMessage Interval TLV (0x04), length 5: 7s"
              "\n\tTimeout Interval TLV (0x05), length 5: 5s"
              "\n\tDevice Name TLV (0x06), length 7: 'sw1'"
              "\n\tSequence Number TLV (0x07), length 8: 42");
    expect_truncations(udld_print, probe, "[|udld]", "UDLD ");
    EXPECT_EQ(run(udld_print, builder().raw({0x21, 0, 0, 0}).be16(1).be16(30), 1),
              "UDLDv1, Code Probe message (1), Flags [none] (0x00), length 8\n\tChecksum 0x0000 "
              "(unverified)\n\tDevice-ID TLV (0x01), length 30 [bad TLV length 30]");
}

TEST(CiscoLinkProtocols, Vtp) {
    builder summary;
    summary.u8(1)
        .u8(1)
        .u8(0)
        .u8(3)
        .text("lab")
        .zeros(29)
        .be32(17)
        .raw({192, 0, 2, 9})
        .text("930301120000")
        .zeros(16);
    EXPECT_EQ(run(vtp_print, summary, 1),
              "VTPv1, Message Summary advertisement (0x01), length 72, domain 'lab', followers 0, "
              "config revision 17"
              "\n\tupdater 192.0.2.9, timestamp '930301120000', MD5 digest "
              "0x00000000000000000000000000000000");
    expect_truncations(vtp_print, summary, "[|vtp]", "VTP ");
    builder subset;
    subset.u8(2).u8(2).u8(1).u8(3).text("lab").zeros(29).be32(17);
    // VLAN 10 "users", Ethernet, operational, MTU 1500, SAID 100010, one TLV
    subset.u8(24)
        .u8(0)
        .u8(1)
        .u8(5)
        .be16(10)
        .be16(1500)
        .be32(100010)
        .text("users")
        .zeros(3)
        .u8(3)
        .u8(1)
        .be16(1);
    EXPECT_EQ(run(vtp_print, subset, 1),
              "VTPv2, Message Subset advertisement (0x02), length 64, domain 'lab', seq 1, config "
              "revision 17"
              "\n\t  VLAN 10, Ethernet, Operational, MTU 1500, SAID 0x000186aa, name 'users', "
              "Spanning-Tree Protocol Type 1");
    expect_truncations(vtp_print, subset, "[|vtp]", "VTP ");
    subset.put_be16(40, 0x0800);  // a VLAN info length of 8 cannot hold the fixed fields
    EXPECT_EQ(run(vtp_print, subset, 1),
              "VTPv2, Message Subset advertisement (0x02), length 64, domain 'lab', seq 1, config "
              "revision 17\n\t  [bad VLAN info length 8]");
    const bytes request = builder().u8(1).u8(3).u8(0).u8(3).text("lab").zeros(29).be16(1);
    EXPECT_EQ(run(vtp_print, request, 0),
              "VTPv1, Message Advertisement request (0x03), length 38, domain 'lab', start VLAN 1");
}

TEST(CiscoLinkProtocols, Dtp) {
    const bytes m = builder()
                        .u8(1)
                        .raw(cisco_tlv(1, builder().text("lab").u8(0)))
                        .raw(cisco_tlv(2, {0x03}))
                        .raw(cisco_tlv(3, {0xa5}))
                        .raw(cisco_tlv(4, {0x00, 0x11, 0x22, 0x33, 0x44, 0x55}));
    EXPECT_EQ(run(dtp_print, m, 0),
              "DTPv1, length 29, domain 'lab', status 0x03 (access/desirable), type 0xa5 "
              "(operational 5, administrative 5), neighbor 00:11:22:33:44:55");
    EXPECT_EQ(run(dtp_print, m, 1),
              "DTPv1, length 29"
              "\n\tDomain TLV (0x0001), length 8: 'lab'"
              "\n\tStatus TLV (0x0002), length 5: 0x03 (access/desirable)"
              "\n\tDTP type TLV (0x0003), length 5: 0xa5 (operational 5, administrative 5)"
              "\n\tNeighbor TLV (0x0004), length 10: 00:11:22:33:44:55");
    expect_truncations(dtp_print, m, "[|dtp]", "DTP ");
}

void vqp(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    vqp_print(o, p, length);
}

TEST(CiscoLinkProtocols, Vqp) {
    const bytes join = builder()
                           .u8(1)
                           .u8(1)
                           .u8(0)
                           .u8(4)
                           .be32(0x1001)
                           .be32(0x0c01)
                           .be16(4)
                           .raw({192, 0, 2, 5})
                           .be32(0x0c02)
                           .be16(5)
                           .text("Fa0/1")
                           .be32(0x0c04)
                           .be16(3)
                           .text("lab")
                           .be32(0x0c08)
                           .be16(6)
                           .raw({0, 0x11, 0x22, 0x33, 0x44, 0x55});
    EXPECT_EQ(run(vqp, join, 0),
              "VQPv1, Request, Join, error No error, seq 0x00001001, items 4, length 50");
    EXPECT_EQ(run(vqp, join, 1),
              "VQPv1, Request, Join, error No error, seq 0x00001001, items 4, length 50"
              "\n\tClient IP address Object (0x00000c01), length 4: 192.0.2.5"
              "\n\tPort Name Object (0x00000c02), length 5: 'Fa0/1'"
              "\n\tVTP Domain Object (0x00000c04), length 3: 'lab'"
              "\n\tMAC Address Object (0x00000c08), length 6: 00:11:22:33:44:55");
    expect_truncations(vqp, join, "[|vqp]", "VQP ");
    EXPECT_EQ(run(vqp, builder().raw({1, 2, 3, 1}).be32(1).be32(0x0c03).be16(20).text("v"), 1),
              "VQPv1, Response, Join, error Access denied, seq 0x00000001, items 1, length 15"
              "\n\tVLAN Name Object (0x00000c03), length 20 [bad object length 20]");
}

// ---- MPCP and RRCP ---------------------------------------------------------

TEST(Mpcp, EveryMessage) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"discovery gate", builder().be16(2).be32(1000).u8(0x19).be32(2000).be16(64).be16(16000),
         "MPCP, Opcode Gate (0x0002), length 15, 1 grant, discovery, sync time 16000"
         "\n\tTimestamp 1000 ticks\n\tGrant #1: start 2000, length 64, force report"},
        {"report of two queues", builder().be16(3).be32(7).u8(1).u8(0x05).be16(100).be16(300),
         "MPCP, Opcode Report (0x0003), length 12, 1 queue set\n\tTimestamp 7 ticks"
         "\n\tQueue set #1, bitmap 0x05: Q0 100 Q2 300"},
        {"register request", builder().be16(4).be32(7).u8(1).u8(4),
         "MPCP, Opcode Register Request (0x0004), length 8, flags Register, pending grants "
         "4\n\tTimestamp 7 ticks"},
        {"register", builder().be16(5).be32(7).be16(0x11).u8(3).be16(16000).u8(4),
         "MPCP, Opcode Register (0x0005), length 12, assigned port 17, flags ACK, sync time 16000, "
         "echoed pending grants 4\n\tTimestamp 7 ticks"},
        {"register ack", builder().be16(6).be32(7).u8(1).be16(0x11).be16(16000),
         "MPCP, Opcode Register ACK (0x0006), length 11, flags ACK, echoed assigned port 17, "
         "echoed "
         "sync time 16000\n\tTimestamp 7 ticks"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(run(mpcp_print, r.message, 1), r.expected) << r.what;
        expect_truncations(mpcp_print, r.message, "[|mpcp]", "MPCP ");
    }
}

TEST(Rrcp, QueriesAndReplies) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"hello", bytes{0x01, 0x00, 0x79, 0x23}, "RRCP, hello query, authkey 0x2379, length 4"},
        {"hello reply",
         builder()
             .raw({0x01, 0x80, 0x79, 0x23, 3, 1, 0, 0x11, 0x22, 0x33, 0x44, 0x55})
             .le16(0x2316)
             .le32(0x10ec8316),
         "RRCP, hello reply, authkey 0x2379, downlink port 3, uplink port 1, uplink "
         "00:11:22:33:44:55, chip 0x2316, vendor 0x10ec8316, length 18"},
        {"get", bytes{0x01, 0x01, 0x79, 0x23, 0x00, 0x02},
         "RRCP, get query, authkey 0x2379, register 0x0200, length 6"},
        {"set", builder().raw({0x01, 0x02, 0x79, 0x23, 0x00, 0x02}).le32(0xff),
         "RRCP, set query, authkey 0x2379, register 0x0200, value 0x000000ff, length 10"},
        {"loop detection", bytes{0x03, 0x00}, "RRCP loop detection, length 2"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(run(rrcp_print, r.message, 0), r.expected) << r.what;
        expect_truncations(rrcp_print, r.message, "[|rrcp]", "RRCP ", 0);
    }
}

// ---- the rows that lead to the decoders -------------------------------------

const support::mac station = support::mac_addr("00:11:22:33:44:55");
const support::mac group = support::mac_addr("01:80:c2:00:00:0e");

// An IEEE 802.3 frame with the given LLC header and payload.
bytes frame_802_3(const bytes& llc_and_payload) {
    return support::ether_frame(group, station, uint16_t(llc_and_payload.size()), llc_and_payload);
}
bytes snap_frame(uint32_t oui, uint16_t pid, const bytes& payload) {
    return frame_802_3(builder().raw({0xaa, 0xaa, 0x03}).be24(oui).be16(pid).raw(payload));
}

// The first words each row's frame prints.
TEST(LinkManagementDispatch, EveryRowReachesItsDecoder) {
    const bytes tcn = {0, 0, 0, 0x80};
    struct row {
        const char* what;
        bytes frame;
        std::string starts;
    };
    const row rows[] = {
        {"LLDP", support::ether_frame(group, station, 0x88cc, lldp_message()), "LLDP, length 184"},
        {"slow protocols", support::ether_frame(group, station, 0x8809, lacp_message()),
         "LACPv1, actor"},
        {"MPCP",
         support::ether_frame(group, station, 0x8808, builder().be16(4).be32(1).u8(1).u8(0)),
         "MPCP, Opcode Register Request"},
        {"CFM", support::ether_frame(group, station, 0x8902, cfm_ccm()), "CFMv0 Continuity Check"},
        {"CFM on its early EtherType", support::ether_frame(group, station, 0xabcd, cfm_ccm()),
         "CFMv0 Continuity Check"},
        {"RRCP", support::ether_frame(group, station, 0x8899, bytes{0x01, 0x00, 0x79, 0x23}),
         "RRCP, hello query"},
        {"STP on LLC", frame_802_3(builder().raw({0x42, 0x42, 0x03}).raw(tcn)),
         "STP 802.1d, Topology Change"},
        {"CDP", snap_frame(0x00000c, 0x2000, cdp_message()), "CDPv2, ttl 180s"},
        {"DTP", snap_frame(0x00000c, 0x2004, bytes{1}), "DTPv1, length 1"},
        {"UDLD", snap_frame(0x00000c, 0x0111, bytes{0x21, 0, 0, 0}), "UDLDv1, Code Probe message"},
        {"VTP", snap_frame(0x00000c, 0x2003, builder().u8(1).u8(3).u8(0).u8(0).zeros(34)),
         "VTPv1, Message Advertisement request"},
        {"PVST+", snap_frame(0x00000c, 0x010b, builder(bpdu(0, 0, 0)).be16(0).be16(2).be16(7)),
         "PVST+ STP 802.1d, Config"},
        {"Cisco VLAN bridge", snap_frame(0x00000c, 0x010c, tcn), "STP 802.1d, Topology Change"},
        {"bridged BPDU", snap_frame(0x0080c2, 0x000e, tcn), "STP 802.1d, Topology Change"},
        {"VQP",
         support::eth_ipv4_udp("192.0.2.1", "192.0.2.2", 1024, 1589,
                               builder().raw({1, 2, 0, 0}).be32(9)),
         "IP 192.0.2.1.1024 > 192.0.2.2.1589: VQPv1, Response, Join"},
    };
    for (const row& r : rows) {
        decode_session s;
        const std::string text = s.packet(DLT_EN10MB, r.frame);
        EXPECT_EQ(text.substr(0, r.starts.size()), r.starts) << r.what << ": " << text;
    }
}

// ---- Linux cooked capture v2 -------------------------------------------------

bytes sll2(uint16_t protocol, uint32_t ifindex, uint8_t packet_type, const bytes& address,
           const bytes& payload) {
    builder b;
    b.be16(protocol)
        .be16(0)
        .be32(ifindex)
        .be16(1)
        .u8(packet_type)
        .u8(uint8_t(address.size()))
        .raw(address)
        .zeros(8 - address.size())
        .raw(payload);
    return b;
}

TEST(CookedCaptureV2, HeaderAndPayload) {
    const bytes mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    const bytes udp = support::udp_datagram(support::addr(support::ip4("192.0.2.1")),
                                            support::addr(support::ip4("192.0.2.2")), 1024, 1589,
                                            builder().raw({1, 2, 0, 0}).be32(9));
    const bytes ip =
        support::ipv4_packet(support::ip4("192.0.2.1"), support::ip4("192.0.2.2"), 17, udp);
    struct row {
        const char* what;
        bytes frame;
        bool e, q;
        std::string expected;
    };
    const row rows[] = {
        {"incoming IPv4 with -e", sll2(0x0800, 3, 0, mac, ip), true, false,
         " In ifindex 3 00:11:22:33:44:55 ethertype IPv4 (0x0800), length 56: 192.0.2.1.1024 > "
         "192.0.2.2.1589: VQPv1, Response, Join, error No error, seq 0x00000009, items 0, length "
         "8"},
        {"outgoing, without -e", sll2(0x0800, 7, 4, mac, ip), false, false,
         "IP 192.0.2.1.1024 > 192.0.2.2.1589: VQPv1, Response, Join, error No error, seq "
         "0x00000009, items 0, length 8"},
        {"-e -q keeps only direction, interface and address", sll2(0x0800, 7, 4, mac, ip), true,
         true, "Out ifindex 7 00:11:22:33:44:55 192.0.2.1.1024 > 192.0.2.2.1589: UDP"},
        {"an address of another length is not shown",
         sll2(0x88cc, 1, 2, bytes{1, 2, 3, 4}, lldp_message()), true, false,
         "  M ifindex 1 ethertype LLDP (0x88cc), length 204: LLDP, length 184, chassis "
         "00:11:22:33:44:55, port 'ge-0/0/1', ttl 120s, name 'sw1'"},
        {"802.1Q tag in front of LLC",
         sll2(0x8100, 2, 1, mac,
              builder().be16(0x2005).be16(7).raw({0x42, 0x42, 0x03, 0, 0, 0, 0x80})),
         true, false,
         "  B ifindex 2 00:11:22:33:44:55 ethertype 802.1Q (0x8100), length 31: vlan 5, p 1, "
         "ethertype Unknown, LLC, dsap STP (0x42) Individual, ssap STP (0x42) Command, ctrl 0x03: "
         "STP 802.1d, Topology Change, length 4"},
        {"unknown protocol without -e names the header", sll2(0x1234, 9, 0, mac, bytes{0xde, 0xad}),
         false, false,
         " In ifindex 9 00:11:22:33:44:55 ethertype Unknown (0x1234), length 22: "
         "\n\t0x0000:  dead                                     .."},
        {"802.2 whose payload is not decoded", sll2(0x0004, 9, 3, mac, bytes{0xf0, 0xf0, 0x03, 1}),
         false, false,
         "NetBeui Unnumbered, ui, Flags [Command], length 4"
         "\n\t0x0000:  f0f0 0301                                ...."},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.link_header = r.e;
        s.opts.quiet = r.q;
        const std::string text = s.packet(276, r.frame);
        if (r.q)
            EXPECT_EQ(text.substr(0, r.expected.size()), r.expected) << r.what;
        else
            EXPECT_EQ(text, r.expected) << r.what;
    }
    // A header cut short prints the link type's marker and no payload.
    for (size_t cut = 0; cut < 20; ++cut) {
        decode_session s;
        s.opts.link_header = 1;
        EXPECT_EQ(s.packet(276, sll2(0x0800, 3, 0, mac, ip), cut), "[|sll2]") << cut;
    }
    decode_session s;
    EXPECT_EQ(s.packet(276, sll2(0x8100, 2, 1, mac, bytes{0x20})), "[|vlan]");
}

}  // namespace
}  // namespace netsift
