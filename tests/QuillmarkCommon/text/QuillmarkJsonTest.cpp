/*
 * Covers the Json value type: classification, parsing, nested lookup and writing, typed getters,
 * iteration, comparison and merging. A Json wraps an ns::Object and carries a type and an optional
 * error, and many tests check that the two agree. Reads through a path never stop the process but
 * return a null value with an error, whereas writes through a wrong path do stop it. Parsing
 * throws, with separate exception types for bad encoding and bad syntax.
 */
#include "QuillmarkAll/text/QuillmarkJson.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using qm::Json;
using qm::JsonError;
using qm::JsonType;

TEST(QuillmarkJsonTest, classifiesContent) {
    struct Case { ns::Object object; JsonType type; };
    const Case cases[] = {
        {5, JsonType::number},
        {true, JsonType::bool_},
        {ns::NSNumber::int64(1), JsonType::number},  // a number made from 1 is no bool
        {ns::NSNumber::int8(0), JsonType::number},
        {ns::NSNumber::trueNumber(), JsonType::bool_},
        {"s", JsonType::string},
        {ns::NSNull{}, JsonType::null},
        {ns::Array{1}, JsonType::array},
        {ns::Dictionary{{"a", 1}}, JsonType::dictionary},
    };
    for (const auto& c : cases) {
        const Json j(c.object);
        EXPECT_EQ(j.type(), c.type) << qm::caseName(c.type);
        EXPECT_FALSE(j.error());
    }
    EXPECT_EQ(Json().type(), JsonType::null);
    // A date has no JSON type of its own, so the value starts with an error. Assigning nullopt
    // must reset the type and also clear that error.
    Json cleared(ns::Object::other(ns::Date(0)));
    EXPECT_EQ(cleared.error(), JsonError::unsupportedType);
    cleared.setManagedJsonObject(std::nullopt);
    EXPECT_EQ(cleared.type(), JsonType::null);
    EXPECT_FALSE(cleared.error());
    EXPECT_EQ(qm::jsonTypeFromRawValue(4), JsonType::dictionary);
    // Raw values outside the enumeration, negative ones included, give no type instead of an
    // invalid enumerator.
    EXPECT_FALSE(qm::jsonTypeFromRawValue(7));
    EXPECT_FALSE(qm::jsonTypeFromRawValue(-1));
}

TEST(QuillmarkJsonTest, parsesTextAndFragments) {
    EXPECT_EQ(Json::parseString("12").int_(), 12);
    EXPECT_EQ(Json::parseString("true").type(), JsonType::bool_);
    EXPECT_EQ(Json::parseString("null").type(), JsonType::null);
    EXPECT_EQ(Json::parseString("\"x\"").string(), "x");
    // The path mixes keys and an index: "a" gives the array, 1 its second element and "b" the
    // false inside it.
    EXPECT_EQ(Json::parseString(R"({"a":[1,{"b":false}]})").at("a", 1, "b").bool_(), false);
    EXPECT_THROW(Json::parseString("[1, 2"), ns::JSONSerializationError);
    // Deep nesting must come back as an exception; a parser that recursed without a limit could
    // exhaust the stack on this input.
    EXPECT_THROW(Json::parseString(std::string(100000, '[')), ns::JSONSerializationError);
    try {
        // The byte 0xff cannot occur in UTF-8. This is reported as a JsonFailure, not as the
        // serialization error used for bad syntax.
        Json::parseString("\xff\"");
        ADD_FAILURE() << "bytes that are no UTF-8 parsed";
    } catch (const qm::JsonFailure& failure) {
        EXPECT_EQ(failure.error(), JsonError::notUtf8Encoded);
    }
    // Nothing but white space after the value, and a NUL byte is no end of the text.
    EXPECT_THROW(Json::parseString(std::string("{\"a\":1}\0{{{", 11)), ns::JSONSerializationError);
    // The explicit length of 2 keeps the NUL byte in the string; without it the constructor would
    // stop at the NUL and pass a valid "7".
    EXPECT_THROW(Json::parseString(std::string("7\0", 2)), ns::JSONSerializationError);
    EXPECT_EQ(Json::parseString(" 7 \n").int_(), 7);
    const std::string text = "[1]";
    // A bare number is refused here although parseString accepts one, so fromData without options
    // needs an array or dictionary as root.
    EXPECT_THROW(Json::fromData(std::vector<std::uint8_t>{'7'}), ns::JSONSerializationError);
    EXPECT_EQ(Json::fromData({text.begin(), text.end()}).count(), 1u);
}

