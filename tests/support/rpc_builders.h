// Sun RPC (RFC 5531) messages and NFS (RFC 1094, RFC 1813) arguments and
// results, for the RPC and NFS decoder tests and the fuzz seeds.
#pragma once

#include <string>

#include "packet_builder.h"

namespace netsift::support::rpc {

// XDR opaque or string: length word, bytes, zero padding to 4.
inline bytes opaque(const bytes& data) {
    builder b;
    b.be32(uint32_t(data.size())).raw(data);
    while (b.size() % 4) b.u8(0);
    return b;
}
inline bytes string(const std::string& s) {
    return opaque(bytes(s.begin(), s.end()));
}

// opaque_auth: flavour and body.
inline bytes auth(uint32_t flavor, const bytes& body = {}) {
    return builder().be32(flavor).raw(opaque(body));
}
// AUTH_UNIX (AUTH_SYS, flavour 1) credential body.
inline bytes auth_unix(uint32_t stamp, const std::string& machine, uint32_t uid, uint32_t gid) {
    return builder().be32(stamp).raw(string(machine)).be32(uid).be32(gid).be32(0);
}

inline bytes call(uint32_t xid, uint32_t program, uint32_t version, uint32_t procedure,
                  const bytes& args, const bytes& credential = auth(0),
                  const bytes& verifier = auth(0), uint32_t rpc_version = 2) {
    return builder()
        .be32(xid)
        .be32(0)
        .be32(rpc_version)
        .be32(program)
        .be32(version)
        .be32(procedure)
        .raw(credential)
        .raw(verifier)
        .raw(args);
}
inline bytes nfs_call(uint32_t xid, uint32_t version, uint32_t procedure, const bytes& args) {
    return call(xid, 100003, version, procedure, args, auth(1, auth_unix(1, "client", 0, 0)));
}

// An accepted reply: verifier, accept status, results.
inline bytes accepted(uint32_t xid, const bytes& results, uint32_t accept_status = 0,
                      const bytes& verifier = auth(0)) {
    return builder().be32(xid).be32(1).be32(0).raw(verifier).be32(accept_status).raw(results);
}
inline bytes denied_mismatch(uint32_t xid, uint32_t low, uint32_t high) {
    return builder().be32(xid).be32(1).be32(1).be32(0).be32(low).be32(high);
}
inline bytes denied_auth(uint32_t xid, uint32_t auth_status) {
    return builder().be32(xid).be32(1).be32(1).be32(1).be32(auth_status);
}

// An RFC 5531 record mark in front of a message: the last-fragment bit and
// the fragment length (the message's own unless given).
inline bytes record(const bytes& message, uint32_t length = uint32_t(-1)) {
    if (length == uint32_t(-1)) length = uint32_t(message.size());
    return builder().be32(0x80000000u | length).raw(message);
}

// A 32-byte handle in the layout of a SunOS 5 server: device 64,5, inode
// 12345.
inline bytes sunos5_handle() {
    return builder()
        .raw({0x01, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x02, 0x00, 0x0a, 0x00, 0x00})
        .be32(12345)
        .zeros(16);
}
inline bytes fh3(const bytes& handle = sunos5_handle()) {
    return opaque(handle);
}

// fattr3 of a regular file (RFC 1813 2.6).
inline bytes fattr3(uint32_t type = 1, uint32_t mode = 0644, uint64_t size = 4096) {
    return builder()
        .be32(type)
        .be32(mode)
        .be32(1)     // nlink
        .be32(1000)  // uid
        .be32(1000)  // gid
        .be64(size)
        .be64(4096)  // used
        .be32(0)
        .be32(0)       // rdev
        .be64(0x1234)  // fsid
        .be64(0x99)    // fileid
        .be32(100)
        .be32(5)
        .be32(200)
        .be32(6)
        .be32(300)
        .be32(7);
}
inline bytes post_op(const bytes& attrs = fattr3()) {
    return builder().be32(1).raw(attrs);
}
inline bytes wcc() {
    return builder().be32(1).be64(4096).be32(200).be32(6).be32(300).be32(7).raw(post_op());
}

// fattr of version 2 (RFC 1094 2.3.5).
inline bytes fattr2() {
    return builder()
        .be32(1)
        .be32(0644)
        .be32(1)
        .be32(1000)
        .be32(1000)
        .be32(100)   // size
        .be32(4096)  // blocksize
        .be32(0)     // rdev
        .be32(8)     // blocks
        .be32(0x10)  // fsid
        .be32(0x20)  // fileid
        .be32(1)
        .be32(2)
        .be32(3)
        .be32(4)
        .be32(5)
        .be32(6);
}

}  // namespace netsift::support::rpc
