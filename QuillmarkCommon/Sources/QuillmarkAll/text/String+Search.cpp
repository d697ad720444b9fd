/*
 * Finds, splits and trims text by a needle or by a character set, with positions held as byte
 * offsets into UTF-8. Two units meet here: rangesOfCharactersIn, trimmingCharacters and
 * containsOnlyCharacters test each scalar, while split tests whole characters.
 * componentsSeparatedBy carries the needle-based variants, and split carries the stripping,
 * keeping and line-counting functions. The pieces split returns are views into the caller's text
 * and must not outlive it; makeStrings copies them.
 */
#include "QuillmarkAll/text/String+Search.h"

#include "QuillmarkAll/text/CharacterSet+Quillmark.h"
#include "foundation/Fatal.h"
#include "text/Characters.h"
#include "text/Utf8.h"

#include <algorithm>

namespace qm {

namespace {

text::ByteRange toBytes(std::string_view text, std::optional<StringRange> range) {
    if (!range) return {0, text.size()};
    return {range->lower.offset, range->upper.offset};
}

StringRange fromBytes(text::ByteRange r) { return {StringIndex{r.lower}, StringIndex{r.upper}}; }

// The first scalar speaks for the whole character, so a letter followed by combining marks counts
// as that letter, and carriage return plus line feed as a carriage return.
bool firstScalarIn(std::string_view character, const text::CharacterSet& set) {
    std::size_t at = 0;
    return !character.empty() && set.contains(text::nextScalar(character, at));
}

// One scalar of the set inside [lower, upper): the first, or the last when backwards;
// anchored accepts only the scalar at the near end.
std::optional<text::ByteRange> findScalar(std::string_view text, const text::CharacterSet& set, std::size_t lower,
                                          std::size_t upper, bool backwards, bool anchored) {
    std::optional<text::ByteRange> found;
    for (std::size_t at = lower; at < upper;) {
        const std::size_t start = at;
        const bool hit = set.contains(text::nextScalar(text, at));
        // Decoding runs forward only, so a backward search scans the whole range and keeps the
        // latest hit. When anchored, forgetting the hit at each new scalar leaves only one that
        // ends the range.
        if (backwards) {
            if (anchored) found.reset();
            if (hit) found = text::ByteRange{start, at};
        } else {
            if (hit) return text::ByteRange{start, at};
            if (anchored) return std::nullopt;
        }
    }
    return found;
}

std::string joined(const std::vector<std::string_view>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += separator;
        out += parts[i];
    }
    return out;
}

}  // namespace

std::vector<StringRange> ranges(std::string_view text, std::string_view needle, text::SearchOptions options,
                                std::optional<StringRange> range) {
    std::vector<StringRange> out;
    for (const auto& r : text::findAllText(text, needle, options, toBytes(text, range))) out.push_back(fromBytes(r));
    return out;
}

std::vector<StringRange> rangesOfCharactersIn(std::string_view text, const text::CharacterSet& set,
                                              text::SearchOptions options, std::optional<StringRange> range) {
    const auto bytes = toBytes(text, range);
    // An upper bound past the end is cut to the text, and a lower bound beyond the upper one gives
    // an empty search instead of an offset outside the text.
    const std::size_t upper = std::min(bytes.upper, text.size());
    const bool backwards = text::has(options, text::SearchOptions::backwards);
    const bool anchored = text::has(options, text::SearchOptions::anchored);
    std::vector<StringRange> out;
    for (std::size_t from = std::min(bytes.lower, upper); from < upper;) {
        const auto found = findScalar(text, set, from, upper, backwards, anchored);
        if (!found) break;
        out.push_back(fromBytes(*found));
        // The search resumes right after the hit, so an anchored forward search collects an
        // unbroken run from the lower bound: for spaces, "  a " gives the first two and stops at
        // the letter.
        from = found->upper;
    }
    return out;
}

std::vector<std::string> componentsSeparatedBy(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (const auto& r : text::findAllText(text, separator)) {
        parts.emplace_back(text.substr(start, r.lower - start));
        start = r.upper;
    }
    // The rest after the last separator is added even when empty, so n matches give n + 1 parts:
    // "a,,b" split at "," gives "a", "" and "b", and a text without the separator comes back
    // whole.
    parts.emplace_back(text.substr(start));
    return parts;
}

