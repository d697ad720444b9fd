/*
 * Shows local pages in a WebKitGTK widget that is made on demand, and keeps their files within one
 * folder. loadFileURL checks the page against that folder and loads it under a private scheme.
 * WebKit's requests for that scheme arrive at serve, which finds the view in the registry and
 * checks the path again. Navigations pass through decidePolicy to decide, which combines the
 * delegate's answer with the same folder check. Snapshots and scripts finish later in callbacks
 * that own the caller's completion.
 */
#include "webkit/WebView.h"

#include "coregraphics/PixelConversion.h"

#include "appkit/Gtk.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "webkit/WebKitLoading.h"

#include <gtk/gtk.h>

#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace wk {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "WKWebView");
    return l;
}

constexpr std::string_view servedScheme = "blinkvista-page";

// Main-thread only: the web views by their widgets.
std::map<WebKitWebView*, WebView*>& registry() {
    // makeWidget adds the entry and the destructor removes it, so a pointer found here belongs to
    // a view that still exists.
    static std::map<WebKitWebView*, WebView*> views;
    return views;
}

std::string mimeTypeFor(const std::filesystem::path& file) {
    static const std::map<std::string, std::string> types{
        {".html", "text/html"},  {".htm", "text/html"},   {".css", "text/css"},        {".js", "text/javascript"},
        {".png", "image/png"},   {".jpg", "image/jpeg"},  {".jpeg", "image/jpeg"},     {".gif", "image/gif"},
        {".svg", "image/svg+xml"}, {".json", "application/json"}, {".txt", "text/plain"}, {".webp", "image/webp"}};
    std::string ext = file.extension().string();
    // std::tolower is undefined for negative values, hence the cast. Folding makes ".HTML" find
    // ".html"; an unknown or absent extension ends as application/octet-stream.
    for (auto& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    const auto it = types.find(ext);
    return it == types.end() ? "application/octet-stream" : it->second;
}

// "blinkvista-page:///a/b" and "file:///a/b" name the same file.
std::string shownForm(const std::string& uri) {
    // Cutting off the scheme's name leaves the colon in place: ":///a/b" goes behind "file".
    if (uri.starts_with(std::string(servedScheme) + ":")) return "file" + uri.substr(servedScheme.size());
    return uri;
}

std::string servedForm(const std::filesystem::path& file) {
    const std::string fileUrl = ns::URL::fileURL(file, false).absoluteString();
    return std::string(servedScheme) + fileUrl.substr(4);
}

// A served file's bytes and type.
struct Served {
    std::string bytes;
    std::string mimeType;
};

std::optional<Served> servedFile(WebKitURISchemeRequest* request) {
    auto* view = webkit_uri_scheme_request_get_web_view(request);
    const auto it = registry().find(view);
    const auto url = ns::URL::from(shownForm(webkit_uri_scheme_request_get_uri(request)));
    std::optional<std::filesystem::path> file;
    // A request from an unregistered view, with an unreadable address, or from a view without a
    // folder leaves `file` empty and is refused. The folder is that of the requesting view, so two
    // views can have different ones.
    if (it != registry().end() && url && it->second->readAccessFolderForServing())
        file = WebView::confinedFile(*url, *it->second->readAccessFolderForServing());
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened has failed without reaching its end, and is refused. An
    // empty file passes and is served with zero bytes.
    if (!in && !in.eof()) return std::nullopt;
    return Served{text.str(), mimeTypeFor(*file)};
}

// Every request is finished, also when answering it failed: WebKit waits for it.
void serve(WebKitURISchemeRequest* request, gpointer) {
    const bool answered = ns::guarded(logger(), "WebKit's handler of the page scheme", false, [&] {
        const auto served = servedFile(request);
        if (!served) {
            logger().info("🌐 Refused to serve %{public}s", std::string(webkit_uri_scheme_request_get_uri(request)));
            return false;
        }
        // g_bytes_new copies the data, so the stream does not depend on `served`, which ends with
        // this block while WebKit may still be reading.
        GBytes* data = g_bytes_new(served->bytes.data(), served->bytes.size());
        GInputStream* stream = g_memory_input_stream_new_from_bytes(data);
        webkit_uri_scheme_request_finish(request, stream, gint64(served->bytes.size()), served->mimeType.c_str());
        g_object_unref(stream);
        g_bytes_unref(data);
        return true;
    });
    // Reached without an answer when the file was refused or the handler failed; the request then
    // ends with an error instead of leaving the page waiting.
    if (answered) return;
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "Outside the page's folder");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
}

void registerScheme() {
    // The scheme belongs to the default web context, which the views share, so it is registered
    // for the first widget and not again.
    static bool registered = false;
    if (registered) return;
    registered = true;
    webkit_web_context_register_uri_scheme(webkit_web_context_get_default(), std::string(servedScheme).c_str(), serve,
                                           nullptr, nullptr);
}

}  // namespace

