// Key events through the responder chain, and the recorded beep and named sounds.
#include "appkit/Event.h"
#include "appkit/Sound.h"
#include "appkit/View.h"
#include "appkit/Window.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Handles the keys it is given, passes the others on, and notes every event it sees.
class KeyView : public ns::View {
public:
    // The journal is kept by reference, so it must outlive the view. `handled` is the set of keys
    // to take, written as one string.
    KeyView(std::string name, std::vector<std::string>& journal, std::string handled = {}, bool accepts = true)
        : ns::View({0, 0, 10, 10}), name_(std::move(name)), journal_(journal), handled_(std::move(handled)),
          accepts_(accepts) {}

    // `makeFirstResponder` is expected to refuse the view when this is false.
    bool acceptsFirstResponder() const override { return accepts_; }
    void keyDown(const ns::Event& e) override { handle("down", e, [&] { ns::View::keyDown(e); }); }
    void keyUp(const ns::Event& e) override { handle("up", e, [&] { ns::View::keyUp(e); }); }

private:
    // Notes the event before deciding on it, so a key that climbs leaves one entry per view it
    // passes. `passOn` is the base class call for the same kind of event. The base method is what
    // carries the event to the next responder, so leaving it out is what "taking" a key means
    // here.
    template <typename F>
    void handle(const char* what, const ns::Event& e, F passOn) {
        // An event may carry no characters at all; it is journaled as "?".
        const std::string key = e.charactersIgnoringModifiers().value_or("?");
        journal_.push_back(name_ + ":" + what + ":" + key);
        // A substring search: with "a" handled, the key "a" is found and stops here, while "c"
        // gives `npos` and goes on.
        if (handled_.find(key) == std::string::npos) passOn();
    }

    std::string name_;
    // Shared by the views of a test, so that the order between views shows and not just the order
    // within one.
    std::vector<std::string>& journal_;
    std::string handled_;
    bool accepts_;
};

// Passes the text alone, so the unmodified characters equal it and the modifiers and key code stay
// 0.
ns::Event down(const std::string& c) { return ns::Event::keyEvent(ns::EventType::keyDown, c); }
ns::Event up(const std::string& c) { return ns::Event::keyEvent(ns::EventType::keyUp, c); }

// The chain is inner, outer, window: the responder first, then its superviews. What each view
// takes is set so that every stop on the way is the end for one key.
TEST(ResponderTest, keysClimbFromTheFirstResponderToTheWindow) {
    std::vector<std::string> journal;
    std::vector<std::string> unhandled;
    auto window = ns::Window::make({0, 0, 100, 100});
    // Dereferencing is fine because the events sent here all have characters.
    window->unhandledKeyHandler = [&](const ns::Event& e) { unhandled.push_back(*e.characters()); };
    auto outer = std::make_shared<KeyView>("outer", journal, "a");
    auto inner = std::make_shared<KeyView>("inner", journal, "b");
    outer->addSubview(inner);
    window->setContentView(outer);
    // Asserted, since the journal below means nothing if the keys start at another responder.
    ASSERT_TRUE(window->makeFirstResponder(inner));

    window->sendEvent(down("b"));  // inner takes it
    window->sendEvent(down("a"));  // inner passes, outer takes it
    window->sendEvent(down("c"));  // nobody: the window's handler
    window->sendEvent(up("c"));    // key ups that nobody takes are dropped
    // "b" leaves one entry, "a" two, and "c" two for the key down and two for the key up.
    EXPECT_EQ((std::vector<std::string>{"inner:down:b", "inner:down:a", "outer:down:a", "inner:down:c", "outer:down:c",
                                        "inner:up:c", "outer:up:c"}),
              journal);
    // One "c", although two events went unhandled: the handler hears of the key down and not of
    // the key up.
    EXPECT_EQ((std::vector<std::string>{"c"}), unhandled);
}

