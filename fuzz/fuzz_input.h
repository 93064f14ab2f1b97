// The layout of one fuzz input: a fixed settings header, then the frame.
//
//  offset  size  meaning
//  0       2     link type selector, big-endian: a DLT value present in
//                link_decoder_table, or else an index into it (modulo its size)
//  2       1     bits 0-2 -v count; 3 -e; 4 -q; 5 reserved; 6 -S; 7 -K
//  3       1     bits 0-1 -x count; 2-3 -X count; 4-5 -A count; 6 --number;
//                7 nanosecond precision
//  4       1     -T packet type, modulo 18 (0 none)
//  5       1     bits 0-2 -t count (modulo 6); 3 -b; 4 reserved; 5 -u; 6 -H;
//                7 output through the real vfprintf on stdout
//  6       1     bits 0-1 wire length: 0 = caplen, 1 = caplen + delta,
//                2 = delta (may be below caplen, as in a forged savefile);
//                bit 2 snaplen = caplen (else 262144); bit 3 reserved
//  7       2     delta, big-endian
//  9       4     time stamp seconds, big-endian
//  13      4     time stamp fraction, big-endian (not limited to a second)
//  17      4     packet number, big-endian
//  21      ...   the captured bytes; caplen is their count
// Short inputs are padded with zero bytes up to the header's size.
//
// The name settings (-n, -N, -f) are not in the input: name resolution keeps
// one set of caches per combination of them, built when the combination
// changes, so a process that switched them per input would grow without
// bound. They are fixed per process by NETSIFT_FUZZ_NAMES (see name_profile).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace netsift::fuzz {

constexpr size_t header_size = 21;

struct settings {
    uint16_t link_selector = 1;  // DLT_EN10MB
    int verbosity = 0;
    bool link_header = false, quiet = false, absolute_seq = false;
    bool no_checksum_verify = false;
    int hex_level = 0, hex_ascii_level = 0, ascii_level = 0;
    bool print_numbers = false, nanoseconds = false;
    int packet_type = 0;
    int timestamp_style = 1;  // -t: no time stamp
    bool as_dot_notation = false, nfs_raw_handles = false;
    bool detect_mesh_header = false, real_stdout = false;
    int wire_mode = 0;
    bool snaplen_is_caplen = false;
    uint16_t delta = 0;
    uint32_t seconds = 1766400000, fraction = 0, number = 1;
};

inline uint32_t get_be(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; i++) v = v << 8 | p[i];
    return v;
}

inline settings decode_settings(const uint8_t* h /* header_size bytes */) {
    settings s;
    s.link_selector = uint16_t(get_be(h, 2));
    s.verbosity = h[2] & 7;
    s.link_header = h[2] & 8;
    s.quiet = h[2] & 16;
    s.absolute_seq = h[2] & 64;
    s.no_checksum_verify = h[2] & 128;
    s.hex_level = h[3] & 3;
    s.hex_ascii_level = (h[3] >> 2) & 3;
    s.ascii_level = (h[3] >> 4) & 3;
    s.print_numbers = h[3] & 64;
    s.nanoseconds = h[3] & 128;
    s.packet_type = h[4] % 18;
    s.timestamp_style = (h[5] & 7) % 6;
    s.as_dot_notation = h[5] & 8;
    s.nfs_raw_handles = h[5] & 32;
    s.detect_mesh_header = h[5] & 64;
    s.real_stdout = h[5] & 128;
    s.wire_mode = h[6] & 3;
    s.snaplen_is_caplen = h[6] & 4;
    s.delta = uint16_t(get_be(h + 7, 2));
    s.seconds = get_be(h + 9, 4);
    s.fraction = get_be(h + 13, 4);
    s.number = get_be(h + 17, 4);
    return s;
}

inline void put_be(std::vector<uint8_t>& out, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; i--) out.push_back(uint8_t(v >> (8 * i)));
}

// The name settings of a fuzzing process: NETSIFT_FUZZ_NAMES unset or
// "numeric" is -n; "names" resolves (through a resolver that knows no host
// names); "names-strip-foreign" adds -N and -f.
struct name_profile {
    bool numeric = true, strip_domain = false, foreign_numeric = false;
    bool valid = true;
};

inline name_profile parse_name_profile(const char* text) {
    name_profile p;
    const std::string_view t = text ? text : "numeric";
    if (t == "names") {
        p.numeric = false;
    } else if (t == "names-strip-foreign") {
        p.numeric = false, p.strip_domain = true, p.foreign_numeric = true;
    } else if (t != "numeric") {
        p.valid = false;
    }
    return p;
}

// The inverse of decode_settings, for the seed corpus.
inline std::vector<uint8_t> encode_input(const settings& s, const std::vector<uint8_t>& frame) {
    std::vector<uint8_t> out;
    put_be(out, s.link_selector, 2);
    out.push_back(uint8_t((s.verbosity & 7) | s.link_header << 3 | s.quiet << 4 |
                          s.absolute_seq << 6 | s.no_checksum_verify << 7));
    out.push_back(uint8_t((s.hex_level & 3) | (s.hex_ascii_level & 3) << 2 |
                          (s.ascii_level & 3) << 4 | s.print_numbers << 6 | s.nanoseconds << 7));
    out.push_back(uint8_t(s.packet_type));
    out.push_back(uint8_t((s.timestamp_style % 6) | s.as_dot_notation << 3 |
                          s.nfs_raw_handles << 5 | s.detect_mesh_header << 6 | s.real_stdout << 7));
    out.push_back(uint8_t((s.wire_mode & 3) | s.snaplen_is_caplen << 2));
    put_be(out, s.delta, 2);
    put_be(out, s.seconds, 4);
    put_be(out, s.fraction, 4);
    put_be(out, s.number, 4);
    out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

}  // namespace netsift::fuzz
