#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ber_builders.h"
#include "decode.h"
#include "decoders/application/application.h"
#include "decoders/transport/transport.h"
#include "tcp_builders.h"

namespace netsift {
namespace {

using support::builder;
using support::bytes;
using support::decode_session;

using namespace support::ber;

const bytes sys_descr = oid({1, 3, 6, 1, 2, 1, 1, 1, 0});
const bytes sys_uptime = oid({1, 3, 6, 1, 2, 1, 1, 3, 0});
const bytes if_index_2 = oid({1, 3, 6, 1, 2, 1, 2, 2, 1, 1, 2});
const bytes snmp_trap_oid = oid({1, 3, 6, 1, 6, 3, 1, 1, 4, 1, 0});
const bytes link_up = oid({1, 3, 6, 1, 6, 3, 1, 1, 5, 4});
const bytes net_snmp_agent = oid({1, 3, 6, 1, 4, 1, 8072, 3, 2, 10});

// The request of the classic example: 28 bytes of PDU for sysDescr.0.
const bytes get_sys_descr = pdu(0, 0x12345678, 0, 0, varbinds({varbind(sys_descr, null_value)}));

bytes v1_trap(int64_t generic, int64_t specific) {
    return tlv(0xa4,
               cat({net_snmp_agent, ip_address(192, 0, 2, 1), integer(generic), integer(specific),
                    application(3, 12345), varbinds({varbind(if_index_2, integer(2))})}));
}

std::string snmp_text(decode_session& s, const bytes& message, size_t caplen = size_t(-1)) {
    return s.run(
        message,
        [](dissector_options* o, const uint8_t* p, unsigned length) { snmp_print(o, p, length); },
        caplen);
}
std::string snmp_text(const bytes& message, int verbosity = 0, int numeric = 0) {
    decode_session s;
    s.opts.verbosity = verbosity;
    s.opts.numeric = numeric;
    return snmp_text(s, message);
}

struct message_row {
    const char* what;
    bytes message;
    std::string brief;    // at -v 0
    std::string verbose;  // at -v
};

void check_rows(const std::vector<message_row>& rows) {
    for (const message_row& r : rows) {
        EXPECT_EQ(snmp_text(r.message, 0), r.brief) << r.what;
        EXPECT_EQ(snmp_text(r.message, 1), r.verbose) << r.what << " at -v";
        // Nothing more is shown at -vv.
        EXPECT_EQ(snmp_text(r.message, 2), r.verbose) << r.what << " at -vv";
    }
}

TEST(SnmpV1, EachPduType) {
    const bytes get_next = pdu(
        1, 7, 0, 0, varbinds({varbind(sys_descr, null_value), varbind(sys_uptime, null_value)}));
    const bytes response =
        pdu(2, 7, 0, 0, varbinds({varbind(sys_descr, octets("Linux router 6.1"))}));
    const bytes set = pdu(3, 8, 0, 0, varbinds({varbind(if_index_2, integer(-5))}));
    const std::vector<message_row> rows = {
        {"GetRequest, default community", community_message(0, "public", get_sys_descr),
         " GetRequest(28)  system.sysDescr.0",
         " { SNMPv1 { GetRequest(28) R=305419896  system.sysDescr.0 } } "},
        {"GetRequest, other community", community_message(0, "s3cret", get_sys_descr),
         " C=s3cret GetRequest(28)  system.sysDescr.0",
         " { SNMPv1 C=s3cret { GetRequest(28) R=305419896  system.sysDescr.0 } } "},
        {"GetNextRequest of two objects", community_message(0, "public", get_next),
         " GetNextRequest(39)  system.sysDescr.0 system.sysUpTime.0",
         " { SNMPv1 { GetNextRequest(39) R=7  system.sysDescr.0 system.sysUpTime.0 } } "},
        {"GetResponse", community_message(0, "public", response),
         " GetResponse(41)  system.sysDescr.0=\"Linux router 6.1\"",
         " { SNMPv1 { GetResponse(41) R=7  system.sysDescr.0=\"Linux router 6.1\" } } "},
        {"SetRequest", community_message(0, "private", set),
         " C=private SetRequest(28)  interfaces.ifTable.ifEntry.ifIndex.2=-5",
         " { SNMPv1 C=private { SetRequest(28) R=8  interfaces.ifTable.ifEntry.ifIndex.2=-5 } } "},
        {"Trap, generic linkDown", community_message(0, "public", v1_trap(2, 0)),
         " Trap(47)  E:8072.3.2.10 192.0.2.1 linkDown 12345 "
         "interfaces.ifTable.ifEntry.ifIndex.2=2",
         " { SNMPv1 { Trap(47)  E:8072.3.2.10 192.0.2.1 linkDown 12345 "
         "interfaces.ifTable.ifEntry.ifIndex.2=2 } } "},
        {"Trap, enterprise specific", community_message(0, "public", v1_trap(6, 17)),
         " Trap(47)  E:8072.3.2.10 192.0.2.1 enterpriseSpecific s=17 12345 "
         "interfaces.ifTable.ifEntry.ifIndex.2=2",
         " { SNMPv1 { Trap(47)  E:8072.3.2.10 192.0.2.1 enterpriseSpecific s=17 12345 "
         "interfaces.ifTable.ifEntry.ifIndex.2=2 } } "},
        {"Trap, unknown generic and a stray specific code",
         community_message(0, "public", v1_trap(9, 3)),
         " Trap(47)  E:8072.3.2.10 192.0.2.1 gt=9[specific-trap(3)!=0] 12345 "
         "interfaces.ifTable.ifEntry.ifIndex.2=2",
         " { SNMPv1 { Trap(47)  E:8072.3.2.10 192.0.2.1 gt=9[specific-trap(3)!=0] 12345 "
         "interfaces.ifTable.ifEntry.ifIndex.2=2 } } "},
        {"GetBulk is not SNMPv1", community_message(0, "public", pdu(5, 1, 0, 10, varbinds({}))),
         " GetBulk(11) [v2 PDU in v1 message]", " { SNMPv1 { GetBulk(11) [v2 PDU in v1 message]} "},
        {"Report is not SNMPv1", community_message(0, "public", pdu(8, 1, 0, 0, varbinds({}))),
         " Report(11) [v2 PDU in v1 message]", " { SNMPv1 { Report(11) [v2 PDU in v1 message]} "},
    };
    check_rows(rows);
}

TEST(SnmpV2c, EachPduType) {
    const bytes notification =
        varbinds({varbind(sys_uptime, application(3, 100)), varbind(snmp_trap_oid, link_up)});
    const bytes exceptions =
        varbinds({varbind(sys_descr, {0x80, 0x00}), varbind(sys_uptime, {0x81, 0x00}),
                  varbind(if_index_2, {0x82, 0x00})});
    const std::vector<message_row> rows = {
        {"GetRequest", community_message(1, "public", get_sys_descr),
         " GetRequest(28)  system.sysDescr.0",
         " { SNMPv2c { GetRequest(28) R=305419896  system.sysDescr.0 } } "},
        {"GetBulk: non-repeaters and max-repetitions",
         community_message(
             1, "public",
             pdu(5, 99, 1, 10, varbinds({varbind(oid({1, 3, 6, 1, 2, 1, 2}), null_value)}))),
         " GetBulk(23)  N=1 M=10 interfaces",
         " { SNMPv2c { GetBulk(23) R=99  N=1 M=10 interfaces } } "},
        {"GetResponse with the exception values",
         community_message(1, "public", pdu(2, 5, 0, 0, exceptions)),
         " GetResponse(55)  system.sysDescr.0=[noSuchObject] system.sysUpTime.0=[noSuchInstance] "
         "interfaces.ifTable.ifEntry.ifIndex.2=[endOfMibView]",
         " { SNMPv2c { GetResponse(55) R=5  system.sysDescr.0=[noSuchObject] "
         "system.sysUpTime.0=[noSuchInstance] interfaces.ifTable.ifEntry.ifIndex.2=[endOfMibView] "
         "} } "},
        {"Inform", community_message(1, "public", pdu(6, 3, 0, 0, notification)),
         " Inform(51)  system.sysUpTime.0=100 S:1.1.4.1.0=S:1.1.5.4",
         " { SNMPv2c { Inform(51) R=3  system.sysUpTime.0=100 S:1.1.4.1.0=S:1.1.5.4 } } "},
        {"V2Trap", community_message(1, "traps", pdu(7, 4, 0, 0, notification)),
         " C=traps V2Trap(51)  system.sysUpTime.0=100 S:1.1.4.1.0=S:1.1.5.4",
         " { SNMPv2c C=traps { V2Trap(51) R=4  system.sysUpTime.0=100 S:1.1.4.1.0=S:1.1.5.4 } } "},
        {"Report", community_message(1, "public", pdu(8, 6, 0, 0, varbinds({}))), " Report(11) ",
         " { SNMPv2c { Report(11) R=6  } } "},
        {"SetRequest",
         community_message(1, "public",
                           pdu(3, 8, 0, 0, varbinds({varbind(sys_descr, octets("x"))}))),
         " SetRequest(26)  system.sysDescr.0=\"x\"",
         " { SNMPv2c { SetRequest(26) R=8  system.sysDescr.0=\"x\" } } "},
        {"a v1 Trap in a v2c message", community_message(1, "public", v1_trap(2, 0)),
         " Trap(47) [v1 PDU in v2 message]", " { SNMPv2c { Trap(47) [v1 PDU in v2 message]} "},
    };
    check_rows(rows);
}

TEST(SnmpErrorStatus, ResponsesAndRequests) {
    struct row {
        const char* what;
        uint8_t id;
        int64_t status, index;
        std::string expected;  // between the PDU name and the bindings
    };
    const row rows[] = {
        {"response: noSuchName at 1", 2, 2, 1, " noSuchName@1"},
        {"response: the last named status", 2, 18, 3, " inconsistentName@3"},
        {"response: a status past the names", 2, 19, 1, " err=19@1"},
        {"response: index without status", 2, 0, 4, "[errorIndex(4) w/o errorStatus]"},
        {"response: status without index", 2, 5, 0, " genErr[errorIndex==0]"},
        {"request with a status and an index", 0, 1, 2,
         "[errorStatus(tooBig)!=0][errorIndex(2)!=0]"},
        {"inform with a status", 6, 3, 0, "[errorStatus(badValue)!=0]"},
        {"GetBulk: a negative max-repetitions", 5, 0, -1, " N=0 M=-1"},
    };
    for (const row& r : rows) {
        const bytes message =
            community_message(1, "public", pdu(r.id, 1, r.status, r.index, varbinds({})));
        const std::string out = snmp_text(message);
        const size_t name_end = out.find(") ");
        ASSERT_NE(name_end, std::string::npos) << r.what;
        EXPECT_EQ(out.substr(name_end + 2), r.expected) << r.what;
    }
}

TEST(SnmpV3, HeaderUsmAndScopedPdu) {
    v3_fields discovery;
    discovery.engine = {};
    discovery.boots = discovery.time = 0;
    discovery.user = "";
    const bytes empty_get = pdu(0, 1, 0, 0, varbinds({}));
    v3_fields auth;
    auth.flags = {0x05};
    auth.auth = bytes(12, 0xaa);
    const bytes counter_report =
        pdu(8, 1, 0, 0,
            varbinds({varbind(oid({1, 3, 6, 1, 6, 3, 15, 1, 1, 4, 0}), application(1, 5))}));
    v3_fields encrypted;
    encrypted.flags = {0x07};
    encrypted.auth = bytes(12, 0xaa);
    encrypted.priv = {0, 0, 0, 1, 0, 0, 0, 2};
    const bytes ciphertext = tlv(0x04, {0x8f, 0x03, 0x5c, 0x00, 0xe1, 0x77});
    const std::vector<message_row> rows = {
        {"engine discovery", v3_message(discovery, scoped({}, "", empty_get)),
         " F=r U= E=  C= GetRequest(11) ",
         " { SNMPv3 { F=r } { USM B=0 T=0 U= } { ScopedPDU E=  C= { GetRequest(11) R=1  } } } "},
        {"report of an unknown engine",
         v3_message(v3_fields{}, scoped(v3_fields{}.engine, "", counter_report)),
         " F=r U=alice E= 0x800x000x1F0x880x04 C= Report(28)  "
         "S:snmpUsmMIB.usmMIBObjects.usmStats.usmStatsUnknownEngineIDs.0=5",
         " { SNMPv3 { F=r } { USM B=2 T=300 U=alice } { ScopedPDU E= 0x800x000x1F0x880x04 C= { "
         "Report(28) R=1  S:snmpUsmMIB.usmMIBObjects.usmStats.usmStatsUnknownEngineIDs.0=5 } } } "},
        {"authenticated request in a named context",
         v3_message(auth, scoped(auth.engine, "bridge1", get_sys_descr)),
         " F=ar U=alice E= 0x800x000x1F0x880x04 C=bridge1 GetRequest(28)  system.sysDescr.0",
         " { SNMPv3 { F=ar } { USM B=2 T=300 U=alice } { ScopedPDU E= 0x800x000x1F0x880x04 "
         "C=bridge1 { GetRequest(28) R=305419896  system.sysDescr.0 } } } "},
        {"encrypted scoped PDU shows as its octets", v3_message(encrypted, ciphertext),
         " F=apr U=alice [!scoped PDU]8f_03_5c_00_e1_77",
         " { SNMPv3 { F=apr } { USM B=2 T=300 U=alice } { ScopedPDU [!scoped "
         "PDU]8f_03_5c_00_e1_77} "
         "} "},
    };
    check_rows(rows);
}

TEST(SnmpV3, HeaderAndUsmErrors) {
    auto with = [](auto change) {
        v3_fields f;
        change(f);
        return v3_message(f, scoped({}, "", pdu(0, 1, 0, 0, varbinds({}))));
    };
    const std::string tail = "E=  C= GetRequest(11) ";
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"flags of two bytes", with([](v3_fields& f) {
             f.flags = {4, 0};
         }),
         " [msgFlags size 2]"},
        {"privacy without authentication", with([](v3_fields& f) { f.flags = {0x02}; }),
         " [msgFlags=0x02]"},
        {"reserved flag bits", with([](v3_fields& f) { f.flags = {0x0c}; }), " [msgFlags=0x0C]"},
        {"another security model", with([](v3_fields& f) { f.model = 2; }),
         " F=r [security model 2]"},
        {"a long engine id is not shown", with([](v3_fields& f) { f.engine = bytes(32, 0x41); }),
         " F=r U=alice " + tail},
        {"a user name with control bytes is escaped",
         with([](v3_fields& f) { f.user = std::string("a\x1b[2Jb", 6); }),
         " F=r U=a^[[2Jb " + tail},
        {"global data that is not a SEQUENCE", seq({integer(3), integer(1)}), " [!message]1"},
        {"msgID that is not an INTEGER", seq({integer(3), seq({octets("x")})}),
         " [msgID!=INT]\"x\""},
        {"extra data after the security model",
         seq({integer(3), seq({integer(1), integer(1500), tlv(0x04, {0}), integer(3), null_value}),
              usm_parameters(v3_fields{}), scoped({}, "", pdu(0, 1, 0, 0, varbinds({})))}),
         " F= [2 extra after message SEQ]U=alice " + tail},
        // A broken USM ends only the security parameters.
        {"USM parameters that are not a SEQUENCE",
         seq({integer(3), seq({integer(1), integer(1500), tlv(0x04, {4}), integer(3)}),
              tlv(0x04, integer(5)), scoped({}, "", pdu(0, 1, 0, 0, varbinds({})))}),
         " F=r [!usm]5" + tail},
        {"USM boots that are not an INTEGER",
         seq({integer(3), seq({integer(1), integer(1500), tlv(0x04, {4}), integer(3)}),
              tlv(0x04, seq({octets(""), octets("b")})),
              scoped({}, "", pdu(0, 1, 0, 0, varbinds({})))}),
         " F=r [msgAuthoritativeEngineBoots!=INT]\"b\"" + tail},
        {"security parameters that are not an OCTET STRING",
         seq({integer(3), seq({integer(1), integer(1500), tlv(0x04, {4}), integer(3)}),
              integer(7)}),
         " F=r [msgSecurityParameters!=STR]7"},
        {"context engine that is not an OCTET STRING", v3_message(v3_fields{}, seq({integer(1)})),
         " F=r U=alice [contextEngineID!=STR]1"},
    };
    for (const row& r : rows) EXPECT_EQ(snmp_text(r.message), r.expected) << r.what;
}

