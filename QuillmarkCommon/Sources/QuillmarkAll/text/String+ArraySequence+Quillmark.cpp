/*
 * Splits text at fixed separators in two ways. The componentsBy functions delegate to
 * componentsSeparatedBy and return independent strings. The splitBy functions return views that
 * are valid only as long as the caller's text: single-character separators go through
 * splitAtCharacter, the two-character one through split.
 */
#include "QuillmarkAll/text/String+ArraySequence+Quillmark.h"

#include "QuillmarkAll/text/String+Search.h"
#include "text/Characters.h"
#include "text/Normalization.h"

namespace qm {

namespace {

// Split at characters equal to the separator, dropping empty parts.
std::vector<std::string_view> splitAtCharacter(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> parts;
    // start marks the part being collected, begin the character being looked at. For ",a,,b" the
    // first and third commas find begin equal to start and add nothing, leaving "a" and "b".
    std::size_t start = 0;
    std::size_t begin = 0;
    text::forEachCharacterEnd(text, [&](std::size_t end) {
        const std::string_view c = text.substr(begin, end - begin);
        // Bytes are compared first; the costlier canonical comparison runs only for a character
        // that is not ASCII.
        if (c == separator || (!text::isAscii(c) && text::canonicallyEqual(c, separator))) {
            if (begin > start) parts.push_back(text.substr(start, begin - start));
            start = end;
        }
        begin = end;
        return true;
    });
    // The loop adds a part only on meeting a separator, so the text after the last one is added
    // here.
    if (start < text.size()) parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

std::vector<std::string> componentsByD(std::string_view text) { return componentsSeparatedBy(text, "\u25CA"); }
std::vector<std::string> componentsByC(std::string_view text) { return componentsSeparatedBy(text, ","); }
std::vector<std::string> componentsByS(std::string_view text) { return componentsSeparatedBy(text, " "); }
std::vector<std::string> componentsByH(std::string_view text) { return componentsSeparatedBy(text, "-"); }
std::vector<std::string> componentsByU(std::string_view text) { return componentsSeparatedBy(text, "_"); }
std::vector<std::string> componentsByCS(std::string_view text) { return componentsSeparatedBy(text, ", "); }
std::vector<std::string> componentsByNL(std::string_view text) { return componentsSeparatedBy(text, "\n"); }

std::vector<std::string> componentsByC_trimmed(std::string_view text) {
    std::vector<std::string> parts;
    for (const auto& part : componentsByC(text)) {
        // Trimming comes before the empty test, so a part of white space alone is dropped too: "a,
        // ,b" gives "a" and "b".
        auto trimmed = trimmingCharacters(part, text::CharacterSet::whitespacesAndNewlines());
        if (!trimmed.empty()) parts.push_back(std::move(trimmed));
    }
    return parts;
}

std::vector<std::string_view> splitByD(std::string_view text) { return splitAtCharacter(text, "\u25CA"); }
std::vector<std::string_view> splitByC(std::string_view text) { return splitAtCharacter(text, ","); }
std::vector<std::string_view> splitByS(std::string_view text) { return splitAtCharacter(text, " "); }
std::vector<std::string_view> splitByH(std::string_view text) { return splitAtCharacter(text, "-"); }
std::vector<std::string_view> splitByU(std::string_view text) { return splitAtCharacter(text, "_"); }
std::vector<std::string_view> splitByNL(std::string_view text) { return splitAtCharacter(text, "\n"); }
// Two characters can't match in splitAtCharacter, hence the text search. Unlike its siblings it
// can end in an empty part: "a, , b, " gives "a", "b" and "".
std::vector<std::string_view> splitByCS(std::string_view text) { return split(text, ", ", true); }

std::vector<std::string_view> split(std::string_view text, std::string_view separatorString,
                                    bool omittingEmptySubsequences) {
    const auto found = ranges(text, separatorString);
    // An empty text also ends here and yields one empty view, where splitAtCharacter yields no
    // parts.
    if (found.empty()) return {text};
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (const auto& r : found) {
        if (!(omittingEmptySubsequences && r.lower.offset == start))
            parts.push_back(text.substr(start, r.lower.offset - start));
        start = r.upper.offset;
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace qm
