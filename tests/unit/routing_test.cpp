// Built messages of the routing decoders, one per message kind, with the
// lengths that lie and every truncation of each message.
#include "decoders/routing/routing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "decode.h"
#include "traffic.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using decoder = std::function<void(dissector_options*, const uint8_t*, unsigned)>;

const decoder bfd_control = [](dissector_options* o, const uint8_t* p, unsigned n) {
    bfd_print(o, p, n, 3784);
};
const decoder bfd_echo = [](dissector_options* o, const uint8_t* p, unsigned n) {
    bfd_print(o, p, n, 3785);
};
const decoder babel = babel_print;
const decoder ldp_udp = ldp_print;
const decoder ldp_tcp = ldp_tcp_print;
const decoder pim = [](dissector_options* o, const uint8_t* p, unsigned n) {
    pim_print(o, p, n, nullptr);
};
const decoder pimv1 = pimv1_print;
const decoder hsrp = hsrp_print;
const decoder msdp = msdp_print;
const decoder rpki = rpki_rtr_print;
const decoder rsvp = rsvp_print;
const decoder lmp = lmp_print;
const decoder olsr4 = [](dissector_options* o, const uint8_t* p, unsigned n) {
    olsr_print(o, p, n, 0);
};
const decoder olsr6 = [](dissector_options* o, const uint8_t* p, unsigned n) {
    olsr_print(o, p, n, 1);
};
const decoder aodv4 = [](dissector_options* o, const uint8_t* p, unsigned n) {
    aodv_print(o, p, n, 0);
};
const decoder aodv6 = [](dissector_options* o, const uint8_t* p, unsigned n) {
    aodv_print(o, p, n, 1);
};
const decoder ahcp = ahcp_print;
const decoder hncp = hncp_print;

struct message_case {
    const char* what;
    decoder decode;
    bytes packet;
    int verbosity;
    std::string expected;
    bool sweep = true;  // every shorter capture ends in a truncation marker
};

bytes bfd_sha1() {
    builder b;
    b.u8(0x20)
        .u8(0xe4)
        .u8(3)
        .u8(52)
        .be32(0x11223344)
        .be32(0x55667788)
        .be32(100000)
        .be32(200000)
        .be32(0);
    b.u8(4).u8(28).u8(7).u8(0).be32(0x01020304).zeros(20);
    return b;
}

bytes babel_packet() {
    builder body;
    body.u8(2).u8(6).be16(0).be16(0x1234).be16(400);                        // ack request
    body.u8(4).u8(12).be16(0x8000).be16(9).be16(400).u8(3).u8(4).be32(77);  // hello + timestamp
    body.u8(0);                                                             // pad1
    // An update that sets the default prefix, then one that omits 2 bytes of it.
    body.u8(8).u8(16).u8(2).u8(0x80).u8(48).u8(0).be16(400).be16(5).be16(10).raw(
        {0x20, 0x01, 0x0d, 0xb8, 0, 1});
    body.u8(8).u8(14).u8(2).u8(0).u8(48).u8(2).be16(400).be16(5).be16(0xffff).raw(
        {0x0d, 0xb8, 0, 2});
    body.u8(10)
        .u8(17)
        .u8(1)
        .u8(24)
        .be16(3)
        .u8(16)
        .u8(0)
        .be64(0x0102030405060708)
        .raw({198, 51, 100});
    builder b;
    b.u8(42).u8(2).be16(uint16_t(body.size())).raw(body.get());
    return b;
}

bytes ldp_label_request() {
    builder b;
    b.be16(1).be16(34).raw({10, 0, 0, 1}).be16(0);
    b.be16(0x0401).be16(24).be32(77);
    b.be16(0x0100).be16(11).u8(2).be16(1).u8(24).raw({10, 1, 2});
    b.u8(3).be16(1).u8(4);  // host address FEC cut: its address is missing
    b.be16(0x0103).be16(1).u8(5);
    return b;
}

bytes ldp_pw_mapping() {
    builder b;
    b.be16(1).be16(50).raw({10, 0, 0, 1}).be16(0);
    b.be16(0x0400).be16(40).be32(3);
    b.be16(0x0100).be16(16).u8(0x80).be16(0x8005).u8(8).be32(1).be32(100).u8(1).u8(4).be16(1500);
    b.be16(0x0200).be16(4).be32(16);
    b.be16(0x096a).be16(4).be32(0x00000003);
    return b;
}

