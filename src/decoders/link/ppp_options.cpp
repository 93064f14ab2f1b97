// The options of the PPP control protocols' configuration packets: LCP
// (RFC 1661 and its extensions), IPCP (RFC 1332, 1877, 3544), IPv6CP
// (RFC 5072), CCP (RFC 1962) and BACP (RFC 2125). Each option is a type byte,
// a length byte counting both, and a value.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/ppp.h"
#include "names/names.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr const char* lcp_option_names[] = {
    "Vend-Ext",       "MRU",            "ACCM",           "Auth-Prot",
    "Qual-Prot",      "Magic-Num",      "deprecated(6)",  "PFC",
    "ACFC",           "FCS-Alt",        "SDP",            "Num-Mode",
    "deprecated(12)", "Call-Back",      "deprecated(14)", "deprecated(15)",
    "deprecated(16)", "MRRU",           "12-Bit seq #",   "End-Disc",
    "Proprietary",    "DCE-Id",         "MP+",            "Link-Disc",
    "LCP-Auth-Opt",   "COBS",           "Prefix-elision", "Multilink-header-Form",
    "I18N",           "SDL-over-SONET/SDH", "PPP-Muxing",
};
constexpr unsigned lcp_option_count = sizeof lcp_option_names / sizeof lcp_option_names[0];

constexpr code_name lcp_auth_alg_names[] = {
    {5, "MD5"}, {0x80, "MS-CHAPv1"}, {0x81, "MS-CHAPv2"}, {0, nullptr},
};

constexpr code_name lcp_callback_names[] = {
    {0, "UserAuth"}, {1, "DialString"}, {2, "LocalID"}, {3, "E.164"},
    {4, "X.500"},    {6, "CBCP"},       {0, nullptr},
};

constexpr code_name ipcp_option_names[] = {
    {1, "IP-Addrs"},    {2, "IP-Comp"},  {3, "IP-Addr"},     {4, "Home-Addr"},
    {0x81, "Pri-DNS"},  {0x82, "Pri-NBNS"}, {0x83, "Sec-DNS"}, {0x84, "Sec-NBNS"},
    {0, nullptr},
};

constexpr code_name ipcp_compression_names[] = {
    {0x2d, "VJ-Comp"}, {0x61, "IP Header Compression"}, {0, nullptr},
};

constexpr code_name ipcp_iphc_suboption_names[] = {
    {1, "RTP-Compression"}, {2, "Enhanced RTP-Compression"}, {0, nullptr},
};

constexpr code_name ip6cp_option_names[] = {{1, "Interface-ID"}, {0, nullptr}};

constexpr code_name ccp_option_names[] = {
    {0, "OUI"},         {1, "Pred-1"},    {2, "Pred-2"},    {3, "Puddle"},
    {0x10, "HP-PPC"},   {0x11, "Stac-LZS"}, {0x12, "MPPC"}, {0x13, "Gand-FZA"},
    {0x14, "V.42bis"},  {0x15, "BSD-Comp"}, {0x17, "LZS-DCP"}, {0x18, "MVRCA"},
    {0x19, "DEC"},      {0x1a, "Deflate"}, {0xff, "Reserved"}, {0, nullptr},
};

constexpr code_name bacp_option_names[] = {{1, "Favored-Peer"}, {0, nullptr}};

enum : uint16_t {
    proto_pap = 0xc023,
    proto_lqr = 0xc025,
    proto_spap = 0xc027,
    proto_old_spap = 0xc123,
    proto_chap = 0xc223,
    proto_eap = 0xc227,
    ipcp_iphc = 0x61,
};
constexpr unsigned iphc_fixed_length = 14;

// What a value decoder tells the common steps.
enum class outcome {
    decoded,    // the value was printed: dump it at -vv, advance by its length
    undecoded,  // no decoding of its own: dump it at -v, advance by its length
    stop,       // a bogus length or a missing byte: return `advance` as is
};

// One option under decoding: its reader (positioned at the value), type,
// length and the protocol's marker.
struct option {
    dissector_options* o;
    const uint8_t* start;  // the type byte
    reader r;
    uint8_t type;
    uint8_t length;
    const char* marker;
    unsigned advance;  // what to return on outcome::stop

