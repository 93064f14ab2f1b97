// Sun RPC (RFC 5531) and NFS versions 2 (RFC 1094) and 3 (RFC 1813): the
// framing over TCP and UDP, the call and reply decoders, and the table that
// pairs an NFS reply with the call it answers.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"
#include "core/print_helpers.h"

namespace netsift {

// Framing, called by TCP and UDP.
//
// One TCP segment to or from port 2049: the record mark (RFC 5531 section
// 11) and the RPC message after it. A call to 2049 prints
// ": NFS request xid %u " and an NFS call, a reply from 2049
// ": NFS reply xid %u " and an NFS reply; anything else prints nothing.
void nfs_over_tcp(dissector_options* o, const uint8_t* payload, unsigned paylen, uint16_t sport,
                  uint16_t dport, const uint8_t* ip_header);
// One UDP payload: a call to 2049 or a reply from 2049 prints
// "NFS request xid %u " or "NFS reply xid %u " and the NFS message, and
// returns true; anything else prints nothing and returns false.
bool nfs_over_udp(dissector_options* o, const uint8_t* payload, unsigned paylen, uint16_t sport,
                  uint16_t dport, const uint8_t* ip_header);
// A UDP payload forced to Sun RPC (-T rpc): the direction word picks
// sunrpc_request_print or nfs_reply_line_print; "[|udp]" when it is not
// captured.
void sunrpc_print(dissector_options* o, const uint8_t* payload, unsigned paylen,
                  const uint8_t* ip_header);

// The four message decoders. message is the first byte of the RPC message,
// length its length (the UDP payload or the record fragment), ip_header the
// enclosing IPv4 or IPv6 header (its version nibble tells which).
//
// An address line and a port-mapper style summary of a call.
void sunrpc_request_print(dissector_options* o, const uint8_t* message, unsigned length,
                          const uint8_t* ip_header);
// An address line, then nfs_reply_print.
void nfs_reply_line_print(dissector_options* o, const uint8_t* message, unsigned length,
                          const uint8_t* ip_header);
// An NFS call, after the caller's prefix; remembered for its reply.
void nfs_request_print(dissector_options* o, const uint8_t* message, unsigned length,
                       const uint8_t* ip_header);
// An NFS reply, after the caller's prefix; decoded by the call it answers.
void nfs_reply_print(dissector_options* o, const uint8_t* message, unsigned length,
                     const uint8_t* ip_header);

// The last NFS calls seen, in a ring: a reply names no procedure, so it is
// decoded by the procedure and version of the call with its xid that went
// from the reply's destination to the reply's source.
class nfs_call_table {
  public:
    static constexpr unsigned capacity = 64;
    struct call {
        uint32_t xid;        // as on the wire
        int ip_version;      // 4 or 6; 0 in a slot never filled
        uint8_t client[16];  // the call's source address (IPv4: first 4 bytes)
        uint8_t server[16];  // the call's destination address
        uint32_t proc;       // as sent, before any version-2 mapping
        uint32_t vers;
    };

    // Overwrites the oldest slot.
    void record(uint32_t xid, int ip_version, const uint8_t* client, const uint8_t* server,
                uint32_t proc, uint32_t vers);
    // The call a reply from `server` to `client` answers, or null. Starts at
    // the slot of the previous match, so a run of replies in call order
    // finds each at the first look.
    const call* find(uint32_t xid, int ip_version, const uint8_t* server, const uint8_t* client);
    // Back to the state at start (all slots empty).
    void clear();
    // Slots filled so far (never more than capacity).
    unsigned used() const;

  private:
    call slots_[capacity] = {};
    unsigned next_ = 0;  // the slot the next call overwrites
    unsigned hint_ = 0;  // where the next search starts
};

// The enclosing IP header's version and addresses, as the RPC decoders
// compare and print them; version 0 (and null addresses) when the header is
// neither IPv4 nor IPv6 or its addresses are not captured.
struct rpc_ip_addresses {
    int version = 0;
    const uint8_t* src = nullptr;
    const uint8_t* dst = nullptr;
};
rpc_ip_addresses rpc_ip_addresses_of(const dissector_options* o, const uint8_t* ip_header);

// The call table of the record's decoding context, and that of the default
// context (the program's run; the tests' records use it).
nfs_call_table& nfs_calls(dissector_options* o);
nfs_call_table& nfs_calls();

extern const code_name nfs_proc_names[];
extern const uint32_t nfs_v2_to_v3_procs[26];
extern const code_name nfs_file_type_names[];
extern const code_name nfs_stable_how_names[];
extern const code_name nfs_status_names[];
extern const code_name rpc_accept_status_names[];
extern const code_name rpc_auth_status_names[];
extern const code_name portmap_proc_names[];

}  // namespace netsift
