/*
 * Sets up the showcase mode: it fetches the three pictures, sizes the board around them and hands
 * both to a script and its canvas. The pictures come first because the tile size depends on them,
 * and the context must hold the finished board before the canvas is made, since the canvas
 * constructor already has the script build its first cycle.
 */
#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_RenderScript.h"
#include "ZarpySaver/classes/savers/renderScript/RenderScriptCanvasView.h"
#include "ZarpySaver/classes/savers/renderScript/RenderScript_BitmapFlickering.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/Drawing/TextRenderTask.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/TypeManager.h"
#include "foundation/Fatal.h"

#include <algorithm>

namespace saver {

std::vector<SettingsLine> BlinkvistaCommercial_ScreenSaverDescription::settingsLines(
    const emojis::EmojiManagers& emojiManagers) const {
    return CommonSaverSettingsLineTypes::factory(std::vector<CommonSaverSettingsLineTypes>{CommonSaverSettingsLineTypes::brand()},
                                                 emojiManagers);
}

std::vector<qm::Matrix<bool>> BlinkvistaCommercial_ScreenSaverDescription::pictures(
    const emojis::EmojiManagers& emojiManagers) {
    if (!emojiManagers.fm()) qm::fatal("BlinkvistaCommercial needs the font manager");
    if (!emojiManagers.am()) qm::fatal("BlinkvistaCommercial needs the artwork manager");
    const auto font = emojiManagers.fm()->forcedSetup("basefontbold");
    // The script relies on this order: index 0 flickers longest, and the last picture is the first
    // it may leave out.
    return {emojiManagers.am()->forced("Blinkvista"), emojiManagers.am()->forced("HeartSmall"),
            emojis::TextRenderTask::from(saverWebAddressInCapitals, font).bitmapped()};
}

qm::TileMatrixDescription BlinkvistaCommercial_ScreenSaverDescription::boardFor(
    cg::Size size, const std::vector<qm::Matrix<bool>>& pictures) {
    // Starting at -1 cancels the empty row counted after the last picture: heights 20, 10 and 8
    // give -1 + 21 + 11 + 9 = 40. Without pictures it stays -1, and the minimum height becomes 1.
    qm::Int widest = 0, stacked = -1;
    for (const auto& p : pictures) {
        widest = std::max(widest, p.size().width);
        stacked += p.size().height + 1;
    }
    const qm::Int minWidth = widest + 10, minHeight = std::max<qm::Int>(stacked, 1);
    auto board = qm::TileMatrixDescription::from(size, {160, 160}, qm::TileMatrixDescription::TilePlacement::centered);
    if (board.matrixSize().width >= minWidth && board.matrixSize().height >= minHeight) return board;
    // The tighter direction sets the edge: 1920 x 1080 points for at least 60 columns and 40 rows
    // give min(27, 32) = 27 points.
    return renderscript::boardWithAtLeast(
        size, std::min(size.height / double(minHeight), size.width / double(minWidth)), minWidth, minHeight);
}

std::shared_ptr<CanvasView> BlinkvistaCommercial_ScreenSaverDescription::viewFactory(
    const CanvasViewDescription& description, const emojis::EmojiManagers& emojiManagers,
    const SaverSettingsLinesData& ssld, bool) const {
    auto pool = pictures(emojiManagers);
    // Measured before the pool is moved into the script below.
    const auto board = boardFor(description.size, pool);
    auto script = std::make_shared<BlinkvistaCommercial_RenderScript>(emojiManagers, true, std::move(pool));
    emojis::EmojiRendererContext context(description.size, description.scale, board,
                                         emojiManagers.fm()->forcedSetup("basefontbold"), cg::Color::black(),
                                         emojis::EmojiRotation::left);
    if (!emojiManagers.tm()) qm::fatal("BlinkvistaCommercial needs the type manager");
    std::optional<emojis::Brand> brand;
    // Without a chosen brand name this stays empty, and the type manager's default brand is used.
    if (auto name = ssld.brandName()) brand = emojiManagers.tm()->brand(*name);
    return makeCanvas<RenderScriptCanvasView>(cg::Rect{0, 0, description.size.width, description.size.height},
                                              description.canvasViewType, code, emojiManagers, ssld, std::move(script),
                                              std::move(context), brand.value_or(emojiManagers.tm()->brand_goodDefault()),
                                              description.scale);
}

}  // namespace saver
