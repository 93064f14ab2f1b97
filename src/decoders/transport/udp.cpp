// UDP (RFC 768): header checks, endpoints, checksum, the -T forced types and
// the hand-over to the application decoders by port; also the VAT, RTP and
// RTCP headers, which UDP decodes itself.
#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "core/text_line.h"
#include "decoders/application/application.h"
#include "decoders/application/sunrpc.h"
#include "decoders/transport/enclosing_ip.h"
#include "decoders/transport/transport.h"
#include "names/names.h"

namespace netsift {

namespace {

void length_line(text_line& out, const transport_payload& d) {
    if (unsigned(d.ulen) - 8 > d.length - 8)
        out.lit("UDP, bad length ").u(unsigned(d.ulen) - 8).lit(" > ").u(d.length - 8);
    else
        out.lit("UDP, length ").u(unsigned(d.ulen) - 8);
}

void print_checksum(text_line& out, dissector_options* o, const enclosing_ip& ip,
                    const transport_payload& d, uint16_t field) {
    bool computed = false;
    uint16_t sum = 0;
    if (ip.version == 4 && o->verbosity >= 2) {
        // A zero field means the sender computed no checksum (RFC 768).
        if (field == 0) {
            out.lit("[no cksum] ");
        } else if (captured(o, d.payload, d.paylen)) {
            sum = pseudo_header_checksum_v4(o, d.ip_header, d.transport_header, d.paylen + 8,
                                            d.paylen + 8, 17);
            computed = true;
        }
    } else if (ip.version == 6 && ip.ip6_payload_length != 0 && captured(o, d.payload, d.paylen)) {
        // IPv6 has no "no checksum" value (RFC 8200 8.1): zero is verified too.
        sum =
            pseudo_header_checksum_v6(o, d.ip_header, d.transport_header, d.paylen + 8, d.paylen + 8, 17);
        computed = true;
    }
    if (!computed) return;
    if (sum == 0)
        out.lit("[udp sum ok] ");
    else
        out.lit("[bad udp cksum 0x").hex(field, 4).lit(" -> 0x").hex(checksum_should_be(field, sum), 4).lit("!] ");
}

void print_endpoints(text_line& out, dissector_options* o, const enclosing_ip& ip, int sport,
                     int dport) {
    if (ip.direct) {
        out.str(ip.name(o, ip.src));
        if (sport != -1) udp_port_text(out.ch('.'), o, uint16_t(sport));
        out.lit(" > ").str(ip.name(o, ip.dst));
        if (sport != -1) udp_port_text(out.ch('.'), o, uint16_t(dport));
        out.lit(": ");
    } else if (sport != -1) {
        udp_port_text(out, o, uint16_t(sport)).lit(" > ");
        udp_port_text(out, o, uint16_t(dport)).lit(": ");
    }
}

}  // namespace

void print_length_line(dissector_options* o, const transport_payload& d) {
    text_line out(o);
    length_line(out, d);
}

void udp_endpoint_print(dissector_options* o, const uint8_t* ip_header, int sport, int dport) {
    text_line out(o);
    print_endpoints(out, o, read_enclosing_ip(o, ip_header, 17), sport, dport);
}

void udp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented) {
    const enclosing_ip ip = read_enclosing_ip(o, ip_header, 17);
    // The endpoints, the checksum remark and the length line are built in
    // one piece; it is written before a payload decoder or a remark prints.
    text_line out(o);
    reader r(o, p);
    uint16_t sport, dport, ulen;
    if (!r.be_u16(sport) || !r.be_u16(dport)) {
        print_endpoints(out, o, ip, -1, -1);
        out.flush();
        return trunc(o, "udp");
    }
    if (length <= 7) {
        print_endpoints(out, o, ip, sport, dport);
        out.lit("truncated-udp ").d(int(length));
        return;
    }
    if (!r.be_u16(ulen)) {
        print_endpoints(out, o, ip, sport, dport);
        out.flush();
        return trunc(o, "udp");
    }
    if (ulen <= 7) {
        print_endpoints(out, o, ip, sport, dport);
        out.lit("truncated-udplength ").d(int(ulen));
        return;
    }
    fixed_view<8> uh(nullptr);
    if (!reader(o, p).view(uh)) {
        print_endpoints(out, o, ip, sport, dport);
        out.flush();
        return trunc(o, "udp");
    }
    unsigned paylen = uint16_t(ulen - 8);
    if (length - 8 < paylen) paylen = length - 8;
    transport_payload d{p + 8, paylen, length, ulen, sport, dport, ip_header, p, 0};

    if (o->packet_type) {
        const transport_row* row = find_udp_forced_type(o->packet_type);
        if (!row) return;
        if (!(row->flags & row_prints_endpoints) || !row->decode)
            print_endpoints(out, o, ip, sport, dport);
        d.arg = row->arg;
        if (row->decode) {
            out.flush();
            row->decode(o, d);
        } else {
            length_line(out, d);
        }
        return;
    }

    print_endpoints(out, o, ip, sport, dport);
    if (!o->quiet) {
        out.flush();
        if (nfs_over_udp(o, d.payload, paylen, sport, dport, ip_header)) return;
    }
    if (o->verbosity >= 1 && !fragmented && !o->no_checksum_verify)
        print_checksum(out, o, ip, d, uh.be_u16<6>());
    if (!o->quiet) {
        if (const transport_row* row = find_udp_port(sport, dport); row && row->decode) {
            out.flush();
            d.arg = row->arg;
            row->decode(o, d);
            return;
        }
    }
    length_line(out, d);
}

}  // namespace netsift
