// TCP option builders and IP packets carrying one TCP segment or UDP
// datagram, for the transport decoder tests.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "decode.h"
#include "packet_builder.h"

namespace netsift::support::tcp_opt {

inline bytes eol() {
    return {0};
}
inline bytes nop() {
    return {1};
}
inline bytes mss(uint16_t v) {
    return builder().u8(2).u8(4).be16(v);
}
inline bytes wscale(uint8_t v) {
    return {3, 3, v};
}
inline bytes sack_ok() {
    return {4, 2};
}
inline bytes sack(const std::vector<std::pair<uint32_t, uint32_t>>& blocks) {
    builder b;
    b.u8(5).u8(uint8_t(2 + 8 * blocks.size()));
    for (auto [l, r] : blocks) b.be32(l).be32(r);
    return b;
}
inline bytes timestamps(uint32_t val, uint32_t ecr) {
    return builder().u8(8).u8(10).be32(val).be32(ecr);
}
// Any option: kind, a length byte of 2 + data size, the data.
inline bytes raw(uint8_t kind, const bytes& data) {
    return builder().u8(kind).u8(uint8_t(2 + data.size())).raw(data);
}
// Concatenates options and pads with zero bytes (eol) to a multiple of 4.
inline bytes list(std::initializer_list<bytes> options) {
    bytes out;
    for (const bytes& o : options) out.insert(out.end(), o.begin(), o.end());
    while (out.size() % 4) out.push_back(0);
    return out;
}

}  // namespace netsift::support::tcp_opt

namespace netsift::support {

// An IPv4 (dotted addresses) or IPv6 (text with ':') packet holding the
// segment or datagram; the transport checksum covers the right pseudo-header.
inline bool is_ipv6_text(const char* a) {
    return std::string(a).find(':') != std::string::npos;
}

inline bytes ip_tcp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                    const bytes& payload, const tcp_fields& f = {}) {
    if (is_ipv6_text(src)) {
        ipv6 s = ip6(src), d = ip6(dst);
        return ipv6_packet(s, d, 6, tcp_segment(addr(s), addr(d), sport, dport, payload, f));
    }
    ipv4 s = ip4(src), d = ip4(dst);
    return ipv4_packet(s, d, 6, tcp_segment(addr(s), addr(d), sport, dport, payload, f));
}

inline bytes ip_udp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                    const bytes& payload, bool zero_checksum = false, bool bad_checksum = false) {
    if (is_ipv6_text(src)) {
        ipv6 s = ip6(src), d = ip6(dst);
        return ipv6_packet(
            s, d, 17,
            udp_datagram(addr(s), addr(d), sport, dport, payload, zero_checksum, bad_checksum));
    }
    ipv4 s = ip4(src), d = ip4(dst);
    return ipv4_packet(
        s, d, 17,
        udp_datagram(addr(s), addr(d), sport, dport, payload, zero_checksum, bad_checksum));
}

// Whole-text match where each "%x" in the pattern stands for exactly four
// lower-case hex digits (a checksum); their values are appended to *values.
inline bool match_hex_pattern(const std::string& text, const std::string& pattern,
                              std::vector<unsigned>* values = nullptr) {
    size_t t = 0;
    for (size_t p = 0; p < pattern.size(); p++) {
        if (pattern.compare(p, 2, "%x") == 0) {
            if (text.size() - t < 4 || t > text.size()) return false;
            unsigned v = 0;
            for (int i = 0; i < 4; i++, t++) {
                const char c = text[t];
                if (c >= '0' && c <= '9')
                    v = v * 16 + unsigned(c - '0');
                else if (c >= 'a' && c <= 'f')
                    v = v * 16 + unsigned(c - 'a' + 10);
                else
                    return false;
            }
            if (values) values->push_back(v);
            p++;
        } else if (t >= text.size() || text[t++] != pattern[p]) {
            return false;
        }
    }
    return t == text.size();
}

// Length of the IP header in front of the transport header (no IPv4
// options, no IPv6 extension headers).
inline size_t ip_header_length(const bytes& packet) {
    return (packet.at(0) >> 4) == 6 ? 40 : size_t(packet.at(0) & 0x0f) * 4;
}

// Runs a transport decoder (tcp_print, udp_print) on the segment inside an IP
// packet, the capture cut to caplen bytes of the packet.
using transport_decoder = void (*)(dissector_options* o, const uint8_t* p, unsigned length,
                                   const uint8_t* ip_header, unsigned fragmented);
inline std::string transport_text(decode_session& s, transport_decoder decoder,
                                  const bytes& packet, size_t caplen = size_t(-1),
                                  unsigned fragmented = 0) {
    const size_t ih = ip_header_length(packet);
    return s.run(
        packet,
        [&](dissector_options* o, const uint8_t* p, unsigned len) {
            decoder(o, p + ih, len - unsigned(ih), p, fragmented);
        },
        caplen);
}

}  // namespace netsift::support
