// The shortcut recorder in a GTK window on the private X server: keys sent through the
// window's local monitors (and a few pressed through XTest), clicks and pointer motion
// as a user makes them, key status, texts and the four looks.
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutView.h"

#include "GtkTesting.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "appkit/Application.h"
#include "appkit/HotKeys.h"
#include "appkit/LayoutConstraint.h"
#include "appkit/Sound.h"
#include "appkit/TextField.h"
#include "appkit/Window.h"
#include "coregraphics/Context.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "foundation/Dispatch.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace F = ns::ModifierFlags;
using qmmac::Shortcut;
using qmmac::ShortcutView;
using Style = ShortcutView::Style;

constexpr std::int64_t keyA = 0, keyS = 1, keyQ = 12, keyTab = 48, keyDelete = 51, keyEscape = 53, keyShift = 56,
                       keyF5 = 96;

// Writes each callback down as a line of text, in order, so that a test compares the whole history
// at once. A missing shortcut is written as "nil".
class RecordingDelegate : public qmmac::ShortcutViewDelegate {
public:
    void shortcutView(ShortcutView&, const Shortcut& didRecord, const std::optional<Shortcut>& replacing) override {
        calls.push_back("record " + didRecord.rawString() + " replacing " + (replacing ? replacing->rawString() : "nil"));
    }
    void shortcutView(ShortcutView&, const std::optional<Shortcut>& didDelete) override {
        calls.push_back("delete " + (didDelete ? didDelete->rawString() : "nil"));
    }
    std::vector<std::string> calls;
};

// The titles the view's cell is given while it draws once.
std::vector<std::string> drawnTitles(ShortcutView& view) {
    // Cutting the size down to whole numbers and adding one makes the bitmap large enough for a
    // view of fractional size.
    auto context = cg::Context::makeBitmap(int(view.bounds().size.width) + 1, int(view.bounds().size.height) + 1);
    // The view draws into the current context, so this one must stay current until the drawing is
    // done.
    ns::CurrentContextScope scope(ns::GraphicsContext::make(context));
    std::vector<std::string> titles;
    // drawInRect sets the title just before the cell draws; the last one stays.
    view.draw(view.bounds());
    titles.push_back(view.cell().title);
    return titles;
}

