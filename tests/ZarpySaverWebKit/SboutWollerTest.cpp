// The About window in real GTK windows with WebKit: the page is read back by script.
#include "ZarpySaver/classes/SboutWoller.h"

#include "GtkTesting.h"
#include "TestSupport.h"

#include "appkit/Appearance.h"
#include "appkit/Application.h"
#include "appkit/Workspace.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <glib.h>
#include <thread>

namespace saver {
namespace {

namespace fs = std::filesystem;

// WebKit starts processes of its own, slow on a loaded machine: a wait with a wide bound.
bool waitFor(const std::function<bool()>& condition) {
    // The steady clock keeps the limit right when the system's time is changed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // FALSE makes the iteration return when nothing is pending, so the limit is still checked
        // while WebKit is silent; the short sleep keeps the loop from using a whole core.
        // Callbacks that a condition waits for run inside this call.
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// SetUp lays out a folder tree and catches opened links, open() shows the About window as a sheet,
// and run() and decide() question the page and its navigation rules. A test calls open() before
// either of those two, as they use its web view.
class SboutWollerTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        GtkTest::SetUp();
        if (gtkMissing()) return;
        // Links that would leave for the desktop's programs end up in opened_ instead; true
        // reports them as opened. TearDown puts the previous opener back.
        previousOpener_ = ns::Workspace::setOpener([this](const std::string& uri, std::string&) {
            opened_.push_back(uri);
            return true;
        });
        // The appearance belongs to the whole application, so a test must not start with what an
        // earlier one left.
        setDark(false);
        // Symbolic links in the temporary path are resolved here, so that the page's own file path
        // can be compared with base_ directly.
        base_ = fs::canonical(dir_.path()) / "html";
        bvtest::writeFile(base_ / "About" / "About.html", pageWithFunctions());
        bvtest::writeFile(base_ / "Other" / "inside.html", "<html><body><p id='where'>inside</p></body></html>");
        bvtest::writeFile(dir_ / "outside.html", "<html><body><p id='where'>outside</p></body></html>");
        // The link lies inside the base folder but leads out of it, so a check of the path's text
        // alone would let it through.
        fs::create_symlink(dir_ / "outside.html", base_ / "About" / "link.html");
    }
    void TearDown() override {
        ns::Workspace::setOpener(previousOpener_);
        setDark(false);
        if (parent_) parent_->close();
    }

    static void setDark(bool dark) {
        ns::Application::shared().setAppearance(
            ns::Appearance::named(dark ? ns::AppearanceName::darkAqua : ns::AppearanceName::aqua));
    }
    // The page has no script of its own: the title's "x" is there to be replaced by the window's
    // user scripts, and the ids let a test click the links.
    static std::string pageWithFunctions() {
        return "<!DOCTYPE html><html><head><title>t</title></head><body><h1 id='versionedTitle'>x</h1>"
               "<a id='web' href='https://www.blinkvista.eu/'>site</a> <a id='mail' href='mailto:a@b.eu'>mail</a>"
               "</body></html>";
    }

    // Opens the About window as a sheet and waits for its page.
    void open(const fs::path& page = {}) {
        parent_ = ns::Window::make({0, 0, 200, 100}, ns::WindowStyleMask::titled);
        ASSERT_TRUE(parent_);
        parent_->makeKeyAndOrderFront();
        // An empty path stands for the standard page; the base folder stays the same for each
        // page.
        const fs::path file = page.empty() ? base_ / "About" / "About.html" : page;
        voller_ = std::make_shared<SboutVoller>(ns::URL::fileURL(file, false), ns::URL::fileURL(base_, true));
        voller_->title = "Sbout";
        window_ = SboutWindow::make(voller_);
        ASSERT_TRUE(window_);
        woller_ = std::make_shared<SboutWoller>(window_);
        window_->windowController = woller_;
        // The response arrives only when the sheet ends, so response_ without a value means that
        // it is still open.
        parent_->beginCriticalSheet(window_, [this](long response) { response_ = response; });
        // The web view is tested for null before its loads are counted.
        ASSERT_TRUE(waitFor([&] { return voller_->webView() && voller_->webView()->finishedLoads() >= 1; }))
            << "the page did not load";
    }

