// ICMP for IPv4 (RFC 792, RFC 1256 router discovery, RFC 950 address mask),
// with the quoted datagram of error messages and the RFC 4950 MPLS label
// stack extension (RFC 4884 multi-part messages).
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "core/text_line.h"
#include "decoders/network/network.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name icmp_type_names[] = {
    {0, "echo reply"},
    {4, "source quench"},
    {8, "echo request"},
    {10, "router solicitation"},
    {13, "time stamp request"},
    {14, "time stamp reply"},
    {15, "information request"},
    {16, "information reply"},
    {17, "address mask request"},
    {0, nullptr},
};

constexpr code_name icmp_unreach_formats[] = {
    {0, "net %s unreachable"},
    {1, "host %s unreachable"},
    {5, "%s unreachable - source route failed"},
    {6, "net %s unreachable - unknown"},
    {7, "host %s unreachable - unknown"},
    {8, "%s unreachable - source host isolated"},
    {9, "net %s unreachable - admin prohibited"},
    {10, "host %s unreachable - admin prohibited"},
    {11, "net %s unreachable - tos prohibited"},
    {12, "host %s unreachable - tos prohibited"},
    {13, "host %s unreachable - admin prohibited filter"},
    {14, "host %s unreachable - host precedence violation"},
    {15, "host %s unreachable - precedence cutoff"},
    {0, nullptr},
};

constexpr code_name icmp_redirect_formats[] = {
    {0, "redirect %s to net %s"},
    {1, "redirect %s to host %s"},
    {2, "redirect-tos %s to net %s"},
    {3, "redirect-tos %s to host %s"},
    {0, nullptr},
};

constexpr code_name icmp_mpls_ext_class_names[] = {
    {1, "MPLS Stack Entry"},
    {2, "Extended Payload"},
    {0, nullptr},
};

// Offsets within an error message: the quoted datagram starts after the
// 8-byte ICMP header; the RFC 4884 extension follows 128 bytes of it.
constexpr unsigned quote_offset = 8;
constexpr unsigned quote_min_captured =
    28;  // ICMP header and the quoted header up to its destination
constexpr unsigned extension_offset = 136;

// The one-line description, cut at 163 characters like a fixed buffer. The
// common messages are put together from fixed strings and numbers; the rare
// ones go through a format.
class description {
  public:
    description& put(const char* s, size_t n) {
        if (used_ >= sizeof buf_ - 1) return *this;
        n = std::min(n, sizeof buf_ - 1 - used_);
        std::memcpy(buf_ + used_, s, n);
        used_ += n;
        return *this;
    }
    description& str(const char* s) { return put(s, std::strlen(s)); }
    template <size_t N>
    description& lit(const char (&s)[N]) {
        return put(s, N - 1);
    }
    // "%u"
    description& u(unsigned v) {
        char text[10];
        char* const end = text + sizeof text;
        char* p = end;
        do {
            *--p = char('0' + v % 10);
            v /= 10;
        } while (v != 0);
        return put(p, size_t(end - p));
    }
    __attribute__((format(printf, 2, 3))) void add(const char* fmt, ...) {
        if (used_ >= sizeof buf_ - 1) return;
        va_list ap;
        va_start(ap, fmt);
        int n = std::vsnprintf(buf_ + used_, sizeof buf_ - used_, fmt, ap);
        va_end(ap);
        if (n > 0) used_ = std::min(sizeof buf_ - 1, used_ + size_t(n));
    }
    // Expands a format taken from a table: each "%s" takes the next of the
    // given texts and "%%" is a percent sign; nothing else is interpreted.
    void expand(const char* fmt, const char* first, const char* second = "") {
        const char* args[2] = {first, second};
        unsigned next = 0;
        const char* c = fmt;
        while (*c) {
            if (c[0] == '%' && c[1] == 's') {
                str(next < 2 ? args[next] : "");
                next++;
                c += 2;
            } else if (c[0] == '%' && c[1] == '%') {
                put("%", 1);
                c += 2;
            } else {
                // The run of plain text up to the next '%'.
                const char* run_end = c + 1;
                while (*run_end && *run_end != '%') run_end++;
                put(c, size_t(run_end - c));
                c = run_end;
            }
        }
    }
    const char* text() const { return buf_; }

  private:
    char buf_[164] = {};
    size_t used_ = 0;
};

bool is_error_type(unsigned type) {
    return type == 3 || type == 4 || type == 5 || type == 11 || type == 12;
}

