// Writes the bundled sample capture: a short, varied Ethernet capture of one
// client on a small LAN (ARP, ping, DNS, a web fetch, an ICMP port
// unreachable, a VLAN-tagged ping, a fragmented datagram and a frame of a
// local experimental EtherType), all with real checksums.
#include <cstdio>
#include <string>

#include "packet_builder.h"
#include "traffic.h"

using namespace netsift::support;
namespace traffic = netsift::support::traffic;

namespace {

const mac client_mac = mac_addr("02:00:00:00:00:0a");
const mac router_mac = mac_addr("02:00:00:00:00:01");
const mac broadcast = mac_addr("ff:ff:ff:ff:ff:ff");
const ipv4 client = ip4("192.168.1.10");
const ipv4 gateway = ip4("192.168.1.1");
const ipv4 server = ip4("93.184.216.34");

class capture {
  public:
    void add(uint32_t step_us, const bytes& frame) {
        micros_ += step_us;
        seconds_ += micros_ / 1000000;
        micros_ %= 1000000;
        records.push_back({seconds_, micros_, frame});
    }
    std::vector<record> records;

  private:
    uint32_t seconds_ = 1766400000, micros_ = 100;
};

bytes ip_frame(bool from_client, const ipv4& peer, uint8_t protocol, const bytes& payload,
               const ipv4_fields& f) {
    const ipv4& src = from_client ? client : peer;
    const ipv4& dst = from_client ? peer : client;
    return ether_frame(from_client ? router_mac : client_mac, from_client ? client_mac : router_mac,
                       0x0800, ipv4_packet(src, dst, protocol, payload, f));
}

bytes udp(bool from_client, const ipv4& peer, uint16_t client_port, uint16_t peer_port,
          const bytes& payload) {
    return from_client ? udp_datagram(addr(client), addr(peer), client_port, peer_port, payload)
                       : udp_datagram(addr(peer), addr(client), peer_port, client_port, payload);
}

// One TCP segment of the web fetch (client port 51000, server port 80).
bytes web(bool from_client, uint16_t ip_id, const std::string& payload, const tcp_fields& f) {
    bytes data(payload.begin(), payload.end());
    bytes segment = from_client ? tcp_segment(addr(client), addr(server), 51000, 80, data, f)
                                : tcp_segment(addr(server), addr(client), 80, 51000, data, f);
    return ip_frame(from_client, server, 6, segment,
                    {.id = ip_id, .ttl = uint8_t(from_client ? 64 : 56)});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample FILE\n");
        return 1;
    }
    capture c;

    // Address resolution for the gateway.
    c.add(0, ether_frame(broadcast, client_mac, 0x0806,
                         traffic::arp_packet(1, client_mac, client, mac{}, gateway)));
    c.add(180, ether_frame(client_mac, router_mac, 0x0806,
                           traffic::arp_packet(2, router_mac, gateway, client_mac, client)));

    // Ping of the gateway.
    bytes ping_data(56);
    for (size_t i = 0; i < ping_data.size(); i++) ping_data[i] = uint8_t(i);
    c.add(12000, ip_frame(true, gateway, 1, traffic::icmp_echo(false, 0x2f1a, 1, ping_data),
                          {.id = 0x1c46}));
    c.add(410, ip_frame(false, gateway, 1, traffic::icmp_echo(true, 0x2f1a, 1, ping_data),
                        {.id = 0x8a01, .frag = 0}));

    // Name lookup of the web server.
    c.add(250000,
          ip_frame(true, gateway, 17,
                   udp(true, gateway, 41234, 53, traffic::dns_query(0x4d2a, "www.example.com", 1)),
                   {.id = 0x1c47}));
    c.add(8200, ip_frame(false, gateway, 17,
                         udp(false, gateway, 41234, 53,
                             traffic::dns_response(0x4d2a, "www.example.com", 1, {addr(server)})),
                         {.id = 0x8a02}));

