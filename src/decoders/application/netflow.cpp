// Cisco NetFlow export, selected by -T cnfp: versions 1, 5, 6 and 7 with
// their fixed flow records, version 9 (RFC 3954) and IPFIX (RFC 7011, version
// 10) with their templates. Templates are learnt per exporter (its address,
// UDP source port and source id or observation domain) in the run's decoding
// context, bounded in number; a data set whose template is unknown prints its
// id and length only.
#include <cinttypes>
#include <cstring>
#include <vector>

#include "core/decoding_context.h"
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"
#include "names/names.h"

namespace netsift {
namespace {

constexpr const char* marker = "cnfp";

// How a field's value is shown.
enum class shape : uint8_t { number, ipv4, ipv6, mac, text, hex, flags };

struct element {
    uint16_t id;
    const char* name;
    shape form;
};

// IANA's IPFIX information elements (the NetFlow v9 field types are their
// first 127 numbers), those exporters send.
constexpr element elements[] = {
    {1, "octetDeltaCount", shape::number},
    {2, "packetDeltaCount", shape::number},
    {3, "deltaFlowCount", shape::number},
    {4, "protocolIdentifier", shape::number},
    {5, "ipClassOfService", shape::number},
    {6, "tcpControlBits", shape::flags},
    {7, "sourceTransportPort", shape::number},
    {8, "sourceIPv4Address", shape::ipv4},
    {9, "sourceIPv4PrefixLength", shape::number},
    {10, "ingressInterface", shape::number},
    {11, "destinationTransportPort", shape::number},
    {12, "destinationIPv4Address", shape::ipv4},
    {13, "destinationIPv4PrefixLength", shape::number},
    {14, "egressInterface", shape::number},
    {15, "ipNextHopIPv4Address", shape::ipv4},
    {16, "bgpSourceAsNumber", shape::number},
    {17, "bgpDestinationAsNumber", shape::number},
    {18, "bgpNextHopIPv4Address", shape::ipv4},
    {19, "postMCastPacketDeltaCount", shape::number},
    {20, "postMCastOctetDeltaCount", shape::number},
    {21, "flowEndSysUpTime", shape::number},
    {22, "flowStartSysUpTime", shape::number},
    {23, "postOctetDeltaCount", shape::number},
    {24, "postPacketDeltaCount", shape::number},
    {25, "minimumIpTotalLength", shape::number},
    {26, "maximumIpTotalLength", shape::number},
    {27, "sourceIPv6Address", shape::ipv6},
    {28, "destinationIPv6Address", shape::ipv6},
    {29, "sourceIPv6PrefixLength", shape::number},
    {30, "destinationIPv6PrefixLength", shape::number},
    {31, "flowLabelIPv6", shape::number},
    {32, "icmpTypeCodeIPv4", shape::number},
    {33, "igmpType", shape::number},
    {34, "samplingInterval", shape::number},
    {35, "samplingAlgorithm", shape::number},
    {36, "flowActiveTimeout", shape::number},
    {37, "flowIdleTimeout", shape::number},
    {38, "engineType", shape::number},
    {39, "engineId", shape::number},
    {40, "exportedOctetTotalCount", shape::number},
    {41, "exportedMessageTotalCount", shape::number},
    {42, "exportedFlowRecordTotalCount", shape::number},
    {44, "sourceIPv4Prefix", shape::ipv4},
    {45, "destinationIPv4Prefix", shape::ipv4},
    {46, "mplsTopLabelType", shape::number},
    {47, "mplsTopLabelIPv4Address", shape::ipv4},
    {52, "minimumTTL", shape::number},
    {53, "maximumTTL", shape::number},
    {54, "fragmentIdentification", shape::number},
    {55, "postIpClassOfService", shape::number},
    {56, "sourceMacAddress", shape::mac},
    {57, "postDestinationMacAddress", shape::mac},
    {58, "vlanId", shape::number},
    {59, "postVlanId", shape::number},
    {60, "ipVersion", shape::number},
    {61, "flowDirection", shape::number},
    {62, "ipNextHopIPv6Address", shape::ipv6},
    {63, "bgpNextHopIPv6Address", shape::ipv6},
    {64, "ipv6ExtensionHeaders", shape::number},
    {70, "mplsTopLabelStackSection", shape::hex},
    {80, "destinationMacAddress", shape::mac},
    {81, "postSourceMacAddress", shape::mac},
    {82, "interfaceName", shape::text},
    {83, "interfaceDescription", shape::text},
    {85, "octetTotalCount", shape::number},
    {86, "packetTotalCount", shape::number},
    {88, "fragmentOffset", shape::number},
    {89, "forwardingStatus", shape::number},
    {94, "applicationDescription", shape::text},
    {95, "applicationId", shape::hex},
    {96, "applicationName", shape::text},
    {98, "postIpDiffServCodePoint", shape::number},
    {99, "multicastReplicationFactor", shape::number},
    {128, "bgpNextAdjacentAsNumber", shape::number},
    {129, "bgpPrevAdjacentAsNumber", shape::number},
    {130, "exporterIPv4Address", shape::ipv4},
    {131, "exporterIPv6Address", shape::ipv6},
    {132, "droppedOctetDeltaCount", shape::number},
    {133, "droppedPacketDeltaCount", shape::number},
    {134, "droppedOctetTotalCount", shape::number},
    {135, "droppedPacketTotalCount", shape::number},
    {136, "flowEndReason", shape::number},
    {137, "commonPropertiesId", shape::number},
    {138, "observationPointId", shape::number},
    {139, "icmpTypeCodeIPv6", shape::number},
    {144, "exportingProcessId", shape::number},
    {145, "templateId", shape::number},
    {148, "flowId", shape::number},
    {149, "observationDomainId", shape::number},
    {150, "flowStartSeconds", shape::number},
    {151, "flowEndSeconds", shape::number},
    {152, "flowStartMilliseconds", shape::number},
    {153, "flowEndMilliseconds", shape::number},
    {154, "flowStartMicroseconds", shape::number},
    {155, "flowEndMicroseconds", shape::number},
    {156, "flowStartNanoseconds", shape::number},
    {157, "flowEndNanoseconds", shape::number},
    {158, "flowStartDeltaMicroseconds", shape::number},
    {159, "flowEndDeltaMicroseconds", shape::number},
    {160, "systemInitTimeMilliseconds", shape::number},
    {161, "flowDurationMilliseconds", shape::number},
    {162, "flowDurationMicroseconds", shape::number},
    {163, "observedFlowTotalCount", shape::number},
    {164, "ignoredPacketTotalCount", shape::number},
    {165, "ignoredOctetTotalCount", shape::number},
    {166, "notSentFlowTotalCount", shape::number},
    {167, "notSentPacketTotalCount", shape::number},
    {168, "notSentOctetTotalCount", shape::number},
    {170, "sourceIPv6Prefix", shape::ipv6},
    {171, "destinationIPv6Prefix", shape::ipv6},
    {172, "postOctetTotalCount", shape::number},
    {173, "postPacketTotalCount", shape::number},
    {174, "postMCastPacketTotalCount", shape::number},
    {175, "postMCastOctetTotalCount", shape::number},
    {176, "icmpTypeIPv4", shape::number},
    {177, "icmpCodeIPv4", shape::number},
    {178, "icmpTypeIPv6", shape::number},
    {179, "icmpCodeIPv6", shape::number},
    {180, "udpSourcePort", shape::number},
    {181, "udpDestinationPort", shape::number},
    {182, "tcpSourcePort", shape::number},
    {183, "tcpDestinationPort", shape::number},
    {184, "tcpSequenceNumber", shape::number},
    {185, "tcpAcknowledgementNumber", shape::number},
    {186, "tcpWindowSize", shape::number},
    {189, "ipHeaderLength", shape::number},
    {190, "totalLengthIPv4", shape::number},
    {191, "payloadLengthIPv6", shape::number},
    {192, "ipTTL", shape::number},
    {193, "nextHeaderIPv6", shape::number},
    {195, "ipDiffServCodePoint", shape::number},
    {196, "ipPrecedence", shape::number},
    {197, "fragmentFlags", shape::number},
    {198, "octetDeltaSumOfSquares", shape::number},
    {199, "octetTotalSumOfSquares", shape::number},
    {205, "udpMessageLength", shape::number},
    {206, "isMulticast", shape::number},
    {210, "paddingOctets", shape::hex},
    {211, "collectorIPv4Address", shape::ipv4},
    {212, "collectorIPv6Address", shape::ipv6},
    {213, "exportInterface", shape::number},
    {214, "exportProtocolVersion", shape::number},
    {215, "exportTransportProtocol", shape::number},
    {216, "collectorTransportPort", shape::number},
    {217, "exporterTransportPort", shape::number},
    {218, "tcpSynTotalCount", shape::number},
    {219, "tcpFinTotalCount", shape::number},
    {220, "tcpRstTotalCount", shape::number},
    {221, "tcpPshTotalCount", shape::number},
    {222, "tcpAckTotalCount", shape::number},
    {223, "tcpUrgTotalCount", shape::number},
    {224, "ipTotalLength", shape::number},
    {225, "postNATSourceIPv4Address", shape::ipv4},
    {226, "postNATDestinationIPv4Address", shape::ipv4},
    {227, "postNAPTSourceTransportPort", shape::number},
    {228, "postNAPTDestinationTransportPort", shape::number},
    {230, "natEvent", shape::number},
    {234, "ingressVRFID", shape::number},
    {235, "egressVRFID", shape::number},
    {239, "biflowDirection", shape::number},
    {240, "ethernetHeaderLength", shape::number},
    {241, "ethernetPayloadLength", shape::number},
    {242, "ethernetTotalLength", shape::number},
    {243, "dot1qVlanId", shape::number},
    {244, "dot1qPriority", shape::number},
    {245, "dot1qCustomerVlanId", shape::number},
    {246, "dot1qCustomerPriority", shape::number},
    {256, "ethernetType", shape::number},
    {281, "postNATSourceIPv6Address", shape::ipv6},
    {282, "postNATDestinationIPv6Address", shape::ipv6},
    {352, "layer2OctetDeltaCount", shape::number},
    {353, "layer2OctetTotalCount", shape::number},
    {354, "ingressUnicastPacketTotalCount", shape::number},
    {355, "ingressMulticastPacketTotalCount", shape::number},
    {356, "ingressBroadcastPacketTotalCount", shape::number},
    {357, "egressUnicastPacketTotalCount", shape::number},
    {358, "egressBroadcastPacketTotalCount", shape::number},
    {368, "ingressInterfaceType", shape::number},
    {369, "egressInterfaceType", shape::number},
    {0, nullptr, shape::number},
};

const element* find_element(uint16_t id) {
    for (const element* e = elements; e->name; e++)
        if (e->id == id) return e;
    return nullptr;
}

constexpr code_name tcp_flag_bits[] = {
    {0x01, "F"}, {0x02, "S"}, {0x04, "R"}, {0x08, "P"},  {0x10, "."},
    {0x20, "U"}, {0x40, "E"}, {0x80, "W"}, {0, nullptr},
};

// One field of a template. A pen of 0 is an IANA element.
struct template_field {
    uint16_t type;
    uint16_t length;  // 65535: variable length (IPFIX)
    uint32_t pen;
};

struct flow_template {
    uint16_t id;
    uint16_t scope_count;  // options templates: leading scope fields
    bool v9;               // version 9 scope fields have types of their own
    std::vector<template_field> fields;
};

// An exporter's templates (RFC 7011 8: templates are scoped by the
// transport session and the observation domain).
struct exporter {
    uint8_t version;  // 9 or 10
    uint8_t address[16];
    uint16_t port;
    uint32_t domain;
    std::vector<flow_template> templates;
};

// The bounds keep a hostile exporter from growing the table without end.
constexpr size_t max_exporters = 64;
constexpr size_t max_templates_per_exporter = 1024;
constexpr size_t max_fields_per_template = 512;
// And the fields of all an exporter's templates together: 512 KiB each.
constexpr size_t max_fields_per_exporter = 65536;

struct flow_templates {
    std::vector<exporter> exporters;

