// A text whose equality, ordering and hashing ignore case; the text itself is kept as given.
#pragma once

#include <compare>
#include <functional>
#include <string>
#include <utility>

#include "text/CaseMapping.h"
#include "text/Normalization.h"

namespace qm {

class LowercasedStringWrapper {
public:
    explicit LowercasedStringWrapper(std::string string) : string_(std::move(string)), lowercased_(text::lowercased(string_)) {}

    const std::string& string() const { return string_; }
    void setString(std::string string) {
        string_ = std::move(string);
        lowercased_ = text::lowercased(string_);
    }
    // In-place change of the text; the lower-case form follows.
    template <typename F>
    void modifyString(F&& change) {
        change(string_);
        lowercased_ = text::lowercased(string_);
    }
    const std::string& lowercased() const { return lowercased_; }

    friend bool operator==(const LowercasedStringWrapper& a, const LowercasedStringWrapper& b) {
        return text::canonicallyEqual(a.lowercased_, b.lowercased_);
    }
    friend std::strong_ordering operator<=>(const LowercasedStringWrapper& a, const LowercasedStringWrapper& b) {
        return text::canonicalCompare(a.lowercased_, b.lowercased_) <=> 0;
    }

private:
    std::string string_;
    std::string lowercased_;
};

}  // namespace qm

template <>
struct std::hash<qm::LowercasedStringWrapper> {
    std::size_t operator()(const qm::LowercasedStringWrapper& w) const { return text::canonicalHash(w.lowercased()); }
};
