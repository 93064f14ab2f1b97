// Runs decoders in-process with output captured into a string.
#pragma once

#include <pcap/pcap.h>

#include <string>

#include "core/dissector_options.h"
#include "packet_builder.h"

namespace netsift::support {

// A dissector_options record set up as the front end would (defaults, no
// name lookups unless asked), whose printf_hook appends to a string.
class decode_session {
public:
    decode_session();
    dissector_options opts;
    // Output captured since the last take().
    std::string take();
    // Copies the bytes into a heap buffer of exactly `caplen` bytes (so an
    // overread is caught by AddressSanitizer), sets snap_end, and runs f on it.
    template <class F>
    std::string run(const bytes& data, F&& f, size_t caplen = size_t(-1)) {
        if (caplen > data.size()) caplen = data.size();
        uint8_t* buf = new uint8_t[caplen ? caplen : 1];
        std::copy(data.begin(), data.begin() + long(caplen), buf);
        opts.snap_end = buf + caplen;
        f(&opts, buf, unsigned(data.size()));
        delete[] buf;
        return take();
    }
    // Runs the whole per-packet entry (time stamp, link decoder, dump,
    // newline) on a frame of the given link type; caplen cuts the frame.
    std::string packet(int link_type, const bytes& frame, size_t caplen = size_t(-1),
                       uint32_t seconds = 0, uint32_t fraction = 0);
};

// One Ethernet frame decoded under -n -t at the given verbosity (caplen cuts
// it): the text of its line and what follows, with no time stamp.
inline std::string decode_ethernet(const bytes& frame, int verbosity = 0,
                                   size_t caplen = size_t(-1)) {
    decode_session s;
    s.opts.numeric = 1;
    s.opts.verbosity = verbosity;
    s.opts.timestamp_style = 1;
    return s.packet(DLT_EN10MB, frame, caplen);
}

// The text captured by the active session's printf_hook.
std::string& captured_output();

}  // namespace netsift::support
