/*
 * Rewrites texts by substitution, in two ways. The escapers walk the bytes once and append to a
 * new string, so what they write is not escaped again. The replacers first collect ranges and then
 * splice replacements in from the back; file-name cleaning builds on them. The path functions at
 * the end delegate to the platform-style path helpers.
 */
#include "QuillmarkAll/text/String+Escaping.h"

#include "QuillmarkAll/text/CharacterSet+Quillmark.h"
#include "QuillmarkAll/text/Range+Quillmark.h"
#include "QuillmarkAll/text/String+Search.h"
#include "text/PathString.h"

#include <map>

namespace qm {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

// The escaped characters are all ASCII, and an ASCII byte never occurs inside a
// multi-byte UTF-8 sequence, so walking bytes is walking scalars.
template <typename Escape>
std::string escapeBytes(std::string_view text, Escape&& escape) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char c : text) {
        // The callback returns true after writing its own replacement, or false having written
        // nothing, in which case the byte is copied. The cast to unsigned matters where char is
        // signed: UTF-8 bytes from 0x80 up would be negative and pass a "below 0x20" test.
        if (!escape(out, static_cast<unsigned char>(c))) out += c;
    }
    return out;
}

// The ranges must be ascending, must not overlap and must hold byte offsets into this text.
// Working from the back keeps the earlier offsets valid: in "a-b-c" with "__", replacing [3,4)
// first gives "a-b__c", and [1,2) still marks the first dash.
std::string replacingRanges(std::string_view text, const std::vector<StringRange>& ranges, std::string_view with) {
    std::string out(text);
    for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
        out.replace(it->lower.offset, it->upper.offset - it->lower.offset, with);
    return out;
}

// Longest first; equal lengths by first occurrence, keys absent from the text last.
template <typename Pair>
std::vector<const Pair*> keyOrder(std::string_view text, const std::vector<Pair>& map) {
    // Positions are taken in the original text, before any replacement. An absent key gets size +
    // 1, which is beyond every position find can return, even that of an empty key.
    std::vector<std::pair<const Pair*, std::size_t>> keyed;
    for (const auto& p : map) {
        const auto found = text.find(p.first);
        keyed.emplace_back(&p, found == std::string_view::npos ? text.size() + 1 : found);
    }
    // Lengths are in bytes. Comparing the keys themselves settles ties between absent keys, so
    // just duplicate keys remain equal, and the stable sort leaves those in the map's sequence.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if (a.first->first.size() != b.first->first.size()) return a.first->first.size() > b.first->first.size();
        if (a.second != b.second) return a.second < b.second;
        return a.first->first < b.first->first;
    });
    // The pointers refer into the caller's map, which has to outlive the returned order.
    std::vector<const Pair*> order;
    for (const auto& k : keyed) order.push_back(k.first);
    return order;
}

const text::CharacterSet& controlsAndDel() {
    static const text::CharacterSet set = text::CharacterSet::fromRange(0, 0x1F).unioned(text::CharacterSet::fromRange(0x7F, 0x7F));
    return set;
}

std::string sanetized(std::string_view text, const text::CharacterSet& invalid) {
    // Names such as "." and ".." have a special meaning in paths although the dot itself is
    // allowed, so a name made of dots is handled before the set is applied: "..." becomes "___",
    // while "a..b" keeps its dots.
    if (!text.empty() && text.find_first_not_of('.') == std::string_view::npos) return std::string(text.size(), '_');
    return stringByReplacingCharacterFromSet(text, invalid.unioned(controlsAndDel()), "_");
}

}  // namespace

