// RPL control messages (RFC 6550 section 6), ICMPv6 type 155: DODAG
// information solicitation and object, destination advertisement object and
// its acknowledgement, with their options.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name rpl_mop_names[] = {
    {0, "nonstoring"},        {1, "storing"}, {2, "nonstoring-multicast"},
    {3, "storing-multicast"}, {0, nullptr},
};

constexpr code_name rpl_option_names[] = {
    {0, "pad0"},      {1, "padN"},        {2, "metrics"},    {3, "routinginfo"},   {4, "config"},
    {5, "rpltarget"}, {6, "transitinfo"}, {8, "destprefix"}, {9, "rpltargetdesc"}, {0, nullptr},
};

constexpr unsigned rpl_secured = 0x80;
constexpr unsigned dio_length = 28;   // ICMPv6 header and the DIO base
constexpr unsigned dao_base_end = 8;  // ICMPv6 header, instance, flags, sequence
constexpr unsigned dodag_id_end = 24;

// DIO (RFC 6550 section 6.3.1).
void dio_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "DODAG Information Object");
    if (o->verbosity < 1) return;
    fixed_view<dio_length> d(nullptr);
    if (!reader(o, p).view(d)) {
        ns_print(o, " [|truncated]");
        return;
    }
    const uint8_t g_mop_prf = d.u8<8>();
    ns_print(o, " [dagid:%s,seq:%u,instance:%u,rank:%u,%smop:%s,prf:%u]",
             getname6(o, d.at<12, 16>()), unsigned(d.u8<9>()), unsigned(d.u8<4>()),
             unsigned(d.be_u16<6>()), (g_mop_prf & 0x80) ? "grounded," : "",
             code_to_name(rpl_mop_names, "mop%u", (g_mop_prf & 0x38u) >> 3), g_mop_prf & 0x07u);
    if (o->verbosity >= 2 && length > dio_length)
        rpl_options_print(o, d.data() + dio_length, length - dio_length);
}

// The DODAG ID of a DAO or DAO-ACK when the D flag says it is present, else
// "<elided>"; sets where the options start. False after a marker.
bool dodag_id(dissector_options* o, const uint8_t* p, unsigned length, bool present,
              const char* marker_prefix, const char*& id, unsigned& options_at) {
    options_at = dao_base_end;
    id = "<elided>";
    if (!present) return true;
    fixed_view<dodag_id_end> v(nullptr);
    if (!reader(o, p).view(v)) {
        ns_print(o, " [|%struncated]", marker_prefix);
        return false;
    }
    if (length < dodag_id_end) {
        ns_print(o, " [|%slength too short]", marker_prefix);
        return false;
    }
    id = getname6(o, v.at<dao_base_end, 16>());
    options_at = dodag_id_end;
    return true;
}

// DAO (RFC 6550 section 6.4.1) and DAO-ACK (section 6.5.1).
void dao_print(dissector_options* o, const uint8_t* p, unsigned length, bool ack) {
    ns_print(o, "%s",
             ack ? "Destination Advertisement Object Ack" : "Destination Advertisement Object");
    if (o->verbosity < 1) return;
    const char* marker_prefix = ack ? "dao-" : "";
    fixed_view<dao_base_end> b(nullptr);
    if (!reader(o, p).view(b)) {
        ns_print(o, " [|%struncated]", marker_prefix);
        return;
    }
    if (length < dao_base_end) {
        ns_print(o, " [|%slength too short]", marker_prefix);
        return;
    }
    const uint8_t flags = b.u8<5>();
    const char* id;
    unsigned options_at;
    // The D flag is 0x40 in a DAO (after K, 0x80) and 0x80 in a DAO-ACK.
    const bool id_present = (flags & (ack ? 0x80 : 0x40)) != 0;
    if (!dodag_id(o, p, length, id_present, marker_prefix, id, options_at)) return;
    if (ack)
        ns_print(o, " [dagid:%s,seq:%u,instance:%u,status:%u]", id, unsigned(b.u8<6>()),
                 unsigned(b.u8<4>()), unsigned(b.u8<7>()));
    else
        ns_print(o, " [dagid:%s,seq:%u,instance:%u%s%s,%02x]", id, unsigned(b.u8<7>()),
                 unsigned(b.u8<4>()), (flags & 0x80) ? ",acK" : "", (flags & 0x40) ? ",Dagid" : "",
                 unsigned(flags));
    if (o->verbosity >= 2 && length > options_at) {
        reader r(o, p);
        if (r.skip(options_at)) rpl_options_print(o, r.pos(), length - options_at);
    }
}

}  // namespace

void rpl_print(dissector_options* o, const uint8_t* p, unsigned length) {
    fixed_view<4> h(nullptr);
    if (!reader(o, p).view(h)) return trunc(o, "icmp6");
    const unsigned code = h.u8<1>();
    // Secured messages (RFC 6550 section 6.1) are not decoded.
    if (code & rpl_secured) {
        ns_print(o, ", (SEC) [worktodo]");
        return;
    }
    ns_print(o, ", (CLR)");
    switch (code) {
        case 0:
            ns_print(o, "DODAG Information Solicitation");
            break;
        case 1:
            dio_print(o, p, length);
            break;
        case 2:
            dao_print(o, p, length, false);
            break;
        case 3:
            dao_print(o, p, length, true);
            break;
        default:
            ns_print(o, "RPL message, unknown code %u", code);
            break;
    }
}

void rpl_options_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (length < 2) return;
    reader r(o, p);
    if (!r.has(2)) {
        ns_print(o, " [|truncated]");
        return;
    }
    // The walk goes on while whole options are captured; the declared length
    // only bounds how much of an option's data is dumped.
    size_t remaining = length - 2;
    for (;;) {
        uint8_t type;
        if (!r.peek_u8(type)) break;
        size_t advance;
        if (type == 0) {
            (void)r.skip(1);
            ns_print(o, " opt:pad0");
            advance = 1;
        } else {
            fixed_view<2> oh(nullptr);
            reader option = r;
            if (!option.view(oh)) break;
            const unsigned data_length = oh.u8<1>();
            const uint8_t* data;
            if (!option.bytes(data_length, data)) break;
            r = option;
            ns_print(o, " opt:%s len:%u ", code_to_name(rpl_option_names, "subopt:%u", type),
                     data_length + 2);
            if (o->verbosity >= 3)
                dump_hex(o, " ", data, unsigned(data_length < remaining ? data_length : remaining));
            advance = data_length + 2u;
        }
        remaining = advance < remaining ? remaining - advance : 0;
    }
}

}  // namespace netsift
