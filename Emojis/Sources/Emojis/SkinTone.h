// The six skin tones: neutral (written without modifier) and the five Fitzpatrick
// modifiers U+1F3FB to U+1F3FF.
#pragma once

#include "coregraphics/Color.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {

class Emoji;

class SkinTone {
public:
    enum class Case : std::uint8_t { neutral, type12, type3, type4, type5, type6 };

    constexpr SkinTone(Case c) : case_(c) {}

    static const SkinTone neutral, type12, type3, type4, type5, type6;
    // The modifier tones by colour.
    static const SkinTone light, mediumLight, medium, mediumDark, dark;

    constexpr Case value() const { return case_; }
    constexpr int index() const { return int(case_); }

    // The modifier scalar; absent for neutral.
    std::optional<std::uint32_t> uint32() const;
    std::string_view code() const;               // "Neutral", "Type-1-2", "Type-3" ...
    std::string_view unicodeNameSuffix() const;  // "", "LIGHT SKIN TONE" ...
    std::string_view unicodeNameShort() const;   // "Neutral", "Light", "MediumLight" ...
    Emoji skinToneEmoji() const;                 // U+1F7E8 for neutral, else the modifier alone
    // The tone's colour: the table's red, green and blue bytes over 255, alpha 1.
    cg::Color color() const;
    // The case as written in type-qualified form, such as "Emojis.SkinTone.neutral".
    std::string qualifiedName() const;
    std::string_view caseName() const;

    static std::optional<SkinTone> from(std::uint32_t modifier);
    static std::optional<SkinTone> fromCode(std::string_view code);

    static std::span<const SkinTone> allCases();
    static std::span<const SkinTone> allCases_withoutNeutral();

    friend constexpr bool operator==(SkinTone, SkinTone) = default;

private:
    Case case_;
};

inline constexpr SkinTone SkinTone::neutral{Case::neutral};
inline constexpr SkinTone SkinTone::type12{Case::type12};
inline constexpr SkinTone SkinTone::type3{Case::type3};
inline constexpr SkinTone SkinTone::type4{Case::type4};
inline constexpr SkinTone SkinTone::type5{Case::type5};
inline constexpr SkinTone SkinTone::type6{Case::type6};
inline constexpr SkinTone SkinTone::light{Case::type12};
inline constexpr SkinTone SkinTone::mediumLight{Case::type3};
inline constexpr SkinTone SkinTone::medium{Case::type4};
inline constexpr SkinTone SkinTone::mediumDark{Case::type5};
inline constexpr SkinTone SkinTone::dark{Case::type6};

// A short name of a sequence of tones: "", " - Light", " - Light-Dark" ...
std::string skinToneName(std::span<const SkinTone> tones);

}  // namespace emojis

template <>
struct std::hash<emojis::SkinTone> {
    std::size_t operator()(emojis::SkinTone t) const noexcept { return std::size_t(t.index()); }
};
