// TCP (RFC 9293): endpoints, flags, sequence numbers relative to the start of
// each connection, options, checksum and the hand-over to the application
// decoders by port.
#include <cstdlib>
#include <cstring>

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"
#include "decoders/application/bgp.h"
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

constexpr code_name tcp_option_names[] = {
    {0, "eol"},    {1, "nop"},
    {2, "mss"},    {3, "wscale"},
    {4, "sackOK"}, {5, "sack"},
    {6, "echo"},   {7, "echoreply"},
    {8, "TS"},     {11, "cc"},
    {12, "ccnew"}, {13, ""},
    {19, "md5"},   {20, "enhanced auth"},
    {28, "uto"},   {30, "mptcp"},
    {34, "tfo"},   {254, "exp"},
    {0, nullptr},
};

// Connection table: remembers each connection's initial sequence numbers so
// later segments print small relative numbers. Chained hash on the port word;
// each bucket is itself an entry and every chain ends in an empty entry (next
// is null). The key is the whole address and port tuple, so two connections
// whose ports hash alike never share bases.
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
        entry* next;
        key k;
        uint32_t base_a;
        uint32_t base_b;
    };
    static constexpr uint32_t bucket_count = 919;

    // Finds the entry for k; adds one (filled with k and zero bases) when the
    // connection is new and sets *fresh.
    entry* find_or_add(dissector_options* o, const key& k, bool* fresh) {
        entry* e = &buckets_[k.ports % bucket_count];
        for (; e->next; e = e->next)
            if (std::memcmp(&e->k, &k, sizeof k) == 0) {
                *fresh = false;
                return e;
            }
        auto* tail = static_cast<entry*>(std::calloc(1, sizeof(entry)));
        if (!tail) o->error_hook(o, "tcp_print: calloc");
        e->next = tail;
        e->k = k;
        *fresh = true;
        return e;
    }

  private:
    entry buckets_[bucket_count] = {};
};

tcp_seq_table<4> tcp_seq_table_v4;
tcp_seq_table<16> tcp_seq_table_v6;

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

void print_hex_bytes(dissector_options* o, const uint8_t* p, unsigned n) {
    for (unsigned i = 0; i < n; i++) ns_print(o, "%02x", p[i]);
}

// TCP Fast Open cookie (RFC 7413): empty is a cookie request; a cookie is an
// even number of bytes from 4 to 16.
void print_fast_open_cookie(dissector_options* o, const uint8_t* p, unsigned n) {
    if (n == 0)
        ns_print(o, " cookiereq");
    else if (n % 2 != 0 || n < 4 || n > 16)
        ns_print(o, " invalid");
    else {
        ns_print(o, " cookie ");
        print_hex_bytes(o, p, n);
    }
}

// User timeout (RFC 5482): the top bit G says minutes (1) or seconds (0), the
// other 15 bits are the timeout; printed in seconds.
void print_user_timeout(dissector_options* o, uint16_t raw) {
    unsigned timeout = raw & 0x7fff;
    if (raw & 0x8000) timeout *= 60;
    ns_print(o, "0x%x %u", raw, timeout);
}

enum class option_result { ok, truncated, bad };

