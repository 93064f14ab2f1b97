// Entry points of the application-protocol decoders.
#pragma once

#include <cstdint>

#include "core/dissector_options.h"
#include "core/print_helpers.h"

namespace netsift {

// One DNS message (RFC 1035), length bytes long on the wire. multicast is
// non-zero for multicast DNS (RFC 6762), where the top bit of the class asks
// for a unicast reply in questions and means cache flush in records.
void dns_print(dissector_options* o, const uint8_t* p, unsigned length, int multicast);

// The length a DNS label byte stands for: the byte itself for ordinary labels
// and compression pointers, 1 + the data bytes for a bit-string label
// (RFC 2673). -1 when a byte it needs is not captured, or for an extended
// label type other than bit-string (after printing "<ELT %d>").
int dns_label_length(dissector_options* o, const uint8_t* label);
// The position after the name at `name` as it stands in the message (after
// the first compression pointer), or null when a byte it needs lies at or
// past `end` or the name holds an extended label type it cannot step over.
const uint8_t* dns_name_skip(const uint8_t* end, const uint8_t* name);
// Prints the name at `name` ("a.b.c."; the root prints "."), following
// compression pointers relative to `message`. Returns the position after the
// name as it stands in the record, or null after an error or truncation.
const uint8_t* dns_name_print(dissector_options* o, const uint8_t* name, const uint8_t* message);

extern const char* const dns_opcode_names[16];
extern const char* const dns_rcode_names[16];
extern const code_name dns_type_names[];
extern const code_name dns_class_names[];

// One BOOTP message (RFC 951), with the RFC 1048 options or the CMU vendor
// fields in its vendor area; length is the UDP payload length.
void bootp_print(dissector_options* o, const uint8_t* p, unsigned length);

extern const code_name bootp_op_names[];
extern const code_name bootp_flag_names[];
extern const code_name dhcp_message_type_names[];
extern const code_name netbios_node_names[];
extern const code_name overload_names[];
extern const code_name client_id_hw_type_names[];
extern const code_name agent_suboption_names[];
extern const code_name bootp_extended_option_names[];
// Each name starts with its value's format letter, which is not printed.
extern const code_name bootp_option_names[];

// The line-oriented text protocols (text_protocols.cpp), and their request
// names, each list ended by a null.
void ftp_print(dissector_options* o, const uint8_t* p, unsigned length);
void smtp_print(dissector_options* o, const uint8_t* p, unsigned length);
void http_print(dissector_options* o, const uint8_t* p, unsigned length);
void rtsp_print(dissector_options* o, const uint8_t* p, unsigned length);
void sip_print(dissector_options* o, const uint8_t* p, unsigned length);
extern const char* const http_commands[];
extern const char* const rtsp_commands[];
extern const char* const sip_commands[];

// VAT, RTP and RTCP (rtp.cpp). payload is the first byte after the UDP
// header, udp_header the first byte of that header.
void vat_print(dissector_options* o, const uint8_t* payload, const uint8_t* udp_header);
void rtp_print(dissector_options* o, const uint8_t* payload, unsigned paylen,
               const uint8_t* udp_header);
// length is the datagram length (UDP header included) the IP layer gave.
void rtcp_print(dissector_options* o, const uint8_t* payload, unsigned length,
                const uint8_t* udp_header);

// One NTP packet (RFC 5905): the 48-byte time message, with the key id and
// digest when length is 52 or 68; length is the UDP payload length.
void ntp_print(dissector_options* o, const uint8_t* p, unsigned length);
// A 4-byte short-format value (16-bit seconds, 16-bit fraction) as "%d.%06d".
void ntp_short_print(dissector_options* o, const uint8_t* field);
// An 8-byte time stamp as seconds.nanoseconds, with the local calendar time
// when the seconds are not zero.
void ntp_time_print(dissector_options* o, const uint8_t* field);
// second - first, signed, as seconds.nanoseconds; the second time stamp
// itself when the first is zero.
void ntp_delta_print(dissector_options* o, const uint8_t* first, const uint8_t* second);

extern const code_name ntp_mode_names[];
extern const code_name ntp_leap_names[];
extern const code_name ntp_stratum_names[];

// One BSD syslog message (RFC 3164) of length bytes.
void syslog_print(dissector_options* o, const uint8_t* p, unsigned length);

extern const code_name syslog_facility_names[];
extern const code_name syslog_severity_names[];

// One TFTP message (RFC 1350, options of RFC 2347) of length bytes.
void tftp_print(dissector_options* o, const uint8_t* p, unsigned length);

extern const code_name tftp_opcode_names[];
extern const code_name tftp_error_names[];

// RIP version 1 and 2 (RFC 1058, RFC 2453, authentication of RFC 2082 and
// RFC 4822) and RIPng (RFC 2080) messages of length bytes.
void rip_print(dissector_options* o, const uint8_t* p, unsigned length);
void ripng_print(dissector_options* o, const uint8_t* p, unsigned length);

extern const code_name rip_command_names[];

// One SNMP message (version 1, 2c or 3); length is the UDP payload length.
void snmp_print(dissector_options* o, const uint8_t* p, unsigned length);

}  // namespace netsift
