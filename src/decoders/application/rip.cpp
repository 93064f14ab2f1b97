// RIP version 1 (RFC 1058) and 2 (RFC 2453) with its authentication entries
// (simple password, RFC 2453 4.1; keyed MD5 header and trailer, RFC 2082 and
// RFC 4822), and RIPng (RFC 2080).
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

const code_name rip_command_names[] = {
    {1, "Request"}, {2, "Response"},   {3, "Trace on"}, {4, "Trace off"},
    {5, "Poll"},    {6, "Poll Entry"}, {0, nullptr},
};

namespace {

constexpr unsigned header_length = 4;
constexpr unsigned entry_length = 20;

enum : uint8_t {
    RIP_REQUEST = 1,
    RIP_RESPONSE = 2,
    RIP_TRACE_OFF = 4,
    RIP_POLL = 5,
    RIP_POLL_ENTRY = 6
};

constexpr uint16_t family_unspecified = 0;
constexpr uint16_t family_inet = 2;
constexpr uint16_t family_authentication = 0xffff;

enum : uint16_t { AUTH_CRYPTO_TRAILER = 1, AUTH_SIMPLE_PASSWORD = 2, AUTH_CRYPTO_HEADER = 3 };

using entry_view = fixed_view<entry_length>;

// One version 1 entry; the tag, mask and next-hop fields must be zero
// (RFC 1058 3.1), or the entry is shown as bytes.
void rip1_entry_print(dissector_options* o, const entry_view& e) {
    const uint16_t family = e.be_u16<0>();
    if (family != family_unspecified && family != family_inet) {
        ns_print(o, "\n\t AFI %s, ", code_to_name(bsd_af_names, "Unknown (%u)", family));
        print_unknown_data(o, e.data(), "\n\t  ", entry_length);
        return;
    }
    if (e.be_u16<2>() != 0 || e.be_u32<8>() != 0 || e.be_u32<12>() != 0) {
        print_unknown_data(o, e.data(), "\n\t  ", entry_length);
        return;
    }
    const char* address = getname(o, e.at<4, 4>());
    if (family == family_unspecified)
        ns_print(o, "\n\t  AFI 0, %s, metric: %u", address, e.be_u32<16>());
    else
        ns_print(o, "\n\t  %s, metric: %u", address, e.be_u32<16>());
}

// One version 2 entry; returns the bytes it consumed (an authentication
// trailer takes all that remain).
size_t rip2_entry_print(dissector_options* o, const entry_view& e, size_t remaining) {
    const uint16_t family = e.be_u16<0>();
    if (family == family_authentication) {
        const uint16_t type = e.be_u16<2>();
        switch (type) {
            case AUTH_SIMPLE_PASSWORD: {
                ns_print(o, "\n\t  Simple Text Authentication data: ");
                const uint8_t* password = e.at<4, 16>();
                reader r(password, password + 16);
                uint8_t c;
                while (r.u8(c)) ns_print(o, "%c", c >= 0x20 && c <= 0x7e ? c : '.');
                return entry_length;
            }
            case AUTH_CRYPTO_HEADER:
                // RFC 4822 4.1: the offset of the trailer, key, digest length
                // and sequence number; nothing is read from the lengths.
                ns_print(o, "\n\t  Auth header:");
                ns_print(o, " Packet Len %u,", e.be_u16<4>());
                ns_print(o, " Key-ID %u,", e.u8<6>());
                ns_print(o, " Auth Data Len %u,", e.u8<7>());
                ns_print(o, " SeqNo %u,", e.be_u32<8>());
                ns_print(o, " MBZ %u,", e.be_u32<12>());
                ns_print(o, " MBZ %u", e.be_u32<16>());
                return entry_length;
            case AUTH_CRYPTO_TRAILER:
                // The digest runs to the end of the message.
                ns_print(o, "\n\t  Auth trailer:");
                print_unknown_data(o, e.data() + 4, "\n\t  ", int(remaining - 4));
                return remaining;
            default:
                ns_print(o, "\n\t  Unknown (%u) Authentication data:", type);
                print_unknown_data(o, e.data() + 4, "\n\t  ", int(remaining - 4));
                return entry_length;
        }
    }
    if (family != family_unspecified && family != family_inet) {
        ns_print(o, "\n\t  AFI %s", code_to_name(bsd_af_names, "Unknown (%u)", family));
        print_unknown_data(o, e.data() + 2, "\n\t  ", entry_length - 2);
        return entry_length;
    }
    ns_print(o, "\n\t  AFI %s, %15s/%-2d, tag 0x%04x, metric: %u, next-hop: ",
             code_to_name(bsd_af_names, "%u", family), getname(o, e.at<4, 4>()),
             mask_to_prefix_len(e.be_u32<8>()), e.be_u16<2>(), e.be_u32<16>());
    if (e.be_u32<12>() == 0)
        ns_print(o, "self");
    else
        ns_print(o, "%s", getname(o, e.at<12, 4>()));
    return entry_length;
}

// The entries of a request or response, over the available bytes after the
// header.
void rip_entries_print(dissector_options* o, uint8_t version, reader r) {
    while (r.remaining() >= entry_length) {
        if (version != 1 && version != 2) return trunc(o, "rip");
        const size_t remaining = r.remaining();
        entry_view e(nullptr);
        if (!r.view(e)) return trunc(o, "rip");
        if (version == 1) {
            rip1_entry_print(o, e);
        } else {
            const size_t used = rip2_entry_print(o, e, remaining);
            if (used > entry_length && !r.skip(used - entry_length)) return;
        }
    }
    if (r.remaining() > 0) trunc(o, "rip");
}

}  // namespace

