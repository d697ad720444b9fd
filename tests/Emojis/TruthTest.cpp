/*
 * Checks the report that tells which emojis used by bags and dramas have no image in a given emoji
 * type. Each test builds a Report from fake types whose images it chooses, runs the availability
 * check through run, and examines both the result and the printed text. A type passes if its
 * misses are all known ones for its brand, and the check as a whole passes only if the tested
 * types do. Printing goes to standard output, which the helpers capture.
 */
#include "Emojis/Truth.h"

#include "EmojiManagersTestFixture.h"
#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiDramaManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiManagersHelper.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

// Going through Emoji gives the normalized eid, so a text written with FE0F, such as ⚕️, becomes
// 2695 alone.
std::vector<EmojiIdentifier> eidsOf(const std::vector<std::string>& texts) {
    std::vector<EmojiIdentifier> out;
    for (const auto& t : texts) out.push_back(Emoji(t).eid());
    return out;
}

// The type has images for just the emojis in has, so whatever a test leaves out turns into a miss.
EmojiTypeProvider fakeType(const Brand& brand, std::int64_t heidth, const std::vector<std::string>& has) {
    return EmojiTypeProvider::existingEmojiType(
        EmojiType(EmojiType::Code(brand, heidth), bvtest::FakeAssetSource(brand.name(), eidsOf(has))));
}

// The fixture's catalogue, bags and dramas with the given types and no textures.
struct Report {
    explicit Report(std::vector<EmojiTypeProvider> types, bool withDramas = true) {
        managerstest::writeJsonFiles(json.path());
        // Creating the info manager may print; its output is captured and dropped here to keep it
        // out of the test log.
        testing::internal::CaptureStdout();
        auto eim = EmojiManagersHelper::createEmojiInfoManager(json.path());
        testing::internal::GetCapturedStdout();
        oslog::Capture quiet;
        auto tm = std::make_shared<TypeManager>(types, EmojiManagersHelper::TestWorldBrands(), Brand::Apple());
        auto dm = withDramas ? std::make_shared<EmojiDramaManager>(json / "dramas") : std::make_shared<EmojiDramaManager>();
        managers.emplace(eim, tm, nullptr, EmojiManagersHelper::createEmojiBagManager(json / "bags"), dm);
        truth.emplace(*managers);
    }
    // Declared first, so the directory exists before the managers read it and is removed only
    // after they are gone. The other two are optional because they can be built only once the
    // constructor has written the files.
    bvtest::TempDir json;
    std::optional<EmojiManagers> managers;
    std::optional<Truth> truth;
};

const std::vector<std::string> allButMedical = {"😀", "😂", "😭", "🤕", "🌵"};

