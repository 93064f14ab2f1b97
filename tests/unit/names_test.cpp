#include "names/names.h"

#include <gtest/gtest.h>

#include "core/decoding_context.h"
#include <netinet/in.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "decode.h"
#include "names/resolver_seams.h"

namespace netsift {
namespace {

using support::bytes;

// A resolver and a services database whose answers each test sets, counting
// how often the resolver is asked.
struct fake_system {
    std::map<std::string, std::string> hosts;  // address bytes -> official name
    std::vector<std::string> lookups;          // address bytes of every call
    struct service {
        const char* name;
        int port;
        const char* proto;
    };
    std::vector<service> services;
    size_t next_service = 0;
    int service_reads = 0;
};
fake_system* fake = nullptr;

hostent* fake_host_by_address(const void* addr, socklen_t length, int family) {
    static hostent answer;
    static std::string name;
    std::string key(static_cast<const char*>(addr), length);
    fake->lookups.push_back(key);
    EXPECT_EQ(family, length == 4 ? AF_INET : AF_INET6);
    auto it = fake->hosts.find(key);
    if (it == fake->hosts.end()) return nullptr;
    name = it->second;
    answer = hostent{};
    answer.h_name = name.data();
    return &answer;
}

servent* fake_next_service() {
    static servent entry;
    ++fake->service_reads;
    if (fake->next_service == fake->services.size()) return nullptr;
    const fake_system::service& s = fake->services[fake->next_service++];
    entry = servent{};
    entry.s_name = const_cast<char*>(s.name);
    entry.s_port = htons(uint16_t(s.port));
    entry.s_proto = const_cast<char*>(s.proto);
    return &entry;
}

void fake_end_services() {
    fake->next_service = 0;
}

std::string key_of(const bytes& b) {
    return std::string(b.begin(), b.end());
}
bytes addr4(const char* dotted) {
    auto a = support::ip4(dotted);
    return bytes(a.begin(), a.end());
}
bytes addr6(const char* text) {
    auto a = support::ip6(text);
    return bytes(a.begin(), a.end());
}

class Names : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = name_resolver_seams;
        fake = &system_;
        ethers_path_ = (std::filesystem::temp_directory_path() /
                        ("names_test_ethers_" + std::to_string(::getpid())))
                           .string();
        name_resolver_seams = {fake_host_by_address, fake_next_service, fake_end_services,
                               ethers_path_.c_str()};
        o = &session_.opts;
        o->numeric = 0;
    }
    void TearDown() override {
        // Leave no name answered by the fake behind for later suites.
        o->numeric = 1;
        o->strip_domain = o->foreign_numeric = 0;
        start();
        name_resolver_seams = saved_;
        fake = nullptr;
        std::filesystem::remove(ethers_path_);
    }
    void write_ethers(const std::string& text) {
        FILE* f = std::fopen(ethers_path_.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
    // Starts a run with the options as set, as the decoding core does once.
    void start(uint32_t localnet = 0, uint32_t netmask = 0) {
        init_name_resolution(o, localnet, netmask);
    }

    fake_system system_;
    support::decode_session session_;
    dissector_options* o = nullptr;

  private:
    resolver_seams saved_{};
    std::string ethers_path_;
};

// --- Numeric text forms ---------------------------------------------------

TEST(AddressText, Ipv6ZeroCompressionAndEmbeddedIpv4) {
    struct row {
        std::vector<uint16_t> words;
        const char* want;
    };
    const row rows[] = {
        {{0x2001, 0xdb8, 0, 0, 1, 0, 0, 1}, "2001:db8::1:0:0:1"},  // tie: leftmost run
        {{1, 0, 0, 2, 0, 0, 0, 3}, "1:0:0:2::3"},                  // longer run wins
        {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "1::"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
        {{1, 0, 2, 3, 4, 5, 6, 7}, "1:0:2:3:4:5:6:7"},  // a lone zero is not compressed
        {{0, 1, 2, 3, 4, 5, 6, 0}, "0:1:2:3:4:5:6:0"},
        {{0xfe80, 0, 0, 0, 0x20c, 0x29ff, 0xfe12, 0x3456}, "fe80::20c:29ff:fe12:3456"},
        {{0, 0, 0, 0, 0, 0, 0x0a00, 0x0001}, "::10.0.0.1"},
        {{0, 0, 0, 0, 0, 0xffff, 0x0a00, 0x0001}, "::ffff:10.0.0.1"},
        {{0, 0, 0, 0, 0, 0xfffe, 0x0a00, 0x0001}, "::fffe:a00:1"},  // not a mapped address
        {{0, 0, 0, 0, 0xffff, 0, 0x0a00, 0x0001}, "::ffff:0:a00:1"},
        {{1, 0, 0, 0, 0, 0, 0x0a00, 0x0001}, "1::a00:1"},  // run not at word 0
        {{0xabcd, 0xef01, 0x2345, 0x6789, 0xabcd, 0xef01, 0x2345, 0x6789},
         "abcd:ef01:2345:6789:abcd:ef01:2345:6789"},
    };
    for (const row& r : rows) {
        uint8_t a[16];
        for (int i = 0; i < 8; ++i) {
            a[2 * i] = uint8_t(r.words[i] >> 8);
            a[2 * i + 1] = uint8_t(r.words[i]);
        }
        char buf[46];
        ASSERT_NE(ipv6_to_text(a, buf, sizeof buf), nullptr) << r.want;
        EXPECT_STREQ(buf, r.want);
    }
}

TEST(AddressText, Ipv6BufferMustHoldTextAndNul) {
    const bytes a = addr6("2001:db8::1");  // 11 characters
    char buf[12];
    errno = 0;
    EXPECT_EQ(ipv6_to_text(a.data(), buf, 11), nullptr);
    EXPECT_EQ(errno, ENOSPC);
    EXPECT_EQ(ipv6_to_text(a.data(), buf, 12), buf);
    EXPECT_STREQ(buf, "2001:db8::1");
}

TEST(AddressText, DottedQuad) {
    for (const char* text : {"0.0.0.0", "10.0.0.1", "192.168.100.9", "255.255.255.255"}) {
        const bytes a = addr4(text);
        uint32_t network_order;
        std::memcpy(&network_order, a.data(), 4);
        EXPECT_STREQ(intoa(network_order), text);
        char buf[16];
        EXPECT_STREQ(ipv4_to_text(a.data(), buf, sizeof buf), text);
    }
    char small[15];
    errno = 0;
    EXPECT_EQ(ipv4_to_text(addr4("1.2.3.4").data(), small, sizeof small), nullptr);
    EXPECT_EQ(errno, ENOSPC);
}

// --- Link addresses ---------------------------------------------------------

TEST_F(Names, MacAddressText) {
    write_ethers("00:11:22:33:44:55 router\n");
    struct row {
        const char* mac;
        int numeric;
        const char* want;
    };
    const row rows[] = {
        {"00:00:0c:12:34:56", 0, "00:00:0c:12:34:56 (oui Cisco)"},
        {"02:42:ac:11:00:02", 0, "02:42:ac:11:00:02 (oui Unknown)"},
        {"00:80:c2:00:00:0e", 0, "00:80:c2:00:00:0e (oui Ethernet bridged)"},
        {"ff:ff:ff:ff:ff:ff", 0, "Broadcast"},
        {"00:11:22:33:44:55", 0, "router"},
        {"00:00:0c:12:34:56", 1, "00:00:0c:12:34:56"},
        {"ff:ff:ff:ff:ff:ff", 1, "ff:ff:ff:ff:ff:ff"},
        {"00:11:22:33:44:55", 1, "00:11:22:33:44:55"},
        {"AB:CD:EF:01:02:03", 1, "ab:cd:ef:01:02:03"},
    };
    for (const row& r : rows) {
        o->numeric = r.numeric;
        start();
        const auto m = support::mac_addr(r.mac);
        EXPECT_STREQ(etheraddr_string(o, m.data()), r.want) << r.mac << " -n=" << r.numeric;
        // The cached text comes back on the second call.
        EXPECT_STREQ(etheraddr_string(o, m.data()), r.want);
    }
}

TEST_F(Names, EthersFileLaterLineWinsAndMayNameBroadcast) {
    write_ethers(
        "# comment\n"
        "00:11:22:33:44:55 first\n"
        "00:11:22:33:44:55 second\n"
        "ff:ff:ff:ff:ff:ff everyone\n");
    start();
    EXPECT_STREQ(etheraddr_string(o, support::mac_addr("00:11:22:33:44:55").data()), "second");
    EXPECT_STREQ(etheraddr_string(o, support::mac_addr("ff:ff:ff:ff:ff:ff").data()), "everyone");
}

TEST_F(Names, MissingEthersFileStillNamesBroadcast) {
    start();  // no file written
    EXPECT_STREQ(etheraddr_string(o, support::mac_addr("ff:ff:ff:ff:ff:ff").data()), "Broadcast");
}

TEST_F(Names, LinkAddressesByKind) {
    start();
    const uint8_t mac[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x03};
    const uint8_t two[2] = {0xab, 0x01};
    const uint8_t eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Q.922 two-octet address of DLCI 100: 0x18 0x41; three-octet of DLCI 0x1234 (16 bits).
    const uint8_t q922_2[2] = {0x18, 0x41};
    const uint8_t q922_3[3] = {0x10, 0x80, 0xd1};
    // Four-octet address of the 23-bit DLCI 0x123456: 6 + 4 + 7 + 6 bits.
    const uint8_t q922_4[4] = {0x24, 0x10, 0xa2, 0x59};
    const uint8_t q922_bad[2] = {0x18, 0x40};  // no final extension bit
    EXPECT_STREQ(linkaddr_string(o, mac, LINKADDR_ETHER, 0), "<empty>");
    EXPECT_STREQ(linkaddr_string(o, mac, LINKADDR_ATM, 0), "<empty>");
    EXPECT_STREQ(linkaddr_string(o, mac, LINKADDR_ETHER, 6), "00:00:0c:01:02:03 (oui Cisco)");
    EXPECT_STREQ(linkaddr_string(o, mac, LINKADDR_IEEE1394, 6), "00:00:0c:01:02:03");
    EXPECT_STREQ(linkaddr_string(o, two, LINKADDR_ATM, 2), "ab:01");
    EXPECT_STREQ(linkaddr_string(o, eight, LINKADDR_ETHER, 8), "01:02:03:04:05:06:07:08");
    EXPECT_STREQ(linkaddr_string(o, q922_2, LINKADDR_FRELAY, 2), "DLCI 100");
    EXPECT_STREQ(linkaddr_string(o, q922_3, LINKADDR_FRELAY, 3), "DLCI 4660");
    EXPECT_STREQ(linkaddr_string(o, q922_4, LINKADDR_FRELAY, 4), "DLCI 1193046");
    // The extension bit ends the address after three octets, not at the given length.
    EXPECT_STREQ(linkaddr_string(o, q922_3, LINKADDR_FRELAY, 2), "<invalid Q.922 address>");
    EXPECT_STREQ(linkaddr_string(o, q922_bad, LINKADDR_FRELAY, 2), "<invalid Q.922 address>");
    // The same bytes as a generic address keep their own text.
    EXPECT_STREQ(linkaddr_string(o, q922_2, LINKADDR_ATM, 2), "18:41");
}

TEST_F(Names, ByteStringKeysMatchOnlyTheirOwnLength) {
    start();
    const uint8_t b[5] = {0xde, 0xad, 0xbe, 0xef, 0x01};
    EXPECT_STREQ(linkaddr_string(o, b, LINKADDR_ATM, 5), "de:ad:be:ef:01");
    EXPECT_STREQ(linkaddr_string(o, b, LINKADDR_ATM, 4), "de:ad:be:ef");
    EXPECT_STREQ(linkaddr_string(o, b, LINKADDR_ATM, 5), "de:ad:be:ef:01");
}

TEST_F(Names, Le64AddressReversesBytes) {
    start();
    const uint8_t a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_STREQ(le64addr_string(o, a), "08:07:06:05:04:03:02:01");
    // The same eight bytes as a plain link address are printed in wire order.
    EXPECT_STREQ(linkaddr_string(o, a, LINKADDR_ATM, 8), "01:02:03:04:05:06:07:08");
    EXPECT_STREQ(le64addr_string(o, a), "08:07:06:05:04:03:02:01");
}

TEST_F(Names, IsoNsapText) {
    start();
    struct row {
        bytes nsap;
        const char* want;
    };
    bytes twenty;
    for (uint8_t i = 0; i < 20; ++i) twenty.push_back(uint8_t(0x10 + i));
    const row rows[] = {
        {{0x49}, "49"},
        {{0x49, 0x00}, "49.00"},
        {{0x49, 0x00, 0x01}, "49.0001"},
        {{0x49, 0x00, 0x01, 0xab}, "49.0001.ab"},
        {{0x39, 0x84, 0x0f, 0x80, 0x11, 0x38}, "39.840f.8011.38"},
        {twenty, "10.1112.1314.1516.1718.191a.1b1c.1d1e.1f20.2122.23"},
    };
    for (const row& r : rows)
        EXPECT_STREQ(isonsap_string(o, r.nsap.data(), unsigned(r.nsap.size())), r.want);
    // A prefix of a longer NSAP is its own key.
    EXPECT_STREQ(isonsap_string(o, twenty.data(), 7), "10.1112.1314.1516");
    const bytes long_nsap(21, 0x47);
    EXPECT_STREQ(isonsap_string(o, long_nsap.data(), 0), "isonsap_string: illegal length");
    EXPECT_STREQ(isonsap_string(o, long_nsap.data(), 21), "isonsap_string: illegal length");
}

// --- Ports and SAP types ------------------------------------------------------

TEST_F(Names, ServicesFirstEntryWinsPerProtocol) {
    system_.services = {
        {"http", 80, "tcp"}, {"www", 80, "tcp"}, {"http-alt", 80, "udp"}, {"domain", 53, "udp"},
        {"dns", 53, "udp"},  {"echo", 7, "ddp"}, {"ssh", 22, "tcp"},
    };
    start();
    EXPECT_STREQ(tcpport_string(o, 80), "http");
    EXPECT_STREQ(udpport_string(o, 80), "http-alt");
    EXPECT_STREQ(udpport_string(o, 53), "domain");
    EXPECT_STREQ(tcpport_string(o, 53), "53");
    EXPECT_STREQ(tcpport_string(o, 22), "ssh");
    EXPECT_STREQ(udpport_string(o, 7), "7");  // a "ddp" entry names neither protocol
    EXPECT_STREQ(tcpport_string(o, 65535), "65535");
    EXPECT_STREQ(udpport_string(o, 0), "0");
}

TEST_F(Names, NumericLoadsNoServices) {
    system_.services = {{"http", 80, "tcp"}};
    o->numeric = 1;
    start();
    EXPECT_EQ(system_.service_reads, 0);
    EXPECT_STREQ(tcpport_string(o, 80), "80");
    EXPECT_STREQ(ipxsap_string(o, 4), "0004");
}

TEST_F(Names, IpxSapTypes) {
    start();
    EXPECT_STREQ(ipxsap_string(o, 0x0004), "FileServer");
    EXPECT_STREQ(ipxsap_string(o, 0xffff), "AnyService/Wildcard");
    EXPECT_STREQ(ipxsap_string(o, 0x07c1), "Quarterdeck IWare Connect V3.x NLM");
    EXPECT_STREQ(ipxsap_string(o, 0x1234), "1234");
    EXPECT_STREQ(ipxsap_string(o, 0x00ab), "00ab");
}

// --- Host names ---------------------------------------------------------------

TEST_F(Names, ResolverAnswersAndStripDomain) {
    system_.hosts[key_of(addr4("192.0.2.1"))] = "host.example.org";
    system_.hosts[key_of(addr6("2001:db8::1"))] = "v6host.example.org";
    for (int strip : {0, 1}) {
        o->strip_domain = strip;
        start();
        EXPECT_STREQ(getname(o, addr4("192.0.2.1").data()), strip ? "host" : "host.example.org");
        EXPECT_STREQ(getname6(o, addr6("2001:db8::1").data()),
                     strip ? "v6host" : "v6host.example.org");
        EXPECT_STREQ(getname(o, addr4("192.0.2.2").data()), "192.0.2.2");
        EXPECT_STREQ(getname6(o, addr6("::ffff:192.0.2.2").data()), "::ffff:192.0.2.2");
    }
}

TEST_F(Names, EachAddressAskedOnceFailuresIncluded) {
    system_.hosts[key_of(addr4("192.0.2.1"))] = "known";
    start();
    for (int i = 0; i < 1000; ++i) {
        ASSERT_STREQ(getname(o, addr4("192.0.2.1").data()), "known");
        ASSERT_STREQ(getname(o, addr4("192.0.2.9").data()), "192.0.2.9");
        ASSERT_STREQ(getname6(o, addr6("2001:db8::9").data()), "2001:db8::9");
    }
    EXPECT_EQ(system_.lookups.size(), 3u);
}

// The decoding threads of one run each keep their own texts but share what
// the resolver answered: an address is asked once, whichever thread meets it.
TEST_F(Names, ThreadsSharingATableAskEachAddressOnce) {
    system_.hosts[key_of(addr4("192.0.2.1"))] = "known.example.org";
    o->strip_domain = 1;
    start();
    host_name_table* shared = new_host_name_table();
    share_host_names(o, shared);
    decoding_context other_context;
    dissector_options other = *o;
    other.context = &other_context;
    other.strip_domain = 0;
    init_name_resolution(&other, 0, 0);
    share_host_names(&other, shared);
    EXPECT_STREQ(getname(o, addr4("192.0.2.1").data()), "known");
    EXPECT_STREQ(getname(&other, addr4("192.0.2.1").data()), "known.example.org");
    EXPECT_STREQ(getname(&other, addr4("192.0.2.9").data()), "192.0.2.9");
    EXPECT_STREQ(getname(o, addr4("192.0.2.9").data()), "192.0.2.9");
    EXPECT_STREQ(getname6(o, addr6("2001:db8::9").data()), "2001:db8::9");
    EXPECT_STREQ(getname6(&other, addr6("2001:db8::9").data()), "2001:db8::9");
    EXPECT_EQ(system_.lookups.size(), 3u);
    share_host_names(o, nullptr);
    delete shared;
}

TEST_F(Names, ForeignAddressesStayNumericWithF) {
    system_.hosts[key_of(addr4("10.1.2.3"))] = "inside";
    system_.hosts[key_of(addr4("192.0.2.1"))] = "outside";
    const bytes net = addr4("10.1.0.0"), mask = addr4("255.255.0.0");
    uint32_t localnet, netmask;
    std::memcpy(&localnet, net.data(), 4);
    std::memcpy(&netmask, mask.data(), 4);

    o->foreign_numeric = 1;
    start(localnet, netmask);
    EXPECT_STREQ(getname(o, addr4("10.1.2.3").data()), "inside");
    EXPECT_STREQ(getname(o, addr4("192.0.2.1").data()), "192.0.2.1");
    ASSERT_EQ(system_.lookups.size(), 1u);
    EXPECT_EQ(system_.lookups[0], key_of(addr4("10.1.2.3")));

    // Without -f the interface's network is ignored and every address is asked.
    o->foreign_numeric = 0;
    start(localnet, netmask);
    EXPECT_STREQ(getname(o, addr4("192.0.2.1").data()), "outside");
}

TEST_F(Names, NumericNeverAsksTheResolver) {
    system_.hosts[key_of(addr4("192.0.2.1"))] = "host";
    system_.hosts[key_of(addr6("2001:db8::1"))] = "host6";
    o->numeric = 1;
    start();
    EXPECT_STREQ(getname(o, addr4("192.0.2.1").data()), "192.0.2.1");
    EXPECT_STREQ(getname6(o, addr6("2001:db8::1").data()), "2001:db8::1");
    EXPECT_TRUE(system_.lookups.empty());
}

TEST_F(Names, TextsResolvedUnderOtherSettingsAreNotReused) {
    // A caller whose settings differ from the last start-up (as a test that
    // never initialises) must not see names resolved without -n.
    system_.hosts[key_of(addr4("192.0.2.1"))] = "host";
    start();
    ASSERT_STREQ(getname(o, addr4("192.0.2.1").data()), "host");
    ASSERT_STREQ(etheraddr_string(o, support::mac_addr("ff:ff:ff:ff:ff:ff").data()), "Broadcast");
    o->numeric = 1;
    EXPECT_STREQ(getname(o, addr4("192.0.2.1").data()), "192.0.2.1");
    EXPECT_STREQ(etheraddr_string(o, support::mac_addr("ff:ff:ff:ff:ff:ff").data()),
                 "ff:ff:ff:ff:ff:ff");
}

TEST_F(Names, ManyDistinctKeysKeepTheirTexts) {
    // Enough keys to grow every cache several times over; each text must
    // still be the one first returned for its key.
    o->numeric = 1;
    start();
    std::vector<std::pair<std::string, const char*>> seen;
    for (unsigned i = 0; i < 5000; ++i) {
        const uint8_t a4[4] = {10, uint8_t(i >> 8), uint8_t(i), 1};
        const uint8_t mac[6] = {0, 0, 0, 0, uint8_t(i >> 8), uint8_t(i)};
        const char* t4 = getname(o, a4);
        const char* tm = etheraddr_string(o, mac);
        char want4[32], wantm[32];
        std::snprintf(want4, sizeof want4, "10.%u.%u.1", i >> 8, i & 0xff);
        std::snprintf(wantm, sizeof wantm, "00:00:00:00:%02x:%02x", i >> 8, i & 0xff);
        ASSERT_STREQ(t4, want4);
        ASSERT_STREQ(tm, wantm);
        seen.emplace_back(want4, t4);
    }
    for (unsigned i = 0; i < 5000; ++i) {
        const uint8_t a4[4] = {10, uint8_t(i >> 8), uint8_t(i), 1};
        ASSERT_EQ(getname(o, a4), seen[i].second);  // same stored text, not a new copy
    }
}

}  // namespace
}  // namespace netsift
