// How deeply tunnels (GRE, MPLS) are nested in the packet being decoded.
//
// Each GRE or MPLS level hands its payload to a decoder that may lead back
// to it (GRE in IPv4 in GRE, MPLS in GRE in IPv6, ...), and a level costs as
// little as 24 bytes, so a hostile 64 KiB datagram could recurse some 2700
// levels deep, several decoder frames each, which is more stack than a
// decoder should ever take. Real networks stack a few levels; the payload of
// a tunnel nested deeper than max_depth is shown raw.
#pragma once

#include "core/dissector_options.h"

namespace netsift {

class tunnel_nesting {
  public:
    static constexpr unsigned max_depth = 32;

    // Enters one tunnel level for the lifetime of the object.
    tunnel_nesting() { ++depth(); }
    ~tunnel_nesting() { --depth(); }
    tunnel_nesting(const tunnel_nesting&) = delete;
    tunnel_nesting& operator=(const tunnel_nesting&) = delete;

    // True when this level lies deeper than a payload may be decoded.
    bool too_deep() const { return depth() > max_depth; }

  private:
    // The one depth counter; it is back to 0 whenever no tunnel decoder runs.
    static unsigned& depth() {
        static thread_local unsigned levels = 0;
        return levels;
    }
};

// A tunnel payload that is not decoded (nested too deeply, or of a type
// without a decoder), shown as the default payload printer shows it.
inline void tunnel_payload_not_decoded(dissector_options* o, const uint8_t* p, unsigned length) {
    if (!o->suppress_default_payload) o->default_payload_printer(o, p, length);
}

}  // namespace netsift
