// The link types without a decoder family of their own: each one's frames
// through the whole packet entry, the header with -e, what its payload
// decoder prints, and the cut and lying-length cases.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "decoder_fixtures.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::echo_ip;
using support::echo_text;

struct opts {
    int e = 0, v = 0, x = 0;
};

// The text of one packet (no time stamp) with the recording payload printer.
std::string run(int link_type, const bytes& frame, opts f = {}, size_t caplen = size_t(-1)) {
    support::decode_session s;
    s.opts.timestamp_style = 1;
    s.opts.link_header = f.e;
    s.opts.verbosity = f.v;
    s.opts.hex_level = f.x;
    s.opts.default_payload_printer = support::recording_payload_printer;
    return s.packet(link_type, frame, caplen);
}

bytes cat(std::initializer_list<bytes> parts) {
    bytes out;
    for (const bytes& b : parts) out.insert(out.end(), b.begin(), b.end());
    return out;
}

const bytes snap_ipv4 = {0xaa, 0xaa, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00};
// What the LLC decoder prints with -e for that header.
const std::string snap_ipv4_text =
    "LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet "
    "(0x000000), ethertype IPv4 (0x0800), length 84: ";
const support::mac mac_a = support::mac_addr("00:00:5e:00:53:01");
const support::mac mac_b = support::mac_addr("00:00:5e:00:53:02");
bytes mac_bytes(const support::mac& m) { return bytes(m.begin(), m.end()); }

struct row {
    const char* what;
    int link_type;
    bytes frame;
    opts f;
    std::string expected;
};

void check(const std::vector<row>& rows) {
    for (const row& r : rows) EXPECT_EQ(run(r.link_type, r.frame, r.f), r.expected) << r.what;
}

// A 48-byte usbmon header (little-endian, as libpcap hands it over).
bytes usb_header(char event, uint8_t transfer, uint8_t endpoint, uint8_t device, uint16_t bus,
                 bool setup, uint32_t urb_length, uint32_t data_length, const bytes& setup_bytes,
                 int32_t status = 0) {
    builder b;
    b.le32(0x89abcdef).le32(0xffff8800).u8(uint8_t(event)).u8(transfer).u8(endpoint).u8(device);
    b.le16(bus).u8(setup ? 0 : '-').u8(data_length ? 0 : '<');
    b.le32(1700000000).le32(0).le32(123456).le32(uint32_t(status)).le32(urb_length).le32(data_length);
    b.raw(setup_bytes);
    return b;
}

TEST(Usb, Transfers) {
    const bytes get_descriptor = {0x80, 0x06, 0x00, 0x01, 0x00, 0x00, 0x12, 0x00};
    const bytes submit = usb_header('S', 2, 0x80, 3, 1, true, 18, 0, get_descriptor);
    const bytes descriptor(18, 0x12);
    const bytes complete =
        cat({usb_header('C', 2, 0x80, 3, 1, false, 18, 18, bytes(8, 0)), descriptor});
    const bytes interrupt = cat({usb_header('C', 1, 0x81, 5, 2, false, 4, 4, bytes(8, 0)),
                                 builder().le32(2).le32(1).le32(0).le32(0), bytes{1, 2, 3, 4}});
    check({
        {"control submit with its setup packet", 189, submit, {},
         "USB bus 1 device 3 endpoint 0x80 Control IN submit, urb length 18, data length 0, "
         "setup GET_DESCRIPTOR DEVICE"},
        {"setup fields with -v", 189, submit, {.v = 1},
         "USB bus 1 device 3 endpoint 0x80 Control IN submit, urb length 18, data length 0, "
         "id 0xffff880089abcdef, time 1700000000.123456, setup GET_DESCRIPTOR DEVICE (bmRequestType "
         "0x80, bRequest 6, wValue 0x0100, wIndex 0, wLength 18)"},
        {"completion with data", 189, complete, {},
         "USB bus 1 device 3 endpoint 0x80 Control IN complete, urb length 18, data length 18"
         "[payload 18 from 12]"},
        {"a device descriptor with -v", 189,
         cat({usb_header('C', 2, 0x80, 3, 1, false, 18, 18, bytes(8, 0)),
              {18, 1, 0x00, 0x02, 0x09, 0, 1, 64, 0x6b, 0x1d, 0x02, 0x00, 0x15, 0x06, 3, 2, 1, 1}}),
         {.v = 1},
         "USB bus 1 device 3 endpoint 0x80 Control IN complete, urb length 18, data length 18, "
         "id 0xffff880089abcdef, time 1700000000.123456, DEVICE descriptor, length 18, USB 2.00, "
         "class 0x09, max packet 64, vendor 0x1d6b, product 0x0002, configurations 1"
         "[payload 18 from 12]"},
        {"memory-mapped header: interrupt completion", 220, interrupt, {.v = 1},
         "USB bus 2 device 5 endpoint 0x81 Interrupt IN complete, urb length 4, data length 4, "
         "id 0xffff880089abcdef, time 1700000000.123456, interval 2, start frame 1, "
         "flags 0x00000000, descriptors 0[payload 4 from 01]"},
        {"an error completion shows its status", 189,
         usb_header('C', 3, 0x02, 4, 1, false, 512, 0, bytes(8, 0), -32), {},
         "USB bus 1 device 4 endpoint 0x02 Bulk OUT complete, status -32, urb length 512, "
         "data length 0"},
    });
}

