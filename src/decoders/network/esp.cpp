// IP Encapsulating Security Payload (RFC 4303): SPI and sequence number in
// clear, then the protected payload, padding, pad length, next header and
// ICV, all of which netsift leaves encrypted.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/ipsec.h"

namespace netsift {

int esp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t*, int*,
              int*) {
    reader r(o, p);
    fixed_view<8> h(nullptr);
    if (!r.view(h)) {
        trunc(o, "ESP");
        return -1;
    }
    ns_print(o, "ESP(spi=0x%08x,seq=0x%x), length %u", h.be_u32<0>(), h.be_u32<4>(), length);
    if (length < 8) ns_print(o, " [bad ESP length %u]", length);
    return -1;
}

}  // namespace netsift