bytes pim_hello() {
    builder b;
    b.u8(0x20).u8(0).be16(0);
    b.be16(1).be16(2).be16(105);
    b.be16(19).be16(4).be32(1);
    b.be16(20).be16(4).be32(0xdeadbeef);
    b.be16(2).be16(4).be16(0x8000 | 500).be16(2500);
    return b;
}

bytes pim_join() {
    builder b;
    b.u8(0x23).u8(0).be16(0);
    b.u8(1).u8(0).raw({192, 0, 2, 9});
    b.u8(0).u8(1).be16(210);
    b.u8(1).u8(0).u8(0).u8(32).raw({239, 1, 1, 1}).be16(1).be16(1);
    b.u8(1).u8(0).u8(0x07).u8(32).raw({10, 0, 0, 0});
    b.u8(1).u8(0).u8(0x04).u8(32).raw({10, 0, 0, 5});
    return b;
}

bytes pim_assert() {
    builder b;
    b.u8(0x25).u8(0).be16(0);
    b.u8(1).u8(0).u8(0).u8(32).raw({239, 2, 2, 2});
    b.u8(1).u8(0).raw({10, 0, 0, 7});
    b.be32(0x80000078).be32(20);
    return b;
}

bytes pim_bootstrap() {
    builder b;
    b.u8(0x24).u8(0).be16(0).be16(0x0102).u8(30).u8(64).u8(1).u8(0).raw({192, 0, 2, 1});
    b.u8(1).u8(0).u8(0).u8(4).raw({224, 0, 0, 0}).u8(1).u8(1).be16(0);
    b.u8(1).u8(0).raw({192, 0, 2, 3}).be16(150).u8(192).u8(0);
    return b;
}

bytes pim_crp() {
    builder b;
    b.u8(0x28).u8(0).be16(0).u8(1).u8(10).be16(150).u8(1).u8(0).raw({192, 0, 2, 3});
    b.u8(1).u8(0).u8(0).u8(8).raw({239, 0, 0, 0});
    return b;
}

bytes pim_register_stop() {
    builder b;
    b.u8(0x22)
        .u8(0)
        .be16(0)
        .u8(1)
        .u8(0)
        .u8(0)
        .u8(32)
        .raw({239, 3, 3, 3})
        .u8(1)
        .u8(0)
        .raw({10, 9, 9, 9});
    return b;
}

bytes pimv1_query() {
    return builder().u8(0x14).u8(0).be16(0).u8(0x10).zeros(3).u8(0x10).u8(0).be16(105);
}

bytes hsrp1() {
    builder b;
    b.u8(0).u8(0).u8(16).u8(3).u8(10).u8(120).u8(1).u8(0).text("cisco").zeros(3).raw(
        {192, 0, 2, 254});
    return b;
}

bytes hsrp2() {
    builder b;
    b.u8(1).u8(40).u8(2).u8(0).u8(8).u8(4).be16(12).raw({0, 0, 0x0c, 0x9f, 0xf0, 12});
    b.be32(100).be32(3000).be32(10000).raw({192, 0, 2, 1}).zeros(12);
    b.u8(3).u8(8).text("cisco").zeros(3);
    return b;
}

bytes msdp_sa() {
    builder b;
    b.u8(1)
        .be16(20)
        .u8(1)
        .raw({192, 0, 2, 1})
        .zeros(3)
        .u8(32)
        .raw({239, 1, 2, 3})
        .raw({10, 0, 0, 1});
    b.u8(4).be16(3);
    return b;
}

bytes rpki_pdus() {
    builder b;
    b.u8(1).u8(3).be16(42).be32(8);
    b.u8(1).u8(4).be16(0).be32(20).u8(1).u8(24).u8(24).u8(0).raw({192, 0, 2, 0}).be32(64496);
    b.u8(1).u8(7).be16(42).be32(24).be32(9).be32(3600).be32(600).be32(7200);
    return b;
}

bytes rpki_error() {
    builder b;
    b.u8(1).u8(10).be16(5).be32(8 + 4 + 8 + 4 + 3);
    b.be32(8).u8(1).u8(42).be16(0).be32(8);
    b.be32(3).text("bad");
    return b;
}


