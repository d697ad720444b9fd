/*
 * Carries one goose through a lap and writes its GPU record. During the lap interpolateAt turns
 * the instructions into position, angle and alpha; at its end interpolate_finish sets the final
 * values and stores the angle from which the next turn starts. encode then builds the matrix from
 * whatever values stand at that moment. Neither step clears the instructions or changes the band
 * position; that is left to the caller.
 */
#include "ZarpySaver/classes/savers/goose/GooseInstance.h"

#include "ZarpySaver/classes/metal/MatrixMaths.h"
#include "ZarpySaver/classes/savers/goose/TellersFactory.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

#include <fmt/format.h>

#include <cstring>

namespace saver {

namespace {

// Swift's text form of a Float: the shortest digits, whole numbers with ".0".
std::string floatText(float value) {
    // 40 is formatted as "40" and becomes "40.0". A text with a point or an exponent stays as it
    // is, and so do "inf" and "nan", which the letters i and n catch.
    std::string text = fmt::format("{}", value);
    if (text.find_first_of(".eni") == std::string::npos) text += ".0";
    return text;
}

}  // namespace

// The random offset keeps geese made together from all changing skin tone in the same lap.
GooseInstance::GooseInstance(qm::Int gooseNumber_, float heidth, std::vector<emojis::EmojiIdentifier> eids_)
    : gooseNumber(gooseNumber_),
      baseHeidth(heidth),
      eids(std::move(eids_)),
      skinToneLapOffset(qm::randomClosed(qm::Int(0), qm::Int(100))) {
    vi.scale = heidth;
    // A move, a fade-out and a turn: what one lap asks at most on the modes' paths.
    s.lapInstructions.reserve(4);
}

// The negative check has to come first: cast to an unsigned type, −1 would turn into a huge index.
simd::float2 GooseInstance::coordinate(const std::vector<Teller>& band, qm::Int index) const {
    if (index < 0 || std::size_t(index) >= band.size())
        qm::fatal("Teller " + std::to_string(index) + " lies outside the band of " + std::to_string(band.size()) +
                  " tellers");
    return band[std::size_t(index)].coordinate;
}

// Values are worked out afresh from the start of the lap and not added up, so skipped or repeated
// frames do no harm. If two instructions set the same value, the later one wins.
void GooseInstance::interpolateAt(const qm::RacetrackPosition& rp, const std::vector<Teller>& withinBand) {
    const float t = rp.percentage();
    for (const auto& instruction : s.lapInstructions) {
        switch (instruction.kind) {
            case LapInstruction::Kind::position:
                vi.coordinate_interpolated = coordinate(withinBand, instruction.from);
                break;
            case LapInstruction::Kind::move: {
                const simd::float2 a = coordinate(withinBand, instruction.from);
                const simd::float2 b = coordinate(withinBand, instruction.to);
                // From (0, 0) to (100, 50) at t = 0.25 this gives (25, 12.5).
                vi.coordinate_interpolated = a + (b - a) * t;
                break;
            }
            case LapInstruction::Kind::rotate:
                // s.rotation stays at the starting angle for the whole lap; writing to it here
                // would bend the turn.
                vi.rotationAngle_interpolated = s.rotation + (instruction.radians - s.rotation) * t;
                break;
            case LapInstruction::Kind::fadeIn:
                varyables.alpha = t;
                break;
            case LapInstruction::Kind::fadeOut:
                varyables.alpha = 1 - t;
                break;
        }
    }
}

// Needed because the last interpolated frame may fall short of t = 1. For a position from and to
// are equal, so it can share the branch of the move.
void GooseInstance::interpolate_finish(const std::vector<Teller>& withinBand) {
    for (const auto& instruction : s.lapInstructions) {
        switch (instruction.kind) {
            case LapInstruction::Kind::position:
            case LapInstruction::Kind::move:
                vi.coordinate_interpolated = coordinate(withinBand, instruction.to);
                break;
            case LapInstruction::Kind::rotate:
                // The drawn angle keeps its last interpolated value.
                s.rotation = instruction.radians;
                break;
            case LapInstruction::Kind::fadeIn:
                varyables.alpha = 1;
                break;
            case LapInstruction::Kind::fadeOut:
                varyables.alpha = 0;
                break;
        }
    }
}

// Without a scale the goose keeps its present size.
void GooseInstance::setVi(simd::float2 interpolatedCoordinate, std::optional<float> andScale) {
    vi.coordinate_interpolated = interpolatedCoordinate;
    if (andScale) vi.scale = *andScale;
}

// Only the first two columns are scaled, so the translation in the fourth stays in pixels. The
// turn is applied last and thus acts on the quad about its own centre, before scaling and moving.
void GooseInstance::encode(DuuseInstanceVaryables& into, float z) {
    simd::float4x4 m = simd::float4x4::identity();
    m[3] = {vi.coordinate_interpolated.x, vi.coordinate_interpolated.y, z, 1};
    m[0] = m[0] * vi.scale;
    m[1] = m[1] * vi.scale;
    rotate(m, vi.rotationAngle_interpolated, {0, 0, 1});
    varyables.localWorldMatrix = m;
    // The record is completed in varyables and copied in one piece, so the target buffer is only
    // written and never read.
    std::memcpy(static_cast<void*>(&into), &varyables, sizeof(DuuseInstanceVaryables));
}

std::string GooseInstance::description() const {
    return "GooseInstance(#" + std::to_string(gooseNumber) + ", #" + std::to_string(s.lapInstructions.size()) +
           " lap instructions, #" + std::to_string(eids.size()) + " eids, baseHeidth=" + floatText(baseHeidth) + ")";
}

}  // namespace saver
