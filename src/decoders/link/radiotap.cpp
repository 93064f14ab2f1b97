// The radiotap capture header (DLT_IEEE802_11_RADIO, radiotap.org): a chain
// of 32-bit present bitmaps, then the fields they announce, each
// little-endian and aligned to its own size from the start of the header.
// The fields print as a run of short texts; the 802.11 frame behind the
// header is decoded with the padding and FCS the flags field announces.
#include <array>
#include <cstdint>
#include <iterator>
#include <utility>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/link/ieee802_11.h"

namespace netsift {

namespace {

constexpr const char* marker = "802.11";

constexpr unsigned radiotap_fixed_length = 8;  // version, pad, length, first present word

// Present-word bits that are not fields.
constexpr unsigned bit_radiotap_namespace = 29;
constexpr unsigned bit_vendor_namespace = 30;
constexpr unsigned bit_extension = 31;

enum field : unsigned {
    field_tsft = 0,
    field_flags = 1,
    field_rate = 2,
    field_channel = 3,
    field_fhss = 4,
    field_dbm_antenna_signal = 5,
    field_dbm_antenna_noise = 6,
    field_lock_quality = 7,
    field_tx_attenuation = 8,
    field_db_tx_attenuation = 9,
    field_dbm_tx_power = 10,
    field_antenna = 11,
    field_db_antenna_signal = 12,
    field_db_antenna_noise = 13,
    field_rx_flags = 14,
    field_xchannel = 18,
    field_mcs = 19,
    field_ampdu_status = 20,
    field_vht = 21,
};

// Flags field bits.
constexpr uint8_t flag_cfp = 0x01;
constexpr uint8_t flag_short_preamble = 0x02;
constexpr uint8_t flag_wep = 0x04;
constexpr uint8_t flag_fragmented = 0x08;
constexpr uint8_t flag_fcs_at_end = 0x10;
constexpr uint8_t flag_data_pad = 0x20;
constexpr uint8_t flag_bad_fcs = 0x40;

// The IEEE 802.11n HT rates (802.11n-2009 tables 20-30 to 20-44), derived
// from each MCS's modulation: data rate = data subcarriers (52 at 20 MHz, 108
// at 40 MHz) x coded bits per subcarrier, summed over the spatial streams, x
// coding rate / symbol time (4 us, or 3.6 us with the short guard interval),
// rounded to one decimal as the standard's tables give it.
struct ht_mcs {
    uint8_t bits[4];  // bits per subcarrier of each stream (0: no stream)
    uint8_t rate_num, rate_den;
};

constexpr ht_mcs equal_modulation[8] = {
    {{1}, 1, 2}, {{2}, 1, 2}, {{2}, 3, 4}, {{4}, 1, 2},
    {{4}, 3, 4}, {{6}, 2, 3}, {{6}, 3, 4}, {{6}, 5, 6},
};

// MCS 33 to 76: unequal modulation; the first 6, 14 and 24 entries are the
// two-, three- and four-stream sets, the first half of each at rate 1/2.
constexpr uint8_t unequal_modulation[][4] = {
    {4, 2},       {6, 2},       {6, 4},  // MCS 33-35, and 36-38 at rate 3/4
    {4, 2, 2},    {4, 4, 2},    {6, 2, 2},    {6, 4, 2},    {6, 4, 4},    {6, 6, 2},
    {6, 6, 4},  // 39-45, 46-52
    {4, 2, 2, 2}, {4, 4, 2, 2}, {4, 4, 4, 2}, {6, 2, 2, 2}, {6, 4, 2, 2}, {6, 4, 4, 2},
    {6, 4, 4, 4}, {6, 6, 2, 2}, {6, 6, 4, 2}, {6, 6, 4, 4}, {6, 6, 6, 2}, {6, 6, 6, 4},  // 53-64
};

constexpr float tenths(double rate) {
    return float(int64_t(rate * 10 + 0.5)) / 10;
}

struct ht_rate_row {
    float rate[4];  // 20 MHz long GI, 20 MHz short GI, 40 MHz long GI, 40 MHz short GI
};

constexpr ht_rate_row ht_rate_of(unsigned mcs) {
    unsigned bits = 0, num = 1, den = 2;
    if (mcs < 32) {
        const ht_mcs& m = equal_modulation[mcs % 8];
        bits = m.bits[0] * (mcs / 8 + 1);
        num = m.rate_num;
        den = m.rate_den;
    } else if (mcs == 32) {
        // The duplicate-format MCS: BPSK 1/2 on 48 subcarriers, 40 MHz only.
        return {{0, 0, tenths(48 * 0.5 / 4.0), tenths(48 * 0.5 / 3.6)}};
    } else {
        unsigned i = mcs - 33, set_start = 0, set_size = 3;
        if (i >= 6) {
            i -= 6;
            set_start = 3;
            set_size = 7;
            if (i >= 14) {
                i -= 14;
                set_start = 10;
                set_size = 12;
            }
        }
        if (i >= set_size) {
            i -= set_size;
            num = 3;
            den = 4;
        }
        for (uint8_t b : unequal_modulation[set_start + i]) bits += b;
    }
    const double coded = double(bits) * num / den;
    return {{tenths(52 * coded / 4.0), tenths(52 * coded / 3.6), tenths(108 * coded / 4.0),
             tenths(108 * coded / 3.6)}};
}

template <size_t... i>
constexpr auto make_ht_rate_table(std::index_sequence<i...>) {
    return std::array<ht_rate_row, sizeof...(i)>{ht_rate_of(i)...};
}

constexpr auto ht_rate_table = make_ht_rate_table(std::make_index_sequence<77>());

static_assert(ht_rate_table[0].rate[0] == 6.5f && ht_rate_table[0].rate[1] == 7.2f);
static_assert(ht_rate_table[7].rate[3] == 150.0f && ht_rate_table[15].rate[1] == 144.4f);
static_assert(ht_rate_table[31].rate[1] == 288.9f && ht_rate_table[32].rate[3] == 6.7f);
static_assert(ht_rate_table[76].rate[0] == 214.5f && ht_rate_table[76].rate[1] == 238.3f &&
              ht_rate_table[76].rate[3] == 495.0f);

constexpr const char* ht_bandwidth_names[] = {"20 MHz", "40 MHz", "20 MHz (L)", "20 MHz (U)"};

constexpr const char* vht_bandwidth_names[] = {
    "20 MHz",        "40 MHz",        "20 MHz (L)",    "20 MHz (U)",    "80 MHz",
    "80 MHz (L)",    "80 MHz (U)",    "80 MHz (LL)",   "80 MHz (LU)",   "80 MHz (UL)",
    "80 MHz (UU)",   "160 MHz",       "160 MHz (L)",   "160 MHz (U)",   "160 MHz (LL)",
    "160 MHz (LU)",  "160 MHz (UL)",  "160 MHz (UU)",  "160 MHz (LLL)", "160 MHz (LLU)",
    "160 MHz (LUL)", "160 MHz (LUU)", "160 MHz (ULL)", "160 MHz (ULU)", "160 MHz (UUL)",
    "160 MHz (UUU)", "unknown (26)",  "unknown (27)",  "unknown (28)",  "unknown (29)",
    "unknown (30)",  "unknown (31)",
};
static_assert(std::size(vht_bandwidth_names) == 32);

// Reads the fields of one radiotap header, never past its declared length.
// A failed read leaves the position where it was.
class radiotap_cursor {
  public:
    radiotap_cursor(const uint8_t* start, unsigned length)
        : start_(start), r_(start, start + length) {}

