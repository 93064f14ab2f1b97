// EAP over LANs (IEEE 802.1X-2010 section 11), EtherType 0x888e: protocol
// version, packet type, body length, then the body: an EAP packet, or an
// EAPOL-Key frame with the RC4 descriptor (802.1X-2004) or the IEEE 802.11
// RSN and WPA key descriptors (802.11-2016 section 12.7.2).
#include <cinttypes>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/eap.h"

namespace netsift {

namespace {

constexpr code_name eapol_type_names[] = {
    {0, "EAP packet"},         {1, "EAPOL start"},           {2, "EAPOL logoff"},
    {3, "EAPOL key"},          {4, "Encapsulated ASF alert"}, {5, "MKA"},
    {6, "Announcement (generic)"}, {7, "Announcement (specific)"}, {8, "Announcement request"},
    {0, nullptr},
};

constexpr code_name key_descriptor_names[] = {
    {1, "RC4"}, {2, "RSN"}, {254, "WPA"}, {0, nullptr},
};

// Key information bits of the 802.11 descriptors.
constexpr code_name key_info_names[] = {
    {0x0008, "Pairwise"}, {0x0040, "Install"}, {0x0080, "Ack"},
    {0x0100, "MIC"},      {0x0200, "Secure"},  {0x0400, "Error"},
    {0x0800, "Request"},  {0x1000, "Encrypted Key Data"}, {0x2000, "SMK"},
    {0, nullptr},
};

constexpr code_name key_version_names[] = {
    {0, "AKM defined"}, {1, "HMAC-MD5/RC4"}, {2, "HMAC-SHA1-128/AES-128 key wrap"},
    {3, "AES-128-CMAC/AES-128 key wrap"}, {0, nullptr},
};

void print_hex(dissector_options* o, const uint8_t* p, size_t n) {
    byte_view v(p, n);
    for (size_t i = 0; i < v.size(); ++i) ns_print(o, "%02x", v.u8(i));
}

// The 802.11 RSN and WPA descriptors share one layout after the type byte.
void key_80211_print(dissector_options* o, reader& r) {
    fixed_view<94> k(nullptr);
    if (!r.view(k)) {
        ns_print(o, "\n\t[|EAPOL]");
        return;
    }
    const unsigned info = k.be_u16<0>();
    ns_print(o, ", key info 0x%04x [%s], version %s (%u), key length %u, replay counter %" PRIu64,
             info, bits_to_names(key_info_names, "none", info & 0x3fc8),
             code_to_name(key_version_names, "unknown", info & 7), info & 7,
             unsigned(k.be_u16<2>()), k.be_u64<4>());
    const unsigned data_length = k.be_u16<92>();
    ns_print(o, ", key data length %u", data_length);
    if (o->verbosity < 1) return;
    ns_print(o, "\n\t    nonce ");
    print_hex(o, k.at<12, 32>(), 32);
    ns_print(o, "\n\t    IV ");
    print_hex(o, k.at<44, 16>(), 16);
    ns_print(o, ", RSC ");
    print_hex(o, k.at<60, 8>(), 8);
    ns_print(o, "\n\t    MIC ");
    print_hex(o, k.at<76, 16>(), 16);
    if (data_length && o->verbosity >= 2) {
        byte_view data = r.rest().sub(0, data_length);
        ns_print(o, "\n\t    key data ");
        print_hex(o, data.data(), data.size());
        if (data.size() < data_length) ns_print(o, "\n\t[|EAPOL]");
    }
}

// The RC4 descriptor (802.1X-2004 section 7.6): key length, replay counter,
// IV, index, signature, then the key when the body holds one.
void key_rc4_print(dissector_options* o, reader& r, unsigned body_length) {
    fixed_view<43> k(nullptr);
    if (!r.view(k)) {
        ns_print(o, "\n\t[|EAPOL]");
        return;
    }
    const unsigned index = k.u8<26>();
    ns_print(o, ", key length %u, replay counter %" PRIu64 ", %s key, index %u",
             unsigned(k.be_u16<0>()), k.be_u64<2>(), (index & 0x80) ? "unicast" : "broadcast",
             index & 0x7f);
    if (o->verbosity < 1) return;
    ns_print(o, "\n\t    IV ");
    print_hex(o, k.at<10, 16>(), 16);
    ns_print(o, ", signature ");
    print_hex(o, k.at<27, 16>(), 16);
    if (body_length > 44) ns_print(o, ", key material length %u", body_length - 44);
}

}  // namespace

void eapol_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<4> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, "EAPOL");
        ns_print(o, "\n\t[|EAPOL]");
        return;
    }
    const unsigned version = h.u8<0>(), type = h.u8<1>(), body_length = h.be_u16<2>();
    ns_print(o, "EAPOL v%u, %s (%u), length %u", version,
             code_to_name(eapol_type_names, "unknown", type), type, body_length);
    if (body_length + 4u > length) {
        ns_print(o, " [length %u > %u]", body_length, length >= 4 ? length - 4 : 0);
        return;
    }
    if (body_length == 0) return;
    snap_end_guard guard(o);
    guard.lower_to(p + 4, body_length);
    reader body(o, p + 4);
    switch (type) {
    case 0:
        ns_print(o, ": ");
        eap_print(o, p + 4, body_length);
        return;
    case 3: {
        uint8_t descriptor;
        if (!body.u8(descriptor)) {
            ns_print(o, "\n\t[|EAPOL]");
            return;
        }
        ns_print(o, ": %s descriptor (%u)", code_to_name(key_descriptor_names, "unknown",
                                                         descriptor),
                 unsigned(descriptor));
        // A body too short for its descriptor's fixed fields is malformed,
        // not cut: the capture holds all the body declares.
        const unsigned needed = descriptor == 1 ? 44 : 95;
        if ((descriptor == 1 || descriptor == 2 || descriptor == 254) && body_length < needed &&
            captured(o, p + 4, body_length)) {
            ns_print(o, " [body length %u too short for the descriptor]", body_length);
            return;
        }
        if (descriptor == 2 || descriptor == 254) return key_80211_print(o, body);
        if (descriptor == 1) return key_rc4_print(o, body, body_length);
        break;
    }
    }
    if (o->verbosity >= 1) print_unknown_data(o, p + 4, "\n\t    ", int(body_length));
}

}  // namespace netsift
