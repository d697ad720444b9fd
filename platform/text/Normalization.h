// Stands in for the platform string's equality, hashing and ordering, which follow
// canonical equivalence: "é" as one scalar equals "e" plus a combining acute. Texts are
// compared through their NFC forms (ICU's Normalizer2); texts already in NFC, which is
// nearly all of them, are compared byte by byte without a copy. Ordering is that of the
// NFC forms' scalar values, as the platform orders strings.
// Not covered: compatibility (NFKC) folding, localized collation.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

std::string nfc(std::string_view text);
std::string nfd(std::string_view text);
bool isNfc(std::string_view text);

bool canonicallyEqual(std::string_view a, std::string_view b);
// Negative, zero or positive, as a orders before, with or after b.
int canonicalCompare(std::string_view a, std::string_view b);
// Equal for canonically equal texts, in every run.
std::size_t canonicalHash(std::string_view text);

// Character-wise prefix and suffix tests: "e" is no prefix of "e" plus a combining acute.
bool hasPrefix(std::string_view text, std::string_view prefix);
bool hasSuffix(std::string_view text, std::string_view suffix);

// Function objects for the standard containers.
struct CanonicalHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return canonicalHash(text); }
};
struct CanonicalEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return canonicallyEqual(a, b); }
};
struct CanonicalLess {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return canonicalCompare(a, b) < 0; }
};

}  // namespace text
