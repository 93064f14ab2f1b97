// M3UA, the SS7 MTP3 User Adaptation Layer (RFC 4666): an 8-byte common
// header (version, message class and type, length) and parameters of tag,
// length (header included) and value padded to 4 bytes; the Protocol Data
// parameter carries the MTP3 routing label and the user part's data.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"

namespace netsift {

namespace {

constexpr code_name m3ua_class_names[] = {{0, "Management"},
                                          {1, "Transfer"},
                                          {2, "SS7 Signalling Network Management"},
                                          {3, "ASP State Maintenance"},
                                          {4, "ASP Traffic Maintenance"},
                                          {9, "Routing Key Management"},
                                          {0, nullptr}};

constexpr code_name mgmt_type_names[] = {{0, "Error"}, {1, "Notify"}, {0, nullptr}};
constexpr code_name transfer_type_names[] = {{1, "Data"}, {0, nullptr}};
constexpr code_name ssnm_type_names[] = {{1, "Destination Unavailable"},
                                         {2, "Destination Available"},
                                         {3, "Destination State Audit"},
                                         {4, "Signalling Congestion"},
                                         {5, "Destination User Part Unavailable"},
                                         {6, "Destination Restricted"},
                                         {0, nullptr}};
constexpr code_name aspsm_type_names[] = {{1, "ASP Up"},
                                          {2, "ASP Down"},
                                          {3, "Heartbeat"},
                                          {4, "ASP Up Acknowledgement"},
                                          {5, "ASP Down Acknowledgement"},
                                          {6, "Heartbeat Acknowledgement"},
                                          {0, nullptr}};
constexpr code_name asptm_type_names[] = {{1, "ASP Active"},
                                          {2, "ASP Inactive"},
                                          {3, "ASP Active Acknowledgement"},
                                          {4, "ASP Inactive Acknowledgement"},
                                          {0, nullptr}};
constexpr code_name rkm_type_names[] = {{1, "Registration Request"},
                                        {2, "Registration Response"},
                                        {3, "Deregistration Request"},
                                        {4, "Deregistration Response"},
                                        {0, nullptr}};

constexpr uint16_t tag_info_string = 0x0004;
constexpr uint16_t tag_protocol_data = 0x0210;

constexpr code_name m3ua_parameter_names[] = {{0x0004, "Info String"},
                                              {0x0006, "Routing Context"},
                                              {0x0007, "Diagnostic Information"},
                                              {0x0009, "Heartbeat Data"},
                                              {0x000b, "Traffic Mode Type"},
                                              {0x000c, "Error Code"},
                                              {0x000d, "Status"},
                                              {0x0011, "ASP Identifier"},
                                              {0x0012, "Affected Point Code"},
                                              {0x0013, "Correlation ID"},
                                              {0x0200, "Network Appearance"},
                                              {0x0204, "User/Cause"},
                                              {0x0205, "Congestion Indications"},
                                              {0x0206, "Concerned Destination"},
                                              {0x0207, "Routing Key"},
                                              {0x0208, "Registration Result"},
                                              {0x0209, "Deregistration Result"},
                                              {0x020a, "Local Routing Key Identifier"},
                                              {0x020b, "Destination Point Code"},
                                              {0x020c, "Service Indicators"},
                                              {0x020e, "Originating Point Code List"},
                                              {0x0210, "Protocol Data"},
                                              {0x0212, "Registration Status"},
                                              {0x0213, "Deregistration Status"},
                                              {0, nullptr}};

const code_name* type_names_for(unsigned message_class) {
    switch (message_class) {
        case 0:
            return mgmt_type_names;
        case 1:
            return transfer_type_names;
        case 2:
            return ssnm_type_names;
        case 3:
            return aspsm_type_names;
        case 4:
            return asptm_type_names;
        case 9:
            return rkm_type_names;
        default:
            return nullptr;
    }
}

void parameter_print(dissector_options* o, uint16_t tag, const byte_view& v) {
    if (tag == tag_protocol_data && v.size() >= 12) {
        ns_print(o, " OPC %u DPC %u SI %u NI %u MP %u SLS %u, data %zu bytes", v.be_u32(0),
                 v.be_u32(4), unsigned(v.u8(8)), unsigned(v.u8(9)), unsigned(v.u8(10)),
                 unsigned(v.u8(11)), v.size() - 12);
        if (o->verbosity >= 2 && v.size() > 12)
            print_unknown_data(o, v.data() + 12, "\n\t\t  ", int(v.size() - 12));
        return;
    }
    if (tag == tag_info_string) {
        ns_print(o, " \"");
        for (size_t i = 0; i < v.size(); ++i) print_safe_char(o, v.u8(i));
        ns_print(o, "\"");
        return;
    }
    if (v.size() % 4 == 0 && v.size() > 0 && v.size() <= 16) {
        // Most parameters are one or a few 32-bit values (contexts, codes,
        // point codes).
        for (size_t at = 0; at < v.size(); at += 4) ns_print(o, " %u", v.be_u32(at));
        return;
    }
    if (!v.empty()) print_unknown_data(o, v.data(), "\n\t\t  ", int(v.size()));
}

}  // namespace

void m3ua_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<8> h(nullptr);
    ns_print(o, "M3UA");
    if (!r.view(h)) return trunc(o, "m3ua");
    const unsigned version = h.u8<0>(), message_class = h.u8<2>(), type = h.u8<3>();
    const uint32_t declared = h.be_u32<4>();
    const code_name* types = type_names_for(message_class);
    ns_print(o, " %s", code_to_name(m3ua_class_names, "class %u", message_class));
    if (types != nullptr)
        ns_print(o, " %s", code_to_name(types, "type %u", type));
    else
        ns_print(o, " type %u", type);
    if (version != 1) ns_print(o, " version %u", version);
    ns_print(o, ", length %u", declared);
    if (declared < 8 || declared > length) {
        ns_print(o, " [bad length]");
        return;
    }
    reader params = r.sub(declared - 8);
    const bool cut = params.remaining() < declared - 8;
    while (!params.empty()) {
        uint16_t tag = 0, param_length = 0;
        if (!params.be_u16(tag) || !params.be_u16(param_length)) return trunc(o, "m3ua");
        ns_print(o, "\n\t\t%s", code_to_name(m3ua_parameter_names, "parameter 0x%04x", tag));
        if (param_length < 4) {
            ns_print(o, " [bad parameter length %u]", unsigned(param_length));
            return;
        }
        byte_view value;
        if (!params.view_bytes(param_length - 4u, value)) {
            if (cut) return trunc(o, "m3ua");
            ns_print(o, " [bad parameter length %u]", unsigned(param_length));
            return;
        }
        parameter_print(o, tag, value);
        const size_t padding = (4 - param_length % 4) % 4;
        if (!params.empty() && !params.skip(padding)) return cut ? trunc(o, "m3ua") : void();
    }
    if (cut) trunc(o, "m3ua");
}

}  // namespace netsift
