// Writes the fuzz seed corpus: frames of the kinds the tests build (Ethernet,
// VLAN, IPv4/IPv6 with TCP, UDP/DNS, ICMP, ARP, other link types, truncated
// frames), each under a few option sets, as fuzz inputs (fuzz_input.h).
// Files are named seed-*; regression inputs kept beside them are left alone.
#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "ber_builders.h"
#include "bgp_builders.h"
#include "fuzz_input.h"
#include "packet_builder.h"
#include "rpc_builders.h"
#include "traffic.h"

using namespace netsift::support;
using namespace netsift::support::traffic;
using netsift::fuzz::settings;

namespace {

struct seed {
    std::string name;
    uint16_t link_type;
    bytes frame;
    uint32_t caplen = 0;  // 0: the whole frame
};

bytes text_bytes(const std::string& s) {
    return bytes(s.begin(), s.end());
}

bytes tcp_options_syn() {
    bytes o;
    opt_mss(o, 1460);
    opt_sack_permitted(o);
    opt_timestamps(o, 1000, 0);
    opt_nop(o);
    opt_wscale(o, 7);
    return o;
}

bytes tcp_options_sack() {
    bytes o;
    opt_nop(o);
    opt_nop(o);
    opt_timestamps(o, 5000, 4000);
    opt_nop(o);
    opt_nop(o);
    opt_sack(o, {{3000, 4448}, {6000, 7448}});
    return o;
}

// An IPv4 packet (no link header) for the other link types.
bytes inner_ipv4_tcp() {
    ipv4 s = ip4("10.1.0.7"), d = ip4("192.0.2.10");
    tcp_fields f{.seq = 100, .ack = 200, .flags = PSH | ACK};
    opt_nop(f.options);
    opt_nop(f.options);
    opt_timestamps(f.options, 7, 9);
    return ipv4_packet(s, d, 6,
                       tcp_segment(addr(s), addr(d), 40001, 80, bytes{'G', 'E', 'T', ' ', '/'}, f));
}

bytes inner_ipv6_udp() {
    ipv6 s = ip6("2001:db8:1::7"), d = ip6("2001:db8:1::35");
    return ipv6_packet(
        s, d, 17, udp_datagram(addr(s), addr(d), 40002, 53, dns_query(9, "www.example.com", 28)));
}

// A PPP control packet: protocol field, code, identifier, length, data.
bytes ppp_control(uint16_t protocol, uint8_t code, uint8_t id, const bytes& data) {
    return builder().be16(protocol).u8(code).u8(id).be16(uint16_t(4 + data.size())).raw(data);
}

// PPP framing with its octets still escaped (RFC 1662): flag, escaped frame, flag.
bytes hdlc_escaped(const bytes& frame) {
    builder b;
    b.u8(0x7e);
    for (uint8_t c : frame) {
        if (c == 0x7d || c == 0x7e || c < 0x20)
            b.u8(0x7d).u8(c ^ 0x20);
        else
            b.u8(c);
    }
    return b.u8(0x7e);
}

// PPP link types, HDLC framing, the control protocols with their options,
// CHAP, PAP, multilink and PPPoE discovery and session over Ethernet.
std::vector<seed> ppp_seeds(const mac& a, const mac& b, const bytes& ip) {
    std::vector<seed> v;
    auto join = [](std::initializer_list<bytes> parts) {
        builder out;
        for (const bytes& part : parts) out.raw(part);
        return out.get();
    };
    const bytes ac = {0xff, 0x03};
    const bytes lcp_options = {0x00, 0x06, 0x00, 0x00, 0x0c, 0x01, 0x01, 0x04, 0x05, 0xd4, 0x02, 0x06,
                               0x00, 0x00, 0x00, 0x00, 0x03, 0x05, 0xc2, 0x23, 0x05, 0x04, 0x08, 0xc0,
                               0x25, 0x00, 0x00, 0x00, 0x0a, 0x05, 0x06, 0x1c, 0x7a, 0x2b, 0x99, 0x07,
                               0x02, 0x08, 0x02, 0x0d, 0x03, 0x06, 0x11, 0x04, 0x05, 0xd4, 0x13, 0x07,
                               0x02, 0xc0, 0x00, 0x02, 0x01, 0x17, 0x04, 0x00, 0x02, 0x1f, 0x03, 0xaa};
    const bytes lcp_request = ppp_control(0xc021, 1, 1, lcp_options);
    v.push_back({"ppp-lcp-options", 9, join({ac, lcp_request})});
    v.push_back({"ppp-lcp-echo", 9, join({ac, ppp_control(0xc021, 9, 2, {1, 2, 3, 4, 0xaa, 0xbb})})});
    v.push_back({"ppp-lcp-protocol-reject", 9,
                 join({ac, ppp_control(0xc021, 8, 3, {0x80, 0x57, 0x01, 0x01, 0x00, 0x04})})});
    v.push_back({"ppp-lcp-ident", 9, join({ac, ppp_control(0xc021, 12, 4, text_bytes("\1\2\3\4pppd"))})});
    v.push_back({"ppp-ipcp", 9,
                 join({ac, ppp_control(0x8021, 3, 5,
                                       {0x03, 0x06, 192, 0, 2, 7, 0x81, 0x06, 192, 0, 2, 53, 0x02, 0x12,
                                        0x00, 0x61, 0x00, 0x0f, 0x00, 0x0f, 0x00, 0xff, 0x00, 0x05,
                                        0x00, 0x10, 0x01, 0x02, 0x02, 0x02})})});
    v.push_back({"ppp-ip6cp", 9,
                 join({ac, ppp_control(0x8057, 1, 6, {0x01, 0x0a, 2, 0x11, 0x22, 0xff, 0xfe, 0x33, 0x44, 0x55})})});
    v.push_back({"ppp-ccp", 9,
                 join({ac, ppp_control(0x80fd, 1, 7, {0x1a, 0x04, 0x78, 0x00, 0x15, 0x03, 0x2c, 0x18, 0x04,
                                                      0xa5, 0x07})})});
    v.push_back({"ppp-bacp", 9, join({ac, ppp_control(0xc02b, 1, 8, {0x01, 0x06, 1, 2, 3, 4})})});
    v.push_back({"ppp-chap-challenge", 9,
                 join({ac, ppp_control(0xc223, 1, 9, join({{4, 0, 0x11, 0x22, 0x33}, text_bytes("server")}))})});
    v.push_back({"ppp-chap-success", 9, join({ac, ppp_control(0xc223, 3, 9, text_bytes("Welcome"))})});
    v.push_back({"ppp-pap-request", 9,
                 join({ac, ppp_control(0xc023, 1, 10, join({{4}, text_bytes("user"), {6}, text_bytes("secret")}))})});
    v.push_back({"ppp-mlppp", 9, join({ac, {0x00, 0x3d, 0xc0, 0x05}, ip})});
    v.push_back({"ppp-hdlc-escaped", 9, hdlc_escaped(join({ac, {0x00, 0x21}, ip}))});
    v.push_back({"ppp-hdlc-escaped-lcp", 9, hdlc_escaped(join({ac, lcp_request}))});
    v.push_back({"ppp-serial-chdlc-slarp", 50,
                 builder().raw({0x8f, 0x00, 0x80, 0x35}).be32(2).be32(7).be32(6).be16(0xffff)});
    v.push_back({"ppp-serial-chdlc-ipv4", 50, join({{0x0f, 0x00, 0x08, 0x00}, ip})});
    auto discovery = [](uint8_t code, uint16_t session, const bytes& tags) {
        return builder().u8(0x11).u8(code).be16(session).be16(uint16_t(tags.size())).raw(tags).get();
    };
    const bytes tags = join({{0x01, 0x01, 0x00, 0x00},
                             {0x01, 0x02, 0x00, 0x06},
                             text_bytes("isp-ac"),
                             {0x01, 0x03, 0x00, 0x04, 0x00, 0x00, 0x1a, 0x2b},
                             {0x01, 0x04, 0x00, 0x04, 0x8f, 0x01, 0x00, 0xa0},
                             {0x01, 0x20, 0x00, 0x02, 0x05, 0xdc},
                             {0x00, 0x00, 0x00, 0x00}});
    v.push_back({"ether-pppoe-padi", 1, ether_frame(b, a, 0x8863, discovery(0x09, 0, tags))});
    v.push_back({"ether-pppoe-pads", 1, ether_frame(a, b, 0x8863, discovery(0x65, 0x42, tags))});
    v.push_back({"pppoe-padt", 51, discovery(0xa7, 0x42, join({{0x02, 0x03, 0x00, 0x03}, text_bytes("bye")}))});
    v.push_back({"ether-pppoe-session-lcp", 1,
                 ether_frame(a, b, 0x8864,
                             join({builder().raw({0x11, 0x00, 0x00, 0x42}).be16(uint16_t(lcp_request.size())),
                                   lcp_request}))});
    v.push_back({"ether-ppp", 1, ether_frame(a, b, 0x880b, join({ac, {0x00, 0x21}, ip}))});
    return v;
}

// NFS calls over UDP and TCP, each followed by its reply from the same
// server, so the reply finds its call in the table when the seeds run in
// order; and a version-2 exchange.
void add_nfs_seeds(std::vector<seed>& v) {
    namespace rpc = netsift::support::rpc;
    const char* c = "10.1.0.7";
    const char* s = "192.0.2.20";
    const bytes fh = rpc::fh3();
    const bytes verf = builder().be32(1).be32(2);
    struct exchange {
        const char* name;
        uint32_t version, proc;
        bytes args, results;
    };
    const exchange exchanges[] = {
        {"nfs3-lookup", 3, 3, builder(fh).raw(rpc::string("file.txt")),
         builder().be32(0).raw(fh).raw(rpc::post_op()).raw(rpc::post_op())},
        {"nfs3-read", 3, 6, builder(fh).be64(0).be32(16),
         builder().be32(0).raw(rpc::post_op()).be32(16).be32(1).raw(rpc::opaque(bytes(16, 'x')))},
        {"nfs3-write", 3, 7, builder(fh).be64(4096).be32(8).be32(2).raw(rpc::opaque(bytes(8, 'y'))),
         builder().be32(0).raw(rpc::wcc()).be32(8).be32(2).raw(verf)},
        {"nfs3-create", 3, 8, builder(fh).raw(rpc::string("new")).be32(1).be32(1).be32(0644).zeros(20),
         builder().be32(0).be32(1).raw(fh).raw(rpc::post_op()).raw(rpc::wcc())},
        {"nfs3-readdirplus", 3, 17, builder(fh).be64(0).raw(verf).be32(512).be32(4096),
         builder().be32(0).raw(rpc::post_op()).raw(verf).be32(1).be64(5).raw(rpc::string("a"))
             .be64(1).be32(1).raw(rpc::fattr3()).be32(1).raw(fh).be32(0).be32(1)},
        {"nfs3-fsinfo", 3, 19, fh, builder().be32(0).raw(rpc::post_op()).be32(65536).zeros(44)},
        {"nfs3-mknod", 3, 11, builder(fh).raw(rpc::string("dev")).be32(3).be32(1).be32(0600).zeros(20).be32(8).be32(1),
         builder().be32(70).be32(0).be32(0)},
        {"nfs2-getattr", 2, 1, rpc::sunos5_handle(), builder().be32(0).raw(rpc::fattr2())},
        {"nfs2-readdir", 2, 16, builder(rpc::sunos5_handle()).be32(0).be32(1024),
         builder().be32(0).be32(1).be32(2).raw(rpc::string(".")).be32(1).be32(0).be32(1)},
    };
    uint32_t xid = 0x5000;
    for (const exchange& e : exchanges) {
        const bytes call = rpc::nfs_call(xid, e.version, e.proc, e.args);
        const bytes reply = rpc::accepted(xid, e.results);
        v.push_back({std::string("ether-udp-") + e.name + "-call", 1, eth_ipv4_udp(c, s, 800, 2049, call)});
        v.push_back({std::string("ether-udp-") + e.name + "-reply", 1, eth_ipv4_udp(s, c, 2049, 800, reply)});
        v.push_back({std::string("ether-tcp-") + e.name + "-call", 1,
                     eth_ipv4_tcp(c, s, 801, 2049, rpc::record(call), {.seq = xid, .ack = 1})});
        v.push_back({std::string("ether-tcp-") + e.name + "-reply", 1,
                     eth_ipv4_tcp(s, c, 2049, 801, rpc::record(reply), {.seq = 1, .ack = xid})});
        xid++;
    }
    v.push_back({"ether-udp-nfs-denied", 1, eth_ipv4_udp(s, c, 2049, 800, rpc::denied_auth(0x5000, 2))});
    v.push_back({"ether-tcp-nfs-two-records", 1,
                 eth_ipv4_tcp(c, s, 802, 2049,
                              builder(rpc::record(rpc::nfs_call(0x6000, 3, 1, fh)))
                                  .raw(rpc::record(rpc::nfs_call(0x6001, 3, 4, builder(fh).be32(0x1f)))),
                              {.seq = 7, .ack = 1})});
}

// OSI: IS-IS PDUs of every type with their TLVs, CLNP and ES-IS, behind LLC
// SAP 0xfe, EtherType 0xfefe, the null family 7 and PPP's OSI protocol.
std::vector<seed> osi_seeds(const mac& a, const mac& b) {
    std::vector<seed> v;
    auto join = [](std::initializer_list<bytes> parts) {
        builder out;
        for (const bytes& part : parts) out.raw(part);
        return out.get();
    };
    auto tlv = [](uint8_t type, const bytes& value) {
        return builder().u8(type).u8(uint8_t(value.size())).raw(value).get();
    };
    auto sized = [](bytes pdu, size_t at) {
        pdu[at] = uint8_t(pdu.size() >> 8);
        pdu[at + 1] = uint8_t(pdu.size());
        return pdu;
    };
    const bytes sys = {0x19, 0x20, 0x00, 0x00, 0x20, 0x01};
    const bytes nsap = {0x49, 0x00, 0x01, 0x19, 0x20, 0x00, 0x00, 0x20, 0x01, 0x00};
    auto header = [](uint8_t type, uint8_t length) { return bytes{0x83, length, 1, 0, type, 1, 0, 0}; };
    const bytes hello = sized(
        join({header(15, 27), {3}, sys, {0, 30, 0, 0, 64}, sys, {1}, tlv(129, {0xcc, 0x8e}),
              tlv(1, {3, 0x49, 0, 1}), tlv(132, {192, 0, 2, 1}), tlv(6, bytes(a.begin(), a.end())),
              tlv(232, bytes(16, 0xfe)), tlv(233, bytes(16, 0x20)), tlv(10, {1, 'p', 'w'}),
              tlv(8, bytes(4, 0))}),
        17);
    const bytes p2p = sized(join({header(17, 20), {2}, sys, {0, 9, 0, 0, 1},
                                  tlv(240, join({{0, 0, 0, 0, 5}, sys, {0, 0, 0, 6}})),
                                  tlv(211, {3, 0, 30})}),
                            17);
    const bytes ext_is = join({sys, {2, 0, 0, 10, 67}, {3, 4, 0, 0, 0, 1}, {6, 4, 192, 0, 2, 5},
                               {9, 4, 0x4c, 0xbe, 0xbc, 0x20}, {11, 32}, bytes(32, 0x41),
                               {18, 3, 0, 0, 7}, {31, 5, 0x30, 0, 0, 0x3e, 0x80}, {99, 1, 0}});
    const bytes ext_ip = join({{0, 0, 0, 10, 0x40 | 24, 192, 0, 2, 23}, {1, 4, 0, 0, 0, 5},
                               {3, 6, 0x40, 0, 0, 0, 0, 1}, {4, 1, 0x80}, {11, 4, 192, 0, 2, 1},
                               {0, 0, 0, 1, 0x80 | 32, 198, 51, 100, 7}});
    const bytes lsp = sized(
        join({header(20, 27), {0, 0, 4, 0xae}, sys, {0, 0, 0, 0, 0, 2, 0, 0, 0x0b},
              tlv(137, {'r', '1'}), tlv(134, {192, 0, 2, 1}), tlv(22, ext_is), tlv(135, ext_ip),
              tlv(236, {0, 0, 0, 10, 0x20, 64, 0x20, 1, 0x0d, 0xb8, 0, 1, 0, 0, 6, 1, 4, 0, 0, 0, 9}),
              tlv(242, {192, 0, 2, 1, 3, 2, 1, 0x80}), tlv(229, {0x80, 0, 0x40, 2}),
              tlv(222, join({{0, 2}, sys, {0, 0, 0, 5, 0}})), tlv(235, {0, 2, 0, 0, 0, 1, 8, 10}),
              tlv(237, {0, 2, 0, 0, 0, 1, 0, 0}),
              tlv(128, {10, 0x80, 0x80, 0x80, 10, 0, 0, 0, 255, 0, 0, 0}),
              tlv(2, join({{0, 10, 0x80, 0x80, 0x80}, sys, {0}})), tlv(10, join({{54}, bytes(16, 7)})),
              tlv(14, {5, 0xdc}), tlv(12, {0, 0}), tlv(200, {1, 2, 3})}),
        8);
    const bytes entry = join({{4, 0x82}, sys, {0, 0, 0, 0, 0, 3, 0xa6, 0x87}});
    const bytes csnp = sized(join({header(24, 33), {0, 0}, sys, {0}, bytes(8, 0), bytes(8, 0xff),
                                   tlv(9, join({entry, entry}))}),
                             8);
    const bytes psnp = sized(join({header(27, 17), {0, 0}, sys, {0}, tlv(9, entry)}), 8);
    auto clnp = [&](uint8_t type, const bytes& options, const bytes& data) {
        bytes pdu = join({{0x81, 0, 1, 30, type, 0, 0, 0, 0, 10}, nsap, {10}, nsap});
        if (type & 0x80) pdu = join({pdu, {0x12, 0x34, 0, 0, 0, 0}});
        pdu = join({pdu, options});
        pdu[1] = uint8_t(pdu.size());
        return sized(join({pdu, data}), 5);
    };
    const bytes dt = clnp(0x80 | 28, {0xcd, 1, 3, 0xc5, 2, 1, 2}, {0xde, 0xad});
    const bytes er = clnp(1, {0xc1, 2, 0x02, 7}, clnp(30, {}, {}));
    auto esis = [](uint8_t type, const bytes& body) {
        bytes pdu = builder().u8(0x82).u8(0).u8(1).u8(0).u8(type).be16(300).be16(0).raw(body);
        pdu[1] = uint8_t(pdu.size());
        return pdu;
    };
    const bytes esh = esis(2, join({{1, 10}, nsap}));
    const bytes ish = esis(4, join({{10}, nsap, {0xc6, 2, 0, 60}}));
    const bytes rd = esis(6, join({{10}, nsap, {6}, bytes(a.begin(), a.end()), {10}, nsap}));
    const mac isis_l1 = mac_addr("01:80:c2:00:00:14");
    auto llc = [&](const bytes& pdu) {
        const bytes payload = join({{0xfe, 0xfe, 0x03}, pdu});
        return ether_frame(isis_l1, b, uint16_t(payload.size()), payload);
    };
    v.push_back({"osi-isis-lan-hello", 1, llc(hello)});
    v.push_back({"osi-isis-p2p-hello", 1, llc(p2p)});
    v.push_back({"osi-isis-lsp", 1, llc(lsp)});
    v.push_back({"osi-isis-csnp", 1, llc(csnp)});
    v.push_back({"osi-isis-psnp", 1, llc(psnp)});
    v.push_back({"osi-isis-lsp-cut", 1, llc(lsp), 80});
    v.push_back({"osi-clnp-dt", 1, llc(dt)});
    v.push_back({"osi-clnp-er", 1, llc(er)});
    v.push_back({"osi-esis-esh", 1, llc(esh)});
    v.push_back({"osi-esis-ish", 1, llc(ish)});
    v.push_back({"osi-esis-rd", 1, llc(rd)});
    v.push_back({"osi-ethertype-fefe", 1, ether_frame(isis_l1, b, 0xfefe, join({{0xfe}, csnp}))});
    v.push_back({"osi-null-family-7", 0, join({{7, 0, 0, 0}, ish})});
    v.push_back({"osi-ppp", 9, join({{0xff, 0x03, 0x00, 0x23}, p2p})});
    v.push_back({"osi-mpls", 1, ether_frame(a, b, 0x8847, join({{0x00, 0x01, 0x01, 0x40}, lsp}))});
    v.push_back({"osi-gre", 1,
                 ether_frame(a, b, 0x0800,
                             ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), 47,
                                         join({{0x00, 0x00, 0x00, 0xfe}, esh})))});
    return v;
}