TEST(Usb, DataLongerThanCaptured) {
    // data_len claims 18 bytes; only 6 were captured.
    bytes frame = cat({usb_header('C', 2, 0x80, 3, 1, false, 18, 18, bytes(8, 0)), bytes(6, 0x12)});
    EXPECT_EQ(run(189, frame),
              "USB bus 1 device 3 endpoint 0x80 Control IN complete, urb length 18, data length 18"
              "[payload 6 from 12]");
    // Cut inside the header: the marker only.
    EXPECT_EQ(run(189, frame, {}, 47), "[|usb]");
    EXPECT_EQ(run(220, frame, {}, 60), "[|usb]");
}

// NFLOG attributes: little-endian length (with the 4-byte header) and type,
// value padded to 4 bytes.
bytes nflog_tlv(uint16_t type, const bytes& value) {
    builder b;
    b.le16(uint16_t(value.size() + 4)).le16(type).raw(value);
    while (b.size() % 4) b.u8(0);
    return b;
}

TEST(Nflog, AttributesAndPayload) {
    const bytes header = {2, 0, 0x00, 0x05};
    const bytes frame = cat({header, nflog_tlv(1, {0x08, 0x00, 1, 0}),
                             nflog_tlv(10, {'D', 'R', 'O', 'P', ' ', 'I', 'N', 0}),
                             nflog_tlv(4, {0, 0, 0, 3}), nflog_tlv(9, echo_ip())});
    check({
        {"payload decoded as IPv4", 239, frame, {}, "IP " + echo_text},
        {"header and prefix with -e", 239, frame, {.e = 1},
         "NFLOG IPv4 (2), version 0, group 5, prefix \"DROP IN\", length " +
             std::to_string(frame.size()) + ": " + echo_text},
        {"every attribute with -e -v", 239, frame, {.e = 1, .v = 1},
         "NFLOG IPv4 (2), version 0, group 5, packet header ethertype 0x0800 hook INPUT, "
         "prefix \"DROP IN\", indev 3, payload length 84, length " +
             std::to_string(frame.size()) + ": (tos 0x0, ttl 64, id 1, offset 0, flags [DF], "
             "proto ICMP (1), length 84)\n    " + echo_text},
    });
}

TEST(Nflog, BadAttributes) {
    const bytes header = {2, 0, 0x00, 0x05};
    // A zero length stops the walk before the payload.
    const bytes zero = cat({header, bytes{0, 0, 1, 0}, nflog_tlv(9, echo_ip())});
    EXPECT_EQ(run(239, zero), "NFLOG, no payload");
    EXPECT_EQ(run(239, zero, {.e = 1}),
              "NFLOG IPv4 (2), version 0, group 5, [bad attribute length 0], length 96: ");
    // A payload attribute cut by the capture: the IP decoder shows what is there.
    const bytes frame = cat({header, nflog_tlv(9, echo_ip())});
    EXPECT_EQ(run(239, frame, {}, 30), "IP 10.0.0.1 > 10.0.0.2: [|icmp]");
    EXPECT_EQ(run(239, frame, {}, 20), "IP [|ip]");
    EXPECT_EQ(run(239, frame, {}, 3), "[|nflog]");
}


TEST(CiscoHdlc, Frames) {
    const bytes ip = cat({{0x0f, 0x00, 0x08, 0x00}, echo_ip()});
    const bytes slarp = cat({{0x8f, 0x00, 0x80, 0x35},
                             builder().be32(2).be32(7).be32(6).be16(0xffff)});
    check({
        {"IPv4", 104, ip, {}, "IP " + echo_text},
        {"IPv4 with -e", 104, ip, {.e = 1},
         "unicast, ethertype IPv4 (0x0800), length 88: " + echo_text},
        {"SLARP keepalive", 104, slarp, {},
         "SLARP, length 14, keepalive, my sequence 7, your sequence 6, reliability 0xffff"},
        {"unknown EtherType", 104, cat({{0x0f, 0x00, 0x12, 0x34}, bytes(6, 0xee)}), {},
         "CHDLC, ethertype Unknown (0x1234), length 10[payload 6 from ee]"},
    });
    EXPECT_EQ(run(104, ip, {}, 3), "[|chdlc]");
}

