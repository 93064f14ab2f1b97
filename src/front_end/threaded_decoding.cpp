#include "front_end/threaded_decoding.h"

#include <pcap/pcap.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/uio.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <initializer_list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/decoding_context.h"
#include "core/packet_entry.h"
#include "core/timestamp.h"
#include "names/names.h"

namespace netsift {

// Set from NETSIFT_TEST_KEY_TUNNELS by the threaded decoder.
bool classify_tunnels_as_keyed = false;

namespace {

uint16_t be16(const uint8_t* p) {
    return uint16_t(p[0] << 8 | p[1]);
}

// Ports whose decoders reach state of other connections or of the whole
// run: NFS matches replies to calls in one table of recent calls; the
// tunnels (LWAPP carries 802.11 frames), sFlow's flow samples and
// OpenFlow's packet-in messages carry packets of other connections. One
// bit a port, so a packet's two ports cost two loads.
struct port_set {
    uint64_t bits[1024] = {};
    constexpr port_set(std::initializer_list<uint16_t> ports) {
        for (uint16_t p : ports) bits[p >> 6] |= uint64_t(1) << (p & 63);
    }
    constexpr bool has(uint16_t p) const { return (bits[p >> 6] >> (p & 63)) & 1; }
};
constexpr port_set serial_udp_ports = {
    2049,   // NFS
    1701,   // L2TP
    4342,   // LISP control
    4789,   // VXLAN
    4790,   // VXLAN-GPE
    6081,   // Geneve
    6343,   // sFlow
    8472,   // OTV
    12222,  // LWAPP data
    12223,  // LWAPP control
};
constexpr port_set serial_tcp_ports = {2049, 6633, 6653};  // NFS, OpenFlow

bool serial_udp_port(uint16_t port) {
    return serial_udp_ports.has(port) && !classify_tunnels_as_keyed;
}

bool serial_tcp_port(uint16_t port) {
    return serial_tcp_ports.has(port);
}

uint64_t address_key(const uint8_t* src, const uint8_t* dst, unsigned len) {
    return connection_key(src, dst, len, 0, 0);
}

bool classify_ip(const uint8_t* p, unsigned caplen, bool udp_forced, int depth, uint64_t& key);

// Packets that touch no state across packets spread by their first bytes.
uint64_t spread_key(const uint8_t* frame, unsigned length) {
    return length >= 14 ? connection_key(frame, frame + 6, 6, 0, 0) : 0;
}

// The transport header at t (`left` bytes captured) of protocol `proto`
// between the addresses at src and dst.
bool classify_transport(unsigned proto, const uint8_t* src, const uint8_t* dst, unsigned addr_len,
                        const uint8_t* t, unsigned left, bool udp_forced, int depth,
                        uint64_t& key) {
    if (proto == 6 || proto == 17) {
        if (left < 4) {
            key = address_key(src, dst, addr_len);
            return true;
        }
        const uint16_t sport = be16(t), dport = be16(t + 2);
        if (serial_tcp_port(sport) || serial_tcp_port(dport)) return false;
        if (proto == 17 && (udp_forced || serial_udp_port(sport) || serial_udp_port(dport)))
            return false;
        key = connection_key(src, dst, addr_len, sport, dport);
        return true;
    }
    const bool icmp = proto == 1 && addr_len == 4, icmp6 = proto == 58 && addr_len == 16;
    if (!icmp && !icmp6) return false;
    if (left < 1) return false;
    const uint8_t type = t[0];
    const bool error = icmp ? type == 3 || type == 4 || type == 5 || type == 11 || type == 12
                            : type >= 1 && type <= 4;
    if (error) {
        // An error decodes the start of the packet it quotes, which may
        // touch that packet's connection: it goes where the connection goes.
        if (depth > 0 || left < 8) return false;
        return classify_ip(t + 8, left - 8, udp_forced, depth + 1, key);
    }
    if (icmp6 && type < 128) return false;
    key = address_key(src, dst, addr_len);
    return true;
}

bool classify_ip(const uint8_t* p, unsigned caplen, bool udp_forced, int depth, uint64_t& key) {
    if (caplen < 1) return false;
    const unsigned version = p[0] >> 4;
    if (version == 4) {
        if (caplen < 20) return false;
        const unsigned hlen = unsigned(p[0] & 0xf) * 4;
        if (hlen < 20) return false;
        const unsigned offset = be16(p + 6) & 0x1fff;
        if (offset != 0) {
            // A later fragment: its payload is not decoded.
            key = address_key(p + 12, p + 16, 4);
            return true;
        }
        if (caplen < hlen) return false;
        return classify_transport(p[9], p + 12, p + 16, 4, p + hlen, caplen - hlen, udp_forced,
                                  depth, key);
    }
    if (version == 6) {
        if (caplen < 40) return false;
        return classify_transport(p[6], p + 8, p + 24, 16, p + 40, caplen - 40, udp_forced, depth,
                                  key);
    }
    return false;
}

// A frame's EtherType after any 802.1Q/802.1ad tags, and where its payload
// starts.
bool classify_ethertype(uint16_t type, const uint8_t* p, unsigned caplen, bool udp_forced,
                        const uint8_t* frame, unsigned frame_length, uint64_t& key) {
    switch (type) {
        case 0x0800:
        case 0x86dd:
            return classify_ip(p, caplen, udp_forced, 0, key);
        case 0x0806:  // ARP
        case 0x8035:  // RARP
            key = spread_key(frame, frame_length);
            return true;
        default:
            return false;
    }
}

}  // namespace

bool classify_for_threads(int link_type, const uint8_t* p, unsigned caplen, bool udp_forced,
                          uint64_t& key) {
    // Most packets: Ethernet, IPv4 without options, a first fragment or a
    // whole datagram, TCP or UDP on ports of no shared state. The same key
    // as the general path below.
    if (link_type == DLT_EN10MB && caplen >= 14 + 20 + 4 && p[12] == 0x08 && p[13] == 0x00 &&
        p[14] == 0x45 && (be16(p + 20) & 0x1fff) == 0 && (p[23] == 6 || p[23] == 17)) {
        const uint16_t sport = be16(p + 34), dport = be16(p + 36);
        const port_set& serial = p[23] == 6 ? serial_tcp_ports : serial_udp_ports;
        if (!serial.has(sport) && !serial.has(dport) && !(p[23] == 17 && udp_forced)) {
            key = connection_key(p + 26, p + 30, 4, sport, dport);
            return true;
        }
    }
    switch (link_type) {
        case DLT_EN10MB: {
            if (caplen < 14) return false;
            unsigned off = 12;
            uint16_t type = be16(p + off);
            for (int tags = 0; tags < 2 && (type == 0x8100 || type == 0x88a8); ++tags) {
                if (caplen < off + 6) return false;
                off += 4;
                type = be16(p + off);
            }
            off += 2;
            return classify_ethertype(type, p + off, caplen - off, udp_forced, p, caplen, key);
        }
        case DLT_LINUX_SLL: {
            if (caplen < 16) return false;
            const uint16_t hatype = be16(p + 2);
            if (hatype != 1 && hatype != 772) return false;  // Ethernet, loopback
            return classify_ethertype(be16(p + 14), p + 16, caplen - 16, udp_forced, p, caplen,
                                      key);
        }
#ifdef DLT_LINUX_SLL2
        case DLT_LINUX_SLL2: {
            if (caplen < 20) return false;
            const uint16_t hatype = be16(p + 8);
            if (hatype != 1 && hatype != 772) return false;
            return classify_ethertype(be16(p), p + 20, caplen - 20, udp_forced, p, caplen, key);
        }
#endif
        case DLT_RAW:
#ifdef DLT_IPV4
        case DLT_IPV4:
        case DLT_IPV6:
#endif
            return classify_ip(p, caplen, udp_forced, 0, key);
        default:
            return false;
    }
}

// A block of a savefile read at once when the decoding threads read the
// file themselves (read_savefile): packets handed to the threads point into
// it until their text is written. Before the block's own bytes is room for
// the start of a record that the previous block cut: a record header and the
// largest packet a savefile may hold.
constexpr size_t block_size = 1 << 20;
constexpr size_t block_carry_room = 16 + 262144;
// Blocks read ahead of the walk through the records, on threads of their
// own, so that the kernel's copies of the file run beside the walk.
constexpr unsigned blocks_read_ahead = 4;
constexpr unsigned block_reading_threads = 2;
// Enough for the batches in flight (each spans a few blocks), the one
// being walked and those read ahead; a block is taken again once every
// batch using it is written.
constexpr unsigned block_limit = 32 + blocks_read_ahead;

struct savefile_block {
    std::unique_ptr<uint8_t[]> storage{new uint8_t[block_carry_room + block_size]};
    std::atomic<unsigned> users{0};
    uint8_t* data() { return storage.get() + block_carry_room; }
};

// A block to be read from the file at `offset` by a reading thread.
struct block_read {
    savefile_block* block = nullptr;
    int fd = -1;
    off_t offset = 0;
    ssize_t got = 0;
    std::atomic<bool> done{false};
};

inline void pause() {
#if defined(__x86_64__)
    __builtin_ia32_pause();
#endif
}

// One batch of packets in flight: their bytes, which thread decodes each,
// and each thread's text.
struct packet_batch {
    // Each packet is a savefile record: a 16-byte header (seconds and
    // fraction as the 32-bit numbers its text is made of, captured and wire
    // lengths) just before its bytes. A packet read in place has that header
    // in its block already; a copied one gets one in `data`. So a packet is
    // only where its bytes are, and its number follows the batch's first.
    static constexpr uint64_t in_data = uint64_t(1) << 63;  // else a pointer
    static const uint8_t* bytes_at(const packet_batch& b, uint64_t where) {
        return where & in_data ? b.data.data() + (where & ~in_data)
                               : reinterpret_cast<const uint8_t*>(where);
    }
    static pcap_pkthdr header_before(const uint8_t* bytes) {
        uint32_t record[4];
        std::memcpy(record, bytes - 16, 16);
        pcap_pkthdr h;
        h.ts.tv_sec = record[0];
        h.ts.tv_usec = record[1];
        h.caplen = record[2];
        h.len = record[3];
        return h;
    }
    std::vector<uint8_t> data;
    size_t bytes = 0;  // of its packets, copied into `data` or not
    // Room for batch_packet_limit packets, `count` of them in use.
    std::unique_ptr<uint64_t[]> packets;
    size_t count = 0;
    uint32_t first_number = 0;
    std::vector<uint8_t> threads;          // the thread of each packet
    std::vector<time_value> references;    // each packet's delta reference (-ttt, -ttttt)
    std::vector<savefile_block*> blocks;  // the blocks its packets point into
    // What belongs to one decoding thread, on cache lines of its own: the
    // threads write their text and ends side by side.
    struct alignas(64) share {
        std::vector<uint32_t> assigned;  // indices in packets
        std::string text;
        std::vector<size_t> ends;  // of each packet's text
    };
    std::vector<share> shares;
    std::atomic<unsigned> pending{0};

