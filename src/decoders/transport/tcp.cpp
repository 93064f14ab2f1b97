// TCP (RFC 9293): endpoints, flags, sequence numbers relative to the start of
// each connection, options, checksum and the hand-over to the application
// decoders by port.
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <iterator>

#include "core/checksum.h"
#include "core/decoding_context.h"
#include "core/dispatch.h"
#include "core/option_walker.h"
#include "core/text_line.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"
#include "decoders/application/stacks.h"
#include "decoders/transport/enclosing_ip.h"
#include "decoders/transport/transport.h"
#include "names/names.h"

namespace netsift {
namespace {

constexpr uint8_t TH_FIN = 0x01, TH_SYN = 0x02, TH_RST = 0x04, TH_ACK = 0x10, TH_URG = 0x20;

constexpr code_name tcp_flag_letters[] = {
    {0x01, "F"}, {0x02, "S"}, {0x04, "R"}, {0x08, "P"},  {0x10, "."},
    {0x20, "U"}, {0x40, "E"}, {0x80, "W"}, {0, nullptr},
};

// "Flags [...]" for every value of the flag byte, made once from the letters
// above: the letters of the set bits in table order, "none" for no bit.
struct tcp_flag_texts {
    char text[256][8];
    uint8_t length[256];
    constexpr tcp_flag_texts() : text{}, length{} {
        for (unsigned v = 0; v < 256; v++) {
            unsigned n = 0;
            for (const code_name* c = tcp_flag_letters; c->name; ++c)
                if (v & c->code) text[v][n++] = c->name[0];
            if (n == 0) {
                const char none[] = "none";
                for (; n < 4; n++) text[v][n] = none[n];
            }
            length[v] = uint8_t(n);
        }
    }
};
constexpr tcp_flag_texts tcp_flags_text;


// Connection table: remembers each connection's initial sequence numbers so
// later segments print small relative numbers. Keyed on the whole address
// and port tuple and hashed over all of it; chains of entry numbers hang off
// a power-of-two bucket array that doubles when the entries outnumber the
// buckets, and the entries sit in fixed blocks that never move. A segment
// costs the same with one connection or a million, and memory follows the
// connections seen: 24 bytes an IPv4 connection, 48 an IPv6 one, and 4 to 8
// bytes of bucket each.
template <size_t AddrLen>
class tcp_seq_table {
  public:
    struct key {
        uint8_t addr_a[AddrLen];
        uint8_t addr_b[AddrLen];
        uint32_t ports;  // (port of A << 16) | port of B
    };
    static_assert(sizeof(key) == 2 * AddrLen + 4, "the key is compared as one byte block");
    struct entry {
        key k;
        uint32_t base_a;
        uint32_t base_b;
        uint32_t next;  // number + 1 of the next entry in the chain, 0 at its end
    };

    tcp_seq_table() = default;
    tcp_seq_table(const tcp_seq_table&) = delete;
    tcp_seq_table& operator=(const tcp_seq_table&) = delete;
    ~tcp_seq_table() {
        for (entry* block : blocks_) std::free(block);
        std::free(heads_);
    }

    // Finds the entry for k; adds one (filled with k and zero bases) when the
    // connection is new and sets *fresh. Entries never move.
    entry* find_or_add(dissector_options* o, const key& k, bool* fresh) {
        if (heads_ == nullptr) rehash(o, 1024);
        const size_t bucket = size_t(hash(k)) & (bucket_count_ - 1);
        for (uint32_t n = heads_[bucket]; n != 0;) {
            entry& e = at(n - 1);
            if (std::memcmp(&e.k, &k, sizeof k) == 0) {
                *fresh = false;
                return &e;
            }
            n = e.next;
        }
        if ((count_ & (block_size - 1)) == 0) {
            auto* block = static_cast<entry*>(std::malloc(block_size * sizeof(entry)));
            if (!block) o->error_hook(o, "tcp_print: malloc");
            blocks_.push_back(block);
        }
        entry& e = at(count_);
        e.k = k;
        e.base_a = e.base_b = 0;
        e.next = heads_[bucket];
        heads_[bucket] = uint32_t(++count_);
        if (count_ > bucket_count_) rehash(o, bucket_count_ * 2);
        *fresh = true;
        return &e;
    }

