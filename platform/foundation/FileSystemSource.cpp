/*
 * Turns inotify records into handler calls on a queue. A detached thread started by resume() polls
 * the descriptor and gathers event bits in pending_; deliver() takes them from there on the queue
 * and runs the event handler. mutex_ guards the flags and handlers both sides share, and is
 * released before a handler runs. Whichever of cancel(), the reader and the delivery finishes last
 * submits the cancel handler. Bits delivered while no event handler is set are dropped, so set it
 * before resume().
 */
#include "foundation/FileSystemSource.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace dispatch {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista.platform", "FileSystemSource");
    return l;
}

constexpr std::uint32_t entryEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// IN_ONLYDIR makes the watch fail for a path that is not a folder.
constexpr std::uint32_t watchMask = entryEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// A rename inside the folder arrives as IN_MOVED_FROM and IN_MOVED_TO, and both give write.
// Records such as IN_IGNORED give 0 and cause no delivery.
std::uint32_t vnodeBits(std::uint32_t inotifyMask) {
    std::uint32_t bits = 0;
    if (inotifyMask & entryEvents) bits |= VnodeEvent::write;
    if (inotifyMask & IN_DELETE_SELF) bits |= VnodeEvent::deleted;
    if (inotifyMask & IN_MOVE_SELF) bits |= VnodeEvent::rename;
    return bits;
}

}  // namespace

int openEventOnly(const std::string& path) {
    // c_str() would end at an embedded NUL, and a shorter path would be watched instead.
    if (path.empty() || path.find('\0') != std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    // readLoop() reads until nothing is left, so the descriptor must not block.
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return -1;
    if (::inotify_add_watch(fd, path.c_str(), watchMask) < 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

std::shared_ptr<FileSystemObjectSource> FileSystemObjectSource::make(int descriptor, std::uint32_t eventMask, Queue queue) {
    return std::shared_ptr<FileSystemObjectSource>(new FileSystemObjectSource(descriptor, eventMask, std::move(queue)));
}

FileSystemObjectSource::FileSystemObjectSource(int descriptor, std::uint32_t mask, Queue queue)
    : descriptor_(descriptor), mask_(mask), queue_(std::move(queue)) {}

FileSystemObjectSource::~FileSystemObjectSource() {
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void FileSystemObjectSource::setEventHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    eventHandler_ = std::move(handler);
}

void FileSystemObjectSource::setCancelHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    cancelHandler_ = std::move(handler);
}

void FileSystemObjectSource::resume() {
    std::unique_lock lock(mutex_);
    if (resumed_ || cancelled_) return;
    resumed_ = true;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (descriptor_ < 0 || wakeFd_ < 0) return;  // nothing to read; cancel still works
    reading_ = true;
    // The thread's own reference keeps a resumed source alive until its loop ends, so the
    // descriptors stay valid for poll() even when the owner lets go.
    std::thread([self = shared_from_this()] {
        ns::guarded(logger(), "A file-system source's reader", [&] { self->readLoop(); });
    }).detach();
}

void FileSystemObjectSource::cancel() {
    std::unique_lock lock(mutex_);
    if (cancelled_) return;
    cancelled_ = true;
    // Nothing reads the eventfd back, so it stays readable and the reader's next poll() returns at
    // once, even if it was not waiting yet.
    if (reading_ && wakeFd_ >= 0) {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd_, &one, sizeof one);
    }
    cancelWhenQuiet(lock);
}

bool FileSystemObjectSource::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

std::uint32_t FileSystemObjectSource::data() const {
    std::lock_guard lock(mutex_);
    return current_;
}

// Submits the cancel handler once nothing reads the descriptor and no delivery runs.
void FileSystemObjectSource::cancelWhenQuiet(std::unique_lock<std::mutex>& lock) {
    // Called with the lock held, and gives it up when it submits, so callers must not touch shared
    // state afterwards.
    if (!cancelled_ || reading_ || delivering_ || cancelSubmitted_) return;
    cancelSubmitted_ = true;
    auto handler = std::move(cancelHandler_);
    eventHandler_ = nullptr;  // handlers hold their owners; let them go
    lock.unlock();
    if (handler) queue_.async(std::move(handler));
}

void FileSystemObjectSource::readLoop() {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        pollfd fds[2] = {{descriptor_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        std::unique_lock lock(mutex_);
        if (n < 0 || cancelled_ || (fds[0].revents & (POLLERR | POLLNVAL))) break;
        lock.unlock();
        std::uint32_t bits = 0;
        for (;;) {
            const ssize_t got = ::read(descriptor_, buffer, sizeof buffer);
            if (got <= 0) break;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                bits |= vnodeBits(event->mask);
                // Records vary in length: the 16-byte header is followed by len bytes of name, so
                // a len of 16 moves on by 32.
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        bits &= mask_;
        if (!bits) continue;
        lock.lock();
        pending_ |= bits;
        // A running delivery picks up the new bits on its next turn, so at most one deliver() is
        // queued or running.
        if (!delivering_ && !cancelled_) {
            delivering_ = true;
            lock.unlock();
            queue_.async([self = shared_from_this()] { self->deliver(); });
        }
    }
    std::unique_lock lock(mutex_);
    reading_ = false;
    cancelWhenQuiet(lock);
}

void FileSystemObjectSource::deliver() {
    for (;;) {
        std::unique_lock lock(mutex_);
        if (cancelled_ || pending_ == 0) {
            delivering_ = false;
            current_ = 0;
            cancelWhenQuiet(lock);
            return;
        }
        current_ = pending_;
        pending_ = 0;
        // The copy lets the handler call cancel() or replace itself without a deadlock;
        // delivering_ stays set meanwhile and holds the cancel handler back.
        auto handler = eventHandler_;
        lock.unlock();
        if (handler) handler();
    }
}

}  // namespace dispatch
