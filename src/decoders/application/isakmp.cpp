// ISAKMP and IKE: version 1 (RFC 2408, with the IPsec DOI of RFC 2407, IKEv1
// of RFC 2409 and NAT traversal of RFC 3947) and IKEv2 (RFC 7296, with
// fragmentation of RFC 7383), on UDP 500 and, behind the non-ESP marker of
// RFC 3948, on UDP 4500.
//
// A message is a 28-byte header and a chain of payloads, each with a generic
// header of next payload, flags, and length. The chain is walked inside the
// message's declared length; a payload shorter than its generic header stops
// the walk, so every step moves forward and the walk ends.
#include <cinttypes>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/security.h"
#include "decoders/link/eap.h"
#include "decoders/network/ipsec.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned isakmp_header_length = 28;
constexpr unsigned generic_payload_header = 4;

constexpr code_name ikev1_exchange_names[] = {
    {0, "None"},          {1, "Base"},          {2, "Identity Protection"},
    {3, "Authentication Only"}, {4, "Aggressive"}, {5, "Informational"},
    {6, "Transaction"},   {32, "Quick Mode"},   {33, "New Group Mode"},
    {0, nullptr},
};

constexpr code_name ikev2_exchange_names[] = {
    {34, "IKE_SA_INIT"},   {35, "IKE_AUTH"},           {36, "CREATE_CHILD_SA"},
    {37, "INFORMATIONAL"}, {38, "IKE_SESSION_RESUME"}, {43, "IKE_INTERMEDIATE"},
    {44, "IKE_FOLLOWUP_KE"}, {0, nullptr},
};

constexpr code_name ikev1_flag_names[] = {
    {0x01, "Encryption"}, {0x02, "Commit"}, {0x04, "Authentication"}, {0, nullptr},
};

constexpr code_name ikev2_flag_names[] = {
    {0x08, "Initiator"}, {0x10, "Higher version"}, {0x20, "Response"}, {0, nullptr},
};

// Payload types: the short names of the v0 line, the long ones at -v.
struct payload_name {
    uint8_t type;
    const char* brief;
    const char* name;
};

constexpr payload_name ikev1_payloads[] = {
    {1, "SA", "Security Association"},  {2, "P", "Proposal"},
    {3, "T", "Transform"},              {4, "KE", "Key Exchange"},
    {5, "ID", "Identification"},        {6, "CERT", "Certificate"},
    {7, "CR", "Certificate Request"},   {8, "HASH", "Hash"},
    {9, "SIG", "Signature"},            {10, "NONCE", "Nonce"},
    {11, "N", "Notification"},          {12, "D", "Delete"},
    {13, "VID", "Vendor ID"},           {14, "ATTR", "Attributes"},
    {15, "SAK", "SA KEK"},              {16, "SAT", "SA TEK"},
    {17, "KD", "Key Download"},         {18, "SEQ", "Sequence Number"},
    {19, "POP", "Proof of Possession"}, {20, "NAT-D", "NAT Discovery"},
    {21, "NAT-OA", "NAT Original Address"}, {130, "NAT-D", "NAT Discovery (draft)"},
    {131, "NAT-OA", "NAT Original Address (draft)"}, {0, nullptr, nullptr},
};

constexpr payload_name ikev2_payloads[] = {
    {33, "SA", "Security Association"}, {34, "KE", "Key Exchange"},
    {35, "IDi", "Identification - Initiator"}, {36, "IDr", "Identification - Responder"},
    {37, "CERT", "Certificate"},        {38, "CERTREQ", "Certificate Request"},
    {39, "AUTH", "Authentication"},     {40, "Nonce", "Nonce"},
    {41, "N", "Notify"},                {42, "D", "Delete"},
    {43, "V", "Vendor ID"},             {44, "TSi", "Traffic Selector - Initiator"},
    {45, "TSr", "Traffic Selector - Responder"}, {46, "SK", "Encrypted and Authenticated"},
    {47, "CP", "Configuration"},        {48, "EAP", "Extensible Authentication"},
    {49, "GSPM", "Generic Secure Password Method"}, {50, "IDg", "Group Identification"},
    {51, "GSA", "Group Security Association"}, {52, "KD", "Key Download"},
    {53, "SKF", "Encrypted and Authenticated Fragment"}, {54, "PS", "Puzzle Solution"},
    {0, nullptr, nullptr},
};

const payload_name* find_payload(int version, unsigned type) {
    for (const payload_name* n = version == 1 ? ikev1_payloads : ikev2_payloads; n->name; ++n)
        if (n->type == type) return n;
    return nullptr;
}

constexpr code_name ikev1_protocol_names[] = {
    {1, "ISAKMP"}, {2, "AH"}, {3, "ESP"}, {4, "IPCOMP"}, {0, nullptr},
};
constexpr code_name ikev2_protocol_names[] = {
    {0, "none"}, {1, "IKE"}, {2, "AH"}, {3, "ESP"}, {0, nullptr},
};

constexpr code_name ikev2_transform_type_names[] = {
    {1, "ENCR"}, {2, "PRF"}, {3, "INTEG"}, {4, "DH"}, {5, "ESN"}, {0, nullptr},
};

