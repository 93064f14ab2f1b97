// IEEE 802.11 management frames: the fixed fields of each subtype, the
// information elements, and the reason and status code texts.
#include <cstring>
#include <iterator>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/ieee802_11.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr const char* marker = "802.11";

constexpr uint16_t capability_ess = 0x0001;
constexpr uint16_t capability_privacy = 0x0010;

constexpr code_name mgmt_subtype_names[] = {
    {0, "Assoc Request"},
    {1, "Assoc Response"},
    {2, "ReAssoc Request"},
    {3, "ReAssoc Response"},
    {4, "Probe Request"},
    {5, "Probe Response"},
    {8, "Beacon"},
    {9, "ATIM"},
    {10, "Disassociation"},
    {11, "Authentication"},
    {12, "DeAuthentication"},
    {13, "Action"},
    {0, nullptr},
};

constexpr const char* auth_alg_names[] = {"Open System", "Shared Key", "EAP"};

// Reason codes of Disassociation and Deauthentication frames (IEEE 802.11
// 7.3.1.7), by value.
constexpr const char* reason_texts[] = {
    "Reserved",
    "Unspecified reason",
    "Previous authentication no longer valid",
    "Deauthenticated because sending station is leaving (or has left) IBSS or ESS",
    "Disassociated due to inactivity",
    "Disassociated because AP is unable to handle all currently  associated stations",
    "Class 2 frame received from nonauthenticated station",
    "Class 3 frame received from nonassociated station",
    "Disassociated because sending station is leaving (or has left) BSS",
    "Station requesting (re)association is not authenticated with responding station",
    "Disassociated because the information in the Power Capability element is unacceptable",
    "Disassociated because the information in the SupportedChannels element is unacceptable",
    "Invalid Information Element",
    "Reserved",
    "Michael MIC failure",
    "4-Way Handshake timeout",
    "Group key update timeout",
    "Information element in 4-Way Handshake different from (Re)AssociationRequest/Probe "
    "Response/Beacon",
    "Group Cipher is not valid",
    "AKMP is not valid",
    "Unsupported RSN IE version",
    "Invalid RSN IE Capabilities",
    "IEEE 802.1X Authentication failed",
    "Cipher suite is rejected per security policy",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "TS deleted because QoS AP lacks sufficient bandwidth for this QoS STA due to a change in "
    "BSS service characteristics or operational mode (e.g. an HT BSS change from 40 MHz channel "
    "to 20 MHz channel)",
    "Disassociated for unspecified, QoS-related reason",
    "Disassociated because QoS AP lacks sufficient bandwidth for this QoS STA",
    "Disassociated because of excessive number of frames that need to be acknowledged, but are "
    "not acknowledged for AP transmissions and/or poor channel conditions",
    "Disassociated because STA is transmitting outside the limits of its TXOPs",
    "Requested from peer STA as the STA is leaving the BSS (or resetting)",
    "Requested from peer STA as it does not want to use the mechanism",
    "Requested from peer STA as the STA received frames using the mechanism for which a set up "
    "is required",
    "Requested from peer STA due to time out",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Peer STA does not support the requested cipher suite",
    "Association denied due to requesting STA not supporting HT features",
};

