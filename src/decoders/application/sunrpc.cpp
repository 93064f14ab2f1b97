// Sun RPC (RFC 5531): the framing of RPC messages over TCP (record marking)
// and UDP to and from the NFS port, the -T rpc forced type, and the
// port-mapper style summary of a call (RFC 1833).
#include "decoders/application/sunrpc.h"

#include <cstdio>
#include <cstring>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "names/names.h"
#include "names/resolver_seams.h"

namespace netsift {

namespace {

constexpr uint16_t nfs_port = 2049;
constexpr uint32_t rpc_call = 0, rpc_reply = 1;

// Copies at most size - 1 bytes of text into buf, NUL-terminated.
const char* copy_text(char* buf, size_t size, const char* text) {
    std::snprintf(buf, size, "%s", text);
    return buf;
}

// The names of the enclosing header's addresses; "?" for a header that is
// neither IPv4 nor IPv6. The name formatters keep their texts for the run.
struct address_names {
    const char* src = "?";
    const char* dst = "?";
};
address_names address_names_of(dissector_options* o, const rpc_ip_addresses& ip) {
    address_names n;
    if (ip.version == 4) {
        n.src = getname(o, ip.src);
        n.dst = getname(o, ip.dst);
    } else if (ip.version == 6) {
        n.src = getname6(o, ip.src);
        n.dst = getname6(o, ip.dst);
    }
    return n;
}

}  // namespace

const code_name rpc_accept_status_names[] = {
    {1, "PROG_UNAVAIL"}, {2, "PROG_MISMATCH"}, {3, "PROC_UNAVAIL"},
    {4, "GARBAGE_ARGS"}, {5, "SYSTEM_ERR"},    {0, nullptr},
};

const code_name rpc_auth_status_names[] = {
    {0, "OK"},
    {1, "Bogus Credentials (seal broken)"},
    {2, "Rejected Credentials (client should begin new session)"},
    {3, "Bogus Verifier (seal broken)"},
    {4, "Verifier expired or was replayed"},
    {5, "Credentials are too weak"},
    {6, "Bogus response verifier"},
    {7, "Unknown failure"},
    {0, nullptr},
};

const code_name portmap_proc_names[] = {
    {0, "null"}, {1, "set"}, {2, "unset"}, {3, "getport"}, {4, "dump"}, {5, "call"}, {0, nullptr},
};

rpc_ip_addresses rpc_ip_addresses_of(const dissector_options* o, const uint8_t* ip_header) {
    rpc_ip_addresses a;
    uint8_t first;
    if (!ip_header || !reader(o, ip_header).peek_u8(first)) return a;
    reader r(o, ip_header);
    if ((first >> 4) == 4) {
        fixed_view<20> h(nullptr);
        if (!r.view(h)) return a;
        a = {4, h.at<12, 4>(), h.at<16, 4>()};
    } else if ((first >> 4) == 6) {
        fixed_view<40> h(nullptr);
        if (!r.view(h)) return a;
        a = {6, h.at<8, 16>(), h.at<24, 16>()};
    }
    return a;
}

void nfs_over_tcp(dissector_options* o, const uint8_t* payload, unsigned paylen, uint16_t sport,
                  uint16_t dport, const uint8_t* ip_header) {
    reader r(o, payload);
    uint32_t record_mark;
    if (paylen <= 3 || !r.be_u32(record_mark)) return;
    // The top bit marks the last fragment of a record; the rest is its length.
    uint32_t fragment_length = record_mark & 0x7fffffff;
    if (fragment_length > paylen - 4) fragment_length = paylen - 4;
    const uint8_t* message = r.pos();
    fixed_view<8> head(nullptr);
    if (!r.view(head)) return;
    const uint32_t xid = head.be_u32<0>(), direction = head.be_u32<4>();
    // The message ends with its fragment: a segment may carry the next
    // record after it, whose bytes are no part of this message.
    snap_end_guard guard(o);
    guard.lower_to(message, fragment_length);
    if (direction == rpc_call && dport == nfs_port) {
        ns_print(o, ": NFS request xid %u ", xid);
        nfs_request_print(o, message, fragment_length, ip_header);
    } else if (direction == rpc_reply && sport == nfs_port) {
        ns_print(o, ": NFS reply xid %u ", xid);
        nfs_reply_print(o, message, fragment_length, ip_header);
    }
}

bool nfs_over_udp(dissector_options* o, const uint8_t* payload, unsigned paylen, uint16_t sport,
                  uint16_t dport, const uint8_t* ip_header) {
    fixed_view<8> head(nullptr);
    if (!reader(o, payload).view(head)) return false;
    const uint32_t xid = head.be_u32<0>(), direction = head.be_u32<4>();
    if (direction == rpc_call && dport == nfs_port) {
        ns_print(o, "NFS request xid %u ", xid);
        nfs_request_print(o, payload, paylen, ip_header);
        return true;
    }
    if (direction == rpc_reply && sport == nfs_port) {
        ns_print(o, "NFS reply xid %u ", xid);
        nfs_reply_print(o, payload, paylen, ip_header);
        return true;
    }
    return false;
}

void sunrpc_print(dissector_options* o, const uint8_t* payload, unsigned paylen,
                  const uint8_t* ip_header) {
    fixed_view<8> head(nullptr);
    if (!reader(o, payload).view(head)) return trunc(o, "udp");
    if (head.be_u32<4>() == rpc_call)
        sunrpc_request_print(o, payload, paylen, ip_header);
    else
        nfs_reply_line_print(o, payload, paylen, ip_header);
}

void sunrpc_request_print(dissector_options* o, const uint8_t* message, unsigned length,
                          const uint8_t* ip_header) {
    reader r(o, message);
    uint32_t xid;
    if (!r.be_u32(xid)) {
        ns_print(o, " [|nfs]");
        return;
    }
    char source_id[16], destination_id[16];
    std::snprintf(source_id, sizeof source_id, "0x%x", xid);
    // The port mapper's own port (111) stands for the destination.
    if (o->numeric)
        std::snprintf(destination_id, sizeof destination_id, "0x%x", 111u);
    else
        copy_text(destination_id, sizeof destination_id, "sunrpc");
    const address_names names = address_names_of(o, rpc_ip_addresses_of(o, ip_header));
    ns_print(o, "%s.%s > %s.%s: %d", names.src, source_id, names.dst, destination_id, int(length));

    fixed_view<24> call(nullptr);
    if (!reader(o, message).view(call)) {
        ns_print(o, " [|nfs]");
        return;
    }
    const uint32_t rpc_version = call.be_u32<8>(), program = call.be_u32<12>(),
                   version = call.be_u32<16>(), procedure = call.be_u32<20>();
    ns_print(o, " %s", code_to_name(portmap_proc_names, " proc #%u", procedure));
    if (rpc_version != 2) ns_print(o, " [rpcver %u]", rpc_version);
    switch (procedure) {
        case 1:  // set
        case 2:  // unset
        case 3:  // getport
        case 5:  // call
            if (o->numeric) {
                ns_print(o, " %u", program);
            } else {
                static thread_local char program_name[32];
                std::lock_guard<std::mutex> hold(system_database_lock());
                const rpcent* entry = name_resolver_seams.rpc_by_number(int(program));
                if (entry && entry->r_name)
                    copy_text(program_name, sizeof program_name, entry->r_name);
                else
                    std::snprintf(program_name, sizeof program_name, "#%u", program);
                ns_print(o, " %s", program_name);
            }
            ns_print(o, ".%u", version);
            break;
        default:
            break;
    }
}

void nfs_reply_line_print(dissector_options* o, const uint8_t* message, unsigned length,
                          const uint8_t* ip_header) {
    uint32_t xid;
    if (!reader(o, message).be_u32(xid)) {
        ns_print(o, " [|nfs]");
        return;
    }
    char source_id[16], destination_id[16];
    if (o->numeric)
        std::snprintf(source_id, sizeof source_id, "%u", unsigned(nfs_port));
    else
        copy_text(source_id, sizeof source_id, "nfs");
    std::snprintf(destination_id, sizeof destination_id, "%u", xid);
    // The reply line shows at most 45 characters of each address's name.
    const address_names names = address_names_of(o, rpc_ip_addresses_of(o, ip_header));
    char src[46], dst[46];
    copy_text(src, sizeof src, names.src);
    copy_text(dst, sizeof dst, names.dst);
    ns_print(o, "%s.%s > %s.%s: ", src, source_id, dst, destination_id);
    nfs_reply_print(o, message, length, ip_header);
}

}  // namespace netsift
