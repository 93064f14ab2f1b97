// SNMP recorded from Net-SNMP's agent, trap receiver and tools
// (scripts/record-snmp): every version, every PDU the tools send, errors and
// the v3 security levels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "decode.h"
#include "decoders/application/application.h"
#include "savefile_readback.h"

namespace netsift {
namespace {

using support::bytes;
using support::decode_session;

std::string capture_path() {
    std::string here = __FILE__;
    return here.substr(0, here.rfind("/unit/")) + "/data/snmp_netsnmp.pcap";
}

// The UDP payload of an Ethernet/IPv4/UDP frame.
bytes udp_payload(const bytes& frame) {
    const size_t ip = 14, ihl = size_t(frame.at(ip) & 0x0f) * 4;
    return bytes(frame.begin() + long(ip + ihl + 8), frame.end());
}

struct decoded {
    uint16_t source_port;
    std::string brief;    // -v 0, with names
    std::string verbose;  // -v, with names
};

std::vector<decoded> decode_capture() {
    const support::read_back file = support::read_savefile(capture_path());
    std::vector<decoded> out;
    for (const support::read_record& rec : file.records) {
        const bytes payload = udp_payload(rec.data);
        decoded d;
        const size_t udp = 14 + size_t(rec.data.at(14) & 0x0f) * 4;
        d.source_port = uint16_t(rec.data.at(udp) << 8 | rec.data.at(udp + 1));
        for (int verbosity : {0, 1}) {
            decode_session s;
            s.opts.numeric = 0;
            s.opts.verbosity = verbosity;
            (verbosity ? d.verbose : d.brief) =
                s.run(payload, [](dissector_options* o, const uint8_t* p, unsigned length) {
                    snmp_print(o, p, length);
                });
        }
        out.push_back(d);
    }
    return out;
}

bool has(const std::vector<decoded>& all, const std::string& text) {
    for (const decoded& d : all)
        if (d.brief.find(text) != std::string::npos) return true;
    return false;
}

TEST(SnmpRealTraffic, EveryMessageDecodesCleanly) {
    const std::vector<decoded> all = decode_capture();
    ASSERT_GT(all.size(), 150u);
    for (const decoded& d : all) {
        // Encrypted exactly when the privacy flag is set.
        const bool privacy = d.brief.find(" F=ap") == 0;
        EXPECT_EQ(d.brief.find("[!scoped PDU]") != std::string::npos, privacy) << d.brief;
        // No other remark but the exception values.
        std::string rest = d.brief;
        for (const char* allowed : {"[!scoped PDU]", "[noSuchObject]", "[noSuchInstance]"})
            for (size_t at; (at = rest.find(allowed)) != std::string::npos;)
                rest.erase(at, std::string(allowed).size());
        EXPECT_EQ(rest.find('['), std::string::npos) << d.brief;
        // -v brackets every level it opens.
        int depth = 0;
        for (char c : d.verbose) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
        EXPECT_EQ(depth, 0) << d.verbose;
    }
}

TEST(SnmpRealTraffic, WhatTheToolsSent) {
    const std::vector<decoded> all = decode_capture();
    const char* expected[] = {
        // SNMPv1
        " GetRequest(42)  system.sysDescr.0 system.sysUpTime.0",
        " GetResponse(62)  system.sysDescr.0=\"netsift test agent\" system.sysUpTime.0=",
        " GetNextRequest(27)  system.sysContact",
        " noSuchName@1 system.99.0=",
        " C=private SetRequest(43)  system.sysContact.0=\"ops@example.org\"",
        " C=private GetResponse(34)  noSuchName@1 system.sysLocation.0=\"rack 5\"",
        " Trap(47)  E:8072.2.3 192.0.2.2 enterpriseSpecific s=17 ",
        " Trap(47)  E:8072.2.3 192.0.2.2 linkDown ",
        // SNMPv2c
        "system.sysObjectID.0=E:8072.3.2.10",
        " GetBulk(29)  N=0 M=8 interfaces.ifTable.ifEntry.ifDescr",
        " N=1 M=3 system.sysUpTime interfaces.ifTable.ifEntry.ifDescr",
        "interfaces.ifTable.ifEntry.ifDescr.2=\"snmp-a\"",
        "system.9.99.0=[noSuchObject] interfaces.ifTable.ifEntry.ifDescr.9999=[noSuchInstance]",
        " C=private GetResponse(35)  notWritable@1 system.sysName.0=\"agent-2\"",
        " V2Trap(90)  system.sysUpTime.0=",
        // clang-format off
        "S:1.1.4.1.0=S:1.1.5.4 interfaces.ifTable.ifEntry.ifIndex.2=2 interfaces.ifTable.ifEntry.ifAdminStatus.2=1",
        // clang-format on
        " Inform(73)  system.sysUpTime.0=",
        // SNMPv3: discovery, its Report, the three security levels.
        " F=r U= E=  C= GetRequest(14) ",
        " C= Report(31)  S:snmpUsmMIB.usmMIBObjects.usmStats.usmStatsUnknownEngineIDs.0=",
        " F=r U=plain E= 0x800x000x1F0x88",
        " F=ar U=signer E= 0x800x000x1F0x88",
        "usmStats.usmStatsWrongDigests.0=",
        " F=apr U=secret [!scoped PDU]",
        " F=ap U=secret [!scoped PDU]",
        " F=ap U=trapper [!scoped PDU]",
    };
    for (const char* text : expected) EXPECT_TRUE(has(all, text)) << text;
}

// Every response and report answers an earlier request, by request-id.
TEST(SnmpRealTraffic, ResponsesCarryTheRequestIds) {
    const std::vector<decoded> all = decode_capture();
    std::map<std::string, int> requests;
    unsigned responses = 0, plain_from_agent = 0;
    for (const decoded& d : all) {
        const bool from_agent = d.source_port == 161 || d.source_port == 162;
        if (from_agent && d.brief.find("[!scoped PDU]") == std::string::npos) plain_from_agent++;
        const size_t r = d.verbose.find(" R=");
        if (r == std::string::npos) continue;
        const std::string id = d.verbose.substr(r + 3, d.verbose.find(' ', r + 3) - r - 3);
        if (d.brief.find("GetResponse(") != std::string::npos ||
            d.brief.find("Report(") != std::string::npos) {
            responses++;
            EXPECT_EQ(requests.count(id), 1u) << d.verbose;
        } else {
            requests[id]++;
        }
    }
    EXPECT_GT(responses, 0u);
    EXPECT_EQ(responses, plain_from_agent);
}

}  // namespace
}  // namespace netsift
