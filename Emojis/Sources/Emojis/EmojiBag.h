// Emoji bags: named lists of emoji that the modes draw from, read one per JSON file.
// The record `EmojiBagDto` is the file's content; `EmojiBag` is the bag in use, with
// its skin-tone handling applied once when it is built.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiUtilizer.h"

#include <nlohmann/json.hpp>

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace emojis {

// A bag's code, kept apart from drama codes and plain texts. Codes beginning with "_"
// name private bags, which the user never sees.
class EmojiBagCode {
public:
    EmojiBagCode() = default;
    explicit EmojiBagCode(std::string value) : value_(std::move(value)) {}

    const std::string& value() const { return value_; }
    std::string description() const { return value_; }
    bool isPrivate() const { return !value_.empty() && value_.front() == '_'; }

    // The text's equality and order (canonical, as the platform's strings compare).
    friend bool operator==(const EmojiBagCode& a, const EmojiBagCode& b);
    friend std::strong_ordering operator<=>(const EmojiBagCode& a, const EmojiBagCode& b);

private:
    std::string value_;
};

// What a bag does with the skin-tone modifiers of its emoji. The first case is spelled
// `nune`; its raw value, the JSON form, is "none".
enum class EmojiBagSkinToneHandling { nune, randomize, expand };

std::string rawValue(EmojiBagSkinToneHandling handling);
std::string caseName(EmojiBagSkinToneHandling handling);
std::optional<EmojiBagSkinToneHandling> emojiBagSkinToneHandlingFrom(std::string_view rawValue);

// The bag as its file holds it. Equal records have equal codes.
class EmojiBagDto {
public:
    EmojiBagDto(EmojiBagCode code, std::vector<Emoji> emojis, std::optional<std::vector<Emoji>> previewEmojis,
                EmojiBagSkinToneHandling skinToneHandling, bool ordered);

    const EmojiBagCode& code() const { return code_; }
    const std::vector<Emoji>& emojis() const { return emojis_; }
    bool ordered() const { return ordered_; }
    EmojiBagSkinToneHandling skinToneHandling() const { return skinToneHandling_; }
    const std::optional<std::vector<Emoji>>& previewEmojis() const { return previewEmojis_; }

    // Throws ns::DecodingError when "code" or "emojis" is missing, a value has the wrong
    // JSON type, or the handling is none of the three.
    static EmojiBagDto fromJson(const nlohmann::json& json);
    nlohmann::json toJson() const;

    // "EmojiBagDto(code:animals, emojis:🐶,🐱)"
    std::string description() const;

    friend bool operator==(const EmojiBagDto& a, const EmojiBagDto& b) { return a.code_ == b.code_; }

private:
    EmojiBagCode code_;
    std::vector<Emoji> emojis_;
    bool ordered_;
    EmojiBagSkinToneHandling skinToneHandling_;
    std::optional<std::vector<Emoji>> previewEmojis_;
};

class EmojiBag : public EmojiUtilizer {
public:
    // Applies the handling: `randomize` draws the tones here, once for the bag's life.
    EmojiBag(EmojiBagCode code, const std::vector<Emoji>& emojis, std::optional<std::vector<Emoji>> previewEmojis,
             EmojiBagSkinToneHandling skinToneHandling, bool ordered);

    const EmojiBagCode& code() const { return code_; }
    const std::unordered_set<Emoji>& rawUnskintonized() const { return rawUnskintonized_; }
    const std::vector<Emoji>& emojis() const { return emojis_; }
    // Never an empty list: an empty one is stored as absent.
    const std::optional<std::vector<Emoji>>& previewEmojis() const { return previewEmojis_; }
    bool ordered() const { return ordered_; }
    EmojiBagSkinToneHandling skinToneHandling() const { return skinToneHandling_; }

    // "Bag animals"
    std::string info() const { return "Bag " + code_.value(); }

    // At most maxCount emoji to show for the bag, taken in order from the preview list
    // (or the emojis) and passing the test; toned ones get fresh tones unless the bag
    // keeps its tones.
    std::vector<Emoji> evaluatePreviewEmojis(std::int64_t maxCount,
                                             const std::function<bool(const EmojiIdentifier&)>& isAllowed) const;

    std::string description() const;
    std::string desc() const;
    std::string desc_verbose() const;

    bool utilizer_doesSkintonize() const override { return skinToneHandling_ != EmojiBagSkinToneHandling::nune; }
    EmojiSet utilizer_gatherAll_rawUnskintonized() const override { return rawUnskintonized_; }

    friend bool operator==(const EmojiBag& a, const EmojiBag& b) { return a.code_ == b.code_; }
    friend std::strong_ordering operator<=>(const EmojiBag& a, const EmojiBag& b) { return a.code_ <=> b.code_; }

private:
    EmojiBagCode code_;
    std::unordered_set<Emoji> rawUnskintonized_;
    std::vector<Emoji> emojis_;
    std::optional<std::vector<Emoji>> previewEmojis_;
    bool ordered_;
    EmojiBagSkinToneHandling skinToneHandling_;
};

}  // namespace emojis

template <>
struct std::hash<emojis::EmojiBagCode> {
    std::size_t operator()(const emojis::EmojiBagCode& c) const noexcept;
};
template <>
struct std::hash<emojis::EmojiBagDto> {
    std::size_t operator()(const emojis::EmojiBagDto& d) const noexcept { return std::hash<emojis::EmojiBagCode>{}(d.code()); }
};
template <>
struct std::hash<emojis::EmojiBag> {
    std::size_t operator()(const emojis::EmojiBag& b) const noexcept { return std::hash<emojis::EmojiBagCode>{}(b.code()); }
};
