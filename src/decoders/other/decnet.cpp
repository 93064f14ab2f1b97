// DECnet Phase IV over Ethernet (DEC's DNA Routing Layer functional
// description 2.0.0 and DNA NSP functional description 4.0.1): a 16-bit little-endian
// length, optional padding, the routing flags; routing control messages
// (initialisation, verification, hello and test, level 1 and 2 routing,
// router and endnode hellos) or a short or long data header, and the NSP
// message behind it. Node addresses are area.node (6 and 10 bits).
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/stacks.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr uint8_t rf_pad = 0x80;
constexpr uint8_t rf_control = 0x01;
constexpr uint8_t rf_data_mask = 0x07;
constexpr uint8_t rf_short = 0x02;
constexpr uint8_t rf_long = 0x06;

constexpr code_name control_type_names[] = {
    {0, "init"},       {1, "verification"}, {2, "hello"},         {3, "L1-routing"},
    {4, "L2-routing"}, {5, "router-hello"}, {6, "endnode-hello"}, {0, nullptr}};

constexpr code_name data_flag_names[] = {{0x08, "RQR"}, {0x10, "RTS"}, {0x20, "IE"}, {0, nullptr}};

constexpr code_name nsp_names[] = {{0x00, "data"},
                                   {0x20, "data-bom"},
                                   {0x40, "data-eom"},
                                   {0x60, "data-bom-eom"},
                                   {0x10, "link-service"},
                                   {0x30, "interrupt"},
                                   {0x04, "data-ack"},
                                   {0x14, "other-ack"},
                                   {0x24, "conn-ack"},
                                   {0x08, "nop"},
                                   {0x18, "conn-initiate"},
                                   {0x28, "conn-confirm"},
                                   {0x38, "disconn-initiate"},
                                   {0x48, "disconn-confirm"},
                                   {0x68, "retrans-conn-initiate"},
                                   {0, nullptr}};

constexpr code_name router_type_names[] = {
    {1, "L2 router"}, {2, "L1 router"}, {3, "endnode"}, {0, nullptr}};

constexpr code_name disconnect_reason_names[] = {{0, "no error"},
                                                 {3, "node shutting down"},
                                                 {4, "node unreachable"},
                                                 {5, "unknown object"},
                                                 {6, "invalid object name"},
                                                 {8, "insufficient resources"},
                                                 {9, "user disconnect"},
                                                 {10, "too many connections"},
                                                 {21, "bad access control"},
                                                 {32, "connect reject"},
                                                 {34, "local shutdown"},
                                                 {38, "object too busy"},
                                                 {39, "no link terminate"},
                                                 {41, "no such node"},
                                                 {42, "aborted by management"},
                                                 {0, nullptr}};

// An Ethernet id AA-00-04-00-lo-hi carries the DECnet address.
uint16_t address_of_id(const uint8_t* id) {
    const byte_view v(id, 6);
    return uint16_t(v.u8(4) | v.u8(5) << 8);
}

// NSP acknowledgement fields: present when bit 15 is set; 0x1000 marks a
// NAK, 0x2000 a cross-subchannel ack.
bool print_nsp_acks(dissector_options* o, reader& r) {
    for (int i = 0; i < 2; ++i) {
        uint16_t v = 0;
        if (!r.peek_be16(v)) return r.empty();
        const uint16_t ack = uint16_t(v >> 8 | v << 8);  // little-endian
        if (!(ack & 0x8000)) return true;
        if (!r.skip(2)) return false;
        const unsigned qual = (ack >> 12) & 0x7;
        ns_print(o, " %s %u",
                 qual == 1                ? "nak"
                 : qual == 2 || qual == 3 ? "ackoth"
                                          : "ack",
                 ack & 0x0fffu);
    }
    return true;
}

