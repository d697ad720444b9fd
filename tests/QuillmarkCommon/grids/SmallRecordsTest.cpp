/*
 * Covers a group of small value types: progress counters, byte positions, titled actions, string
 * codes, application details read from a bundle, and values paired with a modification date. Most
 * checks build a value, read its text or derived numbers and, where it has a stored form, send it
 * through JSON and back. Refused input shows up as an exception; the counter's own error carries
 * the offending text. Tests that need a bundle write a small Info.json into a temporary directory,
 * which lives as long as the test.
 */
#include "QuillmarkAll/grids/IterationPosition.h"
#include "QuillmarkAll/grids/QuilStringCode.h"
#include "QuillmarkAll/grids/WithModificationDate.h"
#include "QuillmarkAll/os/Task+Quillmark.h"
#include "QuillmarkAll/text/String+Padding.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

using qm::IterationPosition;

TEST(IterationPositionTest, printsRightAlignedCounters) {
    struct Case { std::int64_t i, total, digits; const char* text; };
    // The text shows i + 1, padded on the left to the width of the total: index 4 of 100 gives "
    // 5/100". The width counts a minus sign, so -5 takes 2 places, and a counter wider than the
    // total is not cut, as in 100/10.
    const Case cases[] = {{0, 0, 1, "1/0"}, {0, 9, 1, "1/9"}, {0, 10, 2, " 1/10"}, {4, 99, 2, " 5/99"},
                          {4, 100, 3, "  5/100"}, {0, 1000, 4, "   1/1000"}, {9, 10, 2, "10/10"}, {99, 10, 2, "100/10"},
                          {0, 7, 1, "1/7"}, {0, -5, 2, " 1/-5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const IterationPosition p(c.i, c.total);
        EXPECT_EQ(p.totalStringFormattedLen(), c.digits);
        EXPECT_EQ(p.description(), c.text);
    }
    // The index plus one is 2^63 here, which no longer fits in the signed type but must still be
    // written as a positive number.
    EXPECT_EQ(IterationPosition(std::numeric_limits<std::int64_t>::max(), 1).toJson(), "9223372036854775808/1");
    // The share uses the zero-based index, 1 / 4, not the displayed 2.
    EXPECT_EQ(IterationPosition(1, 4).percentage(), 0.25f);
    EXPECT_TRUE(std::isinf(IterationPosition(1, 0).percentage()));
    IterationPosition p(3);
    p.setTotal(12345);
    // The width follows the new total at once; a stale one would misalign the printed counters.
    EXPECT_EQ(p.totalStringFormattedLen(), 5);
    p.setOffset(2);
    EXPECT_EQ(p.i(), 2);
}

TEST(IterationPositionTest, storesAndReadsItsJsonText) {
    // The stored text has no padding, unlike description(), and the reader below refuses spaces.
    EXPECT_EQ(IterationPosition(4, 100).toJson(), "5/100");
    struct Case { const char* text; std::optional<std::pair<std::int64_t, std::int64_t>> expected; };
    // Reading subtracts the one that writing adds, so "5/100" gives index 4 and "0/5" gives -1.
    // That is also why the smallest 64-bit number is refused: one less cannot be represented. A
    // leading plus is accepted, a negative total is not.
    const Case cases[] = {{"5/100", std::pair{4, 100}}, {"1/1", std::pair{0, 1}}, {"0/5", std::pair{-1, 5}},
                          {"+2/3", std::pair{1, 3}}, {"1/2/3", std::nullopt}, {"a/2", std::nullopt}, {"1/", std::nullopt},
                          {"1 / 2", std::nullopt}, {"1/-1", std::nullopt}, {"-9223372036854775808/1", std::nullopt},
                          {"1", std::nullopt}, {"", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.expected) {
            const auto p = IterationPosition::fromJson(c.text);
            EXPECT_EQ(p.i(), c.expected->first);
            EXPECT_EQ(p.total(), c.expected->second);
        } else {
            try {
                IterationPosition::fromJson(c.text);
                // Reached when nothing was thrown; without it a text that is wrongly accepted
                // would pass unnoticed.
                ADD_FAILURE();
            } catch (const IterationPosition::Lrror& e) {
                EXPECT_EQ(e.text(), c.text);
            }
        }
    }
    EXPECT_EQ(std::hash<IterationPosition>{}(IterationPosition(1, 2)), std::hash<IterationPosition>{}(IterationPosition(1, 2)));
}

TEST(SmallRecordsTest, bytePositionsAndActions) {
    qm::BytePosition b(100, 1000);
    EXPECT_EQ(b.remaining(), 900);
    b.progress(50);
    EXPECT_EQ(b.description(), "150/1000");
    // 1 - (-2^63) is 2^63 + 1, which wraps around to -2^63 + 1 instead of stopping.
    EXPECT_EQ(qm::BytePosition(std::numeric_limits<std::int64_t>::min(), 1).remaining(), std::numeric_limits<std::int64_t>::min() + 1);
    int called = 0;
    const qm::TitledAction a("code", "One", [&] { ++called; }), b2("code", "Two", nullptr);
    // Equality looks at the code alone; the titles and the actions differ.
    EXPECT_EQ(a, b2);
    a.action();
    EXPECT_EQ(called, 1);
    EXPECT_EQ(qm::TitledAction("x", nullptr).title, "x");
    qm::NamedSection section("s", std::nullopt, "foot", {qm::NamedAction{"n", nullptr}});
    EXPECT_EQ(section.id(), "s");
    EXPECT_EQ(section.namedActions().front().id(), "n");
    // headerText() returns a reference here, so the assignment changes the section itself.
    section.headerText() = "head";
    EXPECT_EQ(section.headerText(), "head");
}

TEST(SmallRecordsTest, stringCodes) {
    const qm::QuilStringCode a("a"), b = "b";
    EXPECT_LT(a, b);
    EXPECT_EQ(qm::QuilStringCode("a"), a);
    EXPECT_EQ(std::hash<qm::QuilStringCode>{}(a), std::hash<qm::QuilStringCode>{}(qm::makeQuilStringCode("a")));
    EXPECT_EQ(qm::QuilStringCode("").j(), "''");
    EXPECT_EQ(qm::QuilStringCode("abc").j(), "'abc'");
    EXPECT_EQ(qm::QuilStringCode::fromJson(a.toJson()), a);
    // A JSON number is refused and not turned into its text.
    EXPECT_THROW(qm::QuilStringCode::fromJson(5), ns::DecodingError);
    EXPECT_TRUE(qm::Q::t);
    EXPECT_FALSE(qm::Q::f);
}

// The shortcuts and the text quoting q(text) include side by side in one file.
TEST(SmallRecordsTest, theShortcutsLiveBesideTheQuotingOfTexts) {
    EXPECT_EQ(qm::q("abc"), "\"abc\"");
    EXPECT_TRUE(qm::Q::t);
    EXPECT_FALSE(qm::Q::f);
    qm::Q::sleep(0);
}

TEST(SmallRecordsTest, applicationDefinitionFromTheBundle) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "Info.json",
                      R"({"CFBundleShortVersionString": "1.2", "CFBundleVersion": "48", "QMBuildDate": "2024-05-01"})");
    const auto bundle = ns::Bundle::atPath(dir.path());
    // A date passed in wins over the QMBuildDate entry of the bundle.
    const auto withDate = qm::AppDefinition::fromBundle("Viewer", "2020-01-01", bundle);
    EXPECT_EQ(withDate.date, "2020-01-01");
    const auto fromBundle = qm::AppDefinition::fromBundle("Viewer", std::nullopt, bundle);
    EXPECT_EQ(fromBundle.titleString(), "Viewer V1.2 (Build 48)");
    EXPECT_EQ(fromBundle.welcomeString(), "Viewer V1.2 (Build 48 @ 2024-05-01)");
    bvtest::TempDir bare;
    // Without QMBuildDate the date falls back to a fixed text, and "4x", which is not a whole
    // number, gives build 0 instead of an error.
    bvtest::writeFile(bare / "Info.json", R"({"CFBundleShortVersionString": "1.0", "CFBundleVersion": "4x"})");
    const auto noDate = qm::AppDefinition::fromBundle("V", std::nullopt, ns::Bundle::atPath(bare.path()));
    EXPECT_EQ(noDate.date, "<no date>");
    EXPECT_EQ(noDate.build, 0);
}

