// The JSON resources the bundle ships: every file reads, holds no empty piece or
// repeat, names only catalogue emoji, and gives the modes what they rely on.
#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/Drawing/MatrixPainting.h"
#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/EmojisResourcesAccess.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "Emojis/detail/ResourceFolder.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "foundation/OSLog.h"
#include "tests/Emojis/assetSources/FakeAssetSource.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace emojis;

namespace {

// Decoded on the first call and then shared by the tests, since the static local lives until the
// program ends. The returned reference therefore stays valid for every caller.
const EmojiInfoManager& catalogue() {
    static const EmojiInfoManager eim(decodeCatalogue(base64EmojiProtoBuff));
    return eim;
}

// The folder as the bundle ships it, which the managers read.
std::filesystem::path folder(const char* name) { return EmojisResourcesAccess::jsonsDir() / name; }

// The committed files, which the lint reads; the build copies them into the bundle.
std::filesystem::path sourceFolder(const char* name) {
    return bvtest::sourceDir() / "resources" / "bundle" / "Emojis_Emojis.bundle" / "jsons" / name;
}

// Uses EXPECT because ASSERT can't leave a function that returns a value. When the folder can't be
// listed, the failure is recorded and an empty list comes back, so the caller's loop runs zero
// times but the test still fails.
std::vector<std::filesystem::path> listed(const std::filesystem::path& dir) {
    auto files = detail::jsonFilesIn(dir);
    EXPECT_TRUE(files) << dir;
    return files ? *files : std::vector<std::filesystem::path>{};
}

std::vector<std::filesystem::path> files(const char* name) { return listed(sourceFolder(name)); }

template <typename T>
T decodeFile(const std::filesystem::path& file) {
    return qm::quilDecode<T>(file, qm::QuilStyleDefaults::decodable);
}

// Repeats are looked for within one call, as the set is local: a bag and its preview may share an
// emoji, one list may not hold it twice. The comparison is by scalar sequence, so a toned emoji
// and its plain form count as two pieces.
void expectCatalogueEmojis(const std::vector<Emoji>& emojis, const std::string& where) {
    std::set<UInt32s> seen;
    for (const auto& e : emojis) {
        EXPECT_FALSE(e.uint32s().empty()) << where << ": an empty piece";
        EXPECT_TRUE(catalogue().isAvailable(e.eid())) << where << ": " << e.desc() << " is not in the catalogue";
        EXPECT_TRUE(seen.insert(e.uint32s()).second) << where << ": " << e.desc() << " twice";
    }
}

// Keeps the order of the bags, which the check for sorted codes relies on.
std::vector<std::string> codes(const std::vector<EmojiBag>& bags) {
    std::vector<std::string> out;
    for (const auto& b : bags) out.push_back(b.code().value());
    return out;
}

// Codes the bag manager must be able to look up, each with at least one emoji. The two with a
// leading underscore are the private ones, which are not offered to the user.
const char* const alwaysBagCodes[] = {"_foreground", "_background", "signature", "colored_blue", "colored_green",
                                      "colored_yellow", "colored_red"};

}  // namespace

TEST(BundledResourcesTest, theJsonsFolderIsInTheLibrarysBundle) {
    const auto& dir = EmojisResourcesAccess::jsonsDir();
    EXPECT_EQ(dir.filename(), "jsons");
    EXPECT_EQ(dir.parent_path().filename(), "Emojis_Emojis.bundle");
    for (const char* sub : {"bags", "dramas", "fonts", "artworks"}) {
        SCOPED_TRACE(sub);
        // Goes from the committed files to the bundle and compares names only. A file that exists
        // just in the bundle, or whose content differs, passes here.
        for (const auto& file : files(sub)) EXPECT_TRUE(std::filesystem::exists(dir / sub / file.filename())) << file;
    }
}

