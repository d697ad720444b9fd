// One emoji as written: its scalar values (selectors and joiners included), its text,
// its normalised identifier and the set of its scalars for filters. Identity is the
// written scalar list, not the identifier.
#pragma once

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/SkinTone.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emojis {

// The distinct scalars of an emoji, sorted, for membership tests without a scan.
class ScalarSet {
public:
    ScalarSet() = default;
    explicit ScalarSet(const UInt32s& values);
    bool contains(std::uint32_t v) const { return std::binary_search(values_.begin(), values_.end(), v); }
    std::size_t size() const { return values_.size(); }
    bool empty() const { return values_.empty(); }
    const UInt32s& members() const { return values_; }
    friend bool operator==(const ScalarSet&, const ScalarSet&) = default;

private:
    UInt32s values_;
};

class Emoji {
public:
    Emoji() = default;
    // init(uint32s:): the text of the list and the normalised identifier.
    explicit Emoji(UInt32s uint32s);
    // init(string:): the text's scalars, the text unchanged.
    explicit Emoji(std::string_view text);
    explicit Emoji(const char* text) : Emoji(std::string_view(text)) {}
    explicit Emoji(const std::string& text) : Emoji(std::string_view(text)) {}
    // init(_:) from an identifier: as init(uint32s:) with its list.
    explicit Emoji(const EmojiIdentifier& eid) : Emoji(eid.uint32s()) {}

    // For callers that hold a normalised list: the identifier is the list unchanged.
    static Emoji knownToBeNormalized(UInt32s uint32s);
    // The integer literal form: a value that is no Unicode scalar becomes U+1F41E.
    static Emoji fromScalarLiteral(std::uint64_t value);

    const UInt32s& uint32s() const { return uint32s_; }
    const std::string& string() const { return string_; }
    const EmojiIdentifier& eid() const { return eid_; }
    void setEid(EmojiIdentifier eid) { eid_ = std::move(eid); }
    const ScalarSet& uint32sSet_filterCacheField() const { return set_; }

    bool isNormalized() const { return uint32s_.size() == eid_.uint32s().size(); }
    std::string hex() const { return scalarsHex(uint32s_); }
    std::string hex_bracketed() const { return scalarsHexBracketed(uint32s_); }
    std::string desc() const { return string_ + " " + hex_bracketed(); }
    std::string description() const { return "Emoji(" + string_ + ", " + hex() + ")"; }
    std::string description_more() const;

    friend bool operator==(const Emoji& a, const Emoji& b) { return a.uint32s_ == b.uint32s_; }
    friend std::strong_ordering operator<=>(const Emoji& a, const Emoji& b) { return a.uint32s_ <=> b.uint32s_; }

    // Skin tones (a modifier is a value in U+1F3FB..U+1F3FF).
    bool containsSkinToneScalar() const;
    std::optional<SkinTone> firstSkinTone() const;
    std::vector<SkinTone> skinTones() const;
    // Every modifier set to the tone. Neutral has no modifier: passing it for an emoji
    // that holds one stops the process.
    Emoji emoji(SkinTone skinToned) const;
    Emoji randomizedSkinTone() const;
    Emoji ifContainsSkinTone_randomizedSkinTone() const;
    std::vector<Emoji> complementaryEmojis_allSkinTonesAndNeutral() const;
    std::vector<Emoji> complementaryEmojis_allSkinTonesWithoutNeutral() const;
    std::vector<Emoji> ifContainsSkinTone_complementaryEmojis_allSkinTonesWithoutNeutral() const;

    nlohmann::json toJson() const;
    // Requires all four keys and stores them as read. Throws the JSON reader's errors.
    static Emoji fromJson(const nlohmann::json& json);

private:
    UInt32s uint32s_;
    std::string string_;
    EmojiIdentifier eid_;
    ScalarSet set_;
};

// The text type's makeEmoji(): Emoji(string:) of the text.
inline Emoji makeEmoji(std::string_view text) { return Emoji(text); }

template <typename Range>
std::vector<std::string> strings(const Range& emojis) {
    std::vector<std::string> out;
    for (const auto& e : emojis) out.push_back(e.string());
    return out;
}

template <typename Range>
std::vector<std::string> descs(const Range& emojis) {
    std::vector<std::string> out;
    for (const auto& e : emojis) out.push_back(e.desc());
    return out;
}

template <typename Range>
std::string joinedEmojiStrings(const Range& emojis, std::string_view separator) {
    std::string out;
    bool first = true;
    for (const auto& e : emojis) {
        if (!first) out += separator;
        first = false;
        out += e.string();
    }
    return out;
}

template <typename Range>
std::string emojisString(const Range& emojis) { return joinedEmojiStrings(emojis, ""); }
template <typename Range>
std::string emojisStringC(const Range& emojis) { return joinedEmojiStrings(emojis, ","); }

}  // namespace emojis

template <>
struct std::hash<emojis::Emoji> {
    std::size_t operator()(const emojis::Emoji& e) const noexcept { return emojis::hashScalars(e.uint32s()); }
};