TEST(FrameRelay, Frames) {
    // DLCI 100: 0x18 0x41 in the two-byte Q.922 address; 0x1a 0x4f adds
    // C/R, FECN, BECN and DE.
    const bytes ip = cat({{0x18, 0x41, 0x03, 0xcc}, echo_ip()});
    const bytes lmi = {0x00, 0x01, 0x03, 0x08, 0x00, 0x75, 0x51, 0x01, 0x00, 0x53, 0x02, 0x01, 0x00};
    const bytes status = {0x00, 0x01, 0x03, 0x08, 0x00, 0x7d, 0x95, 0x01, 0x01, 0x00, 0x03,
                          0x02, 0x05, 0x04, 0x07, 0x03, 0x06, 0xa0, 0x82};
    check({
        {"IPv4 by NLPID", 107, ip, {}, "IP " + echo_text},
        {"header with -e", 107, ip, {.e = 1},
         "Q.922, DLCI 100, flags [none], NLPID IPv4 (0xcc), length 88: " + echo_text},
        {"congestion flags", 107, cat({{0x1a, 0x4f, 0x03, 0xcc}, echo_ip()}), {.e = 1},
         "Q.922, DLCI 100, flags [C/R, FECN, BECN, DE], NLPID IPv4 (0xcc), length 88: " +
             echo_text},
        {"SNAP after the pad byte", 107, cat({{0x18, 0x41, 0x03, 0x00, 0x80}, {0, 0, 0, 0x08, 0x00},
                                              echo_ip()}), {}, "IP " + echo_text},
        {"Cisco encapsulation", 107, cat({{0x18, 0x41, 0x08, 0x00}, echo_ip()}), {.e = 1},
         "Q.922, DLCI 100, flags [none], cisco, ethertype IPv4 (0x0800), length 88: " + echo_text},
        {"Q.933 Annex A status enquiry", 107, lmi, {},
         "Q.922, DLCI 0, flags [none], NLPID Q.933 (0x08): Q.933, Status Enquiry (0x75), length "
         "10, Report Full Status, Link verify: tx seq 1, rx seq 0"},
        {"ANSI Annex D full status with a PVC", 107, status, {},
         "Q.922, DLCI 0, flags [none], NLPID Q.933 (0x08): Q.933, Status (0x7d), length 16, "
         "Report Full Status, Link verify: tx seq 5, rx seq 4, PVC DLCI 100 active"},
        {"unknown NLPID", 107, cat({{0x18, 0x41, 0x03, 0x99}, bytes(4, 0xee)}), {},
         "Q.922, DLCI 100, flags [none], NLPID unknown (0x99), length 8: [payload 4 from ee]"},
    });
    EXPECT_EQ(run(107, ip, {}, 1), "[|fr]");
    EXPECT_EQ(run(107, lmi, {}, 8), "Q.922, DLCI 0, flags [none], NLPID Q.933 (0x08): Q.933, "
                                    "Status Enquiry (0x75), length 10[|q.933]");
    // An IE length past the end of the frame.
    bytes lying = lmi;
    lying[10] = 9;
    EXPECT_EQ(run(107, lying), "Q.922, DLCI 0, flags [none], NLPID Q.933 (0x08): Q.933, Status "
                               "Enquiry (0x75), length 10, Report Full Status[|q.933]");
}

TEST(Mfr, ControlAndFragments) {
    const bytes hello = {0xe1, 0x04, 0x01, 0x07, 'b', 'u', 'n', 'd', 'l', 0x03, 0x06,
                         0x12, 0x34, 0x56, 0x78};
    check({
        {"hello with bundle id and magic number", 182, hello, {},
         "FRF.16 Control, Hello (4), length 15, Bundle-ID \"bundl\", Magic-Number 0x12345678"},
        {"only fragment: the frame relay frame inside", 182,
         cat({{0xc0, 0x01, 0x18, 0x41, 0x03, 0xcc}, echo_ip()}), {}, "IP " + echo_text},
        {"middle fragment", 182, cat({{0x02, 0x05}, bytes(10, 0xee)}), {},
         "FRF.16 Frag, seq 261, flags [], length 12"},
    });
    bytes bad = hello;
    bad[3] = 1;
    EXPECT_EQ(run(182, bad), "FRF.16 Control, Hello (4), length 15, [IE 1 bad length 1]");
}

// Darwin's 108-byte PKTAP header in front of a frame of link type `dlt`.
bytes pktap_header(uint32_t dlt, uint32_t length = 108) {
    builder b;
    b.le32(length).le32(1).le32(dlt).text("en0").zeros(21);
    b.le32(0).le32(2).le32(14).le32(0).le32(412).text("curl").zeros(13).zeros(3);
    b.le32(0).le16(6).le16(0).le32(412).text("curl").zeros(13).zeros(3);
    return b;
}

TEST(Pktap, InnerFrame) {
    const bytes ether = support::ether_frame(mac_b, mac_a, 0x0800, echo_ip());
    const bytes frame = cat({pktap_header(1), ether});
    const std::string inner = run(1, ether);
    EXPECT_EQ(run(258, frame), inner);
    // 149 is decoded as PKTAP.
    EXPECT_EQ(run(149, frame), inner);
    EXPECT_EQ(run(258, frame, {.e = 1}),
              "PKTAP en0, dlt 1, proc curl:412, length 206: " + run(1, ether, {.e = 1}));
    // The header's own length decides where the inner frame starts.
    bytes longer = pktap_header(1, 112);
    longer.insert(longer.end(), 4, 0);
    EXPECT_EQ(run(258, cat({longer, ether})), inner);
}

TEST(Pktap, BadHeaderLength) {
    const bytes ether = support::ether_frame(mac_b, mac_a, 0x0800, echo_ip());
    EXPECT_EQ(run(258, cat({pktap_header(1, 4000), ether})), "[|pktap]");
    EXPECT_EQ(run(258, cat({pktap_header(1, 40), ether})), "PKTAP [header length 40 too short]");
    EXPECT_EQ(run(258, cat({pktap_header(1), ether}), {}, 100), "[|pktap]");
    EXPECT_EQ(run(258, cat({pktap_header(258), ether})),
              "PKTAP, unsupported link type 258[payload 98 from 00]");
}

