// Kerberos 5 (RFC 4120), with the pre-authentication types of RFC 6113 and
// the encryption types of RFC 3961, 3962, 4757, 6803 and 8009.
//
// Every message is an ASN.1 APPLICATION-tagged SEQUENCE whose fields carry
// explicit context tags; the shared BER reader walks them. A length that runs
// past its enclosing element or the datagram ends the decode with a remark,
// content the capture cut short with "[|krb5]".
#include <cstring>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/ber.h"
#include "decoders/application/security.h"

namespace netsift {

namespace {

constexpr code_name message_type_names[] = {
    {10, "AS-REQ"},   {11, "AS-REP"},   {12, "TGS-REQ"},  {13, "TGS-REP"},
    {14, "AP-REQ"},   {15, "AP-REP"},   {20, "KRB-SAFE"}, {21, "KRB-PRIV"},
    {22, "KRB-CRED"}, {30, "KRB-ERROR"}, {0, nullptr},
};

constexpr code_name etype_names[] = {
    {1, "des-cbc-crc"},           {2, "des-cbc-md4"},
    {3, "des-cbc-md5"},           {5, "des3-cbc-md5"},
    {7, "des3-cbc-sha1"},         {16, "des3-cbc-sha1-kd"},
    {17, "aes128-cts-hmac-sha1-96"}, {18, "aes256-cts-hmac-sha1-96"},
    {19, "aes128-cts-hmac-sha256-128"}, {20, "aes256-cts-hmac-sha384-192"},
    {23, "rc4-hmac"},             {24, "rc4-hmac-exp"},
    {25, "camellia128-cts-cmac"}, {26, "camellia256-cts-cmac"},
    {0, nullptr},
};

constexpr code_name error_code_names[] = {
    {0, "KDC_ERR_NONE"},                {1, "KDC_ERR_NAME_EXP"},
    {2, "KDC_ERR_SERVICE_EXP"},         {3, "KDC_ERR_BAD_PVNO"},
    {4, "KDC_ERR_C_OLD_MAST_KVNO"},     {5, "KDC_ERR_S_OLD_MAST_KVNO"},
    {6, "KDC_ERR_C_PRINCIPAL_UNKNOWN"}, {7, "KDC_ERR_S_PRINCIPAL_UNKNOWN"},
    {8, "KDC_ERR_PRINCIPAL_NOT_UNIQUE"}, {9, "KDC_ERR_NULL_KEY"},
    {10, "KDC_ERR_CANNOT_POSTDATE"},    {11, "KDC_ERR_NEVER_VALID"},
    {12, "KDC_ERR_POLICY"},             {13, "KDC_ERR_BADOPTION"},
    {14, "KDC_ERR_ETYPE_NOSUPP"},       {15, "KDC_ERR_SUMTYPE_NOSUPP"},
    {16, "KDC_ERR_PADATA_TYPE_NOSUPP"}, {17, "KDC_ERR_TRTYPE_NOSUPP"},
    {18, "KDC_ERR_CLIENT_REVOKED"},     {19, "KDC_ERR_SERVICE_REVOKED"},
    {20, "KDC_ERR_TGT_REVOKED"},        {21, "KDC_ERR_CLIENT_NOTYET"},
    {22, "KDC_ERR_SERVICE_NOTYET"},     {23, "KDC_ERR_KEY_EXPIRED"},
    {24, "KDC_ERR_PREAUTH_FAILED"},     {25, "KDC_ERR_PREAUTH_REQUIRED"},
    {26, "KDC_ERR_SERVER_NOMATCH"},     {27, "KDC_ERR_MUST_USE_USER2USER"},
    {28, "KDC_ERR_PATH_NOT_ACCEPTED"},  {29, "KDC_ERR_SVC_UNAVAILABLE"},
    {31, "KRB_AP_ERR_BAD_INTEGRITY"},   {32, "KRB_AP_ERR_TKT_EXPIRED"},
    {33, "KRB_AP_ERR_TKT_NYV"},         {34, "KRB_AP_ERR_REPEAT"},
    {35, "KRB_AP_ERR_NOT_US"},          {36, "KRB_AP_ERR_BADMATCH"},
    {37, "KRB_AP_ERR_SKEW"},            {38, "KRB_AP_ERR_BADADDR"},
    {39, "KRB_AP_ERR_BADVERSION"},      {40, "KRB_AP_ERR_MSG_TYPE"},
    {41, "KRB_AP_ERR_MODIFIED"},        {42, "KRB_AP_ERR_BADORDER"},
    {44, "KRB_AP_ERR_BADKEYVER"},       {45, "KRB_AP_ERR_NOKEY"},
    {46, "KRB_AP_ERR_MUT_FAIL"},        {47, "KRB_AP_ERR_BADDIRECTION"},
    {48, "KRB_AP_ERR_METHOD"},          {49, "KRB_AP_ERR_BADSEQ"},
    {50, "KRB_AP_ERR_INAPP_CKSUM"},     {51, "KRB_AP_PATH_NOT_ACCEPTED"},
    {52, "KRB_ERR_RESPONSE_TOO_BIG"},   {60, "KRB_ERR_GENERIC"},
    {61, "KRB_ERR_FIELD_TOOLONG"},      {62, "KDC_ERR_CLIENT_NOT_TRUSTED"},
    {63, "KDC_ERR_KDC_NOT_TRUSTED"},    {64, "KDC_ERR_INVALID_SIG"},
    {65, "KDC_ERR_KEY_TOO_WEAK"},       {66, "KDC_ERR_CERTIFICATE_MISMATCH"},
    {67, "KRB_AP_ERR_NO_TGT"},          {68, "KDC_ERR_WRONG_REALM"},
    {69, "KRB_AP_ERR_USER_TO_USER_REQUIRED"}, {70, "KDC_ERR_CANT_VERIFY_CERTIFICATE"},
    {71, "KDC_ERR_INVALID_CERTIFICATE"}, {72, "KDC_ERR_REVOKED_CERTIFICATE"},
    {73, "KDC_ERR_REVOCATION_STATUS_UNKNOWN"}, {74, "KDC_ERR_REVOCATION_STATUS_UNAVAILABLE"},
    {75, "KDC_ERR_CLIENT_NAME_MISMATCH"}, {76, "KDC_ERR_KDC_NAME_MISMATCH"},
    {91, "KDC_ERR_MORE_PREAUTH_DATA_REQUIRED"}, {93, "KDC_ERR_UNKNOWN_CRITICAL_FAST_OPTIONS"},
    {0, nullptr},
};

constexpr code_name padata_type_names[] = {
    {1, "PA-TGS-REQ"},          {2, "PA-ENC-TIMESTAMP"},     {3, "PA-PW-SALT"},
    {11, "PA-ETYPE-INFO"},      {16, "PA-PK-AS-REQ"},        {17, "PA-PK-AS-REP"},
    {19, "PA-ETYPE-INFO2"},     {20, "PA-SVR-REFERRAL-INFO"}, {128, "PA-PAC-REQUEST"},
    {129, "PA-FOR-USER"},       {133, "PA-FX-COOKIE"},       {136, "PA-FX-FAST"},
    {137, "PA-FX-ERROR"},       {138, "PA-ENCRYPTED-CHALLENGE"}, {141, "PA-OTP-CHALLENGE"},
    {142, "PA-OTP-REQUEST"},    {147, "PA-PKINIT-KX"},       {149, "PA-REQ-ENC-PA-REP"},
    {150, "PA-AS-FRESHNESS"},   {151, "PA-SPAKE"},           {165, "PA-SUPPORTED-ENCTYPES"},
    {0, nullptr},
};

constexpr code_name name_type_names[] = {
    {0, "NT-UNKNOWN"},  {1, "NT-PRINCIPAL"},      {2, "NT-SRV-INST"}, {3, "NT-SRV-HST"},
    {4, "NT-SRV-XHST"}, {5, "NT-UID"},            {6, "NT-X500-PRINCIPAL"},
    {7, "NT-SMTP-NAME"}, {10, "NT-ENTERPRISE"},   {11, "NT-WELLKNOWN"},
    {0, nullptr},
};

// KDCOptions and APOptions bits, numbered from the most significant bit of
// the first content byte after the unused-bits count (RFC 4120 5.4.1, 5.5.1).
constexpr const char* kdc_option_names[32] = {
    nullptr,          "forwardable", "forwarded",  "proxiable",   "proxy",
    "allow-postdate", "postdated",   nullptr,      "renewable",   nullptr,
    nullptr,          nullptr,       nullptr,      nullptr,       "cname-in-addl-tkt",
    "canonicalize",   "request-anonymous", nullptr, nullptr,      nullptr,
    nullptr,          nullptr,       nullptr,      nullptr,       nullptr,
    nullptr,          "disable-transited-check", "renewable-ok", "enc-tkt-in-skey",
    nullptr,          "renew",       "validate",
};
constexpr const char* ap_option_names[32] = {
    nullptr, "use-session-key", "mutual-required",
};

// The decode's state: how it ended.
struct krb {
    dissector_options* o;
    bool cut = false;        // the capture ended inside the message
    bool malformed = false;  // a length or tag that cannot stand
    unsigned depth = 0;      // 1 inside a message carried in pre-authentication data
};

void message_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned depth);

// The context-tagged fields [0]..[15] of a SEQUENCE, each the explicit
// wrapper whose content is the field's own element.
struct fields {
    ber_tlv field[16];
    bool have[16] = {};
};

// A label that starts a line starts it one level deeper inside a message
// carried in pre-authentication data.
void print_label(const krb& k, const char* label) {
    constexpr char line[] = "\n\t    ";
    if (std::strncmp(label, line, sizeof line - 1) == 0) {
        ns_print(k.o, "%s%s", k.depth ? "\n\t        " : line, label + sizeof line - 1);
        return;
    }
    ns_print(k.o, "%s", label);
}

bool note_error(krb& k, ber_status s) {
    if (s == ber_status::truncated)
        k.cut = true;
    else
        k.malformed = true;
    return false;
}

// Reads the SEQUENCE's fields; false (with the reason noted) when it is not
// a SEQUENCE or its elements cannot be read.
bool collect(krb& k, const ber_tlv& sequence, fields& out) {
    if (!sequence.constructed || sequence.cls != ber_class::universal || sequence.tag != 16) {
        k.malformed = true;
        return false;
    }
    ber_reader r(sequence);
    while (!r.empty()) {
        ber_tlv e;
        if (const ber_status s = r.next(e); s != ber_status::ok) return note_error(k, s);
        if (e.cls == ber_class::context && e.tag < 16 && e.constructed) {
            out.field[e.tag] = e;
            out.have[e.tag] = true;
        }
    }
    return true;
}

// The element inside an explicit tag.
bool inner(krb& k, const ber_tlv& wrapper, ber_tlv& out) {
    ber_reader r(wrapper);
    if (const ber_status s = r.next(out); s != ber_status::ok) return note_error(k, s);
    return true;
}

bool field_integer(krb& k, const fields& f, unsigned n, int32_t& v) {
    ber_tlv e;
    if (!f.have[n] || !inner(k, f.field[n], e)) return false;
    if (e.tag != 2 || e.cls != ber_class::universal) {
        k.malformed = true;
        return false;
    }
    if (!ber_get_signed(e, v)) {
        if (!e.content_captured()) k.cut = true;
        return false;
    }
    return true;
}

// Prints a string element's captured content.
void print_string(krb& k, const ber_tlv& e) {
    reader r = e.content_reader();
    const byte_view v = r.rest();
    for (size_t i = 0; i < v.size(); ++i) print_safe_char(k.o, v.u8(i));
    if (v.size() < e.length) k.cut = true;
}

void field_string(krb& k, const fields& f, unsigned n, const char* label) {
    ber_tlv e;
    if (!f.have[n] || !inner(k, f.field[n], e)) return;
    print_label(k, label);
    print_string(k, e);
}

// PrincipalName (RFC 4120 5.2.2): components joined by "/", the name type
// at -v.
void field_principal(krb& k, const fields& f, unsigned n, const char* label) {
    ber_tlv e;
    fields name;
    if (!f.have[n] || !inner(k, f.field[n], e) || !collect(k, e, name)) return;
    print_label(k, label);
    ber_tlv strings;
    if (name.have[1] && inner(k, name.field[1], strings)) {
        ber_reader r(strings);
        for (bool first = true; !r.empty() && !k.cut; first = false) {
            ber_tlv s;
            if (const ber_status st = r.next(s); st != ber_status::ok) {
                note_error(k, st);
                break;
            }
            if (!first) ns_print(k.o, "/");
            print_string(k, s);
        }
    }
    int32_t type;
    if (k.o->verbosity >= 1 && field_integer(k, name, 0, type))
        ns_print(k.o, " (%s)", code_to_name(name_type_names, "name-type %d", uint32_t(type)));
}

// KerberosTime is a GeneralizedTime "YYYYMMDDHHMMSSZ", shown as it stands.
void field_time(krb& k, const fields& f, unsigned n, const char* label) {
    field_string(k, f, n, label);
}

void print_etype(krb& k, int32_t etype) {
    ns_print(k.o, "%s", code_to_name(etype_names, "etype %d", uint32_t(etype)));
    if (k.o->verbosity >= 1) ns_print(k.o, " (%d)", etype);
}

// EncryptedData (RFC 4120 5.2.9): etype, optional key version, cipher text.
void field_encrypted(krb& k, const fields& f, unsigned n, const char* label) {
    ber_tlv e;
    fields enc;
    if (!f.have[n] || !inner(k, f.field[n], e) || !collect(k, e, enc)) return;
    int32_t etype, kvno;
    print_label(k, label);
    if (field_integer(k, enc, 0, etype)) print_etype(k, etype);
    if (field_integer(k, enc, 1, kvno)) ns_print(k.o, " kvno %d", kvno);
    ber_tlv cipher;
    if (enc.have[2] && inner(k, enc.field[2], cipher))
        ns_print(k.o, " cipher length %u", cipher.length);
}

// Ticket (RFC 4120 5.3): [APPLICATION 1] SEQUENCE of version, realm,
// server name and the encrypted part.
void field_ticket(krb& k, const ber_tlv& ticket) {
    ber_tlv sequence;
    fields t;
    if (ticket.cls != ber_class::application || ticket.tag != 1) {
        k.malformed = true;
        return;
    }
    if (!inner(k, ticket, sequence) || !collect(k, sequence, t)) return;
    print_label(k, k.o->verbosity >= 1 ? "\n\t    ticket" : ", ticket");
    field_string(k, t, 1, " realm ");
    field_principal(k, t, 2, " sname ");
    if (k.o->verbosity >= 1) field_encrypted(k, t, 3, ", enc-part ");
}

void field_options(krb& k, const fields& f, unsigned n, const char* label,
                   const char* const (&names)[32]) {
    ber_tlv e;
    if (!f.have[n] || !inner(k, f.field[n], e)) return;
    reader r = e.content_reader();
    uint8_t unused;
    uint32_t bits = 0;
    if (!r.u8(unused)) {
        if (e.length) k.cut = true;
        return;
    }
    for (unsigned i = 0; i < 4 && r.remaining(); ++i) {
        uint8_t b;
        if (r.u8(b)) bits |= uint32_t(b) << (24 - 8 * i);
    }
    ns_print(k.o, "%s0x%08x", label, bits);
    const char* separator = " [";
    for (unsigned i = 0; i < 32; ++i) {
        if (!(bits & (0x80000000u >> i)) || !names[i]) continue;
        ns_print(k.o, "%s%s", separator, names[i]);
        separator = ", ";
    }
    if (*separator == ',') ns_print(k.o, "]");
}

// METHOD-DATA, a SEQUENCE OF PA-DATA (RFC 4120 5.2.7): the types by name.
void print_padata(krb& k, const ber_tlv& wrapper) {
    ber_tlv list;
    if (!inner(k, wrapper, list)) return;
    ber_reader r(list);
    print_label(k, "\n\t    padata");
    while (!r.empty()) {
        ber_tlv item;
        fields pa;
        if (const ber_status s = r.next(item); s != ber_status::ok) {
            note_error(k, s);
            return;
        }
        if (!collect(k, item, pa)) return;
        int32_t type;
        if (!field_integer(k, pa, 1, type)) return;
        ns_print(k.o, " %s (%d", code_to_name(padata_type_names, "padata-type", uint32_t(type)),
                 type);
        ber_tlv value;
        const bool have_value = pa.have[2] && inner(k, pa.field[2], value);
        if (k.o->verbosity >= 2 && have_value) ns_print(k.o, ", length %u", value.length);
        ns_print(k.o, ")");
        if (k.o->verbosity >= 2 && have_value) {
            // PA-TGS-REQ carries the AP-REQ that authenticates the request
            // (RFC 4120 5.4.1): shown once, one level deep.
            if (type == 1 && k.depth == 0 && value.content_captured()) {
                ns_print(k.o, "\n\t      ");
                message_print(k.o, value.content, value.length, 1);
                // The next type lines up under the padata list.
                ns_print(k.o, "\n\t   ");
            }
        }
    }
}

void kdc_request_print(krb& k, const fields& f) {
    dissector_options* o = k.o;
    ber_tlv body_element;
    fields body;
    if (!f.have[4] || !inner(k, f.field[4], body_element) || !collect(k, body_element, body)) {
        if (!k.cut) k.malformed = true;
        return;
    }
    field_principal(k, body, 1, ", cname ");
    field_string(k, body, 2, ", realm ");
    field_principal(k, body, 3, ", sname ");
    if (o->verbosity < 1) return;
    ber_tlv etypes;
    if (body.have[8] && inner(k, body.field[8], etypes)) {
        ns_print(o, ", etypes");
        ber_reader r(etypes);
        while (!r.empty()) {
            ber_tlv e;
            int32_t etype;
            if (const ber_status s = r.next(e); s != ber_status::ok) {
                note_error(k, s);
                break;
            }
            if (!ber_get_signed(e, etype)) {
                k.cut = true;
                break;
            }
            ns_print(o, " ");
            print_etype(k, etype);
        }
    }
    field_options(k, body, 0, "\n\t    kdc-options ", kdc_option_names);
    field_time(k, body, 4, ", from ");
    field_time(k, body, 5, ", till ");
    field_time(k, body, 6, ", rtime ");
    int32_t nonce;
    if (field_integer(k, body, 7, nonce)) ns_print(o, ", nonce %u", uint32_t(nonce));
    if (f.have[3]) print_padata(k, f.field[3]);
}

void kdc_reply_print(krb& k, const fields& f) {
    field_string(k, f, 3, ", crealm ");
    field_principal(k, f, 4, ", cname ");
    ber_tlv ticket;
    if (k.o->verbosity >= 1) {
        if (f.have[5] && inner(k, f.field[5], ticket)) field_ticket(k, ticket);
        field_encrypted(k, f, 6, "\n\t    enc-part ");
        if (f.have[2]) print_padata(k, f.field[2]);
    }
}

void error_print(krb& k, const fields& f) {
    dissector_options* o = k.o;
    int32_t code = -1;
    if (field_integer(k, f, 6, code))
        ns_print(o, " %s (%d)", code_to_name(error_code_names, "error %d", uint32_t(code)), code);
    field_string(k, f, 7, ", crealm ");
    field_principal(k, f, 8, ", cname ");
    field_string(k, f, 9, ", realm ");
    field_principal(k, f, 10, ", sname ");
    if (o->verbosity < 1) return;
    field_time(k, f, 4, "\n\t    stime ");
    int32_t usec;
    if (field_integer(k, f, 5, usec)) ns_print(o, " susec %d", usec);
    field_time(k, f, 2, ", ctime ");
    field_string(k, f, 11, ", e-text \"");
    if (f.have[11]) ns_print(o, "\"");
    ber_tlv data;
    if (f.have[12] && inner(k, f.field[12], data)) {
        ns_print(o, ", e-data length %u", data.length);
        // The pre-authentication errors carry the methods the KDC accepts,
        // an OCTET STRING holding a METHOD-DATA (RFC 4120 5.2.7.1, RFC 6113
        // 5.2); other errors carry TYPED-DATA, left as its length.
        const bool method_data = code == 24 || code == 25 || code == 91;
        if (method_data && data.cls == ber_class::universal && data.tag == 4 && !data.constructed)
            print_padata(k, data);
    }
}

// Kerberos version 4 (port 750): version byte 4, then the message type
// shifted left by one over the sender's byte-order bit.
constexpr code_name krb4_type_names[] = {
    {1, "KDC_REQUEST"},  {2, "KDC_REPLY"}, {3, "APPL_REQUEST"}, {4, "APPL_REQUEST_MUTUAL"},
    {5, "ERR_REPLY"},    {6, "PRIVATE"},   {7, "SAFE"},         {8, "APPL_ERR"},
    {63, "DIE"},         {0, nullptr},
};

void krb4_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<2> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, "krb4 ");
        return trunc(o, "krb4");
    }
    const unsigned type = h.u8<1>() >> 1;
    ns_print(o, "krb4 %s (%u), %s byte order, length %u",
             code_to_name(krb4_type_names, "type", type), type,
             (h.u8<1>() & 1) ? "little-endian" : "big-endian", length);
}

}  // namespace