bytes rsvp_path() {
    builder objects;
    objects.be16(16)
        .u8(1)
        .u8(7)
        .raw({192, 0, 2, 2})
        .be16(0)
        .be16(7)
        .raw({192, 0, 2, 1});                                  // LSP tunnel session
    objects.be16(12).u8(3).u8(1).raw({192, 0, 2, 1}).be32(0);  // hop
    objects.be16(8).u8(5).u8(1).be32(30000);                   // time values
    objects.be16(20)
        .u8(20)
        .u8(1)
        .u8(1)
        .u8(8)
        .raw({10, 0, 0, 2})
        .u8(32)
        .u8(0)
        .u8(0x81)
        .u8(8)
        .raw({10, 0, 0, 3})
        .u8(32)
        .u8(0);
    objects.be16(8).u8(19).u8(1).be16(0).be16(0x0800);  // label request
    objects.be16(16).u8(207).u8(7).u8(7).u8(7).u8(0).u8(6).text("tunnel").zeros(2);
    objects.be16(12).u8(11).u8(7).raw({192, 0, 2, 1}).be16(0).be16(1);  // sender template
    builder b;
    b.u8(0x10).u8(1).be16(0).u8(255).u8(0).be16(uint16_t(8 + objects.size())).raw(objects.get());
    return b;
}

bytes lmp_config() {
    builder objects;
    objects.u8(1).u8(1).be16(8).be32(5);                 // local CC id
    objects.u8(0x81).u8(5).be16(8).be32(77);             // message id, negotiable
    objects.u8(1).u8(2).be16(8).raw({192, 0, 2, 1});     // local node id
    objects.u8(0x81).u8(6).be16(8).be16(150).be16(500);  // hello config
    builder b;
    b.be16(0x1000).u8(0).u8(1).be16(uint16_t(8 + objects.size())).be16(0).raw(objects.get());
    return b;
}


bytes olsr_v4() {
    builder b;
    b.be16(0).be16(0x0102);
    // HELLO with one symmetric-MPR link block holding one neighbour.
    b.u8(1).u8(0x86).be16(24).raw({192, 0, 2, 1}).u8(1).u8(0).be16(7);
    b.be16(0).u8(0x05).u8(3).u8(0x0a).u8(0).be16(8).raw({192, 0, 2, 2});
    // TC advertising two neighbours.
    b.u8(2)
        .u8(0x86)
        .be16(24)
        .raw({192, 0, 2, 1})
        .u8(255)
        .u8(0)
        .be16(8)
        .be16(4)
        .be16(0)
        .raw({192, 0, 2, 2})
        .raw({192, 0, 2, 3});
    b.put_be16(0, uint16_t(b.size()));
    return b;
}

bytes olsr_v6_hna() {
    builder b;
    b.be16(56).be16(1);
    b.u8(4).u8(0x86).be16(60 - 8).raw(bytes(16, 0)).u8(255).u8(0).be16(9);
    b.raw({0x20, 0x01, 0x0d, 0xb8}).zeros(12).raw(bytes(6, 0xff)).zeros(10);
    b.put_be16(0, uint16_t(b.size()));
    b.put_be16(6, uint16_t(b.size() - 4));
    return b;
}

bytes aodv_rreq() {
    builder b;
    b.u8(1).u8(0x40).u8(0).u8(2).be32(9).raw({10, 0, 0, 9}).be32(4).raw({10, 0, 0, 1}).be32(6);
    b.u8(1).u8(4).be32(1000);  // hello interval extension
    return b;
}

bytes aodv6_rerr() {
    builder b;
    b.u8(3).u8(0x80).u8(0).u8(1).raw({0x20, 0x01, 0x0d, 0xb8}).zeros(11).u8(5).be32(17);
    return b;
}

bytes ahcp_ack() {
    builder body;
    body.u8(3).u8(4).be32(3600).u8(0);
    body.u8(9)
        .u8(4)
        .raw({192, 0, 2, 77})
        .u8(12)
        .u8(16)
        .raw({0x20, 0x01, 0x0d, 0xb8})
        .zeros(11)
        .u8(0x35);
    builder b;
    b.u8(43).u8(1).u8(3).u8(0).be32(0xcafe0001).be16(uint16_t(body.size())).raw(body.get());
    return b;
}

bytes hncp_state() {
    builder b;
    b.be16(3).be16(8).be32(0x0a0b0c0d).be32(2);  // node endpoint
    b.be16(4).be16(8).be64(0x1122334455667788);  // network state
    builder inner;                               // node state with nested TLVs
    inner.be16(32).be16(6).be16(0).u8(0x12).u8(0x34).text("hn").zeros(2);
    inner.be16(41).be16(4).text("rtr1");
    inner.be16(35).be16(13).be32(2).u8(3).u8(56).raw({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0}).zeros(3);
    b.be16(5)
        .be16(uint16_t(20 + inner.size()))
        .be32(0x0a0b0c0d)
        .be32(7)
        .be32(1500)
        .be64(0xaabbccdd00112233);
    b.raw(inner.get());
    return b;
}

