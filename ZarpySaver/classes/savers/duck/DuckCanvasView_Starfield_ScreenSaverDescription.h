// The mode "DuckStarfield": its settings lines, and the view factory that reads them back (or
// takes a preset for Random) and builds a duck canvas with the mode's animator.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Starfield.h"

namespace saver {

class DuckCanvasView_Starfield_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* modeCode = "DuckStarfield";

    DuckCanvasView_Starfield_ScreenSaverDescription() : ScreenSaverDescription(modeCode) {}

    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    // The animator's settings from the stored values, each checked against its line.
    static DuckAnimator_Starfield::Settings storedSettings(const SaverSettingsLinesData& data);
    // The preset for Random.
    static DuckAnimator_Starfield::Settings randomSettings();
};

}  // namespace saver
