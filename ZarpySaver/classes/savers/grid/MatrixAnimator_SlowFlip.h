// Flips random cells of the board, one after another: an empty cell takes the feed's
// next emoji and, when flipping back is allowed, a filled one empties, so the board
// settles around half full and flickers. The feed moves to its next sack at an interval
// and on the next-bag key.
#pragma once

#include "ZarpySaver/classes/EmojiProvider.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator.h"

#include <memory>

namespace saver {

class MatrixAnimator_SlowFlip : public MatrixAnimator {
public:
    struct Settings {
        qm::Int flipCount = 1;
        bool canFlipBack = true;
        // At least 1.
        qm::Int changeSackInterval_in_frames = 300;
    };

    MatrixAnimator_SlowFlip(emojis::EmojiManagers emojiManagers, Settings settings, SaverTiming timing,
                            std::shared_ptr<EmojiProvider> provider);

    void nextUp(EmojiMatrix& matrix, std::int64_t frameNumber) override;
    void animateStep(EmojiMatrix& matrix, std::int64_t frameNumber) override;
    void advanceToNextBag() override;

    const Settings& settings() const { return settings_; }
    const std::shared_ptr<EmojiProvider>& provider() const { return provider_; }

private:
    std::shared_ptr<EmojiProvider> provider_;
    Settings settings_;
};

}  // namespace saver
