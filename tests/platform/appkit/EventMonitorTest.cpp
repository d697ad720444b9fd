// Local event monitors in the window's dispatch, tracking areas, key-status notifications
// and the button cell's drawing.
#include "appkit/ButtonCell.h"
#include "appkit/Event.h"
#include "appkit/View.h"
#include "appkit/Window.h"
#include "coregraphics/Context.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace M = ns::EventTypeMask;

// Both character strings are the same x for all events, so the tests tell keys apart by code
// alone.
ns::Event key(ns::EventType type, unsigned short code, unsigned flags = 0) {
    return ns::Event::keyEvent(type, std::string("x"), std::string("x"), flags, code);
}

// Logs what finally reaches the first responder once the monitors have run, with the key code or,
// for a flags change, the modifier bits.
class FirstResponder : public ns::View {
public:
    FirstResponder() : ns::View({0, 0, 10, 10}) {}
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(const ns::Event& e) override { seen.push_back("down " + std::to_string(e.keyCode())); }
    void keyUp(const ns::Event& e) override { seen.push_back("up " + std::to_string(e.keyCode())); }
    void flagsChanged(const ns::Event& e) override { seen.push_back("flags " + std::to_string(e.modifierFlags())); }
    std::vector<std::string> seen;
};

struct MonitorFixture : testing::Test {
    void SetUp() override {
        window = ns::Window::make({0, 0, 100, 100});
        window->setContentView(ns::View::make({0, 0, 100, 100}));
        responder = std::make_shared<FirstResponder>();
        window->contentView()->addSubview(responder);
        // The responder joins the window before it is made first responder. A fatal failure here
        // keeps the test body from running.
        ASSERT_TRUE(window->makeFirstResponder(responder));
    }
    std::shared_ptr<ns::Window> window;
    std::shared_ptr<FirstResponder> responder;
};

TEST_F(MonitorFixture, monitorsSeeTheirEventsFirstInOrderAndMaySwallowOrChangeThem) {
    std::vector<std::string> journal;
    // The return value decides what happens next: nothing swallows the event, another event takes
    // its place for later monitors and the responder, and the same event passes through.
    auto first = ns::EventMonitors::addLocalMonitor(M::keyDown | M::flagsChanged, [&](const ns::Event& e) -> std::optional<ns::Event> {
        journal.push_back("first " + std::to_string(e.keyCode()));
        if (e.keyCode() == 1) return std::nullopt;
        if (e.keyCode() == 2) return key(ns::EventType::keyDown, 3);
        return e;
    });
    // Watches key down only, so the flags change with code 56 is journalled by the first monitor
    // alone.
    auto second = ns::EventMonitors::addLocalMonitor(M::keyDown, [&](const ns::Event& e) -> std::optional<ns::Event> {
        journal.push_back("second " + std::to_string(e.keyCode()));
        return e;
    });
    ASSERT_NE(first, nullptr);
    // The count is not tied to a window, so it holds only if earlier tests left no monitor
    // registered.
    EXPECT_EQ(ns::EventMonitors::count(), 2u);

    window->sendEvent(key(ns::EventType::keyDown, 1));  // swallowed by the first
    window->sendEvent(key(ns::EventType::keyDown, 2));  // replaced by 3
    window->sendEvent(key(ns::EventType::keyUp, 4));    // nobody watches key up
    window->sendEvent(key(ns::EventType::flagsChanged, 56, ns::ModifierFlags::shift));
    EXPECT_EQ(journal, (std::vector<std::string>{"first 1", "first 2", "second 3", "first 56"}));
    // Code 1 never arrives, 2 arrives as 3, and key up passes unwatched. The shift flag is logged
    // as 131072, which is 1 shifted left by 17.
    EXPECT_EQ(responder->seen, (std::vector<std::string>{"down 3", "up 4", "flags 131072"}));

    // Removed, or with every handle dropped, a monitor sees nothing more.
    ns::EventMonitors::removeMonitor(first);
    // The handle keeps the monitor registered, so callers must hold on to it; dropping the last
    // one works like removeMonitor.
    second.reset();
    EXPECT_EQ(ns::EventMonitors::count(), 0u);
    journal.clear();
    window->sendEvent(key(ns::EventType::keyDown, 1));
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(responder->seen.back(), "down 1");
}

