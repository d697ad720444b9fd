// Which mode each display shows: the display modes, Random and its pool, the fallback for
// unknown codes, the wrapper's canvas life (small windows, leaving a window, flags that
// survive a new canvas, the update-check switch) and the mode-change timer.
#include "ZarpySaver/saverOnlyClasses/SaversBrain.h"

#include "tests/ZarpySaver/saverOnlyClasses/BrainTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "ZarpySaver/classes/BlinkvistaPrincipalClass.h"
#include "ZarpySaver/classes/MetalCanvasView.h"
#include "ZarpySaver/classes/SaverWrapperView.h"
#include "ZarpySaver/classes/savers/blank/BlankView_ScreenSaverDescription.h"

#include "QuillmarkAll/foundation/UserDefaults+Quillmark.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include "foundation/Clock.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "foundation/ScreenSaverDefaults.h"
#include "metal/mtk/View.h"
#include "screensaver/HostOptions.h"
#include "screensaver/HostedDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

namespace saver {
namespace {

using Mode = SaverSettings::MultipleDisplayMode;

// The second frame begins at x 400, where the first ends, so the two lie side by side. The third
// is 148 points wide, below the 350 at which a wrapper stops counting as a small window.
const cg::Rect main{0, 0, 400, 250}, second{400, 0, 480, 300}, preview{0, 0, 148, 92};

// Each test starts from an emptied store and a brain built on it. A test that changes settings
// through store() gets a new brain, so it has to make its displays afterwards: views made earlier
// belong to the brain that was replaced.
class SaversBrainDisplaysTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        savertest::clearSaverStore();
        assets_ = savertest::smallEmojiAssets(dir_);
        auto s = ss::ScreenSaverDefaults(SaverSettingsModuleName);
        // The build number is written and synchronized before the first brain is built, so that
        // brain already finds it in the store.
        qm::qmSetInt(s, 60, "buildNumber");
        s.synchronize();
        brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{assets_});
    }
    void TearDown() override { savertest::clearSaverStore(); }

    // Display mode, selection and interval go through the present brain's settings object, while
    // the code is written straight to the defaults. The last step replaces the brain. A selection
    // or interval left out is passed on as nullopt, so it also overwrites what an earlier call in
    // the same test stored.
    void store(const std::string& code, Mode mode, std::optional<std::vector<std::string>> selected = std::nullopt,
               std::optional<Int> interval = std::nullopt) {
        brain_->saverSettings->setMultipleDisplayMode(mode);
        brain_->saverSettings->setSelectedCodesForRandomSaver(std::move(selected));
        brain_->saverSettings->setEffectChangeInterval(interval);
        auto s = ss::ScreenSaverDefaults(SaverSettingsModuleName);
        qm::qmSetString(s, code, "repertoryCode");
        s.synchronize();
        // A later process reads the stored code; the settings object reads it once.
        brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{assets_});
    }

    bvtest::TempDir dir_;
    std::filesystem::path assets_;
    std::shared_ptr<SaversBrain> brain_;
};

// Only the first display gets the stored mode; the preview is blanked as well, because its place
// in the list counts here and not its size.
TEST_F(SaversBrainDisplaysTest, onlyMainShowsBlankBesideTheFirstDisplay) {
    store("Speckle", Mode::onlyMain);
    auto displays = savertest::makeDisplays(brain_, {main, second, preview});
    EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"Speckle", "Blank", "Blank"}));
    // The first codes came from the views entering their windows. This call assigns codes to all
    // displays again by the other path, which has to reach the same result.
    brain_->publishAllNewCanvasViews();
    EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"Speckle", "Blank", "Blank"}));
}

// The brain finds a display's number by looking the view up in its list. This covers a lookup that
// finds nothing: the view must then show the mode instead of staying blank.
TEST_F(SaversBrainDisplaysTest, aViewMissingFromTheListCountsAsTheFirstDisplay) {
    store("Speckle", Mode::onlyMain);
    auto displays = savertest::makeDisplays(brain_, {main});
    auto late = SaverWrapperView::make({0, 0, 480, 300}, false, brain_);
    // Making a wrapper adds it to the brain's list, so entry 0 is the view on the main frame and
    // entry 1 is the late one. It has to go before the window gets the view, because entering the
    // window is what installs the canvas.
    brain_->_saverWrapperViewsArray.erase(brain_->_saverWrapperViewsArray.begin() + 1);
    auto window = ns::Window::make(second, 1, 1);
    window->setContentView(late);
    ASSERT_NE(late->canvasView(), nullptr);
    // Counted as the second display it would show "Blank" under onlyMain, so "Speckle" proves that
    // it was taken for the first.
    EXPECT_EQ(late->canvasView()->saverCode, "Speckle");
}

