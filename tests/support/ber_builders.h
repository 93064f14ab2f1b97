// BER (X.690) encoders of SNMP messages for tests and fuzz seeds: the
// minimal length form, with raw bytes wherever a test wants another.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "packet_builder.h"

namespace netsift::support::ber {

inline bytes tlv(uint8_t identifier, const bytes& content) {
    builder b;
    b.u8(identifier);
    const size_t n = content.size();
    if (n < 0x80)
        b.u8(uint8_t(n));
    else if (n < 0x100)
        b.u8(0x81).u8(uint8_t(n));
    else
        b.u8(0x82).be16(uint16_t(n));
    return b.raw(content);
}
inline bytes cat(std::initializer_list<bytes> parts) {
    builder b;
    for (const bytes& p : parts) b.raw(p);
    return b;
}
inline bytes seq(std::initializer_list<bytes> parts) {
    return tlv(0x30, cat(parts));
}
inline bytes unsigned_content(uint64_t v) {
    bytes c;
    do {
        c.insert(c.begin(), uint8_t(v));
        v >>= 8;
    } while (v);
    if (c[0] & 0x80) c.insert(c.begin(), 0);
    return c;
}
inline bytes integer(int64_t v, uint8_t identifier = 0x02) {
    // Minimal two's complement: stop once the rest is only sign.
    bytes c;
    do {
        c.insert(c.begin(), uint8_t(v));
        v >>= 8;
    } while (!((v == 0 && !(c[0] & 0x80)) || (v == -1 && (c[0] & 0x80))));
    return tlv(identifier, c);
}
inline bytes octets(const std::string& s) {
    return tlv(0x04, bytes(s.begin(), s.end()));
}
inline const bytes null_value = {0x05, 0x00};
inline bytes oid(std::initializer_list<uint64_t> arcs) {
    std::vector<uint64_t> a(arcs);
    builder b;
    auto sub = [&](uint64_t v) {
        bytes digits;
        do {
            digits.insert(digits.begin(), uint8_t((v & 0x7f) | (digits.empty() ? 0 : 0x80)));
            v >>= 7;
        } while (v);
        b.raw(digits);
    };
    sub(a[0] * 40 + a[1]);
    for (size_t i = 2; i < a.size(); i++) sub(a[i]);
    return tlv(0x06, b);
}
inline bytes ip_address(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    return tlv(0x40, {a, b, c, d});
}
inline bytes application(uint8_t tag, uint64_t v) {
    return tlv(uint8_t(0x40 | tag), unsigned_content(v));
}
inline bytes varbind(const bytes& name, const bytes& value) {
    return seq({name, value});
}
inline bytes varbinds(std::initializer_list<bytes> bindings) {
    return seq(bindings);
}
// A PDU of context tag `id` holding request-id, error-status, error-index
// and the bindings.
inline bytes pdu(uint8_t id, int64_t request_id, int64_t status, int64_t index,
                 const bytes& bindings) {
    return tlv(uint8_t(0xa0 | id),
               cat({integer(request_id), integer(status), integer(index), bindings}));
}
inline bytes community_message(int version, const std::string& community, const bytes& p) {
    return seq({integer(version), octets(community), p});
}

// An SNMPv3 message: header data, USM parameters, then the scoped PDU (or
// the encrypted one in its place).
struct v3_fields {
    int64_t id = 1;
    int64_t max_size = 65507;
    bytes flags = {0x04};
    int64_t model = 3;
    bytes engine = {0x80, 0x00, 0x1f, 0x88, 0x04};
    int64_t boots = 2;
    int64_t time = 300;
    std::string user = "alice";
    bytes auth;
    bytes priv;
};
inline bytes usm_parameters(const v3_fields& f) {
    return tlv(0x04, seq({tlv(0x04, f.engine), integer(f.boots), integer(f.time), octets(f.user),
                          tlv(0x04, f.auth), tlv(0x04, f.priv)}));
}
inline bytes v3_message(const v3_fields& f, const bytes& scoped) {
    bytes flags = tlv(0x04, f.flags);
    return seq({integer(3), seq({integer(f.id), integer(f.max_size), flags, integer(f.model)}),
                usm_parameters(f), scoped});
}
inline bytes scoped(const bytes& engine, const std::string& context, const bytes& p) {
    return seq({tlv(0x04, engine), octets(context), p});
}

}  // namespace netsift::support::ber
