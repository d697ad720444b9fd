/*
 * Builds what the party tests run on, with flat coloured squares drawn in memory as emoji
 * pictures. The identifiers from partyEids() feed the asset sources, the bags and the sacks
 * manager, so these agree on which emojis exist. A test passes the result of makePartyManagers()
 * to a view, or to makeScene() together with settings(), and reads the emojis back with sprites().
 * ViewRun holds a paused view on the same GPU device helper the managers use.
 */
#include "tests/ZarpySaver/sharedClasses/PartyTestSupport.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/TestSupport.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"

#include "metal/Metal.h"

#include <algorithm>

namespace partytest {

// An identifier listed in both eids and undeliverable is reported by hasImage() but gets null from
// cgImage(), which lets a test play a picture that exists and fails to load.
DrawnSource::DrawnSource(std::string code, std::vector<emojis::EmojiIdentifier> eids,
                         std::vector<emojis::EmojiIdentifier> undeliverable, int side)
    : code_(std::move(code)), eids_(std::move(eids)), undeliverable_(std::move(undeliverable)), side_(side) {}

bool DrawnSource::hasImage(const emojis::EmojiIdentifier& e) const {
    return std::find(eids_.begin(), eids_.end(), e) != eids_.end();
}

cg::ImagePtr DrawnSource::cgImage(const emojis::EmojiIdentifier& e) const {
    // Counted before the checks, so failed requests are included.
    ++cgImageCalls;
    if (!hasImage(e) || std::find(undeliverable_.begin(), undeliverable_.end(), e) != undeliverable_.end())
        return nullptr;
    const auto scalar = e.uint32s().empty() ? 0u : e.uint32s().front();
    std::vector<std::uint8_t> rgba(std::size_t(side_ * side_ * 4));
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        // The casts keep the low byte of each product. U+1F436 ends in 0x36 = 54, giving 54 * 37 =
        // 1998, which is 206 modulo 256, then 50 and 46 for green and blue. The factors are odd,
        // so scalars with different low bytes get different colours.
        rgba[i] = std::uint8_t(scalar * 37);
        rgba[i + 1] = std::uint8_t(scalar * 91);
        rgba[i + 2] = std::uint8_t(scalar * 53);
        rgba[i + 3] = 255;
    }
    return cg::Image::make(side_, side_, std::move(rgba));
}

// The pictures exist only in memory, so there is no path to return.
std::filesystem::path DrawnSource::url(const emojis::EmojiIdentifier&) const {
    throw emojis::AssetSourceError::assetsNotStoredAsIndividualFiles();
}

emojis::EmojiIdentifier eid(std::uint32_t scalar) { return emojis::EmojiIdentifier({scalar}); }

// The order matters: makePartyManagers() takes the first three for "animals" and the next three
// for "food". The fallback comes last and is in neither bag.
std::vector<emojis::EmojiIdentifier> partyEids() {
    return {eid(0x1F436), eid(0x1F431), eid(0x1F42D), eid(0x1F34E), eid(0x1F34C), eid(0x1F347),
            emojis::EmojiIdentifier::goodFallback()};
}

