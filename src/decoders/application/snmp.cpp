// SNMP (RFC 1157 version 1, RFC 1901/3416 version 2c, RFC 3412/3414
// version 3 with the user-based security model) on UDP ports 161 and 162.
// The message is walked with the BER reader; every structural surprise is
// shown in square brackets and ends the message.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/reader.h"
#include "decoders/application/application.h"
#include "decoders/application/ber.h"

namespace netsift {
namespace {

// One node of the object tree that names OIDs; a node's children are one
// array, searched by sub-identifier.
struct oid_node {
    const char* name;
    uint8_t subid;
    const oid_node* children = nullptr;
    size_t child_count = 0;
    constexpr oid_node(const char* n, uint8_t s) : name(n), subid(s) {}
    template <size_t N>
    constexpr oid_node(const char* n, uint8_t s, const oid_node (&c)[N])
        : name(n), subid(s), children(c), child_count(N) {}
};

// The object tree: MIB-II (RFC 1213), the enterprise numbers of the early
// registry, and the SNMPv3 framework, MPD and USM modules (RFC 3411-3414).
constexpr oid_node n_system[] = {
    {"sysDescr", 1}, {"sysObjectID", 2}, {"sysUpTime", 3},   {"sysContact", 4},
    {"sysName", 5},  {"sysLocation", 6}, {"sysServices", 7},
};
constexpr oid_node n_ifEntry[] = {
    {"ifIndex", 1},        {"ifDescr", 2},         {"ifType", 3},
    {"ifMtu", 4},          {"ifSpeed", 5},         {"ifPhysAddress", 6},
    {"ifAdminStatus", 7},  {"ifOperStatus", 8},    {"ifLastChange", 9},
    {"ifInOctets", 10},    {"ifInUcastPkts", 11},  {"ifInNUcastPkts", 12},
    {"ifInDiscards", 13},  {"ifInErrors", 14},     {"ifInUnknownProtos", 15},
    {"ifOutOctets", 16},   {"ifOutUcastPkts", 17}, {"ifOutNUcastPkts", 18},
    {"ifOutDiscards", 19}, {"ifOutErrors", 20},    {"ifOutQLen", 21},
    {"ifSpecific", 22},
};
constexpr oid_node n_ifTable[] = {
    {"ifEntry", 1, n_ifEntry},
};
constexpr oid_node n_interfaces[] = {
    {"ifNumber", 1},
    {"ifTable", 2, n_ifTable},
};
constexpr oid_node n_atEntry[] = {
    {"atIfIndex", 1},
    {"atPhysAddress", 2},
    {"atNetAddress", 3},
};
constexpr oid_node n_atTable[] = {
    {"atEntry", 1, n_atEntry},
};
constexpr oid_node n_at[] = {
    {"atTable", 1, n_atTable},
};
constexpr oid_node n_ipAddrEntry[] = {
    {"ipAdEntAddr", 1},      {"ipAdEntIfIndex", 2},      {"ipAdEntNetMask", 3},
    {"ipAdEntBcastAddr", 4}, {"ipAdEntReasmMaxSize", 5},
};
constexpr oid_node n_ipAddrTable[] = {
    {"ipAddrEntry", 1, n_ipAddrEntry},
};
constexpr oid_node n_ipRouteEntry[] = {
    {"ipRouteDest", 1},    {"ipRouteIfIndex", 2}, {"ipRouteMetric1", 3}, {"ipRouteMetric2", 4},
    {"ipRouteMetric3", 5}, {"ipRouteMetric4", 6}, {"ipRouteNextHop", 7}, {"ipRouteType", 8},
    {"ipRouteProto", 9},   {"ipRouteAge", 10},    {"ipRouteMask", 11},
};
constexpr oid_node n_ipRoutingTable[] = {
    {"ipRouteEntry", 1, n_ipRouteEntry},
};
constexpr oid_node n_ipNetToMediaEntry[] = {
    {"ipNetToMediaIfIndex", 1},
    {"ipNetToMediaPhysAddress", 2},
    {"ipNetToMediaNetAddress", 3},
    {"ipNetToMediaType", 4},
};
constexpr oid_node n_ipNetToMediaTable[] = {
    {"ipNetToMediaEntry", 1, n_ipNetToMediaEntry},
};
constexpr oid_node n_ip[] = {
    {"ipForwarding", 1},
    {"ipDefaultTTL", 2},
    {"ipInReceives", 3},
    {"ipInHdrErrors", 4},
    {"ipInAddrErrors", 5},
    {"ipForwDatagrams", 6},
    {"ipInUnknownProtos", 7},
    {"ipInDiscards", 8},
    {"ipInDelivers", 9},
    {"ipOutRequests", 10},
    {"ipOutDiscards", 11},
    {"ipOutNoRoutes", 12},
    {"ipReasmTimeout", 13},
    {"ipReasmReqds", 14},
    {"ipReasmOKs", 15},
    {"ipReasmFails", 16},
    {"ipFragOKs", 17},
    {"ipFragFails", 18},
    {"ipFragCreates", 19},
    {"ipAddrTable", 20, n_ipAddrTable},
    {"ipRoutingTable", 21, n_ipRoutingTable},
    {"ipNetToMediaTable", 22, n_ipNetToMediaTable},
};
constexpr oid_node n_icmp[] = {
    {"icmpInMsgs", 1},           {"icmpInErrors", 2},         {"icmpInDestUnreachs", 3},
    {"icmpInTimeExcds", 4},      {"icmpInParmProbs", 5},      {"icmpInSrcQuenchs", 6},
    {"icmpInRedirects", 7},      {"icmpInEchos", 8},          {"icmpInEchoReps", 9},
    {"icmpInTimestamps", 10},    {"icmpInTimestampReps", 11}, {"icmpInAddrMasks", 12},
    {"icmpInAddrMaskReps", 13},  {"icmpOutMsgs", 14},         {"icmpOutErrors", 15},
    {"icmpOutDestUnreachs", 16}, {"icmpOutTimeExcds", 17},    {"icmpOutParmProbs", 18},
    {"icmpOutSrcQuenchs", 19},   {"icmpOutRedirects", 20},    {"icmpOutEchos", 21},
    {"icmpOutEchoReps", 22},     {"icmpOutTimestamps", 23},   {"icmpOutTimestampReps", 24},
    {"icmpOutAddrMasks", 25},    {"icmpOutAddrMaskReps", 26},
};
constexpr oid_node n_tcpConnEntry[] = {
    {"tcpConnState", 1},      {"tcpConnLocalAddress", 2}, {"tcpConnLocalPort", 3},
    {"tcpConnRemAddress", 4}, {"tcpConnRemPort", 5},
};
constexpr oid_node n_tcpConnTable[] = {
    {"tcpConnEntry", 1, n_tcpConnEntry},
};
constexpr oid_node n_tcp[] = {
    {"tcpRtoAlgorithm", 1},
    {"tcpRtoMin", 2},
    {"tcpRtoMax", 3},
    {"tcpMaxConn", 4},
    {"tcpActiveOpens", 5},
    {"tcpPassiveOpens", 6},
    {"tcpAttemptFails", 7},
    {"tcpEstabResets", 8},
    {"tcpCurrEstab", 9},
    {"tcpInSegs", 10},
    {"tcpOutSegs", 11},
    {"tcpRetransSegs", 12},
    {"tcpConnTable", 13, n_tcpConnTable},
    {"tcpInErrs", 14},
    {"tcpOutRsts", 15},
};
constexpr oid_node n_udpEntry[] = {
    {"udpLocalAddress", 1},
    {"udpLocalPort", 2},
};
constexpr oid_node n_udpTable[] = {
    {"udpEntry", 1, n_udpEntry},
};
constexpr oid_node n_udp[] = {
    {"udpInDatagrams", 1},  {"udpNoPorts", 2},           {"udpInErrors", 3},
    {"udpOutDatagrams", 4}, {"udpTable", 5, n_udpTable},
};
constexpr oid_node n_egpNeighEntry[] = {
    {"egpNeighState", 1},         {"egpNeighAddr", 2},        {"egpNeighAs", 3},
    {"egpNeighInMsgs", 4},        {"egpNeighInErrs", 5},      {"egpNeighOutMsgs", 6},
    {"egpNeighOutErrs", 7},       {"egpNeighInErrMsgs", 8},   {"egpNeighOutErrMsgs", 9},
    {"egpNeighStateUps", 10},     {"egpNeighStateDowns", 11}, {"egpNeighIntervalHello", 12},
    {"egpNeighIntervalPoll", 13}, {"egpNeighMode", 14},       {"egpNeighEventTrigger", 15},
};
constexpr oid_node n_egpNeighTable[] = {
    {"egpNeighEntry", 1, n_egpNeighEntry},
};
constexpr oid_node n_egp[] = {
    {"egpInMsgs", 1},
    {"egpInErrors", 2},
    {"egpOutMsgs", 3},
    {"egpOutErrors", 4},
    {"egpNeighTable", 5, n_egpNeighTable},
    {"egpAs", 6},
};
constexpr oid_node n_snmp[] = {
    {"snmpInPkts", 1},
    {"snmpOutPkts", 2},
    {"snmpInBadVersions", 3},
    {"snmpInBadCommunityNames", 4},
    {"snmpInBadCommunityUses", 5},
    {"snmpInASNParseErrs", 6},
    {"snmpInBadTypes", 7},
    {"snmpInTooBigs", 8},
    {"snmpInNoSuchNames", 9},
    {"snmpInBadValues", 10},
    {"snmpInReadOnlys", 11},
    {"snmpInGenErrs", 12},
    {"snmpInTotalReqVars", 13},
    {"snmpInTotalSetVars", 14},
    {"snmpInGetRequests", 15},
    {"snmpInGetNexts", 16},
    {"snmpInSetRequests", 17},
    {"snmpInGetResponses", 18},
    {"snmpInTraps", 19},
    {"snmpOutTooBigs", 20},
    {"snmpOutNoSuchNames", 21},
    {"snmpOutBadValues", 22},
    {"snmpOutReadOnlys", 23},
    {"snmpOutGenErrs", 24},
    {"snmpOutGetRequests", 25},
    {"snmpOutGetNexts", 26},
    {"snmpOutSetRequests", 27},
    {"snmpOutGetResponses", 28},
    {"snmpOutTraps", 29},
    {"snmpEnableAuthTraps", 30},
};
constexpr oid_node n_mib[] = {
    {"system", 1, n_system}, {"interfaces", 2, n_interfaces},
    {"at", 3, n_at},         {"ip", 4, n_ip},
    {"icmp", 5, n_icmp},     {"tcp", 6, n_tcp},
    {"udp", 7, n_udp},       {"egp", 8, n_egp},
    {"transmission", 10},    {"snmp", 11, n_snmp},
};
constexpr oid_node n_mgmt[] = {
    {"mib", 1, n_mib},
};
constexpr oid_node n_enterprises[] = {
    {"proteon", 1},
    {"ibm", 2},
    {"cmu", 3},
    {"unix", 4},
    {"acc", 5},
    {"twg", 6},
    {"cayman", 7},
    {"nysernet", 8},
    {"cisco", 9},
    {"nsc", 10},
    {"hp", 11},
    {"epilogue", 12},
    {"utennessee", 13},
    {"bbn", 14},
    {"xylogics", 15},
    {"unisys", 16},
    {"canstar", 17},
    {"wellfleet", 18},
    {"trw", 19},
    {"mit", 20},
    {"eon", 21},
    {"spartacus", 22},
    {"excelan", 23},
    {"spider", 24},
    {"nsfnet", 25},
    {"sytek", 26},
    {"intergraph", 27},
    {"interlan", 28},
    {"vitalink", 29},
    {"ulana", 30},
    {"nswc", 31},
    {"santacruzoperation", 32},
    {"xyplex", 33},
    {"cray", 34},
    {"bellnorthernresearch", 35},
    {"dec", 36},
    {"touch", 37},
    {"networkresearchcorp", 38},
    {"baylor", 39},
    {"nmfeccllnl", 40},
    {"sri", 41},
    {"sun", 42},
    {"3com", 43},
    {"cmc", 44},
    {"synoptics", 45},
    {"cheyenne", 46},
    {"prime", 47},
    {"mcnc", 48},
    {"chipcom", 49},
    {"opticaldatasystems", 50},
    {"gated", 51},
    {"cabletron", 52},
    {"apollo", 53},
    {"desktalksystems", 54},
    {"ssds", 55},
    {"castlerock", 56},
    {"mips", 57},
    {"tgv", 58},
    {"silicongraphics", 59},
    {"ubc", 60},
    {"merit", 61},
    {"fibercom", 62},
    {"apple", 63},
    {"gandalf", 64},
    {"dartmouth", 65},
    {"davidsystems", 66},
    {"reuter", 67},
    {"cornell", 68},
    {"tmac", 69},
    {"locus", 70},
    {"nasa", 71},
    {"retix", 72},
    {"boeing", 73},
    {"att", 74},
    {"ungermannbass", 75},
    {"digitalanalysis", 76},
    {"hplanman", 77},
    {"netlabs", 78},
    {"icl", 79},
    {"auspex", 80},
    {"lannet", 81},
    {"ncd", 82},
    {"raycom", 83},
    {"pirellifocom", 84},
    {"datability", 85},
    {"networkappltech", 86},
    {"link", 87},
    {"nyu", 88},
    {"rnd", 89},
    {"intercon", 90},
    {"learningtree", 91},
    {"webstercomputer", 92},
    {"frontier", 93},
    {"nokia", 94},
    {"allenbradley", 95},
    {"cern", 96},
    {"sigma", 97},
    {"emergingtech", 98},
    {"snmpresearch", 99},
    {"ohiostate", 100},
    {"ultra", 101},
    {"ccur", 136},
};
constexpr oid_node n_private[] = {
    {"enterprises", 1, n_enterprises},
};
constexpr oid_node n_snmpEngine[] = {
    {"snmpEngineID", 1},
    {"snmpEngineBoots", 2},
    {"snmpEngineTime", 3},
    {"snmpEngineMaxMessageSize", 4},
};
constexpr oid_node n_snmpFrameworkMIBObjects[] = {
    {"snmpEngine", 1, n_snmpEngine},
};
constexpr oid_node n_snmpFrameworkMIB[] = {
    {"snmpFrameworkAdmin", 1},
    {"snmpFrameworkMIBObjects", 2, n_snmpFrameworkMIBObjects},
    {"snmpFrameworkMIBConformance", 3},
};
constexpr oid_node n_snmpMPDStats[] = {
    {"snmpUnknownSecurityModels", 1},
    {"snmpInvalidMsgs", 2},
    {"snmpUnknownPDUHandlers", 3},
};
constexpr oid_node n_snmpMPDMIBObjects[] = {
    {"snmpMPDStats", 1, n_snmpMPDStats},
};
constexpr oid_node n_snmpMPDMIBConformance[] = {
    {"snmpMPDMIBCompliances", 1},
    {"snmpMPDMIBGroups", 2},
};
constexpr oid_node n_snmpMPDMIB[] = {
    {"snmpMPDAdmin", 1},
    {"snmpMPDMIBObjects", 2, n_snmpMPDMIBObjects},
    {"snmpMPDMIBConformance", 3, n_snmpMPDMIBConformance},
};
constexpr oid_node n_usmStats[] = {
    {"usmStatsUnsupportedSecLevels", 1}, {"usmStatsNotInTimeWindows", 2},
    {"usmStatsUnknownUserNames", 3},     {"usmStatsUnknownEngineIDs", 4},
    {"usmStatsWrongDigests", 5},         {"usmStatsDecryptionErrors", 6},
};
constexpr oid_node n_usmUserEntry[] = {
    {"usmUserEngineID", 1},          {"usmUserName", 2},         {"usmUserSecurityName", 3},
    {"usmUserCloneFrom", 4},         {"usmUserAuthProtocol", 5}, {"usmUserAuthKeyChange", 6},
    {"usmUserOwnAuthKeyChange", 7},  {"usmUserPrivProtocol", 8}, {"usmUserPrivKeyChange", 9},
    {"usmUserOwnPrivKeyChange", 10}, {"usmUserPublic", 11},      {"usmUserStorageType", 12},
    {"usmUserStatus", 13},
};
constexpr oid_node n_usmUserTable[] = {
    {"usmUserEntry", 1, n_usmUserEntry},
};
constexpr oid_node n_usmUser[] = {
    {"usmUserSpinLock", 1},
    {"usmUserTable", 2, n_usmUserTable},
};
constexpr oid_node n_usmMIBObjects[] = {
    {"usmStats", 1, n_usmStats},
    {"usmUser", 2, n_usmUser},
};
constexpr oid_node n_usmMIBConformance[] = {
    {"usmMIBCompliances", 1},
    {"usmMIBGroups", 2},
};
constexpr oid_node n_snmpUsmMIB[] = {
    {"usmMIBObjects", 1, n_usmMIBObjects},
    {"usmMIBConformance", 2, n_usmMIBConformance},
};
constexpr oid_node n_snmpModules[] = {
    {"snmpFrameworkMIB", 10, n_snmpFrameworkMIB},
    {"snmpMPDMIB", 11, n_snmpMPDMIB},
    {"snmpUsmMIB", 15, n_snmpUsmMIB},
};
constexpr oid_node n_snmpV2[] = {
    {"snmpModules", 3, n_snmpModules},
};
constexpr oid_node n_internet[] = {
    {"directory", 1},          {"mgmt", 2, n_mgmt}, {"experimental", 3},
    {"private", 4, n_private}, {"security", 5},     {"snmpV2", 6, n_snmpV2},
};
constexpr oid_node n_dod[] = {
    {"internet", 1, n_internet},
};
constexpr oid_node n_org[] = {
    {"dod", 6, n_dod},
};
constexpr oid_node n_iso[] = {
    {"org", 3, n_org},
};
constexpr oid_node oid_tree[] = {{"iso", 1, n_iso}};

struct oid_level {
    const oid_node* nodes;
    size_t count;
};
template <size_t N>
constexpr oid_level children_of(const oid_node (&c)[N]) {
    return {c, N};
}

const oid_node* find_node(oid_level level, uint64_t subid) {
    for (size_t i = 0; i < level.count; i++)
        if (level.nodes[i].subid == subid) return &level.nodes[i];
    return nullptr;
}

// Common OID prefixes, as BER content bytes, printed short; naming goes on
// below the prefix's node.
struct oid_abbreviation {
    uint8_t prefix[5];
    uint8_t size;
    const char* text;
    oid_level below;
};
constexpr oid_abbreviation oid_abbreviations[] = {
    {{0x2b, 0x06, 0x01, 0x02, 0x01}, 5, "", children_of(n_mib)},            // 1.3.6.1.2.1
    {{0x2b, 0x06, 0x01, 0x04, 0x01}, 5, "E:", children_of(n_enterprises)},  // 1.3.6.1.4.1
    {{0x2b, 0x06, 0x01, 0x03}, 4, "X:", {nullptr, 0}},                      // 1.3.6.1.3
    {{0x2b, 0x06, 0x01, 0x06, 0x03}, 5, "S:", children_of(n_snmpModules)},  // 1.3.6.1.6.3
};

// The kinds of element the SNMP printer tells apart.
enum ber_type : uint8_t {
    BE_NULL = 1,
    BE_OCTETS = 2,  // shown as raw bytes
    BE_OID = 3,
    BE_INT = 4,
    BE_UNS = 5,
    BE_STR = 6,
    BE_SEQ = 7,
    BE_INETADDR = 8,
    BE_PDU = 9,
    BE_COUNTER64 = 10,
    // The SNMPv2 exception values (RFC 3416 section 3).
    BE_NOSUCHOBJECT = 0x80,
    BE_NOSUCHINSTANCE = 0x81,
    BE_ENDOFMIBVIEW = 0x82,
    BE_ANY = 0xff,
};

struct ber_element {
    ber_tlv tlv;
    uint32_t asnlen = 0;
    uint16_t id = 0;   // the tag number, low 8 bits of a high-tag-number form
    uint8_t form = 0;  // 0 primitive, 1 constructed
    uint8_t cls = 0;
    uint8_t type = BE_ANY;
    union {
        int32_t integer;
        uint32_t uns;
        struct {
            uint32_t high, low;
        } uns64;
        const uint8_t* raw;  // the first content byte
    } value{};
};

// Every class is shown by the same letter in the remarks.
constexpr const char* class_names[4] = {"x", "x", "x", "x"};
constexpr char form_letters[2] = {'P', 'C'};
constexpr const char* universal_names[] = {
    "U-0", "Boolean", "Integer", "Bitstring", "String", "Null", "ObjID", "ObjectDes", "U-8",
    "U-9", "U-10",    "U-11",    "U-12",      "U-13",   "U-14", "U-15",  "Sequence",  "Set"};
constexpr const char* application_names[] = {"IpAddress", "Counter", "Gauge",    "TimeTicks",
                                             "Opaque",    "C-5",     "Counter64"};
constexpr const char* context_names[] = {"GetRequest", "GetNextRequest", "GetResponse",
                                         "SetRequest", "Trap",           "GetBulk",
                                         "Inform",     "V2Trap",         "Report"};
constexpr const char* private_names[] = {"P-0"};
struct id_names {
    const char* const* names;
    unsigned count;
};
constexpr id_names class_ids[4] = {{universal_names, std::size(universal_names)},
                                   {application_names, std::size(application_names)},
                                   {context_names, std::size(context_names)},
                                   {private_names, std::size(private_names)}};
constexpr const char* exception_names[] = {"noSuchObject", "noSuchInstance", "endOfMibView"};
constexpr const char* version_names[] = {"SNMPv1", "SNMPv2c", "SNMPv2u", "SNMPv3"};
constexpr const char* generic_trap_names[] = {
    "coldStart",       "warmStart",         "linkDown", "linkUp", "authenticationFailure",
    "egpNeighborLoss", "enterpriseSpecific"};
constexpr const char* error_status_names[] = {"noError",
                                              "tooBig",
                                              "noSuchName",
                                              "badValue",
                                              "readOnly",
                                              "genErr",
                                              "noAccess",
                                              "wrongType",
                                              "wrongLength",
                                              "wrongEncoding",
                                              "wrongValue",
                                              "noCreation",
                                              "inconsistentValue",
                                              "resourceUnavailable",
                                              "commitFailed",
                                              "undoFailed",
                                              "authorizationError",
                                              "notWritable",
                                              "inconsistentName"};

enum pdu_id : uint16_t {
    GET_REQUEST = 0,
    GET_NEXT_REQUEST = 1,
    GET_RESPONSE = 2,
    SET_REQUEST = 3,
    TRAP = 4,  // the SNMPv1 Trap-PDU
    GET_BULK = 5,
    INFORM = 6,
    V2_TRAP = 7,
    REPORT = 8,
};

// One message's decoding. After a truncation (`cut`) nothing more is
// printed, not even the closing braces of -v.
class snmp_decoder {
  public:
    explicit snmp_decoder(dissector_options* o) : o_(o) {}
    void message(const uint8_t* p, unsigned length);

