/*
 * Compares, hashes and matches texts by canonical equivalence, so that "é" as one scalar equals
 * "e" with a combining accent. isNfc() is the gate: texts already in NFC are used as they are, and
 * others are first normalized into a copy. Without ICU's normalizer isNfc() answers true, and
 * comparisons and hashes work on the bytes as given.
 */
#include "text/Normalization.h"

#include "text/Characters.h"
#include "text/Utf8.h"

#include <functional>

#include <unicode/bytestream.h>
#include <unicode/normalizer2.h>

namespace text {

namespace {

const icu::Normalizer2* nfcInstance() {
    UErrorCode status = U_ZERO_ERROR;
    // The instance belongs to ICU and must not be deleted.
    const icu::Normalizer2* n = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

const icu::Normalizer2* nfdInstance() {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? n : nullptr;
}

std::string normalize(const icu::Normalizer2* normalizer, std::string_view text) {
    // ASCII text is the same in NFC and NFD.
    if (!normalizer || isAscii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    normalizer->normalizeUTF8(0, icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())), sink, nullptr, status);
    return U_SUCCESS(status) ? out : std::string(text);
}

}  // namespace

std::string nfc(std::string_view text) { return isNfc(text) ? std::string(text) : normalize(nfcInstance(), text); }

std::string nfd(std::string_view text) { return normalize(nfdInstance(), text); }

bool isNfc(std::string_view text) {
    if (isAscii(text)) return true;
    const icu::Normalizer2* n = nfcInstance();
    if (!n) return true;
    UErrorCode status = U_ZERO_ERROR;
    const bool result = n->isNormalizedUTF8(icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())), status);
    return U_SUCCESS(status) && result;
}

bool canonicallyEqual(std::string_view a, std::string_view b) {
    if (a == b) return true;
    // Equivalent texts share one NFC form, so two NFC texts with different bytes cannot be equal.
    if (isNfc(a) && isNfc(b)) return false;
    return nfc(a) == nfc(b);
}

int canonicalCompare(std::string_view a, std::string_view b) {
    if (a == b) return 0;
    // UTF-8 byte order is scalar-value order, so the NFC bytes compare as the platform does.
    if (isNfc(a) && isNfc(b)) return a.compare(b) < 0 ? -1 : 1;
    const int r = nfc(a).compare(nfc(b));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

std::size_t canonicalHash(std::string_view text) {
    if (isNfc(text)) return std::hash<std::string_view>{}(text);
    // The standard gives a string and a string_view of the same content the same hash, so
    // equivalent texts hash alike on both paths.
    return std::hash<std::string>{}(nfc(text));
}

bool hasPrefix(std::string_view text, std::string_view prefix) {
    if (prefix.empty()) return true;
    if (isAscii(prefix) && isAscii(text)) return text.starts_with(prefix);
    // Taking whole characters keeps "e" from being a prefix of "e" plus U+0301, whose first
    // character is both scalars.
    const auto end = byteOffset(text, characterCount(prefix));
    return end && canonicallyEqual(text.substr(0, *end), prefix);
}

bool hasSuffix(std::string_view text, std::string_view suffix) {
    if (suffix.empty()) return true;
    if (isAscii(suffix) && isAscii(text)) return text.ends_with(suffix);
    const std::size_t k = characterCount(suffix);
    const auto bounds = characterBoundaries(text);
    // Also keeps the index below from wrapping around.
    if (bounds.size() - 1 < k) return false;
    // Five characters give six bounds; with k = 2 the index is 3, the start of the fourth
    // character.
    return canonicallyEqual(text.substr(bounds[bounds.size() - 1 - k]), suffix);
}

}  // namespace text