// Builds the description of the message at p; false when a byte it needs is
// not captured.
bool describe(dissector_options* o, const uint8_t* p, description& d) {
    const byte_view v = captured_view(o, p);
    const unsigned type = v.u8(0);
    const unsigned code = v.u8(1);
    switch (type) {
        case 0:
        case 8:
            if (!v.has(0, 8)) return false;
            d.str(type == 0 ? "echo reply, id " : "echo request, id ").u(v.be_u16(4));
            d.lit(", seq ").u(v.be_u16(6));
            return true;
        case 3: {
            if (!v.has(0, quote_min_captured)) return false;
            const char* destination = getname(o, v.at(24, 4));
            const unsigned quoted_protocol = v.u8(17);
            if (code == 2) {
                d.add("%s protocol %d unreachable", destination, int(quoted_protocol));
            } else if (code == 3) {
                const unsigned quoted_header_length = (v.u8(quote_offset) & 0x0F) * 4u;
                const size_t port_field = quote_offset + quoted_header_length + 2;
                if (!v.has(port_field, 2)) return false;
                const uint16_t port = v.be_u16(port_field);
                if (quoted_protocol == 6)
                    d.str(destination).lit(" tcp port ").str(tcpport_string(o, port)).lit(" unreachable");
                else if (quoted_protocol == 17)
                    d.str(destination).lit(" udp port ").str(udpport_string(o, port)).lit(" unreachable");
                else
                    d.add("%s protocol %d port %d unreachable", destination, int(quoted_protocol),
                          int(port));
            } else if (code == 4) {
                if (unsigned mtu = v.be_u16(6))
                    d.add("%s unreachable - need to frag (mtu %d)", destination, int(mtu));
                else
                    d.add("%s unreachable - need to frag", destination);
            } else {
                d.expand(code_to_name(icmp_unreach_formats, "#%d %%s unreachable", code),
                         destination);
            }
            return true;
        }
        case 5: {
            if (!v.has(0, quote_min_captured)) return false;
            // Both names live in the address cache for the run, so the second
            // lookup leaves the first text intact.
            const char* destination = getname(o, v.at(24, 4));
            d.expand(code_to_name(icmp_redirect_formats, "redirect-#%d %%s to net %%s", code),
                     destination, getname(o, v.at(4, 4)));
            return true;
        }
        case 9: {
            if (!v.has(0, 8)) return false;
            d.add("router advertisement");
            d.add(" lifetime ");
            const unsigned lifetime = v.be_u16(6);
            if (lifetime < 60)
                d.add("%u", lifetime);
            else if (lifetime < 3600)
                d.add("%u:%02u", lifetime / 60, lifetime % 60);
            else
                d.add("%u:%02u:%02u", lifetime / 3600, (lifetime % 3600) / 60, lifetime % 60);
            const unsigned count = v.u8(4);
            const unsigned entry_size = v.u8(5);
            d.add(" %d:", int(count));
            // The entry size is in 32-bit words: 2 for an address and a preference.
            if (entry_size != 2) {
                d.add(" [size %d]", int(entry_size));
                return true;
            }
            for (unsigned i = 0; i < count; i++) {
                const size_t entry = 8 + 8 * size_t(i);
                if (!v.has(entry, 8)) return false;
                d.add(" {%s %u}", getname(o, v.at(entry, 4)), unsigned(v.be_u32(entry + 4)));
            }
            return true;
        }
        case 11:
            if (!v.has(0, quote_min_captured)) return false;
            if (code == 0)
                d.lit("time exceeded in-transit");
            else if (code == 1)
                d.lit("ip reassembly time exceeded");
            else
                d.add("time exceeded-#%d", int(code));
            return true;
        case 12:
            if (code == 0) {
                if (!v.has(0, 5)) return false;
                d.add("parameter problem - octet %d", int(v.u8(4)));
            } else {
                d.add("parameter problem - code %d", int(code));
            }
            return true;
        case 13:
            if (!v.has(0, 8)) return false;
            d.add("time stamp query id %u seq %u", unsigned(v.be_u16(4)),
                  unsigned(v.be_u16(6)));
            return true;
        case 14:
            if (!v.has(0, 20)) return false;
            d.add("time stamp reply id %u seq %u: org %s", unsigned(v.be_u16(4)),
                  unsigned(v.be_u16(6)), icmp_time_string(v.be_u32(8)));
            d.add(", recv %s", icmp_time_string(v.be_u32(12)));
            d.add(", xmit %s", icmp_time_string(v.be_u32(16)));
            return true;
        case 18:
            if (!v.has(0, 12)) return false;
            d.add("address mask is 0x%08x", unsigned(v.be_u32(8)));
            return true;
        default:
            d.add("%s", code_to_name(icmp_type_names, "type-#%d", type));
            return true;
    }
}