TEST(SmallRecordsTest, valuesWithModificationDate) {
    // A whole number of seconds, so a date text without fractions loses nothing on the way back.
    const qm::WithModificationDate<std::string> v("x", ns::Date(1000));
    ns::JSONEncoder encoder;
    encoder.dateEncodingStrategy = ns::JSONEncoder::DateEncodingStrategy::iso8601;
    ns::JSONDecoder decoder;
    // Must match the strategy of the encoder, or the date could not be read back.
    decoder.dateDecodingStrategy = ns::JSONDecoder::DateDecodingStrategy::iso8601;
    EXPECT_EQ(decoder.decode<qm::WithModificationDate<std::string>>(encoder.encode(v)), v);
    const ns::JSONDecoder plain;
    const auto plainBytes = ns::JSONEncoder().encode(v);
    // The same round trip with the default date form on both sides.
    EXPECT_EQ(plain.decode<qm::WithModificationDate<std::string>>(plainBytes), v);
    const std::string missing = R"({"wrappedValue": "x"})";
    EXPECT_THROW(plain.decode<qm::WithModificationDate<std::string>>(
                     std::span(reinterpret_cast<const std::uint8_t*>(missing.data()), missing.size())),
                 ns::DecodingError);
    // The date is valid here, so the failure comes from the number 5 standing where a string is
    // expected.
    const std::string wrongKind = R"({"wrappedValue": 5, "modificationDate": 0})";
    EXPECT_THROW(plain.decode<qm::WithModificationDate<std::string>>(
                     std::span(reinterpret_cast<const std::uint8_t*>(wrongKind.data()), wrongKind.size())),
                 ns::DecodingError);
}