    // The length is broken: its text, then return `ret`.
    outcome bogus(const char* rule, unsigned value, unsigned ret) {
        ns_print(o, " (length bogus, should be %s %u)", rule, value);
        advance = ret;
        return outcome::stop;
    }
    // A value byte is missing from the capture.
    outcome cut() {
        trunc(o, marker);
        advance = 0;
        return outcome::stop;
    }
};

using value_decoder = outcome (*)(option& opt);

// The steps every printer shares: the header checks, the option's line, the
// value by type, the raw value dumps, and the bytes to advance.
unsigned option_print(dissector_options* o, const uint8_t* p, unsigned packet_length,
                      const char* marker, const char* name_of(uint8_t type),
                      value_decoder decode, bool lcp) {
    if (packet_length < 2) return 0;
    reader r(o, p);
    fixed_view<2> h(nullptr);
    if (!r.view(h)) {
        trunc(o, marker);
        return 0;
    }
    const uint8_t type = h.u8<0>(), length = h.u8<1>();
    if (packet_length < length) return 0;
    if (lcp && type >= lcp_option_count) {
        ns_print(o, "\n\tunknown LCP option 0x%02x", type);
        return length < 2 ? 0 : length;
    }
    if (length < 2) {
        ns_print(o, "\n\t  %s Option (0x%02x), length %u (length bogus, should be >= 2)",
                 name_of(type), type, length);
        return 0;
    }
    ns_print(o, "\n\t  %s Option (0x%02x), length %u", name_of(type), type, length);
    option opt{o, p, r, type, length, marker, 0};
    const outcome result = decode(opt);
    if (result == outcome::stop) return opt.advance;
    if (o->verbosity > 1 || (o->verbosity == 1 && result == outcome::undecoded))
        print_unknown_data(o, r.pos(), "\n\t    ", length - 2);
    return length;
}

const char* lcp_name(uint8_t type) { return lcp_option_names[type]; }
const char* ipcp_name(uint8_t type) { return code_to_name(ipcp_option_names, "unknown", type); }
const char* ip6cp_name(uint8_t type) { return code_to_name(ip6cp_option_names, "unknown", type); }
const char* ccp_name(uint8_t type) { return code_to_name(ccp_option_names, "Unknown", type); }
const char* bacp_name(uint8_t type) { return code_to_name(bacp_option_names, "Unknown", type); }