// Decodes the option list; returns false when decoding of the segment must
// stop (after a truncation or a bad option).
bool print_tcp_options(dissector_options* o, const uint8_t* cp, unsigned room, uint8_t flags,
                       uint32_t sack_base) {
    ns_print(o, ", options [");
    bool separator_printed = false;
    for (;;) {
        option_result result = option_result::ok;
        uint8_t kind;
        unsigned len = 1;
        if (!reader(o, cp).peek_u8(kind)) {
            result = option_result::truncated;
        } else if (kind > 1) {
            uint8_t len_byte;
            if (!reader(o, cp + 1).peek_u8(len_byte))
                result = option_result::truncated;
            else if (len_byte < 2 || len_byte > room)
                result = option_result::bad;
            else {
                len = len_byte;
                room--;
            }
        }
        if (result == option_result::ok) {
            room--;
            ns_print(o, "%s", code_to_name(tcp_option_names, "unknown-%u", kind));
            const uint8_t* value = cp + (kind > 1 ? 2 : 1);
            unsigned data = 0;
            switch (kind) {
                case 0:
                case 1:
                case 4:
                    data = 0;
                    break;
                case 2:
                    data = 2;
                    break;
                case 3:
                    data = 1;
                    break;
                case 6:
                case 7:
                case 11:
                case 12:
                case 13:
                    data = 4;
                    break;
                case 8:
                    data = 8;
                    break;
                case 19:
                    data = 16;
                    break;
                case 28:
                    data = 2;
                    break;
                default:
                    data = len - 2;
                    break;
            }
            if (data > room) {
                result = option_result::bad;
            } else if (kind == 5) {
                if (data % 8 != 0) {
                    ns_print(o, "invalid sack");
                } else {
                    ns_print(o, " %d ", int(data / 8));
                    reader r(o, value);
                    for (unsigned i = 0; i < data / 8; i++) {
                        uint32_t left, right;
                        if (!r.be_u32(left) || !r.be_u32(right)) {
                            result = option_result::truncated;
                            break;
                        }
                        ns_print(o, "{%u:%u}", left - sack_base, right - sack_base);
                    }
                }
            } else if (!captured(o, value, data)) {
                result = option_result::truncated;
            } else {
                switch (kind) {
                    case 0:
                    case 1:
                    case 4:
                        break;
                    case 2:
                        ns_print(o, " %u", load_be16(value));
                        break;
                    case 3:
                        ns_print(o, " %u", value[0]);
                        break;
                    case 6:
                    case 7:
                    case 11:
                    case 12:
                    case 13:
                        ns_print(o, " %u", load_be32(value));
                        break;
                    case 8:
                        ns_print(o, " val %u ecr %u", load_be32(value), load_be32(value + 4));
                        break;
                    case 19:
                        print_hex_bytes(o, value, 16);
                        break;
                    case 20:
                        // RFC 2385's successor draft: a key id byte, then the MAC.
                        if (data < 1) {
                            result = option_result::bad;
                            break;
                        }
                        ns_print(o, "keyid %d", value[0]);
                        print_hex_bytes(o, value + 1, data - 1);
                        break;
                    case 28:
                        print_user_timeout(o, load_be16(value));
                        break;
                    case 30:
                        if (!mptcp_print(o, cp, len, flags)) result = option_result::bad;
                        break;
                    case 34:
                        print_fast_open_cookie(o, value, data);
                        break;
                    case 254:
                        // Experimental option with a 16-bit ExID (RFC 6994);
                        // 0xF989 is Fast Open before it had its own kind.
                        if (data < 2) {
                            result = option_result::bad;
                            break;
                        }
                        ns_print(o, "-");
                        if (load_be16(value) == 0xF989) {
                            ns_print(o, "tfo");
                            print_fast_open_cookie(o, value + 2, data - 2);
                        } else {
                            ns_print(o, "%04x", load_be16(value));
                        }
                        break;
                    default:
                        if (data > 0) ns_print(o, " 0x");
                        print_hex_bytes(o, value, data);
                        break;
                }
            }
            if (result == option_result::ok) {
                cp = value + data;
                room -= data;
                if (data + (kind > 1 ? 2 : 1) != len) ns_print(o, "[len %d]", int(len));
                if (kind == 0 || room == 0) {
                    ns_print(o, "]");
                    return true;
                }
                ns_print(o, ",");
                separator_printed = true;
                continue;
            }
        }
        ns_print(o, result == option_result::truncated ? "[|tcp]" : "[bad opt]");
        if (separator_printed) ns_print(o, ">");
        return false;
    }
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

struct tcp_payload {
    const uint8_t* payload;
    unsigned paylen;
    uint16_t sport;
    uint16_t dport;
    const uint8_t* ip_header;
};
using tcp_payload_printer = void (*)(dissector_options* o, const tcp_payload& s);

template <void (*print)(dissector_options*, const uint8_t*, unsigned)>
void colon_then(dissector_options* o, const tcp_payload& s) {
    ns_print(o, ": ");
    print(o, s.payload, s.paylen);
}

// Hands the whole payload over, with nothing printed in between.
template <void (*print)(dissector_options*, const uint8_t*, unsigned)>
void payload_to(dissector_options* o, const tcp_payload& s) {
    print(o, s.payload, s.paylen);
}

// DNS over TCP (RFC 1035 4.2.2): the message follows its 2-byte length
// prefix. A blank keeps the message id apart from the digits of ", length".
// The DNS text follows the digits of ", length %u" with nothing between
// them, a long-standing quirk of this line that scripts reading it expect.
void dns_row(dissector_options* o, const tcp_payload& s) {
    dns_print(o, s.payload + 2, s.paylen - 2, 0);
}

// Sun RPC over TCP to and from NFS, framed by record marking.
template <rpc_message_printer request, rpc_message_printer reply>
void nfs_row(dissector_options* o, const tcp_payload& s) {
    nfs_over_tcp(o, s.payload, s.paylen, s.sport, s.dport, s.ip_header, request, reply);
}

struct tcp_port_row {
    uint16_t port_a;
    uint16_t port_b;
    unsigned min_paylen;  // the row matches only above this payload length
    // Null until the protocol's decoder exists: the payload then prints
    // nothing, as for a port without a row, and no later row is tried.
    tcp_payload_printer print;
};

// First matching row wins; a row matches the source or the destination port.
constexpr tcp_port_row tcp_port_table[] = {
    {23, 23, 0, nullptr},  // Telnet
    {25, 25, 0, colon_then<smtp_print>},
    {179, 179, 0, payload_to<bgp_print>},
    {1723, 1723, 0, nullptr},    // PPTP
    {6379, 6379, 0, nullptr},    // RESP
    {10288, 10288, 0, nullptr},  // BEEP
    {6633, 6653, 0, nullptr},    // OpenFlow
    {21, 21, 0, colon_then<ftp_print>},
    {80, 8080, 0, colon_then<http_print>},
    {554, 8554, 0, colon_then<rtsp_print>},
    {53, 53, 2, dns_row},  // only with more than the length prefix
    {639, 639, 0, nullptr},  // MSDP
    {323, 323, 0, nullptr},  // RPKI-RTR
    {646, 646, 0, nullptr},  // LDP
    // NFS: nfs_row<nfs_request_print, nfs_reply_print>.
    {2049, 2049, 0, nullptr},
};

void tcp_port_dispatch(dissector_options* o, const tcp_payload& s) {
    for (const tcp_port_row& row : tcp_port_table) {
        bool match = s.sport == row.port_a || s.sport == row.port_b || s.dport == row.port_a ||
                     s.dport == row.port_b;
        if (!match || s.paylen <= row.min_paylen) continue;
        if (row.print) row.print(o, s);
        return;
    }
}

}  // namespace

