// Home Networking Control Protocol (RFC 7788) on UDP 8231: the DNCP TLVs
// of RFC 7787 with HNCP's profile (4-byte node identifiers, 8-byte hashes)
// and HNCP's own TLVs, nested where the RFCs nest them.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned node_id_length = 4;
constexpr unsigned max_nesting = 4;

enum : uint16_t {
    REQ_NETWORK_STATE = 1,
    REQ_NODE_STATE = 2,
    NODE_ENDPOINT = 3,
    NETWORK_STATE = 4,
    NODE_STATE = 5,
    PEER = 8,
    KEEP_ALIVE_INTERVAL = 9,
    TRUST_VERDICT = 10,
    HNCP_VERSION = 32,
    EXTERNAL_CONNECTION = 33,
    DELEGATED_PREFIX = 34,
    ASSIGNED_PREFIX = 35,
    NODE_ADDRESS = 36,
    DHCPV4_DATA = 37,
    DHCPV6_DATA = 38,
    DNS_DELEGATED_ZONE = 39,
    DOMAIN_NAME = 40,
    NODE_NAME = 41,
    MANAGED_PSK = 42,
    PREFIX_POLICY = 43,
};

const code_name hncp_tlv_names[] = {
    {REQ_NETWORK_STATE, "Request network state"},
    {REQ_NODE_STATE, "Request node state"},
    {NODE_ENDPOINT, "Node endpoint"},
    {NETWORK_STATE, "Network state"},
    {NODE_STATE, "Node state"},
    {PEER, "Peer"},
    {KEEP_ALIVE_INTERVAL, "Keep-alive interval"},
    {TRUST_VERDICT, "Trust-Verdict"},
    {HNCP_VERSION, "HNCP-Version"},
    {EXTERNAL_CONNECTION, "External-Connection"},
    {DELEGATED_PREFIX, "Delegated-Prefix"},
    {ASSIGNED_PREFIX, "Assigned-Prefix"},
    {NODE_ADDRESS, "Node-Address"},
    {DHCPV4_DATA, "DHCPv4-Data"},
    {DHCPV6_DATA, "DHCPv6-Data"},
    {DNS_DELEGATED_ZONE, "DNS-Delegated-Zone"},
    {DOMAIN_NAME, "Domain-Name"},
    {NODE_NAME, "Node-Name"},
    {MANAGED_PSK, "Managed-PSK"},
    {PREFIX_POLICY, "Prefix-Policy"},
    {0, nullptr},
};

void hex_print(dissector_options* o, reader& v, size_t n) {
    uint8_t c;
    for (size_t i = 0; i < n && v.u8(c); i++) ns_print(o, "%02x", c);
}

// A prefix of `plen` bits (RFC 7788 10.3): IPv4 ones are IPv4-mapped IPv6.
bool prefix_print(dissector_options* o, reader& v, unsigned plen) {
    if (plen > 128) return false;
    uint8_t addr[16] = {};
    if (!v.copy(addr, (plen + 7) / 8)) return false;
    bool mapped = plen >= 96 && addr[10] == 0xff && addr[11] == 0xff;
    for (unsigned i = 0; i < 10; i++) mapped = mapped && addr[i] == 0;
    if (mapped)
        ns_print(o, " %s/%u", getname(o, addr + 12), plen - 96);
    else
        ns_print(o, " %s/%u", getname6(o, addr), plen);
    return true;
}

void tlvs_print(dissector_options* o, reader r, unsigned depth, bool cut);

