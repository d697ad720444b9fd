// The mode "Speckle": emoji specks of random size, place, turn and mirroring pile up on
// the screen, scene after scene. It is also the mode a display gets when the registry
// does not know the code it was given.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"
#include "ZarpySaver/classes/savers/speckle/SpeckleCanvasView.h"

namespace saver {

class Speckle_ScreenSaverDescription : public ScreenSaverDescription {
public:
    static constexpr const char* speckleCode = "Speckle";

    Speckle_ScreenSaverDescription() : ScreenSaverDescription(speckleCode) {}

    // Its own lines (eps, size, overscanScale, sceneDuration, pauseDuration,
    // rotationDegrees), then the common brand, bags and bag thickness.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    // What the view factory reads: the canvas settings and the feed's bag thickness, from
    // the stored lines or from one of the two random presets.
    struct Choice {
        SpeckleCanvasView::Settings settings;
        std::int64_t thickness = 1;
    };
    Choice choice(const emojis::EmojiManagers& emojiManagers, const SaverSettingsLinesData& ssld,
                  bool provideRandomSettings) const;
};

}  // namespace saver