// Encryption transform ids; IKEv1's ESP transform ids share the numbering.
constexpr code_name encr_names[] = {
    {1, "DES_IV64"},  {2, "DES"},        {3, "3DES"},       {4, "RC5"},
    {5, "IDEA"},      {6, "CAST"},       {7, "BLOWFISH"},   {8, "3IDEA"},
    {9, "DES_IV32"},  {11, "NULL"},      {12, "AES_CBC"},   {13, "AES_CTR"},
    {14, "AES_CCM_8"}, {15, "AES_CCM_12"}, {16, "AES_CCM_16"}, {18, "AES_GCM_8"},
    {19, "AES_GCM_12"}, {20, "AES_GCM_16"}, {21, "NULL_AUTH_AES_GMAC"},
    {23, "CAMELLIA_CBC"}, {24, "CAMELLIA_CTR"}, {25, "CAMELLIA_CCM_8"},
    {26, "CAMELLIA_CCM_12"}, {27, "CAMELLIA_CCM_16"}, {28, "CHACHA20_POLY1305"},
    {0, nullptr},
};
constexpr code_name prf_names[] = {
    {1, "HMAC_MD5"},      {2, "HMAC_SHA1"},     {3, "HMAC_TIGER"},    {4, "AES128_XCBC"},
    {5, "HMAC_SHA2_256"}, {6, "HMAC_SHA2_384"}, {7, "HMAC_SHA2_512"}, {8, "AES128_CMAC"},
    {0, nullptr},
};
constexpr code_name integ_names[] = {
    {0, "NONE"},          {1, "HMAC_MD5_96"},       {2, "HMAC_SHA1_96"},
    {3, "DES_MAC"},       {4, "KPDK_MD5"},          {5, "AES_XCBC_96"},
    {6, "HMAC_MD5_128"},  {7, "HMAC_SHA1_160"},     {8, "AES_CMAC_96"},
    {9, "AES_128_GMAC"},  {10, "AES_192_GMAC"},     {11, "AES_256_GMAC"},
    {12, "HMAC_SHA2_256_128"}, {13, "HMAC_SHA2_384_192"}, {14, "HMAC_SHA2_512_256"},
    {0, nullptr},
};
// Diffie-Hellman groups, shared by IKEv1's group description.
constexpr code_name dh_group_names[] = {
    {0, "NONE"},      {1, "MODP_768"},  {2, "MODP_1024"}, {5, "MODP_1536"},
    {14, "MODP_2048"}, {15, "MODP_3072"}, {16, "MODP_4096"}, {17, "MODP_6144"},
    {18, "MODP_8192"}, {19, "ECP_256"},  {20, "ECP_384"},  {21, "ECP_521"},
    {22, "MODP_1024_160"}, {23, "MODP_2048_224"}, {24, "MODP_2048_256"},
    {25, "ECP_192"},  {26, "ECP_224"},  {27, "BRAINPOOL_224"}, {28, "BRAINPOOL_256"},
    {29, "BRAINPOOL_384"}, {30, "BRAINPOOL_512"}, {31, "CURVE25519"}, {32, "CURVE448"},
    {0, nullptr},
};
constexpr code_name esn_names[] = {{0, "NO_ESN"}, {1, "ESN"}, {0, nullptr}};

constexpr code_name ikev1_ah_transform_names[] = {
    {2, "AH_MD5"}, {3, "AH_SHA"}, {4, "AH_DES"}, {5, "AH_SHA2-256"},
    {6, "AH_SHA2-384"}, {7, "AH_SHA2-512"}, {0, nullptr},
};
constexpr code_name ikev1_ipcomp_transform_names[] = {
    {1, "IPCOMP_OUI"}, {2, "IPCOMP_DEFLATE"}, {3, "IPCOMP_LZS"}, {4, "IPCOMP_LZJH"},
    {0, nullptr},
};

// IKEv1 phase 1 (ISAKMP protocol) SA attributes, RFC 2409 appendix A.
constexpr code_name ikev1_phase1_attribute_names[] = {
    {1, "Encryption Algorithm"}, {2, "Hash Algorithm"}, {3, "Authentication Method"},
    {4, "Group Description"},    {5, "Group Type"},     {6, "Group Prime"},
    {7, "Group Generator One"},  {8, "Group Generator Two"}, {9, "Group Curve A"},
    {10, "Group Curve B"},       {11, "Life Type"},     {12, "Life Duration"},
    {13, "PRF"},                 {14, "Key Length"},    {15, "Field Size"},
    {16, "Group Order"},         {0, nullptr},
};
// IPsec DOI SA attributes (RFC 2407 section 4.5), for AH, ESP and IPComp.
constexpr code_name ikev1_ipsec_attribute_names[] = {
    {1, "SA Life Type"},         {2, "SA Life Duration"}, {3, "Group Description"},
    {4, "Encapsulation Mode"},   {5, "Authentication Algorithm"}, {6, "Key Length"},
    {7, "Key Rounds"},           {8, "Compress Dictionary Size"},
    {9, "Compress Private Algorithm"}, {0, nullptr},
};
constexpr code_name ikev1_encryption_names[] = {
    {1, "DES-CBC"}, {2, "IDEA-CBC"}, {3, "Blowfish-CBC"}, {4, "RC5-R16-B64-CBC"},
    {5, "3DES-CBC"}, {6, "CAST-CBC"}, {7, "AES-CBC"}, {8, "CAMELLIA-CBC"}, {0, nullptr},
};
constexpr code_name ikev1_hash_names[] = {
    {1, "MD5"}, {2, "SHA"}, {3, "Tiger"}, {4, "SHA2-256"}, {5, "SHA2-384"}, {6, "SHA2-512"},
    {0, nullptr},
};
constexpr code_name ikev1_auth_method_names[] = {
    {1, "pre-shared key"}, {2, "DSS signatures"}, {3, "RSA signatures"},
    {4, "RSA encryption"}, {5, "revised RSA encryption"}, {9, "ECDSA-256"},
    {10, "ECDSA-384"}, {11, "ECDSA-521"}, {65001, "XAUTHInitPreShared"},
    {65002, "XAUTHRespPreShared"}, {65005, "XAUTHInitRSA"}, {65006, "XAUTHRespRSA"},
    {0, nullptr},
};
constexpr code_name ikev1_life_type_names[] = {{1, "seconds"}, {2, "kilobytes"}, {0, nullptr}};
constexpr code_name ikev1_encapsulation_names[] = {
    {1, "Tunnel"}, {2, "Transport"}, {3, "UDP-Encapsulated-Tunnel"},
    {4, "UDP-Encapsulated-Transport"}, {61443, "UDP-Encapsulated-Tunnel (draft)"},
    {61444, "UDP-Encapsulated-Transport (draft)"}, {0, nullptr},
};
constexpr code_name ikev1_auth_algorithm_names[] = {
    {1, "HMAC-MD5"}, {2, "HMAC-SHA"}, {3, "DES-MAC"}, {4, "KPDK"}, {5, "HMAC-SHA2-256"},
    {6, "HMAC-SHA2-384"}, {7, "HMAC-SHA2-512"}, {0, nullptr},
};

