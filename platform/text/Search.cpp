#include "text/Search.h"

#include "text/CaseMapping.h"
#include "text/Characters.h"
#include "text/Normalization.h"
#include "text/Utf8.h"

#include <algorithm>
#include <string>

#include <unicode/uchar.h>

namespace text {

namespace {

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

// One search over a fixed range; the character boundaries are found once and reused
// by every match that findAllText asks for.
class Matcher {
public:
    Matcher(std::string_view text, std::string_view needle, SearchOptions options, std::optional<ByteRange> within)
        : text_(text), options_(options) {
        lower_ = std::min(within ? within->lower : 0, text.size());
        upper_ = std::clamp(within ? within->upper : text.size(), lower_, text.size());
        const std::string_view slice = text.substr(lower_, upper_ - lower_);
        literal_ = has(options, SearchOptions::literal);
        caseInsensitive_ = has(options, SearchOptions::caseInsensitive);
        if (literal_) {
            needle_ = std::string(needle);
            mode_ = caseInsensitive_ ? Mode::scalarsFolded : Mode::bytes;
        } else if (!caseInsensitive_ && isNfc(slice)) {
            needle_ = nfc(needle);
            mode_ = Mode::alignedBytes;
        } else if (caseInsensitive_ && isAscii(slice) && isAscii(needle)) {
            needle_ = std::string(needle);
            mode_ = Mode::alignedAsciiFolded;
        } else {
            needle_ = key(needle);
            mode_ = Mode::characters;
        }
        if (mode_ != Mode::bytes && mode_ != Mode::scalarsFolded) {
            bounds_ = characterBoundaries(slice);
            for (auto& b : bounds_) b += lower_;
        }
    }

    // The first match that starts at or after `from` (forward), or the last match.
    std::optional<ByteRange> find(std::size_t from) const {
        if (needle_.empty() || from > upper_) return std::nullopt;
        const bool backwards = has(options_, SearchOptions::backwards);
        const bool anchored = has(options_, SearchOptions::anchored);
        switch (mode_) {
            case Mode::bytes:
            case Mode::alignedBytes:
            case Mode::alignedAsciiFolded: return findBytes(from, backwards, anchored);
            case Mode::scalarsFolded: return findFoldedScalars(from, backwards, anchored);
            case Mode::characters: return findCharacters(from, backwards, anchored);
        }
        return std::nullopt;
    }

    std::size_t upper() const { return upper_; }
    std::size_t lower() const { return lower_; }

private:
    enum class Mode { bytes, alignedBytes, alignedAsciiFolded, scalarsFolded, characters };

    // Canonical (and, when asked, caseless) form of a run of characters.
    std::string key(std::string_view run) const { return caseInsensitive_ ? nfc(caseFolded(nfd(run))) : nfc(run); }

    bool isBoundary(std::size_t at) const { return std::binary_search(bounds_.begin(), bounds_.end(), at); }

    bool bytesMatchAt(std::size_t at) const {
        if (at + needle_.size() > upper_) return false;
        if (mode_ == Mode::alignedAsciiFolded) {
            for (std::size_t i = 0; i < needle_.size(); ++i)
                if (asciiLower(text_[at + i]) != asciiLower(needle_[i])) return false;
        } else if (text_.compare(at, needle_.size(), needle_) != 0) {
            return false;
        }
        if (mode_ == Mode::bytes) return true;
        return isBoundary(at) && isBoundary(at + needle_.size());
    }

    std::optional<ByteRange> findBytes(std::size_t from, bool backwards, bool anchored) const {
        const std::size_t n = needle_.size();
        if (upper_ - from < n) return std::nullopt;
        if (anchored) {
            const std::size_t at = backwards ? upper_ - n : from;
            if (bytesMatchAt(at)) return ByteRange{at, at + n};
            return std::nullopt;
        }
        if (backwards) {
            for (std::size_t at = upper_ - n + 1; at-- > from;)
                if (bytesMatchAt(at)) return ByteRange{at, at + n};
            return std::nullopt;
        }
        for (std::size_t at = from; at + n <= upper_; ++at) {
            if (mode_ != Mode::alignedAsciiFolded) {
                const std::size_t found = text_.substr(0, upper_).find(needle_, at);
                if (found == std::string_view::npos) return std::nullopt;
                at = found;
            }
            if (bytesMatchAt(at)) return ByteRange{at, at + n};
        }
        return std::nullopt;
    }

