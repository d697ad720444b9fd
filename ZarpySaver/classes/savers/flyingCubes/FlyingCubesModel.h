// The flying cubes' model: the settings record with its two ready-made settings, the
// scene geometry (camera, cube size, grid and the visible and world sizes), and one
// cube that spins about its axes, drifts with the wind, sways on a sine and a cosine,
// wraps around the field and takes a new emoji when it does.
#pragma once

#include "ZarpySaver/classes/TransmitterSettings.h"

#include "Emojis/Brand.h"
#include "Emojis/EmojiBag.h"
#include "Emojis/EmojiIdentifier.h"
#include "QuillmarkAll/grids/IntGeometry.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/grids/MatrixSize.h"

#include "metal/Simd.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace emojis {
class MtlEmojiBrandTextureBundle;
}

namespace saver {

class Transmitter;

struct FlyingCubesCanvasViewSettings {
    emojis::Brand brand = emojis::Brand::Apple();
    std::vector<emojis::EmojiBagCode> bagCodes;
    float cubeHeidthFactor = 1.0f;
    float cubesDistanceFactor = 2.0f;
    std::array<std::int32_t, 3> rotationRate{10, 10, 10};
    bool rotationPhased = false;
    bool rotationRandomizedInitial = true;
    bool orthogonal = false;
    bool colored = true;
    float fillPercentage = 70;
    TransmitterSettings transmitterSettings = TransmitterSettings::noProgressSettings;
    // World widths (heights) travelled per 3600 frames.
    qm::Int windXFactor = 3;
    qm::Int windYFactor = 3;
    float sinusXFactor = 1.0f;
    qm::Int sinusXDuration = 1800;
    float sinusYFactor = 1.0f;
    qm::Int sinusYDuration = 1800;

    // Both show Brand.Apple with no bags.
    static std::vector<FlyingCubesCanvasViewSettings> goodSettings();
};

struct FlyingCubesScene {
    float cameraFov = 45;
    float cameraPositionZ = -1800;
    float aspectRatio = 1;
    float cubeHeidth = 0;
    float cubeHeidthFactor = 1;
    float cubesDistanceFactor = 2;
    qm::FloatSize visibleSize;
    qm::FloatSize worldSize;
    float cubesDistance = 0;
    qm::MatrixSize matrixSize;

    // A grid that is not finite or does not fit an integer stops the process.
    FlyingCubesScene(float aspectRatio, float cubeHeidthFactor, float cubesDistanceFactor);
};

// The per-cube record of the GPU, 80 bytes.
struct FlyingCubesInstanceVaryables {
    simd::float4x4 localWorldMatrix = simd::float4x4::identity();
    std::int16_t emojiNumberA = 0, emojiNumberB = 0, emojiNumberC = 0, emojiNumberD = 0, emojiNumberE = 0,
                 emojiNumberF = 0;
    std::uint32_t padding_ = 0;

    void setAllEmojiNumbers(std::int16_t n) {
        emojiNumberA = emojiNumberB = emojiNumberC = emojiNumberD = emojiNumberE = emojiNumberF = n;
    }
};
static_assert(sizeof(FlyingCubesInstanceVaryables) == 80);
static_assert(offsetof(FlyingCubesInstanceVaryables, emojiNumberA) == 64 &&
              offsetof(FlyingCubesInstanceVaryables, emojiNumberF) == 74);

class CubeInstance {
public:
    CubeInstance(const FlyingCubesScene& scene, qm::MatrixCoordinate coordinate, float heidth,
                 const std::array<std::int16_t, 6>& emojiNumbers);
    CubeInstance(const CubeInstance&) = delete;
    CubeInstance& operator=(const CubeInstance&) = delete;

    // Brings the cube to frame f: turn, drift, sway, wrap (a new emoji on wrapping).
    void updateModel(qm::Int frameNumber, const FlyingCubesCanvasViewSettings& settings, Transmitter& transmitter);
    // Shows the handed-out emoji on all six faces.
    void giveEmoji(const std::pair<emojis::EmojiIdentifier, std::int16_t>& emoji);
    // The shown emoji's number in another bundle (32767 where it lacks it); a cube made
    // from a bare number is numbered through the bundle it came from.
    void renumber(const emojis::MtlEmojiBrandTextureBundle& previous, const emojis::MtlEmojiBrandTextureBundle& bound);
    // translation × Rz × Ry × Rx × scale.
    simd::float4x4 calculateModelMatrix() const;

    FlyingCubesInstanceVaryables varyables;
    qm::MatrixCoordinate coordinate;
    simd::float3 position{0, 0, 0};
    simd::float3 scale{0, 0, 0};
    simd::float3 rotation{0, 0, 0};
    // Degrees per second at 60 frames per second.
    simd::float3 rotationRate{0, 0, 0};
    const FlyingCubesScene scene;

private:
    // The shown emoji's scalars; assigning keeps the capacity, so wraps stay off the heap.
    std::vector<std::uint32_t> givenScalars_;
};

// The rate of one axis for an integer setting v: r uniform in [v − 1, v], max(r / 5, 0) × 36.
float cubeRotationRate(std::int32_t setting);

// The cube field in drawing order: the cells row by row, each (above 35 cells) kept with
// the fill percentage, each cube showing one emoji of the transmitter on all faces.
std::vector<std::unique_ptr<CubeInstance>> buildCubeField(const FlyingCubesScene& scene,
                                                          const FlyingCubesCanvasViewSettings& settings,
                                                          Transmitter& transmitter);

}  // namespace saver
