// Marvell extended DSA tag (EtherType 0xdada): two reserved bytes, the
// 4-byte DSA tag of the switch (mode, tagged flag, source device and port,
// priority, VLAN), then the frame's own EtherType and payload, which go on
// through the EtherType dispatch.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/link/link_management.h"
#include "names/registries.h"

namespace netsift {

namespace {

constexpr code_name dsa_mode_names[] = {
    {0, "To_CPU"},
    {1, "From_CPU"},
    {2, "To_Sniffer"},
    {3, "Forward"},
    {0, nullptr},
};

constexpr code_name dsa_cpu_code_names[] = {
    {0, "BPDU"}, {1, "Frame2Reg"}, {2, "IGMP/MLD"}, {3, "Policy"}, {4, "ARP"},
    {5, "Policy Mirror"}, {6, "Reserved"}, {7, "Reserved"}, {0, nullptr},
};

}  // namespace

void medsa_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    reader r(o, p);
    fixed_view<8> h(nullptr);
    if (length < 8 || caplen < 8 || !r.view(h)) {
        trunc(o, "medsa");
        return;
    }
    const uint32_t tag = h.be_u32<2>();
    const unsigned mode = tag >> 30;
    const bool tagged = tag & (1u << 29);
    ns_print(o, "MEDSA %u.%u:%s: ", (tag >> 24) & 0x1f, (tag >> 19) & 0x1f,
             code_to_name(dsa_mode_names, "unknown", mode));
    if (o->verbosity >= 1) {
        if (mode == 0)
            ns_print(o, "CPU code %s, ",
                     code_to_name(dsa_cpu_code_names, "unknown",
                                  ((tag >> 16) & 0x6) | ((tag >> 12) & 1)));
        ns_print(o, "%s, ", tagged ? "tagged" : "untagged");
        if (mode != 0) ns_print(o, "prio %u, ", (tag >> 13) & 7);
        ns_print(o, "VID %u, ", tag & 0x0fff);
    }
    const uint16_t type = h.be_u16<6>();
    ns_print(o, "ethertype %s (0x%04x), ", code_to_name(ethertype_names, "Unknown", type),
             unsigned(type));
    if (!ethertype_dispatch(o, type, r.pos(), length - 8, caplen - 8)) {
        ns_print(o, "length %u", length - 8);
        if (!o->suppress_default_payload) o->default_payload_printer(o, r.pos(), caplen - 8);
    }
}

}  // namespace netsift
