// Writes a capture of COUNT Ethernet packets in which every kind of state
// that crosses packets is exercised, interleaved as on a real link: TCP
// connections over IPv4 and IPv6 whose relative sequence numbers depend on
// earlier segments (opened, used in both directions, closed by FIN or RST and
// opened again on the same addresses and ports with new initial sequence
// numbers), NFS calls and their replies over UDP and TCP (record marking),
// some answered long after their call and some replies to calls never seen,
// ICMP and ICMPv6 errors quoting segments of live connections, tunnels and
// VLAN tags around segments of connections that also run plain, IPv4
// fragments, IPv6 extension headers, NetFlow v9 and IPFIX templates followed
// by their data, DNS, ARP, ICMP echo, STP over LLC, a few records cut short
// by the capture length, and time stamps that mostly increase but sometimes
// repeat or go backwards.
//
// The same COUNT always gives the same bytes, and a longer capture begins
// with the packets of a shorter one. A count of each kind goes to standard
// error; the kinds overlap (a segment in a tunnel counts as TCP and as its
// tunnel).
//
// Usage: make_mixed_capture OUT.pcap COUNT
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>
#include <vector>

#include "packet_builder.h"
#include "rpc_builders.h"
#include "traffic.h"

using namespace netsift::support;
namespace tr = netsift::support::traffic;

namespace {

// What each record carries, for the counts on standard error.
enum kind {
    k_tcp4,
    k_tcp6,
    k_tcp_vlan,
    k_tcp_qinq,
    k_tcp_vxlan,
    k_tcp_gre,
    k_tcp_ipip,
    k_tcp_6in4,
    k_tcp6_ext,
    k_nfs_tcp,
    k_nfs_udp_call,
    k_nfs_udp_reply,
    k_nfs_udp_late_reply,
    k_nfs_udp_unknown_reply,
    k_fragment,
    k_icmp_error_tcp,
    k_icmp_error_udp,
    k_icmp6_error_tcp,
    k_icmp6_error_udp,
    k_icmp_echo,
    k_arp,
    k_dns,
    k_netflow9,
    k_ipfix,
    k_stp,
    k_short_caplen,
    k_count
};
const char* const kind_names[k_count] = {"tcp4",
                                         "tcp6",
                                         "tcp in 802.1Q",
                                         "tcp in QinQ",
                                         "tcp in VXLAN",
                                         "tcp in GRE",
                                         "tcp in IPv4",
                                         "tcp6 in IPv4",
                                         "tcp6 ext hdrs",
                                         "nfs over tcp",
                                         "nfs udp calls",
                                         "nfs udp replies",
                                         "nfs late replies",
                                         "nfs unknown xid",
                                         "ip fragments",
                                         "icmp err tcp",
                                         "icmp err udp",
                                         "icmp6 err tcp",
                                         "icmp6 err udp",
                                         "icmp echo",
                                         "arp",
                                         "dns",
                                         "netflow v9",
                                         "ipfix",
                                         "stp",
                                         "short caplen"};

// An IPv4 or IPv6 address, as the bytes the packet builders take.
struct address {
    bytes raw;
    bool v6() const { return raw.size() == 16; }
    ipv4 a4() const { return {raw[0], raw[1], raw[2], raw[3]}; }
    ipv6 a6() const {
        ipv6 a{};
        for (size_t i = 0; i < 16; i++) a[i] = raw[i];
        return a;
    }
};
address v4(uint32_t a) {
    return {bytes{uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)}};
}
// 2001:db8:<net>::<host> (RFC 3849).
address v6(uint16_t net, uint16_t host) {
    bytes a(16, 0);
    a[0] = 0x20, a[1] = 0x01, a[2] = 0x0d, a[3] = 0xb8;
    a[4] = uint8_t(net >> 8), a[5] = uint8_t(net);
    a[14] = uint8_t(host >> 8), a[15] = uint8_t(host);
    return {a};
}
// A locally administered MAC per address, so a host keeps one.
mac host_mac(const address& a) {
    const size_t n = a.raw.size();
    return {0x02, uint8_t(a.v6() ? 6 : 4), a.raw[n - 4], a.raw[n - 3], a.raw[n - 2], a.raw[n - 1]};
}
const mac router_mac = {0x00, 0x00, 0x5e, 0x00, 0x01, 0x01};
const mac broadcast_mac = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
const mac stp_mac = {0x01, 0x80, 0xc2, 0x00, 0x00, 0x00};

