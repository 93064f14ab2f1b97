// Address and port formatters. Every text is computed once per distinct key
// and kept for the run, so a reverse lookup (which blocks the packet loop) is
// made at most once per address, failures included.
#include "names/names.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <pcap/namedb.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/decoding_context.h"
#include "core/hash.h"
#include "core/print_helpers.h"
#include "names/registries.h"
#include "names/resolver_seams.h"

namespace netsift {

resolver_seams name_resolver_seams = {gethostbyaddr, getservent, endservent, "/etc/ethers",
                                      getrpcbynumber};

std::mutex& system_database_lock() {
    static std::mutex lock;
    return lock;
}

namespace {

uint64_t hash_bytes(const uint8_t* p, size_t n) {
    uint64_t h = 0xcbf29ce484222325ULL ^ n;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    return mix64(h);
}

// A byte-string key; a stored key owns its copy of the bytes. Keys of
// different lengths never match, whatever their common prefix.
struct bytes_key {
    const uint8_t* data;
    size_t length;
    bool operator==(const bytes_key& other) const {
        return length == other.length && std::memcmp(data, other.data, length) == 0;
    }
};

struct ipv6_key {
    uint64_t high, low;
    bool operator==(const ipv6_key&) const = default;
};

// Open-addressing map from key to text, linear probing, at most half full.
// Texts are separate allocations, so growing moves slots but never a text.
template <class Key>
class text_table {
  public:
    explicit text_table(const char* alloc_message) : alloc_message_(alloc_message) {}

    const char* find(const Key& key, uint64_t hash) const {
        if (slots_ == nullptr) return nullptr;
        for (size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const slot& s = slots_[i];
            if (s.text == nullptr) return nullptr;
            if (s.hash == hash && s.key == key) return s.text;
        }
    }

    // Stores text under a key not yet present.
    void insert(dissector_options* o, const Key& key, uint64_t hash, const char* text) {
        if ((used_ + 1) * 2 > capacity()) grow(o);
        place(slots_, mask_, slot{hash, key, text});
        ++used_;
    }

    // Replaces the text of a present key, or stores it (loading /etc/ethers,
    // where a later line for an address wins). Returns the replaced text.
    [[nodiscard]] const char* assign(dissector_options* o, const Key& key, uint64_t hash,
                                     const char* text) {
        if (slots_ != nullptr) {
            for (size_t i = hash & mask_; slots_[i].text != nullptr; i = (i + 1) & mask_) {
                if (slots_[i].hash == hash && slots_[i].key == key) {
                    const char* replaced = slots_[i].text;
                    slots_[i].text = text;
                    return replaced;
                }
            }
        }
        insert(o, key, hash, text);
        return nullptr;
    }

  private:
    struct slot {
        uint64_t hash;
        Key key;
        const char* text;  // null: empty slot
    };

    size_t capacity() const { return slots_ == nullptr ? 0 : mask_ + 1; }

    static void place(slot* slots, size_t mask, const slot& s) {
        size_t i = s.hash & mask;
        while (slots[i].text != nullptr) i = (i + 1) & mask;
        slots[i] = s;
    }

    void grow(dissector_options* o) {
        size_t new_capacity = slots_ == nullptr ? 64 : 2 * capacity();
        auto* fresh = static_cast<slot*>(std::calloc(new_capacity, sizeof(slot)));
        if (fresh == nullptr) o->error_hook(o, "%s", alloc_message_);
        for (size_t i = 0; i < capacity(); ++i)
            if (slots_[i].text != nullptr) place(fresh, new_capacity - 1, slots_[i]);
        std::free(slots_);
        slots_ = fresh;
        mask_ = new_capacity - 1;
    }

    const char* alloc_message_;
    slot* slots_ = nullptr;
    size_t mask_ = 0;
    size_t used_ = 0;
};

// Names of a 16-bit number space, indexed directly: the lookup on every
// packet is one load.
class number_table {
  public:
    explicit number_table(const char* alloc_message) : alloc_message_(alloc_message) {}
    const char* find(uint16_t n) const { return texts_ == nullptr ? nullptr : texts_[n]; }
    void insert(dissector_options* o, uint16_t n, const char* text) {
        if (texts_ == nullptr) {
            texts_ = static_cast<const char**>(std::calloc(65536, sizeof(const char*)));
            if (texts_ == nullptr) o->error_hook(o, "%s", alloc_message_);
        }
        texts_[n] = text;
    }