void rip_print(dissector_options* o, const uint8_t* p, unsigned length) {
    // Available: what was captured of the message, no more than its length.
    reader message = reader(o, p).sub(length);
    if (message.remaining() < header_length) {
        ns_print(o, " [|rip]");
        return;
    }
    uint8_t command, version;
    if (!message.u8(command) || !message.u8(version) || !message.skip(2)) return;
    ns_print(o, "%sRIPv%u", o->verbosity >= 1 ? "\n\t" : "", version);
    if (version == 0) {
        print_unknown_data(o, p, "\n\t", int(length));
        return;
    }
    ns_print(o, ", %s, length: %u",
             code_to_name(rip_command_names, "unknown command (%u)", command), length);
    if (o->verbosity == 0) return;
    switch (command) {
        case RIP_REQUEST:
        case RIP_RESPONSE:
            ns_print(o, ", routes: %u%s", length / entry_length, version == 2 ? " or less" : "");
            rip_entries_print(o, version, message);
            break;
        case RIP_TRACE_OFF:
        case RIP_POLL:
        case RIP_POLL_ENTRY:
            break;
        default:
            if (o->verbosity == 1) print_unknown_data(o, p, "\n\t", int(length));
            break;
    }
    if (o->verbosity >= 2) print_unknown_data(o, p, "\n\t", int(length));
}

namespace {

enum : uint8_t { RIPNG_REQUEST = 1, RIPNG_RESPONSE = 2 };
constexpr uint8_t ripng_infinity = 16;

// One route table entry: prefix, tag, prefix length, metric (RFC 2080 2.1).
void ripng_entry_print(dissector_options* o, const entry_view& e, bool with_metric) {
    ns_print(o, "%s", o->verbosity >= 2 ? "\n\t" : " ");
    ns_print(o, "%s/%d", getname6(o, e.at<0, 16>()), int(e.u8<18>()));
    if (e.be_u16<16>() != 0) ns_print(o, " [%d]", int(e.be_u16<16>()));
    if (with_metric) ns_print(o, " (%d)", int(e.u8<19>()));
}

bool all_zero(const uint8_t* p, size_t n) {
    reader r(p, p + n);
    uint8_t c;
    while (r.u8(c))
        if (c != 0) return false;
    return true;
}

}  // namespace

void ripng_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader message = reader(o, p).sub(length);
    if (message.remaining() < header_length) return;
    uint8_t command, version;
    if (!message.u8(command) || !message.u8(version) || !message.skip(2)) return;
    const unsigned entries = length / entry_length;
    const bool aligned = length % entry_length == header_length;

    switch (command) {
        case RIPNG_REQUEST: {
            // A single entry of prefix ::/0 and metric infinity asks for the
            // whole table (RFC 2080 2.4.1).
            entry_view first(nullptr);
            if (entries == 1 && reader(message).view(first) && all_zero(first.data(), 16) &&
                first.u8<19>() == ripng_infinity) {
                ns_print(o, " ripng-req dump");
                break;
            }
            if (aligned)
                ns_print(o, " ripng-req %d:", int(entries));
            else
                ns_print(o, " ripng-req %d[%u]:", int(entries), length);
            entry_view e(nullptr);
            while (message.view(e)) ripng_entry_print(o, e, false);
            break;
        }
        case RIPNG_RESPONSE: {
            if (aligned)
                ns_print(o, " ripng-resp %d:", int(entries));
            else
                ns_print(o, " ripng-resp %d[%u]:", int(entries), length);
            const bool whole = message.remaining() % entry_length == 0;
            entry_view e(nullptr);
            while (message.view(e)) ripng_entry_print(o, e, true);
            if (!whole) trunc(o, "ripng");
            break;
        }
        default:
            ns_print(o, " ripng-%d ?? %u", int(command), length);
            break;
    }
    if (version != 1) ns_print(o, " [vers %d]", int(version));
}

}  // namespace netsift
