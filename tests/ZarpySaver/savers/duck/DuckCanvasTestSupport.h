// Duck canvases on the test GPU over the real managers: one brand "Twemoji" whose images
// are real emoji art when the prepared assets are there (coloured discs otherwise) or
// flat colours for pixel checks, one ordered bag of them, and the texture, type, bag
// and sacks managers built over that brand.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"

#include "Emojis/EmojiManagers.h"
#include "Emojis/assetSources/AssetSource.h"
#include "coregraphics/Image.h"

#include <array>
#include <memory>

namespace saver::ducktest {

enum class Slices { emojiArt, flatColours };

// The colour of a flat emoji by its number (RGBA, opaque).
cg::PixelRGBA flatColour(int emojiNumber);

// Images held in memory as the asset source of the type code (e.g. "Twemoji_160").
emojis::AnyAssetSource heldImagesSource(std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> images,
                                        std::string code);
// A square of one colour, 64 × 64.
cg::ImagePtr flatImage(cg::PixelRGBA colour);

struct DuckManagers {
    emojis::EmojiManagers managers;
    int emojiCount;
};

// count images; with flat colours, emoji number k is flatColour(k).
DuckManagers makeDuckManagers(Slices slices, int count = 24);

// The same, with the brands Twemoji (every image, in the catalogue's order), NotoEmoji
// (the odd ones) and OpenMoji (those not divisible by three) in this order, the last two
// over their own eids: one emoji has another number in every brand, and some lack it.
DuckManagers makeThreeBrandDuckManagers(int count = 24);

// A duck canvas of the drawable size in pixels (backing scale 1) whose feed hands out
// a new emoji for every instance.
std::shared_ptr<DuckCanvasView> makeDuckCanvas(const DuckManagers& managers, std::shared_ptr<DuckAnimator> animator,
                                               int width, int height, std::string code = "DuckTest");

// Draws one frame and waits until the GPU has drawn it.
cg::ImagePtr drawFrame(DuckCanvasView& canvas);

// Pixels that are not the black background.
std::size_t litPixels(const cg::Image& image);

}  // namespace saver::ducktest