    explicit packet_batch(unsigned threads) : shares(threads) {}
    // The batch's text is written: its blocks go back through `release`.
    template <class Release>
    void clear(Release&& release) {
        for (savefile_block* block : blocks) release(block);
        blocks.clear();
        data.clear();
        bytes = 0;
        count = 0;
        threads.clear();
        references.clear();
        for (share& t : shares) {
            t.assigned.clear();
            t.text.clear();
            t.ends.clear();
        }
    }
};

// Every decoding thread works on the same batch at once, so a few batches
// in flight keep all of them busy (one filled, some decoded, one written);
// large batches keep the wake-ups of sleeping threads rare.
constexpr size_t batch_packet_limit = 4096;
constexpr size_t batch_byte_limit = 2 << 20;
constexpr unsigned batches_in_flight = 6;
constexpr uint64_t stop_bit = uint64_t(1) << 63;

// The reading thread fills batches in a ring and publishes them; every
// decoding thread decodes its packets of each published batch in turn; the
// writing thread writes each batch's text in packet order once all threads
// are done with it, which frees its slot for the reading thread.
class threaded_decoding {
public:
    threaded_decoding(dissector_options& o, unsigned threads, int link_type, uint32_t localnet,
                      uint32_t netmask);
    ~threaded_decoding() {
        if (std::getenv("NETSIFT_THREAD_STATS")) {
            rusage reading{};
            getrusage(RUSAGE_THREAD, &reading);
            std::fprintf(stderr,
                         "threads: %llu packets decoded while the threads waited, %llu batches, "
                         "%u packets written, start over %s, reading thread %.3f s, "
                         "%zu blocks, %llu waits for one\n",
                         static_cast<unsigned long long>(serial_packets_),
                         static_cast<unsigned long long>(published_seq_), written(),
                         must_start_over() ? "yes" : "no",
                         double(reading.ru_utime.tv_sec + reading.ru_stime.tv_sec) +
                             double(reading.ru_utime.tv_usec + reading.ru_stime.tv_usec) / 1e6,
                         blocks_.size(), static_cast<unsigned long long>(block_waits_));
        }
        stop_threads();
        serial_context_.share_out(nullptr, 0, -1);
    }

