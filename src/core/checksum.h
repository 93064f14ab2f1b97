// Internet checksum (RFC 1071), pseudo-header sums, CRC-10 and the ISO 8473
// checksum.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/dissector_options.h"

namespace netsift {

struct checksum_range {
    const uint8_t* data;
    int32_t length;
};

uint16_t internet_checksum(const checksum_range* ranges, int count);
// The same over one range of n bytes.
uint16_t internet_checksum(const uint8_t* p, size_t n);
uint16_t checksum_should_be(uint16_t field, uint16_t computed);
uint16_t pseudo_header_checksum_v4(dissector_options* o, const uint8_t* ip_header,
                                   const uint8_t* data, unsigned length, unsigned covered,
                                   unsigned protocol);
uint16_t pseudo_header_checksum_v6(dissector_options* o, const uint8_t* ip6_header,
                                   const uint8_t* data, unsigned length, unsigned covered,
                                   unsigned next_header);
void init_crc10_table();
uint16_t crc10_update(uint16_t accumulator, const uint8_t* p, unsigned length);
uint16_t osi_checksum(const uint8_t* p, unsigned checksum_offset, unsigned length);
int print_osi_checksum(dissector_options* o, const uint8_t* p, uint16_t stored,
                       int checksum_offset, int length);

}  // namespace netsift