TEST_F(SaversBrainDisplaysTest, allMonitorsSameSharesTheFirstDrawnCode) {
    // A fixed seed makes the draws the same on each run, so a failure can be repeated.
    qm::ScopedRandomSource seeded(21);
    store("Random", Mode::allMonitorsSame, std::vector<std::string>{"Speckle", "Blank"});
    // With two modes in the pool a single equal pair could be luck, so the comparison is made over
    // four rounds, and in each one both after the views enter their windows and after a
    // publication.
    for (int round = 0; round < 4; ++round) {
        // The brain remembers the code drawn for the first display and hands it to the next one.
        // Without this reset the later rounds would reuse the code of the first round and draw
        // nothing new.
        brain_->_initialRepertoryCode_for_allMonitorsSame.reset();
        auto displays = savertest::makeDisplays(brain_, {main, second});
        const auto codes = savertest::canvasCodes(displays);
        EXPECT_EQ(codes[0], codes[1]);
        EXPECT_EQ(brain_->_initialRepertoryCode_for_allMonitorsSame, codes[0]);
        brain_->publishAllNewCanvasViews();
        const auto after = savertest::canvasCodes(displays);
        EXPECT_EQ(after[0], after[1]);
    }
}

// Two separate draws from a pool of two can well agree, so one publication proves nothing. Up to
// twelve are tried and the loop ends at the first pair that differs; a code shared between the
// displays would never differ.
TEST_F(SaversBrainDisplaysTest, allMonitorsDifferentDrawsForEachDisplay) {
    qm::ScopedRandomSource seeded(4);
    store("Random", Mode::allMonitorsDifferent, std::vector<std::string>{"Speckle", "Blank"});
    auto displays = savertest::makeDisplays(brain_, {main, second});
    bool differed = false;
    for (int i = 0; i < 12 && !differed; ++i) {
        brain_->publishAllNewCanvasViews();
        const auto codes = savertest::canvasCodes(displays);
        differed = codes[0] != codes[1];
    }
    EXPECT_TRUE(differed);
}

TEST_F(SaversBrainDisplaysTest, anUnknownCodeInstallsSpeckleWithAnErrorLine) {
    store("NoSuchMode", Mode::allMonitorsDifferent);
    // The capture has to exist before the displays are made, because the canvas is installed, and
    // the error line written, while the view enters its window.
    oslog::Capture log;
    auto displays = savertest::makeDisplays(brain_, {main});
    // The canvas carries the code of the fallback and not the one that was asked for; the unknown
    // code is seen only in the log line.
    EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"Speckle"}));
    EXPECT_TRUE(log.contains("Cannot get screen saver description for \"NoSuchMode\". Using Fallback \"Speckle\"."));
}

TEST_F(SaversBrainDisplaysTest, anEmptyRandomSelectionDrawsFromEveryMode) {
    // This is a selection that is present but has no entries, unlike the nullopt that store()
    // passes by default. The pool must then be the full list, since there would be nothing to draw
    // from.
    store("Random", Mode::onlyMain, std::vector<std::string>{});
    EXPECT_EQ(brain_->randomPool(), brain_->repertory.codes_forAdvancingAndDefaultRandomAll());
    oslog::Capture log;
    auto displays = savertest::makeDisplays(brain_, {main});
    const auto pool = brain_->randomPool();
    // No seed is set here, so the drawn code is not known in advance and only its membership in
    // the pool is checked.
    EXPECT_NE(std::find(pool.begin(), pool.end(), savertest::canvasCodes(displays)[0]), pool.end());
    // A drawn code without a description would be replaced by "Speckle" and could still pass the
    // membership check, so the absence of the fallback line is checked too.
    EXPECT_FALSE(log.contains("Cannot get screen saver description"));
}

