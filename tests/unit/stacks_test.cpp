// Built messages of DHCPv6, telnet, OpenFlow, NetFlow/IPFIX and sFlow: one
// real-looking message per kind, the lengths that lie, and every truncation
// of each message in a heap buffer of exactly the captured size.
#include "decoders/application/stacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/decoding_context.h"
#include "decode.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

enum class proto { dhcp6, telnet, openflow, cnfp, sflow };

const char* marker(proto p) {
    switch (p) {
        case proto::dhcp6:
            return "[|dhcp6]";
        case proto::telnet:
            return "[|telnet]";
        case proto::openflow:
            return "[|openflow]";
        case proto::cnfp:
            return "[|cnfp]";
        case proto::sflow:
            return "[|sflow]";
    }
    return "";
}

// The IPv4 header of an exporter at 192.0.2.1, for the NetFlow template
// table's key.
const bytes exporter_ip = builder()
                              .raw({0x45, 0, 0, 20, 0, 0, 0, 0, 64, 17, 0, 0})
                              .raw({192, 0, 2, 1, 192, 0, 2, 9})
                              .get();

std::string run(decode_session& s, proto p, const bytes& m, size_t caplen = size_t(-1)) {
    return s.run(
        m,
        [p](dissector_options* o, const uint8_t* q, unsigned length) {
            switch (p) {
                case proto::dhcp6:
                    return dhcp6_print(o, q, length);
                case proto::telnet:
                    return telnet_print(o, q, length);
                case proto::openflow:
                    return openflow_print(o, q, length);
                case proto::cnfp:
                    return cnfp_print(o, q, length, nullptr, 2055);
                case proto::sflow:
                    return sflow_print(o, q, length);
            }
        },
        caplen);
}

struct row {
    const char* what;
    proto p;
    bytes message;
    int verbosity;
    std::string expected;
};

// Runs each row in a context of its own, then every shorter capture of it.
void check(const std::vector<row>& rows) {
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        std::string full;
        {
            decoding_context context;
            decode_session s;
            s.opts.context = &context;
            s.opts.verbosity = r.verbosity;
            full = run(s, r.p, r.message);
            EXPECT_EQ(full, r.expected);
        }
        for (size_t caplen = 0; caplen < r.message.size(); caplen++) {
            decoding_context context;
            decode_session s;
            s.opts.context = &context;
            s.opts.verbosity = r.verbosity;
            const std::string out = run(s, r.p, r.message, caplen);
            const std::string m = marker(r.p);
            // A cut message ends in the marker, unless nothing the decoder
            // needed at this verbosity was lost.
            const bool marked =
                out.size() >= m.size() && out.compare(out.size() - m.size(), m.size(), m) == 0;
            EXPECT_TRUE(marked || out == full) << "caplen " << caplen << ": " << out;
        }
    }
}

// DHCPv6 options: code, length, data.
bytes opt(uint16_t code, const bytes& data) {
    return builder().be16(code).be16(uint16_t(data.size())).raw(data);
}
bytes cat(std::initializer_list<bytes> parts) {
    builder b;
    for (const bytes& p : parts) b.raw(p);
    return b;
}
const bytes addr6_1 = {0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x0d};
const bytes duid_ll = {0, 3, 0, 1, 0x02, 0x11, 0x22, 0x33, 0x44, 0x55};

