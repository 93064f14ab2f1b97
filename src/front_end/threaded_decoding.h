// Decoding one savefile on several threads with the output of one.
//
// The reading thread (libpcap, the filter, the packet count) copies packets
// into batches. A packet whose decoding can only touch the state of its own
// connection (the common Ethernet/VLAN/SLL/raw-IP, IPv4/IPv6, TCP/UDP case)
// goes to the decoding thread that owns its connection key; the decoding
// threads format into buffers of their own and the reading thread writes the
// buffers out in packet order. Any other packet (ICMP errors quoting a
// segment, tunnels, NFS, other link types) waits until every packet before
// it is written and is then decoded on the reading thread itself, which
// reaches every thread's state; the threads go on after it.
//
// Exact by construction: each thread's contexts hold only the connections
// it owns, and a decoding thread that reaches state it does not own throws
// (decoding_context::keyed_state) before touching it. The run then starts
// over on one thread, decoding the packets already written without printing
// them, so the text is that of one thread whatever the packets contain.
#pragma once

#include <pcap/pcap.h>
#include <signal.h>

#include <cstdint>
#include <memory>

#include "core/dissector_options.h"

namespace netsift {

class threaded_decoding;

// Owner of the decoding threads of one run (at most 256); `o` is the run's
// record (its link decoder and options are copied to the threads), and
// localnet/netmask the name set-up of -f.
class threaded_decoder {
public:
    threaded_decoder(dissector_options& o, unsigned threads, int link_type, uint32_t localnet,
                     uint32_t netmask);
    ~threaded_decoder();
    threaded_decoder(const threaded_decoder&) = delete;
    threaded_decoder& operator=(const threaded_decoder&) = delete;

    // The packet of this number (the count of packets read) goes out in
    // its turn.
    void add(const pcap_pkthdr* h, const uint8_t* bytes, uint32_t number);

    // pcap_loop(capture, count, callback, user) for a savefile whose loop
    // calls add(), with its result; the records of the usual savefile are
    // read here in large blocks and the packets decoded where they lie.
    // `filter` is the capture's filter; `stop` breaks the loop as
    // pcap_breakloop does.
    int read_savefile(pcap_t* capture, int count, pcap_handler callback, u_char* user,
                      const bpf_program* filter, const volatile sig_atomic_t* stop);
    // How far read_savefile has read the file, or -1 while libpcap reads
    // it (the file's position then tells).
    const int64_t* reading_position() const;

    // Writes every packet read so far (the end of a savefile, before the
    // next one's banner). With `discard`, after a stop signal, drops what is
    // not yet written instead.
    void drain(bool discard = false);
    // A new savefile of another link type: drain() first.
    void set_link_type(int link_type, link_decoder_func decoder);

    // True once a decoding thread met state it does not own: the reading
    // loop has been broken and the run must start over on one thread.
    bool must_start_over() const;
    // Packets whose text has been written.
    uint32_t packets_written() const;

private:
    std::unique_ptr<threaded_decoding> d_;
};

// Whether a packet of this link type can be handed to a decoding thread, and
// its connection key if so (any key will do for a packet that touches no
// state across packets). False for a packet that must be decoded while every
// thread waits.
// A test seam: with NETSIFT_TEST_KEY_TUNNELS in the environment, datagrams
// of the UDP tunnel ports are handed to the thread of their outer
// connection, so a tunnelled segment reaches another thread's connection
// and the run has to start over on one thread (which the tests check).
extern bool classify_tunnels_as_keyed;

bool classify_for_threads(int link_type, const uint8_t* p, unsigned caplen, bool udp_forced,
                          uint64_t& key);

}  // namespace netsift
