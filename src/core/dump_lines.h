// The -x and -X block writer: full lines built in one piece with no call,
// straight into the output stream's buffer. dump.cpp includes this file once
// per line builder, inside a namespace of its own, with
// NETSIFT_DUMP_LINES_BUILDER set to 0 (plain C++), 1 (SSE2, the x86-64
// baseline) or 2 (SSSE3, compiled for it and used only where the processor
// has it); it relies on the helpers dump.cpp defines before it. No include
// guard: it is meant to be included more than once.

// A full 16-byte line after its prefix, for an offset of at most 0xffff,
// built with no call: "0x%04x: ", the 8 groups " %02x%02x" and, for -X, two
// blanks and the ASCII column. It may write up to 3 bytes past the end of a
// -x line (the spare bytes of an 8-byte store), which the caller's block
// has room for and the next piece overwrites.
template <bool with_ascii>
inline char* put_full_line(char* out, const uint8_t* line, unsigned offset) {
    out[0] = '0';
    out[1] = 'x';
    std::memcpy(out + 2, hex_pairs.pair[offset >> 8], 2);
    std::memcpy(out + 4, hex_pairs.pair[offset & 0xff], 2);
    out[6] = ':';
    out[7] = ' ';
    out += 8;
#if NETSIFT_DUMP_LINES_BUILDER >= 1
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line));
    const __m128i nibble = _mm_set1_epi8(0x0f);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), nibble);
    const __m128i low = _mm_and_si128(v, nibble);
#if NETSIFT_DUMP_LINES_BUILDER == 2
    // A nibble's digit: the nibble picks it from the 16 digits.
    auto digits = [](__m128i d) {
        return _mm_shuffle_epi8(_mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9',
                                              'a', 'b', 'c', 'd', 'e', 'f'),
                                d);
    };
#else
    // A nibble's digit: '0' + d, and 'a' - '0' - 10 more above 9.
    auto digits = [](__m128i d) {
        const __m128i letter =
            _mm_and_si128(_mm_cmpgt_epi8(d, _mm_set1_epi8(9)), _mm_set1_epi8('a' - '0' - 10));
        return _mm_add_epi8(_mm_add_epi8(d, _mm_set1_epi8('0')), letter);
    };
#endif
    // Bytes 0-7 and 8-15 as 16 digits each, high nibble first.
    const __m128i first = digits(_mm_unpacklo_epi8(high, low));
    const __m128i second = digits(_mm_unpackhi_epi8(high, low));
#if NETSIFT_DUMP_LINES_BUILDER == 2
    // Four digits and a blank before them, four times over in 20 bytes: one
    // shuffle for bytes 0-15 and one for bytes 4-19 of each half line.
    const __m128i spread_front =
        _mm_setr_epi8(-1, 0, 1, 2, 3, -1, 4, 5, 6, 7, -1, 8, 9, 10, 11, -1);
    const __m128i blanks_front =
        _mm_setr_epi8(' ', 0, 0, 0, 0, ' ', 0, 0, 0, 0, ' ', 0, 0, 0, 0, ' ');
    const __m128i spread_back =
        _mm_setr_epi8(3, -1, 4, 5, 6, 7, -1, 8, 9, 10, 11, -1, 12, 13, 14, 15);
    const __m128i blanks_back = _mm_setr_epi8(0, ' ', 0, 0, 0, 0, ' ', 0, 0, 0, 0, ' ', 0, 0, 0, 0);
    auto put_four_groups = [&](char* at, __m128i d) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at),
                         _mm_or_si128(_mm_shuffle_epi8(d, spread_front), blanks_front));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 4),
                         _mm_or_si128(_mm_shuffle_epi8(d, spread_back), blanks_back));
    };
    put_four_groups(out, first);
    put_four_groups(out + 20, second);
