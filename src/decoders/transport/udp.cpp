// UDP (RFC 768): header checks, endpoints, checksum, the -T forced types and
// the hand-over to the application decoders by port; also the VAT, RTP and
// RTCP headers, which UDP decodes itself.
#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"
#include "decoders/transport/enclosing_ip.h"
#include "decoders/transport/transport.h"
#include "names/names.h"

namespace netsift {
namespace {

struct udp_info {
    const uint8_t* udp_header;
    const uint8_t* payload;
    unsigned paylen;
    unsigned length;  // as the IP layer gave it, header included
    uint16_t ulen;
    uint16_t sport;
    uint16_t dport;
    const uint8_t* ip_header;
};
using udp_payload_printer = void (*)(dissector_options* o, const udp_info& d);

void vat_row(dissector_options* o, const udp_info& d) {
    vat_print(o, d.payload, d.udp_header);
}
void sip_row(dissector_options* o, const udp_info& d) {
    sip_print(o, d.payload, d.paylen);
}
void rtp_row(dissector_options* o, const udp_info& d) {
    rtp_print(o, d.payload, d.paylen, d.udp_header);
}
void rtcp_row(dissector_options* o, const udp_info& d) {
    rtcp_print(o, d.payload, d.length, d.udp_header);
}
void dns_row(dissector_options* o, const udp_info& d) {
    dns_print(o, d.payload, d.paylen, 0);
}
void mdns_row(dissector_options* o, const udp_info& d) {
    dns_print(o, d.payload, d.paylen, 1);
}
void bootp_row(dissector_options* o, const udp_info& d) {
    bootp_print(o, d.payload, d.paylen);
}
void snmp_row(dissector_options* o, const udp_info& d) {
    snmp_print(o, d.payload, d.paylen);
}

enum class udp_match : uint8_t {
    either,       // the source or the destination port is one of the ports
    destination,  // only the destination port counts
    either_range  // the source or the destination lies in [ports[0], ports[1]]
};

struct udp_port_row {
    udp_match match;
    uint8_t count;
    uint16_t ports[6];
    // Null until the protocol's decoder exists; a datagram that matches such
    // a row prints "UDP, length %u", as on a port without a row.
    udp_payload_printer print;
};

// First matching row wins.
constexpr udp_port_row udp_port_table[] = {
    {udp_match::either, 1, {53}, dns_row},
    {udp_match::either, 1, {5353}, mdns_row},       // multicast DNS (RFC 6762)
    {udp_match::either, 1, {525}, nullptr},         // timed
    {udp_match::either, 1, {69}, nullptr},          // TFTP: tftp_print
    {udp_match::either, 2, {67, 68}, bootp_row},    // BOOTP/DHCP
    {udp_match::either, 1, {520}, nullptr},         // RIP: rip_print
    {udp_match::either, 1, {654}, nullptr},         // AODV, with the IPv6 flag
    {udp_match::either, 1, {500}, nullptr},         // ISAKMP, with the IP header
    {udp_match::either, 1, {4500}, nullptr},        // ISAKMP NAT traversal, with the IP header
    {udp_match::either, 2, {7500, 8500}, nullptr},  // ISAKMP, with the IP header
    {udp_match::either, 2, {161, 162}, snmp_row},   // SNMP
    {udp_match::either, 1, {123}, nullptr},         // NTP: ntp_print
    {udp_match::either, 2, {88, 750}, nullptr},     // Kerberos
    {udp_match::either, 1, {1701}, nullptr},        // L2TP
    {udp_match::destination, 1, {3456}, vat_row},
    {udp_match::either, 2, {2103, 2104}, nullptr},        // Zephyr
    {udp_match::either_range, 2, {7000, 7009}, nullptr},  // AFS RX, with ports and IP header
    {udp_match::either, 1, {521}, nullptr},               // RIPng: ripng_print
    {udp_match::either, 2, {546, 547}, nullptr},          // DHCPv6
    {udp_match::either, 1, {5359}, nullptr},              // AHCP
    {udp_match::either, 2, {6696, 6697}, nullptr},        // Babel
    {udp_match::either, 1, {8231}, nullptr},              // HNCP
    {udp_match::destination, 1, {4567}, nullptr},         // whiteboard
    {udp_match::either, 1, {496}, nullptr},               // PIM Auto-RP
    {udp_match::either, 6, {1645, 1646, 1812, 1813, 1700, 3799}, nullptr},  // RADIUS
    {udp_match::destination, 1, {1985}, nullptr},                           // HSRP
    {udp_match::either, 1, {921}, nullptr},                                 // LWRES
    {udp_match::either, 1, {646}, nullptr},                                 // LDP
    {udp_match::either, 1, {698}, nullptr},              // OLSR, with the IPv6 flag
    {udp_match::either, 1, {3503}, nullptr},             // LSP ping
    {udp_match::destination, 2, {3784, 3785}, nullptr},  // BFD, with the destination port
    {udp_match::either, 1, {701}, nullptr},              // LMP
    {udp_match::either, 1, {1589}, nullptr},             // VQP
    {udp_match::either, 1, {6343}, nullptr},             // sFlow
    // LWAPP control, with a flag that is 1 when the destination port is 12223.
    {udp_match::either, 1, {12223}, nullptr},
    {udp_match::either, 1, {12222}, nullptr},  // LWAPP data
    {udp_match::either, 1, {5060}, sip_row},
    {udp_match::either, 1, {514}, nullptr},   // syslog: syslog_print
    {udp_match::either, 1, {8472}, nullptr},  // OTV
    {udp_match::either, 1, {4789}, nullptr},  // VXLAN
    {udp_match::either, 1, {6081}, nullptr},  // Geneve
    {udp_match::either, 1, {4342}, nullptr},  // LISP
    {udp_match::either, 1, {4790}, nullptr},  // VXLAN-GPE
    // AppleTalk in UDP (KIP) follows these rows once its LAP decoder exists:
    // payload byte 2 equal to 2 (DDP) and a port in 200-327, 768-895 or
    // 16512-16639; "kip " at -v.
};

bool row_matches(const udp_port_row& row, uint16_t sport, uint16_t dport) {
    if (row.match == udp_match::either_range)
        return (sport >= row.ports[0] && sport <= row.ports[1]) ||
               (dport >= row.ports[0] && dport <= row.ports[1]);
    for (unsigned i = 0; i < row.count; i++)
        if (dport == row.ports[i] || (row.match == udp_match::either && sport == row.ports[i]))
            return true;
    return false;
}

// True when a row matched and its decoder printed the payload.
bool udp_port_dispatch(dissector_options* o, const udp_info& d) {
    for (const udp_port_row& row : udp_port_table) {
        if (!row_matches(row, d.sport, d.dport)) continue;
        if (!row.print) return false;
        row.print(o, d);
        return true;
    }
    return false;
}

struct forced_type_row {
    int code;
    bool prefix;
    // Null: the decoder does not exist yet and the datagram prints as on a
    // port without a row.
    udp_payload_printer print;
};

// -T types; carp (10), zmtp1 (12) and resp (17) are not UDP payloads and
// print nothing at all.
constexpr forced_type_row forced_type_table[] = {
    {PT_VAT, true, vat_row},
    {PT_WB, true, nullptr},
    // Sun RPC: no prefix; the direction word chooses sunrpc_request_print or
    // nfs_reply_line_print, which print their own address line.
    {PT_RPC, false, nullptr},
    {PT_RTP, true, rtp_row},
    {PT_RTCP, true, rtcp_row},
    {PT_SNMP, true, snmp_row},
    {PT_CNFP, true, nullptr},  // NetFlow
    {PT_TFTP, true, nullptr},  // tftp_print
    {PT_AODV, true, nullptr},  // AODV, with the IPv6 flag
    {PT_RADIUS, true, nullptr},
    {PT_VXLAN, true, nullptr},
    {PT_PGM, true, nullptr},        // PGM, with the IP header
    {PT_PGM_ZMTP1, true, nullptr},  // as PGM
    {PT_LMP, true, nullptr},
};

// Sun RPC to and from NFS over UDP; set when the NFS decoder exists.
constexpr rpc_message_printer udp_nfs_request = nullptr;
constexpr rpc_message_printer udp_nfs_reply = nullptr;

void print_length_line(dissector_options* o, const udp_info& d) {
    if (unsigned(d.ulen) - 8 > d.length - 8)
        ns_print(o, "UDP, bad length %u > %u", unsigned(d.ulen) - 8, d.length - 8);
    else
        ns_print(o, "UDP, length %u", unsigned(d.ulen) - 8);
}

void print_checksum(dissector_options* o, const enclosing_ip& ip, const udp_info& d,
                    uint16_t field) {
    bool computed = false;
    uint16_t sum = 0;
    if (ip.version == 4 && o->verbosity >= 2) {
        // A zero field means the sender computed no checksum (RFC 768).
        if (field == 0) {
            ns_print(o, "[no cksum] ");
        } else if (captured(o, d.payload, d.paylen)) {
            sum = pseudo_header_checksum_v4(o, d.ip_header, d.udp_header, d.paylen + 8,
                                            d.paylen + 8, 17);
            computed = true;
        }
    } else if (ip.version == 6 && ip.ip6_payload_length != 0 && captured(o, d.payload, d.paylen)) {
        // IPv6 has no "no checksum" value (RFC 8200 8.1): zero is verified too.
        sum =
            pseudo_header_checksum_v6(o, d.ip_header, d.udp_header, d.paylen + 8, d.paylen + 8, 17);
        computed = true;
    }
    if (!computed) return;
    if (sum == 0)
        ns_print(o, "[udp sum ok] ");
    else
        ns_print(o, "[bad udp cksum 0x%04x -> 0x%04x!] ", field, checksum_should_be(field, sum));
}

void print_endpoints(dissector_options* o, const enclosing_ip& ip, int sport, int dport) {
    if (ip.direct) {
        const char* src = ip.name(o, ip.src);
        const char* dst = ip.name(o, ip.dst);
        if (sport == -1)
            ns_print(o, "%s > %s: ", src, dst);
        else
            ns_print(o, "%s.%s > %s.%s: ", src, udpport_string(o, uint16_t(sport)), dst,
                     udpport_string(o, uint16_t(dport)));
    } else if (sport != -1) {
        ns_print(o, "%s > %s: ", udpport_string(o, uint16_t(sport)),
                 udpport_string(o, uint16_t(dport)));
    }
}

}  // namespace

void udp_endpoint_print(dissector_options* o, const uint8_t* ip_header, int sport, int dport) {
    print_endpoints(o, read_enclosing_ip(o, ip_header, 17), sport, dport);
}

bool nfs_over_udp(dissector_options* o, const uint8_t* payload, unsigned paylen, uint16_t sport,
                  uint16_t dport, const uint8_t* ip_header, rpc_message_printer request,
                  rpc_message_printer reply) {
    fixed_view<8> rpc(nullptr);
    if (!reader(o, payload).view(rpc)) return false;
    const uint32_t xid = rpc.be_u32<0>(), direction = rpc.be_u32<4>();
    if (direction == 0 && dport == 2049 && request) {
        ns_print(o, "NFS request xid %u ", xid);
        request(o, payload, paylen, ip_header);
        return true;
    }
    if (direction == 1 && sport == 2049 && reply) {
        ns_print(o, "NFS reply xid %u ", xid);
        reply(o, payload, paylen, ip_header);
        return true;
    }
    return false;
}

void udp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented) {
    const enclosing_ip ip = read_enclosing_ip(o, ip_header, 17);
    reader r(o, p);
    uint16_t sport, dport, ulen;
    if (!r.be_u16(sport) || !r.be_u16(dport)) {
        print_endpoints(o, ip, -1, -1);
        return trunc(o, "udp");
    }
    if (length <= 7) {
        print_endpoints(o, ip, sport, dport);
        ns_print(o, "truncated-udp %d", int(length));
        return;
    }
    if (!r.be_u16(ulen)) {
        print_endpoints(o, ip, sport, dport);
        return trunc(o, "udp");
    }
    if (ulen <= 7) {
        print_endpoints(o, ip, sport, dport);
        ns_print(o, "truncated-udplength %d", int(ulen));
        return;
    }
    fixed_view<8> uh(nullptr);
    if (!reader(o, p).view(uh)) {
        print_endpoints(o, ip, sport, dport);
        return trunc(o, "udp");
    }
    unsigned paylen = uint16_t(ulen - 8);
    if (length - 8 < paylen) paylen = length - 8;
    const udp_info d{p, p + 8, paylen, length, ulen, sport, dport, ip_header};

    if (o->packet_type) {
        for (const forced_type_row& row : forced_type_table) {
            if (row.code != o->packet_type) continue;
            if (row.prefix || !row.print) print_endpoints(o, ip, sport, dport);
            if (row.print)
                row.print(o, d);
            else
                print_length_line(o, d);
            return;
        }
        return;
    }

    print_endpoints(o, ip, sport, dport);
    if (!o->quiet &&
        nfs_over_udp(o, d.payload, paylen, sport, dport, ip_header, udp_nfs_request, udp_nfs_reply))
        return;
    if (o->verbosity >= 1 && !fragmented && !o->no_checksum_verify)
        print_checksum(o, ip, d, uh.be_u16<6>());
    if (!o->quiet && udp_port_dispatch(o, d)) return;
    print_length_line(o, d);
}

