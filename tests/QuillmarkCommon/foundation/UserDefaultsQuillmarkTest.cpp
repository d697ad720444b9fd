/*
 * Checks typed access to stored preferences and the switches read from the environment. Each store
 * test starts from an emptied suite of its own, writes through the typed setters or directly
 * through the store, and reads back through the typed getters. Writing directly is how values of
 * the wrong type get in. Behaviour that depends on process-wide state is checked in child
 * processes, whose exit code or message carries the result.
 */
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};
void to_json(nlohmann::json& j, const Point& p) { j = {{"x", p.x}, {"y", p.y}}; }
// at() throws when a key is missing. The codable test relies on this: "{}" is valid JSON but must
// not become a Point with default values.
void from_json(const nlohmann::json& j, Point& p) {
    p.x = j.at("x").get<int>();
    p.y = j.at("y").get<int>();
}

// A suite can keep values from an earlier run, so its contents are removed before use.
std::shared_ptr<ns::UserDefaults> freshStore(const std::string& name) {
    auto store = ns::UserDefaults::suite(name);
    store->removePersistentDomain(name);
    return store;
}

TEST(UserDefaultsQuillmarkTest, typedGettersReadNumbersOfAnyKindAndNeverConvertStrings) {
    auto d = freshStore("eu.blinkvista.test.typed");
    d->set(2.7, "double");
    d->set("5", "string");
    d->set(true, "bool");
    d->set("YES", "yesString");
    d->set(std::numeric_limits<double>::quiet_NaN(), "nan");
    d->set(1e300, "huge");
    // Fractions are cut off, so 2.7 reads as 2. NaN has no integer form and gives nothing, while
    // 1e300 is clamped to the largest integer and becomes infinity as a float.
    EXPECT_EQ(qm::qmIntForKey(*d, "double"), 2);
    EXPECT_EQ(qm::qmIntForKey(*d, "string"), std::nullopt);
    EXPECT_EQ(qm::qmDoubleForKey(*d, "bool"), 1.0);
    EXPECT_EQ(qm::qmBoolForKey(*d, "yesString"), std::nullopt);
    EXPECT_EQ(qm::qmStringForKey(*d, "double"), std::nullopt);
    EXPECT_EQ(qm::qmStringForKey(*d, "string"), "5");
    EXPECT_EQ(qm::qmIntForKey(*d, "nan"), std::nullopt);
    EXPECT_EQ(qm::qmIntForKey(*d, "huge"), INT64_MAX);
    EXPECT_EQ(qm::qmFloatForKey(*d, "huge"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(qm::qmIntForKey(*d, "missing"), std::nullopt);
}

TEST(UserDefaultsQuillmarkTest, settingNothingRemovesTheKey) {
    auto d = freshStore("eu.blinkvista.test.remove");
    qm::qmSetInt(*d, 47, "buildNumber");
    EXPECT_EQ(qm::qmIntForKey(*d, "buildNumber"), 47);
    // Setting nothing deletes the entry, which the raw lookup below confirms; a stored placeholder
    // would still be found there.
    qm::qmSetInt(*d, std::nullopt, "buildNumber");
    EXPECT_FALSE(d->object("buildNumber"));
    EXPECT_EQ(qm::qmDoubleForKey(*d, "buildNumber"), std::nullopt);
    EXPECT_EQ(qm::qmBoolForKey(*d, "buildNumber"), std::nullopt);
    qm::qmSetFloat(*d, 0.5f, "f");
    qm::qmSetDate(*d, ns::Date(1000.5), "date");
    qm::qmSetData(*d, ns::Data{1, 2}, "data");
    // 0.5 and 1000.5 have exact binary forms, so these values can be compared for equality.
    EXPECT_EQ(qm::qmFloatForKey(*d, "f"), 0.5f);
    EXPECT_EQ(qm::qmDateForKey(*d, "date"), ns::Date(1000.5));
    EXPECT_EQ(qm::qmDataForKey(*d, "data"), (ns::Data{1, 2}));
    // Data under the key does not pass for a date; a mismatch of type reads like a missing entry.
    EXPECT_EQ(qm::qmDateForKey(*d, "data"), std::nullopt);
}

TEST(UserDefaultsQuillmarkTest, listsAndDictionariesOfStrings) {
    auto d = freshStore("eu.blinkvista.test.lists");
    qm::qmSetStringArray(*d, std::vector<std::string>{"Speckle", "Drops"}, "codes");
    EXPECT_EQ(qm::qmStringArrayForKey(*d, "codes"), (std::vector<std::string>{"Speckle", "Drops"}));
    // One element that is not a string disqualifies the whole list.
    d->set(ns::PropertyValue::Array{"a", 1}, "mixed");
    EXPECT_EQ(qm::qmStringArrayForKey(*d, "mixed"), std::nullopt);
    qm::qmSetStringDictionary(*d, std::map<std::string, std::string>{{"k", "v"}}, "dict");
    EXPECT_EQ(qm::qmStringDictionaryForKey(*d, "dict"), (std::map<std::string, std::string>{{"k", "v"}}));
    d->set(ns::PropertyValue::Dictionary{{"k", "v"}, {"n", 1}}, "mixedDict");
    // Dictionaries differ from lists here: a mixed or missing one reads as an empty map, so the
    // caller cannot tell these cases apart.
    EXPECT_TRUE(qm::qmStringDictionaryForKey(*d, "mixedDict").empty());
    EXPECT_TRUE(qm::qmStringDictionaryForKey(*d, "missing").empty());
}

TEST(UserDefaultsQuillmarkTest, uuidsAndCodableValues) {
    auto d = freshStore("eu.blinkvista.test.codable");
    qm::qmSetUuid(*d, std::string("123e4567-e89b-12d3-a456-426614174000"), "id");
    // The setter stores the upper-case form, so a lower-case id comes back changed in case.
    EXPECT_EQ(d->string("id"), "123E4567-E89B-12D3-A456-426614174000");
    EXPECT_EQ(qm::qmUuidForKey(*d, "id"), "123E4567-E89B-12D3-A456-426614174000");
    d->set("not-a-uuid", "bad");
    EXPECT_EQ(qm::qmUuidForKey(*d, "bad"), std::nullopt);

    qm::qmSetCodable(*d, std::optional<Point>(Point{3, 4}), "point");
    EXPECT_EQ(qm::qmCodableForKey<Point>(*d, "point"), (Point{3, 4}));
    auto bytes = *d->data("point");
    // The stored bytes are indented JSON. Pinning them shows any change of format that a mere
    // round trip would hide.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "{\n  \"x\": 3,\n  \"y\": 4\n}");
    d->set(ns::Data{'{', '}'}, "wrong");
    EXPECT_EQ(qm::qmCodableForKey<Point>(*d, "wrong"), std::nullopt);
}

TEST(UserDefaultsQuillmarkTest, doOnceRunsItsBlockOncePerNameAndStore) {
    auto d = freshStore("eu.blinkvista.test.once");
    int first = 0, otherwise = 0;
    // The first pass runs the main block and the other two run the alternative, hence the counts 1
    // and 2. The call after the loop has no alternative and runs nothing.
    for (int i = 0; i < 3; ++i) qm::qmDoOnce(*d, "intro", [&] { ++first; }, [&] { ++otherwise; });
    qm::qmDoOnce(*d, "intro", [&] { ++first; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(otherwise, 2);
    EXPECT_TRUE(qm::qmWasDoneOnce(*d, "intro"));
    EXPECT_FALSE(qm::qmWasDoneOnce(*d, "other"));
    // The mark is an ordinary entry in the same store, under a prefixed key; removing it would let
    // the block run again.
    EXPECT_EQ(d->object("wasDoneOnce_intro"), ns::PropertyValue(true));
}

TEST(UserDefaultsQuillmarkTest, ignoreStateAndDarkMode) {
    auto d = freshStore("eu.blinkvista.test.ignore");
    // Only the exact string "YES" counts. Neither the boolean true nor "yes" in lower case turns
    // the flag on.
    EXPECT_FALSE(qm::develop_ignoreState(*d));
    d->set(true, "ApplePersistenceIgnoreState");
    EXPECT_FALSE(qm::develop_ignoreState(*d));
    d->set("yes", "ApplePersistenceIgnoreState");
    EXPECT_FALSE(qm::develop_ignoreState(*d));
    d->set("YES", "ApplePersistenceIgnoreState");
    EXPECT_TRUE(qm::develop_ignoreState(*d));

    // The global domain is not private to this test, so the key is removed at the end.
    auto global = ns::UserDefaults::domain(ns::UserDefaults::globalDomain);
    global->set("Dark", "AppleInterfaceStyle");
    EXPECT_TRUE(qm::isDarkMode());
    global->set("Light", "AppleInterfaceStyle");
    EXPECT_FALSE(qm::isDarkMode());
    global->removeObject("AppleInterfaceStyle");
}

// With the flag on, writes still reach the standard store but reads give nothing. The child
// therefore checks the stored 5 directly, and reports through its exit code because its
// expectations would not reach the parent.
TEST(UserDefaultsQuillmarkDeathTest, quillmarkDefaultsReadNothingWhenStartedIgnoringState) {
    // The flag is read once per process, so each case runs in a process of its own.
    EXPECT_EXIT(
        {
            ns::UserDefaults::standard().set("YES", "ApplePersistenceIgnoreState");
            qm::QuillmarkUserDefaults::setInt(5, "CrashedOnCacheAccess");
            const bool ok = !qm::QuillmarkUserDefaults::intForKey("CrashedOnCacheAccess") &&
                            ns::UserDefaults::standard().integer("CrashedOnCacheAccess") == 5;
            std::exit(ok ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    // The counterpart: a boolean flag is not the string "YES", so reading works as usual.
    EXPECT_EXIT(
        {
            ns::UserDefaults::standard().set(true, "ApplePersistenceIgnoreState");
            qm::QuillmarkUserDefaults::setBool(true, "CrashedOnCacheAccess");
            std::exit(qm::QuillmarkUserDefaults::boolForKey("CrashedOnCacheAccess") == true ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(EnvironmentSwitchesTest, booleanWordsWithoutRegardToCaseOfTheName) {
    struct Case { const char* value; std::optional<bool> expected; };
    // Words are matched as a whole, without regard to case. An unknown word such as "2", or "YES "
    // with its trailing blank, gives no value instead of false, which leaves the default to the
    // caller.
    const Case cases[] = {
        {"Yes", true}, {"TRUE", true}, {"1", true}, {"Enabled", true}, {"enable", true},
        {"YES ", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt},
        {"Disabled", false}, {"no", false}, {"0", false}, {"FALSE", false}, {"disable", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ns::ProcessInfo info(ns::ProcessInfo::Environment{{"CORVEXHOME", c.value}});
        EXPECT_EQ(qm::environmentCaseInsensitive_bool(info, "corvexhome"), c.expected);
    }
    ns::ProcessInfo empty(ns::ProcessInfo::Environment{});
    EXPECT_EQ(qm::environmentCaseInsensitive_bool(empty, "corvexhome"), std::nullopt);
    EXPECT_TRUE(qm::isSandboxed(ns::ProcessInfo(ns::ProcessInfo::Environment{{"APP_SANDBOX_CONTAINER_ID", ""}})));
    EXPECT_FALSE(qm::isSandboxed(empty));
}

TEST(EnvironmentSwitchesTest, developFlagNeedsTheExactNameAndValue) {
    struct Case { const char* value; bool expected; };
    // Stricter than the lookup above: only "true" in lower case switches the flag on.
    const Case cases[] = {{"true", true}, {"TRUE", false}, {"1", false}, {"yes", false}};
    for (const auto& c : cases) {
        ::setenv("BLINKVISTA_TEST_FLAG", c.value, 1);
        EXPECT_EQ(qm::developFlag("BLINKVISTA_TEST_FLAG"), c.expected) << c.value;
    }
    EXPECT_FALSE(qm::developFlag("blinkvista_test_flag"));
    // The loop leaves its last value, "yes", in the environment, and this line reads it. Changing
    // the order of the cases would change the expected text.
    EXPECT_EQ(qm::developString("BLINKVISTA_TEST_FLAG"), "yes");
    ::unsetenv("BLINKVISTA_TEST_FLAG");
    EXPECT_EQ(qm::developString("BLINKVISTA_TEST_FLAG"), std::nullopt);
}

TEST(EnvironmentSwitchesDeathTest, simulatorFactsStopOnADevice) {
    ::unsetenv("SIMULATOR_HOST_HOME");
    // The variable is unset first so that a value inherited from the shell cannot keep the call
    // alive. The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(qm::develop_SIMULATOR_HOST_HOME(), "You are not allowed to call develop_SIMULATOR_HOST_HOME\\(\\) on a device.");
    // The message names the other function because the URL form gets its path through it.
    EXPECT_DEATH(qm::develop_SIMULATOR_HOST_HOME_URL(), "develop_SIMULATOR_HOST_HOME\\(\\)");
    ::unsetenv("SIMULATOR_DEVICE_NAME");
    EXPECT_DEATH(qm::develop_SIMULATOR_DEVICE_NAME(), "You are not allowed to call develop_SIMULATOR_DEVICE_NAME\\(\\) on a device.");
}

}  // namespace
