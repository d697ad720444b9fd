/*
 * Fills emoji groups so that emojis and eids stay parallel, and compares groups by the canonical
 * equivalence of their codes, whatever emoji they hold.
 */
#include "Emojis/EmojiGroup.h"

#include "text/Normalization.h"

namespace emojis {

EmojiGroup::EmojiGroup(std::string code_, std::vector<Emoji> emojis_, bool flag)
    : code(std::move(code_)), hasAtLeastOneSkinToneSupportingEmoji(flag), emojis(std::move(emojis_)) {
    eids.reserve(emojis.size());
    // Must read the member, since the parameter emojis_ has already been moved from.
    for (const auto& e : emojis) eids.push_back(e.eid());
}

void EmojiGroup::append(const Emoji& emoji) {
    emojis.push_back(emoji);
    eids.push_back(emoji.eid());
}

bool operator==(const EmojiGroup& a, const EmojiGroup& b) { return text::canonicallyEqual(a.code, b.code); }

std::strong_ordering operator<=>(const EmojiGroup& a, const EmojiGroup& b) {
    return text::canonicalCompare(a.code, b.code) <=> 0;
}

std::string EmojiGroup::description() const {
    return "Subcategory(code=" + code + ", emojis count=" + std::to_string(emojis.size()) + ")";
}

}  // namespace emojis
