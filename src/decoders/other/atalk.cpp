// AppleTalk (Inside AppleTalk, second edition): the long DDP header of
// EtherTalk (chapter 4), then by DDP type the Name Binding Protocol (chapter
// 7), the AppleTalk Transaction Protocol (chapter 9), the Zone Information
// Protocol (chapter 8), the Routing Table Maintenance Protocol (chapter 5)
// and the Echo Protocol (chapter 6).
#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/stacks.h"

namespace netsift {

namespace {

constexpr size_t ddp_header_length = 13;
constexpr uint8_t zis_socket = 6;

enum ddp_type : uint8_t {
    ddp_rtmp = 1,
    ddp_nbp = 2,
    ddp_atp = 3,
    ddp_aep = 4,
    ddp_rtmp_request = 5,
    ddp_zip = 6,
    ddp_adsp = 7,
};

constexpr code_name ddp_socket_names[] = {
    {1, "rtmp"}, {2, "nis"}, {4, "echo"}, {6, "zis"}, {0, nullptr}};

constexpr code_name nbp_function_names[] = {
    {1, "nbp-brrq"}, {2, "nbp-lkup"}, {3, "nbp-reply"}, {4, "nbp-fwd"}, {0, nullptr}};

constexpr code_name zip_function_names[] = {
    {1, "zip-query"},  {2, "zip-reply"},     {5, "zip-getnetinfo"}, {6, "zip-getnetinfo-reply"},
    {7, "zip-notify"}, {8, "zip-ext-reply"}, {0, nullptr}};

constexpr code_name rtmp_request_names[] = {
    {1, "rtmp-req"}, {2, "rtmp-rdr-split-horizon"}, {3, "rtmp-rdr-full"}, {0, nullptr}};

// "net.node.socket", the socket by name where it has one.
void print_socket_address(dissector_options* o, uint16_t net, uint8_t node, uint8_t socket) {
    ns_print(o, "%s.%s", ataddr_string(net, node), code_to_name(ddp_socket_names, "%u", socket));
}

// The end of what is at hand inside a DDP datagram: the capture's end, or a
// count or length that runs past the datagram's own length.
void stop(dissector_options* o, bool cut, const char* name) {
    if (cut)
        trunc(o, name);
    else
        ns_print(o, " [bad length]");
}

// A Pascal string (length byte, then the bytes). False when not at hand.
bool print_pstring(dissector_options* o, reader& r) {
    uint8_t n = 0;
    byte_view s;
    if (!r.u8(n) || !r.view_bytes(n, s)) return false;
    for (size_t i = 0; i < s.size(); ++i) print_safe_char(o, s.u8(i));
    return true;
}

// NBP: function and tuple count, NBP id, then tuples of an address, an
// enumerator and the entity name object:type@zone.
void nbp_print(dissector_options* o, reader& r, bool cut) {
    uint8_t control = 0, id = 0;
    if (!r.u8(control) || !r.u8(id)) return stop(o, cut, "nbp");
    const unsigned function = control >> 4, count = control & 0x0f;
    ns_print(o, " %s %u:", code_to_name(nbp_function_names, "nbp-%u", function), unsigned(id));
    for (unsigned i = 0; i < count; ++i) {
        fixed_view<5> t(nullptr);
        if (!r.view(t)) return stop(o, cut, "nbp");
        ns_print(o, "%s\"", i ? ", " : " ");
        if (!print_pstring(o, r)) return stop(o, cut, "nbp");
        ns_print(o, ":");
        if (!print_pstring(o, r)) return stop(o, cut, "nbp");
        ns_print(o, "@");
        if (!print_pstring(o, r)) return stop(o, cut, "nbp");
        ns_print(o, "\"");
        // A lookup names where the reply goes; a reply where the entity is.
        if (function == 3 || o->verbosity >= 1) {
            ns_print(o, " ");
            print_socket_address(o, t.be_u16<0>(), t.u8<2>(), t.u8<3>());
        }
        if (o->verbosity >= 1 && t.u8<4>() != 0) ns_print(o, " enum %u", unsigned(t.u8<4>()));
    }
}

constexpr code_name zip_atp_function_names[] = {
    {7, "GetMyZone"}, {8, "GetZoneList"}, {9, "GetLocalZones"}, {0, nullptr}};

// ATP: control (function, XO, EOM, STS, release timer), bitmap or
// sequence, transaction id, 4 user bytes. To or from the ZIP socket the
// user bytes carry ZIP's own requests and replies (Inside AppleTalk 8-14):
// a function and a start index, or a last-reply flag and a zone count with
// the zone names as data.
void atp_print(dissector_options* o, reader& r, bool cut, unsigned data_length, bool zis) {
    fixed_view<8> a(nullptr);
    if (!r.view(a)) return stop(o, cut, "atp");
    const uint8_t control = a.u8<0>();
    const unsigned tid = a.be_u16<2>();
    const char* flags[3] = {(control & 0x20) ? " XO" : "", (control & 0x10) ? " EOM" : "",
                            (control & 0x08) ? " STS" : ""};
    switch (control >> 6) {
        case 1:
            ns_print(o, " atp-req%s %u <0x%02x>%s%s", flags[0], tid, unsigned(a.u8<1>()), flags[1],
                     flags[2]);
            if (control & 0x20) ns_print(o, " timer %u", control & 0x07);
            break;
        case 2:
            ns_print(o, " atp-resp %u:%u (%u)%s%s", tid, unsigned(a.u8<1>()),
                     data_length > 8 ? data_length - 8 : 0, flags[1], flags[2]);
            break;
        case 3:
            ns_print(o, " atp-rel %u <0x%02x>", tid, unsigned(a.u8<1>()));
            break;
        default:
            ns_print(o, " atp-0x%02x %u", control, tid);
            break;
    }
    const uint32_t user = a.be_u32<4>();
    if (zis && (control >> 6) == 1) {
        ns_print(o, " zip %s start %u",
                 code_to_name(zip_atp_function_names, "function %u", user >> 24), user & 0xffff);
        return;
    }
    if (zis && (control >> 6) == 2) {
        const unsigned count = user & 0xffff;
        ns_print(o, " zip-reply%s zones %u:", (user >> 24) ? " last" : "", count);
        for (unsigned i = 0; i < count; ++i) {
            ns_print(o, "%s\"", i ? ", " : " ");
            if (!print_pstring(o, r)) return stop(o, cut, "zip");
            ns_print(o, "\"");
        }
        return;
    }
    if (user != 0 || o->verbosity >= 1) ns_print(o, " user 0x%08x", user);
}

// RTMP data: the router's network and node id, then routing tuples of a
// network (or a range, when the distance byte's top bit is set) and its
// distance.
void rtmp_print(dissector_options* o, reader& r, bool cut) {
    uint16_t net = 0;
    uint8_t id_bits = 0;
    if (!r.be_u16(net) || !r.u8(id_bits)) return stop(o, cut, "rtmp");
    byte_view id;
    if (!r.view_bytes((id_bits + 7u) / 8, id)) return stop(o, cut, "rtmp");
    ns_print(o, " rtmp net %u node %u", unsigned(net), unsigned(id.u8(0)));
    unsigned tuples = 0;
    while (!r.empty()) {
        uint16_t first = 0, last = 0;
        uint8_t distance = 0, version = 0;
        if (!r.be_u16(first) || !r.u8(distance)) return stop(o, cut, "rtmp");
        const bool range = distance & 0x80;
        if (range && (!r.be_u16(last) || !r.u8(version))) return stop(o, cut, "rtmp");
        ++tuples;
        if (o->verbosity >= 1) {
            if (range)
                ns_print(o, " %u-%u:%u", unsigned(first), unsigned(last), distance & 0x1fu);
            else
                ns_print(o, " %u:%u", unsigned(first), distance & 0x1fu);
        }
    }
    if (o->verbosity == 0) ns_print(o, " (%u tuples)", tuples);
}

// ZIP over DDP: query (networks), reply and extended reply (network and
// zone pairs), GetNetInfo and its reply, notify.
void zip_print(dissector_options* o, reader& r, bool cut) {
    uint8_t function = 0, count = 0;
    if (!r.u8(function)) return stop(o, cut, "zip");
    ns_print(o, " %s", code_to_name(zip_function_names, "zip-%u", function));
    switch (function) {
        case 1:
            if (!r.u8(count)) return stop(o, cut, "zip");
            for (unsigned i = 0; i < count; ++i) {
                uint16_t net = 0;
                if (!r.be_u16(net)) return stop(o, cut, "zip");
                ns_print(o, " %u", unsigned(net));
            }
            return;
        case 2:
        case 8:
            if (!r.u8(count)) return stop(o, cut, "zip");
            ns_print(o, " %u:", unsigned(count));
            while (!r.empty()) {
                uint16_t net = 0;
                if (!r.be_u16(net)) return stop(o, cut, "zip");
                ns_print(o, " %u \"", unsigned(net));
                if (!print_pstring(o, r)) return stop(o, cut, "zip");
                ns_print(o, "\"");
            }
            return;
        case 5:
        case 6:
        case 7: {
            // Flags, network range, then the zone name (and, in a reply or a
            // notify, the multicast address and the default zone).
            fixed_view<5> g(nullptr);
            if (!r.view(g)) return stop(o, cut, "zip");
            ns_print(o, " flags 0x%02x range %u-%u \"", unsigned(g.u8<0>()),
                     unsigned(g.be_u16<1>()), unsigned(g.be_u16<3>()));
            if (!print_pstring(o, r)) return stop(o, cut, "zip");
            ns_print(o, "\"");
            return;
        }
        default:
            return;
    }
}

// The DDP data by its type.
void ddp_payload_print(dissector_options* o, uint8_t type, reader& data, bool cut,
                       unsigned data_length, uint8_t dst_socket, uint8_t src_socket) {
    switch (type) {
        case ddp_nbp:
            nbp_print(o, data, cut);
            break;
        case ddp_atp:
            atp_print(o, data, cut, data_length,
                      dst_socket == zis_socket || src_socket == zis_socket);
            break;
        case ddp_rtmp:
            rtmp_print(o, data, cut);
            break;
        case ddp_rtmp_request: {
            uint8_t function = 0;
            if (!data.u8(function)) return stop(o, cut, "rtmp");
            ns_print(o, " %s", code_to_name(rtmp_request_names, "rtmp-req-%u", function));
            break;
        }
        case ddp_zip:
            zip_print(o, data, cut);
            break;
        case ddp_aep: {
            uint8_t function = 0;
            if (!data.u8(function)) return stop(o, cut, "aep");
            ns_print(o, " echo %s, length %u",
                     function == 1   ? "request"
                     : function == 2 ? "reply"
                                     : "function",
                     data_length);
            break;
        }
        default:
            ns_print(o, " ddp type %u, length %u", unsigned(type), data_length);
            if (o->verbosity >= 1 && data.remaining() > 0)
                print_unknown_data(o, data.pos(), "\n\t", int(data.remaining()));
            break;
    }
}

}  // namespace

// Two rotating buffers, so that both addresses of one line can be formatted
// before it is printed.
const char* ataddr_string(uint16_t network, uint8_t node) {
    thread_local static char buffers[2][16];
    thread_local static unsigned next = 0;
    char* buf = buffers[next++ & 1];
    std::snprintf(buf, sizeof buffers[0], "%u.%u", unsigned(network), unsigned(node));
    return buf;
}

void ddp_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<ddp_header_length> h(nullptr);
    if (!r.view(h)) return trunc(o, "ddp");
    const unsigned hops = (h.u8<0>() >> 2) & 0x0f;
    const unsigned ddp_length = h.be_u16<0>() & 0x3ff;
    print_socket_address(o, h.be_u16<6>(), h.u8<9>(), h.u8<11>());
    ns_print(o, " > ");
    print_socket_address(o, h.be_u16<4>(), h.u8<8>(), h.u8<10>());
    ns_print(o, ":");
    const uint8_t type = h.u8<12>();
    if (ddp_length < ddp_header_length || ddp_length > length) {
        ns_print(o, " [bad ddp length %u]", ddp_length);
        return;
    }
    if (o->verbosity >= 1)
        ns_print(o, " ddp length %u hops %u cksum 0x%04x", ddp_length, hops,
                 unsigned(h.be_u16<2>()));
    const unsigned data_length = ddp_length - unsigned(ddp_header_length);
    reader data = r.sub(data_length);
    ddp_payload_print(o, type, data, data.remaining() < data_length, data_length, h.u8<10>(),
                      h.u8<11>());
}