TEST_F(SaversBrainDisplaysTest, theHostsRequestedModeStandsInForTheStoredOne) {
    store("Blank", Mode::onlyMain);
    // The request applies to the process and not to one brain. It is made after store() and before
    // the displays, since the code is chosen when a view enters its window.
    ss::setRequestedModeCode(std::string("Speckle"));
    auto displays = savertest::makeDisplays(brain_, {main});
    EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"Speckle"}));
    // The request replaces the mode on show only; the user's stored choice must come through
    // unchanged.
    EXPECT_EQ(brain_->saverSettings->repertoryCode(), "Blank");
    // Taken back so that the tests that follow in this process get their stored modes again. The
    // checks above are EXPECTs, so a failed one still lets this line run.
    ss::setRequestedModeCode(std::nullopt);
}

// The limit is exclusive: 349.9 is small and 350 is not. Each wrapper is given the host flag that
// says the opposite of its width, so a result taken from the flag would fail both checks.
TEST_F(SaversBrainDisplaysTest, narrowFramesMakePreviewCanvasesWhateverTheHostsFlag) {
    store("Speckle", Mode::allMonitorsDifferent);
    auto narrow = SaverWrapperView::make({0, 0, 349.9, 200}, false, brain_);
    auto wide = SaverWrapperView::make({0, 0, 350, 200}, true, brain_);
    EXPECT_TRUE(narrow->isSmallWindow());
    EXPECT_FALSE(wide->isSmallWindow());
    auto w1 = ns::Window::make({0, 0, 349.9, 200});
    auto w2 = ns::Window::make({0, 0, 350, 200});
    // Entering the window creates the canvas, and its type follows from isSmallWindow() and not
    // from the flag given to make().
    w1->setContentView(narrow);
    w2->setContentView(wide);
    EXPECT_EQ(narrow->canvasView()->canvasViewType, CanvasViewType::screenSaverPreview);
    EXPECT_EQ(wide->canvasView()->canvasViewType, CanvasViewType::screenSaverRegular);
}

TEST_F(SaversBrainDisplaysTest, leavingAWindowRemovesTheCanvasButKeepsIt) {
    store("Speckle", Mode::onlyMain);
    // The last argument is the backing scale: a view of 400 by 250 points at scale 2 must have a
    // drawable of 800 by 500 pixels.
    auto displays = savertest::makeDisplays(brain_, {main}, 2);
    auto canvas = displays[0].view->canvasView();
    ASSERT_NE(canvas, nullptr);
    auto mtk = std::dynamic_pointer_cast<mtk::View>(displays[0].view->subviews().at(0));
    ASSERT_NE(mtk, nullptr);
    EXPECT_EQ(mtk->drawableSize(), (cg::Size{800, 500}));
    displays[0].window->close();
    EXPECT_TRUE(displays[0].view->subviews().empty());
    // Only the subview is taken out. The wrapper still hands out the old canvas, so callers do not
    // suddenly find null after a window has closed.
    EXPECT_EQ(displays[0].view->canvasView(), canvas);
    auto again = ns::Window::make(main);
    again->setContentView(displays[0].view);
    // A new window gets a fresh canvas and not the kept one, and the single subview shows that the
    // old one was not put back beside it.
    EXPECT_NE(displays[0].view->canvasView(), canvas);
    EXPECT_EQ(displays[0].view->subviews().size(), 1u);
}

TEST_F(SaversBrainDisplaysTest, infoFlagsSurviveANewCanvasAndTheUpdateCheckIsReadEachTime) {
    store("Speckle", Mode::onlyMain);
    auto displays = savertest::makeDisplays(brain_, {main});
    auto first = displays[0].view->canvasView();
    // The store was cleared and holds no "updateCheck" value here, so this is the default:
    // enabled.
    EXPECT_TRUE(first->flag_isUpdateCheckEnabled());
    // The flag is set on the canvas alone and is not stored, so the next canvas can get it only
    // from the one it replaces.
    first->setFlag_drawRenderingData(true);
    auto s = ss::ScreenSaverDefaults(SaverSettingsModuleName);
    // Written through a separate defaults object while the same brain goes on living. The next
    // canvas must see the change without a restart.
    qm::qmSetBool(s, false, "updateCheck");
    s.synchronize();
    brain_->publishAllNewCanvasViews();
    auto next = displays[0].view->canvasView();
    ASSERT_NE(next, first);
    EXPECT_TRUE(next->flag_drawRenderingData());
    // A flag that was off stays off, so the flags are carried over with their values and not
    // switched on together.
    EXPECT_FALSE(next->flag_drawVersionInfo());
    EXPECT_FALSE(next->flag_isUpdateCheckEnabled());
    EXPECT_TRUE(next->isRunning());
    // The replaced canvas must be stopped, or it would go on running unseen behind the new one.
    EXPECT_FALSE(first->isRunning());
}

