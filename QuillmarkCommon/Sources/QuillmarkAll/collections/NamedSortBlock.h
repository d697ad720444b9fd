// Orderings that carry a name: two blocks with one code and user info are one order,
// whatever their functions, so a collection handed an equal block need not re-sort.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <ranges>
#include <string>
#include <utility>
#include <vector>

#include "QuillmarkAll/text/RandomAccessCollection+Quillmark.h"

namespace qm {

using UserInfo = std::map<std::string, std::string>;

template <typename T>
class NamedSortBlock {
public:
    using Block = std::function<bool(const T&, const T&)>;

    NamedSortBlock(std::string code, std::optional<UserInfo> userInfo, bool reverse, Block sortBlock)
        : code_(std::move(code)), sortBlock_(std::move(sortBlock)), reverse_(reverse), userInfo_(userInfo.value_or(UserInfo{})) {}

    const std::string& code() const { return code_; }
    const Block& sortBlock() const { return sortBlock_; }
    bool reverse() const { return reverse_; }
    const UserInfo& userInfo() const { return userInfo_; }
    bool operator()(const T& a, const T& b) const { return sortBlock_(a, b); }

    // The negation, not the swapped comparison: the reverse of a strict less answers
    // greater-or-equal. Sorts therefore go through strictLess.
    NamedSortBlock reversed() const {
        return NamedSortBlock(code_ + "_reversed", std::nullopt, !reverse_,
                              [old = sortBlock_](const T& a, const T& b) { return !old(a, b); });
    }

    // a before b only when the block says so one way and not the other: a strict weak
    // order even for a reversed block.
    bool strictLess(const T& a, const T& b) const { return sortBlock_(a, b) && !sortBlock_(b, a); }

    friend bool operator==(const NamedSortBlock& a, const NamedSortBlock& b) {
        return a.code_ == b.code_ && a.userInfo_ == b.userInfo_;
    }

private:
    std::string code_;
    Block sortBlock_;
    bool reverse_;
    UserInfo userInfo_;
};

template <typename T>
class NamedSortOrder {
public:
    using Block = std::function<bool(const T&, const T&)>;

    NamedSortOrder(std::string code, std::optional<UserInfo> userInfo, bool reverse, Block equalsBlock, Block sortBlock)
        : code_(std::move(code)), equalsBlock_(std::move(equalsBlock)), sortBlock_(std::move(sortBlock)),
          reverse_(reverse), userInfo_(userInfo.value_or(UserInfo{})) {}

    const std::string& code() const { return code_; }
    const Block& equalsBlock() const { return equalsBlock_; }
    const Block& sortBlock() const { return sortBlock_; }
    bool reverse() const { return reverse_; }
    const UserInfo& userInfo() const { return userInfo_; }

    NamedSortOrder reversed() const {
        return NamedSortOrder(code_ + "_reversed", std::nullopt, !reverse_, equalsBlock_,
                              [old = sortBlock_](const T& a, const T& b) { return !old(a, b); });
    }

    friend bool operator==(const NamedSortOrder& a, const NamedSortOrder& b) {
        return a.code_ == b.code_ && a.userInfo_ == b.userInfo_;
    }

private:
    std::string code_;
    Block equalsBlock_;
    Block sortBlock_;
    bool reverse_;
    UserInfo userInfo_;
};

// The first position whose element the block does not put before the value.
template <std::ranges::random_access_range C>
Int insertionIndex(const C& collection, const NamedSortBlock<std::ranges::range_value_t<C>>& namedSortBlock,
                   const std::ranges::range_value_t<C>& forValue) {
    return insertionIndexFor(collection, [&](const auto& element) { return namedSortBlock.sortBlock()(element, forValue); });
}

template <std::ranges::random_access_range C>
Int insertionIndex(const C& collection, const NamedSortOrder<std::ranges::range_value_t<C>>& namedSortOrder,
                   const std::ranges::range_value_t<C>& forValue) {
    return insertionIndexFor(collection, [&](const auto& element) { return namedSortOrder.sortBlock()(element, forValue); });
}

// Every rebuild and re-sort goes through here: stable, with the block's strict form.
template <typename T>
void sortStably(std::vector<T>& elements, const NamedSortBlock<T>& block) {
    std::stable_sort(elements.begin(), elements.end(), [&](const T& a, const T& b) { return block.strictLess(a, b); });
}

}  // namespace qm