const message_case cases[] = {
    {"BFD control with SHA1 authentication", bfd_control, bfd_sha1(), 1,
     "BFDv1, Control, State Up, Flags [Poll, Authentication Present], my discriminator 0x11223344, "
     "your "
     "discriminator 0x55667788, length 52\n"
     "\t  Diagnostic: No Diagnostic (0), Detect Multiplier 3\n"
     "\t  Desired min Tx Interval: 100000 us\n\t  Required min Rx Interval: 200000 us\n"
     "\t  Required min Echo Interval: 0 us\n"
     "\t  Authentication: Keyed SHA1 (4), length 28, Key ID 7, Sequence Number 0x01020304"},
    {"BFD control length below the mandatory section", bfd_control,
     builder().u8(0x20).u8(0x40).u8(3).u8(20).zeros(20), 0,
     "BFDv1, Control, State Down, Flags [none], my discriminator 0x00000000, your discriminator "
     "0x00000000, length 20 [bad length 20]"},
    {"BFD echo", bfd_echo, builder().be32(0x01020304), 0, "BFD, Echo, length 4", false},
    {"Babel, every field", babel, babel_packet(), 1,
     "babel 2 (76)\n"
     "\t  Acknowledgment Request nonce 0x1234 interval 4.00s\n"
     "\t  Hello Unicast seqno 9 interval 4.00s\n"
     "\t    sub-TLV Timestamp (3) transmit 77\n"
     "\t  Pad1\n"
     "\t  Update 2001:db8:1::/48 [Prefix] metric 10 seqno 5 interval 4.00s\n"
     "\t  Update 2001:db8:2::/48 metric 65535 (retraction) seqno 5 interval 4.00s\n"
     "\t  Seqno Request 198.51.100.0/24 seqno 3 hop-count 16 router-id 0102030405060708"},
    {"Babel at verbosity 0", babel, babel_packet(), 0,
     "babel 2 (76): Acknowledgment Request, Hello, Update 2001:db8:1::/48, Update 2001:db8:2::/48, "
     "Seqno Request"},
    {"Babel update with an IPv4 source prefix", babel,
     builder()
         .u8(42)
         .u8(2)
         .be16(20)
         .u8(8)
         .u8(18)
         .u8(1)
         .u8(0)
         .u8(24)
         .u8(0)
         .be16(100)
         .be16(1)
         .be16(5)
         .raw({10, 1, 2})
         .u8(128)
         .u8(3)
         .u8(16)
         .raw({192, 168}),
     1,
     "babel 2 (20)\n\t  Update 10.1.2.0/24 metric 5 seqno 1 interval 1.00s\n"
     "\t    sub-TLV Source Prefix (128) mandatory 192.168.0.0/16"},
    {"Babel TLV longer than the body", babel,
     builder().u8(42).u8(2).be16(4).u8(4).u8(6).be16(0).be16(1), 0,
     "babel 2 (4): Hello [bad TLV length 6]", false},
    {"Babel body longer than the datagram", babel,
     builder().u8(42).u8(2).be16(40).u8(3).u8(2).be16(7), 1,
     "babel 2 (40) [bad body length 40 > 4]\n\t  Acknowledgment nonce 0x0007", false},
    {"LDP label request with a short FEC element", ldp_udp, ldp_label_request(), 1,
     "LDP, Label-Space-ID: 10.0.0.1:0, pdu-length: 34\n"
     "\t  Label Request Message (0x0401), length: 24, Message ID: 0x0000004d, Flags: [notify if "
     "unknown]\n"
     "\t    FEC TLV (0x0100), length: 11, Flags: [ignore if unknown: no, forward: no]\n"
     "\t      Prefix FEC (0x02), IPv4 10.1.2.0/24\n"
     "\t      Host Address FEC (0x03), IPv4  [bad length]\n"
     "\t    Hop Count TLV (0x0103), length: 1, Flags: [ignore if unknown: no, forward: no]\n"
     "\t      Hop Count: 5",
     false},
    {"LDP pseudowire label mapping", ldp_udp, ldp_pw_mapping(), 1,
     "LDP, Label-Space-ID: 10.0.0.1:0, pdu-length: 50\n"
     "\t  Label Mapping Message (0x0400), length: 40, Message ID: 0x00000003, Flags: [notify if "
     "unknown]\n"
     "\t    FEC TLV (0x0100), length: 16, Flags: [ignore if unknown: no, forward: no]\n"
     "\t      PWid FEC (0x80), PW type 0x0005, control word yes, group id 1, PW id 100\n"
     "\t        interface parameter 0x01, length 4\n"
     "\t    Generic Label TLV (0x0200), length: 4, Flags: [ignore if unknown: no, forward: no]\n"
     "\t      Label: 16\n"
     "\t    PW Status TLV (0x096a), length: 4, Flags: [ignore if unknown: no, forward: no]\n"
     "\t      PW Status: 0x00000003 [Pseudowire Not Forwarding, Local Attachment Circuit (ingress) "
     "Receive Fault]"},
    {"LDP PDU length beyond the datagram", ldp_udp,
     builder().be16(1).be16(200).raw({10, 0, 0, 1}).be16(0), 0,
     "LDP, Label-Space-ID: 10.0.0.1:0, pdu-length: 200 [bad PDU length]", false},
    {"LDP message length beyond its PDU", ldp_tcp,
     builder().be16(1).be16(14).raw({10, 0, 0, 1}).be16(0).be16(0x0201).be16(40).be32(1), 0,
     ": LDP, Label-Space-ID: 10.0.0.1:0, pdu-length: 14: Keep-Alive Message [bad length 40]",
     false},
    {"PIM hello", pim, pim_hello(), 1,
     "PIMv2, Hello, length 34\n"
     "\t  Hold Time Option (1), length 2, Value: 105s\n"
     "\t  DR Priority Option (19), length 4, Value: 1\n"
     "\t  Generation ID Option (20), length 4, Value: 0xdeadbeef\n"
     "\t  LAN Prune Delay Option (2), length 4, Value: T-bit=1, LAN delay 500ms, Override interval "
     "2500ms"},
    {"PIM hello at verbosity 0", pim, pim_hello(), 0,
     "PIMv2, Hello, length 34, holdtime 105s, DR priority 1"},
    {"PIM join/prune", pim, pim_join(), 1,
     "PIMv2, Join / Prune, length 42, upstream-neighbor: 192.0.2.9, 1 group(s), holdtime: 210s\n"
     "\t  group #1: 239.1.1.1, joined sources: 1, pruned sources: 1\n"
     "\t    joined source 10.0.0.0(SWR)\n\t    pruned source 10.0.0.5(S)"},
    {"PIM assert", pim, pim_assert(), 0,
     "PIMv2, Assert, length 26, group 239.2.2.2, source 10.0.0.7, RPT-bit set, pref 120, metric "
     "20"},
    {"PIM bootstrap", pim, pim_bootstrap(), 0,
     "PIMv2, Bootstrap, length 36, tag 0x0102, hashmask 30, BSR-priority 64, BSR 192.0.2.1, group "
     "224.0.0.0/4 RPcnt 1, FRPcnt 1, RP 192.0.2.3 holdtime 150s, priority 192"},
    {"PIM candidate RP", pim, pim_crp(), 0,
     "PIMv2, Candidate RP Advertisement, length 22, prefix-cnt 1, priority 10, holdtime 150s, RP "
     "192.0.2.3, group 239.0.0.0/8"},
    {"PIM register stop", pim, pim_register_stop(), 0,
     "PIMv2, Register Stop, length 18, group 239.3.3.3, source 10.9.9.9"},
    {"PIM join/prune with more groups than bytes", pim,
     builder().u8(0x23).u8(0).be16(0).u8(1).u8(0).raw({192, 0, 2, 9}).u8(0).u8(3).be16(210), 0,
     "PIMv2, Join / Prune, length 14, upstream-neighbor: 192.0.2.9, 3 group(s), holdtime: 210s, "
     "group #1:  "
     "[bad length]",
     false},
    {"PIMv1 query", pimv1, pimv1_query(), 0, " v1, Query, mode sparse, holdtime 105s"},
    {"HSRPv1 hello", hsrp, hsrp1(), 1,
     "HSRPv0-hello 20: state=active group=1 addr=192.0.2.254 hellotime=3s holdtime=10s "
     "priority=120 "
     "auth=\"cisco\""},
    {"HSRPv2 group state and text authentication", hsrp, hsrp2(), 1,
     "HSRPv2 52: hello state=standby group=12 addr=192.0.2.1 version=2 ipv4 id=00:00:0c:9f:f0:0c "
     "priority=100 hellotime=3000ms holdtime=10000ms, auth=\"cisco\""},
    {"MSDP source active and keepalive", msdp, msdp_sa(), 0,
     ": MSDP SA (1), length 20: 1 entry, RP 192.0.2.1, (10.0.0.1/32, 239.1.2.3) Keepalive (4), "
     "length 3:"},
    {"MSDP length below its header", msdp, builder().u8(4).be16(2), 0,
     ": MSDP Keepalive (4), length 2: [bad length]", false},
    {"RPKI-RTR cache response, prefix, end of data", rpki, rpki_pdus(), 0,
     ": RPKI-RTRv1, Cache Response PDU (3), length 8, session id 42 RPKI-RTRv1, IPv4 Prefix PDU "
     "(4), length "
     "20, announce 192.0.2.0/24-24, origin AS 64496 RPKI-RTRv1, End of Data PDU (7), length 24, "
     "session id 42, "
     "serial 9, refresh 3600s, retry 600s, expire 7200s"},
    {"RPKI-RTR error report quoting a PDU", rpki, rpki_error(), 1,
     ":\n\tRPKI-RTRv1, Error Report PDU (10), length 27, error Unsupported PDU Type (5)\n"
     "\t    quoted: RPKI-RTRv1, Unknown PDU (42), length 8, text \"bad\""},
    {"RSVP TE path", rsvp, rsvp_path(), 1,
     "RSVPv1 Path Message (1), Flags: [none], length: 100, ttl: 255\n"
     "\t  Session Object (1), C-Type 7, length 16\n"
     "\t      Tunnel End-point 192.0.2.2, Tunnel ID 0x0007, Extended Tunnel ID 192.0.2.1\n"
     "\t  RSVP Hop Object (3), C-Type 1, length 12\n"
     "\t      Previous/Next Interface 192.0.2.1, Logical Interface Handle 0x00000000\n"
     "\t  Time Values Object (5), C-Type 1, length 8\n\t      Refresh Period 30000ms\n"
     "\t  Explicit Route Object (20), C-Type 1, length 20\n"
     "\t      IPv4 prefix subobject, Strict: 10.0.0.2/32\n"
     "\t      IPv4 prefix subobject, Loose: 10.0.0.3/32\n"
     "\t  Label Request Object (19), C-Type 1, length 8\n\t      L3 Protocol ID: 0x0800\n"
     "\t  Session Attribute Object (207), C-Type 7, length 16\n\t      Session Name: tunnel\n"
     "\t      Setup Priority: 7, Holding Priority: 7, Flags: [0x00]\n"
     "\t  Sender Template Object (11), C-Type 7, length 12\n"
     "\t      IPv4 Tunnel Sender Address 192.0.2.1, LSP-ID 1"},
    {"RSVP object length not a multiple of 4", rsvp,
     builder().u8(0x10).u8(2).be16(0).u8(63).u8(0).be16(14).be16(6).u8(5).u8(1).be16(0), 1,
     "RSVPv1 Resv Message (2), Flags: [none], length: 14, ttl: 63\n"
     "\t  Time Values Object (5), C-Type 1, length 6 [bad object length]",
     false},
    {"LMP config", lmp, lmp_config(), 1,
     "LMPv1, msg-type: Config, Flags: [], length: 40\n"
     "\t  Control Channel ID Object (1), Class-Type: 1, Flags: [non-negotiable], length: 8\n"
     "\t    Local Control Channel ID: 5\n"
     "\t  Message ID Object (5), Class-Type: 1, Flags: [negotiable], length: 8\n"
     "\t    Message ID: 77\n"
     "\t  Node ID Object (2), Class-Type: 1, Flags: [non-negotiable], length: 8\n"
     "\t    Local Node ID: 192.0.2.1\n"
     "\t  Config Object (6), Class-Type: 1, Flags: [negotiable], length: 8\n"
     "\t    Hello Interval: 150ms, Hello Dead Interval: 500ms"},
    {"OLSR over IPv4: hello and TC", olsr4, olsr_v4(), 1,
     "OLSRv4, seq 0x0102, length 52\n"
     "\tHello Message (0x01), originator 192.0.2.1, ttl 1, hop 0\n"
     "\t  vtime, valid 6.000s, msg-seq 0x0007, length 24\n"
     "\t   , hello-time 2.000s, MPR willingness 3\n"
     "\t      link-type Symmetric, neighbor-type Symmetric-MPR, len 8: 192.0.2.2\n"
     "\tTC Message (0x02), originator 192.0.2.1, ttl 255, hop 0\n"
     "\t  vtime, valid 6.000s, msg-seq 0x0008, length 24\n"
     "\t    advertised neighbor seq 0x0004: 192.0.2.2 192.0.2.3"},
    {"OLSR over IPv4 at verbosity 0", olsr4, olsr_v4(), 0,
     "OLSRv4, seq 0x0102, length 52, Hello from 192.0.2.1, TC from 192.0.2.1"},
    {"OLSR over IPv6: HNA", olsr6, olsr_v6_hna(), 1,
     "OLSRv6, seq 0x0001, length 60\n"
     "\tHNA Message (0x04), originator ::, ttl 255, hop 0\n"
     "\t  vtime, valid 6.000s, msg-seq 0x0009, length 56\n"
     "\t    networks: 2001:db8::/48"},
    {"AODV RREQ with a hello extension", aodv4, aodv_rreq(), 0,
     "aodv rreq 30 [R] hops 2 id 0x00000009\n\tdst 10.0.0.9 seq 4 src 10.0.0.1 seq 6\n\text HELLO "
     "1000 ms"},
    {"AODV over IPv6: RERR", aodv6, aodv6_rerr(), 0,
     "aodv rerr [N] [items 1] [24]: {2001:db8::5}(17)"},
    {"AODV RREQ cut short of its addresses", aodv4,
     builder().u8(1).u8(0).u8(0).u8(1).be32(1).raw({10, 0, 0, 9}), 0,
     "aodv rreq 12  hops 1 id 0x00000001 [bad length]", false},
    {"AHCP ack", ahcp, ahcp_ack(), 1,
     "AHCP Version 1, Ack, nonce 0xcafe0001, body length 31\n"
     "\t  Expires (3), length 4: 3600s\n"
     "\t  Pad (0)\n"
     "\t  IPv4 Address (9), length 4: 192.0.2.77\n"
     "\t  Name Server (12), length 16: 2001:db8::35"},
    {"HNCP node state with nested TLVs", hncp, hncp_state(), 1,
     "hncp (88)\n"
     "\t  Node endpoint (3) length 8 node 0a0b0c0d endpoint 2\n"
     "\t  Network state (4) length 8 hash 1122334455667788\n"
     "\t  Node state (5) length 60 node 0a0b0c0d seq 7 age 1500ms hash aabbccdd00112233\n"
     "\t    HNCP-Version (32) length 6 capabilities M 1 P 2 H 3 L 4 user agent \"hn\"\n"
     "\t    Node-Name (41) length 4 rtr1\n"
     "\t    Assigned-Prefix (35) length 13 endpoint 2 priority 3 prefix 2001:db8::/56"},
    {"HNCP TLV longer than the datagram", hncp, builder().be16(4).be16(12).be64(1), 0,
     "hncp (12) Network state [bad TLV length 12]", false},
};

