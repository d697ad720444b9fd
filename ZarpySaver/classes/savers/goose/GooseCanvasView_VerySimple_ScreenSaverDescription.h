// The mode "GooseVerySimple": its settings lines, and the view factory that reads them
// back (or takes a ready-made setting for Random) and builds a goose canvas with the
// very simple row.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/goose/GooseAnimator_VerySimple.h"

namespace saver {

class GooseCanvasView_VerySimple_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* modeCode = "GooseVerySimple";

    GooseCanvasView_VerySimple_ScreenSaverDescription() : ScreenSaverDescription(modeCode) {}

    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    // The animator's settings from the stored values, each checked against its line.
    static GooseAnimator_VerySimple::Settings storedSettings(const emojis::EmojiManagers& emojiManagers,
                                                             const SaverSettingsLinesData& data);
};

}  // namespace saver
