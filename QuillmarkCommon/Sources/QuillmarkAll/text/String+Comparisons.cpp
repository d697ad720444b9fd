/*
 * Turns several kinds of text comparison into a three-way result or a yes/no answer. The
 * locale-aware predicates go through one of two compare functions, which share a template that
 * settles absent texts before the collation sees any text. The prefix-skipping and lower-casing
 * orders take another path: they derive a key from each text and compare the keys canonically,
 * without the locale.
 */
#include "QuillmarkAll/text/String+Comparisons.h"

#include "QuillmarkAll/text/String+Slicing.h"
#include "text/CaseMapping.h"
#include "text/Characters.h"
#include "text/Collation.h"
#include "text/Normalization.h"

namespace qm {

namespace {

// Both limits keep the offset between 0 and the character count. With prefix "img", "img12" gives
// "12" for length 3 and also for length -2 (5 - 2 = 3); length 9 gives the empty text and length
// -9 the whole one.
std::string_view shortened(std::string_view text, std::string_view prefix, Int prefixLength) {
    if (!text::hasPrefix(text, prefix)) return text;
    const Int count = static_cast<Int>(text::characterCount(text));
    if (prefixLength >= 0) return substring(text, offsets::From{std::min(prefixLength, count)});
    return substring(text, offsets::From{std::max<Int>(0, count + prefixLength)});
}

ComparisonResult fromSign(int sign) {
    return sign < 0 ? ComparisonResult::orderedAscending
                    : (sign > 0 ? ComparisonResult::orderedDescending : ComparisonResult::orderedSame);
}

// Two absent texts must count as the same, otherwise each would order before the other and a sort
// using this would be inconsistent. Past the three checks both optionals hold a value, so compare
// receives plain strings.
template <typename Compare>
ComparisonResult optionalCompare(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs,
                                 Compare&& compare) {
    if (!lhs && !rhs) return ComparisonResult::orderedSame;
    if (!lhs) return ComparisonResult::orderedAscending;
    if (!rhs) return ComparisonResult::orderedDescending;
    return fromSign(compare(*lhs, *rhs));
}


}  // namespace

// Each side is shortened on its own, so "img2" with prefix "img" and length 3 is compared as "2"
// even against a text that lacks the prefix.
bool lessThen(std::string_view text, std::string_view other, std::string_view ignoringPrefix, Int prefixLength) {
    return text::canonicalCompare(shortened(text, ignoringPrefix, prefixLength),
                                  shortened(other, ignoringPrefix, prefixLength)) < 0;
}

ComparisonResult localizedCompare(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs) {
    return optionalCompare(lhs, rhs, [](const std::string& a, const std::string& b) { return text::localizedCompare(a, b); });
}

ComparisonResult localizedCaseInsensitiveCompare(const std::optional<std::string>& lhs,
                                                 const std::optional<std::string>& rhs) {
    return optionalCompare(lhs, rhs, [](const std::string& a, const std::string& b) {
        return text::localizedCaseInsensitiveCompare(a, b);
    });
}

bool isLocalizedAscending(const std::optional<std::string>& l, const std::optional<std::string>& r) {
    return isAscending(localizedCompare(l, r));
}
bool isLocalizedDescending(const std::optional<std::string>& l, const std::optional<std::string>& r) {
    return isDescending(localizedCompare(l, r));
}
bool isLocalizedSame(const std::optional<std::string>& l, const std::optional<std::string>& r) {
    return isSame(localizedCompare(l, r));
}
bool isLocalizedCaseInsensitiveAscending(const std::optional<std::string>& l, const std::optional<std::string>& r) {
    return isAscending(localizedCaseInsensitiveCompare(l, r));
}
bool isLocalizedCaseInsensitiveDescending(const std::optional<std::string>& l, const std::optional<std::string>& r) {
    return isDescending(localizedCaseInsensitiveCompare(l, r));
}
bool isLocalizedCaseInsensitiveSame(const std::optional<std::string>& l, const std::optional<std::string>& r) {
    return isSame(localizedCaseInsensitiveCompare(l, r));
}

// Texts that differ only in case, such as "Abc" and "abc", order neither way, so a sort that must
// keep their sequence has to be a stable one.
bool StringSort::incaseSensitive(std::string_view a, std::string_view b) {
    return text::canonicalCompare(text::lowercased(a), text::lowercased(b)) < 0;
}

}  // namespace qm
