/*
 * Shows the bundle's About page in a window that hangs as a sheet on a parent window.
 * showAboutSheet finds the page, makes the view controller, wraps it in a window and a window
 * controller, and starts the sheet. loadView builds the web view and adds the page's scripts
 * before the page loads; from then on decidePolicyFor rules on the navigations it is asked about.
 * The window knows its window controller only weakly, and the sheet's completion handler holds the
 * strong reference. The Close button ends the sheet through the parent, while Command-W and Escape
 * close through the window controller.
 */
#include "ZarpySaver/classes/SboutWoller.h"

#include "ZarpySaver/classes/SaverBundle.h"

#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "QuillmarkAll/foundation/Bundle+Quillmark.h"
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"
#include "QuillmarkMacOS/AppKit/NSApplication+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSButton+Quillmark.h"

#include "appkit/Application.h"
#include "appkit/Box.h"
#include "appkit/Event.h"
#include "appkit/Workspace.h"
#include "foundation/Bundle.h"
#include "foundation/Dispatch.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <nlohmann/json.hpp>

namespace saver {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "SboutWoller");
    return l;
}

// Writes isProduct on each call, whatever the caller passed in: true when the saver's bundle is
// open, false when the main bundle stands in for it. Title and user agent both take their version
// from this bundle, so the two agree.
std::shared_ptr<ns::Bundle> pageBundle(bool& isProduct) {
    auto bundle = saverBundleIfOpen();
    isProduct = bundle != nullptr;
    return bundle ? bundle : ns::Bundle::main();
}

// Running this script only defines functions and the style node's id; nothing changes until one of
// the switch functions is called. The style goes in as the first child of the head, so the page's
// own later rules win where they are equally specific. The id lets each switch run twice without
// harm: a second dark call finds the node and adds none, a second light call finds none to remove.
const char* darkStyleScript = R"JS(var darkModeStylesNodeID = "darkModeStyles";
function addStyleString(str, nodeID) {
    var node = document.createElement('style');
    node.id = nodeID;
    node.textContent = str;
    document.head.insertBefore(node, document.head.firstChild);
}
function switchToDarkMode() {
    if (!document.getElementById(darkModeStylesNodeID)) {
        addStyleString("body { color: #d2d2d2; background-color: #2d2d2d; } body a:link { color: #4490e2; }", darkModeStylesNodeID);
    }
}
function switchToLightMode() {
    var node = document.getElementById(darkModeStylesNodeID);
    if (node) { node.parentNode.removeChild(node); }
}
)JS";

}  // namespace

SboutVoller::SboutVoller(ns::URL indexHtmlUrl, ns::URL baseUrl)
    : indexHtmlUrl_(std::move(indexHtmlUrl)), baseUrl_(std::move(baseUrl)) {
    // The button exists from construction on, while webView_ stays null until loadView has run.
    // The carriage return makes the Return key press the button.
    closeButton_ = qmmac::roundedPushButton(qm::localize("Close"), "\r");
}

std::string SboutVoller::pageTitle() {
    bool isProduct = false;
    auto bundle = pageBundle(isProduct);
    return pageTitle(*bundle, isProduct);
}

std::string SboutVoller::pageTitle(const ns::Bundle& bundle, bool isProductBundle) {
    return std::string(isProductBundle ? "Blink Vista" : "Glowshow") + " V" + qm::cfBundleShortVersionString(bundle) +
           " (" + std::to_string(qm::cfBundleVersion(bundle)) + ")";
}

// The title script needs an element with the id versionedTitle in the page. The JSON dump escapes
// all non-ASCII characters and replaces invalid UTF-8 instead of throwing. For the title Glowshow
// V1.4.0 (52) the first script assigns the string "Glowshow V1.4.0 (52)", quotes included.
std::vector<std::string> SboutVoller::userScriptSources(const std::string& title, bool dark) {
    // The title goes in as a JSON string and as text, so no version text can become markup or script.
    std::vector<std::string> sources{
        "document.getElementById('versionedTitle').textContent = " +
            nlohmann::json(title).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + ";",
        darkStyleScript};
    // Has to come after darkStyleScript, which defines the function called here.
    if (dark) sources.push_back("switchToDarkMode();");
    return sources;
}

// Needs the controller to be owned by a shared_ptr already, because shared_from_this is used below
// for the button and the delegate.
void SboutVoller::loadView() {
    auto root = ns::View::make({0, 0, 560, 420});
    qm::qmbRequireMinSize(root, {340, 170});
    setView(root);

    bool isProduct = false;
    auto bundle = pageBundle(isProduct);
    wk::WebViewConfiguration configuration;
    configuration.applicationNameForUserAgent = "ZarpyBrowser " + qm::cfBundleShortVersionString(*bundle) + " -- " +
                                                std::to_string(qm::cfBundleVersion(*bundle));
    // The scripts go into the configuration before it is moved into the web view. Dark mode is
    // read once here and decides whether the third script is added.
    for (const auto& source : userScriptSources(pageTitle(), qmmac::isDarkMode(ns::Application::shared())))
        configuration.userContentController->addUserScript({source, true, true});
    webView_ = std::make_shared<AppearanceSensitiveWKWebView>(cg::Rect{}, std::move(configuration));
    qm::disableAutoresizingMasks(webView_);
    auto separator = ns::Box::separator();
    qm::disableAutoresizingMasks(separator);
    qm::addSubviews(root, {webView_, closeButton_, separator});

    // The web view leaves open the third inset, the one the Close button sets to 10. Its lower
    // edge follows from the vertical connection to the button, so the page takes up the height
    // when the window is resized.
    qm::qmbPlace(root, webView_, qm::PlaceInsets{1.0, 1.0, std::nullopt, 1.0});
    qm::qmbPlaceHorizontal(root, separator, 0.0, 0.0);
    qm::qmbSpreadVertically(root, {webView_, separator}, std::nullopt, 0, true, std::nullopt);
    qm::qmbConnectVertically(root, webView_, closeButton_, 10);
    qm::qmbPlace(root, closeButton_, qm::PlaceInsets{std::nullopt, std::nullopt, 10.0, std::nullopt});
    qm::qmbSpreadHorizontally(root, {closeButton_}, 10.0, 12, false);

    // The controller owns the button and the button owns its action, so a strong capture would
    // form a cycle and neither would be freed.
    std::weak_ptr<SboutVoller> weak = std::static_pointer_cast<SboutVoller>(shared_from_this());
    closeButton_->action = ns::Control::Action{"closeAction:", [weak](const auto&) {
                                                   if (auto self = weak.lock()) self->closeAction();
                                               }};
    closeButton_->setTarget(shared_from_this());
    // Set before the load, so that the page's own first navigation already goes through
    // decidePolicyFor.
    webView_->navigationDelegate = std::static_pointer_cast<SboutVoller>(shared_from_this());
    webView_->loadFileURL(indexHtmlUrl_, baseUrl_);
}

