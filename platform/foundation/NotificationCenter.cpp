/*
 * Delivers notifications to registered blocks on the posting thread. One mutex guards the observer
 * list and the id counter, but it is never held while a block runs, so a block may itself add,
 * remove or post.
 */
#include "foundation/NotificationCenter.h"

#include <algorithm>

namespace ns {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::optional<std::string> name, const void* object, Block block) {
    std::lock_guard lock(mutex_);
    const std::uint64_t id = nextId_++;
    observers_.push_back({id, std::move(name), object, std::make_shared<Block>(std::move(block))});
    return Token(id);
}

void NotificationCenter::removeObserver(const Token& token) {
    // Declared before the lock so that it is destroyed after it: the block's captures may call
    // this centre as they go, and the mutex is not recursive.
    std::shared_ptr<Block> removed;  // released after the lock
    std::lock_guard lock(mutex_);
    auto it = std::find_if(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.id == token.id_; });
    if (it == observers_.end()) return;
    removed = std::move(it->block);
    observers_.erase(it);
}

void NotificationCenter::post(const Notification& notification) {
    // Sharing each block keeps it alive while it runs, even if it removes its own observer.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Block>>> matching;
    {
        std::lock_guard lock(mutex_);
        for (const auto& o : observers_) {
            if (o.name && *o.name != notification.name) continue;
            if (o.object && o.object != notification.object) continue;
            matching.emplace_back(o.id, o.block);
        }
    }
    for (const auto& [id, block] : matching) {
        bool stillObserving;
        {
            std::lock_guard lock(mutex_);
            // Checked afresh before each call, as an earlier block may have removed this observer.
            stillObserving = std::any_of(observers_.begin(), observers_.end(), [&](const Observer& o) { return o.id == id; });
        }
        if (stillObserving) (*block)(notification);
    }
}

void NotificationCenter::post(const std::string& name, const void* object, std::map<std::string, std::any> userInfo) {
    post(Notification{name, object, std::move(userInfo)});
}

}  // namespace ns