// More 802.11 frames and radio headers: control frames, a QoS data frame
// with mesh control, four-address EAPOL, management bodies with fixed fields,
// and radiotap headers that use several present words, a vendor namespace,
// MCS, VHT and the FCS and padding flags.
void wireless_seeds(std::vector<seed>& v, const mac& a, const mac& b, const bytes& ip) {
    const bytes ma(a.begin(), a.end()), mb(b.begin(), b.end());
    auto with = [](bytes head, const bytes& body) {
        head.insert(head.end(), body.begin(), body.end());
        return head;
    };
    const bytes snap_ip = with({0xaa, 0xaa, 0x03, 0, 0, 0, 0x08, 0x00}, ip);
    v.push_back({"wlan-rts", 105, builder().le16(0x00b4).le16(500).raw(ma).raw(mb)});
    v.push_back({"wlan-bar", 105,
                 builder().le16(0x0084).le16(0).raw(ma).raw(mb).le16(0x0004).le16(0x0120)});
    v.push_back({"wlan-ps-poll", 105, builder().le16(0x10a4).le16(0xc001).raw(ma).raw(mb)});
    // QoS data, both DS bits, a mesh control header with two extension addresses.
    const bytes mesh = builder()
                           .le16(0x0388)
                           .le16(44)
                           .raw(ma)
                           .raw(mb)
                           .raw(ma)
                           .le16(0x0010)
                           .raw(mb)
                           .le16(0x0100)
                           .u8(2)
                           .u8(31)
                           .le32(77)
                           .raw(mb)
                           .raw(ma)
                           .raw(snap_ip);
    v.push_back({"wlan-mesh-qos", 105, mesh});
    v.push_back({"wlan-4addr-eapol", 105,
                 builder()
                     .le16(0x0308)
                     .le16(0)
                     .raw(ma)
                     .raw(mb)
                     .raw(ma)
                     .le16(0)
                     .raw(mb)
                     .raw({0xaa, 0xaa, 0x03, 0, 0, 0, 0x88, 0x8e, 2, 3, 0, 4, 2, 0, 0x8a, 0})});
    v.push_back({"wlan-auth", 105,
                 builder().le16(0x00b0).le16(0).raw(ma).raw(mb).raw(ma).le16(0).le16(1).le16(2)
                     .le16(0).u8(16).u8(4).raw({1, 2, 3, 4})});
    v.push_back({"wlan-assoc-response", 105,
                 builder().le16(0x0010).le16(0).raw(ma).raw(mb).raw(mb).le16(0).le16(0x0011)
                     .le16(0).le16(0xc001).u8(1).u8(2).raw({0x82, 0x84})});
    v.push_back({"wlan-action", 105,
                 builder().le16(0x00d0).le16(0).raw(ma).raw(mb).raw(mb).le16(0).u8(3).u8(0)
                     .raw({1, 2, 3})});
    // Three present words (flags, rate, channel, signal, RX flags; then
    // signal and antenna twice), FCS and padding flags, a QoS data frame.
    const bytes qos = builder()
                          .le16(0x0188)
                          .le16(44)
                          .raw(ma)
                          .raw(mb)
                          .raw(ma)
                          .le16(0)
                          .le16(0)
                          .le16(0)
                          .raw(snap_ip)
                          .raw({0xde, 0xad, 0xbe, 0xef});
    const bytes multi = builder()
                            .u8(0)
                            .u8(0)
                            .le16(30)
                            .le32(0xa000402e)
                            .le32(0xa0000820)
                            .le32(0x00000820)
                            .raw({0x32, 0x02})
                            .le16(2412)
                            .le16(0x00a0)
                            .u8(0xd8)
                            .u8(0)
                            .le16(0)
                            .raw({0xd7, 0, 0xd6, 1});
    v.push_back({"radiotap-multi-fcs-pad", 127, with(multi, qos)});
    // TSFT (aligned at 16), XChannel, MCS, A-MPDU and VHT, then a vendor
    // namespace whose 2 bytes the second present word skips.
    const bytes rich = builder()
                           .u8(0)
                           .u8(0)
                           .le16(64)
                           .le32(0xc03c0001)
                           .le32(0x00000001)
                           .le32(0)
                           .le32(1)
                           .le32(0)
                           .le32(0x000100c0)
                           .le16(2437)
                           .u8(6)
                           .u8(20)
                           .raw({0x07, 0x05, 7, 0})
                           .le32(3)
                           .le16(0)
                           .u8(0)
                           .u8(0)
                           .le16(0x0044)
                           .u8(0x04)
                           .u8(4)
                           .raw({0x92, 0, 0, 0})
                           .u8(0)
                           .u8(0)
                           .le16(0)
                           .raw({0x00, 0x11, 0x22, 0x01})
                           .le16(2);
    v.push_back({"radiotap-mcs-vht-vendor", 127, with(with(rich, {9, 9}), mesh)});
    v.push_back({"prism-avs-magic", 119,
                 with(builder().be32(0x80211002).be32(16).zeros(8), mesh)});
}

