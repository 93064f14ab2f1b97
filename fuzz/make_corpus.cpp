// Writes the fuzz seed corpus: frames of the kinds the tests build (Ethernet,
// VLAN, IPv4/IPv6 with TCP, UDP/DNS, ICMP, ARP, other link types, truncated
// frames), each under a few option sets, as fuzz inputs (fuzz_input.h).
// Files are named seed-*; regression inputs kept beside them are left alone.
#include <cstdio>
#include <string>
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

    // Security and access control: AH and ESP under both IP versions, IKEv1
    // and IKEv2 on 500 and behind the non-ESP marker on 4500, ESP in UDP and
    // the NAT keepalive, Kerberos, RADIUS with EAP inside, and EAPOL.
    {
        const char *s4t = "192.0.2.1", *d4t = "192.0.2.2";
        const auto s4 = ip4(s4t), d4 = ip4(d4t);
        const auto s6 = ip6("2001:db8::1"), d6 = ip6("2001:db8::2");
        const bytes icv(12, 0xa5);
        const bytes udp = udp_datagram(addr(s4), addr(d4), 1000, 2000, {1, 2, 3, 4});
        const bytes ah = builder().u8(17).u8(4).be16(0).be32(0x1000).be32(5).raw(icv).raw(udp);
        const bytes esp = builder().be32(0xdeadbeef).be32(7).raw(bytes(32, 0x5a));
        v.push_back({"ether-ah-udp", 1, ether_frame(b, a, 0x0800, ipv4_packet(s4, d4, 51, ah))});
        v.push_back({"ether-esp", 1, ether_frame(b, a, 0x0800, ipv4_packet(s4, d4, 50, esp))});
        v.push_back({"ether-ip6-ah-esp", 1,
                     ether_frame(b, a, 0x86dd,
                                 ipv6_packet(s6, d6, 51,
                                             builder().u8(50).u8(4).be16(0).be32(9).be32(1)
                                                 .raw(icv).raw(esp)))});
        auto ike_payload = [](uint8_t next, const bytes& body) {
            return bytes(builder().u8(next).u8(0).be16(uint16_t(4 + body.size())).raw(body));
        };
        auto ike = [](uint8_t version, uint8_t exchange, uint8_t flags, uint8_t first,
                      const bytes& payloads) {
            return bytes(builder().be64(0x1122334455667788).be64(0).u8(first).u8(version)
                             .u8(exchange).u8(flags).be32(0)
                             .be32(uint32_t(28 + payloads.size())).raw(payloads));
        };
        const bytes transform_v2 =
            builder().u8(0).u8(0).be16(12).u8(1).u8(0).be16(12).be16(0x800e).be16(128);
        const bytes proposal_v2 = builder().u8(0).u8(0).be16(8 + 12).u8(1).u8(1).u8(0).u8(1)
                                      .raw(transform_v2);
        const bytes sa_init = ike(0x20, 34, 0x08, 33,
                                  builder()
                                      .raw(ike_payload(34, proposal_v2))
                                      .raw(ike_payload(40, builder().be16(14).be16(0)
                                                               .raw(bytes(16, 0x11)).get()))
                                      .raw(ike_payload(41, bytes(16, 0x22)))
                                      .raw(ike_payload(44, builder().u8(0).u8(0).be16(16388)
                                                               .raw(bytes(20, 0x33)).get()))
                                      .raw(ike_payload(0, builder().u8(1).zeros(3)
                                                              .u8(7).u8(0).be16(16).be16(0)
                                                              .be16(65535).raw(addr(s4))
                                                              .raw(addr(d4)).get())));
        const bytes transform_v1 = builder().u8(0).u8(0).be16(16).u8(1).u8(1).be16(0)
                                       .be16(0x8001).be16(7).be16(0x000c).be16(0);
        const bytes main_mode = ike(0x10, 2, 0, 1,
                                    builder()
                                        .raw(ike_payload(13, builder().be32(1).be32(1)
                                                                 .u8(0).u8(0).be16(24).u8(1).u8(1)
                                                                 .u8(0).u8(1).raw(transform_v1)
                                                                 .get()))
                                        .raw(ike_payload(0, {0xaf, 0xca, 0xd7, 0x13})));
        const bytes auth = ike(0x20, 35, 0x08, 46, ike_payload(35, bytes(48, 0x44)));
        v.push_back({"ether-udp-ikev2-sa-init", 1, eth_ipv4_udp(s4t, d4t, 500, 500, sa_init)});
        v.push_back({"ether-udp-ikev1-main-mode", 1, eth_ipv4_udp(s4t, d4t, 500, 500, main_mode)});
        v.push_back({"ether-udp-ike-nonesp", 1,
                     eth_ipv4_udp(s4t, d4t, 4500, 4500, builder().be32(0).raw(auth))});
        v.push_back({"ether-udp-esp-in-udp", 1, eth_ipv4_udp(s4t, d4t, 4500, 4500, esp)});
        v.push_back({"ether-udp-nat-keepalive", 1, eth_ipv4_udp(s4t, d4t, 4500, 4500, {0xff})});
        using namespace netsift::support::ber;
        auto ctx = [](uint8_t n, const bytes& inner) { return tlv(uint8_t(0xa0 | n), inner); };
        auto kstr = [](const std::string& t) { return tlv(0x1b, bytes(t.begin(), t.end())); };
        const bytes cname = seq({ctx(0, integer(1)), ctx(1, seq({kstr("alice")}))});
        const bytes sname = seq({ctx(0, integer(2)), ctx(1, seq({kstr("krbtgt"), kstr("EX.ORG")}))});
        const bytes as_req = tlv(0x6a, seq({ctx(1, integer(5)), ctx(2, integer(10)),
                                            ctx(3, seq({seq({ctx(1, integer(149)),
                                                             ctx(2, octets(""))})})),
                                            ctx(4, seq({ctx(0, tlv(0x03, {0, 0, 0, 0, 0x10})),
                                                        ctx(1, cname), ctx(2, kstr("EX.ORG")),
                                                        ctx(3, sname), ctx(7, integer(99)),
                                                        ctx(8, seq({integer(18), integer(17)}))}))}));
        const bytes krb_error = tlv(0x7e, seq({ctx(0, integer(5)), ctx(1, integer(30)),
                                               ctx(6, integer(25)), ctx(9, kstr("EX.ORG")),
                                               ctx(10, sname), ctx(11, kstr("NEEDED_PREAUTH"))}));
        v.push_back({"ether-udp-krb5-as-req", 1, eth_ipv4_udp(s4t, d4t, 40000, 88, as_req)});
        v.push_back({"ether-udp-krb5-error", 1, eth_ipv4_udp(d4t, s4t, 88, 40000, krb_error)});
        const bytes eap_identity = builder().u8(2).u8(1).be16(9).u8(1).text("bob");
        auto radius_attr = [](uint8_t type, const bytes& value) {
            return bytes(builder().u8(type).u8(uint8_t(2 + value.size())).raw(value));
        };
        const bytes attributes = builder()
                                     .raw(radius_attr(1, {'b', 'o', 'b'}))
                                     .raw(radius_attr(2, bytes(16, 0x77)))
                                     .raw(radius_attr(4, addr(s4)))
                                     .raw(radius_attr(64, {1, 0, 0, 13}))
                                     .raw(radius_attr(26, builder().be32(9).u8(1).u8(5)
                                                              .text("abc").get()))
                                     .raw(radius_attr(79, eap_identity))
                                     .raw(radius_attr(80, bytes(16, 0x55)));
        const bytes radius = builder().u8(1).u8(7).be16(uint16_t(20 + attributes.size()))
                                 .raw(bytes(16, 0x10)).raw(attributes);
        v.push_back({"ether-udp-radius-access-request", 1,
                     eth_ipv4_udp(s4t, d4t, 40001, 1812, radius)});
        const bytes key = builder().u8(2).be16(0x010a).be16(16).be64(2).raw(bytes(32, 0x4e))
                              .zeros(48).be16(6).raw({0xdd, 4, 0, 0x0f, 0xac, 1});
        v.push_back({"ether-eapol-key", 1,
                     ether_frame(b, a, 0x888e,
                                 builder().u8(2).u8(3).be16(uint16_t(key.size())).raw(key))});
        v.push_back({"ether-eapol-eap-identity", 1,
                     ether_frame(b, a, 0x888e,
                                 builder().u8(1).u8(0).be16(uint16_t(eap_identity.size()))
                                     .raw(eap_identity))});
        v.push_back({"ether-eapol-eap-tls", 1,
                     ether_frame(b, a, 0x888e,
                                 builder().u8(2).u8(0).be16(15).u8(1).u8(3).be16(15).u8(13)
                                     .u8(0xc0).be32(1000).zeros(5))});
    }

    // The remaining link types: one frame of each, its common variants, and
    // the lying header lengths (Juniper extension, PKTAP, PPI, NFLOG TLVs).
    {
        const auto join = [](std::initializer_list<bytes> parts) {
            bytes out;
            for (const bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
            return out;
        };
        const bytes ip = inner_ipv4_tcp();
        const bytes ip6 = inner_ipv6_udp();
        const bytes eth = ether_frame(b, a, 0x0800, ip);
        const bytes snap = {0xaa, 0xaa, 0x03, 0x00, 0x00, 0x00, 0x08, 0x00};
        const bytes mb(b.begin(), b.end()), ma(a.begin(), a.end());
        bytes routed = ma;
        routed[0] |= 0x80;
        v.push_back({"token-ring-routed", 6,
                     join({{0x10, 0x40}, mb, routed, {0x06, 0x30, 0x00, 0x11, 0x00, 0x22}, snap, ip})});
        v.push_back({"token-ring", 6, join({{0x10, 0x40}, mb, ma, snap, ip})});
        v.push_back({"arcnet-ip", 7, join({{0x01, 0x02, 212, 0x00, 0x00, 0x05}, ip})});
        v.push_back({"arcnet-exception", 7, join({{0x01, 0x02, 212, 0xff, 0xff, 0xff, 212, 0x01, 0x00, 0x05}, ip})});
        v.push_back({"arcnet-rfc1051-arp", 7,
                     join({{0x01, 0xff, 241}, arp_packet(1, a, ip4("10.0.0.1"), mac{}, ip4("10.0.0.2"))})});
        v.push_back({"arcnet-linux", 129, join({{0x01, 0x02, 0x00, 0x00, 196, 0x00, 0x00, 0x05}, ip6})});
        v.push_back({"slip", 8, join({bytes(16, 0), ip})});
        v.push_back({"slip-ctcp", 8, join({{0x01, 0xc4, 0x07, 0x12, 0x34}, bytes(11, 0), ip})});
        v.push_back({"slip-bsdos", 15, join({bytes(24, 0), ip})});
        v.push_back({"fddi", 10, join({{0x51}, mb, ma, snap, ip})});
        v.push_back({"atm-llc", 11, join({snap, ip})});
        v.push_back({"atm-clip-raw", 19, ip6});
        v.push_back({"sunatm-llc", 123, join({{0x82, 0x00, 0x00, 0x20}, snap, ip})});
        v.push_back({"sunatm-lane", 123, join({{0x81, 0x00, 0x00, 0x21}, {0x00, 0x01}, eth})});
        v.push_back({"sunatm-signalling", 123, {0x00, 0x00, 0x00, 0x05, 0x09, 0x03, 0x00, 0x00}});
        v.push_back({"symantec", 99, join({bytes(6, 0), {0x08, 0x00}, bytes(36, 0), ip})});
        v.push_back({"chdlc", 104, join({{0x0f, 0x00, 0x08, 0x00}, ip})});
        v.push_back({"chdlc-slarp", 104, join({{0x8f, 0x00, 0x80, 0x35}, {0, 0, 0, 2}, bytes(10, 1)})});
        v.push_back({"fr-ip", 107, join({{0x18, 0x41, 0x03, 0xcc}, ip})});
        v.push_back({"fr-snap", 107, join({{0x18, 0x41, 0x03, 0x00, 0x80, 0x00, 0x00, 0x00, 0x86, 0xdd}, ip6})});
        v.push_back({"fr-cisco", 107, join({{0x18, 0x41, 0x08, 0x00}, ip})});
        v.push_back({"fr-q933-status", 107,
                     {0x00, 0x01, 0x03, 0x08, 0x00, 0x7d, 0x95, 0x01, 0x01, 0x00, 0x03, 0x02, 0x05, 0x04,
                      0x07, 0x03, 0x06, 0xa0, 0x82}});
        v.push_back({"fr-q933-enquiry", 107, {0x00, 0x01, 0x03, 0x08, 0x00, 0x75, 0x51, 0x01, 0x00, 0x53, 0x02, 0x01, 0x00}});
        v.push_back({"mfr-hello", 182, {0xe1, 0x04, 0x01, 0x07, 'b', 'u', 'n', 'd', 'l', 0x03, 0x06, 0x12, 0x34,
                                        0x56, 0x78, 0x07, 0x03, 0x02}});
        v.push_back({"mfr-fragment", 182, join({{0xc0, 0x01, 0x18, 0x41, 0x03, 0xcc}, ip})});
        v.push_back({"enc", 109, join({{2, 0, 0, 0, 0, 0, 0x10, 0, 0, 0x0c, 0, 0}, ip})});
        v.push_back({"enc-ipv6", 109, join({{24, 0, 0, 0, 0, 0, 0x10, 0, 0, 0x24, 0, 0}, ip6})});
        v.push_back({"ltalk-short-ddp", 114, {0x05, 0x07, 0x01, 0x00, 0x09, 0xfd, 0x02, 0x04, 0xee, 0xee, 1, 2}});
        v.push_back({"ltalk-ddp", 114, join({{0x05, 0x07, 0x02, 0x00, 0x11, 0, 0, 0, 1, 0, 2, 5, 7, 0xfd, 0x02, 0x02},
                                             bytes(4, 0)})});
        v.push_back({"ipfc", 122, join({{0x10, 0x00}, mb, {0x10, 0x00}, ma, snap, ip})});
        v.push_back({"ap1394", 138, join({bytes(8, 1), bytes(8, 2), {0x86, 0xdd}, ip6})});
        const auto juniper = [](uint8_t flags, const bytes& ext, const bytes& rest) {
            bytes h = {0x4d, 0x47, 0x43, flags};
            if (flags & 0x80) h.push_back(uint8_t(ext.size() >> 8)), h.push_back(uint8_t(ext.size()));
            h.insert(h.end(), ext.begin(), ext.end());
            h.insert(h.end(), rest.begin(), rest.end());
            return h;
        };
        const bytes ext = {2, 4, 'g', 'e', '-', '0', 4, 2, 0x45, 0x00, 1, 4, 1, 0, 0, 0};
        v.push_back({"juniper-ether", 178, juniper(0x81, ext, eth)});
        v.push_back({"juniper-ether-lying-ext", 178, juniper(0x81, {0xff, 0xff, 2, 4}, eth)});
        v.push_back({"juniper-ppp", 179, juniper(0x00, {}, join({{0xff, 0x03, 0x00, 0x21}, ip}))});
        v.push_back({"juniper-no-l2", 179, juniper(0x02, {}, ip)});
        v.push_back({"juniper-frelay", 180, juniper(0x00, {}, join({{0x18, 0x41, 0x03, 0xcc}, ip}))});
        v.push_back({"juniper-chdlc", 181, juniper(0x00, {}, join({{0x0f, 0x00, 0x08, 0x00}, ip}))});
        v.push_back({"juniper-atm1", 137, juniper(0x00, {}, join({{0, 0, 0, 0}, snap, ip}))});
        v.push_back({"juniper-atm2", 135, juniper(0x01, {}, join({bytes(8, 0), snap, ip}))});
        v.push_back({"juniper-mlppp", 130, juniper(0x00, {}, join({{0, 1, 0xff, 0x03, 0x00, 0x21}, ip}))});
        v.push_back({"juniper-mlfr", 131, juniper(0x00, {}, join({{0, 1, 0x18, 0x41, 0x03, 0xcc}, ip}))});
        v.push_back({"juniper-mfr", 134, juniper(0x00, {}, join({{0, 0, 0, 1, 0xc0, 0x01, 0x18, 0x41, 0x03, 0xcc}, ip}))});
        v.push_back({"juniper-es", 132, juniper(0x00, {}, join({{0, 1, 64, 1, 0, 0, 0x10, 0, 10, 0, 0, 1, 10, 0, 0, 2}, ip}))});
        v.push_back({"juniper-ggsn", 133, juniper(0x00, {}, join({{2, 0, 0, 10}, ip}))});
        v.push_back({"juniper-services", 136, juniper(0x00, {}, join({bytes(8, 0), ip6}))});
        v.push_back({"juniper-monitor", 164, juniper(0x00, {}, join({bytes(8, 0), ip}))});
        v.push_back({"juniper-pppoe", 167,
                     juniper(0x00, {}, ether_frame(b, a, 0x8864, join({{0x11, 0x00, 0x00, 0x42, 0x00, 0x2e, 0x00, 0x21}, ip})))});
        v.push_back({"juniper-pppoe-atm", 168,
                     juniper(0x00, {}, join({{0x88, 0x64, 0x11, 0x00, 0x00, 0x42, 0x00, 0x2e, 0x00, 0x21}, ip}))});
        const auto le32 = [](uint32_t x) { return bytes{uint8_t(x), uint8_t(x >> 8), uint8_t(x >> 16), uint8_t(x >> 24)}; };
        const auto le16 = [](uint16_t x) { return bytes{uint8_t(x), uint8_t(x >> 8)}; };
        const auto usb = [&](char event, uint8_t transfer, uint8_t endpoint, uint32_t data_length, bool setup) {
            return join({le32(0x89abcdef), le32(0xffff8800), {uint8_t(event), transfer, endpoint, 3}, le16(1),
                         {uint8_t(setup ? 0 : '-'), uint8_t(data_length ? 0 : '<')}, le32(1700000000), le32(0),
                         le32(5), le32(0), le32(data_length), le32(data_length),
                         setup ? bytes{0x80, 0x06, 0x00, 0x01, 0x00, 0x00, 0x12, 0x00} : bytes(8, 0)});
        };
        v.push_back({"usb-control-submit", 189, usb('S', 2, 0x80, 0, true)});
        v.push_back({"usb-control-complete", 189, join({usb('C', 2, 0x80, 18, false), bytes(18, 0x12)})});
        v.push_back({"usb-data-past-capture", 189, join({usb('C', 3, 0x81, 512, false), bytes(20, 0x55)})});
        v.push_back({"usb-mmapped-interrupt", 220,
                     join({usb('C', 1, 0x81, 4, false), le32(8), le32(0), le32(0), le32(0), {1, 2, 3, 4}})});
        const auto ppi = [&](uint32_t dlt, const bytes& fields, const bytes& rest) {
            return join({{0, 0}, le16(uint16_t(8 + fields.size())), le32(dlt), fields, rest});
        };
        const bytes common = join({le16(2), le16(20), bytes(8, 0), le16(0x0001), le16(108), le16(2437),
                                   le16(0x00a0), {0, 0, 0xd6, 0xa1}});
        const bytes wifi = join({{0x08, 0x01, 0x00, 0x00}, mb, ma, mb, {0x10, 0x00}, snap, ip});
        v.push_back({"ppi-80211", 192, ppi(105, common, wifi)});
        v.push_back({"ppi-ether", 192, ppi(1, join({le16(9), le16(4), {0, 0, 0, 0}}), eth)});
        v.push_back({"ppi-bad-field", 192, ppi(105, join({le16(2), le16(200)}), wifi)});
        v.push_back({"ieee802154-data", 195, {0x61, 0xd8, 0x2a, 0xcd, 0xab, 0x01, 0x00, 0x18, 0x17, 0x16, 0x15,
                                             0x14, 0x13, 0x12, 0x11, 0xde, 0xad, 0xbe, 0xef, 0x00, 0x8b, 0x1f}});
        v.push_back({"ieee802154-secured", 230, {0x49, 0x88, 0x05, 0x34, 0x12, 0x01, 0x00, 0x02, 0x00, 0x0d,
                                                1, 0, 0, 0, 7, 0xaa, 0xbb}});
        v.push_back({"ieee802154-beacon", 230, {0x00, 0x80, 0x07, 0x34, 0x12, 0x00, 0x00, 0xff, 0xcf, 0x00, 0x00}});
        v.push_back({"ieee802154-command", 230, {0x23, 0x88, 0x01, 0xff, 0xff, 0xff, 0xff, 0x34, 0x12, 0x01, 0x00, 0x07}});
        v.push_back({"bt-command", 201, {0, 0, 0, 0, 0x01, 0x03, 0x0c, 0x00}});
        v.push_back({"bt-event", 201, {0, 0, 0, 1, 0x04, 0x0e, 0x04, 0x01, 0x03, 0x0c, 0x00}});
        v.push_back({"bt-acl", 201, {0, 0, 0, 1, 0x02, 0x0b, 0x20, 0x08, 0x00, 0x04, 0x00, 0x40, 0x00, 1, 2, 3, 4}});
        v.push_back({"bt-connection-complete", 201, {0, 0, 0, 1, 0x04, 0x03, 0x0b, 0x00, 0x0b, 0x00, 0x66, 0x55,
                                                     0x44, 0x33, 0x22, 0x11, 0x01, 0x00}});
        v.push_back({"bt-le-advertising", 201, {0, 0, 0, 1, 0x04, 0x3e, 0x0c, 0x02, 0x01, 0x00, 0x01, 0x06, 0x05,
                                                0x04, 0x03, 0x02, 0xc1, 0x00, 0xc8}});
        v.push_back({"ieee802154-2015", 230, {0x41, 0xab, 0xcd, 0xab, 0x01, 0x00, 0x02, 0x00, 0xee}});
        v.push_back({"usb-device-descriptor", 189,
                     join({usb('C', 2, 0x80, 18, false),
                           {18, 1, 0x00, 0x02, 0x09, 0, 1, 64, 0x6b, 0x1d, 0x02, 0x00, 0x15, 0x06, 3, 2, 1, 1}})});
        v.push_back({"usb-isochronous", 189, join({usb('C', 0, 0x83, 8, false), bytes(8, 0x33)})});
        v.push_back({"bt-sco", 201, {0, 0, 0, 1, 0x03, 0x0b, 0x00, 0x03, 1, 2, 3}});
        v.push_back({"ipnet", 226, join({{1, 2, 0, 1}, bytes(20, 0), ip})});
        v.push_back({"ipnet-ipv6", 226, join({{1, 26, 0, 2}, bytes(20, 0), ip6})});
        const auto tlv = [&](uint16_t type, const bytes& value) {
            bytes t = join({le16(uint16_t(value.size() + 4)), le16(type), value});
            while (t.size() % 4) t.push_back(0);
            return t;
        };
        v.push_back({"nflog", 239, join({{2, 0, 0, 5}, tlv(1, {0x08, 0x00, 1, 0}), tlv(10, text_bytes("DROP")),
                                         tlv(4, {0, 0, 0, 3}), tlv(8, {0, 6, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0}),
                                         tlv(3, bytes(16, 1)), tlv(9, ip)})});
        v.push_back({"nflog-ipv6", 239, join({{10, 0, 0, 1}, tlv(9, ip6)})});
        v.push_back({"nflog-zero-tlv", 239, join({{2, 0, 0, 5}, {0, 0, 9, 0}, ip})});
        const auto pktap = [&](uint32_t length, uint32_t dlt) {
            bytes h = join({le32(length), le32(1), le32(dlt), text_bytes("en0"), bytes(21, 0), le32(0x20),
                            le32(2), le32(14), le32(0), le32(412), text_bytes("curl"), bytes(16, 0), le32(0),
                            le16(6), le16(0), le32(412), text_bytes("curl"), bytes(16, 0)});
            h.resize(length < 200 ? length : 108, 0);
            return h;
        };
        v.push_back({"pktap-ether", 258, join({pktap(108, 1), eth})});
        v.push_back({"pktap-149", 149, join({pktap(108, 1), eth})});
        v.push_back({"pktap-raw", 258, join({pktap(112, 12), ip})});
        v.push_back({"pktap-lying-length", 258, join({pktap(4000, 1), eth})});
    }

    // Link management: LLDP, CDP, spanning tree, Cisco's UDLD/VTP/DTP/VQP,
    // CFM, slow protocols, MPCP, RRCP, and Linux cooked capture v2.
    {
        const mac nearest = mac_addr("01:80:c2:00:00:0e");
        auto lldp_tlv = [](unsigned type, const bytes& value) {
            return bytes(builder().be16(uint16_t(type << 9 | value.size())).raw(value));
        };
        auto tlv16 = [](uint16_t type, const bytes& value) {
            return bytes(builder().be16(type).be16(uint16_t(value.size() + 4)).raw(value));
        };
        auto llc_frame = [&](const bytes& llc) {
            return ether_frame(nearest, a, uint16_t(llc.size()), llc);
        };
        auto snap = [&](uint32_t oui, uint16_t pid, const bytes& payload) {
            return llc_frame(builder().raw({0xaa, 0xaa, 0x03}).be24(oui).be16(pid).raw(payload));
        };
        const bytes lldp = builder()
                               .raw(lldp_tlv(1, {4, 0, 0x1b, 0x21, 0x3c, 0x4d, 0x5e}))
                               .raw(lldp_tlv(2, builder().u8(5).text("eth0")))
                               .raw(lldp_tlv(3, {0, 120}))
                               .raw(lldp_tlv(5, builder().text("sw1")))
                               .raw(lldp_tlv(7, {0, 0x14, 0, 0x04}))
                               .raw(lldp_tlv(8, {5, 1, 192, 0, 2, 1, 2, 0, 0, 0, 7, 0}))
                               .raw(lldp_tlv(127, {0x00, 0x80, 0xc2, 3, 0, 10, 3, 'v', 'l', '1'}))
                               .raw(lldp_tlv(127, {0x00, 0x12, 0x0f, 1, 3, 0x6c, 0x01, 0, 30}))
                               .raw(lldp_tlv(127, {0x00, 0x12, 0xbb, 2, 1, 0x40, 0x14, 0xae}))
                               .raw(lldp_tlv(0, {}));
        v.push_back({"ether-lldp", 1, ether_frame(nearest, a, 0x88cc, lldp)});
        const bytes cdp = builder()
                              .raw({2, 180, 0, 0})
                              .raw(tlv16(1, builder().text("sw1")))
                              .raw(tlv16(2, builder().be32(1).raw({1, 1, 0xcc}).be16(4).raw({192, 0, 2, 1})))
                              .raw(tlv16(3, builder().text("Gi0/1")))
                              .raw(tlv16(4, {0, 0, 0, 0x29}))
                              .raw(tlv16(7, {192, 0, 2, 0, 24}));
        v.push_back({"snap-cdp", 1, snap(0x00000c, 0x2000, cdp)});
        const bytes config_bpdu = builder().be16(0).u8(0).u8(0).u8(0x01)
                                      .raw({0x80, 0, 0, 0x1b, 0x21, 0x3c, 0x4d, 0x5e}).be32(4)
                                      .raw({0x80, 0, 0, 0x16, 0x3e, 0x01, 0x02, 0x03}).be16(0x8001)
                                      .be16(0).be16(5120).be16(512).be16(3840);
        v.push_back({"llc-stp-config", 1, llc_frame(builder().raw({0x42, 0x42, 0x03}).raw(config_bpdu))});
        builder mstp(config_bpdu);
        mstp.raw({0}).be16(80).u8(0).text("region").zeros(26).be16(1).zeros(16).be32(0)
            .raw({0x80, 0, 0, 0x16, 0x3e, 0x01, 0x02, 0x03}).u8(20)
            .u8(0x3c).raw({0x60, 0x05, 0, 0x16, 0x3e, 0x01, 0x02, 0x03}).be32(10).u8(0x80).u8(0x80).u8(19);
        bytes mstp_bytes = mstp;
        mstp_bytes[2] = 3, mstp_bytes[3] = 2;
        v.push_back({"llc-mstp", 1, llc_frame(builder().raw({0x42, 0x42, 0x03}).raw(mstp_bytes))});
        v.push_back({"snap-pvst", 1, snap(0x00000c, 0x010b, builder(config_bpdu).be16(0).be16(2).be16(10))});
        v.push_back({"snap-udld", 1,
                     snap(0x00000c, 0x0111,
                          builder().raw({0x21, 0x01, 0, 0}).raw(tlv16(1, builder().text("FOX1")))
                              .raw(tlv16(3, builder().be32(1).be16(2).text("s2").be16(2).text("p2")))
                              .raw(tlv16(7, {0, 0, 0, 1})))});
        v.push_back({"snap-vtp-subset", 1,
                     snap(0x00000c, 0x2003,
                          builder().raw({2, 2, 1, 3}).text("lab").zeros(29).be32(5)
                              .raw({20, 0, 1, 4}).be16(10).be16(1500).be32(100010).text("vl10")
                              .raw({3, 1, 0, 1}))});
        v.push_back({"snap-dtp", 1,
                     snap(0x00000c, 0x2004,
                          builder().u8(1).raw(tlv16(1, builder().text("lab").u8(0))).raw(tlv16(2, {0x03}))
                              .raw(tlv16(4, {0, 0x1b, 0x21, 0x3c, 0x4d, 0x5e})))});
        v.push_back({"ether-vqp", 1,
                     eth_ipv4_udp("192.0.2.1", "192.0.2.2", 1024, 1589,
                                  builder().raw({1, 1, 0, 2}).be32(7).be32(0x0c01).be16(4)
                                      .raw({192, 0, 2, 5}).be32(0x0c02).be16(5).text("Fa0/1"))});
        v.push_back({"ether-cfm-ccm", 1,
                     ether_frame(nearest, a, 0x8902,
                                 builder().u8(5 << 5).u8(1).u8(0x84).u8(70).be32(1).be16(17)
                                     .u8(4).u8(3).text("op1").u8(1).u8(2).be16(100).zeros(39).zeros(16)
                                     .raw({2, 0, 1, 2, 1, 0, 9, 6, 4, 0, 0x1b, 0x21, 0x3c, 0x4d, 0x5e, 0, 0}))});
        v.push_back({"ether-cfm-ltr", 1,
                     ether_frame(nearest, a, 0xabcd,
                                 builder().u8(7 << 5).u8(4).u8(0x60).u8(6).be32(5).u8(63).u8(1)
                                     .u8(5).be16(7).u8(1).raw({0, 0x16, 0x3e, 1, 2, 3}).u8(0))});
        v.push_back({"ether-cfm-dmm", 1,
                     ether_frame(nearest, a, 0x8902,
                                 builder().u8(1 << 5).u8(47).u8(0).u8(32).be32(100).be32(5).zeros(24)
                                     .u8(32).be16(3).raw({1, 0xaa, 0xbb}).u8(0))});
        const bytes peer = builder().be16(32768).raw({0, 0x1b, 0x21, 0x3c, 0x4d, 0x5e}).be16(13)
                               .be16(0x80).be16(5).u8(0x3d).zeros(3);
        v.push_back({"ether-lacp", 1,
                     ether_frame(mac_addr("01:80:c2:00:00:02"), a, 0x8809,
                                 builder().raw({1, 1, 1, 20}).raw(peer).raw({2, 20}).raw(peer)
                                     .raw({3, 16}).be16(50).zeros(12).raw({0, 0}))});
        v.push_back({"ether-oam-event", 1,
                     ether_frame(mac_addr("01:80:c2:00:00:02"), a, 0x8809,
                                 builder().u8(3).be16(1).u8(1).be16(12).u8(1).u8(40).be16(1)
                                     .be64(10).be64(1).be64(3).be64(40).be32(2).raw({0, 0}))});
        v.push_back({"ether-mpcp-gate", 1,
                     ether_frame(nearest, a, 0x8808,
                                 builder().be16(2).be32(1000).u8(0x1a).be32(1).be16(64).be32(2)
                                     .be16(64).be16(16000))});
        v.push_back({"ether-rrcp-hello-reply", 1,
                     ether_frame(b, a, 0x8899,
                                 builder().raw({1, 0x80, 0x79, 0x23, 3, 1, 0, 0x1b, 0x21, 0x3c, 0x4d,
                                                0x5e, 0x16, 0x23, 0x16, 0x83, 0xec, 0x10}))});
        const bytes cooked_ip = ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), 17,
                                            udp_datagram(addr(ip4("192.0.2.1")), addr(ip4("192.0.2.2")),
                                                         1024, 514, text_bytes("<13>hello")));
        v.push_back({"sll2-ipv4-syslog", 276,
                     builder().be16(0x0800).be16(0).be32(2).be16(1).u8(4).u8(6)
                         .raw({0, 0x1b, 0x21, 0x3c, 0x4d, 0x5e, 0, 0}).raw(cooked_ip)});
        v.push_back({"sll2-vlan-llc", 276,
                     builder().be16(0x8100).be16(0).be32(3).be16(1).u8(1).u8(6)
                         .raw({0, 0x1b, 0x21, 0x3c, 0x4d, 0x5e, 0, 0}).be16(5).be16(7)
                         .raw({0x42, 0x42, 0x03, 0, 0, 0, 0x80})});
    }

    // Ethernet loopback, ATA over Ethernet and the Marvell EDSA tag.
    {
        const bytes ip4_frame = ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), 17,
                                            udp_datagram(addr(ip4("192.0.2.1")),
                                                         addr(ip4("192.0.2.2")), 1, 2, {9}));
        v.push_back({"ether-loopback", 1,
                     ether_frame(b, a, 0x9000, builder().le16(0).le16(2).raw({2, 0, 0, 0, 0, 9}))});
        v.push_back({"ether-aoe-config", 1,
                     ether_frame(b, a, 0x88a2,
                                 builder().u8(0x18).u8(0).be16(1).u8(2).u8(1).be32(5).be16(16)
                                     .be16(0x4000).u8(2).u8(0x10).be16(3).text("abc"))});
        v.push_back({"ether-aoe-macmask", 1,
                     ether_frame(b, a, 0x88a2,
                                 builder().u8(0x10).u8(0).be16(1).u8(2).u8(2).be32(5).u8(0).u8(1)
                                     .u8(0).u8(2).u8(0).u8(1).raw({2, 0, 0, 0, 0, 7}))});
        const bytes pv = builder().raw({0xbc, 0, 2, 0, 0, 0, 0, 1}).be32(1000).be32(487654321)
                             .be32(uint32_t(-12345678)).be16(0x8064).be16(900);
        v.push_back({"ether-geonet-gbc", 1,
                     ether_frame(b, a, 0x8947,
                                 builder().u8(0x11).u8(0).u8(0x1a).u8(1).u8(0x20).u8(0x40).u8(2)
                                     .u8(0).be16(4).u8(1).u8(0).be16(7).be16(0).raw(pv)
                                     .be32(487000000).be32(uint32_t(-12000000)).be16(500).zeros(6)
                                     .be16(2002).be16(0))});
        v.push_back({"ether-geonet-ls-request", 1,
                     ether_frame(b, a, 0x8947,
                                 builder().u8(0x11).u8(0).u8(0x1a).u8(1).u8(0x00).u8(0x60).u8(2)
                                     .u8(0).be16(0).u8(1).u8(0).be16(8).be16(0).raw(pv)
                                     .raw({0, 0, 0, 0, 0, 0, 0, 2}))});
        v.push_back({"ether-medsa-ipv4", 1,
                     ether_frame(b, a, 0xdada,
                                 builder().be16(0).be32(0xE3280064u).be16(0x0800).raw(ip4_frame))});
    }
    // DHCPv6, telnet, OpenFlow and sFlow on their ports.
    {
        auto opt6 = [](uint16_t code, const bytes& data) {
            return builder().be16(code).be16(uint16_t(data.size())).raw(data).get();
        };
        const bytes duid = {0, 1, 0, 1, 0x32, 0xbd, 0x2b, 0x6b, 0xc2, 0xf8, 0x33, 0xf3, 0xee, 0xdc};
        const ipv6 client = ip6("fe80::1"), server = ip6("fe80::2"), all = ip6("ff02::1:2");
        const bytes addr = bytes(server.begin(), server.end());
        const bytes ia_addr = builder().raw(addr).be32(600).be32(700).get();
        const bytes solicit = builder().u8(1).be24(0x0891c4).raw(opt6(1, duid)).raw(opt6(6, {0, 23, 0, 24}))
                                  .raw(opt6(8, {0, 0})).raw(opt6(14, {}))
                                  .raw(opt6(3, builder().be32(1).be32(3600).be32(5400).raw(opt6(5, ia_addr)).get()))
                                  .raw(opt6(39, {1, 4, 'h', 'o', 's', 't', 0}))
                                  .get();
        const bytes reply = builder().u8(7).be24(0x0891c4).raw(opt6(2, duid)).raw(opt6(13, {0, 0, 'o', 'k'}))
                                .raw(opt6(23, addr)).raw(opt6(24, {7, 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0}))
                                .raw(opt6(25, builder().be32(1).be32(1).be32(2)
                                                  .raw(opt6(26, builder().be32(3).be32(4).u8(48).raw(addr).get()))
                                                  .get()))
                                .get();
        const bytes relay = builder().u8(12).u8(0).raw(addr).raw(addr).raw(opt6(18, {1, 2}))
                                .raw(opt6(9, solicit)).get();
        auto udp6 = [&](const ipv6& src, const ipv6& dst, uint16_t sport, uint16_t dport, const bytes& m) {
            return ether_frame(b, a, 0x86dd,
                               ipv6_packet(src, dst, 17,
                                           udp_datagram(bytes(src.begin(), src.end()),
                                                        bytes(dst.begin(), dst.end()), sport, dport, m)));
        };
        v.push_back({"ether-udp6-dhcp6-solicit", 1, udp6(client, all, 546, 547, solicit)});
        v.push_back({"ether-udp6-dhcp6-reply", 1, udp6(server, client, 547, 546, reply)});
        v.push_back({"ether-udp6-dhcp6-relay", 1, udp6(server, all, 547, 547, relay)});

        const bytes telnet = {255, 253, 1, 255, 251, 3, 255, 250, 24, 0, 'x', 't', 'e', 'r', 'm', 255, 240,
                              255, 250, 31, 0, 80, 0, 24, 255, 240, 'l', 's', 13, 10, 255, 255,
                              255, 250, 39, 0, 0, 'U', 'S', 'E', 'R', 1, 'r', 255, 240, 255, 250, 34, 1};
        v.push_back({"ether-tcp-telnet", 1, eth_ipv4_tcp("10.1.0.7", "10.1.0.8", 23, 40020, telnet)});

        auto of = [](uint8_t version, uint8_t type, const bytes& body) {
            return builder().u8(version).u8(type).be16(uint16_t(8 + body.size())).be32(7).raw(body).get();
        };
        const bytes oxm = builder().be16(1).be16(16).be32(0x80000004).be32(2).be32(0x80000a01).u8(6).zeros(3).get();
        const bytes of13 = builder()
                               .raw(of(4, 0, {0, 1, 0, 8, 0, 0, 0, 0x12}))
                               .raw(of(4, 10, builder().be32(0xffffffff).be16(42).u8(0).u8(0).be64(0).raw(oxm)
                                                 .zeros(2).raw(bytes(42, 0xee)).get()))
                               .raw(of(4, 14, builder().be64(1).be64(0).u8(0).u8(0).be16(60).be16(0).be16(1)
                                                 .be32(0xffffffff).be32(0xffffffff).be32(0).be16(0).be16(0)
                                                 .raw(oxm).get()))
                               .raw(of(4, 24, builder().be32(2).zeros(4).be64(1).get()))
                               .raw(of(4, 6, builder().be64(0xd2fe01de904f).be32(0).u8(254).u8(0).zeros(2)
                                                 .be32(0x4f).be32(0).get()))
                               .get();
        const bytes of10 = builder()
                               .raw(of(1, 14, builder().zeros(40).be64(0).be16(0).be16(0).be16(0).be16(500)
                                                 .be32(0xffffffff).be16(0xffff).be16(0).get()))
                               .raw(of(1, 10, builder().be32(1).be16(60).be16(1).u8(0).u8(0).zeros(60).get()))
                               .raw(of(1, 16, {0, 3, 0, 0}))
                               .get();
        v.push_back({"ether-tcp-openflow13", 1, eth_ipv4_tcp("127.0.0.1", "127.0.0.1", 6653, 40021, of13)});
        v.push_back({"ether-tcp-openflow10", 1, eth_ipv4_tcp("127.0.0.1", "127.0.0.1", 40022, 6633, of10)});

        auto rec = [](uint32_t format, const bytes& body) {
            return builder().be32(format).be32(uint32_t(body.size())).raw(body).get();
        };
        const bytes frame = ether_frame(a, b, 0x0806, bytes(28, 1));
        const bytes flow_sample =
            rec(1, builder().be32(1).be32(0x020003e8).be32(1).be32(1).be32(0).be32(4).be32(0x80000002).be32(3)
                       .raw(rec(1001, bytes(16, 0)))
                       .raw(rec(1, builder().be32(1).be32(46).be32(4).be32(uint32_t(frame.size())).raw(frame).get()))
                       .raw(rec(3, builder().be32(84).be32(1).raw({10, 0, 0, 1, 10, 0, 0, 2}).be32(1).be32(2)
                                       .be32(0).be32(0).get()))
                       .get());
        const bytes counter_sample =
            rec(2, builder().be32(1).be32(2).be32(4)
                       .raw(rec(2, bytes(52, 0xff)))
                       .raw(rec(1004, builder().be64(0xf224de03224b).be32(3).get()))
                       .raw(rec(1005, builder().be32(2).text("a1").zeros(2).get()))
                       .raw(rec(1, bytes(88, 0)))
                       .get());
        const bytes sflow = builder().be32(5).be32(1).raw({203, 0, 113, 1}).be32(0).be32(1).be32(1000).be32(2)
                                .raw(flow_sample).raw(counter_sample).get();
        v.push_back({"ether-udp-sflow", 1, eth_ipv4_udp("203.0.113.1", "203.0.113.9", 45625, 6343, sflow)});
    }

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

    // Tunnels: VXLAN, VXLAN-GPE with NSH, Geneve with an option, OTV, LISP,
    // L2TP control and data, PPTP and LSP ping, each on its port.
    {
        const bytes echo_ip = ipv4_packet(ip4("10.0.0.1"), ip4("10.0.0.2"), 1,
                                          icmp_echo(false, 1, 2, bytes(56, 0x5a)));
        const bytes inner = ether_frame(b, a, 0x0800, echo_ip);
        const bytes vxlan = builder().u8(0x08).be24(0).be24(42).u8(0).raw(inner);
        v.push_back({"ether-udp-vxlan", 1, eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40100, 4789, vxlan)});
        // VXLAN in VXLAN, to reach the nesting paths.
        v.push_back({"ether-udp-vxlan-in-vxlan", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40101, 4789,
                                  builder().u8(0x08).be24(0).be24(43).u8(0).raw(eth_ipv4_udp(
                                      "10.2.0.1", "10.2.0.2", 40102, 4789, vxlan)))});
        const bytes nsh = builder().be16(0x0fc4).u8(2).u8(1).be24(7).u8(255)
                              .be16(0x0101).u8(5).u8(3).raw({0xaa, 0xbb, 0xcc, 0}).raw(echo_ip);
        v.push_back({"ether-udp-vxlan-gpe-nsh", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40103, 4790,
                                  builder().u8(0x0c).be16(0).u8(4).be24(9).u8(0).raw(nsh))});
        v.push_back({"ether-udp-geneve", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40104, 6081,
                                  builder().u8(0x02).u8(0x40).be16(0x6558).be24(5).u8(0)
                                      .be16(0x0101).u8(0x80).u8(1).be32(1).raw(inner))});
        v.push_back({"ether-udp-otv", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40105, 8472,
                                  builder().u8(0x08).be24(3).be24(1000).u8(0).raw(inner))});
        const bytes eid_record = builder().be32(1440).u8(1).u8(24).be16(0x1000).be16(5)
                                     .be16(1).raw({192, 0, 2, 0}).u8(1).u8(100).u8(255).u8(0)
                                     .be16(5).be16(1).raw({203, 0, 113, 9});
        v.push_back({"ether-udp-lisp-map-register", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 4342, 4342,
                                  builder().be32(0x38000101).be64(9).u8(1).u8(2).be16(4)
                                      .be32(0xcafef00d).raw(eid_record))});
        const bytes map_request = builder().be32(0x18000001).be64(1).be16(1).raw({192, 0, 2, 1})
                                      .be16(1).raw({198, 51, 100, 1}).u8(0).u8(24).be16(1)
                                      .raw({192, 0, 2, 0});
        v.push_back({"ether-udp-lisp-ecm", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 4342, 4342,
                                  builder().be32(0x80000000).raw(ipv4_packet(
                                      ip4("192.0.2.1"), ip4("203.0.113.5"), 17,
                                      udp_datagram(addr(ip4("192.0.2.1")), addr(ip4("203.0.113.5")),
                                                   4342, 4342, map_request))))});
        auto avp = [](uint16_t type, const bytes& value) {
            return builder().be16(uint16_t(0x8000 | (6 + value.size()))).be16(0).be16(type).raw(value);
        };
        const bytes avps = builder().raw(avp(0, {0, 14})).raw(avp(1, builder().be16(3).be16(6).text("x")))
                               .raw(avp(7, builder().text("lac"))).raw(avp(34, bytes(26, 1)))
                               .raw(avp(35, bytes(10, 2)));
        v.push_back({"ether-udp-l2tp-control", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 1701, 1701,
                                  builder().be16(0xc802).be16(uint16_t(12 + avps.size())).be16(7)
                                      .be16(9).be16(1).be16(2).raw(avps))});
        v.push_back({"ether-udp-l2tp-data", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 1701, 1701,
                                  builder().be16(0x0202).be16(7).be16(9).be16(0)
                                      .raw({0xff, 0x03, 0x00, 0x21}).raw(echo_ip))});
        v.push_back({"ether-udp-l2tpv3-control", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 1701, 1701,
                                  builder().be16(0xc803).be16(20).be32(1).be16(3).be16(4)
                                      .raw(avp(0, {0, 20})))});
        bytes host(64, 0);
        host[0] = 'p';
        v.push_back({"ether-tcp-pptp-sccrq", 1,
                     eth_ipv4_tcp("10.1.0.7", "192.0.2.10", 40106, 1723,
                                  builder().be16(156).be16(1).be32(0x1a2b3c4d).be16(1).be16(0)
                                      .be16(0x0100).be16(0).be32(1).be32(2).be16(10).be16(1)
                                      .raw(host).raw(host),
                                  {.seq = 1, .ack = 1})});
        v.push_back({"ether-udp-lsp-ping", 1,
                     eth_ipv4_udp("10.1.0.7", "192.0.2.10", 40107, 3503,
                                  builder().be16(1).be16(1).u8(1).u8(2).u8(0).u8(0).be32(1)
                                      .be32(2).zeros(16).be16(1).be16(12).be16(1).be16(8)
                                      .raw({192, 0, 2, 9}).u8(32).zeros(3))});
    }
    // OSI: IS-IS, CLNP and ES-IS behind every row that leads to them.
    for (seed& sd : osi_seeds(a, b)) v.push_back(std::move(sd));
    // OSPFv2, OSPFv3, EIGRP and IGRP
    {
        const auto v4 = [&](uint8_t protocol, const bytes& payload) {
            return ether_frame(a, b, 0x0800, ipv4_packet(ip4("192.0.2.1"), ip4("224.0.0.5"), protocol, payload));
        };
        const auto lsa = [](uint8_t type, uint32_t id, const bytes& body) {
            return bytes(builder().be16(1).u8(0x42).u8(type).be32(id).be32(0xc0000201).be32(0x80000001).be16(0)
                             .be16(uint16_t(20 + body.size())).raw(body));
        };
        const auto ospf2 = [](uint8_t type, uint16_t auth, const bytes& body) {
            return bytes(builder().u8(2).u8(type).be16(uint16_t(24 + body.size())).be32(0xc0000201).be32(0)
                             .be16(0).be16(auth).be16(0).u8(1).u8(16).be32(5).raw(body));
        };
        const bytes hello = builder().be32(0xffffff00).be16(10).u8(0x12).u8(1).be32(40).be32(0).be32(0)
                                .be32(0xc0000202);
        bytes crypto_hello = ospf2(1, 2, hello);
        const bytes trailer = builder().zeros(16).be16(0).be16(3).be16(1).be16(4).be32(1);
        crypto_hello.insert(crypto_hello.end(), trailer.begin(), trailer.end());
        v.push_back({"ether-ospf-hello-md5-lls", 1, v4(89, crypto_hello)});
        const bytes te = builder().be16(1).be16(4).be32(0xc0000201).be16(2).be16(28).be16(1).be16(1).u8(1).zeros(3)
                             .be16(6).be16(4).be32(0x4b3ebc20).be16(9).be16(4).be32(3);
        const bytes lsu = builder().be32(6)
                              .raw(lsa(1, 1, builder().u8(3).u8(0).be16(2).be32(1).be32(2).u8(1).u8(1).be16(10)
                                                 .u8(0).u8(0).be16(3).be32(3).be32(4).u8(3).u8(0).be16(1)))
                              .raw(lsa(2, 1, builder().be32(0xffffff00).be32(1).be32(2)))
                              .raw(lsa(3, 2, builder().be32(0xffffff00).be32(20)))
                              .raw(lsa(5, 3, builder().be32(0xffffff00).u8(0x80).be24(1).be32(0).be32(9)))
                              .raw(lsa(10, 0x01000001, te))
                              .raw(lsa(9, 0x03000000, builder().be16(1).be16(4).be32(60).be16(2).be16(1).u8(1).zeros(3)));
        v.push_back({"ether-ospf-lsu", 1, v4(89, ospf2(4, 0, lsu))});
        v.push_back({"ether-ospf-dd", 1,
                     v4(89, ospf2(2, 1, builder().be16(1500).u8(0x42).u8(7).be32(9).raw(bytes(lsa(1, 1, {})))))});
        const bytes lsa6 = builder().be16(1).be16(0x2009).be32(0).be32(0xc0000201).be32(0x80000001).be16(0).be16(44)
                               .be16(1).be16(0x2001).be32(0).be32(0xc0000201).u8(64).u8(0).be16(10).be32(0x20010db8)
                               .be32(1);
        const bytes ext6 = builder().be16(1).be16(0x4005).be32(1).be32(0xc0000201).be32(0x80000001).be16(0).be16(60)
                               .u8(0x07).be24(20).u8(64).u8(0).be16(0x2001).be32(0x20010db8).be32(2).zeros(16).be32(7)
                               .be32(9);
        const bytes ospf3 = builder().u8(3).u8(4).be16(uint16_t(20 + lsa6.size() + ext6.size())).be32(0xc0000201)
                                .be32(0).be16(0).u8(0).u8(0).be32(2).raw(lsa6).raw(ext6);
        v.push_back({"ether-ospf6-lsu", 1,
                     ether_frame(a, b, 0x86dd, ipv6_packet(ip6("fe80::1"), ip6("ff02::5"), 89, ospf3))});
        const bytes metric = builder().be32(2560).be32(25600).be24(1500).u8(1).u8(255).u8(1).u8(0).u8(0);
        const bytes tlvs = builder().be16(1).be16(12).raw({1, 0, 1, 0, 0, 0, 0, 15}).be16(4).be16(8).raw({8, 4, 1, 2})
                               .be16(0x0102).be16(33).be32(0).raw(metric).u8(24).raw({198, 51, 100}).u8(32)
                               .raw({203, 0, 113, 1})
                               .be16(0x0103).be16(47).be32(0).be32(1).be32(2).be32(3).be32(4).be16(0).u8(9).u8(1)
                               .raw(metric).u8(16).raw({10, 1})
                               .be16(3).be16(9).u8(4).raw({192, 0, 2, 2});
        v.push_back({"ether-eigrp-update", 1,
                     v4(88, builder().u8(2).u8(1).be16(0).be32(1).be32(2).be32(1).be16(0).be16(100).raw(tlvs))});
        v.push_back({"ether-igrp-update", 1,
                     v4(9, builder().u8(0x11).u8(3).be16(100).be16(1).be16(1).be16(0).be16(0).raw({1, 2, 0})
                               .be24(100).be24(1000).be16(1500).u8(255).u8(1).u8(0).raw({10, 0, 0}).be24(200)
                               .be24(1000).be16(1500).u8(255).u8(1).u8(1))});
    }
    {
        // Routing protocols: BFD, Babel, LDP, PIM, HSRP, MSDP, RPKI-RTR.
        builder bfd;  // control packet, Up, Poll, keyed SHA1 authentication
        bfd.u8(0x20).u8(0xe4).u8(3).u8(52).be32(0x11223344).be32(0x55667788).be32(100000);
        bfd.be32(200000).be32(0).u8(4).u8(28).u8(7).u8(0).be32(5).zeros(20);
        bytes bfd_frame = eth_ipv4_udp("192.0.2.1", "192.0.2.2", 49152, 3784, bfd);
        v.push_back({"ether-udp-bfd-auth", 1, bfd_frame});
        v.push_back({"truncated-bfd-70", 1, bfd_frame, 70});
        v.push_back({"ether-udp-bfd-echo", 1,
                     eth_ipv4_udp("192.0.2.1", "192.0.2.1", 49152, 3785, builder().be32(1).be32(2))});

        builder body;  // Babel: hello with timestamp, IHU, router-id, next hop, updates, requests
        body.u8(4).u8(12).be16(0x8000).be16(9).be16(400).u8(3).u8(4).be32(77);
        body.u8(5).u8(14).u8(3).u8(0).be16(96).be16(600).raw({0, 0, 0, 0, 0, 0, 0, 1}).u8(1).u8(0);
        body.u8(6).u8(10).be16(0).be64(0x0102030405060708);
        body.u8(7).u8(6).u8(1).u8(0).raw({192, 0, 2, 1});
        body.u8(8).u8(16).u8(2).u8(0x80).u8(48).u8(0).be16(400).be16(5).be16(10).raw({0x20, 0x01, 0x0d, 0xb8, 0, 1});
        body.u8(8).u8(17).u8(2).u8(0).u8(48).u8(2).be16(400).be16(5).be16(0xffff).raw({0x0d, 0xb8, 0, 2});
        body.u8(128).u8(0);
        body.u8(9).u8(2).u8(0).u8(0);
        body.u8(10).u8(17).u8(1).u8(24).be16(3).u8(16).u8(0).be64(1).raw({198, 51, 100});
        body.u8(0).u8(1).u8(2).be16(0);
        builder babel;
        babel.u8(42).u8(2).be16(uint16_t(body.size())).raw(body.get()).u8(16).u8(4).be32(0xabcdef01);
        bytes babel_frame = eth_ipv6_udp("fe80::1", "ff02::1:6", 6696, 6696, babel);
        v.push_back({"ether-udp-babel", 1, babel_frame});
        v.push_back({"truncated-babel-120", 1, babel_frame, 120});

        builder hello;  // LDP link hello
        hello.be16(1).be16(38).raw({203, 0, 113, 1}).be16(0).be16(0x0100).be16(28).be32(1);
        hello.be16(0x0400).be16(4).be16(15).be16(0x2000).be16(0x0401).be16(4).raw({203, 0, 113, 1});
        hello.be16(0x0402).be16(4).be32(2);
        v.push_back({"ether-udp-ldp-hello", 1, eth_ipv4_udp("192.0.2.1", "224.0.0.2", 646, 646, hello)});
        builder session;  // LDP over TCP: initialization, label mapping, notification
        session.be16(1).be16(32).raw({203, 0, 113, 1}).be16(0).be16(0x0200).be16(22).be32(8);
        session.be16(0x0500).be16(14).be16(1).be16(15).u8(0).u8(0).be16(0).raw({198, 51, 100, 1}).be16(0);
        session.be16(1).be16(55).raw({203, 0, 113, 1}).be16(0).be16(0x0400).be16(45).be32(11);
        session.be16(0x0100).be16(19).u8(2).be16(1).u8(24).raw({192, 0, 2}).u8(3).be16(1).u8(4).raw({192, 0, 2, 7});
        session.u8(0x80).be16(0x8005).u8(8).be32(1).be32(100).u8(1).u8(4).be16(1500);
        session.be16(0x0200).be16(4).be32(16).be16(0x0300).be16(10).be32(0x8000000a).be32(0).be16(0);
        bytes ldp_frame = eth_ipv4_tcp("203.0.113.1", "198.51.100.1", 40000, 646, session);
        v.push_back({"ether-tcp-ldp", 1, ldp_frame});
        v.push_back({"truncated-ldp-120", 1, ldp_frame, 120});

        const ipv4 s4 = ip4("192.0.2.9"), d4 = ip4("224.0.0.13");
        builder pim_hello;
        pim_hello.u8(0x20).u8(0).be16(0).be16(1).be16(2).be16(105).be16(19).be16(4).be32(1);
        pim_hello.be16(20).be16(4).be32(0xdeadbeef).be16(2).be16(4).be16(0x8000 | 500).be16(2500);
        pim_hello.be16(24).be16(6).u8(1).u8(0).raw({10, 0, 0, 1});
        v.push_back({"ether-pim-hello", 1, ether_frame(a, b, 0x0800, ipv4_packet(s4, d4, 103, pim_hello))});
        builder join;
        join.u8(0x23).u8(0).be16(0).u8(1).u8(0).raw({192, 0, 2, 9}).u8(0).u8(1).be16(210);
        join.u8(1).u8(0).u8(0).u8(32).raw({239, 1, 1, 1}).be16(1).be16(1);
        join.u8(1).u8(0).u8(0x07).u8(32).raw({10, 0, 0, 0}).u8(1).u8(0).u8(0x04).u8(32).raw({10, 0, 0, 5});
        bytes join_frame = ether_frame(a, b, 0x0800, ipv4_packet(s4, d4, 103, join));
        v.push_back({"ether-pim-join", 1, join_frame});
        v.push_back({"truncated-pim-join-60", 1, join_frame, 60});
        builder reg;  // register carrying a UDP datagram
        reg.u8(0x21).u8(0).be16(0).be32(0);
        reg.raw(ipv4_packet(ip4("10.0.0.1"), ip4("239.1.1.1"), 17,
                            udp_datagram(addr(ip4("10.0.0.1")), addr(ip4("239.1.1.1")), 5000, 5001, bytes(8, 1))));
        v.push_back({"ether-pim-register", 1, ether_frame(a, b, 0x0800, ipv4_packet(s4, ip4("192.0.2.3"), 103, reg))});
        builder bsr;
        bsr.u8(0x24).u8(0).be16(0).be16(0x0102).u8(30).u8(64).u8(1).u8(0).raw({192, 0, 2, 1});
        bsr.u8(1).u8(0).u8(0).u8(4).raw({224, 0, 0, 0}).u8(1).u8(1).be16(0).u8(1).u8(0).raw({192, 0, 2, 3}).be16(150).u8(192).u8(0);
        v.push_back({"ether-pim-bootstrap", 1, ether_frame(a, b, 0x0800, ipv4_packet(s4, d4, 103, bsr))});

        builder hsrp1;
        hsrp1.u8(0).u8(0).u8(16).u8(3).u8(10).u8(120).u8(1).u8(0).text("cisco").zeros(3).raw({192, 0, 2, 254});
        v.push_back({"ether-udp-hsrp", 1, eth_ipv4_udp("192.0.2.2", "224.0.0.2", 1985, 1985, hsrp1)});
        builder hsrp2;
        hsrp2.u8(1).u8(40).u8(2).u8(0).u8(16).u8(4).be16(12).raw({0, 0, 0x0c, 0x9f, 0xf0, 12});
        hsrp2.be32(100).be32(3000).be32(10000).raw({192, 0, 2, 1}).zeros(12).u8(3).u8(8).text("cisco").zeros(3);
        hsrp2.u8(2).u8(4).be16(1).be16(0).u8(4).u8(28).u8(1).u8(0).be16(0).raw({192, 0, 2, 2}).be32(1).zeros(16);
        v.push_back({"ether-udp-hsrpv2", 1, eth_ipv4_udp("192.0.2.2", "224.0.0.102", 1985, 1985, hsrp2)});

        builder msdp;  // SA with one entry, SA request, keepalive
        msdp.u8(1).be16(20).u8(1).raw({192, 0, 2, 1}).zeros(3).u8(32).raw({239, 1, 2, 3}).raw({10, 0, 0, 1});
        msdp.u8(2).be16(8).u8(0).raw({239, 1, 2, 3}).u8(4).be16(3);
        v.push_back({"ether-tcp-msdp", 1, eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 639, 40001, msdp)});
        builder rtr;  // cache response, IPv4 and IPv6 prefixes, end of data, error report
        rtr.u8(1).u8(3).be16(42).be32(8);
        rtr.u8(1).u8(4).be16(0).be32(20).u8(1).u8(24).u8(24).u8(0).raw({192, 0, 2, 0}).be32(64496);
        rtr.u8(1).u8(6).be16(0).be32(32).u8(1).u8(32).u8(48).u8(0).raw(bytes(addr(ip6("2001:db8::")))).be32(64497);
        rtr.u8(1).u8(7).be16(42).be32(24).be32(9).be32(3600).be32(600).be32(7200);
        rtr.u8(1).u8(10).be16(5).be32(27).be32(8).u8(1).u8(42).be16(0).be32(8).be32(3).text("bad");
        v.push_back({"ether-tcp-rpki-rtr", 1, eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 323, 40002, rtr)});

        // RSVP, LMP, OLSR, AODV, AHCP, HNCP, CARP.
        builder obj;  // TE Path: session, hop, time values, ERO, label request, RRO, sender
        obj.be16(16).u8(1).u8(7).raw({192, 0, 2, 2}).be16(0).be16(7).raw({192, 0, 2, 1});
        obj.be16(12).u8(3).u8(1).raw({192, 0, 2, 1}).be32(0).be16(8).u8(5).u8(1).be32(30000);
        obj.be16(20).u8(20).u8(1).u8(1).u8(8).raw({10, 0, 0, 2}).u8(32).u8(0).u8(0x81).u8(8).raw({10, 0, 0, 3}).u8(32).u8(0);
        obj.be16(8).u8(19).u8(1).be16(0).be16(0x0800);
        obj.be16(16).u8(21).u8(1).u8(1).u8(8).raw({10, 0, 0, 1}).u8(32).u8(1).u8(3).u8(8).u8(1).u8(1).be32(16);
        obj.be16(12).u8(11).u8(7).raw({192, 0, 2, 1}).be16(0).be16(1).be16(12).u8(23).u8(1).u8(1).be24(5).be32(9);
        builder rsvp;
        rsvp.u8(0x11).u8(1).be16(0).u8(255).u8(0).be16(uint16_t(8 + obj.size())).raw(obj.get());
        bytes rsvp_frame = ether_frame(a, b, 0x0800, ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), 46, rsvp));
        v.push_back({"ether-rsvp-path", 1, rsvp_frame});
        v.push_back({"truncated-rsvp-80", 1, rsvp_frame, 80});
        builder bundle;
        bundle.u8(0x11).u8(10).be16(0).u8(1).u8(0).be16(uint16_t(8 + rsvp.size())).raw(rsvp.get());
        v.push_back({"ether-rsvp-bundle", 1, ether_frame(a, b, 0x0800, ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), 46, bundle))});

        builder lmp_objects;
        lmp_objects.u8(1).u8(1).be16(8).be32(5).u8(0x81).u8(5).be16(8).be32(77).u8(1).u8(2).be16(8).raw({192, 0, 2, 1});
        lmp_objects.u8(0x81).u8(6).be16(8).be16(150).be16(500).u8(1).u8(11).be16(20).u8(0).zeros(3).raw({192, 0, 2, 1}).raw({192, 0, 2, 2});
        builder lmp;
        lmp.be16(0x1000).u8(0).u8(1).be16(uint16_t(8 + lmp_objects.size())).be16(0).raw(lmp_objects.get());
        v.push_back({"ether-udp-lmp", 1, eth_ipv4_udp("192.0.2.1", "192.0.2.2", 701, 701, lmp)});

        builder olsr;
        olsr.be16(52).be16(0x0102);
        olsr.u8(1).u8(0x86).be16(24).raw({192, 0, 2, 1}).u8(1).u8(0).be16(7).be16(0).u8(0x05).u8(3).u8(0x0a).u8(0).be16(8).raw({192, 0, 2, 2});
        olsr.u8(2).u8(0x86).be16(24).raw({192, 0, 2, 1}).u8(255).u8(0).be16(8).be16(4).be16(0).raw({192, 0, 2, 2}).raw({192, 0, 2, 3});
        v.push_back({"ether-udp-olsr", 1, eth_ipv4_udp("192.0.2.1", "255.255.255.255", 698, 698, olsr)});
        builder olsr6;
        olsr6.be16(60).be16(1).u8(4).u8(0x86).be16(56).raw(bytes(16, 0)).u8(255).u8(0).be16(9);
        olsr6.raw({0x20, 0x01, 0x0d, 0xb8}).zeros(12).raw(bytes(6, 0xff)).zeros(10);
        v.push_back({"ether-udp-olsr6", 1, eth_ipv6_udp("fe80::1", "ff02::6d", 698, 698, olsr6)});

        builder rreq;
        rreq.u8(1).u8(0x40).u8(0).u8(2).be32(9).raw({10, 0, 0, 9}).be32(4).raw({10, 0, 0, 1}).be32(6).u8(1).u8(4).be32(1000);
        v.push_back({"ether-udp-aodv-rreq", 1, eth_ipv4_udp("10.0.0.1", "255.255.255.255", 654, 654, rreq)});
        builder rerr6;
        rerr6.u8(3).u8(0x80).u8(0).u8(1).raw(bytes(addr(ip6("2001:db8::5")))).be32(17);
        v.push_back({"ether-udp-aodv6-rerr", 1, eth_ipv6_udp("fe80::1", "ff02::1", 654, 654, rerr6)});

        builder ahcp_body;
        ahcp_body.u8(3).u8(4).be32(3600).u8(0).u8(9).u8(4).raw({192, 0, 2, 77}).u8(6).u8(17).raw(bytes(addr(ip6("2001:db8::")))).u8(64);
        builder ahcp;
        ahcp.u8(43).u8(1).u8(3).u8(0).be32(0xcafe0001).be16(uint16_t(ahcp_body.size())).raw(ahcp_body.get());
        v.push_back({"ether-udp-ahcp", 1, eth_ipv6_udp("fe80::1", "ff02::cca6:c0f9:e182:5359", 5359, 5359, ahcp)});

        builder inner;
        inner.be16(32).be16(6).be16(0).u8(0x12).u8(0x34).text("hn").zeros(2).be16(41).be16(4).text("rtr1");
        inner.be16(35).be16(13).be32(2).u8(3).u8(56).raw({0x20, 0x01, 0x0d, 0xb8, 0, 0, 0}).zeros(3);
        inner.be16(34).be16(17).be32(600).be32(300).u8(64).raw({0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 0}).zeros(3);
        builder hncp;
        hncp.be16(3).be16(8).be32(0x0a0b0c0d).be32(2).be16(4).be16(8).be64(0x1122334455667788);
        hncp.be16(5).be16(uint16_t(20 + inner.size())).be32(0x0a0b0c0d).be32(7).be32(1500).be64(1).raw(inner.get());
        v.push_back({"ether-udp-hncp", 1, eth_ipv6_udp("fe80::1", "ff02::11", 8231, 8231, hncp)});

        builder carp;  // protocol 112 as CARP, for -T carp
        carp.u8(0x21).u8(1).u8(100).u8(7).u8(0).u8(1).be16(0).be64(12345).zeros(20);
        ipv4_fields one_hop;
        one_hop.ttl = 255;
        v.push_back({"ether-carp", 1, ether_frame(a, b, 0x0800, ipv4_packet(ip4("192.0.2.1"), ip4("224.0.0.18"), 112, carp, one_hop))});
    }
    // EGP, minimal encapsulation, timed, wb, Auto-RP, LWAPP, BEEP, CALM FAST
    // and the MS NLB heartbeat.
    {
        const auto ip_frame = [&](uint8_t protocol, const bytes& payload) {
            return ether_frame(b, a, 0x0800, ipv4_packet(ip4("192.0.2.1"), ip4("192.0.2.2"), protocol, payload));
        };
        builder egp_update;  // source net 10/8, one interior gateway with two distances
        egp_update.u8(2).u8(1).u8(0).u8(0x81).be16(0).be16(65001).be16(7);
        egp_update.u8(1).u8(0).raw({10, 0, 0, 0}).raw({0, 0, 5}).u8(2);
        egp_update.u8(1).u8(2).raw({11}).raw({172, 16}).u8(3).u8(1).raw({192, 168, 7});
        v.push_back({"ether-egp-update", 1, ip_frame(8, egp_update)});
        builder egp_acquisition;
        egp_acquisition.u8(2).u8(3).u8(0).u8(1).be16(0).be16(65001).be16(1).be16(30).be16(120);
        v.push_back({"ether-egp-acquisition", 1, ip_frame(8, egp_acquisition)});
        builder egp_error;
        egp_error.u8(2).u8(8).u8(0).u8(1).be16(0).be16(65001).be16(2).be16(4).u8(2).u8(2).zeros(8);
        v.push_back({"ether-egp-error", 1, ip_frame(8, egp_error)});

        const bytes inner_udp = udp_datagram(addr(ip4("203.0.113.5")), addr(ip4("10.1.2.3")), 4000, 53, {0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
        builder min_encap;  // S bit set: the original source follows
        min_encap.u8(17).u8(0x80).be16(0).raw({10, 1, 2, 3}).raw({203, 0, 113, 5}).raw(inner_udp);
        v.push_back({"ether-min-encap-udp", 1, ip_frame(55, min_encap)});
        builder min_encap_nested;
        min_encap_nested.u8(55).u8(0).be16(0).raw({10, 1, 2, 3}).raw(min_encap.get());
        v.push_back({"ether-min-encap-nested", 1, ip_frame(55, min_encap_nested)});

        builder tsp;
        tsp.u8(5).u8(1).be16(11).be32(1700000000).be32(250).text("master").u8(0);
        v.push_back({"ether-udp-timed", 1, eth_ipv4_udp("192.0.2.1", "192.0.2.255", 525, 525, tsp)});

        builder wb_id;
        wb_id.raw({192, 0, 2, 1}).be32(1000).be16(1).u8(1).u8(0).be32(3).raw({192, 0, 2, 9}).be32(4);
        wb_id.be32(2).raw({192, 0, 2, 9}).be32(4).be16(1).be16(0).be32(7).be32(80).text("alice").u8(0);
        v.push_back({"ether-udp-wb-id", 1, eth_ipv4_udp("192.0.2.1", "224.2.0.1", 1025, 4567, wb_id)});
        builder wb_dop;
        wb_dop.raw({192, 0, 2, 1}).be32(1000).be16(1).u8(0).u8(0).raw({192, 0, 2, 9}).be32(4).be32(10).be32(11);
        wb_dop.be32(55).be16(12).u8(0).u8(3).zeros(4).be32(56).be16(8).u8(1).u8(9);
        v.push_back({"ether-udp-wb-dop", 1, eth_ipv4_udp("192.0.2.1", "224.2.0.1", 1025, 4567, wb_dop)});
        builder wb_prep;
        wb_prep.raw({192, 0, 2, 1}).be32(1000).be16(1).u8(7).u8(0).be32(1).be32(1).raw({192, 0, 2, 9}).be32(1).be16(1).be16(0).be32(5).be32(6);
        v.push_back({"ether-udp-wb-prep", 1, eth_ipv4_udp("192.0.2.1", "224.2.0.1", 1025, 4567, wb_prep)});

        builder auto_rp;
        auto_rp.u8(0x12).u8(2).be16(181).be32(0);
        auto_rp.raw({10, 0, 0, 1}).u8(3).u8(2).u8(0).u8(4).raw({224, 0, 0, 0}).u8(1).u8(8).raw({239, 0, 0, 0});
        auto_rp.raw({10, 0, 0, 2}).u8(1).u8(0);
        v.push_back({"ether-udp-auto-rp", 1, eth_ipv4_udp("192.0.2.1", "224.0.1.40", 496, 496, auto_rp)});

        builder lwapp_join;  // to the controller: the AP's identity first
        lwapp_join.raw({0x00, 0x0b, 0x85, 1, 2, 3}).u8(0x04).u8(0).be16(16).be16(1);
        lwapp_join.u8(3).u8(5).be16(8).be32(0x11223344).u8(39).be16(2).raw({0xab, 0xcd}).u8(1).be16(0);
        v.push_back({"ether-udp-lwapp-join", 1, eth_ipv4_udp("192.0.2.1", "192.0.2.2", 5246, 12223, lwapp_join)});
        builder lwapp_echo;
        lwapp_echo.u8(0x04).u8(0).be16(8).be16(0).u8(23).u8(6).be16(0).be32(1);
        v.push_back({"ether-udp-lwapp-echo", 1, eth_ipv4_udp("192.0.2.2", "192.0.2.1", 12223, 5246, lwapp_echo)});
        builder lwapp_data;
        lwapp_data.u8(0x08).u8(0).be16(24).be16(0).u8(0x08).u8(0x01).zeros(22);
        v.push_back({"ether-udp-lwapp-data", 1, eth_ipv4_udp("192.0.2.1", "192.0.2.2", 12222, 12222, lwapp_data)});

        const std::string beep = "RPY 1 7 * 100 3\r\nabcEND\r\nSEQ 1 103 4096\r\nANS 1 7 . 103 0 2\r\nEND\r\n";
        v.push_back({"ether-tcp-beep", 1, eth_ipv4_tcp("192.0.2.1", "192.0.2.2", 40000, 10288, bytes(beep.begin(), beep.end()))});

        v.push_back({"ether-calm-fast", 1, ether_frame(b, a, 0x1111, {0x01, 0x02, 0x03, 0x04, 0x05})});
        builder nlb;
        nlb.le32(0xc0de01bf).le32(0x210).le32(3).raw({192, 0, 2, 100}).raw({192, 0, 2, 3}).le16(3).le16(1).zeros(28);
        v.push_back({"ether-msnlb-heartbeat", 1, ether_frame(mac_addr("03:bf:c0:00:02:64"), a, 0x886f, nlb)});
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
    // NetFlow v5 and v9 and IPFIX, for -T cnfp.
    // NetFlow v5 and v9 and IPFIX, for -T cnfp.
    {
        const bytes record = builder().raw({10, 0, 0, 1, 10, 0, 0, 2, 0, 0, 0, 0}).be16(1).be16(2).be32(6)
                                 .be32(588).be32(4022).be32(6550).be16(0).be16(2048).u8(0).u8(0x12).u8(1).u8(0)
                                 .zeros(8).get();
        const bytes v5 = builder().be16(5).be16(2).be32(10000).be32(1797943388).be32(690079016).be32(1)
                             .u8(47).u8(209).be16(0).raw(record).raw(record).get();
        const bytes v9 = builder().be16(9).be16(2).be32(1000).be32(5).be32(6).be32(7)
                             .be16(0).be16(16).be16(256).be16(2).be16(4).be16(1).be16(1).be16(4)
                             .be16(256).be16(12).u8(17).be32(999).zeros(3).get();
        const bytes ipfix = builder().be16(10).be16(60).be32(1700000000).be32(1).be32(7)
                                .be16(2).be16(24).be16(300).be16(3).be16(8).be16(4).be16(0x800c).be16(2).be32(6876)
                                .be16(82).be16(65535)
                                .be16(300).be16(20).raw({192, 0, 2, 5}).be16(0x1234).u8(3).text("br0")
                                .u8(255).be16(0).zeros(1)
                                .get();
        v.push_back({"forced-udp-netflow-v5", 1, eth_ipv4_udp("203.0.113.1", "203.0.113.9", 59279, 2055, v5)});
        v.push_back({"forced-udp-netflow-v9", 1, eth_ipv4_udp("203.0.113.1", "203.0.113.9", 59280, 2055, v9)});
        v.push_back({"forced-udp-ipfix", 1, eth_ipv4_udp("203.0.113.1", "203.0.113.9", 37555, 4739, ipfix)});
    }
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
