// IPv4 (RFC 791): header checks, the -v header block with options and the
// header checksum, and the dispatch on the protocol number.
#include <netdb.h>

#include <cstring>

#include "core/checksum.h"
#include "core/decoding_context.h"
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

constexpr unsigned ip_min_header_length = 20;

constexpr code_name ip_option_names[] = {
    {0, "EOL"},    {1, "NOP"},    {68, "timestamp"}, {130, "security"},  {7, "RR"},
    {137, "SSRR"}, {131, "LSRR"}, {148, "RA"},       {82, "traceroute"}, {0, nullptr},
};

constexpr code_name ip_fragment_flag_names[] = {
    {0x2000, "+"},
    {0x4000, "DF"},
    {0x8000, "rsvd"},
    {0, nullptr},
};

// The flags text for each value of the three flag bits, made once from the
// names above as bits_to_names joins them: the set bits' names in table
// order, ", " between them, "none" for no bit.
struct fragment_flag_texts {
    char text[8][12];
    uint8_t length[8];
    constexpr fragment_flag_texts() : text{}, length{} {
        for (unsigned v = 0; v < 8; v++) {
            unsigned n = 0;
            auto append = [&](const char* s) {
                while (*s) text[v][n++] = *s++;
            };
            for (const code_name* c = ip_fragment_flag_names; c->name; ++c) {
                if (!((v << 13) & c->code)) continue;
                if (n) append(", ");
                append(c->name);
            }
            if (n == 0) append("none");
            length[v] = uint8_t(n);
        }
    }
};
constexpr fragment_flag_texts fragment_flags_text;

// The protocol names of the -v block (ipproto_names, "unknown" for a number
// it lacks) with their lengths, made on first use.
const byte_code_names& protocol_block_names() {
    static const byte_code_names names(ipproto_names, "unknown");
    return names;
}

// Name of an IP protocol from the system protocol database, looked up once
// per number for the run (the database is a file read on every call).
struct protocol_names {
    const char* names[256] = {};
    bool looked_up[256] = {};
};

const char* system_protocol_name(dissector_options* o, unsigned protocol) {
    protocol_names& cache = o->context->state<protocol_names>();
    protocol &= 0xFF;
    if (!cache.looked_up[protocol]) {
        cache.looked_up[protocol] = true;
        std::lock_guard<std::mutex> hold(system_database_lock());
        if (const protoent* pe = getprotobynumber(int(protocol)))
            cache.names[protocol] = strdup(pe->p_name);
    }
    return cache.names[protocol];
}

// " %s" with the database name, or " ip-proto-%d" with -n or without one.
void print_protocol_name(dissector_options* o, unsigned protocol) {
    const char* name = o->numeric ? nullptr : system_protocol_name(o, protocol);
    if (name)
        ns_print(o, " %s", name);
    else
        ns_print(o, " ip-proto-%d", int(protocol));
}

// Record route, loose and strict source route (RFC 791 section 3.1): the
// addresses before the pointer have been used and are followed by ",".
// Returns false when an address slot runs past the captured bytes.
bool print_route_option(dissector_options* o, const byte_view& opt) {
    const unsigned length = unsigned(opt.size());
    if (length <= 2) {
        ns_print(o, " [bad length %u]", length);
        return true;
    }
    if ((length + 1) % 4) ns_print(o, " [bad length %u]", length);
    const int pointer = opt.u8(2);
    if (pointer - 1 <= 2 || pointer % 4 || pointer - 1 > int(length) + 1)
        ns_print(o, " [bad ptr %u]", unsigned(pointer));
    for (unsigned off = 3; off < length; off += 4) {
        if (!captured(o, opt.data() + off, 4)) return false;
        ns_print(o, " %s", getname(o, opt.data() + off));
        if (int(off) < pointer - 1) ns_print(o, ",");
    }
    return true;
}