TEST(BundledResourcesTest, everyBagFileIsCleanAndNamesCatalogueEmoji) {
    std::set<std::string> seenCodes;
    for (const auto& file : files("bags")) {
        SCOPED_TRACE(file.filename().string());
        const auto record = decodeFile<EmojiBagDto>(file);
        // The code inside the file must equal the file name without its extension: animals.json
        // has to carry the code "animals".
        EXPECT_EQ(record.code().value(), file.stem().string());
        EXPECT_TRUE(seenCodes.insert(record.code().value()).second) << "code twice";
        EXPECT_FALSE(record.emojis().empty());
        expectCatalogueEmojis(record.emojis(), record.code().value());
        if (record.previewEmojis()) expectCatalogueEmojis(*record.previewEmojis(), record.code().value() + " preview");
        // Randomised tones need toned emoji to work on.
        if (record.skinToneHandling() == EmojiBagSkinToneHandling::randomize) {
            // One toned emoji is enough; the others in the bag may have no tone.
            bool anyToned = false;
            for (const auto& e : record.emojis()) anyToned = anyToned || e.containsSkinToneScalar();
            EXPECT_TRUE(anyToned);
        }
    }
    // Guards the loop above: with an empty folder it would check nothing and pass. Raising or
    // lowering the number of shipped bags matters here only below 40.
    EXPECT_GE(seenCodes.size(), 40u);
}

TEST(BundledResourcesTest, theBagManagerLoadsEveryBagSortedWithTheFixedOnes) {
    // Capture has to start before the manager is built, because the constructor reads the folder.
    // Every record logged from then on becomes a failure with its message.
    oslog::Capture capture;
    const EmojiBagManager bm(folder("bags"));
    for (const auto& r : capture.records()) ADD_FAILURE() << r.message;
    // One record for each listed file, so a file that was skipped while loading shows up as a
    // difference in the counts.
    EXPECT_EQ(bm.allDto().size(), listed(folder("bags")).size());

    auto sorted = codes(bm.all());
    // Strings compare by byte value: the underscore (0x5F) comes before the lowercase letters
    // (from 0x61), and "_background" before "_foreground".
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
    EXPECT_EQ(sorted.front(), "_background") << "private bags sort first";

    const auto always = bm.alwaysBags();
    for (const char* code : alwaysBagCodes) {
        SCOPED_TRACE(code);
        // ASSERT, because the next line dereferences the pointer of the same lookup.
        ASSERT_NE(bm[EmojiBagCode(code)], nullptr);
        EXPECT_FALSE(bm[EmojiBagCode(code)]->emojis().empty());
    }
    EXPECT_EQ(always._background().code().value(), "_background");
    EXPECT_EQ(always.colored_yellow().code().value(), "colored_yellow");
    EXPECT_TRUE(always.signature().ordered());

    // What the configure sheet offers: themes and the public fixed bags, none private.
    const auto offered = codes(bm.all_userFacing());
    // The two left out are _foreground and _background; the other fixed bags, such as signature,
    // stay on offer.
    EXPECT_EQ(offered.size(), bm.all().size() - 2);
    for (const char* theme : {"animals", "food", "faces", "hearts", "weather", "vehicles", "sports", "flags", "signature", "colored_red"})
        EXPECT_NE(std::find(offered.begin(), offered.end(), theme), offered.end()) << theme;
    for (const auto& code : offered) EXPECT_NE(code.front(), '_');
}

