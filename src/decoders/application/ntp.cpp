// NTP (RFC 1305, RFC 5905): the 48-byte time message, whatever its mode,
// with the optional key id and message digest of symmetric-key
// authentication.
#include <ctime>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"
#include "names/names.h"

namespace netsift {

const code_name ntp_mode_names[] = {
    {0, "unspecified"}, {1, "symmetric active"}, {2, "symmetric passive"},
    {3, "Client"},      {4, "Server"},           {5, "Broadcast"},
    {6, "Reserved"},    {7, "Reserved"},         {0, nullptr},
};

// Keyed by the two leap bits left in place.
const code_name ntp_leap_names[] = {
    {0x00, ""}, {0x40, "+1s"}, {0x80, "-1s"}, {0xc0, "clock unsynchronized"}, {0, nullptr},
};

const code_name ntp_stratum_names[] = {
    {0, "unspecified"},
    {1, "primary reference"},
    {0, nullptr},
};

namespace {

constexpr unsigned with_key_id = 52;
constexpr unsigned with_digest = 68;
// Strata 62 and 63 mark the information query and reply of some
// implementations, which reuse the reference id for an address.
constexpr uint8_t stratum_info_query = 62;
constexpr uint8_t stratum_info_reply = 63;
// Seconds from 1900-01-01 to 1970-01-01, added modulo 2^32 to go from NTP
// to Unix time.
constexpr uint32_t unix_minus_ntp = 2085978496u;

const char* stratum_name(uint8_t stratum) {
    if (stratum <= 1) return code_to_name(ntp_stratum_names, nullptr, stratum);
    return stratum <= 15 ? "secondary reference" : "reserved";
}

uint32_t nanoseconds(uint32_t fraction) {
    return uint32_t(double(fraction) / 4294967296.0 * 1000000000.0);
}

void trunc_ntp(dissector_options* o) {
    ns_print(o, " [|ntp]");
}

}  // namespace

void ntp_short_print(dissector_options* o, const uint8_t* field) {
    const uint16_t seconds = load_be16(field), fraction = load_be16(field + 2);
    ns_print(o, "%d.%06d", int(seconds), int(double(fraction) / 65536.0 * 1000000.0));
}

void ntp_time_print(dissector_options* o, const uint8_t* field) {
    const uint32_t seconds = load_be32(field), fraction = load_be32(field + 4);
    ns_print(o, "%u.%09d", seconds, int(nanoseconds(fraction)));
    if (seconds == 0) return;
    const time_t unix_seconds = time_t(uint32_t(seconds + unix_minus_ntp));
    struct tm local;
    if (localtime_r(&unix_seconds, &local) == nullptr) return;
    char buf[128];
    if (strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &local) == 0) return;
    ns_print(o, " (%s)", buf);
}

void ntp_delta_print(dissector_options* o, const uint8_t* first, const uint8_t* second) {
    const uint32_t first_seconds = load_be32(first), first_fraction = load_be32(first + 4);
    const uint32_t second_seconds = load_be32(second), second_fraction = load_be32(second + 4);
    if (first_seconds == 0 && first_fraction == 0) {
        ntp_time_print(o, second);
        return;
    }
    int32_t d = int32_t(second_seconds - first_seconds);
    uint32_t fraction;
    const char* sign;
    if (d > 0) {
        fraction = second_fraction - first_fraction;
        if (first_fraction > second_fraction) d--;
        sign = "+";
    } else if (d == 0) {
        if (second_fraction > first_fraction) {
            fraction = second_fraction - first_fraction;
            sign = "+";
        } else {
            fraction = first_fraction - second_fraction;
            sign = "-";
        }
    } else {
        fraction = first_fraction - second_fraction;
        if (second_fraction > first_fraction) d++;
        d = int32_t(0u - uint32_t(d));  // unsigned, so -INT32_MIN cannot overflow
        sign = "-";
    }
    ns_print(o, "%s%d.%09d", sign, d, int(nanoseconds(fraction)));
}

