// Zephyr, Project Athena's notice service (the Zephyr protocol of MIT's
// "Zephyr Notification Service" technical plan, packet version ZEPH0.2): a
// notice is a run of NUL-terminated ASCII fields, the numbers among them in
// "0x%08X" form, and the body's fields after the header ones.
#include <cstdlib>
#include <string_view>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"

namespace netsift {

namespace {

constexpr code_name zephyr_kind_names[] = {
    {0, "unsafe"},   {1, "unacked"},  {2, "acked"},      {3, "hm-ack"}, {4, "hm-ctl"},
    {5, "serv-ack"}, {6, "serv-nak"}, {7, "client-ack"}, {8, "stat"},   {0, nullptr}};

// The header fields after the version and the field count, in order.
enum zephyr_field {
    zf_kind,
    zf_uid,
    zf_port,
    zf_auth,
    zf_authlen,
    zf_authenticator,
    zf_class,
    zf_instance,
    zf_opcode,
    zf_sender,
    zf_recipient,
    zf_format,
    zf_checksum,
    zf_multinotice,
    zf_multiuid,
    zf_count
};

struct zephyr_parser {
    byte_view bytes;
    size_t at = 0;
    // The next NUL-terminated field; false when its end is not at hand.
    bool next(std::string_view& field) {
        for (size_t i = at; i < bytes.size(); ++i) {
            if (bytes.u8(i) == 0) {
                field = std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, i - at);
                at = i + 1;
                return true;
            }
        }
        return false;
    }
};

bool parse_hex(std::string_view s, unsigned long& value) {
    if (s.size() < 3 || s.size() > 10 || s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
    value = 0;
    for (size_t i = 2; i < s.size(); ++i) {
        const char c = s[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return false;
        value = value * 16 + unsigned(digit);
    }
    return true;
}

// The end of a notice before its header is complete: the capture's end, or
// a datagram too short for the fields it announces.
void stop(dissector_options* o, bool cut, const char* remark) {
    if (cut)
        trunc(o, "zephyr");
    else
        ns_print(o, "%s", remark);
}

void print_field(dissector_options* o, std::string_view s) {
    for (char c : s) print_safe_char(o, uint8_t(c));
}

}  // namespace

void zephyr_print(dissector_options* o, const uint8_t* p, unsigned length) {
    const byte_view captured = captured_view(o, p);
    const bool cut = captured.size() < length;
    zephyr_parser z{captured.sub(0, length)};
    std::string_view version, count_text;
    ns_print(o, " zephyr");
    if (!z.next(version)) return stop(o, cut, " [no version field]");
    if (version.substr(0, 4) != "ZEPH") {
        ns_print(o, " [bad version \"");
        print_field(o, version.substr(0, 16));
        ns_print(o, "\"]");
        return;
    }
    unsigned long field_count = 0;
    if (!z.next(count_text)) return stop(o, cut, " [short notice]");
    if (!parse_hex(count_text, field_count) || field_count < 2) {
        ns_print(o, " [bad field count]");
        return;
    }
    std::string_view f[zf_count];
    unsigned have = 0;
    while (have < zf_count && have + 2 < field_count && z.next(f[have])) ++have;
    const bool header_cut = have < zf_count && have + 2 < field_count;
    unsigned long kind = 0;
    if (have > zf_kind && parse_hex(f[zf_kind], kind))
        ns_print(o, " %s", code_to_name(zephyr_kind_names, "kind-%lu", uint32_t(kind)));
    if (have > zf_opcode) {
        ns_print(o, " ");
        print_field(o, f[zf_class]);
        ns_print(o, "/");
        print_field(o, f[zf_instance]);
        ns_print(o, "/");
        print_field(o, f[zf_opcode]);
    }
    if (have > zf_sender) {
        ns_print(o, " ");
        print_field(o, f[zf_sender]);
    }
    if (have > zf_recipient && !f[zf_recipient].empty()) {
        ns_print(o, " to ");
        print_field(o, f[zf_recipient]);
    }
    if (o->verbosity >= 1) {
        static const char* const labels[] = {"uid", "port", "auth", "authlen"};
        for (unsigned i = zf_uid; i <= zf_authlen && i < have; ++i) {
            ns_print(o, " %s ", labels[i - zf_uid]);
            print_field(o, f[i]);
        }
        if (have > zf_format && !f[zf_format].empty()) {
            ns_print(o, " format \"");
            print_field(o, f[zf_format]);
            ns_print(o, "\"");
        }
        if (have > zf_checksum) {
            ns_print(o, " checksum ");
            print_field(o, f[zf_checksum]);
        }
        if (have > zf_multiuid && !f[zf_multinotice].empty()) {
            ns_print(o, " multinotice ");
            print_field(o, f[zf_multinotice]);
        }
        // The body: every field after the header ones, the last one may
        // end at the packet's end without a NUL.
        std::string_view body;
        while (!header_cut && z.next(body)) {
            ns_print(o, " \"");
            print_field(o, body);
            ns_print(o, "\"");
        }
        if (!header_cut && z.at < z.bytes.size()) {
            ns_print(o, " \"");
            print_field(o, std::string_view(reinterpret_cast<const char*>(z.bytes.data()) + z.at,
                                            z.bytes.size() - z.at));
            ns_print(o, "\"");
        }
    }
    if (header_cut) return stop(o, cut, " [short notice]");
    if (cut) trunc(o, "zephyr");
}

}  // namespace netsift
