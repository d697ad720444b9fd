// Global hot keys on the private X server, pressed through XTest.
#include "QuillmarkMacOS/AppKit/ShortcutView/HotKeyHelper.h"
#include "QuillmarkMacOS/AppKit/ShortcutView/HotKeyManager.h"

#include "GtkTesting.h"

#include "appkit/Event.h"
#include "appkit/HotKeys.h"
#include "appkit/KeyCodes.h"
#include "foundation/OSLog.h"

// GoogleTest before Xlib, whose None and Bool macros would break it.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

namespace F = ns::ModifierFlags;
namespace C = ns::carbon;
using qmmac::HotKeyManager;
using qmmac::Shortcut;

// These are Mac virtual key codes, not X keycodes; they must go through
// ns::xKeycodeForVirtualKeyCode before they reach an Xlib call.
constexpr std::int64_t keyA = 0, keyB = 11, keyS = 1;

// Gives each test a second connection to the X server, which plays the user's keyboard and, in one
// test, a rival client. The table of symbolic hot keys is shared by the whole process, so it is
// emptied both before and after a test.
class HotKeyManagerTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        // Without GTK there may be no display to open, so the rest of the setup is left out and
        // presser_ stays null.
        if (gtkMissing()) return;
        // A connection of its own matters for the grabs: X refuses a key grab that a different
        // client already holds, which the test of taken combinations relies on.
        presser_ = XOpenDisplay(nullptr);
        ASSERT_NE(presser_, nullptr);
        C::setSymbolicHotKeys({});
    }
    void TearDown() override {
        // presser_ is null when SetUp returned early or could not open the display.
        if (presser_) XCloseDisplay(presser_);
        C::setSymbolicHotKeys({});
    }

    // Presses the key of a virtual key code with Control held, as a user would.
    void pressWithControl(std::int64_t keyCode) {
        // Control goes down before the key and comes up after it, so the key press carries the
        // Control modifier that the grab asks for. The keysym is looked up on the server, while
        // the key itself comes from its virtual key code.
        const KeyCode control = XKeysymToKeycode(presser_, XK_Control_L);
        const auto key = KeyCode(ns::xKeycodeForVirtualKeyCode(static_cast<unsigned short>(keyCode)));
        XTestFakeKeyEvent(presser_, control, True, 0);
        XTestFakeKeyEvent(presser_, key, True, 0);
        XTestFakeKeyEvent(presser_, key, False, 0);
        XTestFakeKeyEvent(presser_, control, False, 0);
        // Sends the buffered events and waits until the server has handled them. The manager's
        // side still has to run its main loop, which is why callers wait with waitUntil or settle.
        XSync(presser_, False);
    }

    Display* presser_ = nullptr;
};

// Follows a press from the X server to the closure, then sends the same event by hand to see the
// moment between the handler's return and the closure's run.
TEST_F(HotKeyManagerTest, aPressedShortcutRunsItsClosureOnTheMainQueueAfterTheHandler) {
    HotKeyManager manager;
    int runs = 0;
    // With no token value given the manager makes one up, ten characters long.
    const auto token = manager.registerShortcut(Shortcut(keyA, F::control), std::nullopt, [&] { ++runs; });
    ASSERT_TRUE(token);
    EXPECT_EQ(token->value.size(), 10u);

    pressWithControl(keyA);
    EXPECT_TRUE(gtktest::waitUntil([&] { return runs == 1; }));

    // The handler only schedules: the closure has not run when the handler returns.
    testing::internal::CaptureStdout();
    // The id links an event to its closure, so an event made by hand must carry the id that was
    // given at registration.
    const auto id = manager.shortcutTokens2installedHotKeys.at(*token).eventHotKeyIntegerId;
    EXPECT_EQ(C::sendEventToHandlers({C::kEventClassKeyboard, C::kEventHotKeyPressed,
                                      C::EventHotKeyID{qmmac::plainGlobalHotKeySignature(), id}}),
              C::noErr);
    // The count is still 1 because the main queue has not run since the event was sent; the wait
    // below lets it run and the count reaches 2.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EventId = " + std::to_string(id) + "\n");
    EXPECT_TRUE(gtktest::waitUntil([&] { return runs == 2; }));

    // Caps Lock held does not break the hot key.
    const KeyCode lock = XKeysymToKeycode(presser_, XK_Caps_Lock);
    // One press and release switches Caps Lock on and the second pair switches it off again. The
    // lock is state of the server, so leaving it on would reach into later tests.
    XTestFakeKeyEvent(presser_, lock, True, 0);
    XTestFakeKeyEvent(presser_, lock, False, 0);
    pressWithControl(keyA);
    XTestFakeKeyEvent(presser_, lock, True, 0);
    XTestFakeKeyEvent(presser_, lock, False, 0);
    // The second Caps Lock pair comes after the sync inside pressWithControl, so it needs one of
    // its own.
    XSync(presser_, False);
    EXPECT_TRUE(gtktest::waitUntil([&] { return runs == 3; }));

    // After stop() nothing is delivered.
    manager.stop();
    pressWithControl(keyA);
    // Nothing can be waited for when nothing should happen, so pending events are let through
    // before the count is checked.
    gtktest::settle();
    EXPECT_EQ(runs, 3);
}

