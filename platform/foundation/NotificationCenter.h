// Stand-in for NSNotificationCenter: the default centre, observers by name (and
// optionally by sender), removable tokens, and synchronous posting on the poster's
// thread. Not covered: distributed notifications, delivery on operation queues,
// coalescing notification queues.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ns {

struct Notification {
    std::string name;
    // The sender's identity; observers may ask for one sender only.
    const void* object = nullptr;
    std::map<std::string, std::any> userInfo;
};

class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    // Identifies one observation; hand it back to removeObserver.
    class Token {
    public:
        Token() = default;
        bool isValid() const { return id_ != 0; }
        bool operator==(const Token&) const = default;

    private:
        friend class NotificationCenter;
        explicit Token(std::uint64_t id) : id_(id) {}
        std::uint64_t id_ = 0;
    };

    NotificationCenter() = default;
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // Observes notifications of the name (every name when absent), from the given sender
    // only when one is given.
    Token addObserver(std::optional<std::string> name, const void* object, Block block);
    // Removes an observation; it receives nothing afterwards, also during a post under way.
    void removeObserver(const Token& token);

    // Calls the matching observers on this thread, in the order they were added, before
    // returning. Observers added during the post see only later posts.
    void post(const Notification& notification);
    void post(const std::string& name, const void* object = nullptr, std::map<std::string, std::any> userInfo = {});

private:
    struct Observer {
        std::uint64_t id;
        std::optional<std::string> name;
        const void* object;
        std::shared_ptr<Block> block;
    };

    mutable std::mutex mutex_;
    std::vector<Observer> observers_;
    std::uint64_t nextId_ = 1;
};

}  // namespace ns
