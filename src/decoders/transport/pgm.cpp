// PGM, Pragmatic General Multicast (RFC 3208): a 16-byte header with the
// ports, the packet type, the option flags, the checksum, the 6-byte global
// source id and the TSDU length; then by type the source path messages, the
// data, the NAKs and their confirmations, the polls and the ACKs of the
// congestion control extension; then the options when the header says so.
#include "decoders/transport/pgm.h"

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr size_t pgm_header_length = 16;
constexpr uint8_t pgm_options_present = 0x01;
constexpr uint8_t pgm_opt_end = 0x80;

enum pgm_type : uint8_t {
    pgm_spm = 0x00,
    pgm_poll = 0x01,
    pgm_polr = 0x02,
    pgm_odata = 0x04,
    pgm_rdata = 0x05,
    pgm_nak = 0x08,
    pgm_nnak = 0x09,
    pgm_ncf = 0x0a,
    pgm_spmr = 0x0c,
    pgm_ack = 0x0d,
};

constexpr code_name pgm_type_names[] = {
    {pgm_spm, "SPM"},     {pgm_poll, "POLL"}, {pgm_polr, "POLR"}, {pgm_odata, "ODATA"},
    {pgm_rdata, "RDATA"}, {pgm_nak, "NAK"},   {pgm_nnak, "NNAK"}, {pgm_ncf, "NCF"},
    {pgm_spmr, "SPMR"},   {pgm_ack, "ACK"},   {0, nullptr}};

constexpr code_name pgm_option_flag_names[] = {{0x01, "options"},
                                               {0x02, "network-significant"},
                                               {0x40, "variable-tsdu"},
                                               {0x80, "parity"},
                                               {0, nullptr}};

enum pgm_option : uint8_t {
    opt_length = 0x00,
    opt_fragment = 0x01,
    opt_nak_list = 0x02,
    opt_join = 0x03,
    opt_nak_bo_ivl = 0x04,
    opt_nak_bo_rng = 0x05,
    opt_redirect = 0x07,
    opt_parity_prm = 0x08,
    opt_parity_grp = 0x09,
    opt_curr_tgsize = 0x0a,
    opt_nbr_unreach = 0x0b,
    opt_path_nla = 0x0c,
    opt_syn = 0x0d,
    opt_fin = 0x0e,
    opt_rst = 0x0f,
    opt_cr = 0x10,
    opt_crqst = 0x11,
    opt_pgmcc_data = 0x12,
    opt_pgmcc_feedback = 0x13,
};

constexpr code_name pgm_option_names[] = {{opt_length, "LENGTH"},
                                          {opt_fragment, "FRAGMENT"},
                                          {opt_nak_list, "NAK_LIST"},
                                          {opt_join, "JOIN"},
                                          {opt_nak_bo_ivl, "NAK_BO_IVL"},
                                          {opt_nak_bo_rng, "NAK_BO_RNG"},
                                          {opt_redirect, "REDIRECT"},
                                          {opt_parity_prm, "PARITY_PRM"},
                                          {opt_parity_grp, "PARITY_GRP"},
                                          {opt_curr_tgsize, "CURR_TGSIZE"},
                                          {opt_nbr_unreach, "NBR_UNREACH"},
                                          {opt_path_nla, "PATH_NLA"},
                                          {opt_syn, "SYN"},
                                          {opt_fin, "FIN"},
                                          {opt_rst, "RST"},
                                          {opt_cr, "CR"},
                                          {opt_crqst, "CRQST"},
                                          {opt_pgmcc_data, "PGMCC_DATA"},
                                          {opt_pgmcc_feedback, "PGMCC_FEEDBACK"},
                                          {0, nullptr}};