// Sets up a window, a delegate that keeps its calls, and a list of keys that nobody consumed.
// Views are added by the tests themselves through addView, and keys are sent straight to the
// window unless a test needs real presses.
class ShortcutViewTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (gtkMissing()) return;
        ns::carbon::setSymbolicHotKeys({});
        // The recorded sounds outlive a test, and the beep counts below need an empty list.
        ns::clearRecordedSounds();
        window_ = ns::Window::make({0, 0, 420, 300}, ns::WindowStyleMask::titled | ns::WindowStyleMask::closable);
        ASSERT_NE(window_, nullptr);
        // A key lands here when no monitor consumed it and no view handled it, which is how the
        // tests tell a key that was passed on from one that was swallowed.
        window_->unhandledKeyHandler = [this](const ns::Event& e) { passedOn_.push_back(e.keyCode()); };
        delegate_ = std::make_shared<RecordingDelegate>();
        alerts_.clear();
    }
    void TearDown() override {
        ns::carbon::setSymbolicHotKeys({});
        // The view now recording is known to the whole class, so a test that failed halfway must
        // not leave its recorder and monitor to the next one.
        if (auto v = ShortcutView::currentlyRecording()) v->stopRecording();
        if (window_) window_->close();
    }

    // Pins the left edge at x and the top at 20 + 60 * row, so row 1 starts at 80. Only the width
    // is constrained here; the height comes from the style. The click and pixel positions in the
    // tests are worked out from these numbers.
    std::shared_ptr<ShortcutView> addView(std::optional<Shortcut> shortcut, int row, Style style = Style::texturedRounded,
                                          double x = 20, double width = 200) {
        auto view = ShortcutView::make(shortcut);
        view->setStyle(style);
        view->setDelegate(delegate_);
        auto content = window_->contentView();
        content->addSubview(view);
        qm::qmbAttach(content, view, ns::LayoutAttribute::left, x);
        qm::qmbAttach(content, view, ns::LayoutAttribute::top, 20 + 60 * row);
        qm::qmbConstrainWidth(view, width);
        // The frame is valid only after layout, and several tests read it straight away.
        content->layoutSubtreeIfNeeded();
        return view;
    }

    // The characters are left empty, so the key code and the flags alone decide what the recorder
    // does. The call returns after the window has dispatched the event, so results can be checked
    // at once.
    void send(ns::EventType type, std::int64_t keyCode, unsigned flags) {
        window_->sendEvent(ns::Event::keyEvent(type, std::string(), std::string(), flags,
                                               static_cast<unsigned short>(keyCode)));
    }

    std::shared_ptr<ns::Window> window_;
    std::shared_ptr<RecordingDelegate> delegate_;
    std::vector<unsigned short> passedOn_;
    // Answers the next modal alert with Return, as a user would, after noting its texts
    // and icon; runs inside the alert's own modal loop.
    void answerNextAlert() {
        // Must be called before the key that raises the alert: that key's dispatch does not return
        // until the alert is closed, so the block has to be waiting in the main queue already. A
        // failed ASSERT leaves the block only, not the test.
        dispatch::Queue::main().async([this] {
            ASSERT_TRUE(gtktest::waitUntil([] { return ns::Application::shared().modalWindow() != nullptr; }));
            auto w = ns::Application::shared().modalWindow();
            // The snapshot and the key press need a window that is really on screen, not just one
            // that has been made modal.
            ASSERT_TRUE(gtktest::waitUntil([&] { return w->gtkWindow() && gtk_widget_get_mapped(w->gtkWindow()); }));
            gtktest::settle();
            // Walks the view tree with parents before children and subviews in order. The order of
            // alerts_ follows from that, and the test of the alert compares it exactly.
            std::function<void(const ns::View&)> visit = [&](const ns::View& v) {
                if (auto field = dynamic_cast<const ns::TextField*>(&v); field && !field->stringValue().empty())
                    alerts_.push_back(field->stringValue());
                if (GtkWidget* widget = v.gtkWidget(); widget && GTK_IS_IMAGE(widget))
                    if (const char* icon = gtk_image_get_icon_name(GTK_IMAGE(widget))) alerts_.push_back(icon);
                for (const auto& sub : v.subviews()) visit(*sub);
            };
            visit(*w->contentView());
            alertPng_ = gtktest::writeSnapshot(*w, "shortcut-view-conflict-alert");
            gtktest::pressKey(*w, "Return");
        });
    }

    std::vector<std::string> alerts_;
    std::filesystem::path alertPng_;
};

// A valid shortcut that differs from the ones the tests press, so that keeping the old one and
// recording a new one cannot be confused.
const Shortcut oldShortcut(keyS, F::control | F::option);

