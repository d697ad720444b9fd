// One emoji of a goose canvas ("goose"): its band position, the instructions that move
// it during the current lap, the values interpolated from them, and the GPU record it is
// drawn from. Geese are shared by reference between the realm and a mode's queues.
#pragma once

#include "ZarpySaver/classes/savers/duuse/DuuseInstanceVaryables.h"

#include "Emojis/EmojiIdentifier.h"
#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/RacetrackPosition.h"

#include "metal/Simd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace saver {

struct Teller;

class GooseInstance {
public:
    // What the goose does during one lap; applied in list order.
    struct LapInstruction {
        enum class Kind { position, move, rotate, fadeIn, fadeOut };
        Kind kind = Kind::fadeIn;
        // position: at = from = to; move: from and to.
        qm::Int from = 0;
        qm::Int to = 0;
        float radians = 0;

        static LapInstruction position(qm::Int at) { return {Kind::position, at, at, 0}; }
        static LapInstruction move(qm::Int from, qm::Int to) { return {Kind::move, from, to, 0}; }
        static LapInstruction rotate(float radians) { return {Kind::rotate, 0, 0, radians}; }
        static LapInstruction fadeIn() { return {Kind::fadeIn, 0, 0, 0}; }
        static LapInstruction fadeOut() { return {Kind::fadeOut, 0, 0, 0}; }
        friend bool operator==(const LapInstruction&, const LapInstruction&) = default;
    };

    struct State {
        // The teller the goose stands on; none while it is off the band (then it is not drawn).
        std::optional<qm::Int> someIntIndex;
        std::vector<LapInstruction> lapInstructions;
        // The angle reached at the end of the last finished lap.
        float rotation = 0;
    };

    struct VaryablesInput {
        simd::float2 coordinate_interpolated{0, 0};
        // The edge of the drawn square in pixels.
        float scale = 0;
        float rotationAngle_interpolated = 0;
    };

    // A fresh skin-tone lap offset, no band position, no instructions; identity matrix,
    // emoji number 0 and alpha 0 until something sets them.
    GooseInstance(qm::Int gooseNumber, float heidth, std::vector<emojis::EmojiIdentifier> eids);
    virtual ~GooseInstance() = default;
    GooseInstance(const GooseInstance&) = delete;
    GooseInstance& operator=(const GooseInstance&) = delete;

    // t = the position's percentage within the lap; only the band's tellers are read.
    virtual void interpolateAt(const qm::RacetrackPosition& rp, const std::vector<Teller>& withinBand);
    virtual void interpolate_finish(const std::vector<Teller>& withinBand);
    virtual void setGraphic(std::int16_t emojiNumber) { varyables.emojiNumber = emojiNumber; }
    virtual void setAlpha(float alpha) { varyables.alpha = alpha; }
    virtual void setVi(simd::float2 interpolatedCoordinate, std::optional<float> andScale = std::nullopt);
    // The world matrix T(x, y, z) · S(s, s, 1) · Rz(a) into varyables, then the record.
    virtual void encode(DuuseInstanceVaryables& into, float z);
    // "GooseInstance(#3, #2 lap instructions, #6 eids, baseHeidth=40.0)"
    virtual std::string description() const;

    const qm::Int gooseNumber;
    const float baseHeidth;
    const std::vector<emojis::EmojiIdentifier> eids;
    // 0...100, shifts the laps at which the goose changes skin tone.
    const qm::Int skinToneLapOffset;
    State s;
    VaryablesInput vi;
    DuuseInstanceVaryables varyables;

private:
    simd::float2 coordinate(const std::vector<Teller>& band, qm::Int index) const;
};

}  // namespace saver