    // Moves to the next multiple of `size` from the header start; false when
    // `size` bytes from there would pass the header end.
    [[nodiscard]] bool align(unsigned size) {
        const unsigned offset = unsigned(r_.pos() - start_);
        const unsigned padding = (size - offset % size) % size;
        if (!r_.has(size_t(padding) + size)) return false;
        return r_.skip(padding);
    }
    [[nodiscard]] bool u8(uint8_t& v) { return r_.has(1) && r_.u8(v); }
    [[nodiscard]] bool s8(int8_t& v) {
        uint8_t u = 0;
        if (!u8(u)) return false;
        v = int8_t(u);
        return true;
    }
    [[nodiscard]] bool u16(uint16_t& v) { return align(2) && r_.le_u16(v); }
    [[nodiscard]] bool u32(uint32_t& v) { return align(4) && r_.le_u32(v); }
    [[nodiscard]] bool u64(uint64_t& v) { return align(8) && r_.le_u64(v); }
    [[nodiscard]] bool skip(unsigned n) { return r_.has(n) && r_.skip(n); }

  private:
    const uint8_t* start_;
    reader r_;
};

void channel_field_print(dissector_options* o, radiotap_cursor& c, uint32_t present, bool& ok) {
    uint16_t frequency = 0, flags = 0;
    ok = c.u16(frequency) && c.u16(flags);
    // An XChannel field in the same word describes the channel better.
    if (ok && !(present & (1u << field_xchannel))) print_channel_info(o, frequency, flags, present);
}

void mcs_field_print(dissector_options* o, uint8_t known, uint8_t flags, uint8_t index) {
    if (known & 0x02) {
        float rate = 0;
        if (index < ht_rate_table.size() && (known & 0x05)) {
            const unsigned width_40 = (flags & 3) == 1 ? 1 : 0;
            const unsigned short_gi = (flags & 0x04) ? 1 : 0;
            rate = ht_rate_table[index].rate[width_40 * 2 + short_gi];
        }
        if (rate != 0)
            ns_print(o, "%.1f Mb/s MCS %u ", double(rate), index);
        else
            ns_print(o, "MCS %u ", index);
    }
    if (known & 0x01) ns_print(o, "%s ", ht_bandwidth_names[flags & 3]);
    if (known & 0x04) ns_print(o, "%s GI ", (flags & 0x04) ? "short" : "long");
    if (known & 0x08) ns_print(o, "%s ", (flags & 0x08) ? "greenfield" : "mixed");
    if (known & 0x10) ns_print(o, "%s FEC ", (flags & 0x10) ? "LDPC" : "BCC");
    if (known & 0x20) ns_print(o, "RX-STBC%u ", unsigned(flags & 0x60) >> 5);
}

bool vht_field_print(dissector_options* o, radiotap_cursor& c) {
    uint16_t known = 0, partial_aid = 0;
    uint8_t flags = 0, bandwidth = 0, mcs_nss[4] = {}, coding = 0, group_id = 0;
    if (!c.u16(known) || !c.u8(flags) || !c.u8(bandwidth)) return false;
    for (uint8_t& user : mcs_nss)
        if (!c.u8(user)) return false;
    if (!c.u8(coding) || !c.u8(group_id) || !c.u16(partial_aid)) return false;
    for (unsigned user = 0; user < 4; user++) {
        if ((mcs_nss[user] & 0x0f) == 0) continue;  // no spatial streams: no such user
        ns_print(o, "User %u MCS %u ", user, unsigned(mcs_nss[user] >> 4));
        ns_print(o, "%s FEC ", (coding & (1u << user)) ? "LDPC" : "BCC");
    }
    if (known & 0x0040) ns_print(o, "%s ", vht_bandwidth_names[bandwidth & 0x1f]);
    if (known & 0x0004) ns_print(o, "%s GI ", (flags & 0x04) ? "short" : "long");
    return true;
}

// Reads and prints one field of the radiotap namespace; false when the
// header ends first. `flags` keeps the flags field for the 802.11 decoding.
bool field_print(dissector_options* o, radiotap_cursor& c, unsigned number, uint32_t present,
                 uint8_t& flags) {
    uint8_t u8a = 0, u8b = 0, u8c = 0;
    int8_t s8 = 0;
    uint16_t u16a = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    switch (number) {
        case field_tsft:
            if (!c.u64(u64)) return false;
            ns_print(o, "%lluus tsft ", static_cast<unsigned long long>(u64));
            return true;
        case field_flags:
            if (!c.u8(flags)) return false;
            if (flags & flag_cfp) ns_print(o, "cfp ");
            if (flags & flag_short_preamble) ns_print(o, "short preamble ");
            if (flags & flag_wep) ns_print(o, "wep ");
            if (flags & flag_fragmented) ns_print(o, "fragmented ");
            if (flags & flag_bad_fcs) ns_print(o, "bad-fcs ");
            return true;
        case field_rate:
            if (!c.u8(u8a)) return false;
            // Some drivers put an HT MCS index here, marked by the top bit.
            if (u8a >= 0x80 && u8a <= 0x8f)
                ns_print(o, "MCS %u ", unsigned(u8a & 0x7f));
            else
                ns_print(o, "%2.1f Mb/s ", u8a * 0.5);
            return true;
        case field_channel: {
            bool ok = false;
            channel_field_print(o, c, present, ok);
            return ok;
        }
        case field_fhss:
            if (!c.u8(u8a) || !c.u8(u8b)) return false;
            ns_print(o, "fhset %d fhpat %d ", u8a, u8b);
            return true;
        case field_dbm_antenna_signal:
            if (!c.s8(s8)) return false;
            ns_print(o, "%ddBm signal ", s8);
            return true;
        case field_dbm_antenna_noise:
            if (!c.s8(s8)) return false;
            ns_print(o, "%ddBm noise ", s8);
            return true;
        case field_lock_quality:
            if (!c.u16(u16a)) return false;
            ns_print(o, "%u sq ", u16a);
            return true;
        case field_tx_attenuation:
            if (!c.u16(u16a)) return false;
            ns_print(o, "%d tx power ", -int(u16a));
            return true;
        case field_db_tx_attenuation:
            if (!c.u16(u16a)) return false;
            ns_print(o, "%ddB tx attenuation ", -int(u16a));
            return true;
        case field_dbm_tx_power:
            if (!c.s8(s8)) return false;
            ns_print(o, "%ddBm tx power ", s8);
            return true;
        case field_antenna:
            if (!c.u8(u8a)) return false;
            ns_print(o, "antenna %u ", u8a);
            return true;
        case field_db_antenna_signal:
            if (!c.u8(u8a)) return false;
            ns_print(o, "%ddB signal ", u8a);
            return true;
        case field_db_antenna_noise:
            if (!c.u8(u8a)) return false;
            ns_print(o, "%ddB noise ", u8a);
            return true;
        case field_rx_flags:
            return c.u16(u16a);
        case field_xchannel:
            if (!c.u32(u32) || !c.u16(u16a) || !c.u8(u8a) || !c.u8(u8b)) return false;
            print_channel_info(o, u16a, u32, present);
            return true;
        case field_mcs:
            if (!c.u8(u8a) || !c.u8(u8b) || !c.u8(u8c)) return false;
            mcs_field_print(o, u8a, u8b, u8c);
            return true;
        case field_ampdu_status:
            return c.u32(u32) && c.u16(u16a) && c.u8(u8a) && c.u8(u8b);
        case field_vht:
            return vht_field_print(o, c);
        default:
            return false;
    }
}

bool known_field(unsigned number) {
    return number <= field_rx_flags || (number >= field_xchannel && number <= field_vht);
}

// Walks the fields of every present word. Returns the flags field (0 when
// there is none) for the 802.11 decoding; a field that cannot be read or is
// not known ends the walk but not the decoding.
uint8_t fields_print(dissector_options* o, const uint8_t* header, unsigned header_length,
                     unsigned present_words) {
    radiotap_cursor c(header, header_length);
    if (!c.skip(4 + 4 * present_words)) return 0;
    reader words(header + 4, header + 4 + 4 * present_words);
    unsigned bit_base = 0;
    bool in_vendor_namespace = false;
    unsigned vendor_skip = 0;
    uint8_t flags = 0;
    for (unsigned w = 0; w < present_words; w++) {
        uint32_t present = 0;
        if (!words.le_u32(present)) return flags;
        if (in_vendor_namespace) {
            // Fields of a vendor namespace are opaque; its header said how
            // many bytes they take.
            if (!c.skip(vendor_skip)) return flags;
            vendor_skip = 0;
        } else {
            for (unsigned bit = 0; bit < bit_radiotap_namespace; bit++) {
                if (!(present & (1u << bit))) continue;
                const unsigned number = bit_base + bit;
                if (!known_field(number)) {
                    ns_print(o, "[bit %u] ", number);
                    return flags;
                }
                if (!field_print(o, c, number, present, flags)) {
                    trunc(o, marker);
                    return flags;
                }
            }
        }
        const bool radiotap_ns = present & (1u << bit_radiotap_namespace);
        const bool vendor_ns = present & (1u << bit_vendor_namespace);
        if (radiotap_ns && !vendor_ns) {
            bit_base = 0;
            in_vendor_namespace = false;
            vendor_skip = 0;
        } else if (vendor_ns && !radiotap_ns) {
            // OUI (3), sub-namespace (1), skip length (2), 2-byte aligned.
            // The OUI and sub-namespace select nothing here: no vendor
            // fields are decoded.
            const radiotap_cursor before = c;
            uint8_t oui_and_sub[4] = {};
            uint16_t skip_length = 0;
            bool ok = c.align(2);
            for (uint8_t& b : oui_and_sub) ok = ok && c.u8(b);
            ok = ok && c.u16(skip_length);
            if (!ok) {
                c = before;
                trunc(o, marker);
            }
            vendor_skip = ok ? skip_length : 0;
            bit_base = 0;
            in_vendor_namespace = true;
        } else if (!radiotap_ns && !vendor_ns) {
            bit_base += 32;
        }
    }
    return flags;
}

}  // namespace

void print_channel_info(dissector_options* o, unsigned frequency, uint32_t flags,
                        uint32_t present) {
    ns_print(o, "%u MHz", frequency);
    if (present & (1u << field_mcs)) {
        ns_print(o, " 11n");
    } else {
        // Channel flags: 0x0010 turbo, 0x0020 CCK, 0x0040 OFDM, 0x0080 2 GHz,
        // 0x0100 5 GHz, 0x0400 dynamic CCK-OFDM, 0x0800 GFSK, 0x4000 half
        // rate (10 MHz), 0x8000 quarter rate (5 MHz).
        const char* width = (flags & 0x4000) ? "/10Mhz" : (flags & 0x8000) ? "/5Mhz" : "";
        if ((flags & 0x0880) == 0x0880) ns_print(o, " FHSS");
        if ((flags & 0x0140) == 0x0140) ns_print(o, " 11a%s", width);
        if ((flags & 0x00c0) == 0x00c0 || (flags & 0x0480) == 0x0480)
            ns_print(o, " 11g%s", width);
        else if ((flags & 0x00a0) == 0x00a0)
            ns_print(o, " 11b");
        if (flags & 0x0010) ns_print(o, " Turbo");
    }
    // Only the 32-bit flags of an XChannel field carry the HT widths.
    if (flags & 0x10000)
        ns_print(o, " ht/20");
    else if (flags & 0x40000)
        ns_print(o, " ht/40-");
    else if (flags & 0x20000)
        ns_print(o, " ht/40+");
    ns_print(o, " ");
}

unsigned ieee802_11_radio_link_print(dissector_options* o, const pcap_pkthdr* h, const uint8_t* p) {
    const unsigned caplen = h->caplen;
    const unsigned length = h->len;
    reader r(o, p);
    fixed_view<radiotap_fixed_length> fixed(nullptr);
    if (caplen < radiotap_fixed_length || !r.view(fixed)) {
        trunc(o, marker);
        return caplen;
    }
    // The version (byte 0) and pad (byte 1) are not checked. A length below
    // the fixed part cannot hold the first present word: no header at all.
    const unsigned header_length = fixed.le_u16<2>();
    if (caplen < header_length || header_length < radiotap_fixed_length) {
        trunc(o, marker);
        return caplen;
    }
    const uint8_t* header = nullptr;
    reader hr(o, p);
    if (!hr.bytes(header_length, header)) {
        trunc(o, marker);
        return caplen;
    }

    // Bit 31 of a present word announces another one; the chain must end
    // inside the header.
    reader words(header + 4, header + header_length);
    unsigned present_words = 0;
    for (;;) {
        uint32_t present = 0;
        if (!words.le_u32(present)) {
            trunc(o, marker);
            return caplen;
        }
        present_words++;
        if (!(present & (1u << bit_extension))) break;
    }

    const uint8_t flags = fields_print(o, header, header_length, present_words);
    const unsigned frame_length = length > header_length ? length - header_length : 0;
    return header_length + ieee802_11_print(o, p + header_length, frame_length,
                                            caplen - header_length, flags & flag_data_pad,
                                            (flags & flag_fcs_at_end) ? 4 : 0);
}

}  // namespace netsift