// Status codes of association, reassociation and authentication responses
// (IEEE 802.11 7.3.1.9), by value.
constexpr const char* status_texts[] = {
    "Successful",
    "Unspecified failure",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Reserved",
    "Cannot Support all requested capabilities in the Capability Information field",
    "Reassociation denied due to inability to confirm that association exists",
    "Association denied due to reason outside the scope of the standard",
    "Responding station does not support the specified authentication algorithm ",
    "Received an Authentication frame with authentication transaction sequence number out of "
    "expected sequence",
    "Authentication rejected because of challenge failure",
    "Authentication rejected due to timeout waiting for next frame in sequence",
    "Association denied because AP is unable to handle additionalassociated stations",
    "Association denied due to requesting station not supporting all of the data rates in "
    "BSSBasicRateSet parameter",
    "Association denied due to requesting station not supporting short preamble operation",
    "Association denied due to requesting station not supporting PBCC encoding",
    "Association denied due to requesting station not supporting channel agility",
    "Association request rejected because Spectrum Management capability is required",
    "Association request rejected because the information in the Power Capability element is "
    "unacceptable",
    "Association request rejected because the information in the Supported Channels element is "
    "unacceptable",
    "Association denied due to requesting station not supporting short slot operation",
    "Association denied due to requesting station not supporting DSSS-OFDM operation",
    "Association denied because the requested STA does not support HT features",
    "Reserved",
    "Association denied because the requested STA does not support the PCO transition time "
    "required by the AP",
    "Reserved",
    "Reserved",
    "Unspecified, QoS-related failure",
    "Association denied due to QAP having insufficient bandwidth to handle another QSTA",
    "Association denied due to excessive frame loss rates and/or poor conditions on current "
    "operating channel",
    "Association (with QBSS) denied due to requesting station not supporting the QoS facility",
    "Association denied due to requesting station not supporting Block Ack",
    "The request has been declined",
    "The request has not been successful as one or more parameters have invalid values",
    "The TS has not been created because the request cannot be honored. Try again with the "
    "suggested changes to the TSPEC",
    "Invalid Information Element",
    "Group Cipher is not valid",
    "Pairwise Cipher is not valid",
    "AKMP is not valid",
    "Unsupported RSN IE version",
    "Invalid RSN IE Capabilities",
    "Cipher suite is rejected per security policy",
    "The TS has not been created. However, the HC may be capable of creating a TS, in response "
    "to a request, after the time indicated in the TS Delay element",
    "Direct Link is not allowed in the BSS by policy",
    "Destination STA is not present within this QBSS.",
    "The Destination STA is not a QSTA.",
};

static_assert(std::size(reason_texts) == 46);
static_assert(std::size(status_texts) == 51);

const char* reason_text(uint16_t code) {
    return code < std::size(reason_texts) ? reason_texts[code] : "Reserved";
}

const char* status_text(uint16_t code) {
    return code < std::size(status_texts) ? status_texts[code] : "n/a";
}

// Action frame categories whose action codes have names (IEEE 802.11s for
// the mesh ones); other codes of these categories print "Act#N".
struct action_category {
    uint8_t category;
    const char* word;
    const code_name* actions;
};

constexpr code_name block_ack_actions[] = {
    {0, "ADDBA Request"}, {1, "ADDBA Response"}, {2, "DELBA"}, {0, nullptr}};
constexpr code_name ht_actions[] = {{0, "TxChWidth"}, {1, "MIMOPwrSave"}, {0, nullptr}};
constexpr code_name mesh_actions[] = {
    {0, "MeshLink"},
    {1, "HWMP"},
    {2, "Gate Announcement"},
    {3, "Congestion Control"},
    {4, "MCCA Setup Request"},
    {5, "MCCA Setup Reply"},
    {6, "MCCA Advertisement Request"},
    {7, "MCCA Advertisement"},
    {8, "MCCA Teardown"},
    {9, "TBTT Adjustment Request"},
    {10, "TBTT Adjustment Response"},
    {0, nullptr},
};
constexpr code_name multihop_actions[] = {
    {0, "Proxy Update"}, {1, "Proxy Update Confirmation"}, {0, nullptr}};
constexpr code_name selfprotect_actions[] = {
    {1, "Peering Open"},     {2, "Peering Confirm"},       {3, "Peering Close"},
    {4, "Group Key Inform"}, {5, "Group Key Acknowledge"}, {0, nullptr},
};

constexpr action_category named_action_categories[] = {
    {3, "BA ", block_ack_actions},
    {7, "HT ", ht_actions},
    {13, "MeshAction ", mesh_actions},
    {14, "MultiohopAction ", multihop_actions},
    {15, "SelfprotectAction ", selfprotect_actions},
};

void action_print(dissector_options* o, uint8_t category, uint8_t action) {
    switch (category) {
        case 0:
            ns_print(o, "Spectrum Management Act#%d", action);
            return;
        case 1:
            ns_print(o, "QoS Act#%d", action);
            return;
        case 2:
            ns_print(o, "DLS Act#%d", action);
            return;
        case 127:
            ns_print(o, "Vendor Act#%d", action);
            return;
        default:
            break;
    }
    for (const action_category& c : named_action_categories) {
        if (c.category != category) continue;
        ns_print(o, "%s", c.word);
        ns_print(o, "%s", code_to_name(c.actions, "Act#%d", action));
        return;
    }
    ns_print(o, "Reserved(%d) Act#%d", category, action);
}

void print_ssid(dissector_options* o, const mgmt_body& b) {
    if (!b.ssid_found) return;
    ns_print(o, " (");
    (void)print_escaped(o, b.ssid, b.ssid + sizeof b.ssid);
    ns_print(o, ")");
}