void nsp_print(dissector_options* o, reader& r) {
    uint8_t flags = 0;
    uint16_t dst = 0, src = 0;
    if (!r.u8(flags) || !r.le_u16(dst)) return trunc(o, "nsp");
    ns_print(o, " %s", code_to_name(nsp_names, "nsp-0x%02x", flags));
    if (flags == 0x24) {  // connect ack carries only the destination link
        ns_print(o, " >%u", unsigned(dst));
        return;
    }
    if (!r.le_u16(src)) return trunc(o, "nsp");
    ns_print(o, " %u>%u", unsigned(src), unsigned(dst));
    uint16_t segment = 0, reason = 0, segsize = 0;
    uint8_t services = 0, info = 0;
    switch (flags) {
        case 0x00:
        case 0x20:
        case 0x40:
        case 0x60:  // data segments
        case 0x10:
        case 0x30:  // link service, interrupt
            if (!print_nsp_acks(o, r) || !r.le_u16(segment)) return trunc(o, "nsp");
            ns_print(o, " seg %u", segment & 0x0fffu);
            if (flags == 0x10) {
                uint8_t lsflags = 0, fcval = 0;
                if (!r.u8(lsflags) || !r.u8(fcval)) return trunc(o, "nsp");
                ns_print(o, " lsflags 0x%02x fcval %d", lsflags, int(int8_t(fcval)));
            } else {
                ns_print(o, ", length %zu", r.remaining());
            }
            return;
        case 0x04:
        case 0x14:
            if (!print_nsp_acks(o, r)) return trunc(o, "nsp");
            return;
        case 0x18:
        case 0x68:
        case 0x28:
            if (!r.u8(services) || !r.u8(info) || !r.le_u16(segsize)) return trunc(o, "nsp");
            ns_print(o, " segsize %u", unsigned(segsize));
            if (o->verbosity >= 1)
                ns_print(o, " services 0x%02x info 0x%02x", unsigned(services), unsigned(info));
            return;
        case 0x38:
        case 0x48:
            if (!r.le_u16(reason)) return trunc(o, "nsp");
            ns_print(o, " reason %s", code_to_name(disconnect_reason_names, "%u", reason));
            return;
        default:
            return;
    }
}

void control_print(dissector_options* o, reader& r, uint8_t flags) {
    const unsigned type = (flags >> 1) & 0x07;
    ns_print(o, " %s", code_to_name(control_type_names, "control-%u", type));
    uint16_t node = 0;
    switch (type) {
        case 0: {  // initialisation: node, tiinfo, block size, version, hello timer
            fixed_view<10> m(nullptr);
            if (!r.view(m)) return trunc(o, "decnet");
            ns_print(o, " src %s %s blksize %u vers %u.%u.%u hello %u",
                     decnet_addr_string(o, m.le_u16<0>()),
                     code_to_name(router_type_names, "type %u", m.u8<2>() & 0x3u),
                     unsigned(m.le_u16<3>()), unsigned(m.u8<5>()), unsigned(m.u8<6>()),
                     unsigned(m.u8<7>()), unsigned(m.le_u16<8>()));
            return;
        }
        case 1:
        case 2:
            if (!r.le_u16(node)) return trunc(o, "decnet");
            ns_print(o, " src %s", decnet_addr_string(o, node));
            return;
        case 3:
        case 4: {
            // Source node, a reserved byte, then segments of a count, a
            // start id and one 16-bit hops/cost entry per id; a checksum.
            uint8_t reserved = 0;
            if (!r.le_u16(node) || !r.u8(reserved)) return trunc(o, "decnet");
            ns_print(o, " src %s", decnet_addr_string(o, node));
            while (r.remaining() > 2) {
                uint16_t count = 0, start = 0;
                if (!r.le_u16(count) || !r.le_u16(start)) return trunc(o, "decnet");
                for (unsigned i = 0; i < count; ++i) {
                    uint16_t entry = 0;
                    if (!r.le_u16(entry)) return trunc(o, "decnet");
                    if (o->verbosity >= 1 && entry != 0x7fff)
                        ns_print(o, " {%s %u hops %u cost %u}", type == 3 ? "node" : "area",
                                 start + i, (entry >> 10) & 0x1fu, entry & 0x3ffu);
                }
            }
            return;
        }
        case 5:
        case 6: {
            // Version, Ethernet id, iinfo, block size; a router adds its
            // priority, area, hello timer and the router list, an endnode
            // its area, seed, neighbour and hello timer.
            fixed_view<12> m(nullptr);
            if (!r.view(m)) return trunc(o, "decnet");
            ns_print(o, " src %s %s vers %u.%u.%u blksize %u",
                     decnet_addr_string(o, address_of_id(m.at<3, 6>())),
                     code_to_name(router_type_names, "type %u", m.u8<9>() & 0x3u),
                     unsigned(m.u8<0>()), unsigned(m.u8<1>()), unsigned(m.u8<2>()),
                     unsigned(m.le_u16<10>()));
            if (type == 5) {
                fixed_view<6> t(nullptr);
                uint8_t elist_length = 0;
                if (!r.view(t)) return trunc(o, "decnet");
                ns_print(o, " prio %u area %u hello %u", unsigned(t.u8<0>()), unsigned(t.u8<1>()),
                         unsigned(t.le_u16<2>()));
                // t.u8<4> is reserved (MPD); then the E-list: a length,
                // 7 reserved bytes, the router list length, 7-byte entries.
                elist_length = t.u8<5>();
                reader elist = r.sub(elist_length);
                uint8_t rslist = 0;
                if (!elist.skip(7) || !elist.u8(rslist)) return trunc(o, "decnet");
                unsigned neighbours = 0;
                while (elist.remaining() >= 7) {
                    const uint8_t* id = nullptr;
                    uint8_t state = 0;
                    if (!elist.bytes(6, id) || !elist.u8(state)) return trunc(o, "decnet");
                    ++neighbours;
                    if (o->verbosity >= 1)
                        ns_print(o, " {%s prio %u%s}", decnet_addr_string(o, address_of_id(id)),
                                 state & 0x7fu, (state & 0x80) ? " known" : "");
                }
                if (o->verbosity == 0) ns_print(o, " neighbours %u", neighbours);
            } else {
                fixed_view<18> t(nullptr);
                if (!r.view(t)) return trunc(o, "decnet");
                ns_print(o, " neighbour %s hello %u",
                         decnet_addr_string(o, address_of_id(t.at<9, 6>())),
                         unsigned(t.le_u16<15>()));
            }
            return;
        }
        default:
            return;
    }
}

}  // namespace

