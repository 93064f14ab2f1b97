// DNS messages (RFC 1035) over UDP and TCP, and multicast DNS (RFC 6762):
// header summary, questions and resource records with their type-specific
// data. Names follow compression pointers under a hop budget and show the
// bit-string labels of RFC 2673.
#include <cstring>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "core/text_line.h"
#include "core/timestamp.h"
#include "decoders/application/application.h"
#include "names/names.h"

namespace netsift {

const char* const dns_opcode_names[16] = {
    "",     " inv_q",   " stat",    " op3",      " notify",  " update",   " op6",      " op7",
    " op8", " updateA", " updateD", " updateDA", " updateM", " updateMA", " zoneInit", " zoneRef",
};

const char* const dns_rcode_names[16] = {
    "",          " FormErr", " ServFail", " NXDomain", " NotImp",  " Refused",
    " YXDomain", " YXRRSet", " NXRRSet",  " NotAuth",  " NotZone", " Resp11",
    " Resp12",   " Resp13",  " Resp14",   " NoChange",
};

const code_name dns_type_names[] = {
    {1, "A"},      {2, "NS"},      {3, "MD"},        {4, "MF"},        {5, "CNAME"},
    {6, "SOA"},    {7, "MB"},      {8, "MG"},        {9, "MR"},        {10, "NULL"},
    {11, "WKS"},   {12, "PTR"},    {13, "HINFO"},    {14, "MINFO"},    {15, "MX"},
    {16, "TXT"},   {17, "RP"},     {18, "AFSDB"},    {19, "X25"},      {20, "ISDN"},
    {21, "RT"},    {22, "NSAP"},   {23, "NSAP_PTR"}, {24, "SIG"},      {25, "KEY"},
    {26, "PX"},    {27, "GPOS"},   {28, "AAAA"},     {29, "LOC"},      {30, "NXT"},
    {31, "EID"},   {32, "NIMLOC"}, {33, "SRV"},      {34, "ATMA"},     {35, "NAPTR"},
    {36, "KX"},    {37, "CERT"},   {38, "A6"},       {39, "DNAME"},    {40, "SINK"},
    {41, "OPT"},   {42, "APL"},    {43, "DS"},       {44, "SSHFP"},    {45, "IPSECKEY"},
    {46, "RRSIG"}, {47, "NSEC"},   {48, "DNSKEY"},   {99, "SPF"},      {100, "UINFO"},
    {101, "UID"},  {102, "GID"},   {103, "UNSPEC"},  {104, "UNSPECA"}, {249, "TKEY"},
    {250, "TSIG"}, {251, "IXFR"},  {252, "AXFR"},    {253, "MAILB"},   {254, "MAILA"},
    {255, "ANY"},  {0, nullptr},
};

const code_name dns_class_names[] = {
    {1, "IN"}, {3, "CHAOS"}, {4, "HS"}, {255, "ANY"}, {0, nullptr},
};

namespace {

enum : uint16_t {
    T_A = 1,
    T_NS = 2,
    T_CNAME = 5,
    T_SOA = 6,
    T_PTR = 12,
    T_MX = 15,
    T_TXT = 16,
    T_AAAA = 28,
    T_SRV = 33,
    T_A6 = 38,
    T_DNAME = 39,
    T_OPT = 41,
    T_UNSPECA = 104,
    T_TSIG = 250,
};

constexpr uint16_t class_in = 1;
// RFC 6762 5.4 (QU in questions) and 10.2 (cache flush in records).
constexpr uint16_t mdns_class_top_bit = 0x8000;

// Top two bits of a label byte (RFC 1035 4.1.4, RFC 2671 3).
constexpr uint8_t label_kind_mask = 0xc0;
constexpr uint8_t label_pointer = 0xc0;
constexpr uint8_t label_extended = 0x40;
constexpr uint8_t extended_bit_string = 1;  // RFC 2673

// p + n, or the capture end when that lies beyond it: nothing past the end
// can be read, so a position there only ever fails its next check.
const uint8_t* advance(const uint8_t* end, const uint8_t* p, size_t n) {
    if (p == nullptr || p > end || n > size_t(end - p)) return end;
    return p + n;
}

// Bit count of a bit-string label; a count byte of 0 means 256 bits.
unsigned bit_count(uint8_t count_byte) {
    return count_byte == 0 ? 256 : count_byte;
}

// The bits of a bit-string label as hex, "\[x" ... "/count]"; `count_at`
// points at the count byte. Returns the position after the label, or null
// when a byte is not captured (after ".../count]").
const uint8_t* bit_string_print(text_line& out, dissector_options* o, const uint8_t* count_at) {
    uint8_t count_byte;
    if (!reader(o, count_at).peek_u8(count_byte)) return nullptr;
    const unsigned bits = bit_count(count_byte);
    reader r(o, count_at + 1);
    out.lit("\\[x");
    unsigned remaining = bits;
    uint8_t b = 0;
    for (; remaining >= 8; remaining -= 8) {
        if (!r.u8(b)) {
            out.lit(".../").u(bits).ch(']');
            return nullptr;
        }
        out.hex(b, 2);
    }
    if (remaining > 0) {
        if (!r.u8(b)) {
            out.lit(".../").u(bits).ch(']');
            return nullptr;
        }
        if (remaining > 4)
            out.hex(unsigned(b & (0xff << (8 - remaining)) & 0xff), 2);
        else
            out.hex(unsigned((b >> 4) & (0x0f << (4 - remaining))), 1);
    }
    out.ch('/').u(bits).ch(']');
    return r.pos();
}

// 16-bit type and class of a question or record; with mDNS the class loses
// its top bit, which is reported apart.
struct type_class {
    uint16_t type;
    uint16_t rr_class;
    bool top_bit;
};
type_class read_type_class(fixed_view<4> v, int multicast) {
    type_class t{v.be_u16<0>(), v.be_u16<2>(), false};
    if (multicast) {
        t.top_bit = (t.rr_class & mdns_class_top_bit) != 0;
        t.rr_class &= uint16_t(~mdns_class_top_bit);
    }
    return t;
}

const char* type_name(uint16_t type) {
    return code_to_name(dns_type_names, "Type%d", type);
}
const char* class_name(uint16_t rr_class) {
    return code_to_name(dns_class_names, "(Class %d)", rr_class);
}

// The name printer (below), appending to the message's line.
const uint8_t* name_print(text_line& out, dissector_options* o, const uint8_t* name,
                          const uint8_t* message);

const uint8_t* question_print(text_line& out, dissector_options* o, const uint8_t* q,
                              const uint8_t* message, int multicast) {
    reader r(o, dns_name_skip(o->snap_end, q));
    fixed_view<4> v(nullptr);
    if (!r.view(v)) return nullptr;
    const type_class t = read_type_class(v, multicast);
    out.ch(' ').str(type_name(t.type));
    if (t.rr_class != class_in) out.ch(' ').str(class_name(t.rr_class));
    if (multicast) out.str(t.top_bit ? " (QU)" : " (QM)");
    out.lit("? ");
    if (!name_print(out, o, q, message)) return nullptr;
    return r.pos();
}

// " " and a name inside record data; null when it cannot be printed.
const uint8_t* blank_name(text_line& out, dissector_options* o, const uint8_t* name,
                          const uint8_t* message) {
    out.ch(' ');
    return name_print(out, o, name, message);
}

// Type-specific record data. Reads are bounded by the capture, as names may
// point outside the data. False when a needed byte is not captured.
bool rdata_print(text_line& out, dissector_options* o, uint16_t type, uint16_t rr_class,
                 uint32_t ttl, const uint8_t* rdata, uint16_t rdlength, const uint8_t* message) {
    reader r(o, rdata);
    switch (type) {
        case T_A: {
            uint32_t address;
            if (!r.copy(&address, 4)) return false;
            out.ch(' ').str(intoa(address));
            return true;
        }
        case T_NS:
        case T_CNAME:
        case T_PTR:
        case T_DNAME:
            return blank_name(out, o, rdata, message) != nullptr;
        case T_SOA: {
            if (o->verbosity < 1) return true;
            const uint8_t* cp = blank_name(out, o, rdata, message);
            if (!cp) return false;
            cp = blank_name(out, o, cp, message);
            if (!cp) return false;
            // serial, refresh, retry, expire, minimum (RFC 1035 3.3.13)
            fixed_view<20> v(nullptr);
            reader times(o, cp);
            if (!times.view(v)) return false;
            out.ch(' ').u(v.be_u32<0>()).ch(' ').u(v.be_u32<4>()).ch(' ').u(v.be_u32<8>());
            out.ch(' ').u(v.be_u32<12>()).ch(' ').u(v.be_u32<16>());
            return true;
        }
        case T_MX: {
            out.ch(' ');
            uint16_t preference;
            if (!r.be_u16(preference)) return false;
            if (!name_print(out, o, r.pos(), message)) return false;
            out.ch(' ').d(preference);
            return true;
        }
        case T_TXT: {
            // character-strings (RFC 1035 3.3): a length byte and that many bytes
            const uint8_t* end = rdata + rdlength;
            while (r.pos() < end) {
                uint8_t n;
                if (!r.u8(n)) return false;
                out.lit(" \"");
                if (out.escaped_n(r.pos(), n, o->snap_end)) return false;
                out.ch('"');
                if (!r.skip(n)) return false;
            }
            return true;
        }
        case T_AAAA: {
            uint8_t address[16];
            if (!r.copy(address, 16)) return false;
            char text[64];
            out.ch(' ').str(ipv6_to_text(address, text, sizeof text));
            return true;
        }
        case T_SRV: {
            // priority, weight, port, target (RFC 2782)
            out.ch(' ');
            fixed_view<6> v(nullptr);
            if (!r.view(v)) return false;
            if (!name_print(out, o, r.pos(), message)) return false;
            out.ch(':').d(v.be_u16<4>()).ch(' ').d(v.be_u16<0>()).ch(' ').d(v.be_u16<2>());
            return true;
        }
        case T_A6: {
            // prefix length, address suffix, prefix name (RFC 2874 3.1.1)
            uint8_t prefix_bits;
            if (!r.u8(prefix_bits)) return false;
            if (prefix_bits > 128) {
                out.ch(' ').u(prefix_bits).lit("(bad plen)");
                return true;
            }
            const unsigned prefix_bytes = prefix_bits / 8;
            uint8_t address[16] = {};
            if (!r.copy(address + prefix_bytes, 16 - prefix_bytes)) return false;
            if (prefix_bits != 128) {
                char text[64];
                out.ch(' ').u(prefix_bits).ch(' ').str(ipv6_to_text(address, text, sizeof text));
            }
            if (prefix_bits != 0 && !blank_name(out, o, r.pos(), message)) return false;
            return true;
        }
        case T_OPT:
            // EDNS(0) (RFC 6891 6.1.3): the class is the sender's UDP payload
            // size, the TTL's low half carries the DO bit (RFC 3225).
            out.lit(" UDPsize=").u(rr_class);
            if (ttl & 0x8000) out.lit(" DO");
            return true;
        case T_UNSPECA:
            return out.escaped_n(rdata, rdlength, o->snap_end) == 0;
        case T_TSIG: {
            // algorithm, time signed (48 bits), fudge, MAC size, MAC, original
            // id, error, other length (RFC 8945 4.2)
            if (o->verbosity < 1) return true;
            const uint8_t* cp = blank_name(out, o, rdata, message);
            if (!cp) return false;
            reader t(o, cp);
            uint16_t v;
            if (!t.skip(6) || !t.be_u16(v)) return false;
            out.lit(" fudge=").u(v);
            if (!t.be_u16(v)) return false;
            out.lit(" maclen=").u(v);
            if (!t.skip(v) || !t.be_u16(v)) return false;
            out.lit(" origid=").u(v);
            if (!t.be_u16(v)) return false;
            out.lit(" error=").u(v);
            if (!t.be_u16(v)) return false;
            out.lit(" otherlen=").u(v);
            return true;
        }
        default:
            return true;
    }
}

// Returns the position after the record, snap_end when its owner name or
// fixed part is cut off at verbosity 0 (or its fixed part at any verbosity),
// or null when something it printed could not be finished.
const uint8_t* rr_print(text_line& out, dissector_options* o, const uint8_t* rr,
                        const uint8_t* message, int multicast) {
    const uint8_t* fixed;
    if (o->verbosity >= 1) {
        out.ch(' ');
        fixed = name_print(out, o, rr, message);
        if (!fixed) return nullptr;
    } else {
        fixed = dns_name_skip(o->snap_end, rr);
        if (!fixed) return o->snap_end;
    }
    reader r(o, fixed);
    fixed_view<10> v(nullptr);
    if (!r.view(v)) return o->snap_end;
    const type_class t = read_type_class(fixed_view<4>(v.data()), multicast);
    const uint32_t ttl = v.be_u32<4>();
    const uint16_t rdlength = v.be_u16<8>();
    if (t.rr_class != class_in && t.type != T_OPT) out.ch(' ').str(class_name(t.rr_class));
    if (multicast && t.top_bit) out.lit(" (Cache flush)");
    if (t.type != T_OPT && o->verbosity > 2) {
        out.lit(" [");
        out.flush();
        print_signed_interval(o, int32_t(ttl));
        out.ch(']');
    }
    out.ch(' ').str(type_name(t.type));
    const uint8_t* rdata = r.pos();
    if (!captured(o, rdata, rdlength)) return nullptr;
    if (!rdata_print(out, o, t.type, t.rr_class, ttl, rdata, rdlength, message)) return nullptr;
    return rdata + rdlength;
}

using item_printer = const uint8_t* (*)(text_line& out, dissector_options* o, const uint8_t* item,
                                        const uint8_t* message, int multicast);

// Walks `count` items from *cursor, `separator` between them. False when the
// message must end with the truncation marker.
bool section_print(text_line& out, dissector_options* o, const uint8_t*& cursor, unsigned count,
                   const uint8_t* message, int multicast, item_printer print,
                   const char* separator) {
    for (unsigned i = 0; i < count; i++) {
        if (i > 0) {
            if (cursor >= o->snap_end) return false;
            out.str(separator);
        }
        cursor = print(out, o, cursor, message, multicast);
        if (!cursor) return false;
    }
    return true;
}

// The authority or additional section at -vv, under its label.
bool labelled_section_print(text_line& out, dissector_options* o, const uint8_t*& cursor,
                            unsigned count, const uint8_t* message, int multicast,
                            const char* label) {
    if (count == 0) return true;
    if (cursor >= o->snap_end) return false;
    out.str(label);
    return section_print(out, o, cursor, count, message, multicast, rr_print, ",");
}

// A question of a response at -vv, under its label.
const uint8_t* labelled_question_print(text_line& out, dissector_options* o, const uint8_t* q,
                                       const uint8_t* message, int multicast) {
    out.lit(" q:");
    return question_print(out, o, q, message, multicast);
}

// A question at verbosity 0 and 1 of a response: stepped over unprinted.
const uint8_t* question_skip(text_line&, dissector_options* o, const uint8_t* q, const uint8_t*,
                             int) {
    reader r(o, dns_name_skip(o->snap_end, q));
    if (!r.skip(4)) return nullptr;
    return r.pos();
}

// Length of the label at `label`, -1 when it cannot be read or is of an
// unknown extended type (then "<ELT n>" is shown).
int label_length(text_line& out, dissector_options* o, const uint8_t* label) {
    reader r(o, label);
    uint8_t b;
    if (!r.u8(b)) return -1;
    if ((b & label_kind_mask) != label_extended) return b;
    const unsigned type = b & 0x3f;
    if (type != extended_bit_string) {
        out.lit("<ELT ").d(int(type)).ch('>');
        return -1;
    }
    uint8_t count_byte;
    if (!r.u8(count_byte)) return -1;
    return int(1 + (bit_count(count_byte) + 7) / 8);
}

const uint8_t* name_print(text_line& out, dissector_options* o, const uint8_t* name,
                          const uint8_t* message) {
    const uint8_t* const end = o->snap_end;
    int length = label_length(out, o, name);
    if (length < 0) return nullptr;
    uint8_t b = *name;  // SAFETY: label_length read this byte
    const uint8_t* cp = name + 1;
    // Where the name ends as it stands in the record: moved on label by label
    // until the first compression pointer, then fixed after that pointer.
    const uint8_t* result =
        (b & label_kind_mask) == label_pointer ? nullptr : advance(end, cp, size_t(length));
    if (b == 0) {
        out.ch('.');
        return result;
    }
    bool compressed = false;
    // Bytes walked so far; a pointer chain that walks more than the captured
    // message holds must loop.
    const size_t message_size = message <= end ? size_t(end - message) : 0;
    size_t walked = 0;
    while (b != 0 && cp < end) {
        if ((b & label_kind_mask) == label_pointer) {
            if (!compressed) {
                result = advance(end, cp, 1);
                compressed = true;
            }
            uint8_t low;
            if (!reader(o, cp).peek_u8(low)) return nullptr;
            const size_t offset = size_t((b & 0x3f) << 8 | low);
            if (offset >= message_size) return nullptr;
            cp = message + offset;
            walked++;
            length = label_length(out, o, cp);
            if (length < 0) return nullptr;
            b = *cp++;  // SAFETY: label_length read this byte
            if (walked >= message_size) {
                out.lit("<LOOP>");
                return nullptr;
            }
            continue;
        }
        if ((b & label_kind_mask) == label_extended) {
            if ((b & 0x3f) != extended_bit_string) {
                out.lit("<ELT ").d(b & 0x3f).ch('>');
                return nullptr;
            }
            if (!bit_string_print(out, o, cp)) return nullptr;
        } else if (out.escaped_n(cp, unsigned(length), end)) {
            return nullptr;
        }
        cp = advance(end, cp, size_t(length));
        out.ch('.');
        walked += size_t(length) + 1;
        length = label_length(out, o, cp);
        if (length < 0) return nullptr;
        b = *cp++;  // SAFETY: label_length read this byte
        if (!compressed) result = advance(end, result, size_t(length) + 1);
    }
    return result;
}

// Header flags (RFC 1035 4.1.1, RFC 4035 3.2 for AD and CD).
constexpr uint8_t flag_qr = 0x80, flag_aa = 0x04, flag_tc = 0x02, flag_rd = 0x01;
constexpr uint8_t flag_ra = 0x80, flag_ad = 0x20, flag_cd = 0x10;
// AA, TC, RA, Z and rcode: none belongs in a query.
constexpr uint16_t query_must_be_zero = 0x06cf;

}  // namespace

int dns_label_length(dissector_options* o, const uint8_t* label) {
    text_line out(o);
    return label_length(out, o, label);
}

const uint8_t* dns_name_skip(const uint8_t* end, const uint8_t* name) {
    reader r(name, end);
    uint8_t b;
    for (;;) {
        if (!r.u8(b)) return nullptr;
        if (b == 0) return r.pos();
        switch (b & label_kind_mask) {
            case label_pointer:
                return r.skip(1) ? r.pos() : nullptr;
            case label_extended: {
                uint8_t count_byte;
                if ((b & 0x3f) != extended_bit_string || !r.u8(count_byte)) return nullptr;
                if (!r.skip((bit_count(count_byte) + 7) / 8)) return nullptr;
                break;
            }
            default:  // ordinary, and 0x80-0xbf taken as a label of that length
                if (!r.skip(b)) return nullptr;
        }
    }
}

const uint8_t* dns_name_print(dissector_options* o, const uint8_t* name, const uint8_t* message) {
    text_line out(o);
    return name_print(out, o, name, message);
}

void dns_print(dissector_options* o, const uint8_t* p, unsigned length, int multicast) {
    reader r(o, p);
    fixed_view<12> h(nullptr);
    if (!r.view(h)) return trunc(o, "domain");
    const uint16_t id = h.be_u16<0>();
    const uint8_t b2 = h.u8<2>(), b3 = h.u8<3>();
    const unsigned qdcount = h.be_u16<4>(), ancount = h.be_u16<6>(), nscount = h.be_u16<8>(),
                   arcount = h.be_u16<10>();
    const unsigned opcode = (b2 >> 3) & 0xf;
    const uint8_t* cursor = r.pos();
    // The message's line is built in one piece, written before the marker.
    text_line out(o);
    const auto end_truncated = [&] {
        out.flush();
        trunc(o, "domain");
    };

    out.d(id).str(dns_opcode_names[opcode]);
    if (b2 & flag_qr) {
        out.str(dns_rcode_names[b3 & 0xf]);
        if (b2 & flag_aa) out.ch('*');
        if (!(b3 & flag_ra)) out.ch('-');
        if (b2 & flag_tc) out.ch('|');
        if (b3 & flag_ad) out.ch('$');
        if (qdcount != 1) out.lit(" [").d(int(qdcount)).lit("q]");
        const item_printer question = o->verbosity > 1 ? labelled_question_print : question_skip;
        if (!section_print(out, o, cursor, qdcount, p, multicast, question, ","))
            return end_truncated();
        out.ch(' ').d(int(ancount)).ch('/').d(int(nscount)).ch('/').d(int(arcount));
        if (!section_print(out, o, cursor, ancount, p, multicast, rr_print, ","))
            return end_truncated();
    } else {
        if (b2 & flag_rd) out.ch('+');
        if (b3 & flag_cd) out.ch('%');
        const uint16_t flags = uint16_t(b2 << 8 | b3);
        if (flags & query_must_be_zero) out.lit(" [b2&3=0x").hex(flags, 1).ch(']');
        if (opcode == 1) {  // inverse query (RFC 1035 6.4): answers, no questions
            if (qdcount != 0) out.lit(" [").d(int(qdcount)).lit("q]");
            if (ancount != 1) out.lit(" [").d(int(ancount)).lit("a]");
        } else {
            if (ancount != 0) out.lit(" [").d(int(ancount)).lit("a]");
            if (qdcount != 1) out.lit(" [").d(int(qdcount)).lit("q]");
        }
        if (nscount != 0) out.lit(" [").d(int(nscount)).lit("n]");
        if (arcount != 0) out.lit(" [").d(int(arcount)).lit("au]");
        if (!section_print(out, o, cursor, qdcount, p, multicast, question_print, ""))
            return end_truncated();
        if (o->verbosity > 1 &&
            !section_print(out, o, cursor, ancount, p, multicast, rr_print, ","))
            return end_truncated();
    }
    if (o->verbosity > 1) {
        if (!labelled_section_print(out, o, cursor, nscount, p, multicast, " ns:") ||
            !labelled_section_print(out, o, cursor, arcount, p, multicast, " ar:"))
            return end_truncated();
    }
    out.lit(" (").d(int(length)).ch(')');
}

}  // namespace netsift