// Internet timestamp option (RFC 791 section 3.1). Returns false when an
// entry runs past the captured bytes.
bool print_timestamp_option(dissector_options* o, const byte_view& opt) {
    const unsigned length = unsigned(opt.size());
    if (length <= 3) {
        ns_print(o, "[bad length %u]", length);
        return true;
    }
    ns_print(o, " TS{");
    const unsigned flag = opt.u8(3) & 0x0F;
    const unsigned overflow = opt.u8(3) >> 4;
    const unsigned entry = flag == 0 ? 4 : 8;
    if ((length - 4) % entry) ns_print(o, "[bad length %u]", length);
    const int pointer = opt.u8(2);
    if (pointer - 1 <= 3 || (pointer - 5) % int(entry) || pointer - 1 > int(length) + 1)
        ns_print(o, "[bad ptr %u]", unsigned(pointer));
    unsigned end = 0;
    switch (flag) {
        case 0:
            ns_print(o, "TSONLY");
            break;
        case 1:
            ns_print(o, "TS+ADDR");
            break;
        case 2:
            ns_print(o, "PRESPEC2.0");
            break;
        case 3:
            ns_print(o, "PRESPEC");
            break;
        default:
            ns_print(o, "[bad ts type %d]", int(flag));
            break;
    }
    if (flag <= 3) {
        unsigned off = 4;
        for (; off < length; off += entry) {
            if (!captured(o, opt.data() + off, entry)) return false;
            const int32_t stamp = int32_t(captured_view(o, opt.data() + off).be_u32(entry - 4));
            ns_print(o, "%s%d@%s", int(off) == pointer - 1 ? " ^ " : " ", stamp,
                     entry == 8 ? getname(o, opt.data() + off) : "");
        }
        end = off;
    }
    ns_print(o, "%s", pointer - 1 == int(end) ? " ^ " : "");
    if (overflow)
        ns_print(o, " [%d hops not recorded]} ", int(overflow));
    else
        ns_print(o, "}");
    return true;
}

// The option list of `remaining` bytes at cp (RFC 791 section 3.1): EOL
// and NOP are single bytes, every other option counts itself in its length.
void print_ip_options(dissector_options* o, const uint8_t* cp, unsigned remaining) {
    ns_print(o, ", options (");
    option_walker walk(o, cp, remaining, {option_length_rule::whole, 0, 1});
    const char* separator = "";
    for (;;) {
        ns_print(o, "%s", separator);
        option_item opt;
        if (walk.kind(opt) != option_status::ok) break;
        ns_print(o, "%s", code_to_name(ip_option_names, "unknown %u", opt.kind));
        const option_status status = walk.length(opt);
        if (status == option_status::cut) break;
        if (status == option_status::bad) {
            ns_print(o, " [bad length %u])", opt.size);
            return;
        }
        if (!opt.whole()) break;
        const byte_view option(opt.start, opt.size);  // wholly captured (opt.whole())
        const unsigned length = opt.size;
        switch (opt.kind) {
            case 0:
                ns_print(o, ")");
                return;
            case 7:
            case 131:
            case 137:
                if (!print_route_option(o, option)) goto truncated;
                break;
            case 68:
                if (!print_timestamp_option(o, option)) goto truncated;
                break;
            case 148:
                if (length <= 3)
                    ns_print(o, " [bad length %u]", length);
                else if (uint16_t value = option.be_u16(2))
                    ns_print(o, " value %u", value);
                break;
            default:
                break;
        }
        walk.advance(opt);
        if (walk.room() == 0) {
            ns_print(o, ")");
            return;
        }
        separator = ",";
    }
truncated:
    trunc(o, "ip");
    ns_print(o, ")");
}

// The demultiplexing loop, given the row of s.protocol (ip_print has it
// already and need not search the table twice).
void demux_from(dissector_options* o, ip_payload& s, const dispatch_row<ip_protocol_decoder>* row) {
    for (;;) {
        if (!row || !row->decode) {
            print_protocol_name(o, s.protocol);
            ns_print(o, " %d", int(s.length));
            return;
        }
        // AH, ESP and IPComp hand on to the header after theirs.
        const int step = row->decode(o, s);
        if (step <= 0 || unsigned(step) > s.length) return;
        s.position += step;
        s.length -= unsigned(step);
        row = find_ip_protocol(s.protocol, 4);
    }
}

}  // namespace

void ip_demux(dissector_options* o, ip_payload& s) {
    demux_from(o, s, find_ip_protocol(s.protocol, 4));
}

void ip_demux_payload(dissector_options* o, const uint8_t* payload, unsigned length,
                      unsigned protocol, const uint8_t* ip_header) {
    ip_payload s{ip_header, payload, length, 0, protocol, 4};
    ip_demux(o, s);
}

