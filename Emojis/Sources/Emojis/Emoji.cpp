/*
 * Builds emojis from scalars, text or stored JSON and derives skin-tone variants from them. The
 * public constructors compute text, identifier and scalar set from one input, and the variants go
 * through them again, so the derived fields follow the changed scalars. An emoji is not altered by
 * the skin-tone methods: they work on a copy of its scalar list.
 */
#include "Emojis/Emoji.h"

#include "Emojis/detail/Json.h"
#include "Emojis/detail/Scalars.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/Fatal.h"

namespace emojis {

ScalarSet::ScalarSet(const UInt32s& values) : values_(values) {
    // Sorting comes first because std::unique drops only neighbouring duplicates, and contains()
    // does a binary search that needs sorted values.
    std::sort(values_.begin(), values_.end());
    values_.erase(std::unique(values_.begin(), values_.end()), values_.end());
}

// Members are initialised in the order the class declares them, uint32s_ first. The others read
// that member, not the parameter, which has been moved from by then; declaring uint32s_ later
// would break this.
Emoji::Emoji(UInt32s uint32s)
    : uint32s_(std::move(uint32s)), string_(detail::textOf(uint32s_)), eid_(normalize(uint32s_)), set_(uint32s_) {}

Emoji::Emoji(std::string_view text)
    : uint32s_(detail::scalarsOf(text)), string_(text), eid_(normalize(uint32s_)), set_(uint32s_) {}

Emoji Emoji::knownToBeNormalized(UInt32s uint32s) {
    Emoji e;
    e.string_ = detail::textOf(uint32s);
    e.eid_ = EmojiIdentifier(uint32s);
    e.set_ = ScalarSet(uint32s);
    // The move comes last because the three lines above still read the list.
    e.uint32s_ = std::move(uint32s);
    return e;
}

Emoji Emoji::fromScalarLiteral(std::uint64_t value) {
    // The test sees the full 64-bit value before the cast, so a large number cannot be cut down to
    // some other valid scalar.
    return Emoji(UInt32s{detail::isUnicodeScalar(value) ? std::uint32_t(value) : detail::ladyBeetle});
}

std::string Emoji::description_more() const {
    std::string out = "Emoji(\"" + string_ + "\", " + hex();
    if (eid_.uint32s() == uint32s_) return out + "/N)";
    return out + "/" + eid_.hex() + ")";
}

bool Emoji::containsSkinToneScalar() const {
    return std::any_of(uint32s_.begin(), uint32s_.end(), UInt32Predicate::isSkinTone);
}

std::optional<SkinTone> Emoji::firstSkinTone() const {
    for (auto v : uint32s_)
        if (auto tone = SkinTone::from(v)) return tone;
    return std::nullopt;
}

std::vector<SkinTone> Emoji::skinTones() const {
    std::vector<SkinTone> out;
    for (auto v : uint32s_)
        if (auto tone = SkinTone::from(v)) out.push_back(*tone);
    return out;
}

Emoji Emoji::emoji(SkinTone skinToned) const {
    const auto modifier = skinToned.uint32();
    UInt32s values = uint32s_;
    for (auto& v : values) {
        if (!UInt32Predicate::isSkinTone(v)) continue;
        // The check sits inside the loop, so neutral is fatal only once a modifier is found; an
        // emoji without one comes back as an equal copy.
        if (!modifier) qm::fatal("Emoji.emoji(skinToned:) needs a skin tone with a modifier, not neutral");
        v = *modifier;
    }
    return Emoji(std::move(values));
}

Emoji Emoji::randomizedSkinTone() const {
    static const std::vector<SkinTone> tones(SkinTone::allCases_withoutNeutral().begin(),
                                             SkinTone::allCases_withoutNeutral().end());
    UInt32s values = uint32s_;
    for (auto& v : values)
        if (UInt32Predicate::isSkinTone(v)) v = *qm::randomElement(tones)->uint32();
    return Emoji(std::move(values));
}

Emoji Emoji::ifContainsSkinTone_randomizedSkinTone() const {
    return containsSkinToneScalar() ? randomizedSkinTone() : *this;
}

std::vector<Emoji> Emoji::complementaryEmojis_allSkinTonesAndNeutral() const {
    std::vector<Emoji> out;
    out.reserve(6);
    // The neutral form is made by removing the modifiers, since emoji() cannot set neutral. It
    // comes first, before the toned forms.
    out.emplace_back(removeSkinTones(uint32s_));
    for (auto tone : SkinTone::allCases_withoutNeutral()) out.push_back(emoji(tone));
    return out;
}

std::vector<Emoji> Emoji::complementaryEmojis_allSkinTonesWithoutNeutral() const {
    std::vector<Emoji> out;
    out.reserve(5);
    for (auto tone : SkinTone::allCases_withoutNeutral()) out.push_back(emoji(tone));
    return out;
}

std::vector<Emoji> Emoji::ifContainsSkinTone_complementaryEmojis_allSkinTonesWithoutNeutral() const {
    if (containsSkinToneScalar()) return complementaryEmojis_allSkinTonesWithoutNeutral();
    return {*this};
}

nlohmann::json Emoji::toJson() const {
    return nlohmann::json{{"uint32s", uint32s_},
                          {"string", string_},
                          {"eid", eid_.toJson()},
                          {"uint32sSet_filterCacheField", set_.members()}};
}

Emoji Emoji::fromJson(const nlohmann::json& json) {
    Emoji e;
    e.uint32s_ = detail::requireUInt32Array(detail::requireKey(json, "uint32s"));
    e.string_ = detail::requireString(detail::requireKey(json, "string"));
    e.eid_ = EmojiIdentifier::fromJson(detail::requireKey(json, "eid"));
    e.set_ = ScalarSet(detail::requireUInt32Array(detail::requireKey(json, "uint32sSet_filterCacheField")));
    return e;
}

}  // namespace emojis
