#include "traffic.h"

#include <cstring>

namespace netsift::support::traffic {

bytes icmp_message(uint8_t type, uint8_t code, uint32_t rest_of_header, const bytes& body) {
    builder b;
    b.u8(type).u8(code).be16(0).be32(rest_of_header).raw(body);
    bytes m = b;
    b.put_be16(2, inet_sum({&m}));
    return b;
}

bytes icmp_echo(bool reply, uint16_t id, uint16_t seq, const bytes& data) {
    return icmp_message(reply ? 0 : 8, 0, uint32_t(id) << 16 | seq, data);
}

bytes icmp6_message(const ipv6& src, const ipv6& dst, uint8_t type, uint8_t code,
                    uint32_t rest_of_header, const bytes& body) {
    builder b;
    b.u8(type).u8(code).be16(0).be32(rest_of_header).raw(body);
    bytes m = b;
    builder ph;  // RFC 8200 section 8.1 pseudo-header, next header 58
    ph.raw(addr(src)).raw(addr(dst)).be32(uint32_t(m.size())).zeros(3).u8(58);
    bytes phb = ph;
    b.put_be16(2, inet_sum({&phb, &m}));
    return b;
}

bytes arp_packet(uint16_t op, const mac& sha, const ipv4& spa, const mac& tha, const ipv4& tpa) {
    builder b;
    b.be16(1).be16(0x0800).u8(6).u8(4).be16(op);
    b.raw(bytes(sha.begin(), sha.end())).raw(addr(spa));
    b.raw(bytes(tha.begin(), tha.end())).raw(addr(tpa));
    return b;
}

static void dns_name(builder& b, const std::string& name) {
    size_t start = 0;
    while (start < name.size()) {
        size_t dot = name.find('.', start);
        if (dot == std::string::npos) dot = name.size();
        b.u8(uint8_t(dot - start)).text(name.substr(start, dot - start));
        start = dot + 1;
    }
    b.u8(0);
}

bytes dns_query(uint16_t id, const std::string& name, uint16_t qtype) {
    builder b;
    b.be16(id).be16(0x0100).be16(1).be16(0).be16(0).be16(0);  // RD, one question
    dns_name(b, name);
    b.be16(qtype).be16(1);
    return b;
}

bytes dns_response(uint16_t id, const std::string& name, uint16_t qtype,
                   const std::vector<bytes>& answers, uint32_t ttl) {
    builder b;
    b.be16(id).be16(0x8180).be16(1).be16(uint16_t(answers.size())).be16(0).be16(0);
    dns_name(b, name);
    b.be16(qtype).be16(1);
    for (const bytes& a : answers) {
        b.be16(0xc00c).be16(qtype).be16(1).be32(ttl).be16(uint16_t(a.size())).raw(a);
    }
    return b;
}

void opt_nop(bytes& out) {
    out.push_back(1);
}
void opt_mss(bytes& out, uint16_t mss) {
    out.insert(out.end(), {2, 4, uint8_t(mss >> 8), uint8_t(mss)});
}
void opt_wscale(bytes& out, uint8_t shift) {
    out.insert(out.end(), {3, 3, shift});
}
void opt_sack_permitted(bytes& out) {
    out.insert(out.end(), {4, 2});
}
void opt_timestamps(bytes& out, uint32_t value, uint32_t echo) {
    builder b;
    b.u8(8).u8(10).be32(value).be32(echo);
    out.insert(out.end(), b.get().begin(), b.get().end());
}
void opt_sack(bytes& out, const std::vector<std::pair<uint32_t, uint32_t>>& blocks) {
    builder b;
    b.u8(5).u8(uint8_t(2 + 8 * blocks.size()));
    for (auto [left, right] : blocks) b.be32(left).be32(right);
    out.insert(out.end(), b.get().begin(), b.get().end());
}
void pad4(bytes& out) {
    while (out.size() % 4) out.push_back(1);
}

static const mac ether_a = {0x00, 0x1b, 0x21, 0x3c, 0x4d, 0x5e};
static const mac ether_b = {0x00, 0x16, 0x3e, 0x01, 0x02, 0x03};

bytes eth_ipv6_tcp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                   const bytes& payload, const tcp_fields& f) {
    ipv6 s = ip6(src), d = ip6(dst);
    return ether_frame(
        ether_b, ether_a, 0x86dd,
        ipv6_packet(s, d, 6, tcp_segment(addr(s), addr(d), sport, dport, payload, f)));
}