TEST(BundledResourcesTest, sacksPerBrandOfFakeSources) {
    const EmojiBagManager bm(folder("bags"));
    const auto bags = bm.all_userFacing();
    const auto& animals = *bm[EmojiBagCode("animals")];
    const auto& hearts = *bm[EmojiBagCode("hearts")];

    std::vector<EmojiIdentifier> animalImages;
    // The zoo gets exactly the images of the animals bag, in the bag's order, so it can fill that
    // bag and none of the hearts.
    for (const auto& e : animals.emojis()) animalImages.push_back(e.eid());
    const EmojiType zoo(EmojiType::Code(Brand("Zoo"), 160), bvtest::FakeAssetSource("Zoo", animalImages));
    const EmojiType everything(EmojiType::Code(Brand("Everything"), 160),
                               bvtest::FakeAssetSource("Everything", catalogue().eids()));
    const SacksManager sm(bags, {zoo, everything}, catalogue().eids_set());

    // Bags for which the brand has no images drop out of the answer. If none is left, as with
    // hearts alone below, the answer is a single "all-sack", so the caller still gets something to
    // draw from.
    const auto zooSacks = sm.sacksAtLeastAllSack({animals, hearts}, Brand("Zoo"));
    ASSERT_EQ(zooSacks.size(), 1u) << "the zoo has no hearts";
    EXPECT_EQ(zooSacks[0].code().value(), "animals");
    EXPECT_EQ(zooSacks[0].eids(), animalImages);
    EXPECT_EQ(sm.sacksAtLeastAllSack({hearts}, Brand("Zoo"))[0].code().value(), "all-sack");

    // A brand with every catalogue image has a sack for every bag, toned bags included.
    EXPECT_EQ(sm.brands2sacks().at(Brand("Everything")).size(), bags.size());
    EXPECT_EQ(sm.sacksAtLeastAllSack(bags, Brand("Everything")).size(), bags.size());
    EXPECT_EQ(sm.allFoundImagesSacks().at(Brand("Everything")).eids().size(), catalogue().eids().size());
}

TEST(BundledResourcesTest, everyDramaFileIsAPlayableScene) {
    std::set<std::string> seenCodes;
    for (const auto& file : files("dramas")) {
        SCOPED_TRACE(file.filename().string());
        const auto drama = decodeFile<EmojiDrama>(file);
        EXPECT_EQ(drama.code().value(), file.stem().string());
        EXPECT_TRUE(seenCodes.insert(drama.code().value()).second) << "code twice";
        // Fatal on failure, since the next check reads the first actor without asking whether
        // there is one. It ends the whole test, so later files are then not checked.
        ASSERT_GE(drama.count(), 2);
        // The drama mode starts every scene with an emoji, also after shuffling.
        EXPECT_NE(drama.actors()[0].kind(), EmojiDrama::Actor::Kind::commandActor);
        // Shuffling can bring any actor to the front, so a scene that shuffles may hold no command
        // at all, not just none in first place.
        if (drama.randomizeActors()) {
            for (const auto& a : drama.actors()) EXPECT_NE(a.kind(), EmojiDrama::Actor::Kind::commandActor);
        }
        for (const auto& a : drama.actors()) {
            // Each actor is checked by its own call, so an emoji may return in a later actor of
            // the scene but not twice within one actor's list.
            if (a.kind() == EmojiDrama::Actor::Kind::emojiActors) expectCatalogueEmojis(a.emojis(), drama.code().value());
            if (a.kind() == EmojiDrama::Actor::Kind::emojiActor) expectCatalogueEmojis({a.emoji()}, drama.code().value());
        }
        // The number is optional; only a value that is present has to be at least 1.
        if (drama.averageNumberOfRepetitions()) {
            EXPECT_GE(*drama.averageNumberOfRepetitions(), 1);
        }
        EXPECT_GT(drama.spanFactor(), 0);
    }
}

TEST(BundledResourcesTest, theDramaManagerHoldsEveryPresetDrama) {
    oslog::Capture capture;
    const EmojiDramaManager dm(folder("dramas"));
    for (const auto& r : capture.records()) ADD_FAILURE() << r.message;
    const std::vector<std::string> presets = {
        "animalrow", "falling_stars", "roaming_counterclockwise", "roaming", "savanna", "right_snail", "snake",
        "bomb", "cats", "earth", "grrrr", "happy", "magic", "mailbox", "moon_phases", "speaker", "spock", "suits",
        "three_monkeys", "thunder"};
    for (const auto& code : presets) EXPECT_NE(dm[EmojiDramaCode(code)], nullptr) << code;
    // Looking up the whole list must give one drama for each code asked for.
    EXPECT_EQ(dm[presets].size(), presets.size());
    EXPECT_TRUE(dm[EmojiDramaCode("spock")]->randomizeSkinTones());
}

