/*
 * Cuts text at character boundaries while slicing by byte offset, with the text:: helpers
 * translating between the two. Affix functions test with hasPrefix or hasSuffix and then count
 * characters to find the cut; marker functions slice around the byte range that findText reports.
 * The in-place variants assign the result of their returning counterparts, and componentsDividedAt
 * copies the views that splitDividedAt produces.
 */
#include "QuillmarkAll/text/String+Affixes.h"

#include "foundation/Fatal.h"
#include "text/Characters.h"
#include "text/Normalization.h"
#include "text/Search.h"

namespace qm {

namespace {

// The position `offset` characters in; stops when that leaves the text.
std::size_t requiredOffset(std::string_view text, Int offset) {
    // Tested before the cast, which would turn a negative offset into a huge unsigned count.
    if (offset < 0) fatal("String index is out of bounds");
    const auto at = text::byteOffset(text, static_cast<std::size_t>(offset));
    if (!at) fatal("String index is out of bounds");
    return *at;
}

// Counts characters instead of using part.size(), because a canonically equal prefix may differ in
// byte length: "é" takes two bytes precomposed but three as "e" plus a combining accent, and is
// one character either way.
std::size_t afterCharacters(std::string_view text, std::string_view part) {
    return text::byteOffset(text, text::characterCount(part)).value_or(text.size());
}

}  // namespace

std::optional<std::string> droppingPrefix_nil(std::string_view text, std::string_view prefix) {
    if (!text::hasPrefix(text, prefix)) return std::nullopt;
    return std::string(text.substr(afterCharacters(text, prefix)));
}

// A missing prefix gives an unchanged copy; droppingPrefix_nil is the variant that lets a caller
// tell the two cases apart.
std::string droppingPrefix(std::string_view text, std::string_view prefix) {
    return droppingPrefix_nil(text, prefix).value_or(std::string(text));
}

// The result is complete before the assignment, so prefix may be a view into text itself.
void dropPrefix(std::string& text, std::string_view prefix) { text = droppingPrefix(text, prefix); }

std::optional<std::string> droppingSuffix_nil(std::string_view text, std::string_view suffix) {
    if (!text::hasSuffix(text, suffix)) return std::nullopt;
    // The boundaries include both ends of the text, n + 1 entries for n characters. Dropping
    // ".txt" from "note.txt" has 9 entries and k = 4, so entry 4 is the cut and "note" remains; an
    // empty suffix cuts at the end and removes nothing.
    const auto bounds = text::characterBoundaries(text);
    const std::size_t k = text::characterCount(suffix);
    return std::string(text.substr(0, bounds[bounds.size() - 1 - k]));
}

std::string droppingSuffix(std::string_view text, std::string_view suffix) {
    return droppingSuffix_nil(text, suffix).value_or(std::string(text));
}

void dropSuffix(std::string& text, std::string_view suffix) { text = droppingSuffix(text, suffix); }

std::string ensuringPrefix(std::string_view text, std::string_view prefix) {
    // A prefix already there in another canonical spelling counts as present, and the text keeps
    // its own bytes.
    if (text::hasPrefix(text, prefix)) return std::string(text);
    return std::string(prefix) + std::string(text);
}

std::string ensuringSuffix(std::string_view text, std::string_view suffix) {
    if (text::hasSuffix(text, suffix)) return std::string(text);
    return std::string(text) + std::string(suffix);
}

void ensurePrefix(std::string& text, std::string_view prefix) { text = ensuringPrefix(text, prefix); }
void ensureSuffix(std::string& text, std::string_view suffix) { text = ensuringSuffix(text, suffix); }

FilenameParts parseFilename(std::string_view text) {
    // Searching backwards makes "archive.tar.gz" into "archive.tar" and "gz", and ".profile" into
    // an empty basename and "profile". A name without a dot and one ending in a dot both get an
    // empty ext.
    const auto dot = text::findText(text, ".", text::SearchOptions::backwards);
    if (!dot) return {std::string(text), ""};
    return {std::string(text.substr(0, dot->lower)), std::string(text.substr(dot->upper))};
}

std::string stringTo(std::string_view text, std::string_view character) {
    const auto found = text::findText(text, character);
    return std::string(found ? text.substr(0, found->lower) : text);
}

std::string stringIncludingTo(std::string_view text, std::string_view character) {
    const auto found = text::findText(text, character);
    return std::string(found ? text.substr(0, found->upper) : text);
}

// The offset moves only the start of the search, not of the result: "a-b-c" with marker "-" and
// offset 2 finds the second dash and gives "a-b". An offset exactly at the end returns the whole
// text without searching.
std::string stringUpTo(std::string_view text, std::string_view marker, std::optional<Int> startOffset) {
    std::size_t from = 0;
    if (startOffset) {
        from = requiredOffset(text, *startOffset);
        if (from >= text.size()) return std::string(text);
    }
    const auto found = text::findText(text, marker, text::SearchOptions::none, text::ByteRange{from, text.size()});
    return std::string(found ? text.substr(0, found->lower) : text);
}

std::string stringAfter(std::string_view text, std::string_view marker, std::optional<Int> startOffset) {
    std::size_t from = 0;
    if (startOffset) {
        from = requiredOffset(text, *startOffset);
        if (from >= text.size()) return std::string(text);
    }
    const auto found = text::findText(text, marker, text::SearchOptions::none, text::ByteRange{from, text.size()});
    // A miss depends on whether an offset was passed: looking for "-" in "abc" gives an empty
    // string without one, but "abc" with offset 0.
    if (!found) return startOffset ? std::string(text) : std::string();
    return std::string(text.substr(found->upper));
}

// Both halves are views into text, so its storage must outlive them; componentsDividedAt returns
// independent strings.
std::optional<std::pair<std::string_view, std::string_view>> splitDividedAt(std::string_view text, std::string_view marker) {
    const auto found = text::findText(text, marker);
    if (!found) return std::nullopt;
    return std::pair{text.substr(0, found->lower), text.substr(found->upper)};
}

std::optional<std::pair<std::string, std::string>> componentsDividedAt(std::string_view text, std::string_view marker) {
    const auto parts = splitDividedAt(text, marker);
    if (!parts) return std::nullopt;
    return std::pair{std::string(parts->first), std::string(parts->second)};
}

std::pair<std::string_view, std::string_view> splitDividedAt(std::string_view text, StringIndex at) {
    // The index holds a byte offset. Clamping keeps substr from throwing, so a position past the
    // end yields the whole text and an empty second half.
    const std::size_t p = std::min(at.offset, text.size());
    return {text.substr(0, p), text.substr(p)};
}

std::pair<std::string, std::string> componentsDividedAt(std::string_view text, StringIndex at) {
    const auto [a, b] = splitDividedAt(text, at);
    return {std::string(a), std::string(b)};
}

std::pair<std::string_view, std::string_view> splitDividedAt(std::string_view text, StringIndex at, Int width) {
    const std::size_t p = std::min(at.offset, text.size());
    const std::string_view rest = text.substr(p);
    // Starts as the entire rest, which stands when width exceeds the characters left and makes the
    // second half empty. Dividing "key: value" at offset 3 with width 2 skips ": " and gives "key"
    // and "value".
    std::size_t skip = rest.size();
    if (width <= 0) skip = 0;
    else if (const auto w = text::byteOffset(rest, static_cast<std::size_t>(width))) skip = *w;
    return {text.substr(0, p), rest.substr(skip)};
}

std::pair<std::string, std::string> componentsDividedAt(std::string_view text, StringIndex at, Int width) {
    const auto [a, b] = splitDividedAt(text, at, width);
    return {std::string(a), std::string(b)};
}

// Compares character by character, so a shared "e" does not match an "é". "abcd" and "abx" give
// "ab", "cd" and "x"; a text used up by the common part has no remainder at all, whereas with
// nothing in common both texts come back whole, even when empty.
CommonPrefix hasCommonPrefix(std::string_view text, std::string_view other) {
    const auto a = text::characterViews(text);
    const auto b = text::characterViews(other);
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && text::canonicallyEqual(a[n], b[n])) ++n;
    if (n == 0) return {std::nullopt, std::string(text), std::string(other)};
    // The character views point into their own text, so subtracting the data pointers gives a byte
    // offset.
    auto rest = [n](std::string_view whole, const std::vector<std::string_view>& chars) -> std::optional<std::string> {
        if (chars.size() <= n) return std::nullopt;
        return std::string(whole.substr(static_cast<std::size_t>(chars[n].data() - whole.data())));
    };
    // Reached only with n of at least 1, so a[n - 1] exists. The common part takes its spelling
    // from text, not from other.
    const std::size_t commonBytes = static_cast<std::size_t>(a[n - 1].data() - text.data()) + a[n - 1].size();
    return {std::string(text.substr(0, commonBytes)), rest(text, a), rest(other, b)};
}

}  // namespace qm
