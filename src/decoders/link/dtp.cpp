// Cisco's Dynamic Trunking Protocol, as seen on the wire: a version byte and
// TLVs (type 2 bytes, length 2 bytes counting the 4-byte header). Reached
// through SNAP, Cisco OUI, protocol ID 0x2004.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

enum dtp_tlv : unsigned { tlv_domain = 1, tlv_status = 2, tlv_type = 3, tlv_neighbor = 4 };
const code_name tlv_names[] = {
    {tlv_domain, "Domain"},     {tlv_status, "Status"}, {tlv_type, "DTP type"},
    {tlv_neighbor, "Neighbor"}, {0, nullptr},
};
// Status: trunk operational status in the top bit, trunk administrative
// status in the low bits.
const code_name admin_status_names[] = {
    {0x1, "on"}, {0x2, "off"}, {0x3, "desirable"}, {0x4, "auto"}, {0, nullptr},
};

constexpr unsigned tlv_header_length = 4;

}  // namespace

void dtp_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    uint8_t version;
    if (length < 1) return (void)ns_print(o, "DTP [length 0]");
    if (!r.u8(version)) {
        ns_print(o, "DTP ");
        return trunc(o, "dtp");
    }
    ns_print(o, "DTPv%u, length %u", version, length);
    unsigned left = length - 1;
    while (left >= tlv_header_length) {
        fixed_view<tlv_header_length> th(nullptr);
        if (!r.view(th)) return trunc(o, "dtp");
        const unsigned type = th.be_u16<0>(), tlv_length = th.be_u16<2>();
        if (o->verbosity >= 1)
            ns_print(o, "\n\t%s TLV (0x%04x), length %u", code_to_name(tlv_names, "Unknown", type),
                     type, tlv_length);
        if (tlv_length < tlv_header_length || tlv_length > left)
            return (void)ns_print(o, " [bad TLV length %u]", tlv_length);
        left -= tlv_length;
        byte_view v;
        if (!r.view_bytes(tlv_length - tlv_header_length, v)) return trunc(o, "dtp");
        const bool show = o->verbosity >= 1;
        switch (type) {
            case tlv_domain:
                ns_print(o, show ? ": '" : ", domain '");
                (void)print_escaped_zp(o, v.data(), unsigned(v.size()), v.data() + v.size());
                ns_print(o, "'");
                break;
            case tlv_status:
                if (v.size() < 1) break;
                ns_print(o, show ? ": " : ", status ");
                ns_print(o, "0x%02x (%s/%s)", v.u8(0), (v.u8(0) & 0x80) ? "trunk" : "access",
                         code_to_name(admin_status_names, "admin 0x%x", v.u8(0) & 0x07));
                break;
            case tlv_type:
                if (v.size() < 1) break;
                ns_print(o, show ? ": " : ", type ");
                // Operational encapsulation in the top three bits, administrative
                // in the low three.
                ns_print(o, "0x%02x (operational %u, administrative %u)", v.u8(0), v.u8(0) >> 5,
                         v.u8(0) & 0x07);
                break;
            case tlv_neighbor:
                if (v.size() != 6) {
                    if (show) ns_print(o, " [bad length %u]", unsigned(v.size()));
                    break;
                }
                ns_print(o, show ? ": %s" : ", neighbor %s", etheraddr_string(o, v.data()));
                break;
            default:
                if (show) print_unknown_data(o, v.data(), "\n\t  ", int(v.size()));
        }
    }
}

}  // namespace netsift