// A network-layer packet and the EtherType that carries it.
struct l3 {
    uint16_t ether_type;
    bytes packet;
};
l3 ip(const address& src, const address& dst, uint8_t protocol, const bytes& payload,
      const ipv4_fields& f = {}) {
    if (src.v6()) return {0x86dd, ipv6_packet(src.a6(), dst.a6(), protocol, payload, f.ttl)};
    return {0x0800, ipv4_packet(src.a4(), dst.a4(), protocol, payload, f)};
}
l3 udp(const address& src, const address& dst, uint16_t sport, uint16_t dport, const bytes& payload,
       const ipv4_fields& f = {}) {
    return ip(src, dst, 17, udp_datagram(src.raw, dst.raw, sport, dport, payload), f);
}

// Frames that go out back to back (a datagram's fragments).
using frames = std::vector<bytes>;

class generator {
  public:
    explicit generator(long count) : count_(count) {
        for (unsigned i = 0; i < 300; i++) {
            connection c;
            c.ipv6 = i % 5 == 4;
            c.nfs = i % 8 == 3;
            new_tuple(c);
            open(c);
            // A capture started on a busy link meets many connections mid-stream.
            if (below(100) < 40) c.phase = 3;
            conns_.push_back(c);
        }
    }

    void run(savefile_writer& out) {
        for (long i = 0; i < count_; i++) {
            record r;
            r.data = next(r);
            stamp(i, r);
            out.add(r);
        }
    }

    void report(const char* path) const {
        std::fprintf(stderr, "%s: %ld packets:", path, count_);
        for (int k = 0; k < k_count; k++)
            std::fprintf(stderr, " %s %lu%s", kind_names[k], counts_[k],
                         k + 1 < k_count ? "," : "");
        std::fprintf(stderr, "; %u TCP connections, %u of them reusing a closed one's ports\n",
                     opened_, reused_);
    }

  private:
    struct connection {
        bool ipv6 = false, nfs = false;
        address client, server;
        uint16_t client_port = 0, server_port = 0;
        uint32_t client_seq = 0, server_seq = 0;  // next sequence number of each side
        uint32_t ts = 0;
        int phase = 0;  // 0 SYN, 1 SYN-ACK, 2 ACK, 3 data, 4 FIN, 5 FIN-ACK, 6 last ACK, 7 closed
        unsigned left = 0;  // data segments before the close
        unsigned idle = 0;  // visits left before a closed connection opens again
        bool rst = false;   // this connection ends with a reset
        bool closer_client = true;
        uint32_t nfs_xid = 0;  // call awaiting its reply on this connection (0: none)
        uint32_t nfs_proc = 0;
    };

    // splitmix64: the same sequence on every platform.
    uint64_t rand() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    unsigned below(unsigned n) { return unsigned(rand() % n); }

    // Time stamps advance by up to 400 microseconds; now and then one goes
    // back by up to 50 ms, and now and then two packets share a time stamp.
    void stamp(long i, record& r) {
        if (i % 2000 == 1000) {
            micros_ -= 1000 + below(50000);
        } else if (i % 3000 != 1500) {
            micros_ += 1 + below(400);
        }
        r.seconds = uint32_t(1766500000 + micros_ / 1000000);
        r.fraction = uint32_t(micros_ % 1000000);
    }

    void count(kind k) { counts_[k]++; }
    ipv4_fields next_id() {
        ipv4_fields f;
        f.id = ip_id_++;
        return f;
    }

    void new_tuple(connection& c) {
        if (c.ipv6) {
            c.client = v6(1, uint16_t(0x100 + below(400)));
            c.server = v6(2, uint16_t(1 + below(20)));
        } else {
            c.client = v4(0x0a020000u | (2 + below(600)));
            c.server = v4((below(2) ? 0xc0000200u : 0xc6336400u) | (1 + below(20)));
        }
        static const uint16_t ports[] = {443, 80, 22, 25, 8080, 993};
        c.server_port = c.nfs ? 2049 : ports[below(6)];
        c.client_port = c.nfs ? uint16_t(600 + below(400)) : next_port_++;
        if (next_port_ > 60999) next_port_ = 32768;
    }

    void open(connection& c) {
        c.client_seq = uint32_t(rand());
        c.server_seq = uint32_t(rand());
        c.ts = uint32_t(rand() >> 40);
        c.phase = 0;
        c.left = 3 + below(40);
        c.rst = below(100) < 15;
        c.closer_client = below(2);
        c.nfs_xid = 0;
        opened_++;
    }