TEST(Dhcp6, MessagesAndOptions) {
    const bytes solicit =
        cat({builder().u8(1).be24(0x123456).get(), opt(1, duid_ll), opt(6, {0, 23, 0, 24}),
             opt(8, {0, 150}), opt(14, {}),
             opt(3, cat({builder().be32(7).be32(3600).be32(5400).get(),
                         opt(5, cat({addr6_1, builder().be32(600).be32(700).get()})),
                         opt(13, builder().be16(2).text("none").get())}))});
    const bytes reply =
        cat({builder().u8(7).be24(0xabcdef).get(), opt(2, {0, 2, 0, 0, 0x7f, 0xdc, 0xaa, 0xbb}),
             opt(25, cat({builder().be32(1).be32(100).be32(200).get(),
                          opt(26, cat({builder().be32(300).be32(400).u8(56).get(), addr6_1}))})),
             opt(24, builder().u8(7).text("example").u8(3).text("com").u8(0).get()),
             opt(39, builder().u8(1).u8(4).text("host").u8(0).get()), opt(82, {0, 0, 0x0e, 0x10}),
             opt(999, {0xde, 0xad})});
    const bytes relay =
        cat({builder().u8(12).u8(1).raw(addr6_1).raw(addr6_1).get(), opt(18, {'e', 't', 'h', '0'}),
             opt(9, cat({builder().u8(11).be24(1).get(), opt(8, {0, 0})}))});
    check({
        {"solicit, brief", proto::dhcp6, solicit, 0,
         "DHCPv6 solicit, xid 0x123456, length 90: client-ID option-request elapsed-time "
         "rapid-commit IA_NA"},
        {"solicit", proto::dhcp6, solicit, 1,
         "DHCPv6 solicit, xid 0x123456, length 90"
         "\n\t  client-ID (1), length 10: DUID-LL hardware 1 02:11:22:33:44:55 "
         "(00030001021122334455)"
         "\n\t  option-request (6), length 4: DNS-server domain-list"
         "\n\t  elapsed-time (8), length 2: 1.50s"
         "\n\t  rapid-commit (14), length 0"
         "\n\t  IA_NA (3), length 50: IAID 0x00000007 T1 3600 T2 5400"
         "\n\t    IA_ADDR (5), length 24: 2001:db8:1::10d preferred 600 valid 700"
         "\n\t    status-code (13), length 6: NoAddrsAvail \"none\""},
        {"reply with prefix delegation", proto::dhcp6, reply, 1,
         "DHCPv6 reply, xid 0xabcdef, length 103"
         "\n\t  server-ID (2), length 8: DUID-EN enterprise 32732 id aabb (000200007fdcaabb)"
         "\n\t  IA_PD (25), length 41: IAID 0x00000001 T1 100 T2 200"
         "\n\t    IA_PD-prefix (26), length 25: 2001:db8:1::10d/56 preferred 300 valid 400"
         "\n\t  domain-list (24), length 13: example.com."
         "\n\t  client-FQDN (39), length 7: flags [S] host."
         "\n\t  SOL_MAX_RT (82), length 4: 3600s"
         "\n\t  option-999 (999), length 2:"
         "\n\t    0x0000:  dead"},
        {"relay-forward around an information-request", proto::dhcp6, relay, 1,
         "DHCPv6 relay-forward, hop count 1, link-address 2001:db8:1::10d, peer-address "
         "2001:db8:1::10d, length 56"
         "\n\t  interface-ID (18), length 4: 65746830"
         "\n\t  relay-message (9), length 10:"
         "\n\t    DHCPv6 information-request, xid 0x000001, length 10"
         "\n\t      elapsed-time (8), length 2: 0.00s"},
        {"an option longer than its message", proto::dhcp6,
         cat({builder().u8(1).be24(1).get(), builder().be16(1).be16(20).raw({1, 2, 3, 4}).get()}),
         1,
         "DHCPv6 solicit, xid 0x000001, length 12\n\t  client-ID (1), length 20 [length 20 > 4]"},
        {"an option longer than its message, brief", proto::dhcp6,
         cat({builder().u8(1).be24(1).get(), builder().be16(1).be16(20).raw({1, 2, 3, 4}).get()}),
         0, "DHCPv6 solicit, xid 0x000001, length 12: client-ID [length 20 > 4]"},
        {"NTP server sub-options", proto::dhcp6,
         cat({builder().u8(7).be24(3).get(),
              opt(56, cat({opt(1, addr6_1), opt(3, builder().u8(3).text("ntp").u8(0).get())}))}),
         1,
         "DHCPv6 reply, xid 0x000003, length 37"
         "\n\t  NTP-server (56), length 29: server 2001:db8:1::10d fqdn ntp."},
        {"vendor class and vendor options", proto::dhcp6,
         cat({builder().u8(1).be24(4).get(),
              opt(16, builder().be32(4491).be16(4).text("docs").get()),
              opt(17, builder().be32(4491).be16(1).be16(2).raw({0xab, 0xcd}).get())}),
         1,
         "DHCPv6 solicit, xid 0x000004, length 32"
         "\n\t  vendor-class (16), length 10: enterprise 4491 \"docs\""
         "\n\t  vendor-opts (17), length 10: enterprise 4491 1:abcd"},
        {"fixed options of the wrong size", proto::dhcp6,
         cat({builder().u8(2).be24(2).get(), opt(3, {0, 0, 0, 1}), opt(8, {1}), opt(24, {9, 'a'})}),
         1,
         "DHCPv6 advertise, xid 0x000002, length 23"
         "\n\t  IA_NA (3), length 4: [bad length 4]"
         "\n\t  elapsed-time (8), length 1: [bad length 1]"
         "\n\t  domain-list (24), length 2: [bad name]"},
    });
}

