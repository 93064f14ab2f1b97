// The pieces of threaded decoding: which packets the classifier hands to a
// decoding thread and under which key, the contexts that refuse state they
// do not own, and the progress line of long reads.
#include <gtest/gtest.h>
#include <pcap/pcap.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>

#include "core/decoding_context.h"
#include "front_end/progress.h"
#include "front_end/threaded_decoding.h"
#include "cli_run.h"
#include "packet_builder.h"
#include "traffic.h"

namespace netsift::support {
namespace {

struct classified {
    bool keyed;
    uint64_t key;
};

classified classify(const bytes& frame, int link_type = DLT_EN10MB, bool udp_forced = false) {
    uint64_t key = 0;
    const bool keyed =
        classify_for_threads(link_type, frame.data(), unsigned(frame.size()), udp_forced, key);
    return {keyed, key};
}

bytes icmp_quoting(uint8_t type, const bytes& quoted_ip_packet) {
    bytes icmp = {type, 0, 0, 0, 0, 0, 0, 0};
    icmp.insert(icmp.end(), quoted_ip_packet.begin(), quoted_ip_packet.end());
    return ether_frame(mac{}, mac{}, 0x0800,
                       ipv4_packet(ip4("192.0.2.254"), ip4("192.0.2.1"), 1, icmp));
}

TEST(ThreadClassifier, BothDirectionsOfAConnectionShareItsKey) {
    const classified there = classify(eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 40000, 80, {}));
    const classified back = classify(eth_ipv4_tcp("192.0.2.2", "192.0.2.1", 80, 40000, {}));
    const classified other = classify(eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 40001, 80, {}));
    ASSERT_TRUE(there.keyed && back.keyed && other.keyed);
    EXPECT_EQ(there.key, back.key);
    EXPECT_NE(there.key, other.key);
    // The key is the one the TCP decoder asks its table for.
    const ipv4 a = ip4("192.0.2.1"), b = ip4("192.0.2.2");
    EXPECT_EQ(there.key, connection_key(a.data(), b.data(), 4, 40000, 80));

    const classified v6 =
        classify(traffic::eth_ipv6_tcp("2001:db8::1", "2001:db8::2", 5000, 443, {}));
    const classified v6_back =
        classify(traffic::eth_ipv6_tcp("2001:db8::2", "2001:db8::1", 443, 5000, {}));
    ASSERT_TRUE(v6.keyed);
    EXPECT_EQ(v6.key, v6_back.key);

    // Behind two VLAN tags too.
    const bytes tcp = eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 40000, 80, {});
    const bytes ip(tcp.begin() + 14, tcp.end());
    EXPECT_EQ(classify(ether_vlan_frame(mac{}, mac{}, {5, 7}, 0x0800, ip)).key,
              there.key);
}

TEST(ThreadClassifier, AnErrorGoesWithTheConnectionItQuotes) {
    const bytes segment = eth_ipv4_tcp("192.0.2.1", "198.51.100.7", 40000, 80, {});
    const bytes quoted(segment.begin() + 14, segment.end());
    const classified connection = classify(segment);
    const classified unreachable = classify(icmp_quoting(3, quoted));
    const classified exceeded = classify(icmp_quoting(11, quoted));
    ASSERT_TRUE(unreachable.keyed && exceeded.keyed);
    EXPECT_EQ(unreachable.key, connection.key);
    EXPECT_EQ(exceeded.key, connection.key);
    // An error quoting an error is decoded while every thread waits.
    const bytes inner = icmp_quoting(3, quoted);
    EXPECT_FALSE(classify(icmp_quoting(3, bytes(inner.begin() + 14, inner.end()))).keyed);
    // An echo touches no state: it is handed out.
    EXPECT_TRUE(classify(icmp_quoting(8, {})).keyed);
}