// Signal handlers of the widget. `data` is the WebView that makeWidget passed when connecting
// them.
struct WebViewAccess {
    static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                 gpointer data) {
        // Response decisions and other kinds are left to WebKit's default handling by answering
        // FALSE.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
            return FALSE;
        // A navigation that could not be asked about is not made.
        const bool asked = ns::guarded(logger(), "WebKit's decide-policy handler", false, [&] {
            auto* action =
                webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            auto* request = webkit_navigation_action_get_request(action);
            const char* uri = request ? webkit_uri_request_get_uri(request) : nullptr;
            const std::string requested = uri ? uri : "";
            std::optional<ns::URL> shown = requested.empty() ? std::nullopt : ns::URL::from(shownForm(requested));
            static_cast<WebView*>(data)->decide(decision, shown, requested);
            return true;
        });
        if (!asked) webkit_policy_decision_ignore(decision);
        // TRUE tells WebKit that the decision is taken care of, even if the delegate answers
        // later; decide holds a reference to it until then.
        return TRUE;
    }
    static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        // WebKit reports this event after a failed load too, so the count is of ended loads, not
        // of successful ones.
        if (event == WEBKIT_LOAD_FINISHED) ++static_cast<WebView*>(data)->finishedLoads_;
    }
};

WebView::WebView(cg::Rect frame, WebViewConfiguration configuration)
    : View(frame), configuration_(std::move(configuration)) {}

WebView::~WebView() {
    // The widget can outlive this object if a container still holds it. The registry entry and the
    // handlers carry a raw pointer to this object, so both go before our reference is released.
    if (widget_) {
        registry().erase(WEBKIT_WEB_VIEW(widget_));
        g_signal_handlers_disconnect_by_data(widget_, this);
        g_object_unref(widget_);
    }
}

// Answers the resolved path of a regular file inside `folder`, or nothing. Both paths are made
// canonical first, so ".." steps and symbolic links are followed before the comparison; a link
// inside the folder that leads out of it is refused.
std::optional<std::filesystem::path> WebView::confinedFile(const ns::URL& url, const std::filesystem::path& folder) {
    const auto scheme = url.scheme();
    if (scheme != "file" && scheme != std::string(servedScheme)) return std::nullopt;
    std::error_code error;
    // canonical fails for a folder that does not exist, and then no file is accepted.
    const auto base = std::filesystem::canonical(folder, error);
    if (error) return std::nullopt;
    const auto file = std::filesystem::weakly_canonical(url.filePath(), error);
    if (error || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
    // Compares whole path components. With the base /a/page, /a/page/img/x.png gives "img/x.png"
    // and passes, while /a/page2/x.png gives "../page2/x.png" and is refused, although a plain
    // prefix test would accept it.
    const auto relative = file.lexically_relative(base);
    if (relative.empty() || *relative.begin() == "..") return std::nullopt;
    return file;
}

// Makes the widget once; further calls return at once. If GTK cannot start, widget_ stays null,
// and the other methods have to allow for that. It is const so that gtkWidget can call it, hence
// the const_cast further down.
void WebView::makeWidget() const {
    if (widget_ || !ns::gtk::start()) return;
    registerScheme();
    WebKitUserContentManager* manager = webkit_user_content_manager_new();
    if (configuration_.userContentController)
        for (const auto& s : configuration_.userContentController->userScripts()) {
            WebKitUserScript* script = webkit_user_script_new(
                s.source.c_str(),
                s.forMainFrameOnly ? WEBKIT_USER_CONTENT_INJECT_TOP_FRAME : WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                s.injectAtDocumentEnd ? WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END : WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START,
                nullptr, nullptr);
            webkit_user_content_manager_add_script(manager, script);
            // The manager keeps its own reference to the script, so ours is dropped.
            webkit_user_script_unref(script);
        }
    // Our pages keep nothing: a session in memory writes no caches, cookies or storage of
    // WebKit's into the user's folders (shared with every other WebKitGTK program), and its
    // network process has nothing left to write when the program ends.
    static WebKitNetworkSession* const session = webkit_network_session_new_ephemeral();
    // The content manager and the network session can be set only during construction, so they are
    // passed here and not through setters afterwards.
    GtkWidget* view = GTK_WIDGET(
        g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, "network-session", session, nullptr));
    g_object_unref(manager);
    // A new widget has a floating reference. Sinking it makes it ours, and the destructor releases
    // it.
    g_object_ref_sink(view);
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_allow_file_access_from_file_urls(settings, FALSE);
    webkit_settings_set_allow_universal_access_from_file_urls(settings, FALSE);
    if (!configuration_.applicationNameForUserAgent.empty()) {
        const auto& name = configuration_.applicationNameForUserAgent;
        // Splits at the first space: "Viewer 2.1 beta" gives the name "Viewer" and the version
        // "2.1 beta". Without a space the whole text is the name and the version is passed as
        // null.
        const auto space = name.find(' ');
        const std::string app = name.substr(0, space);
        const std::string version = space == std::string::npos ? "" : name.substr(space + 1);
        webkit_settings_set_user_agent_with_application_details(settings, app.c_str(),
                                                                version.empty() ? nullptr : version.c_str());
    }
    auto* self = const_cast<WebView*>(this);
    g_signal_connect(view, "decide-policy", G_CALLBACK(WebViewAccess::decidePolicy), self);
    g_signal_connect(view, "load-changed", G_CALLBACK(WebViewAccess::loadChanged), self);
    widget_ = view;
    registry()[WEBKIT_WEB_VIEW(view)] = self;
    // A load that was asked for before the widget existed starts last, because its navigation
    // needs the connected handlers and its file requests need the registry entry.
    if (pendingLoad_) {
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), pendingLoad_->absoluteString().c_str());
        self->pendingLoad_.reset();
    }
}

