/*
 * Keeps track of the windows, the appearance and a stack of modal loops for the whole process.
 * Windows report being made, coming forward and going away; those reports feed two weak lists, one
 * in order of making and one in order of use, from which windows and mainWindow answer. runModal
 * pushes an entry and runs the main context until that entry has a code, which stopModal or
 * windowWentAway sets. A changed appearance, set here or noticed through GTK's settings, is passed
 * down each window's view tree.
 */
#include "appkit/Application.h"

#include "appkit/Appearance.h"
#include "appkit/Gtk.h"
#include "appkit/View.h"
#include "appkit/Window.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <exception>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "NSApplication");
    return l;
}

void tellTree(View& view) {
    view.viewDidChangeEffectiveAppearance();
    // The loop walks a copy that holds the subviews, so a view may add or remove some while it is
    // being told.
    const auto copy = view.subviews();
    for (const auto& sub : copy) tellTree(*sub);
}

void onSettingChanged(GObject*, GParamSpec*, gpointer) {
    guarded(logger(), "Telling the views of the new appearance", [] { Application::shared().effectiveAppearanceChanged(); });
}

}  // namespace

Application& Application::shared() {
    static Application app;
    // Tried on each call, because the application may first be asked for before GTK has started;
    // watching_ keeps the signals from being connected twice.
    app.watchGtkSettings();
    return app;
}

void Application::watchGtkSettings() {
    if (watching_ || !gtk::isStarted()) return;
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return;
    watching_ = true;
    g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(onSettingChanged), nullptr);
    g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(onSettingChanged), nullptr);
}

std::shared_ptr<Appearance> Application::effectiveAppearance() const {
    // Setting a null appearance therefore goes back to following GTK.
    return appearance_ ? appearance_ : Appearance::fromGtkSettings();
}

void Application::setAppearance(std::shared_ptr<Appearance> appearance) {
    appearance_ = std::move(appearance);
    effectiveAppearanceChanged();
}

void Application::effectiveAppearanceChanged() {
    for (const auto& w : windows())
        if (auto content = w->contentView()) tellTree(*content);
}

void Application::windowMade(const std::shared_ptr<Window>& window) {
    std::erase_if(windows_, [](const std::weak_ptr<Window>& w) { return w.expired(); });
    windows_.push_back(window);
}

void Application::windowCameForward(const std::shared_ptr<Window>& window) {
    // The window's earlier entry goes too, so it is listed once, at its newest place.
    std::erase_if(ordered_, [&](const std::weak_ptr<Window>& w) { return w.expired() || w.lock() == window; });
    ordered_.push_back(window);
}

void Application::windowWentAway(const Window& window) {
    std::erase_if(ordered_, [&](const std::weak_ptr<Window>& w) { return w.expired() || w.lock().get() == &window; });
    // An entry that already has a code keeps it: a window closing after its answer does not turn
    // that answer into abort.
    for (auto& m : modals_)
        if (!m.code && m.window.lock().get() == &window) m.code = ModalResponse::abort;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
    std::vector<std::shared_ptr<Window>> live;
    for (const auto& w : windows_)
        if (auto s = w.lock()) live.push_back(s);
    return live;
}

std::shared_ptr<Window> Application::mainWindow() const {
    for (auto it = ordered_.rbegin(); it != ordered_.rend(); ++it) {
        auto w = it->lock();
        if (!w || !w->isVisible() || w->sheetParent()) continue;
        // Modal windows are passed over even once answered, until their loop has removed its
        // entry.
        const bool modal = std::any_of(modals_.begin(), modals_.end(), [&](const Modal& m) { return m.window.lock() == w; });
        if (!modal) return w;
    }
    return nullptr;
}

std::shared_ptr<Window> Application::modalWindow() const {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if (!it->code)
            if (auto w = it->window.lock()) return w;
    return nullptr;
}

long Application::runModal(const std::shared_ptr<Window>& window) {
    if (!window) return ModalResponse::abort;
    modals_.push_back({window, std::nullopt});
    // The entry is reached by index, not by reference, since a nested runModal may grow the vector
    // and move its elements.
    const std::size_t level = modals_.size() - 1;
    if (GtkWidget* gw = window->gtkWindow()) {
        gtk_window_set_modal(GTK_WINDOW(gw), TRUE);
        // The entry was pushed before this, so mainWindow skips the modal window and it cannot
        // become its own parent.
        if (auto main = mainWindow(); main && main->gtkWindow())
            gtk_window_set_transient_for(GTK_WINDOW(gw), GTK_WINDOW(main->gtkWindow()));
    }
    window->makeKeyAndOrderFront();
    // A window that is not on screen cannot be answered.
    if (!window->isOnScreen()) modals_[level].code = ModalResponse::abort;
    while (!modals_[level].code) g_main_context_iteration(nullptr, TRUE);
    const long code = *modals_[level].code;
    // Nested loops return innermost first, so cutting back to this level removes just this entry.
    // An outer loop answered meanwhile ends only after the inner one has returned.
    modals_.resize(level);
    window->orderOut();
    return code;
}

void Application::stopModal(long code) {
    for (auto it = modals_.rbegin(); it != modals_.rend(); ++it)
        if (!it->code) {
            it->code = code;
            // The loop may be blocked waiting for an event; waking it makes it look at the code
            // again.
            g_main_context_wakeup(nullptr);
            return;
        }
}

}  // namespace ns