    void add(const pcap_pkthdr* h, const uint8_t* bytes, uint32_t number);
    int read_savefile(pcap_t* capture, int count, pcap_handler callback, u_char* user,
                      const bpf_program* filter, const volatile sig_atomic_t* stop);
    const int64_t* reading_position() const { return &reading_position_; }
    void drain(bool discard);
    void set_link_type(int link_type, link_decoder_func decoder) {
        link_type_ = link_type;
        for (auto& w : workers_) w->options.link_decoder = decoder;
    }
    bool must_start_over() const { return start_over_.load(std::memory_order_acquire); }
    uint32_t written() const { return written_packets_.load(std::memory_order_acquire); }

private:
    // A decoding thread: its record, its contexts and its text stream.
    struct alignas(64) worker {
        dissector_options options;
        decoding_context context;
        FILE* stream = nullptr;
        std::string* target = nullptr;  // the batch text the stream's writes go to
        std::thread thread;
        ~worker() {
            if (stream) std::fclose(stream);
        }
    };

    static ssize_t stream_write(void* cookie, const char* buf, size_t size) {
        auto* w = static_cast<worker*>(cookie);
        w->target->append(buf, size);
        return ssize_t(size);
    }

    // Bytes the worker's stream has taken for the current batch.
    static size_t stream_position(worker& w) {
#ifdef __GLIBC__
        return w.target->size() + size_t(w.stream->_IO_write_ptr - w.stream->_IO_write_base);
#else
        std::fflush(w.stream);
        return w.target->size();
#endif
    }

    void run_worker(unsigned index);
    void run_writer();
    // Waits until `seq` is published (or the threads must end); false then.
    bool wait_published(uint64_t seq);
    packet_batch& filling() { return *ring_[published_seq_ % ring_.size()]; }
    void publish();
    // Waits until the writing thread has written `count` batches; false
    // when the run must start over or the output failed.
    bool wait_written(uint64_t count);
    void emit(packet_batch& b);
    bool write_pieces(iovec* piece, int count);
    void stop_threads();
    [[noreturn]] void write_failed();
    // A free block for the reading thread (waiting for the writing thread
    // to give one back if need be); nullptr when the run must end.
    savefile_block* take_block();
    void release_block(savefile_block* block);
    // Asks a reading thread for the next block of the file; false when the
    // run must end.
    bool read_ahead(int fd);
    // The block read next, once it is read (its read: got < 0 for an error).
    block_read& next_read();
    // Waits for the reads asked for and gives their blocks back.
    void cancel_reads();
    void run_block_reader();
    bool failed() const {
        return must_start_over() || write_error_.load(std::memory_order_acquire) != 0;
    }

