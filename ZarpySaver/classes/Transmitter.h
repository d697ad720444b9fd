// Stands between an emoji provider and one Metal canvas: holds the emoji on offer with
// its index in the brand's texture arrays, hands it to the animators that ask during a
// frame, and at the end of each frame moves the provider on by the pacing rule of its
// settings.
#pragma once

#include "ZarpySaver/classes/EmojiProvider.h"
#include "ZarpySaver/classes/TransmitterSettings.h"

#include "Emojis/EmojiIdentifier.h"
#include "Emojis/MtlEmojiBrandTextureBundle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace saver {

class Transmitter {
public:
    using Pair = std::pair<emojis::EmojiIdentifier, std::int16_t>;

    // The texture index of an emoji the brand lacks.
    static constexpr std::int16_t missingTextureIndex = 0x7FFF;

    // A setProgressInterval of 0 stops the process.
    Transmitter(std::shared_ptr<EmojiProvider> provider,
                std::shared_ptr<const emojis::MtlEmojiBrandTextureBundle> brandEmojiTextureBundle,
                TransmitterSettings transmitterSettings);
    virtual ~Transmitter() = default;
    Transmitter(const Transmitter&) = delete;
    Transmitter& operator=(const Transmitter&) = delete;

    // The emoji's index in the brand's texture arrays; none when the brand lacks it.
    virtual std::optional<std::int16_t> lookup(const emojis::EmojiIdentifier& eid) const;
    virtual void startFrame(std::int64_t frameNumber);
    // The emoji on offer; the same one until the provider moves on.
    virtual Pair transmitCurrent();
    // The emoji on offer; with eachEmoji the provider moves on at once.
    virtual Pair transmitOne();
    virtual void endFrame(std::int64_t frameNumber);
    virtual void advanceToNextEmoji();
    virtual void advanceToNextSack();
    // Numbers from now on against this bundle, the emoji on offer included.
    virtual void setTextureBundle(std::shared_ptr<const emojis::MtlEmojiBrandTextureBundle> brandEmojiTextureBundle);

    EmojiProvider& provider() const { return *provider_; }
    const std::shared_ptr<const emojis::MtlEmojiBrandTextureBundle>& textureBundle() const { return textureBundle_; }
    const TransmitterSettings& ts() const { return ts_; }
    bool flag_didTakeOneInThisFrame() const { return flag_didTakeOneInThisFrame_; }
    const std::optional<Pair>& current() const { return current_; }

private:
    std::shared_ptr<EmojiProvider> provider_;
    std::shared_ptr<const emojis::MtlEmojiBrandTextureBundle> textureBundle_;
    TransmitterSettings ts_;
    bool flag_didTakeOneInThisFrame_ = false;
    std::optional<Pair> current_;
};

}  // namespace saver
