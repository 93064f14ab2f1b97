// Entry points of the OSI connectionless network-layer decoders: the NLPID
// dispatch (ISO/TR 9577), CLNP (ISO 8473), ES-IS (ISO 9542) and IS-IS
// (ISO 10589), and the text forms of OSI identifiers they share.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

// An OSI network-layer PDU at p whose first byte is its NLPID: the form of
// the link tables' rows (LLC SAP 0xfe, the null family 7, PPP's OSI
// protocol). caplen is what the caller captured of the length bytes.
void isoclns_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);
// EtherType 0xfefe: the PDU starts at the second byte of the payload.
void isoclns_ether_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen);

void clnp_print(dissector_options* o, const uint8_t* p, unsigned length);
void esis_print(dissector_options* o, const uint8_t* p, unsigned length);
void isis_print(dissector_options* o, const uint8_t* p, unsigned length);

// An IS-IS system id, node id or LSP id of `length` bytes (0..10): octet
// pairs joined by dots, with the pseudonode octet after a dot and the LSP
// number after a dash when extra_octets says the id carries them (0: system
// id, 1: node id, 2: LSP id), "1920.0000.2001.00-00". In one of four
// rotating static buffers. The caller checked the bytes.
const char* osi_id_string(const uint8_t* id, unsigned system_id_length, unsigned extra_octets);
// An NSAP address, or "(empty)" for a zero length, or a bracketed remark for
// a length beyond 20. The caller checked the bytes.
const char* osi_address_string(dissector_options* o, const uint8_t* address, unsigned length);

// Prints the OSI checksum's verdict when -v asks for it, the bytes are
// captured and -K does not turn verification off: " (correct)" or
// " (incorrect should be 0x....)"; nothing otherwise.
void osi_checksum_verdict(dissector_options* o, const uint8_t* p, uint16_t stored,
                          unsigned checksum_offset, unsigned length);

}  // namespace netsift