outcome lcp_value(option& opt) {
    dissector_options* o = opt.o;
    reader& r = opt.r;
    const unsigned n = opt.length;
    uint8_t b8 = 0;
    uint16_t b16 = 0;
    uint32_t b32 = 0;
    switch (opt.type) {
    case 0:  // Vendor-Extension (RFC 2153)
        if (n < 6) return opt.bogus(">=", 6, n);
        if (!r.be_u24(b32)) return opt.cut();
        ns_print(o, ": Vendor: %s (%u)", code_to_name(oui_names, "Unknown", b32), b32);
        return outcome::decoded;
    case 1:  // Maximum-Receive-Unit
        if (n != 4) return opt.bogus("=", 4, n);
        if (!r.be_u16(b16)) return opt.cut();
        ns_print(o, ": %u", b16);
        return outcome::decoded;
    case 2:  // Async-Control-Character-Map (RFC 1662)
        if (n != 6) return opt.bogus("=", 6, n);
        if (!r.be_u32(b32)) return opt.cut();
        ns_print(o, ": 0x%08x", b32);
        return outcome::decoded;
    case 3: {  // Authentication-Protocol
        if (n < 4) return opt.bogus(">=", 4, n);
        if (!r.be_u16(b16)) return opt.cut();
        ns_print(o, ": %s", code_to_name(ppp_protocol_names, "unknown (0x%04x)", b16));
        switch (b16) {
        case proto_chap:
            // The CHAP algorithm follows when the option holds it.
            if (n < 5) break;
            if (!r.u8(b8)) return opt.cut();
            ns_print(o, ", %s", code_to_name(lcp_auth_alg_names, "Unknown Auth Alg %u", b8));
            break;
        case proto_pap:
        case proto_eap:
        case proto_spap:
        case proto_old_spap:
            break;
        default:
            print_unknown_data(o, opt.start, "\n\t", int(n));
            break;
        }
        return outcome::decoded;
    }
    case 4:  // Quality-Protocol
        if (n < 4) return opt.bogus(">=", 4, 0);
        if (!r.be_u16(b16)) return opt.cut();
        ns_print(o, b16 == proto_lqr ? ": LQR" : ": unknown");
        return outcome::decoded;
    case 5:  // Magic-Number
        if (n != 6) return opt.bogus("=", 6, 0);
        if (!r.be_u32(b32)) return opt.cut();
        ns_print(o, ": 0x%08x", b32);
        return outcome::decoded;
    case 7:  // Protocol-Field-Compression
    case 8:  // Address-and-Control-Field-Compression
        return outcome::decoded;
    case 13:  // Callback (RFC 1570)
        if (n < 3) return opt.bogus(">=", 3, 0);
        if (!r.u8(b8)) return opt.cut();
        ns_print(o, ": Callback Operation %s (%u)", code_to_name(lcp_callback_names, "Unknown", b8),
                 b8);
        return outcome::decoded;
    case 17:  // Multilink MRRU (RFC 1990)
        if (n != 4) return opt.bogus("=", 4, 0);
        if (!r.be_u16(b16)) return opt.cut();
        ns_print(o, ": %u", b16);
        return outcome::decoded;
    case 19: {  // Multilink Endpoint Discriminator (RFC 1990)
        if (n < 3) return opt.bogus(">=", 3, 0);
        if (!r.u8(b8)) return opt.cut();
        const uint8_t* address = nullptr;
        switch (b8) {
        case 0: ns_print(o, ": Null"); break;
        case 1: ns_print(o, ": Local"); break;
        case 2:
            if (n != 7) return opt.bogus("=", 7, 0);
            if (!r.bytes(4, address)) return opt.cut();
            ns_print(o, ": IPv4 %s", getname(o, address));
            break;
        case 3:
            if (n != 9) return opt.bogus("=", 9, 0);
            if (!r.bytes(6, address)) return opt.cut();
            ns_print(o, ": MAC %s", etheraddr_string(o, address));
            break;
        case 4: ns_print(o, ": Magic-Num-Block"); break;
        case 5: ns_print(o, ": PSNDN"); break;
        default: ns_print(o, ": Unknown class %u", b8); break;
        }
        return outcome::decoded;
    }
    case 23:  // Link Discriminator (RFC 2125)
        if (n != 4) return opt.bogus("=", 4, 0);
        if (!r.be_u16(b16)) return opt.cut();
        ns_print(o, ": 0x%04x", b16);
        return outcome::decoded;
    default:
        return outcome::undecoded;
    }
}

outcome ipcp_value(option& opt) {
    dissector_options* o = opt.o;
    reader& r = opt.r;
    const unsigned n = opt.length;
    const uint8_t* address = nullptr;
    const uint8_t* second = nullptr;
    switch (opt.type) {
    case 1:  // IP-Addresses (RFC 1172, deprecated)
        if (n != 10) return opt.bogus("=", 10, n);
        if (!r.bytes(4, address) || !r.bytes(4, second)) return opt.cut();
        ns_print(o, ": src %s", getname(o, address));
        ns_print(o, ", dst %s", getname(o, second));
        return outcome::decoded;
    case 2: {  // IP-Compression-Protocol
        if (n < 4) return opt.bogus(">=", 4, 0);
        uint16_t protocol = 0;
        if (!r.be_u16(protocol)) return opt.cut();
        ns_print(o, ": %s (0x%02x):", code_to_name(ipcp_compression_names, "Unknown", protocol),
                 protocol);
        if (protocol != ipcp_iphc) return outcome::decoded;
        // IP header compression (RFC 3544 section 2.1).
        if (n < iphc_fixed_length) return opt.bogus(">=", iphc_fixed_length, 0);
        fixed_view<10> iphc(nullptr);
        if (!r.view(iphc)) return opt.cut();
        ns_print(o, "\n\t    TCP Space %u, non-TCP Space %u, maxPeriod %u, maxTime %u, maxHdr %u",
                 iphc.be_u16<0>(), iphc.be_u16<2>(), iphc.be_u16<4>(), iphc.be_u16<6>(),
                 iphc.be_u16<8>());
        if (n > iphc_fixed_length) {
            unsigned left = n - iphc_fixed_length;
            ns_print(o, "\n\t      Suboptions, length %u", left);
            while (left >= 2) {
                fixed_view<2> sub(nullptr);
                if (!r.view(sub)) return opt.cut();
                const uint8_t sub_type = sub.u8<0>(), sub_length = sub.u8<1>();
                if (sub_type == 0 || sub_length == 0) break;
                ns_print(o, "\n\t\t%s Suboption #%u, length %u",
                         code_to_name(ipcp_iphc_suboption_names, "Unknown", sub_type), sub_type,
                         sub_length);
                if (sub_length >= left) break;
                left -= sub_length;
                if (sub_length > 2 && !r.skip(sub_length - 2u)) return opt.cut();
            }
        }
        return outcome::decoded;
    }
    case 3:     // IP-Address
    case 4:     // Mobile-IPv4 home address (RFC 2290)
    case 0x81:  // DNS and NBNS servers (RFC 1877)
    case 0x82:
    case 0x83:
    case 0x84:
        if (n != 6) return opt.bogus("=", 6, 0);
        if (!r.bytes(4, address)) return opt.cut();
        ns_print(o, ": %s", getname(o, address));
        return outcome::decoded;
    default:
        return outcome::undecoded;
    }
}