    exporter* find(uint8_t version, const uint8_t* address, uint16_t port, uint32_t domain,
                   bool create) {
        for (exporter& e : exporters)
            if (e.version == version && e.port == port && e.domain == domain &&
                std::memcmp(e.address, address, 16) == 0)
                return &e;
        if (!create || exporters.size() >= max_exporters) return nullptr;
        exporter e{};
        e.version = version;
        std::memcpy(e.address, address, 16);
        e.port = port;
        e.domain = domain;
        exporters.push_back(std::move(e));
        return &exporters.back();
    }
};

const flow_template* find_template(const exporter* e, uint16_t id) {
    if (!e) return nullptr;
    for (const flow_template& t : e->templates)
        if (t.id == id) return &t;
    return nullptr;
}

// Learns a template; false when the exporter's table is full.
bool learn(exporter* e, flow_template&& t) {
    if (!e) return false;
    size_t fields = t.fields.size();
    flow_template* same = nullptr;
    for (flow_template& old : e->templates) {
        if (old.id == t.id)
            same = &old;
        else
            fields += old.fields.size();
    }
    if (fields > max_fields_per_exporter) return false;
    if (same) {
        *same = std::move(t);
        return true;
    }
    if (e->templates.size() >= max_templates_per_exporter) return false;
    e->templates.push_back(std::move(t));
    return true;
}

// Forgets a withdrawn template, or every template with `all`.
void forget(exporter* e, uint16_t id, bool all) {
    if (!e) return;
    auto& v = e->templates;
    for (size_t i = v.size(); i-- > 0;)
        if (all || v[i].id == id) v.erase(v.begin() + long(i));
}

// The exporter's address as 16 bytes: the IPv4 source address is
// zero-extended.
void exporter_address(dissector_options* o, const uint8_t* ip, uint8_t out[16]) {
    std::memset(out, 0, 16);
    if (!ip) return;
    byte_view v = captured_view(o, ip);
    if ((v.u8(0) >> 4) == 4 && v.has(12, 4))
        std::memcpy(out, v.at(12, 4), 4);
    else if ((v.u8(0) >> 4) == 6 && v.has(8, 16))
        std::memcpy(out, v.at(8, 16), 16);
}

void print_hex(dissector_options* o, const byte_view& v) {
    for (size_t i = 0; i < v.size(); i++) ns_print(o, "%02x", v.u8(i));
}

void print_value(dissector_options* o, const template_field& f, const byte_view& v) {
    const element* e = f.pen ? nullptr : find_element(f.type);
    const size_t n = v.size();
    shape form = e ? e->form : shape::number;
    if (form == shape::ipv4 && n != 4) form = shape::hex;
    if (form == shape::ipv6 && n != 16) form = shape::hex;
    if (form == shape::mac && n != 6) form = shape::hex;
    if ((form == shape::number || form == shape::flags) && (n == 0 || n > 8)) form = shape::hex;
    switch (form) {
        case shape::number:
        case shape::flags: {
            uint64_t x = 0;
            for (size_t i = 0; i < n; i++) x = x << 8 | v.u8(i);
            if (form == shape::flags)
                ns_print(o, " [%s]", bits_to_names(tcp_flag_bits, "none", uint32_t(x & 0xff)));
            else
                ns_print(o, " %" PRIu64, x);
            return;
        }
        case shape::ipv4:
            ns_print(o, " %s", getname(o, v.at(0, 4)));
            return;
        case shape::ipv6:
            ns_print(o, " %s", getname6(o, v.at(0, 16)));
            return;
        case shape::mac:
            ns_print(o, " %s", etheraddr_string(o, v.at(0, 6)));
            return;
        case shape::text:
            ns_print(o, " \"");
            print_escaped_zp(o, v.data(), unsigned(n), v.data() + n);
            ns_print(o, "\"");
            return;
        case shape::hex:
            ns_print(o, " ");
            print_hex(o, v);
            return;
    }
}

// The scope field types of version 9 options templates (RFC 3954 6.1).
constexpr code_name v9_scope_names[] = {
    {1, "System"}, {2, "Interface"}, {3, "Line Card"}, {4, "Cache"}, {5, "Template"}, {0, nullptr},
};

void print_field_name(dissector_options* o, const template_field& f, bool v9_scope = false) {
    if (v9_scope) {
        ns_print(o, "scope %s", code_to_name(v9_scope_names, "%u", f.type));
        return;
    }
    if (f.pen) {
        ns_print(o, "%u.%u", f.pen, f.type);
        return;
    }
    const element* e = find_element(f.type);
    if (e)
        ns_print(o, "%s", e->name);
    else
        ns_print(o, "element-%u", f.type);
}

// A template or options template set; version 9 and IPFIX differ in the
// set ids, the options header and IPFIX's enterprise bit.
void print_template_set(dissector_options* o, reader r, bool ipfix, bool options, exporter* e) {
    const char* what = options ? "options template" : "template";
    bool first = true;
    // Records are at least 4 bytes; anything shorter is set padding.
    while (r.remaining() >= 4) {
        uint16_t id, count, scope = 0;
        if (!r.be_u16(id) || !r.be_u16(count)) return trunc(o, marker);
        if (id == 0 && count == 0) break;  // padding
        unsigned total = count;
        if (ipfix && count == 0) {
            // A withdrawal (RFC 7011 8.1): the template, or with the set's
            // own id every template of the set's kind, is forgotten.
            if (o->verbosity == 0)
                ns_print(o, "%s%u withdrawn", first ? " " : ",", id);
            else
                ns_print(o, "\n\t    %s %u withdrawn", what, id);
            first = false;
            forget(e, id, id == 2 || id == 3);
            continue;
        }
        if (options) {
            if (ipfix) {
                if (!r.be_u16(scope)) return ns_print(o, " "), trunc(o, marker);
            } else {
                // Version 9 gives the scope and option fields in bytes.
                uint16_t scope_bytes = count, option_bytes;
                if (!r.be_u16(option_bytes)) return ns_print(o, " "), trunc(o, marker);
                scope = uint16_t(scope_bytes / 4);
                total = scope + option_bytes / 4u;
            }
        }
        if (o->verbosity == 0) {
            ns_print(o, "%s%u", first ? " " : ",", id);
        } else {
            ns_print(o, "\n\t    %s %u, %u fields", what, id, total);
            if (options) ns_print(o, " (%u scope)", scope);
            if (total) ns_print(o, ":");
        }
        first = false;
        flow_template t{id, scope, !ipfix, {}};
        bool ok = true;
        for (unsigned i = 0; i < total; i++) {
            uint16_t type, length;
            uint32_t pen = 0;
            if (!r.be_u16(type) || !r.be_u16(length)) return ns_print(o, " "), trunc(o, marker);
            if (ipfix && (type & 0x8000)) {
                type &= 0x7fff;
                if (!r.be_u32(pen)) return ns_print(o, " "), trunc(o, marker);
            }
            template_field f{type, length, pen};
            if (o->verbosity > 0) {
                ns_print(o, " ");
                print_field_name(o, f, !ipfix && i < scope);
                if (length == 65535)
                    ns_print(o, "/var");
                else
                    ns_print(o, "/%u", length);
            }
            if (t.fields.size() < max_fields_per_template)
                t.fields.push_back(f);
            else
                ok = false;
        }
        if (id < 256) {
            ns_print(o, " [bad template id %u]", id);
            continue;
        }
        if (!ok)
            ns_print(o, " [too many fields]");
        else if (!learn(e, std::move(t)))
            ns_print(o, " [template table full]");
    }
}

// One data record by its template; false when the record does not fit.
bool print_record(dissector_options* o, reader& r, const flow_template& t) {
    for (size_t i = 0; i < t.fields.size(); i++) {
        const template_field& f = t.fields[i];
        size_t length = f.length;
        if (length == 65535) {  // RFC 7011 7: variable length
            uint8_t short_length;
            if (!r.u8(short_length)) return false;
            length = short_length;
            if (short_length == 255) {
                uint16_t long_length;
                if (!r.be_u16(long_length)) return false;
                length = long_length;
            }
        }
        byte_view v;
        if (!r.view_bytes(length, v)) return false;
        if (o->verbosity > 0) {
            ns_print(o, "%s", i ? ", " : " ");
            const bool v9_scope = t.v9 && i < t.scope_count;
            print_field_name(o, f, v9_scope);
            if (v9_scope)
                print_value(o, template_field{0, f.length, 1}, v);
            else
                print_value(o, f, v);
        }
    }
    return true;
}

// The smallest record of a template: a variable-length field takes at
// least its length byte. Less than that left in a set is padding.
size_t record_size(const flow_template& t) {
    size_t n = 0;
    for (const template_field& f : t.fields) n += f.length == 65535 ? 1 : f.length;
    return n;
}

void print_data_set(dissector_options* o, reader r, uint16_t id, unsigned length,
                    const flow_template* t, bool last_set_cut) {
    if (!t) {
        ns_print(o, "%sdata %u [no template] length %u", o->verbosity ? "\n\t  " : ", ", id,
                 length);
        return;
    }
    const size_t smallest = record_size(*t);
    unsigned records = 0;
    if (o->verbosity > 0) ns_print(o, "\n\t  data %u, length %u", id, length);
    // What is left is padding when it cannot hold another record; a
    // template of no fields has no records.
    while (smallest && r.remaining() >= smallest) {
        if (o->verbosity > 0) ns_print(o, "\n\t    record %u:", records + 1);
        if (!print_record(o, r, *t)) {
            if (last_set_cut) return;  // the caller marks the cut
            // A variable-length field that runs past its set.
            ns_print(o, " [record exceeds set]");
            return;
        }
        records++;
    }
    if (o->verbosity == 0)
        ns_print(o, ", data %u (%u record%s)", id, records, records == 1 ? "" : "s");
}

// Version 9 (RFC 3954) and IPFIX (RFC 7011) sets.
void print_sets(dissector_options* o, reader r, bool ipfix, exporter* e, bool complete) {
    while (!r.empty()) {
        uint16_t id, length;
        if (!r.be_u16(id) || !r.be_u16(length)) return ns_print(o, " "), trunc(o, marker);
        if (length < 4) {
            ns_print(o, " [set %u length %u < 4]", id, length);
            return;
        }
        const size_t left = r.remaining();
        reader body = r.sub(length - 4u);
        const bool cut = body.remaining() < length - 4u;
        if (cut && complete) {
            ns_print(o, " [set %u length %u > %zu]", id, length, left + 4);
            return;
        }
        const bool is_template = ipfix ? id == 2 : id == 0;
        const bool is_options = ipfix ? id == 3 : id == 1;
        if (is_template || is_options) {
            ns_print(o, "%s%s", o->verbosity ? "\n\t  " : ", ",
                     is_options ? "options templates" : "templates");
            if (o->verbosity) ns_print(o, ", length %u", length);
            print_template_set(o, body, ipfix, is_options, e);
            if (cut) return ns_print(o, " "), trunc(o, marker);
        } else if (id >= 256) {
            print_data_set(o, body, id, length, find_template(e, id), cut);
            if (cut) return ns_print(o, " "), trunc(o, marker);
        } else {
            ns_print(o, "%sset %u, length %u", o->verbosity ? "\n\t  " : ", ", id, length);
            if (o->verbosity) print_unknown_data(o, body.pos(), "\n\t    ", int(body.remaining()));
            if (cut) return ns_print(o, " "), trunc(o, marker);
        }
    }
    // The capture ended between two sets.
    if (!complete) ns_print(o, " "), trunc(o, marker);
}

// The fixed records of versions 1, 5, 6 and 7.
void print_fixed_records(dissector_options* o, reader& r, unsigned version, unsigned count) {
    const size_t size = version == 1 || version == 5 ? 48 : 52;
    for (unsigned i = 0; i < count; i++) {
        fixed_view<52> h52(nullptr);
        fixed_view<48> h48(nullptr);
        const uint8_t* p;
        if (size == 52) {
            if (!r.view(h52)) return ns_print(o, "\n\t  "), trunc(o, marker);
            p = h52.data();
        } else {
            if (!r.view(h48)) return ns_print(o, "\n\t  "), trunc(o, marker);
            p = h48.data();
        }
        // The first 48 bytes are laid out alike but for bytes 36 to 47:
        // version 1 keeps the TCP flags after the protocol and type of
        // service, the later versions before them.
        fixed_view<48> f(p);
        const unsigned proto = f.u8<38>();
        const unsigned tos = f.u8<39>();
        const unsigned flags = version == 1 ? f.u8<40>() : f.u8<37>();
        ns_print(o, "\n\t  %s:%u > ", getname(o, f.at<0, 4>()), f.be_u16<32>());
        ns_print(o, "%s:%u proto %u tos %u flags [%s], %u packets %u bytes",
                 getname(o, f.at<4, 4>()), f.be_u16<34>(), proto, tos,
                 bits_to_names(tcp_flag_bits, "none", flags), f.be_u32<16>(), f.be_u32<20>());
        if (o->verbosity == 0) continue;
        ns_print(o, "\n\t    next hop %s, interfaces %u > %u, first %u last %u",
                 getname(o, f.at<8, 4>()), f.be_u16<12>(), f.be_u16<14>(), f.be_u32<24>(),
                 f.be_u32<28>());
        if (version != 1)
            ns_print(o, ", AS %u > %u, masks /%u > /%u", f.be_u16<40>(), f.be_u16<42>(), f.u8<44>(),
                     f.u8<45>());
        if (version == 6)
            ns_print(o, ", encapsulation %u > %u, peer next hop %s", f.u8<46>(), f.u8<47>(),
                     getname(o, h52.at<48, 4>()));
        if (version == 7)
            ns_print(o, ", flags 0x%02x 0x%04x, router shortcut %s", f.u8<36>(), f.be_u16<46>(),
                     getname(o, h52.at<48, 4>()));
    }
}

}  // namespace

void cnfp_print(dissector_options* o, const uint8_t* p, unsigned length, const uint8_t* ip,
                uint16_t sport) {
    reader all(o, p);
    reader r = all.sub(length);
    const bool complete = r.remaining() == length;
    uint16_t version, count;
    if (!r.be_u16(version) || !r.be_u16(count)) return trunc(o, marker);
    switch (version) {
        case 1:
        case 5:
        case 6:
        case 7: {
            uint32_t uptime, secs, nsecs, seq = 0;
            if (!r.be_u32(uptime) || !r.be_u32(secs) || !r.be_u32(nsecs))
                return ns_print(o, "NetFlow v%u ", version), trunc(o, marker);
            ns_print(o, "NetFlow v%u, %u flow%s, uptime %u.%03us, time %u.%09u", version, count,
                     count == 1 ? "" : "s", uptime / 1000, uptime % 1000, secs, nsecs);
            if (version != 1) {
                fixed_view<8> h(nullptr);
                if (!r.view(h)) return ns_print(o, " "), trunc(o, marker);
                seq = h.be_u32<0>();
                ns_print(o, ", seq %u", seq);
                if (version == 5 || version == 6)
                    ns_print(o, ", engine %u/%u, sampling mode %u interval %u", h.u8<4>(),
                             h.u8<5>(), h.be_u16<6>() >> 14, h.be_u16<6>() & 0x3fff);
            }
            const size_t size = version == 1 || version == 5 ? 48 : 52;
            if (complete && r.remaining() < size * count) {
                ns_print(o, " [%u flows need %zu bytes, %zu left]", count, size * count,
                         r.remaining());
                count = uint16_t(r.remaining() / size);
            }
            print_fixed_records(o, r, version, count);
            return;
        }
        case 9:
        case 10: {
            const bool ipfix = version == 10;
            uint32_t uptime = 0, secs, seq, domain;
            uint16_t message_length = 0;
            if (ipfix) {
                message_length = count;
                if (!r.be_u32(secs) || !r.be_u32(seq) || !r.be_u32(domain))
                    return ns_print(o, "IPFIX "), trunc(o, marker);
                ns_print(o, "IPFIX, length %u, export time %u, seq %u, domain %u", message_length,
                         secs, seq, domain);
            } else {
                if (!r.be_u32(uptime) || !r.be_u32(secs) || !r.be_u32(seq) || !r.be_u32(domain))
                    return ns_print(o, "NetFlow v9 "), trunc(o, marker);
                ns_print(
                    o, "NetFlow v9, %u record%s, uptime %u.%03us, time %u, seq %u, source id %u",
                    count, count == 1 ? "" : "s", uptime / 1000, uptime % 1000, secs, seq, domain);
            }
            uint8_t address[16];
            exporter_address(o, ip, address);
            exporter* e = o->context->serial_state<flow_templates>().find(uint8_t(version), address, sport,
                                                                   domain, true);
            if (ipfix) {
                // The message length bounds the sets (RFC 7011 3.1).
                if (message_length < 16)
                    return ns_print(o, " [length %u < 16]", message_length), void();
                if (message_length > length) {
                    ns_print(o, " [length %u > %u]", message_length, length);
                    return;
                }
                reader sets = r.sub(message_length - 16u);
                print_sets(o, sets, true, e, complete);
            } else {
                print_sets(o, r, false, e, complete);
            }
            return;
        }
        default:
            ns_print(o, "NetFlow v%u, length %u", version, length);
            return;
    }
}

}  // namespace netsift
