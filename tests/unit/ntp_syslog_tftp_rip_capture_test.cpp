// Real traffic recorded by scripts/record-ntp-syslog-tftp: chronyd as server
// and client (plain and with a keyed MD5 digest), logger to a UDP sink,
// tftp-hpa (a read, a write, a missing file, a read with options) and BIRD
// speaking RIPv2 with keyed MD5 and RIPng. The field values below were read
// from the bytes independently of netsift.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "decode.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

using support::decode_session;

const std::string capture_path = (std::filesystem::path(__FILE__).parent_path().parent_path() /
                                  "data" / "ntp_syslog_tftp_rip.pcap")
                                     .string();

class utc_zone {
  public:
    utc_zone() {
        if (const char* z = std::getenv("TZ")) saved_ = z, had_ = true;
        setenv("TZ", "UTC0", 1);
        tzset();
    }
    ~utc_zone() {
        if (had_)
            setenv("TZ", saved_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::string saved_;
    bool had_ = false;
};

// The -v text of every packet, numbered from 1; packet_type applies to the
// packets numbered first..last.
std::vector<std::string> decode_all(int verbosity, int packet_type = 0, size_t first = 0,
                                    size_t last = 0) {
    const support::read_back file = support::read_savefile(capture_path);
    std::vector<std::string> texts{""};
    for (const support::read_record& r : file.records) {
        decode_session s;
        s.opts.verbosity = verbosity;
        const size_t n = texts.size();
        if (n >= first && n <= last) s.opts.packet_type = packet_type;
        texts.push_back(s.packet(file.link_type, r.data, r.caplen));
    }
    return texts;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(RecordedTraffic, EveryPacketDecodesWhole) {
    utc_zone utc;
    for (int verbosity = 0; verbosity <= 2; verbosity++) {
        const std::vector<std::string> texts = decode_all(verbosity);
        ASSERT_EQ(texts.size(), 56u);
        for (size_t i = 1; i < texts.size(); i++) {
            EXPECT_FALSE(contains(texts[i], "[|")) << "packet " << i << ": " << texts[i];
            EXPECT_FALSE(contains(texts[i], "bad udp cksum")) << "packet " << i;
        }
    }
}

TEST(RecordedTraffic, Ntp) {
    utc_zone utc;
    const std::vector<std::string> v = decode_all(1);
    EXPECT_TRUE(contains(v[1],
                         "192.0.2.1.39325 > 192.0.2.2.123: NTPv4, length 48"
                         "\n\tClient, Leap indicator:  (0), Stratum 0 (unspecified), "
                         "poll 6 (64s), precision 32"))
        << v[1];
    EXPECT_TRUE(contains(v[5],
                         "\n\t  Transmit Timestamp:   2294529510.646489837 (1972/09/17 01:18:30)"
                         "\n\t    Originator - Receive Timestamp:  0.000000000"
                         "\n\t    Originator - Transmit Timestamp: 2294529510.646489837 "
                         "(1972/09/17 01:18:30)"
                         "\n\tKey id: 1\n\tAuthentication: 60dbff498008214a5ab286d1c0f8624d"))
        << v[5];
    EXPECT_TRUE(contains(
        v[6],
        "192.0.2.2.123 > 192.0.2.1.54596: NTPv4, length 68"
        "\n\tServer, Leap indicator:  (0), Stratum 10 (secondary reference), poll 6 (64s), "
        "precision -25"
        "\n\tRoot Delay: 0.000000, Root dispersion: 0.000000, Reference-ID: 127.127.1.1"
        "\n\t  Reference Timestamp:  4007174826.286276981 (2026/12/25 08:07:06)"
        "\n\t  Originator Timestamp: 2294529510.646489837 (1972/09/17 01:18:30)"
        "\n\t  Receive Timestamp:    4007174830.376997570 (2026/12/25 08:07:10)"
        "\n\t  Transmit Timestamp:   4007174830.377170073 (2026/12/25 08:07:10)"
        "\n\t    Originator - Receive Timestamp:  +1712645319.730507733"
        "\n\t    Originator - Transmit Timestamp: +1712645319.730680236"
        "\n\tKey id: 1\n\tAuthentication: f4a7d066898fb2b84be978af4d4a5d5d"))
        << v[6];
}

TEST(RecordedTraffic, Syslog) {
    const std::vector<std::string> v0 = decode_all(0), v1 = decode_all(1), v2 = decode_all(2);
    EXPECT_TRUE(contains(v0[9], "> 192.0.2.2.514: SYSLOG auth.critical, length: 59")) << v0[9];
    EXPECT_TRUE(contains(v1[9],
                         "SYSLOG, length: 59\n\tFacility auth (4), Severity critical (2)"
                         "\n\tMsg: Dec 25 08:07:12 vm su: FAILED su for root on /dev/pts/1"))
        << v1[9];
    EXPECT_TRUE(contains(v1[10],
                         "\n\tFacility local7 (23), Severity debug (7)\n\tMsg: 1 "
                         "2026-12-25T08:07:12.923190+00:00 vm netsift-test - - "
                         "[timeQuality tzKnown=\"1\" isSynced=\"0\"] tab\\0x09and bell"))
        << v1[10];
    EXPECT_TRUE(contains(v1[11],
                         "\n\tFacility daemon (3), Severity warning (4)"
                         "\n\tMsg: Dec 25 08:07:12 vm root: caf\\0xc3\\0xa9 disk almost full"))
        << v1[11];
    // -vv ends with the whole message in hex.
    EXPECT_TRUE(contains(v2[11], "full\n\t0x0000:  3c32 383e 4465 6320 3235 2030 383a 3037"))
        << v2[11];
}

TEST(RecordedTraffic, Tftp) {
    const std::vector<std::string> by_port = decode_all(0);
    EXPECT_TRUE(
        contains(by_port[12], "192.0.2.1.56868 > 192.0.2.2.69:  17 RRQ \"boot.img\" octet"));
    EXPECT_TRUE(contains(by_port[19], ":  22 WRQ \"upload.bin\" netascii"));
    EXPECT_TRUE(contains(by_port[25], ":  23 RRQ \"missing.txt\" netascii"));
    EXPECT_TRUE(contains(by_port[28], ":  38 RRQ \"boot.img\" octet blksize 1024 tsize 0"));
    // The transfer runs between two other ports: UDP by port, TFTP with -T.
    EXPECT_TRUE(contains(by_port[13], "192.0.2.2.35582 > 192.0.2.1.56868: UDP, length 516"));
    const std::vector<std::string> forced = decode_all(0, PT_TFTP, 12, 29);
    const struct {
        size_t packet;
        const char* text;
    } rows[] = {
        {12, ":  17 RRQ \"boot.img\" octet"},
        {13, ":  516 DATA block 1"},
        {14, ":  4 ACK block 1"},
        {17, ":  280 DATA block 3"},
        {18, ":  4 ACK block 3"},
        {20, ":  4 ACK block 0"},
        {23, ":  199 DATA block 2"},
        {26, "192.0.2.2.43844 > 192.0.2.1.46663:  19 ERROR ENOTFOUND \"File not found\""},
        {29, "192.0.2.2.48750 > 192.0.2.1.40069:  26 OACK blksize 1024 tsize 1300"},
    };
    for (const auto& r : rows) EXPECT_TRUE(contains(forced[r.packet], r.text)) << forced[r.packet];
}

TEST(RecordedTraffic, RipAndRipng) {
    const std::vector<std::string> v0 = decode_all(0), v1 = decode_all(1);
    EXPECT_TRUE(contains(v1[33],
                         "192.0.2.1.520 > 224.0.0.9.520: \n\tRIPv2, Request, length: 64, "
                         "routes: 3 or less"
                         "\n\t  Auth header: Packet Len 44, Key-ID 1, Auth Data Len 20, "
                         "SeqNo 0, MBZ 0, MBZ 0"
                         "\n\t  AFI 0,         0.0.0.0/0 , tag 0x0000, metric: 16, "
                         "next-hop: self"
                         "\n\t  Auth trailer:"
                         "\n\t  0x0000:  fa13 fe5d 1782 9a6d 6954 3060 33a0 0b39"))
        << v1[33];
    EXPECT_TRUE(contains(v1[38],
                         "192.0.2.2.520 > 224.0.0.9.520: \n\tRIPv2, Response, length: 84, "
                         "routes: 4 or less"
                         "\n\t  Auth header: Packet Len 64, Key-ID 1, Auth Data Len 20, "
                         "SeqNo 1798186035, MBZ 0, MBZ 0"
                         "\n\t  AFI IPv4,    198.51.100.0/24, tag 0x0000, metric: 1, "
                         "next-hop: self"
                         "\n\t  AFI IPv4,       192.0.2.0/24, tag 0x0000, metric: 1, "
                         "next-hop: self"
                         "\n\t  Auth trailer:"
                         "\n\t  0x0000:  07a5 a34d 7f78 70dc 25bd 1de4 0461 37af"))
        << v1[38];
    EXPECT_TRUE(contains(v0[30], "fe80::f08a:efff:fe65:6c34.521 > ff02::9.521:  ripng-req dump"));
    EXPECT_TRUE(contains(v0[34],
                         ".521 > ff02::9.521:  ripng-resp 2: 2001:db8:17::/64 (1) "
                         "2001:db8:51::/64 (1)"))
        << v0[34];
}

}  // namespace
}  // namespace netsift
