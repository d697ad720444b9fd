// An orientation carried with a tile board. It names the same eight turns as
// qm::ImageRotation but is a type of its own: nothing converts between the two, and the
// drawing operations take the image rotation.
#pragma once

namespace emojis {

enum class EmojiRotation { none, left, leftLeft, right, flipped, flippedLeft, flippedLeftLeft, flippedRight };

}  // namespace emojis
