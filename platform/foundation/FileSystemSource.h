// Stand-in for dispatch's file-system object (vnode) sources, on inotify. Linux has no
// O_EVTONLY: openEventOnly() gives an inotify descriptor that watches the one path, and
// that descriptor is what the source reads. Events of one source reach its handler one
// delivery at a time on the target queue (several kernel events may come as one
// delivery); after cancel() the cancel handler runs once on the queue, after the last
// delivery and after the source has stopped reading the descriptor, so the handler may
// close it. Not covered: extend, attrib, link, revoke and funlock events, suspension.
#pragma once

#include "foundation/Dispatch.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace dispatch {

namespace VnodeEvent {
inline constexpr std::uint32_t deleted = 0x1;  // the object itself was removed
inline constexpr std::uint32_t write = 0x2;    // for a folder: an entry was added, removed or renamed
inline constexpr std::uint32_t rename = 0x20;  // the object itself was moved
}  // namespace VnodeEvent

// -1 (with errno) when the path cannot be watched.
int openEventOnly(const std::string& path);

class FileSystemObjectSource : public std::enable_shared_from_this<FileSystemObjectSource> {
public:
    static std::shared_ptr<FileSystemObjectSource> make(int descriptor, std::uint32_t eventMask, Queue queue);
    ~FileSystemObjectSource();
    FileSystemObjectSource(const FileSystemObjectSource&) = delete;
    FileSystemObjectSource& operator=(const FileSystemObjectSource&) = delete;

    void setEventHandler(std::function<void()> handler);
    void setCancelHandler(std::function<void()> handler);
    // Starts reading; once only.
    void resume();
    void cancel();
    bool isCancelled() const;
    // The events of the delivery that is running (VnodeEvent bits).
    std::uint32_t data() const;

private:
    FileSystemObjectSource(int descriptor, std::uint32_t mask, Queue queue);
    void readLoop();
    void deliver();
    void cancelWhenQuiet(std::unique_lock<std::mutex>& lock);

    const int descriptor_;
    const std::uint32_t mask_;
    Queue queue_;
    int wakeFd_ = -1;

    mutable std::mutex mutex_;
    std::function<void()> eventHandler_;
    std::function<void()> cancelHandler_;
    std::uint32_t pending_ = 0;
    std::uint32_t current_ = 0;
    bool resumed_ = false;
    bool reading_ = false;
    bool delivering_ = false;
    bool cancelled_ = false;
    bool cancelSubmitted_ = false;
};

}  // namespace dispatch