TEST(QuillmarkJsonTest, keepsOrUnwrapsNestedValues) {
    const ns::Date date = ns::Date::fromIso8601("2024-01-02T03:04:05.678Z").value();
    const Json plain(ns::Object::other(date));
    EXPECT_EQ(plain.type(), JsonType::unknown);
    EXPECT_EQ(plain.error(), JsonError::unsupportedType);
    // withAdditions turns dates into ISO 8601 text and URLs into their absolute string, where the
    // plain constructor reports unsupportedType.
    EXPECT_EQ(Json::withAdditions(ns::Object::other(date)).string(), "2024-01-02T03:04:05.678Z");
    EXPECT_EQ(Json::withAdditions(ns::Object::other(*ns::URL::from("https://a.b/c?d"))).string(), "https://a.b/c?d");

    const ns::Array list{ns::Object::other(Json(7))};
    const Json kept(list);
    EXPECT_EQ(kept.type(), JsonType::array);
    // The plain constructor leaves a Json nested in a container as an opaque object, so the array
    // is fine but its element reads as unknown.
    EXPECT_EQ(kept[0].type(), JsonType::unknown);
    const Json unwrapped = Json::unwrap(ns::Array{ns::Object::other(Json::arrayLiteral({1, "a"}))});
    // unwrap replaces the nested Json by its content, so index 0 and then 1 reaches "a". The extra
    // parentheses keep the preprocessor from splitting the macro argument at the comma in the
    // braces.
    EXPECT_EQ((unwrapped[{0, 1}].string()), "a");
    // Unwrapping affects nested Json values only; a date still has no JSON type afterwards.
    EXPECT_EQ(Json::unwrap(ns::Object::other(date)).type(), JsonType::unknown);
}

TEST(QuillmarkJsonTest, buildsFromLiterals) {
    EXPECT_EQ(Json("x").type(), JsonType::string);
    EXPECT_EQ(Json(1.5).double_(), 1.5);
    EXPECT_EQ(Json(false).bool_(), false);
    EXPECT_EQ(Json(nullptr).type(), JsonType::null);
    // The key "a" appears twice: the later value 3 replaces 1, and the count stays at 2.
    const Json d = Json::dictionaryLiteral({{"a", 1}, {"b", 2}, {"a", 3}});
    EXPECT_EQ(d.count(), 2u);
    EXPECT_EQ(d["a"].int_(), 3);
    EXPECT_EQ(Json::null(JsonError::notExist).error(), JsonError::notExist);
    EXPECT_EQ(qm::makeJson(ns::Array{1, 2}).count(), 2u);
}

TEST(QuillmarkJsonTest, looksUpPathsWithoutFailing) {
    const Json j = Json::dictionaryLiteral({{"a", ns::Dictionary{{"b", 1}}}, {"list", ns::Array{1, 2}}, {"s", "t"}});
    struct Case { std::vector<qm::JsonKey> path; std::optional<JsonError> error; };
    // A missing key gives null with notExist. One more step then fails with invalidType, because
    // null is no dictionary: compare {"missing"} with {"missing", "b"}. Indexes are not counted
    // from the end, so -1 is out of bounds just like 3.
    const Case cases[] = {
        {{"a", "b"}, std::nullopt},
        {{"missing"}, JsonError::notExist},
        {{"missing", "b"}, JsonError::invalidType},
        {{"list", 3}, JsonError::indexOutOfBounds},
        {{"list", -1}, JsonError::indexOutOfBounds},
        {{"s", 0}, JsonError::invalidType},
        {{0}, JsonError::invalidType},
    };
    for (const auto& c : cases) EXPECT_EQ(j[c.path].error(), c.error);
    EXPECT_EQ(j.at("a", "b").int_(), 1);
    EXPECT_FALSE(j["missing"].exists());
    EXPECT_TRUE(j["a"].exists());
    EXPECT_TRUE(Json(ns::Object::other(1.0f)).exists());  // unsupported content still exists
    const std::vector<qm::JsonKey> none;
    // An empty path takes no step and yields the value itself.
    EXPECT_EQ(j[none], j);
}

