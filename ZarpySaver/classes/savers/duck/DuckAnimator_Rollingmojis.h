// Rolling rows: the screen is cut into horizontal rows; in each row one emoji at a time
// rolls in from an edge to a spot near the middle, rests there and rolls out. Each row is
// one bucket of the realm, bucket 0 at the bottom.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"
#include "ZarpySaver/classes/savers/duck/Easing.h"

#include "QuillmarkAll/grids/IntRanges.h"

#include <array>
#include <cstdint>
#include <utility>

namespace saver {

class DuckAnimator_Rollingmojis : public DuckAnimator {
public:
    struct Settings {
        Int rowCount;
        // An empty row is refilled at once, or else by chance.
        bool phased;
        // The emoji's size as a share of the row height.
        float emojiHeidthFactor;
        // Frames of each roll, drawn per emoji.
        qm::ClosedIntRange rollDuration;
        // Frames of rest between the rolls.
        Int haltDuration;
    };

    // The (out, in) curves of an arrival and a departure.
    static const std::array<std::pair<CurveEnum, CurveEnum>, 8> easePairs;

    // The first instance of a row in front; the camera never turns.
    explicit DuckAnimator_Rollingmojis(Settings settings);

    void setup(DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings, Transmitter& transmitter) override;
    void updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings,
                            Transmitter& transmitter) override;
    void insertRollingmoji(const GivenEmoji& emoji, Int currentFrameNumber, DuckRealm& realm, Int rollingRow);

    const Settings settings;
};

}  // namespace saver
