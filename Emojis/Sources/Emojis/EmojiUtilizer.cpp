/*
 * Collects the emoji of one collection; with skin tones on, every raw emoji is replaced by the
 * variants it reports, and the set merges equal ones.
 */
#include "Emojis/EmojiUtilizer.h"

namespace emojis {

EmojiSet EmojiUtilizer::utilizer_gatherAll() const {
    EmojiSet raw = utilizer_gatherAll_rawUnskintonized();
    if (!utilizer_doesSkintonize()) return raw;
    EmojiSet widened;
    for (const Emoji& emoji : raw) {
        for (auto& variant : emoji.ifContainsSkinTone_complementaryEmojis_allSkinTonesWithoutNeutral()) {
            widened.insert(std::move(variant));
        }
    }
    return widened;
}

}  // namespace emojis
