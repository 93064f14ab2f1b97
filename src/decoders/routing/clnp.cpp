// CLNP, the ISO 8473 connectionless network protocol: data, multicast data,
// error report and echo request/reply PDUs with their addresses, the
// segmentation part, the options and the discard reason of an error report.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/routing/osi.h"

namespace netsift {

namespace {

constexpr unsigned fixed_part_length = 9;
constexpr unsigned segmentation_part_length = 6;

constexpr uint8_t flag_segmentation_permitted = 0x80;
constexpr uint8_t flag_more_segments = 0x40;
constexpr uint8_t flag_error_report = 0x20;

enum clnp_type : uint8_t { type_er = 1, type_dt = 28, type_md = 29, type_erq = 30, type_erp = 31 };

const code_name clnp_type_names[] = {
    {type_er, "ER"},   {type_dt, "DT"},   {type_md, "MD"},
    {type_erq, "ERQ"}, {type_erp, "ERP"}, {0, nullptr},
};

const code_name clnp_flag_names[] = {
    {flag_segmentation_permitted, "SP"},
    {flag_more_segments, "MS"},
    {flag_error_report, "ER"},
    {0, nullptr},
};

constexpr uint8_t option_discard_reason = 0xc1;
constexpr uint8_t option_qos_maintenance = 0xc3;
constexpr uint8_t option_source_routing = 0xc8;
constexpr uint8_t option_recording_of_route = 0xcb;
constexpr uint8_t option_padding = 0xcc;

const code_name clnp_option_names[] = {
    {0xc1, "Discard reason"},     {0xc3, "Quality of service"},
    {0xc5, "Security"},           {0xc8, "Source routing"},
    {0xcb, "Recording of route"}, {0xcc, "Padding"},
    {0xcd, "Priority"},           {0, nullptr},
};

// ISO 8473 section 7.9.5.
const code_name discard_reason_names[] = {
    {0x00, "unspecified"},
    {0x01, "protocol procedure error"},
    {0x02, "incorrect checksum"},
    {0x03, "PDU discarded due to congestion"},
    {0x04, "header syntax error"},
    {0x05, "segmentation needed but not permitted"},
    {0x06, "incomplete PDU received"},
    {0x07, "duplicate option"},
    {0x80, "destination address unreachable"},
    {0x81, "destination address unknown"},
    {0x90, "unspecified source routing error"},
    {0x91, "syntax error in source routing field"},
    {0x92, "unknown address in source routing field"},
    {0x93, "path not acceptable"},
    {0xa0, "lifetime expired while data unit in transit"},
    {0xa1, "lifetime expired during reassembly"},
    {0xb0, "unsupported option not specified"},
    {0xb1, "unsupported protocol version"},
    {0xb2, "unsupported security option"},
    {0xb3, "unsupported source routing option"},
    {0xb4, "unsupported recording of route option"},
    {0xc0, "reassembly interference"},
    {0, nullptr},
};

// An error report quotes the header of the PDU it discards, an echo carries
// a whole PDU: one level of nesting is decoded, deeper ones are dumped.
thread_local unsigned clnp_depth = 0;

// The options between the addresses (or segmentation part) and the end of
// the header. Returns false when the capture ended inside them.
bool options_print(dissector_options* o, reader& r, unsigned room) {
    while (room > 0) {
        uint8_t code, length;
        if (room < 2) {
            ns_print(o, "\n\t  [%u octet(s) after the last option]", room);
            return r.skip(room);
        }
        if (!r.u8(code) || !r.u8(length)) return false;
        room -= 2;
        ns_print(o, "\n\t  %s option (0x%02x), length %u",
                 code_to_name(clnp_option_names, "unknown", code), code, length);
        if (length > room) {
            ns_print(o, " [exceeds the header by %u octet(s)]", length - room);
            return true;
        }
        const uint8_t* value;
        if (!r.bytes(length, value)) return false;
        room -= length;
        const byte_view v(value, length);
        if ((code == option_source_routing || code == option_recording_of_route) && length >= 2) {
            // ISO 8473 sections 7.5.4 and 7.5.5: the type, the offset of the
            // next address to use (or to record at), then the addresses.
            ns_print(o, ": %s, next address at octet %u", v.u8(0) ? "complete" : "partial",
                     v.u8(1));
            size_t at = 2;
            while (at < length) {
                const unsigned n = v.u8(at);
                if (!v.has(at + 1, n)) {
                    ns_print(o, " [bad address length %u]", n);
                    break;
                }
                ns_print(o, "\n\t    %s", osi_address_string(o, v.at(at + 1, n), n));
                at += 1 + n;
            }
        } else if (code == option_qos_maintenance && length >= 1) {
            const uint8_t qos = v.u8(0);
            ns_print(o, ": 0x%02x", qos);
            // The globally unique format (bits 8 and 7 set) carries the
            // congestion experienced flag.
            if ((qos & 0xc0) == 0xc0 && (qos & 0x08)) ns_print(o, ", congestion experienced");
        } else if (code == option_discard_reason && length >= 1) {
            ns_print(o, ": %s (0x%02x)", code_to_name(discard_reason_names, "unknown", v.u8(0)),
                     v.u8(0));
            if (length >= 2) ns_print(o, ", field octet %u", v.u8(1));
        } else if (code == 0xcd && length == 1) {
            ns_print(o, ": %u", v.u8(0));
        } else if (code != option_padding) {
            print_unknown_data(o, value, "\n\t    ", int(length));
        }
    }
    return true;
}

}  // namespace

void clnp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<fixed_part_length> h(nullptr);
    if (!r.view(h)) return (void)(ns_print(o, "CLNP"), trunc(o, "clnp"));
    const uint8_t header_length = h.u8<1>();
    const uint8_t version = h.u8<2>();
    const uint8_t lifetime = h.u8<3>();
    const uint8_t flags = h.u8<4>() & 0xe0;
    const uint8_t type = h.u8<4>() & 0x1f;
    const uint16_t segment_length = h.be_u16<5>();
    const uint16_t checksum = h.be_u16<7>();
    ns_print(o, "CLNP %s", code_to_name(clnp_type_names, "unknown type %u", type));
    if (header_length < fixed_part_length + 2 || header_length > length) {
        ns_print(o, ", [header length %u, packet length %u]", header_length, length);
        return;
    }
    unsigned room = header_length - fixed_part_length;
    uint8_t address_length;
    const uint8_t* destination;
    const uint8_t* source;
    if (!r.u8(address_length)) return trunc(o, "clnp");
    --room;
    if (address_length > room) return (void)ns_print(o, ", [bad destination address length]");
    if (!r.bytes(address_length, destination)) return trunc(o, "clnp");
    room -= address_length;
    const uint8_t destination_length = address_length;
    if (room == 0) return (void)ns_print(o, ", [no source address]");
    if (!r.u8(address_length)) return trunc(o, "clnp");
    --room;
    if (address_length > room) return (void)ns_print(o, ", [bad source address length]");
    if (!r.bytes(address_length, source)) return trunc(o, "clnp");
    room -= address_length;
    ns_print(o, ", %s", osi_address_string(o, source, address_length));
    ns_print(o, " > %s, length %u", osi_address_string(o, destination, destination_length),
             segment_length);
    if (segment_length != length && o->verbosity)
        ns_print(o, " [segment length %u, packet length %u]", segment_length, length);
    if (o->verbosity) {
        ns_print(
            o,
            "\n\tversion %u, lifetime %u (%u.%us), flags [%s], header length %u, checksum 0x%04x",
            version, lifetime, lifetime / 2, (lifetime % 2) * 5,
            bits_to_names(clnp_flag_names, "none", flags), header_length, checksum);
        // A checksum of 0 means the sender did not compute one.
        osi_checksum_verdict(o, p, checksum, 7, header_length);
    }
    if (flags & flag_segmentation_permitted) {
        uint16_t unit_id, offset, total;
        if (room < segmentation_part_length)
            return (void)ns_print(o, " [no room for the segmentation part]");
        if (!r.be_u16(unit_id) || !r.be_u16(offset) || !r.be_u16(total)) return trunc(o, "clnp");
        room -= segmentation_part_length;
        if (o->verbosity)
            ns_print(o, "\n\tdata unit id 0x%04x, segment offset %u, total length %u", unit_id,
                     offset, total);
    }
    if (o->verbosity) {
        if (!options_print(o, r, room)) return trunc(o, "clnp");
    } else if (!r.skip(room)) {
        return trunc(o, "clnp");
    }
    // The data ends where the segment length says, or the packet, if sooner.
    const unsigned pdu_end = segment_length < length ? segment_length : length;
    const unsigned data_length = pdu_end > header_length ? pdu_end - header_length : 0;
    if (data_length == 0) return;
    const uint8_t* data = p + header_length;
    if ((type == type_er || type == type_erq || type == type_erp) && clnp_depth == 0) {
        uint8_t nlpid;
        if (!r.peek_u8(nlpid)) return trunc(o, "clnp");
        if (nlpid == 0x81) {
            ns_print(o, "\n\t%s PDU: ", type == type_er ? "discarded" : "echoed");
            ++clnp_depth;
            clnp_print(o, data, data_length);
            --clnp_depth;
            return;
        }
    }
    if (o->verbosity && !o->suppress_default_payload)
        o->default_payload_printer(o, data, data_length);
}

}  // namespace netsift
