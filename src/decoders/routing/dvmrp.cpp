// Distance Vector Multicast Routing Protocol, carried in IGMP type 0x13:
// version 1 (RFC 1075) and the version 3 messages of
// draft-ietf-idmr-dvmrp-v3 (probe, report, neighbors2, prune, graft).
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

enum : uint8_t {
    DVMRP_PROBE = 1,
    DVMRP_REPORT = 2,
    DVMRP_ASK_NEIGHBORS = 3,
    DVMRP_NEIGHBORS = 4,
    DVMRP_ASK_NEIGHBORS2 = 5,
    DVMRP_NEIGHBORS2 = 6,
    DVMRP_PRUNE = 7,
    DVMRP_GRAFT = 8,
    DVMRP_GRAFT_ACK = 9,
};

const code_name dvmrp_type_names[] = {
    {DVMRP_PROBE, "Probe"},
    {DVMRP_REPORT, "Report"},
    {DVMRP_ASK_NEIGHBORS, "Ask-neighbors(old)"},
    {DVMRP_NEIGHBORS, "Neighbors(old)"},
    {DVMRP_ASK_NEIGHBORS2, "Ask-neighbors2"},
    {DVMRP_NEIGHBORS2, "Neighbors2"},
    {DVMRP_PRUNE, "Prune"},
    {DVMRP_GRAFT, "Graft"},
    {DVMRP_GRAFT_ACK, "Graft-ACK"},
    {0, nullptr},
};

// Route reports (draft-ietf-idmr-dvmrp-v3 4.3.4): a 3-byte mask (its first
// byte is implied 255), then sources as wide as the mask, each with a
// metric whose top bit ends the mask's list.
bool report_print(dissector_options* o, reader& r) {
    while (!r.empty()) {
        uint8_t m1, m2, m3;
        if (!r.u8(m1) || !r.u8(m2) || !r.u8(m3)) return false;
        const uint32_t mask = 0xff000000u | uint32_t(m1) << 16 | uint32_t(m2) << 8 | m3;
        const unsigned width = 1 + (m1 != 0) + (m2 != 0) + (m3 != 0);
        uint8_t metric = 0;
        do {
            uint8_t net[4] = {};
            if (!r.copy(net, width) || !r.u8(metric)) return false;
            ns_print(o, "\n\t  %s/%d metric %u", getname(o, net), mask_to_prefix_len(mask),
                     metric & 0x7f);
        } while (!(metric & 0x80));
    }
    return true;
}

// Neighbors2 (draft 4.3.8): per local interface its metric, threshold,
// flags and the neighbours on it.
bool neighbors2_print(dissector_options* o, reader& r) {
    static const code_name flag_names[] = {
        {0x01, "tunnel"},   {0x02, "srcrt"},   {0x04, "pim"},  {0x10, "down"},
        {0x20, "disabled"}, {0x40, "querier"}, {0x80, "leaf"}, {0, nullptr},
    };
    while (!r.empty()) {
        const uint8_t* local;
        uint8_t metric, threshold, flags, count;
        if (!r.bytes(4, local) || !r.u8(metric) || !r.u8(threshold) || !r.u8(flags) || !r.u8(count))
            return false;
        ns_print(o, "\n\t  %s [%u/%u", getname(o, local), metric, threshold);
        if (flags) ns_print(o, " %s", bits_to_names(flag_names, "0x%02x", flags));
        ns_print(o, "]");
        for (unsigned i = 0; i < count; i++) {
            const uint8_t* neighbor;
            if (!r.bytes(4, neighbor)) return false;
            ns_print(o, " %s", getname(o, neighbor));
        }
    }
    return true;
}

}  // namespace

void dvmrp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r = reader(o, p).sub(length);
    const bool cut = r.remaining() < length;
    fixed_view<8> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, " [|dvmrp]");
    const unsigned type = h.u8<1>();
    ns_print(o, " %s", code_to_name(dvmrp_type_names, "[type %u]", type));
    if (o->verbosity >= 1) ns_print(o, " v%u.%u", h.u8<7>(), h.u8<6>());
    bool ok = true;
    const uint8_t *a, *b;
    uint32_t u32;
    switch (type) {
        case DVMRP_PROBE:
            // Version 3 probes start with a generation id; older ones have none.
            if (h.u8<7>() == 3) {
                if (!(ok = r.be_u32(u32))) break;
                ns_print(o, " gen id %u", u32);
            }
            if (o->verbosity >= 1)
                while (ok && !r.empty())
                    if ((ok = r.bytes(4, a))) ns_print(o, "\n\t  neighbor %s", getname(o, a));
            break;
        case DVMRP_REPORT:
            if (o->verbosity >= 1) ok = report_print(o, r);
            break;
        case DVMRP_NEIGHBORS:
        case DVMRP_NEIGHBORS2:
            if (o->verbosity >= 1) ok = neighbors2_print(o, r);
            break;
        case DVMRP_PRUNE:
            if (!(ok = r.bytes(4, a) && r.bytes(4, b) && r.be_u32(u32))) break;
            ns_print(o, " src %s grp %s timer %us", getname(o, a), getname(o, b), u32);
            if (r.remaining() >= 4 && r.be_u32(u32))
                ns_print(o, " mask /%d", mask_to_prefix_len(u32));
            break;
        case DVMRP_GRAFT:
        case DVMRP_GRAFT_ACK:
            if (!(ok = r.bytes(4, a) && r.bytes(4, b))) break;
            ns_print(o, " src %s grp %s", getname(o, a), getname(o, b));
            break;
        default:
            break;
    }
    // A walk that ran out of captured bytes before the declared end.
    if (!ok || cut) ns_print(o, cut ? " [|dvmrp]" : " [bad length]");
}

}  // namespace netsift
