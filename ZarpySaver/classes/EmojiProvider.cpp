/*
 * Picks catalogue entries at a random index; peeking and consuming share one stateless draw, so a
 * peek does not foretell the next emoji.
 */
#include "ZarpySaver/classes/EmojiProvider.h"

#include "Emojis/EmojiInfoManager.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/Fatal.h"

namespace saver {

RandomEmojiProvider::RandomEmojiProvider(std::shared_ptr<const emojis::EmojiInfoManager> emojiInfoManager)
    : emojiInfoManager_(std::move(emojiInfoManager)) {
    qm::precondition(emojiInfoManager_ != nullptr, "RandomEmojiProvider needs a catalogue");
}

emojis::EmojiIdentifier RandomEmojiProvider::draw() const {
    const auto& all = emojiInfoManager_->all();
    // Must come before the draw: with an empty catalogue there is no index below all.size() to
    // pick.
    if (all.empty()) return emojis::EmojiIdentifier::goodFallback();
    return all[static_cast<std::size_t>(qm::randomBelow(all.size()))].emoji().eid();
}

emojis::EmojiIdentifier RandomEmojiProvider::nextEmojiIdentifier() {
    return draw();
}

emojis::EmojiIdentifier RandomEmojiProvider::queue0EmojiIdentifier() {
    return draw();
}

}  // namespace saver
