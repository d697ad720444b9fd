// The identity of an emoji everywhere in the library: its list of Unicode scalar values.
// The identifier's own constructors never normalise; `Emoji` derives the normalised one.
#pragma once

#include <nlohmann/json.hpp>

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {

using UInt32s = std::vector<std::uint32_t>;

// Tests on one scalar value shared by the whole library.
namespace UInt32Predicate {
constexpr bool isSkinTone(std::uint32_t v) { return v >= 0x1F3FB && v <= 0x1F3FF; }
constexpr bool isNotSkinTone(std::uint32_t v) { return !isSkinTone(v); }
constexpr bool isRegionalIndicator(std::uint32_t v) { return v >= 0x1F1E6 && v <= 0x1F1FF; }
}  // namespace UInt32Predicate

// U+FE0E, U+FE0F and U+200D: the scalars normalisation removes.
constexpr bool isBannedScalar(std::uint32_t v) { return v == 0xFE0E || v == 0xFE0F || v == 0x200D; }

UInt32s normalize(const UInt32s& values);
bool isNormalized(const UInt32s& values);
bool anyBanned(const UInt32s& values);
UInt32s removeSkinTones(const UInt32s& values);

// Text forms of any scalar list.
std::string scalarsString(const UInt32s& values);        // U+1F41E for non-scalars
std::string scalarsHex(const UInt32s& values);           // 1f600-fe0f
std::string scalarsHexBracketed(const UInt32s& values);  // [1F600 FE0F]

class EmojiIdentifier {
public:
    EmojiIdentifier() = default;
    explicit EmojiIdentifier(UInt32s uint32s)
        : uint32s_(uint32s.empty() ? nullptr : std::make_shared<const UInt32s>(std::move(uint32s))) {}

    // The scalar values of the text, unchanged (selectors, joiners and modifiers stay).
    static EmojiIdentifier fromString(std::string_view text);
    // Absent for an invalid text. A valid text of values that are no scalars ("110000",
    // "d800") yields an empty identifier, which names no emoji: check `isEmpty()`.
    static std::optional<EmojiIdentifier> fromHexString(std::string_view text);

    // The bouquet, drawn when an image source lacks the emoji it was asked for.
    static const EmojiIdentifier& goodFallback();

    const UInt32s& uint32s() const { return uint32s_ ? *uint32s_ : noScalars(); }
    bool isEmpty() const { return uint32s().empty(); }

    std::string string() const { return scalarsString(uint32s()); }
    std::string hex() const { return scalarsHex(uint32s()); }
    std::string filename() const { return hex(); }
    std::string hex_bracketed() const { return scalarsHexBracketed(uint32s()); }
    std::string description() const { return "EID" + hex_bracketed(); }
    std::string desc() const { return string() + " " + hex_bracketed(); }

    friend bool operator==(const EmojiIdentifier& a, const EmojiIdentifier& b) {
        return a.uint32s_ == b.uint32s_ || a.uint32s() == b.uint32s();
    }
    friend std::strong_ordering operator<=>(const EmojiIdentifier& a, const EmojiIdentifier& b) {
        return a.uint32s() <=> b.uint32s();
    }

    nlohmann::json toJson() const;
    // Requires "uint32s"; stores the array unchanged. Throws the JSON reader's errors.
    static EmojiIdentifier fromJson(const nlohmann::json& json);

private:
    static const UInt32s& noScalars();

    // The scalars never change once made, so copies share them: copying an identifier
    // (into a board cell, out of a sack) takes nothing from the heap, which keeps the
    // modes' frames free of allocations.
    std::shared_ptr<const UInt32s> uint32s_;
};

// A scalar list kept exactly as it was found (image files whose names are not normalised).
class UInt32sStruct {
public:
    UInt32sStruct() = default;
    explicit UInt32sStruct(UInt32s uint32s) : uint32s_(std::move(uint32s)) {}
    static UInt32sStruct fromString(std::string_view text);
    static std::optional<UInt32sStruct> fromHex(std::string_view text);

    const UInt32s& uint32s() const { return uint32s_; }
    std::string string() const { return scalarsString(uint32s_); }
    std::string hex() const { return scalarsHex(uint32s_); }
    std::string hex_bracketed() const { return scalarsHexBracketed(uint32s_); }
    std::string description() const { return "EID" + hex_bracketed(); }
    std::string desc() const { return string() + " " + hex_bracketed(); }

    friend bool operator==(const UInt32sStruct&, const UInt32sStruct&) = default;

    nlohmann::json toJson() const;
    static UInt32sStruct fromJson(const nlohmann::json& json);

private:
    UInt32s uint32s_;
};

std::size_t hashScalars(const UInt32s& values);

// The `string` of each element, joined by ", ".
template <typename Range>
std::string emojisStringCS(const Range& items) {
    std::string out;
    bool first = true;
    for (const auto& item : items) {
        if (!first) out += ", ";
        first = false;
        out += item.string();
    }
    return out;
}

}  // namespace emojis

template <>
struct std::hash<emojis::EmojiIdentifier> {
    std::size_t operator()(const emojis::EmojiIdentifier& e) const noexcept { return emojis::hashScalars(e.uint32s()); }
};
template <>
struct std::hash<emojis::UInt32sStruct> {
    std::size_t operator()(const emojis::UInt32sStruct& e) const noexcept { return emojis::hashScalars(e.uint32s()); }
};
