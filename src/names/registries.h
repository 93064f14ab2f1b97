// Protocol number registries shared by many decoders. Each is a constant
// code_name table ending in a null name; where a code occurs twice, the first
// row is the one code_to_name finds.
#pragma once

#include "core/print_helpers.h"

namespace netsift {

// EtherTypes (IEEE 802 numbers), as carried by Ethernet II, SNAP and cooked headers.
extern const code_name ethertype_names[];
// IP protocol numbers (IANA "Assigned Internet Protocol Numbers").
extern const code_name ipproto_names[];
// IEEE organisationally unique identifiers, as 24-bit numbers.
extern const code_name oui_names[];
// ISO/IEC TR 9577 network-layer protocol identifiers.
extern const code_name nlpid_names[];
// Address families of the 4-byte BSD loopback header.
extern const code_name bsd_af_names[];
// IEEE 802.2 LLC service access points, I/G and C/R bits cleared.
extern const code_name llc_sap_names[];
// Novell IPX SAP service types.
extern const code_name ipxsap_names[];

}  // namespace netsift
