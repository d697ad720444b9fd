// The view tree: subviews and superviews, moves into and out of windows with their
// hooks in AppKit's order, the backing scale through the window, autoresizing.
#include "appkit/View.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every hook it receives into a shared journal as "name:hook".
class JournalView : public ns::View {
public:
    // The views of a test share one journal by reference, so its order is the order of the hooks
    // across the tree.
    JournalView(std::string name, std::vector<std::string>& journal, cg::Rect frame = {0, 0, 100, 100})
        : ns::View(frame), name_(std::move(name)), journal_(journal) {}

    // Journals first and calls `onWillMove` after, so that the hooks the callback sets off come
    // after this view's own entry.
    void viewWillMoveToWindow(const std::shared_ptr<ns::Window>& w) override {
        journal_.push_back(name_ + ":willMoveToWindow(" + (w ? "window" : "nil") + ")");
        if (onWillMove) onWillMove(w);
    }
    // Reads the window from the view itself, which shows that the link has already changed when
    // this hook runs.
    void viewDidMoveToWindow() override {
        journal_.push_back(name_ + ":didMoveToWindow(" + (window() ? "window" : "nil") + ")");
    }
    void viewWillMoveToSuperview(const std::shared_ptr<ns::View>& s) override {
        journal_.push_back(name_ + ":willMoveToSuperview(" + (s ? "view" : "nil") + ")");
    }
    void viewDidMoveToSuperview() override { journal_.push_back(name_ + ":didMoveToSuperview"); }
    void viewDidChangeBackingProperties() override {
        journal_.push_back(name_ + ":backing(" + std::to_string(int(backingScaleFactor())) + ")");
    }

    // Optional; lets a test change the tree in the middle of a move.
    std::function<void(const std::shared_ptr<ns::Window>&)> onWillMove;

private:
    std::string name_;
    std::vector<std::string>& journal_;
};

using Journal = std::vector<std::string>;

TEST(ViewTreeTest, addsAndRemovesSubviewsWithWeakSuperviews) {
    auto root = ns::View::make({0, 0, 200, 100});
    auto a = ns::View::make({0, 0, 10, 10});
    auto b = ns::View::make({0, 0, 10, 10});
    root->addSubview(a);
    root->addSubview(b);
    ASSERT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(root->subviews()[0], a);
    EXPECT_EQ(a->superview(), root);
    // The question goes from the lower view to the upper one; asked the other way round it is
    // false.
    EXPECT_TRUE(b->isDescendantOf(*root));
    EXPECT_FALSE(root->isDescendantOf(*b));

    // Adding an existing subview moves it to the end, once.
    root->addSubview(a);
    ASSERT_EQ(root->subviews().size(), 2u);
    // `b` has moved up to index 0, and the count is still 2.
    EXPECT_EQ(root->subviews()[1], a);

    // A view leaves its old superview when it joins another.
    b->addSubview(a);
    EXPECT_EQ(root->subviews().size(), 1u);
    EXPECT_EQ(a->superview(), b);

    a->removeFromSuperview();
    EXPECT_EQ(a->superview(), nullptr);
    EXPECT_TRUE(b->subviews().empty());
    a->removeFromSuperview();  // harmless without a superview

    // The superview link is weak: the child outlives its parent without keeping it.
    std::weak_ptr<ns::View> weakRoot = root;
    root.reset();
    // `b` is still a child of the root here, so a strong link upwards would have kept the root
    // alive.
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_EQ(b->superview(), nullptr);
}

TEST(ViewTreeTest, refusesCycles) {
    auto root = ns::View::make({0, 0, 10, 10});
    auto child = ns::View::make({0, 0, 10, 10});
    root->addSubview(child);
    // A death test runs its statement in a process of its own, so the tree here is unchanged for
    // the second check.
    EXPECT_DEATH(root->addSubview(root), "cannot be added to itself");
    // The indirect cycle: the root is already an ancestor of the child.
    EXPECT_DEATH(child->addSubview(root), "cannot be added to itself");
}

TEST(ViewTreeTest, movingIntoAWindowNotifiesTheSubtreeInOrder) {
    Journal journal;
    auto window = ns::Window::make({0, 0, 640, 480}, 2.0, 1);
    auto outer = std::make_shared<JournalView>("outer", journal);
    auto inner = std::make_shared<JournalView>("inner", journal);
    outer->addSubview(inner);
    // Drops the superview hooks of building the tree; only the move into the window is of
    // interest.
    journal.clear();

    window->setContentView(outer);
    // Two passes over the tree, each from the parent down: every view hears that it will move
    // before any hears that it did.
    EXPECT_EQ((Journal{"outer:willMoveToWindow(window)", "inner:willMoveToWindow(window)",
                       "outer:didMoveToWindow(window)", "inner:didMoveToWindow(window)"}),
              journal);
    EXPECT_EQ(inner->window(), window);
    EXPECT_EQ(inner->backingScaleFactor(), 2.0);
    // The window's content view fills it, so the 100x100 it was made with is gone.
    EXPECT_EQ(outer->frame(), (cg::Rect{0, 0, 640, 480}));
    EXPECT_EQ(window->screenIndex(), 1);

    journal.clear();
    window->close();
    EXPECT_EQ((Journal{"outer:willMoveToWindow(nil)", "inner:willMoveToWindow(nil)", "outer:didMoveToWindow(nil)",
                       "inner:didMoveToWindow(nil)"}),
              journal);
    EXPECT_EQ(inner->window(), nullptr);
    // Without a window the scale falls back to 1.
    EXPECT_EQ(inner->backingScaleFactor(), 1.0);
}

