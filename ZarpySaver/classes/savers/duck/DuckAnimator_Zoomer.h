// Zoomer: one emoji at a time zooms towards the viewer. It starts near the centre, grows
// far beyond the screen while it drifts towards a random point, turns part of the way and
// fades out; the next one starts when the previous one begins to fade. Bucket 0 only.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"

#include "QuillmarkAll/grids/IntRanges.h"

#include <cstdint>
#include <memory>

namespace saver {

class DuckAnimator_Zoomer : public DuckAnimator {
public:
    struct Settings {
        // One emoji's life in frames; at least 2.
        Int zoomDuration;
        // The turn in degrees, before a random sign.
        qm::ClosedIntRange rotationRange;
        // The final size as a multiple of the screen's smaller side.
        ClosedFloatRange destHeidthRange;
    };

    // The first instance in front; the camera never turns.
    explicit DuckAnimator_Zoomer(Settings settings);

    // A new emoji every 60 % of a life (zoomDuration × 60 div 100 frames).
    Int spawnInterval() const;

    void updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings,
                            Transmitter& transmitter) override;
    std::shared_ptr<DuckInstance> _createDuck(Int fn, const GivenEmoji& en, DuckRealm& realm) const;

    const Settings settings;
};

}  // namespace saver
