// The mode "Words": the user's words and small pictures lettered across the board in
// emoji, flickering, wiped and written again at new places without end.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/renderScript/BlackAndWhiteBitmapFactory.h"

#include "Emojis/BitmapFont.h"
#include "QuillmarkAll/grids/TileMatrixDescription.h"

#include <string>
#include <vector>

namespace saver {

class UserWordsRenderScriptCanvasView_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* wordsCode = "Words";

    UserWordsRenderScriptCanvasView_ScreenSaverDescription() : ScreenSaverDescription(wordsCode) {}

    // The four lines DOWNLOAD AT, SCREEN SAVER, the small heart and the web address.
    static std::string defaultWordsText();

    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    // What the view factory takes from the stored lines or the random preset.
    struct Choice {
        emojis::Brand brand;
        std::int64_t emojiHeidth = 160;
        std::int64_t minimumWidth = 100;
        std::vector<UserWordsRenderScriptRenderObject> renderObjects;
        emojis::BitmapFont font;
    };
    Choice choice(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld,
                  bool provideRandomSettings) const;

    // Tiles of the emoji height's pixels at the scale, centred; boards narrower than the
    // minimum width (or without a row) get smaller tiles, so that they hold at least
    // that many columns.
    static qm::TileMatrixDescription boardFor(cg::Size size, cg::Float scale, std::int64_t emojiHeidth,
                                              std::int64_t minimumWidth);
};

}  // namespace saver
