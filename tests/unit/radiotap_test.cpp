#include <gtest/gtest.h>

#include <string>

#include "core/packet_entry.h"
#include "decode.h"
#include "decoder_fixtures.h"
#include "decoders/link/ieee802_11.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::echo_ip;
using support::echo_text;
using support::recording_payload_printer;

const support::mac ap = support::mac_addr("66:77:88:99:aa:bb");
const support::mac sta = support::mac_addr("00:11:22:33:44:55");
const std::string ap_s = "66:77:88:99:aa:bb";
const std::string sta_s = "00:11:22:33:44:55";

// An 802.11 ACK to `ap`.
const bytes ack = builder().raw({0xd4, 0x00, 0x00, 0x00}).raw(bytes(ap.begin(), ap.end()));
const std::string ack_text = "Acknowledgment RA:" + ap_s + " ";

// A radiotap header of version 0: the present words, then the field bytes as
// given (any alignment padding is the caller's); `length` overrides the
// header length field.
bytes radiotap(std::initializer_list<uint32_t> words, const bytes& fields, int length = -1) {
    builder b;
    const size_t size = 4 + 4 * words.size() + fields.size();
    b.u8(0).u8(0).le16(uint16_t(length < 0 ? size : size_t(length)));
    for (uint32_t w : words) b.le32(w);
    return b.raw(fields);
}

bytes le64(uint64_t v) {
    return builder().le32(uint32_t(v)).le32(uint32_t(v >> 32));
}

struct run_result {
    std::string text;
    unsigned consumed;
};

run_result run_link(link_decoder_func decoder, const bytes& packet, size_t caplen = size_t(-1),
                    int e = 0) {
    support::decode_session s;
    s.opts.link_header = e;
    s.opts.default_payload_printer = recording_payload_printer;
    if (caplen > packet.size()) caplen = packet.size();
    unsigned consumed = 0;
    std::string text = s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            pcap_pkthdr h{};
            h.caplen = uint32_t(caplen);
            h.len = length;
            consumed = decoder(o, &h, p);
        },
        caplen);
    return {text, consumed};
}

run_result radio(const bytes& packet, size_t caplen = size_t(-1)) {
    return run_link(ieee802_11_radio_link_print, packet, caplen);
}

struct field_row {
    const char* what;
    uint32_t present;
    bytes fields;  // starting at offset 8
    std::string expected;
};