  private:
    static constexpr size_t block_size = 4096;  // entries a block, a power of two

    entry& at(size_t n) { return blocks_[n / block_size][n & (block_size - 1)]; }

    // FNV-1a over the key, 8 bytes at a time and the 4 of the ports last,
    // then a final mix so the low bits used for the bucket depend on every
    // byte.
    static uint64_t hash(const key& k) {
        static_assert(sizeof k % 8 == 4, "the key is 8-byte words and the ports");
        const auto* b = reinterpret_cast<const uint8_t*>(&k);
        uint64_t h = 0xcbf29ce484222325ull;
        size_t i = 0;
        for (; i + 8 <= sizeof k; i += 8) {
            uint64_t w;
            std::memcpy(&w, b + i, 8);
            h = (h ^ w) * 0x100000001b3ull;
        }
        uint32_t tail;
        std::memcpy(&tail, b + i, 4);
        h = (h ^ tail) * 0x100000001b3ull;
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ull;
        return h ^ (h >> 32);
    }

    void rehash(dissector_options* o, size_t buckets) {
        auto* heads = static_cast<uint32_t*>(std::calloc(buckets, sizeof(uint32_t)));
        if (!heads) o->error_hook(o, "tcp_print: calloc");
        for (size_t n = 0; n < count_; ++n) {
            entry& e = at(n);
            const size_t bucket = size_t(hash(e.k)) & (buckets - 1);
            e.next = heads[bucket];
            heads[bucket] = uint32_t(n + 1);
        }
        std::free(heads_);
        heads_ = heads;
        bucket_count_ = buckets;
    }

