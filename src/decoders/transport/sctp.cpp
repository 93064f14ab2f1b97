// SCTP (RFC 9260): the common header with the endpoints, then the chunk
// list: DATA and I-DATA (RFC 8260), INIT and INIT ACK with their
// parameters, SACK with its gap blocks and duplicates, HEARTBEAT, ABORT,
// SHUTDOWN, ERROR with its causes, the cookie chunks, ECNE and CWR,
// AUTH (RFC 4895), ASCONF (RFC 5061), RE-CONFIG (RFC 6525), FORWARD TSN
// (RFC 3758), PAD (RFC 4820). Each chunk is bounded by its own length and
// the packet; a length below the chunk header ends the walk with a remark.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"
#include "decoders/transport/enclosing_ip.h"
#include "decoders/transport/transport.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr unsigned common_header_length = 12;
constexpr unsigned chunk_header_length = 4;

constexpr code_name sctp_chunk_names[] = {
    {0, "DATA"},
    {1, "INIT"},
    {2, "INIT ACK"},
    {3, "SACK"},
    {4, "HEARTBEAT"},
    {5, "HEARTBEAT ACK"},
    {6, "ABORT"},
    {7, "SHUTDOWN"},
    {8, "SHUTDOWN ACK"},
    {9, "ERROR"},
    {10, "COOKIE ECHO"},
    {11, "COOKIE ACK"},
    {12, "ECNE"},
    {13, "CWR"},
    {14, "SHUTDOWN COMPLETE"},
    {15, "AUTH"},
    {64, "I-DATA"},
    {128, "ASCONF ACK"},
    {130, "RE-CONFIG"},
    {132, "PAD"},
    {192, "FORWARD TSN"},
    {193, "ASCONF"},
    {194, "I-FORWARD TSN"},
    {0, nullptr},
};

// INIT and INIT ACK parameters (RFC 9260 3.3.2, RFC 3758, RFC 4895,
// RFC 5061, RFC 6525).
constexpr code_name sctp_parameter_names[] = {
    {1, "heartbeat info"},
    {5, "IPv4 address"},
    {6, "IPv6 address"},
    {7, "state cookie"},
    {8, "unrecognized parameter"},
    {9, "cookie preservative"},
    {11, "host name address"},
    {12, "supported address types"},
    {13, "outgoing SSN reset request"},
    {14, "incoming SSN reset request"},
    {15, "SSN/TSN reset request"},
    {16, "re-configuration response"},
    {17, "add outgoing streams request"},
    {18, "add incoming streams request"},
    {0x8000, "ECN capable"},
    {0x8002, "random"},
    {0x8003, "chunk list"},
    {0x8004, "requested HMAC algorithm"},
    {0x8005, "padding"},
    {0x8008, "supported extensions"},
    {0xc000, "forward TSN supported"},
    {0xc001, "add IP address"},
    {0xc002, "delete IP address"},
    {0xc003, "error cause indication"},
    {0xc004, "set primary address"},
    {0xc005, "success indication"},
    {0xc006, "adaptation layer indication"},
    {0, nullptr},
};

// Error causes (RFC 9260 3.3.10).
constexpr code_name sctp_cause_names[] = {
    {1, "invalid stream identifier"},
    {2, "missing mandatory parameter"},
    {3, "stale cookie"},
    {4, "out of resource"},
    {5, "unresolvable address"},
    {6, "unrecognized chunk type"},
    {7, "invalid mandatory parameter"},
    {8, "unrecognized parameters"},
    {9, "no user data"},
    {10, "cookie received while shutting down"},
    {11, "restart with new addresses"},
    {12, "user-initiated abort"},
    {13, "protocol violation"},
    {0, nullptr},
};

// Payload protocol identifiers of the IANA registry in common use.
constexpr code_name sctp_ppid_names[] = {
    {0, "unspecified"}, {1, "IUA"},      {2, "M2UA"},      {3, "M3UA"},   {4, "SUA"},
    {5, "M2PA"},        {6, "V5UA"},     {7, "H.248"},     {8, "BICC"},   {9, "TALI"},
    {10, "DUA"},        {11, "ASAP"},    {12, "ENRP"},     {13, "H.323"}, {14, "Q.IPC"},
    {18, "S1AP"},       {19, "RUA"},     {20, "HNBAP"},    {21, "ForCES-HP"},
    {22, "ForCES-MP"},  {23, "ForCES-LP"}, {24, "SBc-AP"}, {25, "NBAP"},  {27, "X2AP"},
    {46, "Diameter"},   {47, "Diameter DTLS"}, {51, "WebRTC string"}, {53, "WebRTC binary"},
    {60, "NGAP"},       {62, "XnAP"},    {0, nullptr},
};