TEST(Radiotap, OneFieldEach) {
    const field_row rows[] = {
        {"TSFT", 0x1, le64(0x0102030405060708), "72623859790382856us tsft "},
        {"flags", 0x2, {0x0f}, "cfp short preamble wep fragmented "},
        {"flags: bad FCS", 0x2, {0x40}, "bad-fcs "},
        {"rate 1", 0x4, {0x02}, "1.0 Mb/s "},
        {"rate 5.5", 0x4, {0x0b}, "5.5 Mb/s "},
        {"rate 54", 0x4, {0x6c}, "54.0 Mb/s "},
        {"rate as MCS", 0x4, {0x8a}, "MCS 10 "},
        {"rate 0x90 is a rate", 0x4, {0x90}, "72.0 Mb/s "},
        {"channel 11b", 0x8, builder().le16(2412).le16(0x00a0), "2412 MHz 11b "},
        {"channel 11g", 0x8, builder().le16(2437).le16(0x00c0), "2437 MHz 11g "},
        {"channel dynamic CCK-OFDM", 0x8, builder().le16(2437).le16(0x0480), "2437 MHz 11g "},
        {"channel 11a", 0x8, builder().le16(5180).le16(0x0140), "5180 MHz 11a "},
        {"channel 11a half rate", 0x8, builder().le16(5180).le16(0x4140), "5180 MHz 11a/10Mhz "},
        {"channel 11g quarter rate", 0x8, builder().le16(2437).le16(0x80c0), "2437 MHz 11g/5Mhz "},
        {"channel FHSS", 0x8, builder().le16(2412).le16(0x0880), "2412 MHz FHSS "},
        {"channel turbo", 0x8, builder().le16(5180).le16(0x0150), "5180 MHz 11a Turbo "},
        {"FHSS", 0x10, {3, 7}, "fhset 3 fhpat 7 "},
        {"dBm signal", 0x20, {0xc4}, "-60dBm signal "},
        {"dBm noise", 0x40, {0xa0}, "-96dBm noise "},
        {"lock quality", 0x80, builder().le16(40), "40 sq "},
        {"TX attenuation", 0x100, builder().le16(3), "-3 tx power "},
        {"dB TX attenuation", 0x200, builder().le16(2), "-2dB tx attenuation "},
        {"dBm TX power", 0x400, {0xfe}, "-2dBm tx power "},
        {"antenna", 0x800, {1}, "antenna 1 "},
        {"dB signal", 0x1000, {200}, "200dB signal "},
        {"dB noise", 0x2000, {5}, "5dB noise "},
        {"RX flags", 0x4000, builder().le16(2), ""},
        {"XChannel", 0x40000, builder().le32(0x000100c0).le16(2437).u8(6).u8(20),
         "2437 MHz 11g ht/20 "},
        {"XChannel ht/40-", 0x40000, builder().le32(0x00040140).le16(5200).u8(40).u8(20),
         "5200 MHz 11a ht/40- "},
        {"XChannel ht/40+", 0x40000, builder().le32(0x00020140).le16(5180).u8(36).u8(20),
         "5180 MHz 11a ht/40+ "},
        {"Channel and XChannel: only XChannel prints", 0x40008,
         builder().le16(2412).le16(0x00a0).le32(0x000100c0).le16(2437).u8(6).u8(20),
         "2437 MHz 11g ht/20 "},
        {"XChannel with MCS", 0xc0000,
         builder().le32(0x000100c0).le16(2437).u8(6).u8(20).raw({0x07, 0x05, 7}),
         "2437 MHz 11n ht/20 150.0 Mb/s MCS 7 40 MHz short GI "},
        {"MCS 32 has no 20 MHz rate", 0x80000, {0x07, 0x00, 32}, "MCS 32 20 MHz long GI "},
        {"MCS index only", 0x80000, {0x02, 0x05, 7}, "MCS 7 "},
        {"MCS with every known bit",
         0x80000,
         {0x3b, 0x3a, 15},
         "130.0 Mb/s MCS 15 20 MHz (L) greenfield LDPC FEC RX-STBC1 "},
        {"MCS mixed BCC", 0x80000, {0x18, 0x00, 0}, "mixed BCC FEC "},
        {"MCS unequal modulation",
         0x80000,
         {0x05 | 0x02, 0x05, 33},
         "90.0 Mb/s MCS 33 40 MHz short GI "},
        {"MCS 76", 0x80000, {0x06, 0x04, 76}, "238.3 Mb/s MCS 76 short GI "},
        {"MCS past the table", 0x80000, {0x07, 0x01, 77}, "MCS 77 40 MHz long GI "},
        {"A-MPDU status", 0x100000, builder().le32(9).le16(0).u8(0).u8(0), ""},
        {"VHT", 0x200000,
         builder().le16(0x0044).u8(0x04).u8(4).raw({0x92, 0, 0, 0x11}).u8(0x08).u8(0).le16(0),
         "User 0 MCS 9 BCC FEC User 3 MCS 1 LDPC FEC 80 MHz short GI "},
        {"VHT unknown bandwidth", 0x200000,
         builder().le16(0x0040).u8(0).u8(26).raw({0, 0, 0, 0}).u8(0).u8(0).le16(0),
         "unknown (26) "},
        {"VHT long GI, no users", 0x200000,
         builder().le16(0x0004).u8(0).u8(0).raw({0x90, 0, 0, 0}).u8(0).u8(0).le16(0), "long GI "},
        {"field 15 is not known", 0x8004, {0x02, 0, 0, 0}, "1.0 Mb/s [bit 15] "},
    };
    for (const field_row& r : rows) {
        const bytes header = radiotap({r.present}, r.fields);
        run_result got = radio(builder().raw(header).raw(ack));
        EXPECT_EQ(got.text, r.expected + ack_text) << r.what;
        EXPECT_EQ(got.consumed, header.size() + 10) << r.what;
    }
}