TEST(RoutingMessages, Table) {
    for (const message_case& c : cases) {
        support::decode_session s;
        s.opts.verbosity = c.verbosity;
        s.opts.numeric = 1;
        EXPECT_EQ(s.run(c.packet, c.decode), c.expected) << c.what;
    }
}

// A capture cut anywhere inside a message prints what it holds and the
// marker, never a remark about lengths; under AddressSanitizer no read
// passes the cut.
TEST(RoutingMessages, EveryTruncation) {
    for (const message_case& c : cases) {
        if (!c.sweep) continue;
        for (size_t caplen = 0; caplen < c.packet.size(); caplen++) {
            support::decode_session s;
            s.opts.verbosity = c.verbosity;
            s.opts.numeric = 1;
            const std::string text = s.run(c.packet, c.decode, caplen);
            EXPECT_NE(text.find("[|"), std::string::npos)
                << c.what << " cut at " << caplen << ": " << text;
            EXPECT_EQ(text.find("[bad"), std::string::npos)
                << c.what << " cut at " << caplen << ": " << text;
        }
    }
}

// The PIM checksum: over the whole message under IPv4, with the pseudo-header
// under IPv6 (RFC 7761 4.9); a changed byte is caught in both.
TEST(RoutingMessages, PimChecksum) {
    const support::ipv6 src = support::ip6("fe80::1"), dst = support::ip6("ff02::d");
    for (const bool v6 : {false, true}) {
        for (const bool corrupt : {false, true}) {
            builder hello(pim_hello());
            bytes msg = hello;
            if (v6) {
                const bytes pseudo = builder()
                                         .raw(support::addr(src))
                                         .raw(support::addr(dst))
                                         .be32(uint32_t(msg.size()))
                                         .zeros(3)
                                         .u8(103);
                hello.put_be16(2, support::inet_sum({&pseudo, &msg}));
            } else {
                hello.put_be16(2, support::inet_sum({&msg}));
            }
            msg = hello;
            if (corrupt) msg[7] ^= 1;  // the hold time
            const bytes ip = v6 ? support::ipv6_packet(src, dst, 103, msg)
                                : support::ipv4_packet(support::ip4("192.0.2.9"),
                                                       support::ip4("224.0.0.13"), 103, msg);
            support::decode_session s;
            s.opts.numeric = 1;
            s.opts.verbosity = 1;
            const std::string text =
                s.packet(1, support::ether_frame(support::mac_addr("01:00:5e:00:00:0d"),
                                                 support::mac_addr("02:00:00:00:00:01"),
                                                 v6 ? 0x86dd : 0x0800, ip));
            EXPECT_NE(text.find(corrupt ? "(incorrect -> 0x" : "(correct)"), std::string::npos)
                << (v6 ? "IPv6 " : "IPv4 ") << text;
        }
    }
}

