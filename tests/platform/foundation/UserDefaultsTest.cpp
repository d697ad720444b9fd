/*
 * Exercises settings values and the store that keeps them as one JSON file per domain. Values go
 * through PropertyValue to JSON and back; UserDefaults reads a key from its own domain, then the
 * global one, then registered defaults, and writes to disk within the setting call. Much of the
 * code damages, replaces or blocks the file behind an open store, then checks the values read, the
 * bytes on disk, the copies set aside and the log. Files lie in a shared configuration folder, so
 * tests use domain names of their own, and those that set global keys other tests could see remove
 * them again.
 */
#include "foundation/OSLog.h"
#include "foundation/ScreenSaverDefaults.h"
#include "foundation/UserDefaults.h"

#include "../../support/FilesCannotGrow.h"
#include "../../support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sys/stat.h>
#include <limits>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using ns::PropertyValue;
using ns::UserDefaults;

// Numbers and booleans convert into each other here, but text and arrays give nothing, not even
// "5". The lenient reading of text belongs to UserDefaults::integer and its siblings, checked
// further down.
TEST(PropertyValueTest, numbersCrossReadAndStringsNever) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        PropertyValue value;
        std::optional<std::int64_t> asInt;
        std::optional<double> asDouble;
        std::optional<bool> asBool;
    };
    // Integers drop the fraction towards zero (2.7 gives 2, -2.7 gives -2) and stop at the ends of
    // the 64-bit range. 2^63 is one more than INT64_MAX, the smallest positive double that has to
    // be clamped.
    const Case cases[] = {
        {"2.7", 2.7, 2, 2.7, true},
        {"-2.7", -2.7, -2, -2.7, true},
        {"true", true, 1, 1.0, true},
        {"0", 0, 0, 0.0, false},
        {"string 5", "5", std::nullopt, std::nullopt, std::nullopt},
        {"string YES", "YES", std::nullopt, std::nullopt, std::nullopt},
        {"1e300", 1e300, INT64_MAX, 1e300, true},
        {"-1e300", -1e300, INT64_MIN, -1e300, true},
        {"2^63", 9223372036854775808.0, INT64_MAX, 9223372036854775808.0, true},
        {"array", PropertyValue::Array{1}, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.integerValue(), c.asInt);
        if (c.asDouble) EXPECT_EQ(c.value.doubleValue(), c.asDouble);
        else EXPECT_FALSE(c.value.doubleValue());
        EXPECT_EQ(c.value.boolValue(), c.asBool);
    }
    // NaN has no nearest integer, so the result is empty rather than clamped. It also differs from
    // itself, which is why the next check uses isnan and not equality.
    EXPECT_EQ(PropertyValue(nan).integerValue(), std::nullopt);
    EXPECT_TRUE(std::isnan(*PropertyValue(nan).doubleValue()));
    // Narrowing to float turns a value out of range into infinity of the same sign, unlike the
    // clamping of integers.
    EXPECT_EQ(PropertyValue(1e300).floatValue(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(PropertyValue(-1e300).floatValue(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(PropertyValue(0.5).floatValue(), 0.5f);
}

TEST(PropertyValueTest, jsonRoundTripKeepsEveryKind) {
    // Its key is the one that marks a stored date. It must come back as an ordinary dictionary, so
    // writing has to keep it apart from a real date.
    PropertyValue::Dictionary lookalike{{"$date", "not a date"}};
    const PropertyValue values[] = {
        true, 47, 2.0, 0.1f, "text", ns::Date(1714564800.25), ns::Data{0, 1, 254, 255}, ns::Data{},
        std::numeric_limits<double>::infinity(), PropertyValue::Array{1, "a", false},
        PropertyValue::Dictionary{{"k", 1}, {"nested", PropertyValue::Array{}}}, lookalike,
    };
    for (const auto& v : values) {
        SCOPED_TRACE(v.toJson().dump());
        // Going through text matters: JSON has no infinity and the library would dump a raw one as
        // null, which fromJson refuses.
        auto back = PropertyValue::fromJson(nlohmann::json::parse(v.toJson().dump()));
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, v);
        // The kind is compared besides the value, so that 2.0 may not return as an integer.
        EXPECT_EQ(back->kind(), v.kind());
    }
    // NaN is left out of the table because the equality check there would fail for it.
    auto nan = PropertyValue::fromJson(PropertyValue(std::numeric_limits<double>::quiet_NaN()).toJson());
    ASSERT_TRUE(nan && nan->doubleValue());
    EXPECT_TRUE(std::isnan(*nan->doubleValue()));
}

// What a description or a read shows never carries a raw control character or escape.
TEST(PropertyValueTest, descriptionsEscapeControlCharactersAsThePlatformToolDoes) {
    struct Case {
        std::string text, escaped, description;
    };
    // Common controls get their C letter, others three octal digits (0x1b is 033, 0x7f is 177),
    // and U+009B its code point. Quotes and backslashes change just in the description, which also
    // adds quotes around text that needs them; "café" needs none. The "csi" literal is in two
    // pieces because the hex escape would otherwise swallow the "1" after it.
    const Case cases[] = {
        {"\x1b[31mred", "\\033[31mred", "\"\\033[31mred\""},
        {"a\tb\nc\rd", "a\\tb\\nc\\rd", "\"a\\tb\\nc\\rd\""},
        {"\a\b\f\v\x7f\x01", "\\a\\b\\f\\v\\177\\001", "\"\\a\\b\\f\\v\\177\\001\""},
        {"csi\xc2\x9b" "1m", "csi\\U009b1m", "\"csi\\U009b1m\""},
        {"caf\xc3\xa9", "caf\xc3\xa9", "caf\xc3\xa9"},
        {"say \"\\\"", "say \"\\\"", "\"say \\\"\\\\\\\"\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(ns::escapedControlCharacters(c.text), c.escaped);
        EXPECT_EQ(PropertyValue(c.text).description(), c.description);
    }
    // Keys are escaped by the same rule as values.
    EXPECT_EQ(PropertyValue(PropertyValue::Dictionary{{"k\x1b", "v"}}).description(), "{\n    \"k\\033\" = v;\n}");
}

TEST(PropertyValueTest, refusesJsonThatIsNoSettingsValue) {
    // Null has no settings kind, not even inside an array. The other texts carry a type tag whose
    // content does not fit it, and these are refused rather than read as plain dictionaries.
    const char* cases[] = {"null", "[1, null]", R"({"$date": "yesterday"})", R"({"$data": "%%%"})", R"({"$real": 3})"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        std::string problem;
        EXPECT_FALSE(PropertyValue::fromJson(nlohmann::json::parse(text), &problem));
        EXPECT_FALSE(problem.empty());
    }
}

TEST(UserDefaultsTest, writesOneJsonFilePerDomainUnderTheConfigFolder) {
    auto store = UserDefaults::suite("eu.blinkvista.test.files");
    ASSERT_TRUE(store);
    store->set(47, "buildNumber");
    store->set(PropertyValue::Array{"Speckle", "Drops"}, "codes");
    // XDG_CONFIG_HOME has to be set when this runs, since the result of getenv goes straight into
    // a path.
    const auto file = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "blinkvista" / "eu.blinkvista.test.files.json";
    EXPECT_EQ(UserDefaults::fileForDomain("eu.blinkvista.test.files"), file);
    // No flush is called before reading the file, so each change must be on disk when the call
    // that made it returns.
    auto json = nlohmann::json::parse(bvtest::readFile(file));
    EXPECT_EQ(json["buildNumber"], 47);
    EXPECT_EQ(json["codes"], nlohmann::json({"Speckle", "Drops"}));
    store->removeObject("buildNumber");
    EXPECT_FALSE(nlohmann::json::parse(bvtest::readFile(file)).contains("buildNumber"));
    EXPECT_FALSE(store->object("buildNumber"));
}

TEST(UserDefaultsTest, seesChangesOtherProgramsMadeToTheFile) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> change;
    };
    const Case cases[] = {
        {"replaced", [](const auto& file) { bvtest::writeFile(file, R"({"a": 2, "b": "x"})"); }},
        // Same size, same modification time: only the change time tells.
        {"edited in place with its times put back",
         [](const auto& file) {
             // The first "1" in the text is the value of "a". Both replacements have the length of
             // what they replace, so the file size does not give the edit away.
             std::string text = bvtest::readFile(file);
             text.replace(text.find('1'), 1, "2");
             text.replace(text.find("\"y\""), 3, "\"x\"");
             bvtest::rewriteKeepingTimes(file, text);
         }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string domain = "eu.blinkvista.test.external" + std::to_string(n++);
        const auto file = UserDefaults::fileForDomain(domain);
        auto store = UserDefaults::suite(domain);
        ASSERT_TRUE(store->setPersistentDomain({{"a", 1}, {"b", "y"}}, domain));
        // This read makes the store load the old contents first; the reads after the change then
        // prove that it notices and reloads.
        EXPECT_EQ(store->object("a"), PropertyValue(1));
        c.change(file);
        EXPECT_EQ(store->object("a"), PropertyValue(2));
        EXPECT_EQ(store->string("b"), "x");
        EXPECT_TRUE(store->removePersistentDomain(domain));
    }
}

TEST(UserDefaultsTest, writersInTwoProcessesLoseNothing) {
    const std::string domain = "eu.blinkvista.test.processes";
    auto store = UserDefaults::domain(domain);
    // The domain has one key before the fork, so both processes start from the same file.
    store->set(0, "start");
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child opens a store of its own and leaves through _exit, so it does not go on into the
    // test runner it inherited or run its exit handlers.
    if (child == 0) {
        auto own = UserDefaults::domain(domain);
        for (int i = 0; i < 40; ++i) own->set(i, "child" + std::to_string(i));
        ::_exit(0);
    }
    for (int i = 0; i < 40; ++i) store->set(i, "parent" + std::to_string(i));
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal would fail here, before the count is looked at.
    ASSERT_TRUE(WIFEXITED(status));
    auto all = store->persistentDomain(domain);
    ASSERT_TRUE(all);
    // One starting key and 40 from each process make 81. Fewer would mean that one process wrote
    // back a copy read before the other's change.
    EXPECT_EQ(all->size(), 81u);
}

// Builds the text directly, without a JSON tree: nested(2, "[", "]") gives {"k": [[1]]}. The
// opening and closing parts must match each other for the result to parse.
std::string nested(int depth, const std::string& open, const std::string& close) {
    std::string text = "{\"k\": ";
    for (int i = 0; i < depth; ++i) text += open;
    text += "1";
    for (int i = 0; i < depth; ++i) text += close;
    return text + "}";
}

TEST(PropertyValueTest, refusesJsonNestedDeeperThanThePropertyListLimit) {
    std::string problem;
    // Wraps the number 1 in the given count of arrays, so deep(2) is [[1]]. The limit itself is
    // accepted and one level more is refused.
    auto deep = [](int depth) {
        nlohmann::json j = 1;
        for (int i = 0; i < depth; ++i) j = nlohmann::json::array({std::move(j)});
        return j;
    };
    EXPECT_TRUE(PropertyValue::fromJson(deep(PropertyValue::maximumDepth)));
    EXPECT_FALSE(PropertyValue::fromJson(deep(PropertyValue::maximumDepth + 1), &problem));
    EXPECT_EQ(problem, "nested deeper than 512 levels");
    // Far beyond the limit the answer must still be a refusal, not a crash from recursing once per
    // level.
    EXPECT_FALSE(PropertyValue::fromJson(nlohmann::json::parse(nested(20000, "{\"a\": ", "}"))));
}

TEST(UserDefaultsTest, brokenFileReadsEmptyAndIsKeptAsideOnTheNextWrite) {
    struct Case { const char* name; std::string text; };
    // The texts fail at different stages: some are not JSON, one is JSON but not an object, and
    // the rest nest too deeply. In the last, each level takes two JSON objects, the tag and its
    // content, and 600 such dictionaries exceed the limit of 512.
    const Case cases[] = {
        {"truncated", R"({"buildNumber": 47, "repertoryCode": "Spe)"},
        {"not json", "buildNumber = 47;"},
        {"empty", ""},
        {"not an object", "[47]"},
        {"arrays 20000 deep", nested(20000, "[", "]")},
        {"objects 20000 deep", nested(20000, "{\"a\": ", "}")},
        {"dictionaries 600 deep", nested(600, "{\"$dictionary\": {\"a\": ", "}}")},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string domain = "eu.blinkvista.test.broken" + std::to_string(n++);
        const auto file = UserDefaults::fileForDomain(domain);
        bvtest::writeFile(file, c.text);
        // Capturing starts before the store is opened, so a message logged while opening or first
        // reading is caught as well.
        oslog::Capture capture;
        auto store = UserDefaults::suite(domain);
        EXPECT_FALSE(store->object("buildNumber"));
        EXPECT_TRUE(store->dictionaryRepresentation().empty());
        EXPECT_TRUE(capture.contains(file.string()));
        // Reading leaves the broken file untouched. The write below is what moves it to ".corrupt"
        // and starts a new file.
        EXPECT_EQ(bvtest::readFile(file), c.text);
        store->set(48, "buildNumber");
        EXPECT_EQ(bvtest::readFile(std::filesystem::path(file.string() + ".corrupt")), c.text);
        EXPECT_EQ(nlohmann::json::parse(bvtest::readFile(file))["buildNumber"], 48);
    }
}

TEST(UserDefaultsTest, aDeepGlobalDomainNeitherCrashesNorHidesTheOwnDomain) {
    const auto global = UserDefaults::fileForDomain(UserDefaults::globalDomain);
    bvtest::writeFile(global, nested(20000, "[", "]"));
    auto store = UserDefaults::suite("eu.blinkvista.test.deepglobal");
    store->set(5, "own");
    EXPECT_EQ(store->object("own"), PropertyValue(5));
    // "k" is the key in the broken global file, so it has to read as missing while the store's own
    // domain still works.
    EXPECT_FALSE(store->object("k"));
    ASSERT_TRUE(UserDefaults::domain(UserDefaults::globalDomain)->set(1, "g"));
    EXPECT_TRUE(std::filesystem::exists(global.string() + ".corrupt"));
    // The store was opened while the global file was broken, yet it sees the repaired one.
    EXPECT_EQ(store->object("g"), PropertyValue(1));
}

TEST(UserDefaultsTest, pipesAndDevicesInPlaceOfTheFileReadAsBroken) {
    const struct {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    } cases[] = {
        {"fifo", [](const auto& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const auto& f) { std::filesystem::create_symlink("/dev/zero", f); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string domain = "eu.blinkvista.test.special" + std::to_string(n++);
        const auto file = UserDefaults::fileForDomain(domain);
        // The pipe or link is made directly, without the store, so the folder must exist first.
        std::filesystem::create_directories(file.parent_path());
        c.make(file);
        oslog::Capture capture;
        auto store = UserDefaults::suite(domain);
        EXPECT_FALSE(store->object("k"));
        EXPECT_TRUE(capture.contains("Not a regular file"));
        EXPECT_TRUE(store->set(1, "k"));
        // symlink_status does not follow links, so this proves that the link itself was replaced
        // and not merely what it points to.
        EXPECT_EQ(std::filesystem::symlink_status(file).type(), std::filesystem::file_type::regular);
        // The pipe or link is moved aside as it is; a regular file here would mean its contents
        // had been copied.
        EXPECT_NE(std::filesystem::symlink_status(file.string() + ".corrupt").type(), std::filesystem::file_type::regular);
    }
}

TEST(UserDefaultsTest, aSecondBrokenFileNeverReplacesTheFirstCopy) {
    const std::string domain = "eu.blinkvista.test.twice";
    const auto file = UserDefaults::fileForDomain(domain);
    auto store = UserDefaults::domain(domain);
    // The same open store meets a newly broken file in each round. Copies are named ".corrupt",
    // ".corrupt.2" and ".corrupt.3" in the order they were made, and earlier ones keep their text.
    for (const char* text : {"first {", "second {", "third {"}) {
        bvtest::writeFile(file, text);
        EXPECT_TRUE(store->set(1, "k"));
    }
    EXPECT_EQ(bvtest::readFile(file.string() + ".corrupt"), "first {");
    EXPECT_EQ(bvtest::readFile(file.string() + ".corrupt.2"), "second {");
    EXPECT_EQ(bvtest::readFile(file.string() + ".corrupt.3"), "third {");
}

TEST(UserDefaultsTest, aBrokenFileThatCannotBeMovedAsideIsNeverWrittenOver) {
    const std::string domain = "eu.blinkvista.test.stuck";
    const auto file = UserDefaults::fileForDomain(domain);
    // Every name the copy could take is taken.
    bvtest::writeFile(file.string() + ".corrupt", "old");
    // Numbering starts at 2 because the first copy carries no number, which makes 1000 names in
    // all.
    for (int i = 2; i <= 1000; ++i) bvtest::writeFile(file.string() + ".corrupt." + std::to_string(i), "old");
    bvtest::writeFile(file, "broken {");
    oslog::Capture capture;
    auto store = UserDefaults::domain(domain);
    // With nowhere to put the broken text, the write fails rather than destroy it. The new value
    // still holds in this process, as the read below shows.
    EXPECT_FALSE(store->set(7, "k"));
    EXPECT_EQ(bvtest::readFile(file), "broken {");
    EXPECT_EQ(bvtest::readFile(file.string() + ".corrupt"), "old");
    EXPECT_TRUE(capture.contains("Not writing over the broken settings file"));
    EXPECT_EQ(store->object("k"), PropertyValue(7));
    // Removing the domain would lose the broken text too, so it is refused in the same way.
    EXPECT_FALSE(store->removePersistentDomain(domain));
    EXPECT_EQ(bvtest::readFile(file), "broken {");
}

TEST(UserDefaultsTest, theTemporaryFileFollowsNoPlantedLinkAndDeadWritersLeftoversGo) {
    const std::string domain = "eu.blinkvista.test.planted";
    const auto file = UserDefaults::fileForDomain(domain);
    const auto victim = file.parent_path() / "victim";
    bvtest::writeFile(victim, "keep");
    // The temporary file is named after the settings file and the process id. This link takes the
    // name this process would use, so a writer that followed it would overwrite the victim.
    std::filesystem::create_symlink(victim, file.string() + "." + std::to_string(::getpid()) + ".tmp");
    // A child that exits at once and is waited for yields a process id that no longer belongs to a
    // running process. A temporary file with that id is therefore a leftover that the next write
    // may delete.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const auto leftover = file.string() + "." + std::to_string(dead) + ".tmp";
    bvtest::writeFile(leftover, std::string(1000, 'x'));
    EXPECT_TRUE(UserDefaults::domain(domain)->set(1, "k"));
    EXPECT_EQ(bvtest::readFile(victim), "keep");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(nlohmann::json::parse(bvtest::readFile(file))["k"], 1);
}

// A dangling link planted as ".<file>.lock" would have its target made (empty, 0600), and
// a link to another file would lock and keep open that file.
TEST(UserDefaultsTest, theLockFollowsNoPlantedLink) {
    const std::string domain = "eu.blinkvista.test.plantedlock";
    const auto file = UserDefaults::fileForDomain(domain);
    const auto lock = file.parent_path() / ("." + file.filename().string() + ".lock");
    const auto target = file.parent_path() / "made-by-the-lock";
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::create_symlink(target, lock);
    oslog::Capture log;
    const auto store = UserDefaults::domain(domain);
    // The write goes ahead even though the lock file cannot be used.
    EXPECT_TRUE(store->set(1, "k"));
    // The status is taken without following links, so even a dangling link at the target's place
    // would count as existing.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
    EXPECT_TRUE(std::filesystem::is_symlink(lock));
    EXPECT_TRUE(log.contains("☢️ Settings lock " + lock.string() + " is a symbolic link; not following it"));
    EXPECT_EQ(nlohmann::json::parse(bvtest::readFile(file))["k"], 1);
    // Removing the domain does not follow it either.
    EXPECT_TRUE(store->removePersistentDomain(domain));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(target)));
    // The link lies in the shared configuration folder and the store leaves it in place, so the
    // test removes it.
    std::filesystem::remove(lock);
}

TEST(UserDefaultsTest, changesThatCannotBeWrittenSayWhyAndAreAllKept) {
    const std::string domain = "eu.blinkvista.test.unwritable";
    const auto file = UserDefaults::fileForDomain(domain);
    const auto store = UserDefaults::domain(domain);
    ASSERT_TRUE(store->set(1, "stored"));
    EXPECT_EQ(store->writeProblem(), std::nullopt);
    {
        // Writes fail with "File too large" while this object lives; the end of the block lifts
        // the limit.
        bvtest::FilesCannotGrow full;
        EXPECT_FALSE(store->set(2, "a"));
        EXPECT_FALSE(store->set(3, "b"));
        EXPECT_FALSE(store->removeObject("stored"));
    }
    // The limit is already lifted here, but the problem stays on record until a write succeeds.
    EXPECT_EQ(store->writeProblem(), "cannot write " + file.string() + " (File too large)");
    // Every change is in force in this process, not only the last.
    EXPECT_EQ(store->object("a"), PropertyValue(2));
    EXPECT_EQ(store->object("b"), PropertyValue(3));
    EXPECT_EQ(store->object("stored"), std::nullopt);
    // The failed writes left the old file whole, with neither a partial text nor the removal of
    // "stored".
    EXPECT_EQ(nlohmann::json::parse(bvtest::readFile(file)), nlohmann::json::parse(R"({"stored": 1})"));
    // The next write that works stores them all.
    EXPECT_TRUE(store->set(4, "c"));
    EXPECT_EQ(store->writeProblem(), std::nullopt);
    // One successful write brings all pending changes along: "a" and "b" appear, "stored" is gone
    // and "c" is added.
    EXPECT_EQ(nlohmann::json::parse(bvtest::readFile(file)), nlohmann::json::parse(R"({"a": 2, "b": 3, "c": 4})"));
    EXPECT_TRUE(store->removePersistentDomain(domain));
}

// A file its user may not write stays as it is, in a folder that could take a new one
// (root could write it, yet nobody was meant to); a rewrite keeps the file's mode.
TEST(UserDefaultsTest, aFileThatGrantsNoWritingStaysAndARewriteKeepsTheMode) {
    struct Case {
        const char* name;
        std::filesystem::perms mode;
        bool stored;
    };
    using P = std::filesystem::perms;
    const Case cases[] = {
        {"the user's own", P::owner_read | P::owner_write, true},
        {"shared with the group", P::owner_read | P::owner_write | P::group_read, true},
        {"readable by all", P::owner_read | P::owner_write | P::group_read | P::others_read, true},
        {"read-only", P::owner_read, false},
        {"read-only for all", P::owner_read | P::group_read | P::others_read, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string domain = "eu.blinkvista.test.mode" + std::to_string(n++);
        const auto file = UserDefaults::fileForDomain(domain);
        const auto store = UserDefaults::domain(domain);
        ASSERT_TRUE(store->set(1, "k"));
        std::filesystem::permissions(file, c.mode);
        const std::string before = bvtest::readFile(file);
        // The result says whether the value reached the disk, not whether it took effect: the read
        // below gives 2 in the refused cases too.
        EXPECT_EQ(store->set(2, "k"), c.stored);
        EXPECT_EQ(int(std::filesystem::status(file).permissions()), int(c.mode));
        EXPECT_EQ(store->object("k"), PropertyValue(2));
        if (c.stored) {
            EXPECT_EQ(nlohmann::json::parse(bvtest::readFile(file))["k"], 2);
            EXPECT_EQ(store->writeProblem(), std::nullopt);
        } else {
            EXPECT_EQ(bvtest::readFile(file), before);
            EXPECT_EQ(store->writeProblem(), "cannot write " + file.string() + " (Permission denied)");
            // The same failure is also available in parts, so a caller need not take the message
            // text apart.
            const auto failure = store->writeFailure();
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->kind, UserDefaults::WriteFailure::Kind::cannotWrite);
            EXPECT_EQ(failure->file, file);
            EXPECT_EQ(failure->cause, "Permission denied");
        }
        // Writing is granted again before the clean-up, whatever mode the case had set.
        std::filesystem::permissions(file, P::owner_read | P::owner_write);
        EXPECT_TRUE(store->removePersistentDomain(domain));
    }
    // A new file is the user's alone.
    const auto store = UserDefaults::domain("eu.blinkvista.test.modenew");
    ASSERT_TRUE(store->set(1, "k"));
    EXPECT_EQ(int(std::filesystem::status(UserDefaults::fileForDomain("eu.blinkvista.test.modenew")).permissions()),
              int(P::owner_read | P::owner_write));
    EXPECT_TRUE(store->removePersistentDomain("eu.blinkvista.test.modenew"));
}

TEST(UserDefaultsTest, brokenKeysReadEmptyWhileTheOthersStay) {
    const std::string domain = "eu.blinkvista.test.brokenkeys";
    const auto file = UserDefaults::fileForDomain(domain);
    // A key edited by hand to forge a log line and clear the terminal.
    bvtest::writeFile(file, R"({"good": 3, "bad": null, "worse": {"$date": 12}, "x\n<Fault> FAKE\u001b[2J": null})");
    oslog::Capture capture;
    auto store = UserDefaults::suite(domain);
    // One unreadable value does not make the whole file count as empty, unlike a file that fails
    // to parse.
    EXPECT_EQ(store->object("good"), PropertyValue(3));
    EXPECT_FALSE(store->object("bad"));
    EXPECT_FALSE(store->object("worse"));
    EXPECT_TRUE(capture.contains(file.string()));
    EXPECT_TRUE(capture.contains("bad"));
    // This is a raw string: the log must hold a backslash followed by "n" or "033", not the
    // control characters themselves.
    EXPECT_TRUE(capture.contains(R"(the value of "x\n<Fault> FAKE\033[2J" is)"));
    // The check covers each captured record, because the forged key could reach the log through a
    // message other than the one expected above.
    for (const auto& record : capture.records())
        EXPECT_EQ(record.message.find_first_of("\n\x1b"), std::string::npos) << record.message;
    store->set(4, "other");
    // The write leaves the unreadable keys out of the new file, so the original is kept as a copy
    // first.
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
    auto json = nlohmann::json::parse(bvtest::readFile(file));
    EXPECT_EQ(json, nlohmann::json({{"good", 3}, {"other", 4}}));
}

TEST(UserDefaultsTest, searchesOwnDomainThenGlobalThenRegistered) {
    auto global = UserDefaults::domain(UserDefaults::globalDomain);
    global->set("Dark", "AppleInterfaceStyle");
    global->set("global", "shared");
    auto suite = UserDefaults::suite("eu.blinkvista.test.search");
    // Starts from an empty domain, since a "shared" key left in it would hide the global value.
    suite->removePersistentDomain("eu.blinkvista.test.search");
    // This store reads the same domain by itself, without the global or registered values behind
    // it.
    auto only = UserDefaults::domain("eu.blinkvista.test.search");
    suite->registerDefaults({{"registered", 1}, {"shared", "registered"}});
    EXPECT_EQ(suite->string("AppleInterfaceStyle"), "Dark");
    // "shared" exists in both the global domain and the registered defaults, and the global one
    // wins until the store sets its own value below.
    EXPECT_EQ(suite->string("shared"), "global");
    EXPECT_EQ(suite->integer("registered"), 1);
    suite->set("own", "shared");
    EXPECT_EQ(suite->string("shared"), "own");
    EXPECT_EQ(only->string("shared"), "own");
    EXPECT_FALSE(only->object("AppleInterfaceStyle"));
    EXPECT_FALSE(only->object("registered"));
    // The merged dictionary follows the same order, so "shared" appears once, with the value of
    // the own domain.
    auto all = suite->dictionaryRepresentation();
    EXPECT_EQ(all.at("registered"), PropertyValue(1));
    EXPECT_EQ(all.at("shared"), PropertyValue("own"));
    EXPECT_EQ(suite->persistentDomain(UserDefaults::globalDomain)->at("AppleInterfaceStyle"), PropertyValue("Dark"));
    // The global domain is behind every suite, so keys left here could show up in other tests.
    global->removeObject("shared");
    global->removeObject("AppleInterfaceStyle");
}

TEST(UserDefaultsTest, refusesDomainNamesThatAreNoFileNames) {
    // A domain name becomes a file name, so empty names, path separators, leading dots and spaces
    // are refused.
    for (const char* name : {"", "../escape", "a/b", ".hidden", "with space", "/abs"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(UserDefaults::suite(name));
        EXPECT_FALSE(UserDefaults::domain(name));
        EXPECT_FALSE(ss::ScreenSaverDefaults::forModuleWithName(name));
    }
    // The global domain is searched behind each suite anyway, so it cannot be a suite itself, but
    // it can be opened as a plain domain.
    EXPECT_FALSE(UserDefaults::suite(UserDefaults::globalDomain));
    EXPECT_TRUE(UserDefaults::domain(UserDefaults::globalDomain));
}

TEST(UserDefaultsTest, platformReadsConvertLikeTheFoundationOnes) {
    auto store = UserDefaults::suite("eu.blinkvista.test.platformreads");
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 42abc" gives 42. PropertyValue by itself would give nothing for text.
    store->set("  42abc", "text");
    store->set("YES", "yes");
    store->set(2.5, "real");
    store->set(true, "flag");
    EXPECT_EQ(store->integer("text"), 42);
    EXPECT_TRUE(store->boolValue("yes"));
    EXPECT_EQ(store->string("real"), "2.5");
    EXPECT_EQ(store->string("flag"), "1");
    // A missing key reads as 0 or false; a caller who must tell it from a stored zero needs
    // object(), which returns an empty value.
    EXPECT_EQ(store->integer("missing"), 0);
    EXPECT_FALSE(store->boolValue("missing"));
    EXPECT_FALSE(store->array("text"));
}

TEST(UserDefaultsTest, persistentDomainsCanBeReplacedAndRemoved) {
    auto store = UserDefaults::suite("eu.blinkvista.test.persistent");
    const std::string other = "eu.blinkvista.test.persistent.other";
    EXPECT_FALSE(store->persistentDomain(other));
    // The domain named in the call is changed, not the one the store was opened for.
    store->setPersistentDomain({{"a", 1}}, other);
    EXPECT_EQ(store->persistentDomain(other)->size(), 1u);
    store->removePersistentDomain(other);
    EXPECT_FALSE(store->persistentDomain(other));
    // Removing a domain deletes its file instead of leaving an empty object in it.
    EXPECT_FALSE(std::filesystem::exists(UserDefaults::fileForDomain(other)));
}

TEST(ScreenSaverDefaultsTest, keepsTheModulesSettingsInItsOwnDomain) {
    auto saver = ss::ScreenSaverDefaults::forModuleWithName("eu.blinkvista.Blinkvista");
    ASSERT_TRUE(saver);
    saver->set(52, "buildNumber");
    EXPECT_TRUE(std::filesystem::exists(UserDefaults::fileForDomain("eu.blinkvista.Blinkvista")));
    // A second object for the same module reads what the first one stored.
    ss::ScreenSaverDefaults again("eu.blinkvista.Blinkvista");
    EXPECT_EQ(again.integer("buildNumber"), 52);
    // The module's settings must not leak into the store of the program that hosts it.
    EXPECT_FALSE(UserDefaults::standard().object("buildNumber"));
    EXPECT_NE(UserDefaults::standard().domainName(), "eu.blinkvista.Blinkvista");
    saver->removeObject("buildNumber");
}

TEST(ScreenSaverDefaultsDeathTest, stopsForAnUnusableModuleName) {
    // A constructor has no empty result to return, so a bad name ends the process with a message,
    // whereas forModuleWithName returns an empty one.
    EXPECT_DEATH(ss::ScreenSaverDefaults("../x"), "ScreenSaverDefaults: invalid module name");
}

}  // namespace
