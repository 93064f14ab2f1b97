// Address and port formatters with their run-long caches.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

void init_name_resolution(dissector_options* o, uint32_t localnet, uint32_t netmask);
const char* getname(dissector_options* o, const uint8_t* addr4);
const char* getname6(dissector_options* o, const uint8_t* addr16);
const char* etheraddr_string(dissector_options* o, const uint8_t* mac);
const char* le64addr_string(dissector_options* o, const uint8_t* addr8);
enum link_address_kind { LINKADDR_ETHER = 0, LINKADDR_FRELAY = 1, LINKADDR_IEEE1394 = 2, LINKADDR_ATM = 3 };
const char* linkaddr_string(dissector_options* o, const uint8_t* addr, unsigned kind, unsigned length);
const char* isonsap_string(dissector_options* o, const uint8_t* nsap, unsigned length);
const char* tcpport_string(dissector_options* o, uint16_t port);
const char* udpport_string(dissector_options* o, uint16_t port);
const char* ipxsap_string(dissector_options* o, uint16_t type);
const char* decnet_addr_string(dissector_options* o, uint16_t address);
const char* intoa(uint32_t addr_network_order);
char* ipv4_to_text(const uint8_t* addr4, char* buf, size_t size);
char* ipv6_to_text(const uint8_t* addr16, char* buf, size_t size);

}  // namespace netsift
