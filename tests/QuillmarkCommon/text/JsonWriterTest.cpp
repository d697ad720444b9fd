/*
 * Pins the exact text JsonWriter produces for object trees and the kind of error it throws for
 * trees without a JSON form. Most tests build an ns::Object, send it through one of the string
 * helpers and compare the whole output, so spacing, key order and the final newline all count. The
 * failure helper takes the same compact path but returns the kind of the thrown error.
 */
#include "QuillmarkAll/text/JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using qm::JsonWriter;

namespace {

std::string indented(const ns::Object& root, std::string unit, bool sort = true,
                     std::optional<std::vector<std::string>> order = std::nullopt) {
    return JsonWriter(std::move(unit), sort, std::move(order)).string(root);
}

std::string compact(const ns::Object& root) { return JsonWriter(std::nullopt, true, std::nullopt).string(root); }

// ADD_FAILURE marks the test as failed but does not leave the function, so a value must still be
// returned. The filler can equal the expected kind; the test fails all the same.
JsonWriter::Lrror::Case failure(const ns::Object& root) {
    try {
        compact(root);
    } catch (const JsonWriter::Lrror& e) {
        return e.kind();
    }
    ADD_FAILURE() << "the write succeeded";
    return JsonWriter::Lrror::Case::invalidRootObject;
}

}  // namespace

TEST(JsonWriterTest, writesTheIndentedAndCompactLayouts) {
    const ns::Object tree = ns::Dictionary{{"b", ns::Array{true, ns::NSNull{}}}, {"a", 1}};
    EXPECT_EQ(indented(tree, "  "), "{\n  \"a\" : 1,\n  \"b\" : [\n    true,\n    null\n  ]\n}\n");
    EXPECT_EQ(compact(tree), "{\"a\":1,\"b\":[true,null]}\n");
    EXPECT_EQ(compact(ns::Dictionary{}), "{}\n");
    // An empty indented array still breaks the line between its brackets, while a compact empty
    // dictionary stays closed up.
    EXPECT_EQ(indented(ns::Array{}, "  "), "[\n]\n");
    EXPECT_EQ(indented(ns::Dictionary{{"k", ns::Array{}}}, "  "), "{\n  \"k\" : [\n  ]\n}\n");
    // An empty unit keeps the line breaks and drops only the indentation; it takes nullopt to get
    // the compact layout.
    EXPECT_EQ(indented(ns::Dictionary{{"k", ns::Array{1}}}, ""), "{\n\"k\" : [\n1\n]\n}\n");
    EXPECT_EQ(JsonWriter::stringFrom(ns::Array{1}), "[\n\t1\n]\n");
}

TEST(JsonWriterTest, writesNegativeZeroSoThatItReadsBackWithItsSign) {
    EXPECT_EQ(compact(ns::Array{ns::NSNumber::float64(-0.0), ns::NSNumber::float64(0.0), -1.5}), "[-0.0,0,-1.5]\n");
}

TEST(JsonWriterTest, ordersKeys) {
    const ns::Object tree = ns::Dictionary{{"b", 1}, {"a", 2}, {"z", 3}};
    EXPECT_EQ(indented(tree, "", true, std::vector<std::string>{"z", "a"}), "{\n\"z\" : 3,\n\"a\" : 2,\n\"b\" : 1\n}\n");
    // With sorting off the custom order has no effect either: the keys keep their insertion order
    // b, a, z.
    EXPECT_EQ(indented(tree, "", false, std::vector<std::string>{"z", "a"}), "{\n\"b\" : 1,\n\"a\" : 2,\n\"z\" : 3\n}\n");
    const JsonWriter w(std::nullopt, true, std::vector<std::string>{"x", "y"});
    // The map holds each key's position in the list, so "y" at index 1 yields 1.
    EXPECT_EQ(w.sortKeyOrder_customOrderDictionary()->at("y"), 1);
    EXPECT_FALSE(JsonWriter(std::nullopt, true, std::nullopt).sortKeyOrder_customOrderDictionary());
}

// Keys outside the order follow plain string order, which compares normalised texts: a
// decomposed é sorts as U+00E9, after "f".
TEST(JsonWriterTest, unlistedKeysFollowPlainStringOrder) {
    const ns::Object tree = ns::Dictionary{{"e\u0301", 1}, {"f", 2}, {"e", 3}};
    EXPECT_EQ(JsonWriter(std::nullopt, true, std::vector<std::string>{"f"}).string(tree),
              "{\"f\":2,\"e\":3,\"e\u0301\":1}\n");
    EXPECT_EQ(JsonWriter(std::nullopt, true, std::nullopt).string(tree), "{\"e\":3,\"f\":2,\"e\u0301\":1}\n");
}

TEST(JsonWriterTest, escapesKeysValuesAndControlCharacters) {
    const ns::Object tree = ns::Dictionary{{"k\"\x01", "v\"\\\n\x1f\x7f\xc3\xa9"}};
    // Control characters below 0x20 are escaped, by short form or lower-case hex, whereas 0x7f and
    // the two bytes of é pass through unchanged.
    EXPECT_EQ(compact(tree), "{\"k\\\"\\u0001\":\"v\\\"\\\\\\n\\u001f\x7f\xc3\xa9\"}\n");
    EXPECT_EQ(compact(ns::Array{ns::NSNumber::int64(1), ns::NSNumber::int8(0), 0.5, -7}), "[1,0,0.5,-7]\n");
}

TEST(JsonWriterTest, refusesWhatIsNoJson) {
    using C = JsonWriter::Lrror::Case;
    for (const ns::Object& root : {ns::Object("s"), ns::Object(1), ns::Object(true), ns::Object(ns::NSNull{})})
        EXPECT_EQ(failure(root), C::invalidRootObject);
    EXPECT_EQ(failure(ns::Array{ns::Object::other(3)}), C::invalidValue);
    EXPECT_EQ(failure(ns::Array{std::numeric_limits<double>::quiet_NaN()}), C::invalidValue);
    EXPECT_EQ(failure(ns::Dictionary{{"x", std::numeric_limits<double>::infinity()}}), C::invalidValue);
}

TEST(JsonWriterDeathTest, stopsOnARepeatedOrderKey) {
    EXPECT_DEATH(JsonWriter(std::nullopt, true, std::vector<std::string>{"a", "a"}), "twice");
}