bytes eth_ipv6_udp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                   const bytes& payload) {
    ipv6 s = ip6(src), d = ip6(dst);
    return ether_frame(
        ether_b, ether_a, 0x86dd,
        ipv6_packet(s, d, 17, udp_datagram(addr(s), addr(d), sport, dport, payload)));
}

// ---- the mixed generator ----

static ipv4 v4(uint32_t a) {
    return {uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
}
// Locally administered MAC derived from an IPv4 address, so a host keeps one.
static mac host_mac(uint32_t a) {
    return {0x02, 0x00, uint8_t(a >> 24), uint8_t(a >> 16), uint8_t(a >> 8), uint8_t(a)};
}
static const mac router_mac = {0x00, 0x00, 0x5e, 0x00, 0x01, 0x01};
static const mac broadcast_mac = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
static const uint32_t resolver = 0x0a000035;  // 10.0.0.53
static const uint32_t gateway = 0x0a010001;   // 10.1.0.1

// 2001:db8:<net>::<host>, RFC 3849 documentation space.
static ipv6 v6(uint16_t net, uint32_t host) {
    ipv6 a{};
    a[0] = 0x20, a[1] = 0x01, a[2] = 0x0d, a[3] = 0xb8;
    a[4] = uint8_t(net >> 8), a[5] = uint8_t(net);
    a[12] = uint8_t(host >> 24), a[13] = uint8_t(host >> 16), a[14] = uint8_t(host >> 8),
    a[15] = uint8_t(host);
    return a;
}

mixed_traffic::mixed_traffic(uint64_t seed, unsigned connection_slots)
    : state_(seed * 0x9e3779b97f4a7c15ull + 1), slots_(connection_slots) {
    for (connection& c : slots_) {
        open(c);
        // As in a capture started on a busy link, most connections are
        // already established: their first packets are mid-stream.
        if (below(100) < 80) {
            c.phase = 3;
            c.client_spoke = c.server_spoke = true;
        }
    }
}

// splitmix64: fixed across platforms, unlike the standard distributions.
uint64_t mixed_traffic::rand() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void mixed_traffic::open(connection& c) {
    c.client = 0x0a010000 | (2 + below(4000));                                   // 10.1.0.2 and up
    static const uint32_t server_nets[] = {0xc0000200, 0xc6336400, 0xcb007100};  // RFC 5737
    c.server = server_nets[below(3)] | (1 + below(40));
    unsigned p = below(100);
    c.server_port = p < 62 ? 443 : p < 82 ? 80 : p < 87 ? 22 : p < 90 ? 25 : p < 96 ? 8080 : 993;
    c.client_port = next_port_;
    next_port_ = next_port_ >= 60999 ? 32768 : uint16_t(next_port_ + 1);
    c.client_seq = uint32_t(rand());
    c.server_seq = uint32_t(rand());
    c.client_ts = uint32_t(rand() >> 40);
    c.server_ts = uint32_t(rand() >> 40);
    c.phase = 0;
    c.left = 10 + below(600);
    c.ipv6 = below(100) < 5;
    c.client_spoke = c.server_spoke = false;
    started_++;
}

bytes mixed_traffic::payload(unsigned n, uint16_t port, bool from_client, bool first) {
    bytes out;
    out.reserve(n);
    if (first && (port == 80 || port == 8080)) {
        char text[256];
        int len =
            from_client
                ? std::snprintf(text, sizeof text,
                                "GET /static/asset-%u.js HTTP/1.1\r\nHost: www.example.com\r\n"
                                "User-Agent: bench/1.0\r\nAccept: */*\r\n\r\n",
                                below(100000))
                : std::snprintf(text, sizeof text,
                                "HTTP/1.1 200 OK\r\nContent-Type: application/javascript\r\n"
                                "Content-Length: %u\r\n\r\n",
                                10000 + below(900000));
        out.insert(out.end(), text, text + (unsigned(len) < n ? unsigned(len) : n));
    } else if (port == 443 || port == 993) {
        // A TLS 1.2 application-data record header, as on a real HTTPS stream.
        const uint8_t rec[5] = {0x17, 0x03, 0x03, uint8_t((n - 5) >> 8), uint8_t(n - 5)};
        out.insert(out.end(), rec, rec + (n < 5 ? n : 5));
    } else if (first && port == 25 && !from_client) {
        const char* banner = "220 mail.example.com ESMTP ready\r\n";
        out.insert(out.end(), banner, banner + std::min<size_t>(n, std::strlen(banner)));
    }
    while (out.size() < n) {
        uint64_t r = rand();
        for (int i = 0; i < 8 && out.size() < n; i++, r >>= 8) out.push_back(uint8_t(r));
    }
    return out;
}

bytes mixed_traffic::tcp_frame(connection& c) {
    bool from_client = true;
    tcp_fields f;
    bytes opts;
    unsigned n = 0;
    bool first = false;
    switch (c.phase) {
        case 0:
        case 1:
            from_client = c.phase == 0;
            f.flags = from_client ? SYN : SYN | ACK;
            opt_mss(opts, 1460);
            opt_sack_permitted(opts);
            opt_timestamps(opts, from_client ? c.client_ts : c.server_ts,
                           from_client ? 0 : c.client_ts);
            opt_nop(opts);
            opt_wscale(opts, 7);
            break;
        case 3: {
            unsigned d = below(100);
            from_client = d >= 70;
            if (from_client && d < 85) {
                n = 0;  // a pure ACK of the download
            } else if (from_client) {
                n = 20 + below(580);
                first = !c.client_spoke;
                c.client_spoke = true;
            } else {
                n = below(100) < 65 ? 1448 : 1 + below(1448);
                first = !c.server_spoke;
                c.server_spoke = true;
            }
            f.flags = n ? PSH | ACK : ACK;
            break;
        }
        case 4:
        case 5:
            from_client = c.phase == 4;
            f.flags = FIN | ACK;
            break;
        default:
            from_client = c.phase != 1;
            f.flags = ACK;
            break;
    }
    if (c.phase >= 2) {
        opt_nop(opts);
        opt_nop(opts);
        opt_timestamps(opts, from_client ? c.client_ts : c.server_ts,
                       from_client ? c.server_ts : c.client_ts);
        if (from_client && n == 0 && c.phase == 3 && below(100) < 8) {
            // RFC 2018: a hole in the download, one block past it.
            opt_nop(opts);
            opt_nop(opts);
            opt_sack(opts, {{c.server_seq + 1448, c.server_seq + 2896}});
        }
    }
    pad4(opts);
    f.options = opts;
    f.seq = from_client ? c.client_seq : c.server_seq;
    f.ack = f.flags & ACK ? (from_client ? c.server_seq : c.client_seq) : 0;
    f.window = uint16_t(from_client ? 502 + below(40) : 235 + below(20));
    bytes data = payload(n, c.server_port, from_client, first);

    uint32_t& seq = from_client ? c.client_seq : c.server_seq;
    seq += n + ((f.flags & (SYN | FIN)) ? 1 : 0);
    (from_client ? c.client_ts : c.server_ts) += 1 + below(3);

    const uint16_t sport = from_client ? c.client_port : c.server_port;
    const uint16_t dport = from_client ? c.server_port : c.client_port;
    bytes frame;
    const mac& cm = host_mac(c.client);
    if (c.ipv6) {
        ipv6 s = from_client ? v6(1, c.client) : v6(2, c.server);
        ipv6 d = from_client ? v6(2, c.server) : v6(1, c.client);
        frame =
            ether_frame(from_client ? router_mac : cm, from_client ? cm : router_mac, 0x86dd,
                        ipv6_packet(s, d, 6, tcp_segment(addr(s), addr(d), sport, dport, data, f)));
    } else {
        ipv4 s = v4(from_client ? c.client : c.server), d = v4(from_client ? c.server : c.client);
        ipv4_fields ip;
        ip.id = uint16_t(rand());
        ip.ttl = from_client ? 64 : 52;
        frame = ether_frame(
            from_client ? router_mac : cm, from_client ? cm : router_mac, 0x0800,
            ipv4_packet(s, d, 6, tcp_segment(addr(s), addr(d), sport, dport, data, f), ip));
    }

    if (c.phase == 3) {
        if (--c.left == 0) c.phase = 4;
    } else if (c.phase == 6) {
        open(c);
    } else {
        c.phase++;
    }
    return frame;
}

bytes mixed_traffic::dns_frame(bool v6_transport) {
    static const char* const domains[] = {"example.com",     "example.net",      "example.org",
                                          "cdn.example.com", "mail.example.net", "api.example.org"};
    static const char* const hosts[] = {"www", "static", "img", "login", "ntp", "update", "edge"};
    bool response = dns_pending_;
    if (!response) {
        dns_host_ = 0x0a010000 | (2 + below(4000));
        pending_name_ =
            std::string(hosts[below(7)]) + std::to_string(below(50)) + "." + domains[below(6)];
        pending_qtype_ = below(100) < 75 ? 1 : 28;
        pending_v6_ = v6_transport;
        dns_id_++;
    }
    dns_pending_ = !response;
    bytes msg;
    if (response) {
        std::vector<bytes> answers;
        unsigned count = 1 + below(3);
        for (unsigned i = 0; i < count; i++) {
            if (pending_qtype_ == 1) {
                ipv4 a = v4(0xcb007100 | (1 + below(200)));
                answers.push_back(addr(a));
            } else {
                answers.push_back(addr(v6(3, 1 + below(200))));
            }
        }
        msg = dns_response(dns_id_, pending_name_, pending_qtype_, answers, 60 + below(3600));
    } else {
        msg = dns_query(dns_id_, pending_name_, pending_qtype_);
    }
    const uint16_t client_port = uint16_t(40000 + (dns_id_ % 20000));
    const uint16_t sport = response ? 53 : client_port, dport = response ? client_port : 53;
    const mac cm = host_mac(dns_host_);
    if (pending_v6_) {
        ipv6 c = v6(1, dns_host_), r = v6(1, 53);
        ipv6 s = response ? r : c, d = response ? c : r;
        return ether_frame(
            response ? cm : router_mac, response ? router_mac : cm, 0x86dd,
            ipv6_packet(s, d, 17, udp_datagram(addr(s), addr(d), sport, dport, msg)));
    }
    ipv4 c = v4(dns_host_), r = v4(resolver);
    ipv4 s = response ? r : c, d = response ? c : r;
    ipv4_fields ip;
    ip.id = uint16_t(rand());
    ip.frag = 0;
    return ether_frame(
        response ? cm : router_mac, response ? router_mac : cm, 0x0800,
        ipv4_packet(s, d, 17, udp_datagram(addr(s), addr(d), sport, dport, msg), ip));
}

bytes mixed_traffic::icmp_frame() {
    const uint32_t client = 0x0a010000 | (2 + below(4000));
    const uint32_t server = 0xc0000200 | (1 + below(40));
    const mac cm = host_mac(client);
    ipv4_fields ip;
    ip.id = uint16_t(rand());
    if (!icmp_pending_ && below(8) == 0) {
        // Port unreachable for a UDP datagram: the original IP header and 8
        // bytes of its payload (RFC 792).
        ipv4 s = v4(client), d = v4(server);
        bytes inner =
            ipv4_packet(s, d, 17, udp_datagram(addr(s), addr(d), 45000, 33434, bytes(32, 0)));
        inner.resize(28);
        return ether_frame(cm, router_mac, 0x0800,
                           ipv4_packet(d, s, 1, icmp_message(3, 3, 0, inner), ip));
    }
    bool reply = icmp_pending_;
    icmp_pending_ = !reply;
    if (!reply) {
        icmp_host_ = client;
        icmp_seq_++;
    }
    bytes data(56);
    for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i);
    ipv4 c = v4(icmp_host_), s = v4(server);
    const mac pm = host_mac(icmp_host_);
    return ether_frame(reply ? pm : router_mac, reply ? router_mac : pm, 0x0800,
                       ipv4_packet(reply ? s : c, reply ? c : s, 1,
                                   icmp_echo(reply, 0x1234, icmp_seq_, data), ip));
}