TEST_F(MonitorFixture, aMonitorRemovedByAnEarlierOneDuringDispatchIsSkipped) {
    std::vector<std::string> journal;
    // Declared ahead of the first monitor because that handler captures this variable by reference
    // and reads it only at dispatch, after it has been assigned.
    ns::EventMonitorHandle second;
    auto first = ns::EventMonitors::addLocalMonitor(M::keyDown, [&](const ns::Event& e) -> std::optional<ns::Event> {
        journal.push_back("first");
        ns::EventMonitors::removeMonitor(second);
        return e;
    });
    second = ns::EventMonitors::addLocalMonitor(M::keyDown, [&](const ns::Event& e) -> std::optional<ns::Event> {
        journal.push_back("second");
        return e;
    });
    window->sendEvent(key(ns::EventType::keyDown, 7));
    EXPECT_EQ(journal, std::vector<std::string>{"first"});
    // An empty event mask or an empty handler gives a null handle.
    EXPECT_EQ(ns::EventMonitors::addLocalMonitor(0, [](const ns::Event& e) { return std::optional(e); }), nullptr);
    EXPECT_EQ(ns::EventMonitors::addLocalMonitor(M::keyDown, {}), nullptr);
    ns::EventMonitors::removeMonitor(first);
}

// The user data number in the log tells which area sent the event, as one owner serves all three.
class Owner : public ns::Responder {
public:
    void mouseEntered(const ns::Event& e) override { seen.push_back("entered " + std::to_string(e.userData())); }
    void mouseExited(const ns::Event& e) override { seen.push_back("exited " + std::to_string(e.userData())); }
    std::vector<std::string> seen;
};

TEST(TrackingAreaTest, thePointerCrossingAnAreaTellsItsOwner) {
    auto window = ns::Window::make({0, 0, 200, 200});
    window->setContentView(ns::View::make({0, 0, 200, 200}));
    auto view = ns::View::make({50, 50, 100, 100});
    window->contentView()->addSubview(view);
    auto owner = std::make_shared<Owner>();
    namespace O = ns::TrackingAreaOptions;
    auto area = std::make_shared<ns::TrackingArea>(cg::Rect{0, 0, 20, 100}, O::mouseEnteredAndExited | O::activeAlways,
                                                   owner, 7);
    // Counts the pointer as inside from the start, so a first position elsewhere gives an exit
    // with no entry before it.
    auto assumed = std::make_shared<ns::TrackingArea>(cg::Rect{80, 0, 20, 100},
                                                      O::mouseEnteredAndExited | O::assumeInside, owner, 8);
    // Covers the whole view but asks for moves only, so no 9 may turn up in the log.
    auto movesOnly = std::make_shared<ns::TrackingArea>(cg::Rect{0, 0, 100, 100}, O::mouseMoved, owner, 9);
    view->addTrackingArea(area);
    view->addTrackingArea(assumed);
    // Adding the same area again changes nothing: four calls leave three areas.
    view->addTrackingArea(area);
    view->addTrackingArea(movesOnly);
    EXPECT_EQ(view->trackingAreas().size(), 3u);

    // Points are in window coordinates and the view starts at 50, 50. So x 60 is 10 in the view,
    // within the first area's 0 to 20; 100 is 50, in the gap; 140 is 90, within the second's 80 to
    // 100.
    view->trackPointer(cg::Point{60, 60});   // inside the first area; the assumed one is left
    view->trackPointer(cg::Point{65, 70});   // still inside
    view->trackPointer(cg::Point{100, 60});  // between them
    view->trackPointer(cg::Point{140, 60});  // inside the second
    view->trackPointer(std::nullopt);        // off the view
    EXPECT_EQ(owner->seen, (std::vector<std::string>{"entered 7", "exited 8", "exited 7", "entered 8", "exited 8"}));

    // Owners are weak; a removed area is quiet.
    view->removeTrackingArea(assumed);
    owner.reset();
    // The only strong reference to the owner is gone, so the area has nobody to tell, yet it still
    // updates its own inside state.
    view->trackPointer(cg::Point{60, 60});
    EXPECT_EQ(view->trackingAreas().size(), 2u);
    EXPECT_TRUE(area->pointerInside());
}

