/*
 * Checks view controllers, key view loops, windows, window controllers and appearances through
 * their public calls. Objects are built in the test, pushed through a few state changes and read
 * back along the way, so the order of statements inside a test matters: later expectations rest on
 * what earlier lines left behind. Small local subclasses count or log the callbacks, which is how
 * a missing or doubled call shows up.
 */
#include "appkit/Appearance.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "appkit/WindowController.h"
#include "appkit/View.h"

#include <gtest/gtest.h>

namespace {

// Its willingness to take first responder can be switched mid-test, so one loop of views can be
// rechecked as its members drop out.
class KeyView : public ns::View {
public:
    KeyView() : View({0, 0, 10, 10}) {}
    bool acceptsFirstResponder() const override { return accepts; }
    bool accepts = true;
};

TEST(ViewControllerTest, loadsItsViewOnceOnFirstUse) {
    struct Loader : ns::ViewController {
        int loads = 0, didLoads = 0;
        void loadView() override {
            ++loads;
            setView(ns::View::make({0, 0, 40, 30}));
        }
        void viewDidLoad() override { ++didLoads; }
    };
    auto c = std::make_shared<Loader>();
    // Asking whether the view is loaded must not load it; the single load counted below has to
    // come from view().
    EXPECT_FALSE(c->isViewLoaded());
    auto v = c->view();
    EXPECT_EQ(c->view(), v);
    EXPECT_EQ(v->frame().size, cg::Size(40, 30));
    EXPECT_EQ(c->loads, 1);
    EXPECT_EQ(c->didLoads, 1);
    // The base loads an empty view.
    auto plain = std::make_shared<ns::ViewController>();
    EXPECT_TRUE(plain->view());
}

TEST(ViewControllerTest, childrenMoveBetweenParents) {
    auto a = std::make_shared<ns::ViewController>();
    auto b = std::make_shared<ns::ViewController>();
    auto child = std::make_shared<ns::ViewController>();
    a->addChild(child);
    EXPECT_EQ(child->parent(), a);
    // Adding to a second parent takes the child away from the first, so it never sits in two
    // lists.
    b->addChild(child);
    EXPECT_EQ(child->parent(), b);
    EXPECT_TRUE(a->children().empty());
    ASSERT_EQ(b->children().size(), 1u);
    child->removeFromParent();
    EXPECT_FALSE(child->parent());
    EXPECT_TRUE(b->children().empty());
    a->addChild(a);  // never its own child
    EXPECT_TRUE(a->children().empty());
}

TEST(ViewControllerTest, stagesReachLoadedChildrenAndAppearOnlyOnce) {
    struct Recorder : ns::ViewController {
        // Points at the test's own vector, which is declared before the recorders so that it
        // outlives them.
        std::vector<std::string>* log;
        std::string name;
        Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
        void viewWillAppear() override { log->push_back(name + " willAppear"); }
        void viewDidAppear() override { log->push_back(name + " didAppear"); }
        void viewWillDisappear() override { log->push_back(name + " willDisappear"); }
        void viewDidDisappear() override { log->push_back(name + " didDisappear"); }
    };
    std::vector<std::string> log;
    auto parent = std::make_shared<Recorder>(&log, "p");
    auto loaded = std::make_shared<Recorder>(&log, "c");
    auto unloaded = std::make_shared<Recorder>(&log, "u");
    parent->addChild(loaded);
    parent->addChild(unloaded);
    // Loads the view of c only. Stages are passed on to children whose view is loaded, so u stays
    // out of the log.
    loaded->view();
    using S = ns::ViewController::Stage;
    // didAppear and didDisappear are each sent twice, and the repeats must be dropped: four
    // distinct stages for two controllers give eight entries, parent before child.
    for (S s : {S::willAppear, S::didAppear, S::didAppear, S::willDisappear, S::didDisappear, S::didDisappear})
        parent->tell(s);
    EXPECT_EQ(log, (std::vector<std::string>{"p willAppear", "c willAppear", "p didAppear", "c didAppear", "p willDisappear",
                                             "c willDisappear", "p didDisappear", "c didDisappear"}));
}

TEST(KeyViewLoopTest, nextValidKeyViewSkipsViewsThatCannotBecomeKey) {
    auto window = ns::Window::make({0, 0, 200, 100});
    auto content = ns::View::make({0, 0, 200, 100});
    window->setContentView(content);
    auto a = std::make_shared<KeyView>(), b = std::make_shared<KeyView>(), c = std::make_shared<KeyView>();
    for (auto& v : {a, b, c}) content->addSubview(v);
    a->setNextKeyView(b);
    b->setNextKeyView(c);
    c->setNextKeyView(a);
    EXPECT_EQ(a->nextValidKeyView(), b);
    b->setHidden(true);
    EXPECT_EQ(a->nextValidKeyView(), c);
    c->accepts = false;
    // Only the view itself is left in its loop.
    EXPECT_EQ(a->nextValidKeyView(), a);
    a->accepts = false;
    EXPECT_EQ(a->nextValidKeyView(), nullptr);
    // A chain that ends, and one that loops without coming back.
    auto lone = std::make_shared<KeyView>();
    content->addSubview(lone);
    EXPECT_EQ(lone->nextValidKeyView(), nullptr);
    lone->setNextKeyView(b);  // b → c → a → b, none valid, never back to lone
    // b is hidden and c and a refuse, so the walk circles among them. A search that stopped only
    // on returning to lone would never end.
    EXPECT_EQ(lone->nextValidKeyView(), nullptr);
    // Outside a window no view can become key.
    auto outside = std::make_shared<KeyView>(), other = std::make_shared<KeyView>();
    outside->setNextKeyView(other);
    // other is visible and accepts, so only the lack of a window rules it out.
    EXPECT_EQ(outside->nextValidKeyView(), nullptr);
}

TEST(WindowControllerTest, keepsItsWindowThroughAClose) {
    struct Delegate : ns::WindowDelegate {
        int willClose = 0;
        void windowWillClose(ns::Window&) override { ++willClose; }
    };
    auto window = ns::Window::make({0, 0, 200, 100});
    window->setContentView(ns::View::make({}));
    auto content = window->contentView();
    ns::WindowController controller(window);
    controller.windowFrameAutosaveName = "main asn";
    auto delegate = std::make_shared<Delegate>();
    window->delegate = delegate;
    controller.close();
    EXPECT_EQ(delegate->willClose, 1);
    EXPECT_EQ(controller.window(), window);
    // Closing through the controller keeps the content, unlike the window closed without one in
    // the next test.
    EXPECT_EQ(window->contentView(), content);
    EXPECT_EQ(controller.windowFrameAutosaveName, "main asn");
}

TEST(WindowTest, performCloseAsksTheDelegateFirst) {
    struct Delegate : ns::WindowDelegate {
        bool allow = false;
        int asked = 0, told = 0;
        // The comma operator counts the question first, then gives allow as the answer.
        bool windowShouldClose(ns::Window&) override { return ++asked, allow; }
        void windowWillClose(ns::Window&) override { ++told; }
    };
    auto window = ns::Window::make({0, 0, 200, 100});
    window->setContentView(ns::View::make({}));
    auto delegate = std::make_shared<Delegate>();
    window->delegate = delegate;
    window->performClose();
    EXPECT_EQ(delegate->asked, 1);
    EXPECT_EQ(delegate->told, 0);
    // A refusal leaves the window as it was: no windowWillClose, and the content still in place.
    EXPECT_TRUE(window->contentView());
    delegate->allow = true;
    window->performClose();
    EXPECT_EQ(delegate->told, 1);
    // A released window lets its content go.
    EXPECT_FALSE(window->contentView());
}

TEST(WindowTest, theContentLayoutGuideFillsTheContentView) {
    auto window = ns::Window::make({0, 0, 300, 200});
    auto content = ns::View::make({});
    window->setContentView(content);
    auto guide = window->contentLayoutGuide();
    ASSERT_EQ(guide->owningView(), content);
    EXPECT_EQ(window->contentLayoutGuide(), guide);
    auto view = ns::View::make({});
    // Without this the view's own frame would be turned into constraints that compete with the
    // four below.
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    content->addSubview(view);
    using A = ns::LayoutAttribute;
    for (auto [a, c] : std::vector<std::pair<A, double>>{{A::left, 10}, {A::top, 20}})
        ns::LayoutConstraint::make(view, a, ns::LayoutRelation::equal, guide, a, 1, c)->setActive(true);
    // The constant is added to the guide's edge, so insets from the right and bottom are negative.
    for (auto [a, c] : std::vector<std::pair<A, double>>{{A::right, -10}, {A::bottom, -20}})
        ns::LayoutConstraint::make(view, a, ns::LayoutRelation::equal, guide, a, 1, c)->setActive(true);
    content->layoutSubtreeIfNeeded();
    // Right is 300 - 10 = 290 and bottom 200 - 20 = 180, which leaves 280 by 160 from the origin
    // 10, 20.
    EXPECT_EQ(view->frame(), cg::Rect(10, 20, 280, 160));
    // A new content view gets a guide of its own.
    window->setContentView(ns::View::make({}));
    EXPECT_NE(window->contentLayoutGuide(), guide);
    EXPECT_EQ(window->contentLayoutGuide()->owningView(), window->contentView());
}

TEST(WindowTest, theContentViewControllerGivesTheContentView) {
    auto window = ns::Window::make({0, 0, 300, 200});
    auto controller = std::make_shared<ns::ViewController>();
    window->setContentViewController(controller);
    EXPECT_EQ(window->contentViewController(), controller);
    EXPECT_EQ(window->contentView(), controller->view());
    // The base controller's view starts empty and takes the window's content size when installed.
    EXPECT_EQ(controller->view()->frame().size, cg::Size(300, 200));
}

TEST(AppearanceTest, bestMatchPrefersTheOwnNameThenTheFamily) {
    using namespace ns::AppearanceName;
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {aqua, {darkAqua, aqua}, aqua},
        {darkAqua, {darkAqua, aqua}, darkAqua},
        {vibrantDark, {aqua, darkAqua}, darkAqua},
        {vibrantLight, {darkAqua, aqua}, aqua},
        {accessibilityHighContrastDarkAqua, {vibrantDark, darkAqua}, vibrantDark},
        {"BlinkvistaTestAppearance", {darkAqua, aqua}, std::nullopt},
        {aqua, {darkAqua}, std::nullopt},
        {darkAqua, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // When the own name is not offered, a candidate of the same light or dark family is taken.
        // In the high contrast row both candidates are dark and the first, vibrantDark, wins.
        // There is no fallback across families: aqua offered only darkAqua gives nothing.
        EXPECT_EQ(ns::Appearance::named(c.name)->bestMatch(c.names), c.expected);
    }
    EXPECT_EQ(ns::Appearance::named(aqua), ns::Appearance::named(aqua));
}

TEST(AppearanceTest, darkThemeNames) {
    const std::pair<const char*, bool> cases[] = {{"Adwaita-dark", true}, {"Adwaita:dark", true}, {"HighContrast-Dark", true},
                                                  {"Adwaita", false},     {"Darkness", false},    {"", false}};
    for (const auto& [name, dark] : cases) {
        SCOPED_TRACE(name);
        // Case does not matter, but dark has to follow a separator, here a hyphen or a colon:
        // Darkness starts with the word and still does not count.
        EXPECT_EQ(ns::isDarkThemeName(name), dark);
    }
}

}  // namespace
