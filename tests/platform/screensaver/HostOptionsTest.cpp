// The host's command line: back-end choice, displays, bounds, key scripts and errors.
#include "screensaver/HostOptions.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <map>

#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;
using Env = ns::ProcessInfo::Environment;

// The arguments decide first and the environment fills in: XSCREENSAVER_WINDOW beats DISPLAY, an
// empty DISPLAY counts as unset, and with neither the run is headless. Asking for a display or a
// preview is enough to make the run headless on a desktop with DISPLAY set.
TEST(HostOptionsTest, choosesTheBackend) {
    struct Case {
        Args args;
        Env env;
        ss::Backend backend;
        std::optional<unsigned long> windowId;
    };
    // Ids are read as hex or decimal: 0x2a00007 and 44040199 are the same number. 0x1fffffff, in
    // decimal 536870911, is the highest id that fits in 29 bits and has to pass from both sources.
    // The last row picks the XScreenSaver back-end without any window id, which leaves the window
    // to be found later.
    const Case cases[] = {
        {{}, {}, ss::Backend::headless, std::nullopt},
        {{}, {{"DISPLAY", ":1"}}, ss::Backend::windowed, std::nullopt},
        {{}, {{"DISPLAY", ""}}, ss::Backend::headless, std::nullopt},
        {{}, {{"DISPLAY", ":1"}, {"XSCREENSAVER_WINDOW", "0x2a00007"}}, ss::Backend::xscreensaver, 0x2a00007},
        {{}, {{"XSCREENSAVER_WINDOW", "44040199"}}, ss::Backend::xscreensaver, 44040199},
        {{"--headless"}, {{"DISPLAY", ":1"}, {"XSCREENSAVER_WINDOW", "0x10"}}, ss::Backend::headless, std::nullopt},
        {{"--display", "800x600"}, {{"DISPLAY", ":1"}}, ss::Backend::headless, std::nullopt},
        {{"--preview", "296x184"}, {{"DISPLAY", ":1"}}, ss::Backend::headless, std::nullopt},
        {{"--window"}, {}, ss::Backend::windowed, std::nullopt},
        {{"--window-id", "0x1c00004"}, {}, ss::Backend::xscreensaver, 0x1c00004},
        {{"-window-id", "123"}, {}, ss::Backend::xscreensaver, 123},
        {{"--window-id", "0x1fffffff"}, {}, ss::Backend::xscreensaver, 0x1fffffff},
        {{}, {{"XSCREENSAVER_WINDOW", "536870911"}}, ss::Backend::xscreensaver, 0x1fffffff},
        {{"-root"}, {}, ss::Backend::xscreensaver, std::nullopt},
    };
    for (const auto& c : cases) {
        // Many rows have no arguments, so the environment is printed too, to tell the failing row.
        SCOPED_TRACE(testing::PrintToString(c.args) + " " + testing::PrintToString(c.env));
        const auto o = ss::parseHostOptions(c.args, c.env);
        EXPECT_EQ(o.backend, c.backend);
        EXPECT_EQ(o.windowId, c.windowId);
    }
}