// An 802.11 data frame to the distribution system with LLC/SNAP and IPv4.
bytes wifi_data() {
    builder b;
    b.raw({0x08, 0x01, 0x00, 0x00});
    b.raw(mac_bytes(mac_b)).raw(mac_bytes(mac_a)).raw(mac_bytes(mac_b)).raw({0x10, 0x00});
    return cat({b, snap_ipv4, echo_ip()});
}

TEST(Ppi, AroundIeee80211) {
    builder common;
    common.le32(0x01020304).le32(0).le16(0).le16(108).le16(2437).le16(0x00a0).u8(0).u8(0)
        .u8(uint8_t(-42)).u8(uint8_t(-95));
    const bytes header = builder().u8(0).u8(0).le16(32).le32(105).le16(2).le16(20).raw(common);
    const bytes frame = cat({header, wifi_data()});
    const std::string inner = run(105, wifi_data());
    EXPECT_EQ(run(192, frame), inner);
    EXPECT_EQ(run(192, frame, {.e = 1, .v = 1}),
              "PPI v0, flags 0x00, header length 32, dlt 105, 802.11-Common tsft 16909060, "
              "54.0 Mb/s, 2437 MHz, channel flags 0x00a0, -42dBm signal, -95dBm noise, length " +
                  std::to_string(frame.size()) + ": " + run(105, wifi_data(), {.e = 1, .v = 1}));
    bytes lying = frame;
    lying[2] = 0xff;
    EXPECT_EQ(run(192, lying), "[|ppi]");
    // An 802.11n MAC extension field before the common one.
    const bytes ext = builder().le16(3).le16(12).le32(0x12).le32(77).u8(2).zeros(3);
    const bytes two = cat({builder().u8(0).u8(0).le16(48).le32(105).le16(2).le16(20).raw(common),
                           ext, wifi_data()});
    EXPECT_EQ(run(192, two, {.e = 1, .v = 1}),
              "PPI v0, flags 0x00, header length 48, dlt 105, 802.11-Common tsft 16909060, "
              "54.0 Mb/s, 2437 MHz, channel flags 0x00a0, -42dBm signal, -95dBm noise, 802.11n "
              "MAC Extensions flags [HT40, aggregate], A-MPDU id 77, delimiters 2, length " +
                  std::to_string(two.size()) + ": " + run(105, wifi_data(), {.e = 1, .v = 1}));
    bytes field = frame;
    field[10] = 40;  // the field runs past the header
    EXPECT_EQ(run(192, field, {.e = 1}),
              "PPI v0, flags 0x00, header length 32, dlt 105, [field 2 length 40 past the header], "
              "length " + std::to_string(frame.size()) + ": " + run(105, wifi_data(), {.e = 1}));
}

// CRC-16/KERMIT, low byte first, as the 802.15.4 FCS is sent.
bytes with_fcs(const bytes& frame) {
    uint16_t crc = 0;
    for (uint8_t c : frame) {
        crc ^= c;
        for (int b = 0; b < 8; b++) crc = crc & 1 ? uint16_t(crc >> 1 ^ 0x8408) : uint16_t(crc >> 1);
    }
    return cat({frame, {uint8_t(crc), uint8_t(crc >> 8)}});
}

TEST(Ieee802154, Frames) {
    // Data, ack requested, PAN id compression, short destination, extended
    // source, frame version 1.
    const bytes data = {0x61, 0xd8, 0x2a, 0xcd, 0xab, 0x01, 0x00, 0x18, 0x17, 0x16,
                        0x15, 0x14, 0x13, 0x12, 0x11, 0xde, 0xad, 0xbe, 0xef, 0x00};
    const bytes ack = {0x02, 0x00, 0x2a};
    const bytes beacon = {0x00, 0x80, 0x07, 0x34, 0x12, 0x00, 0x00, 0xff, 0xcf, 0x00, 0x00};
    const std::string data_text =
        "IEEE 802.15.4 Data, seq 0x2a, dst pan 0xabcd 0x0001, src 11:12:13:14:15:16:17:18";
    check({
        {"data frame with FCS", 195, with_fcs(data), {},
         data_text + ", length 22: [payload 5 from de]"},
        {"the same frame without FCS", 230, data, {}, data_text + ", length 20: [payload 5 from de]"},
        {"-v shows the flags and the FCS", 195, with_fcs(data), {.v = 1},
         "IEEE 802.15.4 Data, seq 0x2a, version 1, ack requested, dst pan 0xabcd 0x0001, src "
         "11:12:13:14:15:16:17:18, fcs 0x" + [] {
             const bytes f = with_fcs({0x61, 0xd8, 0x2a, 0xcd, 0xab, 0x01, 0x00, 0x18, 0x17, 0x16,
                                       0x15, 0x14, 0x13, 0x12, 0x11, 0xde, 0xad, 0xbe, 0xef, 0x00});
             char b[8];
             std::snprintf(b, sizeof b, "%02x%02x", f[21], f[20]);
             return std::string(b);
         }() + ", length 22: [payload 5 from de]"},
        {"ack", 195, with_fcs(ack), {}, "IEEE 802.15.4 Ack, seq 0x2a, length 5"},
        {"2015 frame without sequence number", 230,
         {0x41, 0xa9, 0xcd, 0xab, 0x01, 0x00, 0x02, 0x00, 0xee}, {},
         "IEEE 802.15.4 Data, no seq, dst pan 0xabcd 0x0001, src 0x0002, length 9: "
         "[payload 1 from ee]"},
        {"beacon from a PAN coordinator", 230, beacon, {},
         "IEEE 802.15.4 Beacon, seq 0x07, src pan 0x1234 0x0000, length 11, beacon order 15, "
         "superframe order 15, PAN coordinator: [payload 4 from ff]"},
        {"command", 230, {0x23, 0x88, 0x01, 0xff, 0xff, 0xff, 0xff, 0x34, 0x12, 0x01, 0x00, 0x07},
         {}, "IEEE 802.15.4 Command, seq 0x01, dst pan 0xffff 0xffff, src pan 0x1234 0x0001, "
             "length 12, Beacon Request: [payload 1 from 07]"},
    });
    EXPECT_EQ(run(195, data, {}, 9), "IEEE 802.15.4 Data, seq 0x2a, dst pan 0xabcd 0x0001, src [|802.15.4]");
    EXPECT_EQ(run(195, data, {}, 1), "[|802.15.4]");
}

