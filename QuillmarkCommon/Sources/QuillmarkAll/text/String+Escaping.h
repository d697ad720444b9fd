// Escaping texts for JSON strings, source-code literals and HTML; replacing many keys at
// once, characters of a set, and unsafe file-name characters; editing file paths.
//
// Escaping works per Unicode scalar, not per character: a quotation mark that carries a
// combining accent, or the CR of CR LF, is still escaped, so the output always parses.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "text/CharacterSet.h"

namespace qm {

// The quotation mark, the backslash and U+0000 to U+001F escaped; no surrounding quotes.
std::string stringEncodedForJson(std::string_view text);
// The quotation mark, backslash, line feed, carriage return and tab escaped.
std::string stringPreparedToBeUseInPlainStringLiteral(std::string_view text);
// Backslash, U+0000, tab, line feed, carriage return, quotation mark and apostrophe.
std::string literalized(std::string_view text);
void literalize(std::string& text);
// Every backslash doubled.
std::string stringLiteralEncoded(std::string_view text);
// & " ' < > as &amp; &quot; &#39; &lt; &gt;
std::string stringByEscapingHtml(std::string_view text);

// Every key replaced by its value, longest key first (equal lengths in the order of their
// first occurrence in the text), each step on the result of the steps before, so the
// result never depends on the map's own order.
std::string stringByReplacingOccurrences(std::string_view text,
                                         const std::vector<std::pair<std::string, std::string>>& map);
template <typename M>
    requires requires(const M& m) { m.begin()->first; m.begin()->second; }
std::string stringByReplacingOccurrences(std::string_view text, const M& map) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const auto& [k, v] : map) pairs.emplace_back(std::string(k), std::string(v));
    return stringByReplacingOccurrences(text, pairs);
}
// Every occurrence of a key replaced by a fresh call of its function, last occurrence
// first; keys in the same order as above.
std::string stringByReplacingOccurrences_lazy(
    std::string_view text, const std::vector<std::pair<std::string, std::function<std::string()>>>& map);
template <typename M>
    requires requires(const M& m) { std::string(m.begin()->second()); }
std::string stringByReplacingOccurrences_lazy(std::string_view text, const M& map) {
    std::vector<std::pair<std::string, std::function<std::string()>>> pairs;
    for (const auto& [k, f] : map) pairs.emplace_back(std::string(k), f);
    return stringByReplacingOccurrences_lazy(text, pairs);
}

// Every scalar of the set replaced.
std::string stringByReplacingCharacterFromSet(std::string_view text, const text::CharacterSet& set,
                                              std::string_view with);
// Every run of adjacent set scalars replaced by one replacement.
std::string stringByReplacingContinuousCharacterFromSet(std::string_view text, const text::CharacterSet& set,
                                                        std::string_view with);
// Characters of qmInvalidForFilesystem (or its weaker form), C0 controls and DEL become
// "_"; a name of dots only ("." or "..") becomes as many underscores.
std::string sanetizeFilename(std::string_view text);
std::string sanetizeFilename_weaker(std::string_view text);

// File paths by the platform's slash-separated rules.
std::string stringByReplacingLastPathComponentWith(std::string_view path, std::string_view component);
// The empty text when the platform refuses the extension (no name, a "/" in it).
std::string stringByReplacingPathExtension(std::string_view path, std::string_view extension);
std::string stringByAppendingPathComponents(std::string_view path, const std::vector<std::string>& components);

}  // namespace qm