// Values of every BER type in a GetResponse binding for sysDescr.0.
TEST(SnmpValues, EveryTypeAndLengthForm) {
    struct row {
        const char* what;
        bytes value;
        std::string expected;  // after "system.sysDescr.0="
    };
    bytes nested = seq({integer(1)});
    for (int i = 0; i < 40; i++) nested = seq({nested});
    const row rows[] = {
        {"INTEGER 0", integer(0), "0"},
        {"INTEGER -1", integer(-1), "-1"},
        {"INTEGER 128 takes two bytes", integer(128), "128"},
        {"INTEGER -129", integer(-129), "-129"},
        {"INTEGER largest", integer(2147483647), "2147483647"},
        {"INTEGER smallest", integer(-2147483648LL), "-2147483648"},
        {"INTEGER of no bytes is 0", {0x02, 0x00}, "0"},
        {"INTEGER longer than 32 bits keeps the low bits", {0x02, 0x05, 1, 0, 0, 0, 7}, "7"},
        {"OCTET STRING printable", octets("eth0 uplink"), "\"eth0 uplink\""},
        {"OCTET STRING empty", octets(""), "\"\""},
        {"OCTET STRING with a control byte in hex", tlv(0x04, {0x41, 0x00}), "41_00"},
        {"OCTET STRING MAC address", tlv(0x04, {0x00, 0x1b, 0x21, 0xff, 0x80, 0x0a}),
         "00_1b_21_ff_80_0a"},
        {"NULL", null_value, ""},
        {"OBJECT IDENTIFIER", oid({1, 3, 6, 1, 4, 1, 9, 1, 1}), "E:cisco.1.1"},
        {"IpAddress", ip_address(10, 0, 0, 254), "10.0.0.254"},
        {"IpAddress of 3 bytes", tlv(0x40, {10, 0, 1}), "[inetaddr len!=4]10.0.1"},
        {"Counter32 largest", application(1, 4294967295u), "4294967295"},
        {"Gauge32", application(2, 1000000000), "1000000000"},
        {"TimeTicks", application(3, 8640000), "8640000"},
        {"Opaque", tlv(0x44, {0x9f, 0x78, 0x04}), "[P/A/Opaque]_9f_78_04"},
        {"application tag 5", tlv(0x45, {1}), "[P/A/C-5]_01"},
        {"Counter64 of 2^32", application(6, 4294967296ull), "4294967296"},
        {"Counter64 largest", application(6, 18446744073709551615ull), "18446744073709551615"},
        {"noSuchObject", {0x80, 0x00}, "[noSuchObject]"},
        {"noSuchInstance", {0x81, 0x00}, "[noSuchInstance]"},
        {"endOfMibView", {0x82, 0x00}, "[endOfMibView]"},
        {"primitive context tag 3", {0x83, 0x00}, "[BE_ANY!?]"},
        {"BOOLEAN", {0x01, 0x01, 0xff}, "[P/U/Boolean]_ff"},
        {"universal tag 20", {0x14, 0x00}, "[id?P/x/20]"},
        {"constructed SET", {0x31, 0x03, 0x02, 0x01, 0x05}, "C/U/Set_02_01_05"},
        {"constructed application tag", {0x60, 0x01, 0x07}, "C/x/IpAddress_07"},
        {"private primitive", {0xc0, 0x01, 0xaa}, "[P/x/P-0]_aa"},
        {"private constructed", {0xe0, 0x01, 0xaa}, "C/x/P-0_aa"},
        {"private tag 1", {0xc1, 0x00}, "[id?P/x/1]"},
        {"constructed context tag 9", {0xa9, 0x00}, "[id?C/x/9]"},
        {"nested SEQUENCE: shown, not entered", seq({integer(1)}), "Seq(3)"},
        {"nesting deeper than any message", nested,
         "Seq(" + std::to_string(nested.size() - 2) + ")"},
        {"INTEGER in the high-tag-number form", {0x1f, 0x02, 0x01, 0x07}, "7"},
        {"high tag number past 255 keeps 8 bits", {0x1f, 0x82, 0x02, 0x01, 0x07}, "7"},
        {"high application tag 130", {0x5f, 0x81, 0x02, 0x00}, "[id?P/x/130]"},
        {"length in one long-form octet", {0x02, 0x81, 0x01, 0x2a}, "42"},
        {"length in two long-form octets", {0x04, 0x82, 0x00, 0x02, 'o', 'k'}, "\"ok\""},
        {"length in four long-form octets", {0x02, 0x84, 0, 0, 0, 1, 9}, "9"},
        {"indefinite length reads as 0", {0x04, 0x80}, "\"\""},
    };
    for (const row& r : rows) {
        const bytes message = community_message(
            1, "public", pdu(2, 1, 0, 0, varbinds({varbind(sys_descr, r.value)})));
        const std::string out = snmp_text(message);
        const size_t at = out.find("system.sysDescr.0=");
        ASSERT_NE(at, std::string::npos) << r.what << ": " << out;
        EXPECT_EQ(out.substr(at + 18), r.expected) << r.what;
    }
}