TEST(Telnet, CommandsAndSubnegotiation) {
    check({
        {"negotiation and data",
         proto::telnet,
         {255, 253, 1, 255, 251, 3, 'o', 'k', 255, 255, '!', 255, 241},
         1,
         ": telnet DO ECHO, WILL SGA, data 5 \"okM-^?M-^?!\", NOP"},
        {"terminal type, window size and environment", proto::telnet,
         cat({{255, 250, 24, 0, 'x', 't', 'e', 'r', 'm', 255, 240},
              {255, 250, 31, 0, 80, 0, 24, 255, 240},
              {255, 250, 39, 0, 0, 'U', 'S', 'E', 'R', 1, 'r', 'o', 'o', 't', 255, 240},
              {255, 250, 34, 1, 3, 255, 240}}),
         0,
         ": telnet SB TTYPE IS \"xterm\" SE, SB NAWS 80x24 SE, SB NEW-ENVIRON IS VAR \"USER\" "
         "VALUE "
         "\"root\" SE, SB LINEMODE MODE [EDIT, TRAPSIG] SE"},
        {"a window size of 255 columns is escaped",
         proto::telnet,
         {255, 250, 31, 0, 255, 255, 0, 24, 255, 240},
         0,
         ": telnet SB NAWS 255x24 SE"},
        {"unknown command and option",
         proto::telnet,
         {255, 200, 255, 253, 99},
         0,
         ": telnet CMD-200, DO OPT-99"},
        {"a sub-negotiation the segment ends inside",
         proto::telnet,
         {255, 250, 24, 1, 'a'},
         0,
         ": telnet SB TTYPE SEND [no SE]"},
        {"a sub-negotiation ended by another command",
         proto::telnet,
         {255, 250, 32, 1, 255, 253, 1},
         0,
         ": telnet SB TSPEED SEND [no SE], DO ECHO"},
    });
}

// An OpenFlow message: version, type, length, xid, body.
bytes of(uint8_t version, uint8_t type, uint32_t xid, const bytes& body) {
    return builder().u8(version).u8(type).be16(uint16_t(8 + body.size())).be32(xid).raw(body);
}

