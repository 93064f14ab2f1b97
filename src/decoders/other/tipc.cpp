// TIPC, the Transparent Inter-Process Communication protocol (the TIPC
// protocol document of tipc.io, version 2 messages): a header of
// 6 to 15 32-bit words whose first word names the user (the data
// importance levels, or one of the internal protocols) and whose size field
// covers the whole message. Addresses are <zone.cluster.node>.
#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/stacks.h"

namespace netsift {

namespace {

constexpr code_name tipc_user_names[] = {{0, "low importance data"},
                                         {1, "medium importance data"},
                                         {2, "high importance data"},
                                         {3, "critical importance data"},
                                         {5, "broadcast protocol"},
                                         {6, "message bundler"},
                                         {7, "link protocol"},
                                         {8, "connection manager"},
                                         {10, "changeover protocol"},
                                         {11, "name distributor"},
                                         {12, "message fragmenter"},
                                         {13, "link config"},
                                         {0, nullptr}};

constexpr code_name tipc_data_type_names[] = {
    {0, "connected"}, {1, "multicast"}, {2, "named"}, {3, "direct"}, {0, nullptr}};
constexpr code_name tipc_link_type_names[] = {
    {0, "state"}, {1, "reset"}, {2, "activate"}, {0, nullptr}};
constexpr code_name tipc_config_type_names[] = {{0, "request"}, {1, "response"}, {0, nullptr}};
constexpr code_name tipc_fragmenter_type_names[] = {
    {0, "first fragment"}, {1, "fragment"}, {2, "last fragment"}, {0, nullptr}};
constexpr code_name tipc_name_distributor_type_names[] = {
    {0, "publication"}, {1, "withdrawal"}, {0, nullptr}};

constexpr code_name tipc_error_names[] = {{0, "ok"},
                                          {1, "no port name"},
                                          {2, "no remote port"},
                                          {3, "no remote node"},
                                          {4, "destination overloaded"},
                                          {5, "connection shut down"},
                                          {6, "communication error"},
                                          {0, nullptr}};

const char* tipc_addr_string(uint32_t address) {
    thread_local static char buffers[2][24];
    thread_local static unsigned next = 0;
    char* buf = buffers[next++ & 1];
    std::snprintf(buf, sizeof buffers[0], "<%u.%u.%u>", address >> 24, (address >> 12) & 0xfff,
                  address & 0xfff);
    return buf;
}

}  // namespace

void tipc_print(dissector_options* o, const uint8_t* p, unsigned length, unsigned caplen) {
    reader whole(o, p);
    reader r = whole.sub(caplen < length ? caplen : length);
    const bool cut = r.remaining() < length;
    fixed_view<24> h(nullptr);
    ns_print(o, "TIPC");
    if (!r.view(h)) return trunc(o, "tipc");
    const uint32_t w0 = h.be_u32<0>(), w1 = h.be_u32<4>(), w2 = h.be_u32<8>();
    const unsigned version = w0 >> 29;
    const unsigned user = (w0 >> 25) & 0xf;
    const unsigned header_size = ((w0 >> 21) & 0xf) * 4;
    const unsigned message_size = w0 & 0x1ffff;
    const unsigned type = w1 >> 29;
    ns_print(o, " v%u %s", version, code_to_name(tipc_user_names, "user %u", user));
    if (version != 2) {
        ns_print(o, ", length %u", length);
        return;
    }
    const code_name* types = user <= 3    ? tipc_data_type_names
                             : user == 7  ? tipc_link_type_names
                             : user == 13 ? tipc_config_type_names
                             : user == 12 ? tipc_fragmenter_type_names
                             : user == 11 ? tipc_name_distributor_type_names
                                          : nullptr;
    if (types != nullptr)
        ns_print(o, " %s", code_to_name(types, "type %u", type));
    else
        ns_print(o, " type %u", type);
    // The fields after word 5 exist only in the longer headers.
    uint32_t extra[9] = {};
    unsigned extra_words = 0;
    const unsigned header_words = header_size / 4;
    while (extra_words + 6 < header_words && extra_words < 9 && r.be_u32(extra[extra_words]))
        ++extra_words;
    const bool header_cut = extra_words + 6 < header_words && extra_words < 9;
    if (user <= 3 && header_words >= 8 && extra_words >= 2) {
        // Data: originating node and port, destination node and port.
        ns_print(o, ", %s:%u > %s:%u", tipc_addr_string(extra[0]), h.be_u32<16>(),
                 tipc_addr_string(extra[1]), h.be_u32<20>());
        if ((type == 1 || type == 2) && extra_words >= 4) {
            ns_print(o, ", name %u/%u", extra[2], extra[3]);
            if (type == 1 && extra_words >= 5) ns_print(o, "-%u", extra[4]);
        }
    } else if (user <= 3) {
        // A short header: a connected message with ports only.
        ns_print(o, ", port %u > %u", h.be_u32<16>(), h.be_u32<20>());
    } else {
        ns_print(o, ", prev %s", tipc_addr_string(h.be_u32<12>()));
    }
    ns_print(o, ", size %u", message_size);
    if (o->verbosity >= 1) {
        ns_print(o,
                 "\n\theader %u bytes%s%s%s, error %s, reroute %u, scope %u, bcast ack %u, "
                 "link ack %u, link seq %u",
                 header_size, (w0 & 0x100000) ? ", non-sequenced" : "",
                 (w0 & 0x80000) ? ", dest-droppable" : "", (w0 & 0x40000) ? ", src-droppable" : "",
                 code_to_name(tipc_error_names, "%u", (w1 >> 25) & 0xf), (w1 >> 21) & 0xf,
                 (w1 >> 19) & 0x3, w1 & 0xffff, w2 >> 16, w2 & 0xffff);
        if (user > 3) {
            ns_print(o, ", words");
            ns_print(o, " %08x %08x", h.be_u32<16>(), h.be_u32<20>());
            for (unsigned i = 0; i < extra_words; ++i) ns_print(o, " %08x", extra[i]);
        }
    }
    if (header_size < 24 || header_size > message_size) {
        ns_print(o, " [bad header size %u]", header_size);
        return;
    }
    // A frame longer than the message is Ethernet padding; a shorter one
    // lost part of the message.
    if (message_size > length) ns_print(o, " [size %u, frame %u]", message_size, length);
    if (header_cut || cut) trunc(o, "tipc");
}

}  // namespace netsift
