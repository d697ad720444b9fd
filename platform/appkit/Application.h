// Stand-in for AppKit's NSApplication, small: the shared object with the main window
// (the visible window most recently brought forward that is neither a sheet nor a
// modal window), the effective appearance (set, or GTK's settings), and modal loops:
// runModal(for:) runs the main context nested until stopModal(withCode:).
// A change of GTK's dark setting or theme reaches every view of every window as
// viewDidChangeEffectiveAppearance.
// Not covered: the event loop itself (ns::RunLoop runs it), menus, the dock, activation,
// termination.
#pragma once

#include <memory>
#include <optional>
#include <vector>

namespace ns {

class Appearance;
class Window;

class Application {
public:
    static Application& shared();

    std::shared_ptr<Window> mainWindow() const;
    // The set appearance, else the one of GTK's settings.
    std::shared_ptr<Appearance> effectiveAppearance() const;
    // Setting one tells every view, as a change of GTK's setting does.
    std::shared_ptr<Appearance> appearance() const { return appearance_; }
    void setAppearance(std::shared_ptr<Appearance> appearance);

    // Shows the window modally and runs the main context until stopModal; returns its
    // code. A modal window that goes away answers ModalResponse::abort.
    long runModal(const std::shared_ptr<Window>& window);
    // Ends the innermost modal loop with the code; nothing outside one.
    void stopModal(long code);
    std::shared_ptr<Window> modalWindow() const;

    // The windows tell the application of their life (ns::Window calls these).
    void windowMade(const std::shared_ptr<Window>& window);
    void windowCameForward(const std::shared_ptr<Window>& window);
    void windowWentAway(const Window& window);
    // The live windows made on screen, oldest first.
    std::vector<std::shared_ptr<Window>> windows() const;

    // Tells every view of every window that the effective appearance changed.
    void effectiveAppearanceChanged();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

private:
    Application() = default;
    void watchGtkSettings();

    std::vector<std::weak_ptr<Window>> windows_;
    std::vector<std::weak_ptr<Window>> ordered_;  // most recent last
    struct Modal {
        std::weak_ptr<Window> window;
        std::optional<long> code;
    };
    std::vector<Modal> modals_;
    std::shared_ptr<Appearance> appearance_;
    bool watching_ = false;
};

}  // namespace ns