void data_flags_print(dissector_options* o, uint8_t flags) {
    // I (RFC 7053), U(nordered), B(eginning), E(nd).
    ns_print(o, " [%s%s%s%s]", (flags & 8) ? "I" : "", (flags & 4) ? "U" : "",
             (flags & 2) ? "B" : "", (flags & 1) ? "E" : "");
}

// The parameters of INIT, INIT ACK, ASCONF, RE-CONFIG: type, length (header
// included), value padded to 4 bytes.
void parameters_print(dissector_options* o, reader r) {
    while (!r.empty()) {
        uint16_t type, length;
        if (!r.be_u16(type) || !r.be_u16(length)) return trunc(o, "sctp");
        ns_print(o, "\n\t    %s (%u), length %u",
                 code_to_name(sctp_parameter_names, "unknown parameter", type), unsigned(type),
                 unsigned(length));
        if (length < 4) {
            ns_print(o, " [bad length]");
            return;
        }
        reader value = r.sub(length - 4u);
        const size_t declared = length - 4u;
        if (type == 5 && declared == 4) {
            fixed_view<4> a(nullptr);
            if (value.view(a)) ns_print(o, ": %s", getname(o, a.at<0, 4>()));
        } else if (type == 6 && declared == 16) {
            fixed_view<16> a(nullptr);
            if (value.view(a)) ns_print(o, ": %s", getname6(o, a.at<0, 16>()));
        } else if (type == 9 && declared == 4) {
            uint32_t msecs;
            if (value.be_u32(msecs)) ns_print(o, ": %u ms", msecs);
        } else if (type == 12) {
            const char* sep = ": ";
            uint16_t address_type;
            while (value.be_u16(address_type)) {
                ns_print(o, "%s%s", sep,
                         address_type == 5   ? "IPv4"
                         : address_type == 6 ? "IPv6"
                         : address_type == 11 ? "host name"
                                              : "unknown");
                sep = ", ";
            }
        } else if (type == 0x8008 || type == 0x8003) {
            const char* sep = ": ";
            uint8_t chunk;
            while (value.u8(chunk)) {
                ns_print(o, "%s%s", sep, code_to_name(sctp_chunk_names, "unknown", chunk));
                sep = ", ";
            }
        } else if (type == 0xc006 && declared == 4) {
            uint32_t indication;
            if (value.be_u32(indication)) ns_print(o, ": 0x%08x", indication);
        } else if (o->verbosity >= 2 && declared > 0) {
            print_unknown_data(o, value.pos(), "\n\t      ", int(value.remaining()));
        }
        if (value.remaining() + 4u < length) {
            if (r.empty()) return trunc(o, "sctp");
        }
        // Parameters are padded to a multiple of 4 bytes.
        const size_t pad = (4 - length % 4) % 4;
        if (pad > r.remaining()) return;
        if (!r.skip(pad)) return;
    }
}

// The error causes of ABORT and ERROR.
void causes_print(dissector_options* o, reader r) {
    while (!r.empty()) {
        uint16_t code, length;
        if (!r.be_u16(code) || !r.be_u16(length)) return trunc(o, "sctp");
        ns_print(o, "\n\t    cause %s (%u), length %u",
                 code_to_name(sctp_cause_names, "unknown", code), unsigned(code),
                 unsigned(length));
        if (length < 4) {
            ns_print(o, " [bad length]");
            return;
        }
        reader value = r.sub(length - 4u);
        if (o->verbosity >= 2 && value.remaining() > 0)
            print_unknown_data(o, value.pos(), "\n\t      ", int(value.remaining()));
        const size_t pad = (4 - length % 4) % 4;
        if (pad > r.remaining() || !r.skip(pad)) return;
    }
}

bool cut_short(dissector_options* o) {
    trunc(o, "sctp");
    return false;
}

