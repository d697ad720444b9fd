/*
 * Builds padded, truncated, repeated and wrapped texts. Padding first works out how many
 * characters are missing, then takes them either from a repeated filler or from the matching part
 * of a template; when nothing is missing, the text comes back unchanged. Lengths are measured in
 * characters, while slicing converts character positions to byte offsets.
 */
#include "QuillmarkAll/text/String+Padding.h"

#include "foundation/Fatal.h"
#include "text/CaseMapping.h"
#include "text/Characters.h"

#include <algorithm>

namespace qm {

namespace {

Int countOf(std::string_view text) { return static_cast<Int>(text::characterCount(text)); }

// The filler `times` times; a length beyond Int stops, as the platform's would.
std::string repeated(std::string_view filler, Int times) {
    std::string out;
    // An empty result for zero and negative counts lets callers pass a computed count without
    // checking it.
    if (times <= 0 || filler.empty()) return out;
    Int bytes = 0;
    // The byte total is checked before it becomes a reserve size, since a wrapped product would
    // ask for the wrong amount.
    if (__builtin_mul_overflow(static_cast<Int>(filler.size()), times, &bytes)) fatal("arithmetic overflow");
    out.reserve(static_cast<std::size_t>(bytes));
    for (Int i = 0; i < times; ++i) out += filler;
    return out;
}

// The result is zero or negative when the text already fills the width, which callers test with n
// < 1. The subtraction can overflow just for widths near the lowest Int.
Int room(Int width, std::string_view text) {
    Int n = 0;
    if (__builtin_sub_overflow(width, countOf(text), &n)) fatal("arithmetic overflow");
    return n;
}

// The characters [from, to) of a text.
std::string charactersOf(std::string_view text, Int from, Int to) {
    const auto bounds = text::characterBoundaries(text);
    const Int count = static_cast<Int>(bounds.size()) - 1;
    // The start is clamped first because it is the lower limit for the end; this keeps the length
    // passed to substr from going below zero.
    from = std::clamp<Int>(from, 0, count);
    to = std::clamp<Int>(to, from, count);
    return std::string(text.substr(bounds[static_cast<std::size_t>(from)], bounds[static_cast<std::size_t>(to)] - bounds[static_cast<std::size_t>(from)]));
}

// The rest is cut at the size of the original first character, so a mapping that changes its byte
// length does no harm to what follows.
std::string firstMapped(std::string_view text, std::string (*map)(std::string_view)) {
    const std::string_view first = text::firstCharacter(text);
    return map(first) + std::string(text.substr(first.size()));
}

}  // namespace

// The filler is added once per missing character: "7" to width 3 with "0" lacks two and gives
// "007".
std::string paddedLeft(std::string_view text, Int width, std::string_view filler) {
    const Int n = room(width, text);
    if (n < 1) return std::string(text);
    return repeated(filler, n) + std::string(text);
}

std::string paddedRight(std::string_view text, Int width, std::string_view filler) {
    const Int n = room(width, text);
    if (n < 1) return std::string(text);
    return std::string(text) + repeated(filler, n);
}

std::string paddedBoth(std::string_view text, Int width, std::string_view filler) {
    const Int n = room(width, text);
    if (n < 1) return std::string(text);
    // An odd remainder goes to the right: "ab" to width 5 with "*" lacks three, one on the left
    // and two on the right, giving "*ab**".
    return repeated(filler, n / 2) + std::string(text) + repeated(filler, n - n / 2);
}

std::string paddedLeft(std::string_view text, std::string_view padding) {
    const Int n = countOf(padding) - countOf(text);
    if (n < 1) return std::string(text);
    return charactersOf(padding, 0, n) + std::string(text);
}

std::string paddedRight(std::string_view text, std::string_view padding) {
    const Int t = countOf(padding);
    const Int n = t - countOf(text);
    if (n < 1) return std::string(text);
    // The template's tail is used, as if the text covered its start: "ab" with "12345" takes
    // characters 2 to 5 and gives "ab345".
    return std::string(text) + charactersOf(padding, t - n, t);
}

std::string paddedBoth(std::string_view text, std::string_view padding) {
    const Int t = countOf(padding);
    const Int n = t - countOf(text);
    if (n < 1) return std::string(text);
    // Both ends of the template stay in place around the text: "ab" with "12345" lacks three, so
    // "1" goes before and "45" after, giving "1ab45".
    return charactersOf(padding, 0, n / 2) + std::string(text) + charactersOf(padding, t - (n - n / 2), t);
}

// Writing "ab" over "12345" gives "ab345" when left-aligned and "123ab" otherwise.
std::string overwritten(std::string_view templateText, std::string_view with, bool leftAligned) {
    const Int c = countOf(templateText);
    const Int k = countOf(with);
    if (c - k <= 0) return std::string(with);
    if (leftAligned) return std::string(with) + charactersOf(templateText, k, c);
    return charactersOf(templateText, 0, c - k) + std::string(with);
}

// A minus sign counts as a character: -5 over "000", not left-aligned, gives "0-5".
std::string overwritten(std::string_view templateText, Int with, bool leftAligned) {
    return overwritten(templateText, std::to_string(with), leftAligned);
}

// The trailing text comes on top of the length: "abcdef" cut to 3 with "..." gives "abc...", six
// characters. A text that fits exactly gets no trailing text, and a negative length fails the
// precondition.
std::string truncate(std::string_view text, Int length, std::string_view trailing) {
    precondition(length >= 0, "Can't take a prefix of negative length from a collection");
    if (length >= countOf(text)) return std::string(text);
    return charactersOf(text, 0, length) + std::string(trailing);
}

std::string multiplyBy(std::string_view text, Int count) { return repeated(text, count); }

std::string fill(std::string_view text, std::string_view character) { return repeated(character, countOf(text)); }

// Quotation marks inside the text are not escaped; for that, escape it before wrapping.
std::string q(std::string_view text) { return wrapIn(text, "\""); }
std::string wrapInQuotes(std::string_view text) { return wrapIn(text, "\""); }
std::string j(std::string_view text) { return wrapIn(text, "'"); }
std::string wrapIn(std::string_view text, std::string_view both) { return wrapIn(text, both, both); }
std::string wrapIn(std::string_view text, std::string_view left, std::string_view right) {
    return std::string(left) + std::string(text) + std::string(right);
}

std::string appendingWhen(std::string_view text, std::string_view other, bool when) {
    return when ? std::string(text) + std::string(other) : std::string(text);
}

// An other text that is present but empty still adds the separator.
std::string appending(std::string_view text, const std::optional<std::string>& other, std::string_view separator) {
    if (!other) return std::string(text);
    return std::string(text) + std::string(separator) + *other;
}

std::string capitalizingFirstLetter(std::string_view text) { return firstMapped(text, text::capitalized); }
std::string uppercasingFirstLetter(std::string_view text) { return firstMapped(text, text::capitalized); }
std::string lowercasingFirstLetter(std::string_view text) { return firstMapped(text, text::lowercased); }
void capitalizeFirstLetter(std::string& text) { text = capitalizingFirstLetter(text); }
void uppercaseFirstLetter(std::string& text) { text = uppercasingFirstLetter(text); }
void lowercaseFirstLetter(std::string& text) { text = lowercasingFirstLetter(text); }

// The separator is written before each character but the first, so "abc" with "-" gives "a-b-c",
// and a text of one character gets none.
std::string interweave(std::string_view text, std::string_view character) {
    std::string out;
    bool first = true;
    for (auto c : text::characterViews(text)) {
        if (!first) out += character;
        out += c;
        first = false;
    }
    return out;
}

}  // namespace qm