TEST(KeyStatusTest, losingKeyStatusPostsTheNotificationWithTheWindow) {
    auto window = ns::Window::make({0, 0, 100, 100});
    std::vector<std::string> names;
    auto& center = ns::NotificationCenter::defaultCenter();
    // No name is given, so notifications of other names for this window would be recorded too. The
    // handler refers to the local vector and must be removed before that goes.
    auto token = center.addObserver(std::nullopt, window.get(), [&](const ns::Notification& n) { names.push_back(n.name); });
    window->keyStatusChanged(true);
    // A repeat of the present status posts nothing, so the two calls give one notification.
    window->keyStatusChanged(true);
    window->keyStatusChanged(false);
    center.removeObserver(token);
    EXPECT_EQ(names, (std::vector<std::string>{ns::WindowDidBecomeKeyNotification, ns::WindowDidResignKeyNotification}));
    EXPECT_FALSE(window->isKeyWindow());
}

// The cell's pixels in a 120 × 30 frame of a flipped or plain view.
cg::ImagePtr drawCell(const ns::ButtonCell& cell, bool flipped) {
    class Plain : public ns::View {
    public:
        explicit Plain(bool flipped) : ns::View({0, 0, 120, 30}), flipped_(flipped) {}
        bool isFlipped() const override { return flipped_; }

    private:
        bool flipped_;
    };
    Plain view(flipped);
    auto context = cg::Context::makeBitmap(120, 30);
    // As windows draw flipped views: y runs down from the top.
    if (flipped) {
        // Together these map y to 30 - y, so 0 lands on the top edge and 30 on the bottom.
        context->translateBy(0, 30);
        context->scaleBy(1, -1);
    }
    {
        ns::CurrentContextScope scope(ns::GraphicsContext::make(context));
        cell.drawWithFrame({0, 0, 120, 30}, view);
    }
    return context->makeImage();
}

// Counts nearly opaque pixels with a low red value, from fromX up to but not including toX, over
// the full height. Green and blue are not looked at, so a strong green or blue would count as
// dark.
int darkPixels(const cg::ImagePtr& image, int fromX, int toX) {
    int n = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = fromX; x < toX; ++x)
            if (const auto p = image->pixel(x, y); p.a > 200 && p.r < 90) ++n;
    return n;
}

TEST(ButtonCellTest, titleAlignmentShadeAndEnabledStateShowInTheDrawing) {
    ns::ButtonCell cell(ns::ButtonType::onOff);
    cell.title = "Wq";
    cell.bezelStyle = ns::BezelStyle::roundRect;
    cell.alignment = ns::TextAlignment::left;
    const auto left = drawCell(cell, false);
    EXPECT_GT(darkPixels(left, 0, 40), 10);
    EXPECT_EQ(darkPixels(left, 80, 120), 0);
    cell.alignment = ns::TextAlignment::right;
    const auto right = drawCell(cell, true);
    EXPECT_EQ(darkPixels(right, 0, 40), 0);
    EXPECT_GT(darkPixels(right, 80, 120), 10);

    // The text stands upright in a flipped view too: the same pixels as in a plain one.
    const auto flipped = drawCell(cell, true), plain = drawCell(cell, false);
    int differing = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x) differing += flipped->pixel(x, y) == plain->pixel(x, y) ? 0 : 1;
    EXPECT_EQ(differing, 0);

    // On is darker than off; a disabled title is faint.
    cell.title.clear();
    // With the title cleared, the centre pixel shows the bezel and not a letter.
    const auto off = drawCell(cell, false)->pixel(60, 15);
    cell.state = ns::ControlState::on;
    const auto on = drawCell(cell, false)->pixel(60, 15);
    EXPECT_LT(on.r, off.r);
    cell.title = "Wq";
    cell.state = ns::ControlState::off;
    cell.isEnabled = false;
    // Alignment is still right, so the title falls in columns 80 to 119, but too faint to pass the
    // dark threshold.
    EXPECT_EQ(darkPixels(drawCell(cell, false), 80, 120), 0);

    // Without a border only the background shows.
    cell.isBordered = false;
    cell.title.clear();
    cell.backgroundColor = ns::Color::colorWithRed(1, 0, 0, 1);
    const auto flat = drawCell(cell, false);
    EXPECT_EQ(flat->pixel(0, 0), flat->pixel(60, 15));
    EXPECT_EQ(flat->pixel(60, 15).r, 255);
}

}  // namespace
