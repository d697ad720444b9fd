/*
 * Lays out a grid of spinning cubes and moves each one from frame to frame. FlyingCubesScene
 * derives cube size and grid from the view, and buildCubeField then makes one CubeInstance per
 * kept cell. updateModel must run once per frame for each cube, because the turn adds up call by
 * call while the place is computed afresh from the frame number. The Transmitter supplies emojis
 * both at building and when a cube wraps.
 */
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesModel.h"

#include "ZarpySaver/classes/Transmitter.h"
#include "ZarpySaver/classes/metal/MatrixMaths.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"
#include "ZarpySaver/classes/savers/duuse/DuuseInstanceVaryables.h"

#include "Emojis/MtlEmojiBrandTextureBundle.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

#include <cmath>
#include <memory>

namespace saver {

std::vector<FlyingCubesCanvasViewSettings> FlyingCubesCanvasViewSettings::goodSettings() {
    FlyingCubesCanvasViewSettings first;
    first.brand = emojis::Brand::Apple();
    first.cubeHeidthFactor = 0.7f;
    first.cubesDistanceFactor = 2.0f;
    first.rotationRate = {10, 10, 10};
    first.rotationPhased = false;
    first.rotationRandomizedInitial = true;
    first.orthogonal = false;
    first.colored = true;
    first.fillPercentage = 100;
    first.transmitterSettings = TransmitterSettings::set60seconds_emojiSecondHalf;
    first.windXFactor = 3;
    first.windYFactor = 3;
    first.sinusXFactor = 1.0f;
    first.sinusXDuration = 1800;
    first.sinusYFactor = 1.0f;
    first.sinusYDuration = 1200;

    FlyingCubesCanvasViewSettings second = first;
    second.cubeHeidthFactor = 2.0f;
    second.rotationRate = {3, 2, 4};
    second.transmitterSettings = TransmitterSettings::set60seconds_eachEmoji;
    second.windXFactor = 1;
    second.windYFactor = 1;
    second.sinusXFactor = 0.1f;
    second.sinusYFactor = 0.1f;
    return {first, second};
}

namespace {

qm::Int cellCount(float value) {
    // Checked before the cast, since converting a NaN or an out-of-range float to an integer is
    // undefined. A cube distance of 0 ends here too, because the division gives infinity or NaN.
    if (!std::isfinite(value) || value < 0 || value > 1e9f) qm::fatal("The cube grid is not a finite size");
    return qm::Int(value);
}

}  // namespace

FlyingCubesScene::FlyingCubesScene(float aspectRatio_, float cubeHeidthFactor_, float cubesDistanceFactor_)
    : aspectRatio(aspectRatio_), cubeHeidthFactor(cubeHeidthFactor_), cubesDistanceFactor(cubesDistanceFactor_) {
    // The visible height 1800 units from a camera with a 45 degree field of view: 2 × 1800 ×
    // tan(22.5°), about 1491. It does not read cameraFov or cameraPositionZ, so a change to either
    // must be repeated here.
    const float a = std::tan(qm::asRadians(22.5f)) * 3600;
    cubeHeidth = 0.9f * a * cubeHeidthFactor / 5;
    cubesDistance = cubeHeidth * cubesDistanceFactor;
    // Rounding up covers the view, and the two extra cells let a cube's centre wrap at least one
    // cube distance beyond the visible edge. With factors 0.7 and 2 the distance is about 376, so
    // rows = 4 + 2 = 6.
    const qm::Int columns = cellCount(std::ceil(a * aspectRatio / cubesDistance)) + 2;
    const qm::Int rows = cellCount(std::ceil(a / cubesDistance)) + 2;
    visibleSize = {a * aspectRatio, a};
    worldSize = {float(columns) * cubesDistance, float(rows) * cubesDistance};
    matrixSize = {columns, rows};
}

float cubeRotationRate(std::int32_t setting) {
    // Setting 10 draws r from 9 to 10 and gives 64.8 to 72 degrees per second. Setting 0 draws
    // from −1 to 0 and is clamped to no turn, as are negative settings.
    const float r = qm::randomClosed(float(setting) - 1, float(setting));
    return std::max(r / 5, 0.0f) * 36;
}

CubeInstance::CubeInstance(const FlyingCubesScene& scene_, qm::MatrixCoordinate coordinate_, float heidth,
                           const std::array<std::int16_t, 6>& n)
    : coordinate(coordinate_), scale{heidth, heidth, heidth}, scene(scene_) {
    varyables.emojiNumberA = n[0];
    varyables.emojiNumberB = n[1];
    varyables.emojiNumberC = n[2];
    varyables.emojiNumberD = n[3];
    varyables.emojiNumberE = n[4];
    varyables.emojiNumberF = n[5];
}

void CubeInstance::updateModel(qm::Int f, const FlyingCubesCanvasViewSettings& settings, Transmitter& transmitter) {
    for (int axis = 0; axis < 3; ++axis) rotation[std::size_t(axis)] += qm::asRadians(rotationRate[std::size_t(axis)] / 60);

    const float d = scene.cubesDistance;
    // The wind factors are integers, so when t falls back from nearly 1 to 0 the drift changes by
    // whole world sizes, which the remainder below cancels; the restart causes no jump.
    const float t = float(f % 3600) / 3600;
    const float sx = std::sin(twoPiFloat * float(f % settings.sinusXDuration) / float(settings.sinusXDuration));
    const float cy = std::cos(twoPiFloat * float(f % settings.sinusYDuration) / float(settings.sinusYDuration));
    const float x = float(coordinate.x) * d + settings.sinusXFactor * sx * scene.visibleSize.width +
                    float(settings.windXFactor) * t * scene.worldSize.width;
    const float y = float(coordinate.y) * d + (cy - 1) * settings.sinusYFactor * scene.visibleSize.height +
                    float(settings.windYFactor) * t * scene.worldSize.height;
    const simd::float3 next{std::remainder(x, scene.worldSize.width), std::remainder(y, scene.worldSize.height),
                            -scene.cubeHeidth / 2};
    // An ordinary step is small while a wrap jumps by nearly a world size, so half the visible
    // size tells them apart. position starts at the origin, so a cube whose first place lies
    // farther out than that also takes a new emoji on its first update.
    const bool wrapped = std::fabs(next.x - position.x) > scene.visibleSize.width / 2 ||
                         std::fabs(next.y - position.y) > scene.visibleSize.height / 2;
    position = next;
    if (wrapped) giveEmoji(transmitter.transmitOne());
}

void CubeInstance::giveEmoji(const std::pair<emojis::EmojiIdentifier, std::int16_t>& emoji) {
    varyables.setAllEmojiNumbers(emoji.second);
    givenScalars_.assign(emoji.first.uint32s().begin(), emoji.first.uint32s().end());
}

void CubeInstance::renumber(const emojis::MtlEmojiBrandTextureBundle& previous,
                            const emojis::MtlEmojiBrandTextureBundle& bound) {
    // A cube with stored scalars is looked up by them, so it can show its emoji again after a
    // bundle that lacked it. Without them only the number is known, and face A stands for all six.
    if (!givenScalars_.empty()) {
        varyables.setAllEmojiNumbers(bound.emojiNumber(emojis::EmojiIdentifier(givenScalars_)).value_or(noEmojiNumber));
        return;
    }
    const auto n = varyables.emojiNumberA;
    if (n < 0 || std::size_t(n) >= previous.eids().size()) return;
    varyables.setAllEmojiNumbers(bound.emojiNumber(previous.eids()[std::size_t(n)]).value_or(noEmojiNumber));
}

simd::float4x4 CubeInstance::calculateModelMatrix() const {
    simd::float4x4 m = simd::float4x4::identity();
    m[3] = {position.x, position.y, position.z, 1};
    rotate(m, rotation.z, {0, 0, 1});
    rotate(m, rotation.y, {0, 1, 0});
    rotate(m, rotation.x, {1, 0, 0});
    // Scaling the columns multiplies from the right, so the scale acts before the rotations, along
    // the cube's own axes.
    m[0] = m[0] * scale.x;
    m[1] = m[1] * scale.y;
    m[2] = m[2] * scale.z;
    return m;
}

std::vector<std::unique_ptr<CubeInstance>> buildCubeField(const FlyingCubesScene& scene,
                                                          const FlyingCubesCanvasViewSettings& settings,
                                                          Transmitter& transmitter) {
    const auto& v = settings.rotationRate;
    const simd::float3 shared{cubeRotationRate(v[0]), cubeRotationRate(v[1]), cubeRotationRate(v[2])};
    const qm::Int columns = scene.matrixSize.width, rows = scene.matrixSize.height;
    const qm::Int n = columns * rows;
    const qm::Int fill = qm::Int(settings.fillPercentage);
    std::vector<std::unique_ptr<CubeInstance>> cubes;
    cubes.reserve(std::size_t(n));
    for (qm::Int y = 0; y < rows; ++y) {
        for (qm::Int x = 0; x < columns; ++x) {
            // A draw below fill keeps the cell: 70 keeps 0 to 69. The test comes before
            // transmitOne, so an empty cell uses up no emoji.
            if (n >= 36 && qm::randomClosed(qm::Int(0), qm::Int(99)) >= fill) continue;
            const auto emoji = transmitter.transmitOne();
            const std::int16_t number = emoji.second;
            auto cube = std::make_unique<CubeInstance>(scene, qm::MatrixCoordinate(x, y), scene.cubeHeidth,
                                                       std::array<std::int16_t, 6>{number, number, number, number,
                                                                                   number, number});
            cube->giveEmoji(emoji);
            if (settings.rotationRandomizedInitial) {
                for (std::size_t axis = 0; axis < 3; ++axis)
                    if (v[axis] != 0)
                        cube->rotation[axis] =
                            float(qm::randomBelow(std::uint64_t(1) << 24)) / float(1 << 24) * piFloat;
            }
            // Phased cubes share the one rate drawn above and so keep their angles relative to
            // each other; otherwise each cube draws its own.
            cube->rotationRate = settings.rotationPhased
                                     ? shared
                                     : simd::float3{cubeRotationRate(v[0]), cubeRotationRate(v[1]), cubeRotationRate(v[2])};
            cubes.push_back(std::move(cube));
        }
    }
    return cubes;
}

}  // namespace saver
