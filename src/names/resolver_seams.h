// The system databases name resolution reads, reached through pointers so
// that tests can answer in place of the resolver, the services database,
// /etc/ethers and the RPC program database. The program leaves them at the C
// library's functions.
#pragma once

#include <netdb.h>
#include <rpc/netdb.h>
#include <sys/socket.h>

namespace netsift {

struct resolver_seams {
    hostent* (*host_by_address)(const void* addr, socklen_t length, int family);
    servent* (*next_service)();
    void (*end_services)();
    const char* ethers_path;
    rpcent* (*rpc_by_number)(int number);  // the RPC program database
};

extern resolver_seams name_resolver_seams;

}  // namespace netsift
