/*
 * Covers the ways a Json becomes text: the platform serializer, the plain builder, JsonWriter and
 * the description strings. It also tests two tree walks, one that collects key paths and one that
 * checks whether the content can be written. The forms treat failure differently: throwing,
 * stopping the process or returning nullopt.
 */
#include "QuillmarkAll/text/JsonWriter.h"
#include "QuillmarkAll/text/QuillmarkJson.h"

#include <gtest/gtest.h>

using qm::Json;

TEST(QuillmarkJsonTextTest, writesThroughThePlatformWriter) {
    using W = ns::JSONSerialization::WritingOptions;
    const Json d = Json::dictionaryLiteral({{"b", 1}, {"a", 2}});
    // The default options indent and sort the keys. Passing 0u clears both, so the next output is
    // compact and keeps the insertion order b, a.
    EXPECT_EQ(d.makeStringSystem(), "{\n  \"a\" : 2,\n  \"b\" : 1\n}");
    EXPECT_EQ(d.makeStringSystem(0u), "{\"b\":1,\"a\":2}");
    EXPECT_THROW(Json(7).makeStringSystem(), ns::JSONSerializationError);
    // A scalar root needs fragmentsAllowed; without it the platform writer refuses the 7.
    EXPECT_EQ(Json(7).makeStringSystem(W::fragmentsAllowed), "7");
    EXPECT_THROW(Json(ns::Array{ns::Object::other(ns::Date(0))}).makeDataSystem(), ns::JSONSerializationError);
    EXPECT_EQ(Json::arrayLiteral({true}).makeDataSystemForced(0u), (std::vector<std::uint8_t>{'[', 't', 'r', 'u', 'e', ']'}));
}

TEST(QuillmarkJsonTextDeathTest, forcedFormsStopOnFailure) {
    // The message ends with the value's description, so the refused content can be read from the
    // crash output.
    EXPECT_DEATH(Json(7).makeStringSystemForced(), "Error in makeStringSystemForced: .*Json\\(type=number, content=7\\)");
    EXPECT_DEATH(Json("x").makeDataSystemForced(), "Error in makeDataSystemForced: ");
}

TEST(QuillmarkJsonTextTest, buildsPlainText) {
    struct Case { Json value; std::optional<std::string> text; };
    // A string at the root is returned raw, while strings inside containers are quoted and
    // escaped. One unsupported element makes the whole result nullopt; no partial text is
    // returned.
    const Case cases[] = {
        {Json::arrayLiteral({1, "a\"b", true}), "[1,\"a\\\"b\",true]"},
        {Json::dictionaryLiteral({{"a", 1}}), "{\"a\": 1}"},
        {Json("a\"b"), "a\"b"},
        {Json::arrayLiteral({1, ns::NSNull{}, 2}), "[1,null,2]"},
        {Json::arrayLiteral({ns::Object::other(ns::Date(0))}), std::nullopt},
        {Json::dictionaryLiteral({{"d", ns::Dictionary{{"s", "x\\"}}}}), "{\"d\": {\"s\": \"x\\\\\"}}"},
        {Json(nullptr), "null"},
        {Json(1.5), "1.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.makeStringPlainy(), c.text) << c.value.debugDescription();
    const Json d = Json::dictionaryLiteral({{"a", 1}});
    EXPECT_EQ(d.description(), "Json(type=dictionary, content={\"a\": 1})");
    EXPECT_EQ(d.debugDescription(), "Json(type=dictionary)");
    // The nullopt from the plain builder shows up here as a placeholder, so a description can be
    // made for unsupported content too.
    EXPECT_EQ(Json(ns::Array{ns::Object::other(3)}).description(), "Json(type=array, content=<not printable>)");
}

TEST(QuillmarkJsonTextTest, writesThroughJsonWriter) {
    EXPECT_EQ(Json::dictionaryLiteral({}).makeStringJsonWriter("  ", std::nullopt), "{\n}\n");
    EXPECT_EQ(Json::dictionaryLiteral({{"a", 1}, {"b", 2}}).makeStringJsonWriter("", std::vector<std::string>{"b"}),
              "{\n\"b\" : 2,\n\"a\" : 1\n}\n");
    try {
        Json("s").makeStringJsonWriter("  ", std::nullopt);
        ADD_FAILURE() << "a string root was written";
    } catch (const qm::JsonWriter::Lrror& e) {
        EXPECT_EQ(e.kind(), qm::JsonWriter::Lrror::Case::invalidRootObject);
    }
}

TEST(QuillmarkJsonTextTest, collectsKeyPathsAndChecksValidity) {
    const Json j = Json::dictionaryLiteral({{"a", ns::Dictionary{{"b", "s"}}}, {"c", ns::Array{1, 2}}});
    // Each path ends in the type of its leaf. An array counts as a leaf: it adds its size, as in
    // array#2, and its elements are not entered.
    EXPECT_EQ(j.collectKeyPaths(), (std::set<std::string>{".a.b.string", ".c.array#2"}));
    EXPECT_EQ(Json::arrayLiteral({}).collectKeyPaths(), (std::set<std::string>{".array#0"}));
    EXPECT_EQ(Json(nullptr).collectKeyPaths(), (std::set<std::string>{".null"}));
    // An empty dictionary has no leaf and adds nothing, unlike an empty array, which gives
    // .array#0.
    EXPECT_TRUE(Json::dictionaryLiteral({}).collectKeyPaths().empty());
    // The result is a set, so the two numbers share one entry.
    EXPECT_EQ(qm::collectKeyPaths({Json(1), Json(true), Json(2)}), (std::set<std::string>{".number", ".bool"}));
    EXPECT_TRUE(j.isValid());
    EXPECT_TRUE(Json::dictionaryLiteral({}).isValid());
    EXPECT_FALSE(Json::arrayLiteral({ns::Object::other(ns::Date(0))}).isValid());
    // The check goes down into containers, where a nested Json that was not unwrapped counts as
    // invalid.
    EXPECT_FALSE(Json::dictionaryLiteral({{"k", ns::Array{ns::Object::other(Json(1))}}}).isValid());
}