outcome ip6cp_value(option& opt) {
    if (opt.type != 1) return outcome::undecoded;  // Interface-Identifier
    if (opt.length != 10) return opt.bogus("=", 10, opt.length);
    fixed_view<8> id(nullptr);
    if (!opt.r.view(id)) return opt.cut();
    ns_print(opt.o, ": %04x:%04x:%04x:%04x", id.be_u16<0>(), id.be_u16<2>(), id.be_u16<4>(),
             id.be_u16<6>());
    return outcome::decoded;
}

outcome ccp_value(option& opt) {
    dissector_options* o = opt.o;
    const unsigned n = opt.length;
    uint8_t b8 = 0;
    fixed_view<2> two(nullptr);
    switch (opt.type) {
    case 0x15:  // BSD-Compress (RFC 1977)
        if (n < 3) return opt.bogus(">=", 3, n);
        if (!opt.r.u8(b8)) return opt.cut();
        ns_print(o, ": Version: %u, Dictionary Bits: %u", b8 >> 5u, b8 & 0x1fu);
        return outcome::decoded;
    case 0x18:  // Magnalink variable resource compression (RFC 1975)
        if (n < 4) return opt.bogus(">=", 4, n);
        if (!opt.r.view(two)) return opt.cut();
        ns_print(o, ": Features: %u, PxP: %s, History: %u, #CTX-ID: %u", two.u8<0>() >> 6u,
                 (two.u8<0>() & 0x20) ? "Enabled" : "Disabled", two.u8<0>() & 0x1fu, two.u8<1>());
        return outcome::decoded;
    case 0x1a:  // Deflate (RFC 1979)
        if (n < 4) return opt.bogus(">=", 4, n);
        if (!opt.r.view(two)) return opt.cut();
        ns_print(o, ": Window: %uK, Method: %s (0x%x), MBZ: %u, CHK: %u", two.u8<0>() >> 4u,
                 (two.u8<0>() & 0x0f) == 8 ? "zlib" : "unkown", two.u8<0>() & 0x0fu,
                 two.u8<1>() >> 2u, two.u8<1>() & 0x03u);
        return outcome::decoded;
    default:
        return outcome::undecoded;
    }
}

outcome bacp_value(option& opt) {
    if (opt.type != 1) return outcome::undecoded;  // Favored-Peer
    if (opt.length != 6) return opt.bogus("=", 6, opt.length);
    uint32_t magic = 0;
    if (!opt.r.be_u32(magic)) return opt.cut();
    ns_print(opt.o, ": Magic-Num 0x%08x", magic);
    return outcome::decoded;
}

}  // namespace

unsigned lcp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length) {
    return option_print(o, p, packet_length, "lcp", lcp_name, lcp_value, true);
}

unsigned ipcp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length) {
    return option_print(o, p, packet_length, "ipcp", ipcp_name, ipcp_value, false);
}

unsigned ip6cp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length) {
    return option_print(o, p, packet_length, "ip6cp", ip6cp_name, ip6cp_value, false);
}

unsigned ccp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length) {
    return option_print(o, p, packet_length, "ccp", ccp_name, ccp_value, false);
}

unsigned bacp_option_print(dissector_options* o, const uint8_t* p, unsigned packet_length) {
    return option_print(o, p, packet_length, "bacp", bacp_name, bacp_value, false);
}

}  // namespace netsift
