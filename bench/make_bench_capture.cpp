// Writes the benchmark capture: COUNT Ethernet packets of mixed traffic
// (mostly TCP with options on a few thousand connections, DNS, ICMP, ARP and a
// little IPv6), always the same bytes for the same count.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "traffic.h"

using namespace netsift::support;

int main(int argc, char** argv) {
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