    std::string run(const std::string& script) {
        std::optional<std::string> result, error;
        bool done = false;
        voller_->webView()->evaluateJavaScript(script, [&](auto r, auto e) {
            result = r, error = e;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; })) << script;
        EXPECT_FALSE(error) << script << ": " << error.value_or("");
        return result.value_or("<none>");
    }
    // Counting by selector finds every element with this id, so styles added twice would show as
    // "2"; getElementById would hide that.
    std::string darkStyles() { return run("String(document.querySelectorAll('#darkModeStyles').length)"); }
    std::string title() { return run("document.getElementById('versionedTitle').textContent"); }

    // Asks the delegate directly, without a navigation in the page. The answer has to come before
    // the call returns, as nothing waits for it here; the allow at the end only fills the return
    // value after a failed expectation.
    wk::NavigationActionPolicy decide(std::optional<ns::URL> url) {
        std::optional<wk::NavigationActionPolicy> policy;
        voller_->decidePolicyFor(*voller_->webView(), {url}, [&](auto p) { policy = p; });
        EXPECT_TRUE(policy);
        return policy.value_or(wk::NavigationActionPolicy::allow);
    }

    bvtest::TempDir dir_;
    fs::path base_;
    // The links handed to the workspace, oldest first.
    std::vector<std::string> opened_;
    ns::Workspace::Opener previousOpener_;
    std::shared_ptr<ns::Window> parent_;
    std::shared_ptr<SboutVoller> voller_;
    std::shared_ptr<SboutWindow> window_;
    std::shared_ptr<SboutWoller> woller_;
    std::optional<long> response_;
};

// The title is compared with pageTitle() as a whole, but only its beginning is spelled out,
// because the build in the parentheses may vary. A light application must add no dark styles.
TEST_F(SboutWollerTest, theTitleElementHoldsTheVersionedTitle) {
    open();
    EXPECT_EQ(title(), SboutVoller::pageTitle());
    EXPECT_TRUE(SboutVoller::pageTitle().starts_with("Blink Vista V1.4.0 (")) << SboutVoller::pageTitle();
    EXPECT_EQ(window_->title, "Sbout");
    EXPECT_EQ(darkStyles(), "0");
    gtktest::settle();
    EXPECT_FALSE(gtktest::writeSnapshot(*window_, "about-window-test").empty());
}

// The title travels to the page inside a script's source, so quotes could end its string and
// markup could become elements. This one carries both kinds of quotes, a closing tag, an element
// and a script.
TEST_F(SboutWollerTest, aTitleWithQuotesAndMarkupStaysText) {
    const std::string nasty = "V1.4.0 'beta\" </h1><b id='bold'>x</b><script>window.hacked=1</script>";
    const auto scripts = SboutVoller::userScriptSources(nasty, false);
    ASSERT_EQ(scripts.size(), 2u);
    wk::WebViewConfiguration configuration;
    // Scripts are added before the view is made and the page is loaded, so that they run in this
    // load.
    for (const auto& s : scripts) configuration.userContentController->addUserScript({s});
    voller_ = std::make_shared<SboutVoller>(ns::URL::fileURL(base_ / "About" / "About.html", false),
                                            ns::URL::fileURL(base_, true));
    // A bare web view with the same scripts, in a window of its own.
    auto window = ns::Window::make({0, 0, 300, 200}, ns::WindowStyleMask::titled);
    auto view = std::make_shared<AppearanceSensitiveWKWebView>(cg::Rect{0, 0, 300, 200}, configuration);
    window->contentView()->addSubview(view);
    window->makeKeyAndOrderFront();
    view->loadFileURL(ns::URL::fileURL(base_ / "About" / "About.html", false), ns::URL::fileURL(base_, true));
    ASSERT_TRUE(waitFor([&] { return view->finishedLoads() >= 1; }));
    std::optional<std::string> text;
    // One answer in three parts: the title's text, the number of bold elements and whether the
    // script stayed unrun. Text kept as text gives the title itself, then 0, then true.
    view->evaluateJavaScript("document.getElementById('versionedTitle').textContent + '|' + "
                             "document.querySelectorAll('#bold').length + '|' + (window.hacked === undefined)",
                             [&](auto r, auto) { text = r.value_or("<none>"); });
    ASSERT_TRUE(waitFor([&] { return text.has_value(); }));
    EXPECT_EQ(*text, nasty + "|0|true");
    window->close();
}