TEST(Openflow, MessagesByVersion) {
    const bytes oxm_in_port = builder().be16(1).be16(12).be32(0x80000004).be32(7).zeros(4).get();
    check({
        {"two 1.0 messages in one segment", proto::openflow,
         cat({of(1, 2, 5, {1, 2, 3}), of(1, 1, 6, {0, 1, 0, 5})}), 0,
         ": OpenFlow 1.0 ECHO_REQUEST, xid 0x00000005, length 11; 1.0 ERROR, xid 0x00000006, "
         "length 12"},
        {"1.0 error and port status", proto::openflow,
         cat({of(1, 1, 6, {0, 3, 0, 5}),
              of(1, 12, 7, builder().u8(2).zeros(7).be16(0xfffe).zeros(46).get())}),
         1,
         ": OpenFlow\n\t1.0 ERROR, xid 0x00000006, length 12 flow_mod_failed code 5"
         "\n\t1.0 PORT_STATUS, xid 0x00000007, length 64 reason modify port local"},
        {"1.3 role request", proto::openflow,
         of(4, 24, 9, builder().be32(2).zeros(4).be64(42).get()), 1,
         ": OpenFlow\n\t1.3 ROLE_REQUEST, xid 0x00000009, length 24 role master generation 42"},
        {"1.3 multipart request", proto::openflow,
         of(4, 18, 10, builder().be16(13).be16(0).zeros(4).get()), 1,
         ": OpenFlow\n\t1.3 MULTIPART_REQUEST, xid 0x0000000a, length 16 port_desc flags 0x0000"},
        {"1.3 multipart reply of table statistics, at -vv", proto::openflow,
         of(4, 19, 10,
            builder().be16(3).be16(0).zeros(4).u8(0).zeros(3).be32(4).be64(6).be64(5).get()),
         2,
         ": OpenFlow\n\t1.3 MULTIPART_REPLY, xid 0x0000000a, length 40 table flags 0x0000"
         "\n\t  table 0 active 4 lookups 6 matched 5"},
        {"1.4 flow-mod with its importance", proto::openflow,
         of(5, 14, 11,
            cat({builder()
                     .be64(1)
                     .be64(0)
                     .u8(2)
                     .u8(3)
                     .be16(10)
                     .be16(20)
                     .be16(100)
                     .be32(0xffffffff)
                     .be32(0xfffffffd)
                     .be32(0xffffffff)
                     .be16(1)
                     .be16(9)
                     .get(),
                 oxm_in_port,
                 builder()
                     .be16(4)
                     .be16(24)
                     .zeros(4)
                     .be16(0)
                     .be16(16)
                     .be32(3)
                     .be16(0)
                     .zeros(6)
                     .get(),
                 builder().be16(1).be16(8).u8(5).zeros(3).get()})),
         1,
         ": OpenFlow\n\t1.4 FLOW_MOD, xid 0x0000000b, length 96 delete table 2 cookie "
         "0x0000000000000001/0x0000000000000000 idle 10 hard 20 priority 100 buffer 0xffffffff "
         "out_port controller out_group 0xffffffff flags 0x0001 importance 9 match in_port=7 "
         "apply_actions actions [output 3] goto_table 5"},
        {"1.5 packet-out with its match", proto::openflow,
         of(6, 13, 12,
            cat({builder().be32(0xffffffff).be16(0).zeros(2).get(), oxm_in_port, {1, 2}})),
         1,
         ": OpenFlow\n\t1.5 PACKET_OUT, xid 0x0000000c, length 34 buffer 0xffffffff match "
         "in_port=7 "
         "actions_len 0 actions [] data 2"},
        {"a message the segment holds only the start of", proto::openflow,
         builder().u8(4).u8(0).be16(16).be32(1).zeros(2).get(), 0,
         ": OpenFlow 1.3 HELLO, xid 0x00000001, length 16 [10 of 16 bytes in this segment]"},
        {"a length below the header", proto::openflow, builder().u8(4).u8(0).be16(4).be32(1).get(),
         0, ": OpenFlow 1.3 HELLO, xid 0x00000001, length 4 [length 4 < 8]"},
        {"an unknown version", proto::openflow, builder().u8(9).u8(0).be16(8).be32(1).get(), 0,
         ": OpenFlow version 0x09, length 8 [unknown version]"},
    });
}

// NetFlow v5 record for 10.0.0.1:1024 > 10.0.0.2:80.
bytes v5_record() {
    return builder()
        .raw({10, 0, 0, 1, 10, 0, 0, 2, 10, 0, 0, 254})
        .be16(1)
        .be16(2)
        .be32(10)
        .be32(1500)
        .be32(1000)
        .be32(2000)
        .be16(1024)
        .be16(80)
        .u8(0)
        .u8(0x12)
        .u8(6)
        .u8(0x10)
        .be16(65001)
        .be16(65002)
        .u8(24)
        .u8(16)
        .zeros(2);
}

