// The keys as they reach the wrapper views: the canvas keys on every display with the
// beep on the own one, "r" with its 0.1 s guard, the comma storing the next mode, "p"
// pausing the full-screen displays, "s" writing screenshots that never replace each
// other, and the keys the wrapper leaves to the host.
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/support/FilesCannotGrow.h"

#include "QuillmarkAll/foundation/Pascription.h"
#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"

#include "appkit/Sound.h"
#include "foundation/Clock.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "foundation/ScreenSaverDefaults.h"

#include <gtest/gtest.h>

#include <regex>

namespace saver {
namespace {

using Mode = SaverSettings::MultipleDisplayMode;

const cg::Rect main{0, 0, 400, 250}, second{400, 0, 480, 300}, preview{0, 0, 148, 92};

ns::Event key(const std::string& characters, ns::EventType type = ns::EventType::keyDown) {
    return ns::Event::keyEvent(type, characters);
}

// Looked up anew at each call and not kept, so it follows the environment in force at that moment.
std::filesystem::path desktop() { return qm::Pascription(qm::Pascription::Base::desktop()).vendUrl(false); }

std::vector<std::filesystem::path> screenshots() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    // The error argument makes a missing folder yield an empty range and no exception, so the list
    // is then simply empty.
    for (const auto& entry : std::filesystem::directory_iterator(desktop(), error))
        if (entry.path().filename().string().rfind("BlinkvistaScreenshot-", 0) == 0) files.push_back(entry.path());
    // The order is by name and not by time: "-" sorts before ".", so "…-09-2.png" comes ahead of
    // "…-09.png". The first entry need not be the first picture written.
    std::sort(files.begin(), files.end());
    return files;
}

class SaversBrainKeysTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        savertest::clearSaverStore();
        // Recorded sounds outlive a test, and beeps() counts from this point on.
        ns::clearRecordedSounds();
        // Pictures left on the desktop by an earlier test would be counted by the tests that wait
        // for a number of files.
        for (const auto& file : screenshots()) std::filesystem::remove(file);
        assets_ = savertest::smallEmojiAssets(dir_);
    }
    void TearDown() override { savertest::clearSaverStore(); }

    // Writes the settings straight to the defaults, the mode as its integer, and then builds a
    // brain that reads them. The random pool is the same two modes for each test. Displays have to
    // be made afterwards, as they are tied to the brain of that moment.
    void start(const std::string& code, Mode mode = Mode::onlyMain, std::optional<Int> interval = std::nullopt) {
        auto s = ss::ScreenSaverDefaults(SaverSettingsModuleName);
        qm::qmSetInt(s, 60, "buildNumber");
        qm::qmSetString(s, code, "repertoryCode");
        qm::qmSetInt(s, Int(mode), "multipleDisplayMode");
        qm::qmSetInt(s, interval, "effectChangeInterval");
        qm::qmSetStringArray(s, std::vector<std::string>{"Speckle", "Blank"}, "selectedCodesForRandomSaver");
        s.synchronize();
        brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{assets_});
    }
    // Each view becomes first responder of its window, so an event sent to the window reaches the
    // wrapper first. Keys the wrapper passes on end in unhandled_, in the order they came; an
    // event without characters is noted as an empty string.
    std::vector<savertest::Display> displays(const std::vector<cg::Rect>& frames) {
        auto d = savertest::makeDisplays(brain_, frames);
        for (auto& display : d) {
            display.window->unhandledKeyHandler = [this](const ns::Event& e) {
                unhandled_.push_back(e.characters().value_or(""));
            };
            display.window->makeFirstResponder(display.view);
        }
        return d;
    }
    // The count covers the whole test since SetUp, so a second key press in one test is checked
    // against a running total.
    static std::size_t beeps() {
        std::size_t n = 0;
        for (const auto& r : ns::recordedSounds()) n += r.kind == ns::SoundRequest::Kind::beep;
        return n;
    }

    bvtest::TempDir dir_;
    std::filesystem::path assets_;
    std::shared_ptr<SaversBrain> brain_;
    std::vector<std::string> unhandled_;
};