emojis::EmojiManagers makePartyManagers() {
    auto device = savertest::gpuDevice();
    auto library = device->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    const auto eids = partyEids();
    std::vector<emojis::EmojiTypeProvider> providers;
    std::vector<emojis::Brand> brands;
    for (const char* name : {"Apple", "NotoEmoji", "Twemoji"}) {
        // Each brand gets two types, such as "Apple_40" and "Apple_160". Only the code differs:
        // both sources draw at the same default side.
        for (int height : {40, 160}) {
            const std::string code = std::string(name) + "_" + std::to_string(height);
            providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(emojis::EmojiType(
                emojis::EmojiType::Code::fromString(code), std::make_shared<DrawnSource>(code, eids))));
        }
        brands.emplace_back(name);
    }
    // The order of the brands decides which one the next-brand key moves to, and the last argument
    // is the default for unknown names.
    auto types = std::make_shared<emojis::TypeManager>(providers, brands, emojis::Brand("Apple"));
    auto textures = std::make_shared<emojis::MetalManager>(device, library, emojis::MetalManager::EmojisConfiguration{},
                                                           std::map<emojis::Brand, emojis::AnyAssetSource>{}, false,
                                                           emojis::MetalManager::saverCachesSubDir);
    // Reads three identifiers without a bounds check, so with seven in the list the start may be
    // at most 4.
    const auto emojiList = [&](std::size_t from) {
        return std::vector<emojis::Emoji>{emojis::Emoji(eids[from]), emojis::Emoji(eids[from + 1]),
                                          emojis::Emoji(eids[from + 2])};
    };
    const auto noBagFiles = bvtest::scratchFolder("no-bag-files");
    auto bags = std::make_shared<emojis::EmojiBagManager>(
        noBagFiles,
        std::vector<emojis::EmojiBagDto>{
            emojis::EmojiBagDto(emojis::EmojiBagCode("animals"), emojiList(0), std::nullopt,
                                emojis::EmojiBagSkinToneHandling::nune, true),
            emojis::EmojiBagDto(emojis::EmojiBagCode("food"), emojiList(3), std::nullopt,
                                emojis::EmojiBagSkinToneHandling::nune, true)});
    // Made last, because it takes its input from the finished bags and types.
    auto sacks = std::make_shared<emojis::SacksManager>(bags->all_userFacing(), types->types_brandRepresentatives(),
                                                        std::unordered_set<emojis::EmojiIdentifier>(eids.begin(), eids.end()));
    // The null arguments are managers these tests do without, so code run on this set must not
    // need them.
    return emojis::EmojiManagers(nullptr, types, textures, bags, nullptr, nullptr, sacks);
}

// The sack is fixed to the three animals under Apple, whatever brand the view or scene is given.
// Fields not set here keep the defaults of the struct.
BucketPartyScene::Settings settings(BucketPartyScene::Settings::PlatformConfiguration configuration,
                                    BucketPartyScene::Settings::RainStyle style, std::int64_t slots) {
    BucketPartyScene::Settings s;
    s.sacks = {emojis::EmojiSack(emojis::EmojiBagCode("animals"), emojis::Brand("Apple"),
                                 {eid(0x1F436), eid(0x1F431), eid(0x1F42D)}, true)};
    s.addInterval = 2;
    s.rainStyle = style;
    s.rainSlotCount = slots;
    s.partyConfiguration = configuration;
    return s;
}

std::shared_ptr<BucketPartyScene> makeScene(const emojis::EmojiManagers& managers, cg::Size size,
                                            BucketPartyScene::Settings settings, saver::CanvasViewType type,
                                            emojis::Brand brand) {
    // Each scene gets a texture cacher of its own, unlike the scenes of one view, which share
    // theirs.
    return BucketPartyScene::make(type, managers, std::make_shared<saver::SpriteKitEmojiTextureCacher>(), size, false,
                                  std::move(brand), std::move(settings), cg::Color(0, 0, 0, 1));
}

// Looks at direct children only. A circular physics body is what marks a sprite as an emoji, so
// sprites without a body or with another shape are left out.
std::vector<std::shared_ptr<sk::SpriteNode>> sprites(const sk::Scene& scene) {
    std::vector<std::shared_ptr<sk::SpriteNode>> out;
    for (const auto& child : scene.children())
        if (auto sprite = std::dynamic_pointer_cast<sk::SpriteNode>(child))
            if (sprite->physicsBody() && sprite->physicsBody()->kind() == sk::PhysicsBody::Kind::circle)
                out.push_back(sprite);
    return out;
}

// The view begins paused, so a test decides when it runs.
ViewRun::ViewRun(cg::Size size) {
    view = sk::View::make({0, 0, size.width, size.height}, savertest::gpuDevice());
    view->setPaused(true);
}

ViewRun::~ViewRun() {
    // Pauses again in case the test let the view run, and allows for a test that has already given
    // the view up.
    if (view) view->setPaused(true);
}

}  // namespace partytest
