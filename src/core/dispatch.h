// Dispatch tables: one row shape and one lookup for every table that hands a
// payload on by a number (link type, EtherType, SAP, SNAP OUI and protocol ID,
// address family, IP protocol, ICMPv6 type, port).
//
// A row is a key range and a decoder with the calling convention of the layer
// it leads to, plus the flags and the one argument that some tables need (the
// IP layer leaving the endpoints to TCP and UDP, a port that counts only as a
// destination, a minimum payload length, the multicast flag of DNS). Adding a
// protocol is one decoder in its own file and one row here or there; tables
// are searched first row first, so the order of a table is part of its
// meaning.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace netsift {

// Flags of a row; each table says which it uses.
enum dispatch_flag : uint32_t {
    // The decoder prints the "src > dst" endpoints itself (with ports), so
    // the layer below leaves them out.
    row_prints_endpoints = 1u << 0,
    // Only the destination port selects the row (port tables).
    row_destination_only = 1u << 1,
    // The row holds only under IPv4, or only under IPv6 (the shared IP
    // protocol table: the extension headers are IPv6's own).
    row_ipv4_only = 1u << 2,
    row_ipv6_only = 1u << 3,
    // This bit and those above it are a table's own, named in its file.
    row_table_flag = 1u << 16,
};

// An inclusive range of keys, for a row that covers several.
struct key_range {
    uint32_t first, last;
};

template <class Decoder>
struct dispatch_row {
    // A row for one key, or for a range: {0x0800, ip_print},
    // {key_range{7000, 7009}, rx_print}.
    constexpr dispatch_row(uint32_t key, Decoder d, uint32_t row_flags = 0, int32_t row_arg = 0,
                           uint32_t row_min_length = 0)
        : first(key), last(key), decode(d), flags(row_flags), arg(row_arg),
          min_length(row_min_length) {}
    constexpr dispatch_row(key_range keys, Decoder d, uint32_t row_flags = 0, int32_t row_arg = 0,
                           uint32_t row_min_length = 0)
        : first(keys.first), last(keys.last), decode(d), flags(row_flags), arg(row_arg),
          min_length(row_min_length) {}

    uint32_t first;  // lowest key of the row
    uint32_t last;   // highest key, == first for a single value
    // Null for a protocol that is known but has no decoder yet: the table's
    // caller then takes its no-decoder path, and no later row is tried.
    Decoder decode;
    uint32_t flags;
    // The row's own argument, handed to the decoder (mDNS's multicast flag)
    // or matched by the table (the protocol ID a SNAP row needs).
    int32_t arg;
    // Port tables: the row holds only for a payload longer than this.
    uint32_t min_length;

    constexpr bool holds(uint32_t key) const { return key >= first && key <= last; }
};

// The lookups take a table as an array or a span of rows.

// The first row for which match(row) holds, or null. Every table lookup goes
// through here.
template <class Table, class Match>
constexpr auto dispatch_find_if(const Table& table, Match&& match) -> decltype(&*std::begin(table)) {
    for (const auto& r : table)
        if (match(r)) return &r;
    return nullptr;
}

// The first row whose range holds key.
template <class Table>
constexpr auto dispatch_find(const Table& table, uint32_t key) {
    return dispatch_find_if(table, [key](const auto& r) { return r.holds(key); });
}

// The first row that the destination port selects, or the source port
// unless the row counts destinations only; `accept` may refuse a row (its
// minimum payload length), and the search then goes on with the next.
template <class Table, class Accept>
constexpr auto dispatch_find_port(const Table& table, uint16_t sport, uint16_t dport,
                                  Accept&& accept) {
    return dispatch_find_if(table, [&](const auto& r) {
        const bool selected =
            r.holds(dport) || (!(r.flags & row_destination_only) && r.holds(sport));
        return selected && accept(r);
    });
}
template <class Table>
constexpr auto dispatch_find_port(const Table& table, uint16_t sport, uint16_t dport) {
    return dispatch_find_port(table, sport, dport, [](const auto&) { return true; });
}

// dispatch_find_port in a few loads: for every port, the first row that
// holds it as a destination and the first that holds it as a source (rows
// of row_destination_only never). The first row a datagram selects is the
// earlier of its destination's and its source's; when `accept` refuses it,
// the rows after it are searched in order, as dispatch_find_port does.
template <class Row, size_t N>
class port_index {
    static_assert(N < 255, "row numbers are kept in a byte");

public:
    explicit port_index(const Row (&table)[N]) : table_(table) {
        std::fill(std::begin(destination_), std::end(destination_), none);
        std::fill(std::begin(source_), std::end(source_), none);
        for (size_t i = N; i-- > 0;) {
            const Row& r = table[i];
            for (uint32_t port = r.first; port <= r.last && port <= 0xffff; ++port) {
                destination_[port] = uint8_t(i);
                if (!(r.flags & row_destination_only)) source_[port] = uint8_t(i);
            }
        }
    }

    template <class Accept>
    const Row* find(uint16_t sport, uint16_t dport, Accept&& accept) const {
        const unsigned first = std::min(destination_[dport], source_[sport]);
        if (first == none) return nullptr;
        if (accept(table_[first])) return &table_[first];
        for (size_t i = first + 1; i < N; ++i) {
            const Row& r = table_[i];
            if ((r.holds(dport) || (!(r.flags & row_destination_only) && r.holds(sport))) &&
                accept(r))
                return &r;
        }
        return nullptr;
    }
    const Row* find(uint16_t sport, uint16_t dport) const {
        return find(sport, dport, [](const Row&) { return true; });
    }

private:
    static constexpr uint8_t none = 0xff;
    const Row (&table_)[N];
    uint8_t destination_[65536];
    uint8_t source_[65536];
};

}  // namespace netsift
