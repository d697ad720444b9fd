/*
 * Tests the conversion of C++ lists and dictionaries with optional entries into JSON objects. A
 * flag decides whether absent entries are dropped or become null, and containers whose elements
 * have no JSON form stop the process.
 */
#include "QuillmarkAll/text/QuillmarkJsonValue.h"

#include <gtest/gtest.h>

using qm::Json;
using qm::QuillmarkJsonList;

namespace {
// A type without any JSON conversion, used to provoke the failures below.
struct Point {
    int x, y;
};
}  // namespace

TEST(QuillmarkJsonValueTest, convertsListsWithAbsentEntries) {
    const QuillmarkJsonList list{1, std::nullopt, "x"};
    EXPECT_EQ(qm::makeJsonNsArray(list, false), (ns::Array{1, ns::NSNull{}, "x"}));
    EXPECT_EQ(qm::makeJsonNsArray(list, true), (ns::Array{1, "x"}));
    const QuillmarkJsonList nested{QuillmarkJsonList{2, std::nullopt}, std::vector<int>{3, 4}};
    // The flag reaches nested lists as well: {2, nullopt} shrinks to {2}, or becomes {2, null}
    // when it is false.
    EXPECT_EQ(qm::makeJson(nested, true), Json::arrayLiteral({ns::Array{2}, ns::Array{3, 4}}));
    EXPECT_EQ(qm::makeJson(nested, false), Json::arrayLiteral({ns::Array{2, ns::NSNull{}}, ns::Array{3, 4}}));
}

TEST(QuillmarkJsonValueTest, convertsPlainValues) {
    const ns::Date date = ns::Date::fromIso8601("2024-01-02T03:04:05.678Z").value();
    const QuillmarkJsonList list{date, *ns::URL::from("https://a.b/c"), 1.5, true, ns::NSNull{}};
    EXPECT_EQ(qm::makeJsonNsArray(list, false),
              (ns::Array{"2024-01-02T03:04:05.678Z", "https://a.b/c", 1.5, true, ns::NSNull{}}));
    const Json d = qm::makeJson(qm::QuillmarkJsonDictionary{{"a", true}, {"n", std::nullopt}});
    EXPECT_EQ(d.type(), qm::JsonType::dictionary);
    EXPECT_EQ(d["a"].type(), qm::JsonType::bool_);
    EXPECT_EQ(d["n"].type(), qm::JsonType::null);
    // Dropping removes the key together with its absent value, so the count is 0.
    EXPECT_EQ(qm::makeJson(qm::QuillmarkJsonDictionary{{"n", std::nullopt}}, true).count(), 0u);
}

TEST(QuillmarkJsonValueDeathTest, stopsOnContainersWithoutJsonForm) {
    const QuillmarkJsonList points{std::vector<Point>{{1, 2}}};
    // The message names the C++ type of the container, which helps to find the wrong entry.
    EXPECT_DEATH(qm::makeJsonNsArray(points, false), "Bad Array!!! type \"vector<");
    const QuillmarkJsonList dictionaries{std::map<std::string, Point>{{"p", {1, 2}}}};
    EXPECT_DEATH(qm::makeJsonNsArray(dictionaries, false), "Bad Dictionary!!! type ");
}
