// Minimal encapsulation within IP (RFC 2004). The encapsulator moves the
// original header's protocol, destination and (with the S bit) source into a
// small forwarding header between the outer IPv4 header and the original
// payload; the original source is the outer source when S is clear.
//
// The decoders of the inner protocol read the addresses (and the TCP and UDP
// checksums' pseudo-header) from an IPv4 header, so the original header is
// rebuilt in front of a private copy of the inner datagram and decoding goes
// on there, the way the inner packet looked before it was encapsulated.
#include "decoders/network/minimal_encapsulation.h"

#include <cstring>

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/ip_protocols.h"
#include "decoders/network/tunnel_nesting.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned forwarding_header_length = 8;  // 12 with the original source
constexpr unsigned ipv4_header_length = 20;
constexpr unsigned max_datagram = 65535;

// The rebuilt original header and the inner datagram after it. One buffer
// serves every nesting level: a nested level reads its fields before it
// moves its own payload down, and the outer levels read nothing afterwards.
uint8_t* rebuilt_datagram() {
    static thread_local uint8_t buffer[ipv4_header_length + max_datagram];
    return buffer;
}

}  // namespace

int minimal_encapsulation_print(dissector_options* o, ip_payload& s) {
    ns_print(o, "min-encap");
    reader r(o, s.position);
    fixed_view<forwarding_header_length> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, " ");
        trunc(o, "min-encap");
        return -1;
    }
    const unsigned protocol = h.u8<0>();
    const bool has_source = (h.u8<1>() & 0x80) != 0;
    const unsigned header_length = forwarding_header_length + (has_source ? 4 : 0);

    // Every address is copied out now: in a nested level they may lie in the
    // buffer that is about to be overwritten.
    uint8_t destination[4], source[4] = {};
    std::memcpy(destination, h.at<4, 4>(), 4);
    uint8_t ttl = 64, tos = 0;
    bool have_source = false;
    fixed_view<ipv4_header_length> outer(nullptr);
    if (s.ip_header && reader(o, s.ip_header).view(outer)) {
        std::memcpy(source, outer.at<12, 4>(), 4);
        ttl = outer.u8<8>();
        tos = outer.u8<1>();
        have_source = true;
    }
    if (has_source) {
        if (!r.copy(source, 4)) {
            ns_print(o, " ");
            trunc(o, "min-encap");
            return -1;
        }
        have_source = true;
    }

    if (o->verbosity >= 1) {
        ns_print(o, " (proto %s (%u), S %u, cksum 0x%04x",
                 code_to_name(ipproto_names, "unknown", protocol), protocol, has_source ? 1u : 0u,
                 h.be_u16<2>());
        if (!o->no_checksum_verify) {
            checksum_range range{s.position, int32_t(header_length)};
            if (internet_checksum(&range, 1) != 0) ns_print(o, " (bad)");
        }
        ns_print(o, ", orig dst %s", getname(o, destination));
        if (has_source) ns_print(o, ", orig src %s", getname(o, source));
        ns_print(o, ")");
    }
    if (s.length < header_length) {
        ns_print(o, " [bad length %u]", s.length);
        return -1;
    }
    ns_print(o, ": ");
    const unsigned inner_length = s.length - header_length;
    const uint8_t* inner = s.position + header_length;

    const size_t copied = r.remaining() < inner_length ? r.remaining() : inner_length;
    tunnel_nesting level;
    if (level.too_deep() || !have_source) {
        tunnel_payload_not_decoded(o, inner, unsigned(copied));
        return -1;
    }

    // The original datagram: its header rebuilt from the forwarding header
    // and the outer one, its payload copied as far as it was captured.
    uint8_t* buffer = rebuilt_datagram();
    std::memmove(buffer + ipv4_header_length, inner, copied);
    const unsigned total = inner_length > max_datagram - ipv4_header_length
                               ? max_datagram
                               : ipv4_header_length + inner_length;
    // clang-format off
    const uint8_t header[ipv4_header_length] = {
        0x45, tos, uint8_t(total >> 8), uint8_t(total),  // version 4, 20 bytes; total length
        0, 0, 0, 0,                                      // id, flags and offset
        ttl, uint8_t(protocol), 0, 0,                    // checksum not needed by the decoders
        source[0], source[1], source[2], source[3],
        destination[0], destination[1], destination[2], destination[3]};
    // clang-format on
    std::memcpy(buffer, header, sizeof header);

    snap_end_guard guard(o);
    guard.switch_to(buffer, ipv4_header_length + copied);
    ip_payload inner_payload{
        buffer, buffer + ipv4_header_length, inner_length, s.fragmented, protocol, 4};
    const auto* row = find_ip_protocol(protocol, 4);
    if (!row || !(row->flags & row_prints_endpoints)) {
        ns_print(o, "%s > ", getname(o, source));
        ns_print(o, "%s: ", getname(o, destination));
    }
    ip_demux(o, inner_payload);
    return -1;
}

}  // namespace netsift
