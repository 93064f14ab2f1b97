// Writing a -w savefile on a thread of its own.
//
// A savefile written to a regular file costs the kernel as much as reading
// one: every byte is copied into the page cache of the new file. Done on the
// reading thread, that copy waits for the reading and the reading for it. A
// background_writer takes whole buffers of records and writes them with
// writev(2) on a second thread while the first goes on filling the next
// ones (a ring of four), so the two copies overlap.
//
// The stream it opens (open_background_savefile) is a stdio stream of its
// own kind (fopencookie) with no stdio buffer: every byte libpcap writes
// through it, such as the file header, goes straight into the writer's buffer
// in order, and ftell on it gives the bytes accepted so far, which -C
// compares with its limit. The packet path appends records to the same
// buffer without a call to stdio (append_record).
//
// A failed write is kept (its errno) and seen by the next check (failure());
// records accepted after it are lost, as they would be with stdio, and the
// run ends with the error. fflush does not reach the writer: call flush()
// before the file's end is needed (a rotation, the end of the run, -U is not
// served by this writer at all). fclose of the stream flushes, waits for the
// thread and closes the file.
#pragma once

#include <pcap/pcap.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace netsift {

class background_writer;

// Opens `name` for writing (created or truncated, as fopen "wb"). When it is
// a regular file, returns a stream that writes through a background_writer
// and sets *writer to it; otherwise (a device, a FIFO) returns the plain
// stdio stream with *writer null. Returns null with errno set when the file
// cannot be opened.
FILE* open_background_savefile(const char* name, background_writer** writer);

class background_writer {
  public:
    // The size of each buffer of the ring; a record is at most 16 + 262,144 bytes.
    static constexpr size_t buffer_size = size_t(1) << 20;

    // The record pcap_dump writes: a 16-byte header (seconds and fraction as
    // 32-bit numbers, then the captured and wire lengths, in this machine's
    // byte order) and the captured bytes.
    void append_record(const pcap_pkthdr* h, const u_char* bytes) {
        const size_t n = 16 + size_t(h->caplen);
        if (buffer_size - fill_ >= n) {
            const uint32_t header[4] = {uint32_t(h->ts.tv_sec), uint32_t(h->ts.tv_usec), h->caplen,
                                        h->len};
            char* at = current_ + fill_;
            __builtin_memcpy(at, header, 16);
            __builtin_memcpy(at + 16, bytes, h->caplen);
            fill_ += n;
            return;
        }
        append_record_slowly(h, bytes);
    }

    // Any bytes, in order with the records (the stream's write).
    void append(const char* data, size_t size);

    // Hands what is buffered to the thread and waits until every byte
    // accepted so far has been written (or has failed).
    void flush();

    // The errno of the first failed write, or 0.
    int failure() const { return __atomic_load_n(&failure_, __ATOMIC_RELAXED); }

    // Bytes accepted so far, written or not.
    uint64_t position() const { return handed_ + fill_; }

    // Flushes, ends the thread and closes the file; 0, or -1 with errno set
    // when a write or the close failed. The writer is freed.
    int close();

    // The writer of the stream on which the program ends unexpectedly (exit
    // from a fatal error): its records are written before the process ends,
    // as stdio writes what its streams hold at exit.
    static void flush_at_exit();

  private:
    friend FILE* open_background_savefile(const char*, background_writer**);
    struct shared;
    static FILE* open(const char* name, background_writer** writer);
    static FILE* start(int fd, background_writer** writer);
    void stop_thread();
    background_writer(int fd, shared* s);
    ~background_writer();
    void append_record_slowly(const pcap_pkthdr* h, const u_char* bytes);
    void hand_over();  // the current buffer to the thread, then fill the next one
    void run();        // the thread
    void write_out(struct iovec* parts, int count);  // on the thread

    int fd_;
    char* current_;               // the buffer being filled
    unsigned current_index_ = 0;  // its place in the ring
    size_t fill_ = 0;             // bytes in it
    uint64_t handed_ = 0;         // bytes handed to the thread before it
    int failure_ = 0;
    shared* shared_;
};

}  // namespace netsift
