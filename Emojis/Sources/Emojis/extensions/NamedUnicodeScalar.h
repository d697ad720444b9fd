// Names for the scalars that build emoji sequences: joiners and selectors, skin-tone
// modifiers, hair components, gender signs and the people of family and couple sequences.
#pragma once

#include <cstdint>
#include <string>

namespace emojis {

namespace UnicodeScalar {
// Glues the parts of a sequence into one emoji: 1F469 200D 1F467 is a woman with a girl.
inline constexpr char32_t zeroWidthJoiner = 0x200D;
// Closes a keycap sequence, as in 31 FE0F 20E3 for the key 1.
inline constexpr char32_t combiningEnclosingKeycap = 0x20E3;
// Each selector follows the scalar it acts on and asks for its text or emoji look; 2764 FE0F is
// the red heart.
inline constexpr char32_t textVariationSelector = 0xFE0E;
inline constexpr char32_t emojiVariationSelector = 0xFE0F;
// The five tones are consecutive, 1F3FB to 1F3FF, from light to dark, and stand right after the
// scalar they colour.
inline constexpr char32_t skinToneLight = 0x1F3FB;
inline constexpr char32_t skinToneMediumLight = 0x1F3FC;
inline constexpr char32_t skinToneMedium = 0x1F3FD;
inline constexpr char32_t skinToneMediumDark = 0x1F3FE;
inline constexpr char32_t skinToneDark = 0x1F3FF;
// Hair follows a person through a joiner: 1F469 200D 1F9B0 is a woman with red hair.
inline constexpr char32_t hairRed = 0x1F9B0;
inline constexpr char32_t hairCurly = 0x1F9B1;
inline constexpr char32_t hairBold = 0x1F9B2;
inline constexpr char32_t hairWhite = 0x1F9B3;
inline constexpr char32_t genderFemale = 0x2640;
inline constexpr char32_t genderMale = 0x2642;
inline constexpr char32_t transgender = 0x26A7;
inline constexpr char32_t personBoy = 0x1F466;
inline constexpr char32_t personGirl = 0x1F467;
inline constexpr char32_t personMan = 0x1F468;
inline constexpr char32_t personWoman = 0x1F469;
inline constexpr char32_t personAdult = 0x1F9D1;
// This and the next two are constants only; NamedUnicodeScalar has no record for them.
inline constexpr char32_t heart = 0x2764;
inline constexpr char32_t kiss = 0x1F48B;
inline constexpr char32_t handshake = 0x1F91D;
}  // namespace UnicodeScalar

// Pairs a scalar with a name for messages and listings. The name is whatever the constructor is
// given; only the value is checked.
class NamedUnicodeScalar {
public:
    // The value must be a Unicode scalar; anything else stops the process.
    NamedUnicodeScalar(std::uint32_t value, std::string name);

    const std::string& name() const { return name_; }
    char32_t value() const { return value_; }
    // NamedUnicodeScalar("zeroWidthJoiner", 200d)
    std::string description() const;

    // These functions return a reference to one static record each, so repeated calls give the
    // same object and the caller owns nothing.
    static const NamedUnicodeScalar& zeroWidthJoiner();
    static const NamedUnicodeScalar& combiningEnclosingKeycap();
    static const NamedUnicodeScalar& textVariationSelector();
    static const NamedUnicodeScalar& emojiVariationSelector();
    static const NamedUnicodeScalar& skinToneLight();
    static const NamedUnicodeScalar& skinToneMediumLight();
    static const NamedUnicodeScalar& skinToneMedium();
    static const NamedUnicodeScalar& skinToneMediumDark();
    static const NamedUnicodeScalar& skinToneDark();
    static const NamedUnicodeScalar& hairRed();
    static const NamedUnicodeScalar& hairCurly();
    static const NamedUnicodeScalar& hairBold();
    static const NamedUnicodeScalar& hairWhite();
    static const NamedUnicodeScalar& genderFemale();
    static const NamedUnicodeScalar& genderMale();
    static const NamedUnicodeScalar& transgender();
    static const NamedUnicodeScalar& personBoy();
    static const NamedUnicodeScalar& personGirl();
    static const NamedUnicodeScalar& personMan();
    static const NamedUnicodeScalar& personWoman();
    static const NamedUnicodeScalar& personAdult();

private:
    std::string name_;
    // Stays a valid scalar, since the constructor checks it and no member changes it.
    char32_t value_;
};

}  // namespace emojis
