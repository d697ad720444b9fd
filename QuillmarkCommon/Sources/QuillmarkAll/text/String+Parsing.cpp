/*
 * Converts texts to typed values and tests their shape; where a result is optional, an empty one
 * means the text did not fit. The yes/no readers lower-case their input and share one list of
 * false words, but differ on a word they do not know. extractSearchTerms walks its text once and
 * sorts the parts into plain terms and key/value pairs.
 */
#include "QuillmarkAll/text/String+Parsing.h"

#include "text/CaseMapping.h"
#include "text/Characters.h"
#include "text/Utf8.h"

#include <array>
#include <cerrno>
#include <clocale>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qm {

std::optional<Int> makeInt(std::string_view text) {
    std::string_view digits = text;
    bool negative = false;
    // std::from_chars takes a minus but no plus, so the sign comes off here and only a minus is
    // put back. A second sign fails the digit test below: "+7" gives 7, "+-7" gives none.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    // Read with the sign so that the most negative value fits.
    const std::string signedDigits = (negative ? "-" : "") + std::string(digits);
    Int value = 0;
    const auto [end, error] = std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
    if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) return std::nullopt;
    return value;
}

std::optional<double> makeDouble(std::string_view text) {
    // strtod skips leading white space by itself, so it has to be refused beforehand.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    const std::string copy(text);
    // The C locale's decimal point, whatever the process locale says.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char* end = nullptr;
    const double value = strtod_l(copy.c_str(), &end, cLocale);
    // The end pointer must reach the last byte, which rejects "1.5x", trailing spaces and an
    // embedded null. errno is not read, so "1e999" comes back as infinity.
    if (end != copy.c_str() + copy.size()) return std::nullopt;
    return value;
}

namespace {
const std::array<std::string_view, 3>& falseStrings() {
    static const std::array<std::string_view, 3> words{"false", "no", "0"};
    return words;
}
}  // namespace

std::optional<bool> makeBool(std::string_view text) {
    const std::string lower = text::lowercased(text);
    if (lower == "true" || lower == "yes" || lower == "1") return true;
    for (const auto w : falseStrings())
        if (lower == w) return false;
    return std::nullopt;
}

bool makeBoolForced(std::string_view text) { return makeBool(text).value_or(false); }

// An unknown or empty text is true here, while makeBoolForced turns the same text into false.
bool isTrueString(std::string_view text) {
    const std::string lower = text::lowercased(text);
    for (const auto w : falseStrings())
        if (lower == w) return false;
    return true;
}

// Only the text is lower-cased, so with lowercaseSource the two candidates must be given in lower
// case to match. If both are equal, true wins.
std::optional<bool> isCharacterTristate(std::string_view text, std::string_view trueCharacter,
                                        std::string_view falseCharacter, bool lowercaseSource) {
    const std::string source = lowercaseSource ? text::lowercased(text) : std::string(text);
    if (source == trueCharacter) return true;
    if (source == falseCharacter) return false;
    return std::nullopt;
}

bool isUuidString(std::string_view text) {
    if (text.size() != 36 || text::characterCount(text) != 36) return false;
    for (std::size_t i = 0; i < 36; ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> stringWhenNotEmpty(std::string_view text) {
    if (text.empty()) return std::nullopt;
    return std::string(text);
}
std::optional<std::string> atLeastOneCharacter(std::string_view text) { return stringWhenNotEmpty(text); }

// Counts characters, not bytes, and n itself is enough: "abc" passes for 3. An n of zero or less
// lets even the empty text through.
std::optional<std::string> stringWhenMoreThan(std::string_view text, Int n) {
    if (static_cast<Int>(text::characterCount(text)) < n) return std::nullopt;
    return std::string(text);
}

// The result views the caller's storage and must not outlive it.
std::optional<std::string_view> substringWhenNotEmpty(std::string_view slice) {
    if (slice.empty()) return std::nullopt;
    return slice;
}

std::optional<std::string_view> substringWhenMoreThan(std::string_view slice, Int n) {
    if (static_cast<Int>(text::characterCount(slice)) < n) return std::nullopt;
    return slice;
}

SearchRequest extractSearchTerms(std::string_view text, const std::vector<std::string>& keys) {
    SearchRequest request;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto space = text.find(' ', start);
        std::string_view part = text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start);
        // One past the size ends the loop; the size itself would pass the loop condition again and
        // again.
        start = space == std::string_view::npos ? text.size() + 1 : space + 1;
        const auto first = part.find_first_not_of(" \t");
        if (first == std::string_view::npos) continue;
        part = part.substr(first, part.find_last_not_of(" \t") - first + 1);
        bool taken = false;
        for (const auto& key : keys) {
            // The length test comes first, so that part[key.size()] is in range and an empty value
            // does not count. With the key "tag", "tag:red" is tagged with "red", "tag:a:b" with
            // "a:b", and "tag:" stays a plain term.
            if (part.size() > key.size() + 1 && part.starts_with(key) && part[key.size()] == ':') {
                request.tagged.push_back({key, std::string(part.substr(key.size() + 1))});
                taken = true;
                break;
            }
        }
        if (!taken) request.terms.emplace_back(part);
    }
    return request;
}

}  // namespace qm
