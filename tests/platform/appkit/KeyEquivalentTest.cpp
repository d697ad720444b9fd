/*
 * Checks the path of a key event through a window. A key down is first offered as a key
 * equivalent, to the window and through it to the visible views, and goes to the first responder
 * only when nobody takes it. A key up goes straight to the first responder. Two small views count
 * what they receive.
 */
#include "appkit/View.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>

namespace {

using ns::Event;
using ns::EventType;

struct Taker : ns::View {
    explicit Taker(std::string key) : View({}), key(std::move(key)) {}
    bool performKeyEquivalent(const Event& e) override {
        if (e.characters() != key) return false;
        ++taken;
        return true;
    }
    std::string key;
    int taken = 0;
};

struct Catcher : ns::View {
    Catcher() : View({}) {}
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const Event&) override { ++downs; }
    void keyUp(const Event&) override { ++ups; }
    int downs = 0, ups = 0;
};

// A window that claims Escape itself, as the About window does.
struct ClaimingWindow : ns::Window {
    ClaimingWindow() : Window({0, 0, 100, 100}, 1, 0) {}
    bool performKeyEquivalent(const Event& e) override {
        if (e.characters() == std::string("\x1b")) return true;
        // Handing on to the base is what offers the key to the views; without it the taker would
        // not be asked.
        return Window::performKeyEquivalent(e);
    }
};

TEST(KeyEquivalentTest, keyDownsGoToKeyEquivalentsBeforeTheFirstResponder) {
    auto window = std::make_shared<ClaimingWindow>();
    auto content = ns::View::make({});
    window->setContentView(content);
    // Same key as taker and placed ahead of it, so it would take Return first if hidden views were
    // asked.
    auto hidden = std::make_shared<Taker>("\r");
    hidden->setHidden(true);
    auto taker = std::make_shared<Taker>("\r");
    auto catcher = std::make_shared<Catcher>();
    content->addSubview(hidden);
    content->addSubview(taker);
    content->addSubview(catcher);
    ASSERT_TRUE(window->makeFirstResponder(catcher));
    window->sendEvent(Event::keyEvent(EventType::keyDown, "\r", "\r", 0, 36));
    window->sendEvent(Event::keyEvent(EventType::keyDown, "\x1b", "\x1b", 0, 53));
    window->sendEvent(Event::keyEvent(EventType::keyDown, "a", "a", 0, 0));
    window->sendEvent(Event::keyEvent(EventType::keyUp, "\r", "\r", 0, 36));
    EXPECT_EQ(hidden->taken, 0);
    EXPECT_EQ(taker->taken, 1);
    // Only the a arrives: Return went to taker and Escape to the window.
    EXPECT_EQ(catcher->downs, 1);
    EXPECT_EQ(catcher->ups, 1);
}

}  // namespace
