// Builders of packets and savefiles for tests, benchmarks, samples and fuzz
// seeds. Checksums here are computed independently of the decoders' own
// checksum module, so tests cross-check it.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace netsift::support {

using bytes = std::vector<uint8_t>;

// Appends fields in network byte order.
//
// The appenders are kept out of line: inlined into a long chain of calls,
// GCC 12 at -O3 loses track of the vector's size and warns of overflows in
// its reallocation (-Warray-bounds, -Wstringop-overflow, -Wnonnull) that
// cannot happen.
class builder {
public:
    builder() = default;
    explicit builder(bytes b) : b_(std::move(b)) {}
    [[gnu::noinline]] builder& u8(uint8_t v) { b_.push_back(v); return *this; }
    builder& be16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    builder& be24(uint32_t v) { return u8(uint8_t(v >> 16)).be16(uint16_t(v)); }
    builder& be32(uint32_t v) { return be16(uint16_t(v >> 16)).be16(uint16_t(v)); }
    builder& be64(uint64_t v) { return be32(uint32_t(v >> 32)).be32(uint32_t(v)); }
    builder& le16(uint16_t v) { return u8(uint8_t(v)).u8(uint8_t(v >> 8)); }
    builder& le32(uint32_t v) { return le16(uint16_t(v)).le16(uint16_t(v >> 16)); }
    [[gnu::noinline]] builder& raw(const bytes& v) { b_.insert(b_.end(), v.begin(), v.end()); return *this; }
    [[gnu::noinline]] builder& raw(std::initializer_list<uint8_t> v) { b_.insert(b_.end(), v); return *this; }
    [[gnu::noinline]] builder& text(const std::string& s) { b_.insert(b_.end(), s.begin(), s.end()); return *this; }
    [[gnu::noinline]] builder& zeros(size_t n) { b_.insert(b_.end(), n, 0); return *this; }
    size_t size() const { return b_.size(); }
    // Overwrites a 16-bit big-endian field already appended.
    builder& put_be16(size_t at, uint16_t v) { b_.at(at) = uint8_t(v >> 8); b_.at(at + 1) = uint8_t(v); return *this; }
    const bytes& get() const { return b_; }
    operator bytes() const { return b_; }

private:
    bytes b_;
};

// RFC 1071 sum over the concatenation of the given byte strings.
uint16_t inet_sum(std::initializer_list<const bytes*> parts);

using mac = std::array<uint8_t, 6>;
using ipv4 = std::array<uint8_t, 4>;
using ipv6 = std::array<uint8_t, 16>;
ipv4 ip4(const char* dotted);
ipv6 ip6(const char* text);
mac mac_addr(const char* colon_hex);

bytes ether_frame(const mac& dst, const mac& src, uint16_t ether_type, const bytes& payload);
// A VLAN-tagged frame: each tag is a TCI, with TPID 0x8100.
bytes ether_vlan_frame(const mac& dst, const mac& src, std::initializer_list<uint16_t> tcis,
                       uint16_t ether_type, const bytes& payload);

struct ipv4_fields {
    uint8_t tos = 0;
    uint16_t id = 1;
    uint16_t frag = 0x4000;  // flags and fragment offset: DF by default
    uint8_t ttl = 64;
    bytes options;           // padded to a multiple of 4 by the caller
    bool bad_checksum = false;
};
bytes ipv4_packet(const ipv4& src, const ipv4& dst, uint8_t protocol, const bytes& payload,
                  const ipv4_fields& f = {});
bytes ipv6_packet(const ipv6& src, const ipv6& dst, uint8_t next_header, const bytes& payload,
                  uint8_t hop_limit = 64);

struct tcp_fields {
    uint32_t seq = 0;
    uint32_t ack = 0;
    uint8_t flags = 0x18;  // PSH|ACK
    uint16_t window = 65535;
    uint16_t urgent = 0;
    bytes options;         // padded to a multiple of 4 by the caller
    bool bad_checksum = false;
};
enum tcp_flag : uint8_t { FIN = 1, SYN = 2, RST = 4, PSH = 8, ACK = 16, URG = 32, ECE = 64, CWR = 128 };
// A TCP segment with its checksum over the IPv4 (4-byte addresses) or IPv6
// (16-byte addresses) pseudo-header.
bytes tcp_segment(const bytes& src_addr, const bytes& dst_addr, uint16_t sport, uint16_t dport,
                  const bytes& payload, const tcp_fields& f = {});
bytes udp_datagram(const bytes& src_addr, const bytes& dst_addr, uint16_t sport, uint16_t dport,
                   const bytes& payload, bool zero_checksum = false, bool bad_checksum = false);
inline bytes addr(const ipv4& a) { return bytes(a.begin(), a.end()); }
inline bytes addr(const ipv6& a) { return bytes(a.begin(), a.end()); }

// Convenience: an Ethernet/IPv4/TCP (or UDP) frame between two hosts.
bytes eth_ipv4_tcp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                   const bytes& payload, const tcp_fields& f = {});
bytes eth_ipv4_udp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                   const bytes& payload);

// One record of a savefile.
struct record {
    uint32_t seconds = 0;
    uint32_t fraction = 0;  // micro- or nanoseconds, by the file's precision
    bytes data;
    uint32_t wire_length = 0;  // 0: same as the data's size
    uint32_t caplen = 0;       // 0: all of data is written; otherwise data is cut to this
};

// Writes a libpcap savefile (classic format, native byte order).
class savefile_writer {
public:
    savefile_writer(const std::string& path, int link_type, uint32_t snaplen = 262144,
                    bool nanosecond = false);
    ~savefile_writer();
    void add(const record& r);
    void add(uint32_t seconds, uint32_t fraction, const bytes& data) { add(record{seconds, fraction, data, 0, 0}); }
    void close();
    savefile_writer(const savefile_writer&) = delete;
    savefile_writer& operator=(const savefile_writer&) = delete;

private:
    FILE* f_;
    std::unique_ptr<char[]> buffer_;  // declared after f_: freed after close()
};
void write_savefile(const std::string& path, int link_type, const std::vector<record>& records,
                    bool nanosecond = false, uint32_t snaplen = 262144);

}  // namespace netsift::support
