// IPv6 (RFC 8200): the fixed header, the -v header block, and the walk over
// the chain of next headers with the extension headers it prints itself
// (hop-by-hop and destination options, routing, fragment) and IPComp
// (RFC 3173), which IPv4 reaches through ip_demux as well.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/network.h"
#include "decoders/transport/transport.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned ip6_header_length = 40;
constexpr unsigned ip6_address_length = 16;
constexpr unsigned fragment_header_length = 8;

// Where the walk over the next-header chain stands.
struct ip6_walk {
    const uint8_t* header;    // the fixed header
    const uint8_t* position;  // first byte of the header being dispatched
    unsigned remaining;       // bytes from position to the end of the packet
    unsigned fragmented;      // a fragment header was passed
    unsigned next_header;     // type of the header at position
};

// A row's step returns the length of the header it printed, after which the
// walk goes on with walk.next_header, or -1 to end the walk.
using ip6_step = int (*)(dissector_options* o, ip6_walk& w);

// Prints a truncation marker and ends the walk.
int truncated(dissector_options* o, const char* marker) {
    trunc(o, marker);
    return -1;
}

// Reads the next-header byte of the extension header at the walk's position.
// The header's decoder has checked it was captured; a walk that cannot read
// it ends.
int next_from_header(dissector_options* o, ip6_walk& w, int step) {
    uint8_t next;
    if (step <= 0 || !reader(o, w.position).peek_u8(next)) return -1;
    w.next_header = next;
    return step;
}

int walk_hop_by_hop(dissector_options* o, ip6_walk& w) {
    return next_from_header(o, w, hop_by_hop_print(o, w.position));
}

int walk_dest_options(dissector_options* o, ip6_walk& w) {
    return next_from_header(o, w, dest_options_print(o, w.position));
}

int walk_routing(dissector_options* o, ip6_walk& w) {
    return next_from_header(o, w, routing_header_print(o, w.position, w.header));
}

int walk_fragment(dissector_options* o, ip6_walk& w) {
    const int step = fragment_header_print(o, w.position, w.header);
    // A first fragment whose header ends the capture has nothing after it to
    // decode.
    if (step > 0 && !captured(o, w.position, size_t(step) + 1)) return -1;
    w.fragmented = 1;
    return next_from_header(o, w, step);
}

int walk_ipcomp(dissector_options* o, ip6_walk& w) {
    int next = -1;
    const int step = ipcomp_print(o, w.position, &next);
    if (step <= 0 || next < 0) return -1;
    w.next_header = unsigned(next);
    return step;
}

int walk_tcp(dissector_options* o, ip6_walk& w) {
    tcp_print(o, w.position, w.remaining, w.header, w.fragmented);
    return -1;
}

int walk_udp(dissector_options* o, ip6_walk& w) {
    udp_print(o, w.position, w.remaining, w.header, w.fragmented);
    return -1;
}

int walk_icmp6(dissector_options* o, ip6_walk& w) {
    icmp6_print(o, w.position, w.remaining, w.header, w.fragmented);
    return -1;
}

int walk_ip6(dissector_options* o, ip6_walk& w) {
    ip6_print(o, w.position, w.remaining);
    return -1;
}

int walk_ip4(dissector_options* o, ip6_walk& w) {
    ip_print(o, w.position, w.remaining);
    return -1;
}

int walk_gre(dissector_options* o, ip6_walk& w) {
    gre_print(o, w.position, w.remaining);
    return -1;
}

// VRRP version 3 over IPv6 (RFC 5798), with the hop limit as its TTL.
int walk_vrrp(dissector_options* o, ip6_walk& w) {
    uint8_t hop_limit = 0;
    reader r(o, w.header);
    (void)(r.skip(7) && r.u8(hop_limit));
    vrrp_print(o, w.position, w.remaining, w.header, hop_limit);
    return -1;
}

int walk_no_next_header(dissector_options* o, ip6_walk&) {
    ns_print(o, "no next header");
    return -1;
}

struct ip6_next_header_row {
    uint8_t next_header;
    ip6_step step;
    // TCP and UDP print their endpoints with ports, so the IP layer leaves
    // the addresses to them when they follow the fixed header directly.
    bool prints_endpoints = false;
};

// Next-header values with a decoder. Values without a row (AH, ESP,
// SCTP, DCCP, OSPFv3, PIM, mobility, ... until their decoders exist)
// take the generic "ip-proto" path.
// clang-format off
const ip6_next_header_row ip6_next_header_table[] = {
    {0, walk_hop_by_hop},
    {4, walk_ip4},
    {6, walk_tcp, true},
    {17, walk_udp, true},
    {41, walk_ip6},
    {43, walk_routing},
    {44, walk_fragment},
    {47, walk_gre},
    {58, walk_icmp6},
    {59, walk_no_next_header},
    {60, walk_dest_options},
    {108, walk_ipcomp},
    {112, walk_vrrp},
};
// clang-format on

const ip6_next_header_row* find_next_header_row(unsigned next_header) {
    for (const ip6_next_header_row& r : ip6_next_header_table)
        if (r.next_header == next_header) return &r;
    return nullptr;
}