std::optional<std::vector<std::string>> componentsSeparatedBy(std::string_view text, std::string_view separator,
                                                              Int expectedCount) {
    auto parts = componentsSeparatedBy(text, separator);
    if (static_cast<Int>(parts.size()) != expectedCount) return std::nullopt;
    return parts;
}

std::vector<std::string> componentsSeparatedByKeeping(std::string_view text, std::string_view separator) {
    auto parts = componentsSeparatedBy(text, separator);
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) parts[i] += separator;
    return parts;
}

std::vector<std::string> componentsSeparatedByStringTrimmed(std::string_view text, std::string_view separator,
                                                           const text::CharacterSet& trimmedBy) {
    auto parts = componentsSeparatedBy(text, separator);
    // Trimming follows splitting, so a part made up of trimmed characters stays as an empty entry
    // and the number of parts does not change.
    for (auto& p : parts) p = trimmingCharacters(p, trimmedBy);
    return parts;
}

std::vector<std::string_view> split(std::string_view text, const text::CharacterSet& separatorSet, Int maxSplits,
                                    bool omittingEmptySubsequences) {
    precondition(maxSplits >= 0, "Must take zero or more splits");
    std::vector<std::string_view> result;
    std::size_t start = 0;
    // Reports whether a piece was added, since a dropped empty piece must not count towards
    // maxSplits.
    auto append = [&](std::size_t end) {
        if (start == end && omittingEmptySubsequences) return false;
        result.push_back(text.substr(start, end - start));
        return true;
    };
    // An empty text gives no piece when empty ones are omitted and one empty piece otherwise;
    // numberOfLines relies on the latter.
    if (maxSplits == 0 || text.empty()) {
        append(text.size());
        return result;
    }
    const auto chars = text::characterViews(text);
    for (const auto& c : chars) {
        if (!firstScalarIn(c, separatorSet)) continue;
        // The character views point into text, so the distance between the addresses is the byte
        // offset.
        const std::size_t at = static_cast<std::size_t>(c.data() - text.data());
        const bool appended = append(at);
        start = at + c.size();
        // Once maxSplits pieces are out, the rest stays unsplit. At commas with a limit of 1,
        // "a,b,c" gives "a" and "b,c"; with empty pieces omitted, ",,a,b" gives "a" and "b".
        if (appended && static_cast<Int>(result.size()) == maxSplits) break;
    }
    if (start != text.size() || !omittingEmptySubsequences) result.push_back(text.substr(start));
    return result;
}

std::vector<std::string> makeStrings(const std::vector<std::string_view>& slices) {
    return std::vector<std::string>(slices.begin(), slices.end());
}

// Cuts before capitals and treats a run of them as one word. In "myURLProperty" the first capital
// found is at 2, which closes "my"; the next lower-case letter is at 6, so the run ends before 5
// and gives "URL", and "Property" is left as the last word. If no lower-case letter follows, as in
// "myURL", the run goes to the end.
std::vector<std::string> splitSnakeCased(std::string_view text) {
    if (text.empty()) return {""};
    const auto chars = text::characterViews(text);
    const auto& upper = text::CharacterSet::uppercaseLetters();
    const auto& lower = text::CharacterSet::lowercaseLetters();
    auto findFrom = [&](std::size_t from, const text::CharacterSet& set) -> std::optional<std::size_t> {
        for (std::size_t i = from; i < chars.size(); ++i)
            if (firstScalarIn(chars[i], set)) return i;
        return std::nullopt;
    };
    auto offsetOf = [&](std::size_t i) {
        return i < chars.size() ? static_cast<std::size_t>(chars[i].data() - text.data()) : text.size();
    };
    auto word = [&](std::size_t from, std::size_t to) { return std::string(text.substr(offsetOf(from), offsetOf(to) - offsetOf(from))); };
    std::vector<std::string> words;
    std::size_t wordStart = 0;
    // Starting at 1 keeps a leading capital from cutting off an empty word before it.
    std::size_t searchFrom = 1;
    while (true) {
        const auto u = findFrom(searchFrom, upper);
        if (!u) break;
        words.push_back(word(wordStart, *u));
        wordStart = *u;
        const auto l = findFrom(*u + 1, lower);
        if (!l) break;
        if (*l != *u + 1) {
            // A run of capitals: it is a word of its own up to the capital that starts the next.
            words.push_back(word(*u, *l - 1));
            wordStart = *l - 1;
        }
        searchFrom = *l + 1;
    }
    words.push_back(word(wordStart, chars.size()));
    return words;
}