// RFC 4950 MPLS label stack objects in an RFC 4884 extension at offset 136.
void print_mpls_extension(dissector_options* o, const uint8_t* p, unsigned length) {
    const byte_view v = captured_view(o, p);
    // A message that ends within 5 bytes of the offset has no room for an
    // extension: nothing is missing.
    if (length < extension_offset + 5) return;
    if (!v.has(0, extension_offset + 5)) return trunc(o, "icmp");
    const unsigned ext_length = length - extension_offset;
    const byte_view ext = v.sub(extension_offset);
    const bool ext_captured = ext.size() >= ext_length;
    checksum_range range{ext.data(), int32_t(ext_length)};
    const bool sum_ok = ext_captured && internet_checksum(&range, 1) == 0;
    // Without an RFC 4884 length the extension is recognised only by its
    // checksum (the compatibility rule of RFC 4884 section 5.4).
    if (v.u8(5) == 0 && !sum_ok) return;
    const unsigned version = ext.u8(0) >> 4;
    ns_print(o, "\n\tMPLS extension v%u", version);
    if (version != 2) {
        ns_print(o, " packet not supported");
        return;
    }
    if (!ext_captured) return trunc(o, "icmp");
    ns_print(o, ", checksum 0x%04x (%scorrect), length %u", unsigned(ext.be_u16(2)),
             sum_ok ? "" : "in", ext_length);

    unsigned remaining = length - (extension_offset + 4);
    reader objects(o, ext.data() + 4);
    while (remaining > 4) {
        const uint8_t* object = objects.pos();
        fixed_view<4> header(nullptr);
        if (!objects.view(header)) return trunc(o, "icmp");
        const unsigned object_length = header.be_u16<0>();
        const unsigned class_number = header.u8<2>();
        const unsigned class_type = header.u8<3>();
        ns_print(o, "\n\t  %s Object (%u), Class-Type: %u, length %u",
                 code_to_name(icmp_mpls_ext_class_names, "unknown", class_number), class_number,
                 class_type, object_length);
        remaining -= 4;
        if (class_number == 0 || object_length < 4) return;
        const unsigned content_length = object_length - 4;
        const uint8_t* content = object + 4;
        if (class_number == 1 && class_type == 1) {
            // Only the first label stack entry of the object is shown.
            uint32_t entry;
            if (!reader(o, content).be_u32(entry)) return trunc(o, "icmp");
            ns_print(o, "\n\t    label %u, exp %u", entry >> 12, (entry >> 9) & 7);
            if (entry & 0x100) ns_print(o, ", [S]");
            ns_print(o, ", ttl %u", entry & 0xFF);
        } else {
            if (!print_unknown_data(o, content, "\n\t    ", int(content_length))) return;
        }
        if (remaining < content_length) return;
        remaining -= content_length;
        objects = reader(o, object + object_length);
    }
}

}  // namespace

const char* icmp_time_string(uint32_t ms) {
    thread_local static char buf[64];
    std::snprintf(buf, sizeof buf, "%02u:%02u:%02u.%03u", unsigned(ms / 3600000),
                  unsigned((ms / 60000) % 60), unsigned((ms / 1000) % 60), unsigned(ms % 1000));
    return buf;
}

void icmp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t*,
                unsigned fragmented) {
    fixed_view<2> type_code(nullptr);
    if (!reader(o, p).view(type_code)) return trunc(o, "icmp");
    description d;
    if (!describe(o, p, d)) return trunc(o, "icmp");
    const unsigned type = type_code.u8<0>();
    // The line is built in one piece, written before the quoted datagram.
    text_line out(o);
    out.lit("ICMP ").str(d.text()).lit(", length ").u(length);

    if (o->verbosity >= 1 && !fragmented && captured(o, p, length) && captured(o, p, 4)) {
        // -K does not apply here: ICMP errors are what a network engineer
        // chases, and the sum costs little next to the text.
        checksum_range range{p, int32_t(length)};
        if (uint16_t sum = internet_checksum(&range, 1)) {
            const uint16_t field = captured_view(o, p).be_u16(2);
            out.lit(" (wrong icmp cksum ").hex(field, 1).lit(" (->");
            out.hex(checksum_should_be(field, sum), 1).lit(")!)");
        }
    }

    if (o->verbosity >= 1 && is_error_type(type)) {
        out.lit("\n\t").flush();
        const uint8_t* quote = p + quote_offset;
        const unsigned quoted_length = captured_view(o, p).be_u16(quote_offset + 2);
        // The quoted datagram is decoded with the capture limits of the quote;
        // the inner decoder may lower snap_end and snaplen, and both are put
        // back so the rest of this packet and later packets are unaffected.
        snap_end_guard guard(o);
        guard.limit_snaplen_from(quote);
        ip_print(o, quote, quoted_length);
    }

    out.flush();
    if (o->verbosity >= 1 && length > extension_offset && (type == 3 || type == 11 || type == 12))
        print_mpls_extension(o, p, length);
}

}  // namespace netsift
