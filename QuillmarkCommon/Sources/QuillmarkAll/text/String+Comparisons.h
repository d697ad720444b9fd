// Comparing texts: ignoring a prefix, optional texts under the locale's ordering (an absent
// text before every present one), and case-insensitive sorting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "QuillmarkAll/text/ComparisonResult.h"
#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// A text with the prefix loses its first prefixLength characters (negative: keeps only the
// last -prefixLength); one without is compared whole.
bool lessThen(std::string_view text, std::string_view other, std::string_view ignoringPrefix, Int prefixLength);

ComparisonResult localizedCompare(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);
ComparisonResult localizedCaseInsensitiveCompare(const std::optional<std::string>& lhs,
                                                 const std::optional<std::string>& rhs);
bool isLocalizedAscending(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);
bool isLocalizedDescending(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);
bool isLocalizedSame(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);
bool isLocalizedCaseInsensitiveAscending(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);
bool isLocalizedCaseInsensitiveDescending(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);
bool isLocalizedCaseInsensitiveSame(const std::optional<std::string>& lhs, const std::optional<std::string>& rhs);

struct StringSort {
    // True when the lower-case form of a orders before that of b.
    static bool incaseSensitive(std::string_view a, std::string_view b);
};

}  // namespace qm