TEST(ResponderTest, firstResponderRules) {
    std::vector<std::string> journal;
    auto window = ns::Window::make({0, 0, 100, 100});
    auto shy = std::make_shared<KeyView>("shy", journal, "", false);
    // Held by the test but added to no tree, so it has no window.
    auto outside = std::make_shared<KeyView>("outside", journal);
    auto root = std::make_shared<KeyView>("root", journal);
    root->addSubview(shy);
    window->setContentView(root);

    // With nothing else chosen, the window is its own first responder.
    EXPECT_EQ(window->firstResponder(), window);
    EXPECT_FALSE(window->makeFirstResponder(shy));      // does not accept
    EXPECT_FALSE(window->makeFirstResponder(outside));  // not in this window
    // A refused request leaves the current first responder in place.
    EXPECT_EQ(window->firstResponder(), window);
    EXPECT_TRUE(window->makeFirstResponder(root));
    EXPECT_EQ(window->firstResponder(), root);

    // A first responder that leaves the window gives the role back to the window.
    window->setContentView(nullptr);
    EXPECT_EQ(window->firstResponder(), window);
    // Null is a valid request and counts as a success.
    EXPECT_TRUE(window->makeFirstResponder(nullptr));
}

TEST(ResponderTest, anUnhandledKeyDownBeepsWithoutAHandler) {
    // The record is shared by the whole process, so sounds from earlier tests have to go first.
    ns::clearRecordedSounds();
    std::vector<std::string> journal;
    auto window = ns::Window::make({0, 0, 100, 100});
    auto view = std::make_shared<KeyView>("view", journal);
    window->setContentView(view);
    window->makeFirstResponder(view);
    window->sendEvent(down("q"));
    // Adds nothing to the record: the list below has the single beep of the key down.
    window->sendEvent(up("q"));
    EXPECT_EQ((std::vector<ns::SoundRequest>{{ns::SoundRequest::Kind::beep, ""}}), ns::recordedSounds());
}

TEST(ResponderTest, soundsAreRecordedInOrder) {
    ns::clearRecordedSounds();
    ns::beep();
    auto glass = ns::Sound::named("Glass");
    // Stops the test here, as the next line would dereference null.
    ASSERT_NE(glass, nullptr);
    EXPECT_TRUE(glass->play());
    // A failed lookup gives null and leaves no entry, so the record below has two and not three.
    EXPECT_EQ(ns::Sound::named("NoSuchSound"), nullptr);
    EXPECT_EQ((std::vector<ns::SoundRequest>{{ns::SoundRequest::Kind::beep, ""},
                                             {ns::SoundRequest::Kind::named, "Glass"}}),
              ns::recordedSounds());
    ns::clearRecordedSounds();
    EXPECT_TRUE(ns::recordedSounds().empty());
}

TEST(ResponderTest, keyEventsKeepWhatTheyWereGiven) {
    // Control with "r" gives the control character 0x12 (0x72 & 0x1F), so the two texts differ and
    // a mix-up of them would show.
    auto e = ns::Event::keyEvent(ns::EventType::keyDown, "\x12", "r", ns::ModifierFlags::control, 15, true, 3.5);
    EXPECT_EQ(e.characters(), "\x12");
    EXPECT_EQ(e.charactersIgnoringModifiers(), "r");
    EXPECT_EQ(e.modifierFlags(), ns::ModifierFlags::control);
    EXPECT_EQ(e.keyCode(), 15);
    EXPECT_TRUE(e.isARepeat());
    EXPECT_EQ(e.timestamp(), 3.5);
    // Without its own text, the unmodified characters are the characters.
    EXPECT_EQ(down("x").charactersIgnoringModifiers(), "x");
    // Absent characters stay absent; they do not turn into an empty text.
    EXPECT_EQ(ns::Event::keyEvent(ns::EventType::keyUp, std::nullopt).charactersIgnoringModifiers(), std::nullopt);
    EXPECT_EQ(up(",").description(), "KeyUp chars=\",\" unmodchars=\",\" modifiers=0x0 keyCode=0");
}

// The keys that are control characters, and quotes, stay escaped inside one log line.
TEST(ResponderTest, aKeysDescriptionQuotesItsCharacters) {
    struct Case {
        std::string characters, quoted;
    };
    // The NUL is built by count because a plain literal would end at it and give a string of
    // length 0.
    const Case cases[] = {
        {std::string(1, '\0'), R"("\u{0}")"}, {"\x1b", R"("\u{1B}")"}, {"\r", R"("\r")"},
        {"\t", R"("\t")"},                  {"\"", R"("\"")"},        {"\n", R"("\n")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        // The quoted text is used twice, as an event made from characters alone repeats them as
        // its unmodified characters.
        EXPECT_EQ(down(c.characters).description(),
                  fmt::format("KeyDown chars={0} unmodchars={0} modifiers=0x0 keyCode=0", c.quoted));
    }
}

}  // namespace
