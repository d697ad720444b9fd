// Prefixes and suffixes, file-name parts, the text before or after a marker, division
// at a marker or a position, and the common prefix of two texts. Prefix tests and marker
// searches work on whole characters with canonical equivalence, as the platform's do;
// lengths count characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "QuillmarkAll/text/String+Slicing.h"

namespace qm {

std::string droppingPrefix(std::string_view text, std::string_view prefix);
std::optional<std::string> droppingPrefix_nil(std::string_view text, std::string_view prefix);
void dropPrefix(std::string& text, std::string_view prefix);
std::string droppingSuffix(std::string_view text, std::string_view suffix);
std::optional<std::string> droppingSuffix_nil(std::string_view text, std::string_view suffix);
void dropSuffix(std::string& text, std::string_view suffix);
std::string ensuringPrefix(std::string_view text, std::string_view prefix);
std::string ensuringSuffix(std::string_view text, std::string_view suffix);
void ensurePrefix(std::string& text, std::string_view prefix);
void ensureSuffix(std::string& text, std::string_view suffix);

struct FilenameParts {
    std::string basename;
    std::string ext;
    friend bool operator==(const FilenameParts&, const FilenameParts&) = default;
};
// Split at the last ".", which belongs to neither part.
FilenameParts parseFilename(std::string_view text);

// The text before (or up to and including) the first occurrence of a character; the
// whole text when it does not occur. A char argument would read as an offset, hence
// the deleted overloads.
std::string stringTo(std::string_view text, std::string_view character);
std::string stringTo(std::string_view text, char) = delete;
std::string stringIncludingTo(std::string_view text, std::string_view character);

// The text from its start up to the first occurrence of the marker at or after the start
// offset; the whole text when there is none. An offset outside the text stops.
std::string stringUpTo(std::string_view text, std::string_view marker, std::optional<Int> startOffset = std::nullopt);
// The text after the first occurrence of the marker at or after the start offset.
std::string stringAfter(std::string_view text, std::string_view marker, std::optional<Int> startOffset = std::nullopt);

// Before and after the first occurrence of the marker, or nothing.
std::optional<std::pair<std::string, std::string>> componentsDividedAt(std::string_view text, std::string_view marker);
std::optional<std::pair<std::string_view, std::string_view>> splitDividedAt(std::string_view text, std::string_view marker);
// Before the position, and from the position (moved on by `width` characters, never
// past the end).
std::pair<std::string, std::string> componentsDividedAt(std::string_view text, StringIndex at);
std::pair<std::string_view, std::string_view> splitDividedAt(std::string_view text, StringIndex at);
std::pair<std::string, std::string> componentsDividedAt(std::string_view text, StringIndex at, Int width);
std::pair<std::string_view, std::string_view> splitDividedAt(std::string_view text, StringIndex at, Int width);

struct CommonPrefix {
    std::optional<std::string> common;
    std::optional<std::string> first;
    std::optional<std::string> second;
    friend bool operator==(const CommonPrefix&, const CommonPrefix&) = default;
};
CommonPrefix hasCommonPrefix(std::string_view text, std::string_view other);

}  // namespace qm
