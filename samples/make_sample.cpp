// Writes the bundled sample capture: a short, varied Ethernet capture.
#include <cstdio>

#include "packet_builder.h"

using namespace netsift::support;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample FILE\n");
        return 1;
    }
    std::vector<record> r;
    uint32_t t = 1766400000;
    r.push_back({t, 100, eth_ipv4_tcp("192.168.1.10", "93.184.216.34", 51000, 80, {},
                                      {.seq = 1000, .ack = 0, .flags = SYN})});
    write_savefile(argv[1], 1, r);
    return 0;
}