// One chunk's value (after its 4-byte header), bounded by the chunk.
// False when it printed the truncation marker.
bool chunk_value_print(dissector_options* o, uint8_t type, uint8_t flags, reader v,
                       size_t declared) {
    switch (type) {
        case 0:     // DATA
        case 64: {  // I-DATA
            data_flags_print(o, flags);
            uint32_t tsn, ppid_or_fsn, mid = 0;
            uint16_t sid, ssn = 0;
            if (!v.be_u32(tsn) || !v.be_u16(sid)) return cut_short(o);
            if (type == 0) {
                if (!v.be_u16(ssn) || !v.be_u32(ppid_or_fsn)) return cut_short(o);
                ns_print(o, " [TSN: %u] [SID: %u] [SSEQ %u] [PPID %s (%u)]", tsn, unsigned(sid),
                         unsigned(ssn), code_to_name(sctp_ppid_names, "unknown", ppid_or_fsn),
                         ppid_or_fsn);
            } else {
                // RFC 8260: reserved, message id, then PPID (first fragment)
                // or fragment sequence number.
                if (!v.skip(2) || !v.be_u32(mid) || !v.be_u32(ppid_or_fsn))
                    return cut_short(o);
                ns_print(o, " [TSN: %u] [SID: %u] [MID: %u] [%s %u]", tsn, unsigned(sid), mid,
                         (flags & 2) ? "PPID" : "FSN", ppid_or_fsn);
            }
            const size_t header = type == 0 ? 12 : 16;
            const size_t user_length = declared > header ? declared - header : 0;
            ns_print(o, " [%zu bytes]", user_length);
            // A whole (B and E) message of a protocol decoded here, at -v.
            if (type == 0 && (flags & 3) == 3 && o->verbosity >= 1) {
                if (ppid_or_fsn == 3) {
                    ns_print(o, "\n\t\t");
                    m3ua_print(o, v.pos(), unsigned(user_length));
                } else if (ppid_or_fsn >= 21 && ppid_or_fsn <= 23) {
                    ns_print(o, "\n\t\t");
                    forces_print(o, v.pos(), unsigned(user_length));
                }
            }
            return true;
        }
        case 1:    // INIT
        case 2: {  // INIT ACK
            uint32_t tag, rwnd, tsn;
            uint16_t out_streams, in_streams;
            if (!v.be_u32(tag) || !v.be_u32(rwnd) || !v.be_u16(out_streams) ||
                !v.be_u16(in_streams) || !v.be_u32(tsn))
                return cut_short(o);
            ns_print(o, " [init tag: 0x%08x] [rwnd: %u] [OS: %u] [MIS: %u] [init TSN: %u]", tag,
                     rwnd, unsigned(out_streams), unsigned(in_streams), tsn);
            if (o->verbosity >= 1) parameters_print(o, v);
            return true;
        }
        case 3: {  // SACK
            uint32_t cumulative, rwnd;
            uint16_t gaps, dups;
            if (!v.be_u32(cumulative) || !v.be_u32(rwnd) || !v.be_u16(gaps) || !v.be_u16(dups))
                return cut_short(o);
            ns_print(o, " [cum ack %u] [a_rwnd %u] [#gap acks %u] [#dup tsns %u]", cumulative,
                     rwnd, unsigned(gaps), unsigned(dups));
            if (o->verbosity < 1) return true;
            for (unsigned i = 0; i < gaps; i++) {
                uint16_t start, end;
                if (!v.be_u16(start) || !v.be_u16(end)) return cut_short(o);
                ns_print(o, "\n\t    [gap ack block #%u: start = %u, end = %u]", i + 1,
                         cumulative + start, cumulative + end);
            }
            for (unsigned i = 0; i < dups; i++) {
                uint32_t tsn;
                if (!v.be_u32(tsn)) return cut_short(o);
                ns_print(o, "\n\t    [dup TSN #%u: %u]", i + 1, tsn);
            }
            return true;
        }
        case 4:  // HEARTBEAT
        case 5:  // HEARTBEAT ACK
            if (o->verbosity >= 1) parameters_print(o, v);
            return true;
        case 6:  // ABORT
        case 9:  // ERROR
            if (type == 6 && (flags & 1)) ns_print(o, " [T]");
            if (o->verbosity >= 1) causes_print(o, v);
            return true;
        case 7:     // SHUTDOWN
        case 192: {  // FORWARD TSN
            uint32_t tsn;
            if (!v.be_u32(tsn)) return cut_short(o);
            ns_print(o, type == 7 ? " [cum ack %u]" : " [new cum TSN %u]", tsn);
            if (type == 192 && o->verbosity >= 1) {
                uint16_t sid, ssn;
                while (v.be_u16(sid) && v.be_u16(ssn))
                    ns_print(o, "\n\t    [SID %u, SSN %u]", unsigned(sid), unsigned(ssn));
            }
            return true;
        }
        case 10:  // COOKIE ECHO
            ns_print(o, " [cookie %zu]", declared);
            return true;
        case 12:    // ECNE
        case 13: {  // CWR
            uint32_t tsn;
            if (!v.be_u32(tsn)) return cut_short(o);
            ns_print(o, type == 12 ? " [lowest TSN %u]" : " [lowest TSN %u]", tsn);
            return true;
        }
        case 8:   // SHUTDOWN ACK
        case 11:  // COOKIE ACK
        case 14:  // SHUTDOWN COMPLETE
            if (type == 14 && (flags & 1)) ns_print(o, " [T]");
            return true;
        case 15: {  // AUTH (RFC 4895)
            uint16_t key, hmac;
            if (!v.be_u16(key) || !v.be_u16(hmac)) return cut_short(o);
            ns_print(o, " [key %u] [HMAC %u]", unsigned(key), unsigned(hmac));
            return true;
        }
        case 128:    // ASCONF ACK
        case 193: {  // ASCONF
            uint32_t serial;
            if (!v.be_u32(serial)) return cut_short(o);
            ns_print(o, " [serial %u]", serial);
            if (o->verbosity >= 1) parameters_print(o, v);
            return true;
        }
        case 130:  // RE-CONFIG
            if (o->verbosity >= 1) parameters_print(o, v);
            return true;
        default:
            if (o->verbosity >= 2 && declared > 0)
                print_unknown_data(o, v.pos(), "\n\t    ", int(v.remaining()));
            return true;
    }
}

}  // namespace

