/*
 * Decodes the PNG that the font bridge holds for an emoji at one strike size, and refuses file
 * paths because the art lies inside the font.
 */
#include "Emojis/assetSources/AssetSourzeAppleColorEmoji.h"

#include "coregraphics/ImageSource.h"
#include "foundation/Fatal.h"

namespace emojis::AssetSourze {

AppleColorEmoji::AppleColorEmoji(AppleColorEmojiFontBridge bridge, std::int64_t size)
    : info_("AppleColorEmoji " + std::to_string(size)),
      code_("ace_" + std::to_string(size)),
      bridge_(std::move(bridge)),
      ppem_(size),
      eids_set_(bridge_.eids().begin(), bridge_.eids().end()) {
    qm::precondition(size >= 0 && size <= 0xFFFF, "ppem out of range");
}

cg::ImagePtr AppleColorEmoji::cgImage(const EmojiIdentifier& eid) const {
    auto png = pngData(eid);
    if (!png) return nullptr;
    auto source = cg::ImageSource::create(std::move(*png));
    if (!source) return nullptr;
    // Must come before the image is created, since the limit acts on the decoding.
    source->limitDimension(int(largestTileHeidth));
    return source->createImage();
}

ns::ImagePtr AppleColorEmoji::image(const EmojiIdentifier& eid) const { return ns::Image::make(cgImage(eid)); }

std::filesystem::path AppleColorEmoji::url(const EmojiIdentifier&) const {
    throw AssetSourceError::assetsNotStoredAsIndividualFiles();
}

}  // namespace emojis::AssetSourze