  private:
    int truncated() {
        cut_ = true;
        trunc(o_, "snmp");
        return -1;
    }
    bool verbose() const { return o_->verbosity >= 1 && !cut_; }
    int ber_parse(ber_reader& r, ber_element& elem);
    int ber_print(const ber_element& elem);
    int print_oid(const ber_element& elem);
    // Prints a bracketed structure remark and the element it is about.
    void remark(const char* text, const ber_element& elem) {
        ns_print(o_, "%s", text);
        ber_print(elem);
    }
    // Parses the next element of `r` and checks its type; false (after the
    // remark and the element) when it is not of that type.
    bool expect(ber_reader& r, ber_element& elem, uint8_t type, const char* remark_text) {
        if (ber_parse(r, elem) < 0) return false;
        if (elem.type == type) return true;
        remark(remark_text, elem);
        return false;
    }
    // The element's content as escaped text; false after the marker when the
    // capture does not hold it.
    bool print_text(const ber_element& elem) {
        if (!elem.tlv.content_captured()) {
            truncated();
            return false;
        }
        print_escaped_n(o_, elem.tlv.content, elem.asnlen, o_->snap_end);
        return true;
    }
    void community(ber_reader& msg, int version);
    void v3_message(ber_reader& msg);
    void usm(ber_reader r);
    void scoped_pdu(ber_reader& msg);
    void snmp_pdu_print(ber_reader& r, int version);
    void trap(ber_reader& r);
    void request(ber_reader& r, uint16_t id);
    void snmp_varbind_print(ber_reader& r, uint16_t id);

