// The embedded catalogue, decoded once for the grid tests that need real rows with
// skin tones and subgroups.
#pragma once

#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiManagers.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/EmojiType.h"
#include "Emojis/TypeManager.h"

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

// The catalogue and a type manager of three brands without types (no GPU needed).
inline emojis::EmojiManagers catalogueAndBrands() {
    const auto& placeholder = emojis::EmojiTypes::Fallback_160();
    std::vector<emojis::EmojiTypeProvider> providers;
    std::vector<emojis::Brand> brands;
    for (const char* name : {"Apple", "NotoEmoji", "Twemoji"}) {
        providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString(std::string(name) + "_160"), placeholder.source())));
        brands.emplace_back(name);
    }
    auto types = std::make_shared<emojis::TypeManager>(providers, brands, brands[0]);
    return emojis::EmojiManagers(embeddedCatalogue(), types, nullptr, nullptr, nullptr);
}

}  // namespace gridtest