// The dispatch rows hand each decoder the arguments it needs: BFD the
// destination port (3785 is echo, and a source port of 3784 alone selects
// nothing), OLSR and AODV the IP version, -T aodv and -T lmp their decoders.
TEST(RoutingMessages, DispatchRows) {
    struct row_case {
        const char* what;
        bytes frame;
        int packet_type;
        std::string expected;
    };
    const bytes echo = builder().be32(7);
    const row_case rows[] = {
        {"BFD echo", support::eth_ipv4_udp("192.0.2.1", "192.0.2.2", 49152, 3785, echo), 0,
         "IP 192.0.2.1.49152 > 192.0.2.2.3785: BFD, Echo, length 4"},
        {"BFD port only as source",
         support::eth_ipv4_udp("192.0.2.1", "192.0.2.2", 3784, 49152, bfd_sha1()), 0,
         "IP 192.0.2.1.3784 > 192.0.2.2.49152: UDP, length 52"},
        {"OLSR over IPv6",
         support::traffic::eth_ipv6_udp("fe80::1", "ff02::6d", 698, 698, olsr_v6_hna()), 0,
         "IP6 fe80::1.698 > ff02::6d.698: OLSRv6, seq 0x0001, length 60, HNA from ::"},
        {"AODV by -T aodv over IPv6",
         support::traffic::eth_ipv6_udp("fe80::1", "ff02::1", 40000, 40001, aodv6_rerr()), 9,
         "IP6 fe80::1.40000 > ff02::1.40001: aodv rerr [N] [items 1] [24]: {2001:db8::5}(17)"},
        {"LMP by -T lmp",
         support::eth_ipv4_udp("192.0.2.1", "192.0.2.2", 40000, 40001, lmp_config()), 16,
         "IP 192.0.2.1.40000 > 192.0.2.2.40001: LMPv1, msg-type: Config, Flags: [], length: 40"},
        {"PIM in IPv4",
         support::ether_frame(support::mac_addr("01:00:5e:00:00:0d"),
                              support::mac_addr("02:00:00:00:00:01"), 0x0800,
                              support::ipv4_packet(support::ip4("192.0.2.9"),
                                                   support::ip4("224.0.0.13"), 103, pim_hello())),
         0, "IP 192.0.2.9 > 224.0.0.13: PIMv2, Hello, length 34, holdtime 105s, DR priority 1"},
        {"RSVP in IPv4",
         support::ether_frame(support::mac_addr("02:00:00:00:00:02"),
                              support::mac_addr("02:00:00:00:00:01"), 0x0800,
                              support::ipv4_packet(support::ip4("192.0.2.1"),
                                                   support::ip4("192.0.2.2"), 46, rsvp_path())),
         0, "IP 192.0.2.1 > 192.0.2.2: RSVPv1 Path Message (1), Flags: [none], length: 100"},
    };
    for (const row_case& c : rows) {
        support::decode_session s;
        s.opts.numeric = 1;
        s.opts.packet_type = c.packet_type;
        const std::string text = s.packet(1, c.frame);
        EXPECT_NE(text.find(c.expected), std::string::npos) << c.what << ": " << text;
    }
}

}  // namespace
}  // namespace netsift
