/*
 * Holds the building blocks for lettering scripts and a script that writes bitmaps, flickers them,
 * writes them again and wipes them. Each cycle is built in one go: layout picks the bitmaps that
 * fit and their places, then the commands are queued in playing order, ending with the change of
 * background. Some commands keep pointers or references to the script's members and read them only
 * when they draw, so those members must outlive the queue and keep their contents in place.
 */
#include "ZarpySaver/classes/savers/renderScript/RenderScript_BitmapFlickering.h"

#include "Emojis/EmojiBagManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista", "RenderScript_BitmapFlickering");
    return instance;
}

}  // namespace

namespace renderscript {

// Lists the cells row by row from the top, each row from the left. Lettering is written in this
// order and wiped in the reverse. A cell counts as soon as it has a value, even false.
std::vector<qm::MatrixCoordinate> setCoordinates(const qm::Matrix<bool>& bitmap) {
    std::vector<qm::MatrixCoordinate> out;
    const auto size = bitmap.size();
    for (qm::Int y = 0; y < size.height; ++y)
        for (qm::Int x = 0; x < size.width; ++x)
            if (bitmap[{x, y}].has_value()) out.emplace_back(x, y);
    return out;
}

// Copies the usable bitmaps in their order. Indexes used later, such as those in the placements,
// refer to this shortened list and not to the caller's.
std::vector<qm::Matrix<bool>> paintableBitmaps(const std::vector<qm::Matrix<bool>>& bitmaps, const char* owner) {
    std::vector<qm::Matrix<bool>> out;
    for (const auto& b : bitmaps) {
        if (b.size().width < 2 || b.size().height < 2) continue;
        if (b.fillCount() == 0) {
            // Nothing to paint: a pixel command without coordinates cannot be built.
            logger().error("☢️ %s leaves out a bitmap of %s without any painted cell", owner, b.size().description());
            continue;
        }
        out.push_back(b);
    }
    return out;
}

std::size_t randomIndex(const std::vector<emojis::Emoji>& list, const char* whatIsEmpty) {
    if (list.empty()) qm::fatal(whatIsEmpty);
    return std::size_t(qm::randomBelow(list.size()));
}

// The reference points into the list; callers that need the emoji for a whole cycle copy it.
const emojis::Emoji& randomEmoji(const std::vector<emojis::Emoji>& list, const char* whatIsEmpty) {
    return list[randomIndex(list, whatIsEmpty)];
}

// The new emoji is drawn now, but the index changes only when the last command runs. Wipe commands
// queued earlier thus still find the old background. The index is captured by reference and must
// outlive the commands. The draw may pick the current emoji again.
void appendBackgroundChange(std::vector<emojis::DrawingCommand>& commands, const std::vector<emojis::Emoji>& backgrounds,
                            std::size_t& currentIndex) {
    const std::size_t nb = randomIndex(backgrounds, "The background bag has no emoji");
    commands.emplace_back(
        emojis::FillDrawingCommand({backgrounds[nb]}, std::nullopt, 500, qm::CoordinateIteratorType2::random()));
    commands.emplace_back(emojis::SleepDrawingCommand(120));
    commands.emplace_back(emojis::ScriptDrawingCommand(1, [&currentIndex, nb](emojis::EmojiRenderer&) { currentIndex = nb; }));
}

// Shares the free rows out in proportion to the weights. Cutting off fractions keeps the sum
// within the free rows: weights 0.5, 0.25, 0.25 and 14 rows give 7, 3, 3, with one row left over.
std::vector<qm::Int> gapsFrom(const std::vector<double>& weights, qm::Int freeRows) {
    double sum = 0;
    for (double w : weights) sum += w;
    std::vector<qm::Int> gaps;
    for (double w : weights) {
        // All weights 0 would make every gap 0 ÷ 0.
        const double g = sum > 0 ? std::trunc(w / sum * double(freeRows)) : 0;
        // Tested before the cast, since converting a double outside the integer's range is
        // undefined.
        if (!std::isfinite(g) || g < double(std::numeric_limits<qm::Int>::min()) ||
            g > double(std::numeric_limits<qm::Int>::max()))
            qm::fatal("A gap of the render script is not a number in the Int range");
        gaps.push_back(qm::Int(g));
    }
    return gaps;
}

qm::Int randomColumn(qm::Int boardWidth, qm::Int bitmapWidth) {
    const qm::Int d = boardWidth - bitmapWidth;
    if (d > 0) return qm::randomClosed<qm::Int>(0, d);
    if (d == 0) return 0;
    // A bitmap wider than the board starts at or left of column 0, yet still spans the full width:
    // 26 cells on 20 columns start between -6 and 0.
    return -qm::randomClosed<qm::Int>(0, -d);
}

qm::Int pixelsPerStep(std::size_t m, qm::Int divisor) {
    // Fewer cells than the divisor would give 0 a step, and the command would never end.
    return std::max<qm::Int>(1, qm::Int(m) / divisor);
}

emojis::DrawingCommand pixelCommand(std::vector<qm::MatrixCoordinate> coordinates,
                                    emojis::DrawingEmojiProvider provider, qm::Int pixelsPerVuelta,
                                    qm::MatrixCoordinate offset, qm::Int vueltas, bool randomizeRotation) {
    return emojis::CoordinatesArrayDrawingCommand(std::move(coordinates), std::move(provider), pixelsPerVuelta, offset,
                                                  vueltas, randomizeRotation);
}

qm::TileMatrixDescription boardWithAtLeast(cg::Size frame, double edge, qm::Int minColumns, qm::Int minRows) {
    using Placement = qm::TileMatrixDescription::TilePlacement;
    // Written as a negation so that NaN is refused too.
    if (!(edge > 0) || !std::isfinite(edge)) qm::fatal("No tile edge for a board of that size");
    auto board = qm::TileMatrixDescription::from(frame, {edge, edge}, Placement::centered);
    // W ÷ (W ÷ n) can come out just below n; a few steps down to the next smaller double fix it.
    for (int step = 0; step < 64 && (board.matrixSize().width < minColumns || board.matrixSize().height < minRows);
         ++step) {
        // The first 32 steps each move to the neighbouring double, together less than 1e-14 of the
        // edge; after that the edge shrinks by a billionth a step. After 64 steps at most, the
        // last board built is returned.
        edge = step < 32 ? std::nextafter(edge, 0.0) : edge * (1 - 1e-9);
        board = qm::TileMatrixDescription::from(frame, {edge, edge}, Placement::centered);
    }
    return board;
}

emojis::DrawingEmojiProvider always(const emojis::Emoji& emoji) {
    // The provider holds its own copy, so a local emoji may be passed; the returned reference
    // lives as long as the provider.
    return [emoji]() -> const emojis::Emoji& { return emoji; };
}

emojis::DrawingEmojiProvider anyOf(const std::vector<emojis::Emoji>& list) {
    if (list.empty()) qm::fatal("An empty bag of emoji to flicker through");
    // Keeps the address of the list to spare a copy per command. The list must therefore be a
    // lasting one, not a temporary, and must not be emptied later, as only the building checks
    // that.
    return [list = &list]() -> const emojis::Emoji& { return (*list)[std::size_t(qm::randomBelow(list->size()))]; };
}

}  // namespace renderscript