bytes mixed_traffic::arp_frame() {
    bool reply = arp_pending_;
    arp_pending_ = !reply;
    if (!reply) {
        arp_host_ = 0x0a010000 | (2 + below(4000));
        const mac cm = host_mac(arp_host_);
        return ether_frame(broadcast_mac, cm, 0x0806,
                           arp_packet(1, cm, v4(arp_host_), mac{}, v4(gateway)));
    }
    const mac cm = host_mac(arp_host_);
    bytes frame = ether_frame(cm, router_mac, 0x0806,
                              arp_packet(2, router_mac, v4(gateway), cm, v4(arp_host_)));
    frame.resize(60, 0);  // padded to the Ethernet minimum, as on the wire
    return frame;
}

bytes mixed_traffic::icmp6_frame() {
    const uint32_t host = 2 + below(4000);
    ipv6 h = v6(1, host), r = v6(1, 1);
    const mac hm = host_mac(0x0a010000 | host);
    if (below(4) == 0) {
        // Neighbor solicitation for the router, with our link-layer address.
        builder body;
        body.raw(addr(r)).u8(1).u8(1).raw(bytes(hm.begin(), hm.end()));
        ipv6 solicited = ip6("ff02::1:ff00:1");
        mac mcast = {0x33, 0x33, 0xff, 0x00, 0x00, 0x01};
        return ether_frame(
            mcast, hm, 0x86dd,
            ipv6_packet(h, solicited, 58, icmp6_message(h, solicited, 135, 0, 0, body), 255));
    }
    bool reply = icmp6_pending_;
    icmp6_pending_ = !reply;
    bytes data(32, 0x61);
    ipv6 s = reply ? r : h, d = reply ? h : r;
    return ether_frame(
        reply ? hm : router_mac, reply ? router_mac : hm, 0x86dd,
        ipv6_packet(s, d, 58,
                    icmp6_message(s, d, reply ? 129 : 128, 0, 0x00420000u | icmp_seq_, data)));
}

record mixed_traffic::next(kind* what) {
    micros_ += 1 + below(120);
    if (micros_ >= 1000000) {
        seconds_ += micros_ / 1000000;
        micros_ %= 1000000;
    }
    record r;
    r.seconds = seconds_;
    r.fraction = micros_;
    unsigned roll = below(1000);
    kind k;
    if (roll < 880) {
        connection& c = slots_[below(unsigned(slots_.size()))];
        k = c.ipv6 ? kind::tcp6 : kind::tcp4;
        r.data = tcp_frame(c);
    } else if (roll < 940) {
        // A pending query is always answered next, on the same transport.
        bool v6_transport = dns_pending_ ? pending_v6_ : below(10) == 0;
        k = v6_transport ? kind::udp6 : kind::dns4;
        r.data = dns_frame(v6_transport);
    } else if (roll < 970) {
        k = kind::icmp4;
        r.data = icmp_frame();
    } else if (roll < 990) {
        k = kind::arp;
        r.data = arp_frame();
    } else {
        k = kind::icmp6;
        r.data = icmp6_frame();
    }
    if (what) *what = k;
    return r;
}

}  // namespace netsift::support::traffic
