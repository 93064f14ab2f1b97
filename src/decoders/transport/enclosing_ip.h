// What TCP and UDP read from the IP header their segment came in.
#pragma once

#include <cstdint>

#include "core/reader.h"
#include "core/text_line.h"
#include "names/names.h"

namespace netsift {

struct enclosing_ip {
    int version = 0;  // 4 or 6; 0 when there is no header or it is not captured
    // The header's own protocol (IPv4) or next-header (IPv6) field names the
    // transport; false when it was reached behind IPv6 extension headers.
    bool direct = false;
    const uint8_t* src = nullptr;
    const uint8_t* dst = nullptr;
    uint16_t ip6_payload_length = 0;  // 0 for a jumbogram (RFC 2675)

    // The name of src or dst.
    const char* name(dissector_options* o, const uint8_t* address) const {
        return version == 6 ? getname6(o, address) : getname(o, address);
    }
};

// Reads the fields TCP and UDP need; protocol is 6 or 17.
inline enclosing_ip read_enclosing_ip(const dissector_options* o, const uint8_t* ip,
                                      uint8_t protocol) {
    enclosing_ip e;
    uint8_t first;
    if (!ip || !reader(o, ip).peek_u8(first)) return e;
    reader r(o, ip);
    if ((first >> 4) == 4) {
        fixed_view<20> h(nullptr);
        if (!r.view(h)) return e;
        e.version = 4;
        e.direct = h.u8<9>() == protocol;
        e.src = h.at<12, 4>();
        e.dst = h.at<16, 4>();
    } else if ((first >> 4) == 6) {
        fixed_view<40> h(nullptr);
        if (!r.view(h)) return e;
        e.version = 6;
        e.direct = h.u8<6>() == protocol;
        e.src = h.at<8, 16>();
        e.dst = h.at<24, 16>();
        e.ip6_payload_length = h.be_u16<4>();
    }
    return e;
}

// A port's text on a segment's line. Under -n it is the number and nothing
// is looked up (the services database is not loaded then, so the cached text
// would be the same digits); otherwise the run's cached service name.
inline text_line& tcp_port_text(text_line& out, dissector_options* o, uint16_t port) {
    return o->numeric ? out.u(port) : out.str(tcpport_string(o, port));
}
inline text_line& udp_port_text(text_line& out, dissector_options* o, uint16_t port) {
    return o->numeric ? out.u(port) : out.str(udpport_string(o, port));
}

}  // namespace netsift
