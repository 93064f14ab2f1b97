// IP Authentication Header (RFC 4302): next header, payload length in 32-bit
// words minus 2, reserved, SPI, sequence number, then the integrity check
// value that fills the rest of the header.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/network/ipsec.h"

namespace netsift {

namespace {
// The fixed part before the ICV.
constexpr unsigned ah_fixed_length = 12;
}  // namespace

int ah_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<ah_fixed_length> h(nullptr);
    if (!r.view(h)) {
        trunc(o, "AH");
        return -1;
    }
    const unsigned header_length = (unsigned(h.u8<1>()) + 2) * 4;
    const uint32_t spi = h.be_u32<4>();
    const uint32_t sequence = h.be_u32<8>();
    ns_print(o, "AH(spi=0x%08x,seq=0x%x", spi, sequence);
    if (o->verbosity >= 1) ns_print(o, ",length=%u", header_length);
    // The payload length counts at least the fixed 12 bytes (a length byte
    // of 1: no ICV); anything less, or a header longer than the datagram, has
    // no payload after it to decode.
    if (header_length < ah_fixed_length || header_length > length) {
        ns_print(o, ") [bad AH length %u]", header_length);
        return -1;
    }
    if (o->verbosity >= 1 && header_length > ah_fixed_length) {
        const unsigned icv_length = header_length - ah_fixed_length;
        byte_view icv;
        if (!r.view_bytes(icv_length, icv)) {
            ns_print(o, ",icv=");
            trunc(o, "AH");
            return -1;
        }
        ns_print(o, ",icv=0x");
        for (size_t i = 0; i < icv.size(); ++i) ns_print(o, "%02x", icv.u8(i));
    }
    ns_print(o, "): ");
    if (!captured(o, p, header_length)) {
        trunc(o, "AH");
        return -1;
    }
    return int(header_length);
}

}  // namespace netsift