TEST_F(ShortcutViewTest, keysWhileRecordingAreRecordedRefusedOrPassedOn) {
    struct Case {
        const char* name;
        ns::EventType type;
        std::int64_t keyCode;
        unsigned flags;
        bool stillRecording;
        std::optional<Shortcut> assigned;
        std::size_t beeps;
        bool passedOn;
        std::vector<std::string> calls;
    };
    const std::string old = oldShortcut.rawString();
    // A letter with shift alone is refused with a beep and recording goes on. A valid combination
    // is recorded and ends it. Shift-Tab and command-Q end it too, but travel on to the window
    // with the shortcut unchanged. Delete without modifiers clears the shortcut, yet with shift it
    // is just another refused key. Escape ends recording silently, and a modifier by itself
    // neither beeps nor ends anything.
    const std::vector<Case> cases = {
        {"shift with a letter", ns::EventType::keyDown, keyA, F::shift, true, oldShortcut, 1, false, {}},
        {"option with a letter", ns::EventType::keyDown, keyA, F::option, false, Shortcut(keyA, F::option), 0, false,
         {"record " + Shortcut(keyA, F::option).rawString() + " replacing " + old}},
        {"F5 alone", ns::EventType::keyDown, keyF5, 0, false, Shortcut(keyF5, 0), 0, false,
         {"record " + Shortcut(keyF5, 0).rawString() + " replacing " + old}},
        {"caps lock and the numeric pad do not count", ns::EventType::keyDown, keyF5, F::capsLock | F::numericPad,
         false, Shortcut(keyF5, 0), 0, false, {"record " + Shortcut(keyF5, 0).rawString() + " replacing " + old}},
        {"shift-Tab", ns::EventType::keyDown, keyTab, F::shift, false, oldShortcut, 0, true, {}},
        {"command-Q", ns::EventType::keyDown, keyQ, F::command, false, oldShortcut, 0, true, {}},
        {"Delete alone", ns::EventType::keyDown, keyDelete, 0, false, std::nullopt, 0, false, {"delete " + old}},
        {"Delete with shift", ns::EventType::keyDown, keyDelete, F::shift, true, oldShortcut, 1, false, {}},
        {"Escape", ns::EventType::keyDown, keyEscape, 0, false, oldShortcut, 0, false, {}},
        {"shift pressed alone", ns::EventType::flagsChanged, keyShift, F::shift, true, oldShortcut, 0, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new view for each case keeps the result of one from becoming the old shortcut of the
        // next.
        auto view = addView(oldShortcut, 0);
        ns::clearRecordedSounds();
        delegate_->calls.clear();
        passedOn_.clear();
        view->startRecording();
        ASSERT_TRUE(view->recording());
        send(c.type, c.keyCode, c.flags);
        EXPECT_EQ(view->recording(), c.stillRecording);
        EXPECT_EQ(view->assignedShortcut(), c.assigned);
        EXPECT_EQ(ns::recordedSounds().size(), c.beeps);
        EXPECT_EQ(!passedOn_.empty(), c.passedOn);
        EXPECT_EQ(delegate_->calls, c.calls);
        // The event monitor lives exactly as long as the recording.
        EXPECT_EQ(view->eventMonitor() != nullptr, c.stillRecording);
        // Cases that go on recording are stopped by hand, so that the monitor count below must be
        // 0 in every case.
        if (c.stillRecording) view->stopRecording();
        EXPECT_EQ(ns::EventMonitors::count(), 0u);
        view->removeFromSuperview();
    }
}

TEST_F(ShortcutViewTest, aRefusedCombinationShowsOnlyTheHeldModifiersAndRecordingGoesOn) {
    auto view = addView(std::nullopt, 0);
    view->startRecording();
    send(ns::EventType::flagsChanged, keyShift, F::shift);
    EXPECT_EQ(view->currentlyPressedShortcut(), Shortcut(keyShift, F::shift));
    EXPECT_EQ(drawnTitles(*view).back(), "⇧");
    send(ns::EventType::keyDown, keyA, F::shift);
    // After the refusal the letter is gone: the pressed shortcut holds key code 55, a modifier
    // key's code, with the flags still held. The title therefore shows the shift glyph and no "A".
    EXPECT_EQ(view->currentlyPressedShortcut(), Shortcut(55, F::shift));
    EXPECT_EQ(drawnTitles(*view).back(), "⇧");
    // One request with default values stands for one plain beep.
    EXPECT_EQ(ns::recordedSounds(), std::vector<ns::SoundRequest>{ns::SoundRequest{}});
    EXPECT_TRUE(view->recording());
}

TEST_F(ShortcutViewTest, aCombinationTheSystemUsesKeepsTheOldShortcutAndShowsTheCriticalAlert) {
    // 0x800 is the Carbon bit for option, so this entry takes option-A, the combination sent
    // below.
    ns::PropertyValue::Dictionary entry{{"kHISymbolicHotKeyCode", ns::PropertyValue(std::int64_t(keyA))},
                                        {"kHISymbolicHotKeyModifiers", ns::PropertyValue(std::int64_t(0x800))},
                                        {"kHISymbolicHotKeyEnabled", ns::PropertyValue(true)}};
    ns::carbon::setSymbolicHotKeys({ns::PropertyValue(entry)});
    auto view = addView(oldShortcut, 0);
    window_->makeKeyAndOrderFront();
    view->startRecording();
    // Queued first, because the send below blocks in the alert's modal loop until the alert has
    // been answered.
    answerNextAlert();
    send(ns::EventType::keyDown, keyA, F::option);
    // The alert ran modally and was answered before the key's dispatch returned.
    EXPECT_FALSE(ns::Application::shared().modalWindow());
    // A conflict ends recording, unlike a combination refused for being invalid, and it shows an
    // alert instead of beeping. The delegate hears nothing because no shortcut changed.
    EXPECT_FALSE(view->recording());
    EXPECT_EQ(view->assignedShortcut(), oldShortcut);
    EXPECT_TRUE(delegate_->calls.empty());
    // The icon comes first because the walk through the alert's views meets it before the text.
    EXPECT_EQ(alerts_, (std::vector<std::string>{"dialog-error-symbolic",
                                                 "Shortcut \"⌥A\" already used in operating system."}));
    EXPECT_FALSE(alertPng_.empty());
    EXPECT_TRUE(ns::recordedSounds().empty());
}

TEST_F(ShortcutViewTest, realKeyPressesReachTheMonitor) {
    auto view = addView(std::nullopt, 0);
    window_->makeKeyAndOrderFront();
    gtktest::settle();
    view->startRecording();
    // Shift pressed and let go: two flag changes, the last without shift.
    gtktest::pressKey(*window_, "Shift_L");
    // The state after letting go keeps the key code of shift with no flags, which shows that the
    // release reached the monitor as well as the press.
    EXPECT_TRUE(gtktest::waitUntil([&] { return view->currentlyPressedShortcut() == Shortcut(keyShift, 0); }));
    EXPECT_TRUE(view->recording());
    // Control is held while "a" is pressed. The events come through the X server, so the end of
    // recording has to be waited for.
    gtktest::pressKey(*window_, "a", "Control_L");
    EXPECT_TRUE(gtktest::waitUntil([&] { return !view->recording(); }));
    EXPECT_EQ(view->assignedShortcut(), Shortcut(keyA, F::control));
}

// One recorder at a time: starting the second stops the first and removes its monitor, leaving a
// count of 1. Two monitors would both see the same key.
TEST_F(ShortcutViewTest, startingASecondViewEndsTheFirst) {
    auto first = addView(std::nullopt, 0);
    auto second = addView(std::nullopt, 1);
    first->startRecording();
    second->startRecording();
    EXPECT_FALSE(first->recording());
    EXPECT_EQ(first->eventMonitor(), nullptr);
    EXPECT_TRUE(second->recording());
    EXPECT_EQ(ShortcutView::currentlyRecording(), second);
    EXPECT_EQ(ns::EventMonitors::count(), 1u);
    // Keys now go to the second view only.
    send(ns::EventType::keyDown, keyF5, 0);
    EXPECT_EQ(second->assignedShortcut(), Shortcut(keyF5, 0));
    EXPECT_EQ(first->assignedShortcut(), std::nullopt);
}

TEST_F(ShortcutViewTest, leavingTheWindowEndsRecordingAndTheRecorderIsNotKeptAlive) {
    auto view = addView(std::nullopt, 0);
    view->startRecording();
    // Taking the view out of its window must end recording, or its monitor would go on catching
    // keys meant for others.
    view->removeFromSuperview();
    EXPECT_FALSE(view->recording());
    EXPECT_EQ(ns::EventMonitors::count(), 0u);
    EXPECT_EQ(ShortcutView::currentlyRecording(), nullptr);

    // A recorder dropped while it records goes away with its monitor.
    auto loose = ShortcutView::make(std::nullopt);
    // The weak pointer shows that neither the monitor nor the class's record of the current
    // recorder owns the view; a strong reference in either would keep it, and its monitor, alive
    // after the reset.
    std::weak_ptr<ShortcutView> weak = loose;
    loose->startRecording();
    EXPECT_EQ(ShortcutView::currentlyRecording(), loose);
    loose.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(ShortcutView::currentlyRecording(), nullptr);
    EXPECT_EQ(ns::EventMonitors::count(), 0u);
    send(ns::EventType::keyDown, keyF5, 0);
    // With no monitor left, F5 goes through to the window's handler for unhandled keys.
    EXPECT_EQ(passedOn_, std::vector<unsigned short>{static_cast<unsigned short>(keyF5)});
}

TEST_F(ShortcutViewTest, aWindowResigningKeyEndsRecording) {
    auto view = addView(std::nullopt, 0);
    window_->makeKeyAndOrderFront();
    gtktest::pressKey(*window_, "Shift_L");
    // The window must be key before recording starts, because it is the loss of that status that
    // ends the recording.
    ASSERT_TRUE(gtktest::waitUntil([&] { return window_->isKeyWindow(); }));
    view->startRecording();
    // Another window takes the keyboard.
    auto other = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
    ASSERT_NE(other, nullptr);
    other->makeKeyAndOrderFront();
    gtktest::pressKey(*other, "Shift_L");
    // The change of focus goes through the X server, so it arrives some time after the other
    // window is shown.
    EXPECT_TRUE(gtktest::waitUntil([&] { return !window_->isKeyWindow(); }));
    EXPECT_FALSE(view->recording());
    other->close();
}

// The same strip at the right edge has two meanings: when idle with a shortcut it deletes it, and
// while recording it cancels.
TEST_F(ShortcutViewTest, clicksStartAndCancelRecordingAndTheHintAreaRemovesTheShortcut) {
    auto view = addView(oldShortcut, 0);
    window_->makeKeyAndOrderFront();
    gtktest::settle();
    const cg::Rect f = view->frame();
    // The view's top is 20 from the top of the content in row 0, so this is its vertical middle.
    const int y = 20 + int(f.size.height / 2);
    // The hint strip at the right edge removes the shortcut.
    gtktest::clickAt(*window_, 20 + int(f.size.width) - 8, y);
    EXPECT_TRUE(gtktest::waitUntil([&] { return !view->assignedShortcut(); }));
    EXPECT_EQ(delegate_->calls, std::vector<std::string>{"delete " + oldShortcut.rawString()});
    // The click that deletes must not start a recording as well.
    EXPECT_FALSE(view->recording());
    // Without a shortcut any click starts recording; in the hint strip it then cancels.
    gtktest::clickAt(*window_, 20 + int(f.size.width) - 8, y);
    EXPECT_TRUE(gtktest::waitUntil([&] { return view->recording(); }));
    // x = 60 lies in the view but left of the strip, so it neither cancels nor restarts the
    // recording.
    gtktest::clickAt(*window_, 60, y);
    EXPECT_TRUE(view->recording());
    gtktest::clickAt(*window_, 20 + int(f.size.width) - 8, y);
    EXPECT_TRUE(gtktest::waitUntil([&] { return !view->recording(); }));
    // A disabled view ignores clicks.
    view->setEnabled(false);
    // A disabled view drops its hint area, so the pointer cannot raise the hint either.
    EXPECT_EQ(view->hintArea(), nullptr);
    gtktest::clickAt(*window_, 60, y);
    EXPECT_FALSE(view->recording());
}

TEST_F(ShortcutViewTest, thePointerOverTheHintAreaShowsTheHint) {
    auto view = addView(oldShortcut, 0);
    window_->makeKeyAndOrderFront();
    gtktest::settle();
    ASSERT_NE(view->hintArea(), nullptr);
    EXPECT_EQ(view->hintArea()->options(), 0x181u);
    const cg::Rect f = view->frame();
    const int y = 20 + int(f.size.height / 2);
    // Starting beside the strip makes the next move cross its edge, which is what produces an
    // enter event.
    gtktest::movePointerTo(*window_, 60, y);
    gtktest::movePointerTo(*window_, 20 + int(f.size.width) - 8, y);
    EXPECT_TRUE(gtktest::waitUntil([&] { return view->hinting(); }));
    EXPECT_EQ(drawnTitles(*view).back(), "Delete Shortcut");
    gtktest::movePointerTo(*window_, 60, y);
    EXPECT_TRUE(gtktest::waitUntil([&] { return !view->hinting(); }));
    gtktest::movePointerTo(*window_, 20 + int(f.size.width) - 8, y);
    EXPECT_TRUE(gtktest::waitUntil([&] { return view->hinting(); }));
    // This point is outside the view altogether; the earlier exit went back into the view's main
    // part, so both ways of leaving are covered.
    gtktest::movePointerTo(*window_, 410, 290);
    EXPECT_TRUE(gtktest::waitUntil([&] { return !view->hinting(); }));
}

// The title depends on three things: whether the view is recording, whether the pointer is over
// the hint area, and whether a shortcut is assigned. Enter and exit events are handed to the view
// directly, so no real pointer is needed.
TEST_F(ShortcutViewTest, theTextsFollowTheState) {
    auto view = addView(std::nullopt, 0);
    EXPECT_EQ(drawnTitles(*view).back(), "Record Shortcut");
    view->setAssignedShortcut(Shortcut(keyA, F::option | F::command));
    EXPECT_EQ(drawnTitles(*view).back(), "⌥⌘A");
    view->startRecording();
    EXPECT_EQ(drawnTitles(*view).back(), "Type New Shortcut");
    view->mouseEntered(ns::Event::enterExitEvent(ns::EventType::mouseEntered, {}));
    EXPECT_EQ(drawnTitles(*view).back(), "Use Old Shortcut");
    // Changing the shortcut during recording does not end it. With no old shortcut to go back to,
    // the hint turns from "Use Old Shortcut" to "Cancel".
    view->setAssignedShortcut(std::nullopt);
    EXPECT_EQ(drawnTitles(*view).back(), "Cancel");
    view->mouseExited(ns::Event::enterExitEvent(ns::EventType::mouseExited, {}));
    EXPECT_EQ(drawnTitles(*view).back(), "Type Shortcut");
}

TEST_F(ShortcutViewTest, eachStyleSetsItsHeightBaselineAndHintWidth) {
    struct Case {
        Style style;
        double height;
        double baseline;
        double hintWidth;
        long bezel;
    };
    // The order of the rows matters: flat sets neither height nor bezel, so its 43 and 1 are left
    // over from rounded just before it. Baseline and hint width do change with flat.
    const std::vector<Case> cases = {
        {Style::roundRect, 19, 6, 23, 12},
        {Style::texturedRounded, 25, 7, 25, 11},
        {Style::rounded, 43, 19, 26, 1},
        {Style::flat, 43, 8, 31, 1},  // flat keeps the height and bezel it had
    };
    auto view = addView(std::nullopt, 0, Style::roundRect);
    for (const auto& c : cases) {
        view->setStyle(c.style);
        // Setting the style changes the height constraint; the frame follows only after layout.
        window_->contentView()->layoutSubtreeIfNeeded();
        EXPECT_EQ(view->heightConstraint()->constant(), c.height);
        EXPECT_EQ(view->frame().size.height, c.height);
        EXPECT_EQ(view->baselineOffsetFromBottom(), c.baseline);
        const auto [shortcutRect, hintRect] = view->getRects();
        EXPECT_EQ(hintRect.size.width, c.hintWidth);
        // The two parts fill the view's width without a gap or overlap; 200 is the default width
        // in addView.
        EXPECT_EQ(shortcutRect.size.width + hintRect.size.width, 200);
        EXPECT_EQ(view->cell().bezelStyle, c.bezel);
    }
    EXPECT_FALSE(view->cell().isBordered);
    EXPECT_TRUE(view->wantsLayer);
    EXPECT_EQ(view->cell().font.pointSize(), ShortcutView::FontSize);
    EXPECT_EQ(view->cell().buttonType, ns::ButtonType::onOff);
}

TEST_F(ShortcutViewTest, germanTextsWhenGermanComesFirst) {
    // In this style GoogleTest starts the test program anew for the child instead of only forking,
    // so texts already chosen in this process are not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, so that the texts are chosen from the language it starts with.
    EXPECT_EXIT(
        {
            setenv("LANGUAGE", "de", 1);
            auto view = ShortcutView::make(std::nullopt);
            view->setFrameSize({200, 25});
            const bool idle = drawnTitles(*view).back() == "Aufnehmen";
            view->setAssignedShortcut(oldShortcut);
            view->startRecording();
            const bool recording = drawnTitles(*view).back() == "Kurzbefehl eingeben";
            std::exit(idle && recording ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(ShortcutViewTest, theFourStylesOnScreen) {
    const std::vector<Style> styles = {Style::roundRect, Style::texturedRounded, Style::rounded, Style::flat};
    std::vector<std::shared_ptr<ShortcutView>> views;
    // Each style gets a row, with an empty view on the left and one with a shortcut on the right.
    // Style i therefore sits at indexes 2 * i and 2 * i + 1.
    for (std::size_t i = 0; i < styles.size(); ++i) {
        views.push_back(addView(std::nullopt, int(i), styles[i], 10, 190));
        views.push_back(addView(Shortcut(keyA, F::option | F::command), int(i), styles[i], 215, 190));
    }
    // Index 3 is the textured view with a shortcut; index 6, started below, is the flat view
    // without one.
    views[3]->setEnabled(false);
    window_->makeKeyAndOrderFront();
    views[6]->startRecording();
    gtktest::settle();
    const auto path = gtktest::writeSnapshot(*window_, "shortcut-view-styles");
    ASSERT_FALSE(path.empty());
    auto image = window_->snapshot();
    ASSERT_NE(image, nullptr);
    // The textured and rounded styles paint green and red behind their bezel's corners,
    // the flat style neither a background nor a border.
    const auto green = image->pixel(10, 81), red = image->pixel(10, 141);
    // Wide limits instead of exact values leave room for blending at the edge.
    EXPECT_TRUE(green.g > 200 && green.r < 60 && green.b < 60) << int(green.r) << "," << int(green.g);
    EXPECT_TRUE(red.r > 200 && red.g < 60 && red.b < 60) << int(red.r) << "," << int(red.g);
    // Row 3 starts at 200, so this point is just inside the idle flat view on the right; it must
    // equal a point of the bare window.
    EXPECT_EQ(image->pixel(220, 202), image->pixel(5, 5));
    // The recording flat view is shaded as a cell in the on state.
    EXPECT_NE(image->pixel(40, 202), image->pixel(5, 5));
}

}  // namespace
