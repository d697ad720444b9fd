// The party scene: its geometry, its emoji bodies, the sweep and the renewal, clicks on
// the title, the next brand and a brand without sacks.
#include "ZarpySaver/sharedClasses/BucketPartyScene.h"

#include "tests/ZarpySaver/sharedClasses/PartyTestSupport.h"

#include <gtest/gtest.h>

#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include <cmath>
#include <set>

namespace {

using saver::BucketPartyScene;
using C = BucketPartyScene::Settings::PlatformConfiguration;
using S = BucketPartyScene::Settings::RainStyle;
using Segments = std::vector<std::pair<cg::Point, cg::Point>>;
namespace WallFactory = saver::WallFactory;

// The horizontal places alone, in the order given, so that a test can check them apart from the
// height the slots share.
std::vector<double> xs(const std::vector<cg::Point>& points) {
    std::vector<double> out;
    for (const auto& p : points) out.push_back(p.x);
    return out;
}

// The slot index of each sprite, in the order they were added.
std::vector<int> dropOrder(const BucketPartyScene& scene) {
    // The slots are worked out again from the scene's own settings, size and sprite size, and each
    // sprite is matched to them by exact position. That holds only while the sprites still stand
    // where they were dropped, so callers must not let the scene move them first. A sprite that
    // matches no slot leaves no entry, which is why a caller should also check the length of the
    // result.
    const auto slots = BucketPartyScene::rainSlots(scene.settings().partyConfiguration, scene.size(),
                                                   scene.emojiSpriteSize(), scene.settings().rainSlotCount);
    std::vector<int> out;
    for (const auto& sprite : partytest::sprites(scene))
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i] == sprite->position()) out.push_back(int(i));
    return out;
}

// Joins neighbouring points into the pairs that an edge chain reports: four points give three
// segments, each starting where the last one ended. Fewer than two points give an empty list,
// since the loop starts at index 1.
Segments segments(const std::vector<cg::Point>& points) {
    Segments out;
    for (std::size_t i = 1; i < points.size(); ++i) out.emplace_back(points[i - 1], points[i]);
    return out;
}

// GoogleTest builds a new fixture for each test, so the managers are made afresh and no test sees
// what another did with them.
class BucketPartySceneTest : public ::testing::Test {
protected:
    emojis::EmojiManagers managers = partytest::makePartyManagers();
};

TEST_F(BucketPartySceneTest, spritesAreATenthOfTheHeightUpToEighty) {
    struct Case { double height, side; };
    // A tenth of 600 is 60 and of 184 is 18.4, with no rounding to whole points; 1080 and 2000
    // would give 108 and 200, so both stop at 80. The width stays at 1000 throughout, as only the
    // height decides.
    for (const Case& c : {Case{600, 60}, Case{1080, 80}, Case{184, 18.4}, Case{2000, 80}}) {
        auto scene = partytest::makeScene(managers, {1000, c.height}, partytest::settings());
        EXPECT_DOUBLE_EQ(scene->emojiSpriteSize().width, c.side) << c.height;
        EXPECT_DOUBLE_EQ(scene->emojiSpriteSize().height, c.side) << c.height;
    }
}

TEST_F(BucketPartySceneTest, slotsLieAboveTheTopEdgeAcrossTheirSpan) {
    struct Case { C configuration; std::int64_t count; std::vector<double> x; };
    // The expected places are the middles of equal parts of a centred span. For the bucket the
    // span fits 200 to 800: two slots cut it into parts of 300 with middles at 350 and 650, and a
    // single slot lands at 500. The platform's pair fits the narrower span from 250 to 750, in
    // parts of 250.
    for (const Case& c : {Case{C::bucket, 2, {350, 650}}, Case{C::platform, 2, {375, 625}},
                          Case{C::layeredPlatforms, 3, {300, 500, 700}}, Case{C::bucket, 1, {500}}}) {
        const auto slots = BucketPartyScene::rainSlots(c.configuration, {1000, 600}, {60, 60}, c.count);
        const auto got = xs(slots);
        ASSERT_EQ(got.size(), c.x.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.x[i], 1e-9);
        // 690 is 90 above the top edge at 600, one and a half sprite sides of 60, so a sprite
        // centred there is wholly out of sight when it starts to fall.
        for (const auto& p : slots) EXPECT_DOUBLE_EQ(p.y, 690);
    }
}

