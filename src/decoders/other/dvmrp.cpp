// DVMRP, the Distance Vector Multicast Routing Protocol (RFC 1075 and
// draft-ietf-idmr-dvmrp-v3), carried in IGMP type 0x13. After the IGMP type,
// code and checksum come two reserved bytes and the minor and major version
// (bytes 6 and 7); the body follows from byte 8.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "core/timestamp.h"
#include "decoders/other/other.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned dvmrp_header_length = 8;

enum dvmrp_code : uint8_t {
    dvmrp_probe = 1,
    dvmrp_report = 2,
    dvmrp_ask_neighbors = 3,
    dvmrp_neighbors = 4,
    dvmrp_ask_neighbors2 = 5,
    dvmrp_neighbors2 = 6,
    dvmrp_prune = 7,
    dvmrp_graft = 8,
    dvmrp_graft_ack = 9,
};

// Neighbour flags of a neighbors2 reply (mrouted's DVMRP_NF_*).
constexpr code_name dvmrp_neighbor_flag_names[] = {
    {0x01, "tunnel"},  {0x02, "srcroute"}, {0x04, "down"}, {0x08, "disabled"},
    {0x10, "querier"}, {0x20, "leaf"},     {0, nullptr},
};

void dvmrp_truncated(dissector_options* o) {
    ns_print(o, " [|dvmrp]");
}

// Probe: generation ID, then the neighbours heard on the interface.
void probe_print(dissector_options* o, reader& r) {
    uint32_t genid;
    if (!r.be_u32(genid)) return dvmrp_truncated(o);
    ns_print(o, " genid %u", genid);
    const char* separator = ", neighbors";
    const uint8_t* neighbor;
    while (r.has(4) && r.bytes(4, neighbor)) {
        ns_print(o, "%s %s", separator, getname(o, neighbor));
        separator = "";
    }
}

// Route report (RFC 1075 section 3.4.3): blocks of a 3-byte mask (its first
// octet is taken as 255), then origins as wide as the mask's significant
// octets, each with a metric whose top bit ends the block.
void report_print(dissector_options* o, reader& r) {
    while (!r.empty()) {
        fixed_view<3> m(nullptr);
        if (!r.view(m)) return dvmrp_truncated(o);
        const uint8_t mask[4] = {255, m.u8<0>(), m.u8<1>(), m.u8<2>()};
        const unsigned width = 1u + (mask[1] != 0) + (mask[2] != 0) + (mask[3] != 0);
        char mask_text[16];
        ns_print(o, "\n\t  mask %s", ipv4_to_text(mask, mask_text, sizeof mask_text));
        for (;;) {
            uint8_t origin[4] = {};
            uint8_t metric;
            if (!r.copy(origin, width) || !r.u8(metric)) return dvmrp_truncated(o);
            char origin_text[16];
            ns_print(o, " %s/%d metric %u", ipv4_to_text(origin, origin_text, sizeof origin_text),
                     mask_to_prefix_len(uint32_t(mask[0]) << 24 | uint32_t(mask[1]) << 16 |
                                        uint32_t(mask[2]) << 8 | mask[3]),
                     unsigned(metric & 0x7F));
            if (metric & 0x80) break;
        }
    }
}

// Neighbors2 reply: for each local interface, its metric, TTL threshold,
// flags and neighbours.
void neighbors2_print(dissector_options* o, reader& r) {
    while (!r.empty()) {
        fixed_view<8> b(nullptr);
        if (!r.view(b)) return dvmrp_truncated(o);
        const unsigned count = b.u8<7>();
        for (unsigned i = 0; i < count; i++) {
            const uint8_t* neighbor;
            if (!r.bytes(4, neighbor)) return dvmrp_truncated(o);
            ns_print(o, "\n\t  %s -> ", getname(o, b.at<0, 4>()));
            ns_print(o, "%s (%u/%u", getname(o, neighbor), unsigned(b.u8<4>()),
                     unsigned(b.u8<5>()));
            if (const uint8_t flags = b.u8<6>())
                ns_print(o, "/%s", bits_to_names(dvmrp_neighbor_flag_names, "0x%02x", flags));
            ns_print(o, ")");
        }
    }
}

// Prune, graft and graft acknowledgement: source and group; a prune adds
// its lifetime.
void source_group_print(dissector_options* o, reader& r, bool with_lifetime) {
    fixed_view<8> sg(nullptr);
    if (!r.view(sg)) return dvmrp_truncated(o);
    ns_print(o, " src %s", getname(o, sg.at<0, 4>()));
    ns_print(o, " grp %s", getname(o, sg.at<4, 4>()));
    if (!with_lifetime) return;
    uint32_t lifetime;
    if (!r.be_u32(lifetime)) return dvmrp_truncated(o);
    ns_print(o, " timer ");
    print_signed_interval(o, int32_t(lifetime));
}

}  // namespace

void dvmrp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r = reader(o, p).sub(length);
    fixed_view<dvmrp_header_length> h(nullptr);
    if (!r.view(h)) return dvmrp_truncated(o);
    const unsigned code = h.u8<1>();
    switch (code) {
        case dvmrp_probe:
            ns_print(o, " Probe");
            if (o->verbosity >= 1) {
                ns_print(o, " [v%u.%u]", unsigned(h.u8<7>()), unsigned(h.u8<6>()));
                probe_print(o, r);
            }
            return;
        case dvmrp_report:
            ns_print(o, " Report");
            if (o->verbosity >= 1) report_print(o, r);
            return;
        case dvmrp_ask_neighbors:
            ns_print(o, " Ask-neighbors(old)");
            return;
        case dvmrp_neighbors:
            ns_print(o, " Neighbors(old)");
            if (o->verbosity >= 1) print_unknown_data(o, r.pos(), "\n\t  ", int(r.remaining()));
            return;
        case dvmrp_ask_neighbors2:
            ns_print(o, " Ask-neighbors2");
            return;
        case dvmrp_neighbors2:
            ns_print(o, " Neighbors2 [v%u.%u]", unsigned(h.u8<7>()), unsigned(h.u8<6>()));
            neighbors2_print(o, r);
            return;
        case dvmrp_prune:
            ns_print(o, " Prune");
            return source_group_print(o, r, true);
        case dvmrp_graft:
            ns_print(o, " Graft");
            return source_group_print(o, r, false);
        case dvmrp_graft_ack:
            ns_print(o, " Graft-ACK");
            return source_group_print(o, r, false);
        default:
            ns_print(o, " [type %u]", code);
            if (o->verbosity >= 1) print_unknown_data(o, r.pos(), "\n\t  ", int(r.remaining()));
            return;
    }
}

}  // namespace netsift