void ntp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    uint8_t flags;
    if (!r.u8(flags)) return trunc_ntp(o);
    const unsigned leap = flags & 0xc0, version = (flags & 0x38) >> 3, mode = flags & 7;
    ns_print(o, "NTPv%d", int(version));
    if (o->verbosity == 0) {
        ns_print(o, ", %s, length %u", code_to_name(ntp_mode_names, "Unknown mode", mode), length);
        return;
    }
    ns_print(o, ", length %u\n\t%s", length, code_to_name(ntp_mode_names, "Unknown mode", mode));
    ns_print(o, ", Leap indicator: %s (%u)", code_to_name(ntp_leap_names, "Unknown", leap), leap);

    uint8_t stratum, poll, precision;
    if (!r.u8(stratum)) return trunc_ntp(o);
    ns_print(o, ", Stratum %u (%s)", stratum, stratum_name(stratum));
    if (!r.u8(poll)) return trunc_ntp(o);
    ns_print(o, ", poll %u (%us)", poll, poll < 32 ? 1u << poll : 0u);
    if (!r.u8(precision)) return trunc_ntp(o);
    ns_print(o, ", precision %d", int(int8_t(precision)));

    const uint8_t *root_delay, *root_dispersion;
    if (!r.bytes(4, root_delay)) return trunc_ntp(o);
    ns_print(o, "\n\tRoot Delay: ");
    ntp_short_print(o, root_delay);
    if (!r.bytes(4, root_dispersion)) return trunc_ntp(o);
    ns_print(o, ", Root dispersion: ");
    ntp_short_print(o, root_dispersion);

    ns_print(o, ", Reference-ID: ");
    if (stratum == 1) {
        // A primary server names its reference clock in four ASCII bytes.
        const uint8_t* clock = r.pos();
        if (print_escaped_n(o, clock, 4, o->snap_end) != 0) return trunc_ntp(o);
        if (!r.skip(4)) return trunc_ntp(o);
    } else {
        const uint8_t* reference_id;
        if (!r.bytes(4, reference_id)) return trunc_ntp(o);
        if (stratum == 0) {
            ns_print(o, "(unspec)");
        } else if (stratum == stratum_info_query || stratum == stratum_info_reply) {
            ns_print(o, "%s %s", getname(o, reference_id),
                     stratum == stratum_info_query ? "INFO_QUERY" : "INFO_REPLY");
            return;
        } else {
            ns_print(o, "%s", getname(o, reference_id));
        }
    }

    static constexpr const char* labels[4] = {
        "\n\t  Reference Timestamp:  ", "\n\t  Originator Timestamp: ",
        "\n\t  Receive Timestamp:    ", "\n\t  Transmit Timestamp:   "};
    const uint8_t* stamps[4];
    for (int i = 0; i < 4; i++) {
        if (!r.bytes(8, stamps[i])) return trunc_ntp(o);
        ns_print(o, "%s", labels[i]);
        ntp_time_print(o, stamps[i]);
    }
    ns_print(o, "\n\t    Originator - Receive Timestamp:  ");
    ntp_delta_print(o, stamps[1], stamps[2]);
    ns_print(o, "\n\t    Originator - Transmit Timestamp: ");
    ntp_delta_print(o, stamps[1], stamps[3]);

    if (length != with_key_id && length != with_digest) return;
    uint32_t key_id;
    if (!r.be_u32(key_id)) return trunc_ntp(o);
    ns_print(o, "\n\tKey id: %u", key_id);
    if (length != with_digest) return;
    fixed_view<16> digest(nullptr);
    if (!r.view(digest)) return trunc_ntp(o);
    ns_print(o, "\n\tAuthentication: %08x%08x%08x%08x", digest.be_u32<0>(), digest.be_u32<4>(),
             digest.be_u32<8>(), digest.be_u32<12>());
}

}  // namespace netsift
