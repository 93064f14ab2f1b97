#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/link/link.h"
#include "decoders/network/network.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::echo_ip;
using support::echo_text;
using support::recording_payload_printer;

const support::mac src_mac = support::mac_addr("00:11:22:33:44:55");
const support::mac dst_mac = support::mac_addr("66:77:88:99:aa:bb");
const std::string src = "00:11:22:33:44:55";
const std::string dst = "66:77:88:99:aa:bb";
const std::string macs = src + " > " + dst;

// An 802.3 frame whose length field covers the LLC bytes.
bytes frame_802_3(const bytes& llc) {
    return support::ether_frame(dst_mac, src_mac, uint16_t(llc.size()), llc);
}

// LLC AA AA 03 and a SNAP header in front of a payload.
bytes snap(uint32_t oui, uint16_t pid, const bytes& payload) {
    return builder().raw({0xaa, 0xaa, 0x03}).be24(oui).be16(pid).raw(payload);
}

struct flags {
    int e = 0;
    int q = 0;
    int suppress = 0;
};

struct ether_run {
    std::string text;
    unsigned consumed;
};

ether_run run_frame(const bytes& frame, flags f) {
    support::decode_session s;
    s.opts.link_header = f.e;
    s.opts.quiet = f.q;
    s.opts.suppress_default_payload = f.suppress;
    s.opts.default_payload_printer = recording_payload_printer;
    unsigned consumed = 0;
    std::string text = s.run(frame, [&](dissector_options* o, const uint8_t* p, unsigned length) {
        consumed = ether_print(o, p, length, length, nullptr, nullptr);
    });
    return {text, consumed};
}

// What recording_payload_printer shows for the first caplen bytes.
std::string dump_text(const bytes& data, size_t caplen) {
    char first[3];
    std::snprintf(first, sizeof first, "%02x", caplen ? data[0] : 0);
    return "[payload " + std::to_string(caplen) + " from " + first + "]";
}

struct llc_run {
    std::string text;
    int result;
};

// llc_print on the first caplen bytes of `llc` (all of it on the wire), with
// or without the MAC addresses.
llc_run run_llc(const bytes& llc, size_t caplen, flags f = {}, bool with_addresses = false) {
    support::decode_session s;
    s.opts.link_header = f.e;
    s.opts.suppress_default_payload = f.suppress;
    s.opts.default_payload_printer = recording_payload_printer;
    if (caplen > llc.size()) caplen = llc.size();
    int result = 0;
    std::string text = s.run(
        llc,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            result =
                llc_print(o, p, length, unsigned(caplen), with_addresses ? src_mac.data() : nullptr,
                          with_addresses ? dst_mac.data() : nullptr);
        },
        caplen);
    return {text, result};
}