void ip_print(dissector_options* o, const uint8_t* p, unsigned length) {
    uint8_t first;
    if (!reader(o, p).peek_u8(first)) return trunc(o, "ip");
    const unsigned version = first >> 4;
    // At -v "IP " goes out with the header block in one piece; text printed
    // before the block writes it first.
    bool prefix_pending = false;
    if (version == 4) {
        if (!o->link_header && o->verbosity >= 1)
            prefix_pending = true;
        else if (!o->link_header)
            ns_write(o, "IP ", 3);
    } else if (version == 6) {
        ns_print(o, "IP6, wrong link-layer encapsulation ");
    } else {
        ns_print(o, "IP%u ", version);
    }
    auto write_prefix = [&] {
        if (prefix_pending) ns_write(o, "IP ", 3);
        prefix_pending = false;
    };

    reader r(o, p);
    fixed_view<ip_min_header_length> h(p);
    if (!r.view(h)) {
        write_prefix();
        return trunc(o, "ip");
    }
    if (length < ip_min_header_length) {
        write_prefix();
        ns_print(o, "truncated-ip %u", length);
        return;
    }
    const unsigned header_length = (h.u8<0>() & 0x0F) * 4u;
    if (header_length < ip_min_header_length) {
        write_prefix();
        ns_print(o, "bad-hlen %u", header_length);
        return;
    }
    const unsigned total_length = h.be_u16<2>();
    if (length < total_length) {
        write_prefix();
        ns_print(o, "truncated-ip - %u bytes missing! ", total_length - length);
    }
    if (total_length < header_length) {
        write_prefix();
        ns_print(o, "bad-len %u", total_length);
        return;
    }
    // The datagram ends at its total length: link-layer padding after it is
    // never decoded.
    lower_snap_end_for_packet(o, p, total_length);
    const unsigned payload_length = total_length - header_length;
    const uint16_t fragment_field = h.be_u16<6>();
    const unsigned protocol = h.u8<9>();

    if (o->verbosity >= 1) {
        // The header block is built in one piece; the options print their own.
        text_line out(o);
        if (prefix_pending) out.lit("IP ");
        const unsigned tos = h.u8<1>();
        out.lit("(tos 0x").hex_byte(uint8_t(tos));
        static constexpr char ecn[4][8] = {"", ",ECT(1)", ",ECT(0)", ",CE"};
        static constexpr uint8_t ecn_length[4] = {0, 7, 7, 3};
        out.bytes(ecn[tos & 3], ecn_length[tos & 3]);
        if (unsigned ttl = h.u8<8>()) out.lit(", ttl ").u(ttl);
        out.lit(", id ").u(h.be_u16<4>()).lit(", offset ").u((fragment_field & 0x1FFFu) * 8);
        const unsigned flag_bits = fragment_field >> 13;
        out.lit(", flags [").bytes(fragment_flags_text.text[flag_bits],
                                   fragment_flags_text.length[flag_bits]);
        const sized_text name = protocol_block_names()[uint8_t(protocol)];
        out.lit("], proto ").bytes(name.text, name.length).lit(" (");
        out.u(protocol).lit("), length ").u(total_length);
        if (header_length != ip_min_header_length) {
            out.flush();
            print_ip_options(o, p + ip_min_header_length, header_length - ip_min_header_length);
        }
        if (!o->no_checksum_verify && captured(o, p, header_length)) {
            if (uint16_t sum = internet_checksum(p, header_length)) {
                const uint16_t field = h.be_u16<10>();
                out.lit(", bad cksum ").hex(field, 1).lit(" (->");
                out.hex(checksum_should_be(field, sum), 1).lit(")!");
            }
        }
        out.lit(")\n    ");
    }

    if ((fragment_field & 0x1FFF) == 0) {
        ip_payload s{p, p + header_length, payload_length, fragment_field & 0x3FFFu, protocol, 4};
        // A protocol without a decoder of its own endpoints (SCTP and DCCP
        // have none yet) still shows the addresses.
        const auto* row = find_ip_protocol(protocol, 4);
        if (!row || !(row->flags & row_prints_endpoints)) {
            text_line out(o);
            out.str(getname(o, h.at<12, 4>())).lit(" > ").str(getname(o, h.at<16, 4>())).lit(": ");
        }
        demux_from(o, s, row);
        return;
    }
    // A later fragment holds no next-layer header.
    if (o->quiet >= 2) return;
    ns_print(o, "%s > ", getname(o, h.at<12, 4>()));
    ns_print(o, "%s:", getname(o, h.at<16, 4>()));
    print_protocol_name(o, protocol);
}

void ip_any_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (length < 4) {
        ns_print(o, "truncated-ip %d", int(length));
        return;
    }
    uint8_t first;
    if (!reader(o, p).peek_u8(first)) return trunc(o, "ip");
    const unsigned version = first >> 4;
    if (version == 4)
        ip_print(o, p, length);
    else if (version == 6)
        ip6_print(o, p, length);
    else
        ns_print(o, "unknown ip %d", int(version));
}

}  // namespace netsift
