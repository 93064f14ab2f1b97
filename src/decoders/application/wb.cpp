// The LBL whiteboard (wb), a shared drawing tool of the MBone era, on UDP
// 4567 (and -T wb). Its wire format was never published as a document; the
// layout decoded here is that of the wb distribution's packet headers:
//
//   header   site id (the sender's IPv4 address), time stamp, version,
//            type, flags (12 bytes)
//   id       announcement: current slot and page, one page state, then
//            the site's name
//   preq     page vector request: a page and a sequence range
//   prep     page vector reply: a count of page states
//   dop      drawing operations of a page: a sequence range, then the
//            operations, each a time stamp, length, flags and type
//   rreq     repair request: an id, a page and a sequence range
//   rrep     repair reply: an id and drawing operations as in dop
//   kill     the site leaves: the header only
//
// A page state is a slot, a page and a count of (id, offset) pairs. Only
// these fields are shown; the drawing operations' own contents are not
// decoded.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/minor_protocols.h"

namespace netsift {

namespace {

constexpr unsigned header_length = 12;
constexpr unsigned page_id_length = 8;  // site id, page number
constexpr unsigned page_state_length = 4 + page_id_length + 4;
constexpr unsigned drawop_header_length = 8;

enum wb_type : uint8_t {
    wb_drawop = 0,
    wb_id = 1,
    wb_rreq = 2,
    wb_rrep = 3,
    wb_kill = 4,
    wb_preq = 5,
    wb_prep = 7,
};

constexpr code_name wb_type_names[] = {
    {wb_drawop, "dop"}, {wb_id, "id"},     {wb_rreq, "rreq"}, {wb_rrep, "rrep"},
    {wb_kill, "kill"},  {wb_preq, "preq"}, {wb_prep, "prep"}, {0, nullptr},
};

// A page: the site id of its creator (an IPv4 address) and its number.
void print_page(dissector_options* o, uint32_t site, uint32_t number) {
    ns_print(o, "%u.%u.%u.%u:%u", site >> 24, (site >> 16) & 0xffu, (site >> 8) & 0xffu,
             site & 0xffu, number);
}

// A page state and, at -v, its (id, offset) pairs; false when cut short.
bool print_page_state(dissector_options* o, reader& r) {
    fixed_view<page_state_length> s(nullptr);
    if (!r.view(s)) return false;
    const unsigned ids = s.be_u16<12>();
    ns_print(o, "slot %u page ", s.be_u32<0>());
    print_page(o, s.be_u32<4>(), s.be_u32<8>());
    ns_print(o, " %u id%s", ids, ids == 1 ? "" : "s");
    for (unsigned i = 0; i < ids; ++i) {
        uint32_t id, offset;
        if (!r.be_u32(id) || !r.be_u32(offset)) return false;
        if (o->verbosity >= 1) ns_print(o, " %u/%u", id, offset);
    }
    return true;
}

// The drawing operations after a dop or rrep header: at -v each one's
// time stamp, type, flags and length; they are counted otherwise.
bool print_drawops(dissector_options* o, reader& r, bool short_capture) {
    unsigned count = 0;
    while (!r.empty()) {
        fixed_view<drawop_header_length> d(nullptr);
        if (!r.view(d)) return false;
        const unsigned op_length = d.be_u16<4>();
        if (o->verbosity >= 1)
            ns_print(o, "\n\t  op type %u, ts %u, flags 0x%02x, length %u", unsigned(d.u8<7>()),
                     d.be_u32<0>(), unsigned(d.u8<6>()), op_length);
        ++count;
        // The length covers the operation's own header.
        if (op_length < drawop_header_length) {
            ns_print(o, " [bad op length]");
            return true;
        }
        if (!r.skip(op_length - drawop_header_length)) return false;
    }
    if (short_capture) return false;
    if (o->verbosity == 0) ns_print(o, ", %u op%s", count, count == 1 ? "" : "s");
    return true;
}

// A page and a sequence range: the start of dop and rrep bodies, and rreq.
bool print_page_range(dissector_options* o, reader& r) {
    fixed_view<page_id_length + 8> v(nullptr);
    if (!r.view(v)) return false;
    ns_print(o, ", page ");
    print_page(o, v.be_u32<0>(), v.be_u32<4>());
    ns_print(o, ", seq %u-%u", v.be_u32<8>(), v.be_u32<12>());
    return true;
}

// `declared` is what the datagram holds from the reader's position on;
// short_capture tells that the capture ends before it.
bool print_body(dissector_options* o, reader& r, unsigned type, size_t declared,
                bool short_capture) {
    const uint8_t* start = r.pos();
    switch (type) {
        case wb_id: {
            fixed_view<4 + page_id_length> v(nullptr);
            if (!r.view(v)) return false;
            ns_print(o, ", mslot %u, mpage ", v.be_u32<0>());
            print_page(o, v.be_u32<4>(), v.be_u32<8>());
            ns_print(o, ", ");
            if (!print_page_state(o, r)) return false;
            const size_t name_length = declared - (r.pos() - start);
            if (name_length == 0) return true;
            ns_print(o, ", name \"");
            if (print_escaped_zp(o, r.pos(), unsigned(name_length), r.end())) return false;
            ns_print(o, "\"");
            return true;
        }
        case wb_preq: {
            fixed_view<page_id_length + 8> v(nullptr);
            if (!r.view(v)) return false;
            ns_print(o, ", page ");
            print_page(o, v.be_u32<0>(), v.be_u32<4>());
            ns_print(o, ", low %u, high %u", v.be_u32<8>(), v.be_u32<12>());
            return true;
        }
        case wb_prep: {
            uint32_t states;
            if (!r.be_u32(states)) return false;
            ns_print(o, ", %u page state%s", states, states == 1 ? "" : "s");
            for (uint32_t i = 0; i < states; ++i) {
                ns_print(o, o->verbosity >= 1 ? "\n\t  " : i == 0 ? ": " : "; ");
                if (!print_page_state(o, r)) return false;
            }
            return true;
        }
        case wb_drawop:
            return print_page_range(o, r) && print_drawops(o, r, short_capture);
        case wb_rreq: {
            uint32_t id;
            if (!r.be_u32(id)) return false;
            ns_print(o, ", id %u", id);
            return print_page_range(o, r);
        }
        case wb_rrep: {
            uint32_t id;
            if (!r.be_u32(id)) return false;
            ns_print(o, ", id %u", id);
            return print_page_range(o, r) && print_drawops(o, r, short_capture);
        }
        case wb_kill:
            return true;
        default:
            if (o->verbosity >= 1 && !r.empty())
                print_unknown_data(o, r.pos(), "\n\t", int(r.remaining()));
            return true;
    }
}

}  // namespace

void wb_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader whole(o, p);
    reader r = whole.sub(length);
    if (length < header_length) return (void)ns_print(o, "wb [length %u too short]", length);
    fixed_view<header_length> h(nullptr);
    if (!r.view(h)) return (void)ns_print(o, "wb [|wb]");
    const unsigned type = h.u8<10>();
    const uint32_t site = h.be_u32<0>();
    ns_print(o, "wb %s, src %u.%u.%u.%u, ts %u", code_to_name(wb_type_names, "type %u", type),
             site >> 24, (site >> 16) & 0xffu, (site >> 8) & 0xffu, site & 0xffu, h.be_u32<4>());
    if (o->verbosity >= 1)
        ns_print(o, ", version %u, flags 0x%02x", unsigned(h.be_u16<8>()), unsigned(h.u8<11>()));
    // A capture that ends before the datagram leaves the last part unread.
    const size_t declared = length > header_length ? length - header_length : 0;
    const bool short_capture = r.remaining() < declared;
    if (!print_body(o, r, type, declared, short_capture) || (short_capture && r.empty()))
        ns_print(o, " [|wb]");
}

}  // namespace netsift