TEST(Llc, FramesFromEthernet) {
    const bytes data(40, 0x5a);
    // An IPX RIP request for all networks (checksum 0xffff, length 40).
    const bytes ipx_rip = builder()
                              .be16(0xffff)
                              .be16(40)
                              .u8(0)
                              .u8(1)
                              .be32(0)
                              .raw(bytes(6, 0xff))
                              .be16(0x0453)
                              .be32(1)
                              .raw({0x00, 0x11, 0x22, 0x33, 0x44, 0x55})
                              .be16(0x0453)
                              .be16(1)
                              .be32(0xffffffff)
                              .be16(0xffff)
                              .be16(0xffff);
    const std::string ipx_rip_text =
        "00000001.001122334455.rip > 00000000.ffffffffffff.rip: ipx-rip-req ffffffff/65535.65535";
    const bytes echo = echo_ip();
    const bytes inner = support::ether_frame(dst_mac, src_mac, 0x0800, echo);
    const std::string llc_snap_e =
        "LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: ";
    struct row {
        const char* what;
        bytes frame;
        flags f;
        std::string expected;
        unsigned consumed;
    };
    const row rows[] = {
        {"RFC 1042 SNAP carries IPv4",
         frame_802_3(snap(0, 0x0800, echo)),
         {},
         "IP " + echo_text,
         22},
        {"RFC 1042 SNAP with -e",
         frame_802_3(snap(0, 0x0800, echo)),
         {.e = 1},
         macs + ", 802.3, length 92: " + llc_snap_e +
             "oui Ethernet (0x000000), ethertype IPv4 (0x0800), length 84: " + echo_text,
         22},
        {"802.1H bridge tunnel",
         frame_802_3(snap(0x0000f8, 0x0800, echo)),
         {},
         "IP " + echo_text,
         22},
        {"IP straight over LLC",
         frame_802_3(builder().raw({0x06, 0x06, 0x03}).raw(echo)),
         {},
         "IP " + echo_text,
         17},
        {"NetBIOS UI is described and dumped",
         frame_802_3(builder().raw({0xf0, 0xf0, 0x03}).zeros(47)),
         {},
         macs + " NetBeui Unnumbered, ui, Flags [Command], length 50[payload 50 from f0]",
         17},
        {"SSAP response bit",
         frame_802_3(builder().raw({0x04, 0x05, 0x03}).raw(data)),
         {},
         macs + " SNA Unnumbered, ui, Flags [Response], length 43[payload 43 from 04]",
         17},
        {"DSAP group bit with -e",
         frame_802_3(builder().raw({0x05, 0x04, 0x03}).raw(data)),
         {.e = 1},
         macs +
             ", 802.3, length 43: LLC, dsap SNA (0x04) Group, ssap SNA (0x04) Command, ctrl 0x03: "
             "Unnumbered, ui, Flags [Command], length 43[payload 43 from 05]",
         17},
        {"spanning tree goes to its decoder",
         frame_802_3(builder().raw({0x42, 0x42, 0x03}).raw({0, 0, 0, 0x80})),
         {},
         "STP 802.1d, Topology Change, length 4",
         17},
        {"IPX 802.2",
         frame_802_3(builder().raw({0xe0, 0xe0, 0x03}).raw(ipx_rip)),
         {},
         ipx_rip_text,
         17},
        {"IPX 802.2 with -e",
         frame_802_3(builder().raw({0xe0, 0xe0, 0x03}).raw(ipx_rip)),
         {.e = 1},
         macs +
             ", 802.3, length 43: LLC, dsap IPX (0xe0) Individual, ssap IPX (0xe0) Command, "
             "ctrl 0x03: IPX 802.2: " +
             ipx_rip_text,
         17},
        {"different SAPs",
         frame_802_3(builder().raw({0xf0, 0x04, 0x03}).raw(data)),
         {},
         src + " SNA > " + dst + " NetBeui Unnumbered, ui, Flags [Command], length 43" +
             "[payload 43 from f0]",
         17},
        {"unknown SAPs",
         frame_802_3(builder().raw({0x10, 0x12, 0x03}).raw(data)),
         {},
         src + " Unknown SSAP 0x12 > " + dst +
             " Unknown DSAP 0x10 Unnumbered, ui, Flags [Command], length 43[payload 43 from 10]",
         17},
        {"unknown SAP, same on both sides",
         frame_802_3(builder().raw({0x10, 0x10, 0x03}).raw(data)),
         {},
         macs + " Unknown DSAP 0x10 Unnumbered, ui, Flags [Command], length 43" +
             "[payload 43 from 10]",
         17},
        {"U frame with poll bit and response: final",
         frame_802_3(builder().raw({0x04, 0x05, 0x73}).raw(data)),
         {},
         macs + " SNA Unnumbered, ua, Flags [Final], length 43[payload 43 from 04]",
         17},
        {"unknown U command prints two hex digits",
         frame_802_3(builder().raw({0x04, 0x04, 0x3f}).raw(data)),
         {},
         macs + " SNA Unnumbered, 2f, Flags [Poll], length 43[payload 43 from 04]",
         17},
        {"UI to a SAP pair that is not SNAP-to-SNAP",
         frame_802_3(builder().raw({0xaa, 0x04, 0x03}).raw(data)),
         {},
         src + " SNA > " + dst + " SNAP Unnumbered, ui, Flags [Command], length 43" +
             "[payload 43 from aa]",
         17},
        {"XID in the basic format",
         frame_802_3(builder().raw({0x04, 0x05, 0xbf, 0x81, 0x01, 0x02})),
         {},
         macs + " SNA Unnumbered, xid, Flags [Final], length 6: 01 02",
         17},
        {"XID in another format is dumped",
         frame_802_3(builder().raw({0x04, 0x04, 0xaf, 0x80, 0x01, 0x02})),
         {},
         macs + " SNA Unnumbered, xid, Flags [Command], length 6[payload 6 from 04]",
         17},
        {"I frame, poll bit in the second control byte",
         frame_802_3(builder().raw({0x04, 0x04, 0x02, 0x01}).raw(data)),
         {},
         macs + " SNA Information, send seq 1, rcv seq 0, Flags [Poll], length 44" +
             "[payload 44 from 04]",
         18},
        {"I frame response",
         frame_802_3(builder().raw({0x04, 0x05, 0x0a, 0x04}).raw(data)),
         {},
         macs + " SNA Information, send seq 5, rcv seq 2, Flags [Response], length 44" +
             "[payload 44 from 04]",
         18},
        {"I frame with -e shows four control digits",
         frame_802_3(builder().raw({0x04, 0x05, 0x0a, 0x05}).raw(data)),
         {.e = 1},
         macs +
             ", 802.3, length 44: LLC, dsap SNA (0x04) Individual, ssap SNA (0x04) Response, ctrl "
             "0x050a: Information, send seq 5, rcv seq 2, Flags [Final], length 44[payload 44 from "
             "04]",
         18},
        {"S frame has no payload to show",
         frame_802_3(builder().raw({0x04, 0x04, 0x01, 0x05}).raw(data)),
         {},
         macs + " SNA Supervisory, Receiver Ready, rcv seq 2, Flags [Poll], length 44",
         18},
        {"S frame reject",
         frame_802_3(builder().raw({0x04, 0x05, 0x09, 0x0e})),
         {},
         macs + " SNA Supervisory, Reject, rcv seq 7, Flags [Response], length 4",
         18},
        {"S frame with the reserved function",
         frame_802_3(builder().raw({0x04, 0x04, 0x0d, 0x00})),
         {},
         macs + " SNA Supervisory, ?, rcv seq 0, Flags [Command], length 4",
         18},

        {"Novell raw 802.3", frame_802_3(ipx_rip), {}, ipx_rip_text, 14},
        {"Novell raw 802.3 with -e",
         frame_802_3(ipx_rip),
         {.e = 1},
         macs + ", 802.3, length 40: IPX 802.3: " + ipx_rip_text,
         14},
        {"SNAP with an unknown OUI",
         frame_802_3(snap(0x123456, 0x0001, data)),
         {},
         macs + " SNAP, oui Unknown (0x123456), pid Unknown (0x0001), length 40: " +
             "[payload 48 from aa]",
         22},
        {"SNAP with an EtherType nobody decodes",
         frame_802_3(snap(0, 0x1234, data)),
         {},
         macs + " SNAP, ethertype Unknown (0x1234), length 40: [payload 48 from aa]",
         22},
        {"SNAP Cisco protocol without a decoder",
         frame_802_3(snap(0x00000c, 0x2001, data)),
         {},
         macs + " SNAP, oui Cisco (0x00000c), pid Unknown (0x2001), length 40: [payload 48 from aa]",
         22},
        {"SNAP undecoded with -e prints its header line only",
         frame_802_3(snap(0x00000c, 0x2001, data)),
         {.e = 1},
         macs + ", 802.3, length 48: " + llc_snap_e +
             "oui Cisco (0x00000c), pid Unknown (0x2001), length 40: [payload 48 from aa]",
         22},
        {"SNAP undecoded, payload suppressed",
         frame_802_3(snap(0x00000c, 0x2001, data)),
         {.suppress = 1},
         macs + " SNAP, oui Cisco (0x00000c), pid Unknown (0x2001), length 40: ",
         22},
        {"AppleTalk OUI hands on only AppleTalk DDP",
         frame_802_3(snap(0x080007, 0x0800, echo)),
         {},
         macs + " SNAP, oui Appletalk (0x080007), pid IPv4 (0x0800), length 84: " +
             "[payload 92 from aa]",
         22},
        {"bridged PID names",
         frame_802_3(snap(0x0080c2, 0x000b, data)),
         {},
         macs + " SNAP, oui Ethernet bridged (0x0080c2), pid 802.6 w/o FCS (0x000b), length 40: " +
             "[payload 48 from aa]",
         22},
        {"bridged Ethernet frame after two pad bytes",
         frame_802_3(snap(0x0080c2, 0x0007, builder().zeros(2).raw(inner))),
         {},
         "IP " + echo_text,
         22},
        {"bridged Ethernet with FCS, -e",
         frame_802_3(snap(0x0080c2, 0x0001, builder().zeros(2).raw(inner))),
         {.e = 1},
         macs + ", 802.3, length 108: " + llc_snap_e +
             "oui Ethernet bridged (0x0080c2), pid Ethernet + FCS (0x0001), length 100: " + macs +
             ", ethertype IPv4 (0x0800), length 98: " + echo_text,
         22},
        {"jumbo frame carries LLC",
         support::ether_frame(dst_mac, src_mac, 0x8870,
                              builder().raw({0xf0, 0xf0, 0x03}).raw(data)),
         {.e = 1},
         macs + ", ethertype Jumbo (0x8870), length 57: LLC, dsap NetBeui (0xf0) Individual, ssap "
                "NetBeui (0xf0) Command, ctrl 0x03: Unnumbered, ui, Flags [Command], length 43"
                "[payload 43 from f0]",
         17},
    };
    for (const row& r : rows) {
        ether_run got = run_frame(r.frame, r.f);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, r.consumed) << r.what;
    }
}

