/*
 * Represents sets of Unicode scalars as sorted, disjoint, inclusive ranges, with a 128-bit map
 * that answers ASCII lookups directly. The range constructor normalizes its input and then fills
 * the map, so factories and set operations may hand it unsorted or overlapping ranges. Lookup and
 * the set operations depend on that normal form.
 */
#include "text/CharacterSet.h"

#include <algorithm>

#include <unicode/uniset.h>

namespace text {

namespace {

using Ranges = std::vector<std::pair<Scalar, Scalar>>;

// Sorts and merges overlapping or touching ranges.
Ranges normalized(Ranges ranges) {
    // Sorting by lower bound means each range can only join the last one kept. {5, 9}, {1, 3}, {4,
    // 4} becomes {1, 9}, the + 1 joining neighbours that touch without overlapping.
    std::sort(ranges.begin(), ranges.end());
    Ranges out;
    for (const auto& r : ranges) {
        if (!out.empty() && r.first <= out.back().second + 1) {
            // The maximum matters when a range lies inside the previous one: {2, 3} after {1, 9}
            // must not shorten it.
            out.back().second = std::max(out.back().second, r.second);
        } else {
            out.push_back(r);
        }
    }
    return out;
}

Ranges fromUnicodeSet(const icu::UnicodeSet& set) {
    Ranges out;
    out.reserve(static_cast<std::size_t>(set.getRangeCount()));
    for (std::int32_t i = 0; i < set.getRangeCount(); ++i)
        out.emplace_back(static_cast<Scalar>(set.getRangeStart(i)), static_cast<Scalar>(set.getRangeEnd(i)));
    return out;
}

}  // namespace

// The map is derived from ranges_, so it is built after they are normalized.
CharacterSet::CharacterSet(Ranges ranges) : ranges_(normalized(std::move(ranges))) { buildAscii(); }

void CharacterSet::buildAscii() {
    ascii_ = {};
    for (const auto& [lo, hi] : ranges_) {
        // 'A' is 65, which sets bit 1 of word 1. A range that starts at 128 or above ends the loop
        // at once.
        for (Scalar c = lo; c <= hi && c < 128; ++c) ascii_[c / 64] |= std::uint64_t(1) << (c % 64);
    }
}

CharacterSet CharacterSet::fromCharacters(std::string_view characters) {
    Ranges r;
    // Repeated characters are harmless, as normalizing merges them.
    for (Scalar c : scalars(characters)) r.emplace_back(c, c);
    return CharacterSet(std::move(r));
}

CharacterSet CharacterSet::fromRange(Scalar lower, Scalar upper) {
    // Reversed bounds give the empty set; an upper bound past the last code point is cut to it.
    if (lower > upper) return CharacterSet();
    return CharacterSet(Ranges{{lower, std::min<Scalar>(upper, 0x10FFFF)}});
}

CharacterSet CharacterSet::fromPattern(std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet set(icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<std::int32_t>(pattern.size()))), status);
    // A pattern ICU can't parse gives the empty set without any report, so a typing error shows up
    // as a set that matches nothing.
    if (U_FAILURE(status)) return CharacterSet();
    return CharacterSet(fromUnicodeSet(set));
}

// Each fixed set is built on first use; function-local statics make that thread-safe.
#define TEXT_FIXED_SET(name, pattern)                          \
    const CharacterSet& CharacterSet::name() {                 \
        static const CharacterSet set = fromPattern(pattern); \
        return set;                                            \
    }

TEXT_FIXED_SET(whitespaces, "[[:Zs:]\\u0009]")
TEXT_FIXED_SET(newlines, "[\\u000A-\\u000D\\u0085\\u2028\\u2029]")
TEXT_FIXED_SET(whitespacesAndNewlines, "[[:Z:]\\u0009-\\u000D\\u0085]")
TEXT_FIXED_SET(letters, "[[:L:][:M:]]")
TEXT_FIXED_SET(lowercaseLetters, "[:Ll:]")
TEXT_FIXED_SET(uppercaseLetters, "[[:Lu:][:Lt:]]")
TEXT_FIXED_SET(capitalizedLetters, "[:Lt:]")
TEXT_FIXED_SET(nonBaseCharacters, "[:M:]")
TEXT_FIXED_SET(decimalDigits, "[:Nd:]")
TEXT_FIXED_SET(alphanumerics, "[[:L:][:M:][:N:]]")
TEXT_FIXED_SET(punctuationCharacters, "[:P:]")
TEXT_FIXED_SET(symbols, "[:S:]")
TEXT_FIXED_SET(controlCharacters, "[[:Cc:][:Cf:]]")
TEXT_FIXED_SET(illegalCharacters, "[:Cn:]")

#undef TEXT_FIXED_SET

bool CharacterSet::contains(Scalar scalar) const {
    if (scalar < 128) return (ascii_[scalar / 64] >> (scalar % 64)) & 1;
    // Finds the first range starting after the scalar; only the one before it can contain the
    // scalar. With {200, 300} and {400, 500}, 350 stops at the second range and fails against 300.
    auto it = std::upper_bound(ranges_.begin(), ranges_.end(), scalar,
                               [](Scalar s, const std::pair<Scalar, Scalar>& r) { return s < r.first; });
    return it != ranges_.begin() && scalar <= std::prev(it)->second;
}

// Collects the gaps between ranges: {65, 90} gives {0, 64} and {91, 0x10FFFF}. The empty set gives
// the whole code space, and a range ending at 0x10FFFF leaves no tail.
CharacterSet CharacterSet::inverted() const {
    Ranges out;
    Scalar next = 0;
    for (const auto& [lo, hi] : ranges_) {
        if (lo > next) out.emplace_back(next, lo - 1);
        next = hi + 1;
    }
    if (next <= 0x10FFFF) out.emplace_back(next, 0x10FFFF);
    return CharacterSet(std::move(out));
}

CharacterSet CharacterSet::unioned(const CharacterSet& other) const {
    Ranges all = ranges_;
    all.insert(all.end(), other.ranges_.begin(), other.ranges_.end());
    return CharacterSet(std::move(all));
}

CharacterSet CharacterSet::intersected(const CharacterSet& other) const {
    Ranges out;
    std::size_t i = 0, j = 0;
    while (i < ranges_.size() && j < other.ranges_.size()) {
        const Scalar lo = std::max(ranges_[i].first, other.ranges_[j].first);
        const Scalar hi = std::min(ranges_[i].second, other.ranges_[j].second);
        if (lo <= hi) out.emplace_back(lo, hi);
        // The range that ends first can't meet anything further on, so it is the one to leave. {1,
        // 10} against {3, 5} and {8, 12} yields {3, 5} and {8, 10}.
        if (ranges_[i].second < other.ranges_[j].second) ++i; else ++j;
    }
    return CharacterSet(std::move(out));
}

CharacterSet CharacterSet::subtracting(const CharacterSet& other) const { return intersected(other.inverted()); }

}  // namespace text