// -root keeps XScreenSaver's window for the virtual root; a value that names no window
// leaves the root to the __SWM_VROOT search, and says so in one line.
TEST(HostOptionsTest, rootKeepsTheWindowOfTheEnvironment) {
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<unsigned long> window;
        // Part of the one error line expected in the log; null when nothing may be logged.
        const char* told;
    };
    // The value 0x100200001 needs 33 bits, and cut to 32 it would be 0x200001, another window. In
    // the row with a line break the value holds a real newline, while the raw string expects a
    // backslash and an n: the log quotes the value, so it cannot start a forged second line. An
    // empty value counts as unset and is passed over silently.
    const Case cases[] = {
        {{{"XSCREENSAVER_WINDOW", "0x50d"}}, 0x50d, nullptr},
        {{{"XSCREENSAVER_WINDOW", "44040199"}}, 44040199, nullptr},
        {{{"XSCREENSAVER_WINDOW", "a window"}}, std::nullopt, R"(XSCREENSAVER_WINDOW: "a window" is not a window id)"},
        {{{"XSCREENSAVER_WINDOW", "0x100200001"}}, std::nullopt,
         R"(XSCREENSAVER_WINDOW: "0x100200001" is not a window id)"},
        {{{"XSCREENSAVER_WINDOW", "1\n2026 <Fault> x"}}, std::nullopt,
         R"(XSCREENSAVER_WINDOW: "1\n2026 <Fault> x" is not a window id)"},
        {{{"XSCREENSAVER_WINDOW", ""}}, std::nullopt, nullptr},
        {{}, std::nullopt, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.env));
        // A fresh capture for each row, made before the parse, so that the count below sees this
        // row's lines alone.
        oslog::Capture log;
        const auto o = ss::parseHostOptions({"-root"}, c.env);
        EXPECT_EQ(o.backend, ss::Backend::xscreensaver);
        EXPECT_TRUE(o.root);
        // The environment's window is kept in xscreensaverWindow; windowId stays empty because it
        // is for an id chosen without --root or given as an argument.
        EXPECT_EQ(o.windowId, std::nullopt);
        EXPECT_EQ(o.xscreensaverWindow, c.window);
        const auto records = log.records();
        // An assertion that stops the test, as records[0] is read next and must exist.
        ASSERT_EQ(records.size(), c.told ? 1u : 0u);
        if (c.told) {
            EXPECT_EQ(records[0].level, oslog::Level::error);
            EXPECT_NE(records[0].message.find(c.told), std::string::npos) << records[0].message;
            EXPECT_NE(records[0].message.find("__SWM_VROOT"), std::string::npos) << records[0].message;
        }
    }
    // A window id given wins over the environment: its value does not matter then.
    oslog::Capture log;
    ss::parseHostOptions({"-root", "-window-id", "0x50d"}, {{"XSCREENSAVER_WINDOW", "a window"}});
    EXPECT_TRUE(log.records().empty());
    EXPECT_NE(ss::hostUsage("blinkvista").find("__SWM_VROOT"), std::string::npos);
}

// The settings GUI appends --window-id to the programs line ("blinkvista --root") for its
// preview pane; as in XScreenSaver's own hacks the id wins, in either order and over
// XSCREENSAVER_WINDOW, and the last id given counts.
TEST(HostOptionsTest, aWindowIdWinsOverRoot) {
    struct Case {
        Args args;
        Env env;
        unsigned long windowId;
    };
    // The decimal 27263013 is 0x1a00025. The last row has a valid window in the environment, so it
    // shows that the argument's id is taken, not merely the only usable one.
    const Case cases[] = {
        {{"--root", "--window-id", "0x1a00005"}, {}, 0x1a00005},
        {{"--window-id", "0x1a00005", "--root"}, {}, 0x1a00005},
        {{"-root", "-window-id", "27263013"}, {{"DISPLAY", ":1"}}, 27263013},
        {{"--root", "--window-id", "0x1a00005"}, {{"XSCREENSAVER_WINDOW", "0x50d"}}, 0x1a00005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " " + testing::PrintToString(c.env));
        const auto o = ss::parseHostOptions(c.args, c.env);
        EXPECT_EQ(o.backend, ss::Backend::xscreensaver);
        EXPECT_EQ(o.windowId, c.windowId);
        // The id also clears the root flag, even where --root comes after it, so code that reads
        // the options never sees both.
        EXPECT_FALSE(o.root);
    }
    // The --root between the two ids does not fix the first one: 9 replaces 7.
    EXPECT_EQ(ss::parseHostOptions({"--window-id", "7", "--root", "--window-id", "9"}, {}).windowId, 9u);
    EXPECT_NE(ss::hostUsage("blinkvista").find("wins over --root"), std::string::npos);
}

