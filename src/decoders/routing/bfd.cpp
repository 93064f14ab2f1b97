// Bidirectional Forwarding Detection: control packets (RFC 5880 section 4)
// with their authentication section, on UDP 3784 (RFC 5881), and echo
// packets on UDP 3785, whose contents only their sender interprets.
#include "core/dump.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/routing.h"

namespace netsift {

namespace {

constexpr unsigned bfd_echo_port = 3785;
constexpr unsigned control_length = 24;

const code_name bfd_diagnostic_names[] = {
    {0, "No Diagnostic"},
    {1, "Control Detection Time Expired"},
    {2, "Echo Function Failed"},
    {3, "Neighbor Signaled Session Down"},
    {4, "Forwarding Plane Reset"},
    {5, "Path Down"},
    {6, "Concatenated Path Down"},
    {7, "Administratively Down"},
    {8, "Reverse Concatenated Path Down"},
    {9, "Mis-Connectivity Defect"},  // RFC 6428
    {0, nullptr},
};

const code_name bfd_state_names[] = {
    {0, "AdminDown"}, {1, "Down"}, {2, "Init"}, {3, "Up"}, {0, nullptr},
};

// The low six bits of the second byte.
const code_name bfd_flag_names[] = {
    {0x20, "Poll"},
    {0x10, "Final"},
    {0x08, "Control Plane Independent"},
    {0x04, "Authentication Present"},
    {0x02, "Demand"},
    {0x01, "Multipoint"},
    {0, nullptr},
};

const code_name bfd_auth_names[] = {
    {0, "Reserved"},   {1, "Simple Password"},       {2, "Keyed MD5"}, {3, "Meticulous Keyed MD5"},
    {4, "Keyed SHA1"}, {5, "Meticulous Keyed SHA1"}, {0, nullptr},
};

// The authentication section (RFC 5880 4.2 to 4.4): type, length, then a
// key id and the password or the sequence number and digest.
void bfd_auth_print(dissector_options* o, reader r) {
    uint8_t type, length;
    if (!r.u8(type) || !r.u8(length)) return trunc(o, "bfd");
    ns_print(o, "\n\t  Authentication: %s (%u), length %u",
             code_to_name(bfd_auth_names, "Unknown", type), type, length);
    if (length < 2) return (void)ns_print(o, " [bad length]");
    reader a = r.sub(length - 2u);
    const bool cut = a.remaining() < length - 2u;
    uint8_t key_id;
    switch (type) {
        case 1:
            // 1 to 16 bytes of password after the key id.
            if (length < 4 || length > 19) return (void)ns_print(o, " [bad length]");
            if (!a.u8(key_id)) return trunc(o, "bfd");
            ns_print(o, ", Key ID %u, Password: ", key_id);
            {
                const byte_view pw = a.rest();
                print_escaped_n(o, pw.data(), unsigned(pw.size()), pw.data() + pw.size());
            }
            if (cut) return trunc(o, "bfd");
            return;
        case 2:
        case 3:
        case 4:
        case 5: {
            const unsigned digest = type <= 3 ? 16 : 20;
            if (length != 8 + digest) return (void)ns_print(o, " [bad length]");
            uint8_t reserved;
            uint32_t sequence;
            if (!a.u8(key_id) || !a.u8(reserved) || !a.be_u32(sequence)) return trunc(o, "bfd");
            ns_print(o, ", Key ID %u, Sequence Number 0x%08x", key_id, sequence);
            if (o->verbosity >= 2) {
                ns_print(o, "\n\t  %s: ", type <= 3 ? "Digest" : "Hash");
                byte_view d;
                if (!a.view_bytes(digest, d)) return trunc(o, "bfd");
                for (size_t i = 0; i < d.size(); i++) ns_print(o, "%02x", d.u8(i));
            }
            if (cut) trunc(o, "bfd");
            return;
        }
        default:
            print_unknown_data(o, a.pos(), "\n\t  ", int(a.remaining()));
            if (cut) trunc(o, "bfd");
            return;
    }
}

void bfd_control_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<control_length> h(nullptr);
    uint8_t first, second;
    if (!r.peek_u8(first)) return trunc(o, "bfd");
    const unsigned version = first >> 5;
    ns_print(o, "BFDv%u, Control", version);
    if (version != 1) {
        ns_print(o, ", length %u", length);
        if (o->verbosity >= 1) print_unknown_data(o, p, "\n\t", int(length));
        return;
    }
    if (!r.skip(1) || !r.peek_u8(second)) return trunc(o, "bfd");
    const unsigned state = second >> 6;
    ns_print(o, ", State %s", code_to_name(bfd_state_names, "#%u", state));
    const unsigned diagnostic = first & 0x1f;
    if (o->verbosity == 0 && diagnostic != 0)
        ns_print(o, ", Diagnostic %s",
                 code_to_name(bfd_diagnostic_names, "Unknown (%u)", diagnostic));
    r = reader(o, p);
    if (!r.view(h)) return trunc(o, "bfd");
    const unsigned declared = h.u8<3>();
    ns_print(o, ", Flags [%s]", bits_to_names(bfd_flag_names, "none", second & 0x3f));
    ns_print(o, ", my discriminator 0x%08x, your discriminator 0x%08x, length %u", h.be_u32<4>(),
             h.be_u32<8>(), declared);
    if (declared < control_length || declared > length) ns_print(o, " [bad length %u]", declared);
    if (o->verbosity == 0) return;
    const unsigned multiplier = h.u8<2>();
    ns_print(o, "\n\t  Diagnostic: %s (%u), Detect Multiplier %u",
             code_to_name(bfd_diagnostic_names, "Unknown", diagnostic), diagnostic, multiplier);
    // The intervals are in microseconds.
    ns_print(o, "\n\t  Desired min Tx Interval: %u us", h.be_u32<12>());
    ns_print(o, "\n\t  Required min Rx Interval: %u us", h.be_u32<16>());
    ns_print(o, "\n\t  Required min Echo Interval: %u us", h.be_u32<20>());
    if (declared < control_length || declared > length) return;
    reader rest = reader(o, p + control_length).sub(declared - control_length);
    if (second & 0x04) {
        bfd_auth_print(o, rest);
    } else if (declared > control_length) {
        ns_print(o, "\n\t  %u bytes after the mandatory section", declared - control_length);
    }
}

}  // namespace

void bfd_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned dport) {
    if (dport == bfd_echo_port) {
        // Echo packets are looped back by the peer unchanged; their format is
        // the sender's own (RFC 5880 6.4).
        ns_print(o, "BFD, Echo, length %u", length);
        if (o->verbosity >= 1) print_unknown_data(o, p, "\n\t", int(length));
        return;
    }
    bfd_control_print(o, p, length);
}

}  // namespace netsift