// A network-layer address: 16-bit AFI (1 IPv4, 2 IPv6), 16 reserved bits,
// the address. Prints " label address"; false when it is not at hand.
bool print_nla(dissector_options* o, reader& r, const char* label) {
    uint16_t afi = 0, reserved = 0;
    const uint8_t* a = nullptr;
    if (!r.be_u16(afi) || !r.be_u16(reserved)) return false;
    if (afi == 1) {
        if (!r.bytes(4, a)) return false;
        ns_print(o, " %s %s", label, getname(o, a));
    } else if (afi == 2) {
        if (!r.bytes(16, a)) return false;
        ns_print(o, " %s %s", label, getname6(o, a));
    } else {
        ns_print(o, " %s [afi %u]", label, unsigned(afi));
        return false;
    }
    return true;
}

// The body of one option, `n` bytes after its 4-byte header.
void print_option_value(dissector_options* o, uint8_t type, byte_view v) {
    switch (type) {
        case opt_fragment:
            if (v.size() < 12) break;
            ns_print(o, " first %u offset %u length %u", v.be_u32(0), v.be_u32(4), v.be_u32(8));
            return;
        case opt_nak_list:
            for (size_t at = 0; at + 4 <= v.size(); at += 4) ns_print(o, " %u", v.be_u32(at));
            return;
        case opt_join:
        case opt_parity_grp:
        case opt_curr_tgsize:
        case opt_parity_prm:
            if (v.size() < 4) break;
            ns_print(o, " %u", v.be_u32(0));
            return;
        case opt_nak_bo_ivl:
            if (v.size() < 8) break;
            ns_print(o, " interval %u sqn %u", v.be_u32(0), v.be_u32(4));
            return;
        case opt_nak_bo_rng:
            if (v.size() < 8) break;
            ns_print(o, " max %u min %u", v.be_u32(0), v.be_u32(4));
            return;
        case opt_syn:
        case opt_fin:
        case opt_rst:
            if (v.empty()) return;
            break;
        case opt_redirect:
        case opt_path_nla: {
            reader r(v.data(), v.data() + v.size());
            if (print_nla(o, r, "nla")) return;
            break;
        }
        default:
            break;
    }
    if (!v.empty()) print_unknown_data(o, v.data(), "\n\t", int(v.size()));
}

// The options after the type's own fields: OPT_LENGTH (type, length 4 and
// the total length of all options), then options of type, length, two
// bytes of option-extensibility flags and a value, the last one marked by
// the top bit of its type.
// False when the packet's decoding ends inside them.
bool print_options(dissector_options* o, reader& r) {
    uint8_t type = 0, len = 0;
    uint16_t total = 0;
    if (!r.u8(type) || !r.u8(len) || !r.be_u16(total)) return trunc(o, "pgm"), false;
    if (type != opt_length || len != 4 || total < 4) {
        ns_print(o, " [bad option length header]");
        return false;
    }
    reader list = r.sub(total - 4u);
    const bool clipped = list.remaining() < size_t(total - 4u);
    ns_print(o, " OPTS LEN %u", unsigned(total));
    while (!list.empty()) {
        if (!list.u8(type) || !list.u8(len)) return trunc(o, "pgm"), false;
        const uint8_t kind = type & 0x7f;
        ns_print(o, " %s", code_to_name(pgm_option_names, "OPT_%02X", kind));
        if (len < 4) {
            ns_print(o, " [bad length %u]", unsigned(len));
            return false;
        }
        uint16_t flags = 0;
        byte_view value;
        if (!list.be_u16(flags) || !list.view_bytes(len - 4u, value)) {
            if (clipped) return trunc(o, "pgm"), false;
            ns_print(o, " [bad length %u]", unsigned(len));
            return false;
        }
        if (o->verbosity >= 2 && flags != 0) ns_print(o, " flags 0x%04x", unsigned(flags));
        print_option_value(o, kind, value);
        if (type & pgm_opt_end) break;
    }
    if (clipped) return trunc(o, "pgm"), false;
    return true;
}

}  // namespace