TEST(Bluetooth, H4Packets) {
    check({
        {"HCI Reset command", 201, {0, 0, 0, 0, 0x01, 0x03, 0x0c, 0x00}, {.e = 1},
         "BT sent, HCI Command, opcode 0x0c03 (Controller & Baseband, ocf 0x003), parameter length 0"},
        {"command complete", 201, {0, 0, 0, 1, 0x04, 0x0e, 0x04, 0x01, 0x03, 0x0c, 0x00}, {},
         "HCI Event, Command Complete (0x0e), parameter length 4, opcode 0x0c03, status 0x00"},
        {"connection complete", 201,
         {0, 0, 0, 1, 0x04, 0x03, 0x0b, 0x00, 0x0b, 0x00, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0x01,
          0x00},
         {}, "HCI Event, Connection Complete (0x03), parameter length 11, status 0x00, handle 11, "
             "11:22:33:44:55:66, ACL"},
        {"disconnection complete", 201, {0, 0, 0, 1, 0x04, 0x05, 0x04, 0x00, 0x0b, 0x00, 0x13}, {},
         "HCI Event, Disconnection Complete (0x05), parameter length 4, status 0x00, handle 11, "
         "reason 0x13"},
        {"LE advertising report", 201,
         {0, 0, 0, 1, 0x04, 0x3e, 0x0c, 0x02, 0x01, 0x00, 0x01, 0x06, 0x05, 0x04, 0x03, 0x02, 0xc1,
          0x00, 0xc8},
         {}, "HCI Event, LE Meta (0x3e), parameter length 12, Advertising Report, reports 1, event "
             "type 0, address type 1, c1:02:03:04:05:06, data length 0"},
        {"event too short for its parameters", 201, {0, 0, 0, 1, 0x04, 0x05, 0x02, 0x00, 0x0b}, {},
         "HCI Event, Disconnection Complete (0x05), parameter length 2 [short parameters]"},
        {"ACL with its L2CAP header", 201,
         {0, 0, 0, 1, 0x02, 0x0b, 0x20, 0x08, 0x00, 0x04, 0x00, 0x40, 0x00, 1, 2, 3, 4}, {.v = 1},
         "ACL Data, handle 11, first flushable, length 8, L2CAP length 4, cid 0x0040"
         "[payload 8 from 04]"},
    });
    EXPECT_EQ(run(201, {0, 0, 0, 1, 0x04, 0x0e}), "HCI Event[|bluetooth]");
    EXPECT_EQ(run(201, {0, 0}), "[|bluetooth]");
}

TEST(Ipnet, Datagrams) {
    const bytes header = builder().u8(1).u8(2).be16(1).be32(84).be32(2).be32(0).be32(0).be32(0);
    const bytes frame = cat({header, echo_ip()});
    check({
        {"IPv4", 226, frame, {}, "IP " + echo_text},
        {"-e", 226, frame, {.e = 1}, "IPNET inbound, family IPv4 (2), length 108: " + echo_text},
        {"unknown family", 226,
         cat({builder().u8(1).u8(99).be16(2).be32(4).zeros(16), bytes(4, 0xee)}), {},
         "IPNET, family Unknown (99), length 28: [payload 4 from ee]"},
    });
    EXPECT_EQ(run(226, frame, {}, 23), "[|ipnet]");
}