// Dark is set before the window exists, so no switch takes place, and the styles must be there as
// soon as the page has loaded.
TEST_F(SboutWollerTest, darkAtOpenGivesTheDarkStyles) {
    setDark(true);
    open();
    EXPECT_EQ(darkStyles(), "1");
}

TEST_F(SboutWollerTest, switchingAddsTheDarkStylesOnceAndLightRemovesThem) {
    open();
    const std::string before = title();
    setDark(true);
    // The change reaches the page through an asynchronous script, so the count is polled; each
    // poll is itself a script run by run().
    ASSERT_TRUE(waitFor([&] { return darkStyles() == "1"; }));
    // Setting dark again must not add a second set. There is no change to wait for, so the loop is
    // only left to settle before counting.
    setDark(true);
    gtktest::settle();
    EXPECT_EQ(darkStyles(), "1");
    setDark(false);
    ASSERT_TRUE(waitFor([&] { return darkStyles() == "0"; }));
    // Removing the styles must leave the title alone.
    EXPECT_EQ(title(), before);
}

TEST_F(SboutWollerTest, aPageWithoutTheFunctionsPrintsNoError) {
    bvtest::writeFile(base_ / "About" / "Plain.html", "<html><body><h1 id='versionedTitle'></h1></body></html>");
    // Errors of the page's scripts would be printed, so the output is captured from before the
    // window opens until the last switch is done.
    testing::internal::CaptureStdout();
    open(base_ / "About" / "Plain.html");
    run("document.getElementById('darkModeStyles') === null");  // the scripts ran
    // Takes away the functions that the appearance change would call, and ends in true to give the
    // evaluation a plain result.
    run("delete window.switchToDarkMode; delete window.switchToLightMode; true");
    setDark(true);
    gtktest::settle();
    run("1");  // after the appearance's script
    setDark(false);
    // As above, a round trip to the page, so that a message from the switch to light comes before
    // the capture ends.
    run("1");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("Javascript error"), std::string::npos) << out;
}

TEST_F(SboutWollerTest, linksGoToTheWorkspaceAndFilesStayInsideTheBaseFolder) {
    open();
    using P = wk::NavigationActionPolicy;
    const auto page = voller_->webView()->url();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->filePath(), base_ / "About" / "About.html");

    // Clicked links: the workspace gets them and the page stays.
    run("document.getElementById('web').click(); document.getElementById('mail').click(); 1");
    // Both clicks are handed over asynchronously, so the list is compared only when two links have
    // arrived.
    ASSERT_TRUE(waitFor([&] { return opened_.size() == 2; }));
    EXPECT_EQ(opened_, (std::vector<std::string>{"https://www.blinkvista.eu/", "mailto:a@b.eu"}));
    EXPECT_EQ(voller_->webView()->url(), page);

    struct Row {
        std::string url;
        P policy;
    };
    // From About, "../../outside.html" climbs to the folder above the base, and link.html leads
    // there by a symbolic link; both must be judged by the file they reach. The web address is
    // refused in the page because it goes to the workspace, and it stands last for the check after
    // the loop.
    const std::vector<Row> rows{
        {ns::URL::fileURL(base_ / "Other" / "inside.html", false).absoluteString(), P::allow},
        {ns::URL::fileURL(dir_ / "outside.html", false).absoluteString(), P::cancel},
        {ns::URL::fileURL(base_ / "About" / "link.html", false).absoluteString(), P::cancel},
        {"file://" + base_.string() + "/About/../../outside.html", P::cancel},
        {"file:///etc/hostname", P::cancel},
        {"ftp://www.blinkvista.eu/x", P::cancel},
        {"about:blank", P::allow},
        {"https://example.org/", P::cancel},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.url);
        auto url = ns::URL::from(row.url);
        ASSERT_TRUE(url);
        EXPECT_EQ(decide(url), row.policy);
    }
    // An action without an address is refused as well.
    EXPECT_EQ(decide(std::nullopt), P::cancel);
    // Shows that the cancelled web address was passed on and not just dropped.
    EXPECT_EQ(opened_.back(), "https://example.org/");

    // Navigations in the page: outside stays out, inside loads.
    run("window.location.href = '" + ns::URL::fileURL(dir_ / "outside.html", false).absoluteString() + "'; 1");
    // A refused navigation finishes no load that could be waited for, so the loop settles and the
    // address must be unchanged.
    gtktest::settle();
    EXPECT_EQ(voller_->webView()->url(), page);
    run("window.location.href = '../Other/inside.html'; 1");
    // The About page was the first load, so the second is the file inside the base folder.
    ASSERT_TRUE(waitFor([&] { return voller_->webView()->finishedLoads() >= 2; }));
    EXPECT_EQ(run("document.getElementById('where').textContent"), "inside");
}

