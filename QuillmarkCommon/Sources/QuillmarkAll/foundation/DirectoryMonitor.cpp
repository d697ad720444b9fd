/*
 * Watches one folder and tells a weakly held delegate when the folder is written to, deleted or
 * renamed. Starting opens a descriptor and hands it to a dispatch source; stopping only cancels
 * that source, and its cancel handler closes the descriptor and resets the state. Until that
 * handler has run, a new start does nothing.
 */
#include "QuillmarkAll/foundation/DirectoryMonitor.h"

#include "foundation/OSLog.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace qm {

namespace {
const oslog::Logger& lok() {
    static const oslog::Logger l("eu.quillmark.common", "DirectoryMonitor");
    return l;
}
}  // namespace

// startMonitoring calls shared_from_this, which needs a monitor already owned by a shared pointer.
std::shared_ptr<DirectoryMonitor> DirectoryMonitor::make(std::filesystem::path url) {
    return std::shared_ptr<DirectoryMonitor>(new DirectoryMonitor(std::move(url)));
}

DirectoryMonitor::DirectoryMonitor(std::filesystem::path url)
    : directoryMonitorQueue_("eu.quillmark.directorymonitor", dispatch::Attributes::concurrent), url_(std::move(url)) {}

DirectoryMonitor::~DirectoryMonitor() = default;

std::shared_ptr<DirectoryMonitorDelegate> DirectoryMonitor::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void DirectoryMonitor::setDelegate(const std::shared_ptr<DirectoryMonitorDelegate>& delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
}

int DirectoryMonitor::monitoredDirectoryFileDescriptor() const {
    std::lock_guard lock(mutex_);
    return monitoredDirectoryFileDescriptor_;
}

std::shared_ptr<dispatch::FileSystemObjectSource> DirectoryMonitor::directoryMonitorSource() const {
    std::lock_guard lock(mutex_);
    return directoryMonitorSource_;
}

void DirectoryMonitor::startMonitoring(const std::shared_ptr<DirectoryMonitorDelegate>& delegate) {
    std::shared_ptr<dispatch::FileSystemObjectSource> source;
    {
        std::lock_guard lock(mutex_);
        // A monitor already watching also keeps its earlier delegate.
        if (directoryMonitorSource_ || monitoredDirectoryFileDescriptor_ != -1) return;
        delegate_ = delegate;
        const int fd = dispatch::openEventOnly(url_.string());
        if (fd < 0) {
            // Saved first, because the logging calls may overwrite errno.
            const int error = errno;
            lok().error("Cannot watch folder %{public}s: %{public}s", url_.string(), std::strerror(error));
            return;
        }
        monitoredDirectoryFileDescriptor_ = fd;
        source = dispatch::FileSystemObjectSource::make(
            fd, dispatch::VnodeEvent::write | dispatch::VnodeEvent::deleted | dispatch::VnodeEvent::rename, directoryMonitorQueue_);
        directoryMonitorSource_ = source;
        // Both handlers hold the monitor: a watching monitor lives until its source is cancelled.
        auto self = shared_from_this();
        source->setEventHandler([self] {
            // delegate() has released the mutex by now, so the delegate may call back into the
            // monitor without deadlock.
            if (auto d = self->delegate()) d->directoryDidChange(*self);
        });
        source->setCancelHandler([self] {
            std::lock_guard lock(self->mutex_);
            if (self->monitoredDirectoryFileDescriptor_ != -1) ::close(self->monitoredDirectoryFileDescriptor_);
            self->monitoredDirectoryFileDescriptor_ = -1;
            // Lets go of the source, whose handlers hold this monitor.
            self->directoryMonitorSource_ = nullptr;
        });
    }
    // Resumed only after both handlers are set and the mutex is free.
    source->resume();
}

void DirectoryMonitor::stopMonitoring() {
    // The getter copies the pointer under the lock, and cancel runs outside it, as the cancel
    // handler takes the same mutex.
    std::shared_ptr<dispatch::FileSystemObjectSource> source = directoryMonitorSource();
    if (source) source->cancel();
}

}  // namespace qm
