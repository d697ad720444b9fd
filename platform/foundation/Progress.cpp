/*
 * Keeps two unit counts and a user-info dictionary under one mutex and works out the fraction from
 * the counts whenever it is asked for. Both count setters go through setCounts(), which compares
 * the fraction before and after the change and tells observers only when it differs.
 */
#include "foundation/Progress.h"

namespace ns {

std::shared_ptr<Progress> Progress::make(std::int64_t totalUnitCount) { return std::make_shared<Progress>(totalUnitCount); }

double Progress::fraction(std::int64_t completed, std::int64_t total) {
    if (total <= 0) return 0;
    return double(completed) / double(total);
}

std::int64_t Progress::totalUnitCount() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::int64_t Progress::completedUnitCount() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

double Progress::fractionCompleted() const {
    std::lock_guard lock(mutex_);
    return fraction(completed_, total_);
}

void Progress::setTotalUnitCount(std::int64_t count) { setCounts(count, std::nullopt); }
void Progress::setCompletedUnitCount(std::int64_t count) { setCounts(std::nullopt, count); }

void Progress::setCounts(std::optional<std::int64_t> total, std::optional<std::int64_t> completed) {
    double before = 0, after = 0;
    {
        std::lock_guard lock(mutex_);
        before = fraction(completed_, total_);
        if (total) total_ = *total;
        if (completed) completed_ = *completed;
        after = fraction(completed_, total_);
    }
    // The lock is released by now, because an observer that calls fractionCompleted() would wait
    // for ever on a mutex its own thread holds. With a total of 4, going from 1 to 2 completed
    // sends 0.25 and 0.5; while the total is 0 nothing is sent.
    if (after != before) didChangeValue("fractionCompleted", before, after);
}

std::map<std::string, std::any> Progress::userInfo() const {
    std::lock_guard lock(mutex_);
    return userInfo_;
}

void Progress::setUserInfoObject(std::any value, const std::string& key) {
    std::lock_guard lock(mutex_);
    if (value.has_value()) userInfo_[key] = std::move(value);
    else userInfo_.erase(key);
}

std::any Progress::valueForKey(const std::string& keyPath) const {
    if (keyPath == "fractionCompleted") return fractionCompleted();
    if (keyPath == "totalUnitCount") return totalUnitCount();
    if (keyPath == "completedUnitCount") return completedUnitCount();
    return {};
}

}  // namespace ns
