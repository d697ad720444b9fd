// WebKitGTK calls our handlers from its own C code: a navigation delegate or a script's
// completion that throws is a Fault line naming the handler, the navigation it was asked
// about is not made, and the view goes on loading pages and running scripts. A view keeps
// its session in memory.
#include "GtkTesting.h"
#include "TestSupport.h"

#include "appkit/Window.h"
#include "foundation/OSLog.h"
#include "webkit/WebView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;

// WebKit starts processes of its own, slow on a loaded machine: a wait with a wide bound.
bool waitFor(const std::function<bool()>& condition) { return gtktest::waitUntil(condition, std::chrono::seconds(60)); }

// Throws for the navigations it is told to, allows the rest.
class Delegate : public wk::NavigationDelegate {
public:
    void decidePolicyFor(wk::WebView&, const wk::NavigationAction& action,
                         std::function<void(wk::NavigationActionPolicy)> decide) override {
        ++asked;
        if (throwing) throw std::runtime_error("the delegate broke at " + (action.url ? action.url->lastPathComponent() : ""));
        decide(wk::NavigationActionPolicy::allow);
    }
    bool throwing = true;
    int asked = 0;
};

class WebViewTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (gtkMissing()) return;
        folder_ = fs::canonical(dir_.path());
        bvtest::writeFile(folder_ / "page.html", "<html><body><p id='where'>page</p></body></html>");
        window_ = ns::Window::make({0, 0, 300, 200}, ns::WindowStyleMask::titled);
        view_ = std::make_shared<wk::WebView>(cg::Rect{0, 0, 300, 200}, wk::WebViewConfiguration{});
        view_->navigationDelegate = delegate_;
        window_->contentView()->addSubview(view_);
        window_->makeKeyAndOrderFront();
    }
    void TearDown() override {
        if (window_) window_->close();
    }

    void load() { view_->loadFileURL(ns::URL::fileURL(folder_ / "page.html", false), ns::URL::fileURL(folder_, true)); }

    bvtest::TempDir dir_;
    fs::path folder_;
    std::shared_ptr<Delegate> delegate_ = std::make_shared<Delegate>();
    std::shared_ptr<ns::Window> window_;
    std::shared_ptr<wk::WebView> view_;
};

TEST_F(WebViewTest, aThrowingNavigationDelegateCancelsTheNavigationAndTheViewGoesOn) {
    oslog::Capture capture;
    load();
    ASSERT_TRUE(waitFor([&] { return delegate_->asked >= 1 && !view_->isLoading(); }));
    EXPECT_EQ(bvtest::faultLines(capture),
              std::vector<std::string>{"☢️ A web view's navigation delegate failed: the delegate broke at page.html"});
    EXPECT_EQ(view_->finishedLoads(), 0);

    delegate_->throwing = false;
    load();
    ASSERT_TRUE(waitFor([&] { return view_->finishedLoads() >= 1; })) << "the page did not load";
    ASSERT_TRUE(view_->url());
    EXPECT_EQ(view_->url()->lastPathComponent(), "page.html");
}

TEST_F(WebViewTest, aThrowingScriptCompletionIsLoggedAndTheNextScriptRuns) {
    delegate_->throwing = false;
    load();
    ASSERT_TRUE(waitFor([&] { return view_->finishedLoads() >= 1; })) << "the page did not load";
    oslog::Capture capture;
    bool called = false;
    view_->evaluateJavaScript("document.getElementById('where').textContent", [&](auto, auto) {
        called = true;
        throw std::runtime_error("the completion broke");
    });
    ASSERT_TRUE(waitFor([&] { return called; }));
    EXPECT_EQ(bvtest::faultLines(capture), std::vector<std::string>{"☢️ WebKit's script callback failed: the completion broke"});
    std::optional<std::string> text;
    view_->evaluateJavaScript("document.getElementById('where').textContent", [&](auto result, auto) {
        text = result.value_or("<none>");
    });
    ASSERT_TRUE(waitFor([&] { return text.has_value(); }));
    EXPECT_EQ(*text, "page");
}

// WebKit's folders in the home are shared by every WebKitGTK program, and its network
// process could still be writing them after ours ended.
TEST_F(WebViewTest, aShownPageLeavesNothingOfWebKitsInTheUsersFolders) {
    delegate_->throwing = false;
    load();
    ASSERT_TRUE(waitFor([&] { return view_->finishedLoads() >= 1; })) << "the page did not load";
    bool ran = false;
    view_->evaluateJavaScript("localStorage.setItem('seen', 'yes'); document.cookie = 'seen=yes'; 1",
                              [&](auto, auto) { ran = true; });
    ASSERT_TRUE(waitFor([&] { return ran; }));
    for (const char* variable : {"XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        const char* folder = std::getenv(variable);
        ASSERT_NE(folder, nullptr) << variable;
        EXPECT_FALSE(fs::exists(fs::path(folder) / "webkitgtk")) << variable;
    }
}

}  // namespace
