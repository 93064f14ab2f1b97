// BOOTP (RFC 951) and, in its vendor area, the DHCP and BOOTP-extension
// options of RFC 1048 and RFC 2132 and their successors, or the old CMU
// vendor fields. The options are driven by one table whose names carry a
// one-letter value format; a handful of options have printers of their own.
#include <climits>

#include "core/option_walker.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/application.h"
#include "names/names.h"

namespace netsift {

const code_name bootp_op_names[] = {{1, "Request"}, {2, "Reply"}, {0, nullptr}};

const code_name bootp_flag_names[] = {{0x8000, "Broadcast"}, {0, nullptr}};

const code_name dhcp_message_type_names[] = {
    {1, "Discover"}, {2, "Offer"},   {3, "Request"}, {4, "Decline"}, {5, "ACK"},
    {6, "NACK"},     {7, "Release"}, {8, "Inform"},  {0, nullptr},
};

const code_name netbios_node_names[] = {
    {1, "b-node"}, {2, "p-node"}, {4, "m-node"}, {8, "h-node"}, {0, nullptr},
};

const code_name overload_names[] = {
    {1, "file"},
    {2, "sname"},
    {3, "file+sname"},
    {0, nullptr},
};

const code_name client_id_hw_type_names[] = {
    {1, "ether"},  {6, "ieee802"},   {7, "arcnet"}, {15, "frelay"},
    {23, "strip"}, {24, "ieee1394"}, {0, nullptr},
};

const code_name agent_suboption_names[] = {
    {1, "Circuit-ID"},
    {2, "Remote-ID"},
    {6, "Subscriber-ID"},
    {0, nullptr},
};

// Codes of the extended option space (tags 126 and 127); none is assigned,
// so every lookup takes the fallback.
const code_name bootp_extended_option_names[] = {{0, nullptr}};

// The first character of each name is the value format, not printed:
//   ' ' none, 'i' IPv4 addresses, 'L' signed 32-bit, 'a' text,
//   's' unsigned 16-bit, 'B' booleans, 'p' address pairs, 'b' bytes,
//   'l' unsigned 32-bit, '$' a printer of its own.
const code_name bootp_option_names[] = {
    {0, " PAD"},
    {1, "iSubnet-Mask"},
    {2, "LTime-Zone"},
    {3, "iDefault-Gateway"},
    {4, "iTime-Server"},
    {5, "iIEN-Name-Server"},
    {6, "iDomain-Name-Server"},
    {7, "iLOG"},
    {8, "iCS"},
    {9, "iLPR-Server"},
    {10, "iIM"},
    {11, "iRL"},
    {12, "aHostname"},
    {13, "sBS"},
    {14, "aDP"},
    {15, "aDomain-Name"},
    {16, "iSS"},
    {17, "aRP"},
    {18, "aEP"},
    {19, "BIPF"},
    {20, "BSRT"},
    {21, "pPF"},
    {22, "sRSZ"},
    {23, "bTTL"},
    {24, "lMTU-Timeout"},
    {25, "sMTU-Table"},
    {26, "sMTU"},
    {27, "BLSN"},
    {28, "iBR"},
    {29, "BMD"},
    {30, "BMS"},
    {31, "BRouter-Discovery"},
    {32, "iRSA"},
    {33, "pStatic-Route"},
    {34, "BUT"},
    {35, "lAT"},
    {36, "BIE"},
    {37, "bTT"},
    {38, "lKI"},
    {39, "BKG"},
    {40, "aYD"},
    {41, "iYS"},
    {42, "iNTP"},
    {43, "bVendor-Option"},
    {44, "iNetbios-Name-Server"},
    {45, "iWDD"},
    {46, "$Netbios-Node"},
    {47, "aNetbios-Scope"},
    {48, "iXFS"},
    {49, "iXDM"},
    {50, "iRequested-IP"},
    {51, "lLease-Time"},
    {52, "$OO"},
    {53, " DHCP-Message"},
    {54, "iServer-ID"},
    {55, "bParameter-Request"},
    {56, "aMSG"},
    {57, "sMSZ"},
    {58, "lRN"},
    {59, "lRB"},
    {60, "aVendor-Class"},
    {61, "$Client-ID"},
    {64, "sN+D"},
    {65, "iN+S"},
    {66, "aTFTP"},
    {67, "aBF"},
    {68, "iMH"},
    {69, "iSMTP"},
    {70, "iPOP3"},
    {71, "iNNTP"},
    {72, "iWWW"},
    {73, "iFG"},
    {74, "iIRC"},
    {75, "iSTS"},
    {76, "iSTDA"},
    {77, "$User-Class"},
    {78, "bSLP-DA"},
    {79, "bSLP-SCOPE"},
    {80, "aSLP-NA"},
    {81, "$FQDN"},
    {82, "$Agent-Information"},
    {83, "bARMT"},
    {84, "bAMSK"},
    {88, "aTZSTR"},
    {89, "bFQDNS"},
    {90, "bAUTH"},
    {91, "iVINES"},
    {92, "sRANK"},
    {93, "sARCH"},
    {94, "bNDI"},
    {95, "aLDAP"},
    {96, "i6o4"},
    {97, "bGUID"},
    {98, "aUAP"},
    {100, "aPRTR"},
    {101, "bMDHCP"},
    {110, "bIPX"},
    {112, "iNI"},
    {113, "aNITAG"},
    {114, "aURL"},
    {115, "bFAIL"},
    {116, "BNOAUTO"},
    {117, "sNSSEARCH"},
    {118, "iSUBNET"},
    {121, "$Classless-Static-Route"},
    {150, "iTFTP-Server-Address"},
    {249, "$Classless-Static-Route-Microsoft"},
    {255, " END"},
    {0, nullptr},
};

namespace {

constexpr uint8_t op_request = 1;
constexpr uint8_t htype_ethernet = 1;
constexpr uint8_t ethernet_address_length = 6;

// Offsets of the fixed header (RFC 951).
constexpr size_t off_chaddr = 28;
constexpr size_t off_sname = 44, sname_size = 64;
constexpr size_t off_file = 108, file_size = 128;
constexpr size_t off_vendor = 236;
constexpr size_t off_options = 240;

constexpr uint32_t magic_rfc1048 = 0x63825363;  // 99.130.83.99 (RFC 1048)
constexpr uint32_t magic_cmu = 0x434d5500;      // "CMU\0"

enum : uint8_t {
    TAG_PAD = 0,
    TAG_NETBIOS_NODE = 46,
    TAG_OPT_OVERLOAD = 52,
    TAG_DHCP_MESSAGE = 53,
    TAG_PARM_REQUEST = 55,
    TAG_CLIENT_ID = 61,
    TAG_USER_CLASS = 77,
    TAG_CLIENT_FQDN = 81,
    TAG_AGENT_CIRCUIT = 82,
    TAG_CLASSLESS_STATIC_RT = 121,
    TAG_EXTENDED_REQUEST = 126,
    TAG_EXTENDED_OPTION = 127,
    TAG_CLASSLESS_STA_RT_MS = 249,
    TAG_END = 255,
};

// Pad and end are single bytes; every other option gives its data length.
constexpr option_format bootp_option_format{option_length_rule::after_length, TAG_PAD, TAG_END};

// Relay agent sub-options whose value is text (RFC 3046, RFC 3993).
constexpr uint8_t agent_circuit_id = 1, agent_remote_id = 2, agent_subscriber_id = 6;

void header_trunc(dissector_options* o) {
    ns_print(o, " [|bootp]");
}
void option_trunc(dissector_options* o) {
    ns_print(o, "|[rfc1048]");
}
void trailing_data(dissector_options* o, unsigned n) {
    ns_print(o, "\n\t  trailing data length %u", n);
}

// Prints a quoted text of n bytes; false when the capture ended inside it.
bool quoted(dissector_options* o, byte_view text) {
    ns_print(o, "\"");
    const int cut = print_escaped_n(o, text.data(), unsigned(text.size()), o->snap_end);
    ns_print(o, "\"");
    return cut == 0;
}

// The option printers below get the option's value as a byte_view, taken
// after rfc1048_print found the whole option captured.

// Netbios-Node (RFC 2132 8.7) and Option-Overload (9.3): one code byte.
void code_byte_print(dissector_options* o, const code_name* names, byte_view data) {
    const unsigned len = unsigned(data.size());
    if (len < 1) {
        ns_print(o, "ERROR: length < 1 bytes");
        return;
    }
    ns_print(o, "%s", code_to_name(names, "#%d", data.u8(0)));
    if (len > 1) trailing_data(o, len - 1);
}

// Client identifier (RFC 2132 9.14): a hardware type and address, or with
// type 0 an opaque name, commonly text.
void client_id_print(dissector_options* o, byte_view data) {
    const unsigned len = unsigned(data.size());
    if (len < 1) {
        ns_print(o, "ERROR: length < 1 bytes");
        return;
    }
    if (data.u8(0) == 0) {
        quoted(o, data.sub(1));
        return;
    }
    ns_print(o, "%s ", code_to_name(client_id_hw_type_names, "hardware-type %u,", data.u8(0)));
    for (unsigned i = 1; i < len; i++) ns_print(o, i > 1 ? ":%02x" : "%02x", data.u8(i));
}

// User class (RFC 3004): instances, each a length byte and its data.
void user_class_print(dissector_options* o, byte_view data) {
    const unsigned len = unsigned(data.size());
    if (len < 2) {
        ns_print(o, "ERROR: length < 2 bytes");
        return;
    }
    reader d(data.data(), data.data() + data.size());
    for (unsigned instance = 1; !d.empty(); instance++) {
        ns_print(o, "\n\t      instance#%u: ", instance);
        uint8_t n;
        byte_view text;
        if (!d.u8(n)) return;
        if (n == 0) {
            ns_print(o, "ERROR: suboption length must be non-zero");
            return;
        }
        if (!d.view_bytes(n, text)) {
            ns_print(o, "ERROR: invalid option");
            return;
        }
        quoted(o, text);
        ns_print(o, ", length %d", n);
    }
}

// Client FQDN (RFC 4702): flags, two rcode bytes, then the name.
void client_fqdn_print(dissector_options* o, byte_view data) {
    const unsigned len = unsigned(data.size());
    if (len < 3) {
        ns_print(o, "ERROR: length < 3 bytes");
        return;
    }
    const uint8_t flags = data.u8(0);
    if (flags != 0) {
        static const struct {
            uint8_t bit;
            char letter;
        } flag_letters[] = {{1, 'S'}, {2, 'O'}, {4, 'E'}, {8, 'N'}};
        char letters[sizeof flag_letters + 1];
        size_t used = 0;
        for (const auto& f : flag_letters)
            if (flags & f.bit) letters[used++] = f.letter;
        letters[used] = '\0';
        ns_print(o, "[%s] ", letters);
    }
    if (data.u8(1) != 0 || data.u8(2) != 0) ns_print(o, "%u/%u ", data.u8(1), data.u8(2));
    quoted(o, data.sub(3));
}

// Relay agent information (RFC 3046): type-length-value sub-options.
// Returns false when the capture ended inside a text sub-option.
bool agent_information_print(dissector_options* o, byte_view data) {
    reader d(data.data(), data.data() + data.size());
    while (d.remaining() >= 2) {
        uint8_t type, n;
        if (!d.u8(type) || !d.u8(n)) break;
        const char* name = code_to_name(agent_suboption_names, "Unknown", type);
        if (n > d.remaining()) {
            ns_print(o, "\n\t      %s SubOption %u, length %u: length goes past end of option",
                     name, type, n);
            return true;
        }
        ns_print(o, "\n\t      %s SubOption %u, length %u: ", name, type, n);
        byte_view value;
        if (!d.view_bytes(n, value)) break;
        if (type == agent_circuit_id || type == agent_remote_id || type == agent_subscriber_id) {
            if (print_escaped_n(o, value.data(), n, o->snap_end) != 0) {
                option_trunc(o);
                return false;
            }
        } else {
            print_unknown_data(o, value.data(), "\n\t\t", n);
        }
    }
    if (d.remaining() == 1) trailing_data(o, 1);
    return true;
}

// Classless static routes (RFC 3442; 249 is the same option under the
// number Microsoft used first): a mask width, the significant bytes of the
// destination and the router, repeated.
void classless_routes_print(dissector_options* o, byte_view data) {
    const unsigned len = unsigned(data.size());
    if (len < 5) {
        ns_print(o, "ERROR: length < 5 bytes");
        return;
    }
    reader d(data.data(), data.data() + data.size());
    while (!d.empty()) {
        uint8_t width;
        if (!d.u8(width)) return;
        if (width > 32) {
            ns_print(o, "[ERROR: Mask width (%d) > 32]", width);
            return;
        }
        const unsigned significant = (width + 7u) / 8u;
        const unsigned remaining = unsigned(d.remaining());
        byte_view destination;
        fixed_view<4> router(nullptr);
        if (remaining < significant + 4 || !d.view_bytes(significant, destination) ||
            !d.view(router)) {
            ns_print(o, "[ERROR: Remaining length (%u) < %u bytes]", remaining, significant + 4);
            return;
        }
        ns_print(o, "(");
        if (width == 0) {
            ns_print(o, "default");
        } else {
            for (unsigned i = 0; i < significant; i++)
                ns_print(o, i ? ".%d" : "%d", destination.u8(i));
            for (unsigned i = significant; i < 4; i++) ns_print(o, ".0");
            ns_print(o, "/%d", width);
        }
        ns_print(o, ":%s)", getname(o, router.at<0, 4>()));
        if (!d.empty()) ns_print(o, ",");
    }
}

// Options with a printer of their own; false ends the option walk.
bool special_option_print(dissector_options* o, uint8_t tag, byte_view data) {
    const unsigned len = unsigned(data.size());
    switch (tag) {
        case TAG_NETBIOS_NODE:
            code_byte_print(o, netbios_node_names, data);
            return true;
        case TAG_OPT_OVERLOAD:
            code_byte_print(o, overload_names, data);
            return true;
        case TAG_CLIENT_ID:
            client_id_print(o, data);
            return true;
        case TAG_USER_CLASS:
            user_class_print(o, data);
            return true;
        case TAG_CLIENT_FQDN:
            client_fqdn_print(o, data);
            return true;
        case TAG_AGENT_CIRCUIT:
            return agent_information_print(o, data);
        case TAG_CLASSLESS_STATIC_RT:
        case TAG_CLASSLESS_STA_RT_MS:
            classless_routes_print(o, data);
            return true;
        default:
            ns_print(o, "[unknown special tag %u, size %u]", tag, len);
            return true;
    }
}

// Values made of fixed-size units, comma-separated; the bytes after the last
// whole unit are reported, not decoded.
void unit_values_print(dissector_options* o, char format, byte_view data) {
    const unsigned len = unsigned(data.size());
    const unsigned unit = format == 's' ? 2 : format == 'p' ? 8 : 4;
    unsigned off = 0;
    for (; unit <= len - off; off += unit) {
        if (off) ns_print(o, ",");
        // SAFETY: unit <= len - off, so the unit's bytes lie inside data.
        switch (format) {
            case 'L':
                ns_print(o, "%d", int32_t(data.be_u32(off)));
                break;
            case 'l':
                ns_print(o, "%u", data.be_u32(off));
                break;
            case 'i':
                ns_print(o, "%s", getname(o, data.at(off, 4)));
                break;
            case 'p':
                ns_print(o, "(%s:", getname(o, data.at(off, 4)));
                ns_print(o, "%s)", getname(o, data.at(off + 4, 4)));
                break;
            default:  // 's'
                ns_print(o, "%u", data.be_u16(off));
                break;
        }
    }
    if (off < len) trailing_data(o, len - off);
}

// Prints one option's value by its format letter; false ends the walk.
bool option_value_print(dissector_options* o, uint8_t tag, char format, byte_view data) {
    const unsigned len = unsigned(data.size());
    if (format == '?') format = (len & 1) ? 'b' : (len % 4 == 0) ? 'l' : 's';
    switch (format) {
        case 'a':
            if (!quoted(o, data)) {
                option_trunc(o);
                return false;
            }
            return true;
        case 'B':
            for (unsigned i = 0; i < len; i++) {
                if (i) ns_print(o, ",");
                if (data.u8(i) <= 1)
                    ns_print(o, "%c", data.u8(i) ? 'Y' : 'N');
                else
                    ns_print(o, "%u?", data.u8(i));
            }
            return true;
        case 'L':
        case 'l':
        case 'i':
        case 'p':
        case 's':
            unit_values_print(o, format, data);
            return true;
        case '$':
            return special_option_print(o, tag, data);
        default:
            for (unsigned i = 0; i < len; i++) ns_print(o, i ? ".%u" : "%u", data.u8(i));
            return true;
    }
}

// The RFC 1048 option list, walked as far as the capture goes: pad and end
// are single bytes, every other option gives the length of its data.
void rfc1048_print(dissector_options* o, const uint8_t* options) {
    option_walker walk(o, options, UINT_MAX, bootp_option_format);
    for (;;) {
        option_item opt;
        if (walk.kind(opt) != option_status::ok) return;
        const uint8_t tag = opt.kind;
        if (tag == TAG_PAD && o->verbosity <= 2) {
            walk.advance(opt);
            continue;
        }
        if (tag == TAG_END && o->verbosity <= 2) return;

        const char* name;
        unsigned code = tag;
        if (tag == TAG_EXTENDED_OPTION) {
            // The extended code is the first two data bytes (after the length).
            uint16_t extended;
            if (!reader(o, opt.start + 2).peek_be16(extended)) return option_trunc(o);
            code = extended;
            name = code_to_name(bootp_extended_option_names, "?xT%u", code);
        } else {
            name = code_to_name(bootp_option_names, "?T%u", tag);
        }
        const char format = name[0];

        if (walk.length(opt) != option_status::ok) return option_trunc(o);
        const uint8_t len = opt.length_byte;
        ns_print(o, "\n\t    %s Option %u, length %u%s", name + 1, code, len, len ? ": " : "");
        walk.advance(opt);

        if (tag == TAG_PAD) {
            unsigned count = 1;
            option_item next;
            while (walk.kind(next) == option_status::ok && next.kind == TAG_PAD) {
                walk.advance(next);
                count++;
            }
            if (count > 1) ns_print(o, ", occurs %u", count);
            continue;
        }

        if (!opt.whole()) {
            ns_print(o, "[|rfc1048 %u]", len);
            return;
        }
        const byte_view data = opt.value.rest();

        if (tag == TAG_EXTENDED_REQUEST) {
            // RFC 2132 never filled this in; pairs of extended codes. An odd
            // last byte is left to be read as the next tag.
            for (unsigned i = 0; i + 1 < len; i += 2)
                ns_print(
                    o, "%s%s", i ? "+" : "",
                    code_to_name(bootp_extended_option_names, "?xT%u", data.be_u16(i)) + 1);
            if (len & 1) walk = option_walker(o, opt.start + 1 + len, UINT_MAX, bootp_option_format);
            continue;
        }

        if (tag == TAG_DHCP_MESSAGE && len == 1) {
            ns_print(o, "%s", code_to_name(dhcp_message_type_names, "Unknown (%u)", data.u8(0)));
            continue;
        }
        if (tag == TAG_PARM_REQUEST) {
            for (unsigned i = 0; i < len; i++)
                ns_print(o, "%s%s", i % 4 == 0 ? "\n\t      " : ", ",
                         code_to_name(bootp_option_names, "?Option %u", data.u8(i)) + 1);
            continue;
        }
        if (!option_value_print(o, tag, format, data)) return;
    }
}

// The CMU vendor area: flags, then fixed address fields.
void cmu_print(dissector_options* o, const uint8_t* bootp) {
    ns_print(o, " vend-cmu");
    uint32_t flags;
    if (!reader(o, bootp + off_options).be_u32(flags)) return header_trunc(o);
    constexpr uint32_t subnet_mask_valid = 1;
    if (flags & ~subnet_mask_valid) ns_print(o, " F:0x%x", flags);
    const struct {
        size_t offset;
        const char* label;
    } fields[] = {
        {248, "DG"},   {244, (flags & subnet_mask_valid) ? "SM" : "SM*"},
        {252, "NS1"},  {256, "NS2"},
        {260, "IEN1"}, {264, "IEN2"},
        {268, "TS1"},  {272, "TS2"},
    };
    for (const auto& f : fields) {
        fixed_view<4> a(nullptr);
        if (!reader(o, bootp + f.offset).view(a)) return header_trunc(o);
        if (a.be_u32<0>() != 0) ns_print(o, " %s:%s", f.label, getname(o, a.at<0, 4>()));
    }
}

// Prints sname or file, a NUL-terminated text in a fixed-size field; false
// when the capture ended before or inside it.
bool header_text_print(dissector_options* o, const char* label, const uint8_t* field,
                       unsigned size) {
    uint8_t first;
    if (!reader(o, field).peek_u8(first)) {
        header_trunc(o);
        return false;
    }
    if (first == 0) return true;
    ns_print(o, "\n\t  %s \"", label);
    // Bounded by the field as well as the capture: a field with no NUL must
    // not run on into the next one.
    if (print_escaped_zp(o, field, size, o->snap_end) != 0) {
        ns_print(o, "\"[|bootp]");
        return false;
    }
    ns_print(o, "\"");
    return true;
}

}  // namespace

void bootp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    uint8_t op, htype, hlen;
    if (!r.u8(op)) return header_trunc(o);
    ns_print(o, "BOOTP/DHCP, %s", code_to_name(bootp_op_names, "unknown (0x%02x)", op));
    if (!r.u8(htype) || !r.u8(hlen)) return header_trunc(o);
    const bool ethernet_chaddr = htype == htype_ethernet && hlen == ethernet_address_length;
    fixed_view<ethernet_address_length> chaddr(nullptr);
    const bool chaddr_captured = reader(o, p + off_chaddr).view(chaddr);
    if (ethernet_chaddr && op == op_request) {
        if (!chaddr_captured) return header_trunc(o);
        ns_print(o, " from %s", etheraddr_string(o, chaddr.data()));
    }
    ns_print(o, ", length %u", length);
    if (o->verbosity < 1) return;