TEST(QuillmarkJsonTest, writesThroughPaths) {
    Json j = Json::dictionaryLiteral({{"a", ns::Dictionary{{"b", ns::Array{1, 2}}}}});
    j.set({"new"}, Json("v"));
    EXPECT_EQ(j["new"].string(), "v");
    // A write at depth must reach the root: the element, the array and the dictionary around it
    // are all seen changed when read again from j.
    j.set({"a", "b", 1}, Json(5));
    EXPECT_EQ(j.at("a", "b", 1).int_(), 5);
    j.set({"a", "c"}, Json(ns::Object::other(ns::Date(0))));
    EXPECT_EQ(j.at("a", "c").type(), JsonType::null);  // unsupported content is stored as the null object
    // modify hands the closure the present value by reference and stores what it leaves there: 1 +
    // 10 gives 11.
    j.modify({"a", "b", 0}, [](Json& v) { v = Json(v.int_().value() + 10); });
    EXPECT_EQ(j.at("a", "b", 0).int_(), 11);
    EXPECT_EQ(j.at("a").count(), 2u);
}

TEST(QuillmarkJsonDeathTest, stopsOnWrongWrites) {
    Json pair = Json::arrayLiteral({1, 2});
    // Index 2 equals the count of the array, so setting does not append; only existing positions
    // can be replaced.
    EXPECT_DEATH(pair.set({2}, Json(3)), "Json\\.subscript\\(index:2 set out of bounds: 2");
    EXPECT_DEATH(pair.set({-1}, Json(3)), "Json\\.subscript\\(index:-1 set out of bounds: 2");
    Json number(4);
    EXPECT_DEATH(number.set({"x"}, Json(3)), "Json\\.subscript\\(key:\"x\"\\) on type number");
    EXPECT_DEATH(number.set({0}, Json(3)), "Json\\.subscript\\(index:0 set on type number");
    Json dict = Json::dictionaryLiteral({{"a", 1}});
    // Only the last key of a path may be new. The missing step in the middle reads as null, and
    // setting "b" on null stops the process.
    EXPECT_DEATH(dict.set({"missing", "b"}, Json(3)), "Json\\.subscript\\(key:\"b\"\\) on type null");
}

TEST(QuillmarkJsonTest, readsTypedValuesWithFallbacks) {
    struct BoolCase { Json value; bool expected; };
    // Case is ignored for the accepted words, yet "YES" is not among them and reads as false,
    // while "y" and "T" are true. Any number but zero in the table is true, and a container is
    // false.
    const BoolCase bools[] = {{"YES", false}, {"T", true}, {"y", true}, {"TrUe", true}, {"no", false},
                              {2, true},      {0, false},  {true, true}, {Json::arrayLiteral({1}), false}};
    for (const auto& c : bools) EXPECT_EQ(c.value.boolValue(), c.expected) << c.value.stringValue();
    // The optional integer getters do not parse text, though numberValue below does.
    EXPECT_EQ(Json("5").int_(), std::nullopt);
    EXPECT_EQ(Json(true).int_(), 1);
    // Narrowing keeps the low bits: 300 - 256 = 44. A fraction is cut off, so 2.75 gives 2.
    EXPECT_EQ(Json(300).uInt8(), std::uint8_t(44));
    EXPECT_EQ(Json(2.75).int32(), 2);
    EXPECT_EQ(Json(true).bool_(), true);
    EXPECT_EQ(Json(1).bool_(), std::nullopt);
    EXPECT_EQ(Json::arrayLiteral({1}).stringValue(), "");
    EXPECT_EQ(Json(true).stringValue(), "true");
    EXPECT_EQ(Json(1.5).stringValue(), "1.5");
    EXPECT_EQ(Json("abc").numberValue(), ns::NSNumber::float64(0));
    // Text that parses to no usable number falls back to 0, and "nan" counts as such, so
    // numberValue does not return a NaN for it.
    EXPECT_EQ(Json("nan").numberValue(), ns::NSNumber::float64(0));
    EXPECT_EQ(Json("1.5").numberValue(), ns::NSNumber::float64(1.5));
    EXPECT_EQ(Json(nullptr).numberValue(), ns::NSNumber::float64(0));
    EXPECT_TRUE(Json(nullptr).null_());
    EXPECT_FALSE(Json(0).null_());
    EXPECT_EQ(Json::arrayLiteral({1, "x"}).arrayValue().size(), 2u);
    EXPECT_TRUE(Json(1).arrayValue().empty());
    EXPECT_EQ(Json::dictionaryLiteral({{"k", "v"}}).dictionaryValue().at("k").string(), "v");
    EXPECT_FALSE(Json("x").dictionaryObject());
}