TEST_F(SboutWollerTest, thePageReadsNoFileOutsideItsFolder) {
    bvtest::writeFile(dir_ / "secret.txt", "secret");
    bvtest::writeFile(base_ / "About" / "Reader.html",
                      "<html><body><h1 id='versionedTitle'></h1><iframe id='in' src='../Other/inside.html'></iframe>"
                      "<iframe id='out' src='" + ns::URL::fileURL(dir_ / "secret.txt", false).absoluteString() +
                          "'></iframe></body></html>");
    open(base_ / "About" / "Reader.html");
    // The inner frame comes first as a control: once its text can be read, an empty answer from
    // the other frame cannot be blamed on a general bar to reading frames. An exception gives "x",
    // which keeps the wait going.
    ASSERT_TRUE(waitFor([&] {
        return run("(function(){ try { return document.getElementById('in').contentDocument.body.textContent; }"
                   " catch (e) { return 'x'; } })()") == "inside";
    }));
    // No document, no body and an exception all count as unread; a loaded file would give
    // "secret".
    EXPECT_EQ(run("(function(){ try { var d = document.getElementById('out').contentDocument;"
                  " return d && d.body ? d.body.textContent : ''; } catch (e) { return ''; } })()"),
              "");
}

// Each round tries a plain w first, which must leave the sheet open, and then the closing key in
// the same window. Super_L stands in for the Command key.
TEST_F(SboutWollerTest, escapeAndCommandWCloseAndAPlainWDoesNot) {
    for (const auto& [key, modifier] : std::vector<std::pair<std::string, std::string>>{{"Escape", ""}, {"w", "Super_L"}}) {
        SCOPED_TRACE(key);
        open();
        // Drops the answer of the previous round, which would otherwise end the wait at once.
        response_.reset();
        gtktest::pressKey(*window_, "w");
        gtktest::settle();
        EXPECT_TRUE(window_->isVisible());
        EXPECT_FALSE(response_);
        gtktest::pressKey(*window_, key, modifier);
        ASSERT_TRUE(waitFor([&] { return response_.has_value(); }));
        EXPECT_FALSE(window_->isVisible());
        // open() makes a new parent each time and TearDown closes only the last one, so each round
        // closes its own.
        parent_->close();
        parent_.reset();
    }
}

// Here the response's value matters too, unlike in the test of the closing keys, which checks only
// that one arrives.
TEST_F(SboutWollerTest, returnPressesCloseWhichEndsTheSheetWithOK) {
    open();
    gtktest::pressKey(*window_, "Return");
    ASSERT_TRUE(waitFor([&] { return response_.has_value(); }));
    EXPECT_EQ(*response_, ns::ModalResponse::OK);
}

// The identifier in Info.json is a foreign one, so the title takes the other name, followed by the
// bundle's short version 2.3.4 and its build 7 in parentheses.
TEST_F(SboutWollerTest, outsideTheProductsBundleTheTitleIsGlowshow) {
    bvtest::writeFile(dir_ / "Other.bundle" / "Info.json",
                      R"({"CFBundleIdentifier":"org.example.other","CFBundleShortVersionString":"2.3.4","CFBundleVersion":"7"})");
    auto bundle = ns::Bundle::atPath(dir_ / "Other.bundle");
    ASSERT_TRUE(bundle);
    EXPECT_EQ(SboutVoller::pageTitle(*bundle, false), "Glowshow V2.3.4 (7)");
}

}  // namespace
}  // namespace saver
