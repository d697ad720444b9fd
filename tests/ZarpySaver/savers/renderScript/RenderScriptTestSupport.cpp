/*
 * Builds the emoji managers that the render-script tests share. The plain set combines a tiny
 * in-memory catalogue with bag, font and artwork managers reading the bundle's JSON folders. The
 * GPU set starts from the plain one and adds a type manager and a texture manager, so both sets
 * see the same catalogue, fonts and artworks.
 */
#include "tests/ZarpySaver/savers/renderScript/RenderScriptTestSupport.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/ZarpySaver/support/TestManagers.h"
#include "tests/support/TestSupport.h"

#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiType.h"
#include "Emojis/EmojisResourcesAccess.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "metal/Metal.h"

namespace savertest {

namespace {

std::shared_ptr<const emojis::EmojiInfoManager> smallCatalogue() {
    std::vector<emojis::EmojiInfo3> infos;
    // The entries get the indices 0, 1 and 2. They share one name and group and differ only in
    // scalar and index.
    std::int64_t index = 0;
    for (std::uint32_t scalar : {0x1F600u, 0x1F431u, 0x1F34Eu})
        infos.emplace_back(emojis::Emoji(emojis::UInt32s{scalar}), emojis::EmojiInfo3::Status::fullyQualified, "Face",
                           index++, std::vector<emojis::SkinTone>{}, "Smileys", "face");
    return std::make_shared<const emojis::EmojiInfoManager>(std::move(infos));
}

std::filesystem::path jsons() { return bvtest::sourceDir() / "resources/bundle/Emojis_Emojis.bundle/jsons"; }

}  // namespace

emojis::EmojiManagers renderScriptManagers(const std::filesystem::path& artworks) {
    // An empty path selects the bundle's own artworks, while a test can pass another folder. The
    // null arguments are managers these tests do without.
    return emojis::EmojiManagers(smallCatalogue(), nullptr, nullptr,
                                 std::make_shared<emojis::EmojiBagManager>(jsons() / "bags"), nullptr,
                                 std::make_shared<emojis::EmojiFontManager>(jsons() / "fonts"), nullptr,
                                 std::make_shared<emojis::ArtworkManager>(artworks.empty() ? jsons() / "artworks" : artworks));
}

emojis::EmojiManagers renderScriptGpuManagers() {
    auto base = makeTestManagers();
    auto device = gpuDevice();
    auto library = device->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    auto textures = std::make_shared<emojis::MetalManager>(
        device, library, emojis::MetalManager::EmojisConfiguration{},
        std::map<emojis::Brand, emojis::AnyAssetSource>{
            {emojis::Brand("Apple"), emojis::EmojiTypes::Fallback_160().source()}},
        false, emojis::MetalManager::saverCachesSubDir);
    // The result is not kept here. Tests later ask this same manager for the Apple bundle by brand
    // alone.
    textures->textureBundle(emojis::EmojiTypes::Fallback_160().source(), emojis::Brand("Apple"), false);
    const auto plain = renderScriptManagers();
    return emojis::EmojiManagers(plain.eim(), base.tm(), textures, plain.bm(), nullptr, plain.fm(), nullptr, plain.am());
}

}  // namespace savertest