TEST(Slip, Directions) {
    bytes header(16, 0);
    header[1] = 0x45;
    bytes ctcp(16, 0);
    ctcp[0] = 1;
    ctcp[1] = 0xc4;  // compressed, connection number and ack changes
    ctcp[2] = 7;
    ctcp[3] = 0x12;
    ctcp[4] = 0x34;
    check({
        {"IPv4", 8, cat({header, echo_ip()}), {}, "IP " + echo_text},
        {"-e", 8, cat({header, echo_ip()}), {.e = 1}, "I ip, length 84: " + echo_text},
        {"compressed TCP header", 8, cat({ctcp, echo_ip()}), {.e = 1},
         "O ctcp, changes [C, A], slot 7, tcp sum 0x1234, length 84: " + echo_text},
        {"BSD/OS", 15, cat({bytes(24, 0), echo_ip()}), {}, "IP " + echo_text},
    });
    EXPECT_EQ(run(8, header, {}, 10), "[|slip]");
}

TEST(Fddi, LlcFrames) {
    const bytes frame = cat({{0x50}, mac_bytes(mac_b), mac_bytes(mac_a), snap_ipv4, echo_ip()});
    check({
        {"IPv4 over SNAP", 10, frame, {}, "IP " + echo_text},
        {"-e", 10, frame, {.e = 1},
         "00:00:5e:00:53:01 > 00:00:5e:00:53:02, fc 0x50 (async LLC), length 105: " +
             snap_ipv4_text + echo_text},
        {"SMT frame", 10, cat({{0x41}, mac_bytes(mac_b), mac_bytes(mac_a), bytes(4, 0xee)}), {},
         "00:00:5e:00:53:01 > 00:00:5e:00:53:02, fc 0x41 (SMT), length 17: [payload 4 from ee]"},
    });
    EXPECT_EQ(run(10, frame, {}, 12), "[|fddi]");
}

TEST(TokenRing, SourceRouting) {
    bytes routed_src = mac_bytes(mac_a);
    routed_src[0] |= 0x80;
    const bytes routed = cat({{0x10, 0x40}, mac_bytes(mac_b), routed_src,
                              {0x06, 0x30, 0x00, 0x11, 0x00, 0x22}, snap_ipv4, echo_ip()});
    const bytes plain = cat({{0x10, 0x40}, mac_bytes(mac_b), mac_bytes(mac_a), snap_ipv4, echo_ip()});
    check({
        {"IPv4 over SNAP", 6, plain, {}, "IP " + echo_text},
        {"source-routed, -e -v", 6, routed, {.e = 1, .v = 1},
         "00:00:5e:00:53:01 > 00:00:5e:00:53:02, 802.5, ac 0x10, fc 0x40, Non-Broadcast, "
         "direction 0, largest frame 4472, route 1.1 2.2, length 112: " +
             snap_ipv4_text + "(tos 0x0, ttl 64, id 1, offset 0, flags [DF], proto ICMP (1), "
             "length 84)\n    " + echo_text},
    });
    bytes bad = routed;
    bad[14] = 0x03;
    EXPECT_EQ(run(6, bad),
              "00:00:5e:00:53:01 > 00:00:5e:00:53:02, 802.5, [bad route length 3]");
    EXPECT_EQ(run(6, routed, {}, 16), "[|token-ring]");
}

TEST(OtherLinkTypes, Frames) {
    const bytes sunatm_llc = cat({{0x82, 0x00, 0x00, 0x20}, snap_ipv4, echo_ip()});
    const bytes symantec = cat({builder().zeros(6).be16(0x0800).zeros(36), echo_ip()});
    const bytes enc = cat({builder().le32(2).be32(0x1000).le32(0x0c00), echo_ip()});
    const bytes ipfc = cat({{0x10, 0x00}, mac_bytes(mac_b), {0x10, 0x00}, mac_bytes(mac_a), snap_ipv4,
                            echo_ip()});
    const bytes ap1394 = cat({{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}, {0x08, 0x00},
                              echo_ip()});
    check({
        {"ARCnet RFC 1201 IP", 7, cat({{0x01, 0x02, 212, 0x00, 0x00, 0x05}, echo_ip()}), {.e = 1},
         "arcnet 01 > 02, IP (212), flag 0x00, seq 0x0005, length 90: " + echo_text},
        {"ARCnet RFC 1051 IP", 7, cat({{0x01, 0x02, 240}, echo_ip()}), {}, "IP " + echo_text},
        {"ARCnet exception packet", 7,
         cat({{0x01, 0x02, 212, 0xff, 0xff, 0xff, 212, 0x00, 0x00, 0x05}, echo_ip()}), {},
         "IP " + echo_text},
        {"ARCnet later fragment", 7, cat({{0x01, 0x02, 212, 0x02, 0x00, 0x05}, bytes(8, 0)}), {},
         "arcnet 01 > 02, IP (212), flag 0x02, seq 0x0005, length 14: fragment"},
        {"Linux ARCnet", 129, cat({{0x01, 0x02, 0x00, 0x00, 212, 0x00, 0x00, 0x05}, echo_ip()}),
         {}, "IP " + echo_text},
        {"ATM RFC 1483 LLC", 11, cat({snap_ipv4, echo_ip()}), {}, "IP " + echo_text},
        {"ATM RFC 1483 VC-multiplexed", 11, bytes(6, 0xee), {},
         "VC-multiplexed, length 6: [payload 6 from ee]"},
        {"CLIP bare IP", 19, echo_ip(), {}, "IP " + echo_text},
        {"SunATM LLC", 123, sunatm_llc, {}, "IP " + echo_text},
        {"SunATM -e", 123, sunatm_llc, {.e = 1},
         "out, vpi 0, vci 32, LLC: " + run(11, cat({snap_ipv4, echo_ip()}), {.e = 1})},
        {"SunATM signalling", 123, {0x00, 0x00, 0x00, 0x05, 0x09, 0x03}, {},
         "signalling, length 2"},
        {"Symantec firewall", 99, symantec, {.e = 1},
         "symantec, ethertype IPv4 (0x0800), length 128: " + echo_text},
        {"ENC", 109, enc, {}, "(confidential, authentic): SPI 0x00001000: IP " + echo_text},
        {"LocalTalk short DDP", 114, {0x05, 0x07, 0x01, 0x00, 0x07, 0xfd, 0x02, 0x04, 0xee, 0xee},
         {}, "7.2 > 5.253: ddp aep, length 7"},
        {"LocalTalk enq", 114, {0xff, 0x07, 0x81}, {}, "LLAP 7 > 255, enq (0x81), length 3"},
        {"IP over FC", 122, ipfc, {}, "IP " + echo_text},
        {"IP over FC -e", 122, ipfc, {.e = 1},
         "10:00:00:00:5e:00:53:01 > 10:00:00:00:5e:00:53:02, length 108: " +
             snap_ipv4_text + echo_text},
        {"IEEE 1394", 138, ap1394, {.e = 1},
         "08:07:06:05:04:03:02:01 > 01:02:03:04:05:06:07:08, ethertype IPv4 (0x0800), "
         "length 102: " + echo_text},
    });
    EXPECT_EQ(run(99, symantec, {}, 43), "[|symantec]");
    EXPECT_EQ(run(123, sunatm_llc, {}, 3), "[|sunatm]");
    EXPECT_EQ(run(138, ap1394, {}, 17), "[|ap1394]");
}