TEST(ViewTreeTest, aSubviewAddedWhileMovingMovesAlong) {
    // As a screen saver's view does: it installs its content when it learns of the window.
    Journal journal;
    auto window = ns::Window::make({0, 0, 300, 200});
    auto host = std::make_shared<JournalView>("host", journal);
    auto content = std::make_shared<JournalView>("content", journal);
    // Captures by reference: the host stores this callback, and a copy of its own `shared_ptr` in
    // it would keep the host alive for good.
    host->onWillMove = [&](const std::shared_ptr<ns::Window>& w) {
        if (w) host->addSubview(content);
        else content->removeFromSuperview();
    };
    window->setContentView(host);
    // The content joins while the host has no window yet, so at first it gets the superview hooks
    // alone. The walk looks at the children after the parent's hook, and so finds the new one and
    // takes it along in both passes.
    EXPECT_EQ((Journal{"host:willMoveToWindow(window)", "content:willMoveToSuperview(view)",
                       "content:didMoveToSuperview", "content:willMoveToWindow(window)",
                       "host:didMoveToWindow(window)", "content:didMoveToWindow(window)"}),
              journal);
    EXPECT_EQ(content->window(), window);

    journal.clear();
    window->setContentView(nullptr);
    // The content leaves first, while the host is still in the window.
    EXPECT_EQ((Journal{"host:willMoveToWindow(nil)", "content:willMoveToSuperview(nil)",
                       "content:willMoveToWindow(nil)", "content:didMoveToWindow(nil)", "content:didMoveToSuperview",
                       "host:didMoveToWindow(nil)"}),
              journal);
    EXPECT_EQ(content->window(), nullptr);
    EXPECT_EQ(content->superview(), nullptr);
}

TEST(ViewTreeTest, addingAndRemovingInsideAWindowMovesOnlyTheSubtree) {
    Journal journal;
    auto window = ns::Window::make({0, 0, 300, 200});
    auto root = std::make_shared<JournalView>("root", journal);
    window->setContentView(root);
    auto leaf = std::make_shared<JournalView>("leaf", journal);
    journal.clear();
    root->addSubview(leaf);
    // The window hooks lie between the two superview hooks, and the root, which stays where it is,
    // hears nothing.
    EXPECT_EQ((Journal{"leaf:willMoveToSuperview(view)", "leaf:willMoveToWindow(window)",
                       "leaf:didMoveToWindow(window)", "leaf:didMoveToSuperview"}),
              journal);

    // Between two superviews of the same window the window does not change.
    auto other = std::make_shared<JournalView>("other", journal);
    root->addSubview(other);
    journal.clear();
    // The leaf still belongs to the root here, so this is one move, with one pair of superview
    // hooks and no step through nil.
    other->addSubview(leaf);
    EXPECT_EQ((Journal{"leaf:willMoveToSuperview(view)", "leaf:didMoveToSuperview"}), journal);

    journal.clear();
    leaf->removeFromSuperview();
    EXPECT_EQ((Journal{"leaf:willMoveToSuperview(nil)", "leaf:willMoveToWindow(nil)", "leaf:didMoveToWindow(nil)",
                       "leaf:didMoveToSuperview"}),
              journal);
}

TEST(ViewTreeTest, windowChangesReachTheViews) {
    Journal journal;
    auto window = ns::Window::make({0, 0, 300, 200}, 1.0);
    auto root = std::make_shared<JournalView>("root", journal);
    auto leaf = std::make_shared<JournalView>("leaf", journal);
    root->addSubview(leaf);
    window->setContentView(root);
    journal.clear();
    window->setBackingScaleFactor(2.0);
    window->setBackingScaleFactor(2.0);  // no change, no call
    // One entry for each view, although the scale was set twice.
    EXPECT_EQ((Journal{"root:backing(2)", "leaf:backing(2)"}), journal);
    window->setBackingScaleFactor(-3);  // not a scale: 1
    EXPECT_EQ(window->backingScaleFactor(), 1.0);

    window->setFrame({100, 50, 800, 600});
    // Takes the size of the window but not its origin: the content view's frame is relative to the
    // window.
    EXPECT_EQ(root->frame(), (cg::Rect{0, 0, 800, 600}));

    // A window that goes away takes its views out with it.
    journal.clear();
    // The test holds the last reference, so the window is destroyed here. The views live on, as
    // `root` and `leaf` are still held.
    window.reset();
    EXPECT_EQ(root->window(), nullptr);
    EXPECT_EQ((Journal{"root:willMoveToWindow(nil)", "leaf:willMoveToWindow(nil)", "root:didMoveToWindow(nil)",
                       "leaf:didMoveToWindow(nil)"}),
              journal);
}

