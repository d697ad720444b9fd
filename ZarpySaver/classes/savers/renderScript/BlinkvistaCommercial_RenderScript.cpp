/*
 * Queues each cycle of the loop as a list of drawing commands and lets the shared command list
 * play it, one step a frame. The constructor gathers the emoji lists, setup queues the first
 * cycle, and once a cycle's last command has finished the list calls back here for the next.
 * Pictures, places and the lettering emoji are settled while the cycle is built; flicker emoji and
 * the wiping background are looked up as the commands draw. The commands therefore point into this
 * object's lists, which must stay alive and in place as long as the commands do.
 */
#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_RenderScript.h"

#include "ZarpySaver/classes/savers/renderScript/RenderScript_BitmapFlickering.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

#include <algorithm>

namespace saver {

using namespace renderscript;

BlinkvistaCommercial_RenderScript::BlinkvistaCommercial_RenderScript(emojis::EmojiManagers emojiManagers_,
                                                                     bool endless,
                                                                     std::vector<qm::Matrix<bool>> bitmapPool_)
    : bitmapPool(std::move(bitmapPool_)), emojiManagers(std::move(emojiManagers_)) {
    list.endlessLooping = endless;
    if (!emojiManagers.bm()) qm::fatal("BlinkvistaCommercial needs the bag manager");
    if (!emojiManagers.eim()) qm::fatal("BlinkvistaCommercial needs the emoji catalogue");
    const auto bags = emojiManagers.bm()->alwaysBags();
    backgroundEmojis = bags._background().emojis();
    foregroundEmojis = bags._foreground().emojis();
    for (const auto& info : emojiManagers.eim()->all()) allEmojisWithImage.push_back(info.emoji());
    // Has to be set before setup, whose first cycle fills the board with backgroundEmoji().
    backgroundEmojiIndex = randomIndex(backgroundEmojis, "The background bag has no emoji");
}

void BlinkvistaCommercial_RenderScript::drawInitial(cg::Rect rect) {
    // The renderer arrives with setup, through restartWith, so setup must come before the first
    // frame.
    if (!list.emojiRenderer) qm::fatal("BlinkvistaCommercial draws without a renderer");
    list.emojiRenderer->fill(rect, list.emojiRenderer->emojiRendererContext().boardColor);
}

void BlinkvistaCommercial_RenderScript::drawVuelta(cg::Rect) {
    list.drawVuelta([this](emojis::EmojiRenderer& er) { setupDrawingPipeWith(er); });
}

void BlinkvistaCommercial_RenderScript::setupDrawingPipeWith(emojis::EmojiRenderer& er) {
    const emojis::Emoji fg = randomEmoji(foregroundEmojis, "The foreground bag has no emoji");
    auto& commands = list.restartWith(er, flag_initialSetup, backgroundEmoji());

    // The logo always; the web address and then the heart each on a coin toss. Pictures
    // without any painted cell cannot be written and stay out.
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < bitmapPool.size(); ++i) shown.push_back(i);
    // With three pictures the two tosses leave {0, 1, 2}, {0, 2}, {0, 1} or {0}. The end is
    // dropped first, so that position 1 is still the heart in the second toss.
    if (!shown.empty() && qm::coinToss()) shown.pop_back();
    if (shown.size() > 1 && qm::coinToss()) shown.erase(shown.begin() + 1);
    std::erase_if(shown, [&](std::size_t i) { return bitmapPool[i].fillCount() == 0; });

    const auto size = er.emojiRendererContext().tileMatrixDescription.matrixSize();
    qm::Int heights = 0;
    for (auto i : shown) heights += bitmapPool[i].size().height;
    const qm::Int n = qm::Int(shown.size());
    // The rows left over after the pictures and one empty row between neighbours: heights 10 and 5
    // on 30 rows leave 30 - 15 - 2 + 1 = 14.
    const qm::Int freeRows = size.height - heights - n + 1;
    std::vector<double> weights;
    // One weight more than pictures; the extra gap is the space below the last one. Gaps 7, 3, 3
    // put those two pictures at rows 7 and 7 + 10 + 1 + 3 = 21.
    for (qm::Int i = 0; i <= n; ++i) weights.push_back(qm::randomClosed(0.0, 1.0));
    const auto gaps = gapsFrom(weights, freeRows);

    lastCycle.clear();
    std::vector<std::vector<qm::MatrixCoordinate>> pixels;
    qm::Int y = 0;
    for (qm::Int k = 0; k < n; ++k) {
        const auto& b = bitmapPool[shown[std::size_t(k)]];
        const qm::Int yi = y + gaps[std::size_t(k)];
        const qm::Int d = size.width - b.size().width;
        if (d < 0) qm::fatal("A picture of the commercial is wider than the board");
        const qm::MatrixCoordinate at(qm::randomClosed<qm::Int>(0, d), yi);
        lastCycle.push_back({shown[std::size_t(k)], at, shown[std::size_t(k)] == 0 ? 30 : 10});
        y = yi + b.size().height + 1;
        pixels.push_back(setCoordinates(b));
        commands.push_back(pixelCommand(pixels.back(), always(fg), 20, at, 1, false));
        commands.emplace_back(emojis::SleepDrawingCommand(60));
    }

    for (std::size_t k = 0; k < lastCycle.size(); ++k) {
        auto q = pixels[k];
        // Shuffles a copy, because the wipe below needs the cells in reading order.
        qm::shuffle(q);
        const auto m = q.size();
        const auto& at = lastCycle[k].at;
        commands.push_back(pixelCommand(q, anyOf(allEmojisWithImage), pixelsPerStep(m, 6), at,
                                        lastCycle[k].flickerPasses, false));
        commands.push_back(pixelCommand(q, always(fg), pixelsPerStep(m, 12), at, 1, false));
        commands.emplace_back(emojis::SleepDrawingCommand(60));
    }

    commands.emplace_back(emojis::SleepDrawingCommand(240));

    // Asks for the background when a cell is drawn. The index changes only in the cycle's last
    // command, so the wipe still uses the emoji now on the board.
    const auto currentBackground = [this]() -> const emojis::Emoji& { return backgroundEmoji(); };
    for (std::size_t k = lastCycle.size(); k-- > 0;) {
        auto r = pixels[k];
        std::reverse(r.begin(), r.end());
        commands.push_back(pixelCommand(std::move(r), currentBackground, 200, lastCycle[k].at, 1, true));
        commands.emplace_back(emojis::SleepDrawingCommand(30));
    }

    appendBackgroundChange(commands, backgroundEmojis, backgroundEmojiIndex);
}

}  // namespace saver
