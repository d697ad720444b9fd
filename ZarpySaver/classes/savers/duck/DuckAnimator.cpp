/*
 * Gives the duck animators their shared pieces: frame hooks that do nothing until a mode overrides
 * them, one common logger, and a float range that checks its ends when built and draws from itself
 * later.
 */
#include "ZarpySaver/classes/savers/duck/DuckAnimator.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

namespace saver {

DuckAnimator::DuckAnimator(bool renderOrderFrontToBack) : renderOrderFrontToBack_(renderOrderFrontToBack) {}

void DuckAnimator::setup(DuckRealm&, const DuckCanvasViewSettings&, Transmitter&) {}

void DuckAnimator::updateModelToFrame(Int, DuckRealm&, const DuckCanvasViewSettings&, Transmitter&) {}

const oslog::Logger& lok_da() {
    static const oslog::Logger logger("eu.blinkvista", "DuckAnimator");
    return logger;
}

ClosedFloatRange::ClosedFloatRange(float lowerBound, float upperBound)
    : lowerBound(lowerBound), upperBound(upperBound) {
    // A NaN end fails this comparison as well, while equal ends pass.
    qm::precondition(lowerBound <= upperBound, "Range requires lowerBound <= upperBound");
}

float ClosedFloatRange::random() const { return qm::randomClosed(lowerBound, upperBound); }

}  // namespace saver
