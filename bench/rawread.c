/* The limit the decoder is measured against: read a savefile through libpcap
 * and only count packets and bytes. The file is opened with a 1 MiB stdio
 * buffer, since libpcap reads a savefile through its FILE (4 KiB by default).
 * With --plain it is opened by pcap_open_offline, with stdio's own buffer:
 * the plain libpcap reader the speed targets are stated against. */
#include <pcap/pcap.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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
    const int plain = argc == 3 && strcmp(argv[1], "--plain") == 0;
    if (argc != 2 && !plain) {
        fprintf(stderr, "usage: rawread [--plain] FILE\n");
        return 2;
    }
    const char* name = argv[argc - 1];
    char err[PCAP_ERRBUF_SIZE];
    pcap_t* p;
    if (plain) {
        p = pcap_open_offline(name, err);
    } else {
        FILE* f = fopen(name, "rb");
        if (!f) {
            perror(name);
            return 1;
        }
        static char buffer[1 << 20];
        setvbuf(f, buffer, _IOFBF, sizeof buffer);
        p = pcap_fopen_offline(f, err);
    }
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