TEST(ViewTreeTest, aContentViewMovesBetweenWindows) {
    auto first = ns::Window::make({0, 0, 100, 100});
    auto second = ns::Window::make({0, 0, 50, 40}, 2.0);
    auto view = ns::View::make({0, 0, 1, 1});
    first->setContentView(view);
    // Nothing is cleared beforehand; the first window has to give the view up by itself.
    second->setContentView(view);
    EXPECT_EQ(first->contentView(), nullptr);
    EXPECT_EQ(view->window(), second);
    EXPECT_EQ(view->frame(), (cg::Rect{0, 0, 50, 40}));

    // Added as a subview elsewhere, it is no longer the window's content.
    auto parent = ns::View::make({0, 0, 10, 10});
    parent->addSubview(view);
    EXPECT_EQ(second->contentView(), nullptr);
    // The new parent is in no window, so the view is in none either.
    EXPECT_EQ(view->window(), nullptr);
}

TEST(ViewTreeTest, autoresizingFollowsTheMasks) {
    namespace M = ns::AutoresizingMask;
    struct Case {
        unsigned mask;
        cg::Rect expected;  // of a child at (10, 20, 30, 40) when the parent grows from 100x100 to 200x300
    };
    // The parent grows by 100 in width and 200 in height. A flexible size takes it all: 30 + 100 =
    // 130 and 40 + 200 = 240. Flexible near margins move the child to 110 and 220, and flexible
    // far margins leave it alone. In the last row the 100 is split 25 to 75, which gives x = 35
    // and width = 105, while the height has no flexible part and stays.
    const Case cases[] = {
        {M::none, {10, 20, 30, 40}},
        {M::width | M::height, {10, 20, 130, 240}},
        {M::minXMargin | M::minYMargin, {110, 220, 30, 40}},
        {M::maxXMargin | M::maxYMargin, {10, 20, 30, 40}},
        // Two flexible parts share the change in proportion to their lengths (10 : 30).
        {M::minXMargin | M::width, {35, 20, 105, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        auto parent = ns::View::make({0, 0, 100, 100});
        auto child = ns::View::make({10, 20, 30, 40});
        child->autoresizingMask = c.mask;
        parent->addSubview(child);
        // The resize does the layout at once; no separate call is needed before reading the
        // child's frame.
        parent->setFrameSize({200, 300});
        EXPECT_EQ(child->frame(), c.expected);
    }

    auto parent = ns::View::make({0, 0, 100, 100});
    auto child = ns::View::make({0, 0, 100, 100});
    child->autoresizingMask = M::width | M::height;
    parent->addSubview(child);
    // The switch on the parent outweighs the child's mask: the child keeps its 100x100 in a parent
    // of 50x50.
    parent->autoresizesSubviews = false;
    parent->setFrame({5, 5, 50, 50});
    EXPECT_EQ(parent->frame(), (cg::Rect{5, 5, 50, 50}));
    EXPECT_EQ(child->frame(), (cg::Rect{0, 0, 100, 100}));
}

TEST(ViewTreeTest, hiddenFlagsAndDescriptions) {
    auto parent = ns::View::make({0, 0, 10, 10});
    auto child = ns::View::make({0, 0, 10, 10});
    parent->addSubview(child);
    EXPECT_FALSE(child->isHiddenOrHasHiddenAncestor());
    parent->setHidden(true);
    // Hiding the parent does not touch the child's own flag; only the question that includes the
    // ancestors sees it.
    EXPECT_FALSE(child->isHidden());
    EXPECT_TRUE(child->isHiddenOrHasHiddenAncestor());

    EXPECT_EQ(child->className(), "ns::View");
    // Checks the beginning alone, since the address after it differs from run to run.
    EXPECT_EQ(child->description().rfind("<ns::View: 0x", 0), 0u) << child->description();
    EXPECT_EQ(ns::describe({}), "[]");
    // A null entry is allowed in the list and prints as nil.
    EXPECT_EQ(ns::describe({child, nullptr}), "[" + child->description() + ", nil]");

    auto window = ns::Window::make({0, 0, 1920, 1080}, 2.0, 0);
    EXPECT_NE(window->description().find("frame (0.0, 0.0, 1920.0, 1080.0), scale 2.0"), std::string::npos)
        << window->description();
}

TEST(ViewTreeTest, aViewOnTheStackCannotJoinATree) {
    // No `shared_ptr` owns this view, so a child could not hold the weak link to it that a
    // superview needs.
    ns::View loose({0, 0, 1, 1});
    auto child = ns::View::make({0, 0, 1, 1});
    EXPECT_DEATH(loose.addSubview(child), "owned by a shared_ptr");
}

}  // namespace