TEST(Netflow, FixedRecordVersions) {
    const bytes v5 = cat({builder()
                              .be16(5)
                              .be16(1)
                              .be32(61500)
                              .be32(1700000000)
                              .be32(5)
                              .be32(77)
                              .u8(1)
                              .u8(2)
                              .be16(0x4064)
                              .get(),
                          v5_record()});
    bytes v1 = cat({builder().be16(1).be16(1).be32(1000).be32(2).be32(3).get(), v5_record()});
    v1[16 + 38] = 17;  // v1 keeps the protocol at 38 and the flags at 40
    v1[16 + 40] = 0x02;
    const bytes v7 =
        cat({builder().be16(7).be16(1).be32(1000).be32(2).be32(3).be32(4).zeros(4).get(),
             v5_record(),
             {192, 0, 2, 7}});
    check({
        {"v5", proto::cnfp, v5, 1,
         "NetFlow v5, 1 flow, uptime 61.500s, time 1700000000.000000005, seq 77, engine 1/2, "
         "sampling "
         "mode 1 interval 100"
         "\n\t  10.0.0.1:1024 > 10.0.0.2:80 proto 6 tos 16 flags [S, .], 10 packets 1500 bytes"
         "\n\t    next hop 10.0.0.254, interfaces 1 > 2, first 1000 last 2000, AS 65001 > 65002, "
         "masks "
         "/24 > /16"},
        {"v1", proto::cnfp, v1, 0,
         "NetFlow v1, 1 flow, uptime 1.000s, time 2.000000003"
         "\n\t  10.0.0.1:1024 > 10.0.0.2:80 proto 17 tos 16 flags [S], 10 packets 1500 bytes"},
        {"v7 with the router shortcut", proto::cnfp, v7, 1,
         "NetFlow v7, 1 flow, uptime 1.000s, time 2.000000003, seq 4"
         "\n\t  10.0.0.1:1024 > 10.0.0.2:80 proto 6 tos 16 flags [S, .], 10 packets 1500 bytes"
         "\n\t    next hop 10.0.0.254, interfaces 1 > 2, first 1000 last 2000, AS 65001 > 65002, "
         "masks "
         "/24 > /16, flags 0x00 0x0000, router shortcut 192.0.2.7"},
        {"v6 with encapsulation sizes and the peer next hop", proto::cnfp,
         cat({builder()
                  .be16(6)
                  .be16(1)
                  .be32(1000)
                  .be32(2)
                  .be32(3)
                  .be32(4)
                  .u8(0)
                  .u8(1)
                  .be16(0)
                  .get(),
              builder(v5_record()).put_be16(46, 0x0408).get(),
              {192, 0, 2, 8}}),
         1,
         "NetFlow v6, 1 flow, uptime 1.000s, time 2.000000003, seq 4, engine 0/1, sampling mode 0 "
         "interval 0"
         "\n\t  10.0.0.1:1024 > 10.0.0.2:80 proto 6 tos 16 flags [S, .], 10 packets 1500 bytes"
         "\n\t    next hop 10.0.0.254, interfaces 1 > 2, first 1000 last 2000, AS 65001 > 65002, "
         "masks "
         "/24 > /16, encapsulation 4 > 8, peer next hop 192.0.2.8"},
        {"a count the packet does not hold", proto::cnfp,
         cat({builder().be16(5).be16(3).be32(0).be32(0).be32(0).be32(0).zeros(4).get(),
              v5_record()}),
         0,
         "NetFlow v5, 3 flows, uptime 0.000s, time 0.000000000, seq 0, engine 0/0, sampling mode 0 "
         "interval 0 [3 flows need 144 bytes, 48 left]"
         "\n\t  10.0.0.1:1024 > 10.0.0.2:80 proto 6 tos 16 flags [S, .], 10 packets 1500 bytes"},
    });
}