// Hop-by-hop and destination options headers share one layout (RFC 8200
// section 4.3 and 4.6): next header, length in 8-octet units beyond the
// first 8, then options.
int options_header_print(dissector_options* o, const uint8_t* p, const char* name,
                         const char* marker) {
    reader r(o, p);
    uint8_t units;
    if (!r.skip(1) || !r.u8(units)) return truncated(o, marker);
    const unsigned header_length = (units + 1u) * 8;
    if (!captured(o, p, header_length)) return truncated(o, marker);
    ns_print(o, "%s ", name);
    if (o->verbosity >= 1) ip6_options_print(o, p + 2, header_length - 2);
    return int(header_length);
}

// Home address option sub-options (RFC 6275 section 6.3), in the n bytes
// at p, all captured.
void home_address_suboptions_print(dissector_options* o, const uint8_t* p, unsigned n) {
    for (unsigned j = 0; j < n;) {
        const unsigned type = p[j];
        unsigned length = 1;
        if (type != 0) {
            if (j + 1 >= n) {
                ns_print(o, "[trunc] ");
                return;
            }
            length = p[j + 1] + 2u;
        }
        if (j + length > n) {
            ns_print(o, "[trunc] ");
            return;
        }
        // Past this point a sub-option other than Pad1 has its 2 bytes.
        if (type == 0)
            ns_print(o, ", pad1");
        else if (type == 1)
            ns_print(o, ", padn");
        else
            ns_print(o, ", sopt_type 0x%02x: len=%d", type, int(p[j + 1]));
        j += length;
    }
}

}  // namespace

void ip6_options_print(dissector_options* o, const uint8_t* p, unsigned length) {
    // Only the captured part of the area is walked; an option that runs past
    // it is reported like one that runs past the header.
    const size_t captured_length = reader(o, p).remaining();
    const bool clipped = captured_length < length;
    if (clipped) length = unsigned(captured_length);
    for (unsigned i = 0; i < length;) {
        const unsigned type = p[i];
        unsigned option_length = 1;
        if (type != 0) {
            if (i + 1 >= length) {
                ns_print(o, "[trunc] ");
                return;
            }
            option_length = p[i + 1] + 2u;
        }
        if (i + option_length > length) {
            ns_print(o, "[trunc] ");
            return;
        }
        // SAFETY: bytes i .. i + option_length - 1 lie inside the captured area;
        // an option other than Pad1 thus has r >= option_length >= 2.
        const uint8_t* opt = p + i;
        const unsigned r = length - i;
        const int data_length = type != 0 ? opt[1] : 0;
        switch (type) {
            case 0:  // Pad1
                ns_print(o, "(pad1)");
                break;
            case 1:  // PadN
                ns_print(o, "(padn)");
                break;
            case 5:  // router alert (RFC 2711)
                if (r < 4) {
                    ns_print(o, "(rtalert: trunc)[trunc] ");
                    return;
                }
                if (data_length != 2) {
                    ns_print(o, "(rtalert: invalid len %d)[trunc] ", data_length);
                    return;
                }
                ns_print(o, "(rtalert: 0x%04x) ", unsigned(load_be16(opt + 2)));
                break;
            case 194:  // jumbo payload (RFC 2675)
                if (r < 6) {
                    ns_print(o, "(jumbo: trunc)[trunc] ");
                    return;
                }
                if (data_length != 4) {
                    ns_print(o, "(jumbo: invalid len %d)[trunc] ", data_length);
                    return;
                }
                ns_print(o, "(jumbo: %u) ", load_be32(opt + 2));
                break;
            case 201:  // home address (RFC 6275 section 6.3)
                if (r < 18) {
                    ns_print(o, "(homeaddr: trunc)[trunc] ");
                    return;
                }
                if (data_length < 16) {
                    ns_print(o, "(homeaddr: invalid len %d)[trunc] ", data_length);
                    return;
                }
                ns_print(o, "(homeaddr: %s", getname6(o, opt + 2));
                if (data_length > 16)
                    home_address_suboptions_print(o, opt + 18, option_length - 18);
                ns_print(o, ")");
                break;
            default:
                ns_print(o, "(opt_type 0x%02x: len=%d)", type, data_length);
                break;
        }
        i += option_length;
    }
    ns_print(o, clipped ? "[trunc] " : " ");
}

int hop_by_hop_print(dissector_options* o, const uint8_t* p) {
    return options_header_print(o, p, "HBH", "HBH");
}

int dest_options_print(dissector_options* o, const uint8_t* p) {
    return options_header_print(o, p, "DSTOPT", "DSTOPT");
}

