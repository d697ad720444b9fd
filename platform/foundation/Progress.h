// Stand-in for NSProgress: total and completed unit counts, the completed fraction and
// a user-info dictionary, safe to use from any thread. "fractionCompleted" is observable;
// its observers hear of a change on the thread that made it.
// Not covered: progress trees (children, pending units), cancellation and pausing,
// publishing, the localized descriptions, throughput and time estimates.
#pragma once

#include "foundation/KeyValueObserving.h"

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace ns {

class Progress : public KeyValueObservable {
public:
    static std::shared_ptr<Progress> make(std::int64_t totalUnitCount = 0);
    explicit Progress(std::int64_t totalUnitCount = 0) : total_(totalUnitCount) {}

    std::int64_t totalUnitCount() const;
    void setTotalUnitCount(std::int64_t count);
    std::int64_t completedUnitCount() const;
    void setCompletedUnitCount(std::int64_t count);
    // completed ÷ total; 0 while the total is not positive.
    double fractionCompleted() const;

    std::map<std::string, std::any> userInfo() const;
    // An empty value removes the key.
    void setUserInfoObject(std::any value, const std::string& key);

protected:
    std::any valueForKey(const std::string& keyPath) const override;

private:
    static double fraction(std::int64_t completed, std::int64_t total);
    void setCounts(std::optional<std::int64_t> total, std::optional<std::int64_t> completed);

    mutable std::mutex mutex_;
    std::int64_t total_ = 0;
    std::int64_t completed_ = 0;
    std::map<std::string, std::any> userInfo_;
};

}  // namespace ns
