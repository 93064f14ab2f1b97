#include "names/registries.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "core/print_helpers.h"

namespace netsift {
namespace {

size_t rows_of(const code_name* table) {
    size_t n = 0;
    while (table[n].name != nullptr) ++n;
    return n;
}

TEST(Registries, RowCountsAndEnds) {
    struct row {
        const char* name;
        const code_name* table;
        size_t rows;
        code_name first, last;
    };
    const row rows[] = {
        {"ethertype", ethertype_names, 51, {0x0800, "IPv4"}, {0xdada, "MEDSA"}},
        {"ipproto", ipproto_names, 28, {0, "Options"}, {112, "CARP"}},
        {"oui", oui_names, 23, {0x000000, "Ethernet"}, {0x0015ad, "Netronome"}},
        {"nlpid", nlpid_names, 15, {0x00, "NULL"}, {0x8e, "IPv6"}},
        {"bsd_af", bsd_af_names, 8, {2, "IPv4"}, {30, "IPv6"}},
        {"llc_sap", llc_sap_names, 15, {0x00, "Null"}, {0xfe, "OSI"}},
        {"ipxsap", ipxsap_names, 213, {0x0000, "Unknown"}, {0xffff, "AnyService/Wildcard"}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        const size_t n = rows_of(r.table);
        ASSERT_EQ(n, r.rows);
        EXPECT_EQ(r.table[0].code, r.first.code);
        EXPECT_STREQ(r.table[0].name, r.first.name);
        EXPECT_EQ(r.table[n - 1].code, r.last.code);
        EXPECT_STREQ(r.table[n - 1].name, r.last.name);
    }
}

TEST(Registries, SpotChecksThroughLookup) {
    struct row {
        const code_name* table;
        uint32_t code;
        const char* want;
    };
    const row rows[] = {
        // Duplicated codes: the first row is the one found.
        {ethertype_names, 0x9100, "802.1Q-9100"},
        {ipproto_names, 112, "VRRP"},
        {oui_names, 0x0080c2, "Ethernet bridged"},
        {bsd_af_names, 24, "IPv6"},
        {bsd_af_names, 28, "IPv6"},
        {bsd_af_names, 30, "IPv6"},
        {ethertype_names, 0x88a8, "802.1Q-QinQ"},
        {ethertype_names, 0x00fe, "GRE-OSI"},
        {ethertype_names, 0xabcd, "CFM (old)"},
        {ipproto_names, 58, "ICMPv6"},
        {ipproto_names, 62, "Mobile IP (old)"},
        {oui_names, 0x00a03e, "ATM Forum"},
        {oui_names, 0xa42305, "Open Networking Lab"},
        {nlpid_names, 0xc1, "ISIS_SPB"},
        {nlpid_names, 0x8a, "X25 ES-IS"},
        {llc_sap_names, 0x42, "STP"},
        {llc_sap_names, 0xf0, "NetBeui"},
        {ipxsap_names, 0x0432, "UFHELPR???"},
        {ipxsap_names, 0x0327, "MicrosoftDiagnostiocs"},
        {ipxsap_names, 0x05b8, "NLM to workstation communication (Revelation Software)"},
        {ipxsap_names, 0x07c2, "Quarterdeck IWare Connect V2.x NLM"},
        {ipxsap_names, 0x07c1, "Quarterdeck IWare Connect V3.x NLM"},
        {ipxsap_names, 0x9604, "CSA-NT_MON"},
        // Codes absent from a table fall back to the caller's format.
        {ethertype_names, 0x1234, "unknown"},
        {ipproto_names, 255, "unknown"},
        {llc_sap_names, 0x01, "unknown"},
    };
    for (const row& r : rows)
        EXPECT_STREQ(code_to_name(r.table, "unknown", r.code), r.want) << r.code;
}

TEST(Registries, IpxSapTypesAscendExceptTheListedSwap) {
    // The registry is in ascending order except for the two Quarterdeck rows;
    // a transcription slip shows up as another descent.
    std::set<uint32_t> descents;
    for (const code_name* r = ipxsap_names + 1; r->name != nullptr; ++r)
        if (r->code <= r[-1].code) descents.insert(r->code);
    EXPECT_EQ(descents, std::set<uint32_t>{0x07c1});
}

}  // namespace
}  // namespace netsift