TEST_F(SaversBrainKeysTest, canvasKeysActOnEveryDisplayAndBeepOnlyOnTheOwnOne) {
    start("Speckle", Mode::allMonitorsSame);
    auto d = displays({main, second});
    // Pressed on the second display, so the flag on the first shows that the key is passed to all
    // displays and not just to the one in focus.
    d[1].window->sendEvent(key("d"));
    EXPECT_TRUE(d[0].view->canvasView()->flag_drawRenderingData());
    EXPECT_TRUE(d[1].view->canvasView()->flag_drawRenderingData());
    EXPECT_EQ(beeps(), 0u);
    // Speckle takes "o"; a blank display does not, and beeps once where it was pressed.
    brain_->saverSettings->setAndNotify("Blank");
    d[0].window->sendEvent(key("o"));
    // Both displays are blank and neither takes the key, yet one beep is heard: the display that
    // was not pressed stays silent.
    EXPECT_EQ(beeps(), 1u);
    // A canvas key counts as handled even when the canvas refuses it, so the host does not get it
    // as well.
    EXPECT_TRUE(unhandled_.empty());
}

TEST_F(SaversBrainKeysTest, rChoosesNewModesAndIgnoresASecondPressWithinATenthOfASecond) {
    start("Random", Mode::allMonitorsDifferent);
    auto d = displays({main, second});
    // In place before the first press, so the guard is measured on this clock.
    dispatch::ManualClock clock;
    auto before = d[0].view->canvasView();
    oslog::Capture log;
    d[0].window->sendEvent(key("r"));
    auto first = d[0].view->canvasView();
    EXPECT_NE(first, before);
    clock.advance(0.05);
    // Sent to the other display on purpose: the guard belongs to the brain and holds across its
    // views.
    d[1].window->sendEvent(key("r"));
    EXPECT_TRUE(log.contains("R key in progress"));
    EXPECT_EQ(d[0].view->canvasView(), first);
    // Now 0.11 s after the first press but only 0.06 s after the refused one. The press is
    // accepted, so a refused press does not extend the guard.
    clock.advance(0.06);
    d[0].window->sendEvent(key("r"));
    EXPECT_NE(d[0].view->canvasView(), first);
    // A new draw changes what is shown and leaves the stored choice at "Random".
    EXPECT_EQ(brain_->saverSettings->repertoryCode(), "Random");
}

TEST_F(SaversBrainKeysTest, theCommaStoresTheNextModeOfTheCycle) {
    start("Random");
    auto d = displays({main});
    const auto codes = brain_->repertory.codes_forAdvancingAndDefaultRandomAll();
    ASSERT_FALSE(codes.empty());
    std::vector<std::string> stored;
    // One press more than there are codes, so that the cycle is seen to wrap.
    for (std::size_t i = 0; i <= codes.size(); ++i) {
        d[0].window->sendEvent(key(","));
        stored.push_back(brain_->saverSettings->repertoryCode());
        EXPECT_EQ(d[0].view->canvasView()->saverCode, stored.back());
    }
    // From Random, the code after the first; then the registry's order, cycling.
    std::vector<std::string> expected;
    // With three codes, the four presses would store those at positions 1, 2, 0 and 1.
    for (std::size_t i = 0; i <= codes.size(); ++i) expected.push_back(codes[(1 + i) % codes.size()]);
    EXPECT_EQ(stored, expected);
    // The choice is stored for the next process.
    auto s = ss::ScreenSaverDefaults(SaverSettingsModuleName);
    EXPECT_EQ(qm::qmStringForKey(s, "repertoryCode"), stored.back());
    EXPECT_EQ(brain_->_changeEffectTimer, nullptr);
}

TEST_F(SaversBrainKeysTest, pPausesAndResumesTheFullScreenDisplaysOnly) {
    start("Random", Mode::allMonitorsDifferent, 36000);
    auto d = displays({main, second, preview});
    // Starting the animation also arms the change timer, which the next line relies on.
    for (const auto& display : d) display.view->startAnimation();
    ASSERT_NE(brain_->_changeEffectTimer, nullptr);
    // A display that is paused already stays so.
    d[1].view->canvasView()->pauseMe();
    d[0].window->sendEvent(key("p"));
    EXPECT_FALSE(d[0].view->canvasView()->isRunning());
    // This one was paused beforehand. The key decides once for all full-screen displays and does
    // not toggle each by itself, or this display would now be running.
    EXPECT_FALSE(d[1].view->canvasView()->isRunning());
    EXPECT_TRUE(d[2].view->canvasView()->isRunning());
    // No mode change may come while the displays are paused, so the timer is taken away and armed
    // again on resuming.
    EXPECT_EQ(brain_->_changeEffectTimer, nullptr);
    // Pressed on the preview, which is never paused by the key itself but still resumes the other
    // two.
    d[2].window->sendEvent(key("p"));
    EXPECT_TRUE(d[0].view->canvasView()->isRunning());
    EXPECT_TRUE(d[1].view->canvasView()->isRunning());
    ASSERT_NE(brain_->_changeEffectTimer, nullptr);
    // 36000 ticks at 60 to the second are 600 s: the full interval starts again after the pause.
    EXPECT_EQ(brain_->_changeEffectTimer->timeInterval(), 600);
    for (const auto& display : d) display.view->stopAnimation();
    EXPECT_FALSE(d[2].view->canvasView()->isRunning());
}