void krb5_print(dissector_options* o, const uint8_t* p, unsigned length) {
    uint8_t first;
    if (reader(o, p).peek_u8(first) && first == 4) return krb4_print(o, p, length);
    message_print(o, p, length, 0);
}

namespace {

void message_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned depth) {
    krb k{o};
    k.depth = depth;
    ber_reader r(o, p, length);
    ber_tlv message;
    if (const ber_status s = r.next(message); s != ber_status::ok) {
        uint8_t first;
        if (s == ber_status::truncated || !reader(o, p).peek_u8(first)) {
            ns_print(o, "krb5 ");
            return trunc(o, "krb5");
        }
        ns_print(o, "krb5 [malformed]");
        return;
    }
    if (message.cls != ber_class::application) {
        ns_print(o, "krb5 [not a Kerberos message, first byte 0x%02x]", message.identifier);
        return;
    }
    ns_print(o, "krb5 %s",
             code_to_name(message_type_names, "application %u", message.tag));
    if (o->verbosity >= 1) ns_print(o, " (%u)", message.tag);
    ber_tlv sequence;
    fields f;
    if (inner(k, message, sequence) && collect(k, sequence, f)) {
        // Requests number their fields from 1, every other message from 0.
        const bool request = message.tag == 10 || message.tag == 12;
        int32_t pvno, msg_type;
        const bool have_pvno = field_integer(k, f, request ? 1 : 0, pvno);
        const bool have_type = field_integer(k, f, request ? 2 : 1, msg_type);
        if (have_pvno && pvno != 5) ns_print(o, " [pvno %d]", pvno);
        if (have_type && uint32_t(msg_type) != message.tag)
            ns_print(o, " [msg-type %d]", msg_type);
        switch (message.tag) {
        case 10: case 12:
            kdc_request_print(k, f);
            break;
        case 11: case 13:
            kdc_reply_print(k, f);
            break;
        case 14: {
            ber_tlv ticket;
            field_options(k, f, 2, ", ap-options ", ap_option_names);
            if (f.have[3] && inner(k, f.field[3], ticket)) field_ticket(k, ticket);
            if (o->verbosity >= 1) field_encrypted(k, f, 4, "\n\t    authenticator ");
            break;
        }
        case 15:
            field_encrypted(k, f, 2, ", enc-part ");
            break;
        case 21: case 22:
            field_encrypted(k, f, 3, ", enc-part ");
            break;
        case 30:
            error_print(k, f);
            break;
        }
    }
    if (message.size() > length) ns_print(o, " [length %zu > %u]", message.size(), length);
    if (k.cut)
        ns_print(o, " [|krb5]");
    else if (k.malformed)
        ns_print(o, " [malformed]");
}

}  // namespace

void krb5_tcp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    uint32_t record;
    reader r(o, p);
    if (length < 4 || !r.be_u32(record)) {
        ns_print(o, "krb5 ");
        return trunc(o, "krb5");
    }
    // The high bit is reserved for a future extension (RFC 4120 7.2.2).
    if (record & 0x80000000u) {
        ns_print(o, "krb5 [reserved record-length bit set]");
        return;
    }
    unsigned message_length = length - 4;
    if (record < message_length) message_length = record;
    krb5_print(o, p + 4, message_length);
}

}  // namespace netsift