constexpr code_name ikev2_transform_attribute_names[] = {{14, "Key Length"}, {0, nullptr}};

constexpr code_name id_type_names[] = {
    {1, "IPV4_ADDR"},   {2, "FQDN"},          {3, "USER_FQDN"},       {4, "IPV4_ADDR_SUBNET"},
    {5, "IPV6_ADDR"},   {6, "IPV6_ADDR_SUBNET"}, {7, "IPV4_ADDR_RANGE"}, {8, "IPV6_ADDR_RANGE"},
    {9, "DER_ASN1_DN"}, {10, "DER_ASN1_GN"},  {11, "KEY_ID"},         {12, "FC_NAME"},
    {13, "NULL"},       {0, nullptr},
};

constexpr code_name cert_encoding_names[] = {
    {1, "PKCS #7 wrapped X.509"}, {2, "PGP"},              {3, "DNS signed key"},
    {4, "X.509 signature"},       {6, "Kerberos token"},   {7, "CRL"},
    {8, "ARL"},                   {9, "SPKI"},             {10, "X.509 attribute"},
    {11, "raw RSA key"},          {12, "hash and URL of X.509 certificate"},
    {13, "hash and URL of X.509 bundle"}, {14, "OCSP content"}, {15, "raw public key"},
    {0, nullptr},
};

constexpr code_name ikev2_auth_method_names[] = {
    {1, "RSA signature"}, {2, "shared key MIC"}, {3, "DSS signature"}, {9, "ECDSA-256"},
    {10, "ECDSA-384"},    {11, "ECDSA-521"},     {12, "generic secure password"},
    {13, "NULL"},         {14, "digital signature"}, {0, nullptr},
};

constexpr code_name ikev1_notify_names[] = {
    {1, "INVALID-PAYLOAD-TYPE"},      {2, "DOI-NOT-SUPPORTED"},
    {3, "SITUATION-NOT-SUPPORTED"},   {4, "INVALID-COOKIE"},
    {5, "INVALID-MAJOR-VERSION"},     {6, "INVALID-MINOR-VERSION"},
    {7, "INVALID-EXCHANGE-TYPE"},     {8, "INVALID-FLAGS"},
    {9, "INVALID-MESSAGE-ID"},        {10, "INVALID-PROTOCOL-ID"},
    {11, "INVALID-SPI"},              {12, "INVALID-TRANSFORM-ID"},
    {13, "ATTRIBUTES-NOT-SUPPORTED"}, {14, "NO-PROPOSAL-CHOSEN"},
    {15, "BAD-PROPOSAL-SYNTAX"},      {16, "PAYLOAD-MALFORMED"},
    {17, "INVALID-KEY-INFORMATION"},  {18, "INVALID-ID-INFORMATION"},
    {19, "INVALID-CERT-ENCODING"},    {20, "INVALID-CERTIFICATE"},
    {21, "CERT-TYPE-UNSUPPORTED"},    {22, "INVALID-CERT-AUTHORITY"},
    {23, "INVALID-HASH-INFORMATION"}, {24, "AUTHENTICATION-FAILED"},
    {25, "INVALID-SIGNATURE"},        {26, "ADDRESS-NOTIFICATION"},
    {27, "NOTIFY-SA-LIFETIME"},       {28, "CERTIFICATE-UNAVAILABLE"},
    {29, "UNSUPPORTED-EXCHANGE-TYPE"}, {30, "UNEQUAL-PAYLOAD-LENGTHS"},
    {16384, "CONNECTED"},             {24576, "RESPONDER-LIFETIME"},
    {24577, "REPLAY-STATUS"},         {24578, "INITIAL-CONTACT"},
    {36136, "R-U-THERE"},             {36137, "R-U-THERE-ACK"},
    {0, nullptr},
};

