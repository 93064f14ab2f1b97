// CALM FAST (ISO 29281), the non-IP networking of ISO's intelligent
// transport systems, straight over Ethernet (EtherType 0x1111). Its network
// header is a run of bit-packed, variable-length fields whose layout
// depends on options the frame itself does not announce in a fixed place,
// so no header field is decoded: the payload is shown by its length and
// dumped. The sender's address is the Ethernet source that -e shows; this
// decoder reads nothing before its own first byte, since the same table is
// reached from link layers without an Ethernet header.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/minor_protocols.h"

namespace netsift {

void calm_fast_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned) {
    ns_print(o, "CALM FAST, length %u", length);
    const size_t captured_bytes = reader(o, p).remaining();
    if (!o->suppress_default_payload && captured_bytes)
        o->default_payload_printer(o, p,
                                   captured_bytes < length ? unsigned(captured_bytes) : length);
}

}  // namespace netsift
