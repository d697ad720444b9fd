// The settings that several modes share (brand, emoji size, pixel font, bags, dramas,
// bag thickness, frame interval, progress intervals, pause and moving speed), built by
// one factory with the owner "Global" so that all modes share one stored value each.
#pragma once

#include "ZarpySaver/classes/settingsVollers/SettingsLine.h"

#include "coregraphics/Font.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/appkit/AttributedString.h"

#include <optional>
#include <string>
#include <vector>

namespace emojis {
class EmojiManagers;
}

namespace saver {

class CommonSaverSettingsLineTypes {
public:
    enum class Kind {
        timerIntervalInTicks,
        brand,
        emojiHeidth,
        font,
        emojiBags,
        emojiBagsThickness,
        emojiDramas,
        setProgressInterval,
        emojiProgressInterval,
        presentationHaltTuration,
        movingSpeed,
    };

    // The frame-interval pop-up, its entries narrowed to min…max (both inclusive).
    static CommonSaverSettingsLineTypes timerIntervalInTicks(std::optional<Int> min = std::nullopt,
                                                             std::optional<Int> max = std::nullopt) {
        return CommonSaverSettingsLineTypes(Kind::timerIntervalInTicks, min, max);
    }
    static CommonSaverSettingsLineTypes brand() { return CommonSaverSettingsLineTypes(Kind::brand); }
    static CommonSaverSettingsLineTypes emojiHeidth() { return CommonSaverSettingsLineTypes(Kind::emojiHeidth); }
    static CommonSaverSettingsLineTypes font() { return CommonSaverSettingsLineTypes(Kind::font); }
    static CommonSaverSettingsLineTypes emojiBags() { return CommonSaverSettingsLineTypes(Kind::emojiBags); }
    static CommonSaverSettingsLineTypes emojiBagsThickness() { return CommonSaverSettingsLineTypes(Kind::emojiBagsThickness); }
    static CommonSaverSettingsLineTypes emojiDramas() { return CommonSaverSettingsLineTypes(Kind::emojiDramas); }
    static CommonSaverSettingsLineTypes setProgressInterval() { return CommonSaverSettingsLineTypes(Kind::setProgressInterval); }
    static CommonSaverSettingsLineTypes emojiProgressInterval() {
        return CommonSaverSettingsLineTypes(Kind::emojiProgressInterval);
    }
    static CommonSaverSettingsLineTypes presentationHaltTuration() {
        return CommonSaverSettingsLineTypes(Kind::presentationHaltTuration);
    }
    static CommonSaverSettingsLineTypes movingSpeed() { return CommonSaverSettingsLineTypes(Kind::movingSpeed); }

    Kind kind() const { return kind_; }
    std::optional<Int> min() const { return min_; }
    std::optional<Int> max() const { return max_; }

    // The line of one kind, built afresh from the managers as they are now.
    static SettingsLine factory(const CommonSaverSettingsLineTypes& kind, const emojis::EmojiManagers& emojiManagers);
    // One line per kind, in the order given (a kind may repeat).
    static std::vector<SettingsLine> factory(const std::vector<CommonSaverSettingsLineTypes>& kinds,
                                             const emojis::EmojiManagers& emojiManagers);

private:
    explicit CommonSaverSettingsLineTypes(Kind kind, std::optional<Int> min = std::nullopt,
                                          std::optional<Int> max = std::nullopt)
        : kind_(kind), min_(min), max_(max) {}

    Kind kind_;
    std::optional<Int> min_;
    std::optional<Int> max_;
};

// NSAttributedString.attributedStringWith(_:tabAt:b:font:): the first text, a tab and the
// second text, with one left tab stop at the position so that the second texts of a list
// line up in a column; the menu font of size 14 when no font is given.
ns::AttributedString attributedStringWith(const std::string& a, cg::Float tabAt, const std::string& b,
                                          const std::optional<ct::Font>& font = std::nullopt);

}  // namespace saver
