// Stands in for the platform string's substring search with comparison options
// (range(of:options:range:)). Without `literal` a match covers whole characters and
// compares them by canonical equivalence; with `literal` it compares scalars. Case
// folding serves `caseInsensitive`; `backwards` finds the last match and `anchored`
// accepts only a match at the start (or, backwards, at the end) of the range.
// Positions are byte offsets into the UTF-8 text. An empty needle is never found.
// Not covered in findText: diacritic-insensitive, width-insensitive and numeric comparison
// (containsText below ignores diacritics).
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace text {

enum class SearchOptions : unsigned {
    none = 0,
    caseInsensitive = 1,
    literal = 2,
    backwards = 4,
    anchored = 8,
};

constexpr SearchOptions operator|(SearchOptions a, SearchOptions b) {
    return SearchOptions(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool has(SearchOptions set, SearchOptions option) {
    return (static_cast<unsigned>(set) & static_cast<unsigned>(option)) != 0;
}

// A half-open range of byte offsets.
struct ByteRange {
    std::size_t lower = 0;
    std::size_t upper = 0;
    friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The first (or, backwards, the last) match of `needle` inside `within` (the whole text
// when absent; it is clamped to the text).
std::optional<ByteRange> findText(std::string_view text, std::string_view needle,
                                  SearchOptions options = SearchOptions::none,
                                  std::optional<ByteRange> within = std::nullopt);

// Every match, searching again from the end of each match to the end of `within`.
std::vector<ByteRange> findAllText(std::string_view text, std::string_view needle,
                                   SearchOptions options = SearchOptions::none,
                                   std::optional<ByteRange> within = std::nullopt);

// Whether `needle` occurs in `text`, optionally ignoring case and diacritics (combining
// marks after canonical decomposition, so "è" matches "e"). An empty needle is always
// contained, also in the empty text.
bool containsText(std::string_view text, std::string_view needle, bool ignoreCase, bool ignoreDiacritics);

}  // namespace text
