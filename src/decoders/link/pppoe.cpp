// PPP over Ethernet (RFC 2516): the discovery stage (PADI, PADO, PADR, PADS,
// PADT) with its tags, and the session stage that carries PPP frames.
#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/ppp.h"

namespace netsift {

namespace {

constexpr unsigned pppoe_header_length = 6;
constexpr unsigned tag_header_length = 4;
// The largest payload a PADI may carry (RFC 2516 section 5.1: the PADI must
// fit in an Ethernet frame of 1500 bytes with its header and the 16 bytes a
// relay may add).
constexpr unsigned padi_max_payload = 1478;
// At most this many bytes of a tag value are weighed and shown as text.
constexpr unsigned tag_text_max = 79;

constexpr uint8_t code_padi = 0x09;
constexpr uint8_t code_session = 0x00;
constexpr uint16_t tag_end_of_list = 0x0000;

constexpr code_name pppoe_code_names[] = {
    {0x09, "PADI"}, {0x07, "PADO"}, {0x19, "PADR"}, {0x65, "PADS"},
    {0xa7, "PADT"}, {0x00, ""},     {0, nullptr},
};

constexpr code_name pppoe_tag_names[] = {
    {0x0000, "EOL"},
    {0x0101, "Service-Name"},
    {0x0102, "AC-Name"},
    {0x0103, "Host-Uniq"},
    {0x0104, "AC-Cookie"},
    {0x0105, "Vendor-Specific"},
    {0x0110, "Relay-Session-ID"},
    {0x0120, "PPP-Max-Payload"},
    {0x0201, "Service-Name-Error"},
    {0x0202, "AC-System-Error"},
    {0x0203, "Generic-Error"},
    {0, nullptr},
};

// One tag's value: as text when printable bytes outnumber the others among
// its first bytes, else as hex. `value` covers exactly the captured value.
void tag_value_print(dissector_options* o, const char* name, reader value) {
    const unsigned length = unsigned(value.remaining());
    const unsigned weighed = length < tag_text_max ? length : tag_text_max;
    char text[tag_text_max];
    unsigned printable = 0;
    reader look = value;
    for (unsigned i = 0; i < weighed; i++) {
        uint8_t c = 0;
        if (!look.u8(c)) break;
        const bool is_text = c >= 0x20 && c <= 0x7e;
        printable += is_text;
        text[i] = is_text ? char(c) : '.';
    }
    if (printable > weighed - printable) {
        ns_print(o, " [%s \"%.*s\"]", name, int(weighed), text);
        return;
    }
    ns_print(o, " [%s 0x", name);
    uint8_t c = 0;
    while (value.u8(c)) ns_print(o, "%02X", c);
    ns_print(o, "]");
}

}  // namespace

unsigned pppoe_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (length < pppoe_header_length) {
        ns_print(o, "truncated-pppoe %u", length);
        return length;
    }
    reader r(o, p);
    fixed_view<pppoe_header_length> h(nullptr);
    if (!r.view(h)) {
        trunc(o, "pppoe");
        return pppoe_header_length;
    }
    const unsigned version = h.u8<0>() >> 4, type = h.u8<0>() & 0x0f;
    const uint8_t code = h.u8<1>();
    const uint16_t session = h.be_u16<2>();
    unsigned payload_length = h.be_u16<4>();
    if (version != 1) ns_print(o, " [ver %d]", int(version));
    if (type != 1) ns_print(o, " [type %d]", int(type));
    ns_print(o, "PPPoE %s", code_to_name(pppoe_code_names, "PAD-%x", code));
    if (code == code_padi && payload_length > padi_max_payload)
        ns_print(o, " [len %u!]", payload_length);
    if (payload_length > length - pppoe_header_length) {
        ns_print(o, " [len %u > %u!]", payload_length, length - pppoe_header_length);
        payload_length = length - pppoe_header_length;
    }
    if (session != 0) ns_print(o, " [ses 0x%x]", unsigned(session));

    if (code == code_session) {
        ns_print(o, " ");
        return pppoe_header_length + ppp_print(o, r.pos(), payload_length);
    }

    // Discovery: tags of type, length and value up to the payload's end.
    unsigned left = payload_length;
    while (left >= tag_header_length) {
        fixed_view<tag_header_length> tag(nullptr);
        const uint8_t* value = nullptr;
        if (!r.view(tag)) {
            trunc(o, "pppoe");
            return pppoe_header_length;
        }
        const uint16_t tag_type = tag.be_u16<0>(), tag_length = tag.be_u16<2>();
        left -= tag_header_length;
        // A value past the payload's end is as missing as one not captured.
        if (tag_length > left || !r.bytes(tag_length, value)) {
            trunc(o, "pppoe");
            return pppoe_header_length;
        }
        left -= tag_length;
        const char* name = code_to_name(pppoe_tag_names, "TAG-0x%x", tag_type);
        if (tag_length == 0)
            ns_print(o, " [%s]", name);
        else
            tag_value_print(o, name, reader(value, value + tag_length));
        if (tag_type == tag_end_of_list) break;
    }
    return 0;
}

}  // namespace netsift
