// The one walk over kind-length-value option lists: IPv4 options (RFC 791),
// TCP options (RFC 9293), IPv6 hop-by-hop and destination options (RFC 8200
// section 4.2), neighbour-discovery options (RFC 4861 section 4.6) and
// BOOTP/DHCP options (RFC 2132).
//
// The walker reads an option's kind, then its length, and hands the decoder
// the option with a reader bounded to its value; it tells a length byte that
// was not captured, a size that breaks the list's rule and a list that has
// run out apart, once, so each decoder only prints its own words for them.
#pragma once

#include <cstdint>

#include "core/reader.h"

namespace netsift {

// What an option's length byte counts.
enum class option_length_rule : uint8_t {
    whole,         // the whole option, kind and length included (IPv4, TCP)
    after_length,  // the bytes after the length byte (IPv6 options, BOOTP)
    eight_octets,  // the whole option, in units of 8 octets (ND)
};

struct option_format {
    option_length_rule rule;
    // Kinds that are one byte with no length byte (pad, end of list); -1
    // for none.
    int lone_kind_a = -1;
    int lone_kind_b = -1;
};

struct option_item {
    uint8_t kind = 0;
    uint8_t length_byte = 0;  // 0 for a lone kind
    unsigned size = 1;        // bytes the option occupies, kind and length included
    const uint8_t* start = nullptr;
    // The value: the bytes after the kind and length bytes, bounded by the
    // option's size and by the capture.
    reader value{static_cast<const uint8_t*>(nullptr), static_cast<const uint8_t*>(nullptr)};
    bool lone = true;
    // True when every byte of the option was captured.
    bool whole() const { return value.remaining() + (lone ? 1 : 2) >= size; }
};

enum class option_status {
    ok,   // the step succeeded
    end,  // the list's room is used up
    cut,  // the byte needed (the kind or the length) was not captured
    bad,  // the size breaks the list's rule: below its header, zero units, or past the room
};

class option_walker {
public:
    // A list at p that occupies `room` bytes by its enclosing header; the
    // capture may hold fewer.
    option_walker(const dissector_options* o, const uint8_t* p, unsigned room, option_format format)
        : o_(o), pos_(p), room_(room), format_(format) {}

    // Reads the next option's kind.
    [[nodiscard]] option_status kind(option_item& item) {
        if (room_ == 0) return option_status::end;
        uint8_t k;
        if (!reader(o_, pos_).peek_u8(k)) return option_status::cut;
        item = option_item{};
        item.kind = k;
        item.start = pos_;
        item.lone = k == format_.lone_kind_a || k == format_.lone_kind_b;
        if (item.lone) item.value = reader(pos_ + 1, pos_ + 1);
        return option_status::ok;
    }

    // Reads the length of the option kind() returned and bounds its value.
    // A lone kind is always ok with size 1.
    [[nodiscard]] option_status length(option_item& item) {
        if (item.lone) return option_status::ok;
        uint8_t byte;
        if (!reader(o_, pos_ + 1).peek_u8(byte)) return option_status::cut;
        item.length_byte = byte;
        switch (format_.rule) {
            case option_length_rule::whole:
                item.size = byte;
                break;
            case option_length_rule::after_length:
                item.size = byte + 2u;
                break;
            case option_length_rule::eight_octets:
                item.size = byte * 8u;
                break;
        }
        if (item.size < 2 || item.size > room_) return option_status::bad;
        reader r(o_, pos_ + 2);
        item.value = r.sub(item.size - 2);
        return option_status::ok;
    }

    // Moves past the current option.
    void advance(const option_item& item) {
        pos_ += item.size;
        room_ -= item.size;
    }

    unsigned room() const { return room_; }
    const uint8_t* position() const { return pos_; }

private:
    const dissector_options* o_;
    const uint8_t* pos_;
    unsigned room_;
    option_format format_;
};

}  // namespace netsift