TEST(Llc, WithoutAddressesOnlyTheSapsAreNamed) {
    const bytes data(10, 0);
    struct row {
        bytes llc;
        std::string expected;
    };
    const row rows[] = {
        {builder().raw({0xf0, 0xf0, 0x03}).raw(data),
         "NetBeui Unnumbered, ui, Flags [Command], length 13"},
        {builder().raw({0xf0, 0x04, 0x03}).raw(data),
         "SNA > NetBeui Unnumbered, ui, Flags [Command], length 13"},
        {snap(0x00000c, 0x2001, data), "SNAP, oui Cisco (0x00000c), pid Unknown (0x2001), length 10: "},
    };
    for (const row& r : rows) EXPECT_EQ(run_llc(r.llc, r.llc.size()).text, r.expected);
}

TEST(Llc, LengthsShorterThanTheHeader) {
    // A wire length that cannot hold the header, whatever was captured: the
    // marker, the captured bytes, and no more consumed than the frame has.
    struct row {
        const char* what;
        bytes llc;
        unsigned length, caplen;
        std::string expected;
        int result;
    };
    const bytes i_frame = builder().raw({0x04, 0x04, 0x02, 0x01, 0xee});
    const row rows[] = {
        {"wire length 2", i_frame, 2, 5, "[|llc][payload 5 from 04]", 2},
        {"I frame, wire length 3", i_frame, 3, 5, "[|llc][payload 5 from 04]", 3},
        {"SNAP, wire length 4 after LLC", snap(0, 0x0800, {}), 7, 8, "[|snap]", 8},
        {"bridged frame whose wire length ends in the padding",
         snap(0x0080c2, 0x0007, builder().zeros(2).raw(bytes(14, 1))), 9, 24, "[|snap]", 8},
    };
    for (const row& r : rows) {
        support::decode_session s;
        s.opts.default_payload_printer = recording_payload_printer;
        int result = 0;
        const std::string out = s.run(r.llc, [&](dissector_options* o, const uint8_t* p, unsigned) {
            result = llc_print(o, p, r.length, r.caplen, nullptr, nullptr);
        });
        EXPECT_EQ(out, r.expected) << r.what;
        EXPECT_EQ(result, r.result) << r.what;
    }
}

