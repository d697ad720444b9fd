/*
 * Checks small value helpers of namespace qm: a three-state value, index paths and index sets,
 * boxed numbers, raw bytes, texts for truth values, formatters, results and property lists. Tables
 * of inputs with their expected outputs cover the helpers with many cases. Bad input ends in one
 * of three ways, an empty optional, a thrown error or the end of the process, and the tests pin
 * down which helper does which.
 */
#include "QuillmarkAll/foundation/FoundationValues+Quillmark.h"

#include <gtest/gtest.h>

using namespace qm;

TEST(FoundationValuesTest, tristateTextsAndCoding) {
    struct Case { Tristate t; const char *code, *one, *two; int raw; };
    // yes has the raw value 0 and no has 1, the reverse of a bool. The same numbers are the JSON
    // form, so renumbering them would change the meaning of stored data. The two text forms differ
    // only for no, "0" against "_".
    const Case cases[] = {{Tristate::yes, "yes", "1", "1", 0}, {Tristate::no, "no", "0", "_", 1},
                          {Tristate::unknown, "unknown", "?", "?", 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(code(c.t), c.code);
        EXPECT_EQ(makeString(c.t), c.one);
        EXPECT_EQ(makeString2(c.t), c.two);
        EXPECT_EQ(tristateFromRawValue(c.raw), c.t);
        EXPECT_EQ(tristateToJson(c.t), c.raw);
        EXPECT_EQ(tristateFromJson(c.raw), c.t);
    }
    EXPECT_EQ(tristateFromRawValue(3), std::nullopt);
    EXPECT_EQ(tristateFromRawValue(-1), std::nullopt);
    // Written as try and catch because EXPECT_THROW checks only the type, and the kind of the
    // error matters here.
    try {
        tristateFromJson(3);
        FAIL() << "no throw";
    } catch (const ns::DecodingError& e) {
        EXPECT_EQ(e.kind(), ns::DecodingError::Case::dataCorrupted);
    }
    // The word that code() gives for a value is not accepted as its JSON form.
    EXPECT_THROW(tristateFromJson("yes"), ns::DecodingError);
}

TEST(FoundationValuesTest, indexPathsAndUrls) {
    EXPECT_EQ(qmDescription(ns::IndexPath(0, 12)), "(0,12)");
    // The first amount is added to the second index and the last amount to the first index: 5 + 3
    // = 8 and 2 - 1 = 1.
    EXPECT_EQ(qmAdvanceItemBy(ns::IndexPath(2, 5), 3, -1), ns::IndexPath(1, 8));
    // An index that would pass the largest 64-bit value stops the process instead of wrapping
    // round.
    EXPECT_DEATH(qmAdvanceItemBy(ns::IndexPath(0, INT64_MAX), 1, 0), "overflow");

    struct Case { const char* url; std::optional<ns::IndexPath> expected; };
    // Exactly two numbers with a dash between them are accepted. A third part, an empty side or a
    // stray letter gives nullopt, a leading plus is allowed, and the scheme is compared with
    // regard to case.
    const Case cases[] = {
        {"NSIndexPath://3-7", ns::IndexPath(3, 7)},  {"NSIndexPath://3-7-1", std::nullopt},
        {"NSIndexPath://3-", std::nullopt},          {"NSIndexPath://-7", std::nullopt},
        {"NSIndexPath://+3-7", ns::IndexPath(3, 7)}, {"NSIndexPath://3x-7", std::nullopt},
        {"nsindexpath://3-7", std::nullopt},         {"http://3-7", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = ns::URL::from(c.url);
        // The URL itself has to parse, so that a nullopt below can come only from
        // indexPathFromUrl.
        ASSERT_TRUE(url.has_value());
        EXPECT_EQ(indexPathFromUrl(*url), c.expected);
    }
}

TEST(FoundationValuesTest, indexSetsAndBoxedTruthValues) {
    // The repeated 5 is stored once, and the indexes come back in ascending order.
    const auto set = indexSetFromIntIndexes({5, 1, 5});
    EXPECT_EQ(arrayOfIntIndexes(set), (std::vector<Int>{1, 5}));
    EXPECT_EQ(setOfIntIndexes(set), (std::set<Int>{1, 5}));

    struct Case { ns::NSNumber n; bool isBool, isBool2, isBool3; };
    // int8(1) is where the three tests part: qmIsBool and qmIsBool3Bool take it for a truth value,
    // qmIsBool2 does not. A 1 held as int64 or float64 passes none of them.
    const Case cases[] = {
        {ns::NSNumber::boolean(true), true, true, true}, {ns::NSNumber::boolean(false), true, true, true},
        {ns::NSNumber::int8(1), true, false, true},      {ns::NSNumber::int64(1), false, false, false},
        {ns::NSNumber::float64(1), false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n.objCType());
        EXPECT_EQ(qmIsBool(c.n), c.isBool);
        EXPECT_EQ(qmIsBool2(c.n), c.isBool2);
        EXPECT_EQ(qmIsBool3Bool(c.n), c.isBool3);
    }
}

TEST(FoundationValuesTest, rawBytesAndTruthTexts) {
    // bytes puts the high byte first, while makeData below expects the low byte of 1 in front, the
    // memory order of a little-endian machine.
    EXPECT_EQ(bytes(std::uint16_t(0x1234)), (std::vector<std::uint8_t>{0x12, 0x34}));
    EXPECT_EQ(makeData(std::int32_t(1)), (std::vector<std::uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(makeData_alternative(std::int32_t(1)), makeData(std::int32_t(1)));
    EXPECT_EQ(makeData(1.5).size(), 8u);
    EXPECT_EQ(makeData_alternative(-2.25f), makeData(-2.25f));

    EXPECT_EQ(q(true, "on", "off"), "on");
    EXPECT_EQ(q(false, "on", "off"), "off");
    EXPECT_EQ(qTrueFalseString(true), "true");
    EXPECT_EQ(description_trueFalse(false), "false");
    EXPECT_EQ(description_tf(true) + description_tf(false), "tf");
    EXPECT_EQ(description_01(true) + description_01(false), "10");
    EXPECT_EQ(description_emoji(true), "\U0001F7E2");
    EXPECT_EQ(description_emoji(false), "\U0001F534");
    EXPECT_EQ(onTrue(true, 7), 7);
    EXPECT_EQ(onTrue(false, 7), std::nullopt);
}

TEST(FoundationValuesTest, formatterShortcuts) {
    // Memory style counts 1024 bytes to the KB, so 2048 gives 2. With KB as the only unit allowed,
    // 3 * 1024 * 1024 bytes stay 3,072 KB and don't become 3 MB.
    const auto kb = makeByteCountFormatter({ns::ByteCountFormatter::Units::useKB}, ns::ByteCountFormatter::CountStyle::memory, true);
    EXPECT_EQ(stringFromByteCount(*kb, 2048), "2 KB");
    EXPECT_EQ(kb->string(3 * 1024 * 1024), "3,072 KB");
    // Without a count style the shortcut uses file, where a MB is 1000 * 1000 bytes; 3'000'000 is
    // then exactly 3.0 MB.
    const auto mb = makeByteCountFormatter({ns::ByteCountFormatter::Units::useMB}, true);
    EXPECT_EQ(mb->countStyle, ns::ByteCountFormatter::CountStyle::file);
    EXPECT_EQ(stringFromByteCount(*mb, 3'000'000), "3.0 MB");
    const auto decimal = makeNumberFormatter(ns::NumberFormatter::Style::decimal);
    EXPECT_EQ(decimal->numberStyle(), ns::NumberFormatter::Style::decimal);
    EXPECT_TRUE(decimal->string(1234).has_value());
}

namespace {
struct Settings {
    std::string name;
    std::int64_t count = 0;
    nlohmann::json toJson() const { return {{"name", name}, {"count", count}}; }
    // at() throws on a missing key, and the test with the incomplete dictionary below relies on
    // that.
    static Settings fromJson(const nlohmann::json& j) { return {j.at("name").get<std::string>(), j.at("count").get<std::int64_t>()}; }
};
// Encodes as an array, which has no keys and so can't become a dictionary.
struct Plain {
    nlohmann::json toJson() const { return nlohmann::json::array({1, 2}); }
};
}  // namespace

TEST(FoundationValuesTest, resultsAndPropertyLists) {
    int calls = 0;
    // The handler runs for a failure only; on success the value comes back and calls stays 0.
    EXPECT_EQ(splitResult(Result<int, std::string>::success(4), [&](const std::string&) { ++calls; }), 4);
    EXPECT_EQ(calls, 0);
    std::string seen;
    EXPECT_EQ(splitResult(Result<int, std::string>::failure("bad"), [&](const std::string& e) { seen = e; }), std::nullopt);
    EXPECT_EQ(seen, "bad");

    const auto dict = plistDict(Settings{"a", 3});
    EXPECT_EQ(dict.at("name"), ns::PropertyValue("a"));
    EXPECT_EQ(dict.at("count"), ns::PropertyValue(3));
    const auto back = decodeToPlistDict<Settings>(dict);
    EXPECT_EQ(back.name, "a");
    EXPECT_EQ(back.count, 3);
    // count is missing from this dictionary, so decoding has to throw and not fall back to the
    // default of 0.
    EXPECT_THROW(decodeToPlistDict<Settings>({{"name", ns::PropertyValue("a")}}), std::exception);
    EXPECT_DEATH(plistDict(Plain{}), "keyed container");
}
