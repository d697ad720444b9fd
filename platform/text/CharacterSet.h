// Stands in for Foundation's CharacterSet: an immutable set of Unicode scalars with the
// platform's fixed sets (white space, newlines, letters, digits, punctuation, ...) and
// sets built from the scalars of a text. Membership is per scalar; the fixed sets are
// made once from ICU's property data and shared. Stored as sorted scalar ranges with an
// ASCII bitmap in front.
// Not covered: bitmap representations, mutation in place, planes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "text/Utf8.h"

namespace text {

class CharacterSet {
public:
    // The empty set.
    CharacterSet() = default;
    // Every scalar of the text.
    static CharacterSet fromCharacters(std::string_view characters);
    // The closed range of scalars lower...upper.
    static CharacterSet fromRange(Scalar lower, Scalar upper);
    // An ICU UnicodeSet pattern such as "[[:Zs:]\\u0009]"; the empty set when it is malformed.
    static CharacterSet fromPattern(std::string_view pattern);

    // Unicode general category Zs and U+0009.
    static const CharacterSet& whitespaces();
    // U+000A to U+000D, U+0085, U+2028 and U+2029.
    static const CharacterSet& newlines();
    // General categories Z*, U+0009 to U+000D and U+0085.
    static const CharacterSet& whitespacesAndNewlines();
    // General categories L* and M*.
    static const CharacterSet& letters();
    static const CharacterSet& lowercaseLetters();    // Ll
    static const CharacterSet& uppercaseLetters();    // Lu and Lt
    static const CharacterSet& capitalizedLetters();  // Lt
    static const CharacterSet& nonBaseCharacters();   // M*
    static const CharacterSet& decimalDigits();       // Nd
    static const CharacterSet& alphanumerics();       // L*, M* and N*
    static const CharacterSet& punctuationCharacters();  // P*
    static const CharacterSet& symbols();             // S*
    static const CharacterSet& controlCharacters();   // Cc and Cf
    static const CharacterSet& illegalCharacters();   // unassigned code points (Cn)

    bool contains(Scalar scalar) const;
    bool isEmpty() const { return ranges_.empty(); }

    CharacterSet inverted() const;
    CharacterSet unioned(const CharacterSet& other) const;
    CharacterSet intersected(const CharacterSet& other) const;
    CharacterSet subtracting(const CharacterSet& other) const;

    // Inclusive scalar ranges, ascending and disjoint.
    const std::vector<std::pair<Scalar, Scalar>>& ranges() const { return ranges_; }

    friend bool operator==(const CharacterSet& a, const CharacterSet& b) { return a.ranges_ == b.ranges_; }

private:
    explicit CharacterSet(std::vector<std::pair<Scalar, Scalar>> ranges);
    void buildAscii();

    std::vector<std::pair<Scalar, Scalar>> ranges_;
    std::array<std::uint64_t, 2> ascii_{};
};

}  // namespace text
