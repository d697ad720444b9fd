// The feed of emoji identifiers that animations draw from, and the provider that draws
// them at random from the whole catalogue.
#pragma once

#include "Emojis/EmojiIdentifier.h"

#include <memory>

namespace emojis {
class EmojiInfoManager;
}

namespace saver {

class EmojiProvider {
public:
    virtual ~EmojiProvider() = default;
    // The next emoji, consuming it.
    virtual emojis::EmojiIdentifier nextEmojiIdentifier() = 0;
    // The emoji at the head of the queue, without consuming it.
    virtual emojis::EmojiIdentifier queue0EmojiIdentifier() = 0;
    virtual void advanceToNextEmoji() = 0;
    virtual void advanceToNextSack() = 0;
};

// Every call draws anew, so the head of its queue is not stable. An empty catalogue
// gives the fallback emoji.
class RandomEmojiProvider : public EmojiProvider {
public:
    explicit RandomEmojiProvider(std::shared_ptr<const emojis::EmojiInfoManager> emojiInfoManager);

    emojis::EmojiIdentifier nextEmojiIdentifier() override;
    emojis::EmojiIdentifier queue0EmojiIdentifier() override;
    void advanceToNextEmoji() override {}
    void advanceToNextSack() override {}

    const std::shared_ptr<const emojis::EmojiInfoManager>& emojiInfoManager() const { return emojiInfoManager_; }

private:
    emojis::EmojiIdentifier draw() const;

    std::shared_ptr<const emojis::EmojiInfoManager> emojiInfoManager_;
};

}  // namespace saver
