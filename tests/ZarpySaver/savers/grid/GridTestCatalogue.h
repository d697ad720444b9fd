// The embedded catalogue, decoded once for the grid tests that need real rows with
// skin tones and subgroups.
#pragma once

#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiManagers.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"

#include <memory>

namespace gridtest {

inline std::shared_ptr<const emojis::EmojiInfoManager> embeddedCatalogue() {
    static const auto manager =
        std::make_shared<const emojis::EmojiInfoManager>(emojis::decodeCatalogue(emojis::base64EmojiProtoBuff));
    return manager;
}

inline emojis::EmojiManagers catalogueOnly() {
    return emojis::EmojiManagers(embeddedCatalogue(), nullptr, nullptr, nullptr, nullptr);
}

}  // namespace gridtest