    std::vector<entry*> blocks_;
    uint32_t* heads_ = nullptr;
    size_t bucket_count_ = 0;
    size_t count_ = 0;
};

// The connections of a decoding context, by IP version.
struct tcp_connections {
    tcp_seq_table<4> v4;
    tcp_seq_table<16> v6;
};

struct seq_numbers {
    uint32_t seq;
    uint32_t ack;
    uint32_t sack_base;  // subtracted from SACK block edges
};

template <size_t AddrLen>
seq_numbers translate(dissector_options* o, tcp_seq_table<AddrLen>& table, const enclosing_ip& ip,
                      uint16_t sport, uint16_t dport, uint32_t seq, uint32_t ack, uint8_t flags) {
    typename tcp_seq_table<AddrLen>::key k;
    // Endpoint A has the lower port, or with equal ports the lower address.
    bool swapped = sport > dport || (sport == dport && std::memcmp(ip.src, ip.dst, AddrLen) > 0);
    if (!swapped) {
        std::memcpy(k.addr_a, ip.src, AddrLen);
        std::memcpy(k.addr_b, ip.dst, AddrLen);
        k.ports = uint32_t(sport) << 16 | dport;
    } else {
        std::memcpy(k.addr_a, ip.dst, AddrLen);
        std::memcpy(k.addr_b, ip.src, AddrLen);
        k.ports = uint32_t(dport) << 16 | sport;
    }
    bool fresh;
    auto* e = table.find_or_add(o, k, &fresh);
    uint32_t& sender_base = swapped ? e->base_b : e->base_a;
    uint32_t& receiver_base = swapped ? e->base_a : e->base_b;
    if (fresh || (flags & TH_SYN)) {
        // First sight of the connection, or a SYN-ACK starting it afresh.
        sender_base = seq;
        receiver_base = ack - 1;
        return {seq, ack, receiver_base};
    }
    return {seq - sender_base, ack - receiver_base, receiver_base};
}

void print_hex_bytes(text_line& out, const byte_view& bytes) {
    for (size_t i = 0; i < bytes.size(); i++) out.hex(bytes.u8(i), 2);
}

// TCP Fast Open cookie (RFC 7413): empty is a cookie request; a cookie is an
// even number of bytes from 4 to 16.
void print_fast_open_cookie(text_line& out, const byte_view& cookie) {
    const size_t n = cookie.size();
    if (n == 0) {
        out.lit(" cookiereq");
    } else if (n % 2 != 0 || n < 4 || n > 16) {
        out.lit(" invalid");
    } else {
        out.lit(" cookie ");
        print_hex_bytes(out, cookie);
    }
}

// User timeout (RFC 5482): the top bit G says minutes (1) or seconds (0), the
// other 15 bits are the timeout; printed in seconds.
void print_user_timeout(text_line& out, uint16_t raw) {
    unsigned timeout = raw & 0x7fff;
    if (raw & 0x8000) timeout *= 60;
    out.lit("0x").hex(raw, 1).ch(' ').u(timeout);
}

enum class option_result { ok, truncated, bad };

// What an option's value printer sees: the value (its fixed size for the
// kinds that have one, captured in full; else what was captured of it), and
// for MPTCP the whole option. It appends to the segment's line.
struct tcp_option_value {
    byte_view bytes;
    unsigned size;
    const uint8_t* option;  // the kind byte
    unsigned length;        // the option's length byte
    uint8_t tcp_flags;
    uint32_t sack_base;
    text_line* out;
};
using tcp_option_printer = option_result (*)(dissector_options* o, const tcp_option_value& v);

option_result print_nothing(dissector_options*, const tcp_option_value&) { return option_result::ok; }
option_result print_u8(dissector_options*, const tcp_option_value& v) {
    v.out->ch(' ').u(v.bytes.u8(0));
    return option_result::ok;
}
option_result print_u16(dissector_options*, const tcp_option_value& v) {
    v.out->ch(' ').u(v.bytes.be_u16(0));
    return option_result::ok;
}
option_result print_u32(dissector_options*, const tcp_option_value& v) {
    v.out->ch(' ').u(v.bytes.be_u32(0));
    return option_result::ok;
}
option_result print_timestamps(dissector_options*, const tcp_option_value& v) {
    v.out->lit(" val ").u(v.bytes.be_u32(0)).lit(" ecr ").u(v.bytes.be_u32(4));
    return option_result::ok;
}
// SACK (RFC 2018): blocks of two sequence numbers, relative to the
// connection's base; blocks are read as far as the capture goes.
option_result print_sack(dissector_options* o, const tcp_option_value& v) {
    if (v.size % 8 != 0) {
        v.out->lit("invalid sack");
        return option_result::ok;
    }
    v.out->ch(' ').d(int(v.size / 8)).ch(' ');
    reader r(o, v.bytes.data());
    for (unsigned i = 0; i < v.size / 8; i++) {
        uint32_t left, right;
        if (!r.be_u32(left) || !r.be_u32(right)) return option_result::truncated;
        v.out->ch('{').u(uint32_t(left - v.sack_base)).ch(':').u(uint32_t(right - v.sack_base)).ch('}');
    }
    return option_result::ok;
}
option_result print_md5(dissector_options*, const tcp_option_value& v) {
    print_hex_bytes(*v.out, v.bytes);
    return option_result::ok;
}
// RFC 2385's successor draft: a key id byte, then the MAC.
option_result print_enhanced_auth(dissector_options*, const tcp_option_value& v) {
    if (v.size < 1) return option_result::bad;
    v.out->lit("keyid ").d(v.bytes.u8(0));
    print_hex_bytes(*v.out, v.bytes.sub(1));
    return option_result::ok;
}
option_result print_uto(dissector_options*, const tcp_option_value& v) {
    print_user_timeout(*v.out, v.bytes.be_u16(0));
    return option_result::ok;
}
// The MPTCP decoder prints for itself.
option_result print_mptcp(dissector_options* o, const tcp_option_value& v) {
    v.out->flush();
    return mptcp_print(o, v.option, v.length, v.tcp_flags) ? option_result::ok : option_result::bad;
}
option_result print_tfo(dissector_options*, const tcp_option_value& v) {
    print_fast_open_cookie(*v.out, v.bytes);
    return option_result::ok;
}
// Experimental option with a 16-bit ExID (RFC 6994); 0xF989 is Fast Open
// before it had its own kind.
option_result print_experimental(dissector_options*, const tcp_option_value& v) {
    if (v.size < 2) return option_result::bad;
    v.out->ch('-');
    if (v.bytes.be_u16(0) == 0xF989) {
        v.out->lit("tfo");
        print_fast_open_cookie(*v.out, v.bytes.sub(2));
    } else {
        v.out->hex(v.bytes.be_u16(0), 4);
    }
    return option_result::ok;
}
option_result print_unknown(dissector_options*, const tcp_option_value& v) {
    if (v.size > 0) v.out->lit(" 0x");
    print_hex_bytes(*v.out, v.bytes);
    return option_result::ok;
}

constexpr int8_t length_sized = -1;  // the value is the option's length less 2

// Every option kind in one place: its name, the size of its value and its
// printer. A kind with a fixed size is decoded at that size whatever its
// length byte says (a different length is then shown as "[len N]").
struct tcp_option_kind {
    uint8_t kind;
    const char* name;
    int8_t value_size;
    tcp_option_printer print;
};
// clang-format off
constexpr tcp_option_kind tcp_option_kinds[] = {
    {0, "eol", 0, print_nothing},
    {1, "nop", 0, print_nothing},
    {2, "mss", 2, print_u16},
    {3, "wscale", 1, print_u8},
    {4, "sackOK", 0, print_nothing},
    {5, "sack", length_sized, print_sack},
    {6, "echo", 4, print_u32},          // RFC 1072
    {7, "echoreply", 4, print_u32},
    {8, "TS", 8, print_timestamps},     // RFC 7323
    {11, "cc", 4, print_u32},           // T/TCP, RFC 1644
    {12, "ccnew", 4, print_u32},
    {13, "", 4, print_u32},
    {19, "md5", 16, print_md5},         // RFC 2385
    {20, "enhanced auth", length_sized, print_enhanced_auth},
    {28, "uto", 2, print_uto},          // RFC 5482
    {30, "mptcp", length_sized, print_mptcp},  // RFC 8684
    {34, "tfo", length_sized, print_tfo},      // RFC 7413
    {254, "exp", length_sized, print_experimental},
};
// clang-format on

// The name table of the kinds, built from the rows above.
constexpr auto tcp_option_names = [] {
    std::array<code_name, std::size(tcp_option_kinds) + 1> names{};
    for (size_t i = 0; i < std::size(tcp_option_kinds); i++)
        names[i] = {tcp_option_kinds[i].kind, tcp_option_kinds[i].name};
    names.back() = {0, nullptr};
    return names;
}();

// For every kind byte its row of the table above (the first, as a search
// would find it), and each row's name in a 16-byte block with its length;
// row 0xFF: none.
struct tcp_option_index {
    uint8_t row[256];
    char name[std::size(tcp_option_kinds)][16];
    uint8_t name_length[std::size(tcp_option_kinds)];
    constexpr tcp_option_index() : row{}, name{}, name_length{} {
        for (unsigned k = 0; k < 256; k++) row[k] = 0xFF;
        for (size_t i = std::size(tcp_option_kinds); i-- > 0;)
            row[tcp_option_kinds[i].kind] = uint8_t(i);
        for (size_t i = 0; i < std::size(tcp_option_kinds); i++) {
            unsigned n = 0;
            for (; tcp_option_kinds[i].name[n]; n++) name[i][n] = tcp_option_kinds[i].name[n];
            name_length[i] = uint8_t(n);
        }
    }
};
constexpr tcp_option_index option_index;
static_assert(std::size(tcp_option_kinds) < 0xFF, "a row number fits below the no-row mark");

const tcp_option_kind* find_option_kind(uint8_t kind) {
    const unsigned row = option_index.row[kind];
    return row == 0xFF ? nullptr : &tcp_option_kinds[row];
}

// Decodes the option list onto the segment's line; returns false when
// decoding of the segment must stop (after a truncation or a bad option).
bool print_tcp_options(dissector_options* o, text_line& out, const uint8_t* cp, unsigned room,
                       uint8_t flags, uint32_t sack_base) {
    out.lit(", options [");
    // EOL and NOP are single bytes; every other option counts itself in its
    // length byte.
    option_walker walk(o, cp, room, {option_length_rule::whole, 0, 1});
    bool separator_printed = false;
    for (;;) {
        option_result result = option_result::ok;
        option_item opt;
        if (walk.kind(opt) != option_status::ok) {
            result = option_result::truncated;
        } else if (const option_status s = walk.length(opt); s != option_status::ok) {
            result = s == option_status::bad ? option_result::bad : option_result::truncated;
        } else {
            const tcp_option_kind* kind = find_option_kind(opt.kind);
            // A kind of the table is named by its row; any other by the name
            // table's fallback.
            if (kind)
                out.padded(option_index.name[kind - tcp_option_kinds],
                           option_index.name_length[kind - tcp_option_kinds]);
            else
                out.str(code_to_name(tcp_option_names.data(), "unknown-%u", opt.kind));
            const unsigned header = opt.lone ? 1 : 2;
            const unsigned data = kind && kind->value_size != length_sized
                                      ? unsigned(kind->value_size)
                                      : opt.size - header;
            const uint8_t* value = opt.start + header;
            if (data + header > walk.room()) {
                result = option_result::bad;
            } else if (opt.kind != 5 && !captured(o, value, data)) {
                // SACK reads its blocks as far as they were captured.
                result = option_result::truncated;
            } else {
                // Every kind but SACK has its whole value captured here.
                const tcp_option_value v{captured_view(o, value).sub(0, data), data, opt.start,
                                         opt.size, flags, sack_base, &out};
                result = (kind ? kind->print : print_unknown)(o, v);
            }
            if (result == option_result::ok) {
                // A fixed-size kind moves on by its own size, not by its
                // length byte.
                opt.size = header + data;
                walk.advance(opt);
                if (header + data != opt.length_byte && !opt.lone)
                    out.lit("[len ").d(opt.length_byte).ch(']');
                if (opt.kind == 0 || walk.room() == 0) {
                    out.ch(']');
                    return true;
                }
                out.ch(',');
                separator_printed = true;
                continue;
            }
        }
        if (result == option_result::truncated)
            out.lit("[|tcp]");
        else
            out.lit("[bad opt]");
        if (separator_printed) out.ch('>');
        return false;
    }
}

// The table of the segment's connection (its decoding thread's share when
// a savefile is decoded on several threads).
tcp_connections& connections(dissector_options* o, const enclosing_ip& ip, unsigned addr_len,
                             uint16_t sport, uint16_t dport) {
    return o->context->keyed_state<tcp_connections>(
        [&] { return connection_key(ip.src, ip.dst, addr_len, sport, dport); });
}

void print_rst_payload(dissector_options* o, const uint8_t* p, unsigned paylen) {
    ns_print(o, captured(o, p, paylen) ? " [RST" : " [!RST");
    unsigned shown = paylen;
    if (paylen > 30) {
        ns_print(o, "+");
        shown = 30;
    }
    ns_print(o, " ");
    reader r(o, p);
    uint8_t c;
    for (unsigned i = 0; i < shown && r.u8(c); i++) print_safe_char(o, c);
    ns_print(o, "]");
}

}  // namespace

void tcp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented) {
    const enclosing_ip ip = read_enclosing_ip(o, ip_header, 6);
    reader r(o, p);
    uint16_t sport, dport;
    if (!r.be_u16(sport) || !r.be_u16(dport)) {
        if (ip.version != 0) ns_print(o, "%s > %s: ", ip.name(o, ip.src), ip.name(o, ip.dst));
        return trunc(o, "tcp");
    }
    // The segment's line is built in one piece and written before anything
    // else (the payload's decoder, a remark) prints.
    text_line out(o);
    if (ip.direct) {  // only with a captured header, so version is 4 or 6
        tcp_port_text(out.str(ip.name(o, ip.src)).ch('.'), o, sport).lit(" > ");
        tcp_port_text(out.str(ip.name(o, ip.dst)).ch('.'), o, dport).lit(": ");
    } else {
        tcp_port_text(out, o, sport).lit(" > ");
        tcp_port_text(out, o, dport).lit(": ");
    }

    uint8_t offset_byte;
    if (!reader(o, p + 12).peek_u8(offset_byte)) {
        out.flush();
        return trunc(o, "tcp");
    }
    const unsigned hlen = unsigned(offset_byte >> 4) * 4;
    if (hlen < 20) {
        out.flush();
        ns_print(o, " tcp %d [bad hdr length %u - too short, < %lu]", int(length - hlen), hlen,
                 20UL);
        return;
    }
    fixed_view<20> th(nullptr);
    if (!reader(o, p).view(th)) {
        out.flush();
        return trunc(o, "tcp");
    }
    if (o->quiet) {
        out.lit("tcp ").d(int(length - hlen));
        if (hlen > length)
            out.lit(" [bad hdr length ").u(hlen).lit(" - too long, > ").u(length).ch(']');
        return;
    }
    const uint8_t flags = th.u8<13>();
    out.lit("Flags [").padded(tcp_flags_text.text[flags], tcp_flags_text.length[flags]).ch(']');

    seq_numbers n{th.be_u32<4>(), th.be_u32<8>(), 0};
    if (!o->absolute_seq && (flags & TH_ACK)) {
        if (ip.version == 4)
            n = translate(o, connections(o, ip, 4, sport, dport).v4, ip, sport, dport, n.seq,
                          n.ack, flags);
        else if (ip.version == 6)
            n = translate(o, connections(o, ip, 16, sport, dport).v6, ip, sport, dport, n.seq,
                          n.ack, flags);
    }

    if (hlen > length) {
        out.lit(" [bad hdr length ").u(hlen).lit(" - too long, > ").u(length).ch(']');
        return;
    }

    if (o->verbosity >= 1 && !fragmented && !o->no_checksum_verify && captured(o, p, length)) {
        bool computed = false;
        uint16_t sum = 0;
        if (ip.version == 4) {
            sum = pseudo_header_checksum_v4(o, ip_header, p, length, length, 6);
            computed = true;
        } else if (ip.version == 6 && ip.ip6_payload_length != 0) {
            sum = pseudo_header_checksum_v6(o, ip_header, p, length, length, 6);
            computed = true;
        }
        if (computed) {
            const uint16_t field = th.be_u16<16>();
            out.lit(", cksum 0x").hex4(field);
            if (sum == 0)
                out.lit(" (correct)");
            else
                out.lit(" (incorrect -> 0x").hex4(checksum_should_be(field, sum)).ch(')');
        }
    }

    const unsigned paylen = length - hlen;
    if (o->verbosity > 1 || paylen > 0 || (flags & (TH_FIN | TH_SYN | TH_RST))) {
        out.lit(", seq ").u(n.seq);
        if (paylen > 0) out.ch(':').u(uint32_t(n.seq + paylen));
    }
    if (flags & TH_ACK) out.lit(", ack ").u(n.ack);
    out.lit(", win ").d(th.be_u16<14>());
    if (flags & TH_URG) out.lit(", urg ").d(th.be_u16<18>());

    if (hlen > 20 && !print_tcp_options(o, out, p + 20, hlen - 20, flags, n.sack_base)) return;

    out.lit(", length ").u(paylen);
    out.flush();
    if (paylen == 0) return;

    const uint8_t* payload = p + hlen;
    if ((flags & TH_RST) && o->verbosity >= 1) return print_rst_payload(o, payload, paylen);
    // -T zmtp1 and -T resp name the decoder for the stream; no other forced
    // type applies to TCP.
    if (o->packet_type) {
        if (o->packet_type == PT_ZMTP1) zmtp1_print(o, payload, paylen);
        if (o->packet_type == PT_RESP) resp_print(o, payload, paylen);
        return;
    }
    if (const transport_row* row = find_tcp_port(sport, dport, paylen); row && row->decode)
        row->decode(o, {payload, paylen, length, 0, sport, dport, ip_header, p, row->arg});
}

}  // namespace netsift
