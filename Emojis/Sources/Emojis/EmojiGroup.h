// A named, ordered group of emoji: a Unicode subgroup of the catalogue, or a letter of
// an alphabet. Equality and order look at the code alone.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiIdentifier.h"

#include <compare>
#include <optional>
#include <string>
#include <vector>

namespace emojis {

struct EmojiGroup {
    std::string code;
    bool hasAtLeastOneSkinToneSupportingEmoji = false;
    std::vector<Emoji> emojis;
    // The eid of each emoji, element for element; whoever appends to one appends to both.
    std::vector<EmojiIdentifier> eids;
    std::optional<std::string> highlightLetter;

    EmojiGroup(std::string code, std::vector<Emoji> emojis, bool hasAtLeastOneSkinToneSupportingEmoji);

    void append(const Emoji& emoji);

    std::string description() const;

    // The platform's text equality and order of the codes.
    friend bool operator==(const EmojiGroup& a, const EmojiGroup& b);
    friend std::strong_ordering operator<=>(const EmojiGroup& a, const EmojiGroup& b);

    struct Sort {
        static bool byEmojiCount(const EmojiGroup& lhs, const EmojiGroup& rhs) { return lhs.emojis.size() < rhs.emojis.size(); }
    };
};

}  // namespace emojis