    // Scalar-by-scalar comparison under simple case folding.
    std::optional<std::size_t> foldedMatchEnd(std::size_t at) const {
        std::size_t i = at, j = 0;
        while (j < needle_.size()) {
            if (i >= upper_) return std::nullopt;
            const Scalar a = nextScalar(text_, i);
            const Scalar b = nextScalar(needle_, j);
            if (u_foldCase(static_cast<UChar32>(a), U_FOLD_CASE_DEFAULT) != u_foldCase(static_cast<UChar32>(b), U_FOLD_CASE_DEFAULT))
                return std::nullopt;
        }
        if (i > upper_) return std::nullopt;
        return i;
    }

    std::optional<ByteRange> findFoldedScalars(std::size_t from, bool backwards, bool anchored) const {
        std::vector<std::size_t> starts;
        for (std::size_t at = from; at < upper_;) {
            starts.push_back(at);
            nextScalar(text_, at);
        }
        auto tryAt = [&](std::size_t at) -> std::optional<ByteRange> {
            if (auto end = foldedMatchEnd(at); end && (!anchored || !backwards || *end == upper_)) return ByteRange{at, *end};
            return std::nullopt;
        };
        if (backwards) {
            for (auto it = starts.rbegin(); it != starts.rend(); ++it)
                if (auto r = tryAt(*it)) return r;
            return std::nullopt;
        }
        for (std::size_t at : starts) {
            if (auto r = tryAt(at)) return r;
            if (anchored) break;
        }
        return std::nullopt;
    }

    // Grows a run of whole characters from a start until its key equals the needle's
    // key or grows past it.
    std::optional<std::size_t> characterMatchEnd(std::size_t startIndex) const {
        for (std::size_t j = startIndex + 1; j < bounds_.size(); ++j) {
            const std::string runKey = key(text_.substr(bounds_[startIndex], bounds_[j] - bounds_[startIndex]));
            if (runKey == needle_) return bounds_[j];
            if (runKey.size() > needle_.size()) break;
        }
        return std::nullopt;
    }

    std::optional<ByteRange> findCharacters(std::size_t from, bool backwards, bool anchored) const {
        const auto first = std::lower_bound(bounds_.begin(), bounds_.end(), from);
        const std::size_t firstIndex = static_cast<std::size_t>(first - bounds_.begin());
        if (firstIndex + 1 >= bounds_.size()) return std::nullopt;
        if (backwards) {
            for (std::size_t i = bounds_.size() - 1; i-- > firstIndex;) {
                if (auto end = characterMatchEnd(i); end && (!anchored || *end == upper_)) return ByteRange{bounds_[i], *end};
            }
            return std::nullopt;
        }
        for (std::size_t i = firstIndex; i + 1 < bounds_.size(); ++i) {
            if (auto end = characterMatchEnd(i)) return ByteRange{bounds_[i], *end};
            if (anchored) break;
        }
        return std::nullopt;
    }

    std::string_view text_;
    SearchOptions options_;
    std::size_t lower_ = 0;
    std::size_t upper_ = 0;
    bool literal_ = false;
    bool caseInsensitive_ = false;
    Mode mode_ = Mode::bytes;
    std::string needle_;
    std::vector<std::size_t> bounds_;
};

}  // namespace

std::optional<ByteRange> findText(std::string_view text, std::string_view needle, SearchOptions options,
                                  std::optional<ByteRange> within) {
    if (needle.empty()) return std::nullopt;
    Matcher matcher(text, needle, options, within);
    return matcher.find(matcher.lower());
}

std::vector<ByteRange> findAllText(std::string_view text, std::string_view needle, SearchOptions options,
                                   std::optional<ByteRange> within) {
    std::vector<ByteRange> out;
    if (needle.empty()) return out;
    Matcher matcher(text, needle, options, within);
    // A backwards search finds the last match; nothing can follow it in the range.
    for (std::size_t from = matcher.lower(); from <= matcher.upper();) {
        const auto found = matcher.find(from);
        if (!found) break;
        out.push_back(*found);
        if (has(options, SearchOptions::backwards)) break;
        from = found->upper;
    }
    return out;
}

}  // namespace text

namespace text {

namespace {

std::string withoutMarks(std::string_view text) {
    const std::string decomposed = nfd(text);
    std::u32string kept;
    for (const Scalar s : scalars(decomposed)) {
        const auto category = U_GET_GC_MASK(static_cast<UChar32>(s));
        if ((category & U_GC_M_MASK) == 0) kept.push_back(s);
    }
    return nfc(stringFromScalars(kept));
}

}  // namespace

bool containsText(std::string_view text, std::string_view needle, bool ignoreCase, bool ignoreDiacritics) {
    if (needle.empty()) return true;
    const SearchOptions options = ignoreCase ? SearchOptions::caseInsensitive : SearchOptions::none;
    if (!ignoreDiacritics) return findText(text, needle, options).has_value();
    return findText(withoutMarks(text), withoutMarks(needle), options).has_value();
}

}  // namespace text
