// DCCP (RFC 4340): the generic header with short (24-bit) or extended
// (48-bit) sequence numbers, the acknowledgement subheader, the service
// code of Request and Response, the Reset code, the options (feature
// negotiation, timestamps, elapsed time, data checksum, ack vectors), and
// the checksum over the pseudo-header and the CsCov-covered bytes.
#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/transport/enclosing_ip.h"
#include "decoders/transport/transport.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name dccp_type_names[] = {
    {0, "Request"}, {1, "Response"}, {2, "Data"},  {3, "Ack"},     {4, "DataAck"},
    {5, "CloseReq"}, {6, "Close"},  {7, "Reset"}, {8, "Sync"},    {9, "SyncAck"},
    {0, nullptr},
};

// Reset codes (RFC 4340 5.6).
constexpr code_name dccp_reset_names[] = {
    {0, "unspecified"},      {1, "closed"},          {2, "aborted"},
    {3, "no connection"},    {4, "packet error"},    {5, "option error"},
    {6, "mandatory error"},  {7, "connection refused"}, {8, "bad service code"},
    {9, "too busy"},         {10, "bad init cookie"}, {11, "aggression penalty"},
    {0, nullptr},
};

constexpr code_name dccp_option_names[] = {
    {0, "nop"},           {1, "mandatory"},       {2, "slowreceiver"},
    {32, "change_l"},     {33, "confirm_l"},      {34, "change_r"},
    {35, "confirm_r"},    {36, "initcookie"},     {37, "ndp_count"},
    {38, "ack_vector0"},  {39, "ack_vector1"},    {40, "data_dropped"},
    {41, "timestamp"},    {42, "timestamp_echo"}, {43, "elapsed_time"},
    {44, "data_checksum"}, {0, nullptr},
};

// Feature numbers (RFC 4340 6.4).
constexpr code_name dccp_feature_names[] = {
    {1, "CCID"},          {2, "allow_short_seqno"}, {3, "sequence_window"},
    {4, "ecn_incapable"}, {5, "ack_ratio"},         {6, "send_ack_vector"},
    {7, "send_ndp_count"}, {8, "minimum_checksum_coverage"}, {9, "check_data_checksum"},
    {0, nullptr},
};

bool has_ack(unsigned type) {
    return type != 0 && type != 2;
}

// Options run from the end of the fixed part to the data offset. Types
// 0 to 31 are single bytes; the others give their whole length.
void options_print(dissector_options* o, reader r) {
    const char* separator = " <";
    bool any = false;
    while (!r.empty()) {
        uint8_t type;
        if (!r.u8(type)) break;
        ns_print(o, "%s%s", separator, code_to_name(dccp_option_names, "option %u", type));
        separator = ", ";
        any = true;
        if (type < 32) continue;
        uint8_t length;
        if (!r.u8(length)) {
            trunc(o, "dccp");
            break;
        }
        if (length < 2) {
            ns_print(o, " [bad length %u]", unsigned(length));
            break;
        }
        reader value = r.sub(length - 2u);
        if (value.remaining() + 2u < length) {
            trunc(o, "dccp");
            break;
        }
        if (type >= 32 && type <= 35) {
            uint8_t feature;
            if (value.u8(feature)) {
                ns_print(o, " %s", code_to_name(dccp_feature_names, "feature %u", feature));
                uint8_t b;
                while (value.u8(b)) ns_print(o, " %u", unsigned(b));
            }
        } else if ((type == 41 || type == 42) && value.remaining() >= 4) {
            uint32_t stamp;
            if (value.be_u32(stamp)) ns_print(o, " %u", stamp);
            if (type == 42) {
                // An echo may carry the elapsed time in 2 or 4 bytes.
                uint32_t elapsed = 0;
                uint16_t short_elapsed;
                if (value.remaining() == 4 && value.be_u32(elapsed))
                    ns_print(o, " +%u", elapsed);
                else if (value.remaining() == 2 && value.be_u16(short_elapsed))
                    ns_print(o, " +%u", unsigned(short_elapsed));
            }
        } else if (type == 43) {
            uint32_t elapsed;
            uint16_t short_elapsed;
            if (value.remaining() == 4 && value.be_u32(elapsed))
                ns_print(o, " %u", elapsed);
            else if (value.remaining() == 2 && value.be_u16(short_elapsed))
                ns_print(o, " %u", unsigned(short_elapsed));
        } else if (type == 44 && value.remaining() == 4) {
            uint32_t sum;
            if (value.be_u32(sum)) ns_print(o, " 0x%08x", sum);
        } else if (value.remaining() > 0) {
            ns_print(o, " 0x");
            uint8_t b;
            while (value.u8(b)) ns_print(o, "%02x", unsigned(b));
        }
    }
    if (any) ns_print(o, ">");
}

}  // namespace