    dissector_options& o_;
    decoding_context& serial_context_;
    int link_type_;
    bool udp_forced_;
    bool delta_;  // a delta time stamp style: each packet keeps its reference
    std::vector<std::unique_ptr<worker>> workers_;
    std::thread writer_;
    std::vector<decoding_context*> shards_;
    std::vector<std::unique_ptr<packet_batch>> ring_;
    // Batches handed to the threads so far, with stop_bit once they must end.
    std::atomic<uint64_t> published_{0};
    uint64_t published_seq_ = 0;  // the reading thread's copy, without the bit
    std::atomic<uint64_t> written_seq_{0};
    std::atomic<bool> not_owned_{false};
    std::atomic<bool> start_over_{false};
    std::atomic<int> write_error_{0};  // errno of a failed write
    bool stopped_ = false;
    uint64_t serial_packets_ = 0;
    std::atomic<uint32_t> written_packets_{0};
    time_value reference_{0, 0};
    std::vector<std::unique_ptr<savefile_block>> blocks_;
    std::mutex free_blocks_lock_;
    std::vector<savefile_block*> free_blocks_;
    // The block the packet being added points into, while read_savefile
    // hands it over.
    savefile_block* handing_over_ = nullptr;
    const uint8_t* prefetched_ = nullptr;  // the walk's lines asked for up to here
    static constexpr size_t prefetch_distance = 8192;
    int64_t reading_position_ = -1;  // of the blocks read, for the progress line
    uint64_t block_waits_ = 0;       // times the reading waited for a free block
    // The reads of blocks ahead of the walk: a ring of those asked for, and
    // the queue the reading threads take them from.
    block_read reads_[blocks_read_ahead];
    uint64_t reads_asked_ = 0;
    uint64_t reads_taken_ = 0;
    off_t next_read_offset_ = 0;
    std::vector<std::thread> block_readers_;
    std::mutex read_queue_lock_;
    std::condition_variable read_queue_filled_;
    std::deque<block_read*> read_queue_;
    bool block_readers_end_ = false;
    unsigned block_readers_asleep_ = 0;
    // The queue's length and the end, for reading threads that watch them
    // without the lock.
    std::atomic<unsigned> reads_queued_{0};
    std::atomic<bool> block_readers_ending_{false};
    // How long a thread watches for work before it sleeps (pause
    // instructions): none unless every thread of the run has a core.
    unsigned spin_limit_ = 0;
};

threaded_decoding::threaded_decoding(dissector_options& o, unsigned threads, int link_type,
                                     uint32_t localnet, uint32_t netmask)
    : o_(o),
      serial_context_(*o.context),
      link_type_(link_type),
      udp_forced_(o.packet_type != 0),
      delta_(o.timestamp_style == 3 || o.timestamp_style == 5) {
    classify_tunnels_as_keyed = std::getenv("NETSIFT_TEST_KEY_TUNNELS") != nullptr;
    // The decoding threads, the writing one, the two reading ones and this.
    cpu_set_t cpus;
    const unsigned cores = sched_getaffinity(0, sizeof cpus, &cpus) == 0
                               ? unsigned(CPU_COUNT(&cpus))
                               : std::thread::hardware_concurrency();
    if (cores >= threads + 2 + block_reading_threads) spin_limit_ = 4000;
    reference_ = time_reference(&o);
    host_name_table* host_names = new_host_name_table();
    share_host_names(&o, host_names);
    for (unsigned i = 0; i < threads; ++i) {
        auto w = std::make_unique<worker>();
        w->options = o;
        w->options.context = &w->context;
        // The stream's own buffer collects a batch's text; what overflows it
        // goes to the batch through stream_write.
        w->stream = fopencookie(w.get(), "w", cookie_io_functions_t{nullptr, stream_write,
                                                                    nullptr, nullptr});
        if (!w->stream) o.error_hook(&o, "fopencookie: %s", std::strerror(errno));
        setvbuf(w->stream, nullptr, _IOFBF, 1 << 16);
        w->options.out = w->stream;
        // The name caches of each thread are its own (their texts are the
        // same); host names come from the resolver once per run, through a
        // table the threads share.
        init_name_resolution(&w->options, localnet, netmask);
        share_host_names(&w->options, host_names);
        shards_.push_back(&w->context);
        workers_.push_back(std::move(w));
    }
    for (unsigned i = 0; i < threads; ++i)
        workers_[i]->context.share_out(shards_.data(), threads, int(i));
    serial_context_.share_out(shards_.data(), threads, -1);
    for (unsigned i = 0; i < batches_in_flight; ++i) {
        ring_.push_back(std::make_unique<packet_batch>(threads));
        ring_.back()->data.reserve(batch_byte_limit);
        ring_.back()->packets.reset(new uint64_t[batch_packet_limit]);
        ring_.back()->threads.reserve(batch_packet_limit);
        ring_.back()->references.reserve(batch_packet_limit);
    }
    // Signals (a stop, a statistics request) are for the reading thread,
    // whose loop they break: the other threads start with every signal
    // blocked.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    for (unsigned i = 0; i < threads; ++i)
        workers_[i]->thread = std::thread([this, i] { run_worker(i); });
    writer_ = std::thread([this] { run_writer(); });
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

bool threaded_decoding::wait_published(uint64_t seq) {
    uint64_t p = published_.load(std::memory_order_acquire);
    // The next batch comes within a fraction of a millisecond: with cores
    // to spare, a thread watches for it a while before it sleeps, so the
    // reading thread need not wake it (a wake-up costs it microseconds).
    for (unsigned spin = spin_limit_; p == seq && spin > 0; --spin) {
        pause();
        p = published_.load(std::memory_order_acquire);
    }
    while (p == seq) {
        published_.wait(p, std::memory_order_acquire);
        p = published_.load(std::memory_order_acquire);
    }
    return (p & stop_bit) == 0;
}

void threaded_decoding::run_worker(unsigned index) {
    worker& w = *workers_[index];
    const bool delta = o_.timestamp_style == 3 || o_.timestamp_style == 5;
    for (uint64_t seq = 0; wait_published(seq); ++seq) {
        packet_batch& b = *ring_[seq % ring_.size()];
        // Once any thread has met state it does not own, the run starts
        // over: the batches still in flight are only handed back.
        if (!not_owned_.load(std::memory_order_acquire)) {
            w.target = &b.shares[index].text;
            try {
                const std::vector<uint32_t>& mine = b.shares[index].assigned;
                const size_t n = mine.size();
                for (size_t j = 0; j < n; ++j) {
                    // The packets were written by other threads: their
                    // records and first bytes are asked for a few packets
                    // ahead, so the decoding does not wait on each.
                    if (j + 4 < n) {
                        const uint8_t* ahead = packet_batch::bytes_at(b, b.packets[mine[j + 4]]);
                        __builtin_prefetch(ahead - 16);
                        __builtin_prefetch(ahead + 48);
                    }
                    const uint32_t i = mine[j];
                    if (delta) set_time_reference(&w.options, b.references[i]);
                    const uint8_t* bytes = packet_batch::bytes_at(b, b.packets[i]);
                    const pcap_pkthdr header = packet_batch::header_before(bytes);
                    print_packet_entry(&w.options, &header, bytes, b.first_number + i);
                    b.shares[index].ends.push_back(stream_position(w));
                }
            } catch (const state_not_owned&) {
                not_owned_.store(true, std::memory_order_release);
            }
            std::fflush(w.stream);
        }
        if (b.pending.fetch_sub(1, std::memory_order_acq_rel) == 1) b.pending.notify_all();
    }
}

void threaded_decoding::run_writer() {
    for (uint64_t seq = 0; wait_published(seq); ++seq) {
        packet_batch& b = *ring_[seq % ring_.size()];
        for (unsigned v; (v = b.pending.load(std::memory_order_acquire)) != 0;) b.pending.wait(v);
        // Stopped: the decoding threads may have left this batch unfinished.
        if (published_.load(std::memory_order_acquire) & stop_bit) return;
        if (not_owned_.load(std::memory_order_acquire)) {
            start_over_.store(true, std::memory_order_release);
        } else if (write_error_.load(std::memory_order_relaxed) == 0) {
            emit(b);
        }
        b.clear([this](savefile_block* block) { release_block(block); });
        written_seq_.store(seq + 1, std::memory_order_release);
        written_seq_.notify_all();
    }
}

void threaded_decoding::publish() {
    packet_batch& b = filling();
    if (b.count == 0) return;
    b.pending.store(unsigned(workers_.size()), std::memory_order_relaxed);
    ++published_seq_;
    published_.store(published_seq_, std::memory_order_release);
    published_.notify_all();
}

bool threaded_decoding::wait_written(uint64_t count) {
    for (uint64_t w; (w = written_seq_.load(std::memory_order_acquire)) < count;) {
        if (failed()) break;
        written_seq_.wait(w, std::memory_order_acquire);
    }
    if (write_error_.load(std::memory_order_acquire) != 0) write_failed();
    return !must_start_over();
}

// Writes the pieces with writev, as far as it takes them; false, with the
// error kept, when the output fails.
bool threaded_decoding::write_pieces(iovec* piece, int count) {
    const int fd = fileno(stdout);
    while (count > 0) {
        ssize_t done = writev(fd, piece, count);
        if (done < 0) {
            if (errno == EINTR) continue;
            write_error_.store(errno != 0 ? errno : EIO, std::memory_order_release);
            return false;
        }
        for (; count > 0 && size_t(done) >= piece->iov_len; ++piece, --count)
            done -= ssize_t(piece->iov_len);
        if (count > 0) {
            piece->iov_base = static_cast<char*>(piece->iov_base) + done;
            piece->iov_len -= size_t(done);
        }
    }
    return true;
}

void threaded_decoding::emit(packet_batch& b) {
    size_t cursor[256] = {};
    size_t next[256] = {};
    const size_t n = b.count;
    // A fully buffered standard output takes the threads' texts straight
    // from their buffers, a thousand pieces a call, instead of through a
    // copy into its own buffer (which is written out first: it holds the
    // text of the packets decoded while the threads waited). Line-buffered
    // or unbuffered, it writes as it always does.
    bool direct = false;
#ifdef __GLIBC__
    constexpr int unbuffered = 0x0002, line_buffered = 0x0200;
    direct = (stdout->_flags & (unbuffered | line_buffered)) == 0;
#endif
    if (direct && fflush_unlocked(stdout) != 0) {
        write_error_.store(errno != 0 ? errno : EIO, std::memory_order_release);
        return;
    }
    iovec pieces[1024];
    int used = 0;
    for (size_t i = 0; i < n;) {
        // A run of packets of one thread is one piece of its text.
        const unsigned t = b.threads[i];
        const size_t start = cursor[t];
        while (i < n && b.threads[i] == t) {
            cursor[t] = b.shares[t].ends[next[t]++];
            ++i;
        }
        const size_t len = cursor[t] - start;
        if (len == 0) continue;
        if (direct) {
            pieces[used++] = {b.shares[t].text.data() + start, len};
            if (used == 1024) {
                if (!write_pieces(pieces, used)) return;
                used = 0;
            }
        } else if (fwrite_unlocked(b.shares[t].text.data() + start, 1, len, stdout) != len) {
            write_error_.store(errno != 0 ? errno : EIO, std::memory_order_release);
            return;
        }
    }
    if (used != 0 && !write_pieces(pieces, used)) return;
    written_packets_.fetch_add(uint32_t(n), std::memory_order_release);
}

void threaded_decoding::write_failed() {
    const int error = write_error_.load(std::memory_order_acquire);
    stop_threads();
    o_.error_hook(&o_, "Unable to write output: %s", pcap_strerror(error));
}

void threaded_decoding::stop_threads() {
    if (stopped_) return;
    stopped_ = true;
    {
        std::lock_guard<std::mutex> lock(read_queue_lock_);
        block_readers_end_ = true;
        block_readers_ending_.store(true);
    }
    read_queue_filled_.notify_all();
    for (auto& t : block_readers_) t.join();
    published_.fetch_or(stop_bit, std::memory_order_acq_rel);
    published_.notify_all();
    for (auto& w : workers_)
        if (w->thread.joinable()) w->thread.join();
    // The writing thread may wait for a batch that no decoding thread will
    // finish now.
    for (auto& b : ring_) {
        b->pending.store(0, std::memory_order_release);
        b->pending.notify_all();
    }
    if (writer_.joinable()) writer_.join();
}

void threaded_decoding::add(const pcap_pkthdr* h, const uint8_t* bytes, uint32_t number) {
    if (stopped_) return;
    if (failed()) {
        if (write_error_.load(std::memory_order_acquire) != 0) write_failed();
        return;
    }
    const time_value t{uint32_t(h->ts.tv_sec), uint32_t(h->ts.tv_usec)};
    const time_value reference = reference_;
    reference_ = time_reference_after(o_.timestamp_style, reference_, t);
    uint64_t key;
    if (!classify_for_threads(link_type_, bytes, h->caplen, udp_forced_, key)) {
        // Decoded here, with every thread's state, after all before it.
        ++serial_packets_;
        publish();
        if (!wait_written(published_seq_)) return;
        set_time_reference(&o_, reference);
        print_packet_entry(&o_, h, bytes, number);
        written_packets_.fetch_add(1, std::memory_order_release);
        return;
    }
    packet_batch* b = &filling();
    // Numbers within a batch follow one another (the count of packets read
    // goes up by one a packet).
    if (b->count == batch_packet_limit ||
        (b->count != 0 && (b->bytes + h->caplen > batch_byte_limit ||
                           number != b->first_number + b->count))) {
        publish();
        // The next slot is free once the batch it held has been written.
        if (published_seq_ >= ring_.size() && !wait_written(published_seq_ - ring_.size() + 1))
            return;
        b = &filling();
    }
    const unsigned thread = key_owner(key, unsigned(workers_.size()));
    if (b->count == 0) b->first_number = number;
    b->bytes += h->caplen;
    b->threads.push_back(uint8_t(thread));
    if (delta_) b->references.push_back(reference);
    b->shares[thread].assigned.push_back(uint32_t(b->count));
    if (savefile_block* block = handing_over_) {
        // The bytes stay in the block until the batch is written.
        if (b->blocks.empty() || b->blocks.back() != block) {
            block->users.fetch_add(1, std::memory_order_relaxed);
            b->blocks.push_back(block);
        }
        b->packets[b->count++] = reinterpret_cast<uintptr_t>(bytes);
        return;
    }
    const uint32_t record[4] = {uint32_t(h->ts.tv_sec), uint32_t(h->ts.tv_usec), h->caplen,
                                h->len};
    const auto* header = reinterpret_cast<const uint8_t*>(record);
    b->data.insert(b->data.end(), header, header + 16);
    b->packets[b->count++] = uint64_t(b->data.size()) | packet_batch::in_data;
    b->data.insert(b->data.end(), bytes, bytes + h->caplen);
}

void threaded_decoding::release_block(savefile_block* block) {
    if (block->users.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    std::lock_guard<std::mutex> lock(free_blocks_lock_);
    free_blocks_.push_back(block);
}

savefile_block* threaded_decoding::take_block() {
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(free_blocks_lock_);
            if (!free_blocks_.empty()) {
                savefile_block* block = free_blocks_.back();
                free_blocks_.pop_back();
                block->users.store(1, std::memory_order_relaxed);
                return block;
            }
        }
        // Every block is in a batch not yet written, or in the one being
        // filled, which goes out now; the writing thread gives them back.
        if (blocks_.size() < block_limit ||
            written_seq_.load(std::memory_order_acquire) == published_seq_) {
            blocks_.push_back(std::make_unique<savefile_block>());
            blocks_.back()->users.store(1, std::memory_order_relaxed);
            return blocks_.back().get();
        }
        // The batch being filled goes out (its slot must then be free, as
        // after any publish) and one more batch is written.
        ++block_waits_;
        publish();
        uint64_t until = written_seq_.load(std::memory_order_acquire) + 1;
        if (published_seq_ >= ring_.size())
            until = std::max<uint64_t>(until, published_seq_ - ring_.size() + 1);
        if (!wait_written(until)) return nullptr;
    }
}

// libpcap's savefile reader takes a record at a time through stdio, which
// copies every byte twice before the packet is copied into its batch. For
// the usual file (the pcap format in this machine's byte order, with the
// time stamp precision asked for, so libpcap changes nothing in its
// records) the records are read here, a block at a time straight from the
// file, and the packets are decoded where they lie. libpcap still opened
// the file and compiled the filter, which is applied as libpcap applies it.
// Any record libpcap would treat specially (longer than the snapshot
// length, cut by the end of the file, a read error) is left to libpcap: the
// file is positioned at that record and libpcap's loop reads the rest, so
// its messages and results are its own.
int threaded_decoding::read_savefile(pcap_t* capture, int count, pcap_handler callback,
                                     u_char* user, const bpf_program* filter,
                                     const volatile sig_atomic_t* stop) {
    FILE* f = pcap_file(capture);
    uint8_t file_header[24];
    const int fd = f ? fileno(f) : -1;
    const off_t start = f ? ftello(f) : -1;
    bool ours = start == off_t(sizeof file_header) &&
                pread(fd, file_header, sizeof file_header, 0) == ssize_t(sizeof file_header);
    if (ours) {
        uint32_t magic, link;
        uint16_t major, minor;
        std::memcpy(&magic, file_header, 4);
        std::memcpy(&major, file_header + 4, 2);
        std::memcpy(&minor, file_header + 6, 2);
        std::memcpy(&link, file_header + 20, 4);
        const int precision = pcap_get_tstamp_precision(capture);
        ours = ((magic == 0xa1b2c3d4 && precision == PCAP_TSTAMP_PRECISION_MICRO) ||
                (magic == 0xa1b23c4d && precision == PCAP_TSTAMP_PRECISION_NANO)) &&
               major == 2 && minor >= 4 &&
               // libpcap mends the lengths of this type's records.
               pcap_datalink(capture) != DLT_USB_LINUX_MMAPPED && pcap_snapshot(capture) > 0 &&
               pcap_snapshot(capture) <= 262144;
    }
    if (!ours) return pcap_loop(capture, count, callback, user);

    const uint32_t snapshot = uint32_t(pcap_snapshot(capture));
    // No filter, or the program of an empty one: one instruction that
    // keeps every packet.
    const bool pass_all = filter->bf_insns == nullptr ||
                          (filter->bf_len == 1 && filter->bf_insns[0].code == (BPF_RET | BPF_K) &&
                           filter->bf_insns[0].k != 0);
    int delivered = 0;
    savefile_block* block = take_block();
    if (!block) return PCAP_ERROR_BREAK;
    const uint8_t* pos = block->data();
    const uint8_t* end = pos;
    off_t end_offset = start;  // of `end` in the file
    next_read_offset_ = start;
    reading_position_ = int64_t(start);
    prefetched_ = pos;
    bool file_read = false;  // no block follows `end`
    int result = 0;
    for (;;) {
        if (*stop || must_start_over()) {
            result = PCAP_ERROR_BREAK;
            break;
        }
        const size_t have = size_t(end - pos);
        uint32_t caplen = 0;
        if (have >= 16) std::memcpy(&caplen, pos + 8, 4);
        // libpcap cuts a record longer than the snapshot length, or rejects
        // it, in its own words.
        const bool odd = have >= 16 && caplen > snapshot;
        const bool whole = have >= 16 && !odd && have >= 16 + size_t(caplen);
        if (!whole && !odd && !file_read) {
            while (reads_asked_ - reads_taken_ < blocks_read_ahead)
                if (!read_ahead(fd)) break;
            if (reads_asked_ == reads_taken_) {
                result = PCAP_ERROR_BREAK;
                break;
            }
            block_read& read = next_read();
            // The rest of this record goes before the next block's bytes
            // (it is shorter than a record can be, so it fits).
            uint8_t* into = read.block->data() - have;
            std::memcpy(into, pos, have);
            release_block(block);
            block = read.block;
            read.block = nullptr;
            pos = into;
            end = block->data() + (read.got > 0 ? read.got : 0);
            // A short block is the last: the blocks read after it need not
            // follow it (a file that grows meanwhile), and libpcap reads
            // whatever follows.
            if (read.got < ssize_t(block_size)) {
                file_read = true;
                cancel_reads();
            }
            if (read.got > 0) {
                end_offset += read.got;
                reading_position_ = int64_t(end_offset);
            }
            prefetched_ = pos;
            continue;
        }
        if (!whole) {
            if (have == 0) break;  // the end of the file, between records
            // A record cut by the end of the file, or an odd one: libpcap
            // reads from this record on.
            cancel_reads();
            release_block(block);
            block = nullptr;
            reading_position_ = -1;
            if (fseeko(f, end_offset - off_t(have), SEEK_SET) != 0) {
                result = PCAP_ERROR;
                break;
            }
            if (count > 0 && delivered >= count) break;
            return pcap_loop(capture, count > 0 ? count - delivered : count, callback, user);
        }
        // The walk from record to record waits on each header's load; the
        // block was read on another thread, so its lines are brought
        // closer well before the walk gets there.
        while (prefetched_ < pos + prefetch_distance && prefetched_ < end) {
            for (int line = 0; line < 8; ++line) __builtin_prefetch(prefetched_ + 64 * line);
            prefetched_ += 512;
        }
        uint32_t record[4];
        std::memcpy(record, pos, 16);
        pcap_pkthdr h;
        h.ts.tv_sec = int32_t(record[0]);
        h.ts.tv_usec = int32_t(record[1]);
        h.caplen = record[2];
        h.len = record[3];
        const uint8_t* bytes = pos + 16;
        pos = bytes + h.caplen;
        if (pass_all || bpf_filter(filter->bf_insns, bytes, h.len, h.caplen)) {
            handing_over_ = block;
            callback(user, &h, bytes);
            handing_over_ = nullptr;
            if (count > 0 && ++delivered >= count) break;
            if (*stop || must_start_over()) {
                result = PCAP_ERROR_BREAK;
                break;
            }
        }
    }
    cancel_reads();
    if (block) release_block(block);
    reading_position_ = -1;
    return result;
}

bool threaded_decoding::read_ahead(int fd) {
    savefile_block* block = take_block();
    if (!block) return false;
    if (block_readers_.empty()) {
        sigset_t all, previous;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &previous);
        for (unsigned i = 0; i < block_reading_threads; ++i)
            block_readers_.emplace_back([this] { run_block_reader(); });
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    }
    block_read& read = reads_[reads_asked_++ % blocks_read_ahead];
    read.block = block;
    read.fd = fd;
    read.offset = next_read_offset_;
    read.done.store(false, std::memory_order_relaxed);
    next_read_offset_ += off_t(block_size);
    bool asleep;
    {
        std::lock_guard<std::mutex> lock(read_queue_lock_);
        read_queue_.push_back(&read);
        reads_queued_.store(unsigned(read_queue_.size()), std::memory_order_relaxed);
        asleep = block_readers_asleep_ != 0;
    }
    if (asleep) read_queue_filled_.notify_one();
    return true;
}