TEST(QuillmarkJsonTest, widthGettersReadNumbersOutOfRangeAsAbsent) {
    // Each row holds what the getters of different widths return for one number text; nullopt
    // stands for a number the getter treats as absent.
    struct Case {
        const char* text;
        std::optional<std::uint8_t> u8;
        std::optional<std::int8_t> i8;
        std::optional<std::int64_t> i64;
        std::optional<std::uint64_t> u64;
    };
    // The range that counts is that of the 64-bit type with the same signedness; the result is
    // then narrowed. So 1e19 fits uint64 but not int64: uInt8 gives its low byte 0, and int8 is
    // absent. For -5.0 uInt8 gives 256 - 5 = 251. The integer 18446744073709551615 wraps to -1 in
    // the signed getters, unlike the larger-than-int64 numbers written with an exponent.
    const Case cases[] = {
        {"-96e72", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"-4.45e28", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"1e19", std::uint8_t(0), std::nullopt, std::nullopt, 10000000000000000000ull},
        {"9.3e18", std::uint8_t(0), std::nullopt, std::nullopt, 9300000000000000000ull},
        {"-5.0", std::uint8_t(251), std::int8_t(-5), -5, std::uint64_t(-5)},
        {"300", std::uint8_t(44), std::int8_t(44), 300, 300u},
        {"18446744073709551615", std::uint8_t(255), std::int8_t(-1), -1, UINT64_MAX},
    };
    for (const auto& c : cases) {
        const Json j = Json::parseString(c.text);
        EXPECT_EQ(j.uInt8(), c.u8) << c.text;
        EXPECT_EQ(j.int8(), c.i8) << c.text;
        EXPECT_EQ(j.int64(), c.i64) << c.text;
        EXPECT_EQ(j.uInt64(), c.u64) << c.text;
        // Narrower getters are present exactly when the 64-bit getter of the same signedness is,
        // whatever bits they lose.
        EXPECT_EQ(j.int32().has_value(), c.i64.has_value()) << c.text;
        EXPECT_EQ(j.uInt16().has_value(), c.u64.has_value()) << c.text;
    }
    // 1e300 lies beyond the largest float, so the getter reports absence instead of infinity.
    EXPECT_EQ(Json::parseString("1e300").float_(), std::nullopt);
    EXPECT_EQ(Json::parseString("1e300").double_(), 1e300);
    EXPECT_EQ(Json::parseString("-2.5").float_(), -2.5f);
}

TEST(QuillmarkJsonTest, readsUrlsAndDates) {
    // An escape already present is kept and not escaped again to %2520, while the raw space in the
    // next case is escaped.
    EXPECT_EQ(Json("https://a.b/x%20y").url()->absoluteString(), "https://a.b/x%20y");
    EXPECT_EQ(Json("https://a.b/x y").url()->absoluteString(), "https://a.b/x%20y");
    EXPECT_FALSE(Json(1).url());
    const auto date = Json("2024-01-02T03:04:05.678Z").date();
    ASSERT_TRUE(date);
    // The milliseconds have no exact double form, hence the tolerance.
    EXPECT_NEAR(date->timeIntervalSince1970(), 1704164645.678, 1e-6);
    EXPECT_FALSE(Json("2024-01-02").date());
    EXPECT_FALSE(Json(5).date());
}

TEST(QuillmarkJsonTest, iteratesAsPairs) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : Json::arrayLiteral({"a", "b"})) keys.push_back(key + "=" + value.stringValue());
    // Array elements are paired with their index as decimal text, so both container kinds can be
    // walked with string keys.
    EXPECT_EQ(keys, (std::vector<std::string>{"0=a", "1=b"}));
    keys.clear();
    for (const auto& [key, value] : Json::dictionaryLiteral({{"z", 1}, {"a", 2}})) keys.push_back(key);
    // Dictionaries are walked in insertion order, not sorted.
    EXPECT_EQ(keys, (std::vector<std::string>{"z", "a"}));
    EXPECT_EQ(Json("text").begin(), Json("text").end());
    EXPECT_EQ(Json("text").count(), 0u);
    const Json list = Json::arrayLiteral({1, 2});
    EXPECT_TRUE(list.startIndex() < list.endIndex());
    EXPECT_FALSE(Json().startIndex() < Json().endIndex());
    // Start and end coincide for a scalar, and reading the element there gives an empty key
    // instead of failing.
    EXPECT_EQ(Json().element(Json().startIndex()).first, "");
}

