/*
 * Carries a bag from its JSON record to the emoji it offers, and writes the record back. Decoding
 * fills an EmojiBagDto, which keeps the emoji as listed; building an EmojiBag applies the
 * skin-tone handling once in the constructor and keeps the untouched emoji as a set beside the
 * result. Previews are worked out per call from the bag's stored lists. Codes compare and hash by
 * canonical text equivalence, so the hash and both comparisons must change together.
 */
#include "Emojis/EmojiBag.h"

#include "Emojis/EmojiHelper.h"
#include "Emojis/detail/RecordJson.h"
#include "text/Normalization.h"

namespace emojis {

// Canonical equality makes "é" as one code point equal to "e" followed by a combining acute
// accent, though their bytes differ.
bool operator==(const EmojiBagCode& a, const EmojiBagCode& b) { return text::CanonicalEqual{}(a.value_, b.value_); }

std::strong_ordering operator<=>(const EmojiBagCode& a, const EmojiBagCode& b) {
    // Equality is settled first so that the order agrees with ==; the less test then only has to
    // choose between less and greater.
    if (a == b) return std::strong_ordering::equal;
    return text::CanonicalLess{}(a.value_, b.value_) ? std::strong_ordering::less : std::strong_ordering::greater;
}

std::string rawValue(EmojiBagSkinToneHandling handling) {
    switch (handling) {
        case EmojiBagSkinToneHandling::randomize: return "randomize";
        case EmojiBagSkinToneHandling::expand: return "expand";
        // Leaves the switch for the return below, because the raw value "none" differs from the
        // case's name.
        case EmojiBagSkinToneHandling::nune: break;
    }
    return "none";
}

std::string caseName(EmojiBagSkinToneHandling handling) {
    return handling == EmojiBagSkinToneHandling::nune ? "nune" : rawValue(handling);
}

// The inverse of rawValue, matching exactly: "nune" or "None" gives nullopt, which fromJson turns
// into a DecodingError.
std::optional<EmojiBagSkinToneHandling> emojiBagSkinToneHandlingFrom(std::string_view raw) {
    if (raw == "none") return EmojiBagSkinToneHandling::nune;
    if (raw == "randomize") return EmojiBagSkinToneHandling::randomize;
    if (raw == "expand") return EmojiBagSkinToneHandling::expand;
    return std::nullopt;
}

EmojiBagDto::EmojiBagDto(EmojiBagCode code, std::vector<Emoji> emojis, std::optional<std::vector<Emoji>> previewEmojis,
                         EmojiBagSkinToneHandling skinToneHandling, bool ordered)
    : code_(std::move(code)),
      emojis_(std::move(emojis)),
      ordered_(ordered),
      skinToneHandling_(skinToneHandling),
      previewEmojis_(std::move(previewEmojis)) {}

EmojiBagDto EmojiBagDto::fromJson(const nlohmann::json& json) {
    using namespace detail;
    const std::string code = stringMember(requiredMember(json, "code"), "code");
    const std::string emojis = stringMember(requiredMember(json, "emojis"), "emojis");
    std::optional<std::vector<Emoji>> preview;
    if (const auto* p = optionalMember(json, "previewEmojis"))
        preview = EmojiHelper::emojisFromCommaSeparated(stringMember(*p, "previewEmojis"));
    // This default and the one for "ordered" are the values toJson leaves out, so a change here
    // must be made there too.
    EmojiBagSkinToneHandling handling = EmojiBagSkinToneHandling::nune;
    if (const auto* h = optionalMember(json, "skinToneHandling")) {
        const std::string raw = stringMember(*h, "skinToneHandling");
        const auto parsed = emojiBagSkinToneHandlingFrom(raw);
        if (!parsed)
            throw ns::DecodingError(ns::DecodingError::Case::dataCorrupted,
                                    "Cannot initialize EmojiBagSkinToneHandling from invalid String value " + raw);
        handling = *parsed;
    }
    bool ordered = false;
    if (const auto* o = optionalMember(json, "ordered")) ordered = boolMember(*o, "ordered");
    return EmojiBagDto(EmojiBagCode(code), EmojiHelper::emojisFromCommaSeparated(emojis), std::move(preview), handling,
                       ordered);
}

nlohmann::json EmojiBagDto::toJson() const {
    nlohmann::json json = {{"code", code_.value()}, {"emojis", emojisStringC(emojis_)}};
    // Optional keys are written only when they differ from what fromJson assumes for an absent
    // key, so a plain bag has just "code" and "emojis".
    if (ordered_) json["ordered"] = true;
    if (skinToneHandling_ != EmojiBagSkinToneHandling::nune) json["skinToneHandling"] = rawValue(skinToneHandling_);
    if (previewEmojis_) json["previewEmojis"] = emojisStringC(*previewEmojis_);
    return json;
}

std::string EmojiBagDto::description() const {
    return "EmojiBagDto(code:" + code_.value() + ", emojis:" + emojisStringC(emojis_) + ")";
}

EmojiBag::EmojiBag(EmojiBagCode code, const std::vector<Emoji>& emojis, std::optional<std::vector<Emoji>> previewEmojis,
                   EmojiBagSkinToneHandling skinToneHandling, bool ordered)
    : code_(std::move(code)),
      rawUnskintonized_(emojis.begin(), emojis.end()),
      ordered_(ordered),
      skinToneHandling_(skinToneHandling) {
    // The raw set was already filled from the argument, so the changes below reach only emojis_.
    switch (skinToneHandling) {
        case EmojiBagSkinToneHandling::nune: emojis_ = emojis; break;
        case EmojiBagSkinToneHandling::randomize:
            emojis_.reserve(emojis.size());
            for (const auto& e : emojis) emojis_.push_back(e.ifContainsSkinTone_randomizedSkinTone());
            break;
        case EmojiBagSkinToneHandling::expand:
            // Room for the neutral form and five tones of each emoji: 10 emoji reserve 60 places.
            // It is only a capacity, so a different number of variants still fits.
            emojis_.reserve(emojis.size() * 6);
            for (const auto& e : emojis)
                for (auto& variant : e.complementaryEmojis_allSkinTonesAndNeutral()) emojis_.push_back(std::move(variant));
            break;
    }
    // Dropping an empty list lets evaluatePreviewEmojis fall back to the bag's emojis instead of
    // showing nothing.
    if (previewEmojis && !previewEmojis->empty()) previewEmojis_ = std::move(previewEmojis);
}

std::vector<Emoji> EmojiBag::evaluatePreviewEmojis(std::int64_t maxCount,
                                                   const std::function<bool(const EmojiIdentifier&)>& isAllowed) const {
    std::vector<Emoji> result;
    // The loop checks the limit only after adding, so without this guard a maxCount of 0 could
    // still return one emoji.
    if (maxCount <= 0) return result;
    const std::vector<Emoji>& source = previewEmojis_ ? *previewEmojis_ : emojis_;
    const bool retone = skinToneHandling_ != EmojiBagSkinToneHandling::nune;
    for (const auto& emoji : source) {
        // Tones are drawn anew on each call, so two previews of one bag may differ; emoji without
        // a tone scalar stay as they are.
        const Emoji shown = retone && emoji.containsSkinToneScalar() ? emoji.randomizedSkinTone() : emoji;
        // The test sees the identifier of the retoned emoji, the one really shown, not that of the
        // source.
        if (isAllowed(shown.eid())) result.push_back(shown);
        // Rejected emoji do not count: with maxCount 2 and the first emoji refused, the second and
        // third can still fill the result.
        if (std::int64_t(result.size()) >= maxCount) break;
    }
    return result;
}

std::string EmojiBag::description() const {
    return "EmojiBag(code:" + code_.value() + ", emojis:" + emojisStringC(emojis_) + ")";
}

std::string EmojiBag::desc() const {
    return "EmojiBag(code:" + code_.value() + ", ordered:" + (ordered_ ? "true" : "false") +
           ", skinToneHandling: " + caseName(skinToneHandling_) + ", emojis:" + emojisStringC(emojis_) + ")";
}

std::string EmojiBag::desc_verbose() const {
    std::string text = "EmojiBag(code:" + code_.value() + ", ordered:" + (ordered_ ? "true" : "false") +
                       ", skinToneHandling: " + caseName(skinToneHandling_) + ") with #" +
                       std::to_string(emojis_.size()) + " emojis:";
    for (const auto& e : emojis_) text += "\n   " + e.string() + " " + e.hex_bracketed();
    return text;
}

}  // namespace emojis

// Must stay canonical like ==, since unordered containers need equal codes to have equal hashes.
std::size_t std::hash<emojis::EmojiBagCode>::operator()(const emojis::EmojiBagCode& c) const noexcept {
    return text::CanonicalHash{}(c.value());
}
