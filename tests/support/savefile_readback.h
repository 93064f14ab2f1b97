// Reading back the savefiles that netsift wrote, through libpcap, and the
// numbered frames that let a test tell which input packet landed where.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "packet_builder.h"

namespace netsift::support {

struct read_record {
    uint32_t seconds;
    uint32_t fraction;
    uint32_t caplen;
    uint32_t wire_length;
    bytes data;
};

struct read_back {
    int link_type = -1;
    int snaplen = 0;
    std::vector<read_record> records;
};

// Reads a whole savefile with libpcap; throws std::runtime_error with
// libpcap's message when it cannot be opened or a record cannot be read.
read_back read_savefile(const std::string& path);

// Names (not paths) of the entries of a directory, sorted.
std::vector<std::string> list_directory(const std::string& dir);

// An Ethernet frame of exactly `size` bytes (at least 18) whose payload
// starts with `index` in network byte order, so every packet is distinct.
bytes numbered_frame(uint32_t index, size_t size);
// The index carried by a numbered frame, or -1 when the bytes are not one.
int64_t frame_index(const bytes& frame);

// Input records 0..count-1 of numbered frames, time-stamped index seconds.
std::vector<record> numbered_records(uint32_t first, uint32_t count, size_t frame_size);

}  // namespace netsift::support