    dissector_options* o_;
    bool cut_ = false;
};

const char* error_status_text(int32_t status) {
    static thread_local char buf[24];
    if (status >= 0 && size_t(status) < std::size(error_status_names))
        return error_status_names[status];
    std::snprintf(buf, sizeof buf, "err=%u", unsigned(status));
    return buf;
}

int snmp_decoder::ber_parse(ber_reader& r, ber_element& elem) {
    elem = ber_element{};
    ber_tlv& t = elem.tlv;
    const size_t available = r.remaining();
    switch (r.next(t)) {
        case ber_status::ok:
            break;
        case ber_status::empty:
            ns_print(o_, "[nothing to parse]");
            return -1;
        case ber_status::truncated:
            return truncated();
        case ber_status::tag_cut:
            ns_print(o_, "[Xtagfield?]");
            return -1;
        case ber_status::no_length:
            ns_print(o_, "[no asnlen]");
            return -1;
        case ber_status::length_octets_cut:
            ns_print(o_, "[asnlen? %d<%d]", int(available - t.header_length), int(t.length_octets));
            return -1;
        case ber_status::content_exceeds:
            ns_print(o_, "[len%d<asnlen%u]", int(available - t.header_length), t.length);
            return -1;
    }
    elem.asnlen = t.length;
    elem.form = t.constructed ? 1 : 0;
    elem.cls = uint8_t(t.cls);
    // The remarks and names know tag numbers up to 255 only.
    elem.id = uint16_t(t.tag & 0xff);
    const id_names& ids = class_ids[elem.cls];
    if (elem.id >= ids.count) {
        ns_print(o_, "[id?%c/%s/%d]", form_letters[elem.form], class_names[elem.cls], int(elem.id));
        return -1;
    }
    const char* id_name = ids.names[elem.id];
    // Strings, OIDs, addresses and constructed elements keep their content;
    // the number kinds overwrite it below.
    elem.value.raw = t.content;
    if (t.constructed) {
        switch (t.cls) {
            case ber_class::universal:
                if (elem.id == 16) {
                    elem.type = BE_SEQ;
                } else {
                    ns_print(o_, "C/U/%s", id_name);
                    elem.type = BE_OCTETS;
                }
                break;
            case ber_class::application:
            case ber_class::private_use:
                ns_print(o_, "C/%s/%s", class_names[elem.cls], id_name);
                elem.type = BE_OCTETS;
                break;
            case ber_class::context:
                elem.type = BE_PDU;
                break;
        }
        return int(t.size());
    }
    switch (t.cls) {
        case ber_class::universal:
            switch (elem.id) {
                case 2:
                    if (!ber_get_signed(t, elem.value.integer)) return truncated();
                    elem.type = BE_INT;
                    break;
                case 4:
                    elem.type = BE_STR;
                    break;
                case 5:
                    elem.value = {};
                    elem.type = BE_NULL;
                    break;
                case 6:
                    elem.type = BE_OID;
                    break;
                default:
                    ns_print(o_, "[P/U/%s]", id_name);
                    elem.type = BE_OCTETS;
                    break;
            }
            break;
        case ber_class::application:
            switch (elem.id) {
                case 0:
                    elem.type = BE_INETADDR;
                    break;
                case 1:  // Counter32
                case 2:  // Gauge32
                case 3:  // TimeTicks
                    if (!ber_get_unsigned(t, elem.value.uns)) return truncated();
                    elem.type = BE_UNS;
                    break;
                case 6: {
                    uint64_t v;
                    if (!ber_get_unsigned64(t, v)) return truncated();
                    elem.value.uns64 = {uint32_t(v >> 32), uint32_t(v)};
                    elem.type = BE_COUNTER64;
                    break;
                }
                default:
                    ns_print(o_, "[P/A/%s]", id_name);
                    elem.type = BE_OCTETS;
                    break;
            }
            break;
        case ber_class::context:
            if (elem.id <= 2) {
                elem.value = {};
                elem.type = uint8_t(BE_NOSUCHOBJECT + elem.id);
            }
            break;
        case ber_class::private_use:
            ns_print(o_, "[P/%s/%s]", class_names[elem.cls], id_name);
            if (!t.content_captured()) return truncated();
            elem.type = BE_OCTETS;
            break;
    }
    return int(t.size());
}

int snmp_decoder::print_oid(const ber_element& elem) {
    const ber_tlv& t = elem.tlv;
    oid_level level{nullptr, 0};
    bool naming = false, abbreviated = false, no_separator = false;
    size_t skip = 0;
    if (!o_->numeric && elem.asnlen > 2) {
        for (const oid_abbreviation& a : oid_abbreviations) {
            // Only the OID's own bytes can match a prefix.
            if (elem.asnlen < a.size) continue;
            reader r(t.content, t.capture_end);
            const uint8_t* head;
            if (!r.bytes(a.size, head)) return truncated();
            if (std::memcmp(head, a.prefix, a.size) != 0) continue;
            skip = a.size;
            ns_print(o_, "%s", a.text);
            level = a.below;
            naming = abbreviated = no_separator = true;
            break;
        }
    }
    const auto element = [&](uint64_t v) {
        const char* sep = no_separator ? "" : ".";
        no_separator = false;
        if (naming) {
            if (const oid_node* n = find_node(level, v)) {
                ns_print(o_, "%s%s", sep, n->name);
                level = {n->children, n->child_count};
                return;
            }
            naming = false;
        }
        ns_print(o_, "%s%llu", sep, static_cast<unsigned long long>(v));
    };
    ber_oid_reader sub(t.content + skip, elem.asnlen - skip, t.capture_end);
    bool first = true;
    for (;;) {
        uint64_t v;
        switch (sub.next(v)) {
            case ber_oid_reader::step::value:
                break;
            case ber_oid_reader::step::end:
                return 0;
            case ber_oid_reader::step::truncated:
                return truncated();
            case ber_oid_reader::step::overflow:
                ns_print(o_, "[oid overflow]");
                return -1;
        }
        if (first && !abbreviated) {
            // The first sub-identifier holds two arcs, 40 * x + y (X.690 8.19.4).
            if (!o_->numeric) {
                naming = true;
                level = children_of(oid_tree);
            }
            const uint64_t x = v / 40 > 2 ? 2 : v / 40;
            element(x);
            element(v - 40 * x);
        } else {
            element(v);
        }
        first = false;
    }
}

int snmp_decoder::ber_print(const ber_element& elem) {
    const ber_tlv& t = elem.tlv;
    switch (elem.type) {
        case BE_OCTETS: {
            if (!t.content_captured()) return truncated();
            reader r = t.content_reader();
            uint8_t b;
            while (r.u8(b)) ns_print(o_, "_%.2x", b);
            break;
        }
        case BE_NULL:
            break;
        case BE_OID:
            return print_oid(elem);
        case BE_INT:
            ns_print(o_, "%d", elem.value.integer);
            break;
        case BE_UNS:
            ns_print(o_, "%u", elem.value.uns);
            break;
        case BE_COUNTER64:
            ns_print(o_, "%llu",
                     static_cast<unsigned long long>(elem.value.uns64.high) << 32 |
                         elem.value.uns64.low);
            break;
        case BE_STR: {
            if (!t.content_captured()) return truncated();
            reader r = t.content_reader();
            bool printable = true;
            uint8_t b;
            while (r.u8(b))
                if (b < 0x20 || b > 0x7e) printable = false;
            if (printable) {
                ns_print(o_, "\"");
                print_escaped_n(o_, t.content, elem.asnlen, o_->snap_end);
                ns_print(o_, "\"");
                break;
            }
            r = t.content_reader();
            for (bool first = true; r.u8(b); first = false)
                ns_print(o_, first ? "%.2x" : "_%.2x", b);
            break;
        }
        case BE_SEQ:
            ns_print(o_, "Seq(%u)", elem.asnlen);
            break;
        case BE_INETADDR: {
            if (elem.asnlen != 4) ns_print(o_, "[inetaddr len!=%d]", 4);
            if (!t.content_captured()) return truncated();
            reader r = t.content_reader();
            uint8_t b;
            for (bool first = true; r.u8(b); first = false) ns_print(o_, first ? "%u" : ".%u", b);
            break;
        }
        case BE_PDU:
            ns_print(o_, "%s(%u)", context_names[elem.id], elem.asnlen);
            break;
        case BE_NOSUCHOBJECT:
        case BE_NOSUCHINSTANCE:
        case BE_ENDOFMIBVIEW:
            ns_print(o_, "[%s]", exception_names[elem.type - BE_NOSUCHOBJECT]);
            break;
        case BE_ANY:
            ns_print(o_, "[BE_ANY!?]");
            break;
        default:
            ns_print(o_, "[be!?]");
            break;
    }
    return 0;
}

void snmp_decoder::message(const uint8_t* p, unsigned length) {
    ns_print(o_, " ");
    ber_reader r(o_, p, length);
    ber_element elem;
    if (ber_parse(r, elem) < 0) return;
    if (elem.type != BE_SEQ) return remark("[!init SEQ]", elem);
    if (!r.empty()) ns_print(o_, "[%d extra after iSEQ]", int(r.remaining()));
    ber_reader msg(elem.tlv);
    if (!expect(msg, elem, BE_INT, "[version!=INT]")) return;
    const int32_t version = elem.value.integer;
    if (version != 0 && version != 1 && version != 3) {
        ns_print(o_, "[version = %d]", version);
        return;
    }
    if (verbose()) ns_print(o_, "{ %s ", version_names[version]);
    if (version == 3)
        v3_message(msg);
    else
        community(msg, version);
    if (verbose()) ns_print(o_, "} ");
}

void snmp_decoder::community(ber_reader& msg, int version) {
    ber_element elem;
    if (!expect(msg, elem, BE_STR, "[comm!=STR]")) return;
    // The customary default community is not shown.
    if (!elem.tlv.content_captured()) {
        truncated();
        return;
    }
    const uint8_t* c = elem.tlv.content;
    reader r = elem.tlv.content_reader();
    if (!(elem.asnlen == 6 && r.bytes(6, c) && std::memcmp(c, "public", 6) == 0)) {
        ns_print(o_, "C=");
        if (!print_text(elem)) return;
        ns_print(o_, " ");
    }
    snmp_pdu_print(msg, version);
}

void snmp_decoder::v3_message(ber_reader& msg) {
    ber_element elem;
    if (!expect(msg, elem, BE_SEQ, "[!message]")) return;
    if (verbose()) ns_print(o_, "{ ");
    ber_reader global(elem.tlv);
    if (!expect(global, elem, BE_INT, "[msgID!=INT]")) return;
    if (!expect(global, elem, BE_INT, "[msgMaxSize!=INT]")) return;
    if (!expect(global, elem, BE_STR, "[msgFlags!=STR]")) return;
    if (elem.asnlen != 1) {
        ns_print(o_, "[msgFlags size %d]", int(elem.asnlen));
        return;
    }
    reader fr = elem.tlv.content_reader();
    uint8_t flags;
    if (!fr.u8(flags)) {
        truncated();
        return;
    }
    // Authentication, privacy and reportable (RFC 3412 section 6.4);
    // privacy without authentication is not a valid level.
    if (flags != 0x00 && flags != 0x01 && flags != 0x03 && flags != 0x04 && flags != 0x05 &&
        flags != 0x07) {
        ns_print(o_, "[msgFlags=0x%02X]", flags);
        return;
    }
    ns_print(o_, "F=%s%s%s ", flags & 0x01 ? "a" : "", flags & 0x02 ? "p" : "",
             flags & 0x04 ? "r" : "");
    if (!expect(global, elem, BE_INT, "[msgSecurityModel!=INT]")) return;
    const int32_t model = elem.value.integer;
    if (!global.empty()) ns_print(o_, "[%d extra after message SEQ]", int(global.remaining()));
    if (verbose()) ns_print(o_, "} ");
    if (model != 3) {
        ns_print(o_, "[security model %d]", model);
        return;
    }
    if (verbose()) ns_print(o_, "{ USM ");
    if (!expect(msg, elem, BE_STR, "[msgSecurityParameters!=STR]")) return;
    usm(ber_reader(elem.tlv));
    if (cut_) return;
    if (verbose()) ns_print(o_, "} ");
    if (verbose()) ns_print(o_, "{ ScopedPDU ");
    scoped_pdu(msg);
    if (verbose()) ns_print(o_, "} ");
}

// The USM security parameters (RFC 3414 section 2.4), an OCTET STRING that
// holds one more BER SEQUENCE.
void snmp_decoder::usm(ber_reader r) {
    ber_element elem;
    if (!expect(r, elem, BE_SEQ, "[!usm]")) return;
    ber_reader u(elem.tlv);
    if (!expect(u, elem, BE_STR, "[msgAuthoritativeEngineID!=STR]")) return;
    if (!expect(u, elem, BE_INT, "[msgAuthoritativeEngineBoots!=INT]")) return;
    if (verbose()) ns_print(o_, "B=%d ", elem.value.integer);
    if (!expect(u, elem, BE_INT, "[msgAuthoritativeEngineTime!=INT]")) return;
    if (verbose()) ns_print(o_, "T=%d ", elem.value.integer);
    if (!expect(u, elem, BE_STR, "[msgUserName!=STR]")) return;
    ns_print(o_, "U=");
    if (!print_text(elem)) return;
    ns_print(o_, " ");
    if (!expect(u, elem, BE_STR, "[msgAuthenticationParameters!=STR]")) return;
    if (!expect(u, elem, BE_STR, "[msgPrivacyParameters!=STR]")) return;
    if (!u.empty()) ns_print(o_, "[%d extra after usm SEQ]", int(u.remaining()));
}

// A scopedPDU (RFC 3412 section 6): context engine, context name, PDU. An
// encrypted one is an OCTET STRING and is shown as such.
void snmp_decoder::scoped_pdu(ber_reader& msg) {
    ber_element elem;
    if (!expect(msg, elem, BE_SEQ, "[!scoped PDU]")) return;
    ber_reader s(elem.tlv);
    if (!expect(s, elem, BE_STR, "[contextEngineID!=STR]")) return;
    if (!elem.tlv.content_captured()) {
        truncated();
        return;
    }
    ns_print(o_, "E= ");
    reader r = elem.tlv.content_reader();
    uint8_t b;
    while (r.u8(b)) ns_print(o_, "0x%02X", b);
    ns_print(o_, " ");
    if (!expect(s, elem, BE_STR, "[contextName!=STR]")) return;
    ns_print(o_, "C=");
    if (!print_text(elem)) return;
    ns_print(o_, " ");
    snmp_pdu_print(s, 3);
}

void snmp_decoder::snmp_pdu_print(ber_reader& r, int version) {
    ber_element elem;
    if (!expect(r, elem, BE_PDU, "[no PDU]")) return;
    if (!r.empty()) ns_print(o_, "[%d extra after PDU]", int(r.remaining()));
    if (verbose()) ns_print(o_, "{ ");
    ber_print(elem);
    ns_print(o_, " ");
    const uint16_t id = elem.id;
    if (version == 0 && id >= GET_BULK) {
        ns_print(o_, "[v2 PDU in v1 message]");
        return;
    }
    if (version == 1 && id == TRAP) {
        ns_print(o_, "[v1 PDU in v2 message]");
        return;
    }
    ber_reader fields(elem.tlv);
    if (id == TRAP)
        trap(fields);
    else
        request(fields, id);
    if (verbose()) ns_print(o_, " } ");
}

// The SNMPv1 Trap-PDU (RFC 1157 section 4.1.6).
void snmp_decoder::trap(ber_reader& r) {
    ber_element elem;
    ns_print(o_, " ");
    if (!expect(r, elem, BE_OID, "[enterprise!=OID]")) return;
    if (ber_print(elem) < 0) return;
    ns_print(o_, " ");
    if (!expect(r, elem, BE_INETADDR, "[agent-addr!=INETADDR]")) return;
    if (ber_print(elem) < 0) return;
    if (!expect(r, elem, BE_INT, "[generic-trap!=INT]")) return;
    const int32_t generic = elem.value.integer;
    if (generic >= 0 && size_t(generic) < std::size(generic_trap_names))
        ns_print(o_, " %s", generic_trap_names[generic]);
    else
        ns_print(o_, " gt=%d", generic);
    if (!expect(r, elem, BE_INT, "[specific-trap!=INT]")) return;
    if (generic == 6)
        ns_print(o_, " s=%d", elem.value.integer);
    else if (elem.value.integer != 0)
        ns_print(o_, "[specific-trap(%d)!=0]", elem.value.integer);
    ns_print(o_, " ");
    if (!expect(r, elem, BE_UNS, "[time-stamp!=TIMETICKS]")) return;
    if (ber_print(elem) < 0) return;
    snmp_varbind_print(r, TRAP);
}

// Every PDU but the SNMPv1 trap: request-id, error-status, error-index
// (non-repeaters and max-repetitions in GetBulk), variable bindings.
void snmp_decoder::request(ber_reader& r, uint16_t id) {
    ber_element elem;
    if (!expect(r, elem, BE_INT, "[reqId!=INT]")) return;
    if (verbose()) ns_print(o_, "R=%d ", elem.value.integer);
    if (!expect(r, elem, BE_INT, "[errorStatus!=INT]")) return;
    const bool response = id == GET_RESPONSE, bulk = id == GET_BULK;
    const int32_t status = elem.value.integer;
    if (bulk)
        ns_print(o_, " N=%d", status);
    else if (status != 0)
        ns_print(o_, response ? " %s" : "[errorStatus(%s)!=0]", error_status_text(status));
    if (!expect(r, elem, BE_INT, "[errorIndex!=INT]")) return;
    const int32_t index = elem.value.integer;
    if (bulk) {
        ns_print(o_, " M=%d", index);
    } else if (!response) {
        if (index != 0) ns_print(o_, "[errorIndex(%d)!=0]", index);
    } else if (index != 0) {
        if (status != 0)
            ns_print(o_, "@%d", index);
        else
            ns_print(o_, "[errorIndex(%d) w/o errorStatus]", index);
    } else if (status != 0) {
        ns_print(o_, "[errorIndex==0]");
    }
    snmp_varbind_print(r, id);
}

void snmp_decoder::snmp_varbind_print(ber_reader& r, uint16_t id) {
    ber_element elem;
    if (!expect(r, elem, BE_SEQ, "[!SEQ of varbind]")) return;
    if (!r.empty()) ns_print(o_, "[%d extra after SEQ of varbind]", int(r.remaining()));
    // Requests carry NULL values (RFC 3416 section 4.2.1).
    const bool null_values = id == GET_REQUEST || id == GET_NEXT_REQUEST || id == GET_BULK;
    ber_reader list(elem.tlv);
    while (!list.empty()) {
        ns_print(o_, " ");
        if (!expect(list, elem, BE_SEQ, "[!varbind]")) return;
        ber_reader binding(elem.tlv);
        if (!expect(binding, elem, BE_OID, "[objName!=OID]")) return;
        if (ber_print(elem) < 0) return;
        if (!null_values) ns_print(o_, "=");
        if (ber_parse(binding, elem) < 0) return;
        if (elem.type == BE_NULL) continue;
        if (null_values) ns_print(o_, "[objVal!=NULL]");
        if (ber_print(elem) < 0) return;
    }
}

}  // namespace

void snmp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    snmp_decoder(o).message(p, length);
}

}  // namespace netsift
