// Writes the benchmark capture: COUNT Ethernet packets of mixed traffic
// (mostly TCP with options on a few thousand connections, DNS, ICMP, ARP and a
// little IPv6), always the same bytes for the same count. With --connections
// it writes COUNT ACK segments, each of a connection of its own (64 ports
// on each of COUNT/64 client addresses), for the connection table's worst
// case.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "packet_builder.h"

#include "traffic.h"

using namespace netsift::support;

int many_connections(const char* path, long count) {
    try {
        savefile_writer out(path, 1 /* DLT_EN10MB */);
        for (long i = 0; i < count; i++) {
            // 64 connections a client host, from ports 1024 up: a million
            // connections from some 16,000 hosts (each address's text is
            // kept for the run, so a host per connection would measure the
            // name cache rather than the connection table).
            const uint32_t n = uint32_t(i);
            const uint32_t host = n >> 6;
            char client[32];
            std::snprintf(client, sizeof client, "10.%u.%u.%u", (host >> 16) & 0xff,
                          (host >> 8) & 0xff, host & 0xff);
            tcp_fields f;
            f.seq = 1000 + n;
            f.ack = 5000 + n;
            f.flags = ACK;
            out.add(record{1766400000u + n / 1000, (n % 1000) * 1000,
                           eth_ipv4_tcp(client, "192.0.2.80", uint16_t(1024 + (n & 63)), 443, {}, f),
                           0, 0});
        }
        out.close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_bench_capture: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "%s: %ld ACK segments on as many connections\n", path, count);
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--connections") {
        const long count = std::strtol(argv[3], nullptr, 10);
        if (count <= 0) return 2;
        return many_connections(argv[2], count);
    }
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: make_bench_capture FILE COUNT [SNAPLEN]\n");
        return 2;
    }
    const long count = std::strtol(argv[2], nullptr, 10);
    if (count <= 0) {
        std::fprintf(stderr, "make_bench_capture: COUNT must be a positive number\n");
        return 2;
    }
    // With a snapshot length every record keeps only its first SNAPLEN bytes,
    // as a capture taken with -s would; the wire length stays whole.
    const long snaplen = argc == 4 ? std::strtol(argv[3], nullptr, 10) : 262144;
    if (snaplen <= 0 || snaplen > 262144) {
        std::fprintf(stderr, "make_bench_capture: SNAPLEN must be 1..262144\n");
        return 2;
    }
    try {
        savefile_writer out(argv[1], 1 /* DLT_EN10MB */, uint32_t(snaplen));
        traffic::mixed_traffic gen;
        unsigned long counts[7] = {};
        for (long i = 0; i < count; i++) {
            traffic::kind k;
            record r = gen.next(&k);
            if (r.data.size() > size_t(snaplen)) r.caplen = uint32_t(snaplen);
            out.add(r);
            counts[int(k)]++;
        }
        out.close();
        std::fprintf(stderr,
                     "%s: %ld packets: tcp4 %lu, dns4 %lu, icmp4 %lu, arp %lu, tcp6 %lu, udp6 %lu, "
                     "icmp6 %lu; %u TCP connections\n",
                     argv[1], count, counts[0], counts[1], counts[2], counts[3], counts[4],
                     counts[5], counts[6], gen.connections_started());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_bench_capture: %s\n", e.what());
        return 1;
    }
    return 0;
}