// VAT (LBL audio tool) and VT (its video variant): the first 16-bit word
// tells them apart.
void vat_print(dissector_options* o, const uint8_t* payload, const uint8_t* udp_header) {
    reader uh(o, udp_header + 4);
    uint16_t ulen, ts;
    if (!uh.be_u16(ulen) || !reader(o, payload).peek_be16(ts)) return trunc(o, "udp");
    if (ts & 0xf060) {
        ns_print(o, "udp/vt %u %d / %d", unsigned(ulen) - 8, ts & 0x3ff, ts >> 10);
        return;
    }
    fixed_view<8> v(nullptr);
    if (!reader(o, payload).view(v)) return trunc(o, "udp");
    const uint32_t word0 = v.be_u32<0>(), word1 = v.be_u32<4>();
    ns_print(o, "udp/vat %u c%d %u%s", unsigned(ulen) - 16, int(word0 & 0xffff), word1,
             (word0 & 0x800000) ? "*" : "");
    if (word0 & 0x1f0000) ns_print(o, " f%d", int((word0 >> 16) & 0x1f));
    if (word0 & 0x3f000000) ns_print(o, " s%d", int((word0 >> 24) & 0x3f));
}

// RTP (RFC 3550) and its version 1 predecessor.
void rtp_print(dissector_options* o, const uint8_t* payload, unsigned paylen,
               const uint8_t* udp_header) {
    reader uh(o, udp_header + 4);
    uint16_t ulen;
    fixed_view<8> v(nullptr);
    if (!uh.be_u16(ulen) || !reader(o, payload).view(v)) return trunc(o, "udp");
    const uint32_t word0 = v.be_u32<0>(), word1 = v.be_u32<4>();
    const bool v1 = (word0 >> 30) == 1;
    const unsigned payload_type = v1 ? (word0 >> 16) & 0x3f : (word0 >> 16) & 0x7f;
    const bool marker = v1 ? (word0 & 0x400000) : (word0 & 0x800000);
    const bool has_options = v1 && (word0 & 0x800000);
    const bool has_extension = !v1 && (word0 & 0x10000000);
    const int header_words = v1 ? 2 : 3;
    ns_print(o, "udp/%s %d c%d %s%s %d %u", v1 ? "rtpv1" : "rtp",
             v1 ? int(ulen) - 16 : int(ulen) - 20, int(payload_type),
             has_options || has_extension ? "+" : "", marker ? "*" : "", int(word0 & 0xffff),
             word1);
    if (o->verbosity == 0) return;
    uint32_t ssrc;
    if (!reader(o, payload + 8).be_u32(ssrc)) return trunc(o, "udp");
    ns_print(o, " %u", ssrc);

    int remaining = int(paylen / 4) - header_words;
    // The cursor counts bytes from the payload start; reads check it first.
    size_t cursor = 4 * size_t(header_words);
    auto read_word = [&](uint32_t& w) {
        if (!captured(o, payload, cursor + 4)) return false;
        w = load_be32(payload + cursor);
        return true;
    };
    if (has_options) {
        for (;;) {
            uint32_t word;
            if (!read_word(word)) return trunc(o, "udp");
            const int option_words = int((word >> 16) & 0xff);
            if (option_words == 0 || option_words > remaining) {
                ns_print(o, " !opt");
                return;
            }
            cursor += 4 * size_t(option_words);
            remaining -= option_words;
            if (word & 0x80000000) break;
        }
    } else if (has_extension) {
        // The extension header: 16 bits for the profile, then its length in
        // 32-bit words not counting this first word.
        uint32_t word;
        if (!read_word(word)) return trunc(o, "udp");
        const int extension_words = int(word & 0xffff) + 1;
        if (extension_words > remaining) {
            ns_print(o, " !ext");
            return;
        }
        cursor += 4 * size_t(extension_words);
    }
    if (payload_type == 31) {
        // H.261 (RFC 4587): the first half of its 32-bit payload header.
        if (!captured(o, payload, cursor + 2)) return trunc(o, "udp");
        ns_print(o, " 0x%04x", load_be16(payload + cursor));
    }
}

