// What the catalogue's collections (bags, dramas) offer to the image checks: every
// emoji they use, optionally widened to all skin-tone variants.
#pragma once

#include "Emojis/Emoji.h"

#include <unordered_set>

namespace emojis {

using EmojiSet = std::unordered_set<Emoji>;

class EmojiUtilizer {
public:
    virtual ~EmojiUtilizer() = default;

    virtual bool utilizer_doesSkintonize() const = 0;
    virtual EmojiSet utilizer_gatherAll_rawUnskintonized() const = 0;

    // The raw set, or with skin-tone widening every emoji that holds a modifier replaced
    // by its five toned variants.
    EmojiSet utilizer_gatherAll() const;
};

}  // namespace emojis
