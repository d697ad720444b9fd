// The pseudo-mode "Random": it never builds a canvas. The configure sheet shows its
// settings (the modes and brands Random may choose, the switching interval, the display
// mode); the coordinator turns "Random" into a concrete mode before any canvas is built.
#pragma once

#include "ZarpySaver/classes/ScreenSaverDescription.h"

#include <memory>
#include <string>
#include <vector>

namespace saver {

class ScreenSaverDescription_Random : public ScreenSaverDescription {
public:
    static constexpr const char* randomCode = "Random";

    // The codes of the descriptions that Random may offer, sorted as text.
    explicit ScreenSaverDescription_Random(const std::vector<std::shared_ptr<ScreenSaverDescription>>& descriptions);

    // The common bags line, the modes, the brands, the change interval and the display mode.
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers& emojiManagers) const override;
    // Random is only used in the settings; asking it for a canvas stops the process.
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& canvasViewDescription,
                                            const emojis::EmojiManagers& emojiManagers,
                                            const SaverSettingsLinesData& saverSettingsLinesData,
                                            bool provideRandomSettings) const override;
    using ScreenSaverDescription::viewFactory;

    const std::vector<std::string> codes;
};

}  // namespace saver
