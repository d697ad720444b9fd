// The path points ("tellers") of a parade: a grid over the screen whose cell count
// follows the emoji size, walked as a snake or a spiral from the top-left cell. The
// cells stretch to fill the screen; the spacing only decides how many there are.
#pragma once

#include "ZarpySaver/classes/settingsVollers/EmojiHeidth.h"

#include "QuillmarkAll/grids/IntGeometry.h"
#include "QuillmarkAll/grids/MatrixSize.h"

#include "metal/Simd.h"

#include <vector>

namespace saver {

struct Teller {
    struct Instruction {
        // A goose arriving at the teller turns to this angle during its arrival lap.
        float rotate_radians = 0;
        friend bool operator==(const Instruction&, const Instruction&) = default;
    };
    std::vector<Instruction> instructions;
    // Pixels, origin at the screen centre, y upwards.
    simd::float2 coordinate{0, 0};
};

// The grid of a teller path: spacing s = h · f − h truncated, cells of h + s, and
// (W + s) / cell columns and (H + s) / cell rows, truncated. A value that is not finite
// or does not fit an integer stops the process.
struct BucketMatrixDescription {
    static qm::MatrixSize matrixSize(qm::FloatSize screenSize, double spacingFactor, qm::Int emojiHeidth);
    // The spacing in pixels, as the grid takes it.
    static qm::Int spacing(double spacingFactor, qm::Int emojiHeidth);
};

class TellersFactory {
public:
    enum class Kind { snake, snakeVertical, spiral, spiralCounterClockwise };

    TellersFactory() = delete;

    // The spacing factor of the factories: cells a fifth larger than the emoji.
    static constexpr double spacingFactor = 1.2;

    // Rows (vertical false) or columns (true) in snake order; no cell gives no tellers.
    static std::vector<Teller> matrix_snake(qm::FloatSize screenSize, EmojiHeidth emojiHeidth, bool vertical);
    // Inwards from the top-left cell, first right (clockwise) or first down.
    static std::vector<Teller> matrix_spiral(qm::FloatSize screenSize, EmojiHeidth emojiHeidth, bool counterClockwise);
    static std::vector<Teller> make(Kind kind, qm::FloatSize screenSize, EmojiHeidth emojiHeidth);
};

}  // namespace saver