// The common Juniper header: magic, flags, and an extension of TLVs.
bytes juniper(uint8_t flags, const bytes& ext, const bytes& rest) {
    builder b;
    b.raw({0x4d, 0x47, 0x43}).u8(flags);
    if (flags & 0x80) b.be16(uint16_t(ext.size())).raw(ext);
    return cat({b, rest});
}

TEST(Juniper, Pics) {
    const bytes ether = support::ether_frame(mac_b, mac_a, 0x0800, echo_ip());
    const bytes ext = {2, 4, 'g', 'e', '-', '0', 4, 2, 0x45, 0x00};
    check({
        {"Ethernet PIC", 178, juniper(0x01, {}, ether), {}, run(1, ether)},
        {"Ethernet PIC -e -v with extension TLVs", 178, juniper(0x81, ext, ether), {.e = 1, .v = 1},
         "Juniper PIC Ethernet, In, Device Interface Name ge-0, Logical Interface Index 69, "
         "length 114: " + run(1, ether, {.e = 1, .v = 1})},
        {"layer 2 header stripped", 179, juniper(0x02, {}, echo_ip()), {}, "IP " + echo_text},
        {"PPP PIC", 179, juniper(0x00, {}, cat({{0xff, 0x03, 0x00, 0x21}, echo_ip()})), {},
         "IP " + echo_text},
        {"ATM1 PIC with its cookie", 137,
         juniper(0x00, {}, cat({{0, 0, 0, 0}, snap_ipv4, echo_ip()})), {}, "IP " + echo_text},
        {"ATM2 PIC", 135, juniper(0x00, {}, cat({bytes(8, 0), snap_ipv4, echo_ip()})), {},
         "IP " + echo_text},
        {"Cisco HDLC PIC", 181, juniper(0x00, {}, cat({{0x0f, 0x00, 0x08, 0x00}, echo_ip()})), {},
         "IP " + echo_text},
        {"frame relay PIC", 180, juniper(0x00, {}, cat({{0x18, 0x41, 0x03, 0xcc}, echo_ip()})),
         {}, "IP " + echo_text},
        {"GGSN", 133, juniper(0x00, {}, cat({{2, 0, 0, 10}, echo_ip()})), {}, "IP " + echo_text},
        {"services PIC", 136, juniper(0x00, {}, cat({bytes(8, 0), echo_ip()})), {},
         "IP " + echo_text},
        {"no magic", 178, {0x00, 0x00, 0x00, 0x00, 0x00}, {},
         "Juniper Ethernet, no magic-number found"},
    });
    // The extension length is checked against the capture before use.
    bytes lying = juniper(0x81, ext, ether);
    lying[5] = 0xf0;
    EXPECT_EQ(run(178, lying), "[|juniper]");
    EXPECT_EQ(run(178, juniper(0x01, {}, ether), {}, 3), "[|juniper]");
}