_GtkWidget* WebView::gtkWidget() const {
    makeWidget();
    return widget_;
}

// If the folder cannot be resolved or the page is not inside it, the method returns early, and the
// page and folder of an earlier load stay in force.
void WebView::loadFileURL(const ns::URL& url, const ns::URL& readAccessURL) {
    std::error_code error;
    const auto folder = std::filesystem::canonical(readAccessURL.filePath(), error);
    const auto file = error ? std::nullopt : confinedFile(url, folder);
    if (!file) {
        logger().error("☢️ The page %{public}s is not inside %{public}s; nothing loads", url.absoluteString(),
                       readAccessURL.absoluteString());
        return;
    }
    // Set before the load begins, since both decide and serve test the page's requests against it.
    readAccessFolder_ = folder;
    const auto served = ns::URL::from(servedForm(*file));
    if (!served) return;
    makeWidget();
    // Without a widget the address waits in pendingLoad_ for makeWidget. A later call replaces it,
    // so the last page asked for is the one that loads.
    if (widget_) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget_), served->absoluteString().c_str());
    else pendingLoad_ = served;
}

void WebView::decide(void* decisionPointer, const std::optional<ns::URL>& shown, const std::string& requested) {
    // The decision is made once: by the delegate's answer, now or later, or as a cancel
    // when the delegate or the check of the address failed.
    auto* decision = WEBKIT_POLICY_DECISION(decisionPointer);
    // Copies of `finish` share one `decided` flag, so a second answer through another copy has no
    // effect. Holding `self` keeps the view alive until a late answer; this requires the WebView
    // to be owned by a shared_ptr.
    auto finish = [self = std::static_pointer_cast<WebView>(shared_from_this()), decision, shown, requested,
                   decided = std::make_shared<bool>(false)](NavigationActionPolicy policy) {
        if (std::exchange(*decided, true)) return;
        std::optional<std::string> served;
        policy = ns::guarded(logger(), "Checking a web page's address", NavigationActionPolicy::cancel, [&] {
            // The folder check can turn an allow into a cancel but not the reverse. Addresses that
            // are not files keep the delegate's answer. Addresses of our own scheme arrive here in
            // their file form, so they are checked as well.
            if (policy != NavigationActionPolicy::allow || !shown || !shown->isFileURL()) return policy;
            const auto file = self->readAccessFolder_ ? confinedFile(*shown, *self->readAccessFolder_) : std::nullopt;
            if (!file) {
                logger().info("🌐 %{public}s is outside the page's folder; not loaded", shown->absoluteString());
                return NavigationActionPolicy::cancel;
            }
            // A file URL of a page inside the folder: shown through our scheme instead.
            if (!requested.starts_with(std::string(servedScheme) + ":")) served = servedForm(*file);
            return policy;
        });
        // The file navigation is dropped and a new one starts under our scheme. That one comes
        // back through decide, where `requested` already has the scheme, so `served` stays empty
        // and there is no endless redirect. The delegate is therefore asked twice, both times with
        // the same file URL.
        if (served) {
            webkit_policy_decision_ignore(decision);
            g_object_unref(decision);
            if (self->widget_) webkit_web_view_load_uri(WEBKIT_WEB_VIEW(self->widget_), served->c_str());
            return;
        }
        if (policy == NavigationActionPolicy::allow) webkit_policy_decision_use(decision);
        else webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
    };
    const NavigationAction action{shown};
    // If there is no delegate, or it is already gone, the navigation counts as allowed and still
    // has to pass the folder check.
    auto delegate = navigationDelegate.lock();
    // Taken before the delegate runs, because it may answer at once and `finish` releases this
    // reference. A delegate that answers later must still call `finish`, or the navigation stays
    // undecided.
    g_object_ref(decision);
    const bool asked = ns::guarded(logger(), "A web view's navigation delegate", false, [&] {
        if (delegate) delegate->decidePolicyFor(*this, action, finish);
        else finish(NavigationActionPolicy::allow);
        return true;
    });
    // Does nothing if the delegate had answered before it failed.
    if (!asked) finish(NavigationActionPolicy::cancel);
}

