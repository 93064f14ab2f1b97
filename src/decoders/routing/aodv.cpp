// Ad hoc On-Demand Distance Vector routing (RFC 3561) on UDP 654: RREQ,
// RREP, RERR and RREP-ACK with their extensions (section 6.9 and 10),
// and the same messages over IPv6 (draft-perkins-manet-aodv6), whose
// addresses are 16 bytes long.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

enum : uint8_t { AODV_RREQ = 1, AODV_RREP = 2, AODV_RERR = 3, AODV_RREP_ACK = 4 };

const code_name aodv_extension_names[] = {{1, "hello interval"}, {0, nullptr}};

struct address_reader {
    dissector_options* o;
    bool ipv6;
    // Reads one address and returns its text, or null when short.
    const char* next(reader& r) const {
        const uint8_t* a;
        if (!r.bytes(ipv6 ? 16 : 4, a)) return nullptr;
        return ipv6 ? getname6(o, a) : getname(o, a);
    }
};

// The extensions after a message; false when one runs past the bytes.
bool extensions_print(dissector_options* o, reader& r) {
    while (!r.empty()) {
        uint8_t type, length;
        if (!r.u8(type) || !r.u8(length)) return false;
        reader v = r.sub(length);
        if (v.remaining() < length) return false;
        uint32_t interval;
        if (type == 1 && length == 4 && v.be_u32(interval)) {
            ns_print(o, "\n\text HELLO %u ms", interval);
        } else {
            ns_print(o, "\n\text %s (%u) length %u",
                     code_to_name(aodv_extension_names, "unknown", type), type, length);
            if (o->verbosity >= 1) print_unknown_data(o, v.pos(), "\n\t  ", length);
        }
    }
    return true;
}

}  // namespace

void aodv_print(dissector_options* o, const uint8_t* p, unsigned length, int is_ipv6) {
    reader r = reader(o, p).sub(length);
    const bool cut = r.remaining() < length;
    const address_reader addr{o, is_ipv6 != 0};
    uint8_t type, flags, hop_count, reserved;
    if (!r.u8(type)) return (void)ns_print(o, "aodv [|aodv]");
    const char *a, *b;
    uint32_t id, dseq, oseq, lifetime;
    bool ok = false;
    switch (type) {
        case AODV_RREQ:
            if (!r.u8(flags) || !r.u8(reserved) || !r.u8(hop_count) || !r.be_u32(id)) break;
            ns_print(o, "aodv rreq %u %s%s%s%s%shops %u id 0x%08x", length,
                     flags & 0x80 ? "[J]" : "", flags & 0x40 ? "[R]" : "",
                     flags & 0x20 ? "[G]" : "", flags & 0x10 ? "[D]" : "",
                     flags & 0x08 ? "[U] " : " ", hop_count, id);
            if (!(a = addr.next(r)) || !r.be_u32(dseq)) break;
            ns_print(o, "\n\tdst %s seq %u", a, dseq);
            if (!(b = addr.next(r)) || !r.be_u32(oseq)) break;
            ns_print(o, " src %s seq %u", b, oseq);
            ok = true;
            break;
        case AODV_RREP:
            if (!r.u8(flags) || !r.u8(reserved) || !r.u8(hop_count)) break;
            ns_print(o, "aodv rrep %u %s%sprefix %u hops %u", length, flags & 0x80 ? "[R]" : "",
                     flags & 0x40 ? "[A] " : " ", reserved & 0x1f, hop_count);
            if (!(a = addr.next(r)) || !r.be_u32(dseq)) break;
            ns_print(o, "\n\tdst %s dseq %u", a, dseq);
            if (!(b = addr.next(r)) || !r.be_u32(lifetime)) break;
            ns_print(o, " src %s %u ms", b, lifetime);
            ok = true;
            break;
        case AODV_RERR: {
            uint8_t count;
            if (!r.u8(flags) || !r.u8(reserved) || !r.u8(count)) break;
            ns_print(o, "aodv rerr %s[items %u] [%u]:", flags & 0x80 ? "[N] " : "", count, length);
            ok = true;
            for (unsigned i = 0; ok && i < count; i++) {
                ok = (a = addr.next(r)) != nullptr && r.be_u32(dseq);
                if (ok) ns_print(o, " {%s}(%u)", a, dseq);
            }
            break;
        }
        case AODV_RREP_ACK:
            ns_print(o, "aodv rrep-ack %u", length);
            ok = r.u8(reserved);
            break;
        default:
            ns_print(o, "aodv type %u %u", type, length);
            return;
    }
    if (!ok) return (void)ns_print(o, cut ? " [|aodv]" : " [bad length]");
    const bool extensions_ok = extensions_print(o, r);
    if (cut)
        ns_print(o, " [|aodv]");
    else if (!extensions_ok)
        ns_print(o, " [bad extension length]");
}

}  // namespace netsift