// RTCP (RFC 3550 section 6): a compound packet of sender and receiver
// reports, source descriptions and goodbyes. Offsets are kept from the
// payload start, so no pointer is formed past the data.
void rtcp_print(dissector_options* o, const uint8_t* payload, unsigned length,
                const uint8_t* udp_header) {
    const uint8_t* end = o->snap_end;
    if (udp_header <= end && length < size_t(end - udp_header)) end = udp_header + length;
    if (payload > end) return;
    const size_t total = size_t(end - payload);
    size_t at = 0;
    while (at < total) {
        if (total - at < 8) {
            ns_print(o, " [|rtcp]");
            return;
        }
        const uint8_t* h = payload + at;
        const uint16_t flags = load_be16(h);
        const uint32_t ssrc = load_be32(h + 4);
        const size_t len = (size_t(load_be16(h + 2)) + 1) * 4;
        const unsigned count = (flags >> 8) & 0x1f;
        const unsigned pt = flags & 0xff;
        size_t blocks = 0;  // offset of the first report block, 0 for none
        switch (pt) {
            case 200:
                ns_print(o, " sr");
                if (len != count * 24 + 28) ns_print(o, " [%d]", int(len));
                if (o->verbosity >= 1) ns_print(o, " %u", ssrc);
                if (total - at < 28) {
                    ns_print(o, " [|rtcp]");
                    return;
                }
                ns_print(o, " @%.2f %u %up %ub",
                         double(load_be32(h + 8)) + double(load_be32(h + 12)) / 4294967296.0,
                         load_be32(h + 16), load_be32(h + 20), load_be32(h + 24));
                blocks = at + 28;
                break;
            case 201:
                ns_print(o, " rr");
                if (len != count * 24 + 8) ns_print(o, " [%d]", int(len));
                if (o->verbosity >= 1) ns_print(o, " %u", ssrc);
                blocks = at + 8;
                break;
            case 202:
            case 203:
                ns_print(o, pt == 202 ? " sdes %d" : " bye %d", int(len));
                if (o->verbosity >= 1) ns_print(o, " %u", ssrc);
                break;
            default:
                ns_print(o, " type-0x%x %d", pt, int(len));
                break;
        }
        if (blocks) {
            if (count > 1) ns_print(o, " c%d", int(count));
            for (unsigned i = 0; i < count; i++, blocks += 24) {
                // Report block (6.4.1): source, lost, highest sequence,
                // jitter, last SR, delay since last SR.
                if (blocks > total || total - blocks < 24) {
                    ns_print(o, " [|rtcp]");
                    return;
                }
                const uint8_t* b = payload + blocks;
                if (o->verbosity >= 1) ns_print(o, " %u", load_be32(b));
                ns_print(o, " %ul %us %uj @%.2f+%.2f", load_be32(b + 4) & 0xffffff,
                         load_be32(b + 8), load_be32(b + 12), double(load_be32(b + 16)) / 65536,
                         double(load_be32(b + 20)) / 65536);
            }
        }
        at += len;
    }
}

}  // namespace netsift
