// Hot Standby Router Protocol: version 1 (RFC 2281 section 5) and the TLV
// form of version 2 (Cisco's HSRPv2: group state, interface state, text and
// MD5 authentication TLVs), both on UDP 1985.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

const code_name hsrp_opcode_names[] = {
    {0, "hello"}, {1, "coup"}, {2, "resign"}, {3, "advertise"}, {0, nullptr},
};

const code_name hsrp_state_names[] = {
    {0, "initial"}, {1, "learn"},   {2, "listen"}, {4, "speak"},
    {8, "standby"}, {16, "active"}, {0, nullptr},
};

const code_name hsrp2_tlv_names[] = {
    {1, "Group State"},        {2, "Interface State"}, {3, "Text Authentication"},
    {4, "MD5 Authentication"}, {0, nullptr},
};

// The 8 bytes of a text authentication field, up to the first NUL.
void auth_text_print(dissector_options* o, const uint8_t* text) {
    ns_print(o, "\"");
    print_escaped_zp(o, text, 8, text + 8);
    ns_print(o, "\"");
}

void hsrp1_print(dissector_options* o, reader& r, unsigned length) {
    fixed_view<20> h(nullptr);
    uint8_t version, opcode;
    if (!r.peek_u8(version)) return trunc(o, "hsrp");
    reader f = r;
    if (!f.skip(1) || !f.u8(opcode)) return (void)ns_print(o, "HSRPv%u [|hsrp]", version);
    ns_print(o, "HSRPv%u-%s", version, code_to_name(hsrp_opcode_names, "unknown (%u)", opcode));
    if (!r.view(h)) return (void)ns_print(o, " [|hsrp]");
    ns_print(o, " %u: state=%s group=%u addr=%s", length,
             code_to_name(hsrp_state_names, "Unknown (%u)", h.u8<2>()), h.u8<6>(),
             getname(o, h.at<16, 4>()));
    if (o->verbosity >= 1) {
        ns_print(o, " hellotime=%us holdtime=%us priority=%u", h.u8<3>(), h.u8<4>(), h.u8<5>());
        if (h.u8<7>() != 0) ns_print(o, " [reserved=%u!]", h.u8<7>());
        ns_print(o, " auth=");
        auth_text_print(o, h.at<8, 8>());
    }
}

void hsrp2_print(dissector_options* o, reader& r, unsigned length, bool cut_packet) {
    ns_print(o, "HSRPv2 %u:", length);
    bool first = true;
    while (!r.empty()) {
        uint8_t type, tlv_length;
        if (!r.u8(type) || !r.u8(tlv_length)) return (void)ns_print(o, " [|hsrp]");
        reader v = r.sub(tlv_length);
        const bool cut = v.remaining() < tlv_length;
        if (!first) ns_print(o, ",");
        first = false;
        switch (type) {
            case 1: {
                fixed_view<40> g(nullptr);
                if (tlv_length != 40)
                    return (void)ns_print(o, " group state [bad length %u]", tlv_length);
                if (!v.view(g)) return (void)ns_print(o, " [|hsrp]");
                const unsigned ip_version = g.u8<3>();
                ns_print(o, " %s state=%s group=%u",
                         code_to_name(hsrp_opcode_names, "opcode %u", g.u8<1>()),
                         code_to_name(hsrp_state_names, "Unknown (%u)", g.u8<2>()), g.be_u16<4>());
                if (ip_version == 6)
                    ns_print(o, " addr=%s", getname6(o, g.at<24, 16>()));
                else
                    ns_print(o, " addr=%s", getname(o, g.at<24, 4>()));
                if (o->verbosity >= 1)
                    ns_print(o, " version=%u ipv%u id=%s priority=%u hellotime=%ums holdtime=%ums",
                             g.u8<0>(), ip_version, etheraddr_string(o, g.at<6, 6>()),
                             g.be_u32<12>(), g.be_u32<16>(), g.be_u32<20>());
                break;
            }
            case 2: {
                uint16_t active, passive;
                if (!v.be_u16(active) || !v.be_u16(passive))
                    return (void)ns_print(o, cut ? " [|hsrp]" : " interface state [bad length]");
                ns_print(o, " interface state active=%u passive=%u", active, passive);
                break;
            }
            case 3: {
                const uint8_t* text;
                if (!v.bytes(8, text))
                    return (void)ns_print(o, cut ? " [|hsrp]" : " auth [bad length]");
                ns_print(o, " auth=");
                auth_text_print(o, text);
                break;
            }
            case 4: {
                // Algorithm, padding, flags, IP address, key id, digest.
                uint8_t algorithm, flags_pad;
                uint16_t flags;
                const uint8_t* ip;
                uint32_t key_id;
                if (!v.u8(algorithm) || !v.u8(flags_pad) || !v.be_u16(flags) || !v.bytes(4, ip) ||
                    !v.be_u32(key_id))
                    return (void)ns_print(o, cut ? " [|hsrp]" : " md5 auth [bad length]");
                ns_print(o, " md5 auth algorithm=%u flags=0x%04x addr=%s key-id=%u", algorithm,
                         flags, getname(o, ip), key_id);
                if (o->verbosity >= 2) print_unknown_data(o, v.pos(), "\n\t  ", int(v.remaining()));
                break;
            }
            default:
                ns_print(o, " %s length %u", code_to_name(hsrp2_tlv_names, "TLV %u", type),
                         unsigned(tlv_length));
                if (o->verbosity >= 1) print_unknown_data(o, v.pos(), "\n\t  ", int(v.remaining()));
                break;
        }
        if (cut) return (void)ns_print(o, " [|hsrp]");
    }
    if (cut_packet) ns_print(o, " [|hsrp]");
}

}  // namespace

void hsrp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    reader body = r.sub(length);
    uint8_t first;
    if (!body.peek_u8(first)) return trunc(o, "hsrp");
    // Version 1 starts with its version byte 0; version 2 with its first
    // TLV, a group state TLV of type 1.
    if (first == 1)
        hsrp2_print(o, body, length, body.remaining() < length);
    else
        hsrp1_print(o, body, length);
}

}  // namespace netsift