#else
    // Each 64-bit quarter holds two groups of four digits; a group goes out
    // as " dddd" in one little-endian 8-byte store whose 3 zero bytes the
    // next store overwrites.
    auto put_two_groups = [](char* at, uint64_t q) {
        const uint64_t group1 = ' ' | (q & 0xffffffffu) << 8;
        const uint64_t group2 = ' ' | (q >> 32) << 8;
        std::memcpy(at, &group1, 8);
        std::memcpy(at + 5, &group2, 8);
    };
    put_two_groups(out, uint64_t(_mm_cvtsi128_si64(first)));
    put_two_groups(out + 10, uint64_t(_mm_cvtsi128_si64(_mm_srli_si128(first, 8))));
    put_two_groups(out + 20, uint64_t(_mm_cvtsi128_si64(second)));
    put_two_groups(out + 30, uint64_t(_mm_cvtsi128_si64(_mm_srli_si128(second, 8))));
#endif
    out += 40;
    if constexpr (with_ascii) {
        out[0] = ' ';
        out[1] = ' ';
        // Printable but not blank: above 0x20 and below 0x7f as signed bytes,
        // which also puts 0x80-0xff out.
        const __m128i printable = _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(0x20)),
                                                _mm_cmplt_epi8(v, _mm_set1_epi8(0x7f)));
        const __m128i column = _mm_or_si128(_mm_and_si128(printable, v),
                                            _mm_andnot_si128(printable, _mm_set1_epi8('.')));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2), column);
        out += 18;
    }
#else
    for (unsigned k = 0; k < 16; k += 2) {
        out[0] = ' ';
        std::memcpy(out + 1, hex_pairs.pair[line[k]], 2);
        std::memcpy(out + 3, hex_pairs.pair[line[k + 1]], 2);
        out += 5;
    }
    if constexpr (with_ascii) {
        out[0] = ' ';
        out[1] = ' ';
        for (unsigned i = 0; i < 16; ++i) out[2 + i] = ascii_column.c[line[i]];
        out += 18;
    }
#endif
    return out;
}

// The longest prefix the block writer stores in one piece.
constexpr size_t max_block_prefix = 16;
// Room past a block's last line for the spare bytes of its stores.
constexpr size_t block_slack = 16;
// At most this much of the stream's buffer at a time: the size of a default
// stdio buffer, so a stream with one of those lends it too.
constexpr size_t max_block = 4096;

// Writes the dump's lines straight into the stream's buffer, a block of
// whole lines at a time. Returns how many of the bytes it dumped: all of
// them, unless the prefix is too long for it or the stream lends no room
// (then the caller writes the rest through dump_writer).
template <bool with_ascii>
unsigned dump_lines_in_blocks(dissector_options* o, const char* prefix, const byte_view& bytes,
                              unsigned offset) {
    const size_t prefix_length = std::strlen(prefix);
    if (prefix_length > max_block_prefix) return 0;
    char prefix_piece[max_block_prefix] = {};
    std::memcpy(prefix_piece, prefix, prefix_length);
    const size_t line_room = prefix_length + max_line;
    const unsigned max_lines = unsigned((max_block - block_slack) / line_room);
    const unsigned length = unsigned(bytes.size());
    unsigned done = 0;
    while (done < length) {
        const unsigned lines_left = (length - done + 15) / 16;
        const unsigned lines = lines_left < max_lines ? lines_left : max_lines;
        char* out = ns_reserve(o, lines * line_room + block_slack);
        if (out == nullptr) break;
        const unsigned block_end = length - done <= lines * 16 ? length : done + lines * 16;
        // SAFETY: one check for the block's bytes; the full lines read only
        // inside it.
        if (!bytes.has(done, block_end - done)) break;
        const uint8_t* p = bytes.data();
        for (; block_end - done >= 16; done += 16) {
            std::memcpy(out, prefix_piece, max_block_prefix);
            out += prefix_length;
            const unsigned line_offset = offset + done;
            if (line_offset <= 0xffff)
                out = put_full_line<with_ascii>(out, p + done, line_offset);
            else if constexpr (with_ascii)
                out = put_hex_ascii_line(out, bytes, done, 16, line_offset);
            else
                out = put_hex_line(out, bytes, done, 16, line_offset);
        }
        if (done < block_end) {
            // A short last line.
            std::memcpy(out, prefix_piece, max_block_prefix);
            out += prefix_length;
            const unsigned n = block_end - done;
            if constexpr (with_ascii)
                out = put_hex_ascii_line(out, bytes, done, n, offset + done);
            else
                out = put_hex_line(out, bytes, done, n, offset + done);
            done = block_end;
        }
        ns_commit(o, out);
    }
    return done;
}
