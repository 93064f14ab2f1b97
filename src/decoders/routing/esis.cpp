// ES-IS, the ISO 9542 end system to intermediate system routeing exchange:
// end system hellos, intermediate system hellos and redirects, with their
// options.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/osi.h"

namespace netsift {

namespace {

constexpr unsigned fixed_part_length = 9;

enum esis_type : uint8_t { type_esh = 2, type_ish = 4, type_rd = 6 };

const code_name esis_type_names[] = {
    {type_esh, "ESH"},
    {type_ish, "ISH"},
    {type_rd, "redirect"},
    {0, nullptr},
};

constexpr uint8_t option_esct = 0xc6;

const code_name esis_option_names[] = {
    {0xc5, "Security"},     {0xc6, "ES configuration timer"},
    {0xcd, "Priority"},     {0xcf, "Quality of service"},
    {0xe1, "Address mask"}, {0xe2, "SNPA mask"},
    {0, nullptr},
};

// One length-prefixed NSAP or NET within the header's `room`: false when
// the capture ended inside it; `bad` when it does not fit the header.
bool address_read(reader& r, unsigned& room, const uint8_t*& address, uint8_t& length, bool& bad) {
    bad = false;
    if (room < 1) return bad = true;
    if (!r.u8(length)) return false;
    --room;
    if (length > room) return bad = true;
    if (!r.bytes(length, address)) return false;
    room -= length;
    return true;
}

}  // namespace

void esis_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<fixed_part_length> h(nullptr);
    if (!r.view(h)) return (void)(ns_print(o, "ES-IS"), trunc(o, "esis"));
    const uint8_t header_length = h.u8<1>();
    const uint8_t version = h.u8<2>();
    const uint8_t type = h.u8<4>() & 0x1f;
    const uint16_t holding = h.be_u16<5>();
    const uint16_t checksum = h.be_u16<7>();
    ns_print(o, "ES-IS, %s", code_to_name(esis_type_names, "unknown type %u", type));
    if (header_length < fixed_part_length || header_length > length) {
        ns_print(o, ", [header length %u, packet length %u]", header_length, length);
        return;
    }
    unsigned room = header_length - fixed_part_length;
    const uint8_t* address;
    uint8_t address_length;
    bool bad;
    switch (type) {
        case type_esh: {
            uint8_t count;
            if (room < 1) return (void)ns_print(o, ", [no source address count]");
            if (!r.u8(count)) return trunc(o, "esis");
            --room;
            ns_print(o, ", %u source address%s", count, count == 1 ? "" : "es");
            for (unsigned i = 0; i < count; ++i) {
                if (!address_read(r, room, address, address_length, bad)) return trunc(o, "esis");
                if (bad) return (void)ns_print(o, " [bad address length]");
                ns_print(o, "%s%s", i ? ", " : " ", osi_address_string(o, address, address_length));
            }
            break;
        }
        case type_ish:
            if (!address_read(r, room, address, address_length, bad)) return trunc(o, "esis");
            if (bad) return (void)ns_print(o, " [bad NET length]");
            ns_print(o, ", NET %s", osi_address_string(o, address, address_length));
            break;
        case type_rd: {
            if (!address_read(r, room, address, address_length, bad)) return trunc(o, "esis");
            if (bad) return (void)ns_print(o, " [bad destination address length]");
            ns_print(o, ", destination %s", osi_address_string(o, address, address_length));
            if (!address_read(r, room, address, address_length, bad)) return trunc(o, "esis");
            if (bad) return (void)ns_print(o, " [bad SNPA length]");
            ns_print(o, ", SNPA ");
            if (address_length == 0) ns_print(o, "(empty)");
            for (unsigned i = 0; i < address_length; ++i)
                ns_print(o, "%s%02x", i ? ":" : "", byte_view(address, address_length).u8(i));
            // The NET of the intermediate system is absent (length 0) when
            // the redirect points at an end system.
            if (room > 0) {
                if (!address_read(r, room, address, address_length, bad)) return trunc(o, "esis");
                if (bad) return (void)ns_print(o, " [bad NET length]");
                if (address_length)
                    ns_print(o, ", NET %s", osi_address_string(o, address, address_length));
            }
            break;
        }
        default:
            ns_print(o, ", length %u", length);
            if (o->verbosity) print_unknown_data(o, p, "\n\t", int(length));
            return;
    }
    ns_print(o, ", length %u", length);
    if (o->verbosity == 0) return;
    ns_print(o, "\n\tversion %u, holding time %us, header length %u, checksum 0x%04x", version,
             holding, header_length, checksum);
    osi_checksum_verdict(o, p, checksum, 7, header_length);
    while (room > 0) {
        uint8_t code, option_length;
        if (room < 2) {
            ns_print(o, "\n\t  [%u octet(s) after the last option]", room);
            return;
        }
        if (!r.u8(code) || !r.u8(option_length)) return trunc(o, "esis");
        room -= 2;
        ns_print(o, "\n\t  %s option (0x%02x), length %u",
                 code_to_name(esis_option_names, "unknown", code), code, option_length);
        if (option_length > room) {
            ns_print(o, " [exceeds the header by %u octet(s)]", option_length - room);
            return;
        }
        byte_view value;
        if (!r.view_bytes(option_length, value)) return trunc(o, "esis");
        room -= option_length;
        if (code == option_esct && option_length == 2)
            ns_print(o, ": %us", value.be_u16(0));
        else
            print_unknown_data(o, value.data(), "\n\t    ", int(option_length));
    }
}

}  // namespace netsift
