// AFS RX, the remote procedure call transport of the Andrew File System
// (the RX protocol of Transarc/IBM, as documented by OpenAFS): a
// 28-byte header, then by packet type the call data (whose first word on a
// call's first packet is the operation number), an acknowledgement, an abort
// code or a security challenge and response. UDP ports 7000-7009 name the
// AFS service.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"

namespace netsift {

namespace {

constexpr size_t rx_header_length = 28;
constexpr uint8_t rx_flag_client_initiated = 0x01;

enum rx_type : uint8_t {
    rx_data = 1,
    rx_ack = 2,
    rx_busy = 3,
    rx_abort = 4,
    rx_ackall = 5,
    rx_challenge = 6,
    rx_response = 7,
    rx_debug = 8,
    rx_params = 9,
    rx_version = 13,
};

constexpr code_name rx_type_names[] = {{rx_data, "data"},
                                       {rx_ack, "ack"},
                                       {rx_busy, "busy"},
                                       {rx_abort, "abort"},
                                       {rx_ackall, "ackall"},
                                       {rx_challenge, "challenge"},
                                       {rx_response, "response"},
                                       {rx_debug, "debug"},
                                       {rx_params, "params"},
                                       {10, "params"},
                                       {11, "params"},
                                       {rx_version, "version"},
                                       {0, nullptr}};

constexpr code_name rx_flag_names[] = {
    {0x01, "client-init"}, {0x02, "req-ack"}, {0x04, "last-pckt"}, {0x08, "more-pckts"},
    {0x10, "free-pckt"},   {0x20, "jumbo"},   {0, nullptr}};

// The services by port, 7000 first.
const char* const rx_service_names[] = {"fs",  "cb",    "prot", "vldb",   "kauth",
                                        "vol", "error", "bos",  "update", "rmtsys"};

constexpr code_name rx_ack_reason_names[] = {{1, "ack requested"},
                                             {2, "duplicate packet"},
                                             {3, "out of sequence"},
                                             {4, "exceeds window"},
                                             {5, "no buffer space"},
                                             {6, "ping"},
                                             {7, "ping response"},
                                             {8, "delay"},
                                             {9, "idle"},
                                             {0, nullptr}};

// Operation numbers of the services whose calls are seen most.
constexpr code_name fs_op_names[] = {{130, "fetch-data"},
                                     {131, "fetch-acl"},
                                     {132, "fetch-status"},
                                     {133, "store-data"},
                                     {134, "store-acl"},
                                     {135, "store-status"},
                                     {136, "remove-file"},
                                     {137, "create-file"},
                                     {138, "rename"},
                                     {139, "symlink"},
                                     {140, "link"},
                                     {141, "makedir"},
                                     {142, "rmdir"},
                                     {143, "oldsetlock"},
                                     {144, "oldextlock"},
                                     {145, "oldrellock"},
                                     {146, "get-stats"},
                                     {147, "give-cbs"},
                                     {148, "get-vlinfo"},
                                     {149, "get-vlstats"},
                                     {150, "set-vlstats"},
                                     {151, "get-rootvl"},
                                     {152, "check-token"},
                                     {153, "get-time"},
                                     {154, "nget-vlinfo"},
                                     {155, "bulk-stat"},
                                     {156, "setlock"},
                                     {157, "extlock"},
                                     {158, "rellock"},
                                     {159, "xstat-ver"},
                                     {160, "get-xstat"},
                                     {161, "dfs-lookup"},
                                     {162, "dfs-flushcps"},
                                     {163, "dfs-symlink"},
                                     {220, "residency"},
                                     {65536, "inline-bulk-status"},
                                     {65537, "fetch-data-64"},
                                     {65538, "store-data-64"},
                                     {65539, "give-up-all-cbs"},
                                     {65540, "get-caps"},
                                     {65541, "cb-rx-conn-addr"},
                                     {0, nullptr}};
constexpr code_name cb_op_names[] = {{204, "callback"},
                                     {205, "initcb"},
                                     {206, "probe"},
                                     {207, "getlock"},
                                     {208, "getce"},
                                     {209, "xstatver"},
                                     {210, "getxstat"},
                                     {211, "initcb2"},
                                     {212, "whoareyou"},
                                     {213, "initcb3"},
                                     {214, "probeuuid"},
                                     {215, "getsrvprefs"},
                                     {216, "getcellservdb"},
                                     {217, "getlocalcell"},
                                     {218, "getcacheconf"},
                                     {65536, "getce64"},
                                     {65537, "getcellbynum"},
                                     {65538, "tellmeaboutyourself"},
                                     {0, nullptr}};
constexpr code_name prot_op_names[] = {
    {500, "new-user"},     {501, "where-is-it"},       {502, "dump-entry"},
    {503, "add-to-group"}, {504, "name-to-id"},        {505, "id-to-name"},
    {506, "delete"},       {507, "remove-from-group"}, {508, "get-cps"},
    {509, "new-entry"},    {510, "list-max"},          {511, "set-max"},
    {512, "list-entry"},   {513, "change-entry"},      {514, "list-elements"},
    {515, "same-mbr-of"},  {516, "set-fld-sentry"},    {517, "list-owned"},
    {518, "get-cps2"},     {519, "get-host-cps"},      {520, "update-entry"},
    {521, "list-entries"}, {530, "list-super-groups"}, {0, nullptr}};
constexpr code_name vldb_op_names[] = {{501, "create-entry"},
                                       {502, "delete-entry"},
                                       {503, "get-entry-by-id"},
                                       {504, "get-entry-by-name"},
                                       {505, "get-new-volume-id"},
                                       {506, "replace-entry"},
                                       {507, "update-entry"},
                                       {508, "setlock"},
                                       {509, "releaselock"},
                                       {510, "list-entry"},
                                       {511, "list-attrib"},
                                       {512, "linked-list"},
                                       {513, "get-stats"},
                                       {514, "probe"},
                                       {515, "get-addrs"},
                                       {516, "change-addr"},
                                       {517, "create-entry-n"},
                                       {518, "get-entry-by-id-n"},
                                       {519, "get-entry-by-name-n"},
                                       {520, "replace-entry-n"},
                                       {521, "list-entry-n"},
                                       {522, "list-attrib-n"},
                                       {523, "linked-list-n"},
                                       {524, "update-entry-by-name"},
                                       {525, "create-entry-u"},
                                       {526, "get-entry-by-id-u"},
                                       {527, "get-entry-by-name-u"},
                                       {528, "replace-entry-u"},
                                       {529, "list-entry-u"},
                                       {530, "list-attrib-u"},
                                       {531, "linked-list-u"},
                                       {532, "regaddr"},
                                       {533, "get-addrs-u"},
                                       {534, "list-attrib-n2"},
                                       {0, nullptr}};
constexpr code_name kauth_op_names[] = {{1, "auth-old"},
                                        {21, "authenticate"},
                                        {22, "authenticate-v2"},
                                        {2, "change-pw"},
                                        {3, "get-ticket-old"},
                                        {23, "get-ticket"},
                                        {4, "set-pw"},
                                        {5, "set-fields"},
                                        {6, "create-user"},
                                        {7, "delete-user"},
                                        {8, "get-entry"},
                                        {9, "list-entry"},
                                        {10, "get-stats"},
                                        {11, "debug"},
                                        {12, "get-password"},
                                        {13, "get-random-key"},
                                        {14, "unlock"},
                                        {15, "lock-status"},
                                        {0, nullptr}};
constexpr code_name vol_op_names[] = {{100, "create-volume"},
                                      {101, "delete-volume"},
                                      {102, "restore"},
                                      {103, "forward"},
                                      {104, "end-trans"},
                                      {105, "clone"},
                                      {106, "set-flags"},
                                      {107, "get-flags"},
                                      {108, "trans-create"},
                                      {109, "dump"},
                                      {110, "get-nth-volume"},
                                      {111, "set-forwarding"},
                                      {112, "get-name"},
                                      {113, "get-status"},
                                      {114, "sig-restore"},
                                      {115, "list-partitions"},
                                      {116, "list-volumes"},
                                      {117, "set-id-types"},
                                      {118, "monitor"},
                                      {119, "partition-info"},
                                      {120, "reclone"},
                                      {121, "list-one-volume"},
                                      {122, "nuke"},
                                      {123, "set-date"},
                                      {124, "x-list-volumes"},
                                      {125, "x-list-one-volume"},
                                      {126, "set-info"},
                                      {127, "x-list-partitions"},
                                      {128, "forward-multiple"},
                                      {65536, "convert-ro"},
                                      {65537, "get-size"},
                                      {65538, "dump-v2"},
                                      {0, nullptr}};
constexpr code_name bos_op_names[] = {{80, "create-bnode"},
                                      {81, "delete-bnode"},
                                      {82, "set-status"},
                                      {83, "get-status"},
                                      {84, "enumerate-instance"},
                                      {85, "get-instance-info"},
                                      {86, "get-instance-parm"},
                                      {87, "add-superuser"},
                                      {88, "delete-superuser"},
                                      {89, "list-superusers"},
                                      {90, "list-keys"},
                                      {91, "add-key"},
                                      {92, "delete-key"},
                                      {93, "set-cell-name"},
                                      {94, "get-cell-name"},
                                      {95, "get-cell-host"},
                                      {96, "add-cell-host"},
                                      {97, "delete-cell-host"},
                                      {98, "set-t-status"},
                                      {99, "shutdown-all"},
                                      {100, "restart-all"},
                                      {101, "startup-all"},
                                      {102, "set-noauth-flag"},
                                      {103, "re-bozo"},
                                      {104, "restart"},
                                      {105, "start-bozo-install"},
                                      {106, "uninstall"},
                                      {107, "get-dates"},
                                      {108, "exec"},
                                      {109, "prune"},
                                      {110, "set-restart-time"},
                                      {111, "get-restart-time"},
                                      {112, "start-bozo-log"},
                                      {113, "wait-all"},
                                      {114, "get-instance-strings"},
                                      {115, "get-restricted"},
                                      {116, "set-restricted"},
                                      {0, nullptr}};

const code_name* op_table_for(unsigned service) {
    switch (service) {
        case 0:
            return fs_op_names;
        case 1:
            return cb_op_names;
        case 2:
            return prot_op_names;
        case 3:
            return vldb_op_names;
        case 4:
            return kauth_op_names;
        case 5:
            return vol_op_names;
        case 7:
            return bos_op_names;
        default:
            return nullptr;
    }
}

// The acknowledgement body: buffer space, max skew, first packet, previous
// packet, serial, reason, the count of acks, then one byte per packet from
// the first (0 not received, 1 received).
void print_ack(dissector_options* o, reader& r) {
    fixed_view<18> a(nullptr);
    if (!r.view(a)) return trunc(o, "rx");
    const unsigned reason = a.u8<16>();
    const unsigned count = a.u8<17>();
    ns_print(o, " first %u serial %u reason %s", a.be_u32<4>(), a.be_u32<12>(),
             code_to_name(rx_ack_reason_names, "%u", reason));
    if (o->verbosity >= 1)
        ns_print(o, " bufspace %u maxskew %u prev %u", unsigned(a.be_u16<0>()),
                 unsigned(a.be_u16<2>()), a.be_u32<8>());
    if (count == 0) return;
    byte_view acks;
    if (!r.view_bytes(count, acks)) return trunc(o, "rx");
    // Received packets as runs "+first-last", missing ones as "-first-last".
    const uint32_t first = a.be_u32<4>();
    for (unsigned i = 0; i < count;) {
        const bool received = acks.u8(i) != 0;
        unsigned j = i;
        while (j + 1 < count && (acks.u8(j + 1) != 0) == received) ++j;
        ns_print(o, " %c%u", received ? '+' : '-', first + i);
        if (j > i) ns_print(o, "-%u", first + j);
        i = j + 1;
    }
    // RX 3.4 and later append, after 3 pad bytes, the largest packet it
    // takes, its interface MTU, its receive window and its jumbogram limit.
    uint8_t pad[3];
    uint32_t max_mtu = 0, interface_mtu = 0, window = 0, jumbo = 0;
    if (o->verbosity >= 1 && r.copy(pad, 3) && r.be_u32(max_mtu) && r.be_u32(interface_mtu) &&
        r.be_u32(window)) {
        ns_print(o, " maxmtu %u ifmtu %u rwind %u", max_mtu, interface_mtu, window);
        if (r.be_u32(jumbo)) ns_print(o, " maxpackets %u", jumbo);
    }
}

// An XDR string: a 32-bit length, the bytes, padding to 4. False when not
// at hand or longer than the call could hold.
bool print_xdr_string(dissector_options* o, reader& r) {
    uint32_t n = 0;
    byte_view s;
    if (!r.be_u32(n) || n > 1024 || !r.view_bytes(n, s) || !r.skip((4 - n % 4) % 4)) return false;
    ns_print(o, " \"");
    for (size_t i = 0; i < s.size(); ++i) print_safe_char(o, s.u8(i));
    ns_print(o, "\"");
    return true;
}

// The identifying arguments of the calls seen most: the file id (volume,
// vnode, uniquifier) of a file server call with the name or the range it
// acts on, and the volume a VLDB lookup asks for. False when cut.
bool print_call_arguments(dissector_options* o, reader& r, unsigned service, uint32_t op) {
    uint32_t volume = 0, vnode = 0, unique = 0, a = 0, b = 0;
    if (service == 0) {
        const bool has_fid =
            (op >= 130 && op <= 142) || (op >= 156 && op <= 158) || op == 65537 || op == 65538;
        if (!has_fid) return true;
        if (!r.be_u32(volume) || !r.be_u32(vnode) || !r.be_u32(unique)) return false;
        ns_print(o, " fid %u/%u/%u", volume, vnode, unique);
        switch (op) {
            case 130:  // fetch-data: offset, length
                if (!r.be_u32(a) || !r.be_u32(b)) return false;
                ns_print(o, " offset %u length %u", a, b);
                return true;
            case 136:
            case 137:
            case 138:
            case 139:
            case 140:
            case 141:
            case 142:
                // Directory operations name the entry they act on.
                return print_xdr_string(o, r);
            default:
                return true;
        }
    }
    if (service == 3) {
        switch (op) {
            case 504:
            case 519:
            case 527:  // get-entry-by-name
                return print_xdr_string(o, r);
            case 503:
            case 518:
            case 526:  // get-entry-by-id: volume id, type
                if (!r.be_u32(volume) || !r.be_u32(a)) return false;
                ns_print(o, " volid %u type %u", volume, a);
                return true;
            default:
                return true;
        }
    }
    return true;
}

}  // namespace

void rx_print(dissector_options* o, const uint8_t* p, unsigned length, uint16_t sport,
              uint16_t dport, const uint8_t*) {
    reader r(o, p);
    fixed_view<rx_header_length> h(nullptr);
    ns_print(o, " rx");
    if (!r.view(h)) return trunc(o, "rx");
    const uint8_t type = h.u8<20>();
    const uint8_t flags = h.u8<21>();
    // The service is the port of the server end: the destination of a
    // client's packet, the source of the server's.
    const uint16_t server_port = (flags & rx_flag_client_initiated) ? dport : sport;
    const unsigned service = server_port >= 7000 && server_port <= 7009 ? server_port - 7000u : 0;
    ns_print(o, " %s %s", code_to_name(rx_type_names, "type %u", type), rx_service_names[service]);
    ns_print(o, " cid %08x call# %u seq %u ser %u", h.be_u32<4>(), h.be_u32<8>(), h.be_u32<12>(),
             h.be_u32<16>());
    if (flags != 0) ns_print(o, " <%s>", bits_to_names(rx_flag_names, "0x%02x", flags));
    if (o->verbosity >= 1)
        ns_print(o, " epoch %u ustat %u secindex %u spare %u serviceid %u", h.be_u32<0>(),
                 unsigned(h.u8<22>()), unsigned(h.u8<23>()), unsigned(h.be_u16<24>()),
                 unsigned(h.be_u16<26>()));
    const unsigned body_length =
        length > rx_header_length ? length - unsigned(rx_header_length) : 0;
    reader body = r.sub(body_length);
    switch (type) {
        case rx_data: {
            // The operation number opens the first packet of a client's call.
            const code_name* ops = op_table_for(service);
            uint32_t op = 0;
            if ((flags & rx_flag_client_initiated) && h.be_u32<12>() == 1 && body_length >= 4) {
                if (!body.be_u32(op)) return trunc(o, "rx");
                if (ops != nullptr)
                    ns_print(o, " %s", code_to_name(ops, "op#%u", op));
                else
                    ns_print(o, " op#%u", op);
                // The arguments are read from a copy, so that -vv still
                // dumps the whole body.
                reader arguments = body;
                if (!print_call_arguments(o, arguments, service, op)) {
                    if (arguments.remaining() == 0 && body.remaining() < body_length - 4)
                        return trunc(o, "rx");
                    ns_print(o, " [bad arguments]");
                }
            }
            ns_print(o, ", length %u", body_length);
            if (o->verbosity >= 2 && body.remaining() > 0)
                print_unknown_data(o, body.pos(), "\n\t", int(body.remaining()));
            break;
        }
        case rx_ack:
            print_ack(o, body);
            break;
        case rx_abort: {
            uint32_t code = 0;
            if (!body.be_u32(code)) return trunc(o, "rx");
            ns_print(o, " error %d", int32_t(code));
            break;
        }
        case rx_challenge: {
            uint32_t version = 0, nonce = 0, level = 0;
            if (!body.be_u32(version) || !body.be_u32(nonce)) return trunc(o, "rx");
            ns_print(o, " version %u nonce %u", version, nonce);
            if (body.be_u32(level)) ns_print(o, " level %u", level);
            break;
        }
        case rx_response: {
            uint32_t version = 0;
            if (!body.be_u32(version)) return trunc(o, "rx");
            ns_print(o, " version %u, length %u", version, body_length);
            if (o->verbosity >= 1 && body.remaining() > 0)
                print_unknown_data(o, body.pos(), "\n\t", int(body.remaining()));
            break;
        }
        default:
            if (body_length > 0) {
                ns_print(o, ", length %u", body_length);
                if (o->verbosity >= 1)
                    print_unknown_data(o, body.pos(), "\n\t", int(body.remaining()));
            }
            break;
    }
}

}  // namespace netsift
