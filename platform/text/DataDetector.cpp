#include "text/DataDetector.h"

#include "text/Utf8.h"

#include <algorithm>

namespace ns {

namespace {

bool isAsciiAlnum(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// `prefix` must be in lower case, since only the text is folded, and `at` must not exceed the
// text's size, or the subtraction wraps around.
bool startsWithNoCase(std::u16string_view text, std::size_t at, std::u16string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[at + i]) != prefix[i]) return false;
    return true;
}

// Where a link that starts at `at` ends: before white space and the characters that
// never belong to one, then without trailing punctuation and unbalanced closers.
std::size_t linkEnd(std::u16string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size()) {
        const char16_t c = text[end];
        if (c <= u' ' || c == u'<' || c == u'>' || c == u'"' || c == 0x00A0 || c == 0x2028 || c == 0x2029 || c == 0x3000)
            break;
        ++end;
    }
    for (;;) {
        if (end <= at) return at;
        const char16_t c = text[end - 1];
        if (c == u'.' || c == u',' || c == u';' || c == u':' || c == u'!' || c == u'?' || c == u'\'') {
            --end;
            continue;
        }
        if (c == u')' || c == u']') {
            const char16_t open = c == u')' ? u'(' : u'[';
            const auto body = text.substr(at, end - at);
            if (std::count(body.begin(), body.end(), open) < std::count(body.begin(), body.end(), c)) {
                --end;
                continue;
            }
        }
        return end;
    }
}

bool isEmailLocal(char16_t c) {
    return isAsciiAlnum(c) || c == u'.' || c == u'_' || c == u'%' || c == u'+' || c == u'-';
}

// A domain of labels with at least one dot and a top level of two letters or more;
// the length it takes from `at`, 0 when there is none.
std::size_t domainLength(std::u16string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && (isAsciiAlnum(text[end]) || text[end] == u'-' || text[end] == u'.')) ++end;
    while (end > at && (text[end - 1] == u'.' || text[end - 1] == u'-')) --end;
    const auto domain = text.substr(at, end - at);
    const auto dot = domain.rfind(u'.');
    // In "example.com" the last dot is at 7, which leaves 11 - 7 - 1 = 3 units for the top level;
    // "a.b" leaves one and is refused.
    if (dot == std::u16string_view::npos || dot == 0 || domain.size() - dot - 1 < 2) return 0;
    for (std::size_t i = dot + 1; i < domain.size(); ++i)
        if (!((domain[i] >= u'a' && domain[i] <= u'z') || (domain[i] >= u'A' && domain[i] <= u'Z'))) return 0;
    if (domain.find(u"..") != std::u16string_view::npos) return 0;
    return end - at;
}

}  // namespace

std::optional<DataDetector> DataDetector::make(std::uint64_t types, std::string* error) {
    // A mask that joins link with another type is refused as well, not narrowed to links.
    if (types == 0 || (types & ~TextCheckingType::link) != 0) {
        if (error) *error = "Only links can be detected";
        return std::nullopt;
    }
    return DataDetector();
}

std::vector<TextCheckingResult> DataDetector::matches(std::string_view utf8, long location, long length) const {
    const std::u16string all = text::utf16(utf8);
    const std::size_t from = std::size_t(std::clamp<long>(location, 0, long(all.size())));
    const std::size_t to = std::size_t(std::clamp<long>(location + std::max<long>(length, 0), long(from), long(all.size())));
    // Cut at the end of the range but not at its start, so indexes remain positions in the whole
    // text and no link runs past the range.
    const std::u16string_view text = std::u16string_view(all).substr(0, to);
    std::vector<TextCheckingResult> out;
    auto add = [&](std::size_t at, std::size_t end, const std::string& urlText) {
        if (auto url = URL::from(urlText)) out.push_back({TextCheckingType::link, long(at), long(end - at), std::move(url)});
    };
    std::size_t i = from;
    while (i < text.size()) {
        // The start of the range counts as a boundary even in the middle of a word.
        const bool boundary = i == from || !isAsciiAlnum(text[i - 1]);
        if (!boundary) {
            ++i;
            continue;
        }
        std::size_t end = 0;
        std::string prefix;
        if (startsWithNoCase(text, i, u"https://") || startsWithNoCase(text, i, u"http://")) {
            end = linkEnd(text, i);
            const std::size_t schemeEnd = text.find(u"//", i) + 2;
            if (end <= schemeEnd) end = 0;
        } else if (startsWithNoCase(text, i, u"mailto:")) {
            end = linkEnd(text, i);
            if (end <= i + 7 || text.substr(i, end - i).find(u'@') == std::u16string_view::npos) end = 0;
        } else if (startsWithNoCase(text, i, u"www.")) {
            const std::size_t d = domainLength(text, i);
            if (d > 4) {
                end = std::max(linkEnd(text, i), i + d);
                prefix = "http://";
            }
        } else if (isEmailLocal(text[i]) && text[i] != u'.') {
            std::size_t at = i;
            while (at < text.size() && isEmailLocal(text[at])) ++at;
            if (at < text.size() && text[at] == u'@') {
                if (const std::size_t d = domainLength(text, at + 1)) {
                    end = at + 1 + d;
                    prefix = "mailto:";
                }
            }
        }
        if (end > i) {
            // The local `text` does not hide the namespace here, because a name before `::` is
            // looked up among namespaces, types and templates only.
            add(i, end, prefix + text::fromUtf16(text.substr(i, end - i)));
            // The span is passed over even when URL::from turned it down, so no shorter link
            // inside it is tried.
            i = end;
            continue;
        }
        ++i;
    }
    return out;
}

}  // namespace ns
