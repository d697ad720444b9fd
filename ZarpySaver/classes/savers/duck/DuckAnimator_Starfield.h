// Starfield: emoji fly like stars from the centre outwards, growing while they travel in
// a straight line beyond the screen's edge, fading in and out and turning a little. An
// optional pulsar of six emoji flickers on the centre. Bucket 0 holds the stars,
// bucket 1 the pulsar.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"

#include "QuillmarkAll/grids/BallsInBuckets.h"

#include <cstdint>

namespace saver {

class DuckAnimator_Starfield : public DuckAnimator {
public:
    struct Settings {
        // Stars launched per starDuration frames.
        Int totalStarCount;
        // The final size as a multiple of the pond's medium duck height.
        float starSizeFactor;
        // A star's life in frames.
        Int starDuration;
        // Turns of the whole picture per ten minutes, before the random sign.
        Int rotationsPerTenMinutes;
        bool pulsar;
        Int pulsarElementCount = 6;
        // totalStarCount balls over starDuration buckets.
        qm::BallsInBuckets bib;

        // pulsarElementCount 6; bib follows from the counts.
        static Settings make(Int totalStarCount, float starSizeFactor, Int starDuration, Int rotationsPerTenMinutes,
                             bool pulsar);
    };

    // The first instance of a bucket in front; the camera turns by the settings'
    // rotation with a random sign.
    explicit DuckAnimator_Starfield(Settings settings);

    void setup(DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings, Transmitter& transmitter) override;
    void updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings,
                            Transmitter& transmitter) override;

    const Settings settings;
    // Kept by setup.
    Transmitter* transmitter = nullptr;

private:
    void insertStar(Int frameNumber, const GivenEmoji& emoji, DuckRealm& realm);
    void updatePulsar(Int frameNumber, DuckRealm& realm);
};

}  // namespace saver
