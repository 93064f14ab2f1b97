// Shared pieces of the front end's end-to-end tests: running the binary and
// small savefiles of DLT_PPP_BSDOS, whose link decoder prints nothing, so a
// packet's line is its time stamp alone.
#pragma once

#include <pcap/pcap.h>

#include <string>
#include <vector>

#include "cli_run.h"
#include "packet_builder.h"

namespace netsift::support {

inline cli_result netsift(std::vector<std::string> args, const cli_options& options = {}) {
    args.insert(args.begin(), NETSIFT_BINARY);
    return run_cli(args, options);
}

constexpr int ppp_bsdos = 16;

// `count` packets; packet i (from 1) has time stamp i.00000i and i * 10 bytes.
inline std::vector<record> numbered_records(int count, int first = 1) {
    std::vector<record> r;
    for (int i = first; i < first + count; ++i)
        r.push_back(record{uint32_t(i), uint32_t(i), bytes(size_t(i) * 10, uint8_t(i)), 0, 0});
    return r;
}

inline std::string make_capture(const scratch_dir& dir, const std::string& name, int count,
                                int link_type = ppp_bsdos, int first = 1) {
    std::string path = dir.file(name);
    write_savefile(path, link_type, numbered_records(count, first));
    return path;
}

// The -tt lines of packets first..last of numbered_records.
inline std::string epoch_lines(int first, int last) {
    std::string s;
    for (int i = first; i <= last; ++i)
        s += std::to_string(i) + ".00000" + std::to_string(i) + " \n";
    return s;
}

inline std::string reading_banner(const std::string& path, int link_type = ppp_bsdos) {
    return "reading from file " + path + ", link-type " + pcap_datalink_val_to_name(link_type) +
           " (" + pcap_datalink_val_to_description(link_type) + ")\n";
}

// Savefiles built record by record, every field as given (odd or damaged
// records included), in this machine's byte order or swapped.
struct raw_record {
    uint32_t seconds, fraction, caplen, length;
    bytes data;  // written as is: fewer bytes than caplen cut the file
};

inline std::string raw_savefile(const std::vector<raw_record>& records, uint32_t magic = 0xa1b2c3d4,
                         uint32_t snaplen = 262144, bool swapped = false) {
    std::string out;
    const auto put32 = [&](uint32_t v) {
        if (swapped) v = __builtin_bswap32(v);
        out.append(reinterpret_cast<const char*>(&v), 4);
    };
    const auto put16 = [&](uint16_t v) {
        if (swapped) v = __builtin_bswap16(v);
        out.append(reinterpret_cast<const char*>(&v), 2);
    };
    put32(magic);
    put16(2);
    put16(4);
    put32(0);
    put32(0);
    put32(snaplen);
    put32(DLT_EN10MB);
    for (const raw_record& r : records) {
        put32(r.seconds);
        put32(r.fraction);
        put32(r.caplen);
        put32(r.length);
        out.append(reinterpret_cast<const char*>(r.data.data()), r.data.size());
    }
    return out;
}

inline raw_record datagram(uint32_t seconds, uint32_t fraction, size_t payload) {
    bytes frame = eth_ipv4_udp("192.0.2.1", "192.0.2.2", 4000, 4001, bytes(payload, 0x61));
    const auto n = uint32_t(frame.size());
    return {seconds, fraction, n, n, std::move(frame)};
}

}  // namespace netsift::support
