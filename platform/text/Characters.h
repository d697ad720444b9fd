// Stands in for Swift's Character: the extended grapheme clusters of a text, found
// with ICU's character break iterator (the rules of UAX #29 as ICU 72 ships them).
// A character is returned as the std::string (or std::string_view into the text) of
// its bytes; offsets in characters are converted to and from byte offsets here.
// Runs of ASCII skip the break iterator, since two ASCII neighbours only stay
// together as carriage return plus line feed. Iterators live per thread.
// Not covered: locale-tailored segmentation, word and line breaks.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace text {

// Calls `visit` with the byte offset where each character ends, in order; stops early
// when `visit` answers false. The first character starts at 0.
void forEachCharacterEnd(std::string_view text, const std::function<bool(std::size_t)>& visit);

// The byte offsets of every character start plus the end of the text: n + 1 offsets for
// n characters, so character i is [bounds[i], bounds[i + 1]).
std::vector<std::size_t> characterBoundaries(std::string_view text);

std::vector<std::string> characters(std::string_view text);
// The same characters as views into `text`.
std::vector<std::string_view> characterViews(std::string_view text);

std::size_t characterCount(std::string_view text);

// The byte offset of the character at `offset` (offset == count gives the end), or
// nothing when the offset lies outside 0...count.
std::optional<std::size_t> byteOffset(std::string_view text, std::size_t characterOffset);

// The number of characters that start before the byte offset.
std::size_t characterOffset(std::string_view text, std::size_t byteOffset);

// The first character of the text, empty for the empty text.
std::string_view firstCharacter(std::string_view text);

}  // namespace text
