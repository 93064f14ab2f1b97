// Builders for the traffic kinds that packet_builder.h leaves out (ICMP, ARP,
// DNS, ICMPv6, TCP option lists) and a generator of a long, realistic mixed
// capture: mostly TCP with options on a few thousand connections, some DNS,
// ICMP, ARP and a little IPv6, all with real checksums. The benchmark and the
// fuzz seed corpus are made from these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packet_builder.h"

namespace netsift::support::traffic {

// RFC 792 echo request (8) / reply (0) and other type/code messages with a
// checksum over the whole message.
bytes icmp_message(uint8_t type, uint8_t code, uint32_t rest_of_header, const bytes& body);
bytes icmp_echo(bool reply, uint16_t id, uint16_t seq, const bytes& data);
// RFC 4443 message; the checksum covers the IPv6 pseudo-header.
bytes icmp6_message(const ipv6& src, const ipv6& dst, uint8_t type, uint8_t code,
                    uint32_t rest_of_header, const bytes& body);

// RFC 826 Ethernet/IPv4 ARP (op 1 request, 2 reply), 28 bytes.
bytes arp_packet(uint16_t op, const mac& sha, const ipv4& spa, const mac& tha, const ipv4& tpa);

// RFC 1035 messages of class IN: a query, or a response with A (4-byte) or
// AAAA (16-byte) answers whose owner is a compression pointer to the question.
bytes dns_query(uint16_t id, const std::string& name, uint16_t qtype);
bytes dns_response(uint16_t id, const std::string& name, uint16_t qtype,
                   const std::vector<bytes>& answers, uint32_t ttl = 300);

// TCP option list pieces (RFC 9293, 7323, 2018), each appended to `out`;
// pad4 appends NOPs up to a multiple of four bytes.
void opt_nop(bytes& out);
void opt_mss(bytes& out, uint16_t mss);
void opt_wscale(bytes& out, uint8_t shift);
void opt_sack_permitted(bytes& out);
void opt_timestamps(bytes& out, uint32_t value, uint32_t echo);
void opt_sack(bytes& out, const std::vector<std::pair<uint32_t, uint32_t>>& blocks);
void pad4(bytes& out);

// An IPv6 frame carrying TCP, UDP or ICMPv6 with real checksums.
bytes eth_ipv6_tcp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                   const bytes& payload, const tcp_fields& f = {});
bytes eth_ipv6_udp(const char* src, const char* dst, uint16_t sport, uint16_t dport,
                   const bytes& payload);

// What the mixed generator produced, for its callers' statistics.
enum class kind { tcp4, dns4, icmp4, arp, tcp6, udp6, icmp6 };

// A deterministic generator of a mixed Ethernet capture. Each next() gives
// one savefile record (time stamps advance by a few microseconds) and the kind
// of traffic it carries. The same seed always gives the same bytes.
class mixed_traffic {
  public:
    explicit mixed_traffic(uint64_t seed = 1, unsigned connection_slots = 4000);
    record next(kind* what = nullptr);
    // TCP connections so far, including those already established when the
    // capture begins.
    unsigned connections_started() const { return started_; }

  private:
    struct connection {
        uint32_t client, server;  // IPv4 addresses, host order
        uint16_t client_port, server_port;
        uint32_t client_seq, server_seq;
        uint32_t client_ts, server_ts;
        int phase;      // 0 SYN, 1 SYN-ACK, 2 ACK, 3 data, 4 FIN, 5 FIN-ACK, 6 last ACK
        unsigned left;  // data segments before the close
        bool ipv6;
        bool client_spoke, server_spoke;  // first data segment of each side sent
    };
    uint64_t rand();
    unsigned below(unsigned n) { return unsigned(rand() % n); }
    bytes payload(unsigned n, uint16_t port, bool from_client, bool first);
    void open(connection& c);
    bytes tcp_frame(connection& c);
    bytes dns_frame(bool v6);
    bytes icmp_frame();
    bytes arp_frame();
    bytes icmp6_frame();

    uint64_t state_;
    std::vector<connection> slots_;
    uint32_t seconds_ = 1766400000, micros_ = 0;
    uint16_t next_port_ = 32768;
    uint16_t dns_id_ = 1;
    uint16_t icmp_seq_ = 1;
    bool dns_pending_ = false, icmp_pending_ = false, arp_pending_ = false, icmp6_pending_ = false;
    uint32_t dns_host_ = 0, icmp_host_ = 0, arp_host_ = 0;  // who a pending reply goes to
    std::string pending_name_;
    uint16_t pending_qtype_ = 1;
    bool pending_v6_ = false;
    unsigned started_ = 0;
};

}  // namespace netsift::support::traffic
