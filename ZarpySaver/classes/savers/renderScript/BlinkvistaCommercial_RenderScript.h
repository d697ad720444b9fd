// The script of the product's showcase loop: the logo, on some cycles the small heart and
// the web address, written in emoji over a board of background emoji, flickering through
// emoji of the whole catalogue, written again, wiped, and the board refilled.
#pragma once

#include "ZarpySaver/classes/savers/renderScript/RenderScriptCanvasView.h"

#include "Emojis/EmojiManagers.h"
#include "QuillmarkAll/grids/Matrix.h"

#include <vector>

namespace saver {

class BlinkvistaCommercial_RenderScript : public RenderScriptCanvasView_Script {
public:
    // The pictures in this order: logo, heart, web address.
    BlinkvistaCommercial_RenderScript(emojis::EmojiManagers emojiManagers, bool endless,
                                      std::vector<qm::Matrix<bool>> bitmapPool);

    // Fills the rectangle with the board colour.
    void drawInitial(cg::Rect rect) override;
    bool hasNextVuelta() const override { return list.hasNextVuelta(); }
    void drawVuelta(cg::Rect) override;
    void setup(emojis::EmojiRenderer& emojiRenderer) override { setupDrawingPipeWith(emojiRenderer); }
    emojis::EmojiRenderer* emojiRenderer() const override { return list.emojiRenderer; }

    void setupDrawingPipeWith(emojis::EmojiRenderer& emojiRenderer);

    // Which pictures of the pool the last cycle shows, top to bottom, with their places
    // and flicker passes (for tests).
    struct Shown {
        std::size_t poolIndex;
        qm::MatrixCoordinate at;
        qm::Int flickerPasses;
    };
    std::vector<Shown> lastCycle;

    RenderScriptCommandList list;
    std::vector<qm::Matrix<bool>> bitmapPool;
    std::vector<emojis::Emoji> backgroundEmojis;
    std::vector<emojis::Emoji> foregroundEmojis;
    const emojis::EmojiManagers emojiManagers;
    std::vector<emojis::Emoji> allEmojisWithImage;
    // The emoji that currently covers the board, kept as its place in backgroundEmojis
    // so that changing it copies nothing.
    std::size_t backgroundEmojiIndex = 0;
    const emojis::Emoji& backgroundEmoji() const { return backgroundEmojis[backgroundEmojiIndex]; }
    bool flag_initialSetup = true;
};

}  // namespace saver
