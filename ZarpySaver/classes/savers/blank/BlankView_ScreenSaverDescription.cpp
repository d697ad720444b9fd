/*
 * Describes the blank mode to the rest of the program: one brand line as its settings, and a
 * factory that builds the canvas around an empty middle view. The settings data and the random
 * flag are ignored.
 */
#include "ZarpySaver/classes/savers/blank/BlankView_ScreenSaverDescription.h"

#include "ZarpySaver/classes/savers/blank/BlankCanvasView.h"
#include "ZarpySaver/classes/settingsVollers/CommonSaverSettingsLineTypes.h"

namespace saver {

std::vector<SettingsLine> BlankView_ScreenSaverDescription::settingsLines(const emojis::EmojiManagers& emojiManagers) const {
    return {CommonSaverSettingsLineTypes::factory(CommonSaverSettingsLineTypes::brand(), emojiManagers)};
}

std::shared_ptr<CanvasView> BlankView_ScreenSaverDescription::viewFactory(const CanvasViewDescription& description,
                                                                          const emojis::EmojiManagers& emojiManagers,
                                                                          const SaverSettingsLinesData&, bool) const {
    const cg::Float w = description.size.width, h = description.size.height;
    const cg::Float third_w = w / 3, third_h = h / 3;
    // The width is what two thirds leave over, so the margins match: 1920 by 1080 gives a 640 by
    // 360 view at (640, 360).
    auto middle = ns::View::make({third_w, third_h, w - 2 * third_w, h - 2 * third_h});
    auto canvas = makeCanvas<BlankCanvasView>(cg::Rect{0, 0, w, h}, description.canvasViewType, code, emojiManagers,
                                              std::move(middle));
    // Set after construction, since the constructor takes no scale and creates the surface that
    // receives it.
    canvas->setBackingScale(description.scale);
    return canvas;
}

}  // namespace saver
