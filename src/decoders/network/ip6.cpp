// IPv6 (RFC 8200): the fixed header, the -v header block, and the walk over
// the chain of next headers with the extension headers it prints itself
// (hop-by-hop and destination options, routing, fragment) and IPComp
// (RFC 3173), which IPv4 reaches through ip_demux as well.
#include "core/option_walker.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "core/text_line.h"
#include "decoders/network/ip_protocols.h"
#include "decoders/network/network.h"
#include "decoders/transport/transport.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr unsigned ip6_header_length = 40;
constexpr unsigned ip6_address_length = 16;
constexpr unsigned fragment_header_length = 8;

// Hop-by-hop and destination options and the home address sub-options
// (RFC 8200 section 4.2): Pad1 is a single byte, every other option gives
// the length of its data.
constexpr option_format ip6_option_format{option_length_rule::after_length, 0};

// Prints a truncation marker and ends the walk.
int truncated(dissector_options* o, const char* marker) {
    trunc(o, marker);
    return -1;
}

// Reads the next-header byte of the extension header at the walk's position.
// The header's decoder has checked it was captured; a walk that cannot read
// it ends.
int next_from_header(dissector_options* o, ip_payload& s, int step) {
    uint8_t next;
    if (step <= 0 || !reader(o, s.position).peek_u8(next)) return -1;
    s.protocol = next;
    return step;
}

}  // namespace

int ip6_hop_by_hop_step(dissector_options* o, ip_payload& s) {
    return next_from_header(o, s, hop_by_hop_print(o, s.position));
}

int ip6_dest_options_step(dissector_options* o, ip_payload& s) {
    return next_from_header(o, s, dest_options_print(o, s.position));
}

int ip6_routing_step(dissector_options* o, ip_payload& s) {
    return next_from_header(o, s, routing_header_print(o, s.position, s.ip_header));
}

int ip6_fragment_step(dissector_options* o, ip_payload& s) {
    const int step = fragment_header_print(o, s.position, s.ip_header);
    // A first fragment whose header ends the capture has nothing after it to
    // decode.
    if (step > 0 && !captured(o, s.position, size_t(step) + 1)) return -1;
    s.fragmented = 1;
    return next_from_header(o, s, step);
}

// IPComp (RFC 3173) under either IP version.
int ipcomp_step(dissector_options* o, ip_payload& s) {
    int next = -1;
    const int step = ipcomp_print(o, s.position, &next);
    if (step <= 0 || next < 0) return -1;
    s.protocol = unsigned(next);
    return step;
}

namespace {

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
    option_walker walk(o, p, n, ip6_option_format);
    option_item opt;
    while (walk.kind(opt) == option_status::ok) {
        if (walk.length(opt) != option_status::ok) {
            ns_print(o, "[trunc] ");
            return;
        }
        if (opt.kind == 0)
            ns_print(o, ", pad1");
        else if (opt.kind == 1)
            ns_print(o, ", padn");
        else
            ns_print(o, ", sopt_type 0x%02x: len=%d", opt.kind, int(opt.length_byte));
        walk.advance(opt);
    }
}

}  // namespace

void ip6_options_print(dissector_options* o, const uint8_t* p, unsigned length) {
    // Only the captured part of the area is walked; an option that runs past
    // it is reported like one that runs past the header.
    const size_t captured_length = reader(o, p).remaining();
    const bool clipped = captured_length < length;
    if (clipped) length = unsigned(captured_length);
    option_walker walk(o, p, length, ip6_option_format);
    option_item opt;
    while (walk.kind(opt) == option_status::ok) {
        // What is left of the area from this option on.
        const unsigned r = walk.room();
        if (walk.length(opt) != option_status::ok) {
            ns_print(o, "[trunc] ");
            return;
        }
        // The whole option lies inside the captured area.
        const byte_view option(opt.start, opt.size);
        const int data_length = opt.length_byte;
        switch (opt.kind) {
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
                ns_print(o, "(rtalert: 0x%04x) ", unsigned(option.be_u16(2)));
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
                ns_print(o, "(jumbo: %u) ", option.be_u32(2));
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
                ns_print(o, "(homeaddr: %s", getname6(o, option.at(2, 16)));
                if (data_length > 16)
                    home_address_suboptions_print(o, opt.start + 18, opt.size - 18);
                ns_print(o, ")");
                break;
            default:
                ns_print(o, "(opt_type 0x%02x: len=%d)", opt.kind, data_length);
                break;
        }
        walk.advance(opt);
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
    fixed_view<9> h(nullptr);
    if (!reader(o, p).view(h)) return truncated(o, "IPCOMP");
    ns_print(o, "IPComp(cpi=0x%04x)", unsigned(h.be_u16<2>()));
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
    // The fixed header's text is built in one piece and written before the
    // next header's decoder prints.
    text_line out(o);
    if (!o->link_header) out.lit("IP6 ");
    const unsigned version = h.u8<0>() >> 4;
    if (version != 6) {
        out.lit("version error: ").u(version).lit(" != 6");
        return;
    }
    const unsigned payload_length = h.be_u16<4>();
    const unsigned packet_length = payload_length + ip6_header_length;
    if (length < packet_length)
        out.lit("truncated-ip6 - ").u(packet_length - length).lit(" bytes missing!");
    const unsigned first_next_header = h.u8<6>();
    if (o->verbosity >= 1) {
        const uint32_t word = h.be_u32<0>();
        out.ch('(');
        if (const unsigned traffic_class = (word >> 20) & 0xFF)
            out.lit("class 0x").hex(traffic_class, 2).lit(", ");
        if (const unsigned flow_label = word & 0xFFFFF)
            out.lit("flowlabel 0x").hex(flow_label, 5).lit(", ");
        out.lit("hlim ").u(h.u8<7>()).lit(", next-header ");
        out.str(code_to_name(ipproto_names, "unknown", first_next_header)).lit(" (");
        out.u(first_next_header).lit(") payload length: ").u(payload_length).lit(") ");
    }
    // The packet ends at its payload length: link-layer padding after it is
    // never decoded, and a jumbogram (payload length 0, RFC 2675) leaves only
    // the fixed header.
    lower_snap_end_for_packet(o, p, packet_length);

    ip_payload w{p, p, packet_length, 0, first_next_header, 6};
    int step = int(ip6_header_length);
    while (w.position < o->snap_end && step > 0) {
        w.position += step;
        // Every step lies inside the captured packet, which ends at or before
        // the declared packet end.
        w.length -= unsigned(step);
        const auto* row = find_ip_protocol(w.protocol, 6);
        const bool has_decoder = row && row->decode;
        if (w.position == p + ip6_header_length &&
            (!has_decoder || !(row->flags & row_prints_endpoints))) {
            out.str(getname6(o, h.at<8, 16>())).lit(" > ");
            out.str(getname6(o, h.at<24, 16>())).lit(": ");
        }
        if (!has_decoder) {
            out.lit("ip-proto-").d(int(w.protocol)).ch(' ').d(int(w.length));
            return;
        }
        out.flush();
        step = row->decode(o, w);
    }
}

}  // namespace netsift
