// NFS version 2 (RFC 1094) and version 3 (RFC 1813) calls and replies over
// Sun RPC (RFC 5531), and the ring of recent calls that gives a reply its
// procedure.
//
// Every field is read through a reader over the captured bytes. A decoding
// step that finds its bytes missing returns false, and the message ends with
// " [|nfs]" unless an error status was printed (after an error the rest of
// a reply is often absent by design). A few steps skip an attribute block
// they do not print without reading it: the reader then fails at the next
// read, as the position would lie past the capture.
#include <cstdio>
#include <cstring>

#include "core/decoding_context.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/sunrpc.h"

namespace netsift {

const code_name nfs_proc_names[] = {
    {0, "null"},      {1, "getattr"},  {2, "setattr"},      {3, "lookup"},  {4, "access"},
    {5, "readlink"},  {6, "read"},     {7, "write"},        {8, "create"},  {9, "mkdir"},
    {10, "symlink"},  {11, "mknod"},   {12, "remove"},      {13, "rmdir"},  {14, "rename"},
    {15, "link"},     {16, "readdir"}, {17, "readdirplus"}, {18, "fsstat"}, {19, "fsinfo"},
    {20, "pathconf"}, {21, "commit"},  {25, "nop"},         {0, nullptr},
};

// Version-2 procedures in version-3 numbering; 25 ("nop") stands for the
// version-2 procedures version 3 dropped (root, writecache) and for numbers
// version 2 never had.
const uint32_t nfs_v2_to_v3_procs[26] = {0,  1, 2,  25, 3,  5,  6,  25, 7,  8,  12, 14, 15,
                                         10, 9, 13, 16, 18, 25, 25, 25, 25, 25, 25, 25, 25};

const code_name nfs_file_type_names[] = {
    {0, "NON"}, {1, "REG"}, {2, "DIR"},  {3, "BLK"},
    {4, "CHR"}, {5, "LNK"}, {7, "FIFO"}, {0, nullptr},
};

const code_name nfs_stable_how_names[] = {
    {0, "unstable"},
    {1, "datasync"},
    {2, "filesync"},
    {0, nullptr},
};

const code_name nfs_status_names[] = {
    {1, "Operation not permitted"},
    {2, "No such file or directory"},
    {5, "Input/output error"},
    {6, "Device not configured"},
    {11, "Resource deadlock avoided"},
    {12, "Cannot allocate memory"},
    {13, "Permission denied"},
    {17, "File exists"},
    {18, "Cross-device link"},
    {19, "Operation not supported by device"},
    {20, "Not a directory"},
    {21, "Is a directory"},
    {22, "Invalid argument"},
    {26, "Text file busy"},
    {27, "File too large"},
    {28, "No space left on device"},
    {30, "Read-only file system"},
    {31, "Too many links"},
    {45, "Operation not supported"},
    {62, "Too many levels of symbolic links"},
    {63, "File name too long"},
    {66, "Directory not empty"},
    {69, "Disc quota exceeded"},
    {70, "Stale NFS file handle"},
    {71, "Too many levels of remote in path"},
    {99, "Write cache flushed to disk"},
    {10001, "Illegal NFS file handle"},
    {10002, "Update synchronization mismatch"},
    {10003, "READDIR/READDIRPLUS cookie is stale"},
    {10004, "Operation not supported"},
    {10005, "Buffer or request is too small"},
    {10006, "Unspecified error on server"},
    {10007, "Object of that type not supported"},
    {10008, "Request couldn't be completed in time"},
    {0, nullptr},
};

// The call table.

void nfs_call_table::record(uint32_t xid, int ip_version, const uint8_t* client,
                            const uint8_t* server, uint32_t proc, uint32_t vers) {
    call& c = slots_[next_];
    next_ = (next_ + 1) % capacity;
    const size_t n = ip_version == 6 ? 16 : 4;
    c = call{};
    c.xid = xid;
    c.ip_version = ip_version;
    std::memcpy(c.client, client, n);
    std::memcpy(c.server, server, n);
    c.proc = proc;
    c.vers = vers;
}

const nfs_call_table::call* nfs_call_table::find(uint32_t xid, int ip_version,
                                                 const uint8_t* server, const uint8_t* client) {
    const size_t n = ip_version == 6 ? 16 : 4;
    unsigned i = hint_;
    do {
        const call& c = slots_[i];
        if (c.ip_version == ip_version && c.xid == xid && std::memcmp(c.server, server, n) == 0 &&
            std::memcmp(c.client, client, n) == 0) {
            hint_ = i;
            return &c;
        }
        i = (i + 1) % capacity;
    } while (i != hint_);
    return nullptr;
}

void nfs_call_table::clear() {
    *this = nfs_call_table();
}

unsigned nfs_call_table::used() const {
    unsigned n = 0;
    for (const call& c : slots_) n += c.ip_version != 0;
    return n;
}

nfs_call_table& nfs_calls(dissector_options* o) {
    // Replies match calls of every client in one table of recent calls, so
    // the table follows the whole run.
    return o->context->serial_state<nfs_call_table>();
}

nfs_call_table& nfs_calls() {
    return default_decoding_context().state<nfs_call_table>();
}

namespace {

constexpr unsigned nfs3_fh_max = 64;   // NFS3_FHSIZE (RFC 1813 2.4)
constexpr unsigned nfs2_fh_size = 32;  // FHSIZE (RFC 1094 2.3.3)

size_t round_up4(uint32_t n) {
    return (size_t(n) + 3) & ~size_t(3);
}

// Steps over n bytes that are not shown. When they are not all captured the
// reader is left failed, so the next field read fails as it would past the
// capture; the step itself still counts as done.
void jump(reader& r, size_t n) {
    static_cast<void>(r.skip(n));
}

// One NFS message being decoded.
struct nfs_message {
    dissector_options* o;
    // Set when a status or accept status reported an error; the marker is
    // then left out where the decoding stops.
    bool error_seen = false;

