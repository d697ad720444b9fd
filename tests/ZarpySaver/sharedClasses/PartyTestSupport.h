// What the physics party's tests share: a source of drawn images that can lack or fail
// emoji, managers with three brands of two sizes each and two bags, a SpriteKit view
// on the tests' GPU driven by a manual clock, and the party's settings.
#pragma once

#include "ZarpySaver/sharedClasses/BucketPartyScene.h"

#include "Emojis/EmojiManagers.h"
#include "Emojis/assetSources/AssetSource.h"

#include "foundation/Clock.h"
#include "spritekit/View.h"

#include <memory>
#include <string>
#include <vector>

namespace partytest {

using saver::BucketPartyScene;

// Flat squares of `side` pixels for its emoji; the undeliverable ones are reported but
// give no image.
class DrawnSource final : public emojis::AssetSource {
public:
    DrawnSource(std::string code, std::vector<emojis::EmojiIdentifier> eids,
                std::vector<emojis::EmojiIdentifier> undeliverable = {}, int side = 40);
    std::string info() const override { return "drawn " + code_; }
    std::string code() const override { return code_; }
    bool isStoredAsIndividualFiles() const override { return false; }
    std::vector<emojis::EmojiIdentifier> eids() const override { return eids_; }
    emojis::EidSet eids_set() const override { return {eids_.begin(), eids_.end()}; }
    std::int64_t count() const override { return std::int64_t(eids_.size()); }
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const emojis::EmojiIdentifier& eid) const override;
    ns::ImagePtr image(const emojis::EmojiIdentifier&) const override { return nullptr; }
    cg::ImagePtr cgImage(const emojis::EmojiIdentifier& eid) const override;
    std::filesystem::path url(const emojis::EmojiIdentifier&) const override;
    std::optional<emojis::PngData> pngData(const emojis::EmojiIdentifier&) const override { return std::nullopt; }

    mutable int cgImageCalls = 0;

private:
    std::string code_;
    std::vector<emojis::EmojiIdentifier> eids_;
    std::vector<emojis::EmojiIdentifier> undeliverable_;
    int side_;
};

emojis::EmojiIdentifier eid(std::uint32_t scalar);
// 🐶 🐱 🐭 in the bag "animals", 🍎 🍌 🍇 in "food", and the bouquet.
std::vector<emojis::EmojiIdentifier> partyEids();

// Brands Apple, NotoEmoji and Twemoji, each with the types <brand>_40 and <brand>_160
// (whose sources carry those codes), the bags "animals" and "food" and their sacks.
emojis::EmojiManagers makePartyManagers();

BucketPartyScene::Settings settings(BucketPartyScene::Settings::PlatformConfiguration configuration =
                                        BucketPartyScene::Settings::PlatformConfiguration::bucket,
                                    BucketPartyScene::Settings::RainStyle style =
                                        BucketPartyScene::Settings::RainStyle::leftToRight,
                                    std::int64_t slots = 2);

std::shared_ptr<BucketPartyScene> makeScene(const emojis::EmojiManagers& managers, cg::Size size,
                                            BucketPartyScene::Settings settings,
                                            saver::CanvasViewType type = saver::CanvasViewType::screenSaverRegular,
                                            emojis::Brand brand = emojis::Brand("Apple"));

// The party's sprites (children with a circle body), in order.
std::vector<std::shared_ptr<sk::SpriteNode>> sprites(const sk::Scene& scene);

// A view on the tests' GPU with the main queue and its frames on a manual clock.
class ViewRun {
public:
    explicit ViewRun(cg::Size size = {400, 300});
    ~ViewRun();
    void runFor(double seconds) { clock.advance(seconds); }

    dispatch::ManualClock clock;
    std::shared_ptr<sk::View> view;
};

}  // namespace partytest
