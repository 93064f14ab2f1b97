#include "decoder_fixtures.h"

#include "traffic.h"

namespace netsift::support {

bytes echo_ip() {
    bytes data(56, 0x5a);
    return ipv4_packet(ip4("10.0.0.1"), ip4("10.0.0.2"), 1, traffic::icmp_echo(false, 1, 2, data));
}

const std::string echo_text = "10.0.0.1 > 10.0.0.2: ICMP echo request, id 1, seq 2, length 64";

void recording_payload_printer(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "[payload %u from %02x]", length, length ? p[0] : 0);
}

}  // namespace netsift::support
