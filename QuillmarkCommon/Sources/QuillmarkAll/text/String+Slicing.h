// Integer-offset access to texts, counted in characters (extended grapheme clusters):
// single characters, ranges of characters, slices from either end, the conversion
// between string positions (byte offsets) and character offsets, and fixed-size pieces.
//
// Operations named ...substring... answer a slice: a std::string_view into the text it
// was given, valid only while that text lives and is unchanged. The others answer an
// independent std::string. Offsets that leave the text stop the process; the safe...
// forms answer nothing instead. Call sites that take offsets from user text (words
// between dollar signs, say, where "$" alone gives from 1 to -1) use safeSubstring.
#pragma once

#include <cstddef>
#include <iterator>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "QuillmarkAll/text/TextForm.h"

namespace qm {

// A position in a text: the byte offset where a character (or the end) starts.
struct StringIndex {
    std::size_t offset = 0;
    friend auto operator<=>(const StringIndex&, const StringIndex&) = default;
};

// A half-open range of positions.
struct StringRange {
    StringIndex lower;
    StringIndex upper;
    friend bool operator==(const StringRange&, const StringRange&) = default;
};

// The range forms of the integer subscripts, named after Swift's range literals.
namespace offsets {
struct Closed { Int lower; Int upper; };    // a...b
struct HalfOpen {                           // a..<b
    Int lower;
    Int upper;
    friend bool operator==(const HalfOpen&, const HalfOpen&) = default;
};
struct From { Int lower; };                 // a...
struct UpTo { Int upper; };                 // ..<b
struct Through { Int upper; };              // ...b
}  // namespace offsets

// Single characters.
std::string character(std::string_view text, Int offset);
std::optional<std::string> safeCharacter(std::string_view text, Int offset);
std::string firstLetterString(std::string_view text);

// Ranges of characters: as a text, as a slice, and the two forms that answer nothing.
#define QM_RANGE_FORM(Range)                                                          \
    std::string string(std::string_view text, offsets::Range range);                  \
    std::string_view substring(std::string_view text, offsets::Range range);          \
    std::optional<std::string> safeString(std::string_view text, offsets::Range range); \
    std::optional<std::string_view> safeSubstring(std::string_view text, offsets::Range range);
QM_RANGE_FORM(Closed)
QM_RANGE_FORM(HalfOpen)
QM_RANGE_FORM(From)
QM_RANGE_FORM(UpTo)
QM_RANGE_FORM(Through)
#undef QM_RANGE_FORM

// From `from` (negative: counted back from the end) to `to` (absent: the end; above 0:
// from the start; 0 or below: back from the end, so 0 is the end and -1 drops the last
// character). Stops when the end lies before the start or an offset leaves the text.
std::string_view substring(std::string_view text, Int from, std::optional<Int> to);
std::string string(std::string_view text, Int from, std::optional<Int> to);
// The same characters, or nothing where substring would stop.
std::optional<std::string_view> safeSubstring(std::string_view text, Int from, std::optional<Int> to);
std::optional<std::string> safeString(std::string_view text, Int from, std::optional<Int> to);
// string(from:to:) with the end offset from + length (read from the end when 0 or less).
std::string stringFromLength(std::string_view text, Int from, Int length);
// From the start to `n` characters in (n > 0) or -n characters before the end.
std::string_view substringTo(std::string_view text, Int n);
std::string stringTo(std::string_view text, Int n);

// Positions and offsets.
inline StringIndex startIndex(std::string_view) { return {0}; }
inline StringIndex endIndex(std::string_view text) { return {text.size()}; }
inline StringRange fullRange(std::string_view text) { return {startIndex(text), endIndex(text)}; }
Int position(std::string_view text, StringIndex index);
Int endPosition(std::string_view text);
offsets::HalfOpen intRange(std::string_view text, StringRange range);
// The offset of the first occurrence of a character or text, or nothing.
std::optional<Int> qindexDistance(std::string_view text, std::string_view needle);
// The offset of a position in the given text.
inline Int qdistance(StringIndex index, std::string_view in) { return position(in, index); }
// The number of elements from a collection's start to the iterator.
template <std::ranges::range Collection, typename Iterator>
Int qdistance(const Collection& collection, Iterator to) {
    return static_cast<Int>(std::distance(std::begin(collection), to));
}

// Pieces.
std::string prefixEllipsis(std::string_view text, Int n);
std::vector<std::string_view> chunk(std::string_view text, Int n);
std::string splitJoined(std::string_view text, Int every, std::string_view separator);
std::string splitJoinedEndAnchor(std::string_view text, Int every, std::string_view separator);

}  // namespace qm
