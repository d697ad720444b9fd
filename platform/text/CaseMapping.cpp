/*
 * Converts the case of UTF-8 text, with a byte loop for pure ASCII and ICU for the rest. Title
 * casing goes to ICU even for ASCII, since it needs word boundaries. The ICU calls share one
 * wrapper that collects the output and handles errors.
 */
#include "text/CaseMapping.h"

#include "text/Utf8.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>

namespace text {

namespace {

// ICU takes "" as the root locale, so no user setting changes the mappings.
constexpr const char* rootLocale = "";

// A view without a copy: the text has to outlive the piece, and its length has to fit in 32 bits.
icu::StringPiece piece(std::string_view text) {
    return icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size()));
}

// The reserved size is only a first guess, as a mapping can lengthen the text. On an ICU error the
// input comes back unchanged and any partial output is dropped.
template <typename Map>
std::string mapped(std::string_view text, Map&& map) {
    std::string out;
    out.reserve(text.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    map(sink, status);
    return U_SUCCESS(status) ? out : std::string(text);
}

// A break iterator carries a position and a text, so each thread keeps its own. It is null if
// creation failed, in which case ICU supplies one itself.
icu::BreakIterator* wordIterator() {
    thread_local std::unique_ptr<icu::BreakIterator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status)) it.reset();
        return it;
    }();
    return instance.get();
}

}  // namespace

std::string uppercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        // ASCII cases lie 32 apart: 'a' is 97 and 'A' is 65.
        std::transform(out.begin(), out.end(), out.begin(), [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 32) : c; });
        return out;
    }
    return mapped(text, [&](icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToUpper(rootLocale, 0, piece(text), sink, nullptr, status);
    });
}

std::string lowercased(std::string_view text) {
    if (isAscii(text)) {
        std::string out(text);
        std::transform(out.begin(), out.end(), out.begin(), [](char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; });
        return out;
    }
    return mapped(text, [&](icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToLower(rootLocale, 0, piece(text), sink, nullptr, status);
    });
}

// "hELLO wORLD" becomes "Hello World".
std::string capitalized(std::string_view text) {
    icu::BreakIterator* words = wordIterator();
    std::string out = mapped(text, [&](icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8ToTitle(rootLocale, 0, words, piece(text), sink, nullptr, status);
    });
    // The title mapping leaves the iterator on our text; detach it before the bytes go.
    if (words) words->setText(icu::UnicodeString());
    return out;
}

std::string caseFolded(std::string_view text) {
    // For ASCII, folding and lowercasing agree. Beyond it they differ: "ß" folds to "ss", so
    // "Straße" matches "STRASSE".
    if (isAscii(text)) return lowercased(text);
    return mapped(text, [&](icu::ByteSink& sink, UErrorCode& status) {
        icu::CaseMap::utf8Fold(0, piece(text), sink, nullptr, status);
    });
}

}  // namespace text
