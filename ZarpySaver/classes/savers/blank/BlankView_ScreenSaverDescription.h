// The blank mode "Blank": the canvas background only. The coordinator shows it on every
// display but the first when only the main display is served.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"

namespace saver {

class BlankView_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* blankCode = "Blank";

    // Kept out of the mode pop-up and out of Random.
    BlankView_ScreenSaverDescription()
        : ScreenSaverDescription(blankCode, Options{Options::notInModePicker(), Options::notInRandom()}) {}

    // The common brand line; the mode reads no setting.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;
};

}  // namespace saver
