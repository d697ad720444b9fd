// The mode "FlyingCubes": its settings lines, and the view factory that reads them back
// (or takes one of the two ready-made settings for Random) and builds the cube canvas.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesModel.h"

namespace saver {

class FlyingCubesCanvasView_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* modeCode = "FlyingCubes";

    FlyingCubesCanvasView_ScreenSaverDescription() : ScreenSaverDescription(modeCode) {}

    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    // The settings from the stored values, each checked against its line.
    static FlyingCubesCanvasViewSettings storedSettings(const emojis::EmojiManagers& emojiManagers,
                                                        const SaverSettingsLinesData& data);
    // One of the two ready-made settings, shown with Brand.Apple when the type manager
    // has it and otherwise with a brand of Random's choice.
    FlyingCubesCanvasViewSettings randomSettings(const emojis::EmojiManagers& emojiManagers,
                                                 const SaverSettingsLinesData& data) const;
};

}  // namespace saver