constexpr code_name ikev2_notify_names[] = {
    {1, "UNSUPPORTED_CRITICAL_PAYLOAD"}, {4, "INVALID_IKE_SPI"},
    {5, "INVALID_MAJOR_VERSION"},       {7, "INVALID_SYNTAX"},
    {9, "INVALID_MESSAGE_ID"},          {11, "INVALID_SPI"},
    {14, "NO_PROPOSAL_CHOSEN"},         {17, "INVALID_KE_PAYLOAD"},
    {24, "AUTHENTICATION_FAILED"},      {34, "SINGLE_PAIR_REQUIRED"},
    {35, "NO_ADDITIONAL_SAS"},          {36, "INTERNAL_ADDRESS_FAILURE"},
    {37, "FAILED_CP_REQUIRED"},         {38, "TS_UNACCEPTABLE"},
    {39, "INVALID_SELECTORS"},          {40, "UNACCEPTABLE_ADDRESSES"},
    {41, "UNEXPECTED_NAT_DETECTED"},    {42, "USE_ASSIGNED_HoA"},
    {43, "TEMPORARY_FAILURE"},          {44, "CHILD_SA_NOT_FOUND"},
    {45, "INVALID_GROUP_ID"},           {46, "AUTHORIZATION_FAILED"},
    {47, "STATE_NOT_FOUND"},
    {16384, "INITIAL_CONTACT"},         {16385, "SET_WINDOW_SIZE"},
    {16386, "ADDITIONAL_TS_POSSIBLE"},  {16387, "IPCOMP_SUPPORTED"},
    {16388, "NAT_DETECTION_SOURCE_IP"}, {16389, "NAT_DETECTION_DESTINATION_IP"},
    {16390, "COOKIE"},                  {16391, "USE_TRANSPORT_MODE"},
    {16392, "HTTP_CERT_LOOKUP_SUPPORTED"}, {16393, "REKEY_SA"},
    {16394, "ESP_TFC_PADDING_NOT_SUPPORTED"}, {16395, "NON_FIRST_FRAGMENTS_ALSO"},
    {16396, "MOBIKE_SUPPORTED"},        {16397, "ADDITIONAL_IP4_ADDRESS"},
    {16398, "ADDITIONAL_IP6_ADDRESS"},  {16399, "NO_ADDITIONAL_ADDRESSES"},
    {16400, "UPDATE_SA_ADDRESSES"},     {16401, "COOKIE2"},
    {16402, "NO_NATS_ALLOWED"},         {16403, "AUTH_LIFETIME"},
    {16404, "MULTIPLE_AUTH_SUPPORTED"}, {16405, "ANOTHER_AUTH_FOLLOWS"},
    {16406, "REDIRECT_SUPPORTED"},      {16407, "REDIRECT"},
    {16408, "REDIRECTED_FROM"},         {16409, "TICKET_LT_OPAQUE"},
    {16410, "TICKET_REQUEST"},          {16411, "TICKET_ACK"},
    {16412, "TICKET_NACK"},             {16413, "TICKET_OPAQUE"},
    {16414, "LINK_ID"},                 {16415, "USE_WESP_MODE"},
    {16416, "ROHC_SUPPORTED"},          {16417, "EAP_ONLY_AUTHENTICATION"},
    {16418, "CHILDLESS_IKEV2_SUPPORTED"}, {16419, "QUICK_CRASH_DETECTION"},
    {16420, "IKEV2_MESSAGE_ID_SYNC_SUPPORTED"},
    {16421, "IPSEC_REPLAY_COUNTER_SYNC_SUPPORTED"},
    {16422, "IKEV2_MESSAGE_ID_SYNC"},   {16423, "IPSEC_REPLAY_COUNTER_SYNC"},
    {16424, "SECURE_PASSWORD_METHODS"}, {16425, "PSK_PERSIST"},
    {16426, "PSK_CONFIRM"},             {16427, "ERX_SUPPORTED"},
    {16428, "IFOM_CAPABILITY"},         {16429, "SENDER_REQUEST_ID"},
    {16430, "IKEV2_FRAGMENTATION_SUPPORTED"}, {16431, "SIGNATURE_HASH_ALGORITHMS"},
    {16432, "CLONE_IKE_SA_SUPPORTED"},  {16433, "CLONE_IKE_SA"},
    {16434, "PUZZLE"},                  {16435, "USE_PPK"},
    {16436, "PPK_IDENTITY"},            {16437, "NO_PPK_AUTH"},
    {16438, "INTERMEDIATE_EXCHANGE_SUPPORTED"}, {16439, "IP4_ALLOWED"},
    {16440, "IP6_ALLOWED"},             {16441, "ADDITIONAL_KEY_EXCHANGE"},
    {16442, "USE_AGGFRAG"},             {0, nullptr},
};

constexpr code_name ts_type_names[] = {
    {7, "TS_IPV4_ADDR_RANGE"}, {8, "TS_IPV6_ADDR_RANGE"}, {9, "TS_FC_ADDR_RANGE"},
    {10, "TS_SECLABEL"},       {0, nullptr},
};

constexpr code_name cp_type_names[] = {
    {1, "CFG_REQUEST"}, {2, "CFG_REPLY"}, {3, "CFG_SET"}, {4, "CFG_ACK"}, {0, nullptr},
};
constexpr code_name cp_attribute_names[] = {
    {1, "INTERNAL_IP4_ADDRESS"}, {2, "INTERNAL_IP4_NETMASK"}, {3, "INTERNAL_IP4_DNS"},
    {4, "INTERNAL_IP4_NBNS"},    {6, "INTERNAL_IP4_DHCP"},    {7, "APPLICATION_VERSION"},
    {8, "INTERNAL_IP6_ADDRESS"}, {10, "INTERNAL_IP6_DNS"},    {12, "INTERNAL_IP6_DHCP"},
    {13, "INTERNAL_IP4_SUBNET"}, {14, "SUPPORTED_ATTRIBUTES"}, {15, "INTERNAL_IP6_SUBNET"},
    {0, nullptr},
};

// The walk's state: the version's tables, where the output stands.
struct ike {
    dissector_options* o;
    int version;   // 1 or 2
    bool cut;      // the capture ended inside the message
    const uint8_t* message_end;  // where the message's declared length ends
    bool body_complete = false;  // the current payload body is all captured
};

// A substructure that does not fit: past the capture a truncation, inside a
// complete payload body a length that cannot stand.
void short_of(ike& k, const char* what) {
    if (k.body_complete)
        ns_print(k.o, " [%s too short]", what);
    else
        k.cut = true;
}

void print_hex(dissector_options* o, byte_view v) {
    for (size_t i = 0; i < v.size(); ++i) ns_print(o, "%02x", v.u8(i));
}

// " data 0x..." at -vv for a payload's opaque bytes, always their length.
void print_data(ike& k, const char* what, byte_view v, size_t declared) {
    ns_print(k.o, ", %s length %zu", what, declared);
    if (k.o->verbosity >= 2 && !v.empty()) {
        ns_print(k.o, " 0x");
        print_hex(k.o, v);
    }
}

