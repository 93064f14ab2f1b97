// timed, the LBL whiteboard, PIM Auto-RP and LWAPP on their UDP ports: each
// message kind through the port table, and every cut.
#include <gtest/gtest.h>

#include <string>

#include "decode.h"
#include "packet_builder.h"

namespace netsift::support {
namespace {

constexpr int wb_type = 2;  // -T wb

std::string decode(const bytes& frame, int verbosity = 0, size_t caplen = size_t(-1),
                   int packet_type = 0) {
    decode_session s;
    s.opts.numeric = 1;
    s.opts.verbosity = verbosity;
    s.opts.timestamp_style = 1;
    s.opts.packet_type = packet_type;
    return s.packet(1, frame, caplen);
}

// The text after the UDP endpoints.
std::string udp_text(uint16_t sport, uint16_t dport, const bytes& payload, int verbosity = 0,
                     size_t cut = size_t(-1), int packet_type = 0) {
    const bytes f = eth_ipv4_udp("192.0.2.1", "192.0.2.2", sport, dport, payload);
    const std::string out =
        decode(f, verbosity, cut == size_t(-1) ? cut : 42 + cut, packet_type);
    const std::string ports = "." + std::to_string(dport) + ": ";
    const size_t at = out.find(ports);
    return at == std::string::npos ? "no endpoints in: " + out : out.substr(at + ports.size());
}

struct row {
    const char* what;
    bytes payload;
    int verbosity;
    std::string expected;
};

// Every cut of the payload ends in the marker, after a prefix of the whole
// text (the blank before the marker aside), or, when all that is shown was
// captured, prints the whole text.
void expect_every_cut(uint16_t sport, uint16_t dport, const bytes& payload, const char* marker,
                      int packet_type = 0) {
    for (int verbosity = 0; verbosity <= 1; ++verbosity) {
        const std::string full = udp_text(sport, dport, payload, verbosity, size_t(-1), packet_type);
        for (size_t cut = 0; cut < payload.size(); ++cut) {
            const std::string out = udp_text(sport, dport, payload, verbosity, cut, packet_type);
            SCOPED_TRACE("-v" + std::to_string(verbosity) + " cut " + std::to_string(cut) + ": " + out);
            size_t at = out.find(marker);
            if (at == std::string::npos) {
                EXPECT_EQ(out, full);
                continue;
            }
            while (at > 0 && (out[at - 1] == ' ' || out[at - 1] == '\t' || out[at - 1] == '\n')) --at;
            EXPECT_EQ(full.compare(0, at, out, 0, at), 0) << full;
        }
    }
}

bytes tsp(uint8_t type, uint16_t seq, uint32_t sec, uint32_t usec, const std::string& name) {
    builder b;
    b.u8(type).u8(1).be16(seq).be32(sec).be32(usec).text(name).u8(0);
    if (b.size() < 12 + 16) b.zeros(12 + 16 - b.size());
    return b;
}

TEST(Timed, MessageTypes) {
    const row rows[] = {
        {"master up", tsp(6, 10, 0, 0, "clock1"), 0, "TSP TSP_MASTERUP, vers 1, seq 10, name \"clock1\""},
        {"settime carries a date", tsp(5, 11, 1700000000, 250, "m"), 0,
         "TSP TSP_SETTIME, vers 1, seq 11, time 1700000000.000250, name \"m\""},
        {"adjtime by a negative offset", tsp(1, 12, uint32_t(-2), 500000, "m"), 0,
         "TSP TSP_ADJTIME, vers 1, seq 12, time -2.500000, name \"m\""},
        {"loop carries a hop count", tsp(24, 13, 0x05000000, 0, "m"), 0,
         "TSP TSP_LOOP, vers 1, seq 13, hops 5, name \"m\""},
        {"time of any type at -v", tsp(21, 14, 3, 4, "t"), 1,
         "TSP TSP_TEST, vers 1, seq 14, time 3.000004, name \"t\""},
        {"unnormalised time", tsp(5, 15, 1, 2000000, "m"), 0,
         "TSP TSP_SETTIME, vers 1, seq 15, time 1 s 2000000 us, name \"m\""},
        {"unknown type", tsp(99, 1, 0, 0, ""), 0, "TSP type 99, vers 1, seq 1, name \"\""},
        {"escaped name", tsp(0, 1, 0, 0, "a\x01"), 0, "TSP TSP_ANY, vers 1, seq 1, name \"a^A\""},
        {"fixed part only", builder().u8(2).u8(1).be16(3).zeros(8), 0, "TSP TSP_ACK, vers 1, seq 3"},
    };
    for (const row& r : rows) EXPECT_EQ(udp_text(1025, 525, r.payload, r.verbosity), r.expected) << r.what;
    // A name without its NUL running to the capture end.
    const bytes unterminated = builder().u8(6).u8(1).be16(3).zeros(8).text("abc");
    EXPECT_EQ(udp_text(525, 525, unterminated), "TSP TSP_MASTERUP, vers 1, seq 3, name \"abc\"");
    expect_every_cut(525, 525, tsp(5, 11, 1700000000, 250, "master"), "[|timed]");
}

bytes wb_header(uint8_t type) {
    return builder().raw({192, 0, 2, 1}).be32(1000).be16(1).u8(type).u8(0);
}
bytes page(uint32_t uid) { return builder().raw({192, 0, 2, 9}).be32(uid); }

TEST(Whiteboard, MessageTypes) {
    const bytes id = builder(wb_header(1))
                         .be32(3).raw(page(4))                              // mslot, mpage
                         .be32(2).raw(page(4)).be16(1).be16(0).be32(7).be32(80)  // page state
                         .text("alice@host").u8(0);
    const bytes prep = builder(wb_header(7)).be32(2)
                           .be32(1).raw(page(1)).be16(0).be16(0)
                           .be32(2).raw(page(2)).be16(2).be16(0).be32(5).be32(6).be32(7).be32(8);
    const bytes dop = builder(wb_header(0)).raw(page(4)).be32(10).be32(11)
                          .be32(55).be16(12).u8(0).u8(3).zeros(4)
                          .be32(56).be16(8).u8(1).u8(9);
    const bytes rreq = builder(wb_header(2)).be32(77).raw(page(4)).be32(5).be32(9);
    const bytes rrep = builder(wb_header(3)).be32(77).raw(page(4)).be32(5).be32(5)
                           .be32(60).be16(8).u8(0).u8(2);
    const bytes preq = builder(wb_header(5)).raw(page(4)).be32(1).be32(20);
    const std::string head = "wb ";
    const row rows[] = {
        {"id", id, 0,
         "wb id, src 192.0.2.1, ts 1000, mslot 3, mpage 192.0.2.9:4, slot 2 page 192.0.2.9:4 1 id, "
         "name \"alice@host\""},
        {"id at -v", id, 1,
         "wb id, src 192.0.2.1, ts 1000, version 1, flags 0x00, mslot 3, mpage 192.0.2.9:4, slot 2 "
         "page 192.0.2.9:4 1 id 7/80, name \"alice@host\""},
        {"prep", prep, 0,
         "wb prep, src 192.0.2.1, ts 1000, 2 page states: slot 1 page 192.0.2.9:1 0 ids; slot 2 "
         "page 192.0.2.9:2 2 ids"},
        {"prep at -v", prep, 1,
         "wb prep, src 192.0.2.1, ts 1000, version 1, flags 0x00, 2 page states"
         "\n\t  slot 1 page 192.0.2.9:1 0 ids\n\t  slot 2 page 192.0.2.9:2 2 ids 5/6 7/8"},
        {"draw-ops", dop, 0, "wb dop, src 192.0.2.1, ts 1000, page 192.0.2.9:4, seq 10-11, 2 ops"},
        {"draw-ops at -v", dop, 1,
         "wb dop, src 192.0.2.1, ts 1000, version 1, flags 0x00, page 192.0.2.9:4, seq 10-11"
         "\n\t  op type 3, ts 55, flags 0x00, length 12\n\t  op type 9, ts 56, flags 0x01, length 8"},
        {"repair request", rreq, 0, "wb rreq, src 192.0.2.1, ts 1000, id 77, page 192.0.2.9:4, seq 5-9"},
        {"repair reply", rrep, 0,
         "wb rrep, src 192.0.2.1, ts 1000, id 77, page 192.0.2.9:4, seq 5-5, 1 op"},
        {"page request", preq, 0, "wb preq, src 192.0.2.1, ts 1000, page 192.0.2.9:4, low 1, high 20"},
        {"kill", wb_header(4), 0, "wb kill, src 192.0.2.1, ts 1000"},
        {"unknown type", builder(wb_header(9)).raw({1, 2}), 1,
         "wb type 9, src 192.0.2.1, ts 1000, version 1, flags 0x00\n\t0x0000:  0102"},
        {"draw-op shorter than its header",
         builder(wb_header(0)).raw(page(4)).be32(1).be32(1).be32(0).be16(4).u8(0).u8(1), 1,
         "wb dop, src 192.0.2.1, ts 1000, version 1, flags 0x00, page 192.0.2.9:4, seq 1-1"
         "\n\t  op type 1, ts 0, flags 0x00, length 4 [bad op length]"},
    };
    for (const row& r : rows) EXPECT_EQ(udp_text(1025, 4567, r.payload, r.verbosity), r.expected) << r.what;
    // Only the destination port selects wb; -T wb selects it on any port.
    EXPECT_EQ(udp_text(4567, 1025, rreq), "UDP, length 32");
    EXPECT_EQ(udp_text(1025, 2000, rreq, 0, size_t(-1), wb_type),
              "wb rreq, src 192.0.2.1, ts 1000, id 77, page 192.0.2.9:4, seq 5-9");
    expect_every_cut(1025, 4567, id, "[|wb]");
    expect_every_cut(1025, 4567, prep, "[|wb]");
    expect_every_cut(1025, 4567, rrep, "[|wb]");
}

bytes auto_rp(uint8_t type, uint8_t rps, const bytes& body) {
    return builder().u8(uint8_t(0x10 | type)).u8(rps).be16(181).be32(0).raw(body);
}

TEST(AutoRp, AnnounceAndDiscovery) {
    const bytes announce = auto_rp(1, 1, builder().raw({10, 0, 0, 1}).u8(2).u8(2)
                                             .u8(0).u8(4).raw({224, 0, 0, 0})
                                             .u8(1).u8(8).raw({239, 0, 0, 0}));
    const bytes discovery = auto_rp(2, 2, builder().raw({10, 0, 0, 1}).u8(3).u8(1)
                                              .u8(0).u8(4).raw({224, 0, 0, 0})
                                              .raw({10, 0, 0, 2}).u8(1).u8(0));
    const row rows[] = {
        {"announce", announce, 0,
         "Auto-RP v1 RP-announce, 1 RP, holdtime 181s: RP 10.0.0.1 PIMv2 224.0.0.0/4, !239.0.0.0/8"},
        {"discovery", discovery, 0,
         "Auto-RP v1 RP-discovery, 2 RPs, holdtime 181s: RP 10.0.0.1 PIMv1+2 224.0.0.0/4; RP "
         "10.0.0.2 PIMv1"},
        {"discovery at -v", discovery, 1,
         "Auto-RP v1 RP-discovery, 2 RPs, holdtime 181s\n\t  RP 10.0.0.1 PIMv1+2, 1 group "
         "224.0.0.0/4\n\t  RP 10.0.0.2 PIMv1, 0 groups"},
        {"other version", builder().u8(0x21).u8(0).be16(5).be32(0), 0,
         "Auto-RP v2 RP-announce, 0 RPs, holdtime 5s"},
        {"unknown type", builder().u8(0x17).u8(0).be16(5).be32(0), 0,
         "Auto-RP v1 type 7, 0 RPs, holdtime 5s"},
    };
    for (const row& r : rows) EXPECT_EQ(udp_text(496, 496, r.payload, r.verbosity), r.expected) << r.what;
    expect_every_cut(496, 496, announce, "[|autorp]");
    expect_every_cut(496, 496, discovery, "[|autorp]");
}

const bytes ap_mac = {0x00, 0x0b, 0x85, 0x01, 0x02, 0x03};

bytes lwapp_header(uint8_t flags, uint16_t payload_length) {
    return builder().u8(flags).u8(0).be16(payload_length).be16(0x0001);
}
bytes control_message(uint8_t type, uint8_t seq, const bytes& elements) {
    return builder().u8(type).u8(seq).be16(uint16_t(elements.size())).be32(0x11223344).raw(elements);
}

TEST(Lwapp, ControlAndData) {
    const bytes elements = builder().u8(39).be16(2).raw({0xab, 0xcd}).u8(1).be16(0);
    const bytes join = control_message(3, 5, elements);
    const bytes to_controller = builder(ap_mac).raw(lwapp_header(0x04, uint16_t(join.size()))).raw(join);
    const bytes from_controller = builder(lwapp_header(0x04, 8)).raw(control_message(23, 6, {}));
    const std::string head = "LWAPPv0 control, RID 0, flags [C], frag-id 0, length ";
    const row rows[] = {
        {"join request to the controller", to_controller, 0,
         head + "16, AP 00:0b:85:01:02:03, Join Request (3), seq 5, session 0x11223344, elements length 8"},
        {"its elements at -vv", to_controller, 2,
         "[udp sum ok] LWAPPv0 control, RID 0, flags [C], frag-id 0, length 16, status/WLANs 0x0001, AP "
         "00:0b:85:01:02:03\n\tJoin Request (3), seq 5, session 0x11223344, elements length 8"
         "\n\t  element 39, length 2\n\t    0x0000:  abcd\n\t  element 1, length 0"},
    };
    for (const row& r : rows) EXPECT_EQ(udp_text(5246, 12223, r.payload, r.verbosity), r.expected) << r.what;
    // From the controller's port there is no access point identity.
    EXPECT_EQ(udp_text(12223, 5246, from_controller),
              head + "8, Echo Response (23), seq 6, session 0x11223344, elements length 0");
    // The last fragment continues a message: no control header to read.
    EXPECT_EQ(udp_text(12223, 5246, builder(lwapp_header(0x06, 3)).raw({1, 2, 3})),
              "LWAPPv0 control, RID 0, flags [CF], frag-id 0, length 3");
    EXPECT_EQ(udp_text(12223, 5246, builder(lwapp_header(0x04, 40)).raw(control_message(23, 6, {}))),
              head + "40 [bad length]");
    EXPECT_EQ(udp_text(12223, 5246, builder(lwapp_header(0x04, 8)).raw(control_message(23, 6, {1}))),
              head + "8, Echo Response (23), seq 6, session 0x11223344, elements length 1 [bad length]");
    const bytes data = builder().u8(0x08).u8(0).be16(24).be16(0).zeros(24);
    EXPECT_EQ(udp_text(12222, 12222, data),
              "LWAPPv0 data, RID 1, flags [], frag-id 0, length 24, 802.11 frame of 24 bytes");
    expect_every_cut(5246, 12223, to_controller, "[|lwapp]");
    expect_every_cut(12223, 5246, from_controller, "[|lwapp]");
    expect_every_cut(12222, 12222, builder().u8(0x08).u8(0).be16(0).be16(0), "[|lwapp]");
}

}  // namespace
}  // namespace netsift::support
