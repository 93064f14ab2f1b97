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

#include <cstddef>
#include <memory>
#include <vector>

namespace netsift {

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
};

// The context of records that were not given one of their own: the
// program's one run.
decoding_context& default_decoding_context();

}  // namespace netsift