std::vector<seed> seeds() {
    std::vector<seed> v;
    const mac a = mac_addr("00:1b:21:3c:4d:5e"), b = mac_addr("00:16:3e:01:02:03");

    // Ethernet, IPv4
    v.push_back({"ether-tcp-syn", 1,
                 eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40000, 443, {},
                              {.seq = 1000, .flags = SYN, .options = tcp_options_syn()})});
    v.push_back(
        {"ether-tcp-http-get", 1,
         eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40001, 80,
                      text_bytes("GET /index.html HTTP/1.1\r\nHost: www.example.com\r\n\r\n"),
                      {.seq = 1001, .ack = 5001})});
    v.push_back(
        {"ether-tcp-sack", 1,
         eth_ipv4_tcp("192.0.2.10", "10.1.0.7", 443, 40000, {},
                      {.seq = 9, .ack = 3000, .flags = ACK, .options = tcp_options_sack()})});
    v.push_back({"ether-tcp-bad-checksum-rst", 1,
                 eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40000, 22, {},
                              {.seq = 1, .flags = RST | ACK, .bad_checksum = true})});
    v.push_back(
        {"ether-udp-dns-query", 1,
         eth_ipv4_udp("10.1.0.7", "10.0.0.53", 40003, 53, dns_query(7, "www.example.com", 1))});
    v.push_back(
        {"ether-udp-dns-response", 1,
         eth_ipv4_udp("10.0.0.53", "10.1.0.7", 53, 40003,
                      dns_response(7, "www.example.com", 1, {{192, 0, 2, 1}, {192, 0, 2, 2}}))});
    v.push_back({"ether-udp-dhcp-discover", 1, eth_ipv4_udp("0.0.0.0", "255.255.255.255", 68, 67, [] {
                     builder m;
                     m.u8(1).u8(1).u8(6).u8(0).be32(0x3903f326).be16(0).be16(0x8000);
                     m.zeros(16).raw({0x00, 0x1b, 0x21, 0x3c, 0x4d, 0x5e}).zeros(10 + 64 + 128);
                     m.be32(0x63825363);                                   // RFC 1048 magic cookie
                     m.raw({53, 1, 1, 61, 7, 1, 0x00, 0x1b, 0x21, 0x3c, 0x4d, 0x5e});
                     m.raw({12, 4, 'h', 'o', 's', 't', 55, 4, 1, 3, 6, 15});
                     m.raw({82, 6, 1, 4, 'p', 'o', 'r', 't', 81, 4, 0, 0, 0, 'x', 0, 255});
                     return bytes(m);
                 }())});
    v.push_back({"ether-udp-ntp", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.123", 123, 123, [] {
                     bytes m(48, 0);
                     m[0] = 0x23;  // version 4, client
                     return m;
                 }())});
    {
        ipv4 s = ip4("10.1.0.7"), d = ip4("192.0.2.10");
        bytes data(56);
        for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i);
        v.push_back(
            {"ether-icmp-echo", 1,
             ether_frame(b, a, 0x0800, ipv4_packet(s, d, 1, icmp_echo(false, 0x1234, 1, data)))});
        v.push_back(
            {"ether-icmp-echo-reply", 1,
             ether_frame(a, b, 0x0800, ipv4_packet(d, s, 1, icmp_echo(true, 0x1234, 1, data)))});
        bytes inner =
            ipv4_packet(s, d, 17, udp_datagram(addr(s), addr(d), 45000, 33434, bytes(16, 0)));
        inner.resize(28);
        v.push_back(
            {"ether-icmp-port-unreachable", 1,
             ether_frame(a, b, 0x0800, ipv4_packet(d, s, 1, icmp_message(3, 3, 0, inner)))});
        ipv4_fields opt;
        opt.options = {0x07, 0x07, 0x04, 0, 0, 0, 0, 0x01};  // record route, one empty slot, NOP
        v.push_back(
            {"ether-ipv4-options", 1,
             ether_frame(b, a, 0x0800, ipv4_packet(s, d, 1, icmp_echo(false, 1, 2, {}), opt))});
        ipv4_fields frag;
        frag.frag = 0x2000 | 185;  // MF, offset 1480
        v.push_back({"ether-ipv4-fragment", 1,
                     ether_frame(b, a, 0x0800, ipv4_packet(s, d, 17, bytes(64, 0xab), frag))});
    }
    v.push_back({"ether-arp-request", 1,
                 ether_frame(mac_addr("ff:ff:ff:ff:ff:ff"), a, 0x0806,
                             arp_packet(1, a, ip4("10.1.0.7"), mac{}, ip4("10.1.0.1")))});
    v.push_back({"ether-arp-reply", 1,
                 ether_frame(a, b, 0x0806, arp_packet(2, b, ip4("10.1.0.1"), a, ip4("10.1.0.7")))});

    // Text protocols and RPC on their well-known ports.
    v.push_back({"ether-tcp-ftp", 1,
                 eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40020, 21, text_bytes("USER anonymous\r\n"),
                              {.seq = 5, .ack = 6})});
    v.push_back({"ether-tcp-smtp", 1,
                 eth_ipv4_tcp("192.0.2.25", "10.1.0.7", 25, 40021,
                              text_bytes("220 mail.example.com ESMTP\r\n"), {.seq = 5, .ack = 6})});
    v.push_back({"ether-tcp-rtsp", 1,
                 eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40022, 554,
                              text_bytes("OPTIONS rtsp://192.0.2.10/a RTSP/1.0\r\nCSeq: 1\r\n\r\n"),
                              {.seq = 5, .ack = 6})});
    v.push_back(
        {"ether-udp-sip", 1,
         eth_ipv4_udp(
             "10.1.0.7", "192.0.2.10", 5060, 5060,
             text_bytes(
                 "INVITE sip:bob@example.com SIP/2.0\r\nVia: SIP/2.0/UDP 10.1.0.7\r\n\r\n"))});
    {
        builder rpc;  // RFC 5531 call, NFS version 3 GETATTR, with RFC 1831 record marking on TCP
        rpc.be32(0x1234).be32(0).be32(2).be32(100003).be32(3).be32(1).be32(0).be32(0).be32(0).be32(
            0);
        rpc.be32(32).zeros(32);
        builder rm;
        rm.be32(0x80000000u | uint32_t(rpc.size())).raw(rpc.get());
        v.push_back({"ether-tcp-nfs-call", 1,
                     eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 800, 2049, rm, {.seq = 5, .ack = 6})});
        v.push_back(
            {"ether-udp-nfs-call", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.10", 800, 2049, rpc)});
    }

    // VLAN tags
    v.push_back(
        {"vlan-tcp", 1,
         ether_vlan_frame(b, a, {0x0064}, 0x0800,
                          ipv4_packet(ip4("10.1.0.7"), ip4("192.0.2.10"), 6,
                                      tcp_segment(addr(ip4("10.1.0.7")), addr(ip4("192.0.2.10")),
                                                  40000, 443, {}, {.flags = SYN})))});
    v.push_back(
        {"vlan-double-udp", 1,
         ether_vlan_frame(b, a, {0x2064, 0x00c8}, 0x0800,
                          ipv4_packet(ip4("10.1.0.7"), ip4("10.0.0.53"), 17,
                                      udp_datagram(addr(ip4("10.1.0.7")), addr(ip4("10.0.0.53")),
                                                   40003, 53, dns_query(8, "example.org", 1))))});

    // IEEE 802.3 length field with LLC/SNAP
    {
        builder llc;
        llc.u8(0xaa).u8(0xaa).u8(0x03).raw({0, 0, 0}).be16(0x0800).raw(inner_ipv4_tcp());
        builder f;
        f.raw(bytes(b.begin(), b.end()))
            .raw(bytes(a.begin(), a.end()))
            .be16(uint16_t(llc.size()))
            .raw(llc.get());
        v.push_back({"ether-llc-snap", 1, f.get()});
        builder stp;  // spanning tree BPDU to the bridge group address
        stp.u8(0x42).u8(0x42).u8(0x03).be16(0).u8(0).u8(0).u8(0).zeros(31);
        builder g;
        g.raw({0x01, 0x80, 0xc2, 0, 0, 0})
            .raw(bytes(a.begin(), a.end()))
            .be16(uint16_t(stp.size()))
            .raw(stp.get());
        v.push_back({"ether-llc-stp", 1, g.get()});
    }

    // IPv6
    {
        bytes o = tcp_options_syn();
        v.push_back({"ether-ipv6-tcp-syn", 1,
                     eth_ipv6_tcp("2001:db8:1::7", "2001:db8:2::10", 40010, 443, {},
                                  {.seq = 77, .flags = SYN, .options = o})});
        v.push_back({"ether-ipv6-udp-dns", 1, ether_frame(b, a, 0x86dd, inner_ipv6_udp())});
        ipv6 s = ip6("2001:db8:1::7"), d = ip6("2001:db8:1::1");
        v.push_back(
            {"ether-icmp6-echo", 1,
             ether_frame(
                 b, a, 0x86dd,
                 ipv6_packet(s, d, 58, icmp6_message(s, d, 128, 0, 0x00010001, bytes(16, 0x61))))});
        builder ns;
        ns.raw(addr(d)).u8(1).u8(1).raw(bytes(a.begin(), a.end()));
        ipv6 sn = ip6("ff02::1:ff00:1");
        v.push_back(
            {"ether-icmp6-neighbor-solicit", 1,
             ether_frame(mac_addr("33:33:ff:00:00:01"), a, 0x86dd,
                         ipv6_packet(s, sn, 58, icmp6_message(s, sn, 135, 0, 0, ns), 255))});
        // Hop-by-hop options header (router alert) in front of ICMPv6.
        builder hbh;
        hbh.u8(58).u8(0).raw({0x05, 0x02, 0x00, 0x00, 0x01, 0x00});
        hbh.raw(icmp6_message(s, d, 128, 0, 0x00020002, {}));
        v.push_back(
            {"ether-ipv6-hop-by-hop", 1, ether_frame(b, a, 0x86dd, ipv6_packet(s, d, 0, hbh))});
    }

    // Truncated frames: a TCP segment with options and a DNS response cut
    // at points inside each header.
    {
        bytes tcp = eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40000, 443, {},
                                 {.seq = 1000, .flags = SYN, .options = tcp_options_syn()});
        for (uint32_t cut : {1u, 6u, 13u, 14u, 15u, 20u, 33u, 34u, 40u, 47u, 54u, 57u, 62u, 70u})
            v.push_back({"truncated-tcp-" + std::to_string(cut), 1, tcp, cut});
        bytes dns = eth_ipv4_udp("10.0.0.53", "10.1.0.7", 53, 40003,
                                 dns_response(7, "www.example.com", 28, {bytes(16, 1)}));
        for (uint32_t cut : {38u, 42u, 50u, 60u, 75u, 90u})
            v.push_back({"truncated-dns-" + std::to_string(cut), 1, dns, cut});
        bytes v6 = ether_frame(b, a, 0x86dd, inner_ipv6_udp());
        for (uint32_t cut : {20u, 40u, 54u, 60u})
            v.push_back({"truncated-ipv6-" + std::to_string(cut), 1, v6, cut});
        v.push_back({"truncated-vlan", 1, ether_vlan_frame(b, a, {0x0064}, 0x0800, {}), 0});
    }

    // A slice of the benchmark's mixed traffic.
    {
        mixed_traffic gen(7, 8);
        for (int i = 0; i < 24; i++)
            v.push_back({"mixed-" + std::to_string(i), 1, gen.next().data});
    }

    // Other link types, carrying the same inner packets.
    const bytes ip = inner_ipv4_tcp(), ip6pkt = inner_ipv6_udp();
    auto with = [](bytes head, const bytes& body) {
        head.insert(head.end(), body.begin(), body.end());
        return head;
    };
    v.push_back({"null-ipv4", 0, with({2, 0, 0, 0}, ip)});       // AF_INET, host order
    v.push_back({"null-ipv6", 0, with({30, 0, 0, 0}, ip6pkt)});  // one of the BSDs' AF_INET6
    v.push_back({"loop-ipv4", 108, with({0, 0, 0, 2}, ip)});
    v.push_back({"raw-ipv4", 12, ip});
    v.push_back({"raw-ipv6", 12, ip6pkt});
    v.push_back({"ipv4-link", 228, ip});
    v.push_back({"ipv6-link", 229, ip6pkt});
    {
        builder sll;  // Linux cooked: packet type, ARPHRD_ETHER, address, protocol
        sll.be16(0).be16(1).be16(6).raw(bytes(a.begin(), a.end())).zeros(2).be16(0x0800);
        v.push_back({"sll-ipv4", 113, with(sll, ip)});
    }
    v.push_back({"ppp-ipv4", 9, with({0xff, 0x03, 0x00, 0x21}, ip)});
    v.push_back({"ppp-lcp",
                 9,
                 {0xff, 0x03, 0xc0, 0x21, 0x01, 0x01, 0x00, 0x0e, 0x01, 0x04, 0x05, 0xdc, 0x05,
                  0x06, 0x12, 0x34, 0x56, 0x78}});
    v.push_back({"ppp-serial-ipv4", 50, with({0xff, 0x03, 0x00, 0x21}, ip)});
    {
        builder pppoe;  // RFC 2516 session stage
        pppoe.u8(0x11).u8(0).be16(0x0042).be16(uint16_t(2 + ip.size())).be16(0x0021);
        v.push_back({"pppoe-ipv4", 51, with(pppoe, ip)});
    }
    {
        builder wlan;  // 802.11 data frame to the DS, LLC/SNAP, IPv4
        wlan.le16(0x0108)
            .le16(0x002c)
            .raw(bytes(b.begin(), b.end()))
            .raw(bytes(a.begin(), a.end()))
            .raw(bytes(b.begin(), b.end()))
            .le16(0x0010)
            .raw({0xaa, 0xaa, 0x03, 0, 0, 0, 0x08, 0x00});
        bytes data = with(wlan, ip);
        v.push_back({"wlan-data", 105, data});
        builder beacon;
        beacon.le16(0x0080)
            .le16(0)
            .raw({0xff, 0xff, 0xff, 0xff, 0xff, 0xff})
            .raw(bytes(a.begin(), a.end()))
            .raw(bytes(a.begin(), a.end()))
            .le16(0x0020)
            .zeros(8)
            .le16(100)
            .le16(0x0411)
            .u8(0)
            .u8(4)
            .text("Lab0")
            .u8(1)
            .u8(4)
            .raw({0x82, 0x84, 0x8b, 0x96})
            .u8(3)
            .u8(1)
            .u8(6);
        v.push_back({"wlan-beacon", 105, beacon.get()});
        builder radiotap;  // version 0, flags and rate present
        radiotap.u8(0).u8(0).le16(10).le32(0x00000006).u8(0x00).u8(0x0c);
        v.push_back({"radiotap-wlan-data", 127, with(radiotap, data)});
        v.push_back({"radiotap-wlan-beacon", 127, with(radiotap, beacon.get())});
        builder prism;  // message code, length, device name, ten items
        prism.le32(0x00000044).le32(144).text("wlan0").zeros(11);
        for (uint32_t did = 1; did <= 10; did++)
            prism.le32(did << 12 | 0x41).le16(0).le16(4).le32(did);
        v.push_back({"prism-wlan-data", 119, with(prism, data)});
        builder avs;  // AVS capture header version 1, 64 bytes
        avs.be32(0x80211001).be32(64).zeros(56);
        v.push_back({"avs-wlan-beacon", 163, with(avs, beacon.get())});
    }
    {
        bytes eth =
            eth_ipv4_udp("10.1.0.7", "10.0.0.53", 40003, 53, dns_query(7, "example.com", 1));
        v.push_back({"netanalyzer-ether", 240,
                     with({0x00, 0x00, 0x00, 0x00}, with(eth, {0xde, 0xad, 0xbe, 0xef}))});
        v.push_back({"netanalyzer-transparent", 241,
                     with({0, 0, 0, 0, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0x55, 0xd5},
                          with(eth, {0xde, 0xad, 0xbe, 0xef}))});
    }
    v.push_back({"ppp-bsdos", 16, ip});

    // Paths the other seeds do not reach: the AppleTalk ARP bodies, an
    // 802.1 bridged frame under SNAP, the CMU BOOTP vendor area, TCP's
    // experimental option with its ExID, DNS extended labels.
    for (uint16_t op : {1, 2, 3}) {
        builder aarp;
        aarp.be16(1).be16(0x809b).u8(6).u8(4).be16(op);
        aarp.raw({0x08, 0x00, 0x07, 0x01, 0x02, 0x03}).raw({0, 0x12, 0x34, 0x56});
        aarp.zeros(6).raw({0, 0x12, 0x34, 0x78});
        v.push_back({"aarp-op" + std::to_string(op), 1, ether_frame(mac_addr("09:00:07:ff:ff:ff"), a, 0x80f3, aarp)});
    }
    {
        const bytes inner =
            eth_ipv4_udp("10.1.0.7", "10.0.0.53", 40003, 53, dns_query(7, "example.com", 1));
        for (uint16_t pid : {0x0001, 0x0007}) {
            builder llc;
            llc.raw({0xaa, 0xaa, 0x03, 0x00, 0x80, 0xc2}).be16(pid).zeros(2).raw(inner);
            if (pid == 0x0001) llc.raw({0x12, 0x34, 0x56, 0x78});  // the bridged frame's FCS
            const bytes llc_bytes = llc;
            v.push_back({"snap-bridged-" + std::to_string(pid), 1,
                         ether_frame(b, a, uint16_t(llc_bytes.size()), llc_bytes)});
        }
    }
    {
        builder cmu;
        cmu.u8(2).u8(1).u8(6).u8(0).be32(0x11223344).be16(3).be16(0);
        cmu.zeros(16).raw({0x00, 0x1b, 0x21, 0x3c, 0x4d, 0x5e}).zeros(10 + 64 + 128);
        cmu.be32(0x434d5500).be32(1);  // "CMU\0", flags: subnet mask valid
        for (int i = 0; i < 8; i++) cmu.raw({192, 0, 2, uint8_t(i + 1)});
        cmu.zeros(64 - 8 - 32);
        v.push_back({"ether-udp-bootp-cmu", 1, eth_ipv4_udp("192.0.2.67", "10.1.0.7", 67, 68, cmu)});
    }
    {
        bytes options = {254, 6, 0x12, 0x34, 0xab, 0xcd, 254, 8, 0xf9, 0x89, 1, 2, 3, 4, 1, 0};
        v.push_back({"ether-tcp-experimental-option", 1,
                     eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40000, 443, {},
                                  {.seq = 5, .flags = SYN, .options = options})});
    }
    {
        // A query whose name holds a bit-string label (ELT 0x41, RFC 2673)
        // and one of an unknown extended type.
        builder q;
        q.be16(0x4242).be16(0x0100).be16(2).be16(0).be16(0).be16(0);
        q.raw({0x41, 16, 0xc0, 0x00, 3, 'a', 'r', 'p', 0}).be16(12).be16(1);
        q.raw({0x42, 3, 'x', 'y', 'z', 0}).be16(1).be16(1);
        v.push_back({"ether-udp-dns-extended-labels", 1,
                     eth_ipv4_udp("10.1.0.7", "10.0.0.53", 40003, 53, q)});
    }
    for (const seed& sd : ppp_seeds(a, b, ip)) v.push_back(sd);
    add_nfs_seeds(v);
    // NTP, syslog, TFTP, RIP and RIPng on their ports, whole and cut.
    {
        builder ntp;  // RFC 5905 server reply with key id and MD5 digest
        ntp.u8(0x24).u8(2).u8(6).u8(0xe8).be32(0x00018000).be32(0x10).be32(0xc0000201);
        ntp.be64(0xe57a000000000000).be64(0xe57a000a00000000).be64(0xe57a000a40000000);
        ntp.be64(0xe57a000b80000000).be32(42).zeros(16);
        bytes reply = eth_ipv4_udp("192.0.2.123", "10.1.0.7", 123, 40123, ntp);
        v.push_back({"ether-udp-ntp-auth", 1, reply});
        for (uint32_t cut : {44u, 50u, 72u, 90u, 110u})
            v.push_back({"truncated-ntp-" + std::to_string(cut), 1, reply, cut});

        bytes syslog = eth_ipv4_udp("10.1.0.7", "192.0.2.14", 40514, 514,
                                    text_bytes("<34>Oct 11 22:14:15 host su: fail\n"));
        v.push_back({"ether-udp-syslog", 1, syslog});
        v.push_back({"truncated-syslog-45", 1, syslog, 45});

        builder rrq;  // RFC 1350 read request with RFC 2347 options
        rrq.be16(1).text("boot.img").u8(0).text("octet").u8(0).text("blksize").u8(0).text("1428").u8(0);
        bytes tftp = eth_ipv4_udp("10.1.0.7", "192.0.2.69", 40069, 69, rrq);
        v.push_back({"ether-udp-tftp-rrq", 1, tftp});
        v.push_back({"truncated-tftp-48", 1, tftp, 48});
        builder err;
        err.be16(5).be16(1).text("File not found").u8(0);
        v.push_back({"ether-udp-tftp-error", 1, eth_ipv4_udp("192.0.2.69", "10.1.0.7", 69, 40069, err)});

        builder rip;  // RIPv2 response: keyed MD5 header, two routes, trailer
        rip.u8(2).u8(2).be16(0);
        rip.be16(0xffff).be16(3).be16(64).u8(1).u8(16).be32(9).zeros(8);
        rip.be16(2).be16(0).be32(0x0a000000).be32(0xffff0000).be32(0).be32(1);
        rip.be16(2).be16(7).be32(0xc0000200).be32(0xffffff00).be32(0xc00002fe).be32(3);
        rip.be16(0xffff).be16(1).zeros(16);
        bytes rip2 = eth_ipv4_udp("10.1.0.1", "224.0.0.9", 520, 520, rip);
        v.push_back({"ether-udp-ripv2", 1, rip2});
        v.push_back({"truncated-ripv2-70", 1, rip2, 70});
        builder rip1;
        rip1.u8(2).u8(1).be16(0).be16(2).be16(0).be32(0x0a000000).zeros(8).be32(1);
        rip1.be16(2).be16(0).be32(0x0b000000).be32(0xff000000).zeros(4).be32(2);
        v.push_back({"ether-udp-ripv1", 1, eth_ipv4_udp("10.1.0.1", "255.255.255.255", 520, 520, rip1)});

        builder ripng;  // RFC 2080 response with two prefixes
        ripng.u8(2).u8(1).be16(0);
        ripng.raw(bytes(addr(ip6("2001:db8::")))).be16(0).u8(32).u8(1);
        ripng.raw(bytes(addr(ip6("2001:db8:1::")))).be16(7).u8(48).u8(2);
        bytes ng = eth_ipv6_udp("fe80::1", "ff02::9", 521, 521, ripng);
        v.push_back({"ether-udp-ripng", 1, ng});
        v.push_back({"truncated-ripng-90", 1, ng, 90});
    }
    // SNMP on both ports, every version, and cut inside the BER.
    {
        using namespace netsift::support::ber;
        const bytes sys_descr = oid({1, 3, 6, 1, 2, 1, 1, 1, 0});
        const bytes get = pdu(0, 0x1234, 0, 0, varbinds({varbind(sys_descr, null_value)}));
        const bytes response = pdu(
            2, 0x1234, 0, 0,
            varbinds({varbind(sys_descr, octets("Linux")),
                      varbind(oid({1, 3, 6, 1, 2, 1, 1, 3, 0}), application(3, 100)),
                      varbind(oid({1, 3, 6, 1, 2, 1, 2, 2, 1, 10, 1}), application(6, 1ull << 40)),
                      varbind(oid({1, 3, 6, 1, 4, 1, 9, 1}), ip_address(10, 1, 2, 3)),
                      varbind(sys_descr, {0x81, 0x00})}));
        const bytes trap = tlv(
            0xa4,
            cat({oid({1, 3, 6, 1, 4, 1, 8072, 3, 2, 10}), ip_address(192, 0, 2, 1), integer(6),
                 integer(1), application(3, 12345), varbinds({varbind(sys_descr, integer(2))})}));
        const bytes inform =
            pdu(6, 7, 0, 0,
                varbinds({varbind(oid({1, 3, 6, 1, 2, 1, 1, 3, 0}), application(3, 1)),
                          varbind(oid({1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0}),
                                  oid({1, 3, 6, 1, 6, 3, 1, 1, 5, 4}))}));
        v3_fields auth;
        auth.flags = {0x05};
        auth.auth = bytes(12, 0xaa);
        v3_fields priv = auth;
        priv.flags = {0x07};
        priv.priv = {0, 0, 0, 1, 0, 0, 0, 2};
        const bytes v3_get = v3_message(auth, scoped(auth.engine, "", get));
        const bytes v1_get = community_message(0, "public", get);
        v.push_back(
            {"snmp-v1-get", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.161", 40100, 161, v1_get)});
        v.push_back({"snmp-v1-response", 1,
                     eth_ipv4_udp("192.0.2.161", "10.1.0.7", 161, 40100,
                                  community_message(0, "private", response))});
        v.push_back({"snmp-v1-trap", 1,
                     eth_ipv4_udp("192.0.2.161", "10.1.0.7", 40101, 162,
                                  community_message(0, "public", trap))});
        v.push_back(
            {"snmp-v2c-bulk", 1,
             eth_ipv4_udp(
                 "10.1.0.7", "192.0.2.161", 40102, 161,
                 community_message(1, "public",
                                   pdu(5, 9, 0, 10, varbinds({varbind(sys_descr, null_value)}))))});
        v.push_back({"snmp-v2c-inform", 1,
                     eth_ipv4_udp("192.0.2.161", "10.1.0.7", 40103, 162,
                                  community_message(1, "traps", inform))});
        v.push_back(
            {"snmp-v3-get", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.161", 40104, 161, v3_get)});
        v.push_back(
            {"snmp-v3-report", 1,
             eth_ipv4_udp("192.0.2.161", "10.1.0.7", 161, 40104,
                          v3_message(v3_fields{}, scoped(v3_fields{}.engine, "", response)))});
        v.push_back({"snmp-v3-encrypted", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.161", 40105, 161,
                                  v3_message(priv, tlv(0x04, {0x8f, 0x03, 0x5c, 0x00, 0xe1})))});
        v.push_back({"snmp-ipv6-v2c-get", 1, ether_frame(b, a, 0x86dd, [&] {
                         ipv6 s6 = ip6("2001:db8:1::7"), d6 = ip6("2001:db8:1::161");
                         return ipv6_packet(s6, d6, 17,
                                            udp_datagram(addr(s6), addr(d6), 40106, 161,
                                                         community_message(1, "public", get)));
                     }())});
        const bytes frame = eth_ipv4_udp("10.1.0.7", "192.0.2.161", 40104, 161, v3_get);
        for (uint32_t cut : {44u, 47u, 52u, 60u, 75u, 90u, 100u})
            v.push_back({"truncated-snmp-v3-" + std::to_string(cut), 1, frame, cut});
    }
    // Tunnels and the other network-layer protocols: IGMP, GRE, MPLS, VRRP,
    // and the ICMPv6 router renumbering, node information and RPL messages.
    {
        ipv4 s = ip4("192.0.2.1"), d = ip4("192.0.2.2");
        auto sum16 = [](bytes m, size_t at) {
            return bytes(builder(m).put_be16(at, inet_sum({&m})));
        };
        const bytes igmp_v3_report = sum16(builder()
                                               .u8(0x22)
                                               .u8(0)
                                               .be16(0)
                                               .be16(0)
                                               .be16(2)
                                               .u8(4)
                                               .u8(0)
                                               .be16(0)
                                               .raw(addr(ip4("239.1.1.1")))
                                               .u8(1)
                                               .u8(0)
                                               .be16(1)
                                               .raw(addr(ip4("239.1.1.2")))
                                               .raw(addr(ip4("192.0.2.9"))),
                                           2);
        const bytes igmp_v3_query = sum16(builder()
                                              .u8(0x11)
                                              .u8(0x8F)
                                              .be16(0)
                                              .raw(addr(ip4("239.1.1.1")))
                                              .u8(2)
                                              .u8(125)
                                              .be16(1)
                                              .raw(addr(ip4("192.0.2.9"))),
                                          2);
        const bytes mtrace = sum16(builder()
                                       .u8(0x1F)
                                       .u8(0)
                                       .be16(0)
                                       .raw(addr(ip4("239.1.1.1")))
                                       .raw(addr(s))
                                       .raw(addr(d))
                                       .raw(addr(ip4("224.0.0.2")))
                                       .u8(32)
                                       .be24(7),
                                   2);
        v.push_back(
            {"ether-igmp-v3-report", 1,
             ether_frame(b, a, 0x0800, ipv4_packet(s, ip4("224.0.0.22"), 2, igmp_v3_report))});
        v.push_back(
            {"ether-igmp-v3-query", 1,
             ether_frame(b, a, 0x0800, ipv4_packet(s, ip4("224.0.0.1"), 2, igmp_v3_query))});
        v.push_back(
            {"ether-igmp-mtrace", 1, ether_frame(b, a, 0x0800, ipv4_packet(s, d, 2, mtrace))});

        const bytes inner = inner_ipv4_tcp();
        const bytes mpls = builder().be32(100u << 12 | 255).be32(16u << 12 | 0x100 | 64).raw(inner);
        auto gre = [](uint16_t flags, uint16_t proto, const bytes& fields, const bytes& payload) {
            return bytes(builder().be16(flags).be16(proto).raw(fields).raw(payload));
        };
        const bytes sre = builder().be16(0x0800).u8(4).u8(8).raw(addr(s)).raw(addr(d)).be32(0);
        v.push_back(
            {"ether-gre-ipv4", 1,
             ether_frame(b, a, 0x0800,
                         ipv4_packet(s, d, 47,
                                     gre(0xB000, 0x0800, builder().be16(0).be16(0).be32(42).be32(7),
                                         inner)))});
        v.push_back(
            {"ether-gre-routing", 1,
             ether_frame(
                 b, a, 0x0800,
                 ipv4_packet(s, d, 47, gre(0x4000, 0x0800, builder().be32(0).raw(sre), inner)))});
        v.push_back(
            {"ether-gre-pptp", 1,
             ether_frame(b, a, 0x0800,
                         ipv4_packet(s, d, 47,
                                     gre(0x3081, 0x880b, builder().be16(4).be16(5).be32(1).be32(2),
                                         {0xff, 0x03, 0xc0, 0x21})))});
        v.push_back(
            {"ether-gre-teb", 1,
             ether_frame(
                 b, a, 0x0800,
                 ipv4_packet(s, d, 47, gre(0, 0x6558, {}, ether_frame(b, a, 0x0800, inner))))});
        const bytes gre_in_gre = ipv4_packet(
            s, d, 47, gre(0, 0x0800, {}, ipv4_packet(s, d, 47, gre(0, 0x8847, {}, mpls))));
        v.push_back({"ether-gre-in-gre-mpls", 1, ether_frame(b, a, 0x0800, gre_in_gre)});
        for (uint32_t cut : {36u, 40u, 58u, 62u, 64u, 70u})
            v.push_back({"truncated-gre-in-gre-" + std::to_string(cut), 1,
                         ether_frame(b, a, 0x0800, gre_in_gre), cut});
        ipv6 s6 = ip6("2001:db8::1"), d6 = ip6("2001:db8::2");
        v.push_back({"ether-ipv6-gre-mpls", 1,
                     ether_frame(b, a, 0x86dd, ipv6_packet(s6, d6, 47, gre(0, 0x8847, {}, mpls)))});
        v.push_back({"ether-mpls", 1, ether_frame(b, a, 0x8847, mpls)});
        v.push_back({"ether-mpls-ipv6", 1,
                     ether_frame(b, a, 0x8848,
                                 builder().be32(2u << 12 | 0x100 | 9).raw(inner_ipv6_udp()))});

        const bytes vrrp2 = sum16(builder()
                                      .u8(0x21)
                                      .u8(1)
                                      .u8(100)
                                      .u8(2)
                                      .u8(1)
                                      .u8(1)
                                      .be16(0)
                                      .raw(addr(s))
                                      .raw(addr(d))
                                      .text("secret")
                                      .zeros(2),
                                  6);
        ipv4_fields ttl255;
        ttl255.ttl = 255;
        v.push_back(
            {"ether-vrrp-v2", 1,
             ether_frame(b, a, 0x0800, ipv4_packet(s, ip4("224.0.0.18"), 112, vrrp2, ttl255))});
        const bytes vrrp3 =
            builder().u8(0x31).u8(7).u8(200).u8(1).be16(100).be16(0).raw(addr(ip6("2001:db8::7")));
        v.push_back({"ether-vrrp-v3-ipv6", 1,
                     ether_frame(b, a, 0x86dd, ipv6_packet(s6, ip6("ff02::12"), 112, vrrp3, 255))});

        const bytes rr = builder()
                             .be32(0)
                             .u8(1)
                             .u8(7)
                             .u8(1)
                             .u8(32)
                             .u8(48)
                             .u8(64)
                             .be16(0)
                             .raw(addr(d6))
                             .u8(48)
                             .u8(32)
                             .u8(0xc0)
                             .u8(0x80)
                             .be32(0xffffffff)
                             .be32(3600)
                             .u8(0x80)
                             .zeros(3)
                             .raw(addr(s6));
        v.push_back(
            {"ether-icmp6-router-renum", 1,
             ether_frame(b, a, 0x86dd,
                         ipv6_packet(s6, d6, 58,
                                     icmp6_message(s6, d6, 138, 0, 5,
                                                   builder().u8(0).u8(0xc0).be16(100).raw(rr))))});
        const bytes name = {3, 'w', 'w', 'w', 7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0};
        v.push_back({"ether-icmp6-ni-query", 1,
                     ether_frame(b, a, 0x86dd,
                                 ipv6_packet(s6, d6, 58,
                                             icmp6_message(s6, d6, 139, 1, 2u << 16,
                                                           builder().be64(1).raw(name))))});
        v.push_back(
            {"ether-icmp6-ni-reply", 1,
             ether_frame(b, a, 0x86dd,
                         ipv6_packet(s6, d6, 58,
                                     icmp6_message(s6, d6, 140, 0, 3u << 16 | 0x21,
                                                   builder().be64(1).raw(addr(s6)).be32(300))))});
        v.push_back({"ether-icmp6-rpl-dio", 1,
                     ether_frame(b, a, 0x86dd,
                                 ipv6_packet(s6, d6, 58,
                                             icmp6_message(
                                                 s6, d6, 155, 1, 0x01020100,
                                                 builder().u8(0x8a).u8(3).be16(0).raw(addr(d6)).raw(
                                                     {0, 1, 1, 0, 4, 2, 0xaa, 0xbb}))))});
        v.push_back(
            {"ether-icmp6-rpl-dao", 1,
             ether_frame(b, a, 0x86dd,
                         ipv6_packet(s6, d6, 58,
                                     icmp6_message(s6, d6, 155, 2, 0x01c00009,
                                                   builder().raw(addr(d6)).raw({5, 2, 0, 0}))))});
        const bytes dvmrp_report =
            sum16(builder().u8(0x13).u8(2).be16(0).be16(0).u8(0xff).u8(3).raw(
                      {0xff, 0xff, 0x00, 10, 1, 1, 2, 10, 1, 2, 0x83, 0x00, 0x00, 0x00, 11, 0x81}),
                  2);
        v.push_back({"ether-igmp-dvmrp-report", 1,
                     ether_frame(b, a, 0x0800, ipv4_packet(s, ip4("224.0.0.4"), 2, dvmrp_report))});
    }

    wireless_seeds(v, a, b, ip);
    // BGP on TCP port 179: each message type, the multiprotocol families,
    // several messages in one segment, and an UPDATE cut by the capture.
    {
        namespace bgp = netsift::support::bgp;
        using bgp::attribute;
        using bgp::capability;
        using bgp::cat;
        const bytes rd = builder().be16(0).be16(65000).be32(1);
        const bytes label = builder().be24(100 << 4 | 1);
        const bytes open = bgp::open(
            65001, 90, "10.1.0.7",
            bgp::capabilities({capability(1, {0, 1, 0, 1}), capability(1, {0, 2, 0, 1}),
                               capability(2, {}), capability(65, {0, 1, 0, 0}),
                               capability(64, {0x80, 0x78, 0, 1, 1, 0x80}),
                               capability(69, {0, 1, 1, 3}), capability(70, {})}));
        const bytes v4_update = bgp::update(
            bgp::prefix4("198.51.100.0", 24),
            cat({attribute(0x40, 1, {0}), attribute(0x40, 2, {2, 2, 0xfd, 0xe9, 0xfd, 0xea}),
                 attribute(0x40, 3, {10, 1, 0, 7}), attribute(0x80, 4, {0, 0, 0, 100}),
                 attribute(0xc0, 8, {0xfd, 0xe9, 0, 100, 0xff, 0xff, 0xff, 0x01}),
                 attribute(0xc0, 32, builder().be32(65001).be32(1).be32(2))}),
            cat({bgp::prefix4("10.0.0.0", 8), bgp::prefix4("192.0.2.0", 24)}));
        const bytes v6_reach = builder()
                                   .be16(2)
                                   .u8(1)
                                   .u8(16)
                                   .raw(addr(ip6("2001:db8::1")))
                                   .u8(0)
                                   .raw(bgp::prefix6("2001:db8:1::", 48));
        const bytes vpn_reach = builder()
                                    .be16(1)
                                    .u8(128)
                                    .u8(12)
                                    .raw(rd)
                                    .raw({10, 1, 0, 7})
                                    .u8(0)
                                    .u8(88 + 24)
                                    .raw(label)
                                    .raw(rd)
                                    .raw({10, 9, 8});
        const bytes ext = builder().be16(2).be16(65000).be32(100).be16(0x0306).be32(1).u8(5).u8(1);
        const bytes mp_update = bgp::update(
            {}, cat({attribute(0x90, 14, v6_reach), attribute(0x80, 14, vpn_reach),
                     attribute(0xc0, 16, ext), attribute(0x80, 15, {0, 2, 1})}),
            {});
        const bytes stream = cat({bgp::keepalive(), bgp::update({}, {}, {}),
                                  bgp::notification(6, 1, {0, 1, 1, 0, 0, 3, 0xe8}),
                                  bgp::route_refresh(1, 1)});
        v.push_back({"ether-tcp-bgp-open", 1, eth_ipv4_tcp("10.1.0.7", "10.1.0.8", 179, 40010, open)});
        v.push_back({"ether-tcp-bgp-update", 1,
                     eth_ipv4_tcp("10.1.0.7", "10.1.0.8", 179, 40010, v4_update)});
        v.push_back({"ether-tcp-bgp-mp-update", 1,
                     eth_ipv4_tcp("10.1.0.8", "10.1.0.7", 40010, 179, mp_update)});
        v.push_back({"ether-tcp-bgp-stream", 1,
                     eth_ipv4_tcp("10.1.0.8", "10.1.0.7", 40010, 179, cat({stream, {0xff, 0xff}}))});
        const bytes cut = eth_ipv4_tcp("10.1.0.7", "10.1.0.8", 179, 40010, mp_update);
        v.push_back({"truncated-bgp-update", 1, cut, uint32_t(cut.size() - 7)});
    }

    // SCTP (an INIT with parameters; DATA bundled with a SACK) and DCCP (an
    // extended Request with options; a Reset), on IPv4 and IPv6.
    {
        const ipv4 s4 = ip4("10.1.0.7"), d4 = ip4("192.0.2.10");
        const ipv6 s6 = ip6("2001:db8:1::7"), d6 = ip6("2001:db8:1::10");
        const bytes init = builder()
                               .be16(5000).be16(38412).be32(0).be32(0)
                               .u8(1).u8(0).be16(36)
                               .be32(0x11223344).be32(65536).be16(10).be16(65535).be32(1000)
                               .be16(5).be16(8).raw({192, 0, 2, 1})
                               .be16(12).be16(6).be16(5).be16(0);
        const bytes bundle = builder()
                                 .be16(38412).be16(5000).be32(0x11223344).be32(0)
                                 .u8(0).u8(3).be16(21).be32(1001).be16(1).be16(7).be32(46)
                                 .text("hello").zeros(3)
                                 .u8(3).u8(0).be16(24).be32(1000).be32(32768).be16(1).be16(1)
                                 .be16(2).be16(3).be32(999);
        const bytes request = builder()
                                  .be16(3000).be16(4000).u8(7).u8(0x10).be16(0)
                                  .u8(0 << 1 | 1).u8(0).be16(1).be32(2).be32(0x42)
                                  .raw({32, 4, 1, 2, 0, 0, 0, 0});
        const bytes reset = builder()
                                .be16(3000).be16(4000).u8(5).u8(0).be16(0)
                                .u8(7 << 1).be24(77).u8(0).be24(5).raw({3, 9, 8, 7});
        v.push_back({"ether-sctp-init", 1, ether_frame(b, a, 0x0800, ipv4_packet(s4, d4, 132, init))});
        v.push_back({"ether-sctp-data-sack", 1,
                     ether_frame(a, b, 0x86dd, ipv6_packet(d6, s6, 132, bundle))});
        v.push_back({"ether-dccp-request", 1,
                     ether_frame(b, a, 0x0800, ipv4_packet(s4, d4, 33, request))});
        v.push_back({"ether-dccp-reset", 1, ether_frame(a, b, 0x86dd, ipv6_packet(d6, s6, 33, reset))});
    }
    // OSI: IS-IS, CLNP and ES-IS behind every row that leads to them.
    for (seed& sd : osi_seeds(a, b)) v.push_back(std::move(sd));
    // Stacks: RESP, AFS RX, Zephyr, lwres, PGM, TIPC, AppleTalk, IPX,
    // DECnet, and M3UA and ForCES inside SCTP.
    {
        const ipv4 s4 = ip4("10.1.0.7"), d4 = ip4("192.0.2.10");
        builder resp;
        resp.text("*3\r\n$3\r\nSET\r\n$3\r\nkey\r\n%1\r\n+a\r\n~2\r\n#t\r\n_\r\n");
        resp.text(">2\r\n=8\r\ntxt:abcd\r\n!3\r\nERR\r\n");
        for (int i = 0; i < 9; ++i) resp.text("*1\r\n");  // deeper than the nesting limit
        resp.text(":1\r\n");
        v.push_back(
            {"ether-tcp-resp", 1, eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40050, 6379, resp)});
        builder rx;
        rx.be32(1).be32(0x8c3a1000).be32(3).be32(1).be32(7).u8(1).u8(5).u8(0).u8(2).be16(0).be16(1)
            .be32(132).be32(1).be32(2).be32(3);
        v.push_back({"ether-udp-rx-fs", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.10", 7001, 7000, rx)});
        builder rx_ack;
        rx_ack.be32(1).be32(0x8c3a1000).be32(3).be32(0).be32(7).u8(2).u8(0).u8(0).u8(2).be16(0)
            .be16(1).be16(32).be16(0).be32(5).be32(4).be32(9).u8(1).u8(4).raw({1, 1, 0, 1})
            .zeros(3).be32(1444).be32(1444).be32(32).be32(4);
        v.push_back(
            {"ether-udp-rx-ack", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.10", 7000, 7001, rx_ack)});
        std::string z;
        for (const char* f : {"ZEPH0.2", "0x00000013", "0x00000002", "0xC0000201 0x5F5E1000 0x1",
                              "0x00000E0C", "0x00000000", "0x00000000", "", "MESSAGE", "personal",
                              "PING", "alice@X", "bob@X", "", "0x1234ABCD", "0", "0x1 0x2 0x3",
                              "alice"})
            z += std::string(f) + '\0';
        z += "hello";
        v.push_back({"ether-udp-zephyr", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 2104, 2103, text_bytes(z))});
        builder lw;
        lw.be32(28 + 4 + 2 + 2 + 6 + 10 + 22).be16(0).be16(1).be32(7).be32(0x00010001).be32(0)
            .be32(4096).be16(0).be16(0).be32(0).be16(0).be16(2).be16(3).text("www").u8(0)
            .be32(1).be16(4).raw({192, 0, 2, 80}).be32(2).be16(16).zeros(16);
        v.push_back({"ether-udp-lwres", 1, eth_ipv4_udp("192.0.2.10", "10.1.0.7", 921, 40051, lw)});
        builder pgm;
        pgm.be16(1000).be16(7500).u8(8).u8(1).be16(0).raw({1, 2, 3, 4, 5, 6}).be16(0).be32(42)
            .be16(1).be16(0).raw({192, 0, 2, 9}).be16(2).be16(0).zeros(16)
            .u8(0).u8(4).be16(16).u8(0x82).u8(12).be16(0).be32(43).be32(44);
        v.push_back({"ether-pgm-nak", 1,
                     ether_frame(b, a, 0x0800, ipv4_packet(s4, ip4("239.1.1.1"), 113, pgm))});
        builder tipc;
        tipc.be32(2u << 29 | 10u << 21 | 48).be32(2u << 29 | 7).be32(0x00030004).be32(0x01001001)
            .be32(1234).be32(0).be32(0x01001001).be32(0x01001002).be32(1000).be32(5).zeros(8);
        v.push_back({"ether-tipc", 1, ether_frame(b, a, 0x88ca, tipc)});
        builder nbp;
        nbp.be16(13 + 2 + 5 + 2 + 12 + 2).be16(0).be16(0).be16(100).u8(255).u8(7).u8(2).u8(2).u8(2)
            .u8(0x21).u8(9).be16(100).u8(7).u8(253).u8(0).u8(1).text("=").u8(11).text("LaserWriter")
            .u8(1).text("*");
        v.push_back({"ether-atalk-nbp", 1, ether_frame(b, a, 0x809b, nbp)});
        v.push_back({"ether-udp-kip-nbp", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 768, 768,
                                  builder().u8(255).u8(7).u8(2).raw(nbp))});
        builder rtmp;
        rtmp.be16(13 + 13).be16(0).be16(0).be16(100).u8(255).u8(1).u8(1).u8(1).u8(1)
            .be16(100).u8(8).u8(1).be16(100).u8(0x80).be16(110).u8(0x82).be16(300).u8(2);
        v.push_back({"ether-snap-atalk-rtmp", 1,
                     ether_frame(b, a, uint16_t(8 + 26),
                                 builder()
                                     .raw({0xaa, 0xaa, 0x03, 0x08, 0x00, 0x07, 0x80, 0x9b})
                                     .raw(rtmp))});
        builder sap;
        sap.be16(0xffff).be16(30 + 2 + 64).u8(0).u8(4).be32(0).raw(bytes(6, 0xff)).be16(0x0452)
            .be32(0x0a000001).raw(bytes(a.begin(), a.end())).be16(0x0452).be16(2).be16(4)
            .text("NW-SALES").zeros(40).be32(0x0a000001).zeros(5).u8(1).be16(0x0451).be16(1);
        v.push_back({"ether-ipx-sap", 1, ether_frame(b, a, 0x8137, sap)});
        v.push_back({"ether-llc-ipx-sap", 1,
                     ether_frame(b, a, uint16_t(3 + 96),
                                 builder().raw({0xe0, 0xe0, 0x03}).raw(sap))});
        v.push_back({"ether-raw-ipx-sap", 1, ether_frame(b, a, 96, sap)});
        builder dn;
        dn.le16(29).u8(0x81).u8(0x26).u8(0).u8(0).raw({0xaa, 0, 4, 0, 2, 4}).u8(0).u8(0)
            .raw({0xaa, 0, 4, 0, 3, 4}).u8(0).u8(1).u8(0).u8(0).u8(0x18).le16(0).le16(0x4001)
            .u8(1).u8(2).le16(1459);
        v.push_back({"ether-decnet-ci", 1, ether_frame(b, a, 0x6003, dn)});
        builder hello;
        hello.le16(30).u8(0x0b).u8(2).u8(0).u8(0).raw({0xaa, 0, 4, 0, 1, 4}).u8(2).le16(1498)
            .u8(64).u8(0).le16(15).u8(0).u8(15).zeros(7).u8(7).raw({0xaa, 0, 4, 0, 5, 4}).u8(0xa0);
        v.push_back({"ether-decnet-router-hello", 1, ether_frame(b, a, 0x6003, hello)});
        // M3UA DATA (PPID 3) and ForCES Config (PPID 21) in SCTP DATA chunks.
        const bytes m3ua = builder().u8(1).u8(0).u8(1).u8(1).be32(36).be16(6).be16(8).be32(7)
                               .be16(0x0210).be16(20).be32(100).be32(200).u8(3).u8(2).u8(0).u8(5)
                               .text("ISUP");
        const bytes forces = builder().u8(0x10).u8(3).be16(12).be32(0x40000001).be32(2).be64(9)
                                 .be32(0x40000000).be16(0x1000).be16(24).be32(3).be32(1)
                                 .be16(1).be16(12).be16(0x0110).be16(8).be32(0);
        for (const auto& [name, ppid, message] :
             {std::tuple{"ether-sctp-m3ua", 3u, m3ua},
              std::tuple{"ether-sctp-forces", 21u, forces}}) {
            builder sctp;
            sctp.be16(2905).be16(2905).be32(1).be32(0).u8(0).u8(3)
                .be16(uint16_t(16 + message.size())).be32(1).be16(0).be16(0).be32(ppid)
                .raw(message);
            v.push_back({name, 1, ether_frame(b, a, 0x0800, ipv4_packet(s4, d4, 132, sctp))});
        }
    }
    return v;
}

// Option sets the seeds are written under; every frame gets the first and
// one of the others by turn.
std::vector<std::pair<std::string, settings>> option_sets() {
    std::vector<std::pair<std::string, settings>> v;
    settings base;
    v.push_back({"n", base});
    settings s = base;
    s.verbosity = 1, s.link_header = true;
    v.push_back({"v-e", s});
    s = base;
    s.verbosity = 3, s.no_checksum_verify = true, s.absolute_seq = true;
    v.push_back({"vvv-K-S", s});
    s = base;
    s.hex_ascii_level = 2, s.verbosity = 2;
    v.push_back({"vv-XX", s});
    s = base;
    s.hex_level = 1, s.quiet = true;
    v.push_back({"q-x", s});
    s = base;
    s.ascii_level = 1, s.print_numbers = true, s.nanoseconds = true, s.timestamp_style = 4,
    s.fraction = 999999999, s.number = 12;
    v.push_back({"A-number-nano", s});
    s = base;
    s.real_stdout = true, s.verbosity = 1, s.timestamp_style = 0;
    v.push_back({"v-stdout", s});
    s = base;
    s.verbosity = 2, s.hex_level = 2, s.wire_mode = 1, s.delta = 1400, s.snaplen_is_caplen = true;
    v.push_back({"vv-xx-short-snap", s});
    return v;
}

// -T types force a UDP payload's interpretation; one seed per type.
std::vector<seed> forced_type_seeds() {
    std::vector<seed> v;
    builder rtp;  // RFC 3550 version 2, payload type 0
    rtp.u8(0x80).u8(0x00).be16(7).be32(160).be32(0x11223344).zeros(40);
    v.push_back({"forced-udp", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40030, 40031, rtp)});
    namespace rpc = netsift::support::rpc;
    const bytes getport =
        rpc::call(0x1f, 100000, 2, 3, builder().be32(100003).be32(3).be32(17).be32(0));
    v.push_back({"forced-udp-rpc-getport", 1,
                 eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40032, 111, getport)});
    v.push_back({"forced-udp-rpc-reply", 1,
                 eth_ipv4_udp("192.0.2.10", "10.1.0.7", 111, 40032,
                              rpc::accepted(0x1f, builder().be32(2049)))});
    builder wrq;  // a TFTP write request, for -T tftp on a transfer port
    wrq.be16(2).text("up/log.txt").u8(0).text("netascii").u8(0);
    v.push_back({"forced-udp-tftp", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40032, 40033, wrq)});
    {
        using namespace netsift::support::ber;
        const bytes get = community_message(
            1, "public",
            pdu(0, 1, 0, 0, varbinds({varbind(oid({1, 3, 6, 1, 2, 1, 1, 5, 0}), null_value)})));
        v.push_back(
            {"forced-udp-snmp", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40032, 40033, get)});
    }
    // IP protocol 112 is VRRP, or CARP under -T carp: a CARP advertisement.
    builder carp;
    carp.u8(0x21).u8(5).u8(100).u8(7).u8(1).u8(1).be16(0).be64(42).raw(bytes(20, 0xab));
    ipv4_fields ttl255;
    ttl255.ttl = 255;
    v.push_back({"forced-ip-proto-112", 1,
                 ether_frame(mac_addr("01:00:5e:00:00:12"), mac_addr("00:00:5e:00:01:05"), 0x0800,
                             ipv4_packet(ip4("192.0.2.1"), ip4("224.0.0.18"), 112, carp, ttl255))});
    // ZMTP 3.x greeting, READY and a message on TCP, for -T zmtp1 (12) and,
    // read as RESP, -T resp (17).
    {
        builder zmtp;
        zmtp.u8(0xff).zeros(8).u8(0x7f).u8(3).u8(1).text("NULL").zeros(16).u8(0).zeros(31);
        zmtp.u8(4).u8(28).u8(5).text("READY").u8(11).text("Socket-Type").be32(6).text("DEALER");
        zmtp.u8(1).u8(0).u8(0).u8(2).text("hi").u8(2).u8(0xff).be64(3).u8(0).text("ab");
        v.push_back(
            {"forced-tcp-zmtp", 1, eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40040, 5555, zmtp)});
        builder zmtp3;  // a later segment of the same stream: 3.x frames only
        zmtp3.u8(4).u8(7).u8(4).text("PING").be16(10);
        zmtp3.u8(1).u8(2).text("ab").u8(2).be64(1).text("c");
        v.push_back({"forced-tcp-zmtp3-frames", 1,
                     eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40040, 5555, zmtp3)});
        // PGM ODATA with OPT_LENGTH and OPT_FRAGMENT over UDP, and ZMTP/1.0
        // frames in its data, for -T pgm (14) and pgm_zmtp1 (15).
        builder pgm;
        pgm.be16(1000).be16(7500).u8(4).u8(1).be16(0).raw({1, 2, 3, 4, 5, 6}).be16(9);
        pgm.be32(20).be32(10).u8(0).u8(4).be16(20).u8(0x81).u8(16).be16(0).be32(18).be32(0).be32(9);
        pgm.be16(0).u8(3).u8(1).text("hi").u8(2).u8(0).text("x");
        v.push_back({"forced-udp-pgm", 1, eth_ipv4_udp("10.1.0.7", "239.1.1.1", 40041, 7500, pgm)});
    }
    return v;
}

