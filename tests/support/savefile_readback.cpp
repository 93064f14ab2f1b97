#include "savefile_readback.h"

#include <dirent.h>
#include <pcap/pcap.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace netsift::support {

namespace {
// An EtherType from the IEEE local experimental range: no decoder claims it.
constexpr uint16_t numbered_ether_type = 0x88b5;
const mac numbered_dst = {0x02, 0, 0, 0, 0, 0x01};
const mac numbered_src = {0x02, 0, 0, 0, 0, 0x02};
constexpr uint32_t index_magic = 0x6e736674;  // marks a numbered payload
}  // namespace

read_back read_savefile(const std::string& path) {
    char errbuf[PCAP_ERRBUF_SIZE];
    std::unique_ptr<pcap_t, void (*)(pcap_t*)> p(pcap_open_offline(path.c_str(), errbuf),
                                                 pcap_close);
    if (!p) throw std::runtime_error(errbuf);
    read_back out;
    out.link_type = pcap_datalink(p.get());
    out.snaplen = pcap_snapshot(p.get());
    pcap_pkthdr* h;
    const u_char* data;
    int status;
    while ((status = pcap_next_ex(p.get(), &h, &data)) == 1) {
        out.records.push_back({uint32_t(h->ts.tv_sec), uint32_t(h->ts.tv_usec), h->caplen, h->len,
                               bytes(data, data + h->caplen)});
    }
    if (status != PCAP_ERROR_BREAK) throw std::runtime_error(path + ": " + pcap_geterr(p.get()));
    return out;
}

std::vector<std::string> list_directory(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) throw std::runtime_error("cannot open directory " + dir);
    while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

bytes numbered_frame(uint32_t index, size_t size) {
    if (size < 14 + 8) throw std::invalid_argument("numbered frame too small");
    builder payload;
    payload.be32(index_magic).be32(index);
    // A pattern that depends on the index, so a frame cut or mixed with
    // another shows in its bytes too.
    for (size_t i = payload.size(); i < size - 14; ++i) payload.u8(uint8_t(index * 7 + i));
    return ether_frame(numbered_dst, numbered_src, numbered_ether_type, payload);
}

int64_t frame_index(const bytes& frame) {
    if (frame.size() < 22) return -1;
    auto be32 = [&](size_t at) {
        return uint32_t(frame[at]) << 24 | uint32_t(frame[at + 1]) << 16 |
               uint32_t(frame[at + 2]) << 8 | frame[at + 3];
    };
    if (be32(14) != index_magic) return -1;
    uint32_t index = be32(18);
    return numbered_frame(index, frame.size()) == frame ? int64_t(index) : -1;
}

std::vector<record> numbered_records(uint32_t first, uint32_t count, size_t frame_size) {
    std::vector<record> out;
    out.reserve(count);
    for (uint32_t i = first; i < first + count; ++i)
        out.push_back(record{i, 1000u * (i % 1000), numbered_frame(i, frame_size), 0, 0});
    return out;
}

}  // namespace netsift::support
