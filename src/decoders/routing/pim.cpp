// Protocol Independent Multicast: version 2 (RFC 7761 section 4.9) with the
// dense-mode State Refresh of RFC 3973 and the DF election of RFC 5015, and
// version 1, which rides in IGMP messages of type 0x14.
#include "core/checksum.h"
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

enum : uint8_t {
    PIM_HELLO = 0,
    PIM_REGISTER = 1,
    PIM_REGISTER_STOP = 2,
    PIM_JOIN_PRUNE = 3,
    PIM_BOOTSTRAP = 4,
    PIM_ASSERT = 5,
    PIM_GRAFT = 6,
    PIM_GRAFT_ACK = 7,
    PIM_CANDIDATE_RP = 8,
    PIM_STATE_REFRESH = 9,
    PIM_DF_ELECTION = 10,
};

const code_name pimv2_type_names[] = {
    {PIM_HELLO, "Hello"},
    {PIM_REGISTER, "Register"},
    {PIM_REGISTER_STOP, "Register Stop"},
    {PIM_JOIN_PRUNE, "Join / Prune"},
    {PIM_BOOTSTRAP, "Bootstrap"},
    {PIM_ASSERT, "Assert"},
    {PIM_GRAFT, "Graft"},
    {PIM_GRAFT_ACK, "Graft Acknowledgement"},
    {PIM_CANDIDATE_RP, "Candidate RP Advertisement"},
    {PIM_STATE_REFRESH, "State Refresh"},
    {PIM_DF_ELECTION, "DF Election"},
    {0, nullptr},
};

const code_name pimv2_hello_option_names[] = {
    {1, "Hold Time"},
    {2, "LAN Prune Delay"},
    {18, "DR Priority (Old)"},
    {19, "DR Priority"},
    {20, "Generation ID"},
    {21, "State Refresh Capability"},
    {22, "Bi-Directional Capability"},
    {24, "Address List"},
    {65001, "Address List (Old)"},
    {0, nullptr},
};

const code_name pimv1_code_names[] = {
    {0, "Query"},  {1, "Register"}, {2, "Register-Stop"}, {3, "Join/Prune"}, {4, "RP-reachable"},
    {5, "Assert"}, {6, "Graft"},    {7, "Graft-ACK"},     {8, "Mode"},       {0, nullptr},
};

const code_name df_election_names[] = {
    {1, "Offer"}, {2, "Winner"}, {3, "Backoff"}, {4, "Pass"}, {0, nullptr},
};

enum class encoding { unicast, group, source };

// An encoded address (RFC 7761 4.9.1): family, encoding type, then for
// groups and sources a flags byte and a mask length. False when short.
bool encoded_address_print(dissector_options* o, reader& r, encoding kind) {
    uint8_t family, type, flags = 0, mask = 0;
    if (!r.u8(family) || !r.u8(type)) return false;
    if (type != 0) {
        ns_print(o, "(unknown encoding %u)", type);
        return false;
    }
    if (kind != encoding::unicast && (!r.u8(flags) || !r.u8(mask))) return false;
    const uint8_t* a;
    if (family == 1) {
        if (!r.bytes(4, a)) return false;
        ns_print(o, "%s", getname(o, a));
    } else if (family == 2) {
        if (!r.bytes(16, a)) return false;
        ns_print(o, "%s", getname6(o, a));
    } else {
        ns_print(o, "(unknown family %u)", family);
        return false;
    }
    if (kind == encoding::unicast) return true;
    if (mask != (family == 1 ? 32 : 128)) ns_print(o, "/%u", mask);
    if (kind == encoding::group) {
        if (flags & 0x80) ns_print(o, " bidir");
        if (flags & 0x01) ns_print(o, " zone");
    } else if (flags & 0x07) {
        ns_print(o, "(%s%s%s)", flags & 0x04 ? "S" : "", flags & 0x02 ? "W" : "",
                 flags & 0x01 ? "R" : "");
    }
    return true;
}

