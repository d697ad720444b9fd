/*
 * Moves the emoji feed on by frame count or on request, and flips cells drawn at random; the two
 * halves meet only in the shared provider, which supplies the emoji for the next fills.
 */
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip.h"

#include "Emojis/EmojiInfoManager.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <utility>

namespace saver {

MatrixAnimator_SlowFlip::MatrixAnimator_SlowFlip(emojis::EmojiManagers emojiManagers, Settings settings,
                                                 SaverTiming timing, std::shared_ptr<EmojiProvider> provider)
    : MatrixAnimator(std::move(emojiManagers), timing), provider_(std::move(provider)), settings_(settings) {
    qm::precondition(provider_ != nullptr, "MatrixAnimator_SlowFlip needs an emoji provider");
    qm::precondition(emojiManagers_.eim() != nullptr, "MatrixAnimator_SlowFlip needs the emoji catalogue");
    // Raised to at least 1 because nextUp takes a remainder by it.
    settings_.changeSackInterval_in_frames = std::max<qm::Int>(1, settings_.changeSackInterval_in_frames);
    canAdvanceToNextBag_ = true;
}

void MatrixAnimator_SlowFlip::nextUp(EmojiMatrix&, std::int64_t frameNumber) {
    // Frame 0 is a multiple too, so a call with it already moves the feed on.
    if (frameNumber % settings_.changeSackInterval_in_frames == 0) provider_->advanceToNextSack();
}

void MatrixAnimator_SlowFlip::advanceToNextBag() { provider_->advanceToNextSack(); }

void MatrixAnimator_SlowFlip::animateStep(EmojiMatrix& matrix, std::int64_t) {
    const auto& eim = *emojiManagers_.eim();
    for (qm::Int i = 0; i < settings_.flipCount; ++i) {
        const auto c = matrix.randomCoordinate();
        // Cells are drawn independently, so one step can fill a cell and empty it again. Without
        // canFlipBack a filled cell gets a new emoji instead.
        if (settings_.canFlipBack && matrix[c]) {
            matrix.set(c, std::nullopt);
            continue;
        }
        matrix.set(c, eim.forced(provider_->nextEmojiIdentifier()).emoji().eid());
    }
}

}  // namespace saver
