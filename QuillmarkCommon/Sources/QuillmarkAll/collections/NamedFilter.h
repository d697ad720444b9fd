// A membership test that carries a name; equal by code and user info alone.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "QuillmarkAll/collections/NamedSortBlock.h"

namespace qm {

// Gives a predicate an identity that can be compared, since two std::function objects have no
// equality of their own. Two filters with the same code and user info count as equal even when
// their functions decide differently.
template <typename T>
class NamedFilter {
public:
    using Block = std::function<bool(const T&)>;

    // Absent user info becomes an empty map, so nullopt and an empty map compare equal.
    NamedFilter(std::string code, std::optional<UserInfo> userInfo, Block filterBlock)
        : code_(std::move(code)), filterBlock_(std::move(filterBlock)), userInfo_(userInfo.value_or(UserInfo{})) {}

    const std::string& code() const { return code_; }
    const Block& filterBlock() const { return filterBlock_; }
    const UserInfo& userInfo() const { return userInfo_; }
    // An empty filterBlock throws std::bad_function_call here, not at construction.
    bool operator()(const T& element) const { return filterBlock_(element); }

    friend bool operator==(const NamedFilter& a, const NamedFilter& b) {
        return a.code_ == b.code_ && a.userInfo_ == b.userInfo_;
    }

private:
    std::string code_;
    Block filterBlock_;
    UserInfo userInfo_;
};

}  // namespace qm