void sctp_print(dissector_options* o, const uint8_t* p, const uint8_t* ip_header,
                unsigned length) {
    const enclosing_ip ip = read_enclosing_ip(o, ip_header, 132);
    reader r(o, p);
    fixed_view<common_header_length> h(nullptr);
    // The IP layer leaves the endpoints to SCTP when SCTP follows its header
    // directly; behind IPv6 extension headers they are printed already.
    if (!r.view(h)) {
        if (ip.direct) ns_print(o, "%s > %s: ", ip.name(o, ip.src), ip.name(o, ip.dst));
        return trunc(o, "sctp");
    }
    const uint16_t sport = h.be_u16<0>(), dport = h.be_u16<2>();
    if (ip.direct)
        ns_print(o, "%s.%u > %s.%u: ", ip.name(o, ip.src), unsigned(sport), ip.name(o, ip.dst),
                 unsigned(dport));
    else
        ns_print(o, "%u > %u: ", unsigned(sport), unsigned(dport));
    if (length < common_header_length) {
        ns_print(o, "SCTP, truncated length %u", length);
        return;
    }
    ns_print(o, "SCTP");
    if (o->verbosity >= 1) ns_print(o, ", vtag 0x%08x", h.be_u32<4>());
    ns_print(o, ", length %u", length - common_header_length);
    if (o->quiet) return;

    // The chunks, each bounded by the packet's declared length as well.
    reader chunks = r.sub(length - common_header_length);
    const size_t declared_total = length - common_header_length;
    size_t walked = 0;
    for (unsigned n = 1; walked < declared_total; n++) {
        uint8_t type, flags;
        uint16_t chunk_length;
        if (!chunks.u8(type) || !chunks.u8(flags) || !chunks.be_u16(chunk_length))
            return trunc(o, "sctp");
        if (o->verbosity >= 1)
            ns_print(o, "\n\t%u) ", n);
        else
            ns_print(o, n == 1 ? ": " : ", ");
        ns_print(o, "[%s]", code_to_name(sctp_chunk_names, "chunk type %u", type));
        if (chunk_length < chunk_header_length) {
            ns_print(o, " [bad chunk length %u]", unsigned(chunk_length));
            return;
        }
        if (chunk_length > declared_total - walked) {
            ns_print(o, " [chunk length %u > remaining %zu]", unsigned(chunk_length),
                     declared_total - walked);
            return;
        }
        const size_t value_length = chunk_length - chunk_header_length;
        const bool cut = chunks.remaining() < value_length;
        if (!chunk_value_print(o, type, flags, chunks.sub(value_length), value_length)) return;
        if (cut) return trunc(o, "sctp");
        // Chunks are padded to a multiple of 4 bytes; the last may end
        // without its padding.
        size_t padded = (size_t(chunk_length) + 3) & ~size_t(3);
        if (padded > declared_total - walked) padded = declared_total - walked;
        const size_t pad = padded - chunk_length;
        if (pad > chunks.remaining()) {
            if (walked + padded < declared_total) return trunc(o, "sctp");
        } else if (!chunks.skip(pad)) {
            return;
        }
        walked += padded;
    }
}

}  // namespace netsift