// An IPFIX message around the sets given.
bytes ipfix(uint32_t seq, const bytes& sets) {
    return builder()
        .be16(10)
        .be16(uint16_t(16 + sets.size()))
        .be32(1700000000)
        .be32(seq)
        .be32(3)
        .raw(sets);
}
bytes set(uint16_t id, const bytes& body) {
    return builder().be16(id).be16(uint16_t(4 + body.size())).raw(body);
}

TEST(Netflow, TemplatesAndData) {
    // Template 300: source address, an enterprise element, a variable-length name.
    const bytes templates = set(2, builder()
                                       .be16(300)
                                       .be16(3)
                                       .be16(8)
                                       .be16(4)
                                       .be16(0x8000 | 12)
                                       .be16(2)
                                       .be32(6876)
                                       .be16(82)
                                       .be16(65535)
                                       .get());
    const bytes data =
        set(300, builder().raw({192, 0, 2, 5}).be16(0x1234).u8(3).text("br0").zeros(2).get());
    const bytes both = ipfix(1, cat({templates, data}));
    // Version 9: template 256 of protocol and octets, then a record.
    const bytes v9 = cat({builder().be16(9).be16(2).be32(1000).be32(5).be32(6).be32(7).get(),
                          set(0, builder().be16(256).be16(2).be16(4).be16(1).be16(1).be16(4).get()),
                          set(256, builder().u8(17).be32(999).zeros(3).get())});
    const bytes options =
        set(3, builder().be16(400).be16(2).be16(1).be16(149).be16(4).be16(41).be16(8).get());
    check({
        {"a template and a record in one message", proto::cnfp, both, 1,
         "IPFIX, length 56, export time 1700000000, seq 1, domain 3"
         "\n\t  templates, length 24"
         "\n\t    template 300, 3 fields: sourceIPv4Address/4 6876.12/2 interfaceName/var"
         "\n\t  data 300, length 16"
         "\n\t    record 1: sourceIPv4Address 192.0.2.5, 6876.12 4660, interfaceName \"br0\""},
        {"the same, brief", proto::cnfp, both, 0,
         "IPFIX, length 56, export time 1700000000, seq 1, domain 3, templates 300, data 300 (1 "
         "record)"},
        {"data before its template is known", proto::cnfp, ipfix(2, data), 0,
         "IPFIX, length 32, export time 1700000000, seq 2, domain 3, data 300 [no template] length "
         "16"},
        {"an options template", proto::cnfp, ipfix(3, options), 1,
         "IPFIX, length 34, export time 1700000000, seq 3, domain 3"
         "\n\t  options templates, length 18"
         "\n\t    options template 400, 2 fields (1 scope): observationDomainId/4 "
         "exportedMessageTotalCount/8"},
        {"version 9", proto::cnfp, v9, 1,
         "NetFlow v9, 2 records, uptime 1.000s, time 5, seq 6, source id 7"
         "\n\t  templates, length 16"
         "\n\t    template 256, 2 fields: protocolIdentifier/1 octetDeltaCount/4"
         "\n\t  data 256, length 12"
         "\n\t    record 1: protocolIdentifier 17, octetDeltaCount 999"},
        {"version 9 options template and its record", proto::cnfp,
         cat({builder().be16(9).be16(2).be32(0).be32(0).be32(1).be32(7).get(),
              set(1, builder().be16(257).be16(4).be16(4).be16(2).be16(4).be16(34).be16(4).get()),
              set(257, builder().be32(3).be32(100).get())}),
         1,
         "NetFlow v9, 2 records, uptime 0.000s, time 0, seq 1, source id 7"
         "\n\t  options templates, length 18"
         "\n\t    options template 257, 2 fields (1 scope): scope Interface/4 samplingInterval/4"
         "\n\t  data 257, length 12"
         "\n\t    record 1: scope Interface 3, samplingInterval 100"},
        {"a set shorter than its header", proto::cnfp, ipfix(4, builder().be16(300).be16(2).get()),
         0, "IPFIX, length 20, export time 1700000000, seq 4, domain 3 [set 300 length 2 < 4]"},
        {"a set longer than its message", proto::cnfp,
         ipfix(5, builder().be16(300).be16(40).zeros(4).get()), 0,
         "IPFIX, length 24, export time 1700000000, seq 5, domain 3 [set 300 length 40 > 8]"},
        {"a message length beyond the datagram", proto::cnfp,
         builder().be16(10).be16(100).be32(0).be32(0).be32(0).get(), 0,
         "IPFIX, length 100, export time 0, seq 0, domain 0 [length 100 > 16]"},
    });
}