void llap_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<3> lap(nullptr);
    if (length < 3 || !r.view(lap)) return trunc(o, "llap");
    const uint8_t lap_type = lap.u8<2>();
    if (lap_type == 2) return ddp_print(o, r.pos(), length - 3);
    if (lap_type != 1) {
        ns_print(o, "%u > %u at-lap#%u %u", unsigned(lap.u8<1>()), unsigned(lap.u8<0>()),
                 unsigned(lap_type), length);
        return;
    }
    // Short DDP: length, destination and source sockets, type; the nodes
    // are the LAP header's, the network is the local one.
    fixed_view<5> h(nullptr);
    if (!r.view(h)) return trunc(o, "ddp");
    const unsigned ddp_length = h.be_u16<0>() & 0x3ff;
    ns_print(o, "%u.%s > %u.%s:", unsigned(lap.u8<1>()),
             code_to_name(ddp_socket_names, "%u", h.u8<3>()), unsigned(lap.u8<0>()),
             code_to_name(ddp_socket_names, "%u", h.u8<2>()));
    if (ddp_length < 5 || ddp_length + 3 > length) {
        ns_print(o, " [bad ddp length %u]", ddp_length);
        return;
    }
    const unsigned data_length = ddp_length - 5;
    reader data = r.sub(data_length);
    ddp_payload_print(o, h.u8<4>(), data, data.remaining() < data_length, data_length, h.u8<2>(),
                      h.u8<3>());
}

}  // namespace netsift
