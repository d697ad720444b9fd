/*
 * Filters, prints and hashes lists of scalar values, and builds the two identity types that wrap
 * such a list. Text and hex input both end in detail::scalarsOf, while JSON input takes the stored
 * array as it is. None of these paths calls normalize, so two spellings of an emoji that differ in
 * a selector stay unequal until a caller normalises them.
 */
#include "Emojis/EmojiIdentifier.h"

#include "Emojis/detail/Json.h"
#include "Emojis/detail/Scalars.h"
#include "QuillmarkAll/text/String+Scalars.h"

#include <fmt/format.h>

#include <algorithm>

namespace emojis {

UInt32s normalize(const UInt32s& values) {
    UInt32s out;
    out.reserve(values.size());
    for (auto v : values)
        if (!isBannedScalar(v)) out.push_back(v);
    return out;
}

bool isNormalized(const UInt32s& values) { return !anyBanned(values); }

bool anyBanned(const UInt32s& values) { return std::any_of(values.begin(), values.end(), isBannedScalar); }

UInt32s removeSkinTones(const UInt32s& values) {
    UInt32s out;
    out.reserve(values.size());
    for (auto v : values)
        if (UInt32Predicate::isNotSkinTone(v)) out.push_back(v);
    return out;
}

std::string scalarsString(const UInt32s& values) { return detail::textOf(values); }

std::string scalarsHex(const UInt32s& values) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += '-';
        out += fmt::format("{:x}", values[i]);
    }
    return out;
}

// An empty list gives "[]" here, but an empty text from scalarsHex, and so an empty file name.
std::string scalarsHexBracketed(const UInt32s& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += ' ';
        out += fmt::format("{:X}", values[i]);
    }
    return out + "]";
}

std::size_t hashScalars(const UInt32s& values) {
    // The length seeds the hash, and each step mixes in the result so far, so the order of the
    // scalars counts. The arithmetic is unsigned and wraps on overflow. Lists that compare equal
    // hash equal, as the std::hash specialisations need.
    std::size_t h = std::hash<std::size_t>{}(values.size());
    for (auto v : values) h = (h ^ std::hash<std::uint32_t>{}(v)) * 0x100000001B3ull + 0x9E3779B97F4A7C15ull;
    return h;
}

EmojiIdentifier EmojiIdentifier::fromString(std::string_view text) { return EmojiIdentifier(detail::scalarsOf(text)); }

std::optional<EmojiIdentifier> EmojiIdentifier::fromHexString(std::string_view text) {
    const auto scalars = qm::stringFromScalarsHexString(text, "", "-");
    if (!scalars) return std::nullopt;
    return fromString(*scalars);
}

const EmojiIdentifier& EmojiIdentifier::goodFallback() {
    static const EmojiIdentifier bouquet(UInt32s{0x1F490});
    return bouquet;
}

// uint32s() hands out a reference even when the identifier holds no list, so the empty one must
// outlive the call; a static does.
const UInt32s& EmojiIdentifier::noScalars() {
    static const UInt32s none;
    return none;
}

nlohmann::json EmojiIdentifier::toJson() const { return nlohmann::json{{"uint32s", uint32s()}}; }

EmojiIdentifier EmojiIdentifier::fromJson(const nlohmann::json& json) {
    return EmojiIdentifier(detail::requireUInt32Array(detail::requireKey(json, "uint32s")));
}

UInt32sStruct UInt32sStruct::fromString(std::string_view text) { return UInt32sStruct(detail::scalarsOf(text)); }

std::optional<UInt32sStruct> UInt32sStruct::fromHex(std::string_view text) {
    const auto scalars = qm::stringFromScalarsHexString(text, "", "-");
    if (!scalars) return std::nullopt;
    return fromString(*scalars);
}

nlohmann::json UInt32sStruct::toJson() const { return nlohmann::json{{"uint32s", uint32s_}}; }

UInt32sStruct UInt32sStruct::fromJson(const nlohmann::json& json) {
    return UInt32sStruct(detail::requireUInt32Array(detail::requireKey(json, "uint32s")));
}

}  // namespace emojis
