/*
 * Holds the geese and turns emoji into the numbers they are drawn by. Both drawing methods first
 * pick a group, one at random and one by a running index, then pass it to randomNumberOf, which
 * picks a member and hands it to numberOf. An emoji that cannot be resolved therefore ends in a
 * fatal stop.
 */
#include "ZarpySaver/classes/savers/goose/GooseRealm.h"

#include "QuillmarkAll/grids/RandomDraws.h"
#include "foundation/Fatal.h"

namespace saver {

GooseRealm::GooseRealm(qm::FloatSize screenSize, std::vector<std::vector<emojis::EmojiIdentifier>> eidsArrays,
                       EmojiNumberLookuper emojiNumberLookuper)
    : screenSize_(screenSize), eidsArrays_(std::move(eidsArrays)), emojiNumberLookuper_(std::move(emojiNumberLookuper)) {}

void GooseRealm::append(std::shared_ptr<GooseInstance> goose) {
    qm::precondition(goose != nullptr, "A realm holds geese, not nothing");
    geese_.push_back(std::move(goose));
}

std::int16_t GooseRealm::numberOf(const emojis::EmojiIdentifier& eid) const {
    // Calling an empty std::function throws, so a missing lookup is treated like an emoji without
    // a number.
    const auto number = emojiNumberLookuper_ ? emojiNumberLookuper_(eid) : std::nullopt;
    if (!number) qm::fatal("No emoji number for " + eid.description());
    return *number;
}

std::int16_t GooseRealm::randomNumberOf(const std::vector<emojis::EmojiIdentifier>& group) const {
    if (group.empty()) qm::fatal("An emoji group without emoji");
    return numberOf(group[std::size_t(qm::randomBelow(group.size()))]);
}

std::int16_t GooseRealm::randomEmojiNumber() {
    if (eidsArrays_.empty()) qm::fatal("No emoji groups to draw from");
    return randomNumberOf(eidsArrays_[std::size_t(qm::randomBelow(eidsArrays_.size()))]);
}

std::int16_t GooseRealm::nextSequentialEmojiNumber() {
    if (eidsArrays_.empty()) qm::fatal("No emoji groups to draw from");
    // The index keeps counting and the remainder picks the group: with 3 groups, indices 0, 1, 2,
    // 3 give groups 0, 1, 2, 0.
    const auto index = std::size_t(_provideIndex % qm::Int(eidsArrays_.size()));
    ++_provideIndex;
    return randomNumberOf(eidsArrays_[index]);
}

}  // namespace saver
