// MPLS label stack (RFC 3032). MPLS has no payload type field, so the
// labelled packet is guessed from the bottom label (the explicit NULL labels
// of RFC 3032 section 2.1) or else from its first byte.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "decoders/network/tunnel_nesting.h"
#include "decoders/routing/osi.h"

namespace netsift {

namespace {

// Labels 0 to 15 are reserved (RFC 3032 section 2.1); the first four have
// names of their own, the others all show as "rsvd".
const char* reserved_label_name(unsigned label) {
    static constexpr const char* names[] = {"IPv4 explicit NULL", "router alert",
                                            "IPv6 explicit NULL", "implicit NULL"};
    return label < 4 ? names[label] : "rsvd";
}

enum class mpls_payload { unknown, ipv4, ipv6, osi };

mpls_payload guess_payload(dissector_options* o, unsigned bottom_label, const uint8_t* payload) {
    switch (bottom_label) {
        case 0:
        case 3:
            return mpls_payload::ipv4;
        case 2:
            return mpls_payload::ipv6;
        default:
            break;
    }
    uint8_t first;
    if (!reader(o, payload).peek_u8(first)) return mpls_payload::unknown;
    if (first >= 0x45 && first <= 0x4F) return mpls_payload::ipv4;
    if (first >= 0x60 && first <= 0x6F) return mpls_payload::ipv6;
    // The OSI network layer protocol IDs of CLNP, ES-IS and IS-IS.
    if (first >= 0x81 && first <= 0x83) return mpls_payload::osi;
    return mpls_payload::unknown;
}

}  // namespace

void mpls_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "MPLS");
    reader r(o, p);
    const char* separator = " ";
    unsigned label = 0;
    for (;;) {
        uint32_t entry;
        if (!r.be_u32(entry)) return trunc(o, "MPLS");
        label = entry >> 12;
        ns_print(o, "%s(label %u", separator, label);
        if (o->verbosity >= 1 && label < 16) ns_print(o, " (%s)", reserved_label_name(label));
        ns_print(o, ", exp %u", unsigned((entry >> 9) & 7));
        const bool bottom = entry & 0x100;
        if (bottom) ns_print(o, ", [S]");
        ns_print(o, ", ttl %u)", unsigned(entry & 0xFF));
        if (bottom) break;
        separator = o->verbosity >= 1 ? "\n\t" : " ";
    }
    const uint8_t* payload = r.pos();
    const size_t stack_length = size_t(payload - p);
    const unsigned remaining = stack_length < length ? unsigned(length - stack_length) : 0;

    tunnel_nesting level;
    const mpls_payload kind =
        level.too_deep() ? mpls_payload::unknown : guess_payload(o, label, payload);
    if (kind == mpls_payload::unknown) return tunnel_payload_not_decoded(o, payload, remaining);
    ns_print(o, "%s", o->verbosity >= 1 ? "\n\t" : " ");
    if (kind == mpls_payload::ipv4)
        ip_print(o, payload, remaining);
    else if (kind == mpls_payload::ipv6)
        ip6_print(o, payload, remaining);
    else
        isoclns_print(o, payload, remaining, remaining);
}

}  // namespace netsift
