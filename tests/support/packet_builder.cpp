#include "packet_builder.h"

#include <arpa/inet.h>

#include <cstring>
#include <stdexcept>

namespace netsift::support {

uint16_t inet_sum(std::initializer_list<const bytes*> parts) {
    uint32_t sum = 0;
    bytes all;
    for (const bytes* p : parts) all.insert(all.end(), p->begin(), p->end());
    for (size_t i = 0; i + 1 < all.size(); i += 2) sum += uint32_t(all[i] << 8 | all[i + 1]);
    if (all.size() % 2) sum += uint32_t(all.back() << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return uint16_t(~sum);
}

ipv4 ip4(const char* dotted) {
    ipv4 a{};
    if (inet_pton(AF_INET, dotted, a.data()) != 1) throw std::invalid_argument(dotted);
    return a;
}

ipv6 ip6(const char* text) {
    ipv6 a{};
    if (inet_pton(AF_INET6, text, a.data()) != 1) throw std::invalid_argument(text);
    return a;
}

mac mac_addr(const char* s) {
    mac m{};
    unsigned v[6];
    if (std::sscanf(s, "%x:%x:%x:%x:%x:%x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        throw std::invalid_argument(s);
    for (int i = 0; i < 6; i++) m[i] = uint8_t(v[i]);
    return m;
}

bytes ether_frame(const mac& dst, const mac& src, uint16_t ether_type, const bytes& payload) {
    builder b;
    b.raw(bytes(dst.begin(), dst.end())).raw(bytes(src.begin(), src.end())).be16(ether_type).raw(payload);
    return b;
}

bytes ether_vlan_frame(const mac& dst, const mac& src, std::initializer_list<uint16_t> tcis,
                       uint16_t ether_type, const bytes& payload) {
    builder b;
    b.raw(bytes(dst.begin(), dst.end())).raw(bytes(src.begin(), src.end()));
    for (uint16_t tci : tcis) b.be16(0x8100).be16(tci);
    b.be16(ether_type).raw(payload);
    return b;
}

bytes ipv4_packet(const ipv4& src, const ipv4& dst, uint8_t protocol, const bytes& payload,
                  const ipv4_fields& f) {
    const size_t hlen = 20 + f.options.size();
    builder h;
    h.u8(uint8_t(0x40 | (hlen / 4))).u8(f.tos).be16(uint16_t(hlen + payload.size())).be16(f.id)
        .be16(f.frag).u8(f.ttl).u8(protocol).be16(0).raw(addr(src)).raw(addr(dst)).raw(f.options);
    bytes hb = h;
    uint16_t ck = inet_sum({&hb});
    if (f.bad_checksum) ck ^= 0x5a5a;
    h.put_be16(10, ck);
    h.raw(payload);
    return h;
}

bytes ipv6_packet(const ipv6& src, const ipv6& dst, uint8_t next_header, const bytes& payload,
                  uint8_t hop_limit) {
    builder h;
    h.be32(0x60000000).be16(uint16_t(payload.size())).u8(next_header).u8(hop_limit)
        .raw(addr(src)).raw(addr(dst)).raw(payload);
    return h;
}

static bytes pseudo_header(const bytes& s, const bytes& d, uint8_t proto, size_t len) {
    builder p;
    if (s.size() == 4) {
        p.raw(s).raw(d).u8(0).u8(proto).be16(uint16_t(len));
    } else {
        p.raw(s).raw(d).be32(uint32_t(len)).zeros(3).u8(proto);
    }
    return p;
}

bytes tcp_segment(const bytes& s, const bytes& d, uint16_t sport, uint16_t dport,
                  const bytes& payload, const tcp_fields& f) {
    const size_t hlen = 20 + f.options.size();
    builder t;
    t.be16(sport).be16(dport).be32(f.seq).be32(f.ack).u8(uint8_t((hlen / 4) << 4)).u8(f.flags)
        .be16(f.window).be16(0).be16(f.urgent).raw(f.options).raw(payload);
    bytes tb = t;
    bytes ph = pseudo_header(s, d, 6, tb.size());
    uint16_t ck = inet_sum({&ph, &tb});
    if (f.bad_checksum) ck ^= 0x1234;
    t.put_be16(16, ck);
    return t;
}

bytes udp_datagram(const bytes& s, const bytes& d, uint16_t sport, uint16_t dport,
                   const bytes& payload, bool zero_checksum, bool bad_checksum) {
    builder u;
    u.be16(sport).be16(dport).be16(uint16_t(8 + payload.size())).be16(0).raw(payload);
    if (!zero_checksum) {
        bytes ub = u;
        bytes ph = pseudo_header(s, d, 17, ub.size());
        uint16_t ck = inet_sum({&ph, &ub});
        if (ck == 0) ck = 0xffff;
        if (bad_checksum) ck ^= 0x1234;
        u.put_be16(6, ck);
    }
    return u;
}

static const mac host_a = {0x00, 0x1b, 0x21, 0x3c, 0x4d, 0x5e};
static const mac host_b = {0x00, 0x16, 0x3e, 0x01, 0x02, 0x03};

bytes eth_ipv4_tcp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                   const bytes& payload, const tcp_fields& f) {
    ipv4 s = ip4(src), d = ip4(dst);
    return ether_frame(host_b, host_a, 0x0800,
                       ipv4_packet(s, d, 6, tcp_segment(addr(s), addr(d), sport, dport, payload, f)));
}

bytes eth_ipv4_udp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                   const bytes& payload) {
    ipv4 s = ip4(src), d = ip4(dst);
    return ether_frame(host_b, host_a, 0x0800,
                       ipv4_packet(s, d, 17, udp_datagram(addr(s), addr(d), sport, dport, payload)));
}

savefile_writer::savefile_writer(const std::string& path, int link_type, uint32_t snaplen,
                                 bool nanosecond) {
    f_ = path == "-" ? stdout : std::fopen(path.c_str(), "wb");
    if (!f_) throw std::runtime_error("cannot create " + path);
    // Large captures (the benchmark's) are written through a 1 MiB buffer:
    // with stdio's 4 KiB one, reading the file back cost twice the kernel time.
    if (f_ != stdout) {
        buffer_.reset(new char[1 << 20]);
        std::setvbuf(f_, buffer_.get(), _IOFBF, 1 << 20);
    }
    struct {
        uint32_t magic;
        uint16_t major, minor;
        int32_t zone;
        uint32_t sigfigs, snaplen, link_type;
    } hdr = {nanosecond ? 0xa1b23c4du : 0xa1b2c3d4u, 2, 4, 0, 0, snaplen, uint32_t(link_type)};
    std::fwrite(&hdr, sizeof hdr, 1, f_);
}

savefile_writer::~savefile_writer() { close(); }

void savefile_writer::add(const record& r) {
    uint32_t caplen = r.caplen ? r.caplen : uint32_t(r.data.size());
    if (caplen > r.data.size()) caplen = uint32_t(r.data.size());
    uint32_t hdr[4] = {r.seconds, r.fraction, caplen, r.wire_length ? r.wire_length : uint32_t(r.data.size())};
    std::fwrite(hdr, sizeof hdr, 1, f_);
    std::fwrite(r.data.data(), 1, caplen, f_);
}

void savefile_writer::close() {
    if (f_ && f_ != stdout) std::fclose(f_);
    else if (f_) std::fflush(f_);
    f_ = nullptr;
}

void write_savefile(const std::string& path, int link_type, const std::vector<record>& records,
                    bool nanosecond, uint32_t snaplen) {
    savefile_writer w(path, link_type, snaplen, nanosecond);
    for (const record& r : records) w.add(r);
}

}  // namespace netsift::support
