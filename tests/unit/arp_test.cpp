#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/dump.h"
#include "decode.h"
#include "decoders/link/link.h"
#include "names/resolver_seams.h"
#include "packet_builder.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;

const bytes sender_mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
const bytes target_mac = {0x66, 0x77, 0x88, 0x99, 0xaa, 0xbb};
const bytes no_mac(6, 0);
const bytes sender_ip = {10, 0, 0, 2};
const bytes target_ip = {10, 0, 0, 1};

struct arp_fields {
    uint16_t hardware_type = 1;
    uint16_t protocol_type = 0x0800;
    uint16_t op = 1;
    bytes sha = sender_mac;
    bytes spa = sender_ip;
    bytes tha = no_mac;
    bytes tpa = target_ip;
    size_t pad = 0;  // trailing bytes after the message (Ethernet padding)
};

// HL and PL are taken from the address sizes, which the caller keeps equal.
bytes arp_message(const arp_fields& f) {
    return builder()
        .be16(f.hardware_type)
        .be16(f.protocol_type)
        .u8(uint8_t(f.sha.size()))
        .u8(uint8_t(f.spa.size()))
        .be16(f.op)
        .raw(f.sha)
        .raw(f.spa)
        .raw(f.tha)
        .raw(f.tpa)
        .zeros(f.pad);
}

// Shows the start and the two lengths the default payload printer gets:
// the length passed and how much of it is captured.
void recording_payload_printer(dissector_options* o, const uint8_t* p, unsigned length) {
    const size_t captured = size_t(o->snap_end - p);
    ns_print(o, "[payload %u of %zu]", length, captured);
}

struct run_options {
    int verbosity = 0;
    int link_header = 0;
    size_t caplen = size_t(-1);
    bool real_dump = false;
};

template <class F>
std::string run_decoder(const bytes& message, F&& decoder, const run_options& ro = {}) {
    support::decode_session s;
    s.opts.verbosity = ro.verbosity;
    s.opts.link_header = ro.link_header;
    s.opts.default_payload_printer = ro.real_dump ? dump_payload : recording_payload_printer;
    // The decoders ignore -q/-x/-X here: their dumps are part of the summary.
    s.opts.suppress_default_payload = 1;
    const size_t caplen = ro.caplen < message.size() ? ro.caplen : message.size();
    return s.run(
        message,
        [&](dissector_options* o, const uint8_t* p, unsigned length) {
            decoder(o, p, length, unsigned(caplen));
        },
        caplen);
}

std::string run_arp(const bytes& message, const run_options& ro = {}) {
    return run_decoder(message, arp_print, ro);
}