TEST(Radiotap, BitmapsNamespacesAndAlignment) {
    const field_row rows[] = {
        // Present words go on while bit 31 is set; bit 29 starts the next word
        // in the radiotap namespace again. Fields from offset 16: flags,
        // rate, channel (aligned at 18), signal, RX flags (aligned at 24),
        // then signal and antenna of two antennas.
        {"three present words", 0,
         builder()
             .raw({0x02, 0x02})
             .le16(2412)
             .le16(0x00a0)
             .u8(0xd8)
             .u8(0xff)
             .le16(0)
             .u8(0xd7)
             .u8(0)
             .u8(0xd6)
             .u8(1),
         "short preamble 1.0 Mb/s 2412 MHz 11b -40dBm signal -41dBm signal antenna 0 -42dBm "
         "signal antenna 1 "},
    };
    for (const field_row& r : rows) {
        const bytes header = radiotap({0xa000402e, 0xa0000820, 0x00000820}, r.fields);
        EXPECT_EQ(radio(builder().raw(header).raw(ack)).text, r.expected + ack_text) << r.what;
    }

    struct row {
        const char* what;
        bytes header;
        std::string expected;
    };
    const row cases[] = {
        {"a second word without a namespace bit counts from 32",
         radiotap({0x80000002, 0x00000001}, {0x02, 0, 0, 0}), "short preamble [bit 32] "},
        {"a second word after bit 29 counts from 0",
         radiotap({0xa0000002, 0x00000004}, {0x02, 0x0c}), "short preamble 6.0 Mb/s "},
        // Flags at 16, the vendor namespace header aligned at 18 (OUI,
        // sub-namespace, skip length 3), its 3 bytes, then the rate at 27.
        {"vendor namespace skipped",
         radiotap({0xc0000002, 0xa0000001, 0x00000004}, builder()
                                                            .u8(0)
                                                            .u8(0xee)
                                                            .raw({0x00, 0x11, 0x22, 0x01})
                                                            .le16(3)
                                                            .raw({9, 9, 9})
                                                            .u8(0x0c)),
         "6.0 Mb/s "},
        {"vendor skip past the header ends the walk quietly",
         radiotap({0xc0000002, 0xa0000001, 0x00000004},
                  builder().u8(0).u8(0xee).raw({0x00, 0x11, 0x22, 0x01}).le16(50).u8(0x0c)),
         ""},
        {"vendor namespace header cut short", radiotap({0x40000000}, {0x00, 0x11, 0x22}),
         "[|802.11]"},
        {"vendor namespace from the first word; bit 29 and 30 together change nothing",
         radiotap({0xe0000000, 0x00000004}, {0x04}), "2.0 Mb/s "},
        {"padding before a 16-bit field", radiotap({0x82}, {0x00, 0xee, 40, 0}), "40 sq "},
        {"padding before TSFT in the second word",
         radiotap({0xa0000000, 0x00000001}, builder().raw({0xee, 0xee, 0xee, 0xee}).raw(le64(5))),
         "5us tsft "},
        {"padding that passes the header end",
         radiotap({0x40002}, {0x00, 0xee, 0xee, 0xee, 1, 2, 3, 4, 5, 6, 7}), "[|802.11]"},
        {"field past the header end", radiotap({0x5}, {1, 2, 3, 4}), "[|802.11]"},
        {"rate announced, header ends", radiotap({0x4}, {}), "[|802.11]"},
    };
    for (const row& r : cases) {
        run_result got = radio(builder().raw(r.header).raw(ack));
        EXPECT_EQ(got.text, r.expected + ack_text) << r.what;
        EXPECT_EQ(got.consumed, r.header.size() + 10) << r.what;
    }
}

TEST(Radiotap, HeaderErrorsConsumeTheCapture) {
    struct row {
        const char* what;
        bytes packet;
    };
    const row rows[] = {
        {"shorter than the fixed part", {0, 0, 8, 0, 0, 0, 0}},
        {"length beyond the capture", builder().raw(radiotap({0x2}, {0}, 40)).raw(ack)},
        {"length below its own header", builder().raw(radiotap({0x0}, {}, 4)).raw(ack)},
        {"present chain past the length", builder().raw(radiotap({0x80000000}, {}, 8)).raw(ack)},
        {"present chain past the capture", radiotap({0x80000000, 0x80000000}, {})},
    };
    for (const row& r : rows) {
        run_result got = radio(r.packet);
        EXPECT_EQ(got.text, "[|802.11]") << r.what;
        EXPECT_EQ(got.consumed, r.packet.size()) << r.what;
    }
}