TEST(ThreadClassifier, PacketsThatReachOtherStateWaitForEveryThread) {
    const struct {
        const char* what;
        bytes frame;
        int link_type;
    } cases[] = {
        {"NFS over UDP", eth_ipv4_udp("192.0.2.1", "192.0.2.2", 800, 2049, bytes(40, 0)),
         DLT_EN10MB},
        {"NFS over TCP", eth_ipv4_tcp("192.0.2.2", "192.0.2.1", 2049, 800, bytes(40, 0)),
         DLT_EN10MB},
        {"VXLAN", eth_ipv4_udp("192.0.2.1", "192.0.2.2", 50000, 4789, bytes(60, 0)), DLT_EN10MB},
        {"Geneve", eth_ipv4_udp("192.0.2.1", "192.0.2.2", 50000, 6081, bytes(60, 0)), DLT_EN10MB},
        {"L2TP", eth_ipv4_udp("192.0.2.1", "192.0.2.2", 1701, 1701, bytes(60, 0)), DLT_EN10MB},
        {"sFlow", eth_ipv4_udp("192.0.2.1", "192.0.2.2", 50000, 6343, bytes(60, 0)), DLT_EN10MB},
        {"OpenFlow", eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 6653, 50000, bytes(60, 0)),
         DLT_EN10MB},
        {"GRE", ether_frame(mac{}, mac{}, 0x0800,
                            ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), 47, bytes(40, 0))),
         DLT_EN10MB},
        {"IPv6 hop-by-hop", ether_frame(mac{}, mac{}, 0x86dd,
                                        ipv6_packet(ip6("2001:db8::1"),
                                                    ip6("2001:db8::2"), 0, bytes(40, 0))),
         DLT_EN10MB},
        {"LLC", ether_frame(mac{}, mac{}, 40, bytes(40, 0x42)), DLT_EN10MB},
        {"cut Ethernet header", bytes(13, 0), DLT_EN10MB},
        {"cut IPv4 header", ether_frame(mac{}, mac{}, 0x0800, bytes(19, 0x45)), DLT_EN10MB},
        {"802.11", bytes(40, 0), DLT_IEEE802_11},
    };
    for (const auto& c : cases) EXPECT_FALSE(classify(c.frame, c.link_type).keyed) << c.what;
    // Every datagram waits under -T, whose types include RPC and VXLAN.
    EXPECT_FALSE(classify(eth_ipv4_udp("192.0.2.1", "192.0.2.2", 5000, 5004, bytes(20, 0)),
                          DLT_EN10MB, true)
                     .keyed);
    EXPECT_TRUE(
        classify(eth_ipv4_udp("192.0.2.1", "192.0.2.2", 5000, 53, bytes(20, 0))).keyed);
    // Raw IP and Linux cooked captures are classified from their IP header.
    const bytes tcp = eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 40000, 80, {});
    const bytes ip(tcp.begin() + 14, tcp.end());
    EXPECT_EQ(classify(ip, DLT_RAW).key, classify(tcp).key);
    bytes sll = {0, 0, 0, 1, 0, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0x08, 0x00};
    sll.insert(sll.end(), ip.begin(), ip.end());
    EXPECT_EQ(classify(sll, DLT_LINUX_SLL).key, classify(tcp).key);
}

// Connection keys spread over every thread of a run, and only over them.
TEST(SharedOutContexts, KeysSpreadOverEveryThread) {
    for (unsigned count : {1u, 2u, 3u, 7u, 8u, 15u, 256u}) {
        std::vector<int> seen(count, 0);
        for (uint32_t i = 0; i < 20000; ++i) {
            const uint8_t a[4] = {10, 0, uint8_t(i >> 8), uint8_t(i)}, b[4] = {192, 0, 2, 1};
            const unsigned owner = key_owner(connection_key(a, b, 4, uint16_t(i), 443), count);
            ASSERT_LT(owner, count);
            ++seen[owner];
        }
        for (unsigned t = 0; t < count; ++t)
            EXPECT_GT(seen[t], 20000 / int(count) / 2) << t << " of " << count;
    }
}

