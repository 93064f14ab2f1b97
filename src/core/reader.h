// The checked reader: the one way decoders read packet bytes.
//
// A reader covers [pos, end). Every getter returns true on success; once a
// read fails the reader is marked failed and every later read fails too, so a
// branch that forgets to test a result cannot read on past the end. Bounds are
// tested as `n <= size_t(end - pos)`, which cannot overflow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/dissector_options.h"

namespace netsift {

// Unchecked big/little-endian loads, for use only on bytes a check already
// covered (a fixed_view, or a reader's bytes()).
inline uint16_t load_be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t load_be24(const uint8_t* p) { return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]; }
inline uint32_t load_be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline uint64_t load_be64(const uint8_t* p) { return uint64_t(load_be32(p)) << 32 | load_be32(p + 4); }
inline uint16_t load_le16(const uint8_t* p) { return uint16_t(p[1] << 8 | p[0]); }
inline uint32_t load_le32(const uint8_t* p) {
    return uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
inline uint64_t load_le64(const uint8_t* p) { return uint64_t(load_le32(p + 4)) << 32 | load_le32(p); }

// True when the n bytes at p all lie before end (and p itself is not past it).
inline bool bytes_available(const uint8_t* p, size_t n, const uint8_t* end) {
    return p != nullptr && p <= end && n <= size_t(end - p);
}
// True when the n bytes at p are captured in the current packet.
inline bool captured(const dissector_options* o, const uint8_t* p, size_t n) {
    return bytes_available(p, n, o->snap_end);
}

class byte_view;
// The captured bytes of the current packet from p on.
byte_view captured_view(const dissector_options* o, const uint8_t* p);

// A fixed-size window whose offsets are checked at compile time; one run-time
// check (reader::view) covers every field of the window.
template <size_t N>
class fixed_view {
public:
    explicit fixed_view(const uint8_t* p) : p_(p) {}
    const uint8_t* data() const { return p_; }
    // The field of `len` bytes at `off`; the offset is checked when compiled.
    template <size_t off, size_t len>
    const uint8_t* at() const {
        static_assert(off + len <= N);
        return p_ + off;
    }
    template <size_t off>
    uint8_t u8() const { return *at<off, 1>(); }
    template <size_t off>
    uint16_t be_u16() const { return load_be16(at<off, 2>()); }
    template <size_t off>
    uint32_t be_u24() const { return load_be24(at<off, 3>()); }
    template <size_t off>
    uint32_t be_u32() const { return load_be32(at<off, 4>()); }
    template <size_t off>
    uint64_t be_u64() const { return load_be64(at<off, 8>()); }
    template <size_t off>
    uint16_t le_u16() const { return load_le16(at<off, 2>()); }
    template <size_t off>
    uint32_t le_u32() const { return load_le32(at<off, 4>()); }

private:
    const uint8_t* p_;
};

// A run of bytes that a reader check has covered, of a length known only at
// run time (an option's value, a quoted message). Every access is checked
// against the run's own size: an index past it reads 0 and never past the
// run, so a wrong offset prints a wrong value instead of reading memory.
class byte_view {
public:
    byte_view() = default;
    byte_view(const uint8_t* p, size_t n) : p_(p), n_(p ? n : 0) {}
    const uint8_t* data() const { return p_; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    // True when the n bytes at offset off lie inside the run.
    bool has(size_t off, size_t n) const { return off <= n_ && n <= n_ - off; }
    uint8_t u8(size_t off) const { return has(off, 1) ? p_[off] : 0; }
    uint16_t be_u16(size_t off) const { return has(off, 2) ? load_be16(p_ + off) : 0; }
    uint32_t be_u24(size_t off) const { return has(off, 3) ? load_be24(p_ + off) : 0; }
    uint32_t be_u32(size_t off) const { return has(off, 4) ? load_be32(p_ + off) : 0; }
    uint64_t be_u64(size_t off) const { return has(off, 8) ? load_be64(p_ + off) : 0; }
    // The part from off on, at most n bytes long (clipped to the run).
    byte_view sub(size_t off, size_t n = size_t(-1)) const {
        if (off > n_) return {};
        return {p_ + off, n < n_ - off ? n : n_ - off};
    }
    // The n bytes at off when they lie inside the run. Past the run, as
    // every getter reads 0, this is a block of zero bytes (for n up to 64,
    // an address's width; null beyond), so a formatter handed a wrong
    // offset prints zeros instead of reading memory.
    const uint8_t* at(size_t off, size_t n) const {
        static constexpr uint8_t zeros[64] = {};
        if (has(off, n)) return p_ + off;
        return n <= sizeof zeros ? zeros : nullptr;
    }

private:
    const uint8_t* p_ = nullptr;
    size_t n_ = 0;
};

class reader {
public:
    reader(const uint8_t* p, const uint8_t* end) : pos_(p), end_(p && p <= end ? end : p) {}
    // A reader over the captured bytes of the current packet starting at p.
    reader(const dissector_options* o, const uint8_t* p) : reader(p, o->snap_end) {}

    const uint8_t* pos() const { return pos_; }
    const uint8_t* end() const { return end_; }
    size_t remaining() const { return failed_ ? 0 : size_t(end_ - pos_); }
    bool empty() const { return remaining() == 0; }
    bool failed() const { return failed_; }
    bool has(size_t n) const { return !failed_ && n <= size_t(end_ - pos_); }

    [[nodiscard]] bool u8(uint8_t& v) { return get(1, [&](const uint8_t* p) { v = p[0]; }); }
    [[nodiscard]] bool be_u16(uint16_t& v) { return get(2, [&](const uint8_t* p) { v = load_be16(p); }); }
    [[nodiscard]] bool be_u24(uint32_t& v) { return get(3, [&](const uint8_t* p) { v = load_be24(p); }); }
    [[nodiscard]] bool be_u32(uint32_t& v) { return get(4, [&](const uint8_t* p) { v = load_be32(p); }); }
    [[nodiscard]] bool be_u64(uint64_t& v) { return get(8, [&](const uint8_t* p) { v = load_be64(p); }); }
    [[nodiscard]] bool le_u16(uint16_t& v) { return get(2, [&](const uint8_t* p) { v = load_le16(p); }); }
    [[nodiscard]] bool le_u32(uint32_t& v) { return get(4, [&](const uint8_t* p) { v = load_le32(p); }); }
    [[nodiscard]] bool le_u64(uint64_t& v) { return get(8, [&](const uint8_t* p) { v = load_le64(p); }); }
    // Points `out` at the next n bytes and moves past them.
    [[nodiscard]] bool bytes(size_t n, const uint8_t*& out) {
        return get(n, [&](const uint8_t* p) { out = p; });
    }
    // A byte_view of the next n bytes, consumed on success.
    [[nodiscard]] bool view_bytes(size_t n, byte_view& out) {
        return get(n, [&](const uint8_t* p) { out = byte_view(p, n); });
    }
    // A byte_view of everything left, without moving.
    byte_view rest() const { return byte_view(failed_ ? nullptr : pos_, remaining()); }
    // Copies the next n bytes into dst.
    [[nodiscard]] bool copy(void* dst, size_t n) {
        return get(n, [&](const uint8_t* p) { std::memcpy(dst, p, n); });
    }
    [[nodiscard]] bool skip(size_t n) { return get(n, [](const uint8_t*) {}); }
    // Reads without moving.
    [[nodiscard]] bool peek_u8(uint8_t& v) const {
        if (!has(1)) return false;
        v = pos_[0];
        return true;
    }
    [[nodiscard]] bool peek_be16(uint16_t& v) const {
        if (!has(2)) return false;
        v = load_be16(pos_);
        return true;
    }
    // A fixed-size view of the next N bytes, consumed on success.
    template <size_t N>
    [[nodiscard]] bool view(fixed_view<N>& v) {
        return get(N, [&](const uint8_t* p) { v = fixed_view<N>(p); });
    }
    // A reader limited to the next `declared` bytes (a header's own length),
    // clipped to what is captured; this reader moves past the clipped part.
    // Compare sub.remaining() with `declared` to tell a short capture apart.
    reader sub(size_t declared) {
        size_t n = remaining();
        if (declared < n) n = declared;
        reader r(pos_, pos_ + n);
        if (!failed_) pos_ += n;
        return r;
    }

private:
    template <class F>
    bool get(size_t n, F&& f) {
        if (failed_ || n > size_t(end_ - pos_)) {
            failed_ = true;
            return false;
        }
        f(pos_);
        pos_ += n;
        return true;
    }

    const uint8_t* pos_;
    const uint8_t* end_;
    bool failed_ = false;
};

inline byte_view captured_view(const dissector_options* o, const uint8_t* p) {
    return reader(o, p).rest();
}

// Lowers snap_end to p + n, when that is below it, for the rest of the
// packet: a datagram's own length ends what IPv4 and IPv6 decode (link
// padding after it is never read), and an 802.11 FCS is never decoded.
// print_packet_entry sets snap_end afresh after the link decoder. A decoder
// that lowers it only while it works on an inner part uses snap_end_guard.
inline void lower_snap_end_for_packet(dissector_options* o, const uint8_t* p, size_t n) {
    if (p <= o->snap_end && n < size_t(o->snap_end - p)) o->snap_end = p + n;
}

// Restores the packet's snap_end, and snaplen, when a decoder that lowered
// them returns.
class snap_end_guard {
public:
    explicit snap_end_guard(dissector_options* o)
        : o_(o), saved_(o->snap_end), saved_snaplen_(o->snaplen) {}
    ~snap_end_guard() {
        o_->snap_end = saved_;
        o_->snaplen = saved_snaplen_;
    }
    // Lowers snap_end to p + n when that is below the current end.
    void lower_to(const uint8_t* p, size_t n) { lower_snap_end_for_packet(o_, p, n); }
    // Sets snaplen to what is captured from p on, for a decoder that works on
    // an inner packet (a quoted datagram) as on a packet of its own.
    void limit_snaplen_from(const uint8_t* p) {
        if (p <= o_->snap_end) o_->snaplen = int(o_->snap_end - p);
    }
    // Points snap_end at the end of n bytes at p, a private copy of packet
    // bytes (an un-escaped HDLC frame) that the decoders then read instead.
    void switch_to(const uint8_t* p, size_t n) { o_->snap_end = p + n; }
    snap_end_guard(const snap_end_guard&) = delete;
    snap_end_guard& operator=(const snap_end_guard&) = delete;

private:
    dissector_options* o_;
    const uint8_t* saved_;
    int saved_snaplen_;
};

// Prints the truncation marker "[|name]"; returns nothing so decoders can
// write `return trunc(o, "tcp");`.
inline void trunc(dissector_options* o, const char* name) { ns_print(o, "[|%s]", name); }

}  // namespace netsift