TEST(SnmpOids, NamesAbbreviationsAndNumbers) {
    struct row {
        const char* what;
        bytes name;
        int numeric;
        std::string expected;
    };
    const row rows[] = {
        {"MIB-II below the empty abbreviation", sys_uptime, 0, "system.sysUpTime.0"},
        {"-n: numbers with a leading dot", sys_uptime, 1, ".1.3.6.1.2.1.1.3.0"},
        {"-n: enterprise", oid({1, 3, 6, 1, 4, 1, 9, 1, 1}), 1, ".1.3.6.1.4.1.9.1.1"},
        {"enterprise by name", oid({1, 3, 6, 1, 4, 1, 2, 6}), 0, "E:ibm.6"},
        {"enterprise beyond the tree", oid({1, 3, 6, 1, 4, 1, 8072}), 0, "E:8072"},
        {"experimental has no names below it", oid({1, 3, 6, 1, 3, 1, 2}), 0, "X:1.2"},
        {"SNMPv3 module", oid({1, 3, 6, 1, 6, 3, 10, 2, 1, 1, 0}), 0,
         "S:snmpFrameworkMIB.snmpFrameworkMIBObjects.snmpEngine.snmpEngineID.0"},
        {"named from the root", oid({1, 3, 6, 1, 5, 7}), 0, ".iso.org.dod.internet.security.7"},
        {"names stop at the first unknown arc", oid({1, 3, 6, 1, 2, 1, 99, 1}), 0, "99.1"},
        {"table entry", oid({1, 3, 6, 1, 2, 1, 4, 21, 1, 7, 10, 0, 0, 0}), 0,
         "ip.ipRoutingTable.ipRouteEntry.ipRouteNextHop.10.0.0.0"},
        {"first arc 2", oid({2, 999, 3}), 0, ".2.999.3"},
        {"first arc 0", oid({0, 0}), 0, ".0.0"},
        {"two bytes are never abbreviated", tlv(0x06, {0x2b, 0x06}), 0, ".iso.org.dod"},
        {"exactly the MIB-II prefix", tlv(0x06, {0x2b, 6, 1, 2, 1}), 0, ""},
        // The prefix is matched only against the OID's own bytes.
        {"a prefix longer than the OID", tlv(0x06, {0x2b, 6, 1}), 0, ".iso.org.dod.internet"},
        {"a last sub-identifier without its end", tlv(0x06, {0x2b, 6, 0x81}), 0, ".iso.org.dod"},
        {"sub-identifier of 32 bits", oid({1, 3, 4294967295u}), 0, ".iso.org.4294967295"},
        {"sub-identifier wider than 32 bits", oid({1, 3, 68719476736ull}), 0,
         ".iso.org.68719476736"},
        {"sub-identifier wider than 64 bits",
         tlv(0x06, {0x2b, 0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), 0,
         ".iso.org[oid overflow]"},
    };
    for (const row& r : rows) {
        const bytes message = community_message(
            1, "public", pdu(2, 1, 0, 0, varbinds({varbind(r.name, null_value)})));
        const std::string out = snmp_text(message, 0, r.numeric);
        const size_t at = out.find(")  ");
        ASSERT_NE(at, std::string::npos) << r.what << ": " << out;
        std::string name = out.substr(at + 3);
        // A binding ends in "="; after the overflow remark the message stops.
        if (!name.empty() && name.back() == '=') name.pop_back();
        EXPECT_EQ(name, r.expected) << r.what;
    }
}

// Messages that break the structure: each remark ends the message.
TEST(SnmpStructure, RemarksEndTheMessage) {
    const bytes get = get_sys_descr;
    struct row {
        const char* what;
        bytes message;
        std::string expected;
        std::string verbose = "";  // at -v, when it differs
    };
    const row rows[] = {
        {"empty datagram", {}, " [nothing to parse]"},
        {"not a SEQUENCE", integer(5), " [!init SEQ]5"},
        {"extra bytes after the message", cat({community_message(0, "public", get), {0, 0, 0}}),
         " [3 extra after iSEQ]GetRequest(28)  system.sysDescr.0"},
        {"version not an INTEGER", seq({octets("1")}), " [version!=INT]\"1\""},
        {"version 2", seq({integer(2), octets("public"), get}), " [version = 2]", " [version = 2]"},
        {"version -1", seq({integer(-1)}), " [version = -1]", " [version = -1]"},
        {"community not an OCTET STRING", seq({integer(0), integer(9), get}), " [comm!=STR]9",
         " { SNMPv1 [comm!=STR]9} "},
        {"community with a NUL is escaped", community_message(0, std::string("a\0b", 3), get),
         " C=a^@b GetRequest(28)  system.sysDescr.0"},
        {"no PDU", seq({integer(0), octets("public"), integer(1)}), " [no PDU]1",
         " { SNMPv1 [no PDU]1} "},
        {"extra after the PDU", seq({integer(0), octets("public"), get, null_value}),
         " [2 extra after PDU]GetRequest(28)  system.sysDescr.0"},
        {"request id not an INTEGER", community_message(0, "public", tlv(0xa0, cat({null_value}))),
         " GetRequest(2) [reqId!=INT]", " { SNMPv1 { GetRequest(2) [reqId!=INT] } } "},
        {"bindings not a SEQUENCE",
         community_message(0, "public",
                           tlv(0xa0, cat({integer(1), integer(0), integer(0), integer(4)}))),
         " GetRequest(12) [!SEQ of varbind]4"},
        {"extra after the bindings",
         community_message(
             0, "public",
             tlv(0xa0, cat({integer(1), integer(0), integer(0), varbinds({}), null_value}))),
         " GetRequest(13) [2 extra after SEQ of varbind]"},
        {"binding not a SEQUENCE",
         community_message(0, "public", pdu(0, 1, 0, 0, varbinds({integer(3)}))),
         " GetRequest(14)  [!varbind]3"},
        {"binding name not an OID",
         community_message(0, "public",
                           pdu(0, 1, 0, 0, varbinds({varbind(integer(3), null_value)}))),
         " GetRequest(18)  [objName!=OID]3"},
        {"request value not NULL",
         community_message(0, "public",
                           pdu(0, 1, 0, 0, varbinds({varbind(sys_descr, integer(1))}))),
         " GetRequest(26)  system.sysDescr.0[objVal!=NULL]1"},
        {"binding without a value",
         community_message(0, "public", pdu(2, 1, 0, 0, varbinds({seq({sys_descr})}))),
         " GetResponse(23)  system.sysDescr.0=[nothing to parse]"},
        {"trap enterprise not an OID", community_message(0, "public", tlv(0xa4, integer(1))),
         " Trap(3)  [enterprise!=OID]1"},
        {"trap agent not an IpAddress",
         community_message(0, "public", tlv(0xa4, cat({net_snmp_agent, octets("h")}))),
         " Trap(15)  E:8072.3.2.10 [agent-addr!=INETADDR]\"h\""},
        {"trap time stamp not TimeTicks",
         community_message(0, "public",
                           tlv(0xa4, cat({net_snmp_agent, ip_address(1, 2, 3, 4), integer(0),
                                          integer(0), integer(5)}))),
         " Trap(27)  E:8072.3.2.10 1.2.3.4 coldStart [time-stamp!=TIMETICKS]5"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(snmp_text(r.message), r.expected) << r.what;
        if (!r.verbose.empty()) {
            EXPECT_EQ(snmp_text(r.message, 1), r.verbose) << r.what << " -v";
        }
    }
}

// Lengths and tags that cannot be right; no read goes past the capture,
// which each run's exact-size buffer lets the sanitizer check.
TEST(SnmpStructure, BadLengthsAndTags) {
    struct row {
        const char* what;
        bytes message;
        std::string expected;
    };
    const row rows[] = {
        {"length past the datagram", {0x30, 0x10, 0x02, 0x01, 0x00}, " [len3<asnlen16]"},
        {"long form with too few octets", {0x30, 0x84, 0x00, 0x10}, " [asnlen? 2<4]"},
        {"long form of 127 octets", {0x30, 0xff, 0x00}, " [asnlen? 1<127]"},
        // The value does not fit 32 bits: held as the largest length.
        {"long form wider than 32 bits",
         {0x30, 0x85, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00},
         " [len1<asnlen4294967295]"},
        {"long form of four octets past the datagram",
         {0x30, 0x84, 0xff, 0xff, 0xff, 0xff, 0x00},
         " [len1<asnlen4294967295]"},
        {"no length octet", {0x30}, " [no asnlen]"},
        {"high tag without its last octet", {0x1f, 0x81, 0x82}, " [Xtagfield?]"},
        {"inner length past the SEQUENCE", {0x30, 0x03, 0x02, 0x05, 0x00}, " [len1<asnlen5]"},
        {"inner length past the SEQUENCE, bytes follow",
         {0x30, 0x03, 0x02, 0x02, 0x00, 0x00, 0x00},
         " [2 extra after iSEQ][len1<asnlen2]"},
    };
    for (const row& r : rows) EXPECT_EQ(snmp_text(r.message), r.expected) << r.what;
}

// Every prefix of good messages, copied into a buffer of exactly that size:
// the text is what the whole message shows up to that point, then "[|snmp]",
// and nothing after it (not even the closing braces of -v).
TEST(SnmpTruncation, EveryPrefixOfEachVersion) {
    v3_fields auth;
    auth.flags = {0x05};
    auth.auth = bytes(12, 0xaa);
    v3_fields encrypted = auth;
    encrypted.flags = {0x07};
    encrypted.priv = {0, 0, 0, 1};
    const bytes response =
        pdu(2, 7, 2, 1,
            varbinds({varbind(sys_descr, octets("Linux")), varbind(sys_uptime, application(3, 100)),
                      varbind(if_index_2, application(6, 1ull << 40)),
                      varbind(oid({1, 3, 6, 1, 4, 1, 9, 1}), ip_address(10, 1, 2, 3)),
                      varbind(sys_uptime, {0x81, 0x00})}));
    const bytes messages[] = {
        community_message(0, "public", get_sys_descr),
        community_message(0, "community", response),
        community_message(0, "public", v1_trap(6, 3)),
        community_message(1, "public",
                          pdu(5, 9, 0, 20, varbinds({varbind(sys_uptime, null_value)}))),
        v3_message(auth, scoped(auth.engine, "ctx", response)),
        v3_message(encrypted, tlv(0x04, {0x8f, 0x03, 0x5c, 0x00})),
    };
    for (int verbosity = 0; verbosity <= 1; verbosity++) {
        for (const bytes& m : messages) {
            decode_session s;
            s.opts.verbosity = verbosity;
            const std::string whole = snmp_text(s, m);
            ASSERT_EQ(whole.find("[|snmp]"), std::string::npos) << whole;
            for (size_t cut = 0; cut < m.size(); cut++) {
                const std::string out = snmp_text(s, m, cut);
                const std::string marker = "[|snmp]";
                ASSERT_GE(out.size(), marker.size()) << cut << ": " << out;
                ASSERT_EQ(out.substr(out.size() - marker.size()), marker) << cut << ": " << out;
                const std::string before = out.substr(0, out.size() - marker.size());
                EXPECT_EQ(whole.substr(0, before.size()), before) << "cut at " << cut;
            }
        }
    }
}

// The UDP rows that lead here: either port 161 or 162, and -T snmp on any.
TEST(SnmpUdp, PortsAndForcedType) {
    const bytes message = community_message(0, "public", get_sys_descr);
    struct row {
        const char* what;
        uint16_t sport, dport;
        int packet_type;
        int quiet;
        std::string expected;
    };
    // The session prints numbers (-n), OIDs included.
    const std::string get = " GetRequest(28)  .1.3.6.1.2.1.1.1.0";
    const row rows[] = {
        {"to the agent", 40000, 161, 0, 0, "192.0.2.1.40000 > 192.0.2.2.161: " + get},
        {"from the agent", 161, 40000, 0, 0, "192.0.2.1.161 > 192.0.2.2.40000: " + get},
        {"to the trap port", 40000, 162, 0, 0, "192.0.2.1.40000 > 192.0.2.2.162: " + get},
        {"forced on another port", 40000, 5000, PT_SNMP, 0,
         "192.0.2.1.40000 > 192.0.2.2.5000: " + get},
        {"-q skips the port table", 40000, 161, 0, 1,
         "192.0.2.1.40000 > 192.0.2.2.161: UDP, length 43"},
    };
    for (const row& r : rows) {
        decode_session s;
        s.opts.packet_type = r.packet_type;
        s.opts.quiet = r.quiet;
        const bytes packet = support::ip_udp("192.0.2.1", "192.0.2.2", r.sport, r.dport, message);
        EXPECT_EQ(support::transport_text(s, udp_print, packet), r.expected) << r.what;
    }
}

}  // namespace
}  // namespace netsift
