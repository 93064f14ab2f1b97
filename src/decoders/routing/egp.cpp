// The Exterior Gateway Protocol, version 2 (RFC 904): the 10-byte header
// common to every message, then the body of neighbor acquisition,
// reachability (Hello/I-H-U), poll, update and error messages.
#include "decoders/routing/egp.h"

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned header_length = 10;

enum egp_type : uint8_t {
    egp_update = 1,
    egp_poll = 2,
    egp_acquisition = 3,
    egp_reachability = 5,
    egp_error = 8,
};

constexpr code_name type_names[] = {
    {egp_update, "Update"},
    {egp_poll, "Poll"},
    {egp_acquisition, "Neighbor Acquisition"},
    {egp_reachability, "Neighbor Reachability"},
    {egp_error, "Error"},
    {0, nullptr},
};

constexpr code_name acquisition_code_names[] = {
    {0, "Request"}, {1, "Confirm"}, {2, "Refuse"}, {3, "Cease"}, {4, "Cease-ack"}, {0, nullptr},
};

constexpr code_name reachability_code_names[] = {
    {0, "Hello"},
    {1, "I-H-U"},
    {0, nullptr},
};

constexpr code_name acquisition_status_names[] = {
    {0, "Unspecified"},
    {1, "Active-Mode"},
    {2, "Passive-Mode"},
    {3, "Insufficient-Resources"},
    {4, "Administratively-Prohibited"},
    {5, "Going-Down"},
    {6, "Parameter-Problem"},
    {7, "Protocol-Violation"},
    {0, nullptr},
};

// The reachability status of Hello, I-H-U, Poll, Update and Error messages;
// an Update also sets bit 0x80 when it is unsolicited.
constexpr code_name reachability_status_names[] = {
    {0, "Indeterminate"},
    {1, "Up"},
    {2, "Down"},
    {0, nullptr},
};

constexpr code_name error_reason_names[] = {
    {0, "Unspecified"},
    {1, "Bad EGP header format"},
    {2, "Bad EGP data field format"},
    {3, "Reachability info unavailable"},
    {4, "Excessive polling rate"},
    {5, "No response"},
    {0, nullptr},
};

// Bytes of the network part of a class A, B or C address; 0 for class D
// and E, which name no network.
unsigned network_part_length(uint8_t first_byte) {
    if (first_byte < 128) return 1;
    if (first_byte < 192) return 2;
    if (first_byte < 224) return 3;
    return 0;
}

// Reads a network number stored without its zero host part and prints it
// as a dotted address; false when the capture or the class is wrong.
bool print_network(dissector_options* o, reader& r, bool& bad_class) {
    uint8_t net[4] = {};
    if (!r.peek_u8(net[0])) return false;
    const unsigned n = network_part_length(net[0]);
    if (n == 0) {
        bad_class = true;
        return false;
    }
    if (!r.copy(net, n)) return false;
    ns_print(o, " %u.%u.%u.%u", net[0], net[1], net[2], net[3]);
    return true;
}

// The gateway blocks of an update (RFC 904 appendix A): each gateway,
// given by its host part on the source network, with its distances and the
// networks at each distance.
void print_update_blocks(dissector_options* o, reader& r, const uint8_t* source_network,
                         unsigned interior, unsigned exterior) {
    const unsigned network_bytes = network_part_length(source_network[0]);
    if (network_bytes == 0) return (void)ns_print(o, "\n\t  [bad source network class]");
    for (unsigned g = 0; g < interior + exterior; ++g) {
        uint8_t gateway[4] = {source_network[0], source_network[1], source_network[2], 0};
        uint8_t distances;
        if (!r.copy(gateway + network_bytes, 4 - network_bytes) || !r.u8(distances))
            return (void)ns_print(o, "\n\t  [|egp]");
        ns_print(o, "\n\t  gateway %s (%s), %u distance%s", getname(o, gateway),
                 g < interior ? "interior" : "exterior", distances, distances == 1 ? "" : "s");
        for (unsigned d = 0; d < distances; ++d) {
            uint8_t distance, networks;
            if (!r.u8(distance) || !r.u8(networks)) return (void)ns_print(o, "\n\t    [|egp]");
            ns_print(o, "\n\t    distance %u, %u net%s:", distance, networks,
                     networks == 1 ? "" : "s");
            for (unsigned n = 0; n < networks; ++n) {
                bool bad_class = false;
                if (!print_network(o, r, bad_class))
                    return (void)ns_print(o, bad_class ? " [bad net class]" : " [|egp]");
            }
        }
    }
}