void print_spi(dissector_options* o, byte_view spi) {
    if (spi.empty()) return;
    ns_print(o, ", spi 0x");
    print_hex(o, spi);
}

// An ISAKMP data attribute list (RFC 2408 section 3.3): the AF bit marks a
// two-byte value in place of a length and value.
void attributes_print(ike& k, byte_view attributes, unsigned protocol) {
    dissector_options* o = k.o;
    size_t off = 0;
    while (off < attributes.size()) {
        if (!attributes.has(off, 4)) return short_of(k, "transform");
        const uint16_t raw_type = attributes.be_u16(off);
        const unsigned type = raw_type & 0x7fff;
        const code_name* names = k.version == 2 ? ikev2_transform_attribute_names
                                 : protocol == 1 ? ikev1_phase1_attribute_names
                                                 : ikev1_ipsec_attribute_names;
        ns_print(o, "\n\t          %s (%u)", code_to_name(names, "attribute %u", type), type);
        if (raw_type & 0x8000) {
            const unsigned value = attributes.be_u16(off + 2);
            off += 4;
            const code_name* values = nullptr;
            if (k.version == 1 && protocol == 1) {
                switch (type) {
                case 1: values = ikev1_encryption_names; break;
                case 2: case 13: values = ikev1_hash_names; break;
                case 3: values = ikev1_auth_method_names; break;
                case 4: values = dh_group_names; break;
                case 11: values = ikev1_life_type_names; break;
                }
            } else if (k.version == 1) {
                switch (type) {
                case 1: values = ikev1_life_type_names; break;
                case 3: values = dh_group_names; break;
                case 4: values = ikev1_encapsulation_names; break;
                case 5: values = ikev1_auth_algorithm_names; break;
                }
            }
            if (values)
                ns_print(o, ": %s (%u)", code_to_name(values, "unknown", value), value);
            else
                ns_print(o, ": %u", value);
            continue;
        }
        const unsigned length = attributes.be_u16(off + 2);
        off += 4;
        byte_view value = attributes.sub(off, length);
        if (value.size() < length) {
            ns_print(o, ", length %u", length);
            return short_of(k, "transform");
        }
        off += length;
        if (length <= 4) {
            uint32_t v = 0;
            for (size_t i = 0; i < length; ++i) v = v << 8 | value.u8(i);
            ns_print(o, ": %u", v);
        } else {
            ns_print(o, ", length %u: 0x", length);
            print_hex(o, value);
        }
    }
}

const char* transform_id_name(ike& k, unsigned protocol, unsigned type, unsigned id) {
    if (k.version == 2) {
        switch (type) {
        case 1: return code_to_name(encr_names, "#%u", id);
        case 2: return code_to_name(prf_names, "#%u", id);
        case 3: return code_to_name(integ_names, "#%u", id);
        case 4: return code_to_name(dh_group_names, "#%u", id);
        case 5: return code_to_name(esn_names, "#%u", id);
        }
        return code_to_name(nullptr, "#%u", id);
    }
    switch (protocol) {
    case 1: return id == 1 ? "KEY_IKE" : code_to_name(nullptr, "#%u", id);
    case 2: return code_to_name(ikev1_ah_transform_names, "#%u", id);
    case 3: return code_to_name(encr_names, "#%u", id);
    case 4: return code_to_name(ikev1_ipcomp_transform_names, "#%u", id);
    }
    return code_to_name(nullptr, "#%u", id);
}

// The proposals of an SA payload (RFC 2408 3.5 and 3.6, RFC 7296 3.3.1).
// Each is a substructure with its own length, holding transforms likewise;
// a length shorter than the fixed part stops the list with a remark.
void proposals_print(ike& k, byte_view body) {
    dissector_options* o = k.o;
    size_t off = 0;
    while (off < body.size()) {
        if (!body.has(off, 8)) return short_of(k, "proposal");
        const unsigned length = body.be_u16(off + 2);
        const unsigned number = body.u8(off + 4), protocol = body.u8(off + 5);
        const unsigned spi_size = body.u8(off + 6), transforms = body.u8(off + 7);
        ns_print(o, "\n\t      proposal #%u, protocol %s (%u), transforms %u", number,
                 code_to_name(k.version == 1 ? ikev1_protocol_names : ikev2_protocol_names,
                              "unknown", protocol),
                 protocol, transforms);
        if (length < 8u + spi_size) {
            ns_print(o, " [bad proposal length %u]", length);
            return;
        }
        const byte_view proposal = body.sub(off, length);
        off += length;
        print_spi(o, proposal.sub(8, spi_size));
        if (proposal.size() < length && k.body_complete) {
            ns_print(o, " [proposal length %u past the payload]", length);
            return;
        }
        size_t t = 8 + spi_size;
        while (t < proposal.size()) {
            if (!proposal.has(t, 8)) return short_of(k, "proposal");
            const unsigned transform_length = proposal.be_u16(t + 2);
            if (transform_length < 8) {
                ns_print(o, "\n\t        [bad transform length %u]", transform_length);
                return;
            }
            const byte_view transform = proposal.sub(t, transform_length);
            t += transform_length;
            if (k.version == 2) {
                const unsigned type = transform.u8(4), id = transform.be_u16(6);
                ns_print(o, "\n\t        transform %s (%u) %s (%u)",
                         code_to_name(ikev2_transform_type_names, "type-%u", type), type,
                         transform_id_name(k, protocol, type, id), id);
            } else {
                const unsigned tnumber = transform.u8(4), id = transform.u8(5);
                ns_print(o, "\n\t        transform #%u %s (%u)", tnumber,
                         transform_id_name(k, protocol, 0, id), id);
            }
            attributes_print(k, transform.sub(8), protocol);
            if (transform.size() < transform_length) return short_of(k, "proposal");
        }
        if (k.cut) return;
    }
}

