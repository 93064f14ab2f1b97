// Address and port formatters with their run-long caches.
//
// Each formatter returns text that stays valid for the rest of the run (the
// static buffer of intoa excepted). The caller has checked that the address
// bytes it passes were captured. With o->numeric set nothing is looked up and
// every text is numeric.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/dissector_options.h"

namespace netsift {

// The C library's name databases (hosts, protocols, RPC programs) answer in
// static storage: threads that decode side by side look them up one at a
// time, copying the answer out under the lock.
std::mutex& system_database_lock();

// Loads /etc/ethers, the services database and the IPX SAP registry (unless
// -n), and keeps localnet/netmask (network byte order) for -f.
void init_name_resolution(dissector_options* o, uint32_t localnet, uint32_t netmask);

// Host names asked of the resolver, shared by the contexts of one run's
// decoding threads so that each address is asked once per run (read and
// filled under system_database_lock). Made for a run and kept for it.
struct host_name_table {
    std::unordered_map<std::string, std::optional<std::string>> names;  // none: no name
};
host_name_table* new_host_name_table();
// The record's context asks `table` before the resolver.
void share_host_names(dissector_options* o, host_name_table* table);
// Host name of an IPv4 address, or its dotted quad; asked of the resolver once.
const char* getname(dissector_options* o, const uint8_t* addr4);
const char* getname6(dissector_options* o, const uint8_t* addr16);
// /etc/ethers name, or colon hex with " (oui VENDOR)" unless -n.
const char* etheraddr_string(dissector_options* o, const uint8_t* mac);
// IEEE 802.15.4 extended address, sent least significant byte first.
const char* le64addr_string(dissector_options* o, const uint8_t* addr8);
enum link_address_kind {
    LINKADDR_ETHER = 0,
    LINKADDR_FRELAY = 1,
    LINKADDR_IEEE1394 = 2,
    LINKADDR_ATM = 3
};
const char* linkaddr_string(dissector_options* o, const uint8_t* addr, unsigned kind,
                            unsigned length);
// Dotted hex of a 1..20-byte NSAP; other lengths give "isonsap_string: illegal length".
const char* isonsap_string(dissector_options* o, const uint8_t* nsap, unsigned length);
const char* tcpport_string(dissector_options* o, uint16_t port);
const char* udpport_string(dissector_options* o, uint16_t port);
const char* ipxsap_string(dissector_options* o, uint16_t type);
// DECnet Phase IV address as area.node.
const char* decnet_addr_string(dissector_options* o, uint16_t address);
// Dotted quad in one static buffer, overwritten by the next call.
const char* intoa(uint32_t addr_network_order);
// Return buf, or null with errno ENOSPC when the text and its NUL do not fit.
char* ipv4_to_text(const uint8_t* addr4, char* buf, size_t size);
char* ipv6_to_text(const uint8_t* addr16, char* buf, size_t size);

}  // namespace netsift