// One TLV's value; false when shorter than its type needs.
bool value_print(dissector_options* o, uint16_t type, reader v, unsigned depth, bool cut) {
    uint32_t u32a, u32b;
    uint8_t u8a, u8b;
    const uint8_t* a;
    byte_view text;
    switch (type) {
        case REQ_NETWORK_STATE:
            return true;
        case REQ_NODE_STATE:
            ns_print(o, " node ");
            hex_print(o, v, node_id_length);
            return !v.failed();
        case NODE_ENDPOINT:
            ns_print(o, " node ");
            hex_print(o, v, node_id_length);
            if (v.failed() || !v.be_u32(u32a)) return false;
            ns_print(o, " endpoint %u", u32a);
            return true;
        case NETWORK_STATE:
            ns_print(o, " hash ");
            hex_print(o, v, v.remaining());
            return true;
        case NODE_STATE:
            ns_print(o, " node ");
            hex_print(o, v, node_id_length);
            if (v.failed() || !v.be_u32(u32a) || !v.be_u32(u32b)) return false;
            ns_print(o, " seq %u age %ums hash ", u32a, u32b);
            hex_print(o, v, 8);
            if (v.failed()) return false;
            if (!v.empty()) tlvs_print(o, v, depth + 1, cut);
            return true;
        case PEER:
            ns_print(o, " node ");
            hex_print(o, v, node_id_length);
            if (v.failed() || !v.be_u32(u32a) || !v.be_u32(u32b)) return false;
            ns_print(o, " peer endpoint %u local endpoint %u", u32a, u32b);
            return true;
        case KEEP_ALIVE_INTERVAL:
            if (!v.be_u32(u32a) || !v.be_u32(u32b)) return false;
            ns_print(o, " endpoint %u interval %ums", u32a, u32b);
            return true;
        case TRUST_VERDICT:
            if (!v.u8(u8a) || !v.skip(3)) return false;
            ns_print(o, " verdict %u hash ", u8a);
            hex_print(o, v, 32);
            if (v.failed()) return false;
            if (!v.empty()) {
                ns_print(o, " name ");
                const byte_view name = v.rest();
                print_escaped_zp(o, name.data(), unsigned(name.size()), name.data() + name.size());
            }
            return true;
        case HNCP_VERSION: {
            // RFC 7788 10.1: 16 reserved bits, then four 4-bit capability values.
            uint8_t mp, hl;
            if (!v.skip(2) || !v.u8(mp) || !v.u8(hl)) return false;
            ns_print(o, " capabilities M %u P %u H %u L %u", mp >> 4, mp & 0x0f, hl >> 4,
                     hl & 0x0f);
            if (!v.empty()) {
                ns_print(o, " user agent \"");
                const byte_view agent = v.rest();
                print_escaped_n(o, agent.data(), unsigned(agent.size()),
                                agent.data() + agent.size());
                ns_print(o, "\"");
            }
            return true;
        }
        case EXTERNAL_CONNECTION:
            if (!v.empty()) tlvs_print(o, v, depth + 1, cut);
            return true;
        case DELEGATED_PREFIX:
            if (!v.be_u32(u32a) || !v.be_u32(u32b) || !v.u8(u8a)) return false;
            ns_print(o, " valid %us preferred %us prefix", u32a, u32b);
            if (!prefix_print(o, v, u8a)) return false;
            // The rest, after padding to 4 bytes, is nested TLVs (prefix policy).
            {
                const unsigned used = 9 + (u8a + 7u) / 8;
                if (used % 4 && !v.skip(4 - used % 4)) return true;
            }
            if (!v.empty()) tlvs_print(o, v, depth + 1, cut);
            return true;
        case ASSIGNED_PREFIX:
            if (!v.be_u32(u32a) || !v.u8(u8a) || !v.u8(u8b)) return false;
            ns_print(o, " endpoint %u priority %u prefix", u32a, u8a & 0x0f);
            if (!prefix_print(o, v, u8b)) return false;
            {
                const unsigned used = 6 + (u8b + 7u) / 8;
                if (used % 4 && !v.skip(4 - used % 4)) return true;
            }
            if (!v.empty()) tlvs_print(o, v, depth + 1, cut);
            return true;
        case NODE_ADDRESS:
            if (!v.be_u32(u32a) || !v.bytes(16, a)) return false;
            ns_print(o, " endpoint %u address", u32a);
            {
                reader ar(a, a + 16);
                if (!prefix_print(o, ar, 128)) return false;
            }
            if (!v.empty()) tlvs_print(o, v, depth + 1, cut);
            return true;
        case DNS_DELEGATED_ZONE:
            if (!v.bytes(16, a) || !v.u8(u8a)) return false;
            ns_print(o, " server %s flags 0x%02x zone", getname6(o, a), u8a);
            // The zone is a DNS name in wire form.
            while (!v.empty()) {
                uint8_t label;
                if (!v.u8(label)) return false;
                if (label == 0) break;
                if (!v.view_bytes(label, text)) return false;
                ns_print(o, " ");
                print_escaped_n(o, text.data(), unsigned(text.size()), text.data() + text.size());
                ns_print(o, ".");
            }
            return true;
        case DOMAIN_NAME:
        case NODE_NAME:
        case MANAGED_PSK:
        case PREFIX_POLICY:
            if (type == PREFIX_POLICY) {
                if (!v.u8(u8a)) return false;
                ns_print(o, " type %u", u8a);
            }
            ns_print(o, " ");
            text = v.rest();
            if (type == NODE_NAME && !text.empty()) {
                print_escaped_n(o, text.data(), unsigned(text.size()), text.data() + text.size());
            } else {
                hex_print(o, v, v.remaining());
            }
            return true;
        default:
            print_unknown_data(o, v.pos(), "\n\t    ", int(v.remaining()));
            return true;
    }
}

// TLVs (RFC 7787 7): type, length of the value, the value padded to 4 bytes.
void tlvs_print(dissector_options* o, reader r, unsigned depth, bool cut) {
    if (depth > max_nesting) return (void)ns_print(o, " [nested too deep]");
    while (!r.empty()) {
        uint16_t type, length;
        if (!r.be_u16(type) || !r.be_u16(length)) {
            if (!cut) ns_print(o, " [bad TLV]");
            return;
        }
        if (o->verbosity == 0 && depth == 0) {
            ns_print(o, " %s", code_to_name(hncp_tlv_names, "TLV-%u", type));
        } else {
            ns_print(o, "\n\t");
            for (unsigned i = 0; i < depth + 1; i++) ns_print(o, "  ");
            ns_print(o, "%s (%u) length %u", code_to_name(hncp_tlv_names, "Unknown", type), type,
                     length);
        }
        reader v = r.sub(length);
        const bool tlv_cut = v.remaining() < length;
        if (tlv_cut && !cut) return (void)ns_print(o, " [bad TLV length %u]", length);
        if (o->verbosity >= 1 && !value_print(o, type, v, depth, tlv_cut) && !tlv_cut)
            ns_print(o, " [bad length]");
        if (tlv_cut) return;
        const unsigned padding = (4 - length % 4) % 4;
        if (padding && !r.skip(padding) && !cut) return (void)ns_print(o, " [bad padding]");
    }
}

}  // namespace

void hncp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "hncp (%u)", length);
    reader r = reader(o, p).sub(length);
    const bool cut = r.remaining() < length;
    tlvs_print(o, r, 0, cut);
    if (cut) ns_print(o, " [|hncp]");
}

}  // namespace netsift