// The identification data by its type: addresses as addresses, names as
// text, anything else by length (and in hex at -vv).
void id_data_print(ike& k, unsigned type, byte_view data, size_t declared) {
    dissector_options* o = k.o;
    switch (type) {
    case 1:
        if (data.size() == 4) return (void)ns_print(o, " %s", getname(o, data.at(0, 4)));
        break;
    case 5:
        if (data.size() == 16) return (void)ns_print(o, " %s", getname6(o, data.at(0, 16)));
        break;
    case 4: case 7:
        if (data.size() == 8) {
            ns_print(o, " %s", getname(o, data.at(0, 4)));
            ns_print(o, "%s%s", type == 4 ? "/" : "-", getname(o, data.at(4, 4)));
            return;
        }
        break;
    case 6: case 8:
        if (data.size() == 32) {
            ns_print(o, " %s", getname6(o, data.at(0, 16)));
            ns_print(o, "%s%s", type == 6 ? "/" : "-", getname6(o, data.at(16, 16)));
            return;
        }
        break;
    case 2: case 3:
        ns_print(o, " \"");
        for (size_t i = 0; i < data.size(); ++i) print_safe_char(o, data.u8(i));
        ns_print(o, "\"");
        return;
    }
    print_data(k, "data", data, declared);
}

// Traffic selectors (RFC 7296 3.13.1).
void traffic_selectors_print(ike& k, byte_view body) {
    dissector_options* o = k.o;
    const unsigned count = body.u8(0);
    ns_print(o, ", %u selector%s", count, count == 1 ? "" : "s");
    size_t off = 4;
    for (unsigned i = 0; i < count && off < body.size(); ++i) {
        if (!body.has(off, 8)) return short_of(k, "payload");
        const unsigned type = body.u8(off), length = body.be_u16(off + 2);
        if (length < 8) {
            ns_print(o, " [bad selector length %u]", length);
            return;
        }
        const byte_view ts = body.sub(off, length);
        off += length;
        ns_print(o, "\n\t      %s (%u), protocol %u, ports %u-%u",
                 code_to_name(ts_type_names, "type-%u", type), type, unsigned(ts.u8(1)),
                 unsigned(ts.be_u16(4)), unsigned(ts.be_u16(6)));
        if (type == 7 && length == 16 && ts.size() == 16) {
            ns_print(o, ", %s", getname(o, ts.at(8, 4)));
            ns_print(o, "-%s", getname(o, ts.at(12, 4)));
        } else if (type == 8 && length == 40 && ts.size() == 40) {
            ns_print(o, ", %s", getname6(o, ts.at(8, 16)));
            ns_print(o, "-%s", getname6(o, ts.at(24, 16)));
        } else if (ts.size() < length) {
            return short_of(k, "payload");
        } else {
            print_data(k, "selector", ts.sub(8), length - 8u);
        }
    }
    if (off < body.size() && body.size() > 4) ns_print(o, " [%zu extra bytes]", body.size() - off);
}

// Configuration attributes (RFC 7296 3.15.1).
void configuration_print(ike& k, byte_view body) {
    dissector_options* o = k.o;
    const unsigned type = body.u8(0);
    ns_print(o, ", %s (%u)", code_to_name(cp_type_names, "type-%u", type), type);
    size_t off = 4;
    while (off < body.size()) {
        if (!body.has(off, 4)) return short_of(k, "payload");
        const unsigned attribute = body.be_u16(off) & 0x7fff, length = body.be_u16(off + 2);
        const byte_view value = body.sub(off + 4, length);
        off += 4 + size_t(length);
        ns_print(o, "\n\t      %s (%u)", code_to_name(cp_attribute_names, "attribute-%u", attribute),
                 attribute);
        if (value.size() < length) return short_of(k, "payload");
        if ((attribute == 1 || attribute == 2 || attribute == 3 || attribute == 4 ||
             attribute == 6) && length == 4)
            ns_print(o, " %s", getname(o, value.at(0, 4)));
        else if ((attribute == 10 || attribute == 12) && length == 16)
            ns_print(o, " %s", getname6(o, value.at(0, 16)));
        else if (attribute == 8 && length == 17)
            ns_print(o, " %s/%u", getname6(o, value.at(0, 16)), unsigned(value.u8(16)));
        else if (attribute == 7) {
            ns_print(o, " \"");
            for (size_t i = 0; i < value.size(); ++i) print_safe_char(o, value.u8(i));
            ns_print(o, "\"");
        } else if (length)
            print_data(k, "value", value, length);
    }
}

// Hash algorithms of the SIGNATURE_HASH_ALGORITHMS notification (RFC 7427).
constexpr code_name signature_hash_names[] = {
    {1, "SHA1"}, {2, "SHA2-256"}, {3, "SHA2-384"}, {4, "SHA2-512"}, {5, "Identity"},
    {0, nullptr},
};

// A Notify payload's body after its DOI (IKEv1): protocol, SPI size, type,
// SPI, data. Returns the type.
unsigned notify_print(ike& k, byte_view body) {
    dissector_options* o = k.o;
    const size_t at = k.version == 1 ? 4 : 0;
    const unsigned protocol = body.u8(at), spi_size = body.u8(at + 1);
    const unsigned type = body.be_u16(at + 2);
    const code_name* names = k.version == 1 ? ikev1_notify_names : ikev2_notify_names;
    if (k.version == 1) ns_print(o, ", doi %u", body.be_u32(0));
    ns_print(o, ", %s (%u), protocol %s (%u)", code_to_name(names, "type-%u", type), type,
             code_to_name(k.version == 1 ? ikev1_protocol_names : ikev2_protocol_names, "unknown",
                          protocol),
             protocol);
    print_spi(o, body.sub(at + 4, spi_size));
    const size_t data_at = at + 4 + spi_size;
    if (data_at < body.size()) {
        const byte_view data = body.sub(data_at);
        if (k.version == 2 && type == 16431 && data.size() % 2 == 0) {
            ns_print(o, ", hash algorithms");
            for (size_t i = 0; i < data.size(); i += 2)
                ns_print(o, " %s (%u)", code_to_name(signature_hash_names, "#%u", data.be_u16(i)),
                         unsigned(data.be_u16(i)));
            return type;
        }
        if (type == 16390 || type == 16388 || type == 16389 || o->verbosity >= 2)
            print_data(k, "data", data, data.size());
        else
            ns_print(o, ", data length %zu", data.size());
    }
    return type;
}

