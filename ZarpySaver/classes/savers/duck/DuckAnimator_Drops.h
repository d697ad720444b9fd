// Drops: emoji fall like rain into a pond seen from above. Each drop starts large and
// transparent, shrinks and becomes opaque while it falls, and at impact splashes into a
// ring of copies of itself that grow, turn and fade. All instances live in bucket 0.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"

#include "QuillmarkAll/grids/BallsInBuckets.h"
#include "QuillmarkAll/grids/IntRanges.h"

#include <cstdint>

namespace saver {

class DuckAnimator_Drops : public DuckAnimator {
public:
    struct Settings {
        // Drops started per drop lifetime (splashDuration + 180 frames).
        Int totalDropCount;
        ClosedFloatRange splashSizeFactor;
        // The central circle with a turning camera, or the whole screen.
        bool circleOrRect;
        // A random extra turn for each water copy.
        bool animateOnWater;
        // Copies in a splash ring, the drop included.
        qm::ClosedIntRange waterDuckCount;
        Int splashDuration;
        // totalDropCount balls over splashDuration + 180 buckets: drops per frame.
        qm::BallsInBuckets bib;
        // The frame of impact, counted from the drop's start.
        Int t2_impact = 180;

        // bib and t2_impact follow from the others.
        static Settings make(Int totalDropCount, ClosedFloatRange splashSizeFactor, bool circleOrRect,
                             bool animateOnWater, qm::ClosedIntRange waterDuckCount, Int splashDuration);
    };

    // The newest instance in front; with circleOrRect the camera turns once in ten
    // minutes, in a random direction.
    explicit DuckAnimator_Drops(Settings settings);

    void updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings,
                            Transmitter& transmitter) override;
    void insertDrop(const GivenEmoji& emoji, Int currentFrameNumber, DuckRealm& realm,
                    const DuckCanvasViewSettings& canvasSettings);

    const Settings settings;
};

}  // namespace saver