// A new id is one more than the largest in use. With 1 and 2 given, removing "two" frees 2 for
// "again"; removing "one" while 2 is in use makes the next id 3, and the gap at 1 stays.
TEST_F(HotKeyManagerTest, idsGrowFromTheLargestAndTokensAreUnique) {
    HotKeyManager manager;
    const auto id = [&](const qmmac::ShortcutToken& t) { return manager.shortcutTokens2installedHotKeys.at(t).eventHotKeyIntegerId; };
    const auto one = manager.registerShortcut(Shortcut(keyA, F::control), "one", [] {});
    const auto two = manager.registerShortcut(Shortcut(keyB, F::control), "two", [] {});
    ASSERT_TRUE(one && two);
    EXPECT_EQ(id(*one), 1u);
    EXPECT_EQ(id(*two), 2u);
    manager.unregisterShortcutByTokenValue("two");
    const auto again = manager.registerShortcut(Shortcut(keyB, F::control), "again", [] {});
    ASSERT_TRUE(again);
    EXPECT_EQ(id(*again), 2u);
    manager.unregisterShortcutByToken(*one);
    const auto three = manager.registerShortcut(Shortcut(keyA, F::control), "three", [] {});
    ASSERT_TRUE(three);
    EXPECT_EQ(id(*three), 3u);

    testing::internal::CaptureStdout();
    // The token value "three" is in use, and that alone refuses the registration although the key
    // S is free.
    EXPECT_FALSE(manager.registerShortcut(Shortcut(keyS, F::control), "three", [] {}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "already added = " + Shortcut(keyS, F::control).description() + "\n");

    manager.unregisterShortcutByTokenValue("nobody");
    // Removing an unknown token changes nothing, so "again" and "three" remain.
    EXPECT_EQ(manager.shortcutTokens2installedHotKeys.size(), 2u);
    manager.unregisterAllShortcuts();
    EXPECT_TRUE(manager.shortcutTokens2installedHotKeys.empty());
    manager.unregisterAllShortcuts();

    // The largest id in use leaves none to give: refused rather than wrapped to a live one.
    manager.shortcutTokens2installedHotKeys[{"last"}] = {[] {}, nullptr, 4294967295u};
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.registerShortcut(Shortcut(keyS, F::control), std::nullopt, [] {}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Could not RegisterEventHotKey() for " + Shortcut(keyS, F::control).description() + "\n");
    // The planted entry holds a null hot key reference, so it is taken out of the map directly
    // instead of being unregistered.
    manager.shortcutTokens2installedHotKeys.clear();
    manager.stop();
}

// Three events that match no registration: an unknown id under the manager's own signature, id 1
// under a foreign signature, and another event class with no id at all. Each yields noErr, but
// only the first gets as far as printing its id. Id 1 is the one in use here, so the second event
// shows that the signature is compared too.
TEST_F(HotKeyManagerTest, pressesOfNobodyOrOfAnotherSignatureRunNothing) {
    HotKeyManager manager;
    int runs = 0;
    ASSERT_TRUE(manager.registerShortcut(Shortcut(keyA, F::control), "a", [&] { ++runs; }));
    testing::internal::CaptureStdout();
    EXPECT_EQ(C::sendEventToHandlers({C::kEventClassKeyboard, C::kEventHotKeyPressed,
                                      C::EventHotKeyID{qmmac::plainGlobalHotKeySignature(), 99}}),
              C::noErr);
    EXPECT_EQ(C::sendEventToHandlers({C::kEventClassKeyboard, C::kEventHotKeyPressed, C::EventHotKeyID{0x61626364, 1}}),
              C::noErr);
    EXPECT_EQ(C::sendEventToHandlers({0x6D6F7573, 1, std::nullopt}), C::noErr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "EventId = 99\n");
    gtktest::settle();
    EXPECT_EQ(runs, 0);
    manager.stop();
}

TEST_F(HotKeyManagerTest, takenCombinationsComeFromTheTableAndFromOtherClients) {
    using qmmac::HotKeyHelper::HotKeyHelperError;
    using qmmac::HotKeyHelper::isShortcutAlreadyTakenBySystem;
    // Table entries hold modifiers as a Carbon word: 0x300 is command 0x100 plus shift 0x200.
    ns::PropertyValue::Dictionary on{{"kHISymbolicHotKeyCode", ns::PropertyValue(std::int64_t(keyS))},
                                     {"kHISymbolicHotKeyModifiers", ns::PropertyValue(std::int64_t(0x300))},
                                     {"kHISymbolicHotKeyEnabled", ns::PropertyValue(true)}};
    ns::PropertyValue::Dictionary off = on;
    off.insert_or_assign("kHISymbolicHotKeyCode", ns::PropertyValue(std::int64_t(keyA)));
    off.insert_or_assign("kHISymbolicHotKeyEnabled", ns::PropertyValue(false));
    // The code is a string and the other keys are absent. This entry stands first in the table, so
    // the checks also show that one bad entry is logged and skipped without stopping the search.
    ns::PropertyValue::Dictionary broken{{"kHISymbolicHotKeyCode", ns::PropertyValue(std::string("x"))}};
    oslog::Capture log;
    C::setSymbolicHotKeys({ns::PropertyValue(broken), ns::PropertyValue(off), ns::PropertyValue(on)});

    EXPECT_EQ(isShortcutAlreadyTakenBySystem(Shortcut(keyS, F::command | F::shift)), HotKeyHelperError::alreadyUsed);
    // The modifiers must match as a whole: command-S is free although shift-command-S is taken.
    // The next check finds shift-command-A free because its entry is disabled.
    EXPECT_EQ(isShortcutAlreadyTakenBySystem(Shortcut(keyS, F::command)), std::nullopt);
    EXPECT_EQ(isShortcutAlreadyTakenBySystem(Shortcut(keyA, F::command | F::shift)), std::nullopt);
    EXPECT_TRUE(log.contains("Cannot parse dict of CopySymbolicHotKeys"));

    testing::internal::CaptureStdout();
    qmmac::HotKeyHelper::debug_printAllSystemHotKeys();
    // Only the enabled entry that can be read is printed; 768 is 0x300 in decimal.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "sc = shft-cmd-S -> rawModifiers: 768, rawKeyCode: 1\n");

    // A combination that another X client has grabbed is taken, and cannot be registered.
    const auto b = int(ns::xKeycodeForVirtualKeyCode(keyB));
    XGrabKey(presser_, b, ControlMask, DefaultRootWindow(presser_), False, GrabModeAsync, GrabModeAsync);
    // The grab must have reached the server before the helper asks over its own connection.
    XSync(presser_, False);
    EXPECT_EQ(isShortcutAlreadyTakenBySystem(Shortcut(keyB, F::control)), HotKeyHelperError::alreadyUsed);
    // X grabs belong to a key together with its modifiers, so the grab of Control-B leaves
    // Option-B free.
    EXPECT_EQ(isShortcutAlreadyTakenBySystem(Shortcut(keyB, F::option)), std::nullopt);
    HotKeyManager manager;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(manager.registerShortcut(Shortcut(keyB, F::control), std::nullopt, [] {}));
    // rfind with position 0 tests whether the output starts with this text.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Could not RegisterEventHotKey() for ", 0), 0u);
    XUngrabKey(presser_, b, ControlMask, DefaultRootWindow(presser_));
    XSync(presser_, False);
    EXPECT_EQ(isShortcutAlreadyTakenBySystem(Shortcut(keyB, F::control)), std::nullopt);
    manager.stop();
}

TEST_F(HotKeyManagerTest, theInputSourcesAreTheServersLayouts) {
    testing::internal::CaptureStdout();
    qmmac::HotKeyHelper::debug_printAllKeyboardInputSources();
    const std::string out = testing::internal::GetCapturedStdout();
    // Only the start of the first line is fixed, since the rest depends on the server's layout.
    EXPECT_EQ(out.rfind("0 val = Optional(xkb:", 0), 0u) << out;
}

}  // namespace