void delete_print(ike& k, byte_view body) {
    dissector_options* o = k.o;
    const size_t at = k.version == 1 ? 4 : 0;
    const unsigned protocol = body.u8(at), spi_size = body.u8(at + 1);
    const unsigned count = body.be_u16(at + 2);
    ns_print(o, ", protocol %s (%u), %u SPI%s",
             code_to_name(k.version == 1 ? ikev1_protocol_names : ikev2_protocol_names, "unknown",
                          protocol),
             protocol, count, count == 1 ? "" : "s");
    size_t off = at + 4;
    for (unsigned i = 0; i < count && spi_size; ++i, off += spi_size) {
        const byte_view spi = body.sub(off, spi_size);
        if (spi.size() < spi_size) return;
        ns_print(o, " 0x");
        print_hex(o, spi);
    }
}

// The fixed part each payload body needs before its data.
size_t minimum_body(int version, unsigned type) {
    if (version == 1) {
        switch (type) {
        case 1: return 8;            // DOI, situation
        case 5: return 4;            // type, protocol, port
        case 6: case 7: return 1;    // encoding
        case 11: return 12;          // DOI, protocol, SPI size, type
        case 12: return 12;          // DOI, protocol, SPI size, count
        }
        return 0;
    }
    switch (type) {
    case 34: case 35: case 36: case 39: case 44: case 45: case 47: case 41: case 42: return 4;
    case 37: case 38: return 1;
    case 53: return 4;
    }
    return 0;
}

// One payload's body, after the -v line that names it.
void body_print(ike& k, unsigned type, byte_view body, size_t declared) {
    dissector_options* o = k.o;
    if (body.size() < minimum_body(k.version, type)) {
        if (body.size() < declared)
            k.cut = true;
        else
            ns_print(o, " [payload too short]");
        return;
    }
    if (k.version == 1) {
        switch (type) {
        case 1:
            ns_print(o, ", doi %u, situation 0x%x", body.be_u32(0), body.be_u32(4));
            proposals_print(k, body.sub(8));
            return;
        case 2: case 3:
            // A proposal or transform outside an SA: shown as data.
            break;
        case 4:
            print_data(k, "key exchange data", body, declared);
            return;
        case 5: {
            const unsigned id_type = body.u8(0);
            ns_print(o, ", %s (%u), protocol %u, port %u", code_to_name(id_type_names, "type-%u",
                     id_type), id_type, unsigned(body.u8(1)), unsigned(body.be_u16(2)));
            id_data_print(k, id_type, body.sub(4), declared - 4);
            return;
        }
        case 6: case 7: {
            const unsigned encoding = body.u8(0);
            ns_print(o, ", %s (%u)", code_to_name(cert_encoding_names, "encoding-%u", encoding),
                     encoding);
            print_data(k, "data", body.sub(1), declared - 1);
            return;
        }
        case 11:
            (void)notify_print(k, body);
            return;
        case 12:
            delete_print(k, body);
            return;
        }
    } else {
        switch (type) {
        case 33:
            proposals_print(k, body);
            return;
        case 34: {
            const unsigned group = body.be_u16(0);
            ns_print(o, ", group %s (%u)", code_to_name(dh_group_names, "#%u", group), group);
            print_data(k, "key exchange data", body.sub(4), declared - 4);
            return;
        }
        case 35: case 36: {
            const unsigned id_type = body.u8(0);
            ns_print(o, ", %s (%u)", code_to_name(id_type_names, "type-%u", id_type), id_type);
            id_data_print(k, id_type, body.sub(4), declared - 4);
            return;
        }
        case 37: case 38: {
            const unsigned encoding = body.u8(0);
            ns_print(o, ", %s (%u)", code_to_name(cert_encoding_names, "encoding-%u", encoding),
                     encoding);
            print_data(k, "data", body.sub(1), declared - 1);
            return;
        }
        case 39: {
            const unsigned method = body.u8(0);
            ns_print(o, ", %s (%u)", code_to_name(ikev2_auth_method_names, "method-%u", method),
                     method);
            print_data(k, "data", body.sub(4), declared - 4);
            return;
        }
        case 41:
            (void)notify_print(k, body);
            return;
        case 42:
            delete_print(k, body);
            return;
        case 44: case 45:
            traffic_selectors_print(k, body);
            return;
        case 47:
            configuration_print(k, body);
            return;
        case 48:
            if (o->verbosity >= 1) {
                ns_print(o, ": ");
                snap_end_guard guard(o);
                guard.lower_to(body.data(), body.size());
                eap_print(o, body.data(), unsigned(declared));
            }
            return;
        }
    }
    print_data(k, "data", body, declared);
}

