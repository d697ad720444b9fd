/*
 * Supplies the default hooks of the grid animators, which do nothing except for resetting the
 * board's transform in setup and refusing to step.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator.h"

#include "foundation/Fatal.h"

#include <utility>

namespace saver {

MatrixAnimator::MatrixAnimator(emojis::EmojiManagers emojiManagers, SaverTiming timing)
    : emojiManagers_(std::move(emojiManagers)), timing_(timing) {}

void MatrixAnimator::setup(EmojiMatrix& matrix) { matrix.setTransform(qm::TransformationMatrix::identity()); }

void MatrixAnimator::nextUp(EmojiMatrix&, std::int64_t) {}

// The method is not pure virtual, so a subclass without an override still compiles and stops at
// its first step.
void MatrixAnimator::animateStep(EmojiMatrix&, std::int64_t) { qm::fatal("abstract method"); }

void MatrixAnimator::advanceToNextBag() {}

}  // namespace saver