bool hello_print(dissector_options* o, reader r) {
    while (!r.empty()) {
        uint16_t type, length;
        if (!r.be_u16(type) || !r.be_u16(length)) return false;
        reader v = r.sub(length);
        if (v.remaining() < length) return false;
        if (o->verbosity == 0) {
            // The hold time and DR priority name the neighbour's state.
            uint16_t hold;
            uint32_t prio;
            if (type == 1 && length == 2 && v.be_u16(hold)) ns_print(o, ", holdtime %us", hold);
            if (type == 19 && length == 4 && v.be_u32(prio)) ns_print(o, ", DR priority %u", prio);
            continue;
        }
        ns_print(o, "\n\t  %s Option (%u), length %u, Value: ",
                 code_to_name(pimv2_hello_option_names, "Unknown", type), type, length);
        uint16_t u16a, u16b;
        uint32_t u32;
        bool ok = true;
        switch (type) {
            case 1:
                ok = length == 2 && v.be_u16(u16a);
                if (ok) ns_print(o, u16a == 0xffff ? "infinity" : "%us", u16a);
                break;
            case 2:
                ok = length == 4 && v.be_u16(u16a) && v.be_u16(u16b);
                if (ok)
                    ns_print(o, "T-bit=%u, LAN delay %ums, Override interval %ums", u16a >> 15,
                             u16a & 0x7fff, u16b);
                break;
            case 18:
            case 19:
            case 20:
                ok = length == 4 && v.be_u32(u32);
                if (ok) ns_print(o, type == 20 ? "0x%08x" : "%u", u32);
                break;
            case 21: {
                uint8_t version, interval;
                ok = length == 4 && v.u8(version) && v.u8(interval) && v.skip(2);
                if (ok) ns_print(o, "v%u, interval %us", version, interval);
                break;
            }
            case 22:
                break;
            case 24:
            case 65001:
                while (ok && !v.empty()) {
                    ns_print(o, "\n\t    ");
                    ok = encoded_address_print(o, v, encoding::unicast);
                }
                break;
            default:
                print_unknown_data(o, v.pos(), "\n\t    ", int(v.remaining()));
                break;
        }
        if (!ok) ns_print(o, "[bad option]");
    }
    return true;
}

// Join/Prune and Graft (RFC 7761 4.9.5): upstream neighbour, groups and their
// joined and pruned sources.
bool join_prune_print(dissector_options* o, reader& r) {
    ns_print(o, ", upstream-neighbor: ");
    if (!encoded_address_print(o, r, encoding::unicast)) return false;
    uint8_t groups;
    uint16_t hold;
    if (!r.skip(1) || !r.u8(groups) || !r.be_u16(hold)) return false;
    ns_print(o, ", %u group(s), holdtime: %us", groups, hold);
    for (unsigned g = 0; g < groups; g++) {
        ns_print(o, o->verbosity ? "\n\t  group #%u: " : ", group #%u: ", g + 1);
        if (!encoded_address_print(o, r, encoding::group)) return false;
        uint16_t joined, pruned;
        if (!r.be_u16(joined) || !r.be_u16(pruned)) return false;
        ns_print(o, ", joined sources: %u, pruned sources: %u", joined, pruned);
        for (unsigned i = 0; i < unsigned(joined) + pruned; i++) {
            ns_print(o, o->verbosity ? "\n\t    %s " : " %s ",
                     i < joined ? "joined source" : "pruned source");
            if (!encoded_address_print(o, r, encoding::source)) return false;
        }
    }
    return true;
}

bool bootstrap_print(dissector_options* o, reader& r) {
    uint16_t tag;
    uint8_t hash_mask, priority;
    if (!r.be_u16(tag) || !r.u8(hash_mask) || !r.u8(priority)) return false;
    ns_print(o, ", tag 0x%04x, hashmask %u, BSR-priority %u, BSR ", tag, hash_mask, priority);
    if (!encoded_address_print(o, r, encoding::unicast)) return false;
    while (!r.empty()) {
        ns_print(o, o->verbosity ? "\n\t  group " : ", group ");
        if (!encoded_address_print(o, r, encoding::group)) return false;
        uint8_t rp_count, fragment_count;
        if (!r.u8(rp_count) || !r.u8(fragment_count) || !r.skip(2)) return false;
        ns_print(o, " RPcnt %u, FRPcnt %u", rp_count, fragment_count);
        for (unsigned i = 0; i < fragment_count; i++) {
            ns_print(o, o->verbosity ? "\n\t    RP " : ", RP ");
            if (!encoded_address_print(o, r, encoding::unicast)) return false;
            uint16_t rp_hold;
            uint8_t rp_priority;
            if (!r.be_u16(rp_hold) || !r.u8(rp_priority) || !r.skip(1)) return false;
            ns_print(o, " holdtime %us, priority %u", rp_hold, rp_priority);
        }
    }
    return true;
}

// The checksum of a PIM message: over the header only for a Register (RFC
// 7761 4.9.3), over the whole message otherwise; under IPv6 the
// pseudo-header is included.
void checksum_print(dissector_options* o, const uint8_t* p, unsigned length, uint8_t type,
                    uint16_t field, const uint8_t* ip_header) {
    const unsigned covered = type == PIM_REGISTER ? 8 : length;
    if (!captured(o, p, covered) || ip_header == nullptr) return;
    uint16_t sum;
    uint8_t ip_version;
    if (!reader(o, ip_header).peek_u8(ip_version)) return;
    if ((ip_version >> 4) == 6) {
        if (!captured(o, ip_header, 40)) return;
        sum = pseudo_header_checksum_v6(o, ip_header, p, covered, covered, 103);
    } else {
        const checksum_range range{p, int32_t(covered)};
        sum = internet_checksum(&range, 1);
    }
    if (sum == 0)
        ns_print(o, ", cksum 0x%04x (correct)", field);
    else
        ns_print(o, ", cksum 0x%04x (incorrect -> 0x%04x)", field, checksum_should_be(field, sum));
}