    void end_truncated() const {
        if (!error_seen) ns_print(o, " [|nfs]");
    }
};

// Moves r past the call header, credential and verifier to the procedure's
// arguments. A credential or verifier length not below the message length
// is taken as truncation.
bool skip_call_header(reader& r, unsigned length) {
    uint32_t credential_length, verifier_length, flavor;
    if (!r.skip(28) || !r.be_u32(credential_length) || credential_length >= length) return false;
    if (!r.skip(round_up4(credential_length)) || !r.be_u32(flavor) || !r.be_u32(verifier_length) ||
        verifier_length >= length)
        return false;
    return r.skip(round_up4(verifier_length));
}

// Moves r past the reply verifier and the accept status; a non-zero accept
// status is printed and ends the reply.
bool check_reply_header(nfs_message& m, reader& r, unsigned length) {
    uint32_t verifier_length, accept_status;
    if (!r.skip(16) || !r.be_u32(verifier_length) || verifier_length >= length) return false;
    if (!r.skip(round_up4(verifier_length)) || !r.be_u32(accept_status)) return false;
    if (accept_status != 0) {
        ns_print(m.o, " %s", code_to_name(rpc_accept_status_names, "ar_stat %d", accept_status));
        m.error_seen = true;
        return false;
    }
    return true;
}

bool parse_status(nfs_message& m, reader& r, uint32_t& status) {
    if (!r.be_u32(status)) return false;
    if (status != 0) {
        if (!m.o->quiet)
            ns_print(m.o, " ERROR: %s", code_to_name(nfs_status_names, "unk %d", status));
        m.error_seen = true;
    }
    return true;
}

// The server's kind guessed from a handle's first 32 bytes, and the device
// and inode it holds. Only the name (VMS, unknown), the device and the
// inode or hex text are shown.
struct handle_identity {
    uint32_t major = 0, minor = 0;
    uint32_t inode = 0;
    bool unknown = false;
    bool vms = false;
    char handle_hex[65] = {};
};

// The VMS test: b1 to b13 printable or NUL, nothing printable after a NUL.
bool looks_like_vms(const uint8_t* b) {
    bool nul_seen = false;
    for (int i = 1; i <= 13; i++) {
        const uint8_t c = b[i];
        if (c == 0) {
            nul_seen = true;
        } else if (c >= 0x20 && c <= 0x7e) {
            if (nul_seen) return false;
        } else {
            return false;
        }
    }
    return true;
}

// b holds the handle's first 32 bytes (zero-filled past a shorter handle).
handle_identity classify_file_handle(const uint8_t (&b)[32]) {
    handle_identity id;
    enum kind { auspex, osf1, irix4, sunos4, bsd44, ultrix, sunos5, hpux9, vms, unknown } k;
    if (b[0] == 0 && b[1] == 0) {
        if (b[2] == 0 && b[3] == 0)
            k = auspex;
        else if (b[4] != 0)
            k = (b[5] == 0 && b[8] == 12 && b[9] == 0) ? osf1 : sunos4;
        else
            k = (b[5] == 8 && b[6] == 0 && b[7] == 0) ? irix4 : sunos4;
    } else if (b[2] == 0 && b[3] == 0) {
        if (b[6] == 0 && b[7] == 0)
            k = bsd44;
        else if (b[21] == 0 && b[23] == 0)
            k = ultrix;
        else if (b[9] == 10)
            k = sunos5;
        else
            k = unknown;
    } else if (b[8] == 12 && b[9] == 0) {
        k = osf1;
    } else if (b[8] == 0 && b[9] == 10) {
        k = (b[4] == 0 && b[5] == 0 && b[6] == 0 && b[7] == 0) ? hpux9 : sunos5;
    } else {
        k = looks_like_vms(b) ? vms : unknown;
    }
    switch (k) {
        case auspex:
            id.major = b[6], id.minor = b[7], id.inode = load_be32(b + 12);
            break;
        case osf1: {
            const uint32_t t = load_le32(b);
            id.major = t >> 20, id.minor = t & 0xfffff, id.inode = load_le32(b + 12);
            break;
        }
        case irix4:
            id.major = b[2], id.minor = b[3], id.inode = load_be32(b + 8);
            break;
        case sunos4:
            id.major = b[2], id.minor = b[3], id.inode = load_be32(b + 12);
            break;
        case bsd44:
            id.major = b[1], id.minor = b[0], id.inode = load_le32(b + 12);
            break;
        case ultrix:
            id.major = b[1], id.minor = b[0], id.inode = load_le32(b + 4);
            break;
        case sunos5:
            id.major = ((uint32_t(b[0]) << 8) | b[1]) >> 2;
            id.minor = ((uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]) & 0x3ffff;
            id.inode = load_be32(b + 12);
            break;
        case hpux9:
            id.major = b[0];
            id.minor = (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
            id.inode = load_be32(b + 12);
            break;
        case vms:
            id.vms = true;
            id.inode = uint32_t(b[22]) | uint32_t(b[23]) << 8 | uint32_t(b[27]) << 16 |
                       uint32_t(b[26]) << 24;
            break;
        case unknown:
            id.unknown = true;
            id.major = id.minor = 257;
            id.inode = 1;
            for (int i = 0; i < 32; i++)
                std::snprintf(id.handle_hex + 2 * i, 3, "%.2X", unsigned(b[i]));
            break;
    }
    return id;
}

// A file handle: version 3 counted (at most 64 bytes), version 2 fixed at
// 32 bytes. -u prints the raw words; otherwise the guessed device and inode.
bool print_file_handle(nfs_message& m, reader& r, bool v3) {
    dissector_options* o = m.o;
    uint32_t handle_length = nfs2_fh_size;
    if (v3 && (!r.be_u32(handle_length) || handle_length > nfs3_fh_max)) return false;
    // A length that is not a multiple of 4 shows its whole words; the
    // handle still takes its XDR padding on the wire.
    const unsigned words = handle_length / 4;
    const uint8_t* handle;
    if (!r.bytes(round_up4(handle_length), handle)) return false;
    if (o->nfs_raw_handles) {
        ns_print(o, " fh[");
        for (unsigned i = 0; i < words; i++)
            ns_print(o, i ? ":%x" : "%x", byte_view(handle, handle_length).be_u32(4 * size_t(i)));
        ns_print(o, "]");
        return true;
    }
    uint8_t b[32] = {};
    std::memcpy(b, handle, words * 4 < 32 ? words * 4 : 32);
    const handle_identity id = classify_file_handle(b);
    if (id.vms || id.unknown) {
        static thread_local char name[65];
        if (id.unknown) {
            std::snprintf(name, sizeof name, "%s", "Unknown");
        } else {
            // The VMS device name runs from b1 to the first NUL, within the
            // captured bytes and at most 64 of them.
            reader nr(o, handle + 1);
            size_t n = 0;
            uint8_t c;
            while (n < 64 && nr.u8(c) && c != 0) name[n++] = char(c);
            name[n] = 0;
        }
        if (char* blank = std::strchr(name, ' ')) *blank = 0;
        ns_print(o, " fh %s/", name);
    } else {
        ns_print(o, " fh %d,%d/", int(id.major), int(id.minor));
    }
    if (id.unknown)
        ns_print(o, "%s", id.handle_hex);
    else
        ns_print(o, "%ld", long(int32_t(id.inode)));
    return true;
}

// A counted string (a name or a path) in double quotes.
bool print_name(nfs_message& m, reader& r) {
    uint32_t length;
    const uint8_t* text;
    if (!r.be_u32(length) || !r.bytes(round_up4(length), text)) return false;
    ns_print(m.o, "\"");
    const int stopped = print_escaped_n(m.o, text, length, m.o->snap_end);
    ns_print(m.o, "\"");
    return !stopped;
}

bool print_handle_and_name(nfs_message& m, reader& r, bool v3) {
    if (!print_file_handle(m, r, v3)) return false;
    ns_print(m.o, " ");
    return print_name(m, r);
}

// sattr3 (RFC 1813 2.6): each value follows its set word only when that
// word is non-zero; a time is sent only for SET_TO_CLIENT_TIME (2).
struct settable_attrs {
    uint32_t mode_set = 0, mode = 0;
    uint32_t uid_set = 0, uid = 0;
    uint32_t gid_set = 0, gid = 0;
    uint32_t size_set = 0;
    uint64_t size = 0;
    uint32_t atime_how = 0, atime_seconds = 0, atime_nseconds = 0;
    uint32_t mtime_how = 0, mtime_seconds = 0, mtime_nseconds = 0;
};

bool parse_settable_attrs(reader& r, settable_attrs& a) {
    if (!r.be_u32(a.mode_set) || (a.mode_set && !r.be_u32(a.mode))) return false;
    if (!r.be_u32(a.uid_set) || (a.uid_set && !r.be_u32(a.uid))) return false;
    if (!r.be_u32(a.gid_set) || (a.gid_set && !r.be_u32(a.gid))) return false;
    if (!r.be_u32(a.size_set) || (a.size_set && !r.be_u64(a.size))) return false;
    if (!r.be_u32(a.atime_how) ||
        (a.atime_how == 2 && (!r.be_u32(a.atime_seconds) || !r.be_u32(a.atime_nseconds))))
        return false;
    if (!r.be_u32(a.mtime_how) ||
        (a.mtime_how == 2 && (!r.be_u32(a.mtime_seconds) || !r.be_u32(a.mtime_nseconds))))
        return false;
    return true;
}

void print_settable_attrs(dissector_options* o, const settable_attrs& a, int level) {
    if (a.mode_set) ns_print(o, " mode %o", a.mode);
    if (a.uid_set) ns_print(o, " uid %u", a.uid);
    if (a.gid_set) ns_print(o, " gid %u", a.gid);
    if (level < 2) return;
    if (a.atime_how == 2) ns_print(o, " atime %u.%06u", a.atime_seconds, a.atime_nseconds);
    if (a.mtime_how == 2) ns_print(o, " mtime %u.%06u", a.mtime_seconds, a.mtime_nseconds);
}

// fattr (RFC 1094 2.3.5, 68 bytes) or fattr3 (RFC 1813 2.6, 84 bytes).
// Below level 1 the record is skipped unread past its first five words.
bool print_attrs(nfs_message& m, reader& r, int level, bool v3) {
    dissector_options* o = m.o;
    const size_t record_size = v3 ? 84 : 68;
    const reader start = r;
    fixed_view<20> head(nullptr);
    if (!reader(start).view(head)) return false;
    if (level >= 1) {
        ns_print(o, " %s %o ids %d/%d",
                 code_to_name(nfs_file_type_names, "unk-ft %d ", head.be_u32<0>()),
                 head.be_u32<4>(), int(head.be_u32<12>()), int(head.be_u32<16>()));
        if (v3) {
            fixed_view<28> sized(nullptr);
            if (!reader(start).view(sized)) return false;
            ns_print(o, " sz %llu", (unsigned long long)sized.be_u64<20>());
            if (level >= 2) {
                fixed_view<84> a(nullptr);
                if (!reader(start).view(a)) return false;
                ns_print(o, " nlink %d rdev %d/%d", int(a.be_u32<8>()), int(a.be_u32<36>()),
                         int(a.be_u32<40>()));
                ns_print(o, " fsid %llx", (unsigned long long)a.be_u64<44>());
                ns_print(o, " fileid %llx", (unsigned long long)a.be_u64<52>());
                ns_print(o, " a/m/ctime %u.%06u", a.be_u32<60>(), a.be_u32<64>());
                ns_print(o, " %u.%06u", a.be_u32<68>(), a.be_u32<72>());
                ns_print(o, " %u.%06u", a.be_u32<76>(), a.be_u32<80>());
            }
        } else {
            fixed_view<24> sized(nullptr);
            if (!reader(start).view(sized)) return false;
            ns_print(o, " sz %d", int(sized.be_u32<20>()));
            if (level >= 2) {
                fixed_view<68> a(nullptr);
                if (!reader(start).view(a)) return false;
                ns_print(o, " nlink %d rdev 0x%x fsid 0x%x nodeid 0x%x a/m/ctime",
                         int(a.be_u32<8>()), a.be_u32<28>(), a.be_u32<36>(), a.be_u32<40>());
                ns_print(o, " %u.%06u", a.be_u32<44>(), a.be_u32<48>());
                ns_print(o, " %u.%06u", a.be_u32<52>(), a.be_u32<56>());
                ns_print(o, " %u.%06u", a.be_u32<60>(), a.be_u32<64>());
            }
        }
    }
    jump(r, record_size);
    return true;
}

bool print_attr_status(nfs_message& m, reader& r, int level, bool v3) {
    uint32_t status;
    if (!parse_status(m, r, status)) return false;
    if (status != 0) return true;
    return print_attrs(m, r, level, v3);
}

// diropres (RFC 1094 2.3.8).
bool print_dirop_result(nfs_message& m, reader& r) {
    uint32_t status;
    if (!parse_status(m, r, status)) return false;
    if (status != 0) return true;
    return print_file_handle(m, r, false) && print_attrs(m, r, m.o->verbosity, false);
}

// post_op_attr (RFC 1813 2.6).
bool print_post_op_attrs(nfs_message& m, reader& r, int level) {
    uint32_t attributes_follow;
    if (!r.be_u32(attributes_follow)) return false;
    if (attributes_follow == 0) return true;
    if (level >= 1) return print_attrs(m, r, level, true);
    jump(r, 84);
    return true;
}

// wcc_data (RFC 1813 2.6): the attributes before (size and times) and after.
bool print_wcc_data(nfs_message& m, reader& r, int level) {
    dissector_options* o = m.o;
    if (level >= 2) ns_print(o, " PRE:");
    uint32_t attributes_follow;
    if (!r.be_u32(attributes_follow)) return false;
    if (attributes_follow != 0) {
        fixed_view<24> pre(nullptr);
        if (!r.view(pre)) return false;
        if (level >= 2) {
            ns_print(o, " sz %llu", (unsigned long long)pre.be_u64<0>());
            ns_print(o, " mtime %u.%06u ctime %u.%06u", pre.be_u32<8>(), pre.be_u32<12>(),
                     pre.be_u32<16>(), pre.be_u32<20>());
        }
    }
    if (level >= 1) ns_print(o, " POST:");
    return print_post_op_attrs(m, r, level);
}

bool print_wcc_result(nfs_message& m, reader& r, int level) {
    uint32_t status;
    return parse_status(m, r, status) && print_wcc_data(m, r, level);
}

// READDIR3res and READDIRPLUS3res up to the cookie verifier; the entries
// are not shown.
bool print_readdir3_result(nfs_message& m, reader& r, int level) {
    uint32_t status;
    if (!parse_status(m, r, status)) return false;
    if (level >= 1) ns_print(m.o, " POST:");
    if (!print_post_op_attrs(m, r, level)) return false;
    if (status != 0 || level == 0) return true;
    fixed_view<8> verifier(nullptr);
    if (!r.view(verifier)) return false;
    ns_print(m.o, " verf %08x%08x", verifier.be_u32<0>(), verifier.be_u32<4>());
    return true;
}

// CREATE3res and its kin (MKDIR, SYMLINK, MKNOD): the new object's handle
// and attributes, then the directory's.
bool print_create_result(nfs_message& m, reader& r, int level) {
    uint32_t status, handle_follows;
    if (!parse_status(m, r, status)) return false;
    if (status != 0) return print_wcc_data(m, r, level);
    if (!r.be_u32(handle_follows)) return false;
    if (handle_follows == 0) return true;
    if (!print_file_handle(m, r, true)) return false;
    if (level == 0) return true;
    if (!print_post_op_attrs(m, r, level)) return false;
    if (m.o->verbosity >= 2) {
        ns_print(m.o, " dir attr:");
        return print_wcc_data(m, r, level);
    }
    return true;
}

// ACCESS3args bits (RFC 1813 3.3.4).
void print_access_bits(dissector_options* o, uint32_t access) {
    static const char* const names[6] = {"NFS_ACCESS_READ",   "NFS_ACCESS_LOOKUP",
                                         "NFS_ACCESS_MODIFY", "NFS_ACCESS_EXTEND",
                                         "NFS_ACCESS_DELETE", "NFS_ACCESS_EXECUTE"};
    if (access > 0x3f) {
        ns_print(o, " %04x", access);
    } else if (access == 0x3f) {
        ns_print(o, " NFS_ACCESS_FULL");
    } else {
        char separator = ' ';
        for (int bit = 0; bit < 6; bit++) {
            if (!(access & (1u << bit))) continue;
            ns_print(o, "%c%s", separator, names[bit]);
            separator = '|';
        }
    }
}

// The call's arguments, after the procedure name; false when they stop
// short.
bool print_call_arguments(nfs_message& m, reader& r, unsigned length, uint32_t proc, bool v3) {
    dissector_options* o = m.o;
    if (proc == 0 || proc >= 22) return true;
    if (!skip_call_header(r, length)) return false;
    switch (proc) {
        case 1:   // getattr
        case 2:   // setattr
        case 5:   // readlink
        case 18:  // fsstat
        case 19:  // fsinfo
        case 20:  // pathconf
            return print_file_handle(m, r, v3);
        case 3:   // lookup
        case 8:   // create
        case 9:   // mkdir
        case 12:  // remove
        case 13:  // rmdir
            return print_handle_and_name(m, r, v3);
        case 4: {  // access
            uint32_t access;
            if (!print_file_handle(m, r, v3) || !r.be_u32(access)) return false;
            print_access_bits(o, access);
            return true;
        }
        case 6:  // read
            if (!print_file_handle(m, r, v3)) return false;
            if (v3) {
                fixed_view<12> a(nullptr);
                if (!r.view(a)) return false;
                ns_print(o, " %u bytes @ %llu", a.be_u32<8>(), (unsigned long long)a.be_u64<0>());
            } else {
                fixed_view<8> a(nullptr);
                if (!r.view(a)) return false;
                ns_print(o, " %u bytes @ %u", a.be_u32<4>(), a.be_u32<0>());
            }
            return true;
        case 7:  // write
            if (!print_file_handle(m, r, v3)) return false;
            if (v3) {
                fixed_view<20> a(nullptr);
                if (!r.view(a)) return false;
                ns_print(o, " %u (%u) bytes @ %llu", a.be_u32<16>(), a.be_u32<8>(),
                         (unsigned long long)a.be_u64<0>());
                if (o->verbosity >= 1)
                    ns_print(o, " <%s>",
                             code_to_name(nfs_stable_how_names, nullptr, a.be_u32<12>()));
            } else {
                fixed_view<16> a(nullptr);
                if (!r.view(a)) return false;
                ns_print(o, " %u (%u) bytes @ %u (%u)", a.be_u32<12>(), a.be_u32<8>(),
                         a.be_u32<4>(), a.be_u32<0>());
            }
            return true;
        case 10: {  // symlink
            settable_attrs attrs;
            if (!print_handle_and_name(m, r, v3)) return false;
            ns_print(o, " ->");
            if (v3 && !parse_settable_attrs(r, attrs)) return false;
            if (!print_name(m, r)) return false;
            if (v3 && o->verbosity >= 1) print_settable_attrs(o, attrs, o->verbosity);
            return true;
        }
        case 11: {  // mknod
            settable_attrs attrs;
            uint32_t type;
            if (!print_handle_and_name(m, r, v3) || !r.be_u32(type) ||
                !parse_settable_attrs(r, attrs))
                return false;
            ns_print(o, " %s", code_to_name(nfs_file_type_names, "unk-ft %d", type));
            if (o->verbosity >= 1 && (type == 3 || type == 4)) {
                fixed_view<8> device(nullptr);
                if (!r.view(device)) return false;
                ns_print(o, " %u/%u", device.be_u32<0>(), device.be_u32<4>());
            }
            if (o->verbosity >= 1) print_settable_attrs(o, attrs, o->verbosity);
            return true;
        }
        case 14:  // rename
            if (!print_handle_and_name(m, r, v3)) return false;
            ns_print(o, " ->");
            return print_handle_and_name(m, r, v3);
        case 15:  // link
            if (!print_file_handle(m, r, v3)) return false;
            ns_print(o, " ->");
            return print_handle_and_name(m, r, v3);
        case 16:  // readdir
            if (!print_file_handle(m, r, v3)) return false;
            if (v3) {
                fixed_view<20> a(nullptr);
                if (!r.view(a)) return false;
                ns_print(o, " %u bytes @ %lld", a.be_u32<16>(), (long long)a.be_u64<0>());
                if (o->verbosity >= 1) ns_print(o, " verf %08x%08x", a.be_u32<8>(), a.be_u32<12>());
            } else {
                fixed_view<8> a(nullptr);
                if (!r.view(a)) return false;
                ns_print(o, " %u bytes @ %d", a.be_u32<4>(), int(a.be_u32<0>()));
            }
            return true;
        case 17: {  // readdirplus
            if (!print_file_handle(m, r, v3)) return false;
            const reader args = r;
            fixed_view<20> a(nullptr);
            if (!r.view(a)) return false;
            ns_print(o, " %u bytes @ %lld", a.be_u32<16>(), (long long)a.be_u64<0>());
            if (o->verbosity >= 1) {
                fixed_view<24> b(nullptr);
                if (!reader(args).view(b)) return false;
                ns_print(o, " max %u verf %08x%08x", b.be_u32<20>(), b.be_u32<8>(), b.be_u32<12>());
            }
            return true;
        }
        case 21: {  // commit
            if (!print_file_handle(m, r, v3)) return false;
            fixed_view<12> a(nullptr);
            if (!r.view(a)) return false;
            ns_print(o, " %u bytes @ %llu", a.be_u32<8>(), (unsigned long long)a.be_u64<0>());
            return true;
        }
        default:
            return true;
    }
}

// The results of a reply whose call is known, after the procedure name;
// false when they stop short.
bool print_reply_results(nfs_message& m, reader& r, unsigned length, uint32_t proc, bool v3) {
    dissector_options* o = m.o;
    const int verbosity = o->verbosity;
    uint32_t status;
    if (proc == 0 || proc >= 22) return true;
    if (!check_reply_header(m, r, length)) return false;
    switch (proc) {
        case 1:  // getattr
            return print_attr_status(m, r, o->quiet ? 0 : 1, v3);
        case 2:  // setattr
            return v3 ? print_wcc_result(m, r, verbosity)
                      : print_attr_status(m, r, o->quiet ? 0 : 1, false);
        case 3:  // lookup
            if (!v3) return print_dirop_result(m, r);
            if (!parse_status(m, r, status)) return false;
            if (status == 0 &&
                (!print_file_handle(m, r, true) || !print_post_op_attrs(m, r, verbosity)))
                return false;
            if (verbosity >= 2) {
                ns_print(o, " post dattr:");
                return print_post_op_attrs(m, r, verbosity);
            }
            return true;
        case 4: {  // access
            uint32_t access;
            if (!parse_status(m, r, status)) return false;
            if (verbosity >= 1) ns_print(o, " attr:");
            if (!print_post_op_attrs(m, r, verbosity)) return false;
            if (status == 0) {
                if (!r.be_u32(access)) return false;
                ns_print(o, " c %04x", access);
            }
            return true;
        }
        case 5:  // readlink
            if (!parse_status(m, r, status)) return false;
            if (status != 0) return true;
            if (v3 && !print_post_op_attrs(m, r, verbosity)) return false;
            ns_print(o, " ");
            return print_name(m, r);
        case 6: {  // read
            if (!v3) return print_attr_status(m, r, verbosity, false);
            if (!parse_status(m, r, status) || !print_post_op_attrs(m, r, verbosity)) return false;
            if (status != 0 || verbosity < 1) return true;
            fixed_view<8> a(nullptr);
            if (!r.view(a)) return false;
            ns_print(o, " %u bytes", a.be_u32<0>());
            if (a.be_u32<4>()) ns_print(o, " EOF");
            return true;
        }
        case 7: {  // write
            if (!v3) return print_attr_status(m, r, verbosity, false);
            if (!parse_status(m, r, status) || !print_wcc_data(m, r, verbosity)) return false;
            if (status != 0 || verbosity < 1) return true;
            const reader result = r;
            uint32_t count;
            if (!r.be_u32(count)) return false;
            ns_print(o, " %u bytes", count);
            if (verbosity >= 2) {
                fixed_view<8> a(nullptr);
                if (!reader(result).view(a)) return false;
                ns_print(o, " <%s>", code_to_name(nfs_stable_how_names, nullptr, a.be_u32<4>()));
            }
            return true;
        }
        case 8:  // create
        case 9:  // mkdir
            return v3 ? print_create_result(m, r, verbosity) : print_dirop_result(m, r);
        case 10:  // symlink
            return v3 ? print_create_result(m, r, verbosity) : parse_status(m, r, status);
        case 11:  // mknod
            return print_create_result(m, r, verbosity);
        case 12:  // remove
        case 13:  // rmdir
            return v3 ? print_wcc_result(m, r, verbosity) : parse_status(m, r, status);
        case 14:  // rename
            if (!parse_status(m, r, status)) return false;
            if (!v3 || verbosity < 1) return true;
            ns_print(o, " from:");
            if (!print_wcc_data(m, r, verbosity)) return false;
            ns_print(o, " to:");
            return print_wcc_data(m, r, verbosity);
        case 15:  // link
            if (!parse_status(m, r, status)) return false;
            if (!v3 || verbosity < 1) return true;
            ns_print(o, " file POST:");
            if (!print_post_op_attrs(m, r, verbosity)) return false;
            ns_print(o, " dir:");
            return print_wcc_data(m, r, verbosity);
        case 16: {  // readdir
            if (v3) return print_readdir3_result(m, r, verbosity);
            if (!parse_status(m, r, status)) return false;
            if (status != 0 || o->quiet) return true;
            // The first entry's fields as they fall: this shows the head of
            // the listing, not its cookie or size.
            fixed_view<12> a(nullptr);
            if (!r.view(a)) return false;
            ns_print(o, " offset 0x%x size %d ", a.be_u32<0>(), int(a.be_u32<4>()));
            if (a.be_u32<8>()) ns_print(o, " eof");
            return true;
        }
        case 17:  // readdirplus
            return print_readdir3_result(m, r, verbosity);
        case 18:  // fsstat (version 2: statfs)
            if (!parse_status(m, r, status)) return false;
            if (!v3) {
                if (status != 0 || o->quiet) return true;
                fixed_view<20> a(nullptr);
                if (!r.view(a)) return false;
                ns_print(o, " tsize %d bsize %d blocks %d bfree %d bavail %d", int(a.be_u32<0>()),
                         int(a.be_u32<4>()), int(a.be_u32<8>()), int(a.be_u32<12>()),
                         int(a.be_u32<16>()));
                return true;
            }
            if (o->quiet) return true;
            if (verbosity >= 1) ns_print(o, " POST:");
            if (!print_post_op_attrs(m, r, verbosity)) return false;
            if (status != 0) return true;
            {
                fixed_view<52> a(nullptr);
                if (!r.view(a)) return false;
                ns_print(o, " tbytes %llu fbytes %llu abytes %llu",
                         (unsigned long long)a.be_u64<0>(), (unsigned long long)a.be_u64<8>(),
                         (unsigned long long)a.be_u64<16>());
                if (verbosity >= 1)
                    ns_print(o, " tfiles %llu ffiles %llu afiles %llu invar %u",
                             (unsigned long long)a.be_u64<24>(), (unsigned long long)a.be_u64<32>(),
                             (unsigned long long)a.be_u64<40>(), a.be_u32<48>());
            }
            return true;
        case 19: {  // fsinfo
            if (!parse_status(m, r, status)) return false;
            if (verbosity >= 1) ns_print(o, " POST:");
            if (!print_post_op_attrs(m, r, verbosity)) return false;
            if (status != 0) return true;
            fixed_view<48> a(nullptr);
            if (!r.view(a)) return false;
            ns_print(o, " rtmax %u rtpref %u wtmax %u wtpref %u dtpref %u", a.be_u32<0>(),
                     a.be_u32<4>(), a.be_u32<12>(), a.be_u32<16>(), a.be_u32<24>());
            if (verbosity >= 1) {
                ns_print(o, " rtmult %u wtmult %u maxfsz %llu", a.be_u32<8>(), a.be_u32<20>(),
                         (unsigned long long)a.be_u64<28>());
                ns_print(o, " delta %u.%06u ", a.be_u32<36>(), a.be_u32<40>());
            }
            return true;
        }
        case 20: {  // pathconf
            if (!parse_status(m, r, status)) return false;
            if (verbosity >= 1) ns_print(o, " POST:");
            if (!print_post_op_attrs(m, r, verbosity)) return false;
            if (status != 0) return true;
            fixed_view<24> a(nullptr);
            if (!r.view(a)) return false;
            ns_print(o, " linkmax %u namemax %u %s %s %s %s", a.be_u32<0>(), a.be_u32<4>(),
                     a.be_u32<8>() ? "notrunc" : "", a.be_u32<12>() ? "chownres" : "",
                     a.be_u32<16>() ? "igncase" : "", a.be_u32<20>() ? "keepcase" : "");
            return true;
        }
        case 21:  // commit
            return print_wcc_result(m, r, verbosity);
        default:
            return true;
    }
}

// Procedure number in version-3 numbering.
uint32_t v3_procedure(uint32_t proc, uint32_t vers) {
    if (vers != 3 && proc < 26) return nfs_v2_to_v3_procs[proc];
    return proc;
}

}  // namespace

void nfs_request_print(dissector_options* o, const uint8_t* message, unsigned length,
                       const uint8_t* ip_header) {
    ns_print(o, "%d", int(length));
    nfs_message m{o};
    fixed_view<24> head(nullptr);
    if (!reader(o, message).view(head)) return m.end_truncated();
    const uint32_t xid = head.be_u32<0>(), vers = head.be_u32<16>(), sent_proc = head.be_u32<20>();
    const rpc_ip_addresses ip = rpc_ip_addresses_of(o, ip_header);
    if (ip.version != 0) nfs_calls(o).record(xid, ip.version, ip.src, ip.dst, sent_proc, vers);
    const bool v3 = vers == 3;
    const uint32_t proc = v3_procedure(sent_proc, vers);
    ns_print(o, " %s", code_to_name(nfs_proc_names, "proc-%u", proc));
    reader r(o, message);
    if (!print_call_arguments(m, r, length, proc, v3)) m.end_truncated();
}

void nfs_reply_print(dissector_options* o, const uint8_t* message, unsigned length,
                     const uint8_t* ip_header) {
    nfs_message m{o};
    reader head(o, message);
    uint32_t xid, direction, reply_status;
    if (!head.be_u32(xid) || !head.be_u32(direction) || !head.be_u32(reply_status))
        return m.end_truncated();
    switch (reply_status) {
        case 0: {  // MSG_ACCEPTED
            ns_print(o, "reply ok %u", length);
            const rpc_ip_addresses ip = rpc_ip_addresses_of(o, ip_header);
            if (ip.version == 0) return;
            const nfs_call_table::call* call = nfs_calls(o).find(xid, ip.version, ip.src, ip.dst);
            if (!call) return;
            const bool v3 = call->vers == 3;
            const uint32_t proc = v3_procedure(call->proc, call->vers);
            ns_print(o, " %s", code_to_name(nfs_proc_names, "proc-%u", proc));
            reader r(o, message);
            if (!print_reply_results(m, r, length, proc, v3)) m.end_truncated();
            return;
        }
        case 1: {  // MSG_DENIED
            ns_print(o, "reply ERR %u: ", length);
            uint32_t reject_status, low, high, auth_status;
            if (!head.be_u32(reject_status)) return m.end_truncated();
            switch (reject_status) {
                case 0:  // RPC_MISMATCH
                    if (!head.be_u32(low) || !head.be_u32(high)) return m.end_truncated();
                    ns_print(o, "RPC Version mismatch (%u-%u)", low, high);
                    return;
                case 1:  // AUTH_ERROR
                    if (!head.be_u32(auth_status)) return m.end_truncated();
                    ns_print(o, "Auth %s",
                             code_to_name(rpc_auth_status_names, "Invalid failure code %u",
                                          auth_status));
                    return;
                default:
                    ns_print(o, "Unknown reason for rejecting rpc message %u", reject_status);
                    return;
            }
        }
        default:
            ns_print(o, "reply Unknown rpc response code=%u %u", reply_status, length);
            return;
    }
}

}  // namespace netsift