bool write_file(const std::string& path, const bytes& b) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_corpus DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const auto sets = option_sets();
    unsigned written = 0, i = 0;
    for (const seed& sd : seeds()) {
        bytes frame = sd.frame;
        if (sd.caplen && sd.caplen < frame.size()) frame.resize(sd.caplen);
        const size_t picks[2] = {0, 1 + i++ % (sets.size() - 1)};
        for (size_t k : picks) {
            settings st = sets[k].second;
            st.link_selector = sd.link_type;
            // A cut frame still declares its full length on the wire.
            if (sd.caplen && st.wire_mode == 0)
                st.wire_mode = 1, st.delta = uint16_t(sd.frame.size() - frame.size());
            const std::string path = dir + "/seed-" + sd.name + "-" + sets[k].first;
            if (!write_file(path, netsift::fuzz::encode_input(st, frame))) {
                std::perror(path.c_str());
                return 1;
            }
            written++;
        }
    }
    for (const seed& sd : forced_type_seeds()) {
        for (int type = 1; type <= 17; type++) {
            settings st;
            st.link_selector = sd.link_type;
            st.packet_type = type;
            st.verbosity = type % 3;
            const std::string path = dir + "/seed-" + sd.name + "-T" + std::to_string(type);
            if (!write_file(path, netsift::fuzz::encode_input(st, sd.frame))) {
                std::perror(path.c_str());
                return 1;
            }
            written++;
        }
    }
    std::fprintf(stderr, "make_fuzz_corpus: %u seeds in %s\n", written, dir.c_str());
    return 0;
}
