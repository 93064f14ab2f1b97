// IGMP (RFC 1112, 2236, 3376): membership queries of versions 1 to 3, the
// version 1 and 2 reports, leave, version 3 reports with their group records,
// and the multicast traceroute query and response. With -v the message
// checksum is verified.
#include "core/checksum.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "core/timestamp.h"
#include "decoders/network/network.h"
#include "decoders/routing/routing.h"
#include "decoders/other/other.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr code_name igmpv3_record_type_names[] = {
    {1, "is_in"}, {2, "is_ex"}, {3, "to_in"}, {4, "to_ex"},
    {5, "allow"}, {6, "block"}, {0, nullptr},
};

// How the type's body ended: complete (the checksum is checked next) or cut
// short by the capture (nothing follows the marker).
enum class body_end { complete, truncated };

body_end truncated(dissector_options* o) {
    trunc(o, "igmp");
    return body_end::truncated;
}

// A reader over the captured bytes from offset `off` of the message; it
// forms no pointer past the capture (a failed skip leaves it failed).
reader reader_at(dissector_options* o, const uint8_t* p, size_t off) {
    reader r(o, p);
    (void)r.skip(off);
    return r;
}

// Version 1 and 2 queries: code 0 marks version 1 (RFC 2236 section 4).
body_end query_v1_v2(dissector_options* o, const uint8_t* p, unsigned length) {
    fixed_view<8> h(nullptr);
    uint8_t code;
    if (!reader_at(o, p, 1).peek_u8(code)) return truncated(o);
    if (code == 0) {
        ns_print(o, " v1");
    } else {
        ns_print(o, " v2");
        if (code != 100) ns_print(o, " [max resp time %d]", int(code));
    }
    if (!reader(o, p).view(h)) return truncated(o);
    if (h.be_u32<4>() != 0) ns_print(o, " [gaddr %s]", getname(o, h.at<4, 4>()));
    if (length != 8) ns_print(o, " [len %d]", int(length));
    return body_end::complete;
}

// The maximum response code of a version 3 query (RFC 3376 section 4.1.1),
// in tenths of a second.
unsigned max_response_tenths(unsigned code) {
    if (code < 128) return code;
    return ((code & 0x0F) | 0x10) << (((code & 0x70) >> 4) + 3);
}

body_end query_v3(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, " v3");
    if (length % 4) {
        ns_print(o, " [invalid len %d]", int(length));
        return body_end::complete;
    }
    uint8_t code;
    if (!reader_at(o, p, 1).peek_u8(code)) return truncated(o);
    if (code != 100) {
        const unsigned tenths = max_response_tenths(code);
        ns_print(o, " [max resp time ");
        if (tenths < 600)
            ns_print(o, "%.1fs", tenths * 0.1);
        else
            print_signed_interval(o, int32_t(tenths / 10));
        ns_print(o, "]");
    }
    fixed_view<8> h(nullptr);
    if (!reader(o, p).view(h)) return truncated(o);
    // A general query (group 0.0.0.0) shows neither group nor sources.
    if (h.be_u32<4>() == 0) return body_end::complete;
    ns_print(o, " [gaddr %s", getname(o, h.at<4, 4>()));
    reader r = reader_at(o, p, 10);
    uint16_t sources;
    if (!r.be_u16(sources)) return truncated(o);
    if (sources > 0) {
        if (length < 12 + 4u * sources) {
            ns_print(o, " [invalid number of sources]");
        } else if (o->verbosity < 2) {
            ns_print(o, ", %d source(s)", int(sources));
        } else {
            ns_print(o, " {");
            for (unsigned i = 0; i < sources; i++) {
                const uint8_t* source;
                if (!r.bytes(4, source)) return truncated(o);
                ns_print(o, " %s", getname(o, source));
            }
            ns_print(o, " }");
        }
    }
    ns_print(o, "]");
    return body_end::complete;
}

body_end query(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "igmp query");
    return length < 12 ? query_v1_v2(o, p, length) : query_v3(o, p, length);
}

// Reports and leave: the type word and the group.
body_end group_message(dissector_options* o, const uint8_t* p, const char* text) {
    fixed_view<8> h(nullptr);
    if (!reader(o, p).view(h)) return truncated(o);
    ns_print(o, "%s %s", text, getname(o, h.at<4, 4>()));
    return body_end::complete;
}

