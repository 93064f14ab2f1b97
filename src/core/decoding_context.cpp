#include "core/decoding_context.h"

#include <atomic>

namespace netsift {

decoding_context::~decoding_context() {
    for (slot& s : slots_)
        if (s.object) s.destroy(s.object);
}

size_t decoding_context::next_type_index() {
    static std::atomic<size_t> next{0};
    return next++;
}

decoding_context& default_decoding_context() {
    // Made once and never destroyed: the run's caches stay reachable to the
    // end, and no decoder state is torn down while stdout is still flushed.
    static decoding_context* context = new decoding_context;
    return *context;
}

}  // namespace netsift
