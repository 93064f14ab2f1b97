// The heartbeat of Microsoft Network Load Balancing (EtherType 0x886f),
// which each host of a cluster sends every second. It starts with a frame
// header, little-endian as the Windows hosts store it but for the two
// IPv4 addresses, which are in network order:
//
//   signature 0xc0de01bf, version, host id (the host's priority, 1..32),
//   cluster (virtual) IP address, dedicated IP address of the host
//
// The load-balancing state that follows (rule codes, bin maps and load
// figures) has no public description; it is shown by its length and, at
// -vv, dumped.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/minor_protocols.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned frame_header_length = 20;
constexpr uint32_t heartbeat_signature = 0xc0de01bf;

}  // namespace

void msnlb_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    ns_print(o, "MS NLB heartbeat");
    fixed_view<frame_header_length> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, " [|msnlb]");
    const uint32_t signature = h.le_u32<0>();
    if (o->verbosity >= 1 || signature != heartbeat_signature)
        ns_print(o, ", signature 0x%08x%s", signature,
                 signature == heartbeat_signature ? "" : " (unknown)");
    if (o->verbosity >= 1) ns_print(o, ", version 0x%08x", h.le_u32<4>());
    ns_print(o, ", host id %u", h.le_u32<8>());
    ns_print(o, ", cluster IP %s", getname(o, h.at<12, 4>()));
    ns_print(o, ", dedicated IP %s", getname(o, h.at<16, 4>()));
    if (length > frame_header_length) {
        ns_print(o, ", state %u bytes", length - frame_header_length);
        if (o->verbosity >= 2 && !r.empty())
            print_unknown_data(o, r.pos(), "\n\t", int(length - frame_header_length));
    }
}

}  // namespace netsift
