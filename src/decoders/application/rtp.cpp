// RTP and RTCP (RFC 3550), and the header of VAT, the LBL audio tool, with
// VT, its video variant: the real-time media headers UDP hands on by port or
// by -T.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"

namespace netsift {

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
    const byte_view bytes = captured_view(o, payload);
    auto read_word = [&](uint32_t& w) {
        if (!bytes.has(cursor, 4)) return false;
        w = bytes.be_u32(cursor);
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
        if (!bytes.has(cursor, 2)) return trunc(o, "udp");
        ns_print(o, " 0x%04x", bytes.be_u16(cursor));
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
    const byte_view v(payload, total);
    size_t at = 0;
    while (at < total) {
        if (total - at < 8) {
            ns_print(o, " [|rtcp]");
            return;
        }
        const byte_view h = v.sub(at);
        const uint16_t flags = h.be_u16(0);
        const uint32_t ssrc = h.be_u32(4);
        const size_t len = (size_t(h.be_u16(2)) + 1) * 4;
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
                         double(h.be_u32(8)) + double(h.be_u32(12)) / 4294967296.0,
                         h.be_u32(16), h.be_u32(20), h.be_u32(24));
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
                const byte_view b = v.sub(blocks, 24);
                if (o->verbosity >= 1) ns_print(o, " %u", b.be_u32(0));
                ns_print(o, " %ul %us %uj @%.2f+%.2f", b.be_u32(4) & 0xffffff, b.be_u32(8),
                         b.be_u32(12), double(b.be_u32(16)) / 65536, double(b.be_u32(20)) / 65536);
            }
        }
        at += len;
    }
}

}  // namespace netsift