    // A segment of the connection with the time stamp option on every
    // segment and the handshake options on SYNs.
    l3 segment(connection& c, bool from_client, uint8_t flags, const bytes& payload,
               bool sack = false) {
        tcp_fields f;
        f.flags = flags;
        f.seq = from_client ? c.client_seq : c.server_seq;
        f.ack = (flags & ACK) ? (from_client ? c.server_seq : c.client_seq) : 0;
        f.window = uint16_t(from_client ? 64240 : 65160);
        if (flags & SYN) {
            tr::opt_mss(f.options, c.ipv6 ? 1440 : 1460);
            tr::opt_sack_permitted(f.options);
            tr::opt_timestamps(f.options, c.ts, from_client ? 0 : c.ts - 3);
            tr::opt_nop(f.options);
            tr::opt_wscale(f.options, 7);
        } else if (!(flags & RST)) {
            tr::opt_nop(f.options);
            tr::opt_nop(f.options);
            tr::opt_timestamps(f.options, c.ts + (from_client ? 0 : 7), c.ts - 2);
            if (sack) {
                const uint32_t base = from_client ? c.server_seq : c.client_seq;
                tr::opt_nop(f.options);
                tr::opt_nop(f.options);
                tr::opt_sack(f.options, {{base + 1448, base + 2896}});
            }
        }
        c.ts += 1 + below(3);
        const address& src = from_client ? c.client : c.server;
        const address& dst = from_client ? c.server : c.client;
        const uint16_t sport = from_client ? c.client_port : c.server_port;
        const uint16_t dport = from_client ? c.server_port : c.client_port;
        bytes seg = tcp_segment(src.raw, dst.raw, sport, dport, payload, f);
        if (c.ipv6 && below(100) < 12) {
            // Hop-by-Hop and Destination Options headers (RFC 8200 4.3, 4.6),
            // each padded to 8 bytes with a PadN option, before TCP.
            bytes ext =
                builder().u8(60).u8(0).raw({1, 4, 0, 0, 0, 0}).u8(6).u8(0).raw({1, 4, 0, 0, 0, 0});
            ext.insert(ext.end(), seg.begin(), seg.end());
            count(k_tcp6_ext);
            return {0x86dd, ipv6_packet(src.a6(), dst.a6(), 0, ext)};
        }
        ipv4_fields ipf;
        ipf.id = ip_id_++;
        return ip(src, dst, 6, seg, ipf);
    }

    // Frames a segment of a connection: mostly plain Ethernet, sometimes
    // behind VLAN tags or inside a tunnel, so one connection is seen both ways.
    bytes frame(const l3& p, const address& src, const address& dst) {
        const unsigned w = below(1000);
        const mac s = host_mac(src), d = host_mac(dst);
        if (w < 40) {
            count(k_tcp_vlan);
            return ether_vlan_frame(d, s, {uint16_t(0x2000 | (100 + below(4)))}, p.ether_type,
                                    p.packet);
        }
        if (w < 60) {
            // 802.1ad service tag, then the customer's 802.1Q tag.
            count(k_tcp_qinq);
            return ether_frame(d, s, 0x88a8,
                               builder()
                                   .be16(uint16_t(200 + below(2)))
                                   .be16(0x8100)
                                   .be16(uint16_t(0x4000 | (100 + below(4))))
                                   .be16(p.ether_type)
                                   .raw(p.packet));
        }
        const address tep_a = v4(0xcb007101), tep_b = v4(0xcb007102);  // 203.0.113.1, .2
        if (w < 90) {
            // RFC 7348: flags with the VNI bit, a 24-bit VNI, the inner frame.
            count(k_tcp_vxlan);
            bytes vx = builder()
                           .be32(0x08000000)
                           .be32(uint32_t(5000 + below(3)) << 8)
                           .raw(ether_frame(d, s, p.ether_type, p.packet));
            return ether_frame(router_mac, host_mac(tep_a), 0x0800,
                               udp(tep_a, tep_b, uint16_t(49152 + below(16000)), 4789, vx).packet);
        }
        if (w < 110) {
            // RFC 2784 GRE without options.
            count(k_tcp_gre);
            bytes gre = builder().be16(0).be16(p.ether_type).raw(p.packet);
            return ether_frame(router_mac, host_mac(tep_a), 0x0800,
                               ip(tep_a, tep_b, 47, gre).packet);
        }
        if (w < 130) {
            const bool inner6 = p.ether_type == 0x86dd;
            count(inner6 ? k_tcp_6in4 : k_tcp_ipip);
            return ether_frame(router_mac, host_mac(tep_a), 0x0800,
                               ip(tep_a, tep_b, inner6 ? 41 : 4, p.packet).packet);
        }
        return ether_frame(d, s, p.ether_type, p.packet);
    }