TEST(SharedOutContexts, AThreadReachesOnlyWhatItOwns) {
    struct counter {
        int n = 0;
    };
    decoding_context a, b, serial;
    decoding_context* shards[] = {&a, &b};
    a.share_out(shards, 2, 0);
    b.share_out(shards, 2, 1);
    serial.share_out(shards, 2, -1);
    const auto key = [](uint64_t k) { return [k] { return k; }; };
    // Of two threads, the lower half of the keys' high halves is a's, the
    // upper half b's.
    const uint64_t a1 = 4, a2 = 6, b1 = uint64_t(1) << 63 | 5, b2 = uint64_t(3) << 62 | 9;
    ASSERT_EQ(key_owner(a1, 2), 0u);
    ASSERT_EQ(key_owner(b2, 2), 1u);

    a.keyed_state<counter>(key(a1)).n = 1;
    EXPECT_THROW(a.keyed_state<counter>(key(b1)), state_not_owned);
    EXPECT_THROW(a.serial_state<counter>(), state_not_owned);
    // The serial context reaches the owner's state, and has its own serial state.
    EXPECT_EQ(serial.keyed_state<counter>(key(a2)).n, 1);
    serial.keyed_state<counter>(key(b1)).n = 2;
    EXPECT_EQ(b.keyed_state<counter>(key(b2)).n, 2);
    serial.serial_state<counter>().n = 3;
    EXPECT_EQ(serial.state<counter>().n, 3);
    // Not shared out, a context owns all of its state.
    decoding_context alone;
    alone.keyed_state<counter>(key(5)).n = 4;
    EXPECT_EQ(alone.serial_state<counter>().n, 4);
}

// Standard error into a file while a test runs.
class captured_stderr {
public:
    captured_stderr() : file_(std::tmpfile()), saved_(dup(2)) { dup2(fileno(file_), 2); }
    ~captured_stderr() {
        restore();
        std::fclose(file_);
    }
    std::string text() {
        restore();
        std::string s;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) s += char(c);
        return s;
    }

private:
    void restore() {
        if (saved_ >= 0) dup2(saved_, 2), close(saved_), saved_ = -1;
    }
    FILE* file_;
    int saved_;
};

void count_packet(u_char* user, const pcap_pkthdr*, const u_char*) {
    ++*reinterpret_cast<unsigned*>(user);
}

TEST(ProgressLine, ShowsTheFileThePacketsAndTheRateThenIsErased) {
    scratch_dir dir;
    const std::string file = dir.file("p.pcap");
    write_savefile(file, DLT_EN10MB, {record{1, 0, bytes(60, 1)}});
    char errbuf[PCAP_ERRBUF_SIZE];
    pcap_t* p = pcap_open_offline(file.c_str(), errbuf);
    ASSERT_NE(p, nullptr) << errbuf;

    unsigned seen = 0;
    std::string text;
    {
        captured_stderr err;
        progress_display progress(false, 3);
        progress.wrap(count_packet, reinterpret_cast<u_char*>(&seen));
        progress.begin_file(p, "p.pcap");
        const pcap_pkthdr h{};
        auto* user = reinterpret_cast<u_char*>(&progress);
        for (int i = 0; i < 4096; ++i) progress_display::callback(user, &h, nullptr);
        // Nothing before a quarter of a second has passed.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < 4096; ++i) progress_display::callback(user, &h, nullptr);
        progress.erase();
        text = err.text();
    }
    pcap_close(p);
    EXPECT_EQ(seen, 8192u);
    const size_t end = text.find('\r', 1);
    ASSERT_EQ(text.rfind("\rp.pcap (1 of 3): ", 0), 0u) << text;
    ASSERT_NE(end, std::string::npos) << text;
    const std::string line = text.substr(1, end - 1);
    EXPECT_NE(line.find(" of "), std::string::npos) << line;
    EXPECT_NE(line.find("%), 8192 packets, "), std::string::npos) << line;
    EXPECT_NE(line.find(" packets/s"), std::string::npos) << line;
    // Erased: blanks over the whole line, the cursor back at its start.
    EXPECT_EQ(text.substr(end), "\r" + std::string(line.size(), ' ') + "\r");
}

TEST(ProgressLine, ShownByDefaultOnlyWhenTheTextGoesElsewhere) {
    EXPECT_TRUE(progress_wanted(1, false));
    EXPECT_FALSE(progress_wanted(0, true));
    // The test's standard error is no terminal.
    if (!isatty(2)) {
        EXPECT_FALSE(progress_wanted(-1, false));
        EXPECT_FALSE(progress_wanted(-1, true));
    }
}

}  // namespace
}  // namespace netsift::support
