#include "front_end/background_writer.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace netsift {

// What the two threads share: a ring of buffers, filled in turn by the
// reading thread and written in the same order by the writing thread. With
// several buffers in the ring the writing thread finds the next one ready
// when it ends a write, rather than waking the other thread and waiting to be
// woken in turn for every buffer.
struct background_writer::shared {
    static constexpr unsigned ring_size = 4;
    std::mutex lock;
    std::condition_variable changed;
    char* buffers[ring_size] = {};
    size_t sizes[ring_size] = {};
    unsigned oldest = 0;   // the first buffer handed over and not yet written
    unsigned pending = 0;  // buffers handed over and not yet written
    bool ending = false;
    std::thread thread;

    shared() = default;
    shared(const shared&) = delete;
    shared& operator=(const shared&) = delete;
    ~shared() {
        for (char* b : buffers) std::free(b);
    }
};

namespace {

// The writer whose stream is open, for flush_at_exit: one -w file is open at
// a time.
background_writer* open_writer = nullptr;
bool exit_flush_registered = false;

ssize_t stream_write(void* cookie, const char* data, size_t size) {
    static_cast<background_writer*>(cookie)->append(data, size);
    return ssize_t(size);
}

// Only ftell's question (where are we?) has an answer: the file is written
// in order, never repositioned.
int stream_seek(void* cookie, off64_t* offset, int whence) {
    if (whence != SEEK_CUR || *offset != 0) {
        errno = ESPIPE;
        return -1;
    }
    *offset = off64_t(static_cast<background_writer*>(cookie)->position());
    return 0;
}

int stream_close(void* cookie) {
    return static_cast<background_writer*>(cookie)->close();
}

}  // namespace

background_writer::background_writer(int fd, shared* s) : fd_(fd), shared_(s) {
    current_ = shared_->buffers[0];
}

background_writer::~background_writer() {
    delete shared_;
}

void background_writer::write_out(iovec* parts, int count) {
    // After a failure the rest is not written: the file already lacks
    // records, and the run ends with the first error.
    while (count > 0 && failure() == 0) {
        ssize_t n = ::writev(fd_, parts, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            __atomic_store_n(&failure_, errno, __ATOMIC_RELAXED);
            return;
        }
        while (count > 0 && size_t(n) >= parts->iov_len) {
            n -= ssize_t(parts->iov_len);
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + n;
            parts->iov_len -= size_t(n);
        }
    }
}

void background_writer::run() {
    shared& s = *shared_;
    std::unique_lock<std::mutex> held(s.lock);
    for (;;) {
        s.changed.wait(held, [&s] { return s.pending > 0 || s.ending; });
        if (s.pending == 0) return;
        // Every buffer ready now, in one call.
        const unsigned taken = s.pending;
        iovec parts[shared::ring_size];
        for (unsigned i = 0; i < taken; ++i) {
            const unsigned at = (s.oldest + i) % shared::ring_size;
            parts[i] = {s.buffers[at], s.sizes[at]};
        }
        held.unlock();
        write_out(parts, int(taken));
        held.lock();
        s.oldest = (s.oldest + taken) % shared::ring_size;
        s.pending -= taken;
        s.changed.notify_all();
    }
}

void background_writer::hand_over() {
    if (fill_ == 0) return;
    shared& s = *shared_;
    std::unique_lock<std::mutex> held(s.lock);
    s.sizes[current_index_] = fill_;
    ++s.pending;
    s.changed.notify_all();
    // The next buffer in the ring is free once it is not among the ones
    // waiting to be written: at most ring_size are.
    s.changed.wait(held, [&s] { return s.pending < shared::ring_size; });
    held.unlock();
    current_index_ = (current_index_ + 1) % shared::ring_size;
    current_ = s.buffers[current_index_];
    handed_ += fill_;
    fill_ = 0;
}

void background_writer::append(const char* data, size_t size) {
    while (size > 0) {
        if (fill_ == buffer_size) hand_over();
        const size_t n = std::min(size, buffer_size - fill_);
        std::memcpy(current_ + fill_, data, n);
        fill_ += n;
        data += n;
        size -= n;
    }
}

void background_writer::append_record_slowly(const pcap_pkthdr* h, const u_char* bytes) {
    hand_over();
    if (buffer_size - fill_ >= 16 + size_t(h->caplen)) {
        append_record(h, bytes);
        return;
    }
    // Larger than a buffer (not from a savefile libpcap accepts): in pieces.
    const uint32_t header[4] = {uint32_t(h->ts.tv_sec), uint32_t(h->ts.tv_usec), h->caplen, h->len};
    append(reinterpret_cast<const char*>(header), 16);
    append(reinterpret_cast<const char*>(bytes), h->caplen);
}

void background_writer::flush() {
    hand_over();
    shared& s = *shared_;
    std::unique_lock<std::mutex> held(s.lock);
    s.changed.wait(held, [&s] { return s.pending == 0; });
}

void background_writer::stop_thread() {
    {
        std::lock_guard<std::mutex> held(shared_->lock);
        shared_->ending = true;
        shared_->changed.notify_all();
    }
    shared_->thread.join();
}

int background_writer::close() {
    flush();
    stop_thread();
    int error = failure();
    if (::close(fd_) != 0 && error == 0) error = errno;
    if (open_writer == this) open_writer = nullptr;
    delete this;
    if (error == 0) return 0;
    errno = error;
    return -1;
}

void background_writer::flush_at_exit() {
    if (open_writer != nullptr) open_writer->flush();
}

FILE* background_writer::start(int fd, background_writer** writer) {
    std::unique_ptr<shared> s(new (std::nothrow) shared);
    if (!s) return nullptr;
    for (char*& b : s->buffers) {
        b = static_cast<char*>(std::malloc(buffer_size));
        if (b == nullptr) return nullptr;
    }
    background_writer* w = new (std::nothrow) background_writer(fd, s.get());
    if (w == nullptr) return nullptr;
    s.release();
    // Signals stay with the main thread, whose handlers stop the loop and
    // print the statistics.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    bool started = true;
    try {
        w->shared_->thread = std::thread([w] { w->run(); });
    } catch (const std::system_error&) {
        started = false;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!started) {
        delete w;
        return nullptr;
    }
    FILE* f = fopencookie(w, "wb",
                          cookie_io_functions_t{nullptr, stream_write, stream_seek, stream_close});
    if (f == nullptr) {
        w->stop_thread();
        delete w;
        return nullptr;
    }
    // Unbuffered: what libpcap writes reaches the writer's buffer at once, in
    // order with the records appended there.
    std::setvbuf(f, nullptr, _IONBF, 0);
    if (!exit_flush_registered) {
        std::atexit(background_writer::flush_at_exit);
        exit_flush_registered = true;
    }
    open_writer = w;
    *writer = w;
    return f;
}

FILE* background_writer::open(const char* name, background_writer** writer) {
    *writer = nullptr;
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (FILE* f = start(fd, writer)) return f;
    }
    // A device or a FIFO, where the kernel's side of a write costs little
    // or waits for a reader, or no room for the thread: a plain stdio stream.
    FILE* f = fdopen(fd, "wb");
    if (f == nullptr) {
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

FILE* open_background_savefile(const char* name, background_writer** writer) {
    return background_writer::open(name, writer);
}

}  // namespace netsift