std::string stripXmlHeader(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t nl = text.find('\n', start);
        const std::size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (end > start) lines.push_back(text.substr(start, end - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    // With fewer than three non-empty lines, or without the XML declaration in front, the text
    // comes back unchanged, blank lines included. Otherwise the remaining lines are rejoined, so
    // blank lines and a final newline are lost.
    if (lines.size() < 3 || !lines[0].starts_with("<?xml")) return std::string(text);
    const std::size_t drop = lines[1].starts_with("<!DOCTYPE") ? 2 : 1;
    return joined(std::vector<std::string_view>(lines.begin() + static_cast<std::ptrdiff_t>(drop), lines.end()), "\n");
}

std::string trimmingCharacters(std::string_view text, const text::CharacterSet& set) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // The first scalar outside the set starts the result; the last one ends it.
    std::size_t firstKept = text.size();
    std::size_t lastKeptEnd = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = at;
        if (!set.contains(text::nextScalar(text, at))) {
            if (firstKept == text.size()) firstKept = start;
            lastKeptEnd = at;
        }
    }
    // A kept scalar starts before the end, so text.size() can stand for none found, and a text
    // wholly in the set gives an empty one. For " a b " and spaces, bytes 1 up to 4 are kept, with
    // the inner space.
    if (firstKept == text.size()) return {};
    begin = firstKept;
    end = lastKeptEnd;
    return std::string(text.substr(begin, end - begin));
}

std::string stringByTrimmingWhiteSpaces(std::string_view text) {
    return trimmingCharacters(text, text::CharacterSet::whitespaces());
}

std::string stringByTrimmingWhiteSpacesAndNewlines(std::string_view text) {
    return trimmingCharacters(text, text::CharacterSet::whitespacesAndNewlines());
}

std::string stringByStrippingWhiteSpaces(std::string_view text) {
    return stringByStrippingCharactersInSet(text, text::CharacterSet::whitespaces(), "");
}

std::string stringByStrippingWhiteSpacesAndNewlines(std::string_view text) {
    return stringByStrippingCharactersInSet(text, text::CharacterSet::whitespacesAndNewlines(), "");
}

// Removes whole characters as split sees them: combining marks go with their base, and carriage
// return plus line feed is one separator, not two.
std::string stringByStrippingCharactersInSet(std::string_view text, const text::CharacterSet& set,
                                             std::string_view replaceBy) {
    return joined(split(text, set), replaceBy);
}

std::string stringByKeepingCharactersInSet(std::string_view text, const text::CharacterSet& set,
                                           std::string_view replaceBy) {
    // Inverting the set turns the unwanted characters into separators, so the pieces between them
    // are the runs to keep.
    return joined(split(text, set.inverted()), replaceBy);
}

// An empty text has no scalar to object to and gives true, so isBase32 accepts it too.
bool containsOnlyCharacters(std::string_view text, const text::CharacterSet& set) {
    for (std::size_t at = 0; at < text.size();)
        if (!set.contains(text::nextScalar(text, at))) return false;
    return true;
}

bool isBase32(std::string_view text) { return containsOnlyCharacters(text, base32()); }

bool containsNoCharacters(std::string_view text, const text::CharacterSet& set) { return split(text, set).size() == 1; }

// ASCII bytes form only single-scalar characters and carriage return plus line feed.
bool containsOnlyAscii(std::string_view text) { return text::isAscii(text); }

bool hasMultipleLines(std::string_view text) {
    const auto& newlines = text::CharacterSet::newlines();
    for (std::size_t at = 0; at < text.size();) {
        // The first newline scalar decides. One that ends the text opens no second line: "a\n" is
        // false, "a\nb" true.
        if (newlines.contains(text::nextScalar(text, at))) return at < text.size();
    }
    return false;
}

// Empty pieces are kept, so a final newline counts: "a\n" has two lines, and the empty text has
// one.
Int numberOfLines(std::string_view text) {
    return static_cast<Int>(split(text, text::CharacterSet::newlines(), std::numeric_limits<Int>::max(), false).size());
}

Int numberOfNonEmptyLines(std::string_view text) {
    return static_cast<Int>(split(text, text::CharacterSet::newlines()).size());
}

}  // namespace qm