// Routing header (RFC 8200 section 4.4); the addresses are shown for type 0
// (RFC 2460, deprecated by RFC 5095) and type 2 (RFC 6275).
int routing_header_print(dissector_options* o, const uint8_t* p, const uint8_t*) {
    reader r(o, p);
    fixed_view<4> h(nullptr);
    if (!r.view(h)) return truncated(o, "srcrt");
    const unsigned units = h.u8<1>();
    const unsigned type = h.u8<2>();
    ns_print(o, "srcrt (len=%d", int(units));
    ns_print(o, ", type=%d", int(type));
    ns_print(o, ", segleft=%d", int(h.u8<3>()));
    if (type != 0 && type != 2) return truncated(o, "srcrt");
    fixed_view<4> reserved(nullptr);
    if (!r.view(reserved)) return truncated(o, "srcrt");
    if (reserved.u8<0>() != 0 || o->verbosity >= 1)
        ns_print(o, ", rsv=0x%0x", reserved.be_u32<0>());
    if (units % 2) return truncated(o, "srcrt");
    for (unsigned k = 0; k < units / 2; k++) {
        const uint8_t* address;
        if (!r.bytes(ip6_address_length, address)) return truncated(o, "srcrt");
        ns_print(o, ", [%d]%s", int(k), getname6(o, address));
    }
    ns_print(o, ") ");
    return int((units + 1) * 8);
}

// Fragment header (RFC 8200 section 4.5).
int fragment_header_print(dissector_options* o, const uint8_t* p, const uint8_t* ip6_header) {
    reader r(o, p);
    fixed_view<4> h(nullptr);
    uint32_t identification = 0;
    if (!r.view(h) || (o->verbosity >= 1 && !r.be_u32(identification))) return truncated(o, "frag");
    const unsigned offset = h.be_u16<2>() & 0xFFF8u;
    // The data after this header, by the fixed header's payload length. The
    // walk reaches here only with the fixed header captured.
    uint16_t payload_length = 0;
    if (!ip6_header || !reader(o, ip6_header + 4).peek_be16(payload_length))
        return truncated(o, "frag");
    const long data_length = long(ip6_header_length) + payload_length - long(p - ip6_header) -
                             long(fragment_header_length);
    if (o->verbosity == 0)
        ns_print(o, "frag (%d|%ld)", int(offset), data_length);
    else
        ns_print(o, "frag (0x%08x:%d|%ld)", identification, int(offset), data_length);
    if (offset != 0) return -1;  // a later fragment carries no next-layer header
    ns_print(o, " ");
    return int(fragment_header_length);
}

// The compressed payload is not decompressed, so the walk always ends here.
int ipcomp_print(dissector_options* o, const uint8_t* p, int*) {
    // Only with more than the 4-byte header captured is the CPI shown.
    if (!captured(o, p, 9)) return truncated(o, "IPCOMP");
    ns_print(o, "IPComp(cpi=0x%04x)", unsigned(load_be16(p + 2)));
    return -1;
}

void ip6_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<ip6_header_length> h(nullptr);
    if (!r.view(h)) return trunc(o, "ip6");
    if (length < ip6_header_length) {
        ns_print(o, "truncated-ip6 %u", length);
        return;
    }
    if (!o->link_header) ns_print(o, "IP6 ");
    const unsigned version = h.u8<0>() >> 4;
    if (version != 6) {
        ns_print(o, "version error: %u != 6", version);
        return;
    }
    const unsigned payload_length = h.be_u16<4>();
    const unsigned packet_length = payload_length + ip6_header_length;
    if (length < packet_length)
        ns_print(o, "truncated-ip6 - %u bytes missing!", packet_length - length);
    const unsigned first_next_header = h.u8<6>();
    if (o->verbosity >= 1) {
        const uint32_t word = h.be_u32<0>();
        ns_print(o, "(");
        if (const unsigned traffic_class = (word >> 20) & 0xFF)
            ns_print(o, "class 0x%02x, ", traffic_class);
        if (const unsigned flow_label = word & 0xFFFFF)
            ns_print(o, "flowlabel 0x%05x, ", flow_label);
        ns_print(o, "hlim %u, next-header %s (%u) payload length: %u) ", unsigned(h.u8<7>()),
                 code_to_name(ipproto_names, "unknown", first_next_header), first_next_header,
                 payload_length);
    }
    // The packet ends at its payload length: link-layer padding after it is
    // never decoded, and a jumbogram (payload length 0, RFC 2675) leaves only
    // the fixed header.
    if (packet_length < size_t(o->snap_end - p)) o->snap_end = p + packet_length;

    ip6_walk w{p, p, packet_length, 0, first_next_header};
    int step = int(ip6_header_length);
    while (w.position < o->snap_end && step > 0) {
        w.position += step;
        // Every step lies inside the captured packet, which ends at or before
        // the declared packet end.
        w.remaining -= unsigned(step);
        const ip6_next_header_row* row = find_next_header_row(w.next_header);
        if (w.position == p + ip6_header_length && (!row || !row->prints_endpoints)) {
            ns_print(o, "%s > ", getname6(o, h.at<8, 16>()));
            ns_print(o, "%s: ", getname6(o, h.at<24, 16>()));
        }
        if (!row) {
            ns_print(o, "ip-proto-%d %d", int(w.next_header), int(w.remaining));
            return;
        }
        step = row->step(o, w);
    }
}

}  // namespace netsift
