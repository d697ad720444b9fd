// Everything one goose canvas animates: the geese in creation order, the drawable size,
// the emoji groups (a base emoji with its toned variants) in catalogue order, and the
// lookup from an emoji to its number in the canvas's texture bundle.
#pragma once

#include "ZarpySaver/classes/savers/goose/GooseInstance.h"

#include "Emojis/EmojiIdentifier.h"
#include "QuillmarkAll/grids/IntGeometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace saver {

class GooseRealm {
public:
    using EmojiNumberLookuper = std::function<std::optional<std::int16_t>(const emojis::EmojiIdentifier&)>;

    // The most geese one frame can draw: the records the canvas's instance buffer holds.
    static constexpr qm::Int MaxGooseInstancesCount = 10000;

    GooseRealm(qm::FloatSize screenSize, std::vector<std::vector<emojis::EmojiIdentifier>> eidsArrays,
               EmojiNumberLookuper emojiNumberLookuper);

    qm::FloatSize screenSize() const { return screenSize_; }
    void setScreenSize(qm::FloatSize size) { screenSize_ = size; }
    const std::vector<std::shared_ptr<GooseInstance>>& geese() const { return geese_; }
    void append(std::shared_ptr<GooseInstance> goose);
    const std::vector<std::vector<emojis::EmojiIdentifier>>& eidsArrays() const { return eidsArrays_; }
    const EmojiNumberLookuper& emojiNumberLookuper() const { return emojiNumberLookuper_; }

    // An emoji of a random group, numbered; no groups, an empty group or an emoji
    // without number stops the process.
    std::int16_t randomEmojiNumber();
    // A random emoji of the next group, cycling through the groups in order.
    std::int16_t nextSequentialEmojiNumber();
    // A random member of the group, numbered; an emoji without number stops the process.
    std::int16_t randomNumberOf(const std::vector<emojis::EmojiIdentifier>& group) const;
    std::int16_t numberOf(const emojis::EmojiIdentifier& eid) const;

    qm::Int _provideIndex = 0;

private:
    qm::FloatSize screenSize_;
    std::vector<std::vector<emojis::EmojiIdentifier>> eidsArrays_;
    EmojiNumberLookuper emojiNumberLookuper_;
    std::vector<std::shared_ptr<GooseInstance>> geese_;
};

}  // namespace saver