void pgm_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t*) {
    reader r(o, p);
    fixed_view<pgm_header_length> h(nullptr);
    if (!r.view(h)) {
        ns_print(o, "PGM");
        return trunc(o, "pgm");
    }
    const uint8_t type = h.u8<4>();
    const uint8_t options = h.u8<5>();
    const uint16_t tsdu_length = h.be_u16<14>();
    ns_print(o, "PGM %u > %u %s", unsigned(h.be_u16<0>()), unsigned(h.be_u16<2>()),
             code_to_name(pgm_type_names, "type 0x%02x", type));
    if (o->verbosity >= 1) {
        const byte_view gsi(h.at<8, 6>(), 6);
        ns_print(o, " gsi %02x%02x%02x%02x%02x%02x", gsi.u8(0), gsi.u8(1), gsi.u8(2), gsi.u8(3),
                 gsi.u8(4), gsi.u8(5));
        if (options != 0)
            ns_print(o, " flags [%s]", bits_to_names(pgm_option_flag_names, "0x%02x", options));
        ns_print(o, " cksum 0x%04x", unsigned(h.be_u16<6>()));
    }
    uint32_t a = 0, b = 0, c = 0;
    uint16_t round = 0, subtype = 0;
    bool ok = true;
    switch (type) {
        case pgm_spm:
            ok = r.be_u32(a) && r.be_u32(b) && r.be_u32(c);
            if (ok) ns_print(o, " seq %u trail %u lead %u", a, b, c);
            ok = ok && print_nla(o, r, "nla");
            break;
        case pgm_poll:
            ok = r.be_u32(a) && r.be_u16(round) && r.be_u16(subtype);
            if (ok)
                ns_print(o, " seq %u round %u subtype %u", a, unsigned(round), unsigned(subtype));
            ok = ok && print_nla(o, r, "nla") && r.be_u32(a) && r.be_u32(b) && r.be_u32(c);
            if (ok) ns_print(o, " backoff %u rand 0x%08x mask 0x%08x", a, b, c);
            break;
        case pgm_polr:
            ok = r.be_u32(a) && r.be_u16(round) && r.skip(2);
            if (ok) ns_print(o, " seq %u round %u", a, unsigned(round));
            break;
        case pgm_odata:
        case pgm_rdata:
            ok = r.be_u32(a) && r.be_u32(b);
            if (ok) ns_print(o, " trail %u seq %u", b, a);
            break;
        case pgm_nak:
        case pgm_nnak:
        case pgm_ncf:
            ok = r.be_u32(a);
            if (ok) ns_print(o, " seq %u", a);
            ok = ok && print_nla(o, r, "src") && print_nla(o, r, "grp");
            break;
        case pgm_ack:
            ok = r.be_u32(a) && r.be_u32(b);
            if (ok) ns_print(o, " rx_max %u bitmap 0x%08x", a, b);
            break;
        case pgm_spmr:
            break;
        default:
            ns_print(o, ", length %u", length);
            return;
    }
    if (!ok) return r.failed() ? trunc(o, "pgm") : void();
    if (options & pgm_options_present) {
        if (o->verbosity >= 1) {
            if (!print_options(o, r)) return;
        } else {
            // Step over the options to reach the data.
            uint8_t t = 0, l = 0;
            uint16_t total = 0;
            if (!r.u8(t) || !r.u8(l) || !r.be_u16(total) || total < 4 || !r.skip(total - 4u)) {
                ns_print(o, ", length %u", unsigned(tsdu_length));
                return r.failed() ? trunc(o, "pgm") : void();
            }
        }
    }
    ns_print(o, ", length %u", unsigned(tsdu_length));
    if ((type == pgm_odata || type == pgm_rdata) && o->packet_type == PT_PGM_ZMTP1 &&
        tsdu_length > 0)
        zmtp1_datagram_print(o, r.pos(), tsdu_length);
}

}  // namespace netsift
