// BGP message builders (RFC 4271) for the decoder tests and fuzz seeds.
#pragma once

#include <initializer_list>
#include <string>

#include "packet_builder.h"

namespace netsift::support::bgp {

// A whole message: marker, length (header included), type, body. A non-zero
// `length` is written in place of the true one.
inline bytes message(uint8_t type, const bytes& body, uint16_t length = 0) {
    builder b;
    for (int i = 0; i < 16; i++) b.u8(0xff);
    b.be16(length ? length : uint16_t(19 + body.size())).u8(type).raw(body);
    return b;
}

inline bytes cat(std::initializer_list<bytes> parts) {
    builder b;
    for (const bytes& p : parts) b.raw(p);
    return b;
}

// OPEN, with the given optional parameters.
inline bytes open(uint16_t as, uint16_t hold, const char* id, const bytes& parameters) {
    return message(1, builder()
                          .u8(4)
                          .be16(as)
                          .be16(hold)
                          .raw(addr(ip4(id)))
                          .u8(uint8_t(parameters.size()))
                          .raw(parameters));
}
inline bytes capability(uint8_t code, const bytes& value) {
    return builder().u8(code).u8(uint8_t(value.size())).raw(value);
}
// One Capabilities Advertisement parameter holding the given capabilities.
inline bytes capabilities(std::initializer_list<bytes> caps) {
    bytes all = cat(caps);
    return builder().u8(2).u8(uint8_t(all.size())).raw(all);
}

// A path attribute; the extended-length flag (0x10) selects a 2-byte length.
inline bytes attribute(uint8_t flags, uint8_t type, const bytes& value) {
    builder b;
    b.u8(flags).u8(type);
    if (flags & 0x10)
        b.be16(uint16_t(value.size()));
    else
        b.u8(uint8_t(value.size()));
    return b.raw(value);
}

// An NLRI entry: length in bits, then the prefix bytes the length needs.
inline bytes prefix(const bytes& address, unsigned bits) {
    builder b;
    b.u8(uint8_t(bits));
    for (unsigned i = 0; i < (bits + 7) / 8; i++) b.u8(address.at(i));
    return b;
}
inline bytes prefix4(const char* dotted, unsigned bits) {
    return prefix(addr(ip4(dotted)), bits);
}
inline bytes prefix6(const char* text, unsigned bits) {
    return prefix(addr(ip6(text)), bits);
}

inline bytes update(const bytes& withdrawn, const bytes& attributes, const bytes& nlri) {
    return message(2, builder()
                          .be16(uint16_t(withdrawn.size()))
                          .raw(withdrawn)
                          .be16(uint16_t(attributes.size()))
                          .raw(attributes)
                          .raw(nlri));
}

inline bytes notification(uint8_t code, uint8_t subcode, const bytes& data = {}) {
    return message(3, builder().u8(code).u8(subcode).raw(data));
}
inline bytes keepalive() {
    return message(4, {});
}
inline bytes route_refresh(uint16_t afi, uint8_t safi) {
    return message(5, builder().be16(afi).u8(0).u8(safi));
}

}  // namespace netsift::support::bgp