std::string stringEncodedForJson(std::string_view text) {
    // This test must cover the same bytes as the switch below; an escape added there alone would
    // be skipped for texts that contain none of the others.
    const bool needed = std::any_of(text.begin(), text.end(), [](char c) {
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
    if (!needed) return std::string(text);
    return escapeBytes(text, [](std::string& out, unsigned char c) {
        switch (c) {
        case '"': out += "\\\""; return true;
        case '\\': out += "\\\\"; return true;
        case '\b': out += "\\u0008"; return true;
        case '\f': out += "\\u000c"; return true;
        case '\n': out += "\\n"; return true;
        case '\r': out += "\\r"; return true;
        case '\t': out += "\\t"; return true;
        default:
            if (c >= 0x20) return false;
            out += "\\u00";
            out += hexDigits[c >> 4];
            out += hexDigits[c & 0xF];
            return true;
        }
    });
}

std::string stringPreparedToBeUseInPlainStringLiteral(std::string_view text) {
    return escapeBytes(text, [](std::string& out, unsigned char c) {
        switch (c) {
        case '"': out += "\\\""; return true;
        case '\\': out += "\\\\"; return true;
        case '\n': out += "\\n"; return true;
        case '\r': out += "\\r"; return true;
        case '\t': out += "\\t"; return true;
        default: return false;
        }
    });
}

// One pass gives what the table's row-by-row replacement gives: only the first row
// writes backslashes, and it runs before the others.
std::string literalized(std::string_view text) {
    return escapeBytes(text, [](std::string& out, unsigned char c) {
        switch (c) {
        case '\\': out += "\\\\"; return true;
        case '\0': out += "\\0"; return true;
        case '\t': out += "\\t"; return true;
        case '\n': out += "\\n"; return true;
        case '\r': out += "\\r"; return true;
        case '"': out += "\\\""; return true;
        case '\'': out += "\\'"; return true;
        default: return false;
        }
    });
}

// The new string is complete before it is assigned, so the view of the old contents stays valid
// while it is read. A second call would double the backslashes written by the first.
void literalize(std::string& text) { text = literalized(text); }

std::string stringLiteralEncoded(std::string_view text) {
    return escapeBytes(text, [](std::string& out, unsigned char c) {
        if (c != '\\') return false;
        out += "\\\\";
        return true;
    });
}

// An "&" that already begins a reference is escaped too, so "&lt;" becomes "&amp;lt;".
std::string stringByEscapingHtml(std::string_view text) {
    return escapeBytes(text, [](std::string& out, unsigned char c) {
        switch (c) {
        case '&': out += "&amp;"; return true;
        case '"': out += "&quot;"; return true;
        case '\'': out += "&#39;"; return true;
        case '<': out += "&lt;"; return true;
        case '>': out += "&gt;"; return true;
        default: return false;
        }
    });
}

std::string stringByReplacingOccurrences(std::string_view text,
                                         const std::vector<std::pair<std::string, std::string>>& map) {
    std::string current(text);
    // The order is fixed by the original text, but each key is searched for in the current result,
    // so a later key can match inside a value inserted earlier. With "ab" to "a" and "a" to "x",
    // the text "ab a" becomes "a a" and then "x x".
    for (const auto* pair : keyOrder(text, map)) current = replacingRanges(current, ranges(current, pair->first), pair->second);
    return current;
}

std::string stringByReplacingOccurrences_lazy(
    std::string_view text, const std::vector<std::pair<std::string, std::function<std::string()>>>& map) {
    std::string current(text);
    for (const auto* pair : keyOrder(text, map)) {
        // The occurrences of a key are found before its function runs, and a key without any does
        // not call it.
        const auto found = ranges(current, pair->first);
        for (auto it = found.rbegin(); it != found.rend(); ++it)
            current.replace(it->lower.offset, it->upper.offset - it->lower.offset, pair->second());
    }
    return current;
}

std::string stringByReplacingCharacterFromSet(std::string_view text, const text::CharacterSet& set,
                                              std::string_view with) {
    return replacingRanges(text, rangesOfCharactersIn(text, set), with);
}

// Merging the touching ranges first is the sole difference from the function above: with spaces in
// the set and "_" as replacement, "a  b" gives "a_b" here and "a__b" there.
std::string stringByReplacingContinuousCharacterFromSet(std::string_view text, const text::CharacterSet& set,
                                                        std::string_view with) {
    return replacingRanges(text, mergeAdjacentRanges(rangesOfCharactersIn(text, set)), with);
}

std::string sanetizeFilename(std::string_view text) { return sanetized(text, qmInvalidForFilesystem()); }
std::string sanetizeFilename_weaker(std::string_view text) { return sanetized(text, qmInvalidForFilesystem_weaker()); }

std::string stringByReplacingLastPathComponentWith(std::string_view path, std::string_view component) {
    return text::path::appendingPathComponent(text::path::deletingLastPathComponent(path), component);
}

// A refused extension yields the empty text in place of the whole path, so check for it before
// using the result.
std::string stringByReplacingPathExtension(std::string_view path, std::string_view extension) {
    return text::path::appendingPathExtension(text::path::deletingPathExtension(path), extension).value_or("");
}

std::string stringByAppendingPathComponents(std::string_view path, const std::vector<std::string>& components) {
    std::string out(path);
    for (const auto& c : components) out = text::path::appendingPathComponent(out, c);
    return out;
}

}  // namespace qm