// The IP packet a Register carries, decoded as a packet of its own.
void inner_packet_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (length == 0) return;
    snap_end_guard guard(o);
    ns_print(o, "\n\t");
    ip_any_print(o, p, length);
}

}  // namespace

void pim_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header) {
    reader r(o, p);
    fixed_view<4> h(nullptr);
    if (!r.view(h)) return trunc(o, "pim");
    const unsigned version = h.u8<0>() >> 4, type = h.u8<0>() & 0x0f;
    if (version != 2) {
        ns_print(o, "PIMv%u, length %u", version, length);
        return;
    }
    ns_print(o, "PIMv2, %s, length %u", code_to_name(pimv2_type_names, "Unknown Type (%u)", type),
             length);
    if (o->verbosity >= 1 && !o->no_checksum_verify)
        checksum_print(o, p, length, uint8_t(type), h.be_u16<2>(), ip_header);
    reader body = reader(o, p + 4).sub(length >= 4 ? length - 4 : 0);
    const bool cut = length >= 4 && body.remaining() < length - 4;
    bool ok = true;
    switch (type) {
        case PIM_HELLO:
            ok = hello_print(o, body);
            if (!ok && !cut) return (void)ns_print(o, " [bad option length]");
            break;
        case PIM_REGISTER: {
            uint32_t flags;
            if (!(ok = body.be_u32(flags))) break;
            ns_print(o, "%s%s", flags & 0x80000000 ? ", Border" : "",
                     flags & 0x40000000 ? ", Null" : "");
            if (o->verbosity >= 1 && !(flags & 0x40000000))
                inner_packet_print(o, body.pos(), length - 8);
            return;
        }
        case PIM_REGISTER_STOP:
            ns_print(o, ", group ");
            ok = encoded_address_print(o, body, encoding::group);
            if (ok) ns_print(o, ", source ");
            ok = ok && encoded_address_print(o, body, encoding::unicast);
            break;
        case PIM_JOIN_PRUNE:
        case PIM_GRAFT:
        case PIM_GRAFT_ACK:
            ok = join_prune_print(o, body);
            break;
        case PIM_BOOTSTRAP:
            ok = bootstrap_print(o, body);
            break;
        case PIM_ASSERT: {
            ns_print(o, ", group ");
            ok = encoded_address_print(o, body, encoding::group);
            if (ok) ns_print(o, ", source ");
            ok = ok && encoded_address_print(o, body, encoding::unicast);
            uint32_t preference, metric;
            ok = ok && body.be_u32(preference) && body.be_u32(metric);
            if (ok)
                ns_print(o, ", RPT-bit %s, pref %u, metric %u",
                         preference & 0x80000000 ? "set" : "clear", preference & 0x7fffffff,
                         metric);
            break;
        }
        case PIM_CANDIDATE_RP: {
            uint8_t count, priority;
            uint16_t hold;
            ok = body.u8(count) && body.u8(priority) && body.be_u16(hold);
            if (!ok) break;
            ns_print(o, ", prefix-cnt %u, priority %u, holdtime %us, RP ", count, priority, hold);
            ok = encoded_address_print(o, body, encoding::unicast);
            for (unsigned i = 0; ok && i < count; i++) {
                ns_print(o, o->verbosity ? "\n\t  group " : ", group ");
                ok = encoded_address_print(o, body, encoding::group);
            }
            break;
        }
        case PIM_STATE_REFRESH: {
            // RFC 3973 4.7.1.
            ns_print(o, ", group ");
            ok = encoded_address_print(o, body, encoding::group);
            if (ok) ns_print(o, ", source ");
            ok = ok && encoded_address_print(o, body, encoding::unicast);
            if (ok) ns_print(o, ", originator ");
            ok = ok && encoded_address_print(o, body, encoding::unicast);
            uint32_t preference, metric;
            uint8_t mask, ttl, flags, interval;
            ok = ok && body.be_u32(preference) && body.be_u32(metric) && body.u8(mask) &&
                 body.u8(ttl) && body.u8(flags) && body.u8(interval);
            if (ok)
                ns_print(o, ", pref %u, metric %u, masklen %u, ttl %u%s%s%s, interval %us",
                         preference & 0x7fffffff, metric, mask, ttl, flags & 0x80 ? ", Prune" : "",
                         flags & 0x40 ? ", Prune-now" : "", flags & 0x20 ? ", Assert-override" : "",
                         interval);
            break;
        }
        case PIM_DF_ELECTION: {
            // RFC 5015 3.7: the subtype is the header's reserved byte.
            ns_print(o, ", %s, RP ", code_to_name(df_election_names, "subtype %u", h.u8<1>() >> 4));
            ok = encoded_address_print(o, body, encoding::unicast);
            uint32_t preference, metric;
            ok = ok && body.be_u32(preference) && body.be_u32(metric);
            if (ok) ns_print(o, ", pref %u, metric %u", preference, metric);
            break;
        }
        default:
            if (o->verbosity >= 1) print_unknown_data(o, body.pos(), "\n\t", int(body.remaining()));
            return;
    }
    // A walk that ran out of captured bytes before the declared end.
    if (!ok || cut) ns_print(o, cut ? " [|pim]" : " [bad length]");
}