using namespace renderscript;

RenderScript_BitmapFlickering::RenderScript_BitmapFlickering(emojis::EmojiManagers emojiManagers_, bool endless,
                                                             const std::vector<qm::Matrix<bool>>& bitmaps_)
    : bitmaps(paintableBitmaps(bitmaps_, "RenderScript_BitmapFlickering")), emojiManagers(std::move(emojiManagers_)) {
    list.endlessLooping = endless;
    if (!emojiManagers.bm()) qm::fatal("RenderScript_BitmapFlickering needs the bag manager");
    const auto bags = emojiManagers.bm()->alwaysBags();
    backgroundEmojis = bags._background().emojis();
    foregroundEmojis = bags._foreground().emojis();
    flickerEmojis = {bags.colored_blue().emojis(), bags.colored_green().emojis(), bags.colored_yellow().emojis(),
                     bags.colored_red().emojis()};
    // Four times the same bag, so that either choice of sets flickers equally long: 4 sets of 3
    // passes.
    flickerEmojisSignature.assign(4, bags.signature().emojis());
    backgroundEmojiIndex = randomIndex(backgroundEmojis, "The background bag has no emoji");
}

void RenderScript_BitmapFlickering::drawVuelta(cg::Rect) {
    list.drawVuelta([this](emojis::EmojiRenderer& er) { setupDrawingPipeWith(er); });
}