void nfs_over_tcp(dissector_options* o, const uint8_t* payload, unsigned paylen, uint16_t sport,
                  uint16_t dport, const uint8_t* ip_header, rpc_message_printer request,
                  rpc_message_printer reply) {
    reader r(o, payload);
    uint32_t record_mark, xid, direction;
    if (paylen <= 3 || !r.be_u32(record_mark)) return;
    // The top bit marks the last fragment of a record; the rest is its length.
    uint32_t fragment_length = record_mark & 0x7fffffff;
    if (fragment_length > paylen - 4) fragment_length = paylen - 4;
    const uint8_t* message = r.pos();
    if (!r.be_u32(xid) || !r.be_u32(direction)) return;
    if (direction == 0 && dport == 2049 && request) {
        ns_print(o, ": NFS request xid %u ", xid);
        request(o, message, fragment_length, ip_header);
    } else if (direction == 1 && sport == 2049 && reply) {
        ns_print(o, ": NFS reply xid %u ", xid);
        reply(o, message, fragment_length, ip_header);
    }
}

void tcp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip_header,
               unsigned fragmented) {
    const enclosing_ip ip = read_enclosing_ip(o, ip_header, 6);
    reader r(o, p);
    uint16_t sport, dport;
    if (!r.be_u16(sport) || !r.be_u16(dport)) {
        if (ip.version != 0) ns_print(o, "%s > %s: ", ip.name(o, ip.src), ip.name(o, ip.dst));
        return trunc(o, "tcp");
    }
    if (ip.direct)  // only with a captured header, so version is 4 or 6
        ns_print(o, "%s.%s > %s.%s: ", ip.name(o, ip.src), tcpport_string(o, sport),
                 ip.name(o, ip.dst), tcpport_string(o, dport));
    else
        ns_print(o, "%s > %s: ", tcpport_string(o, sport), tcpport_string(o, dport));

    uint8_t offset_byte;
    if (!reader(o, p + 12).peek_u8(offset_byte)) return trunc(o, "tcp");
    const unsigned hlen = unsigned(offset_byte >> 4) * 4;
    if (hlen < 20) {
        ns_print(o, " tcp %d [bad hdr length %u - too short, < %lu]", int(length - hlen), hlen,
                 20UL);
        return;
    }
    fixed_view<20> th(nullptr);
    if (!reader(o, p).view(th)) return trunc(o, "tcp");
    if (o->quiet) {
        ns_print(o, "tcp %d", int(length - hlen));
        if (hlen > length) ns_print(o, " [bad hdr length %u - too long, > %u]", hlen, length);
        return;
    }
    const uint8_t flags = th.u8<13>();
    ns_print(o, "Flags [%s]", bits_to_names_nosep(tcp_flag_letters, "none", flags));

    seq_numbers n{th.be_u32<4>(), th.be_u32<8>(), 0};
    if (!o->absolute_seq && (flags & TH_ACK)) {
        if (ip.version == 4)
            n = translate(o, tcp_seq_table_v4, ip, sport, dport, n.seq, n.ack, flags);
        else if (ip.version == 6)
            n = translate(o, tcp_seq_table_v6, ip, sport, dport, n.seq, n.ack, flags);
    }

    if (hlen > length) {
        ns_print(o, " [bad hdr length %u - too long, > %u]", hlen, length);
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
            ns_print(o, ", cksum 0x%04x", field);
            if (sum == 0)
                ns_print(o, " (correct)");
            else
                ns_print(o, " (incorrect -> 0x%04x)", checksum_should_be(field, sum));
        }
    }

    const unsigned paylen = length - hlen;
    if (o->verbosity > 1 || paylen > 0 || (flags & (TH_FIN | TH_SYN | TH_RST))) {
        ns_print(o, ", seq %u", n.seq);
        if (paylen > 0) ns_print(o, ":%u", n.seq + paylen);
    }
    if (flags & TH_ACK) ns_print(o, ", ack %u", n.ack);
    ns_print(o, ", win %d", th.be_u16<14>());
    if (flags & TH_URG) ns_print(o, ", urg %d", th.be_u16<18>());

    if (hlen > 20 && !print_tcp_options(o, p + 20, hlen - 20, flags, n.sack_base)) return;

    ns_print(o, ", length %u", paylen);
    if (paylen == 0) return;

    const uint8_t* payload = p + hlen;
    if ((flags & TH_RST) && o->verbosity >= 1) return print_rst_payload(o, payload, paylen);
    // -T zmtp1 and -T resp name the decoder for the stream; neither ZMTP/1.0
    // nor RESP has a decoder yet, and no other forced type applies to TCP.
    if (o->packet_type) return;
    tcp_port_dispatch(o, {payload, paylen, sport, dport, ip_header});
}

}  // namespace netsift
