/* The limit the decoder is measured against: read a savefile through libpcap
 * and only count packets and bytes. The file is opened with a 1 MiB stdio
 * buffer, since libpcap reads a savefile through its FILE (4 KiB by default). */
#include <pcap/pcap.h>
#include <stdio.h>
#include <stdlib.h>

struct totals {
    unsigned long long packets, bytes;
};

static void count(u_char* user, const struct pcap_pkthdr* h, const u_char* bytes) {
    struct totals* t = (struct totals*)user;
    (void)bytes;
    t->packets++;
    t->bytes += h->caplen;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: rawread FILE\n");
        return 2;
    }
    FILE* f = fopen(argv[1], "rb");
    if (!f) {
        perror(argv[1]);
        return 1;
    }
    static char buffer[1 << 20];
    setvbuf(f, buffer, _IOFBF, sizeof buffer);
    char err[PCAP_ERRBUF_SIZE];
    pcap_t* p = pcap_fopen_offline(f, err);
    if (!p) {
        fprintf(stderr, "rawread: %s\n", err);
        return 1;
    }
    struct totals t = {0, 0};
    if (pcap_loop(p, -1, count, (u_char*)&t) == -1) {
        fprintf(stderr, "rawread: %s\n", pcap_geterr(p));
        return 1;
    }
    pcap_close(p);
    printf("%llu packets %llu bytes\n", t.packets, t.bytes);
    return 0;
}