TEST_F(SaversBrainDisplaysTest, tracesWindowMovesOnlyWhenVerbose) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        store("Blank", Mode::onlyMain);
        auto s = ss::ScreenSaverDefaults(SaverSettingsModuleName);
        // store() does not touch this key, so each round writes its own value, and it does so
        // before the views are made.
        qm::qmSetBool(s, verbose, "blinkvistaenv_verbose");
        s.synchronize();
        oslog::Capture log;
        auto displays = savertest::makeDisplays(brain_, {main});
        EXPECT_EQ(displays[0].view->flag_sslog_enabled(), verbose);
        EXPECT_EQ(log.contains("viewWillMoveTW"), verbose);
        // This line and those below are expected in both rounds: only the trace of window moves
        // depends on the switch.
        EXPECT_TRUE(log.contains("init"));
        EXPECT_TRUE(log.contains("preview=false, smallWindowRecognized=false"));
        EXPECT_TRUE(log.contains("setupNextCanvas"));
        EXPECT_TRUE(log.contains("Next up saver \"Blank\""));
        EXPECT_TRUE(log.contains("🌈🌈"));
    }
}

TEST_F(SaversBrainDisplaysTest, theChangeTimerRunsOnlyForRandomWithAStoredInterval) {
    struct Case {
        std::string code;
        std::optional<Int> interval;
        // Empty when no timer may be armed for the case.
        std::optional<double> seconds;
    };
    // A stored interval the pop-up does not offer is read as ten minutes: 1 to 59 ticks
    // once gave a timer of no seconds that rebuilt the canvases without pause.
    const Case cases[] = {{"Random", 36000, 600},        {"Random", 3600, 60},
                          {"Random", 1, 600},            {"Random", 59, 600},
                          {"Random", 0, std::nullopt},   {"Random", std::nullopt, std::nullopt},
                          {"Speckle", 36000, std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code + " " + (c.interval ? std::to_string(*c.interval) : "none"));
        store(c.code, Mode::onlyMain, std::vector<std::string>{"Blank"}, c.interval);
        brain_->ensureChangeEffectTimer();
        if (!c.seconds) {
            EXPECT_EQ(brain_->_changeEffectTimer, nullptr);
            continue;
        }
        ASSERT_NE(brain_->_changeEffectTimer, nullptr);
        EXPECT_EQ(brain_->_changeEffectTimer->timeInterval(), *c.seconds);
        // The timer fires once; going on depends on it being armed anew after each change.
        EXPECT_FALSE(brain_->_changeEffectTimer->repeats());
        // Stopped here so that it cannot fire during a later case, when another brain is in use.
        brain_->_changeEffectTimer->invalidate();
    }
    // Set in the running process, the timer still waits the shortest offered minute.
    for (Int ticks : {1, 59, 90}) {
        SCOPED_TRACE(ticks);
        store("Random", Mode::onlyMain, std::vector<std::string>{"Blank"}, 3600);
        // Set after store() has built the brain, the value does not pass through the reading of
        // stored values that turns it into ten minutes. A plain conversion of 90 ticks would give
        // 1.5 s, and the timer has to raise that to 60.
        brain_->saverSettings->setEffectChangeInterval(ticks);
        brain_->ensureChangeEffectTimer();
        ASSERT_NE(brain_->_changeEffectTimer, nullptr);
        EXPECT_EQ(brain_->_changeEffectTimer->timeInterval(), 60);
        brain_->_changeEffectTimer->invalidate();
    }
}

