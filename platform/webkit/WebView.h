// Stand-in for WebKit's WKWebView on WebKitGTK 6: a view around the WebKit widget with a
// configuration of user scripts (injected at the end of the document, into the top
// frame only) and the application name for the user agent, a navigation delegate that
// allows or cancels every navigation, script evaluation with a completion, and the
// appearance changes of the component library as viewDidChangeEffectiveAppearance.
// WebKitGTK lets file pages read every file; here a file page is served instead through
// a URI scheme of our own that hands out only files inside the read-access folder
// (links and ".." resolved), so sub-resources stay confined too, and file pages cannot
// reach file URLs at all.
// Not covered: the back-forward list, downloads, UI delegates, cookies.
#pragma once

#include "appkit/View.h"
#include "coregraphics/Image.h"
#include "foundation/URL.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wk {

struct UserScript {
    std::string source;
    // What WebKitGTK offers here: the end of the document, the top frame only.
    bool injectAtDocumentEnd = true;
    bool forMainFrameOnly = true;
};

class UserContentController {
public:
    void addUserScript(UserScript script) { scripts_.push_back(std::move(script)); }
    const std::vector<UserScript>& userScripts() const { return scripts_; }

private:
    std::vector<UserScript> scripts_;
};

struct WebViewConfiguration {
    std::shared_ptr<UserContentController> userContentController = std::make_shared<UserContentController>();
    // "Name version…": the part before the first space is the name, the rest the version.
    std::string applicationNameForUserAgent;
};

enum class NavigationActionPolicy { cancel, allow };

struct NavigationAction {
    // The request's URL as the page names it (file URLs for our own pages); none when
    // the request has none or it does not parse.
    std::optional<ns::URL> url;
};

class WebView;

class NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;
    virtual void decidePolicyFor(WebView& webView, const NavigationAction& action,
                                 std::function<void(NavigationActionPolicy)> decisionHandler) = 0;
};

class WebView : public ns::View {
public:
    WebView(cg::Rect frame, WebViewConfiguration configuration);
    ~WebView() override;

    // Loads the page, which must lie inside the read-access folder (else nothing loads,
    // with a log line); every file the page reads must lie there too.
    void loadFileURL(const ns::URL& url, const ns::URL& readAccessURL);
    using ScriptCompletion = std::function<void(std::optional<std::string> result, std::optional<std::string> error)>;
    // Runs the script in the page; the completion gets the result as text (JSON for
    // objects), or the error's message.
    void evaluateJavaScript(const std::string& script, ScriptCompletion completion = {});
    bool isLoading() const;
    // A picture of the visible page (the page draws in WebKit's own process, so window
    // snapshots leave it out); none on failure.
    void takeSnapshot(std::function<void(cg::ImagePtr)> completion);
    // The current page's URL, file URLs for our own pages.
    std::optional<ns::URL> url() const;
    // How many pages finished loading so far (tests wait for it).
    int finishedLoads() const { return finishedLoads_; }

    std::weak_ptr<NavigationDelegate> navigationDelegate;
    const WebViewConfiguration& configuration() const { return configuration_; }

    _GtkWidget* gtkWidget() const override;
    std::string className() const override { return "wk::WebView"; }
    const std::optional<std::filesystem::path>& readAccessFolderForServing() const { return readAccessFolder_; }

    // The file inside the folder that a page URL of either form names, canonical; none
    // for anything else.
    static std::optional<std::filesystem::path> confinedFile(const ns::URL& url, const std::filesystem::path& folder);

private:
    friend struct WebViewAccess;
    void makeWidget() const;
    void decide(void* decision, const std::optional<ns::URL>& shown, const std::string& requested);

    WebViewConfiguration configuration_;
    mutable _GtkWidget* widget_ = nullptr;
    std::optional<std::filesystem::path> readAccessFolder_;  // canonical
    std::optional<ns::URL> pendingLoad_;
    int finishedLoads_ = 0;
};

}  // namespace wk