block_read& threaded_decoding::next_read() {
    block_read& read = reads_[reads_taken_++ % blocks_read_ahead];
    while (!read.done.load(std::memory_order_acquire)) read.done.wait(false);
    return read;
}

void threaded_decoding::cancel_reads() {
    while (reads_taken_ != reads_asked_) {
        block_read& read = next_read();
        release_block(read.block);
        read.block = nullptr;
    }
}

void threaded_decoding::run_block_reader() {
    for (;;) {
        block_read* read;
        // As the decoding threads do, a reading thread watches the queue a
        // while before it sleeps.
        for (unsigned spin = spin_limit_; spin > 0 && reads_queued_.load() == 0 &&
                                          !block_readers_ending_.load();
             --spin)
            pause();
        {
            std::unique_lock<std::mutex> lock(read_queue_lock_);
            if (!block_readers_end_ && read_queue_.empty()) {
                ++block_readers_asleep_;
                read_queue_filled_.wait(
                    lock, [this] { return block_readers_end_ || !read_queue_.empty(); });
                --block_readers_asleep_;
            }
            if (read_queue_.empty()) return;
            read = read_queue_.front();
            read_queue_.pop_front();
            reads_queued_.store(unsigned(read_queue_.size()), std::memory_order_relaxed);
        }
        size_t got = 0;
        ssize_t n = 0;
        // A regular file gives a short count only at its end.
        while (got < block_size &&
               (n = pread(read->fd, read->block->data() + got, block_size - got,
                          read->offset + off_t(got))) > 0)
            got += size_t(n);
        read->got = n < 0 && got == 0 ? -1 : ssize_t(got);
        read->done.store(true, std::memory_order_release);
        read->done.notify_one();
    }
}