RenderScript_BitmapFlickering::Layout RenderScript_BitmapFlickering::layout(
    const std::vector<qm::Matrix<bool>>& bitmaps, qm::Int boardWidth, qm::Int boardHeight) {
    Layout l;
    qm::Int used = 0, heights = 0;
    std::vector<std::size_t> taken;
    for (std::size_t i = 0; i < bitmaps.size(); ++i) {
        const qm::Int h = bitmaps[i].size().height;
        // Strictly less, so at least one row stays free. On 20 rows two bitmaps of height 9 fit (9
        // < 20, then 10 + 9 = 19 < 20). The first that does not fit ends the search, even if a
        // smaller one follows.
        if (!(used + h < boardHeight)) break;
        used += h + 1;
        heights += h;
        taken.push_back(i);
    }
    const qm::Int n = qm::Int(taken.size());
    l.freeRows = boardHeight - heights - n + 1;
    std::vector<double> weights;
    for (qm::Int i = 0; i <= n; ++i) weights.push_back(qm::randomClosed(0.0, 1.0));
    l.gaps = gapsFrom(weights, l.freeRows);
    qm::Int gapsUsed = 0;
    // The last gap is left out: it is the space below the bottom bitmap.
    for (qm::Int i = 0; i < n; ++i) gapsUsed += l.gaps[std::size_t(i)];
    // The start may push the bitmaps down only as far as the rows the gaps leave.
    l.startRow = qm::randomClosed<qm::Int>(0, std::clamp<qm::Int>(l.freeRows - gapsUsed, 0, 2));
    qm::Int y = l.startRow;
    for (qm::Int i = 0; i < n; ++i) {
        const auto& b = bitmaps[taken[std::size_t(i)]];
        const qm::Int yi = y + l.gaps[std::size_t(i)];
        l.placements.push_back({taken[std::size_t(i)], {randomColumn(boardWidth, b.size().width), yi}});
        y = yi + b.size().height + 1;
    }
    return l;
}

void RenderScript_BitmapFlickering::setupDrawingPipeWith(emojis::EmojiRenderer& er) {
    const emojis::Emoji fg = randomEmoji(foregroundEmojis, "The foreground bag has no emoji");
    auto& commands = list.restartWith(er, Flag_initialSetup, backgroundEmoji());

    const auto size = er.emojiRendererContext().tileMatrixDescription.matrixSize();
    const auto places = layout(bitmaps, size.width, size.height);
    std::vector<std::vector<qm::MatrixCoordinate>> pixels;
    for (const auto& p : places.placements) {
        pixels.push_back(setCoordinates(bitmaps[p.bitmapIndex]));
        commands.push_back(pixelCommand(pixels.back(), always(fg), 20, p.at, 1, false));
        commands.emplace_back(emojis::SleepDrawingCommand(60));
    }

    // Drawn once for the whole cycle, whereas the choice between the colour sets and the signature
    // set below is made for each bitmap.
    const bool spin = qm::probabilityOneTo(8);
    lastCycleSpins = spin;
    for (std::size_t i = 0; i < places.placements.size(); ++i) {
        auto q = pixels[i];
        qm::shuffle(q);
        const auto m = q.size();
        const auto at = places.placements[i].at;
        if (spin) {
            // 3 passes times 4 sets makes 12, as many as the other branch runs in its four
            // commands.
            commands.push_back(pixelCommand(q, always(fg), pixelsPerStep(m, 6), at,
                                            3 * qm::Int(flickerEmojisSignature.size()), true));
        } else {
            const auto& sets = qm::coinToss() ? flickerEmojis : flickerEmojisSignature;
            // `set` has to be a reference into the member lists, because anyOf keeps its address;
            // a loop copy would be gone before the command draws.
            for (const auto& set : sets) commands.push_back(pixelCommand(q, anyOf(set), pixelsPerStep(m, 6), at, 3, false));
        }
        // Puts the lettering emoji back over the flicker, in steps about half as large and so
        // about twice as many.
        commands.push_back(pixelCommand(q, always(fg), pixelsPerStep(m, 12), at, 1, false));
        commands.emplace_back(emojis::SleepDrawingCommand(60));
    }

    commands.emplace_back(emojis::SleepDrawingCommand(240));

    const auto currentBackground = [this]() -> const emojis::Emoji& { return backgroundEmoji(); };
    // Wipes from the last bitmap to the first, each from its last cell back, the reverse of the
    // writing.
    for (std::size_t k = places.placements.size(); k-- > 0;) {
        auto r = pixels[k];
        std::reverse(r.begin(), r.end());
        commands.push_back(pixelCommand(std::move(r), currentBackground, 200, places.placements[k].at, 1, true));
        commands.emplace_back(emojis::SleepDrawingCommand(30));
    }

    appendBackgroundChange(commands, backgroundEmojis, backgroundEmojiIndex);
}

}  // namespace saver
