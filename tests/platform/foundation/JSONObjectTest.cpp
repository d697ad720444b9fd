/*
 * Checks the JSON reader and writer of ns::JSONSerialization together with the ns::Object values
 * they exchange. Text is read into dictionaries that keep insertion order, arrays, strings, nulls
 * and NSNumber values, and written back through a small helper that returns the bytes as a string.
 * Much of the code is about numbers: telling booleans from integers, keeping the sign of zero, and
 * converting doubles outside the integer range. Broken input and values JSON can't express have to
 * throw JSONSerializationError.
 */
#include "foundation/JSONObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string written(const ns::Object& o, unsigned options) {
    const auto bytes = ns::JSONSerialization::data(o, options);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

TEST(JSONObjectTest, readsTheObjectKinds) {
    using R = ns::JSONSerialization::ReadingOptions;
    // The value of "a" is 2^64 - 1, which doesn't fit a signed 64-bit integer, so the reader has
    // to keep it unsigned to return it exactly.
    const ns::Object o = ns::JSONSerialization::jsonObject(R"({"b":[1,2.5,true,null,"x"],"a":18446744073709551615})");
    const ns::Dictionary* d = o.dictionary();
    ASSERT_TRUE(d);
    ASSERT_EQ(d->size(), 2u);
    EXPECT_EQ(d->begin()->first, "b");  // insertion order
    const ns::Array& a = *d->find("b")->array();
    EXPECT_STREQ(a[0].number()->objCType(), "q");
    EXPECT_STREQ(a[1].number()->objCType(), "d");
    EXPECT_STREQ(a[2].number()->objCType(), ns::NSNumber::trueNumber().objCType());
    EXPECT_TRUE(a[3].isNull());
    EXPECT_EQ(*a[4].string(), "x");
    EXPECT_EQ(d->find("a")->number()->uint64Value(), 18446744073709551615ull);
    // A bare value at the top level is refused unless fragmentsAllowed is given; the writer keeps
    // the same rule.
    EXPECT_THROW(ns::JSONSerialization::jsonObject("12"), ns::JSONSerializationError);
    EXPECT_EQ(*ns::JSONSerialization::jsonObject("12", R::fragmentsAllowed).number(), ns::NSNumber::int64(12));
    // A repeated key keeps its first place and takes the later value.
    const ns::Object dup = ns::JSONSerialization::jsonObject(R"({"k":1,"z":0,"k":2})");
    EXPECT_EQ(dup.dictionary()->begin()->second, ns::Object(2));
}

TEST(JSONObjectTest, refusesBrokenAndTooDeepText) {
    for (const char* text : {"[1,2", "{\"a\":}", "", "[1] x", "{1:2}"})
        EXPECT_THROW(ns::JSONSerialization::jsonObject(text), ns::JSONSerializationError) << text;
    // Deep nesting fails with the reader's error rather than exhausting the stack.
    const std::string deep(100000, '[');
    EXPECT_THROW(ns::JSONSerialization::jsonObject(deep + std::string(100000, ']')), ns::JSONSerializationError);
    // The limit is inclusive: exactly maximumDepth nested arrays still parse.
    const int limit = ns::JSONSerialization::maximumDepth;
    EXPECT_NO_THROW(ns::JSONSerialization::jsonObject(std::string(limit, '[') + std::string(limit, ']')));
}

TEST(JSONObjectTest, booleansAreOnlyTheSharedNumbers) {
    EXPECT_STRNE(ns::NSNumber::int64(1).objCType(), ns::NSNumber::trueNumber().objCType());
    EXPECT_STRNE(ns::NSNumber::int8(1).objCType(), ns::NSNumber::trueNumber().objCType());
    EXPECT_STRNE(ns::NSNumber::float64(0).objCType(), ns::NSNumber::falseNumber().objCType());
    // Equality looks at the value alone, so 1 equals true. Code that must tell them apart has to
    // look at objCType, as the lines above do.
    EXPECT_TRUE(ns::NSNumber::int64(1).isEqual(ns::NSNumber::trueNumber()));
    EXPECT_EQ(ns::NSNumber::float64(1.5).stringValue(), "1.5");
    EXPECT_EQ(ns::NSNumber::float64(2.0).stringValue(), "2");
    // Converting both sides to unsigned would turn -1 into the same 2^64 - 1 and make them equal,
    // so the comparison must respect the sign.
    EXPECT_LT(ns::NSNumber::int64(-1).compare(ns::NSNumber::uint64(18446744073709551615ull)), 0);
}