// Without a widget the completion gets null before this method returns; otherwise it runs later,
// when WebKit has the picture. An empty completion is allowed.
void WebView::takeSnapshot(std::function<void(cg::ImagePtr)> completion) {
    if (!widget_) {
        if (completion) completion(nullptr);
        return;
    }
    // The C callback can carry just one pointer, so the completion moves to the heap. The callback
    // takes it into a unique_ptr, which frees it on the way out.
    auto* held = new std::function<void(cg::ImagePtr)>(std::move(completion));
    webkit_web_view_get_snapshot(
        WEBKIT_WEB_VIEW(widget_), WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, nullptr,
        +[](GObject* object, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::function<void(cg::ImagePtr)>> done(static_cast<std::function<void(cg::ImagePtr)>*>(data));
            GError* error = nullptr;
            GdkTexture* texture = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(object), result, &error);
            ns::guarded(logger(), "WebKit's snapshot callback", [&] {
                cg::ImagePtr image;
                if (texture) {
                    const int w = gdk_texture_get_width(texture), h = gdk_texture_get_height(texture);
                    // Four bytes per pixel without padding between rows: 300 by 200 pixels take
                    // 240000 bytes, with 1200 to a row.
                    std::vector<std::uint8_t> bytes(std::size_t(w) * std::size_t(h) * 4);
                    gdk_texture_download(texture, bytes.data(), std::size_t(w) * 4);  // cairo's ARGB32
                    // Converts in place, with the same buffer as source and target.
                    cg::pixels::cairoToRgba(bytes.data(), bytes.data(), std::size_t(w) * std::size_t(h));
                    image = cg::Image::make(w, h, std::move(bytes));
                } else {
                    logger().error("☢️ No picture of the page: %{public}s", std::string(error ? error->message : "?"));
                }
                // On failure `image` is still null, so the caller hears of the end either way.
                if (*done) (*done)(image);
            });
            // Released outside the guarded block, so a completion that fails does not skip it.
            if (texture) g_object_unref(texture);
            if (error) g_error_free(error);
        },
        held);
}

// A page still waiting in pendingLoad_ does not count as loading.
bool WebView::isLoading() const { return widget_ && webkit_web_view_is_loading(WEBKIT_WEB_VIEW(widget_)); }

std::optional<ns::URL> WebView::url() const {
    if (!widget_) return std::nullopt;
    const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(widget_));
    if (!uri) return std::nullopt;
    // Gives the address in its file form, so callers do not see the private scheme.
    return ns::URL::from(shownForm(uri));
}

// The completion gets the result as text, or a failure message. Strings come as they are and other
// values as JSON: "ab" gives ab, and an object with a = 1 gives {"a":1}. For undefined both
// arguments are empty, which means success without a value.
void WebView::evaluateJavaScript(const std::string& script, ScriptCompletion completion) {
    if (!widget_) {
        if (completion) completion(std::nullopt, std::string("No page"));
        return;
    }
    auto* held = new ScriptCompletion(std::move(completion));
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(widget_), script.c_str(), gssize(script.size()), nullptr, nullptr, nullptr,
        +[](GObject* object, GAsyncResult* result, gpointer data) {
            std::unique_ptr<ScriptCompletion> done(static_cast<ScriptCompletion*>(data));
            GError* error = nullptr;
            JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
            ns::guarded(logger(), "WebKit's script callback", [&] {
                std::optional<std::string> text, failure;
                if (error) {
                    failure = error->message;
                } else if (value) {
                    if (jsc_value_is_string(value)) {
                        char* s = jsc_value_to_string(value);
                        text = s;
                        g_free(s);
                    } else if (!jsc_value_is_undefined(value)) {
                        char* s = jsc_value_to_json(value, 0);
                        // Values that have no JSON form yield null here; `text` then stays empty,
                        // as it does for undefined.
                        if (s) text = s;
                        g_free(s);
                    }
                }
                if (*done) (*done)(text, failure);
            });
            if (error) g_error_free(error);
            if (value) g_object_unref(value);
        },
        held);
}

}  // namespace wk