void dccp_print(dissector_options* o, const uint8_t* p, const uint8_t* ip_header,
                unsigned length) {
    const enclosing_ip ip = read_enclosing_ip(o, ip_header, 33);
    reader r(o, p);
    fixed_view<9> h(nullptr);
    if (!r.view(h)) {
        if (ip.direct) ns_print(o, "%s > %s: ", ip.name(o, ip.src), ip.name(o, ip.dst));
        return trunc(o, "dccp");
    }
    const uint16_t sport = h.be_u16<0>(), dport = h.be_u16<2>();
    // The IP layer leaves the endpoints to DCCP when DCCP follows its header
    // directly; behind IPv6 extension headers they are printed already.
    if (ip.direct)
        ns_print(o, "%s.%u > %s.%u: ", ip.name(o, ip.src), unsigned(sport), ip.name(o, ip.dst),
                 unsigned(dport));
    else
        ns_print(o, "%u > %u: ", unsigned(sport), unsigned(dport));
    const unsigned header_length = h.u8<4>() * 4u;  // Data Offset, in 32-bit words
    const unsigned ccval = h.u8<5>() >> 4;
    const unsigned coverage = h.u8<5>() & 0x0f;
    const uint8_t type_byte = h.u8<8>();
    const unsigned type = (type_byte >> 1) & 0x0f;
    const bool extended = type_byte & 1;
    ns_print(o, "DCCP (%s)", code_to_name(dccp_type_names, "type %u", type));
    // The fixed part: the generic header (12 or 16 bytes), the ack
    // subheader (4 or 8) of every type but Request and Data, and the service
    // code of Request and Response or the Reset code and data.
    unsigned fixed = extended ? 16 : 12;
    if (has_ack(type)) fixed += extended ? 8 : 4;
    if (type == 0 || type == 1 || type == 7) fixed += 4;
    if (length < fixed || header_length < fixed || header_length > length) {
        ns_print(o, " [bad hdr length %u, fixed part %u, length %u]", header_length, fixed,
                 length);
        return;
    }

    if (o->verbosity >= 1) {
        ns_print(o, " (CCVal %u, CsCov %u", ccval, coverage);
        if (!o->no_checksum_verify && ip.version != 0 && captured(o, p, length)) {
            // CsCov 0 covers the whole packet; n covers the header and
            // n - 1 words of data (RFC 4340 9.2).
            unsigned covered = length;
            if (coverage != 0 && header_length + (coverage - 1) * 4u < length)
                covered = header_length + (coverage - 1) * 4u;
            const uint16_t sum =
                ip.version == 4
                    ? pseudo_header_checksum_v4(o, ip_header, p, length, covered, 33)
                    : pseudo_header_checksum_v6(o, ip_header, p, length, covered, 33);
            const uint16_t field = h.be_u16<6>();
            if (sum == 0)
                ns_print(o, ", cksum 0x%04x (correct)", unsigned(field));
            else
                ns_print(o, ", cksum 0x%04x (incorrect -> 0x%04x)", unsigned(field),
                         unsigned(checksum_should_be(field, sum)));
        }
        ns_print(o, ")");
    }

    // The sequence number: 48 bits after a reserved byte, or 24 bits.
    uint64_t seq;
    if (extended) {
        uint8_t reserved;
        uint16_t high;
        uint32_t low;
        if (!r.u8(reserved) || !r.be_u16(high) || !r.be_u32(low)) return trunc(o, "dccp");
        seq = uint64_t(high) << 32 | low;
    } else {
        uint32_t low24;
        if (!r.be_u24(low24)) return trunc(o, "dccp");
        seq = low24;
    }
    ns_print(o, " seq %llu", static_cast<unsigned long long>(seq));

    if (has_ack(type)) {
        uint64_t ack;
        if (extended) {
            uint16_t reserved, high;
            uint32_t low;
            if (!r.be_u16(reserved) || !r.be_u16(high) || !r.be_u32(low))
                return trunc(o, "dccp");
            ack = uint64_t(high) << 32 | low;
        } else {
            uint8_t reserved;
            uint32_t low24;
            if (!r.u8(reserved) || !r.be_u24(low24)) return trunc(o, "dccp");
            ack = low24;
        }
        ns_print(o, " ack %llu", static_cast<unsigned long long>(ack));
    }
    if (type == 0 || type == 1) {
        uint32_t service;
        if (!r.be_u32(service)) return trunc(o, "dccp");
        ns_print(o, " service 0x%08x", service);
    } else if (type == 7) {
        fixed_view<4> reset(nullptr);
        if (!r.view(reset)) return trunc(o, "dccp");
        ns_print(o, " code %s (%u), data %u %u %u",
                 code_to_name(dccp_reset_names, "unknown", reset.u8<0>()),
                 unsigned(reset.u8<0>()), unsigned(reset.u8<1>()), unsigned(reset.u8<2>()),
                 unsigned(reset.u8<3>()));
    }
    if (o->verbosity >= 1 && header_length > fixed) {
        options_print(o, reader(o, p + fixed).sub(header_length - fixed));
        if (!captured(o, p, header_length)) return trunc(o, "dccp");
    }
    ns_print(o, ", length %u", length - header_length);
}

}  // namespace netsift
