/*
 * Builds emoji managers from real type and texture managers on the shared test device, and answers
 * a canvas's requests for emoji with one fixed emoji while noting them.
 */
#include "tests/ZarpySaver/support/TestManagers.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "metal/Metal.h"

namespace savertest {

// Needs a device: it is used at once, so a test calls this only after gpuDevice() gave one.
emojis::EmojiManagers makeTestManagers() {
    auto device = gpuDevice();
    auto library = device->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    const auto& placeholder = emojis::EmojiTypes::Fallback_160();
    std::vector<emojis::EmojiTypeProvider> providers;
    std::vector<emojis::Brand> brands;
    for (const char* name : {"Apple", "NotoEmoji", "Twemoji"}) {
        // Gives the codes Apple_160, NotoEmoji_160 and Twemoji_160, all with the placeholder's
        // source, so the brands differ in code but not in their images.
        providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString(std::string(name) + "_160"), placeholder.source())));
        brands.emplace_back(name);
    }
    auto types = std::make_shared<emojis::TypeManager>(providers, brands, emojis::Brand("Apple"));
    auto textures = std::make_shared<emojis::MetalManager>(device, library, emojis::MetalManager::EmojisConfiguration{},
                                                           std::map<emojis::Brand, emojis::AnyAssetSource>{}, false,
                                                           emojis::MetalManager::saverCachesSubDir);
    // Three of the five managers are null; code under test can use only the types and the
    // textures.
    return emojis::EmojiManagers(nullptr, types, textures, nullptr, nullptr);
}

// Only this one records its call; queue0EmojiIdentifier gives the same emoji and leaves no trace
// in calls.
emojis::EmojiIdentifier RecordingProvider::nextEmojiIdentifier() {
    calls.push_back("next");
    return emojis::EmojiIdentifier({0x1F490});
}

emojis::EmojiIdentifier RecordingProvider::queue0EmojiIdentifier() { return emojis::EmojiIdentifier({0x1F490}); }

}  // namespace savertest