void threaded_decoding::drain(bool discard) {
    if (stopped_) return;
    if (discard) {
        stop_threads();
        return;
    }
    if (failed()) {
        if (write_error_.load(std::memory_order_acquire) != 0) write_failed();
        return;
    }
    publish();
    wait_written(published_seq_);
}

threaded_decoder::threaded_decoder(dissector_options& o, unsigned threads, int link_type,
                                   uint32_t localnet, uint32_t netmask)
    : d_(std::make_unique<threaded_decoding>(o, threads, link_type, localnet, netmask)) {}

threaded_decoder::~threaded_decoder() = default;

void threaded_decoder::add(const pcap_pkthdr* h, const uint8_t* bytes, uint32_t number) {
    d_->add(h, bytes, number);
}
const int64_t* threaded_decoder::reading_position() const {
    return d_->reading_position();
}
int threaded_decoder::read_savefile(pcap_t* capture, int count, pcap_handler callback,
                                    u_char* user, const bpf_program* filter,
                                    const volatile sig_atomic_t* stop) {
    return d_->read_savefile(capture, count, callback, user, filter, stop);
}
void threaded_decoder::drain(bool discard) {
    d_->drain(discard);
}
void threaded_decoder::set_link_type(int link_type, link_decoder_func decoder) {
    d_->set_link_type(link_type, decoder);
}
bool threaded_decoder::must_start_over() const {
    return d_->must_start_over();
}
uint32_t threaded_decoder::packets_written() const {
    return d_->written();
}

}  // namespace netsift
