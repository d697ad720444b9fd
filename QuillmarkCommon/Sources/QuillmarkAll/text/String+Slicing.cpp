/*
 * Cuts texts by character offsets, although the texts themselves are stored as bytes. A range
 * operation builds a Bounds, the table of byte offsets where characters start, has a spanOf
 * overload or fromToSpan check the offsets and reduce them to one half-open Span, and slices by
 * that. The stopping and the safe forms share these checks and differ in how they answer a miss,
 * so a rule changed there changes both. The forms that answer std::string copy what their view
 * forms return. No state outlives a call.
 */
#include "QuillmarkAll/text/String+Slicing.h"

#include "foundation/Fatal.h"
#include "text/Characters.h"
#include "text/Search.h"

#include <algorithm>
#include <limits>

namespace qm {

namespace {

constexpr std::string_view outOfBounds = "String index is out of bounds";
constexpr std::string_view badRange = "Range requires lowerBound <= upperBound";

// Character boundaries of one text, so every offset costs one lookup.
struct Bounds {
    explicit Bounds(std::string_view t) : text(t), at(text::characterBoundaries(t)) {}
    // The end of the text is a boundary too, so the table has one entry more than there are
    // characters: "abc" gives 0, 1, 2, 3 and a count of 3.
    Int count() const { return static_cast<Int>(at.size()) - 1; }
    // The count itself is valid: it is the end position, where an empty slice may start though no
    // character does.
    bool valid(Int offset) const { return offset >= 0 && offset <= count(); }
    // Unchecked: callers must ensure 0 <= from <= to <= count(). With to below from the unsigned
    // length would wrap, and substr would run on to the end of the text.
    std::string_view slice(Int from, Int to) const {
        return text.substr(at[static_cast<std::size_t>(from)], at[static_cast<std::size_t>(to)] - at[static_cast<std::size_t>(from)]);
    }
    std::string_view text;
    std::vector<std::size_t> at;
};

// A character range [from, to) of a range form, or nothing when the form's rule fails.
struct Span { Int from; Int to; };

// Here upper names a character, so it must lie below the count, which also keeps upper + 1 from
// overflowing. In "abc", 0...2 gives [0, 3) and 0...3 gives nothing; an empty text has no closed
// range at all.
std::optional<Span> spanOf(const Bounds& b, offsets::Closed r) {
    if (r.lower < 0 || r.lower > r.upper || r.upper >= b.count()) return std::nullopt;
    return Span{r.lower, r.upper + 1};
}
// The upper bound may equal the count, so 3..<3 in "abc" is an empty slice at the end, not a miss.
std::optional<Span> spanOf(const Bounds& b, offsets::HalfOpen r) {
    if (r.lower < 0 || r.lower > r.upper || r.upper > b.count()) return std::nullopt;
    return Span{r.lower, r.upper};
}
std::optional<Span> spanOf(const Bounds& b, offsets::From r) {
    if (!b.valid(r.lower)) return std::nullopt;
    return Span{r.lower, b.count()};
}
std::optional<Span> spanOf(const Bounds& b, offsets::UpTo r) {
    if (!b.valid(r.upper)) return std::nullopt;
    return Span{0, r.upper};
}
// An upper bound of -1 is accepted and gives the empty span [0, 0), even in an empty text; -2 is a
// miss.
std::optional<Span> spanOf(const Bounds& b, offsets::Through r) {
    if (r.upper < -1 || r.upper >= b.count()) return std::nullopt;
    return Span{0, r.upper + 1};
}

// The plain forms stop with the platform's own messages: a reversed range cannot be
// made, any other miss is an index out of bounds.
template <typename Range>
Span requiredSpan(const Bounds& b, Range r) {
    // Tested before spanOf, which answers nothing for a reversed range and for a miss alike, so
    // the two messages could not be told apart afterwards.
    if constexpr (std::is_same_v<Range, offsets::Closed> || std::is_same_v<Range, offsets::HalfOpen>) {
        if (r.lower > r.upper) fatal(badRange);
    }
    // The greatest Int has no upper + 1, so it stops as an overflow before spanOf could turn it
    // into an ordinary miss.
    if constexpr (std::is_same_v<Range, offsets::Through>) {
        if (r.upper == std::numeric_limits<Int>::max()) fatal("arithmetic overflow");
    }
    const auto span = spanOf(b, r);
    if (!span) fatal(outOfBounds);
    return *span;
}

// Offsets of substring(from:to:): the start counts back from the end when negative,
// the end when 0 or less.
std::optional<Span> fromToSpan(const Bounds& b, Int from, std::optional<Int> to, bool& reversed) {
    reversed = false;
    // In "abcde" a from of -2 gives start 3, while -6 gives -1 and fails the check below.
    const Int start = from >= 0 ? from : b.count() + from;
    if (!b.valid(start)) return std::nullopt;
    Int end = b.count();
    // In "abcde" a to of -1 gives end 4 and 0 gives end 5, so from 1 to -1 selects "bcd".
    if (to) end = *to > 0 ? *to : b.count() + *to;
    if (!b.valid(end)) return std::nullopt;
    // Reached only when both offsets lie inside the text, so reversed tells the caller that their
    // order alone is at fault. For "$" with from 1 and to -1, start is 1 and end is 0.
    if (end < start) {
        reversed = true;
        return std::nullopt;
    }
    return Span{start, end};
}

}  // namespace

std::string character(std::string_view text, Int offset) {
    auto c = safeCharacter(text, offset);
    if (!c) fatal(outOfBounds);
    return *c;
}

std::optional<std::string> safeCharacter(std::string_view text, Int offset) {
    // Must come before the cast, which would turn a negative offset into a huge unsigned one.
    if (offset < 0) return std::nullopt;
    const auto start = text::byteOffset(text, static_cast<std::size_t>(offset));
    // The end of the text is a position where no character starts, so it counts as a miss here.
    if (!start || *start >= text.size()) return std::nullopt;
    return std::string(text::firstCharacter(text.substr(*start)));
}

std::string firstLetterString(std::string_view text) {
    if (text.empty()) fatal("Unexpectedly found nil while unwrapping an Optional value");
    return std::string(text::firstCharacter(text));
}

// Defines the four functions of one range form. The argument's type picks the spanOf overload, so
// a new form needs its struct, a spanOf overload and an entry in both this list and the header's.
#define QM_RANGE_FORM(Range)                                                                     \
    std::string_view substring(std::string_view text, offsets::Range range) {                    \
        const Bounds b(text);                                                                    \
        const Span s = requiredSpan(b, range);                                                   \
        return b.slice(s.from, s.to);                                                            \
    }                                                                                            \
    std::string string(std::string_view text, offsets::Range range) {                            \
        return std::string(substring(text, range));                                              \
    }                                                                                            \
    std::optional<std::string_view> safeSubstring(std::string_view text, offsets::Range range) { \
        const Bounds b(text);                                                                    \
        const auto s = spanOf(b, range);                                                         \
        if (!s) return std::nullopt;                                                             \
        return b.slice(s->from, s->to);                                                          \
    }                                                                                            \
    std::optional<std::string> safeString(std::string_view text, offsets::Range range) {         \
        const auto s = safeSubstring(text, range);                                               \
        if (!s) return std::nullopt;                                                             \
        return std::string(*s);                                                                  \
    }
QM_RANGE_FORM(Closed)
QM_RANGE_FORM(HalfOpen)
QM_RANGE_FORM(From)
QM_RANGE_FORM(UpTo)
QM_RANGE_FORM(Through)
#undef QM_RANGE_FORM

std::string_view substring(std::string_view text, Int from, std::optional<Int> to) {
    const Bounds b(text);
    bool reversed = false;
    const auto s = fromToSpan(b, from, to, reversed);
    // Has to be tested first, because s is empty for a reversed range as well.
    if (reversed) fatal(badRange);
    if (!s) fatal(outOfBounds);
    return b.slice(s->from, s->to);
}

std::string string(std::string_view text, Int from, std::optional<Int> to) {
    return std::string(substring(text, from, to));
}

std::optional<std::string_view> safeSubstring(std::string_view text, Int from, std::optional<Int> to) {
    const Bounds b(text);
    bool reversed = false;
    const auto s = fromToSpan(b, from, to, reversed);
    if (!s) return std::nullopt;
    return b.slice(s->from, s->to);
}

std::optional<std::string> safeString(std::string_view text, Int from, std::optional<Int> to) {
    const auto s = safeSubstring(text, from, to);
    if (!s) return std::nullopt;
    return std::string(*s);
}

std::string stringFromLength(std::string_view text, Int from, Int length) {
    // The sum is taken before either offset is read from the end. In "abcde", from -3 with length
    // 2 gives end -1 and thus "cd"; from -2 with length 2 gives end 0, the end of the text, and
    // thus "de".
    Int end = 0;
    if (__builtin_add_overflow(from, length, &end)) fatal("arithmetic overflow");
    return string(text, from, end);
}

std::string_view substringTo(std::string_view text, Int n) {
    const Bounds b(text);
    // In "abcde" an n of 2 gives "ab", -2 gives "abc" and 0 gives the whole text; -6 leads to -1
    // and stops.
    const Int end = n > 0 ? n : b.count() + n;
    if (!b.valid(end)) fatal(outOfBounds);
    return b.slice(0, end);
}

std::string stringTo(std::string_view text, Int n) { return std::string(substringTo(text, n)); }

Int position(std::string_view text, StringIndex index) {
    return static_cast<Int>(text::characterOffset(text, index.offset));
}

Int endPosition(std::string_view text) { return static_cast<Int>(text::characterCount(text)); }

offsets::HalfOpen intRange(std::string_view text, StringRange range) {
    return {position(text, range.lower), position(text, range.upper)};
}

std::optional<Int> qindexDistance(std::string_view text, std::string_view needle) {
    const auto found = text::findText(text, needle);
    if (!found) return std::nullopt;
    // The search answers in bytes, so its result is converted before it is handed out as a
    // character offset.
    return position(text, StringIndex{found->lower});
}

std::string prefixEllipsis(std::string_view text, Int n) {
    if (n < 1) return {};
    if (n == 1) return "\u2026";
    const Bounds b(text);
    // The ellipsis counts as one of the n characters: "abcdef" with 4 becomes "abc…", while a text
    // of exactly n characters is returned whole.
    if (n < b.count()) return std::string(b.slice(0, n - 1)) + "\u2026";
    return std::string(text);
}

std::vector<std::string_view> chunk(std::string_view text, Int n) {
    if (n == 0) fatal("Stride size must not be zero");
    std::vector<std::string_view> pieces;
    if (n < 0) return pieces;
    const Bounds b(text);
    // Written so that a huge piece size cannot overflow the offsets.
    for (Int start = 0; start < b.count();) {
        // Start moves on only when n is smaller than what is left, so it stays below the count.
        // "abcde" with 2 sees 5, 3 and 1 left and gives "ab", "cd", "e".
        const Int left = b.count() - start;
        pieces.push_back(b.slice(start, n >= left ? b.count() : start + n));
        if (n >= left) break;
        start += n;
    }
    return pieces;
}

// Groups are counted from the start, so the last may be short: "abcde" by 2 with "-" gives
// "ab-cd-e". A negative size gives an empty text, as chunk then has no pieces.
std::string splitJoined(std::string_view text, Int every, std::string_view separator) {
    std::string out;
    bool first = true;
    for (auto piece : chunk(text, every)) {
        if (!first) out += separator;
        out += piece;
        first = false;
    }
    return out;
}

std::string splitJoinedEndAnchor(std::string_view text, Int every, std::string_view separator) {
    if (every == 0) fatal("Stride size must not be zero");
    if (every < 0) return {};
    const Bounds b(text);
    std::vector<std::string_view> pieces;
    // Walks from the end so that the short group comes first. "1234567" by 3 collects "567",
    // "234", "1", and the reversed join below gives "1,234,567" for a comma.
    for (Int end = b.count(); end > 0;) {
        const Int start = every >= end ? 0 : end - every;
        pieces.push_back(b.slice(start, end));
        end = start;
    }
    std::string out;
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) {
        if (it != pieces.rbegin()) out += separator;
        out += *it;
    }
    return out;
}

}  // namespace qm
