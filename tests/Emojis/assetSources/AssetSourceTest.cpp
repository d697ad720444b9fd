/*
 * Checks AnyAssetSource, which puts one type around differing image sources, and copypersist(),
 * which places one emoji's image in a folder. A FakeAssetSource stands behind both, and its
 * storeIn() switches it to keeping images as files. That switch decides what copypersist() does:
 * PNG bytes are written over an existing target, while a stored file is copied and refuses one.
 */
#include "Emojis/assetSources/AssetSource.h"

#include "FakeAssetSource.h"
#include "tests/support/TestSupport.h"
#include "foundation/FileManager.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

const EmojiIdentifier grinning({0x1F600});
// Two scalars, a hand and a skin tone, so its file name needs the hyphen: "1f44d-1f3fd.png".
const EmojiIdentifier thumbs({0x1F44D, 0x1F3FD});
const EmojiIdentifier missing({0x1F4A9});

}  // namespace

TEST(AnyAssetSourceTest, forwardsEveryAnswerAndDescribesItself) {
    const AnyAssetSource any(bvtest::FakeAssetSource("a", {grinning, thumbs}));
    EXPECT_EQ(any.info(), "Fake a");
    EXPECT_EQ(any.code(), "fake_a");
    EXPECT_EQ(any.count(), 2);
    EXPECT_EQ(any.eids(), (std::vector<EmojiIdentifier>{grinning, thumbs}));
    EXPECT_EQ(any.eids_set(), (EidSet{grinning, thumbs}));
    EXPECT_TRUE(any.hasImage(thumbs));
    EXPECT_FALSE(any.hasImage(missing));
    ASSERT_TRUE(any.cgImage(grinning));
    // The fake colours an image by its eid, so one pixel shows that the picture belongs to the
    // emoji asked for.
    EXPECT_EQ(any.cgImage(grinning)->pixel(3, 3), bvtest::FakeAssetSource::colourFor(grinning));
    EXPECT_FALSE(any.cgImage(missing));
    EXPECT_FALSE(any.image(missing));
    EXPECT_FALSE(any.pngData(missing));
    EXPECT_TRUE(any.pngData(grinning));
    EXPECT_EQ(any.description(), "AnyAssetSource(2 eids, Fake a)");

    const AnyAssetSource empty(bvtest::FakeAssetSource("none", {}));
    EXPECT_EQ(empty.description(), "AnyAssetSource(0 eids, Fake none)");
}

TEST(AnyAssetSourceTest, wrappingTwiceAnswersAlike) {
    const AnyAssetSource inner(bvtest::FakeAssetSource("a", {grinning}));
    // The shared pointer makes this a wrapper around a wrapper. Passing inner itself would just
    // call the copy constructor and test nothing about nesting.
    const AnyAssetSource outer(std::make_shared<const AnyAssetSource>(inner));
    EXPECT_EQ(outer.info(), inner.info());
    EXPECT_EQ(outer.code(), inner.code());
    EXPECT_EQ(outer.eids(), inner.eids());
    EXPECT_EQ(outer.hasImage(grinning), inner.hasImage(grinning));
}

TEST(AnyAssetSourceTest, valueSourcesAreSnapshotsAndSharedSourcesAreShared) {
    bvtest::FakeAssetSource value("v", {grinning});
    const AnyAssetSource snapshot(value);
    // Changes the source after it was wrapped. The wrapper took a copy, so its answer stays as it
    // was, unlike the shared source below.
    value.storeIn(bvtest::TempDir().path() / "gone");
    EXPECT_FALSE(snapshot.isStoredAsIndividualFiles());

    auto shared = std::make_shared<bvtest::FakeAssetSource>("s", std::vector{grinning});
    const AnyAssetSource sharing(shared);
    bvtest::TempDir dir;
    shared->storeIn(dir.path());
    EXPECT_TRUE(sharing.isStoredAsIndividualFiles());
}

TEST(AnyAssetSourceTest, passesUrlErrorsOnUnchanged) {
    const AnyAssetSource any(bvtest::FakeAssetSource("a", {grinning}));
    try {
        (void)any.url(grinning);
        FAIL() << "url(for:) must throw";
    } catch (const AssetSourceError& e) {
        // Kind and text are both compared, so an error replaced on its way through the wrapper
        // would show.
        EXPECT_EQ(e.kind(), AssetSourceError::Case::assetsNotStoredAsIndividualFiles);
        EXPECT_STREQ(e.what(), "AssetSourceError.assetsNotStoredAsIndividualFiles");
    }
}

TEST(CopypersistTest, writesPngBytesAndReplacesTarget) {
    bvtest::TempDir dir;
    const bvtest::FakeAssetSource source("a", {thumbs});
    // The old content makes it visible that the target was overwritten.
    bvtest::writeFile(dir / "1f44d-1f3fd.png", "old");
    copypersist(source, thumbs, dir.path());
    const auto png = *source.pngData(thumbs);
    EXPECT_EQ(bvtest::readFile(dir / "1f44d-1f3fd.png"), std::string(png.begin(), png.end()));
}

TEST(CopypersistTest, refusesWithoutPngDataAndWritesNothing) {
    bvtest::TempDir dir;
    const bvtest::FakeAssetSource source("a", {thumbs});
    try {
        copypersist(source, missing, dir.path());
        FAIL() << "copypersist must throw";
    } catch (const AssetSourceError& e) {
        EXPECT_EQ(e.kind(), AssetSourceError::Case::sourceHasNoPngData);
        EXPECT_EQ(e.eid(), missing);
    }
    // A refused call must leave nothing behind, not even an empty target file.
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(CopypersistTest, fileStoredSourcesCopyAndRefuseAnExistingTarget) {
    bvtest::TempDir from;
    bvtest::TempDir to;
    bvtest::FakeAssetSource source("a", {grinning});
    source.storeIn(from.path());
    copypersist(source, grinning, to.path());
    EXPECT_EQ(bvtest::readFile(to / "1f600.png"), bvtest::readFile(from / "1f600.png"));
    // The first copy already made 1f600.png, so the second meets an existing target and throws.
    EXPECT_THROW(copypersist(source, grinning, to.path()), ns::FileError);
}
