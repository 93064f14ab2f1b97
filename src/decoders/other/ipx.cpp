// Novell IPX (Novell's IPX Router document, 107-000029-001):
// the 30-byte IPX header, then by socket the Service Advertising Protocol
// and the Routing Information Protocol, and by packet type SPX.
#include <cstdio>

#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/other/stacks.h"
#include "names/names.h"

namespace netsift {

namespace {

constexpr size_t ipx_header_length = 30;
constexpr uint16_t ipx_socket_sap = 0x0452;
constexpr uint16_t ipx_socket_rip = 0x0453;
constexpr uint8_t ipx_type_spx = 5;
constexpr size_t sap_entry_length = 64;

constexpr code_name ipx_socket_names[] = {
    {0x0451, "ncp"},        {0x0452, "sap"},    {0x0453, "rip"},
    {0x0455, "netbios"},    {0x0456, "diag"},   {0x0457, "serial"},
    {0x9001, "nwlink-sap"}, {0x9004, "ipxwan"}, {0, nullptr}};

constexpr code_name ipx_type_names[] = {{0, "unknown"}, {1, "rip"},      {4, "pep"},  {5, "spx"},
                                        {17, "ncp"},    {20, "netbios"}, {0, nullptr}};

constexpr code_name sap_operation_names[] = {{1, "ipx-sap-req"},
                                             {2, "ipx-sap-resp"},
                                             {3, "ipx-sap-nearest-req"},
                                             {4, "ipx-sap-nearest-resp"},
                                             {0, nullptr}};

constexpr code_name spx_control_names[] = {
    {0x80, "system"}, {0x40, "send-ack"}, {0x20, "attention"}, {0x10, "eom"}, {0, nullptr}};

// An IPX address as network.node.socket, all in hex, the socket by name
// where it is a well-known one.
void print_ipx_address(dissector_options* o, const uint8_t* address) {
    const byte_view a(address, 12);
    ns_print(o, "%08x.%02x%02x%02x%02x%02x%02x.%s", a.be_u32(0), a.u8(4), a.u8(5), a.u8(6), a.u8(7),
             a.u8(8), a.u8(9), code_to_name(ipx_socket_names, "%04x", a.be_u16(10)));
}

// The end of what is at hand: the capture, or a length that does not hold a
// whole number of entries.
void stop(dissector_options* o, bool cut) {
    if (cut)
        trunc(o, "ipx");
    else
        ns_print(o, " [bad length]");
}

// A 48-byte server name, NUL-padded.
void print_server_name(dissector_options* o, const uint8_t* field) {
    const byte_view name(field, 48);
    ns_print(o, "'");
    for (size_t i = 0; i < name.size() && name.u8(i) != 0; ++i) print_safe_char(o, name.u8(i));
    ns_print(o, "'");
}

void sap_print(dissector_options* o, reader& r, bool cut) {
    uint16_t operation = 0, type = 0;
    if (!r.be_u16(operation)) return stop(o, cut);
    ns_print(o, " %s", code_to_name(sap_operation_names, "ipx-sap-op-%u", operation));
    if (operation == 1 || operation == 3) {
        if (!r.be_u16(type)) return stop(o, cut);
        ns_print(o, " %s", ipxsap_string(o, type));
        return;
    }
    if (operation != 2 && operation != 4) return;
    while (!r.empty()) {
        fixed_view<sap_entry_length> e(nullptr);
        if (!r.view(e)) return stop(o, cut);
        ns_print(o, " %s ", ipxsap_string(o, e.be_u16<0>()));
        print_server_name(o, e.at<2, 48>());
        ns_print(o, " addr ");
        print_ipx_address(o, e.at<50, 12>());
        ns_print(o, " hops %u", unsigned(e.be_u16<62>()));
    }
    if (cut) trunc(o, "ipx");
}

void rip_print(dissector_options* o, reader& r, bool cut) {
    uint16_t operation = 0;
    if (!r.be_u16(operation)) return stop(o, cut);
    ns_print(o, " ipx-rip-%s", operation == 1 ? "req" : operation == 2 ? "resp" : "op");
    if (operation != 1 && operation != 2) ns_print(o, "-%u", unsigned(operation));
    while (!r.empty()) {
        fixed_view<8> e(nullptr);
        if (!r.view(e)) return stop(o, cut);
        ns_print(o, " %08x/%u.%u", e.be_u32<0>(), unsigned(e.be_u16<4>()), unsigned(e.be_u16<6>()));
    }
    if (cut) trunc(o, "ipx");
}

void spx_print(dissector_options* o, reader& r, bool cut) {
    fixed_view<12> s(nullptr);
    if (!r.view(s)) return stop(o, cut);
    const uint8_t control = s.u8<0>();
    ns_print(o, " spx conn %04x > %04x seq %u ack %u alloc %u", unsigned(s.be_u16<2>()),
             unsigned(s.be_u16<4>()), unsigned(s.be_u16<6>()), unsigned(s.be_u16<8>()),
             unsigned(s.be_u16<10>()));
    if (control & 0xf0)
        ns_print(o, " [%s]", bits_to_names(spx_control_names, "0x%02x", control & 0xf0));
    const uint8_t stream = s.u8<1>();
    if (stream == 0xfe)
        ns_print(o, " end-of-connection");
    else if (stream == 0xff)
        ns_print(o, " end-of-connection-ack");
    else if (o->verbosity >= 1)
        ns_print(o, " stream %u", unsigned(stream));
    ns_print(o, ", length %zu", r.remaining());
    if (cut) trunc(o, "ipx");
}

}  // namespace

void ipx_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<ipx_header_length> h(nullptr);
    if (!r.view(h)) return trunc(o, "ipx");
    const unsigned ipx_length = h.be_u16<2>();
    const uint8_t type = h.u8<5>();
    print_ipx_address(o, h.at<18, 12>());
    ns_print(o, " > ");
    print_ipx_address(o, h.at<6, 12>());
    ns_print(o, ":");
    if (o->verbosity >= 1)
        ns_print(o, " ipx type %s hops %u length %u cksum 0x%04x",
                 code_to_name(ipx_type_names, "%u", type), unsigned(h.u8<4>()), ipx_length,
                 unsigned(h.be_u16<0>()));
    if (ipx_length < ipx_header_length || ipx_length > length) {
        ns_print(o, " [bad ipx length %u]", ipx_length);
        return;
    }
    const unsigned data_length = ipx_length - unsigned(ipx_header_length);
    reader data = r.sub(data_length);
    const bool cut = data.remaining() < data_length;
    const uint16_t dst_socket = h.be_u16<16>(), src_socket = h.be_u16<28>();
    if (dst_socket == ipx_socket_sap || src_socket == ipx_socket_sap)
        sap_print(o, data, cut);
    else if (dst_socket == ipx_socket_rip || src_socket == ipx_socket_rip)
        rip_print(o, data, cut);
    else if (type == ipx_type_spx)
        spx_print(o, data, cut);
    else
        ns_print(o, " ipx-%s %u", code_to_name(ipx_type_names, "%u", type), data_length);
}

}  // namespace netsift
