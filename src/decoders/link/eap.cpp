// Extensible Authentication Protocol (RFC 3748, with the ERP codes of
// RFC 6696): code, identifier, length, and for requests and responses a
// method type and its data. The TLS-based methods (EAP-TLS RFC 5216, TTLS
// RFC 5281, PEAP, FAST RFC 4851, TEAP RFC 7170) show their flags and the TLS
// message length; MD5-Challenge (RFC 3748 5.4) its value and name.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/eap.h"

namespace netsift {

namespace {

constexpr code_name eap_code_names[] = {
    {1, "Request"}, {2, "Response"}, {3, "Success"}, {4, "Failure"}, {5, "Initiate"},
    {6, "Finish"},  {0, nullptr},
};

constexpr code_name eap_type_names[] = {
    {1, "Identity"},        {2, "Notification"}, {3, "Nak"},        {4, "MD5-Challenge"},
    {5, "OTP"},             {6, "GTC"},          {9, "RSA"},        {10, "DSS"},
    {11, "KEA"},            {12, "KEA-VALIDATE"}, {13, "TLS"},      {14, "AXENT"},
    {15, "RSA SecurID"},    {16, "Arcot"},       {17, "LEAP"},      {18, "SIM"},
    {19, "SRP-SHA1"},       {21, "TTLS"},        {22, "RAS"},       {23, "AKA"},
    {24, "3Com"},           {25, "PEAP"},        {26, "MSCHAPv2"},  {29, "MSCHAP-V2"},
    {32, "POTP"},           {33, "TLV"},         {38, "TNC"},       {43, "FAST"},
    {44, "ZLXEAP"},         {46, "PAX"},         {47, "PSK"},       {48, "SAKE"},
    {49, "IKEv2"},          {50, "AKA'"},        {51, "GPSK"},      {52, "pwd"},
    {53, "EKE"},            {54, "PT-EAP"},      {55, "TEAP"},      {254, "Expanded"},
    {255, "Experimental"},  {0, nullptr},
};

// The flags byte of EAP-TLS and the methods built on it; TTLS, PEAP, FAST
// and TEAP keep a version in the low three bits.
constexpr code_name tls_flag_names[] = {
    {0x80, "L bit"}, {0x40, "More fragments"}, {0x20, "Start"}, {0, nullptr},
};

bool tls_based(unsigned type) {
    return type == 13 || type == 21 || type == 25 || type == 43 || type == 55;
}

}  // namespace

void eap_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<4> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, "EAP");
        ns_print(o, "\n\t[|EAP]");
        return;
    }
    const unsigned code = h.u8<0>(), id = h.u8<1>(), declared = h.be_u16<2>();
    ns_print(o, "EAP %s (%u), id %u, length %u", code_to_name(eap_code_names, "unknown", code),
             code, id, declared);
    if (declared < 4) {
        ns_print(o, " [bad length %u]", declared);
        return;
    }
    if (declared > length) ns_print(o, " [length %u > %u]", declared, length);
    if (code != 1 && code != 2) return;
    if (declared < 5) return;
    reader body = r.sub((declared < length ? declared : length) - 4);
    uint8_t type;
    if (!body.u8(type)) {
        ns_print(o, "\n\t[|EAP]");
        return;
    }
    ns_print(o, ", %s (%u)", code_to_name(eap_type_names, "unknown", type), unsigned(type));
    if (o->verbosity == 0 && type != 1) return;
    const size_t data_length = size_t(declared < length ? declared : length) - 5;
    const byte_view data = body.rest();
    const bool cut = data.size() < data_length;
    switch (type) {
    case 1:  // Identity
    case 2:  // Notification
        ns_print(o, ": ");
        for (size_t i = 0; i < data.size(); ++i) print_safe_char(o, data.u8(i));
        break;
    case 3:  // Nak: the methods the peer would accept
        ns_print(o, ", desired");
        for (size_t i = 0; i < data.size(); ++i)
            ns_print(o, " %s (%u)", code_to_name(eap_type_names, "unknown", data.u8(i)),
                     unsigned(data.u8(i)));
        break;
    case 4: {  // MD5-Challenge: value size, value, name
        const unsigned value_size = data.u8(0);
        if (data.empty()) break;
        ns_print(o, ", value ");
        const byte_view value = data.sub(1, value_size);
        for (size_t i = 0; i < value.size(); ++i) ns_print(o, "%02x", value.u8(i));
        if (value.size() < value_size) break;
        if (1u + value_size < data.size()) {
            ns_print(o, ", name ");
            const byte_view name = data.sub(1u + value_size);
            for (size_t i = 0; i < name.size(); ++i) print_safe_char(o, name.u8(i));
        }
        break;
    }
    default:
        if (tls_based(type)) {
            if (data.empty()) break;
            const unsigned flags = data.u8(0);
            ns_print(o, ", flags [%s]", bits_to_names(tls_flag_names, "none", flags & 0xe0));
            if (type != 13) ns_print(o, ", version %u", flags & 0x07);
            if (flags & 0x80) {
                if (!data.has(1, 4)) break;
                ns_print(o, ", TLS length %u", data.be_u32(1));
            }
            ns_print(o, ", data length %zu", data_length - 1 - ((flags & 0x80) ? 4 : 0));
            return;
        }
        ns_print(o, ", data length %zu", data_length);
        if (o->verbosity >= 2 && data_length) print_unknown_data(o, data.data(), "\n\t    ", int(data.size()));
        return;
    }
    if (cut) ns_print(o, "\n\t[|EAP]");
}

}  // namespace netsift