TEST(Netflow, TemplatesAreKeptPerExporterAndBounded) {
    decoding_context context;
    decode_session s;
    s.opts.context = &context;
    const bytes templates = set(2, builder().be16(300).be16(1).be16(8).be16(4).get());
    const bytes data = ipfix(2, set(300, {192, 0, 2, 5}));
    auto from = [&](const bytes& m, uint16_t port) {
        return s.run(m, [port](dissector_options* o, const uint8_t* q, unsigned length) {
            cnfp_print(o, q, length, exporter_ip.data(), port);
        });
    };
    from(ipfix(1, templates), 4739);
    EXPECT_EQ(from(data, 4739),
              "IPFIX, length 24, export time 1700000000, seq 2, domain 3, data 300 (1 record)");
    // Another source port is another transport session, with templates of its own.
    EXPECT_EQ(from(data, 4740),
              "IPFIX, length 24, export time 1700000000, seq 2, domain 3, data 300 [no template] "
              "length 8");
    // An exporter that sends templates without end fills its own table only.
    builder many;
    for (unsigned id = 256; id < 256 + 1100; id++) many.be16(uint16_t(id)).be16(1).be16(8).be16(4);
    const std::string flood = from(ipfix(3, set(2, many)), 9999);
    // Wide templates are bounded by their fields together: 128 of 512 fields.
    std::string wide;
    for (unsigned i = 0; i < 129; i++) {
        builder t;
        t.be16(uint16_t(2000 + i)).be16(512);
        for (unsigned f = 0; f < 512; f++) t.be16(1).be16(4);
        wide = from(ipfix(10 + i, set(2, t)), 5000);
        if (i < 128) {
            EXPECT_EQ(wide.find("[template table full]"), std::string::npos) << i;
        }
    }
    EXPECT_NE(wide.find("templates 2128 [template table full]"), std::string::npos) << wide;
    // A withdrawn template is forgotten (RFC 7011 8.1).
    EXPECT_EQ(from(ipfix(4, set(2, builder().be16(300).be16(0).get())), 4739),
              "IPFIX, length 24, export time 1700000000, seq 4, domain 3, templates 300 withdrawn");
    EXPECT_EQ(from(data, 4739),
              "IPFIX, length 24, export time 1700000000, seq 2, domain 3, data 300 [no template] "
              "length 8");
    from(ipfix(1, templates), 4739);
    // 1024 templates (256 to 1279) are kept, the rest refused.
    EXPECT_NE(flood.find(",1280 [template table full]"), std::string::npos);
    EXPECT_EQ(flood.find(",1279 [template table full]"), std::string::npos);
    EXPECT_NE(flood.find(",1279,1280"), std::string::npos);
    EXPECT_EQ(from(data, 4739),
              "IPFIX, length 24, export time 1700000000, seq 2, domain 3, data 300 (1 record)");
}

// sFlow: a datagram with the samples given.
bytes sflow(uint32_t samples, const bytes& body) {
    return cat({builder()
                    .be32(5)
                    .be32(1)
                    .raw({192, 0, 2, 1})
                    .be32(0)
                    .be32(9)
                    .be32(60000)
                    .be32(samples)
                    .get(),
                body});
}
bytes record(uint32_t format, const bytes& body) {
    return builder().be32(format).be32(uint32_t(body.size())).raw(body);
}

