// Multicast Source Discovery Protocol (RFC 3618 section 12): the TLVs of a
// TCP 639 stream, Source-Active entries with their optional encapsulated
// data packet.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

const code_name msdp_type_names[] = {
    {1, "SA"},        {2, "SA-Request"},   {3, "SA-Response"},
    {4, "Keepalive"}, {5, "Notification"},  // RFC 3618 reserves it (once used by drafts)
    {0, nullptr},
};

// A Source-Active or SA-Response body: entry count, RP, entries, then an
// encapsulated multicast data packet up to the TLV's end.
bool source_active_print(dissector_options* o, reader& v) {
    uint8_t count;
    const uint8_t* rp;
    if (!v.u8(count) || !v.bytes(4, rp)) return false;
    ns_print(o, " %u entr%s, RP %s", count, count == 1 ? "y" : "ies", getname(o, rp));
    for (unsigned i = 0; i < count; i++) {
        uint8_t prefix_length;
        const uint8_t *group, *source;
        if (!v.skip(3) || !v.u8(prefix_length) || !v.bytes(4, group) || !v.bytes(4, source))
            return false;
        ns_print(o, o->verbosity ? "\n\t  (%s/%u, %s)" : ", (%s/%u, %s)", getname(o, source),
                 prefix_length, getname(o, group));
    }
    if (!v.empty()) {
        ns_print(o, ", data packet");
        if (o->verbosity >= 1) {
            snap_end_guard guard(o);
            ns_print(o, "\n\t");
            ip_any_print(o, v.pos(), unsigned(v.remaining()));
        }
    }
    return true;
}

}  // namespace

void msdp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, ": MSDP");
    reader r = reader(o, p).sub(length);
    const bool cut = r.remaining() < length;
    while (!r.empty()) {
        uint8_t type;
        uint16_t tlv_length;
        if (!r.u8(type) || !r.be_u16(tlv_length)) break;
        ns_print(o, o->verbosity ? "\n\t%s (%u), length %u:" : " %s (%u), length %u:",
                 code_to_name(msdp_type_names, "Unknown", type), type, tlv_length);
        // The length counts the type and length fields.
        if (tlv_length < 3) return (void)ns_print(o, " [bad length]");
        reader v = r.sub(tlv_length - 3u);
        const bool tlv_cut = v.remaining() < tlv_length - 3u;
        if (tlv_cut && !cut) return (void)ns_print(o, " [bad length]");
        bool ok = true;
        switch (type) {
            case 1:
            case 3:
                ok = source_active_print(o, v);
                break;
            case 2: {
                const uint8_t* group;
                ok = v.skip(1) && v.bytes(4, group);
                if (ok) ns_print(o, " group %s", getname(o, group));
                break;
            }
            case 4:
                ok = tlv_length == 3;
                break;
            default:
                if (o->verbosity >= 1) print_unknown_data(o, v.pos(), "\n\t  ", int(v.remaining()));
                break;
        }
        if (!ok) return (void)ns_print(o, tlv_cut ? " [|msdp]" : " [bad length]");
        if (tlv_cut) break;
    }
    if (cut) ns_print(o, " [|msdp]");
}

}  // namespace netsift