// Every link type cut at every length, in a buffer of exactly that size (an
// overread shows under AddressSanitizer): a cut inside the fixed link header
// prints that link type's marker and nothing of the payload.
TEST(LinkTypes, EveryCut) {
    const bytes ether = support::ether_frame(mac_b, mac_a, 0x0800, echo_ip());
    struct frame {
        int link_type;
        bytes data;
        size_t header_length;  // the fixed part of the link header
        const char* marker;
    };
    bytes token_src = mac_bytes(mac_a);
    token_src[0] |= 0x80;
    const std::vector<frame> frames = {
        {6, cat({{0x10, 0x40}, mac_bytes(mac_b), token_src, {0x06, 0x30, 0x00, 0x11, 0x00, 0x22},
                 snap_ipv4, echo_ip()}), 20, "[|token-ring]"},
        {7, cat({{0x01, 0x02, 212, 0x00, 0x00, 0x05}, echo_ip()}), 6, "[|arcnet]"},
        {129, cat({{0x01, 0x02, 0x00, 0x00, 212, 0x00, 0x00, 0x05}, echo_ip()}), 8, "[|arcnet]"},
        {8, cat({bytes(16, 0), echo_ip()}), 16, "[|slip]"},
        {15, cat({bytes(24, 0), echo_ip()}), 24, "[|slip]"},
        {10, cat({{0x50}, mac_bytes(mac_b), mac_bytes(mac_a), snap_ipv4, echo_ip()}), 13, "[|fddi]"},
        {11, cat({snap_ipv4, echo_ip()}), 1, "[|atm]"},
        {19, cat({snap_ipv4, echo_ip()}), 1, "[|cip]"},
        {123, cat({{0x81, 0x00, 0x00, 0x20}, {0, 1}, ether}), 6, "[|"},
        {99, cat({builder().zeros(6).be16(0x0800).zeros(36), echo_ip()}), 44, "[|symantec]"},
        {104, cat({{0x0f, 0x00, 0x08, 0x00}, echo_ip()}), 4, "[|chdlc]"},
        {107, cat({{0x18, 0x41, 0x03, 0xcc}, echo_ip()}), 2, "[|fr]"},
        {107, {0x00, 0x01, 0x03, 0x08, 0x00, 0x7d, 0x95, 0x01, 0x01, 0x00, 0x03, 0x02, 0x05, 0x04,
               0x07, 0x03, 0x06, 0xa0, 0x82}, 2, "[|fr]"},
        {182, {0xe1, 0x04, 0x01, 0x07, 'b', 'u', 'n', 'd', 'l', 0x03, 0x06, 0x12, 0x34, 0x56, 0x78},
         1, "[|mfr]"},
        {109, cat({builder().le32(2).be32(0x1000).le32(0x0c00), echo_ip()}), 12, "[|enc]"},
        {114, {0x05, 0x07, 0x01, 0x00, 0x07, 0xfd, 0x02, 0x04, 0xee, 0xee}, 3, "[|llap]"},
        {122, cat({bytes(16, 0x10), snap_ipv4, echo_ip()}), 16, "[|ipfc]"},
        {138, cat({bytes(16, 1), {0x08, 0x00}, echo_ip()}), 18, "[|ap1394]"},
        {178, juniper(0x81, {2, 4, 'g', 'e', '-', '0'}, ether), 4, "[|juniper]"},
        {137, juniper(0x00, {}, cat({{0, 0, 0, 0}, snap_ipv4, echo_ip()})), 8, "[|juniper]"},
        {133, juniper(0x00, {}, cat({{2, 0, 0, 10}, echo_ip()})), 4, "[|juniper]"},
        {189, cat({usb_header('C', 2, 0x80, 3, 1, false, 18, 18, bytes(8, 0)), bytes(18, 0x12)}),
         48, "[|usb]"},
        {220, cat({usb_header('C', 1, 0x81, 5, 2, false, 4, 4, bytes(8, 0)), bytes(16, 0),
                   bytes{1, 2, 3, 4}}), 64, "[|usb]"},
        {192, cat({builder().u8(0).u8(0).le16(8).le32(1), ether}), 8, "[|ppi]"},
        {195, with_fcs({0x61, 0xd8, 0x2a, 0xcd, 0xab, 0x01, 0x00, 0x18, 0x17, 0x16, 0x15, 0x14,
                        0x13, 0x12, 0x11, 0xde, 0xad}), 2, "[|802.15.4]"},
        {201, {0, 0, 0, 1, 0x02, 0x0b, 0x20, 0x08, 0x00, 0x04, 0x00, 0x40, 0x00, 1, 2, 3, 4}, 4,
         "[|bluetooth]"},
        {226, cat({builder().u8(1).u8(2).be16(1).be32(84).zeros(16), echo_ip()}), 24, "[|ipnet]"},
        {239, cat({{2, 0, 0, 5}, nflog_tlv(10, {'x', 0}), nflog_tlv(9, echo_ip())}), 4, "[|nflog]"},
        {258, cat({pktap_header(1), ether}), 108, "[|pktap]"},
    };
    for (const frame& f : frames) {
        for (size_t caplen = 0; caplen <= f.data.size(); caplen++) {
            for (opts o : {opts{}, opts{.e = 1, .v = 2}}) {
                const std::string text = run(f.link_type, f.data, o, caplen);
                if (caplen < f.header_length) {
                    EXPECT_NE(text.find(f.marker), std::string::npos)
                        << f.link_type << " cut at " << caplen << ": " << text;
                    EXPECT_EQ(text.find("[payload"), std::string::npos)
                        << f.link_type << " cut at " << caplen << ": " << text;
                }
            }
        }
    }
}

}  // namespace
}  // namespace netsift