void pimv1_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<8> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, " [|pim]");
    const unsigned code = h.u8<1>();
    ns_print(o, " v%u, %s", h.u8<4>() >> 4, code_to_name(pimv1_code_names, "code %u", code));
    reader body = reader(o, p + 8).sub(length >= 8 ? length - 8 : 0);
    const bool cut = length >= 8 && body.remaining() < length - 8;
    bool ok = true;
    const uint8_t *a, *b, *c;
    uint32_t mask32;
    switch (code) {
        case 0: {
            uint8_t mode;
            uint16_t hold;
            if (!(ok = body.u8(mode) && body.skip(1) && body.be_u16(hold))) break;
            static const char* const modes[] = {"dense", "sparse", "sparse-dense"};
            ns_print(o, ", mode %s, holdtime %us", (mode >> 4) < 3 ? modes[mode >> 4] : "unknown",
                     hold);
            break;
        }
        case 1:
            if (o->verbosity >= 1) inner_packet_print(o, body.pos(), length >= 8 ? length - 8 : 0);
            return;
        case 2:
            if (!(ok = body.bytes(4, a) && body.bytes(4, b))) break;
            ns_print(o, ", group %s, source %s", getname(o, a), getname(o, b));
            break;
        case 3:
        case 6:
        case 7: {
            uint16_t hold;
            uint8_t groups;
            if (!(ok = body.bytes(4, a) && body.skip(2) && body.be_u16(hold) && body.skip(3) &&
                       body.u8(groups)))
                break;
            ns_print(o, ", upstream-neighbor %s, holdtime %us, %u group(s)", getname(o, a), hold,
                     groups);
            for (unsigned g = 0; ok && g < groups; g++) {
                uint16_t joins, prunes;
                if (!(ok = body.bytes(4, a) && body.be_u32(mask32) && body.be_u16(joins) &&
                           body.be_u16(prunes)))
                    break;
                ns_print(o, "%sgroup %s/%d, %u join(s), %u prune(s)",
                         o->verbosity ? "\n\t  " : ", ", getname(o, a), mask_to_prefix_len(mask32),
                         joins, prunes);
                for (unsigned i = 0; i < unsigned(joins) + prunes; i++) {
                    uint8_t flags, mask;
                    if (!(ok = body.u8(flags) && body.u8(mask) && body.bytes(4, c))) break;
                    ns_print(o, "%s%s %s/%u%s%s%s", o->verbosity ? "\n\t    " : " ",
                             i < joins ? "join" : "prune", getname(o, c), mask,
                             flags & 0x04 ? " S" : "", flags & 0x02 ? " W" : "",
                             flags & 0x01 ? " R" : "");
                }
            }
            break;
        }
        case 4: {
            uint16_t hold;
            if (!(ok = body.bytes(4, a) && body.be_u32(mask32) && body.bytes(4, c) &&
                       body.skip(2) && body.be_u16(hold)))
                break;
            ns_print(o, ", group %s/%d, RP %s, holdtime %us", getname(o, a),
                     mask_to_prefix_len(mask32), getname(o, c), hold);
            break;
        }
        case 5: {
            uint32_t preference, metric;
            if (!(ok = body.bytes(4, a) && body.be_u32(mask32) && body.be_u32(preference) &&
                       body.be_u32(metric)))
                break;
            ns_print(o, ", group %s/%d, RPT-bit %s, pref %u, metric %u", getname(o, a),
                     mask_to_prefix_len(mask32), preference & 0x80000000 ? "set" : "clear",
                     preference & 0x7fffffff, metric);
            break;
        }
        default:
            if (o->verbosity >= 1) print_unknown_data(o, body.pos(), "\n\t", int(body.remaining()));
            return;
    }
    if (!ok) ns_print(o, cut ? " [|pim]" : " [bad length]");
}

}  // namespace netsift