TEST(JSONObjectTest, writesCompactPrettyAndSorted) {
    using W = ns::JSONSerialization::WritingOptions;
    const ns::Object o = ns::Dictionary{{"b", ns::Array{1, true, ns::NSNull{}}}, {"a", "x/\"\x01"}};
    EXPECT_EQ(written(o, 0), R"({"b":[1,true,null],"a":"x\/\"\u0001"})");
    EXPECT_EQ(written(o, W::sortedKeys | W::withoutEscapingSlashes), R"({"a":"x/\"\u0001","b":[1,true,null]})");
    EXPECT_EQ(written(o, W::prettyPrinted), "{\n  \"b\" : [\n    1,\n    true,\n    null\n  ],\n  \"a\" : \"x\\/\\\"\\u0001\"\n}");
    EXPECT_THROW(written(ns::Object(1), 0), ns::JSONSerializationError);
    EXPECT_EQ(written(ns::Object(1), W::fragmentsAllowed), "1");
    // Infinity has no JSON form.
    EXPECT_THROW(written(ns::Array{ns::NSNumber::float64(1.0 / 0.0)}, 0), ns::JSONSerializationError);
    // The float 7 is wrapped as an opaque object rather than an NSNumber, so the writer refuses it
    // although its value is numeric.
    EXPECT_THROW(written(ns::Array{ns::Object::other(3.5f * 2)}, 0), ns::JSONSerializationError);
    EXPECT_FALSE(ns::JSONSerialization::isValidJSONObject(ns::Array{ns::Object::other(std::string("x"))}));
}

TEST(JSONObjectTest, comparesContainersDeeply) {
    const ns::Object a = ns::Dictionary{{"x", 1}, {"y", ns::Array{"s"}}};
    const ns::Object b = ns::Dictionary{{"y", ns::Array{"s"}}, {"x", 1.0}};
    EXPECT_EQ(a, b);  // order and number width do not matter
    EXPECT_NE(a, ns::Object(ns::Dictionary{{"x", 1}}));
    EXPECT_EQ(ns::Object::other(std::string("d")), ns::Object::other(std::string("d")));
    EXPECT_NE(ns::Object::other(std::string("d")), ns::Object("d"));
}

// The s suffix keeps the bytes behind an embedded NUL; as a plain literal, "[1]\0" would shrink to
// the valid "[1]". fragmentsAllowed is passed so that the "12" and "\"s\"" cases fail for their
// trailing bytes and not for being fragments.
TEST(JSONObjectTest, refusesBytesAfterTheValue) {
    using R = ns::JSONSerialization::ReadingOptions;
    using namespace std::string_literals;
    // A NUL byte ended the text for the parser, so whatever followed it was never read.
    for (const std::string& text : {"{\"a\":1}\0{{{"s, "[1]\0"s, "[1] \0 "s, "12\0x"s, "\"s\"\0"s})
        EXPECT_THROW(ns::JSONSerialization::jsonObject(text, R::fragmentsAllowed), ns::JSONSerializationError)
            << testing::PrintToString(text);
    EXPECT_EQ(ns::JSONSerialization::jsonObject(" [1] \n\t\r ").array()->size(), 1u);
}

TEST(JSONObjectTest, negativeZeroKeepsItsSignThroughAWriteAndARead) {
    using R = ns::JSONSerialization::ReadingOptions;
    using W = ns::JSONSerialization::WritingOptions;
    for (const char* text : {"-0e4", "-0.0", "-0E-2"}) {
        const ns::Object read = ns::JSONSerialization::jsonObject(text, R::fragmentsAllowed);
        ASSERT_TRUE(read.number()) << text;
        const std::string out = written(read, W::fragmentsAllowed);
        const ns::Object again = ns::JSONSerialization::jsonObject(out, R::fragmentsAllowed);
        ASSERT_TRUE(again.number()) << out;
        // An integer can't hold negative zero, so the value has to come back as floating point.
        // signbit is needed because -0.0 == 0.0 is true.
        EXPECT_TRUE(again.number()->isFloatingPoint()) << out;
        EXPECT_TRUE(std::signbit(again.number()->doubleValue())) << text << " came back from " << out;
    }
    EXPECT_EQ(written(ns::Array{ns::NSNumber::float64(-0.0), ns::NSNumber::float64(0.0), 0}, 0), "[-0.0,0,0]");
}

TEST(JSONObjectTest, convertsDoublesBeyondTheIntegerRangeWithoutOverflow) {
    struct Case {
        double value;
        std::uint64_t unsignedValue;
        bool fitsSigned, fitsUnsigned;
    };
    // Doubles are truncated and then clamped: values below the signed range give the bits of
    // INT64_MIN, 2^64 gives UINT64_MAX, and NaN gives 0. Within range a negative wraps, so -5.5
    // becomes -5 and then 2^64 - 5, and still counts as fitting unsigned. 1e19 lies between 2^63
    // and 2^64, so it fits only unsigned.
    const Case cases[] = {
        {-96e72, std::uint64_t(INT64_MIN), false, false},
        {-4.45e28, std::uint64_t(INT64_MIN), false, false},
        {-9223372036854775808.0, std::uint64_t(INT64_MIN), true, true},
        {-5.5, std::uint64_t(-5), true, true},
        {1e19, 10000000000000000000ull, false, true},
        {18446744073709551616.0, UINT64_MAX, false, false},
        {std::nan(""), 0, false, false},
    };
    for (const auto& c : cases) {
        const auto n = ns::NSNumber::float64(c.value);
        EXPECT_EQ(n.uint64Value(), c.unsignedValue) << c.value;
        EXPECT_EQ(n.fitsInt64(), c.fitsSigned) << c.value;
        EXPECT_EQ(n.fitsUInt64(), c.fitsUnsigned) << c.value;
    }
    // A number stored as an unsigned integer counts as fitting even here, unlike the double 1e19
    // above.
    EXPECT_TRUE(ns::NSNumber::uint64(UINT64_MAX).fitsInt64());
}