    // A web fetch: handshake, request, response, close.
    bytes syn_options, synack_options;
    traffic::opt_mss(syn_options, 1460);
    traffic::opt_sack_permitted(syn_options);
    traffic::opt_timestamps(syn_options, 100000, 0);
    traffic::opt_nop(syn_options);
    traffic::opt_wscale(syn_options, 7);
    traffic::opt_mss(synack_options, 1400);
    traffic::opt_sack_permitted(synack_options);
    traffic::opt_timestamps(synack_options, 7000000, 100000);
    traffic::opt_nop(synack_options);
    traffic::opt_wscale(synack_options, 9);
    const uint32_t cs = 3000000000u, ss = 1234567;
    const std::string request =
        "GET / HTTP/1.1\r\nHost: www.example.com\r\nUser-Agent: netsift-sample\r\n\r\n";
    const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 40\r\n\r\n"
        "<html><body>Example Domain</body></html>";
    const uint32_t rq = uint32_t(request.size()), rs = uint32_t(response.size());
    c.add(30000, web(true, 0x1c48, "",
                     {.seq = cs, .flags = SYN, .window = 64240, .options = syn_options}));
    c.add(21000, web(false, 0, "",
                     {.seq = ss,
                      .ack = cs + 1,
                      .flags = SYN | ACK,
                      .window = 65535,
                      .options = synack_options}));
    c.add(90, web(true, 0x1c49, "", {.seq = cs + 1, .ack = ss + 1, .flags = ACK, .window = 502}));
    c.add(150, web(true, 0x1c4a, request,
                   {.seq = cs + 1, .ack = ss + 1, .flags = PSH | ACK, .window = 502}));
    c.add(22000,
          web(false, 0x3e01, "", {.seq = ss + 1, .ack = cs + 1 + rq, .flags = ACK, .window = 128}));
    c.add(1300, web(false, 0x3e02, response,
                    {.seq = ss + 1, .ack = cs + 1 + rq, .flags = PSH | ACK, .window = 128}));
    c.add(70, web(true, 0x1c4b, "",
                  {.seq = cs + 1 + rq, .ack = ss + 1 + rs, .flags = ACK, .window = 501}));
    c.add(4000, web(true, 0x1c4c, "",
                    {.seq = cs + 1 + rq, .ack = ss + 1 + rs, .flags = FIN | ACK, .window = 501}));
    c.add(21500, web(false, 0x3e03, "",
                     {.seq = ss + 1 + rs, .ack = cs + 2 + rq, .flags = FIN | ACK, .window = 128}));
    c.add(60, web(true, 0x1c4d, "",
                  {.seq = cs + 2 + rq, .ack = ss + 2 + rs, .flags = ACK, .window = 501}));

    // A probe to a closed port and the gateway's port unreachable, quoting
    // the probe's header and first 8 bytes.
    const bytes probe =
        ipv4_packet(client, gateway, 17, udp(true, gateway, 40001, 33434, bytes(32, 0x40)),
                    {.id = 0x1c4e, .frag = 0, .ttl = 1});
    c.add(500000, ether_frame(router_mac, client_mac, 0x0800, probe));
    c.add(900, ip_frame(false, gateway, 1,
                        traffic::icmp_message(3, 3, 0, bytes(probe.begin(), probe.begin() + 28)),
                        {.id = 0x8a03, .frag = 0, .ttl = 64}));

    // A ping on VLAN 10, priority 5.
    c.add(300000, ether_vlan_frame(router_mac, client_mac, {0xA00A}, 0x0800,
                                   ipv4_packet(client, ip4("10.10.0.1"), 1,
                                               traffic::icmp_echo(false, 0x2f1b, 1, ping_data),
                                               {.id = 0x1c4f})));

    // A 1400-byte UDP datagram sent in two fragments (RFC 791 section 3.2):
    // 1000 bytes with more-fragments set, then the rest at offset 1000.
    const bytes big = udp(true, server, 41300, 9000, bytes(1392, 0x5a));
    c.add(200000, ip_frame(true, server, 17, bytes(big.begin(), big.begin() + 1000),
                           {.id = 0x1c50, .frag = 0x2000}));
    c.add(40, ip_frame(true, server, 17, bytes(big.begin() + 1000, big.end()),
                       {.id = 0x1c50, .frag = 1000 / 8}));

    // A frame of the local experimental EtherType of IEEE 802 (0x88b5).
    c.add(150000,
          ether_frame(broadcast, client_mac, 0x88b5, builder().text("netsift sample").zeros(32)));

    write_savefile(argv[1], 1, c.records);
    return 0;
}
