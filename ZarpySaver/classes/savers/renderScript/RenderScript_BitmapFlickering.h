// The script of the user-words mode: the board covered in one background emoji, every
// word written in one foreground emoji, flickering through coloured or signature emoji
// (one cycle in eight spinning instead), written again, wiped back after a pause, the
// board refilled with a new background emoji, and again with new places, without end.
#pragma once

#include "ZarpySaver/classes/savers/renderScript/RenderScriptCanvasView.h"

#include "Emojis/EmojiManagers.h"
#include "QuillmarkAll/grids/Matrix.h"
#include "QuillmarkAll/grids/TileMatrixDescription.h"

#include <vector>

namespace saver {

// Pieces both lettering scripts build their cycles from.
namespace renderscript {

// The cells of a bitmap that hold a value, row by row from the top, left to right.
std::vector<qm::MatrixCoordinate> setCoordinates(const qm::Matrix<bool>& bitmap);
// A bitmap at least 2 × 2 with a cell that holds a value; others are logged and left out.
std::vector<qm::Matrix<bool>> paintableBitmaps(const std::vector<qm::Matrix<bool>>& bitmaps, const char* owner);
// One place of the list at random; an empty list stops the process with the message.
std::size_t randomIndex(const std::vector<emojis::Emoji>& list, const char* whatIsEmpty);
// One element at random; an empty list stops the process with the message.
const emojis::Emoji& randomEmoji(const std::vector<emojis::Emoji>& list, const char* whatIsEmpty);
// The end of a cycle: a background emoji drawn now fills the board at random, a pause
// follows, then a script step makes it the current one (currentIndex, a place in backgrounds).
void appendBackgroundChange(std::vector<emojis::DrawingCommand>& commands, const std::vector<emojis::Emoji>& backgrounds,
                            std::size_t& currentIndex);
// gap i = w_i ÷ S × F truncated; weights summing to 0 give gaps of 0.
std::vector<qm::Int> gapsFrom(const std::vector<double>& weights, qm::Int freeRows);
// A column for a bitmap on a board of W columns: 0 … W − width, or a random part of a
// bitmap wider than the board (a negative column).
qm::Int randomColumn(qm::Int boardWidth, qm::Int bitmapWidth);
// Pixels per step of a flicker or rewrite: m ÷ divisor, at least one.
qm::Int pixelsPerStep(std::size_t m, qm::Int divisor);
// A coordinates command that paints the emoji of `provider`.
emojis::DrawingCommand pixelCommand(std::vector<qm::MatrixCoordinate> coordinates,
                                    emojis::DrawingEmojiProvider provider, qm::Int pixelsPerVuelta,
                                    qm::MatrixCoordinate offset, qm::Int vueltas, bool randomizeRotation);
// Square tiles of the edge, centred, made a little smaller where rounding would leave
// fewer than the columns or rows asked for.
qm::TileMatrixDescription boardWithAtLeast(cg::Size frame, double edge, qm::Int minColumns, qm::Int minRows);
// A provider that always answers the same emoji.
emojis::DrawingEmojiProvider always(const emojis::Emoji& emoji);
// A provider that draws anew from the list for every pixel (the list must outlive it).
emojis::DrawingEmojiProvider anyOf(const std::vector<emojis::Emoji>& list);

}  // namespace renderscript

class RenderScript_BitmapFlickering : public RenderScriptCanvasView_Script {
public:
    RenderScript_BitmapFlickering(emojis::EmojiManagers emojiManagers, bool endless,
                                  const std::vector<qm::Matrix<bool>>& bitmaps);

    void drawInitial(cg::Rect) override {}
    bool hasNextVuelta() const override { return list.hasNextVuelta(); }
    void drawVuelta(cg::Rect) override;
    void setup(emojis::EmojiRenderer& emojiRenderer) override { setupDrawingPipeWith(emojiRenderer); }
    emojis::EmojiRenderer* emojiRenderer() const override { return list.emojiRenderer; }

    // Builds one cycle of commands.
    void setupDrawingPipeWith(emojis::EmojiRenderer& emojiRenderer);

    // Where the bitmaps of a cycle go: the taken ones in order, each with its place.
    struct Placement {
        std::size_t bitmapIndex;
        qm::MatrixCoordinate at;
    };
    struct Layout {
        std::vector<Placement> placements;
        std::vector<qm::Int> gaps;  // n + 1 of them
        qm::Int freeRows = 0;
        qm::Int startRow = 0;
    };
    // The bitmaps that fit one above the other on a board of W × H, with random gaps and
    // columns; every taken bitmap lies on the board's rows.
    static Layout layout(const std::vector<qm::Matrix<bool>>& bitmaps, qm::Int boardWidth, qm::Int boardHeight);

    RenderScriptCommandList list;
    std::vector<qm::Matrix<bool>> bitmaps;
    const emojis::EmojiManagers emojiManagers;
    std::vector<emojis::Emoji> backgroundEmojis;
    std::vector<emojis::Emoji> foregroundEmojis;
    std::vector<std::vector<emojis::Emoji>> flickerEmojis;
    std::vector<std::vector<emojis::Emoji>> flickerEmojisSignature;
    // The emoji that currently covers the board, kept as its place in backgroundEmojis
    // so that changing it copies nothing.
    std::size_t backgroundEmojiIndex = 0;
    const emojis::Emoji& backgroundEmoji() const { return backgroundEmojis[backgroundEmojiIndex]; }
    bool Flag_initialSetup = true;
    // Whether the last cycle built spins (for tests).
    bool lastCycleSpins = false;
};

}  // namespace saver
