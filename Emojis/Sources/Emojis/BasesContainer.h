// Expands a base list, given in catalogue order, into catalogue entries: every base
// gives its neutral entry and, by its skin-tone kind, one entry per tone or pair of tones.
#pragma once

#include "Emojis/Base3.h"
#include "Emojis/EmojiInfo3.h"

#include <vector>

namespace emojis {

struct BasesContainer {
    std::vector<Base3> all;

    explicit BasesContainer(std::vector<Base3> bases) : all(std::move(bases)) {}

    // Base i owns the sort indexes 100 i + k for its k-th entry. Prints its timing.
    std::vector<EmojiInfo3> createEmojiInfos() const;
};

}  // namespace emojis