// The payload chain from `first` over the message bytes in `r`.
void payloads_print(ike& k, reader& r, unsigned first) {
    dissector_options* o = k.o;
    unsigned type = first;
    while (type != 0) {
        const payload_name* name = find_payload(k.version, type);
        uint8_t next = 0, flags = 0;
        uint16_t length = 0;
        if (r.pos() >= k.message_end) {
            // The declared message ended but the chain names one more.
            ns_print(o, " [no room for payload %u]", type);
            return;
        }
        if (!r.u8(next) || !r.u8(flags) || !r.be_u16(length)) {
            k.cut = true;
            return;
        }
        if (o->verbosity == 0) {
            if (name)
                ns_print(o, " %s", name->brief);
            else
                ns_print(o, " #%u", type);
        } else {
            ns_print(o, "\n\t    %s (%u)%s, length %u", name ? name->name : "unknown payload", type,
                     k.version == 2 && (flags & 0x80) ? ", critical" : "", unsigned(length));
        }
        if (length < generic_payload_header) {
            ns_print(o, " [bad payload length %u]", unsigned(length));
            return;
        }
        const size_t declared = length - generic_payload_header;
        reader sub = r.sub(declared);
        const byte_view body = sub.rest();
        if (size_t(k.message_end - body.data()) < declared) {
            // The payload runs past the message's own length.
            ns_print(o, " [payload length %u past the message]", unsigned(length));
            return;
        }
        const bool encrypted = k.version == 2 && (type == 46 || type == 53);
        k.body_complete = body.size() == declared;
        if (o->verbosity == 0) {
            // The line names each payload; Notify adds its type, the
            // encrypted payloads their length and what they hide.
            if ((k.version == 2 && type == 41) || (k.version == 1 && type == 11)) {
                const size_t at = k.version == 1 ? 4 : 0;
                if (body.has(at + 2, 2)) {
                    const unsigned ntype = body.be_u16(at + 2);
                    ns_print(o, "(%s)",
                             code_to_name(k.version == 1 ? ikev1_notify_names : ikev2_notify_names,
                                          "%u", ntype));
                }
            } else if (encrypted) {
                const payload_name* inner = find_payload(2, next);
                ns_print(o, "(%s, length %zu)", inner ? inner->brief : next ? "?" : "none",
                         declared);
            }
        } else if (encrypted) {
            const payload_name* inner = find_payload(2, next);
            if (type == 53) {
                // Fragment number and total come before the encrypted part.
                if (!body.has(0, 4)) return short_of(k, "payload");
                ns_print(o, ", fragment %u of %u", unsigned(body.be_u16(0)),
                         unsigned(body.be_u16(2)));
            }
            ns_print(o, ", first payload %s (%u), encrypted length %zu",
                     inner ? inner->name : next ? "unknown" : "none", unsigned(next),
                     type == 53 && declared >= 4 ? declared - 4 : declared);
        } else {
            body_print(k, type, body, declared);
        }
        if (body.size() < declared) {
            k.cut = true;
            return;
        }
        if (k.cut) return;
        // The encrypted payload is the last one: its next-payload field
        // names the first payload inside.
        if (encrypted) return;
        type = next;
    }
    if (!r.empty() && o->verbosity >= 1) ns_print(o, " [%zu bytes after the last payload]", r.remaining());
}

}  // namespace

void isakmp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t*) {
    reader r(o, p);
    fixed_view<isakmp_header_length> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, "isakmp");
        return trunc(o, "isakmp");
    }
    const unsigned major = h.u8<17>() >> 4, minor = h.u8<17>() & 0x0f;
    const unsigned exchange = h.u8<18>(), flags = h.u8<19>();
    const uint32_t message_id = h.be_u32<20>(), declared = h.be_u32<24>();
    if (major != 1 && major != 2) {
        ns_print(o, "isakmp version %u.%u [unknown version], length %u", major, minor, length);
        return;
    }
    // Payload lengths are held to the message's length, or to the datagram
    // where the message claims more than it has.
    const uint8_t* message_end = p + (declared < length ? declared : length);
    ike k{o, int(major), false, message_end};
    ns_print(o, "IKEv%u", major);
    if (minor) ns_print(o, ".%u", minor);
    ns_print(o, " %s", code_to_name(major == 1 ? ikev1_exchange_names : ikev2_exchange_names,
                                    "exchange-%u", exchange));
    if (o->verbosity >= 1) ns_print(o, " (%u)", exchange);
    ns_print(o, ", flags [%s]",
             bits_to_names(major == 1 ? ikev1_flag_names : ikev2_flag_names, "none", flags));
    ns_print(o, ", msgid 0x%08x, ispi 0x%016" PRIx64 ", rspi 0x%016" PRIx64 ", length %u",
             message_id, h.be_u64<0>(), h.be_u64<8>(), declared);
    if (declared < isakmp_header_length) {
        ns_print(o, " [bad length %u]", declared);
        return;
    }
    if (declared > length) ns_print(o, " [length %u > %u]", declared, length);
    if (length < isakmp_header_length) return;
    ns_print(o, ":");
    reader payloads = r.sub(size_t(message_end - p) - isakmp_header_length);
    if (major == 1 && (flags & 0x01)) {
        // The payloads after the header are encrypted with the phase 1 keys.
        ns_print(o, " encrypted payloads, length %u", declared - isakmp_header_length);
        return;
    }
    payloads_print(k, payloads, h.u8<16>());
    if (k.cut) ns_print(o, " [|isakmp]");
}

void isakmp_nat_traversal_print(dissector_options* o, const uint8_t* p, unsigned length,
                                const uint8_t* ip_header) {
    reader r(o, p);
    uint8_t first;
    if (length == 1 && r.peek_u8(first) && first == 0xff) {
        ns_print(o, "NAT-keepalive");
        return;
    }
    uint32_t marker;
    if (length >= 4 && r.be_u32(marker) && marker == 0) {
        ns_print(o, "NONESP-encap: ");
        isakmp_print(o, p + 4, length - 4, ip_header);
        return;
    }
    ns_print(o, "UDP-encap: ");
    int next_header = -1, padding_length = 0;
    (void)esp_print(o, p, length, ip_header, &next_header, &padding_length);
}

}  // namespace netsift