TEST(Arp, Messages) {
    const bytes v6_sender = support::addr(support::ip6("2001:db8::2"));
    const bytes v6_target = support::addr(support::ip6("2001:db8::1"));
    // Q.922 two-octet addresses (EA bit in the second octet): DLCI 16 and 17.
    const bytes dlci16 = {0x04, 0x01};
    const bytes dlci17 = {0x04, 0x11};
    struct row {
        const char* what;
        arp_fields f;
        int verbosity, link_header;
        std::string expected;
    };
    const row rows[] = {
        {"request", {}, 0, 0, "ARP, Request who-has 10.0.0.1 tell 10.0.0.2, length 28"},
        {"request at -v names the types",
         {},
         1,
         0,
         "ARP, Ethernet (len 6), IPv4 (len 4), Request who-has 10.0.0.1 tell 10.0.0.2, length 28"},
        {"request with -e leaves the protocol name to the link header",
         {},
         0,
         1,
         "Request who-has 10.0.0.1 tell 10.0.0.2, length 28"},
        {"request naming a target hardware address",
         {.tha = target_mac},
         0,
         0,
         "ARP, Request who-has 10.0.0.1 (66:77:88:99:aa:bb) tell 10.0.0.2, length 28"},
        {"reply", {.op = 2}, 0, 0, "ARP, Reply 10.0.0.2 is-at 00:11:22:33:44:55, length 28"},
        {"reverse request",
         {.op = 3, .tha = target_mac},
         0,
         0,
         "ARP, Reverse Request who-is 66:77:88:99:aa:bb tell 00:11:22:33:44:55, length 28"},
        {"reverse reply",
         {.op = 4, .tha = target_mac},
         0,
         0,
         "ARP, Reverse Reply 66:77:88:99:aa:bb at 10.0.0.1, length 28"},
        {"inverse request",
         {.op = 8, .tha = target_mac},
         0,
         0,
         "ARP, Inverse Request who-is 66:77:88:99:aa:bb tell 00:11:22:33:44:55, length 28"},
        {"inverse reply",
         {.op = 9},
         0,
         0,
         "ARP, Inverse Reply 00:11:22:33:44:55 at 10.0.0.2, length 28"},
        {"trailer encapsulation counts as IPv4",
         {.protocol_type = 0x1000, .op = 2},
         0,
         0,
         "ARP, Reply 10.0.0.2 is-at 00:11:22:33:44:55, length 28"},
        {"frame relay hardware addresses are Q.922",
         {.hardware_type = 15, .op = 9, .sha = dlci16, .tha = dlci17},
         1,
         0,
         "ARP, FrameRelay (len 2), IPv4 (len 4), Inverse Reply DLCI 16 at 10.0.0.2, length 20"},
        {"frame relay inverse request",
         {.hardware_type = 15, .op = 8, .sha = dlci16, .tha = dlci17},
         0,
         0,
         "ARP, Inverse Request who-is DLCI 17 tell DLCI 16, length 20"},
        {"frame relay inverse request at -v",
         {.hardware_type = 15, .op = 8, .sha = dlci16, .tha = dlci17},
         1,
         0,
         "ARP, FrameRelay (len 2), IPv4 (len 4), Inverse Request who-is DLCI 17 tell DLCI 16, "
         "length 20"},
        {"no hardware address: the types and nothing more",
         {.sha = {}, .tha = {}, .pad = 12},
         0,
         0,
         "ARP, Ethernet (len 0), IPv4 (len 4), length 28"},
        {"IPv6 addresses: no addresses at verbosity 0",
         {.protocol_type = 0x86dd, .spa = v6_sender, .tpa = v6_target},
         0,
         0,
         "ARP, Ethernet (len 6), IPv6 (len 16), length 52"},
        {"IPv6 at -v: the first four bytes of each address, as IPv4",
         {.protocol_type = 0x86dd, .spa = v6_sender, .tpa = v6_target},
         1,
         0,
         "ARP, Ethernet (len 6), IPv6 (len 16), Request who-has 32.1.13.184 tell 32.1.13.184, "
         "length 52"},
        {"unknown hardware and protocol types",
         {.hardware_type = 99, .protocol_type = 0x1234},
         1,
         0,
         "ARP, Unknown Hardware (99) (len 6), Unknown Protocol (0x1234) (len 4), Request who-has "
         "10.0.0.1 tell 10.0.0.2, length 28"},
        {"unknown operation is dumped, without the length",
         {.op = 5},
         0,
         0,
         "ARP, Unknown (5) [payload 28 of 28]"},
        {"NACK is an ATM ARP operation only",
         {.op = 10},
         0,
         0,
         "ARP, NACK Reply [payload 28 of 28]"},
        {"unknown operation at -v",
         {.op = 0x1234},
         1,
         0,
         "ARP, Ethernet (len 6), IPv4 (len 4), Unknown (4660) [payload 28 of 28]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(
            run_arp(arp_message(r.f), {.verbosity = r.verbosity, .link_header = r.link_header}),
            r.expected)
            << r.what;
}

TEST(Arp, NamesUnlessNumeric) {
    resolver_seams saved = name_resolver_seams;
    name_resolver_seams.host_by_address = [](const void* a, socklen_t, int) -> hostent* {
        static hostent entry{};
        static char name[] = "gateway.example";
        static const uint8_t named[4] = {10, 0, 0, 2};
        if (std::memcmp(a, named, 4) != 0) return nullptr;
        entry.h_name = name;
        return &entry;
    };
    name_resolver_seams.ethers_path = "";
    support::decode_session s;
    s.opts.numeric = 0;
    s.opts.default_payload_printer = recording_payload_printer;
    const std::string out =
        s.run(arp_message({.op = 2}), [](dissector_options* o, const uint8_t* p, unsigned length) {
            arp_print(o, p, length, length);
        });
    const std::string request =
        s.run(arp_message({}), [](dissector_options* o, const uint8_t* p, unsigned length) {
            arp_print(o, p, length, length);
        });
    // Back to -n: the names looked up before must not leak into numeric text
    // (and no fake answer is left cached for later suites).
    s.opts.numeric = 1;
    const std::string numeric =
        s.run(arp_message({.op = 2}), [](dissector_options* o, const uint8_t* p, unsigned length) {
            arp_print(o, p, length, length);
        });
    name_resolver_seams = saved;
    EXPECT_EQ(out, "ARP, Reply gateway.example is-at 00:11:22:33:44:55 (oui Unknown), length 28");
    EXPECT_EQ(request, "ARP, Request who-has 10.0.0.1 tell gateway.example, length 28");
    EXPECT_EQ(numeric, "ARP, Reply 10.0.0.2 is-at 00:11:22:33:44:55, length 28");
}

// A protocol address shorter than 4 bytes is still shown as IPv4 at -v, so
// its four bytes run into what follows; they are read only where captured.
TEST(Arp, ShortProtocolAddress) {
    const arp_fields two_byte = {.op = 1, .spa = {10, 0}, .tpa = {10, 1}};
    const bytes message = arp_message(two_byte);  // 24 bytes, TPA at 22
    EXPECT_EQ(run_arp(message), "ARP, Ethernet (len 6), IPv4 (len 2), length 24");
    EXPECT_EQ(run_arp(message, {.verbosity = 1}),
              "ARP, Ethernet (len 6), IPv4 (len 2), Request [|ARP]");

    arp_fields padded = two_byte;
    padded.pad = 2;
    EXPECT_EQ(run_arp(arp_message(padded), {.verbosity = 1}),
              "ARP, Ethernet (len 6), IPv4 (len 2), Request who-has 10.1.0.0 tell "
              "10.0.0.0, length 26");

    // Reply: the sender's four bytes are captured, the target's are not needed.
    arp_fields reply = two_byte;
    reply.op = 2;
    EXPECT_EQ(run_arp(arp_message(reply), {.verbosity = 1}),
              "ARP, Ethernet (len 6), IPv4 (len 2), Reply 10.0.0.0 is-at 00:11:22:33:44:55, "
              "length 24");
}

// Every prefix of a message: the fixed part missing gives the marker alone,
// a missing address gives the marker and a dump of the whole message as far
// as it is captured.
TEST(Arp, EveryTruncation) {
    const bytes message = arp_message({.tha = target_mac});
    const std::string full = run_arp(message);
    ASSERT_EQ(full, "ARP, Request who-has 10.0.0.1 (66:77:88:99:aa:bb) tell 10.0.0.2, length 28");
    for (size_t caplen = 0; caplen < message.size(); ++caplen) {
        const std::string expected =
            caplen < 8 ? "[|ARP]" : "[|ARP][payload 28 of " + std::to_string(caplen) + "]";
        EXPECT_EQ(run_arp(message, {.caplen = caplen}), expected) << caplen;
        // The real dump under the sanitizers: nothing read past the capture.
        const std::string dumped = run_arp(message, {.caplen = caplen, .real_dump = true});
        EXPECT_EQ(dumped.substr(0, 6), "[|ARP]") << caplen;
        EXPECT_EQ(dumped.size() > 6, caplen >= 8) << caplen;
    }
}

// ATM ARP (RFC 2225): twelve fixed bytes, then six variable fields.
struct atm_fields {
    uint16_t protocol_type = 0x0800;
    uint16_t op = 1;
    uint8_t source_type_bits = 0;  // ATM number type bits above the 6-bit length
    bytes source_number;
    bytes source_subaddress;
    bytes spa = sender_ip;
    bytes target_number;
    bytes target_subaddress;
    bytes tpa = target_ip;
};

bytes atmarp_message(const atm_fields& f) {
    return builder()
        .be16(19)
        .be16(f.protocol_type)
        .u8(uint8_t(f.source_type_bits | f.source_number.size()))
        .u8(uint8_t(f.source_subaddress.size()))
        .be16(f.op)
        .u8(uint8_t(f.spa.size()))
        .u8(uint8_t(f.target_number.size()))
        .u8(uint8_t(f.target_subaddress.size()))
        .u8(uint8_t(f.tpa.size()))
        .raw(f.source_number)
        .raw(f.source_subaddress)
        .raw(f.spa)
        .raw(f.target_number)
        .raw(f.target_subaddress)
        .raw(f.tpa);
}

TEST(AtmArp, Messages) {
    // 20-byte NSAP-format ATM numbers, shortened in the expected texts below.
    bytes source_nsap(20, 0x11);
    source_nsap[0] = 0x47;
    bytes target_nsap(20, 0x22);
    target_nsap[0] = 0x39;
    auto colon_hex = [](const bytes& b) {
        std::string t;
        char buf[4];
        for (size_t i = 0; i < b.size(); ++i) {
            std::snprintf(buf, sizeof buf, i ? ":%02x" : "%02x", b[i]);
            t += buf;
        }
        return t;
    };
    const std::string src = colon_hex(source_nsap);
    const std::string dst = colon_hex(target_nsap);
    const bytes sub = {0xaa, 0xbb};
    struct row {
        const char* what;
        atm_fields f;
        int verbosity;
        std::string expected;
    };
    const row rows[] = {
        {"request without a target number",
         {.source_number = source_nsap},
         0,
         "ARP, Request who-has 10.0.0.1 tell 10.0.0.2, length 40"},
        {"request with target number and subaddress",
         {.source_number = source_nsap, .target_number = target_nsap, .target_subaddress = sub},
         0,
         "ARP, Request who-has 10.0.0.1 (" + dst + ",aa:bb) tell 10.0.0.2, length 62"},
        {"request at -v",
         {.source_number = source_nsap},
         1,
         "ARP, ATM, IPv4 (len 4/4), Request who-has 10.0.0.1 tell 10.0.0.2, length 40"},
        {"reply; type bits above the number length are not part of it",
         {.op = 2, .source_type_bits = 0x40, .source_number = source_nsap},
         0,
         "ARP, Reply 10.0.0.2 is-at " + src + ", length 40"},
        {"reply from an empty source number",
         {.op = 2},
         0,
         "ARP, Reply 10.0.0.2 is-at <No address>, length 20"},
        {"inverse request",
         {.op = 8, .source_number = source_nsap, .source_subaddress = sub, .spa = {}, .tpa = {}},
         0,
         "ARP, ATM, IPv4 (len 0/0), length 34"},
        {"inverse request at -v",
         {.op = 8,
          .source_number = source_nsap,
          .source_subaddress = sub,
          .spa = {},
          .target_number = target_nsap,
          .tpa = {}},
         1,
         "ARP, ATM, IPv4 (len 0/0), Inverse Request who-is " + dst + " tell " + src +
             ",aa:bb, length 54"},
        {"inverse reply",
         {.op = 9, .source_number = source_nsap},
         0,
         "ARP, Inverse Reply " + src + " at 10.0.0.2, length 40"},
        {"NACK reply",
         {.op = 10, .source_number = source_nsap},
         0,
         "ARP, NACK Reply for 10.0.0.2, length 40"},
        {"IPv6 at verbosity 0: the types only",
         {.protocol_type = 0x86dd,
          .spa = support::addr(support::ip6("2001:db8::2")),
          .tpa = support::addr(support::ip6("2001:db8::1"))},
         0,
         "ARP, ATM, IPv6 (len 16/16), length 44"},
        {"reverse request is not an ATM ARP operation",
         {.op = 3},
         0,
         "ARP, Reverse Request [payload 20 of 20]"},
    };
    for (const row& r : rows)
        EXPECT_EQ(run_arp(atmarp_message(r.f), {.verbosity = r.verbosity}), r.expected) << r.what;
}

TEST(AtmArp, EveryTruncation) {
    const bytes sub = {0xaa, 0xbb};
    const bytes message = atmarp_message({.source_number = bytes(20, 0x47),
                                          .source_subaddress = sub,
                                          .target_number = bytes(20, 0x39),
                                          .target_subaddress = sub});
    ASSERT_EQ(message.size(), 12u + 20 + 2 + 4 + 20 + 2 + 4);
    for (size_t caplen = 0; caplen < message.size(); ++caplen) {
        const std::string expected = caplen < 12
                                         ? "[|ARP]"
                                         : "[|ARP][payload " + std::to_string(message.size()) +
                                               " of " + std::to_string(caplen) + "]";
        EXPECT_EQ(run_arp(message, {.caplen = caplen}), expected) << caplen;
        EXPECT_EQ(run_arp(message, {.caplen = caplen, .real_dump = true}).substr(0, 6), "[|ARP]");
    }
    // Called directly, the ATM decoder checks its own fixed part.
    EXPECT_EQ(run_decoder(message, atmarp_print, {.caplen = 8}), "[|ARP]");
}

TEST(AtmArp, AddressPrinter) {
    struct row {
        const char* what;
        bytes number, subaddress;
        std::string expected;
    };
    const row rows[] = {
        {"empty number", {}, {0x01}, "<No address>"},
        {"number alone", {0x47, 0x00, 0x05}, {}, "47:00:05"},
        {"number and subaddress", {0x47, 0x00, 0x05}, {0x39, 0x01}, "47:00:05,39:01"},
    };
    for (const row& r : rows) {
        support::decode_session s;
        const bytes both = builder().raw(r.number).raw(r.subaddress);
        const std::string out = s.run(both, [&](dissector_options* o, const uint8_t* p, unsigned) {
            atmarp_addr_print(o, p, unsigned(r.number.size()), p + r.number.size(),
                              unsigned(r.subaddress.size()));
        });
        EXPECT_EQ(out, r.expected) << r.what;
    }
}

// AppleTalk ARP: Ethernet hardware, AppleTalk (0x809b) protocol addresses of
// a pad byte, a 16-bit network and a node.
bytes aarp_message(uint16_t hardware_type, uint16_t op, uint16_t protocol_type = 0x809b) {
    return builder()
        .be16(hardware_type)
        .be16(protocol_type)
        .u8(6)
        .u8(4)
        .be16(op)
        .raw(sender_mac)
        .u8(0)
        .be16(65280)
        .u8(1)
        .raw(no_mac)
        .u8(0)
        .be16(4660)
        .u8(7);
}

std::string run_aarp(const bytes& message, size_t caplen = size_t(-1)) {
    return run_decoder(message,
                       [](dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
                           aarp_print(o, p, length);
                       },
                       {.caplen = caplen});
}

TEST(Aarp, Messages) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"request", aarp_message(1, 1), "aarp who-has 4660.7 tell 65280.1"},
        {"response", aarp_message(1, 2), "aarp reply 65280.1 is-at 00:11:22:33:44:55"},
        {"probe", aarp_message(1, 3), "aarp probe 4660.7 tell 65280.1"},
        {"token ring hardware", aarp_message(6, 1),
         "aarp len 28 op 1 htype 6 ptype 0x809b halen 6 palen 4"},
        {"unknown operation", aarp_message(1, 4),
         "aarp len 28 op 4 htype 1 ptype 0x809b halen 6 palen 4"},
        {"not AppleTalk addresses", aarp_message(1, 1, 0x0800),
         "aarp len 28 op 1 htype 1 ptype 0x800 halen 6 palen 4"},
    };
    for (const row& r : rows) EXPECT_EQ(run_aarp(r.message), r.expected) << r.what;
}

