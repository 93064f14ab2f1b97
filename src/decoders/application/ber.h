// A reader of ASN.1 BER (X.690) tag-length-value elements, shared by the
// decoders of BER-encoded protocols (SNMP, Kerberos). It decodes identifier
// and length octets and the primitive integer and object-identifier contents;
// it prints nothing, so each protocol reports the errors in its own words.
//
// Two ends are kept apart, as everywhere in netsift: the bytes a message or
// an enclosing element declares (a ber_reader's `remaining()`), and the bytes
// the capture holds (snap_end). A declared length that cannot be met is a
// malformed message; a header or content that the capture cut short is a
// truncation.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/reader.h"

namespace netsift {

enum class ber_class : uint8_t { universal = 0, application = 1, context = 2, private_use = 3 };

// Why ber_reader::next failed.
enum class ber_status : uint8_t {
    ok,
    empty,              // no declared byte left for an identifier
    truncated,          // a header byte is declared but not captured
    tag_cut,            // the declared data ends inside a high-tag-number form
    no_length,          // the declared data ends before the first length octet
    length_octets_cut,  // fewer declared bytes than the long form's octet count
    content_exceeds,    // the content length runs past the declared data
};

struct ber_tlv {
    uint8_t identifier = 0;  // the first identifier octet
    ber_class cls = ber_class::universal;
    bool constructed = false;
    // The tag number. A high-tag-number form wider than 32 bits keeps its low
    // 32 bits and sets tag_overflow.
    uint32_t tag = 0;
    bool tag_overflow = false;
    // The content length. A long form whose value does not fit 32 bits is
    // held as UINT32_MAX with length_overflow set, so no declared data can
    // satisfy it. The indefinite form (0x80) reads as length 0.
    uint32_t length = 0;
    bool length_overflow = false;
    uint8_t length_octets = 0;   // the long form's octet count, 0 for the short form
    unsigned header_length = 0;  // identifier and length octets
    const uint8_t* content = nullptr;
    const uint8_t* capture_end = nullptr;  // snap_end when the element was read

    // Header and content together.
    size_t size() const { return size_t(header_length) + length; }
    // True when every content byte is captured.
    bool content_captured() const { return bytes_available(content, length, capture_end); }
    // A checked reader over the content, clipped to the capture.
    reader content_reader() const;
};

// A walk over consecutive elements inside `declared` bytes starting at p.
class ber_reader {
  public:
    ber_reader(const uint8_t* p, size_t declared, const uint8_t* capture_end)
        : pos_(p),
          declared_(declared),
          capture_end_(capture_end),
          captured_(p && p <= capture_end ? size_t(capture_end - p) : 0) {}
    ber_reader(const dissector_options* o, const uint8_t* p, size_t declared)
        : ber_reader(p, declared, o->snap_end) {}
    // The elements inside a constructed element's content.
    explicit ber_reader(const ber_tlv& e) : ber_reader(e.content, e.length, e.capture_end) {}

    // The next element's first byte; once the walk has stepped over content
    // that the capture cut short, it stays at the capture's end.
    const uint8_t* pos() const { return pos_; }
    // Declared bytes left.
    size_t remaining() const { return declared_; }
    bool empty() const { return declared_ == 0; }

    // Reads the next element's identifier and length octets. On ok, `e`
    // describes the element and the reader stands after its content (which
    // need not be captured). On failure `e` holds what was decoded so far
    // (header_length counts the octets read, tag and length_octets are set
    // as far as reached), the reader does not move, and every later call
    // fails the same way.
    [[nodiscard]] ber_status next(ber_tlv& e);
    // The status of the first failed next(), ok while none failed.
    ber_status status() const { return status_; }

  private:
    const uint8_t* pos_;
    size_t declared_;
    const uint8_t* capture_end_;
    size_t captured_;  // captured bytes from pos_ on
    ber_status status_ = ber_status::ok;
};

// Integer contents (X.690 8.3), read only when every content byte is
// captured; false otherwise. An empty content reads as 0. A content longer
// than the result keeps its low-order bits, as SNMP agents' 32-bit counters
// and integers are conventionally read.
[[nodiscard]] bool ber_get_signed(const ber_tlv& e, int32_t& v);
[[nodiscard]] bool ber_get_unsigned(const ber_tlv& e, uint32_t& v);
[[nodiscard]] bool ber_get_unsigned64(const ber_tlv& e, uint64_t& v);

// The sub-identifiers of an OBJECT IDENTIFIER content (X.690 8.19), in their
// encoded form: the first one still holds the first two arcs (40 * x + y).
class ber_oid_reader {
  public:
    enum class step : uint8_t {
        value,      // `v` holds the next sub-identifier
        end,        // no more content; a last sub-identifier without its final octet is dropped
        truncated,  // a content byte is not captured
        overflow    // a sub-identifier wider than 64 bits
    };
    ber_oid_reader(const uint8_t* content, size_t length, const uint8_t* capture_end)
        : bytes_(content, capture_end), left_(length) {}
    explicit ber_oid_reader(const ber_tlv& e)
        : ber_oid_reader(e.content, e.length, e.capture_end) {}
    [[nodiscard]] step next(uint64_t& v);

  private:
    reader bytes_;  // the captured bytes
    size_t left_;   // declared content bytes not yet read
};

// The deepest nesting of constructed elements ber_walk enters; real SNMP
// and Kerberos messages stay well below it.
constexpr unsigned ber_max_depth = 32;

enum class ber_walk_status : uint8_t { ok, malformed, too_deep, stopped };

// Visits the elements of `r` and, depth first, those inside each constructed
// element, calling visit(element, depth) with depth 0 for the outermost. A
// visitor that returns false ends the walk (stopped). Nesting below
// max_depth is not entered (too_deep); a header error ends the walk
// (malformed, with the reader's status in *error when given).
template <class Visitor>
ber_walk_status ber_walk(ber_reader r, Visitor&& visit, unsigned max_depth = ber_max_depth,
                         ber_status* error = nullptr, unsigned depth = 0) {
    while (!r.empty()) {
        ber_tlv e;
        const ber_status s = r.next(e);
        if (s != ber_status::ok) {
            if (error) *error = s;
            return ber_walk_status::malformed;
        }
        if (!visit(e, depth)) return ber_walk_status::stopped;
        if (!e.constructed) continue;
        if (depth + 1 >= max_depth) return ber_walk_status::too_deep;
        const ber_walk_status inner = ber_walk(ber_reader(e), visit, max_depth, error, depth + 1);
        if (inner != ber_walk_status::ok) return inner;
    }
    return ber_walk_status::ok;
}

}  // namespace netsift
