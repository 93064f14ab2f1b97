// Hilscher netANALYZER captures: a pseudo-header (4 bytes, or 12 in
// transparent mode with the preamble and SFD) in front of an Ethernet frame.
// The pseudo-header is skipped without decoding.
#include "core/reader.h"
#include "decoders/link/link.h"

namespace netsift {

namespace {

unsigned netanalyzer_common(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p,
                            unsigned header_length, const char* marker) {
    if (h->len < header_length || h->caplen < header_length) {
        trunc(o, marker);
        return h->caplen;
    }
    return header_length + ether_print(o, p + header_length, h->len - header_length,
                                       h->caplen - header_length, nullptr, nullptr);
}

}  // namespace

unsigned netanalyzer_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    return netanalyzer_common(o, h, p, 4, "netanalyzer");
}

unsigned netanalyzer_transparent_link_print(dissector_options* o, const pcap_pkthdr* h,
                                            const uint8_t* p) {
    return netanalyzer_common(o, h, p, 12, "netanalyzer-transparent");
}

}  // namespace netsift