TEST(BundledResourcesTest, theBoldBaseFontHasEveryLetterTheLetteringNeeds) {
    oslog::Capture capture;
    EmojiFontManager fm(folder("fonts"));
    for (const auto& r : capture.records()) ADD_FAILURE() << r.message;
    // Asked for in lowercase although the font calls itself BaseFontBold, so the lookup doesn't
    // depend on the letter case of the name.
    const BitmapFont font = fm.forcedSetup("basefontbold");
    EXPECT_EQ(font.name(), "BaseFontBold");
    EXPECT_EQ(font.height(), 7);
    EXPECT_FALSE(font.hasLettersAtoZinLowercase());

    // Printable ASCII without the lowercase letters, which the font reports not to have: 95 − 26 =
    // 69 scalars, and 70 with the substitute.
    std::vector<std::uint32_t> needed;
    for (std::uint32_t c = 0x20; c <= 0x7E; ++c)
        if (c < 'a' || c > 'z') needed.push_back(c);
    needed.push_back(0x1A);  // the substitute for letters the font lacks
    for (const auto scalar : needed) {
        SCOPED_TRACE(fmt::format("0x{:x}", scalar));
        const auto* bitmap = font[scalar];
        ASSERT_NE(bitmap, nullptr);
        EXPECT_EQ(bitmap->size().height, 7);
        EXPECT_GE(bitmap->size().width, 2);
        bool lit = false;
        for (const auto& cell : *bitmap) lit = lit || cell.value();
        // Comparing two truth values checks both directions: the space must have no lit cell, and
        // every other letter, the substitute included, at least one.
        EXPECT_EQ(lit, scalar != 0x20) << "only the space is blank";
    }
    EXPECT_GE(font.minWidth(), 2);
    EXPECT_LE(font.maxWidth(), 7);

    // Capitals are distinct pictures.
    std::set<std::string> shapes;
    // The dumped JSON serves as a comparable key, so two capitals with the same picture fall
    // together and the set ends below 26. Dereferencing is possible here because the ASSERT in the
    // loop above has already found every capital.
    for (std::uint32_t c = 'A'; c <= 'Z'; ++c) shapes.insert(jsonRepresentation(*font[c]).dump());
    EXPECT_EQ(shapes.size(), 26u);
}

TEST(BundledResourcesTest, theArtworksTheModesName) {
    const ArtworkManager am(folder("artworks"));
    // Starts after the manager is built, so the records checked at the end come from the lookups
    // in this test.
    oslog::Capture capture;
    for (const char* name : {"HEART", "HeartSmall", "Blinkvista"}) {
        SCOPED_TRACE(name);
        // Tested before the forced lookup, which ends the process when the artwork doesn't exist.
        // The set holds the names in their stored spelling, so this also fixes the letter case.
        ASSERT_TRUE(am.availableArtworkNames().contains(name));
        const auto art = am.forced(name);
        EXPECT_GE(art.size().width, 2);
        EXPECT_GE(art.size().height, 2);
        qm::Int lit = 0;
        // An unset cell counts as not lit, the same as false.
        for (const auto& cell : art) lit += cell.value_or(false) ? 1 : 0;
        EXPECT_GT(lit, 4);
    }
    for (const auto& r : capture.records()) ADD_FAILURE() << r.message;
    // Both names were found in the loop above, and lookup ignores letter case, so the results can
    // be dereferenced directly.
    EXPECT_LT(am["heartsmall"]->size().width, am["heart"]->size().width);
}
