/*
 * Paces an emoji provider by frame number. The emoji on offer is cached in current_ with its
 * texture index: transmitCurrent() fills the cache on demand, and each advance empties it, so the
 * next request reads the provider's queue again. A frame runs as startFrame(), any number of
 * transmit calls, then endFrame(), which decides from the settings whether the sack, the emoji or
 * both move on.
 */
#include "ZarpySaver/classes/Transmitter.h"

#include "foundation/Fatal.h"

namespace saver {

std::optional<EmojiProgressInterval> emojiProgressIntervalFrom(std::optional<std::int64_t> ticks) {
    if (!ticks) return std::nullopt;
    // The match is exact: 300 gives seconds5, 299 gives none. The markers -1000 and -2000 match as
    // well.
    for (auto interval : allEmojiProgressIntervals) {
        if (frames(interval) == *ticks) return interval;
    }
    return std::nullopt;
}

std::string description(EmojiProgressInterval interval) {
    switch (interval) {
        case EmojiProgressInterval::eachEmoji: return "eachEmoji";
        case EmojiProgressInterval::eachActiveFrame: return "eachActiveFrame";
        case EmojiProgressInterval::secondHalf: return "secondHalf";
        case EmojiProgressInterval::second: return "second";
        case EmojiProgressInterval::seconds5: return "seconds5";
        case EmojiProgressInterval::seconds10: return "seconds10";
        case EmojiProgressInterval::minute: return "minute";
        case EmojiProgressInterval::minutes10: return "minutes10";
        case EmojiProgressInterval::off: return "off";
    }
    return "unknown";
}

Transmitter::Transmitter(std::shared_ptr<EmojiProvider> provider,
                         std::shared_ptr<const emojis::MtlEmojiBrandTextureBundle> brandEmojiTextureBundle,
                         TransmitterSettings transmitterSettings)
    : provider_(std::move(provider)), textureBundle_(std::move(brandEmojiTextureBundle)), ts_(transmitterSettings) {
    // The other methods dereference the provider without a check, so null is refused here.
    qm::precondition(provider_ != nullptr, "Transmitter needs a provider");
    // Checked here rather than at the first frame's end, so the bad value is found where it was made.
    if (ts_.setProgressInterval == 0) qm::fatal("Division by zero in remainder operation");
}

std::optional<std::int16_t> Transmitter::lookup(const emojis::EmojiIdentifier& eid) const {
    if (!textureBundle_) return std::nullopt;
    return textureBundle_->emojiNumber(eid);
}

void Transmitter::startFrame(std::int64_t) {
    flag_didTakeOneInThisFrame_ = false;
}

Transmitter::Pair Transmitter::transmitCurrent() {
    // Set on a cached answer too, since eachActiveFrame asks whether an emoji was handed out, not
    // whether it was new.
    flag_didTakeOneInThisFrame_ = true;
    if (current_) return *current_;
    auto eid = provider_->queue0EmojiIdentifier();
    const auto index = lookup(eid).value_or(missingTextureIndex);
    current_ = Pair(std::move(eid), index);
    return *current_;
}

Transmitter::Pair Transmitter::transmitOne() {
    // The pair is a copy, so it outlives the reset of current_ below.
    Pair pair = transmitCurrent();
    if (ts_.emojiProgressInterval == EmojiProgressInterval::eachEmoji) {
        provider_->advanceToNextEmoji();
        current_.reset();
    }
    return pair;
}

void Transmitter::endFrame(std::int64_t frameNumber) {
    // A negative interval never matches (the remainder of a frame number is never below
    // it); skipping it also keeps INT64_MIN % -1 out.
    if (const auto s = ts_.setProgressInterval; s && *s > 0) {
        // With 1800, the sack changes at the end of frames 1799, 3599 and so on. If the emoji
        // interval is 30, frame 1799 ends that period too, and the emoji advance follows the sack
        // change in the same call.
        if (frameNumber % *s == *s - 1) advanceToNextSack();
    }
    switch (ts_.emojiProgressInterval) {
        case EmojiProgressInterval::eachEmoji:
            break;
        case EmojiProgressInterval::eachActiveFrame:
            if (flag_didTakeOneInThisFrame_) advanceToNextEmoji();
            break;
        // Both negative markers are handled above, so the interval here is a positive frame count.
        default: {
            const std::int64_t interval = frames(ts_.emojiProgressInterval);
            if (frameNumber % interval == interval - 1) advanceToNextEmoji();
            break;
        }
    }
}

void Transmitter::advanceToNextEmoji() {
    provider_->advanceToNextEmoji();
    current_.reset();
}

void Transmitter::setTextureBundle(std::shared_ptr<const emojis::MtlEmojiBrandTextureBundle> brandEmojiTextureBundle) {
    textureBundle_ = std::move(brandEmojiTextureBundle);
    // The emoji on offer keeps its identifier and gets a new index, because an index from the old
    // bundle means nothing in the new one.
    if (current_) current_->second = lookup(current_->first).value_or(missingTextureIndex);
}

void Transmitter::advanceToNextSack() {
    provider_->advanceToNextSack();
    current_.reset();
}

}  // namespace saver
