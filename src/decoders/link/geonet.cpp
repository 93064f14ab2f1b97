// ETSI GeoNetworking (EN 302 636-4-1), EtherTypes 0x8947 (and the earlier
// 0x0707): the basic and common headers, the extended header of every
// header type with its position vectors and destination area, then BTP-A/B
// (EN 302 636-5-1) or IPv6 (EN 302 636-6-1).
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "decoders/network/network.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name geonet_next_header_names[] = {
    {0, "Any"}, {1, "BTP-A"}, {2, "BTP-B"}, {3, "IPv6"}, {0, nullptr},
};

// Header type and subtype, as HT << 4 | HST.
constexpr code_name geonet_header_type_names[] = {
    {0x00, "Any"},
    {0x10, "Beacon"},
    {0x20, "GeoUnicast"},
    {0x30, "GeoAnycastCircle"},
    {0x31, "GeoAnycastRect"},
    {0x32, "GeoAnycastElipse"},
    {0x40, "GeoBroadcastCircle"},
    {0x41, "GeoBroadcastRect"},
    {0x42, "GeoBroadcastElipse"},
    {0x50, "TopoScopeBcast-SH"},
    {0x51, "TopoScopeBcast-MH"},
    {0x60, "LocService-Request"},
    {0x61, "LocService-Reply"},
    {0, nullptr},
};

// A position vector: the GN address, time stamp and position, with speed
// and heading in the long form (24 bytes) or without (short, 20 bytes).
bool position_vector_print(dissector_options* o, reader& r, const char* label, bool long_form) {
    fixed_view<20> pv(nullptr);
    if (!r.view(pv)) return false;
    const int32_t lat = int32_t(pv.be_u32<12>()), lon = int32_t(pv.be_u32<16>());
    ns_print(o, " %s %s", label, linkaddr_string(o, pv.at<0, 8>(), LINKADDR_ETHER, 8));
    ns_print(o, " lat:%d lon:%d", lat, lon);
    if (o->verbosity >= 1) ns_print(o, " tst:%u", pv.be_u32<8>());
    if (!long_form) return true;
    fixed_view<4> motion(nullptr);
    if (!r.view(motion)) return false;
    if (o->verbosity >= 1) {
        // PAI bit and a signed 15-bit speed in 0.01 m/s; heading in 0.1 degree.
        const uint16_t speed_field = motion.be_u16<0>();
        int speed = speed_field & 0x7fff;
        if (speed & 0x4000) speed -= 0x8000;
        ns_print(o, " pai:%u speed:%d heading:%u", unsigned(speed_field >> 15), speed,
                 unsigned(motion.be_u16<2>()));
    }
    return true;
}

}  // namespace

void geonet_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    ns_print(o, "GeoNet");
    fixed_view<12> h(nullptr);
    if (length < 12 || !r.view(h)) return trunc(o, "geonet");
    const unsigned version = h.u8<0>() >> 4;
    const unsigned next = h.u8<4>() >> 4;
    const unsigned type = h.u8<5>();
    const unsigned payload_length = h.be_u16<8>();
    ns_print(o, " ver:%u NH:%u-%s HT:%u-%u-%s", version, next,
             code_to_name(geonet_next_header_names, "unknown", next), type >> 4, type & 0xf,
             code_to_name(geonet_header_type_names, "unknown", type));
    if (o->verbosity >= 1) {
        static const unsigned lifetime_base[] = {50, 1000, 10000, 100000};  // ms
        const unsigned lt = h.u8<2>();
        ns_print(o, " lifetime:%ums RHL:%u TC:0x%02x flags:0x%02x MHL:%u",
                 (lt >> 2) * lifetime_base[lt & 3], unsigned(h.u8<3>()), unsigned(h.u8<6>()),
                 unsigned(h.u8<7>()), unsigned(h.u8<10>()));
    }
    ns_print(o, " PL:%u", payload_length);
    if (version != 0 && version != 1) return;

    bool ok = true;
    uint16_t sequence = 0;
    switch (type) {
        case 0x10:  // beacon
            ok = position_vector_print(o, r, "src", true);
            break;
        case 0x50:  // single-hop broadcast: the position, then 4 media-dependent bytes
            ok = position_vector_print(o, r, "src", true) && r.skip(4);
            break;
        case 0x20:  // GeoUnicast
        case 0x51:  // multi-hop topologically scoped broadcast
        case 0x60:
        case 0x61:
            ok = r.be_u16(sequence) && r.skip(2);
            if (ok) ns_print(o, " SN:%u", unsigned(sequence));
            ok = ok && position_vector_print(o, r, "src", true);
            if (ok && (type == 0x20 || type == 0x61))
                ok = position_vector_print(o, r, "dst", false);
            if (ok && type == 0x60) {
                fixed_view<8> wanted(nullptr);
                ok = r.view(wanted);
                if (ok) ns_print(o, " request %s", linkaddr_string(o, wanted.at<0, 8>(), LINKADDR_ETHER, 8));
            }
            break;
        case 0x30:
        case 0x31:
        case 0x32:
        case 0x40:
        case 0x41:
        case 0x42: {  // anycast and broadcast to an area
            ok = r.be_u16(sequence) && r.skip(2);
            if (ok) ns_print(o, " SN:%u", unsigned(sequence));
            ok = ok && position_vector_print(o, r, "src", true);
            fixed_view<16> area(nullptr);
            if (ok && (ok = r.view(area)))
                ns_print(o, " area lat:%d lon:%d a:%u b:%u angle:%u", int32_t(area.be_u32<0>()),
                         int32_t(area.be_u32<4>()), unsigned(area.be_u16<8>()),
                         unsigned(area.be_u16<10>()), unsigned(area.be_u16<12>()));
            break;
        }
        default:
            return;
    }
    if (!ok) return trunc(o, "geonet");
    const unsigned left = unsigned(r.remaining());
    if (next == 1 || next == 2) {
        // BTP: destination port, then the source port (A) or the
        // destination port information (B).
        uint16_t dport, second;
        if (!r.be_u16(dport) || !r.be_u16(second)) return trunc(o, "geonet");
        ns_print(o, "; BTP-%c dst:%u %s:%u", next == 1 ? 'A' : 'B', unsigned(dport),
                 next == 1 ? "src" : "info", unsigned(second));
        if (o->verbosity >= 1 && r.remaining() > 0)
            print_unknown_data(o, r.pos(), "\n\t", int(r.remaining()));
    } else if (next == 3) {
        ns_print(o, "; ");
        ip6_print(o, r.pos(), payload_length < left ? payload_length : left);
    }
}

}  // namespace netsift