TEST_F(SaversBrainKeysTest, sWritesScreenshotsOfTheFirstFullScreenDisplayWithoutReplacingAny) {
    start("Speckle", Mode::allMonitorsSame);
    // The preview stands first and the key is pressed on the last display, so neither the first
    // entry in the list nor the pressed one is the right source.
    auto d = displays({preview, main, second});
    for (int i = 0; i < 2; ++i) {
        d[2].window->sendEvent(key("s"));
        // Writing goes on in the background, so each picture is awaited before the next press. Two
        // presses within one second still have to give two files, the second with a counter.
        ASSERT_TRUE(ns::RunLoop::main().runUntil([&] { return screenshots().size() == std::size_t(i + 1); }, 30));
    }
    const auto files = screenshots();
    ASSERT_EQ(files.size(), 2u);
    const std::regex name(R"(BlinkvistaScreenshot-\d\d-\d\d-\d\d(-\d+)?\.png)");
    for (const auto& f : files) EXPECT_TRUE(std::regex_match(f.filename().string(), name)) << f;
    // The picture is display 1's (the preview is no full-screen display), at its pixel size.
    const auto png = bvtest::readFile(files[0]);
    // The size lies in bytes 16 to 23 of a PNG, so 24 bytes must be there before they are read.
    ASSERT_GT(png.size(), 24u);
    // Reads four bytes, highest first. A width of 400 is stored as 0, 0, 1, 144, and 1 * 256 + 144
    // gives 400. The cast to uint8_t matters where char is signed, since 144 would otherwise be
    // read as -112.
    auto number = [&](std::size_t at) {
        return (unsigned(std::uint8_t(png[at])) << 24) | (unsigned(std::uint8_t(png[at + 1])) << 16) |
               (unsigned(std::uint8_t(png[at + 2])) << 8) | unsigned(std::uint8_t(png[at + 3]));
    };
    EXPECT_EQ(number(16), 400u);
    EXPECT_EQ(number(20), 250u);
    // The sound may follow after the file has appeared, so it is awaited too: one "Glass" for each
    // saved picture.
    ASSERT_TRUE(ns::RunLoop::main().runUntil(
        [&] {
            std::size_t glass = 0;
            for (const auto& r : ns::recordedSounds()) glass += r.kind == ns::SoundRequest::Kind::named && r.name == "Glass";
            return glass == 2;
        },
        10));
}

// The desktop folder is the user's XDG one; when it does not exist, one error says so
// and nothing claims the picture was saved.
TEST_F(SaversBrainKeysTest, sWithoutADesktopFolderLogsOneErrorAndNoSavedLine) {
    const std::string kept = std::getenv("XDG_DESKTOP_DIR") ? std::getenv("XDG_DESKTOP_DIR") : "";
    bvtest::TempDir home;
    // Only the path is formed and the folder is not created, which is the condition under test.
    const auto missing = home.path() / "Schreibtisch";
    ::setenv("XDG_DESKTOP_DIR", missing.c_str(), 1);
    start("Speckle");
    auto d = displays({main});
    oslog::Capture log;
    d[0].window->sendEvent(key("s"));
    // The beep comes after the line, on the thread that writes the picture.
    const bool ended =
        ns::RunLoop::main().runUntil([&] { return log.contains("Error writing screenshot") && beeps() > 0; }, 30);
    ::setenv("XDG_DESKTOP_DIR", kept.c_str(), 1);
    // Checked only after the variable has been put back, since a failed ASSERT leaves the test at
    // once.
    ASSERT_TRUE(ended);
    std::size_t errors = 0;
    for (const auto& r : log.records()) {
        EXPECT_EQ(r.message.find("Screenshot saved"), std::string::npos) << r.message;
        errors += r.message.find("Error writing screenshot") != std::string::npos;
        if (r.message.find("Error writing screenshot") != std::string::npos) {
            // The message has to name the folder that is missing, so the user can tell where the
            // picture was meant to go.
            EXPECT_NE(r.message.find(missing.string()), std::string::npos) << r.message;
        }
    }
    EXPECT_EQ(errors, 1u);
    // The saver must not create the desktop folder on its own.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(beeps(), 1u);
}