    if (htype != htype_ethernet) ns_print(o, ", htype %d", htype);
    if (htype != htype_ethernet || hlen != ethernet_address_length) ns_print(o, ", hlen %d", hlen);
    uint8_t hops;
    if (!r.u8(hops)) return header_trunc(o);
    if (hops != 0) ns_print(o, ", hops %d", hops);
    uint32_t xid;
    if (!r.be_u32(xid)) return header_trunc(o);
    if (xid != 0) ns_print(o, ", xid 0x%x", xid);
    uint16_t secs, flags;
    if (!r.be_u16(secs)) return header_trunc(o);
    if (secs != 0) ns_print(o, ", secs %d", secs);
    if (!r.be_u16(flags)) return header_trunc(o);
    ns_print(o, ", Flags [%s]", bits_to_names(bootp_flag_names, "none", flags));
    if (o->verbosity > 1) ns_print(o, " (0x%04x)", flags);

    static const char* const address_labels[] = {"Client-IP", "Your-IP", "Server-IP", "Gateway-IP"};
    for (const char* label : address_labels) {
        fixed_view<4> address(nullptr);
        if (!r.view(address)) return header_trunc(o);
        if (address.be_u32<0>() != 0)
            ns_print(o, "\n\t  %s %s", label, getname(o, address.at<0, 4>()));
    }

    if (ethernet_chaddr) {
        if (!chaddr_captured) return header_trunc(o);
        ns_print(o, "\n\t  Client-Ethernet-Address %s", etheraddr_string(o, chaddr.data()));
    }

    if (!header_text_print(o, "sname", p + off_sname, sname_size)) return;
    if (!header_text_print(o, "file", p + off_file, file_size)) return;

    uint32_t magic;
    if (!reader(o, p + off_vendor).be_u32(magic)) return header_trunc(o);
    if (magic == magic_rfc1048) {
        ns_print(o, "\n\t  Vendor-rfc1048 Extensions");
        ns_print(o, "\n\t    Magic Cookie 0x%08x", magic);
        rfc1048_print(o, p + off_options);
    } else if (magic == magic_cmu) {
        cmu_print(o, p);
    } else if (magic != 0) {
        ns_print(o, "\n\t  Vendor-#0x%x", magic);
    }
}

}  // namespace netsift
