// ATA over Ethernet (EtherType 0x88a2, the Coraid AoE protocol, revision
// 1.5): the common header (version, flags, error, shelf and slot, command,
// tag) and the arguments of the issue ATA command, query config and MAC
// mask list commands.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link_management.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name aoe_command_names[] = {
    {0, "Issue ATA Command"},
    {1, "Query Config Information"},
    {2, "Mac Mask List"},
    {3, "Reserve/Release"},
    {0, nullptr},
};

constexpr code_name aoe_error_names[] = {
    {1, "Unrecognized command code"},
    {2, "Bad argument parameter"},
    {3, "Device unavailable"},
    {4, "Config string present"},
    {5, "Unsupported version"},
    {6, "Target is reserved"},
    {0, nullptr},
};

constexpr code_name aoe_flag_names[] = {
    {0x8, "Response"},
    {0x4, "Error"},
    {0, nullptr},
};

constexpr code_name aoe_config_command_names[] = {
    {0, "read config string"},
    {1, "test config string"},
    {2, "test config string prefix"},
    {3, "set config string"},
    {4, "force set config string"},
    {0, nullptr},
};

}  // namespace

void aoe_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    reader r(o, p);
    fixed_view<10> h(nullptr);
    ns_print(o, "AoE length %u", length);
    if (length < 10 || !r.view(h)) return trunc(o, "aoe");
    const unsigned version = h.u8<0>() >> 4, flags = h.u8<0>() & 0x0f;
    const unsigned command = h.u8<5>();
    ns_print(o, ", Ver %u, Flags: [%s]", version, bits_to_names(aoe_flag_names, "none", flags));
    if (version != 1) return;
    ns_print(o, ", %s", code_to_name(aoe_command_names, "unknown command %u", command));
    if (o->verbosity == 0) return;
    if (flags & 0x4)
        ns_print(o, "\n\tError: %s", code_to_name(aoe_error_names, "unknown (%u)", h.u8<1>()));
    ns_print(o, "\n\tMajor: 0x%04x, Minor: 0x%02x, Tag: 0x%08x", unsigned(h.be_u16<2>()),
             unsigned(h.u8<4>()), h.be_u32<6>());
    switch (command) {
        case 0: {
            fixed_view<12> a(nullptr);
            if (!r.view(a)) return trunc(o, "aoe");
            ns_print(o, "\n\tAFlags: [%s%s%s%s], Err/Feature: %u, Sector Count: %u, Cmd/Status: %u",
                     (a.u8<0>() & 0x40) ? "E" : "", (a.u8<0>() & 0x10) ? "D" : "",
                     (a.u8<0>() & 0x08) ? "A" : "", (a.u8<0>() & 0x02) ? "W" : "",
                     unsigned(a.u8<1>()), unsigned(a.u8<2>()), unsigned(a.u8<3>()));
            // The LBA is six bytes, least significant first.
            const byte_view lba_bytes(a.at<4, 6>(), 6);
            uint64_t lba = 0;
            for (int i = 5; i >= 0; i--) lba = lba << 8 | lba_bytes.u8(size_t(i));
            ns_print(o, "\n\tlba: %llu", static_cast<unsigned long long>(lba));
            break;
        }
        case 1: {
            fixed_view<8> a(nullptr);
            if (!r.view(a)) return trunc(o, "aoe");
            const unsigned config_length = a.be_u16<6>();
            ns_print(o, "\n\tBuffer Count: %u, Firmware Version: %u, Sector Count: %u, AoE: %u,"
                        " CCmd: %s, Config String length: %u",
                     unsigned(a.be_u16<0>()), unsigned(a.be_u16<2>()), unsigned(a.u8<4>()),
                     unsigned(a.u8<5>() >> 4),
                     code_to_name(aoe_config_command_names, "unknown (%u)", a.u8<5>() & 0x0f),
                     config_length);
            const uint8_t* text;
            const size_t shown = config_length < r.remaining() ? config_length : r.remaining();
            if (shown > 0 && r.bytes(shown, text)) {
                ns_print(o, "\n\tConfig String (length %u): ", config_length);
                if (print_escaped_n(o, text, unsigned(shown), o->snap_end) != 0)
                    return trunc(o, "aoe");
            }
            if (shown < config_length) return trunc(o, "aoe");
            break;
        }
        case 2: {
            fixed_view<4> a(nullptr);
            if (!r.view(a)) return trunc(o, "aoe");
            const unsigned count = a.u8<3>();
            ns_print(o, "\n\tMCmd: %u, MError: %u, Dir Count: %u", unsigned(a.u8<1>()),
                     unsigned(a.u8<2>()), count);
            for (unsigned i = 0; i < count; i++) {
                fixed_view<8> d(nullptr);
                if (!r.view(d)) return trunc(o, "aoe");
                ns_print(o, "\n\t DCmd: %u, Ethernet Address: %s", unsigned(d.u8<1>()),
                         etheraddr_string(o, d.at<2, 6>()));
            }
            break;
        }
        case 3: {
            uint8_t rcmd, count;
            if (!r.u8(rcmd) || !r.u8(count)) return trunc(o, "aoe");
            ns_print(o, "\n\tRCmd: %u, NMacs: %u", unsigned(rcmd), unsigned(count));
            for (unsigned i = 0; i < count; i++) {
                fixed_view<6> m(nullptr);
                if (!r.view(m)) return trunc(o, "aoe");
                ns_print(o, "\n\t Ethernet Address %u: %s", i, etheraddr_string(o, m.at<0, 6>()));
            }
            break;
        }
        default:
            if (r.remaining() > 0) print_unknown_data(o, r.pos(), "\n\t", int(r.remaining()));
            break;
    }
}

}  // namespace netsift
