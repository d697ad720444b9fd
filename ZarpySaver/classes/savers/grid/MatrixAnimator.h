// The base of every grid mode's animator: it changes the board of emoji tiles step by
// step, and the grid canvas paints what changed.
#pragma once

#include "ZarpySaver/classes/SaverTiming.h"

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/EmojiManagers.h"
#include "QuillmarkAll/grids/Matrix.h"

#include <cstdint>

namespace saver {

using EmojiMatrix = qm::Matrix<emojis::EmojiIdentifier>;

class MatrixAnimator {
public:
    MatrixAnimator(emojis::EmojiManagers emojiManagers, SaverTiming timing);
    virtual ~MatrixAnimator() = default;
    MatrixAnimator(const MatrixAnimator&) = delete;
    MatrixAnimator& operator=(const MatrixAnimator&) = delete;

    // Whether the "n" key may switch to the provider's next emoji sack.
    virtual bool canAdvanceToNextBag() const { return canAdvanceToNextBag_; }
    virtual void setCanAdvanceToNextBag(bool on) { canAdvanceToNextBag_ = on; }

    // Once, on the canvas's empty board; the base resets the board's transform.
    virtual void setup(EmojiMatrix& matrix);
    // Every frame; the base does nothing.
    virtual void nextUp(EmojiMatrix& matrix, std::int64_t frameNumber);
    // Every draw frame; every subclass overrides it.
    virtual void animateStep(EmojiMatrix& matrix, std::int64_t frameNumber);
    // The "n" key; the base does nothing.
    virtual void advanceToNextBag();

    const emojis::EmojiManagers& emojiManagers() const { return emojiManagers_; }
    const SaverTiming& timing() const { return timing_; }

protected:
    emojis::EmojiManagers emojiManagers_;
    SaverTiming timing_;
    bool canAdvanceToNextBag_ = false;
};

}  // namespace saver
