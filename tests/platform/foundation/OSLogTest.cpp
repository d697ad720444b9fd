/*
 * Checks how log messages are rendered from a format and typed arguments, how records are captured
 * and filtered by level, and how the fatal functions end the process. Rendering is tested as a
 * pure function from format to string. Logger output is read back through a Capture, which has to
 * exist before the calls it should record. The fatal functions don't return, so they run as death
 * tests and are judged by exit status and message.
 */
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Stands for any type with a description(), which is what %@ prints.
struct Thing {
    std::string description() const { return "thing!"; }
};

TEST(OSLogTest, rendersPlatformSpecifiers) {
    struct Case { std::string got; const char* expected; };
    // Each argument is used up in order, even when it prints as <private>, and a specifier with
    // none left prints <missing>. A star takes its number from the arguments first: "%.*ld" with 5
    // and 256 gives 00256.
    const Case cases[] = {
        {oslog::render("%{public}s and %ld", {oslog::makeArg("a"), oslog::makeArg(42L)}), "a and 42"},
        {oslog::render("%.3f|%5d|%-4s|", {oslog::makeArg(1.23456), oslog::makeArg(7), oslog::makeArg(std::string("x"))}), "1.235|    7|x   |"},
        {oslog::render("%{public}@ %{private}d %%", {oslog::makeArg(Thing{}), oslog::makeArg(3)}), "thing! <private> %"},
        {oslog::render("%{public}-4s|%{public}.2s", {oslog::makeArg("ab"), oslog::makeArg("xyz")}), "ab  |xy"},
        {oslog::render("%lu %x %{public}s", {oslog::makeArg(5u), oslog::makeArg(255)}), "5 ff <missing>"},
        {oslog::render("%{bool}d %c", {oslog::makeArg(true), oslog::makeArg('z')}), "true z"},
        {oslog::render("%.*ld|%{public}-*s|%.*f", {oslog::makeArg(5), oslog::makeArg(256L), oslog::makeArg(6), oslog::makeArg("ab"),
                                                  oslog::makeArg(2), oslog::makeArg(3.1415)}), "00256|ab    |3.14"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

// The bool value type writes true and false, as the platform does; privacy still wins,
// and without the decoration a flag stays a number.
TEST(OSLogTest, theBoolValueTypeWritesTrueAndFalse) {
    struct Case { std::string got; const char* expected; };
    // Any nonzero number counts as true, so 2 prints "true". On %s the bool decoration has no
    // effect and the text is kept.
    const Case cases[] = {
        {oslog::render("Success = %{bool}d", {oslog::makeArg(true)}), "Success = true"},
        {oslog::render("Success = %{bool}d", {oslog::makeArg(false)}), "Success = false"},
        {oslog::render("%{public, bool}d|%{public,bool}d", {oslog::makeArg(true), oslog::makeArg(false)}), "true|false"},
        {oslog::render("%{bool}d %{bool}ld", {oslog::makeArg(2), oslog::makeArg(0L)}), "true false"},
        {oslog::render("%{private, bool}d", {oslog::makeArg(true)}), "<private>"},
        {oslog::render("%d %{public}d", {oslog::makeArg(true), oslog::makeArg(false)}), "1 0"},
        {oslog::render("%{bool}s", {oslog::makeArg("kept")}), "kept"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(OSLogTest, userTextIsNeverAFormat) {
    // A user's "%s%n" arrives as an argument and is copied, not interpreted.
    EXPECT_EQ(oslog::render("%{public}s", {oslog::makeArg("%s%n%@")}), "%s%n%@");
}

TEST(OSLogTest, aLongListKeepsOnlyItsFirstKilobytes) {
    std::string list;
    for (int i = 0; i < 20000; ++i) list += "\"Brand_" + std::to_string(i) + "\" 😀, ";
    const std::string line = oslog::render("☢️ Found duplicate types! %{public}s", {oslog::makeArg(list)});
    // An argument is cut after about 4096 bytes; the rest of this bound leaves room for the text
    // before it and for the note on how many bytes were dropped. An argument of exactly 4096 bytes
    // passes whole, as the last check shows.
    EXPECT_LT(line.size(), 4200u);
    EXPECT_TRUE(line.starts_with("☢️ Found duplicate types! \"Brand_0\""));
    EXPECT_TRUE(line.ends_with(" bytes more)")) << line.substr(line.size() - 40);
    // Cut where a character begins: every emoji in the kept part is whole.
    const auto kept = line.substr(0, line.rfind("… ("));
    // 0xF0 is the first byte of a four-byte UTF-8 character such as this emoji, so three more
    // bytes must follow within the kept part.
    for (std::size_t i = 0; i + 1 < kept.size(); ++i)
        if (static_cast<unsigned char>(kept[i]) == 0xF0) { ASSERT_LE(i + 4, kept.size()); }
    EXPECT_EQ(oslog::render("%{public}s", {oslog::makeArg(std::string(4096, 'x'))}), std::string(4096, 'x'));
}

TEST(OSLogTest, captureCarriesSubsystemCategoryAndLevel) {
    oslog::Capture capture;
    oslog::Logger logger("eu.blinkvista", "CanvasView");
    logger.error("🍊🍊 canvas %{public}s", "gone");
    logger.debug("quiet");
    auto records = capture.records();
    // The debug record is here too, so a capture receives levels below the default.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].subsystem, "eu.blinkvista");
    EXPECT_EQ(records[0].category, "CanvasView");
    EXPECT_EQ(records[0].level, oslog::Level::error);
    EXPECT_EQ(records[0].message, "🍊🍊 canvas gone");
    EXPECT_EQ(records[1].level, oslog::Level::debug);
}

TEST(OSLogTest, infoAndDebugReachTheSystemSinksOnlyWhenAskedFor) {
    struct Case {
        const char* level;
        const char* debug;
        oslog::Level expected;
        bool complains;
    };
    // A level that is set wins over the debug variable, and its case doesn't matter. Without one,
    // the mere presence of the debug variable selects debug, even when it is empty. An unknown
    // level falls back to the default and is the one case with a complaint.
    const Case cases[] = {
        {nullptr, nullptr, oslog::Level::defaultLevel, false}, {"", nullptr, oslog::Level::defaultLevel, false},
        {"info", nullptr, oslog::Level::info, false},          {"INFO", nullptr, oslog::Level::info, false},
        {"debug", nullptr, oslog::Level::debug, false},        {"Error", nullptr, oslog::Level::error, false},
        {"fault", nullptr, oslog::Level::fault, false},        {"default", "1", oslog::Level::defaultLevel, false},
        {nullptr, "1", oslog::Level::debug, false},            {nullptr, "", oslog::Level::debug, false},
        {"loud", nullptr, oslog::Level::defaultLevel, true},   {"info\x1b[2J", nullptr, oslog::Level::defaultLevel, true},
    };
    for (const auto& c : cases) {
        // Building a std::string from a null pointer is undefined, so unset values are replaced
        // first.
        SCOPED_TRACE(std::string(c.level ? c.level : "(unset)") + " / " + (c.debug ? c.debug : "(unset)"));
        std::string complaint;
        EXPECT_EQ(oslog::minimumLevelFor(c.level, c.debug, &complaint), c.expected);
        EXPECT_EQ(!complaint.empty(), c.complains) << complaint;
        // The complaint must not repeat a raw escape byte from the variable, since a terminal
        // would act on it.
        EXPECT_EQ(complaint.find('\x1b'), std::string::npos);
    }
}

TEST(FatalDeathTest, namesFileAndLine) {
    // The pattern leaves the line number open so that edits above don't break the test. The
    // location is that of the caller, given as a bare file name.
    EXPECT_DEATH(qm::fatal("Coordinate out of bounds"), "Fatal error: Coordinate out of bounds \\(OSLogTest.cpp:[0-9]+\\)");
    EXPECT_DEATH(qm::abstractMethod(), "abstract method called");
}

// A program's own error aborts; a fault of the machine ends with status 1 and no core dump.
TEST(FatalDeathTest, aFaultOfTheMachineEndsWithStatusOne) {
    EXPECT_EXIT(qm::fatal("Coordinate out of bounds"), testing::KilledBySignal(SIGABRT), "Coordinate out of bounds");
    EXPECT_EXIT(qm::fatalMachineFault("no metal device"), testing::ExitedWithCode(1),
                "Fatal error: no metal device \\(OSLogTest.cpp:[0-9]+\\)");
}

}  // namespace