TEST(HostOptionsTest, readsEveryOption) {
    // A value may follow as the next argument or after an equals sign. Repeated --display and
    // --keys options add to their lists in the order given: the first script has three items
    // parted by blanks, the second has one, which makes the four keys below.
    const auto o = ss::parseHostOptions({"--headless", "--display", "1920x1080@2", "--display=1280x800@1", "--preview",
                                         "296x184", "--seconds", "5", "--frames", "300", "--fps=30", "--out", "out/",
                                         "--every", "10", "--mode", "Speckle", "--keys", "1:r #30:, 2.5:p:1",
                                         "--keys", "3:b:preview", "--version", "--print-settings"},
                                        {});
    EXPECT_EQ(o.backend, ss::Backend::headless);
    EXPECT_EQ(o.displays, (std::vector<ss::DisplaySpec>{{1920, 1080, 2}, {1280, 800, 1}}));
    // Without an @ part the scale is 1.
    EXPECT_EQ(o.preview, (ss::DisplaySpec{296, 184, 1}));
    EXPECT_EQ(o.seconds, 5.0);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.framesPerSecond, 30);
    EXPECT_EQ(o.outDir, std::filesystem::path("out/"));
    EXPECT_EQ(o.every, 10);
    EXPECT_EQ(o.mode, "Speckle");
    ASSERT_EQ(o.keys.size(), 4u);
    // In "#30:," the # makes 30 a frame number, so the time in seconds stays empty, and the comma
    // is the key itself, not a separator. No target given means the default one.
    EXPECT_EQ(o.keys[1], (ss::ScriptedKey{std::nullopt, 30, ",", {}}));
    EXPECT_EQ(o.keys[2], (ss::ScriptedKey{2.5, std::nullopt, "p", {false, 1}}));
    EXPECT_EQ(o.keys[3].target, (ss::KeyTarget{true, 0}));
    EXPECT_TRUE(o.version);
    EXPECT_TRUE(o.printSettings);
    EXPECT_FALSE(o.help);

    // With an empty environment the arguments alone give a windowed run here, and --preview does
    // not turn it headless as it does by itself.
    const auto w = ss::parseHostOptions({"--fullscreen", "--scale", "2", "--preview", "296x184@2"}, {});
    EXPECT_EQ(w.backend, ss::Backend::windowed);
    EXPECT_TRUE(w.fullScreen);
    EXPECT_EQ(w.scale, 2.0);
    EXPECT_TRUE(w.displays.empty());
    EXPECT_EQ(w.preview, (ss::DisplaySpec{296, 184, 2}));
}

// The default display is added only when a headless run names neither a display nor a preview; a
// windowed run keeps its list empty.
TEST(HostOptionsTest, aHeadlessRunWithoutDisplaysGetsOne) {
    EXPECT_EQ(ss::parseHostOptions({"--headless"}, {}).displays, (std::vector<ss::DisplaySpec>{ss::defaultHeadlessDisplay}));
    // The preview alone is a place of its own.
    EXPECT_TRUE(ss::parseHostOptions({"--preview", "296x184"}, {}).displays.empty());
    EXPECT_TRUE(ss::parseHostOptions({"--window"}, {}).displays.empty());
}