// The payload decoder's own text for the same bytes and lengths, so a cut
// inside the payload is checked against what LLC/SNAP must hand on.
std::string ip_alone(const bytes& datagram, size_t caplen, int e) {
    support::decode_session s;
    s.opts.link_header = e;
    return s.run(
        datagram,
        [](dissector_options* o, const uint8_t* p, unsigned length) { ip_print(o, p, length); },
        caplen);
}

TEST(Llc, SnapCutAtEveryLength) {
    const bytes echo = echo_ip();
    const bytes llc = snap(0, 0x0800, echo);
    const std::string line_e =
        "LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: ";
    for (int e = 0; e <= 1; ++e) {
        for (size_t caplen = 0; caplen < llc.size(); ++caplen) {
            const llc_run got = run_llc(llc, caplen, {.e = e});
            std::string expected;
            int result = 8;
            if (caplen < 3) {
                expected = "[|llc]" + dump_text(llc, caplen);
                result = int(caplen);
            } else if (caplen < 8) {
                expected = (e ? line_e : "") + "[|snap]";
            } else {
                expected =
                    (e ? line_e + "oui Ethernet (0x000000), ethertype IPv4 (0x0800), length 84: "
                       : "") +
                    ip_alone(echo, caplen - 8, e);
            }
            EXPECT_EQ(got.text, expected) << "e " << e << " caplen " << caplen;
            EXPECT_EQ(got.result, result) << "e " << e << " caplen " << caplen;
        }
    }
}