TEST_F(SaversBrainDisplaysTest, theChangeTimerInstallsNewCanvasesAndArmsAgain) {
    store("Random", Mode::onlyMain, std::vector<std::string>{"Blank"}, 3600);
    // The manual clock must be in place before the timer is armed, so that the timer's minute is
    // counted on it and the test does not wait.
    dispatch::ManualClock clock;
    auto displays = savertest::makeDisplays(brain_, {main});
    auto first = displays[0].view->canvasView();
    brain_->ensureChangeEffectTimer();
    auto timer = brain_->_changeEffectTimer;
    ASSERT_NE(timer, nullptr);
    // The interval is 3600 ticks, so 60 s. At 59.9 s nothing may change; the next step brings the
    // clock to 60.1 s, just past the due time.
    clock.advance(59.9);
    EXPECT_EQ(displays[0].view->canvasView(), first);
    clock.advance(0.2);
    // The pool holds only "Blank", so the code is the same before and after. Comparing the canvas
    // objects is what shows that a new one was installed.
    EXPECT_NE(displays[0].view->canvasView(), first);
    ASSERT_NE(brain_->_changeEffectTimer, nullptr);
    // A fired one-shot timer cannot run again, so the change has to leave a different, valid one
    // behind.
    EXPECT_NE(brain_->_changeEffectTimer, timer);
    EXPECT_TRUE(brain_->_changeEffectTimer->isValid());
    brain_->_changeEffectTimer->invalidate();
}

// A brain with its change timer armed goes with its last owner, and a settings change
// afterwards reaches only the brains that are left.
TEST_F(SaversBrainDisplaysTest, anArmedChangeTimerDoesNotKeepItsBrain) {
    store("Random", Mode::onlyMain, std::vector<std::string>{"Blank"}, 3600);
    brain_->ensureChangeEffectTimer();
    ASSERT_NE(brain_->_changeEffectTimer, nullptr);
    const std::weak_ptr<SaversBrain> gone = brain_;
    // The new brain is built first and the assignment then releases the old one, whose timer is
    // still armed. If that timer held a strong reference, the old brain would live on.
    brain_ = std::make_shared<SaversBrain>(SaversBrain::Places{assets_});
    EXPECT_TRUE(gone.expired()) << "the timer keeps the brain";
    oslog::Capture log;
    brain_->saverSettings->setAndNotify("Random");
    std::size_t changes = 0;
    // Each comparison adds 0 or 1. An old brain that still listened would log the line as well,
    // and the count would be 2.
    for (const auto& r : log.records()) changes += r.message == "settingsDidChange";
    EXPECT_EQ(changes, 1u);
    // The change to "Random" can arm a timer in the new brain, as an interval is stored; it must
    // not outlast the test.
    if (brain_->_changeEffectTimer) brain_->_changeEffectTimer->invalidate();
}

TEST_F(SaversBrainDisplaysTest, theSettingsNotificationInstallsNewCanvasesEverywhere) {
    store("Speckle", Mode::onlyMain);
    auto displays = savertest::makeDisplays(brain_, {main, second});
    auto before = displays[0].view->canvasView();
    oslog::Capture log;
    brain_->saverSettings->setAndNotify("Blank");
    EXPECT_TRUE(log.contains("settingsDidChange"));
    EXPECT_TRUE(log.contains("publishAllNewCanvasViews: onlyMain"));
    EXPECT_TRUE(log.contains("display 1 gets: \"Blank\""));
    EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"Blank", "Blank"}));
    // The second display was blank already under onlyMain, so the first one is where a new canvas
    // can be told from the old.
    EXPECT_NE(displays[0].view->canvasView(), before);
}

TEST_F(SaversBrainDisplaysTest, goneViewsLeaveTheListAtTheNextWalk) {
    store("Blank", Mode::onlyMain);
    auto displays = savertest::makeDisplays(brain_, {main, second});
    // The brain's list does not own the views: the entries in displays and their windows keep them
    // alive.
    EXPECT_EQ(brain_->liveWrapperViews().size(), 2u);
    displays[0].window->close();
    // Erasing the entry drops the last owner, but this alone does not shorten the brain's list.
    displays.erase(displays.begin());
    EXPECT_EQ(brain_->liveWrapperViews().size(), 1u);
    // Checked after liveWrapperViews() because that walk is what removes the dead entry from the
    // array.
    EXPECT_EQ(brain_->_saverWrapperViewsArray.size(), 1u);
}

