// The OSI network layer behind an NLPID (ISO/TR 9577): the first octet of
// the PDU names its protocol, CLNP (ISO 8473), ES-IS (ISO 9542), IS-IS
// (ISO 10589), or IPv4/IPv6 carried directly (RFC 1661 style framing over
// OSI links).
#include <cstdio>

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "decoders/routing/osi.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr uint8_t nlpid_null = 0x00;
constexpr uint8_t nlpid_clnp = 0x81;
constexpr uint8_t nlpid_esis = 0x82;
constexpr uint8_t nlpid_isis = 0x83;
constexpr uint8_t nlpid_ipv4 = 0xcc;
constexpr uint8_t nlpid_ipv6 = 0x8e;

}  // namespace

const char* osi_id_string(const uint8_t* id, unsigned system_id_length, unsigned extra_octets) {
    thread_local static char buffers[4][48];
    thread_local static unsigned next = 0;
    char* text = buffers[next];
    next = (next + 1) % 4;
    char* out = text;
    char* const end = text + sizeof buffers[0];
    if (system_id_length > 8) system_id_length = 8;
    for (unsigned i = 0; i < system_id_length; ++i) {
        out += std::snprintf(out, size_t(end - out), "%02x", id[i]);
        if (i % 2 == 1 && i + 1 < system_id_length) *out++ = '.';
    }
    if (extra_octets >= 1)
        out += std::snprintf(out, size_t(end - out), "%s%02x", system_id_length ? "." : "",
                             id[system_id_length]);
    if (extra_octets >= 2)
        out += std::snprintf(out, size_t(end - out), "-%02x", id[system_id_length + 1]);
    *out = '\0';
    return text;
}

const char* osi_address_string(dissector_options* o, const uint8_t* address, unsigned length) {
    if (length == 0) return "(empty)";
    if (length > 20) return "[bad address length]";
    return isonsap_string(o, address, length);
}

void osi_checksum_verdict(dissector_options* o, const uint8_t* p, uint16_t stored,
                          unsigned checksum_offset, unsigned length) {
    if (o->verbosity == 0 || o->no_checksum_verify || !captured(o, p, length)) return;
    (void)print_osi_checksum(o, p, stored, int(checksum_offset), int(length));
}

void isoclns_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    snap_end_guard guard(o);
    guard.lower_to(p, caplen);
    reader r(o, p);
    uint8_t nlpid;
    if (length == 0 || !r.peek_u8(nlpid)) return trunc(o, "osi");
    switch (nlpid) {
        case nlpid_clnp:
            return clnp_print(o, p, length);
        case nlpid_esis:
            return esis_print(o, p, length);
        case nlpid_isis:
            return isis_print(o, p, length);
        case nlpid_ipv4:
            return ip_print(o, p + 1, length - 1);
        case nlpid_ipv6:
            return ip6_print(o, p + 1, length - 1);
        case nlpid_null:
            // The inactive network layer subset of ISO 8473: the one octet
            // is all the header there is.
            ns_print(o, "OSI NLPID NULL (inactive network layer), length %u", length);
            if (!o->suppress_default_payload && length > 1)
                o->default_payload_printer(o, p + 1, length - 1);
            return;
        default:
            ns_print(o, "OSI NLPID %s (0x%02x), length %u",
                     code_to_name(nlpid_names, "Unknown", nlpid), nlpid, length);
            if (!o->suppress_default_payload) o->default_payload_printer(o, p, length);
            return;
    }
}

void isoclns_ether_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    if (length < 1 || caplen < 1 || !captured(o, p, 1)) return trunc(o, "osi");
    isoclns_print(o, p + 1, length - 1, caplen - 1);
}

}  // namespace netsift