TEST(Sflow, FlowAndCounterSamples) {
    const bytes ipv4_data = record(3, builder()
                                          .be32(100)
                                          .be32(6)
                                          .raw({10, 0, 0, 1, 10, 0, 0, 2})
                                          .be32(1234)
                                          .be32(80)
                                          .be32(0x12)
                                          .be32(0)
                                          .get());
    const bytes flow = record(1, cat({builder()
                                          .be32(3)
                                          .be32(0x00000005)
                                          .be32(512)
                                          .be32(2048)
                                          .be32(1)
                                          .be32(5)
                                          .be32(0x40000001)
                                          .be32(1)
                                          .get(),
                                      ipv4_data}));
    const bytes counters = record(
        4, cat({builder().be32(8).be32(0).be32(5).be32(2).get(),
                record(5, builder().be32(10).be64(5000).be32(1).be32(2).be32(3).be32(4).get()),
                record(1001, builder().be32(5).be32(10).be32(15).be64(1024).be64(512).get())}));
    const bytes unknown = record((9u << 12) | 1, {1, 2, 3, 4});
    check({
        {"flow sample with IPv4 data", proto::sflow, sflow(1, flow), 1,
         "sFlow v5, agent 192.0.2.1, sub-agent 0, seq 9, uptime 60.000s, 1 sample, length 108"
         "\n\tflow sample, length 72, seq 3, source 0:5, rate 512, pool 2048, drops 1, input 5, "
         "output discarded reason 1, 1 record"
         "\n\t    IPv4, length 32, length 100, protocol 6, 10.0.0.1:1234 > 10.0.0.2:80, tcp flags "
         "0x12, "
         "tos 0x00"},
        {"expanded counter sample", proto::sflow, sflow(1, counters), 1,
         "sFlow v5, agent 192.0.2.1, sub-agent 0, seq 9, uptime 60.000s, 1 sample, length 124"
         "\n\texpanded counter sample, length 88, seq 8, source 0:5, 2 records"
         "\n\t    VLAN, length 28, vlan 10, octets 5000, unicast 1, multicast 2, broadcast 3, "
         "discards 4"
         "\n\t    processor, length 28, cpu 5s 5% 1m 10% 5m 15%, memory 1024 free 512"},
        {"Open vSwitch datapath counters", proto::sflow,
         sflow(
             1,
             record(
                 2,
                 cat({builder().be32(4).be32(0x02000001).be32(1).get(),
                      record(2207,
                             builder().be32(10).be32(2).be32(0).be32(7).be32(3).be32(1).get())}))),
         1,
         "sFlow v5, agent 192.0.2.1, sub-agent 0, seq 9, uptime 60.000s, 1 sample, length 80"
         "\n\tcounter sample, length 44, seq 4, source 2:1, 1 record"
         "\n\t    OVS datapath, length 24, hits 10, misses 2, lost 0, mask hits 7, flows 3, masks "
         "1"},
        {"brief", proto::sflow, sflow(1, counters), 0,
         "sFlow v5, agent 192.0.2.1, sub-agent 0, seq 9, uptime 60.000s, 1 sample, length 124"},
        {"an enterprise sample", proto::sflow, sflow(1, unknown), 2,
         "sFlow v5, agent 192.0.2.1, sub-agent 0, seq 9, uptime 60.000s, 1 sample, length 40"
         "\n\tenterprise 9 sample 1, length 4"
         "\n\t    0x0000:  0102 0304"},
        {"a sample longer than the datagram", proto::sflow,
         sflow(1, builder().be32(2).be32(400).zeros(8).get()), 1,
         "sFlow v5, agent 192.0.2.1, sub-agent 0, seq 9, uptime 60.000s, 1 sample, length 44"
         "\n\tcounter sample, length 400 [length 400 > 8]"},
        {"fewer samples than counted", proto::sflow, sflow(2, unknown), 1,
         "sFlow v5, agent 192.0.2.1, sub-agent 0, seq 9, uptime 60.000s, 2 samples, length 40"
         "\n\tenterprise 9 sample 1, length 4\n\t[2 samples, 1 found]"},
        {"another version", proto::sflow, builder().be32(4).zeros(8).get(), 0,
         "sFlow v4, length 12"},
    });
}

}  // namespace
}  // namespace netsift
