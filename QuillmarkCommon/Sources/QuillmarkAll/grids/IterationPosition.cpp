/*
 * Writes and reads a step counter whose stored index starts at 0 while its text starts at 1. Both
 * text forms add 1 on the way out, and fromJson subtracts it on the way in. setTotal keeps the
 * width that description uses for padding.
 */
#include "QuillmarkAll/grids/IterationPosition.h"

#include "foundation/JSONCoding.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace qm {

namespace {

// i + 1 in decimal, also for the largest i.
std::string successorText(std::int64_t i) {
    // Adding 1 to this value would overflow, which is undefined for signed integers.
    if (i == std::numeric_limits<std::int64_t>::max()) return "9223372036854775808";
    return std::to_string(i + 1);
}

// Swift's Int64(_:): an optional sign, then ASCII digits, in range.
std::optional<std::int64_t> readInt(std::string_view s) {
    // std::from_chars takes a minus sign but no plus sign, so the plus is dropped first.
    if (s.starts_with('+')) s.remove_prefix(1);
    if (s.empty() || s.starts_with('+') || s == "-") return std::nullopt;
    std::int64_t v = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

}  // namespace

void IterationPosition::setTotal(std::int64_t total) {
    total_ = total;
    // Handled apart because log10 of 0 is not finite.
    if (total == 0) digits_ = 1;
    else if (total < 0) digits_ = std::int64_t(std::to_string(total).size());
    else digits_ = std::int64_t(std::log10(double(total))) + 1;
}

std::string IterationPosition::description() const {
    std::string step = successorText(i_);
    // For i = 4 and total 100 this gives "  5/100". The comparison also keeps the unsigned
    // subtraction from wrapping when the step is longer than the total.
    if (std::int64_t(step.size()) < digits_) step.insert(0, std::size_t(digits_) - step.size(), ' ');
    return step + "/" + std::to_string(total_);
}

// Left unpadded because readInt refuses leading spaces.
nlohmann::json IterationPosition::toJson() const { return successorText(i_) + "/" + std::to_string(total_); }

IterationPosition IterationPosition::fromJson(const nlohmann::json& json) {
    if (!json.is_string()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a String");
    const std::string text = json.get<std::string>();
    const auto slash = text.find('/');
    if (slash == std::string::npos || text.find('/', slash + 1) != std::string::npos) throw Lrror(text);
    const auto step = readInt(std::string_view(text).substr(0, slash));
    const auto total = readInt(std::string_view(text).substr(slash + 1));
    // The smallest step is refused because subtracting 1 below would overflow.
    if (!step || !total || *step == std::numeric_limits<std::int64_t>::min() || *total < 0) throw Lrror(text);
    return IterationPosition(*step - 1, *total);
}

}  // namespace qm
