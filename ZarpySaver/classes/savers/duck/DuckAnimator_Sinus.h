// Sine waves: atoms of emoji electrons that circle a common centre on sine-wave paths.
// Each atom has its own centre, ellipse radii and horizontal and vertical periods; its
// electrons are spread evenly over the phase and may pulse in size. Atoms come at a
// fixed interval and live a fixed time. Every electron is an instance of bucket 0.
#pragma once

#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"

#include "QuillmarkAll/grids/IntRanges.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace saver {

class DuckAnimator_Sinus : public DuckAnimator {
public:
    struct Settings {
        enum class ScaleFactorType { sinus, constant, bigSmall, random };
        static constexpr std::array<ScaleFactorType, 4> allScaleFactorTypes{
            ScaleFactorType::sinus, ScaleFactorType::constant, ScaleFactorType::bigSmall, ScaleFactorType::random};

        qm::ClosedIntRange electronCountRange;
        // Electron size as a multiple of the pond's medium duck height.
        ClosedFloatRange heidthFactorRange;
        // Ellipse radius as a fraction of the free half width or height.
        ClosedFloatRange ellipseRadiusRange;
        // Periods of the horizontal and vertical waves, in frames.
        qm::ClosedIntRange rotationSpeedXRange;
        qm::ClosedIntRange rotationSpeedYRange;
        ScaleFactorType scaleFactorType;
        // An atom's life in frames.
        Int totalDuration;
        // Frames between additions, and atoms per addition.
        Int addInterval;
        Int addCount;
    };
    using ScaleFactorType = Settings::ScaleFactorType;

    // The raw value: "sinus", "constant", "bigSmall", "random".
    static const char* rawValue(ScaleFactorType type);
    // The type of a raw value in any letter case; none for another text.
    static std::optional<ScaleFactorType> scaleFactorTypeFrom(std::string_view text);

    // The newest instance in front; the camera never turns.
    explicit DuckAnimator_Sinus(Settings settings);

    void updateModelToFrame(Int frameNumber, DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings,
                            Transmitter& transmitter) override;
    void _insertSinusAtom(Int currentFrameNumber, DuckRealm& realm, const DuckCanvasViewSettings& canvasSettings,
                          Transmitter& transmitter);

    const Settings settings;
};

}  // namespace saver
