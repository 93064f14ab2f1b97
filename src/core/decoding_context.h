// The decoding context: everything a run's decoders keep from one packet to
// the next (the TCP connection tables, the name caches, the time stamp of the
// delta styles, the protocol-name cache, and what later decoders add), owned
// by one object instead of file-level globals. Two contexts decode side by
// side in one process without seeing each other's state.
//
// Each kind of state is a default-constructible type of the decoder that
// owns it; `state<T>()` makes it on first use, so the context needs to know
// none of them (core includes no decoder).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/hash.h"

namespace netsift {

// Thrown by a decoding thread's context when a packet reaches state that
// another thread owns (or that only the serial path may touch): the packet
// cannot be decoded on this thread, and the threaded reader falls back to
// decoding the run on one thread.
struct state_not_owned {};

// A key for state kept per connection, the same for both directions of the
// connection: the endpoints' addresses (addr_len bytes each) and ports.
// Decoding threads share such state out by this key.
inline uint64_t connection_key(const uint8_t* a, const uint8_t* b, unsigned addr_len,
                               uint16_t port_a, uint16_t port_b) {
    // The address byte at i lands at bits 8 * (i % 8): eight bytes at a
    // time, then four, are little-endian loads.
    const auto le = [](const uint8_t* p, unsigned n) {
        uint64_t v = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p, n);
        } else {
            for (unsigned i = 0; i < n; ++i) v |= uint64_t(p[i]) << (8 * i);
        }
        return v;
    };
    uint64_t x = uint64_t(port_a ^ port_b) << 32;
    unsigned i = 0;
    for (; i + 8 <= addr_len; i += 8) x ^= le(a + i, 8) ^ le(b + i, 8);
    if (i + 4 <= addr_len) {
        x ^= le(a + i, 4) ^ le(b + i, 4);
        i += 4;
    }
    for (; i < addr_len; ++i) x ^= uint64_t(a[i] ^ b[i]) << (8 * (i & 7));
    return mix64(x);
}

// Which of `count` decoding threads owns the connection of `key`: the key's
// high half scaled to the count (a multiply, where a remainder would take a
// division).
inline unsigned key_owner(uint64_t key, unsigned count) {
    return unsigned((uint64_t(uint32_t(key >> 32)) * count) >> 32);
}

class decoding_context {
public:
    decoding_context() = default;
    decoding_context(const decoding_context&) = delete;
    decoding_context& operator=(const decoding_context&) = delete;
    ~decoding_context();

    // This context's T, made on the first call.
    template <class T>
    T& state() {
        const size_t index = type_index<T>();
        if (index >= slots_.size()) slots_.resize(index + 1);
        slot& s = slots_[index];
        if (!s.object) s = slot{new T(), [](void* p) { delete static_cast<T*>(p); }};
        return *static_cast<T*>(s.object);
    }

    // Decoding on several threads: the state kept per connection is shared
    // out over `count` contexts by connection key (key_owner picks the
    // owner). `self` is this context's own index when it belongs to a
    // decoding thread, which may touch only what it owns; -1 for the
    // context of packets decoded while every thread waits, which reaches
    // any owner's state. Unset, a context owns all of its state.
    void share_out(decoding_context* const* contexts, unsigned count, int self) {
        shards_ = contexts;
        shard_count_ = count;
        self_ = self;
    }
    bool shared_out() const { return shards_ != nullptr; }

    // T of one connection: this context's own, or, when shared out, the
    // owner's; `key` (a callable giving the connection_key) runs only then.
    template <class T, class Key>
    T& keyed_state(Key&& key) {
        if (shards_ == nullptr) return state<T>();
        const unsigned owner = key_owner(key(), shard_count_);
        if (self_ >= 0 && owner != unsigned(self_)) throw state_not_owned{};
        return shards_[owner]->state<T>();
    }

    // T that follows the whole run in packet order (not one connection):
    // a decoding thread never has it.
    template <class T>
    T& serial_state() {
        if (shards_ != nullptr && self_ >= 0) throw state_not_owned{};
        return state<T>();
    }

private:
    struct slot {
        void* object = nullptr;
        void (*destroy)(void*) = nullptr;
    };
    static size_t next_type_index();
    template <class T>
    static size_t type_index() {
        static const size_t index = next_type_index();
        return index;
    }
    std::vector<slot> slots_;
    decoding_context* const* shards_ = nullptr;
    unsigned shard_count_ = 0;
    int self_ = -1;
};

// The context of records that were not given one of their own: the
// program's one run.
decoding_context& default_decoding_context();

}  // namespace netsift