TEST(Radiotap, FlagsAnnounceFcsAndPadding) {
    const bytes llc_payload = {0xf0, 0xf0, 0x03, 9, 9, 9};
    const bytes data = builder()
                           .raw({0x08, 0x01, 0, 0})
                           .raw(bytes(ap.begin(), ap.end()))
                           .raw(bytes(sta.begin(), sta.end()))
                           .raw(bytes(ap.begin(), ap.end()))
                           .le16(0);
    const std::string netbeui = sta_s + " > " + ap_s + " NetBeui Unnumbered, ui, Flags [Command], length ";
    const bytes fcs = {0xde, 0xad, 0xbe, 0xef};
    run_result got =
        radio(builder().raw(radiotap({0x2}, {0x10})).raw(data).raw(llc_payload).raw(fcs));
    EXPECT_EQ(got.text, netbeui + "6[payload 6 from f0]");
    got = radio(builder().raw(radiotap({0x2}, {0x00})).raw(data).raw(llc_payload).raw(fcs));
    EXPECT_EQ(got.text, netbeui + "10[payload 10 from f0]");

    // A 26-byte QoS data header padded to 28.
    const bytes qos = builder()
                          .raw({0x88, 0x01, 0, 0})
                          .raw(bytes(ap.begin(), ap.end()))
                          .raw(bytes(sta.begin(), sta.end()))
                          .raw(bytes(ap.begin(), ap.end()))
                          .le16(0)
                          .le16(0)
                          .raw({0xee, 0xee})
                          .raw({0xaa, 0xaa, 0x03, 0, 0, 0, 0x08, 0x00})
                          .raw(echo_ip());
    got = radio(builder().raw(radiotap({0x6}, {0x22, 0x0c})).raw(qos));
    EXPECT_EQ(got.text, "short preamble 6.0 Mb/s IP " + echo_text);
    EXPECT_EQ(got.consumed, 10u + 28u + 8u);
}

TEST(Radiotap, BeaconWithFcsAndHeaderLine) {
    const bytes beacon = builder()
                             .raw({0x80, 0x00, 0x00, 0x00})
                             .raw({0xff, 0xff, 0xff, 0xff, 0xff, 0xff})
                             .raw(bytes(ap.begin(), ap.end()))
                             .raw(bytes(ap.begin(), ap.end()))
                             .le16(0)
                             .zeros(8)
                             .le16(100)
                             .le16(0x0401)
                             .raw({0, 3, 'l', 'a', 'b', 1, 2, 0x82, 0x0c, 3, 1, 11});
    // Without the FCS flag the 4 FCS bytes would be walked as an element.
    const bytes fcs = {0x00, 0x30, 0x9a, 0x7c};
    const std::string body = "Beacon (lab) [1.0* 6.0 Mbit] ESS CH: 11";
    EXPECT_EQ(radio(builder().raw(radiotap({0x2}, {0x10})).raw(beacon).raw(fcs)).text, body);
    EXPECT_EQ(radio(builder().raw(radiotap({0x2}, {0x00})).raw(beacon).raw(fcs)).text,
              body + "[|802.11]");
    run_result got =
        run_link(ieee802_11_radio_link_print,
                 builder().raw(radiotap({0x6}, {0x10, 0x0c})).raw(beacon).raw(fcs), size_t(-1), 1);
    EXPECT_EQ(got.text, "6.0 Mb/s BSSID:" + ap_s + " DA:ff:ff:ff:ff:ff:ff SA:" + ap_s + " " + body);
    EXPECT_EQ(got.consumed, 10u + 24u);
}

TEST(Radiotap, TruncationSweep) {
    const bytes header = radiotap({0xa000402e, 0xa0000820, 0x00000820}, builder()
                                                                            .raw({0x12, 0x02})
                                                                            .le16(2412)
                                                                            .le16(0x00a0)
                                                                            .u8(0xd8)
                                                                            .u8(0xff)
                                                                            .le16(0)
                                                                            .u8(0xd7)
                                                                            .u8(0)
                                                                            .u8(0xd6)
                                                                            .u8(1));
    const bytes packet = builder().raw(header).raw(ack).raw({1, 2, 3, 4});
    const std::string radio_text =
        "short preamble 1.0 Mb/s 2412 MHz 11b -40dBm signal -41dBm signal antenna 0 -42dBm signal "
        "antenna 1 ";
    for (size_t k = 0; k <= packet.size(); k++) {
        run_result got = radio(packet, k);
        if (k < header.size()) {
            EXPECT_EQ(got.text, "[|802.11]") << "caplen " << k;
            EXPECT_EQ(got.consumed, k) << "caplen " << k;
        } else if (k < header.size() + 10) {
            EXPECT_EQ(got.text, radio_text + "[|802.11]") << "caplen " << k;
        } else {
            EXPECT_EQ(got.text, radio_text + ack_text) << "caplen " << k;
        }
    }
}

