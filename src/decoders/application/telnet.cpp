// Telnet (RFC 854) on TCP port 23: the IAC commands and the option
// negotiation of RFC 855, with the sub-negotiations of the option RFCs
// (1091 terminal type, 1073 window size, 1079 terminal speed, 1096 X display
// location, 1372 flow control, 1184 linemode, 1572 and 1408 environment,
// 859 status, 2941 authentication, 2946 encryption). Data bytes between the
// commands are counted, and shown at -v.
#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"

namespace netsift {
namespace {

constexpr uint8_t iac = 255, sb = 250, se = 240;

constexpr code_name command_names[] = {
    {240, "SE"},   {241, "NOP"}, {242, "DM"},   {243, "BRK"}, {244, "IP"},  {245, "AO"},
    {246, "AYT"},  {247, "EC"},  {248, "EL"},   {249, "GA"},  {250, "SB"},  {251, "WILL"},
    {252, "WONT"}, {253, "DO"},  {254, "DONT"}, {255, "IAC"}, {0, nullptr},
};

// The IANA registry of telnet options.
constexpr code_name option_names[] = {
    {0, "BINARY"},
    {1, "ECHO"},
    {2, "RCP"},
    {3, "SGA"},
    {4, "NAMS"},
    {5, "STATUS"},
    {6, "TM"},
    {7, "RCTE"},
    {8, "NAOL"},
    {9, "NAOP"},
    {10, "NAOCRD"},
    {11, "NAOHTS"},
    {12, "NAOHTD"},
    {13, "NAOFFD"},
    {14, "NAOVTS"},
    {15, "NAOVTD"},
    {16, "NAOLFD"},
    {17, "EXTEND-ASCII"},
    {18, "LOGOUT"},
    {19, "BM"},
    {20, "DET"},
    {21, "SUPDUP"},
    {22, "SUPDUP-OUTPUT"},
    {23, "SEND-LOCATION"},
    {24, "TTYPE"},
    {25, "EOR"},
    {26, "TACACS-UID"},
    {27, "OUTPUT-MARKING"},
    {28, "TTYLOC"},
    {29, "3270-REGIME"},
    {30, "X.3-PAD"},
    {31, "NAWS"},
    {32, "TSPEED"},
    {33, "LFLOW"},
    {34, "LINEMODE"},
    {35, "XDISPLOC"},
    {36, "OLD-ENVIRON"},
    {37, "AUTHENTICATION"},
    {38, "ENCRYPT"},
    {39, "NEW-ENVIRON"},
    {40, "TN3270E"},
    {41, "XAUTH"},
    {42, "CHARSET"},
    {43, "RSP"},
    {44, "COM-PORT-OPTION"},
    {45, "SLE"},
    {46, "START-TLS"},
    {47, "KERMIT"},
    {48, "SEND-URL"},
    {49, "FORWARD-X"},
    {138, "PRAGMA-LOGON"},
    {139, "SSPI-LOGON"},
    {140, "PRAGMA-HEARTBEAT"},
    {255, "EXOPL"},
    {0, nullptr},
};

// The first byte of most sub-negotiations (TTYPE, TSPEED, XDISPLOC,
// environment, status).
constexpr code_name is_send_names[] = {
    {0, "IS"},
    {1, "SEND"},
    {2, "INFO"},
    {0, nullptr},
};
constexpr code_name environ_names[] = {
    {0, "VAR"}, {1, "VALUE"}, {2, "ESC"}, {3, "USERVAR"}, {0, nullptr},
};
constexpr code_name lflow_names[] = {
    {0, "OFF"}, {1, "ON"}, {2, "RESTART-ANY"}, {3, "RESTART-XON"}, {0, nullptr},
};
constexpr code_name linemode_names[] = {
    {1, "MODE"},   {2, "FORWARDMASK"}, {3, "SLC"},    {251, "WILL"},
    {252, "WONT"}, {253, "DO"},        {254, "DONT"}, {0, nullptr},
};
constexpr code_name linemode_mode_bits[] = {
    {1, "EDIT"}, {2, "TRAPSIG"}, {4, "MODE_ACK"}, {8, "SOFT_TAB"}, {16, "LIT_ECHO"}, {0, nullptr},
};
constexpr code_name auth_names[] = {
    {0, "IS"}, {1, "SEND"}, {2, "REPLY"}, {3, "NAME"}, {0, nullptr},
};
constexpr code_name encrypt_names[] = {
    {0, "IS"},        {1, "SUPPORT"},       {2, "REPLY"},       {3, "START"},
    {4, "END"},       {5, "REQUEST-START"}, {6, "REQUEST-END"}, {7, "ENC_KEYID"},
    {8, "DEC_KEYID"}, {0, nullptr},
};

// The sub-negotiation data, with doubled IACs already taken as one byte,
// is collected here so each option's form can be read from a plain view.
struct sub_data {
    uint8_t b[512];
    size_t n = 0;
    bool overflow = false;
};

void print_text(dissector_options* o, const byte_view& v, size_t from) {
    ns_print(o, " \"");
    if (from < v.size())
        print_escaped_n(o, v.at(from, v.size() - from), unsigned(v.size() - from),
                        v.data() + v.size());
    ns_print(o, "\"");
}

void print_hex_bytes(dissector_options* o, const byte_view& v, size_t from) {
    if (from < v.size()) ns_print(o, " ");
    for (size_t i = from; i < v.size(); i++) ns_print(o, "%02x", v.u8(i));
}

// The body of a sub-negotiation for option `opt`.
void print_sub(dissector_options* o, uint8_t opt, const byte_view& v) {
    if (v.empty()) return;
    const uint8_t first = v.u8(0);
    switch (opt) {
        case 24:  // TTYPE
        case 32:  // TSPEED
        case 35:  // XDISPLOC
            ns_print(o, " %s", code_to_name(is_send_names, "%u", first));
            if (first == 0) print_text(o, v, 1);
            return;
        case 31:  // NAWS: width and height
            if (v.size() != 4) break;
            ns_print(o, " %ux%u", v.be_u16(0), v.be_u16(2));
            return;
        case 33:  // LFLOW
            ns_print(o, " %s", code_to_name(lflow_names, "%u", first));
            return;
        case 36:    // OLD-ENVIRON
        case 39: {  // NEW-ENVIRON: IS/SEND/INFO, then VAR/VALUE items
            ns_print(o, " %s", code_to_name(is_send_names, "%u", first));
            size_t q = 1;
            while (q < v.size()) {
                ns_print(o, " %s", code_to_name(environ_names, "%u", v.u8(q)));
                size_t end = ++q;
                while (end < v.size() && v.u8(end) > 3) end++;
                if (end > q) print_text(o, byte_view(v.data(), end), q);
                q = end;
            }
            return;
        }
        case 34:  // LINEMODE
            ns_print(o, " %s", code_to_name(linemode_names, "%u", first));
            if (first == 1 && v.size() == 2) {
                ns_print(o, " [%s]", bits_to_names(linemode_mode_bits, "none", v.u8(1)));
                return;
            }
            if (first == 3) {  // SLC triplets: function, modifier, value
                for (size_t q = 1; q + 3 <= v.size(); q += 3)
                    ns_print(o, " %u/0x%02x/0x%02x", v.u8(q), v.u8(q + 1), v.u8(q + 2));
                return;
            }
            if (first >= 251) {
                ns_print(o, " %u", v.u8(1));
                return;
            }
            print_hex_bytes(o, v, 1);
            return;
        case 5:  // STATUS: IS followed by the negotiated state, or SEND
            ns_print(o, " %s", code_to_name(is_send_names, "%u", first));
            for (size_t q = 1; q + 2 <= v.size(); q += 2)
                ns_print(o, " %s %s", code_to_name(command_names, "%u", v.u8(q)),
                         code_to_name(option_names, "%u", v.u8(q + 1)));
            return;
        case 37:  // AUTHENTICATION: IS/SEND/REPLY/NAME, then type and modifier pairs
            ns_print(o, " %s", code_to_name(auth_names, "%u", first));
            if (first == 3) {
                print_text(o, v, 1);
                return;
            }
            if (first == 1) {
                for (size_t q = 1; q + 2 <= v.size(); q += 2)
                    ns_print(o, " %u/%u", v.u8(q), v.u8(q + 1));
                return;
            }
            print_hex_bytes(o, v, 1);
            return;
        case 38:  // ENCRYPT
            ns_print(o, " %s", code_to_name(encrypt_names, "%u", first));
            print_hex_bytes(o, v, 1);
            return;
        default:
            break;
    }
    print_hex_bytes(o, v, 0);
}

}  // namespace

void telnet_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader all(o, p);
    reader r = all.sub(length);
    const bool captured = r.remaining() == length;
    ns_print(o, ": telnet");
    unsigned data = 0;
    const uint8_t* data_start = nullptr;
    bool first = true;
    auto flush_data = [&] {
        if (!data) return;
        ns_print(o, "%s data %u", first ? "" : ",", data);
        if (o->verbosity > 0) print_text(o, byte_view(data_start, data), 0);
        first = false;
        data = 0;
    };
    auto sep = [&] {
        ns_print(o, "%s", first ? " " : ", ");
        first = false;
    };
    while (!r.empty()) {
        uint8_t c;
        if (!r.u8(c)) break;
        if (c != iac) {
            if (!data) data_start = r.pos() - 1;
            data++;
            continue;
        }
        uint8_t cmd;
        if (!r.u8(cmd)) {
            flush_data();
            ns_print(o, " IAC");
            if (!captured) trunc(o, "telnet");
            return;
        }
        if (cmd == iac) {  // a doubled IAC is the data byte 255
            if (!data) data_start = r.pos() - 2;
            data += 2;
            continue;
        }
        flush_data();
        sep();
        ns_print(o, "%s", code_to_name(command_names, "CMD-%u", cmd));
        if (cmd < sb) continue;
        uint8_t opt;
        if (!r.u8(opt)) {
            if (!captured) ns_print(o, " "), trunc(o, "telnet");
            return;
        }
        ns_print(o, " %s", code_to_name(option_names, "OPT-%u", opt));
        if (cmd != sb) continue;
        // Sub-negotiation: the data up to IAC SE, with IAC IAC for 255.
        sub_data s;
        bool ended = false;
        for (;;) {
            uint8_t b;
            if (!r.u8(b)) break;
            if (b == iac) {
                uint8_t next;
                if (!r.u8(next)) break;
                if (next == se) {
                    ended = true;
                    break;
                }
                if (next != iac) {
                    // Any command but SE ends the sub-negotiation early
                    // (RFC 855); go back so it is decoded as a command.
                    r = reader(r.pos() - 2, r.end());
                    break;
                }
            }
            if (s.n < sizeof s.b)
                s.b[s.n++] = b;
            else
                s.overflow = true;
        }
        print_sub(o, opt, byte_view(s.b, s.n));
        if (s.overflow) ns_print(o, " ...");
        if (ended)
            ns_print(o, " SE");
        else if (r.empty() && !captured)
            return ns_print(o, " "), trunc(o, "telnet");
        else
            ns_print(o, " [no SE]");
    }
    flush_data();
    if (!captured) ns_print(o, " "), trunc(o, "telnet");
}

}  // namespace netsift
