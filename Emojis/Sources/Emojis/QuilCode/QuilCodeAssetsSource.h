// Keycap tiles drawn on request: one key per character of a fixed table of 109 (tab,
// printable ASCII and a few accented letters), in one colour theme and at one size.
// The eid of a character c is [c, U+20E3]. KeycapedEmojiIdentifiersTransformer turns a
// text into those eids.
#pragma once

#include "Emojis/assetSources/AssetSource.h"
#include "coregraphics/Color.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace emojis {

struct KeycapStyleKitEntry {
    std::string letter;   // drawn on the key
    cg::Float offset = 0; // the text's yOffset, in design units
    std::uint32_t code = 0;
};

struct KeycapStyleKitTheme {
    cg::Color mainColor;
    cg::Color shadowColor;
    cg::Color flareColor;
    cg::Color textColor;
};

class QuilCodeAssetsSource final : public AssetSource {
public:
    // Stops the process for a theme code the table lacks.
    QuilCodeAssetsSource(std::int64_t size, std::string themeCode);

    static const std::vector<KeycapStyleKitEntry>& entries();
    static const std::map<std::string, KeycapStyleKitTheme>& themes();

    std::int64_t heidth() const { return heidth_; }
    const KeycapStyleKitTheme& theme() const { return theme_; }
    const std::string& themeCode() const { return themeCode_; }
    const std::unordered_map<EmojiIdentifier, KeycapStyleKitEntry>& eid2keycapEntry() const { return eid2keycapEntry_; }

    std::string info() const override { return info_; }
    std::string code() const override { return code_; }
    bool isStoredAsIndividualFiles() const override { return false; }
    std::vector<EmojiIdentifier> eids() const override { return eids_; }
    EidSet eids_set() const override { return eids_set_; }
    std::int64_t count() const override { return std::int64_t(eids_.size()); }
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const EmojiIdentifier& eid) const override { return eids_set_.contains(eid); }
    // Drawn each time it is rendered; the tab key is fully transparent.
    ns::ImagePtr image(const EmojiIdentifier& eid) const override;
    // A bitmap of heidth × heidth pixels (the tab key shows an empty key); none for a
    // size below one pixel. The caller's current graphics context stays current.
    cg::ImagePtr cgImage(const EmojiIdentifier& eid) const override;
    // Always throws assetsNotStoredAsIndividualFiles.
    std::filesystem::path url(const EmojiIdentifier& eid) const override;
    std::optional<PngData> pngData(const EmojiIdentifier& eid) const override;

    // Sources of one size are equal whatever their themes.
    friend bool operator==(const QuilCodeAssetsSource& a, const QuilCodeAssetsSource& b) { return a.heidth_ == b.heidth_; }

private:
    std::int64_t heidth_;
    KeycapStyleKitTheme theme_;
    std::string themeCode_;
    std::unordered_map<EmojiIdentifier, KeycapStyleKitEntry> eid2keycapEntry_;
    std::string info_;
    std::string code_;
    std::vector<EmojiIdentifier> eids_;
    EidSet eids_set_;
};

class KeycapedEmojiIdentifiersTransformer {
public:
    KeycapedEmojiIdentifiersTransformer() = delete;
    // One keycap eid per character up to the first U+0000; a character without a keycap
    // becomes the keycapped space, with two lines on standard output.
    static std::vector<EmojiIdentifier> eidsArray(std::string_view from);
};

}  // namespace emojis

template <>
struct std::hash<emojis::QuilCodeAssetsSource> {
    std::size_t operator()(const emojis::QuilCodeAssetsSource& s) const noexcept { return std::hash<std::int64_t>{}(s.heidth()); }
};
