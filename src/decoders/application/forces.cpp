// ForCES, the Forwarding and Control Element Separation protocol (RFC 5810):
// a 24-byte common header (version, message type, length in 32-bit words,
// source and destination ids, correlator, flags), then TLVs of type, length
// (header included) and value padded to 4 bytes. An LFB select TLV names an
// LFB class and instance and holds the operation TLVs on it.
#include "core/print_helpers.h"
#include "core/reader.h"
#include "decoders/application/stacks.h"

namespace netsift {

namespace {

constexpr code_name forces_message_names[] = {{0x01, "Association Setup"},
                                              {0x02, "Association Teardown"},
                                              {0x03, "Config"},
                                              {0x04, "Query"},
                                              {0x05, "Event Notification"},
                                              {0x06, "Packet Redirect"},
                                              {0x0e, "Heartbeat"},
                                              {0x11, "Association Setup Response"},
                                              {0x13, "Config Response"},
                                              {0x14, "Query Response"},
                                              {0, nullptr}};

constexpr uint16_t tlv_lfb_select = 0x1000;

constexpr code_name forces_tlv_names[] = {
    {0x1000, "LFBselect"}, {0x0001, "REDIRECT"}, {0x0010, "ASResult"},     {0x0011, "ASTreason"},
    {0x0110, "PATH-DATA"}, {0x0111, "KEYINFO"},  {0x0112, "FULLDATA"},     {0x0113, "SPARSEDATA"},
    {0x0114, "RESULT"},    {0x0115, "METADATA"}, {0x0116, "REDIRECTDATA"}, {0, nullptr}};

constexpr code_name forces_operation_names[] = {{0x0001, "SET"},
                                                {0x0002, "SET-PROP"},
                                                {0x0003, "SET-RESPONSE"},
                                                {0x0004, "SET-PROP-RESPONSE"},
                                                {0x0005, "DEL"},
                                                {0x0006, "DEL-RESPONSE"},
                                                {0x0007, "GET"},
                                                {0x0008, "GET-PROP"},
                                                {0x0009, "GET-RESPONSE"},
                                                {0x000a, "GET-PROP-RESPONSE"},
                                                {0x000b, "REPORT"},
                                                {0x000c, "COMMIT"},
                                                {0x000d, "COMMIT-RESPONSE"},
                                                {0x000e, "TRCOMP"},
                                                {0, nullptr}};

constexpr code_name forces_ack_names[] = {
    {0, "NoACK"}, {1, "SuccessACK"}, {2, "FailureACK"}, {3, "AlwaysACK"}, {0, nullptr}};

// An id's top two bits say what it names: 00 an FE, 01 a CE, 11 a
// multicast or broadcast group.
void print_id(dissector_options* o, uint32_t id) {
    const unsigned kind = id >> 30;
    const char* prefix = kind == 0 ? "FE" : kind == 1 ? "CE" : kind == 3 ? "group" : "id";
    ns_print(o, "%s%u", prefix, id & 0x3fffffffu);
}

// Walks TLVs; `names` names the types at this level. False after a marker
// or a remark that ends the decoding.
bool tlvs_print(dissector_options* o, reader& r, bool cut, const code_name* names, int depth) {
    while (!r.empty()) {
        uint16_t type = 0, tlv_length = 0;
        if (!r.be_u16(type) || !r.be_u16(tlv_length)) {
            if (cut)
                trunc(o, "forces");
            else
                ns_print(o, " [bad length]");
            return false;
        }
        ns_print(o, "\n\t%*s%s", 2 * depth, "", code_to_name(names, "TLV 0x%04x", type));
        if (tlv_length < 4) {
            ns_print(o, " [bad length %u]", unsigned(tlv_length));
            return false;
        }
        ns_print(o, ", length %u", unsigned(tlv_length));
        reader value = r.sub(tlv_length - 4u);
        const bool value_cut = value.remaining() < size_t(tlv_length - 4u);
        if (value_cut && !cut) {
            ns_print(o, " [bad length %u]", unsigned(tlv_length));
            return false;
        }
        if (names == forces_tlv_names && type == tlv_lfb_select) {
            uint32_t lfb_class = 0, instance = 0;
            if (!value.be_u32(lfb_class) || !value.be_u32(instance))
                return trunc(o, "forces"), false;
            ns_print(o, " class %u instance %u", lfb_class, instance);
            if (!tlvs_print(o, value, value_cut, forces_operation_names, depth + 1)) return false;
        } else if (o->verbosity >= 2 && value.remaining() > 0) {
            print_unknown_data(o, value.pos(), "\n\t    ", int(value.remaining()));
        }
        if (value_cut) return trunc(o, "forces"), false;
        const size_t padding = (4 - tlv_length % 4) % 4;
        if (!r.empty() && !r.skip(padding)) {
            if (cut) trunc(o, "forces");
            return false;
        }
    }
    return true;
}

}  // namespace

void forces_print(dissector_options* o, const uint8_t* p, unsigned length) {
    reader r(o, p);
    fixed_view<24> h(nullptr);
    ns_print(o, "ForCES");
    if (!r.view(h)) return trunc(o, "forces");
    const unsigned version = h.u8<0>() >> 4;
    const unsigned type = h.u8<1>();
    const unsigned words = h.be_u16<2>();
    const uint32_t flags = h.be_u32<20>();
    ns_print(o, " %s", code_to_name(forces_message_names, "message 0x%02x", type));
    if (version != 1) ns_print(o, " version %u", version);
    ns_print(o, ", length %u, ", words * 4);
    print_id(o, h.be_u32<4>());
    ns_print(o, " > ");
    print_id(o, h.be_u32<8>());
    ns_print(o, ", correlator 0x%llx", (unsigned long long)h.be_u64<12>());
    if (o->verbosity >= 1)
        ns_print(o, ", flags 0x%08x (%s, priority %u)", flags,
                 code_to_name(forces_ack_names, "?", flags >> 30), (flags >> 27) & 0x7);
    if (words * 4 < 24 || words * 4 > length) {
        ns_print(o, " [bad length]");
        return;
    }
    reader tlvs = r.sub(words * 4 - 24);
    const bool cut = tlvs.remaining() < words * 4u - 24;
    if (tlvs_print(o, tlvs, cut, forces_tlv_names, 0) && cut) trunc(o, "forces");
}

}  // namespace netsift
