/*
 * Checks the version texts read from a bundle's Info.json, the named character sets, and small
 * helpers around comparison results and raw data. The manifest tests write their own bundles into
 * a temporary folder, apart from one that reads the main bundle of the running program.
 */
#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "QuillmarkAll/foundation/CharacterSet+Foundation.h"

#include "../../support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(BundleVersionsTest, versionTextsFromTheManifest) {
    bvtest::TempDir temp;
    bvtest::writeFile(temp / "A" / "Info.json", R"({"CFBundleShortVersionString": "2.0", "CFBundleVersion": "7"})");
    // "5x" is not a whole number, so the numeric version reads as 0 and not as 5.
    bvtest::writeFile(temp / "B" / "Info.json", R"({"CFBundleShortVersionString": "1.4.0", "CFBundleVersion": "5x", "QMBuildDate": "2024-05-01"})");
    auto a = ns::Bundle::atPath(temp / "A");
    auto b = ns::Bundle::atPath(temp / "B");
    EXPECT_EQ(qm::cfBundleShortVersionStringAndBundleVersionString(*a), "2.0 (Build 7)");
    EXPECT_EQ(qm::qmBuildDate(*a), std::nullopt);
    EXPECT_EQ(qm::qmBuildDate(*b), "2024-05-01");
    EXPECT_EQ(qm::cfBundleVersion(*b), 0);
    // The test creates no such resource; the path is put together without a check that it exists.
    EXPECT_EQ(qm::urlForResource(*a, "shaders"), a->resourcePath() / "shaders");
    EXPECT_FALSE(qm::quillMark());
}

TEST(BundleVersionsTest, theInstalledBundleHasThreeNumbersAndARecentBuild) {
    auto bundle = ns::Bundle::main();
    const std::string version = qm::cfBundleShortVersionString(*bundle);
    // Two dots mean three numbers, as in 1.4.0.
    EXPECT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_GE(qm::cfBundleVersion(*bundle), 48);
    EXPECT_TRUE(qm::qmBuildDate(*bundle));
}

TEST(CharacterSetsTest, namedSetsHoldTheirCharacters) {
    // Each character of `in` has to be in the set and each one of `out` outside it.
    struct Case { const text::CharacterSet& set; const char* in; const char* out; };
    const Case cases[] = {
        {qm::hex(), "0Ff9a", "gG-"},
        {qm::base32(), "A7az2", "18"},
        {qm::qmInvalidForFilesystem_weaker(), ":/\\|\"<>?+", "%()&"},
        {qm::qmInvalidForBashCharacterSet(), "`#!%&", "a "},
        {qm::qmInvalidForFilesystem(), "%&()", "`#!"},
        {qm::qmPortableForFilesystemCharacterSet(), "aZ9-_", ". /"},
        {qm::base64(), "+/=Az0", "-_"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // The cast keeps a plain char, which may be signed, from turning into a negative code.
        for (const char* p = c.in; *p; ++p) EXPECT_TRUE(c.set.contains(static_cast<unsigned char>(*p))) << *p;
        for (const char* p = c.out; *p; ++p) EXPECT_FALSE(c.set.contains(static_cast<unsigned char>(*p))) << *p;
    }
    auto all = qm::allCharacters(qm::hex());
    std::string joined;
    for (const auto& c : all) joined += c;
    // Characters come out in rising code order, so upper case stands before lower case.
    EXPECT_EQ(joined, "0123456789ABCDEFabcdef");
    auto combined = qm::URLQuillmarkAllCombinedAllowed();
    for (char c : std::string("[]@/?:~")) EXPECT_TRUE(combined.contains(static_cast<unsigned char>(c))) << c;
    EXPECT_FALSE(combined.contains('#'));
    EXPECT_FALSE(combined.contains(' '));
}

TEST(ComparisonResultTest, readableFormsAndFlips) {
    using R = qm::ComparisonResult;
    EXPECT_EQ(qm::flip(R::orderedAscending), R::orderedDescending);
    EXPECT_EQ(qm::flip(R::orderedSame), R::orderedSame);
    // Equality becomes none, which sets "no difference" apart from the two real orders.
    EXPECT_EQ(qm::nilWhenSame(R::orderedSame), std::nullopt);
    EXPECT_EQ(qm::nilWhenSame(R::orderedDescending), R::orderedDescending);
    EXPECT_EQ(qm::qmCode(R::orderedAscending), ".orderedAscending");
    EXPECT_TRUE(qm::isNotSame(R::orderedDescending));
    // Data is sized in bytes, not elements: one 16-bit number gives 2.
    EXPECT_EQ(qm::makeData(std::vector<std::uint16_t>{0x0102}).size(), 2u);
    EXPECT_TRUE(qm::makeData(std::vector<int>{}).empty());
}

}  // namespace