// Version 3 report (RFC 3376 section 4.2): the group records, walked only
// while the message length holds them.
body_end report_v3(dissector_options* o, const uint8_t* p, unsigned length) {
    ns_print(o, "igmp v3 report");
    if (length < 16 || length % 4) {
        ns_print(o, " [invalid len %d]", int(length));
        return body_end::complete;
    }
    uint16_t groups;
    if (!reader_at(o, p, 6).peek_be16(groups)) return truncated(o);
    ns_print(o, ", %d group record(s)", int(groups));
    if (o->verbosity < 1) return body_end::complete;
    size_t r = 8;
    for (unsigned g = 0; g < groups; g++) {
        if (length < r + 8) {
            ns_print(o, " [invalid number of groups]");
            return body_end::complete;
        }
        fixed_view<8> rec(nullptr);
        reader rr = reader_at(o, p, r);
        if (!rr.view(rec)) return truncated(o);
        ns_print(o, " [gaddr %s", getname(o, rec.at<4, 4>()));
        ns_print(o, " %s", code_to_name(igmpv3_record_type_names, " [v3-report-#%d]", rec.u8<0>()));
        const unsigned sources = rec.be_u16<2>();
        const size_t first_source = r + 8;
        r = first_source + 4u * sources;
        if (length < r) {
            ns_print(o, " [invalid number of sources %d]", int(sources));
            return body_end::complete;
        }
        if (o->verbosity == 1) {
            ns_print(o, ", %d source(s)", int(sources));
        } else {
            ns_print(o, " {");
            for (unsigned i = 0; i < sources; i++) {
                const uint8_t* source;
                if (!rr.bytes(4, source)) return truncated(o);
                ns_print(o, " %s", getname(o, source));
            }
            ns_print(o, " }");
        }
        ns_print(o, "]");
    }
    return body_end::complete;
}

// Multicast traceroute query and response (draft-ietf-idmr-traceroute-ipm):
// source, destination, response address and TTL, and the 24-bit query id.
body_end mtrace(dissector_options* o, const uint8_t* p, unsigned length, const char* text) {
    fixed_view<24> h(nullptr);
    if (!reader(o, p).view(h)) return truncated(o);
    if (length < 24) {
        ns_print(o, " [invalid len %d]", int(length));
        return body_end::complete;
    }
    ns_print(o, "%s %lu: %s", text, static_cast<unsigned long>(h.be_u24<21>()),
             getname(o, h.at<8, 4>()));
    ns_print(o, " to %s", getname(o, h.at<12, 4>()));
    ns_print(o, " reply-to %s", getname(o, h.at<16, 4>()));
    if ((h.u8<16>() & 0xF0) == 0xE0) ns_print(o, " with-ttl %d", int(h.u8<20>()));
    return body_end::complete;
}

body_end message_body(dissector_options* o, const uint8_t* p, unsigned length, unsigned type) {
    switch (type) {
        case 0x11:
            return query(o, p, length);
        case 0x12: {
            const body_end e = group_message(o, p, "igmp v1 report");
            if (e == body_end::complete && length != 8) ns_print(o, " [len %d]", int(length));
            return e;
        }
        case 0x13:
            ns_print(o, "igmp dvmrp");
            if (length < 8)
                ns_print(o, " [len %d]", int(length));
            else
                dvmrp_print(o, p, length);
            return body_end::complete;
        case 0x14:
            ns_print(o, "igmp pimv1");
            pimv1_print(o, p, length);
            return body_end::complete;
        case 0x16:
            return group_message(o, p, "igmp v2 report");
        case 0x17:
            return group_message(o, p, "igmp leave");
        case 0x1E:
            return mtrace(o, p, length, "mresp");
        case 0x1F:
            return mtrace(o, p, length, "mtrace");
        case 0x22:
            return report_v3(o, p, length);
        default:
            ns_print(o, "igmp-%d", int(type));
            return body_end::complete;
    }
}

}  // namespace

void igmp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    if (o->quiet) {
        ns_print(o, "igmp");
        return;
    }
    uint8_t type;
    if (!reader(o, p).peek_u8(type)) return trunc(o, "igmp");
    if (message_body(o, p, length, type) == body_end::truncated) return;
    // The sum covers the whole message, so it needs every byte of it; -K
    // does not turn it off.
    if (o->verbosity >= 1 && length >= 4 && captured(o, p, length)) {
        checksum_range range{p, int32_t(length)};
        if (internet_checksum(&range, 1) != 0) {
            uint16_t field;
            if (reader_at(o, p, 2).peek_be16(field))
                ns_print(o, " bad igmp cksum %x!", unsigned(field));
        }
    }
}

}  // namespace netsift