TEST(Llc, BridgedFrameCutAtEveryLength) {
    const bytes inner = support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip());
    const bytes llc = snap(0x0080c2, 0x0007, builder().zeros(2).raw(inner));
    for (size_t caplen = 8; caplen < llc.size(); ++caplen) {
        const llc_run got = run_llc(llc, caplen);
        std::string expected = "[|snap]";
        if (caplen >= 10) {
            support::decode_session s;
            expected = s.run(
                inner,
                [&](dissector_options* o, const uint8_t* p, unsigned length) {
                    (void)ether_print(o, p, length, unsigned(caplen - 10), nullptr, nullptr);
                },
                caplen - 10);
        }
        EXPECT_EQ(got.text, expected) << caplen;
        EXPECT_EQ(got.result, 8) << caplen;
    }
}

TEST(Llc, ControlFieldsCutAtEveryLength) {
    struct row {
        const char* what;
        bytes llc;
        size_t header;     // bytes that must be captured before the frame is described
        std::string line;  // the description once they are
        int decoded;       // the result once everything is captured
        bool dumped = true;  // a result of 0 shows the frame raw after the line
    };
    const row rows[] = {
        {"I frame", builder().raw({0x04, 0x04, 0x02, 0x01, 0xee, 0xee}), 4,
         "SNA Information, send seq 1, rcv seq 0, Flags [Poll], length 6", -4},
        {"S frame", builder().raw({0x04, 0x04, 0x01, 0x05}), 4,
         "SNA Supervisory, Receiver Ready, rcv seq 2, Flags [Poll], length 4", 4},
        // Raw IPX begins with its checksum FF FF and the high byte of its length,
        // which reads as an I-frame control byte: four bytes must be there.
        {"Novell raw 802.3", builder().raw({0xff, 0xff, 0x00, 0x20}), 4, "[|ipx]", 0, false},
    };
    for (const row& r : rows) {
        for (size_t caplen = 0; caplen <= r.llc.size(); ++caplen) {
            const llc_run got = run_llc(r.llc, caplen);
            std::string expected;
            if (caplen < r.header) {
                expected = "[|llc]" + dump_text(r.llc, caplen);
                EXPECT_EQ(got.result, int(caplen)) << r.what << " " << caplen;
            } else {
                expected = r.line;
                if (r.decoded == 0 && r.dumped) expected += dump_text(r.llc, caplen);
                EXPECT_EQ(got.result, r.decoded) << r.what << " " << caplen;
            }
            EXPECT_EQ(got.text, expected) << r.what << " " << caplen;
        }
    }
}