// Each row must throw HostOptionsError with a text that contains the given part, so wording around
// that part can change freely.
TEST(HostOptionsTest, refusesBadArguments) {
    struct Case {
        Args args;
        Env env;
        const char* message;
    };
    // Some rows are near misses: "0x100" has the right form but a width of 0, "nan" is no number
    // above 0, and 0x20000000 is one more than the highest id. 4297064449 is 0x100200001 in
    // decimal. A bad XSCREENSAVER_WINDOW is an error here, whereas with --root it is only logged.
    const Case cases[] = {
        {{"--bogus"}, {}, "unknown option \"--bogus\""},
        {{"--display"}, {}, "--display needs a value"},
        {{"--display", "1920"}, {}, "is not WIDTHxHEIGHT"},
        {{"--display", "0x100"}, {}, "is not WIDTHxHEIGHT"},
        {{"--display", "100x100@0"}, {}, "is not WIDTHxHEIGHT"},
        {{"--display", "20000x100@1"}, {}, "is not WIDTHxHEIGHT"},
        {{"--display", "100x100@2x"}, {}, "is not WIDTHxHEIGHT"},
        {{"--seconds", "-1"}, {}, "is not a number above 0"},
        {{"--seconds", "nan"}, {}, "is not a number above 0"},
        {{"--frames", "0"}, {}, "is not a whole number from 1"},
        {{"--frames", "3.5"}, {}, "is not a whole number from 1"},
        {{"--every", "x"}, {}, "is not a whole number from 1"},
        {{"--fps", "0"}, {}, "is not a number above 0"},
        {{"--mode", ""}, {}, "--mode needs a mode code"},
        {{"--out", ""}, {}, "--out needs a folder"},
        {{"--headless=yes"}, {}, "--headless takes no value"},
        {{"--window-id", "zz"}, {}, "is not a window id"},
        {{"--window-id", "0"}, {}, "is not a window id"},
        // X ids have 29 bits: a longer one would be cut to some other window's id.
        {{"--window-id", "0x100200001"}, {}, R"(--window-id: "0x100200001" is not a window id)"},
        {{"--window-id", "0x20000000"}, {}, "is not a window id"},
        {{"--window-id", "4297064449"}, {}, "is not a window id"},
        {{"--window-id", "0x"}, {}, "is not a window id"},
        {{}, {{"XSCREENSAVER_WINDOW", "0x100200001"}}, R"(XSCREENSAVER_WINDOW: "0x100200001")"},
        {{"--window", "--headless"}, {}, "--headless cannot be combined with --window"},
        {{"--window", "--display", "100x100"}, {}, "--display is for headless runs"},
        {{"--root", "--preview", "100x100"}, {}, "--preview cannot be combined with --root"},
        {{}, {{"XSCREENSAVER_WINDOW", "nonsense"}}, "XSCREENSAVER_WINDOW: \"nonsense\""},
        {{"--keys", "r"}, {}, "expected TIME:KEY"},
        {{"--keys", "1:"}, {}, "expected TIME:KEY"},
        {{"--keys", "x:r"}, {}, "a time is a number of seconds"},
        {{"--keys", "#-3:r"}, {}, "a frame is # followed by a number"},
        {{"--keys", "1:rr"}, {}, "a key is one character"},
        {{"--keys", "1:r:left"}, {}, "a target is a display number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        try {
            ss::parseHostOptions(c.args, c.env);
            // Reached only when the parse did not throw. Adding a failure instead of asserting
            // lets the remaining rows run.
            ADD_FAILURE() << "accepted";
        } catch (const ss::HostOptionsError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(HostOptionsTest, keyScriptsNameKeysAndTargets) {
    struct Case {
        const char* item;
        std::string characters;
        ss::KeyTarget target;
    };
    // The colon is both separator and key: in "1::" the second one is the key, and "1:::1" reads
    // as time 1, key colon, display 1. The words comma, colon, space and escape stand for their
    // characters. The é takes more than one byte in UTF-8 and must still count as one character.
    const Case cases[] = {
        {"1:,", ",", {}},           {"1:comma", ",", {}},         {"1::", ":", {}},
        {"1:colon:2", ":", {false, 2}}, {"1:::1", ":", {false, 1}}, {"1:space", " ", {}},
        {"1:escape", "\x1b", {}},    {"1:R:preview", "R", {true, 0}}, {"1:é", "é", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        const auto keys = ss::parseKeyScript(c.item);
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].characters, c.characters);
        EXPECT_EQ(keys[0].target, c.target);
        // Every item in the table starts with "1:", so one expected time serves them all.
        EXPECT_EQ(keys[0].atSeconds, 1.0);
    }
    // A script of blanks alone is an empty list, not an error, and a tab parts items as a space
    // does.
    EXPECT_TRUE(ss::parseKeyScript("  ").empty());
    EXPECT_EQ(ss::parseKeyScript("0:a\t#0:b").size(), 2u);
}

TEST(HostOptionsTest, theHelpNamesEveryOption) {
    const auto text = ss::hostUsage("blinkvista");
    for (const char* option : {"--headless", "--display", "--preview", "--window", "--fullscreen", "--scale",
                               "--window-id", "--root", "--seconds", "--frames", "--fps", "--mode", "--keys", "--out",
                               "--every", "--version", "--print-settings", "--about", "--configure", "--help",
                               "XSCREENSAVER_WINDOW"}) {
        EXPECT_NE(text.find(option), std::string::npos) << option;
    }
    // Searching backwards from position 0 can match only at the very start of the text.
    EXPECT_EQ(text.rfind("Usage: blinkvista", 0), 0u);
    EXPECT_TRUE(ss::parseHostOptions({"-h"}, {}).help);
    EXPECT_TRUE(ss::parseHostOptions({"--configure"}, {}).configure);
    EXPECT_FALSE(ss::parseHostOptions({"--about"}, {}).configure);
}

TEST(HostOptionsTest, theRequestedModeIsKeptForTheSaver) {
    ss::setRequestedModeCode("Blank");
    EXPECT_EQ(ss::requestedModeCode(), "Blank");
    // The requested mode outlives the test, as it is kept outside any options object, so it is
    // cleared here for the tests that run after it in the same process.
    ss::setRequestedModeCode(std::nullopt);
    EXPECT_EQ(ss::requestedModeCode(), std::nullopt);
}

}  // namespace