TEST_F(BucketPartySceneTest, theStylesDropInTheirOrder) {
    struct Case { S style; std::int64_t slots; std::vector<int> order; };
    // The kitt style runs to the last slot and back without repeating either end, so its period is
    // 2 * (slots - 1): four drops for three slots, six for four. One slot would make that period
    // zero, so it has a case of its own and must stay at slot 0. The right-to-left style begins at
    // the last slot rather than the first.
    for (const Case& c : {Case{S::kitt, 3, {0, 1, 2, 1, 0, 1, 2, 1}}, Case{S::kitt, 4, {0, 1, 2, 3, 2, 1, 0, 1}},
                          Case{S::kitt, 1, {0, 0, 0}}, Case{S::kitt, 2, {0, 1, 0, 1}},
                          Case{S::leftToRight, 3, {0, 1, 2, 0}}, Case{S::rightToLeft, 3, {2, 1, 0, 2}},
                          Case{S::leftToRight, 1, {0, 0, 0}}}) {
        SCOPED_TRACE(std::string(BucketPartyScene::rawValue(c.style)) + " " + std::to_string(c.slots));
        auto scene = partytest::makeScene(managers, {1000, 600}, partytest::settings(C::bucket, c.style, c.slots));
        // The adder's first emoji comes with the first frame; these are added by hand.
        for (std::size_t i = 0; i < c.order.size(); ++i) scene->addEmoji();
        EXPECT_EQ(dropOrder(*scene), c.order);
    }
}

TEST_F(BucketPartySceneTest, anywhereDropsAtRandomSlotsWhileTheCurrentSlotAdvances) {
    auto scene = partytest::makeScene(managers, {1000, 600}, partytest::settings(C::layeredPlatforms, S::anywhere, 3));
    std::set<int> used;
    for (int i = 0; i < 60; ++i) {
        scene->addEmoji();
        // The current slot goes on counting 1, 2, 0 with each add, although in this style it does
        // not decide where the emoji lands.
        EXPECT_EQ(scene->status().currentSlot, (i + 1) % 3);
    }
    const auto order = dropOrder(*scene);
    // Guards the checks below: a sprite that matched no slot would be missing from the order and
    // would otherwise go unnoticed.
    ASSERT_EQ(order.size(), 60u);
    used.insert(order.begin(), order.end());
    // With even odds, the chance that 60 drops miss one of the three slots is about 3 * (2/3)^60,
    // below one in a billion, so the random choice does not make this check flaky.
    EXPECT_EQ(used.size(), 3u);
    EXPECT_NE(order, (std::vector<int>(order.size(), 0)));
}