void print_rates(dissector_options* o, const mgmt_body& b) {
    if (!b.rates_found) return;
    for (unsigned i = 0; i < b.rate_count; i++)
        ns_print(o, "%s%2.1f%s", i == 0 ? " [" : " ", (b.rates[i] & 0x7f) * 0.5,
                 (b.rates[i] & 0x80) ? "*" : "");
    ns_print(o, " Mbit]");
}

// The fixed fields of a body: true when `size` bytes are captured and the
// body is that long.
template <size_t size>
bool fixed_fields(dissector_options* o, const uint8_t* body, unsigned length, fixed_view<size>& v) {
    reader r(o, body);
    return length >= size && r.view(v);
}

// Each handler returns false when its fields or elements ran out; what it
// printed before stays, and the caller adds the marker.
bool elements(dissector_options* o, mgmt_body& b, const uint8_t* body, unsigned fixed,
              unsigned length) {
    return parse_information_elements(o, &b, body, fixed, length - fixed);
}

bool assoc_request(dissector_options* o, const uint8_t* body, unsigned length) {
    fixed_view<4> f(nullptr);  // capability, listen interval
    if (!fixed_fields(o, body, length, f)) return false;
    mgmt_body b;
    const bool ok = elements(o, b, body, 4, length);
    print_ssid(o, b);
    print_rates(o, b);
    return ok;
}

bool assoc_response(dissector_options* o, const uint8_t* body, unsigned length) {
    fixed_view<6> f(nullptr);  // capability, status code, association ID
    if (!fixed_fields(o, body, length, f)) return false;
    mgmt_body b;
    const bool ok = elements(o, b, body, 6, length);
    const uint16_t capability = f.le_u16<0>();
    ns_print(o, " AID(%x) :%s: %s", f.le_u16<4>() & 0x3fff,
             (capability & capability_privacy) ? " PRIVACY " : "", status_text(f.le_u16<2>()));
    return ok;
}

bool reassoc_request(dissector_options* o, const uint8_t* body, unsigned length) {
    fixed_view<10> f(nullptr);  // capability, listen interval, current AP
    if (!fixed_fields(o, body, length, f)) return false;
    mgmt_body b;
    const bool ok = elements(o, b, body, 10, length);
    print_ssid(o, b);
    ns_print(o, " AP : %s", etheraddr_string(o, f.at<4, 6>()));
    return ok;
}

bool probe_request(dissector_options* o, const uint8_t* body, unsigned length) {
    mgmt_body b;
    const bool ok = parse_information_elements(o, &b, body, 0, length);
    print_ssid(o, b);
    print_rates(o, b);
    return ok;
}

// Probe responses and beacons share their fixed fields: time stamp, beacon
// interval, capability.
bool probe_response(dissector_options* o, const uint8_t* body, unsigned length, bool beacon) {
    fixed_view<12> f(nullptr);
    if (!fixed_fields(o, body, length, f)) return false;
    mgmt_body b;
    const bool ok = elements(o, b, body, 12, length);
    const uint16_t capability = f.le_u16<10>();
    print_ssid(o, b);
    print_rates(o, b);
    if (beacon) ns_print(o, " %s", (capability & capability_ess) ? "ESS" : "IBSS");
    if (b.channel_found) ns_print(o, " CH: %u", b.channel);
    ns_print(o, "%s", (capability & capability_privacy) ? ", PRIVACY" : "");
    return ok;
}

bool disassociation(dissector_options* o, const uint8_t* body, unsigned length) {
    fixed_view<2> f(nullptr);
    if (!fixed_fields(o, body, length, f)) return false;
    ns_print(o, ": %s", reason_text(f.le_u16<0>()));
    return true;
}

bool authentication(dissector_options* o, const uint8_t* body, unsigned length) {
    fixed_view<6> f(nullptr);  // algorithm, transaction sequence, status code
    if (!fixed_fields(o, body, length, f)) return false;
    const uint16_t algorithm = f.le_u16<0>();
    const uint16_t sequence = f.le_u16<2>();
    // Only the odd-numbered frames of the exchange are responses with a
    // meaningful status.
    const char* status = (sequence & 1) ? status_text(f.le_u16<4>()) : "";
    if (algorithm == 1 && (sequence == 2 || sequence == 3)) {
        ns_print(o, " (%s)-%x [Challenge Text] %s", auth_alg_names[1], sequence, status);
        return true;
    }
    ns_print(o, " (%s)-%x: %s",
             algorithm < std::size(auth_alg_names) ? auth_alg_names[algorithm] : "Reserved",
             sequence, status);
    return true;
}

