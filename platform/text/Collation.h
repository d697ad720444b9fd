// Stands in for the platform string's locale-aware ordering (localizedCompare): texts
// for people are sorted by the collation rules of the user's locale (ICU's Collator; the
// root rules under the C and POSIX locales, whose own order is that of the bytes),
// so that "Éclair" sorts next to "eclair" and not after "zebra". Ties of the collator
// fall back to the canonical order, so that distinct texts never compare equal.
// The case-insensitive forms may call distinct texts equal ("A" and "a").
// Not covered: diacritic-insensitive options.
#pragma once

#include <string_view>

namespace text {

// Negative, zero or positive, as a orders before, with or after b, in the collation of
// the user's locale (the root collation when the locale has none).
int localizedCompare(std::string_view a, std::string_view b);

// localizedCaseInsensitiveCompare: the same without regard to case.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b);
// localizedStandardCompare: case-insensitive, with runs of digits compared as numbers.
int localizedStandardCompare(std::string_view a, std::string_view b);

struct LocalizedLess {
    bool operator()(std::string_view a, std::string_view b) const { return localizedCompare(a, b) < 0; }
};

}  // namespace text