TEST(QuillmarkJsonTest, comparesOnlyValuesOfOneKind) {
    // The flags are the expected results of ==, < and <= for a and b.
    struct Case { Json a, b; bool eq, lt, le; };
    // Numbers compare by value across integer and floating types. Bools can be equal but have no
    // order, so false against true fails all three tests. Unsupported content does not even equal
    // a copy of itself, and values of different kinds are neither equal nor ordered.
    const Case cases[] = {
        {1, 1, true, false, true},
        {1, 2, false, true, true},
        {1, 1.0, true, false, true},
        {1, true, false, false, false},  // a number never equals a bool
        {Json(ns::NSNumber::int64(1)), Json(ns::NSNumber::trueNumber()), false, false, false},
        {"a", "b", false, true, true},
        {true, true, true, false, true},
        {false, true, false, false, false},
        {Json::arrayLiteral({1, "x"}), Json::arrayLiteral({1.0, "x"}), true, false, true},
        {Json::dictionaryLiteral({{"a", 1}, {"b", 2}}), Json::dictionaryLiteral({{"b", 2}, {"a", 1}}), true, false, true},
        {nullptr, nullptr, true, false, true},
        {Json(ns::Object::other(1.0f)), Json(ns::Object::other(1.0f)), false, false, false},
        {"1", 1, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a == c.b, c.eq) << c.a.stringValue() << " " << c.b.stringValue();
        EXPECT_EQ(c.a < c.b, c.lt) << c.a.stringValue() << " " << c.b.stringValue();
        EXPECT_EQ(c.a <= c.b, c.le) << c.a.stringValue() << " " << c.b.stringValue();
        // The same pair with its sides swapped must agree, which keeps > and >= in step with < and
        // <=.
        EXPECT_EQ(c.b > c.a, c.lt);
        EXPECT_EQ(c.b >= c.a, c.le);
    }
}

TEST(QuillmarkJsonTest, mergesValues) {
    EXPECT_EQ(Json::arrayLiteral({1}).merged(Json::arrayLiteral({2, 3})), Json::arrayLiteral({1, 2, 3}));
    Json d = Json::dictionaryLiteral({{"a", 1}, {"b", 2}, {"n", ns::Dictionary{{"x", 1}, {"y", 2}}}});
    d.merge(Json::dictionaryLiteral({{"b", "x"}, {"n", ns::Dictionary{{"y", 3}}}, {"c", ns::Array{1}}}));
    // Nested dictionaries merge key by key: "n" keeps x = 1 and takes y = 3. Below the root a
    // value of another type simply replaces the old one, as "x" does for 2.
    EXPECT_EQ(d, Json::dictionaryLiteral(
                     {{"a", 1}, {"b", "x"}, {"n", ns::Dictionary{{"x", 1}, {"y", 3}}}, {"c", ns::Array{1}}}));
    // Unsupported array content becomes the null object.
    const Json odd = Json(ns::Array{ns::Object::other(1.0f)}).merged(Json::arrayLiteral({}));
    EXPECT_EQ(odd, Json::arrayLiteral({ns::NSNull{}}));
    Json number(1);
    try {
        number.merge(Json("s"));
        ADD_FAILURE() << "a number merged with a string";
    } catch (const qm::JsonFailure& failure) {
        // At the root, by contrast, differing types throw, and the check below confirms that the
        // target keeps its value.
        EXPECT_EQ(failure.error(), JsonError::invalidType);
    }
    EXPECT_EQ(number, Json(1));
    // Two scalars of one type are not combined; the argument wins.
    EXPECT_EQ(Json(1).merged(Json(2)), Json(2));
    const Json original = Json::arrayLiteral({1});
    (void)original.merged(Json::arrayLiteral({2}));
    // merged works on a copy, so the array still has its one element.
    EXPECT_EQ(original.count(), 1u);
}