// A mode whose canvas asks for another installation while it is being built, as a
// publication arriving in the middle of one would.
class ReentrantMode : public ScreenSaverDescription {
public:
    // The pointer is borrowed and read at each viewFactory call. This lets the test register the
    // mode first and fill in the view later; what it points to must outlive the last installation
    // of this mode.
    explicit ReentrantMode(std::weak_ptr<SaverWrapperView>* target) : ScreenSaverDescription("Reentrant"), target_(target) {}
    std::vector<SettingsLine> settingsLines(const emojis::EmojiManagers&) const override { return {}; }
    std::shared_ptr<CanvasView> viewFactory(const CanvasViewDescription& d, const emojis::EmojiManagers& m,
                                            const SaverSettingsLinesData& l, bool r) const override {
        // Runs inside the outer installation, which still holds the permit, so this request must
        // be turned away. With an empty target there is no inner request.
        if (auto view = target_->lock()) view->semaphored_setupNextCanvasView(1, "Speckle");
        // The canvas comes from the blank mode's factory, so it reports the code "Blank" although
        // "Reentrant" was installed.
        return blank_.viewFactory(d, m, l, r);
    }

private:
    std::weak_ptr<SaverWrapperView>* target_;
    BlankView_ScreenSaverDescription blank_;
};

TEST_F(SaversBrainDisplaysTest, anInstallationDuringAnInstallationIsDropped) {
    store("Blank", Mode::onlyMain);
    std::weak_ptr<SaverWrapperView> target;
    brain_->repertory.registerDescription(std::make_shared<ReentrantMode>(&target));
    auto displays = savertest::makeDisplays(brain_, {main});
    // Set only now, since the view does not exist before the displays are made.
    target = displays[0].view;
    oslog::Capture log;
    displays[0].view->semaphored_setupNextCanvasView(1, "Reentrant");
    EXPECT_TRUE(log.contains("installCanvasView in progress -> not triggering again"));
    EXPECT_EQ(displays[0].view->canvasView()->saverCode, "Blank");
    // The inner request was dropped before its mode was even chosen, and it was not put off until
    // the outer one had ended.
    EXPECT_FALSE(log.contains("Next up saver \"Speckle\""));
    // The permit is back: the next installation goes through.
    target.reset();
    displays[0].view->semaphored_setupNextCanvasView(1, "Speckle");
    EXPECT_EQ(displays[0].view->canvasView()->saverCode, "Speckle");
}

TEST_F(SaversBrainDisplaysTest, theHostsCallsMustComeOnTheMainThread) {
    store("Blank", Mode::onlyMain);
    auto displays = savertest::makeDisplays(brain_, {main});
    auto view = displays[0].view;
    // EXPECT_DEATH runs the statement in a child process, so the abort ends only that child and
    // the view can be used again for the second check.
    EXPECT_DEATH(std::thread([&] { view->startAnimation(); }).join(), "startAnimation must come on the main thread");
    EXPECT_DEATH(std::thread([&] { view->stopAnimation(); }).join(), "stopAnimation must come on the main thread");
}

TEST_F(SaversBrainDisplaysTest, theHostSeesABlankDisplayInItsBackgroundAndAMetalOneAsPresented) {
    store("Speckle", Mode::onlyMain);
    auto displays = savertest::makeDisplays(brain_, {main, second}, 2);
    auto blank = BlinkvistaPrincipalClass::hostFrameCapture(*displays[1].window);
    // A blank display has no drawn frame to fetch, so the host gets a picture of the background:
    // 480 by 300 points at scale 2 is 960 by 600 pixels, opaque black from the first corner to the
    // last.
    ASSERT_NE(blank, nullptr);
    EXPECT_EQ(blank->width(), 960);
    EXPECT_EQ(blank->height(), 600);
    EXPECT_EQ(blank->pixel(0, 0), (cg::PixelRGBA{0, 0, 0, 255}));
    EXPECT_EQ(blank->pixel(959, 599), (cg::PixelRGBA{0, 0, 0, 255}));
    // The Metal display has presented nothing yet, so there is no capture. After one explicit
    // draw() it has one, 400 points times 2 or 800 pixels wide.
    EXPECT_EQ(BlinkvistaPrincipalClass::hostFrameCapture(*displays[0].window), nullptr);
    auto canvas = std::dynamic_pointer_cast<MetalCanvasView>(displays[0].view->canvasView());
    ASSERT_NE(canvas, nullptr);
    canvas->mtkView->draw();
    auto shown = BlinkvistaPrincipalClass::hostFrameCapture(*displays[0].window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), 800);
}