// A picture the file system takes only in part (over the file-size limit here, a full
// disk alike) is reported with that cause, and no piece of it stays.
TEST_F(SaversBrainKeysTest, sThatCannotBeWrittenInFullNamesTheCause) {
    start("Speckle");
    auto d = displays({main});
    oslog::Capture log;
    {
        // The limit holds for this block only, and the wait is inside it because the picture is
        // written after the key event has returned.
        bvtest::FilesCannotGrow tooLarge;
        d[0].window->sendEvent(key("s"));
        ASSERT_TRUE(ns::RunLoop::main().runUntil(
            [&] { return log.contains("Error writing screenshot") && beeps() > 0; }, 30));
    }
    EXPECT_TRUE(log.contains(": File too large"));
    EXPECT_FALSE(log.contains("Input/output error"));
    EXPECT_FALSE(log.contains("Screenshot saved"));
    // The part that did fit must have been removed, or a damaged picture would stay on the
    // desktop.
    EXPECT_TRUE(screenshots().empty());
}

TEST_F(SaversBrainKeysTest, aTakenScreenshotNameGetsACounter) {
    bvtest::TempDir folder;
    EXPECT_EQ(SaversBrain::screenshotFile(folder.path(), "14-05-09").filename(), "BlinkvistaScreenshot-14-05-09.png");
    bvtest::writeFile(folder / "BlinkvistaScreenshot-14-05-09.png", "older");
    bvtest::writeFile(folder / "BlinkvistaScreenshot-14-05-09-2.png", "older");
    // The plain name and "-2" are both taken, so the search goes on to "-3". Counting starts at 2,
    // the plain name being the first.
    EXPECT_EQ(SaversBrain::screenshotFile(folder.path(), "14-05-09").filename(), "BlinkvistaScreenshot-14-05-09-3.png");
}

TEST_F(SaversBrainKeysTest, aBlankDisplayOrNoFullScreenDisplayGivesNoScreenshotButABeep) {
    start("Blank");
    auto d = displays({main});
    oslog::Capture log;
    d[0].window->sendEvent(key("s"));
    EXPECT_TRUE(log.contains("Screenshots of this content not supported: "));
    EXPECT_EQ(beeps(), 1u);
    EXPECT_TRUE(screenshots().empty());

    // A second brain in the same test. The recorded sounds are not cleared in between, which is
    // why the next count is 2.
    start("Speckle");
    // The only display is a preview, so there is no full-screen display to take a picture of,
    // although the mode itself could give one.
    auto small = displays({preview});
    small[0].window->sendEvent(key("s"));
    EXPECT_EQ(beeps(), 2u);
    EXPECT_TRUE(screenshots().empty());
}

TEST_F(SaversBrainKeysTest, otherKeysAndLongTextsGoToTheHost) {
    start("Blank");
    auto d = displays({main});
    oslog::Capture log;
    d[0].window->sendEvent(key("q"));
    d[0].window->sendEvent(key("ab"));
    // An event without characters must be passed on like any other: the log calls it "nil", and
    // the handler set in displays() notes it as an empty string.
    d[0].window->sendEvent(ns::Event::keyEvent(ns::EventType::keyDown, std::nullopt));
    EXPECT_TRUE(log.contains("Unsupported key \"ab\""));
    EXPECT_TRUE(log.contains("Unsupported key \"nil\""));
    EXPECT_EQ(unhandled_, (std::vector<std::string>{"q", "ab", ""}));
    d[0].window->sendEvent(key("x"));
    EXPECT_EQ(unhandled_.back(), "x");
}

}  // namespace
}  // namespace saver
