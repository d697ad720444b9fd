// The About window: the bundle's About page in a web view that follows light and dark,
// with the product's versioned title written into the page, a Close button that ends
// the sheet, and links to web and mail addresses handed to the user's applications.
#pragma once

#include "ZarpySaver/classes/AppearanceSensitiveWKWebView.h"

#include "appkit/Button.h"
#include "appkit/ViewController.h"
#include "appkit/Window.h"
#include "appkit/WindowController.h"
#include "foundation/Bundle.h"
#include "foundation/URL.h"

#include <memory>
#include <optional>
#include <string>

namespace saver {

class SboutVoller : public ns::ViewController, public wk::NavigationDelegate {
public:
    // The page, and the folder whose files the page may read.
    SboutVoller(ns::URL indexHtmlUrl, ns::URL baseUrl);

    void decidePolicyFor(wk::WebView& webView, const wk::NavigationAction& action,
                         std::function<void(wk::NavigationActionPolicy)> decisionHandler) override;
    virtual void closeAction();
    void loadView() override;

    const ns::URL& indexHtmlUrl() const { return indexHtmlUrl_; }
    const ns::URL& baseUrl() const { return baseUrl_; }
    const std::shared_ptr<AppearanceSensitiveWKWebView>& webView() const { return webView_; }
    const std::shared_ptr<ns::Button>& closeButton() const { return closeButton_; }

    // "Blink Vista V1.4.0 (52)" in the product's bundle, "Glowshow V…" elsewhere.
    static std::string pageTitle();
    static std::string pageTitle(const ns::Bundle& bundle, bool isProductBundle);
    // The three scripts of the page, in their order (the last one only when dark).
    static std::vector<std::string> userScriptSources(const std::string& title, bool dark);

private:
    ns::URL indexHtmlUrl_;
    ns::URL baseUrl_;
    std::shared_ptr<AppearanceSensitiveWKWebView> webView_;
    std::shared_ptr<ns::Button> closeButton_;
};

class SboutWindow : public ns::Window {
public:
    using ns::Window::Window;
    // A titled, closable, resizable window around the controller's view, movable by its
    // background and centred.
    static std::shared_ptr<SboutWindow> make(const std::shared_ptr<SboutVoller>& controller);
    bool performKeyEquivalent(const ns::Event& event) override;
    std::weak_ptr<ns::WindowController> windowController;
};

class SboutWoller : public ns::WindowController {
public:
    explicit SboutWoller(std::shared_ptr<ns::Window> window) : ns::WindowController(std::move(window)) {}
    virtual std::shared_ptr<SboutVoller> voller() const;
};

// The About action: the page "About.html" of the bundle's resources in a window shown as
// a critical sheet over the parent; the handler gets the sheet's response.
std::shared_ptr<SboutWoller> showAboutSheet(const std::shared_ptr<ns::Window>& parent,
                                            std::function<void(long)> handler = {});

}  // namespace saver