bool deauthentication(dissector_options* o, const uint8_t* sender, const uint8_t* body,
                      unsigned length) {
    fixed_view<2> f(nullptr);
    if (!fixed_fields(o, body, length, f)) return false;
    // Without -e the MAC header is not shown, so name who sent it.
    if (o->link_header)
        ns_print(o, ": %s", reason_text(f.le_u16<0>()));
    else
        ns_print(o, " (%s): %s", etheraddr_string(o, sender), reason_text(f.le_u16<0>()));
    return true;
}

bool action(dissector_options* o, const uint8_t* sender, const uint8_t* body, unsigned length) {
    fixed_view<2> f(nullptr);  // category, action code
    if (!fixed_fields(o, body, length, f)) return false;
    if (o->link_header)
        ns_print(o, ": ");
    else
        ns_print(o, " (%s): ", etheraddr_string(o, sender));
    action_print(o, f.u8<0>(), f.u8<1>());
    return true;
}

}  // namespace

bool parse_information_elements(dissector_options* o, mgmt_body* body, const uint8_t* p,
                                unsigned offset, unsigned length) {
    reader r(o, p);
    if (!r.skip(offset)) return length == 0;
    while (length != 0) {
        fixed_view<2> h(nullptr);
        if (length < 2 || !r.view(h)) return false;
        const uint8_t id = h.u8<0>();
        const uint8_t element_length = h.u8<1>();
        const uint8_t* value = nullptr;
        if (length - 2 < element_length || !r.bytes(element_length, value)) return false;
        switch (id) {
            case 0:  // SSID
                if (element_length > 32) return false;
                if (!body->ssid_found) {
                    body->ssid_found = true;
                    body->ssid_length = element_length;
                    std::memcpy(body->ssid, value, element_length);
                    body->ssid[element_length] = 0;
                }
                break;
            case 1:  // Supported Rates
                if (element_length > sizeof body->rates) return false;
                if (!body->rates_found && element_length > 0) {
                    body->rates_found = true;
                    body->rate_count = element_length;
                    std::memcpy(body->rates, value, element_length);
                }
                break;
            case 3:  // DS Parameter Set
                if (element_length == 1 && !body->channel_found) {
                    body->channel_found = true;
                    body->channel = value[0];
                }
                break;
            case 5:  // TIM: the fixed part and a bitmap of at most 251 bytes
                if (element_length == 255) return false;
                break;
            case 16:  // Challenge Text
                if (element_length > 253) return false;
                break;
            default:
                break;
        }
        length -= 2u + element_length;
    }
    return true;
}

namespace ieee802_11_detail {

bool wep_print(dissector_options* o, const uint8_t* body) {
    reader r(o, body);
    fixed_view<4> v(nullptr);
    if (!r.view(v)) return false;
    const uint32_t iv = v.le_u32<0>();
    ns_print(o, " IV:%3x Pad %x KeyID %x", iv & 0xffffff, v.u8<3>() & 0x3f, iv >> 30);
    return true;
}

void mgmt_body_print(dissector_options* o, uint16_t fc, const uint8_t* sender, const uint8_t* body,
                     unsigned length) {
    const unsigned subtype = (fc >> 4) & 0xf;
    ns_print(o, "%s",
             code_to_name(mgmt_subtype_names, "Unhandled Management subtype(%x)", subtype));
    bool ok = true;
    if (fc & 0x4000) {
        ok = wep_print(o, body);
    } else {
        switch (subtype) {
            case 0:
                ok = assoc_request(o, body, length);
                break;
            case 1:
            case 3:
                ok = assoc_response(o, body, length);
                break;
            case 2:
                ok = reassoc_request(o, body, length);
                break;
            case 4:
                ok = probe_request(o, body, length);
                break;
            case 5:
                ok = probe_response(o, body, length, false);
                break;
            case 8:
                ok = probe_response(o, body, length, true);
                break;
            case 10:
                ok = disassociation(o, body, length);
                break;
            case 11:
                ok = authentication(o, body, length);
                break;
            case 12:
                ok = deauthentication(o, sender, body, length);
                break;
            case 13:
                ok = action(o, sender, body, length);
                break;
            default:
                break;  // ATIM and reserved subtypes have no body to show
        }
    }
    if (!ok) trunc(o, marker);
}

}  // namespace ieee802_11_detail

}  // namespace netsift