  private:
    const char* alloc_message_;
    const char** texts_ = nullptr;
};

// Everything one run has resolved, with the settings it was resolved under.
struct name_state {
    int numeric = 0;
    int strip_domain = 0;
    int foreign_numeric = 0;
    uint32_t localnet = 0;  // network byte order; 0/0 makes every address local
    uint32_t netmask = 0;
    text_table<uint64_t> ether{"lookup_emem: calloc"};
    text_table<bytes_key> bytestring{"lookup_bytestring: calloc"};
    text_table<uint64_t> le64{"lookup_bytestring: calloc"};
    text_table<bytes_key> q922{"lookup_bytestring: calloc"};
    text_table<bytes_key> nsap{"lookup_nsap: calloc"};
    text_table<uint32_t> ipv4{"newhnamemem: calloc"};
    text_table<ipv6_key> ipv6{"newh6namemem: calloc"};
    number_table tcp{"newhnamemem: calloc"};
    number_table udp{"newhnamemem: calloc"};
    number_table ipxsap{"newhnamemem: calloc"};
    number_table decnet{"newhnamemem: calloc"};
    name_state* previous = nullptr;  // keeps texts of an earlier set-up alive
};

// A decoding context's name caches: the set-up in force, which keeps the
// earlier ones alive. Like the program's caches they are never freed: the
// texts they hand out stay valid for the run.
struct name_states {
    name_state* current = nullptr;
    // Host names shared with the contexts of other decoding threads.
    host_name_table* shared_hosts = nullptr;
};

name_state*& current_state(dissector_options* o) {
    return o->context->state<name_states>().current;
}

char* dup_or_die(dissector_options* o, const char* s, const char* message) {
    char* copy = strdup(s);
    if (copy == nullptr) o->error_hook(o, "%s", message);
    return copy;
}

const char hex_digits[] = "0123456789abcdef";

char* put_hex_byte(char* p, uint8_t b) {
    *p++ = hex_digits[b >> 4];
    *p++ = hex_digits[b & 0xf];
    return p;
}

char* put_decimal_byte(char* p, uint8_t b) {
    if (b >= 100) *p++ = char('0' + b / 100);
    if (b >= 10) *p++ = char('0' + b / 10 % 10);
    *p++ = char('0' + b % 10);
    return p;
}

// Dotted quad of four bytes into p (at least 16 bytes).
void format_dotted_quad(const uint8_t* a, char* p) {
    for (int i = 0; i < 4; ++i) {
        if (i != 0) *p++ = '.';
        p = put_decimal_byte(p, a[i]);
    }
    *p = '\0';
}

// Colon-separated hex of n bytes (n > 0) into a buffer of at least 3n bytes.
void format_colon_hex(const uint8_t* a, size_t n, char* p) {
    for (size_t i = 0; i < n; ++i) {
        if (i != 0) *p++ = ':';
        p = put_hex_byte(p, a[i]);
    }
    *p = '\0';
}

uint64_t mac_key(const uint8_t* mac) {
    return uint64_t(mac[0]) << 40 | uint64_t(mac[1]) << 32 | uint64_t(mac[2]) << 24 |
           uint64_t(mac[3]) << 16 | uint64_t(mac[4]) << 8 | mac[5];
}

void init_etherarray(dissector_options* o, name_state& s) {
    if (FILE* f = std::fopen(name_resolver_seams.ethers_path, "r")) {
        while (pcap_etherent* ep = pcap_next_etherent(f)) {
            uint64_t key = mac_key(ep->addr);
            // Loading precedes every lookup, so no caller holds the replaced name.
            const char* replaced = s.ether.assign(
                o, key, mix64(key), dup_or_die(o, ep->name, "init_etherarray: strdup(ep->addr)"));
            std::free(const_cast<char*>(replaced));
        }
        std::fclose(f);
    }
    static const uint8_t broadcast[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    uint64_t key = mac_key(broadcast);
    if (s.ether.find(key, mix64(key)) == nullptr) s.ether.insert(o, key, mix64(key), "Broadcast");
}

void init_servarray(dissector_options* o, name_state& s) {
    while (servent* sv = name_resolver_seams.next_service()) {
        number_table* table = nullptr;
        if (std::strcmp(sv->s_proto, "tcp") == 0)
            table = &s.tcp;
        else if (std::strcmp(sv->s_proto, "udp") == 0)
            table = &s.udp;
        else
            continue;
        uint16_t port = ntohs(uint16_t(sv->s_port));
        // A port listed twice keeps its first name.
        if (table->find(port) != nullptr) continue;
        table->insert(o, port, dup_or_die(o, sv->s_name, "init_servarray: strdup"));
    }
    name_resolver_seams.end_services();
}

void init_ipxsaparray(dissector_options* o, name_state& s) {
    for (const code_name* row = ipxsap_names; row->name != nullptr; ++row) {
        uint16_t type = uint16_t(row->code);
        if (s.ipxsap.find(type) == nullptr) s.ipxsap.insert(o, type, row->name);
    }
}

name_state& set_up(dissector_options* o, uint32_t localnet, uint32_t netmask) {
    auto* s = new name_state;
    s->previous = current_state(o);
    current_state(o) = s;
    s->numeric = o->numeric;
    s->strip_domain = o->strip_domain;
    s->foreign_numeric = o->foreign_numeric;
    if (o->foreign_numeric) {
        s->localnet = localnet;
        s->netmask = netmask;
    }
    if (!o->numeric) {
        init_etherarray(o, *s);
        init_servarray(o, *s);
        init_ipxsaparray(o, *s);
    }
    return *s;
}

// The state for the options in force. The settings are fixed for a run; a
// record that differs from the one the caches were filled under (a test
// switching -n between cases, or a caller that never initialised) gets
// caches of its own rather than texts resolved under other settings.
inline name_state& state_for(dissector_options* o) {
    name_state* s = current_state(o);
    if (s != nullptr && s->numeric == o->numeric && s->strip_domain == o->strip_domain &&
        s->foreign_numeric == o->foreign_numeric)
        return *s;
    uint32_t localnet = s != nullptr ? s->localnet : 0;
    uint32_t netmask = s != nullptr ? s->netmask : 0;
    return set_up(o, localnet, netmask);
}

// The host name of an address from the resolver, asked once per run: the
// contexts of a run's decoding threads share what was asked.
bool host_name(dissector_options* o, const void* addr, int length, int family,
               std::string& name) {
    std::lock_guard<std::mutex> hold(system_database_lock());
    host_name_table* shared = o->context->state<name_states>().shared_hosts;
    std::string key;
    if (shared != nullptr) {
        key.assign(static_cast<const char*>(addr), size_t(length));
        auto known = shared->names.find(key);
        if (known != shared->names.end()) {
            if (!known->second) return false;
            name = *known->second;
            return true;
        }
    }
    hostent* hp = name_resolver_seams.host_by_address(addr, socklen_t(length), family);
    const bool found = hp != nullptr && hp->h_name != nullptr;
    if (found) name = hp->h_name;
    if (shared != nullptr)
        shared->names.emplace(key, found ? std::optional<std::string>(name) : std::nullopt);
    return found;
}

void strip_at_first_dot(char* name) {
    if (char* dot = std::strchr(name, '.')) *dot = '\0';
}

// Q.922 address (ITU-T Q.922 section 3.2): 2, 3 or 4 octets, each ending in
// an extension bit that is 1 only on the last. The DLCI takes the top 6 bits
// of the first octet and the top 4 of the second, then 6 bits of the last
// octet of a 3-octet address, or 7 of the third and 6 of the fourth.
void format_q922(const uint8_t* a, unsigned length, char* buf, size_t size) {
    unsigned octets = 0;
    for (unsigned i = 0; i < length && i < 4; ++i) {
        if (a[i] & 0x01) {
            octets = i + 1;
            break;
        }
    }
    if (octets < 2 || octets != length) {
        std::snprintf(buf, size, "<invalid Q.922 address>");
        return;
    }
    uint32_t dlci = uint32_t(a[0] >> 2) << 4 | a[1] >> 4;
    if (octets == 3) dlci = dlci << 6 | a[2] >> 2;
    if (octets == 4) dlci = (dlci << 7 | a[2] >> 1) << 6 | a[3] >> 2;
    std::snprintf(buf, size, "DLCI %u", dlci);
}

// The cached text for n, or the one `format(buf, size)` writes, kept from now on.
template <class Format>
const char* number_string(dissector_options* o, number_table& table, uint16_t n,
                          const char* message, Format&& format) {
    if (const char* t = table.find(n)) return t;
    char buf[16];
    format(buf, sizeof buf);
    const char* text = dup_or_die(o, buf, message);
    table.insert(o, n, text);
    return text;
}

const char* port_string(dissector_options* o, number_table& table, uint16_t port,
                        const char* message) {
    return number_string(o, table, port, message, [port](char* buf, size_t size) {
        std::snprintf(buf, size, "%u", unsigned(port));
    });
}

}  // namespace

void init_name_resolution(dissector_options* o, uint32_t localnet, uint32_t netmask) {
    set_up(o, localnet, netmask);
}

host_name_table* new_host_name_table() {
    return new host_name_table;
}

void share_host_names(dissector_options* o, host_name_table* table) {
    o->context->state<name_states>().shared_hosts = table;
}

const char* intoa(uint32_t addr_network_order) {
    thread_local static char buf[17];
    uint8_t a[4];
    std::memcpy(a, &addr_network_order, 4);
    format_dotted_quad(a, buf);
    return buf;
}

char* ipv4_to_text(const uint8_t* addr4, char* buf, size_t size) {
    if (size < 16) {
        errno = ENOSPC;
        return nullptr;
    }
    format_dotted_quad(addr4, buf);
    return buf;
}

char* ipv6_to_text(const uint8_t* addr16, char* buf, size_t size) {
    unsigned words[8];
    for (int i = 0; i < 8; ++i) words[i] = unsigned(addr16[2 * i] << 8 | addr16[2 * i + 1]);

    // Longest run of zero words, leftmost on a tie; a lone zero stays (RFC 5952 4.2.2).
    int best_base = -1, best_length = 0;
    for (int i = 0; i < 8;) {
        if (words[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && words[j] == 0) ++j;
        if (j - i > best_length) {
            best_base = i;
            best_length = j - i;
        }
        i = j;
    }
    if (best_length < 2) best_base = -1;

    char text[64];
    char* p = text;
    for (int i = 0; i < 8; ++i) {
        if (best_base >= 0 && i >= best_base && i < best_base + best_length) {
            if (i == best_base) *p++ = ':';
            continue;
        }
        if (i != 0) *p++ = ':';
        // IPv4-compatible and IPv4-mapped addresses end in a dotted quad (RFC 4291 2.5.5).
        if (i == 6 && best_base == 0 &&
            (best_length == 6 || (best_length == 5 && words[5] == 0xffff))) {
            format_dotted_quad(addr16 + 12, p);
            p += std::strlen(p);
            break;
        }
        // "%x" by hand: the digits without leading zeros.
        const unsigned w = words[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (w >> shift) & 0xf;
            if (digit == 0 && !started && shift != 0) continue;
            started = true;
            *p++ = hex_digits[digit];
        }
    }
    if (best_base >= 0 && best_base + best_length == 8) *p++ = ':';
    *p = '\0';
    size_t needed = size_t(p - text) + 1;
    if (needed > size) {
        errno = ENOSPC;
        return nullptr;
    }
    std::memcpy(buf, text, needed);
    return buf;
}

const char* getname(dissector_options* o, const uint8_t* addr4) {
    name_state& s = state_for(o);
    uint32_t key;
    std::memcpy(&key, addr4, 4);
    uint64_t hash = mix64(key);
    if (const char* t = s.ipv4.find(key, hash)) return t;

    char* text = nullptr;
    // With -f only addresses on the capture interface's network are looked up.
    if (!o->numeric && (key & s.netmask) == s.localnet) {
        std::string name;
        if (host_name(o, addr4, 4, AF_INET, name)) {
            text = dup_or_die(o, name.c_str(), "getname: strdup(hp->h_name)");
            if (o->strip_domain) strip_at_first_dot(text);
        }
    }
    if (text == nullptr) text = dup_or_die(o, intoa(key), "getname: strdup(intoa(addr))");
    s.ipv4.insert(o, key, hash, text);
    return text;
}

const char* getname6(dissector_options* o, const uint8_t* addr16) {
    name_state& s = state_for(o);
    ipv6_key key;
    std::memcpy(&key.high, addr16, 8);
    std::memcpy(&key.low, addr16 + 8, 8);
    uint64_t hash = mix64(key.high ^ mix64(key.low));
    if (const char* t = s.ipv6.find(key, hash)) return t;

    char* text = nullptr;
    if (!o->numeric) {
        std::string name;
        if (host_name(o, addr16, 16, AF_INET6, name)) {
            text = dup_or_die(o, name.c_str(), "getname6: strdup(hp->h_name)");
            if (o->strip_domain) strip_at_first_dot(text);
        }
    }
    if (text == nullptr) {
        char buf[46];
        const char* cp = ipv6_to_text(addr16, buf, sizeof buf);
        text = dup_or_die(o, cp, "getname6: strdup(cp)");
    }
    s.ipv6.insert(o, key, hash, text);
    return text;
}

const char* etheraddr_string(dissector_options* o, const uint8_t* mac) {
    name_state& s = state_for(o);
    uint64_t key = mac_key(mac);
    uint64_t hash = mix64(key);
    if (const char* t = s.ether.find(key, hash)) return t;

    char buf[128];
    format_colon_hex(mac, 6, buf);
    if (!o->numeric) {
        uint32_t oui = uint32_t(mac[0]) << 16 | uint32_t(mac[1]) << 8 | mac[2];
        std::snprintf(buf + 17, sizeof buf - 17, " (oui %s)",
                      code_to_name(oui_names, "Unknown", oui));
    }
    const char* text = dup_or_die(o, buf, "etheraddr_string: strdup(buf)");
    s.ether.insert(o, key, hash, text);
    return text;
}

const char* le64addr_string(dissector_options* o, const uint8_t* addr8) {
    name_state& s = state_for(o);
    // Kept apart from the byte-string cache: the same eight bytes read as a
    // plain link address print in the opposite order.
    uint64_t key;
    std::memcpy(&key, addr8, 8);
    uint64_t hash = mix64(key);
    if (const char* t = s.le64.find(key, hash)) return t;

    uint8_t reversed[8];
    for (int i = 0; i < 8; ++i) reversed[i] = addr8[7 - i];
    char buf[24];
    format_colon_hex(reversed, 8, buf);
    const char* text = dup_or_die(o, buf, "le64addr_string: strdup(buf)");
    s.le64.insert(o, key, hash, text);
    return text;
}

const char* linkaddr_string(dissector_options* o, const uint8_t* addr, unsigned kind,
                            unsigned length) {
    if (length == 0) return "<empty>";
    if (kind == LINKADDR_ETHER && length == 6) return etheraddr_string(o, addr);

    name_state& s = state_for(o);
    text_table<bytes_key>& table = kind == LINKADDR_FRELAY ? s.q922 : s.bytestring;
    bytes_key probe{addr, length};
    uint64_t hash = hash_bytes(addr, length);
    if (const char* t = table.find(probe, hash)) return t;

    auto* copy = static_cast<uint8_t*>(std::malloc(length));
    if (copy == nullptr) o->error_hook(o, "lookup_bytestring: calloc");
    std::memcpy(copy, addr, length);

    char* text;
    if (kind == LINKADDR_FRELAY) {
        char buf[32];
        format_q922(addr, length, buf, sizeof buf);
        text = dup_or_die(o, buf, "linkaddr_string: malloc");
    } else {
        text = static_cast<char*>(std::malloc(3 * size_t(length)));
        if (text == nullptr) o->error_hook(o, "linkaddr_string: malloc");
        format_colon_hex(addr, length, text);
    }
    table.insert(o, bytes_key{copy, length}, hash, text);
    return text;
}

const char* isonsap_string(dissector_options* o, const uint8_t* nsap, unsigned length) {
    if (length < 1 || length > 20) return "isonsap_string: illegal length";

    name_state& s = state_for(o);
    bytes_key probe{nsap, length};
    uint64_t hash = hash_bytes(nsap, length);
    if (const char* t = s.nsap.find(probe, hash)) return t;

    auto* copy = static_cast<uint8_t*>(std::malloc(length));
    if (copy == nullptr) o->error_hook(o, "lookup_nsap: malloc");
    std::memcpy(copy, nsap, length);

    // The AFI octet, then the rest in groups of two octets: 49.0001.
    auto* text = static_cast<char*>(std::malloc(51));
    if (text == nullptr) o->error_hook(o, "isonsap_string: malloc");
    char* p = text;
    for (unsigned i = 0; i < length; ++i) {
        p = put_hex_byte(p, nsap[i]);
        if (i % 2 == 0 && i + 1 < length) *p++ = '.';
    }
    *p = '\0';
    s.nsap.insert(o, bytes_key{copy, length}, hash, text);
    return text;
}

const char* tcpport_string(dissector_options* o, uint16_t port) {
    return port_string(o, state_for(o).tcp, port, "tcpport_string: strdup(buf)");
}

const char* udpport_string(dissector_options* o, uint16_t port) {
    return port_string(o, state_for(o).udp, port, "udpport_string: strdup(buf)");
}

const char* ipxsap_string(dissector_options* o, uint16_t type) {
    return number_string(o, state_for(o).ipxsap, type, "ipxsap_string: strdup(buf)",
                         [type](char* buf, size_t size) {
                             std::snprintf(buf, size, "%04x", unsigned(type));
                         });
}

const char* decnet_addr_string(dissector_options* o, uint16_t address) {
    // Phase IV address: 6-bit area, 10-bit node. Linux keeps no DECnet node
    // database, so the name text is the numeric area.node as well.
    return number_string(o, state_for(o).decnet, address, "decnet_addr_string: strdup(buf)",
                         [address](char* buf, size_t size) {
                             std::snprintf(buf, size, "%u.%u", unsigned(address >> 10),
                                           unsigned(address & 0x3ff));
                         });
}

}  // namespace netsift
