// ASN.1 BER element reader (X.690 8.1: identifier and length octets; 8.3
// integers; 8.19 object identifiers).
#include "decoders/application/ber.h"

namespace netsift {

reader ber_tlv::content_reader() const {
    if (!content || content > capture_end) return reader(content, content);
    const size_t captured = size_t(capture_end - content);
    return reader(content, content + (length < captured ? length : captured));
}

ber_status ber_reader::next(ber_tlv& e) {
    if (status_ != ber_status::ok) return status_;
    ber_tlv out;
    out.capture_end = capture_end_;
    reader bytes(pos_, pos_ + captured_);
    size_t left = declared_;
    const auto fail = [&](ber_status s) {
        status_ = s;
        e = out;
        return s;
    };
    // One header octet: declared first, then captured.
    uint8_t b = 0;
    const auto octet = [&](ber_status undeclared) {
        if (left == 0) return undeclared;
        if (!bytes.u8(b)) return ber_status::truncated;
        left--;
        out.header_length++;
        return ber_status::ok;
    };
    ber_status s;
    if ((s = octet(ber_status::empty)) != ber_status::ok) return fail(s);
    out.identifier = b;
    out.cls = ber_class(b >> 6);
    out.constructed = (b & 0x20) != 0;
    out.tag = b & 0x1f;
    if (out.tag == 0x1f) {
        // High tag number: base-128 digits, bit 8 set on all but the last.
        out.tag = 0;
        do {
            if ((s = octet(ber_status::tag_cut)) != ber_status::ok) return fail(s);
            if (out.tag >> 25) out.tag_overflow = true;
            out.tag = out.tag << 7 | (b & 0x7f);
        } while (b & 0x80);
    }
    if ((s = octet(ber_status::no_length)) != ber_status::ok) return fail(s);
    if (b < 0x80) {
        out.length = b;
    } else {
        // Long form: the low 7 bits count the big-endian length octets.
        const unsigned n = b & 0x7f;
        out.length_octets = uint8_t(n);
        if (left < n) return fail(ber_status::length_octets_cut);
        uint32_t v = 0;
        for (unsigned i = 0; i < n; i++) {
            if ((s = octet(ber_status::length_octets_cut)) != ber_status::ok) return fail(s);
            if (v >> 24) out.length_overflow = true;
            v = v << 8 | b;
        }
        out.length = out.length_overflow ? UINT32_MAX : v;
    }
    if (left < out.length) return fail(ber_status::content_exceeds);
    out.content = pos_ + out.header_length;
    const size_t total = out.size();
    declared_ -= total;
    if (total <= captured_) {
        pos_ += total;
        captured_ -= total;
    } else {
        pos_ += captured_;
        captured_ = 0;
    }
    e = out;
    return ber_status::ok;
}

namespace {

// Big-endian content into a 64-bit accumulator, keeping the low bits;
// `sign` extends the first octet's top bit.
bool ber_get_bits(const ber_tlv& e, bool sign, uint64_t& v) {
    if (!e.content_captured()) return false;
    reader r = e.content_reader();
    v = 0;
    uint8_t b;
    bool first = true;
    while (r.u8(b)) {
        if (first && sign && (b & 0x80)) v = ~uint64_t(0);
        first = false;
        v = v << 8 | b;
    }
    return true;
}

}  // namespace

bool ber_get_signed(const ber_tlv& e, int32_t& v) {
    uint64_t bits;
    if (!ber_get_bits(e, true, bits)) return false;
    v = int32_t(uint32_t(bits));
    return true;
}

bool ber_get_unsigned(const ber_tlv& e, uint32_t& v) {
    uint64_t bits;
    if (!ber_get_bits(e, false, bits)) return false;
    v = uint32_t(bits);
    return true;
}

bool ber_get_unsigned64(const ber_tlv& e, uint64_t& v) {
    return ber_get_bits(e, false, v);
}

ber_oid_reader::step ber_oid_reader::next(uint64_t& v) {
    uint64_t value = 0;
    while (left_) {
        uint8_t b;
        if (!bytes_.u8(b)) return step::truncated;
        left_--;
        if (value >> 57) return step::overflow;
        value = value << 7 | (b & 0x7f);
        if (!(b & 0x80)) {
            v = value;
            return step::value;
        }
    }
    return step::end;
}

}  // namespace netsift