// Under a daemon each display is a process of its own: the host says which display it
// serves, "Main display only" blanks all but display 0, and under "All displays the same"
// the main display's process shares its mode through the runtime folder while the
// others take it and follow it.
TEST_F(SaversBrainDisplaysTest, aDaemonsDisplaysInProcessesOfTheirOwnShareTheMainDisplaysMode) {
    bvtest::TempDir runtime;
    // An unset variable is kept as an empty string, which the restoring code below turns back into
    // an unset one.
    const std::string kept = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
    ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    // Works as a destructor so that a failed ASSERT, which returns at once, also resets the hosted
    // display and the variable. It is declared after the temporary folder and so runs before that
    // folder is removed.
    struct Restore {
        std::string runtime;
        ~Restore() {
            ss::setHostedDisplay(std::nullopt);
            if (runtime.empty()) ::unsetenv("XDG_RUNTIME_DIR");
            else ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        }
    } restore{kept};
    // Built from the same folder and the same ":77" that the hosted displays below use, so the
    // test and the brain meet at one file.
    const auto file = SharedModeFile::fileFor(runtime.path() / "blinkvista", ":77");

    // Set before store(), because store() builds the brain that is to serve this display.
    ss::setHostedDisplay(ss::HostedDisplay{1, ":77"});
    store("Speckle", Mode::onlyMain);
    {
        auto displays = savertest::makeDisplays(brain_, {second});
        EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"Blank"}));
        // The brain's list holds a single view at position 0, so the 1 can only come from the
        // host's statement.
        EXPECT_EQ(brain_->displayIndexOf(*displays[0].view), 1u);
    }

    // The main display's process (this one stands in for it) has shared a mode.
    SharedModeFile mainProcess(file);
    ASSERT_TRUE(mainProcess.publish("DuckDrops"));
    store("Random", Mode::allMonitorsSame, std::vector<std::string>{"Speckle"});
    {
        auto displays = savertest::makeDisplays(brain_, {second});
        // The pool offers only "Speckle", so "DuckDrops" can have come only from the shared file.
        EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"DuckDrops"}));
        ASSERT_TRUE(mainProcess.publish("GooseVerySimple"));
        // The follower learns of the new mode while the run loop turns, so the test has to run the
        // loop until the code changes or the limit is reached.
        EXPECT_TRUE(ns::RunLoop::main().runUntil(
            [&] { return savertest::canvasCodes(displays) == std::vector<std::string>{"GooseVerySimple"}; }, 10));
        // "r" here shows what the main display shows, not a draw of its own.
        brain_->publishAllNewCanvasViews();
        EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"GooseVerySimple"}));
    }
    mainProcess.withdraw();

    // This process serves the main display: what it draws is shared.
    ss::setHostedDisplay(ss::HostedDisplay{0, ":77"});
    store("Random", Mode::allMonitorsSame, std::vector<std::string>{"Speckle"});
    {
        auto displays = savertest::makeDisplays(brain_, {main});
        EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"Speckle"}));
        // A separate object reads the file, so the mode is known to be on disk and not just
        // remembered by the brain.
        EXPECT_EQ(SharedModeFile(file).read(), "Speckle");
    }

    // In a process of its own (no daemon) nothing is shared.
    ss::setHostedDisplay(std::nullopt);
    std::error_code ignored;
    // Removes what the part before may have left, or the last check would find an old file. The
    // error is ignored because the file may be gone already.
    std::filesystem::remove(file, ignored);
    store("Random", Mode::allMonitorsSame, std::vector<std::string>{"Speckle"});
    auto displays = savertest::makeDisplays(brain_, {main, second});
    // Without a hosted display both views belong to this one brain, which shares the mode between
    // them in memory.
    EXPECT_EQ(savertest::canvasCodes(displays), (std::vector<std::string>{"Speckle", "Speckle"}));
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace saver
