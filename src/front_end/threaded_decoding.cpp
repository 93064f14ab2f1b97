#include "front_end/threaded_decoding.h"

#include <pcap/pcap.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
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
// OpenFlow's packet-in messages carry packets of other connections.
bool serial_udp_port(uint16_t port) {
    switch (port) {
        case 2049:  // NFS
        case 1701:  // L2TP
        case 4342:  // LISP control
        case 4789:  // VXLAN
        case 4790:  // VXLAN-GPE
        case 6081:  // Geneve
        case 6343:  // sFlow
        case 8472:  // OTV
        case 12222:  // LWAPP data
        case 12223:  // LWAPP control
            return !classify_tunnels_as_keyed;
        default:
            return false;
    }
}

bool serial_tcp_port(uint16_t port) {
    return port == 2049 || port == 6633 || port == 6653;  // NFS, OpenFlow
}

uint64_t address_key(const uint8_t* src, const uint8_t* dst, unsigned len) {
    return connection_key(src, dst, len, 0, 0);
}

bool classify_ip(const uint8_t* p, unsigned caplen, bool udp_forced, int depth, uint64_t& key);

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
                        uint64_t number_key, uint64_t& key) {
    switch (type) {
        case 0x0800:
        case 0x86dd:
            return classify_ip(p, caplen, udp_forced, 0, key);
        case 0x0806:  // ARP
        case 0x8035:  // RARP
            key = number_key;
            return true;
        default:
            return false;
    }
}

}  // namespace

bool classify_for_threads(int link_type, const uint8_t* p, unsigned caplen, bool udp_forced,
                          uint64_t& key) {
    // Packets that touch no state across packets spread by their bytes.
    const uint64_t number_key = caplen >= 14 ? connection_key(p, p + 6, 6, 0, 0) : 0;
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
            return classify_ethertype(type, p + off, caplen - off, udp_forced, number_key, key);
        }
        case DLT_LINUX_SLL: {
            if (caplen < 16) return false;
            const uint16_t hatype = be16(p + 2);
            if (hatype != 1 && hatype != 772) return false;  // Ethernet, loopback
            return classify_ethertype(be16(p + 14), p + 16, caplen - 16, udp_forced, number_key,
                                      key);
        }
#ifdef DLT_LINUX_SLL2
        case DLT_LINUX_SLL2: {
            if (caplen < 20) return false;
            const uint16_t hatype = be16(p + 8);
            if (hatype != 1 && hatype != 772) return false;
            return classify_ethertype(be16(p), p + 20, caplen - 20, udp_forced, number_key, key);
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

// One batch of packets in flight: their bytes, which thread decodes each,
// and each thread's text.
struct packet_batch {
    struct packet {
        pcap_pkthdr header;
        size_t offset;  // of the bytes in `data`
        uint32_t number;
        time_value reference;
        unsigned thread;
    };
    std::vector<uint8_t> data;
    std::vector<packet> packets;
    std::vector<std::vector<uint32_t>> assigned;  // per thread: indices in packets
    std::vector<std::string> text;                // per thread
    std::vector<std::vector<size_t>> ends;        // per thread: end of each packet's text
    std::atomic<unsigned> pending{0};

    explicit packet_batch(unsigned threads) : assigned(threads), text(threads), ends(threads) {}
    void clear() {
        data.clear();
        packets.clear();
        for (auto& a : assigned) a.clear();
        for (auto& t : text) t.clear();
        for (auto& e : ends) e.clear();
    }
};

// Every decoding thread works on the same batch at once, so a few batches
// in flight keep all of them busy (one filled, some decoded, one written);
// large batches keep the wake-ups of sleeping threads rare.
constexpr size_t batch_packet_limit = 4096;
constexpr size_t batch_byte_limit = 4 << 20;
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
                         "%u packets written, start over %s, reading thread %.3f s\n",
                         static_cast<unsigned long long>(serial_packets_),
                         static_cast<unsigned long long>(published_seq_), written(),
                         must_start_over() ? "yes" : "no",
                         double(reading.ru_utime.tv_sec + reading.ru_stime.tv_sec) +
                             double(reading.ru_utime.tv_usec + reading.ru_stime.tv_usec) / 1e6);
        }
        stop_threads();
        serial_context_.share_out(nullptr, 0, -1);
    }

    void add(const pcap_pkthdr* h, const uint8_t* bytes, uint32_t number);
    void drain(bool discard);
    void set_link_type(int link_type, link_decoder_func decoder) {
        link_type_ = link_type;
        for (auto& w : workers_) w->options.link_decoder = decoder;
    }
    bool must_start_over() const { return start_over_.load(std::memory_order_acquire); }
    uint32_t written() const { return written_packets_.load(std::memory_order_acquire); }

private:
    // A decoding thread: its record, its contexts and its text stream.
    struct worker {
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
    void stop_threads();
    [[noreturn]] void write_failed();
    bool failed() const {
        return must_start_over() || write_error_.load(std::memory_order_acquire) != 0;
    }

    dissector_options& o_;
    decoding_context& serial_context_;
    int link_type_;
    bool udp_forced_;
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
};

threaded_decoding::threaded_decoding(dissector_options& o, unsigned threads, int link_type,
                                     uint32_t localnet, uint32_t netmask)
    : o_(o), serial_context_(*o.context), link_type_(link_type), udp_forced_(o.packet_type != 0) {
    classify_tunnels_as_keyed = std::getenv("NETSIFT_TEST_KEY_TUNNELS") != nullptr;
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
        ring_.back()->packets.reserve(batch_packet_limit);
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
            w.target = &b.text[index];
            try {
                for (uint32_t i : b.assigned[index]) {
                    const packet_batch::packet& pk = b.packets[i];
                    if (delta) set_time_reference(&w.options, pk.reference);
                    print_packet_entry(&w.options, &pk.header, b.data.data() + pk.offset,
                                       pk.number);
                    b.ends[index].push_back(stream_position(w));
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
        b.clear();
        written_seq_.store(seq + 1, std::memory_order_release);
        written_seq_.notify_all();
    }
}

void threaded_decoding::publish() {
    packet_batch& b = filling();
    if (b.packets.empty()) return;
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

void threaded_decoding::emit(packet_batch& b) {
    size_t cursor[256] = {};
    size_t next[256] = {};
    const size_t n = b.packets.size();
    for (size_t i = 0; i < n;) {
        // A run of packets of one thread is one piece of its text.
        const unsigned t = b.packets[i].thread;
        const size_t start = cursor[t];
        while (i < n && b.packets[i].thread == t) {
            cursor[t] = b.ends[t][next[t]++];
            ++i;
        }
        const size_t len = cursor[t] - start;
        if (len != 0 && fwrite_unlocked(b.text[t].data() + start, 1, len, stdout) != len) {
            write_error_.store(errno != 0 ? errno : EIO, std::memory_order_release);
            return;
        }
    }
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
    if (b->packets.size() == batch_packet_limit ||
        (!b->packets.empty() && b->data.size() + h->caplen > batch_byte_limit)) {
        publish();
        // The next slot is free once the batch it held has been written.
        if (published_seq_ >= ring_.size() && !wait_written(published_seq_ - ring_.size() + 1))
            return;
        b = &filling();
    }
    const unsigned thread = unsigned(key % workers_.size());
    b->assigned[thread].push_back(uint32_t(b->packets.size()));
    b->packets.push_back({*h, b->data.size(), number, reference, thread});
    b->data.insert(b->data.end(), bytes, bytes + h->caplen);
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