void decnet_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    reader whole(o, p);
    reader r = whole.sub(caplen < length ? caplen : length);
    uint16_t declared = 0;
    uint8_t flags = 0;
    ns_print(o, "DECnet");
    if (!r.le_u16(declared)) return trunc(o, "decnet");
    if (declared + 2u > length) {
        ns_print(o, " [length %u, frame %u]", unsigned(declared), length);
        return;
    }
    reader m = r.sub(declared);
    if (!m.peek_u8(flags)) return trunc(o, "decnet");
    if (flags & rf_pad) {
        // Padding: the count of pad bytes, this one included.
        if (!m.skip(flags & 0x7fu) || !m.u8(flags)) return trunc(o, "decnet");
    } else if (!m.u8(flags)) {
        return trunc(o, "decnet");
    }
    if (flags & rf_control) return control_print(o, m, flags);
    const unsigned kind = flags & rf_data_mask;
    uint16_t dst = 0, src = 0;
    if (kind == rf_long) {
        fixed_view<20> h(nullptr);
        if (!m.view(h)) return trunc(o, "decnet");
        dst = address_of_id(h.at<2, 6>());
        src = address_of_id(h.at<10, 6>());
        ns_print(o, " %s > %s", decnet_addr_string(o, src), decnet_addr_string(o, dst));
        if (o->verbosity >= 1) ns_print(o, " long visits %u", unsigned(h.u8<17>()));
    } else if (kind == rf_short) {
        fixed_view<5> h(nullptr);
        if (!m.view(h)) return trunc(o, "decnet");
        dst = h.le_u16<0>();
        src = h.le_u16<2>();
        ns_print(o, " %s > %s", decnet_addr_string(o, src), decnet_addr_string(o, dst));
        if (o->verbosity >= 1) ns_print(o, " short visits %u", h.u8<4>() & 0x3fu);
    } else {
        ns_print(o, " [bad routing flags 0x%02x]", flags);
        return;
    }
    if (flags & 0x38) ns_print(o, " [%s]", bits_to_names(data_flag_names, "", flags & 0x38));
    nsp_print(o, m);
}

}  // namespace netsift