bool run(const Truth& truth, std::optional<std::vector<EmojiType::Code>> codes, bool bags, bool dramas,
         std::string& printed) {
    testing::internal::CaptureStdout();
    bool result = false;
    try {
        result = truth.testImageAvailability(codes, bags, dramas);
    } catch (...) {
        // GoogleTest allows one capture of standard output at a time, so it has to be ended on a
        // throw too, or the next one would abort the program. The caller also gets what was
        // printed up to then.
        printed = testing::internal::GetCapturedStdout();
        throw;
    }
    printed = testing::internal::GetCapturedStdout();
    return result;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(TruthTest, knownMissesPassOnlyForTheirBrand) {
    Report r({fakeType(Brand::Apple(), 160, allButMedical), fakeType(Brand::Twemoji(), 72, allButMedical)});
    std::string out;
    // The medical symbol is missing, but it is a known miss for Apple, so the report lists it and
    // the type still passes.
    EXPECT_TRUE(run(*r.truth, std::vector{EmojiType::Code(Brand::Apple(), 160)}, true, true, out));
    EXPECT_TRUE(contains(out, "❌ ❌ ❌ ❌ TYPE RESULT \"Apple_160\": Has 1 missing images: ⚕️\n")) << out;
    EXPECT_TRUE(contains(out, "\"Bag medic\" in type Apple_160 misses 1/2 images:")) << out;
    EXPECT_TRUE(contains(out, "\nApple_160 ✅: None missing unknownly.\n")) << out;

    // The same miss fails here, because the set of known misses for Twemoji is empty.
    EXPECT_FALSE(run(*r.truth, std::vector{EmojiType::Code(Brand::Twemoji(), 72)}, true, true, out));
    EXPECT_TRUE(contains(out, "\nTwemoji_72 ❌: 1 missing unknownly: ⚕️\n")) << out;

    // Without codes, one type per brand is tested.
    EXPECT_FALSE(run(*r.truth, std::nullopt, true, false, out));
    // Apple_160 passes on its own, so it is Twemoji_72 that makes the result for both false.
    EXPECT_TRUE(contains(out, "Testing for hasImage for types [Apple_160, Twemoji_72]")) << out;
    EXPECT_TRUE(contains(out, "* Available Types = Apple_160, Twemoji_72\n* Testing Types = Apple_160, Twemoji_72")) << out;
}

TEST(TruthTest, aBagWithoutAnyImageIsMarkedAll) {
    Report r({fakeType(Brand::Twemoji(), 72, {"😀", "😭", "🤕", "⚕️"})});
    std::string out;
    EXPECT_FALSE(run(*r.truth, std::nullopt, true, false, out));
    EXPECT_TRUE(contains(out, "\"Bag desert\" in type Twemoji_72 misses 1/1 images:")) << out;
    // The desert bag holds a single emoji and misses it, hence the mark; faces misses one of two
    // and gets none.
    EXPECT_TRUE(contains(out, "\n(ALL): 🌵\n")) << out;
    EXPECT_TRUE(contains(out, "\"Bag faces\" in type Twemoji_72 misses 1/2 images:")) << out;
    EXPECT_TRUE(contains(out, "\n😂\n")) << out;
    EXPECT_TRUE(contains(out, "🔸 🔸 🔸 🔸 🔸 🔸 🔸 🔸  Type Twemoji_72 with 4 images:")) << out;
    // The verdict gathers the misses of the separate bags: 🌵 from desert and 😂 from faces.
    EXPECT_TRUE(contains(out, "Twemoji_72 ❌: 2 missing unknownly: 🌵, 😂")) << out;
    // Dramas were not asked for.
    EXPECT_FALSE(contains(out, "Drama sob")) << out;
}

TEST(TruthTest, onlyTheAskedUtilizersAreTested) {
    Report r({fakeType(Brand::Twemoji(), 72, {"😀"})});
    std::string out;
    EXPECT_FALSE(run(*r.truth, std::nullopt, false, true, out));
    EXPECT_TRUE(contains(out, "\"Drama sob\" in type Twemoji_72 misses")) << out;
    // With 😀 as the only image, bags would have misses as well, so their absence shows that they
    // were skipped.
    EXPECT_FALSE(contains(out, "\"Bag ")) << out;

    // With neither bags nor dramas there is nothing to miss, so even this nearly empty type
    // passes.
    EXPECT_TRUE(run(*r.truth, std::nullopt, false, false, out));
    EXPECT_TRUE(contains(out, "✅ ✅ ✅ ✅ TYPE RESULT \"Twemoji_72\": All utilizers have all images.")) << out;
    EXPECT_TRUE(contains(out, "Twemoji_72 ✅: None missing unknownly.")) << out;

    // An empty list is not the same as no list: it selects no type and passes, while std::nullopt
    // selects one type per brand.
    EXPECT_TRUE(run(*r.truth, std::vector<EmojiType::Code>{}, true, true, out));
}

TEST(TruthTest, anUnknownCodeFailsBeforePrinting) {
    Report r({fakeType(Brand::Twemoji(), 72, allButMedical)});
    // A value other than empty, so the last check proves that run stored an empty capture before
    // passing the exception on.
    std::string out = "unset";
    try {
        run(*r.truth, std::vector{EmojiType::Code(Brand::Twemoji(), 36)}, true, true, out);
        FAIL() << "no throw";
    } catch (const qm::SimpleError& e) {
        EXPECT_EQ(e.message(), "Cannot find type Twemoji_36");
    }
    EXPECT_EQ(out, "");
}

// A bag that names an emoji the catalogue lacks is a fault of the data; the report shows
// the miss by its own text, also in the verbose table, and goes on.
TEST(TruthTest, aMissOutsideTheCatalogueIsPrintedByItsOwnText) {
    Report withZoo({fakeType(Brand::Twemoji(), 72, allButMedical)});
    bvtest::writeFile(withZoo.json / "bags" / "zoo.json", nlohmann::json{{"code", "zoo"}, {"emojis", "🦄,😀"}}.dump());
    // The zoo bag was written after Report had built its bag manager, so a new one has to read the
    // directory; the other managers are reused.
    Truth truth(EmojiManagers(withZoo.managers->eim(), withZoo.managers->tm(), nullptr,
                              EmojiManagersHelper::createEmojiBagManager(withZoo.json / "bags"), withZoo.managers->dm()));
    truth.verbose2 = true;
    std::string out;
    EXPECT_FALSE(run(truth, std::nullopt, true, false, out));
    EXPECT_TRUE(contains(out, "\"Bag zoo\" in type Twemoji_72 misses 1/2 images:\n🦄\n")) << out;
    EXPECT_TRUE(contains(out, "1 Missing EmojiInfos:")) << out;
    EXPECT_TRUE(contains(out, "Medical Symbol")) << out;
    // The table shows the emoji as written, with its FE0F, although its eid is 2695 alone.
    EXPECT_TRUE(contains(out, "⚕️ [2695 FE0F]")) << out;
}

TEST(TruthTest, printsTheSummary) {
    // The types are given with Twemoji first, yet the summary has to list Apple_160 first.
    Report r({fakeType(Brand::Twemoji(), 72, allButMedical), fakeType(Brand::Apple(), 160, allButMedical)}, false);
    testing::internal::CaptureStdout();
    r.truth->printInfo();
    const std::string out = testing::internal::GetCapturedStdout();
    std::string bar = "🔵";
    // One circle plus 23 more makes 24, with spaces only between them.
    for (int i = 1; i < 24; ++i) bar += " 🔵";
    EXPECT_EQ(out,
              "🔵 🔵 🔵 🔵 🔵 🔵 Emoji Truth:\n"
              "🔵 🔵 2 Types:\n"
              "🔵 🔵 [Apple_160, Twemoji_72]\n"
              "🔵 🔵  Apple_160 (Fake Apple)\n"
              "🔵 🔵  Twemoji_72 (Fake Twemoji)\n"
              "🔵 🔵\n"
              "🔵 🔵 3 Bags: [desert, faces, medic]\n"
              "🔵 🔵\n"
              "🔵 🔵 0 Dramas: []\n" +
                  bar + "\n");
}

TEST(TruthTest, knowsTheMedicalSymbolForAppleOnly) {
    const auto& known = KnownToFailEids();
    EXPECT_EQ(known.size(), 6u);
    EXPECT_EQ(known.at(Brand::Apple()), (std::set<EmojiIdentifier>{EmojiIdentifier({0x2695})}));
    EXPECT_EQ(known.at(Brand::AppleFiles()), (std::set<EmojiIdentifier>{EmojiIdentifier({0x2695})}));
    // An empty set means that the brand is listed without known misses. Pellow has no entry at
    // all, so at() would throw for it and a lookup has to allow for that.
    EXPECT_TRUE(known.at(Brand::Twemoji()).empty());
    EXPECT_FALSE(known.contains(Brand::Pellow()));
}
