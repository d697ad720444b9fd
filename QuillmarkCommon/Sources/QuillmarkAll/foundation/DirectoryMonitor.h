// Watches one folder and tells a delegate that its entries changed (added, removed or
// renamed) or that the folder itself went away or moved; the delegate looks again itself.
// Calls come on the monitor's own concurrent queue. One lock guards the descriptor and
// the source, which the caller's thread and the cancel handler on the queue both touch.
#pragma once

#include "foundation/Dispatch.h"
#include "foundation/FileSystemSource.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace qm {

class DirectoryMonitor;

class DirectoryMonitorDelegate {
public:
    virtual ~DirectoryMonitorDelegate() = default;
    virtual void directoryDidChange(DirectoryMonitor& monitor) = 0;
};

class DirectoryMonitor : public std::enable_shared_from_this<DirectoryMonitor> {
public:
    static std::shared_ptr<DirectoryMonitor> make(std::filesystem::path url);
    virtual ~DirectoryMonitor();
    DirectoryMonitor(const DirectoryMonitor&) = delete;
    DirectoryMonitor& operator=(const DirectoryMonitor&) = delete;

    virtual std::shared_ptr<DirectoryMonitorDelegate> delegate() const;
    virtual void setDelegate(const std::shared_ptr<DirectoryMonitorDelegate>& delegate);
    // -1 when nothing is open.
    virtual int monitoredDirectoryFileDescriptor() const;
    virtual std::shared_ptr<dispatch::FileSystemObjectSource> directoryMonitorSource() const;

    // Ignored while watching or while a stop is pending. A folder that cannot be watched
    // leaves the monitor idle, with a log line; a later start may succeed.
    virtual void startMonitoring(const std::shared_ptr<DirectoryMonitorDelegate>& delegate);
    // The cancellation completes later on the monitor's queue.
    virtual void stopMonitoring();

    const std::filesystem::path& url() const { return url_; }

protected:
    explicit DirectoryMonitor(std::filesystem::path url);

private:
    mutable std::mutex mutex_;
    std::weak_ptr<DirectoryMonitorDelegate> delegate_;
    int monitoredDirectoryFileDescriptor_ = -1;
    dispatch::Queue directoryMonitorQueue_;
    std::shared_ptr<dispatch::FileSystemObjectSource> directoryMonitorSource_;
    const std::filesystem::path url_;
};

}  // namespace qm