// Dumps the `declared` bytes left of the body, with the marker when the
// capture holds fewer.
void print_rest(dissector_options* o, const reader& body, unsigned declared) {
    if (!body.empty()) print_unknown_data(o, body.pos(), "\n\t  ", int(body.remaining()));
    if (body.remaining() < declared) ns_print(o, " [|egp]");
}

}  // namespace

void egp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<header_length> h(nullptr);
    if (!r.view(h)) return trunc(o, "egp");
    const unsigned version = h.u8<0>(), type = h.u8<1>(), code = h.u8<2>(), status = h.u8<3>();
    if (version != 2) {
        ns_print(o, "EGPv%u (not decoded), length %u", version, length);
        return;
    }
    ns_print(o, "EGPv2, AS %u, seq %u, length %u", h.be_u16<6>(), h.be_u16<8>(), length);
    if (o->verbosity >= 1) {
        ns_print(o, ", cksum 0x%04x", h.be_u16<4>());
        if (!o->no_checksum_verify && captured(o, p, length)) {
            checksum_range range{p, int32_t(length)};
            if (internet_checksum(&range, 1) != 0) ns_print(o, " (bad)");
        }
    }
    ns_print(o, ": %s", code_to_name(type_names, "type %u", type));
    const unsigned body_length = length > header_length ? length - header_length : 0;
    reader body = r.sub(body_length);

    switch (type) {
        case egp_acquisition: {
            ns_print(o, " %s, status %s", code_to_name(acquisition_code_names, "code %u", code),
                     code_to_name(acquisition_status_names, "%u", status));
            // Only a request and its confirmation negotiate the intervals;
            // the other codes carry the fields unused, shown at -v.
            if (code > 1 && (o->verbosity == 0 || body_length < 4)) return;
            uint16_t hello, poll;
            if (!body.be_u16(hello) || !body.be_u16(poll)) return (void)ns_print(o, " [|egp]");
            ns_print(o, ", hello interval %us, poll interval %us", hello, poll);
            return;
        }
        case egp_reachability:
            ns_print(o, " %s, status %s", code_to_name(reachability_code_names, "code %u", code),
                     code_to_name(reachability_status_names, "%u", status));
            return;
        case egp_poll: {
            if (code) ns_print(o, " code %u", code);
            ns_print(o, ", status %s", code_to_name(reachability_status_names, "%u", status));
            uint8_t net[4];
            if (!body.skip(2) || !body.copy(net, 4)) return (void)ns_print(o, " [|egp]");
            ns_print(o, ", source net %u.%u.%u.%u", net[0], net[1], net[2], net[3]);
            return;
        }
        case egp_update: {
            if (code) ns_print(o, " code %u", code);
            ns_print(o, ", status %s%s",
                     code_to_name(reachability_status_names, "%u", status & 0x7fu),
                     (status & 0x80) ? ", unsolicited" : "");
            uint8_t interior, exterior, net[4];
            if (!body.u8(interior) || !body.u8(exterior) || !body.copy(net, 4))
                return (void)ns_print(o, " [|egp]");
            ns_print(o, ", source net %u.%u.%u.%u, %u interior, %u exterior gateways", net[0],
                     net[1], net[2], net[3], interior, exterior);
            if (o->verbosity >= 1) print_update_blocks(o, body, net, interior, exterior);
            return;
        }
        case egp_error: {
            if (code) ns_print(o, " code %u", code);
            ns_print(o, ", status %s", code_to_name(reachability_status_names, "%u", status));
            uint16_t reason;
            if (!body.be_u16(reason)) return (void)ns_print(o, " [|egp]");
            ns_print(o, ", reason %s", code_to_name(error_reason_names, "%u", reason));
            // The first ten bytes of the message in error follow.
            if (o->verbosity >= 1) print_rest(o, body, body_length - 2);
            return;
        }
        default:
            ns_print(o, ", code %u, status %u", code, status);
            if (o->verbosity >= 1) print_rest(o, body, body_length);
            return;
    }
}

}  // namespace netsift