    // A data segment's payload: NFS calls and replies on port 2049, TLS
    // record headers and text elsewhere.
    bytes data_payload(connection& c, bool from_client, unsigned n) {
        if (c.server_port == 443 || c.server_port == 993) {
            bytes b = builder().u8(0x17).be16(0x0303).be16(uint16_t(n - 5));
            b.resize(n, 0xa5);
            return b;
        }
        bytes b = builder().text(from_client ? "GET /index.html HTTP/1.1\r\nHost: a.example\r\n\r\n"
                                             : "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
        b.resize(n, 'x');
        return b;
    }

    static bytes nfs_args(uint32_t proc, uint32_t xid) {
        switch (proc) {
            case 3:  // LOOKUP: directory handle and name
                return builder()
                    .raw(rpc::fh3())
                    .raw(rpc::string("file" + std::to_string(xid % 97)));
            case 6:  // READ: handle, offset, count
                return builder().raw(rpc::fh3()).be64(uint64_t(xid % 64) * 8192).be32(8192);
            default:  // GETATTR
                return rpc::fh3();
        }
    }
    static bytes nfs_results(uint32_t proc, unsigned read_bytes) {
        switch (proc) {
            case 3:  // LOOKUP3resok: object handle, its attributes, the directory's
                return builder()
                    .be32(0)
                    .raw(rpc::fh3())
                    .raw(rpc::post_op())
                    .raw(rpc::post_op(rpc::fattr3(2, 0755)));
            case 6: {  // READ3resok: attributes, count, eof, data
                bytes data(read_bytes, 0x5a);
                return builder()
                    .be32(0)
                    .raw(rpc::post_op())
                    .be32(read_bytes)
                    .be32(0)
                    .raw(rpc::opaque(data));
            }
            default:  // GETATTR3resok
                return builder().be32(0).raw(rpc::fattr3());
        }
    }

    bytes tcp_packet(connection& c) {
        const int phase = c.phase;
        bool from_client = true;
        uint8_t flags = ACK;
        bytes payload;
        bool sack = false;
        switch (phase) {
            case 0:
                flags = SYN;
                break;
            case 1:
                from_client = false;
                flags = SYN | ACK;
                break;
            case 2:
                break;
            case 3:
                if (c.nfs) {
                    // Calls and replies alternate; the record mark in front of each.
                    from_client = c.nfs_xid == 0;
                    if (from_client) {
                        c.nfs_xid = nfs_xid_++;
                        c.nfs_proc = below(3) == 0 ? 3 : below(2) ? 1 : 6;
                        payload = rpc::record(rpc::nfs_call(c.nfs_xid, 3, c.nfs_proc,
                                                            nfs_args(c.nfs_proc, c.nfs_xid)));
                    } else {
                        payload =
                            rpc::record(rpc::accepted(c.nfs_xid, nfs_results(c.nfs_proc, 512)));
                        c.nfs_xid = 0;
                    }
                    flags = PSH | ACK;
                    count(k_nfs_tcp);
                } else {
                    from_client = below(3) == 0;
                    const unsigned r = below(10);
                    if (r < 3) {
                        sack = r == 0;  // a pure ACK, some with a SACK block
                    } else {
                        payload = data_payload(c, from_client,
                                               from_client ? 40 + below(500)
                                               : r < 7     ? 1448
                                                           : 100 + below(1300));
                        flags = PSH | ACK;
                    }
                }
                if (--c.left == 0) c.phase = 4;
                break;
            case 4:
                from_client = c.closer_client;
                flags = c.rst ? RST | ACK : FIN | ACK;
                break;
            case 5:
                from_client = !c.closer_client;
                flags = FIN | ACK;
                break;
            case 6:
                from_client = c.closer_client;
                break;
        }
        l3 p = segment(c, from_client, flags, payload, sack);
        uint32_t& seq = from_client ? c.client_seq : c.server_seq;
        seq += uint32_t(payload.size()) + ((flags & (SYN | FIN)) ? 1 : 0);
        if (phase == 4 && c.rst) {
            c.phase = 7;
        } else if (phase != 3) {
            c.phase = phase + 1;
        }
        if (c.phase == 7) c.idle = 2 + below(6);
        count(c.ipv6 ? k_tcp6 : k_tcp4);

        // A long IPv4 data segment is sometimes fragmented: the first
        // fragment carries the TCP header, the last comes a few packets on.
        if (!c.ipv6 && p.ether_type == 0x0800 && payload.size() >= 600 && below(100) < 8)
            return fragments(p.packet, from_client ? c.client : c.server,
                             from_client ? c.server : c.client);
        // A few records keep only the first bytes of the frame.
        if (below(1000) < 8) {
            count(k_short_caplen);
            short_caplen_ = 14 + (c.ipv6 ? 40 : 20) + 4 + below(24);
        }
        return frame(p, from_client ? c.client : c.server, from_client ? c.server : c.client);
    }

    // Splits an IPv4 packet of header length 20 into a first fragment of
    // 512 payload bytes, which it returns framed, and the rest, which is
    // queued to come a few packets later (RFC 791 fragmentation).
    bytes fragments(const bytes& packet, const address& src, const address& dst) {
        const uint8_t protocol = packet[9];
        const uint16_t id = uint16_t(packet[4] << 8 | packet[5]);
        const bytes body(packet.begin() + 20, packet.end());
        ipv4_fields first;
        first.id = id;
        first.frag = 0x2000;  // MF, offset 0
        const bytes head(body.begin(), body.begin() + 512);
        ipv4_fields rest;
        rest.id = id;
        rest.frag = uint16_t(512 / 8);
        const bytes tail(body.begin() + 512, body.end());
        later_.emplace(index_ + 1 + below(4),
                       frames{ether_frame(host_mac(dst), host_mac(src), 0x0800,
                                          ipv4_packet(src.a4(), dst.a4(), protocol, tail, rest))});
        counts_[k_fragment] += 2;
        return ether_frame(host_mac(dst), host_mac(src), 0x0800,
                           ipv4_packet(src.a4(), dst.a4(), protocol, head, first));
    }

    connection& live_connection() {
        for (;;) {
            connection& c = conns_[below(unsigned(conns_.size()))];
            if (c.phase == 7) {
                // A closed connection opens again after a while, half the
                // time on the same addresses and ports.
                if (c.idle > 0 && --c.idle > 0) continue;
                if (below(2)) {
                    reused_++;
                } else {
                    new_tuple(c);
                }
                open(c);
            }
            return c;
        }
    }

    bytes tcp_step() {
        connection& c = live_connection();
        return tcp_packet(c);
    }

    // NFS over UDP: a call now, its reply a few packets on, some replies
    // after more than 64 other calls, some calls never answered, and now and
    // then a reply to a call that was never made.
    bytes nfs_udp_step() {
        const bool six = below(5) == 0;
        const address client =
            six ? v6(1, uint16_t(0x800 + below(8))) : v4(0x0a030000u | (10 + below(8)));
        const address server = six ? v6(2, 0x2049) : v4(0x0a030001u);
        const uint16_t port = uint16_t(700 + below(200));
        const unsigned r = below(100);
        if (r < 4) {
            count(k_nfs_udp_unknown_reply);
            return udp_frame(server, client, 2049, port,
                             rpc::accepted(0xdead0000u + below(65536), nfs_results(1, 0)));
        }
        const uint32_t xid = nfs_xid_++;
        const uint32_t proc = below(3) == 0 ? 6 : below(2) ? 1 : 3;
        count(k_nfs_udp_call);
        nfs_calls_++;
        const bytes reply = rpc::accepted(xid, nfs_results(proc, proc == 6 ? 4096 : 0));
        // A READ reply of 4096 bytes travels in IPv4 fragments over a 1500-byte link.
        frames reply_frames;
        if (!six && reply.size() > 1400) {
            const bytes dgram = udp_datagram(server.raw, client.raw, 2049, port, reply);
            ipv4_fields f;
            f.id = ip_id_++;
            f.frag = 0;
            reply_frames =
                fragments_now(ipv4_packet(server.a4(), client.a4(), 17, dgram, f), server, client);
        } else {
            reply_frames = {udp_frame(server, client, 2049, port, reply)};
        }
        if (r < 10) {
            late_.emplace(nfs_calls_ + 70 + below(40), reply_frames);
        } else if (r < 95) {
            count(k_nfs_udp_reply);
            later_.emplace(index_ + 1 + below(20), reply_frames);
        }
        return udp_frame(client, server, port, 2049,
                         rpc::nfs_call(xid, 3, proc, nfs_args(proc, xid)));
    }

    // The fragments of a datagram larger than a 1500-byte link, in order.
    frames fragments_now(const bytes& packet, const address& src, const address& dst) {
        const uint8_t protocol = packet[9];
        const uint16_t id = uint16_t(packet[4] << 8 | packet[5]);
        const bytes body(packet.begin() + 20, packet.end());
        frames out;
        for (size_t off = 0; off < body.size(); off += 1480) {
            const size_t n = body.size() - off < 1480 ? body.size() - off : 1480;
            ipv4_fields f;
            f.id = id;
            f.frag = uint16_t((off + n < body.size() ? 0x2000 : 0) | (off / 8));
            const bytes piece(body.begin() + long(off), body.begin() + long(off + n));
            out.push_back(ether_frame(host_mac(dst), host_mac(src), 0x0800,
                                      ipv4_packet(src.a4(), dst.a4(), protocol, piece, f)));
            counts_[k_fragment]++;
        }
        return out;
    }

    bytes udp_frame(const address& src, const address& dst, uint16_t sport, uint16_t dport,
                    const bytes& payload) {
        ipv4_fields f;
        f.id = ip_id_++;
        l3 p = udp(src, dst, sport, dport, payload, f);
        return ether_frame(host_mac(dst), host_mac(src), p.ether_type, p.packet);
    }

    // An ICMP or ICMPv6 error from a router on the path, quoting the next
    // segment of a live connection with its whole TCP header and the first
    // payload bytes (RFC 1812 4.3.2.3 lets a router quote that much).
    bytes icmp_error_tcp() {
        connection* cp = nullptr;
        for (int tries = 0; tries < 50 && !cp; tries++) {
            connection& c = conns_[below(unsigned(conns_.size()))];
            if (c.phase == 3) cp = &c;
        }
        if (!cp) return tcp_step();
        connection& c = *cp;
        const bool from_client = below(4) != 0;
        const uint32_t saved_ts = c.ts;
        l3 p = segment(c, from_client, PSH | ACK, data_payload(c, from_client, 300));
        c.ts = saved_ts;  // the quoted segment was lost: the next one repeats it
        const address& sender = from_client ? c.client : c.server;
        if (c.ipv6) {
            // As much of the packet as fits in the minimum MTU: all of it
            // (RFC 4443 2.4).
            const bytes& quoted = p.packet;
            const address router = v6(0xff, 1);
            static const uint8_t types[][2] = {{1, 3}, {1, 0}, {2, 0}, {3, 0}};
            const auto& t = types[below(4)];
            count(k_icmp6_error_tcp);
            return ether_frame(host_mac(sender), router_mac, 0x86dd,
                               ipv6_packet(router.a6(), sender.a6(), 58,
                                           tr::icmp6_message(router.a6(), sender.a6(), t[0], t[1],
                                                             t[0] == 2 ? 1280 : 0, quoted)));
        }
        const bytes quoted(p.packet.begin(), p.packet.begin() + 20 + 32 + 8);
        const address router = v4(0x0a0900fe);
        static const uint8_t types[][2] = {{3, 1}, {3, 4}, {3, 13}, {11, 0}};
        const auto& t = types[below(4)];
        count(k_icmp_error_tcp);
        return ether_frame(
            host_mac(sender), router_mac, 0x0800,
            ip(router, sender, 1,
               tr::icmp_message(t[0], t[1], t[1] == 4 && t[0] == 3 ? 1400 : 0, quoted), next_id())
                .packet);
    }

    // Port unreachable for a datagram, quoted whole: a DNS query to a host
    // with no resolver, or an NFS call to a host with no NFS server (whose
    // quoted call has an xid of the NFS calls in flight).
    bytes icmp_error_udp() {
        const bool six = below(4) == 0;
        const address client =
            six ? v6(1, uint16_t(0x100 + below(400))) : v4(0x0a020000u | (2 + below(600)));
        const address dead = six ? v6(0x53, 0x54) : v4(0x0a000036);
        l3 sent;
        if (below(2)) {
            const uint32_t xid = nfs_xid_ - 1 - below(8);
            sent = udp(client, dead, uint16_t(700 + below(200)), 2049,
                       rpc::nfs_call(xid, 3, 1, nfs_args(1, xid)));
        } else {
            const bytes query = tr::dns_query(uint16_t(below(65536)), "printer.example.net", 1);
            sent = udp(client, dead, uint16_t(32768 + below(20000)), 53, query);
        }
        if (six) {
            count(k_icmp6_error_udp);
            return ether_frame(
                host_mac(client), host_mac(dead), 0x86dd,
                ipv6_packet(dead.a6(), client.a6(), 58,
                            tr::icmp6_message(dead.a6(), client.a6(), 1, 4, 0, sent.packet)));
        }
        count(k_icmp_error_udp);
        return ether_frame(
            host_mac(client), host_mac(dead), 0x0800,
            ip(dead, client, 1, tr::icmp_message(3, 3, 0, sent.packet), next_id()).packet);
    }

    bytes echo_step() {
        const address host = v4(0x0a020000u | (2 + below(600)));
        const address target = v4(0xc0000200u | (1 + below(20)));
        const uint16_t id = uint16_t(0x1000 + below(16)), seq = echo_seq_++;
        const bytes data(48, uint8_t(seq));
        later_.emplace(
            index_ + 1 + below(10),
            frames{ether_frame(
                host_mac(host), router_mac, 0x0800,
                ip(target, host, 1, tr::icmp_echo(true, id, seq, data), next_id()).packet)});
        count(k_icmp_echo);
        count(k_icmp_echo);
        return ether_frame(
            router_mac, host_mac(host), 0x0800,
            ip(host, target, 1, tr::icmp_echo(false, id, seq, data), next_id()).packet);
    }

    bytes arp_step() {
        const address asker = v4(0x0a020000u | (2 + below(600)));
        const address target = v4(0x0a020000u | (2 + below(600)));
        const mac none = {0, 0, 0, 0, 0, 0};
        later_.emplace(index_ + 1 + below(5),
                       frames{ether_frame(host_mac(asker), host_mac(target), 0x0806,
                                          tr::arp_packet(2, host_mac(target), target.a4(),
                                                         host_mac(asker), asker.a4()))});
        count(k_arp);
        count(k_arp);
        return ether_frame(broadcast_mac, host_mac(asker), 0x0806,
                           tr::arp_packet(1, host_mac(asker), asker.a4(), none, target.a4()));
    }

    bytes dns_step() {
        const bool six = below(5) == 0;
        const address client =
            six ? v6(1, uint16_t(0x100 + below(400))) : v4(0x0a020000u | (2 + below(600)));
        const address resolver = six ? v6(0x53, 0x53) : v4(0x0a000035);
        const uint16_t id = dns_id_++, port = uint16_t(32768 + below(20000));
        static const char* const names[] = {"www.example.com", "mail.example.org",
                                            "cdn.example.net", "ntp.example.com"};
        const std::string name = names[below(4)];
        const uint16_t qtype = below(3) == 0 ? 28 : 1;
        const bytes answer =
            qtype == 28 ? v6(0x99, uint16_t(below(65536))).raw : v4(0xc0000200u | below(256)).raw;
        later_.emplace(index_ + 1 + below(8),
                       frames{udp_frame(resolver, client, 53, port,
                                        tr::dns_response(id, name, qtype, {answer}))});
        count(k_dns);
        count(k_dns);
        return udp_frame(client, resolver, port, 53, tr::dns_query(id, name, qtype));
    }

    // One exporter's NetFlow v9 (RFC 3954) and IPFIX (RFC 7011) packets: a
    // template now and then, data records in between that decode only once
    // their template is known. The very first data packets come before any
    // template.
    bytes flow_step() {
        const address exporter = v4(0x0a090002), collector = v4(0x0a090003);
        const bool ipfix = below(2);
        const bool with_template = (ipfix ? ipfix_sent_ : v9_sent_) % 25 == 3;
        const uint32_t uptime = uint32_t(micros_ / 1000),
                       now = uint32_t(1766500000 + micros_ / 1000000);
        // Source and destination address, ports, protocol, octets, packets.
        static const uint16_t fields[][2] = {{8, 4}, {12, 4}, {7, 2}, {11, 2},
                                             {4, 1}, {1, 4},  {2, 4}};
        builder set;
        if (with_template) {
            set.be16(ipfix ? 2 : 0).be16(uint16_t(4 + 4 + 4 * 7)).be16(256).be16(7);
            for (const auto& f : fields) set.be16(f[0]).be16(f[1]);
        }
        const unsigned records = 1 + below(4);
        builder data;
        for (unsigned i = 0; i < records; i++) {
            data.be32(0x0a020000u | (2 + below(600))).be32(0xc0000200u | (1 + below(20)));
            data.be16(uint16_t(32768 + below(20000)))
                .be16(443)
                .u8(6)
                .be32(1000 + below(100000))
                .be32(1 + below(100));
        }
        while (data.size() % 4) data.u8(0);
        set.be16(256).be16(uint16_t(4 + data.size())).raw(data.get());
        builder msg;
        if (ipfix) {
            msg.be16(10).be16(uint16_t(16 + set.size())).be32(now).be32(ipfix_seq_).be32(7);
            ipfix_seq_ += records;
            ipfix_sent_++;
            count(k_ipfix);
        } else {
            msg.be16(9)
                .be16(uint16_t((with_template ? 1 : 0) + records))
                .be32(uptime)
                .be32(now)
                .be32(v9_sent_++)
                .be32(7);
            count(k_netflow9);
        }
        msg.raw(set.get());
        return udp_frame(exporter, collector, 50000, ipfix ? 4739 : 2055, msg);
    }

    // An IEEE 802.1D configuration BPDU over LLC (SAPs 0x42) in an 802.3
    // frame, padded to the Ethernet minimum.
    bytes stp_step() {
        builder b;
        b.u8(0x42).u8(0x42).u8(0x03);
        b.be16(0).u8(0).u8(0).u8(stp_tc_++ % 16 == 0 ? 0x01 : 0x00);
        b.be16(0x8000).raw({0x00, 0x1b, 0x21, 0x00, 0x00, 0x01}).be32(4);
        b.be16(0x8000).raw({0x00, 0x1b, 0x21, 0x00, 0x00, 0x02}).be16(0x8002);
        b.be16(256).be16(20 * 256).be16(2 * 256).be16(15 * 256);
        const uint16_t length = uint16_t(b.size());
        bytes payload = b;
        payload.resize(46, 0);
        count(k_stp);
        return ether_frame(stp_mac, {0x00, 0x1b, 0x21, 0x00, 0x00, 0x02}, length, payload);
    }

    bytes next(record& r) {
        index_++;
        // Fragments follow their first without a gap, then replies and
        // other packets that were due.
        if (!fragment_tail_.empty()) {
            bytes f = fragment_tail_.front();
            fragment_tail_.erase(fragment_tail_.begin());
            return f;
        }
        while (!late_.empty() && late_.begin()->first <= nfs_calls_) {
            later_.emplace(index_, late_.begin()->second);
            late_.erase(late_.begin());
            count(k_nfs_udp_late_reply);
        }
        if (!later_.empty() && later_.begin()->first <= index_) {
            frames f = later_.begin()->second;
            later_.erase(later_.begin());
            fragment_tail_.assign(f.begin() + 1, f.end());
            return f.front();
        }
        const unsigned w = below(1000);
        short_caplen_ = 0;
        bytes f = w < 640   ? tcp_step()
                  : w < 720 ? nfs_udp_step()
                  : w < 760 ? icmp_error_tcp()
                  : w < 775 ? icmp_error_udp()
                  : w < 800 ? echo_step()
                  : w < 825 ? arp_step()
                  : w < 875 ? dns_step()
                  : w < 895 ? flow_step()
                  : w < 905 ? stp_step()
                            : tcp_step();
        if (short_caplen_) r.caplen = short_caplen_;
        return f;
    }

    long count_;
    uint64_t state_ = 0x6d69786564ull;
    std::vector<connection> conns_;
    unsigned long counts_[k_count] = {};
    long index_ = 0;
    long long micros_ = 0;
    uint16_t next_port_ = 32768;
    uint16_t ip_id_ = 1;
    uint32_t nfs_xid_ = 0x5a000001;
    unsigned long nfs_calls_ = 0;
    uint16_t echo_seq_ = 1, dns_id_ = 1;
    uint32_t ipfix_seq_ = 0, v9_sent_ = 0, ipfix_sent_ = 0;
    unsigned stp_tc_ = 0;
    unsigned opened_ = 0, reused_ = 0;
    uint32_t short_caplen_ = 0;
    // Packets due at a packet index, and NFS replies due after a number of calls.
    std::multimap<long, frames> later_;
    std::multimap<unsigned long, frames> late_;
    std::vector<bytes> fragment_tail_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_mixed_capture OUT.pcap COUNT\n");
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    if (count <= 0) {
        std::fprintf(stderr, "make_mixed_capture: COUNT must be a positive number\n");
        return 2;
    }
    try {
        savefile_writer out(argv[1], 1 /* DLT_EN10MB */);
        generator g(count);
        g.run(out);
        out.close();
        g.report(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_mixed_capture: %s\n", e.what());
        return 1;
    }
    return 0;
}