// Each path calls decisionHandler exactly once, which WebKit requires. Web and mail links open in
// the user's applications and are cancelled here, so the About page stays in place. A missing URL
// or a scheme not named here is cancelled without a log line.
void SboutVoller::decidePolicyFor(wk::WebView&, const wk::NavigationAction& action,
                                  std::function<void(wk::NavigationActionPolicy)> decisionHandler) {
    using P = wk::NavigationActionPolicy;
    if (!action.url) return decisionHandler(P::cancel);
    const auto scheme = action.url->scheme().value_or("");
    if (scheme == "about") return decisionHandler(P::allow);
    if (scheme == "file") {
        // Only files of the page's own folder, after links and ".." are resolved.
        if (wk::WebView::confinedFile(*action.url, baseUrl_.filePath())) return decisionHandler(P::allow);
        logger().info("📄 %{public}s lies outside the About page's folder; not loaded", action.url->absoluteString());
        return decisionHandler(P::cancel);
    }
    if (scheme == "mailto" || scheme == "http" || scheme == "https") {
        ns::Workspace::shared().open(*action.url);
        return decisionHandler(P::cancel);
    }
    decisionHandler(P::cancel);
}

// Ending the sheet with OK is what delivers the response to the handler given to
// beginCriticalSheet. A view outside a window is ignored silently.
void SboutVoller::closeAction() {
    auto window = view()->window();
    if (!window) return;
    if (auto parent = window->sheetParent()) parent->endSheet(window, ns::ModalResponse::OK);
    else logger().info("📄 The About window is no sheet; Close does nothing");
}

// The controller's title is read here once, so it must be set before this call. The caller still
// has to set windowController; until then the shortcuts in performKeyEquivalent are swallowed
// without closing anything.
std::shared_ptr<SboutWindow> SboutWindow::make(const std::shared_ptr<SboutVoller>& controller) {
    using M = unsigned;
    const M style = ns::WindowStyleMask::titled | ns::WindowStyleMask::closable | ns::WindowStyleMask::resizable;
    auto window = ns::Window::makeOnScreen<SboutWindow>({0, 0, 560, 420}, style);
    if (!window) return nullptr;
    window->setContentViewController(controller);
    if (controller->title) window->setTitle(*controller->title);
    window->isMovableByWindowBackground = true;
    window->center();
    return window;
}

// Command-W closes at once, Escape from a later block on the main queue. Both return true even
// when the window controller is gone, so the key travels no further; other keys go to the base
// class.
bool SboutWindow::performKeyEquivalent(const ns::Event& event) {
    if (event.type() == ns::EventType::keyDown) {
        const std::string characters = event.characters().value_or("");
        if (characters.starts_with("w") && (event.modifierFlags() & ns::ModifierFlags::command)) {
            if (auto controller = windowController.lock()) controller->close();
            return true;
        }
        if (characters.starts_with("\x1b")) {
            // After the current event.
            dispatch::Queue::main().async([weak = windowController] {
                if (auto controller = weak.lock()) controller->close();
            });
            return true;
        }
    }
    return ns::Window::performKeyEquivalent(event);
}

// Null when the content view controller is missing or of another type.
std::shared_ptr<SboutVoller> SboutWoller::voller() const {
    return std::dynamic_pointer_cast<SboutVoller>(contentViewController());
}

// Returns null when the page, the parent or the window is missing, and the handler is then never
// called.
std::shared_ptr<SboutWoller> showAboutSheet(const std::shared_ptr<ns::Window>& parent, std::function<void(long)> handler) {
    auto page = ns::Bundle::main()->pathForResource("About", "html", "html/About");
    if (!page || !parent) {
        logger().error("☢️ No About page in the bundle, or no window to show it on");
        return nullptr;
    }
    // Two steps up from the page: html/About/About.html gives the folder html, so the page may
    // also read files in the folders beside its own.
    const auto base = page->parent_path().parent_path();
    auto controller = std::make_shared<SboutVoller>(ns::URL::fileURL(*page, false), ns::URL::fileURL(base, true));
    controller->title = "Sbout";
    auto window = SboutWindow::make(controller);
    if (!window) return nullptr;
    auto woller = std::make_shared<SboutWoller>(window);
    window->windowController = woller;
    // Capturing woller keeps the window controller alive as long as this handler exists, even if
    // the caller drops the returned pointer.
    parent->beginCriticalSheet(window, [woller, handler = std::move(handler)](long response) {
        if (handler) handler(response);
    });
    return woller;
}

}  // namespace saver
