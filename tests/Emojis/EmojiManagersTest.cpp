/*
 * Checks that copying a bundle shares the managers behind it, while replacing the sacks manager in
 * the copy leaves the source bundle as it was.
 */
#include "Emojis/EmojiManagers.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiSack.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace emojis;

TEST(EmojiManagersTest, copiesShareManagersButNotLaterSacks) {
    bvtest::TempDir dir;
    auto eim = std::make_shared<const EmojiInfoManager>(std::vector<EmojiInfo3>{
        EmojiInfo3(Emoji("😀"), EmojiInfo3::Status::fullyQualified, "Grinning Face", 1, {}, "Smileys", "face-smiling")});
    // The null arguments are allowed: the bundle just hands back null for those managers.
    const EmojiManagers bundle(eim, nullptr, nullptr, std::make_shared<EmojiBagManager>(dir.path()),
                               std::make_shared<EmojiDramaManager>());
    EXPECT_EQ(bundle.fm(), nullptr);
    EXPECT_EQ(bundle.sm(), nullptr);
    EXPECT_EQ(bundle.am(), nullptr);

    EmojiManagers copy = bundle;
    copy.setSm(std::make_shared<SacksManager>(std::vector<EmojiBag>{}, std::vector<EmojiType>{}, eim->eids_set()));
    EXPECT_NE(copy.sm(), nullptr);
    EXPECT_EQ(bundle.sm(), nullptr);
    // These compare pointers, so they prove sharing and not merely equal contents.
    EXPECT_EQ(copy.eim(), bundle.eim());
    EXPECT_EQ(copy.bm(), bundle.bm());
    // The folder is empty, so this bag comes from the manager itself and not from a file.
    EXPECT_EQ(copy.bm()->all().front().code().value(), "_private_signature_bag");
}