// The summary forms need all 28 bytes; the fallback line only the first 8.
TEST(Aarp, EveryTruncation) {
    const bytes request = aarp_message(1, 1);
    const bytes token_ring = aarp_message(6, 1);
    for (size_t caplen = 0; caplen < request.size(); ++caplen) {
        EXPECT_EQ(run_aarp(request, caplen), "aarp [|aarp]") << caplen;
        EXPECT_EQ(
            run_aarp(token_ring, caplen),
            caplen < 8 ? "aarp [|aarp]" : "aarp len 28 op 1 htype 6 ptype 0x809b halen 6 palen 4")
            << caplen;
    }
}

// The EtherType rows: ARP and RARP to arp_print, AppleTalk ARP to aarp_print,
// each with the padded length of a minimum Ethernet frame (the final newline
// goes straight to stdout).
TEST(Arp, ReachedFromEthernet) {
    const support::mac broadcast = support::mac_addr("ff:ff:ff:ff:ff:ff");
    const support::mac station = support::mac_addr("00:11:22:33:44:55");
    struct row {
        const char* what;
        uint16_t ether_type;
        bytes payload;
        int link_header;
        std::string expected;
    };
    const row rows[] = {
        {"ARP", 0x0806, arp_message({.pad = 18}), 0,
         "ARP, Request who-has 10.0.0.1 tell 10.0.0.2, length 46"},
        {"ARP with -e", 0x0806, arp_message({.pad = 18}), 1,
         "00:11:22:33:44:55 > ff:ff:ff:ff:ff:ff, ethertype ARP (0x0806), length 60: Request "
         "who-has 10.0.0.1 tell 10.0.0.2, length 46"},
        {"RARP", 0x8035, arp_message({.op = 3, .tha = sender_mac, .pad = 18}), 0,
         "ARP, Reverse Request who-is 00:11:22:33:44:55 tell 00:11:22:33:44:55, length 46"},
        {"AppleTalk ARP", 0x80f3, builder(aarp_message(1, 1)).zeros(18), 0,
         "aarp who-has 4660.7 tell 65280.1"},
    };
    for (const row& r : rows) {
        support::decode_session s;
        s.opts.link_header = r.link_header;
        EXPECT_EQ(
            s.packet(DLT_EN10MB, support::ether_frame(broadcast, station, r.ether_type, r.payload)),
            r.expected)
            << r.what;
    }
}

}  // namespace
}  // namespace netsift
