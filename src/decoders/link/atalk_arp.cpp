// AppleTalk ARP (Inside AppleTalk, chapter 2): the ARP layout with fixed
// 6-byte Ethernet and 4-byte AppleTalk addresses.
#include <cstdio>

#include "core/reader.h"
#include "decoders/link/link.h"
#include "decoders/other/stacks.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr size_t aarp_fixed_length = 8;
constexpr size_t aarp_message_length = 28;
constexpr uint16_t hardware_ethernet = 1;
constexpr uint16_t ethertype_appletalk = 0x809b;

enum aarp_operation : uint16_t { aarp_request = 1, aarp_response = 2, aarp_probe = 3 };

}  // namespace

void aarp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "aarp ");
    reader r(o, p);
    fixed_view<aarp_fixed_length> h(nullptr);
    if (!r.view(h)) return trunc(o, "aarp");
    const uint16_t hardware_type = h.be_u16<0>();
    const uint16_t protocol_type = h.be_u16<2>();
    const unsigned hardware_length = h.u8<4>();
    const unsigned protocol_length = h.u8<5>();
    const uint16_t op = h.be_u16<6>();

    if (hardware_type == hardware_ethernet && protocol_type == ethertype_appletalk &&
        hardware_length == 6 && protocol_length == 4 && op >= aarp_request && op <= aarp_probe) {
        // The addresses follow the fixed part: source hardware at 8, source
        // AppleTalk (a zero pad byte, network, node) at 14, destination
        // hardware at 18, destination AppleTalk at 24.
        fixed_view<aarp_message_length - aarp_fixed_length> a(nullptr);
        if (!r.view(a)) return trunc(o, "aarp");
        const char* source = ataddr_string(a.be_u16<7>(), a.u8<9>());
        const char* destination = ataddr_string(a.be_u16<17>(), a.u8<19>());
        switch (op) {
            case aarp_request:
                ns_print(o, "who-has %s tell %s", destination, source);
                return;
            case aarp_response:
                ns_print(o, "reply %s is-at %s", source, etheraddr_string(o, a.at<0, 6>()));
                return;
            case aarp_probe:
                ns_print(o, "probe %s tell %s", destination, source);
                return;
        }
    }
    ns_print(o, "len %u op %u htype %u ptype %#x halen %u palen %u", length, unsigned(op),
             unsigned(hardware_type), unsigned(protocol_type), hardware_length, protocol_length);
}

}  // namespace netsift
