/*
 * Checks the exact text of the byte count and number formatters with tables of input and expected
 * output, then the ordering and limits of index paths and index sets. The last part sends small
 * sample types through the binary property list encoder and back. Misuse of IndexPath and IndexSet
 * ends the process, so it needs death tests, while coding failures are exceptions.
 */
#include "foundation/ByteCountFormatter.h"
#include "foundation/IndexPath.h"
#include "foundation/NumberFormatter.h"
#include "foundation/PropertyListCoding.h"

#include <gtest/gtest.h>

using namespace ns;
using Units = ByteCountFormatter::Units;
using Style = ByteCountFormatter::CountStyle;

TEST(ByteCountFormatterTest, platformTexts) {
    // Units of 0 leave the choice to the formatter, and a flag forces one unit, so 500 bytes in MB
    // give "0 MB". The style sets the step: 1000 is "1 KB" for file but "1,000 bytes" for memory.
    // Rounding can move to the next unit: 999'499 stays "999 KB", while 999'999 would round to
    // 1000 KB and becomes "1 MB".
    struct Case { std::int64_t bytes; std::uint64_t units; Style style; bool pad; const char* text; };
    const Case cases[] = {
        {0, 0, Style::file, false, "Zero KB"},
        {1, 0, Style::file, false, "1 byte"},
        {999, 0, Style::file, false, "999 bytes"},
        {1000, 0, Style::file, false, "1 KB"},
        {999'499, 0, Style::file, false, "999 KB"},
        {999'999, 0, Style::file, false, "1 MB"},
        {40'318'512, 0, Style::file, false, "40.3 MB"},
        {2'000'000, 0, Style::file, true, "2.0 MB"},
        {1'234'567'890, 0, Style::file, false, "1.23 GB"},
        {1024, 0, Style::memory, false, "1 KB"},
        {1000, 0, Style::memory, false, "1,000 bytes"},
        {1'048'576, 0, Style::binary, false, "1 MB"},
        {5'000'000, Units::useBytes, Style::file, false, "5,000,000 bytes"},
        {0, Units::useBytes, Style::file, false, "Zero bytes"},
        {500, Units::useMB, Style::file, false, "0 MB"},
        {-2000, 0, Style::file, false, "-2 KB"},
        {3'000'000'000'000, Units::useGB, Style::decimal, false, "3,000 GB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ByteCountFormatter f;
        f.allowedUnits = {c.units};
        f.countStyle = c.style;
        f.zeroPadsFractionDigits = c.pad;
        EXPECT_EQ(f.string(c.bytes), c.text);
    }
    ByteCountFormatter actual;
    actual.includesActualByteCount = true;
    // KB is written without decimals, so 1500 rounds up to 2. For 824 the text already is the
    // exact count, and nothing is added.
    EXPECT_EQ(actual.string(1500), "2 KB (1,500 bytes)");
    EXPECT_EQ(actual.string(824), "824 bytes");
}

TEST(NumberFormatterTest, stylesInEnglish) {
    struct Case { NumberFormatter::Style style; std::int64_t n; const char* text; };
    const Case cases[] = {
        {NumberFormatter::Style::none, 1234567, "1234567"},
        {NumberFormatter::Style::decimal, 1234567, "1,234,567"},
        {NumberFormatter::Style::percent, 3, "300%"},
        {NumberFormatter::Style::spellOut, 42, "forty-two"},
        {NumberFormatter::Style::ordinal, 2, "2nd"},
        {NumberFormatter::Style::decimal, -5, "-5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The fixed locale keeps separators and spelled words independent of the machine's
        // settings.
        EXPECT_EQ(NumberFormatter(c.style, "en_US").string(c.n), c.text);
    }
}

TEST(IndexPathTest, sectionsItemsAndSets) {
    const IndexPath p(2, 5);
    EXPECT_EQ(p.section(), 2);
    EXPECT_EQ(p.item(), 5);
    // The section is compared before the item, so (1, 9) comes before (2, 5).
    EXPECT_LT(IndexPath(1, 9), p);
    EXPECT_DEATH(IndexPath(std::vector<std::int64_t>{1}).item(), "Invalid index path");
    IndexSet s{4, 1, 4};
    EXPECT_EQ(s.count(), 2u);
    EXPECT_TRUE(s.contains(4));
    EXPECT_EQ(*s.begin(), 1);
    EXPECT_DEATH(s.insert(-1), "negative");
}

namespace {
// Dates pass through the coder handed in, so writing and reading agree on the form it chooses.
struct Record {
    std::string name;
    Date when;
    nlohmann::json toJson(const JSONEncoder& e) const { return {{"name", name}, {"when", e.encodeDate(when)}}; }
    static Record fromJson(const nlohmann::json& j, const JSONDecoder& d) {
        return {j.at("name").get<std::string>(), d.decodeDate(j.at("when"))};
    }
};
// A property list has no null value, so encoding this must throw rather than drop the key.
struct WithNull {
    nlohmann::json toJson() const { return {{"gone", nullptr}}; }
};
}  // namespace

TEST(PropertyListCodingTest, roundTripsThroughTheBinaryFormat) {
    const Record r{"x", Date::fromReferenceDate(12.5)};
    const auto data = PropertyListEncoder().encode(r);
    // This has to be an ASSERT: the next line reads eight bytes and would run past a shorter
    // buffer.
    ASSERT_GE(data.size(), 8u);
    EXPECT_EQ(std::string(data.begin(), data.begin() + 8), "bplist00");
    const auto back = PropertyListDecoder().decode<Record>(data);
    EXPECT_EQ(back.name, "x");
    EXPECT_DOUBLE_EQ(back.when.timeIntervalSinceReferenceDate(), 12.5);
    EXPECT_THROW(PropertyListEncoder().encode(WithNull{}), EncodingError);
    const std::vector<std::uint8_t> junk{1, 2, 3};
    EXPECT_THROW(PropertyListDecoder().decode<Record>(junk), PropertyListError);
}
