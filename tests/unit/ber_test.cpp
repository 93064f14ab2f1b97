#include "decoders/application/ber.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "packet_builder.h"

namespace netsift {
namespace {

using support::bytes;

bytes join(bytes a, const bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The bytes in a heap buffer of exactly `caplen` bytes, so that a read past
// the capture is caught by AddressSanitizer.
struct capture {
    explicit capture(const bytes& b, size_t caplen = size_t(-1))
        : size(caplen < b.size() ? caplen : b.size()), data(new uint8_t[size ? size : 1]) {
        std::copy(b.begin(), b.begin() + long(size), data);
    }
    ~capture() { delete[] data; }
    capture(const capture&) = delete;
    capture& operator=(const capture&) = delete;
    const uint8_t* end() const { return data + size; }
    size_t size;
    uint8_t* data;
};

TEST(BerHeader, IdentifierAndLengthForms) {
    struct row {
        const char* what;
        bytes data;
        size_t declared;  // -1: all of data
        size_t caplen;    // -1: all of data
        ber_status status;
        ber_class cls;
        bool constructed;
        uint32_t tag;
        uint32_t length;
        unsigned header_length;
        bool tag_overflow = false;
        bool length_overflow = false;
    };
    const size_t all = size_t(-1);
    using c = ber_class;
    using s = ber_status;
    const row rows[] = {
        {"INTEGER, short length",
         {0x02, 0x01, 0x05},
         all,
         all,
         s::ok,
         c::universal,
         false,
         2,
         1,
         2},
        {"SEQUENCE, constructed", {0x30, 0x00}, all, all, s::ok, c::universal, true, 16, 0, 2},
        {"application class", {0x41, 0x01, 0x00}, all, all, s::ok, c::application, false, 1, 1, 2},
        {"context class, constructed", {0xa2, 0x00}, all, all, s::ok, c::context, true, 2, 0, 2},
        {"private class", {0xc0, 0x00}, all, all, s::ok, c::private_use, false, 0, 0, 2},
        {"high tag in one octet",
         {0x5f, 0x1f, 0x00},
         all,
         all,
         s::ok,
         c::application,
         false,
         31,
         0,
         3},
        {"high tag in two octets",
         {0xbf, 0x81, 0x02, 0x00},
         all,
         all,
         s::ok,
         c::context,
         true,
         130,
         0,
         4},
        {"high tag wider than 32 bits keeps the low bits",
         {0x1f, 0x90, 0x80, 0x80, 0x80, 0x80, 0x05, 0x00},
         all,
         all,
         s::ok,
         c::universal,
         false,
         5,
         0,
         8,
         true},
        {"long form, one octet", join({0x04, 0x81, 0xc8}, bytes(200, 'a')), all, all, s::ok,
         c::universal, false, 4, 200, 3},
        {"long form, two octets", join({0x04, 0x82, 0x01, 0x00}, bytes(256, 'a')), all, all, s::ok,
         c::universal, false, 4, 256, 4},
        {"long form with leading zero octets",
         {0x04, 0x84, 0, 0, 0, 1, 'a'},
         all,
         all,
         s::ok,
         c::universal,
         false,
         4,
         1,
         6},
        {"indefinite form reads as length 0",
         {0x30, 0x80},
         all,
         all,
         s::ok,
         c::universal,
         true,
         16,
         0,
         2},
        {"content need not be captured",
         {0x04, 0x05, 'a'},
         7,
         all,
         s::ok,
         c::universal,
         false,
         4,
         5,
         2},
        {"nothing declared", {0x02, 0x00}, 0, all, s::empty, c::universal, false, 0, 0, 0},
        {"identifier not captured",
         {0x02, 0x00},
         all,
         0,
         s::truncated,
         c::universal,
         false,
         0,
         0,
         0},
        {"length not captured", {0x02, 0x00}, all, 1, s::truncated, c::universal, false, 2, 0, 1},
        {"declared data ends in a high tag",
         {0x1f, 0x81, 0x82},
         all,
         all,
         s::tag_cut,
         c::universal,
         false,
         0x82,
         0,
         3},
        {"high tag octet not captured",
         {0x1f, 0x81, 0x02, 0x00},
         all,
         2,
         s::truncated,
         c::universal,
         false,
         1,
         0,
         2},
        {"no length octet declared", {0x02}, all, all, s::no_length, c::universal, false, 2, 0, 1},
        {"fewer length octets than announced",
         {0x30, 0x84, 0x00, 0x10},
         all,
         all,
         s::length_octets_cut,
         c::universal,
         true,
         16,
         0,
         2},
        {"length octet not captured",
         {0x30, 0x82, 0x00, 0x10},
         all,
         3,
         s::truncated,
         c::universal,
         true,
         16,
         0,
         3},
        {"content longer than declared",
         {0x02, 0x05, 0x00},
         all,
         all,
         s::content_exceeds,
         c::universal,
         false,
         2,
         5,
         2},
        {"length beyond 32 bits",
         {0x04, 0x85, 1, 0, 0, 0, 0},
         all,
         all,
         s::content_exceeds,
         c::universal,
         false,
         4,
         0xffffffff,
         7,
         false,
         true},
    };
    for (const row& r : rows) {
        const capture cap(r.data, r.caplen);
        ber_reader rd(cap.data, r.declared == all ? r.data.size() : r.declared, cap.end());
        ber_tlv e;
        EXPECT_EQ(rd.next(e), r.status) << r.what;
        EXPECT_EQ(e.cls, r.cls) << r.what;
        EXPECT_EQ(e.constructed, r.constructed) << r.what;
        EXPECT_EQ(e.tag, r.tag) << r.what;
        EXPECT_EQ(e.header_length, r.header_length) << r.what;
        EXPECT_EQ(e.tag_overflow, r.tag_overflow) << r.what;
        EXPECT_EQ(e.length_overflow, r.length_overflow) << r.what;
        if (r.status == s::ok || r.status == s::content_exceeds) {
            EXPECT_EQ(e.length, r.length) << r.what;
        }
        if (r.status != s::ok) {
            // The failure sticks, and the reader did not move.
            ber_tlv again;
            EXPECT_EQ(rd.next(again), r.status) << r.what;
            EXPECT_EQ(rd.pos(), cap.data) << r.what;
        }
    }
}

TEST(BerHeader, StepsOverContentEvenPastTheCapture) {
    const bytes data = {0x02, 0x01, 0x07, 0x04, 0x03, 'a', 'b', 'c', 0x05, 0x00};
    const capture cap(data, 6);  // cut inside the OCTET STRING
    ber_reader rd(cap.data, data.size(), cap.end());
    ber_tlv e;
    ASSERT_EQ(rd.next(e), ber_status::ok);
    int32_t v;
    ASSERT_TRUE(ber_get_signed(e, v));
    EXPECT_EQ(v, 7);
    ASSERT_EQ(rd.next(e), ber_status::ok);
    EXPECT_FALSE(e.content_captured());
    EXPECT_EQ(e.content_reader().remaining(), 1u);
    EXPECT_EQ(rd.remaining(), 2u);
    // The NULL is declared but lies past the capture.
    EXPECT_EQ(rd.next(e), ber_status::truncated);
}

TEST(BerContents, Integers) {
    struct row {
        const char* what;
        bytes data;
        size_t caplen;
        bool ok;
        int32_t signed_value;
        uint32_t unsigned_value;
        uint64_t value64;
    };
    const size_t all = size_t(-1);
    const row rows[] = {
        {"empty is 0", {0x02, 0x00}, all, true, 0, 0, 0},
        {"one octet, top bit set", {0x02, 0x01, 0x80}, all, true, -128, 128, 128},
        {"two octets", {0x02, 0x02, 0x01, 0x00}, all, true, 256, 256, 256},
        {"four octets, negative",
         {0x02, 0x04, 0xff, 0xff, 0xff, 0xfe},
         all,
         true,
         -2,
         0xfffffffe,
         0xfffffffe},
        {"unsigned with a leading zero",
         {0x41, 0x05, 0x00, 0xff, 0xff, 0xff, 0xff},
         all,
         true,
         -1,
         0xffffffff,
         0xffffffff},
        {"nine octets keep the low 64 bits",
         {0x46, 0x09, 0x01, 0, 0, 0, 1, 0, 0, 0, 2},
         all,
         true,
         2,
         2,
         0x100000002ull},
        {"content cut by the capture", {0x02, 0x02, 0x01, 0x00}, 3, false, 0, 0, 0},
    };
    for (const row& r : rows) {
        const capture cap(r.data, r.caplen);
        ber_reader rd(cap.data, r.data.size(), cap.end());
        ber_tlv e;
        ASSERT_EQ(rd.next(e), ber_status::ok) << r.what;
        int32_t sv = 0;
        uint32_t uv = 0;
        uint64_t v64 = 0;
        EXPECT_EQ(ber_get_signed(e, sv), r.ok) << r.what;
        EXPECT_EQ(ber_get_unsigned(e, uv), r.ok) << r.what;
        EXPECT_EQ(ber_get_unsigned64(e, v64), r.ok) << r.what;
        if (!r.ok) continue;
        EXPECT_EQ(sv, r.signed_value) << r.what;
        EXPECT_EQ(uv, r.unsigned_value) << r.what;
        EXPECT_EQ(v64, r.value64) << r.what;
    }
}

std::string oid_steps(const bytes& content, size_t caplen = size_t(-1)) {
    const capture cap(content, caplen);
    ber_oid_reader rd(cap.data, content.size(), cap.end());
    std::string out;
    for (;;) {
        uint64_t v;
        switch (rd.next(v)) {
            case ber_oid_reader::step::value:
                out += std::to_string(v) + " ";
                continue;
            case ber_oid_reader::step::end:
                return out + "end";
            case ber_oid_reader::step::truncated:
                return out + "truncated";
            case ber_oid_reader::step::overflow:
                return out + "overflow";
        }
    }
}

TEST(BerContents, ObjectIdentifierSubIdentifiers) {
    EXPECT_EQ(oid_steps({0x2b, 0x06, 0x01}), "43 6 1 end");
    EXPECT_EQ(oid_steps({0x2b, 0xbf, 0x08}), "43 8072 end");
    EXPECT_EQ(oid_steps({0x8f, 0xff, 0xff, 0xff, 0x7f}), "4294967295 end");
    EXPECT_EQ(oid_steps({0x81, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f}),
              "18446744073709551615 end");
    EXPECT_EQ(oid_steps({0x82, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}), "overflow");
    EXPECT_EQ(oid_steps({0x2b, 0x81}), "43 end");  // no final octet: dropped
    EXPECT_EQ(oid_steps({0x2b, 0x81, 0x01}, 2), "43 truncated");
    EXPECT_EQ(oid_steps({}), "end");
}

// SEQUENCE { INTEGER, SEQUENCE { OCTET STRING, NULL }, [1] { } }.
const bytes tree = {0x30, 0x0c, 0x02, 0x01, 0x01, 0x30, 0x05,
                    0x04, 0x01, 'x',  0x05, 0x00, 0xa1, 0x00};

TEST(BerWalk, VisitsDepthFirst) {
    const capture cap(tree);
    std::string seen;
    const ber_walk_status st = ber_walk(
        ber_reader(cap.data, tree.size(), cap.end()), [&](const ber_tlv& e, unsigned depth) {
            seen += std::to_string(depth) + ":" + std::to_string(e.tag) + " ";
            return true;
        });
    EXPECT_EQ(st, ber_walk_status::ok);
    EXPECT_EQ(seen, "0:16 1:2 1:16 2:4 2:5 1:1 ");
}

TEST(BerWalk, StopsOnRequestOnErrorsAndBelowTheDepthLimit) {
    // A visitor that says stop.
    {
        const capture cap(tree);
        int visits = 0;
        EXPECT_EQ(ber_walk(ber_reader(cap.data, tree.size(), cap.end()),
                           [&](const ber_tlv&, unsigned) { return ++visits < 3; }),
                  ber_walk_status::stopped);
        EXPECT_EQ(visits, 3);
    }
    // A capture that ends inside the inner SEQUENCE.
    {
        const capture cap(tree, 9);
        ber_status error = ber_status::ok;
        EXPECT_EQ(ber_walk(
                      ber_reader(cap.data, tree.size(), cap.end()),
                      [](const ber_tlv&, unsigned) { return true; }, ber_max_depth, &error),
                  ber_walk_status::malformed);
        EXPECT_EQ(error, ber_status::truncated);
    }
    // SEQUENCEs nested 200 deep: the walk turns back at the limit.
    {
        bytes nested = {0x05, 0x00};
        for (int i = 0; i < 200; i++) {
            support::builder outer;
            outer.u8(0x30);
            if (nested.size() < 0x80)
                outer.u8(uint8_t(nested.size()));
            else
                outer.u8(0x82).be16(uint16_t(nested.size()));
            nested = outer.raw(nested);
        }
        const capture cap(nested);
        unsigned deepest = 0;
        EXPECT_EQ(ber_walk(ber_reader(cap.data, nested.size(), cap.end()),
                           [&](const ber_tlv&, unsigned depth) {
                               deepest = std::max(deepest, depth);
                               return true;
                           }),
                  ber_walk_status::too_deep);
        EXPECT_EQ(deepest, ber_max_depth - 1);
    }
}

}  // namespace
}  // namespace netsift
