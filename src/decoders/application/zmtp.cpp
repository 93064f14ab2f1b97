// ZMTP, the ZeroMQ message transport protocol: version 1.0 (rfc.zeromq.org
// 13/ZMTP, and 30/PGM for its framing inside PGM data packets) and the 3.x
// greeting, frames and commands (23/ZMTP, 37/ZMTP for 3.1).
#include <string_view>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"

namespace netsift {

namespace {

constexpr uint8_t zmtp1_flag_more = 0x01;
constexpr uint8_t zmtp3_flag_more = 0x01;
constexpr uint8_t zmtp3_flag_long = 0x02;
constexpr uint8_t zmtp3_flag_command = 0x04;

constexpr code_name zmtp3_flag_names[] = {{zmtp3_flag_more, "MORE"},
                                          {zmtp3_flag_long, "LONG"},
                                          {zmtp3_flag_command, "COMMAND"},
                                          {0, nullptr}};

// The bytes of the payload at hand: the captured part of its `length`.
reader payload_reader(dissector_options* o, const uint8_t* p, unsigned length, bool& cut) {
    const byte_view captured = captured_view(o, p);
    cut = captured.size() < length;
    return reader(p, p + (cut ? captured.size() : length));
}

// A frame body: at -v its bytes as hex, clipped to what is at hand.
void print_body(dissector_options* o, reader& r, uint64_t n) {
    const size_t at_hand = r.remaining();
    const size_t shown = n < at_hand ? size_t(n) : at_hand;
    if (o->verbosity >= 1 && shown > 0) print_unknown_data(o, r.pos(), "\n\t", int(shown));
    (void)r.skip(shown);
}

// The end of what is at hand inside a frame: the capture, or a frame that
// goes on in a later segment or packet.
void stopped(dissector_options* o, bool cut) {
    if (cut)
        trunc(o, "zmtp");
    else
        ns_print(o, " [continues past this payload]");
}

// ZMTP/1.0 frames: a length (one byte, or 0xff and a 64-bit length) that
// counts the flags byte and the body, the flags, the body.
void zmtp1_frames(dissector_options* o, reader& r, bool cut) {
    while (!r.empty()) {
        uint8_t short_length = 0, flags = 0;
        uint64_t frame_length = 0;
        if (!r.u8(short_length)) return stopped(o, cut);
        frame_length = short_length;
        if (short_length == 0xff && !r.be_u64(frame_length)) return stopped(o, cut);
        if (frame_length == 0) {
            ns_print(o, " [frame length 0]");
            return;
        }
        if (!r.u8(flags)) return stopped(o, cut);
        ns_print(o, " frame flags 0x%02x%s, length %llu", flags,
                 (flags & zmtp1_flag_more) ? " (MORE)" : "",
                 (unsigned long long)(frame_length - 1));
        const uint64_t body = frame_length - 1;
        const bool whole = body <= r.remaining();
        print_body(o, r, body);
        if (!whole) return stopped(o, cut);
    }
    if (cut) trunc(o, "zmtp");
}

// A ZMTP 3.x command body: its name, then what the command carries.
void zmtp3_command(dissector_options* o, byte_view body) {
    const unsigned name_length = body.u8(0);
    const uint8_t* name = body.at(1, name_length);
    if (body.empty() || name == nullptr) {
        ns_print(o, " command [bad name length %u]", name_length);
        return;
    }
    ns_print(o, " command ");
    for (unsigned i = 0; i < name_length; ++i) print_safe_char(o, body.u8(1 + i));
    const byte_view data = body.sub(1 + name_length);
    const std::string_view command(reinterpret_cast<const char*>(name), name_length);
    if (command == "HELLO" && data.size() >= 2 && data.has(1, data.u8(0)) &&
        data.has(2 + data.u8(0), data.u8(1 + data.u8(0)))) {
        // The PLAIN mechanism (rfc.zeromq.org 24/ZMTP-PLAIN): a user name
        // and a password, each after a length byte; the password only at -v.
        const unsigned user_length = data.u8(0);
        const unsigned password_length = data.u8(1 + user_length);
        ns_print(o, " username \"");
        for (unsigned i = 0; i < user_length; ++i) print_safe_char(o, data.u8(1 + i));
        if (o->verbosity >= 1) {
            ns_print(o, "\", password \"");
            for (unsigned i = 0; i < password_length; ++i)
                print_safe_char(o, data.u8(2 + user_length + i));
            ns_print(o, "\"");
        } else {
            ns_print(o, "\", password %u bytes", password_length);
        }
    } else if (command == "READY" || command == "INITIATE") {
        // Metadata properties: a 1-byte name length, the name, a 4-byte
        // value length, the value.
        size_t at = 0;
        while (at < data.size()) {
            const unsigned n = data.u8(at);
            if (!data.has(at + 1, n + 4)) {
                ns_print(o, " [bad property length]");
                return;
            }
            ns_print(o, " ");
            for (unsigned i = 0; i < n; ++i) print_safe_char(o, data.u8(at + 1 + i));
            const uint32_t value_length = data.be_u32(at + 1 + n);
            at += 1 + n + 4;
            if (!data.has(at, value_length)) {
                ns_print(o, " [bad value length %u]", value_length);
                return;
            }
            ns_print(o, "=\"");
            for (uint32_t i = 0; i < value_length; ++i) print_safe_char(o, data.u8(at + i));
            ns_print(o, "\"");
            at += value_length;
        }
    } else if (command == "ERROR") {
        const unsigned n = data.u8(0);
        if (!data.has(1, n)) {
            ns_print(o, " [bad reason length %u]", n);
            return;
        }
        ns_print(o, " \"");
        for (unsigned i = 0; i < n; ++i) print_safe_char(o, data.u8(1 + i));
        ns_print(o, "\"");
    } else if (command == "PING") {
        if (data.size() < 2) {
            ns_print(o, " [bad length %zu]", data.size());
            return;
        }
        ns_print(o, " ttl %u", unsigned(data.be_u16(0)));
        if (data.size() > 2) ns_print(o, ", context %zu bytes", data.size() - 2);
    } else if (data.size() > 0) {
        // SUBSCRIBE and CANCEL carry a topic, PONG the PING's context, a
        // mechanism's own commands (HELLO, WELCOME, ...) their fields.
        ns_print(o, ", %zu bytes", data.size());
        if (o->verbosity >= 1) print_unknown_data(o, data.data(), "\n\t", int(data.size()));
    }
}

// ZMTP 3.x frames: flags, a 1- or 8-byte size, the body.
void zmtp3_frames(dissector_options* o, reader& r, bool cut) {
    while (!r.empty()) {
        uint8_t flags = 0;
        uint64_t size = 0;
        if (!r.u8(flags)) return stopped(o, cut);
        if (flags & zmtp3_flag_long) {
            if (!r.be_u64(size)) return stopped(o, cut);
        } else {
            uint8_t short_size = 0;
            if (!r.u8(short_size)) return stopped(o, cut);
            size = short_size;
        }
        if ((flags & zmtp3_flag_command) && size <= r.remaining()) {
            byte_view body;
            (void)r.view_bytes(size_t(size), body);
            zmtp3_command(o, body);
            continue;
        }
        ns_print(o, " %s [%s], length %llu", (flags & zmtp3_flag_command) ? "command" : "frame",
                 bits_to_names(zmtp3_flag_names, "none", flags & 0x07), (unsigned long long)size);
        if (flags & 0xf8) ns_print(o, " [reserved flags 0x%02x]", flags & 0xf8);
        const bool whole = size <= r.remaining();
        print_body(o, r, size);
        if (!whole) return stopped(o, cut);
    }
    if (cut) trunc(o, "zmtp");
}

// The 64-byte greeting: signature (0xff, 8 bytes, 0x7f), version, mechanism
// (20 bytes, NUL-padded), as-server, filler. Peers send it in parts, so each
// part is printed as far as it is at hand.
void zmtp3_greeting(dissector_options* o, reader& r, bool cut) {
    if (!r.skip(10)) return stopped(o, cut);
    uint8_t major = 0, minor = 0, as_server = 0;
    if (!r.u8(major)) return stopped(o, cut);
    if (!r.u8(minor)) {
        ns_print(o, ": ZMTP/%u greeting", major);
        return r.empty() && !cut ? void() : stopped(o, cut);
    }
    ns_print(o, ": ZMTP/%u.%u greeting", major, minor);
    if (r.empty()) return cut ? trunc(o, "zmtp") : void();
    byte_view mechanism;
    if (!r.view_bytes(20, mechanism)) return stopped(o, cut);
    ns_print(o, " mechanism ");
    for (size_t i = 0; i < mechanism.size() && mechanism.u8(i) != 0; ++i)
        print_safe_char(o, mechanism.u8(i));
    if (!r.u8(as_server)) return stopped(o, cut);
    ns_print(o, ", as-server %u", as_server);
    if (!r.skip(31)) return stopped(o, cut);
    zmtp3_frames(o, r, cut);
}

// Whether the payload is a whole number of frames of one framing: 3.x
// (flags with the reserved bits clear, then a 1- or 8-byte size) or 1.0 (a
// length that counts the flags byte). A stream after its 3.x greeting comes
// in segments of 3.x frames, which this tells from 1.0 frames.
bool frames_fit(reader r, bool v3) {
    while (!r.empty()) {
        uint8_t first = 0;
        uint64_t n = 0;
        if (!r.u8(first)) return false;
        if (v3) {
            if (first & 0xf8) return false;
            uint8_t short_size = 0;
            if (first & zmtp3_flag_long ? !r.be_u64(n) : !r.u8(short_size)) return false;
            if (!(first & zmtp3_flag_long)) n = short_size;
        } else {
            n = first;
            if (first == 0xff && !r.be_u64(n)) return false;
            if (n == 0) return false;
        }
        if (n > r.remaining() || !r.skip(size_t(n))) return false;
    }
    return true;
}

bool starts_with_zmtp3_signature(const reader& r) {
    const byte_view v = r.rest();
    return v.size() >= 10 && v.u8(0) == 0xff && v.u8(9) == 0x7f;
}

}  // namespace

void zmtp1_print(dissector_options* o, const uint8_t* p, unsigned length) {
    bool cut = false;
    reader r = payload_reader(o, p, length, cut);
    if (starts_with_zmtp3_signature(r)) return zmtp3_greeting(o, r, cut);
    if (!cut && !frames_fit(r, false) && frames_fit(r, true)) {
        ns_print(o, ": ZMTP/3");
        return zmtp3_frames(o, r, cut);
    }
    ns_print(o, ": ZMTP/1.0");
    zmtp1_frames(o, r, cut);
}

void zmtp1_datagram_print(dissector_options* o, const uint8_t* p, unsigned length) {
    bool cut = false;
    reader r = payload_reader(o, p, length, cut);
    uint16_t offset = 0;
    if (!r.be_u16(offset)) return trunc(o, "zmtp");
    ns_print(o, " ZMTP/1.0");
    if (offset == 0xffff) {
        // No frame starts in this packet: it continues an earlier one.
        ns_print(o, " continuation, length %zu", r.remaining());
        return cut ? trunc(o, "zmtp") : void();
    }
    if (offset > 0) {
        ns_print(o, " %u bytes of an earlier frame", unsigned(offset));
        if (!r.skip(offset)) return stopped(o, cut);
    }
    zmtp1_frames(o, r, cut);
}

}  // namespace netsift