TEST_F(BucketPartySceneTest, wallsAreEdgeChainsOfCategoryTwo) {
    const cg::Size size{1000, 600};
    struct Case {
        const char* name;
        std::vector<std::shared_ptr<sk::ShapeNode>> walls;
        std::vector<Segments> expected;
    };
    // Worked out for a scene of 1000 by 600. The bucket stands a tenth in from each side, at 100
    // and 900, with its floor at 50 and its rims 100 higher. The platform runs half a width past
    // both edges, from -500 to 1500. Each shelf covers one half of the width and has its upright
    // of 100 at the outer edge, so the two meet at x = 500 with a step between heights 50 and 240.
    const std::vector<Case> cases{
        {"bucket", {WallFactory::bucket_tenth_sixth(size)}, {segments({{100, 150}, {100, 50}, {900, 50}, {900, 150}})}},
        {"platform", {WallFactory::platform(size)}, {segments({{-500, 0}, {1500, 0}})}},
        {"left shelf high",
         WallFactory::layeredPlatforms(size, true),
         {segments({{0, 340}, {0, 240}, {500, 240}}), segments({{500, 50}, {1000, 50}, {1000, 150}})}},
        {"left shelf low",
         WallFactory::layeredPlatforms(size, false),
         {segments({{0, 150}, {0, 50}, {500, 50}}), segments({{500, 240}, {1000, 240}, {1000, 340}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A missing or additional wall must stop the test here, because the loop below indexes
        // both lists with the same number.
        ASSERT_EQ(c.walls.size(), c.expected.size());
        for (std::size_t i = 0; i < c.walls.size(); ++i) {
            const auto& wall = *c.walls[i];
            ASSERT_NE(wall.physicsBody(), nullptr);
            EXPECT_EQ(wall.physicsBody()->kind(), sk::PhysicsBody::Kind::edgeChain);
            // This bit has to be in the emoji's collision mask, which is 3, or the emoji would
            // fall through the walls.
            EXPECT_EQ(wall.physicsBody()->categoryBitMask(), 2u);
            const auto& got = wall.physicsBody()->segments();
            ASSERT_EQ(got.size(), c.expected[i].size());
            for (std::size_t k = 0; k < got.size(); ++k) {
                EXPECT_NEAR(got[k].first.x, c.expected[i][k].first.x, 1e-9);
                EXPECT_NEAR(got[k].first.y, c.expected[i][k].first.y, 1e-9);
                EXPECT_NEAR(got[k].second.x, c.expected[i][k].second.x, 1e-9);
                EXPECT_NEAR(got[k].second.y, c.expected[i][k].second.y, 1e-9);
            }
            // The node stays at the origin, so the points of its path are scene coordinates as
            // they stand.
            EXPECT_EQ(wall.position(), (cg::Point{0, 0}));
            EXPECT_EQ(wall.lineCap(), cg::LineCap::round);
            EXPECT_EQ(wall.lineJoin(), cg::LineJoin::round);
            EXPECT_EQ(wall.glowWidth(), 3);
        }
    }
    // The scene's shelves are one of the two, and it adds every wall.
    bool seenHigh = false, seenLow = false;
    // Which shelf is high is picked anew for each scene, so scenes are made until both
    // arrangements have turned up. At even odds, 40 tries that all come out alike are practically
    // impossible.
    for (int i = 0; i < 40 && !(seenHigh && seenLow); ++i) {
        auto scene = partytest::makeScene(managers, size, partytest::settings(C::layeredPlatforms));
        ASSERT_EQ(scene->walls().size(), 2u);
        for (const auto& wall : scene->walls()) EXPECT_EQ(wall->parent(), scene);
        // The left wall lists its upright first and its shelf second, while the right wall begins
        // with its shelf. Hence index 1 here and index 0 below: both read the height of the level
        // part.
        const double leftY = scene->walls()[0]->physicsBody()->segments()[1].first.y;
        const double rightY = scene->walls()[1]->physicsBody()->segments()[0].first.y;
        EXPECT_TRUE((leftY == 240 && rightY == 50) || (leftY == 50 && rightY == 240)) << leftY << " " << rightY;
        (leftY == 240 ? seenHigh : seenLow) = true;
    }
    EXPECT_TRUE(seenHigh && seenLow);
}

TEST_F(BucketPartySceneTest, theShiftedPathAndAShelfWithoutWalls) {
    // Without walls the path has just its two end points, (100, 10) and (300, 10). The shift by
    // (5, -3) then gives the (105, 7) and (305, 7) expected below.
    cg::Path path = saver::procentualPlatform_walled({600, 600}, 6, 1, 2, 10, std::nullopt, std::nullopt);
    const auto moved = saver::shift(path, 5, -3);
    ASSERT_EQ(moved.elements().size(), 2u);
    EXPECT_EQ(moved.elements()[0].points[0], (cg::Point{105, 7}));
    EXPECT_EQ(moved.elements()[1].points[0], (cg::Point{305, 7}));
}

TEST_F(BucketPartySceneTest, emojiBodiesCollideWithEmojiAndWalls) {
    for (bool rotation : {true, false}) {
        SCOPED_TRACE(rotation ? "with rotation" : "without rotation");
        auto settings = partytest::settings();
        settings.allowRotation = rotation;
        // A height of 1080 puts the sprites at their largest side, 80, and the expected body
        // radius of 36 is 0.45 of that, a little inside the picture's edge.
        auto scene = partytest::makeScene(managers, {1000, 1080}, settings);
        for (int i = 0; i < 40; ++i) scene->addEmoji();
        const auto all = partytest::sprites(*scene);
        ASSERT_EQ(all.size(), 40u);
        for (const auto& sprite : all) {
            EXPECT_EQ(sprite->size, (cg::Size{80, 80}));
            const auto& body = *sprite->physicsBody();
            EXPECT_DOUBLE_EQ(body.radius(), 36);
            EXPECT_TRUE(body.affectedByGravity());
            EXPECT_TRUE(body.isDynamic());
            EXPECT_EQ(body.allowsRotation(), rotation);
            EXPECT_EQ(body.categoryBitMask(), 1u);
            // 3 is 1 | 2: the emoji's own category and that of the walls, so emoji pile up on each
            // other as well as on the shelves.
            EXPECT_EQ(body.collisionBitMask(), 3u);
            EXPECT_DOUBLE_EQ(body.restitution(), 0.4);
            EXPECT_DOUBLE_EQ(body.linearDamping(), 0.2);
            // The sideways push differs between emoji, so only its bound is checked, over 40
            // sprites; the vertical speed is exactly zero and the fall is left to gravity.
            EXPECT_LE(std::abs(body.velocity().dx), 100);
            EXPECT_EQ(body.velocity().dy, 0);
            if (rotation) {
                EXPECT_EQ(body.angularDamping(), 0);
                EXPECT_LE(std::abs(body.angularVelocity()), 1.8851);
            } else {
                EXPECT_EQ(body.angularVelocity(), 0);
            }
        }
        // Sprites of one emoji share its texture.
        std::set<const sk::Texture*> textures;
        // Textures are collected by address, so equal pictures held in separate objects would
        // count separately, and 40 sprites with a texture each would give 40 entries.
        for (const auto& sprite : all) textures.insert(sprite->texture.get());
        EXPECT_LE(textures.size(), 3u);
    }
}

TEST_F(BucketPartySceneTest, theSceneShowsItsSacksTitleAndAHiddenCount) {
    auto scene = partytest::makeScene(managers, {1000, 600}, partytest::settings());
    // The cast gives null both when no child has this name and when the child is not a label, so
    // the assertion below covers both.
    auto title = std::dynamic_pointer_cast<sk::LabelNode>(scene->childNode("topLabelNode"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), qm::localize("animals", "Bag"));
    EXPECT_EQ(title->fontName(), "GillSans");
    EXPECT_EQ(title->fontSize(), 40);
    EXPECT_EQ(title->fontColor(), cg::Color::fromHex("FED56B"));
    // Half the width and nine tenths of the height; the count label below sits at nine tenths of
    // the width and half the height.
    EXPECT_EQ(title->position(), (cg::Point{500, 540}));
    auto count = scene->debugLabelNode();
    EXPECT_EQ(scene->childNode("debugLabelNode"), count);
    EXPECT_EQ(count->text(), "0");
    EXPECT_EQ(count->position(), (cg::Point{900, 300}));
    EXPECT_TRUE(count->isHidden);
    ASSERT_GE(scene->children().size(), 3u);
    // The labels come first among the children, ahead of whatever else the scene adds, so this
    // also fixes the order in which they are added.
    EXPECT_EQ(scene->children()[0], title);
    EXPECT_EQ(scene->children()[1], count);
    EXPECT_EQ(scene->physicsWorld()->gravity(), (cg::Vector{0, -9.8}));
    scene->setShowDebuggingOverlays(true);
    EXPECT_FALSE(count->isHidden);

    auto settings = partytest::settings();
    settings.moonGravity = true;
    auto moon = partytest::makeScene(managers, {1000, 600}, settings);
    EXPECT_EQ(moon->physicsWorld()->gravity(), (cg::Vector{0, -1.62}));
    // Moon gravity weakens the pull only; the simulation still runs at normal speed.
    EXPECT_EQ(moon->physicsWorld()->speed, 1);
}

// Sprites placed below the scene, out of it.
void dropBelow(BucketPartyScene& scene, int count, double y = -500) {
    for (int i = 0; i < count; ++i) {
        auto node = sk::SpriteNode::make(cg::Color::white(), {10, 10});
        node->setPosition({100, y});
        scene.addChild(node);
    }
}

// The time passed is always 0, so a sweep that comes due under these calls is due by the number of
// updates and not by the clock.
void updates(BucketPartyScene& scene, int count) {
    for (int i = 0; i < count; ++i) scene.update(0);
}

TEST_F(BucketPartySceneTest, theSweepRunsOnEverySixtiethUpdateAndRenewsPastTheEvictionCount) {
    auto scene = partytest::makeScene(managers, {1000, 600}, partytest::settings());
    scene->setShowDebuggingOverlays(true);
    dropBelow(*scene, 20);
    // The sweep comes on the 60th call, so 59 updates must leave the count at 0. Later steps in
    // this test also go in blocks of 60 in all, to keep in step with that counter.
    updates(*scene, 59);
    EXPECT_EQ(scene->status().fallenOutOfBoundsCount, 0);
    updates(*scene, 1);
    EXPECT_EQ(scene->status().fallenOutOfBoundsCount, 20);
    // Twenty is still within the eviction count; the 21st fallen node, further down, is what
    // starts the renewal.
    EXPECT_FALSE(scene->status().destructionInitiated);
    EXPECT_EQ(scene->debugLabelNode()->text(), "20");
    // Beside the screen but not below it: never counted.
    auto beside = sk::SpriteNode::make(cg::Color::white(), {60, 60});
    beside->setPosition({-500, 10});
    scene->addChild(beside);
    dropBelow(*scene, 1);
    updates(*scene, 59);
    EXPECT_EQ(scene->status().fallenOutOfBoundsCount, 20);
    updates(*scene, 1);
    // 20 + 1: nodes counted by the first sweep are not counted again by the second.
    EXPECT_EQ(scene->status().fallenOutOfBoundsCount, 21);
    EXPECT_TRUE(scene->status().destructionInitiated);
    EXPECT_EQ(beside->parent(), scene);
    EXPECT_EQ(scene->debugLabelNode()->text(), "21");
    // The renewal's first step: the walls go and the adder stops.
    ASSERT_NE(scene->action("emojiAdder"), nullptr);
    // The renewal runs as actions of the scene, so nothing is taken away until the actions are
    // advanced; a hundredth of a second is enough for its first step.
    scene->evaluateActions(0.01);
    EXPECT_EQ(scene->action("emojiAdder"), nullptr);
    for (const auto& wall : scene->walls()) EXPECT_EQ(wall->parent(), nullptr);
    // More fall out; no second renewal.
    dropBelow(*scene, 3);
    updates(*scene, 60);
    // 21 + 3: the sweep goes on counting after the renewal has begun.
    EXPECT_EQ(scene->status().fallenOutOfBoundsCount, 24);
}

TEST_F(BucketPartySceneTest, theCountLabelChangesOnlyWhileItIsShown) {
    auto scene = partytest::makeScene(managers, {1000, 600}, partytest::settings());
    dropBelow(*scene, 3);
    updates(*scene, 60);
    EXPECT_EQ(scene->status().fallenOutOfBoundsCount, 3);
    EXPECT_EQ(scene->debugLabelNode()->text(), "0");
    scene->setShowDebuggingOverlays(true);
    // Showing the label does not bring it up to date. This sweep finds nothing new, the count
    // stays at 3, and the text stays at its old "0". The next fallen node makes the count 4, and
    // only then is the label written, with the whole total and not just the nodes seen since it
    // was shown.
    updates(*scene, 60);
    EXPECT_EQ(scene->debugLabelNode()->text(), "0");
    dropBelow(*scene, 1);
    updates(*scene, 60);
    EXPECT_EQ(scene->debugLabelNode()->text(), "4");
}

TEST_F(BucketPartySceneTest, aClickDropsTheTitleOnce) {
    auto scene = partytest::makeScene(managers, {1000, 600}, partytest::settings());
    auto title = scene->childNode("topLabelNode");
    ASSERT_NE(title, nullptr);
    const auto click = ns::Event::mouseEvent(ns::EventType::leftMouseDown, {10, 10});
    scene->mouseDown(click);
    // The first click takes the title's name away, so the second click can no longer find it by
    // that name and must not start another drop.
    EXPECT_FALSE(title->name.has_value());
    EXPECT_EQ(scene->childNode("topLabelNode"), nullptr);
    scene->mouseDown(click);
    // The title's actions are advanced directly, which leaves the scene's emoji adder out of it.
    // Fifty steps of 0.1 make 5 seconds, by which time the title has gone from (500, 540) to 5
    // right and 150 down.
    for (int i = 0; i < 50; ++i) title->advanceActions(0.1);
    EXPECT_NEAR(title->position().x, 505, 1e-6);
    EXPECT_NEAR(title->position().y, 540 - 150, 1e-6);
    EXPECT_EQ(title->parent(), scene);
    // Now 9.9 seconds in all, and the title is still in the scene. The last step of 0.11 reaches
    // 10.01, just past the tenth second, so that rounding in the sum of many 0.1 steps cannot
    // leave it short of the end.
    for (int i = 0; i < 49; ++i) title->advanceActions(0.1);
    EXPECT_EQ(title->parent(), scene);
    title->advanceActions(0.11);
    EXPECT_EQ(title->parent(), nullptr);
}

TEST_F(BucketPartySceneTest, theNextBrandWrapsAndOnlyLaterEmojiTakeIt) {
    struct Case { saver::CanvasViewType type; const char* start; std::vector<std::string> codes; };
    // The brands follow each other as NotoEmoji, Twemoji, Apple and then NotoEmoji again. The
    // regular canvas takes the art with the suffix 160 and the preview that with 40. The second
    // case starts in the middle, so that the wrap is also checked from another first brand.
    for (const Case& c : {Case{saver::CanvasViewType::screenSaverRegular, "NotoEmoji",
                               {"NotoEmoji_160", "Twemoji_160", "Apple_160", "NotoEmoji_160"}},
                          Case{saver::CanvasViewType::screenSaverPreview, "Twemoji",
                               {"Twemoji_40", "Apple_40", "NotoEmoji_40"}}}) {
        auto scene = partytest::makeScene(managers, {1000, 600}, partytest::settings(), c.type, emojis::Brand(c.start));
        std::vector<std::string> seen;
        std::vector<std::shared_ptr<sk::Texture>> textures;
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            // The first round keeps the brand the scene was made with, so that the starting code
            // is checked as well.
            if (i > 0) scene->advanceToNextBrand();
            seen.push_back(scene->assetSource().code());
            scene->addEmoji();
            textures.push_back(partytest::sprites(*scene).back()->texture);
        }
        EXPECT_EQ(seen, c.codes);
        const auto all = partytest::sprites(*scene);
        // Checked only after the last change of brand: an emoji already in the scene must still
        // hold the very texture object it was given when added.
        for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i]->texture, textures[i]);
    }
}

TEST_F(BucketPartySceneTest, aBrandWithoutSacksRainsTheFallbackUnderAnEmptyTitle) {
    auto settings = partytest::settings();
    settings.sacks.clear();
    auto scene = partytest::makeScene(managers, {1000, 600}, settings);
    auto title = std::dynamic_pointer_cast<sk::LabelNode>(scene->childNode("topLabelNode"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), "");
    scene->addEmoji();
    scene->addEmoji();
    const auto all = partytest::sprites(*scene);
    ASSERT_EQ(all.size(), 2u);
    saver::SpriteKitEmojiTextureCacher cacher;
    // The cacher here is separate from the scene's, so its texture is another object and addresses
    // would not compare; one pixel of the picture is compared instead.
    EXPECT_EQ(all[0]->texture->cgImage()->pixel(0, 0),
              cacher.texture(emojis::EmojiIdentifier::goodFallback(), scene->assetSource())->cgImage()->pixel(0, 0));
}

TEST_F(BucketPartySceneTest, theAddRunsUnderItsKeyEveryAddInterval) {
    auto settings = partytest::settings();
    settings.addInterval = 0.5;
    auto scene = partytest::makeScene(managers, {1000, 600}, settings);
    ASSERT_NE(scene->action("emojiAdder"), nullptr);
    scene->evaluateActions(1.0 / 60);
    // The first add comes at once, within the first frame, and does not wait for an interval to
    // pass.
    EXPECT_EQ(partytest::sprites(*scene).size(), 1u);
    for (int i = 0; i < 60; ++i) scene->evaluateActions(1.0 / 60);
    // 61 frames come to a little over one second, which holds the first add and two more at
    // intervals of 0.5; a fourth would need about half a second more.
    EXPECT_EQ(partytest::sprites(*scene).size(), 3u);
}

}  // namespace