TEST(Llc, XidInformationIsReadOnlyWhenCaptured) {
    const bytes xid = builder().raw({0x04, 0x05, 0xbf, 0x81, 0x01, 0x02});
    const std::string line = "SNA Unnumbered, xid, Flags [Final], length 6";
    for (size_t caplen = 3; caplen < xid.size(); ++caplen) {
        const llc_run got = run_llc(xid, caplen);
        EXPECT_EQ(got.text, line) << caplen;
        EXPECT_EQ(got.result, -3) << caplen;
    }
    const llc_run whole = run_llc(xid, xid.size());
    EXPECT_EQ(whole.text, line + ": 01 02");
    EXPECT_EQ(whole.result, 3);
}

TEST(Llc, TruncatedLlcIsDumpedEvenWhenPayloadsAreSuppressed) {
    const llc_run got = run_llc(builder().raw({0xaa, 0xaa}), 2, {.suppress = 1});
    EXPECT_EQ(got.text, "[|llc][payload 2 from aa]");
    EXPECT_EQ(got.result, 2);
}

// A cooked frame with protocol 4 (802.2): the LLC header counts as consumed
// only when its payload was decoded.
TEST(Llc, FromCookedCapture) {
    struct row {
        const char* what;
        bytes llc;
        std::string expected;
        unsigned consumed;
    };
    const row rows[] = {
        {"decoded SNAP payload", snap(0, 0x0800, echo_ip()), "IP " + echo_text, 24},
        {"undecoded payload is dumped from the LLC header",
         builder().raw({0xf0, 0xf0, 0x03}).zeros(7),
         "NetBeui Unnumbered, ui, Flags [Command], length 10[payload 10 from f0]", 16},
    };
    for (const row& r : rows) {
        const bytes frame = builder()
                                .be16(0)
                                .be16(1)
                                .be16(6)
                                .raw(bytes(src_mac.begin(), src_mac.end()))
                                .zeros(2)
                                .be16(4)
                                .raw(r.llc);
        support::decode_session s;
        s.opts.default_payload_printer = recording_payload_printer;
        unsigned consumed = 0;
        const std::string out =
            s.run(frame, [&](dissector_options* o, const uint8_t* p, unsigned length) {
                pcap_pkthdr h{};
                h.caplen = h.len = length;
                consumed = sll_link_print(o, &h, p);
            });
        EXPECT_EQ(out, r.expected) << r.what;
        EXPECT_EQ(consumed, r.consumed) << r.what;
    }
}

TEST(Llc, DeeplyNestedBridgedFramesAreLeftUndecoded) {
    // Each level: an 802.3 header, LLC, SNAP for a bridged Ethernet frame and
    // two pad bytes. Past the nesting limit the frame is shown as undecoded
    // SNAP instead of recursing once per 24 bytes of a hostile frame.
    bytes frame = support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip());
    const int levels = 40;
    for (int i = 0; i < levels; ++i)
        frame = frame_802_3(snap(0x0080c2, 0x0007, builder().zeros(2).raw(frame)));
    const ether_run got = run_frame(frame, {});
    const std::string undecoded =
        macs + " SNAP, oui Ethernet bridged (0x0080c2), pid Ethernet w/o FCS (0x0007), length ";
    EXPECT_EQ(got.text.rfind(undecoded, 0), 0u) << got.text.substr(0, 200);
    EXPECT_EQ(got.text.find("IP "), std::string::npos);
    // A frame nested as deep as the limit allows is still decoded to its end.
    bytes shallow = support::ether_frame(dst_mac, src_mac, 0x0800, echo_ip());
    for (int i = 0; i < 32; ++i)
        shallow = frame_802_3(snap(0x0080c2, 0x0007, builder().zeros(2).raw(shallow)));
    EXPECT_EQ(run_frame(shallow, {}).text, "IP " + echo_text);
}

}  // namespace
}  // namespace netsift