bytes prism_header() {
    // Message code, length, device name and ten items; skipped whole.
    builder b;
    b.le32(0x00000044).le32(144).text("wlan0").zeros(11);
    for (uint32_t did = 1; did <= 10; did++) b.le32(did << 12 | 0x41).le16(0).le16(4).le32(did);
    return b;
}

bytes avs_header(uint32_t version, uint32_t length) {
    return builder().be32(version).be32(length).zeros(length > 8 && length < 200 ? length - 8 : 0);
}

TEST(PrismAvs, HeadersAreSkipped) {
    struct row {
        const char* what;
        link_decoder_func decoder;
        bytes packet;
        std::string expected;
        unsigned consumed;
    };
    const bytes prism = prism_header();
    const row rows[] = {
        {"Prism", prism_link_print, builder().raw(prism).raw(ack), ack_text, 144 + 10},
        {"AVS version 1 under the Prism type", prism_link_print,
         builder().raw(avs_header(0x80211001, 64)).raw(ack), ack_text, 64 + 10},
        {"AVS version 2 under the Prism type", prism_link_print,
         builder().raw(avs_header(0x80211002, 72)).raw(ack), ack_text, 72 + 10},
        {"Prism header cut short", prism_link_print, bytes(prism.begin(), prism.begin() + 143),
         "[|802.11]", 143},
        {"only the AVS version word", prism_link_print, {0x80, 0x21, 0x10, 0x01}, "[|802.11]", 4},
        {"AVS", ieee802_11_radio_avs_link_print, builder().raw(avs_header(0x80211001, 64)).raw(ack),
         ack_text, 74},
        {"AVS without a version check", ieee802_11_radio_avs_link_print,
         builder().raw(avs_header(0x12345678, 8)).raw(ack), ack_text, 18},
        {"AVS length 7", ieee802_11_radio_avs_link_print,
         builder().be32(0x80211001).be32(7).raw(ack), "[|802.11]", 18},
        {"AVS length past the capture", ieee802_11_radio_avs_link_print,
         builder().be32(0x80211001).be32(19).raw(ack), "[|802.11]", 18},
        {"AVS shorter than 8",
         ieee802_11_radio_avs_link_print,
         {0x80, 0x21, 0x10, 0x01, 0, 0, 0},
         "[|802.11]",
         7},
        {"AVS header and a cut frame", ieee802_11_radio_avs_link_print,
         builder().raw(avs_header(0x80211001, 64)).raw({0xd4, 0, 0, 0}), "[|802.11]", 64 + 10},
    };
    for (const row& r : rows) {
        run_result got = run_link(r.decoder, r.packet);
        EXPECT_EQ(got.text, r.expected) << r.what;
        EXPECT_EQ(got.consumed, r.consumed) << r.what;
    }
}

TEST(RadioHeaders, LinkTableRows) {
    EXPECT_EQ(find_link_decoder(105), &ieee802_11_link_print);
    EXPECT_EQ(find_link_decoder(119), &prism_link_print);
    EXPECT_EQ(find_link_decoder(127), &ieee802_11_radio_link_print);
    EXPECT_EQ(find_link_decoder(163), &ieee802_11_radio_avs_link_print);
    support::decode_session s;
    EXPECT_EQ(s.packet(127, builder().raw(radiotap({0x4}, {0x6c})).raw(ack)),
              "54.0 Mb/s " + ack_text);
    EXPECT_EQ(s.packet(119, builder().raw(prism_header()).raw(ack)), ack_text);
    EXPECT_EQ(s.packet(163, builder().raw(avs_header(0x80211001, 64)).raw(ack)), ack_text);
}

}  // namespace
}  // namespace netsift
