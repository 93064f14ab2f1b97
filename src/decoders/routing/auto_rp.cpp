// PIM Auto-RP, Cisco's way of electing rendezvous points before the BSR of
// RFC 5059: candidate RPs send RP-announce messages to 224.0.1.39, the
// mapping agents send RP-discovery messages to 224.0.1.40, both on UDP 496.
//
//   version (4 bits) | type (4 bits), RP count, holdtime (seconds),
//   4 reserved bytes, then for each RP:
//     RP address, PIM versions (low 2 bits), group count, then for each group:
//       negative bit (low bit), mask length, group prefix
#include "decoders/routing/auto_rp.h"

#include "core/print_helpers.h"
#include "core/reader.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned header_length = 8;
constexpr unsigned rp_header_length = 6;
constexpr unsigned group_length = 6;

constexpr code_name auto_rp_type_names[] = {
    {1, "RP-announce"},
    {2, "RP-discovery"},
    {0, nullptr},
};

// The PIM versions an RP speaks: bit 0 version 1, bit 1 version 2.
constexpr const char* pim_version_names[] = {"PIM?", "PIMv1", "PIMv2", "PIMv1+2"};

}  // namespace

void auto_rp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader whole(o, p);
    reader r = whole.sub(length);
    ns_print(o, "Auto-RP");
    fixed_view<header_length> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, " [|autorp]");
    const unsigned version = h.u8<0>() >> 4, type = h.u8<0>() & 0x0fu;
    const unsigned rp_count = h.u8<1>(), holdtime = h.be_u16<2>();
    ns_print(o, " v%u %s, %u RP%s, holdtime %us", version,
             code_to_name(auto_rp_type_names, "type %u", type), rp_count, rp_count == 1 ? "" : "s",
             holdtime);
    if (version != 1) return;
    if (o->verbosity >= 1 && h.be_u32<4>() != 0) ns_print(o, ", reserved 0x%08x", h.be_u32<4>());
    for (unsigned i = 0; i < rp_count; ++i) {
        fixed_view<rp_header_length> rp(nullptr);
        if (!r.view(rp)) return (void)ns_print(o, " [|autorp]");
        const unsigned groups = rp.u8<5>();
        ns_print(o, o->verbosity >= 1 ? "\n\t  " : i == 0 ? ": " : "; ");
        ns_print(o, "RP %s %s", getname(o, rp.at<0, 4>()), pim_version_names[rp.u8<4>() & 3u]);
        if (o->verbosity >= 1) ns_print(o, ", %u group%s", groups, groups == 1 ? "" : "s");
        for (unsigned g = 0; g < groups; ++g) {
            fixed_view<group_length> e(nullptr);
            if (!r.view(e)) return (void)ns_print(o, " [|autorp]");
            // A negative entry excludes its range from the RP's groups.
            ns_print(o, "%s%s%s/%u", g == 0 ? " " : ", ", (e.u8<0>() & 1u) ? "!" : "",
                     getname(o, e.at<2, 4>()), unsigned(e.u8<1>()));
        }
    }
    if (!r.empty() && o->verbosity >= 1)
        ns_print(o, "\n\t  %u trailing bytes", unsigned(r.remaining()));
}

}  // namespace netsift
